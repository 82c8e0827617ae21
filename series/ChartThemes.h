// Chart themes: named sets of property values that give a chart a look in one call.
//
//   ApplyChartTheme(*Chart, ctModern);   // after the series are added, or at any time
//
// ctClassic is the library's own defaults: applying it puts back every value a theme sets, so
// ctModern followed by ctClassic leaves a chart as a freshly made one with the same content.
// ctModern is a present-day look: a white panel without bevels, no 3D, a light solid grid, thin
// grey axis lines, a colour-blind-safe palette without white or yellow, a larger title, fewer and
// wider-spaced axis labels, date-time labels on calendar boundaries, antialiased lines and edges,
// room at the axes' ends for the markers of the points there, automatic value ranges that end a
// label step past the data (TCustomChartAxis::AutoHeadroom), flat legend and marks, and white
// outlines between bars and pie slices.
//
// A theme sets only the properties of its list; data, titles, ranges, visibility of parts and the
// other settings stay as they are. Most values are published properties and are saved with the
// chart; the palette, antialiasing and the headroom of value axes are not, so a saved modern
// chart reloads with the classic palette, aliased drawing and ranges that end at the data until
// the theme is applied again.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "../chart/Chart.h"

namespace vex {

enum TChartTheme { ctClassic, ctModern };

// The theme's name as users type it: "classic", "modern".
VEX4C_EXPORT std::string_view ChartThemeName(TChartTheme Theme);
// The theme of that name (compared without case), or none.
VEX4C_EXPORT std::optional<TChartTheme> FindChartTheme(std::string_view Name);
// Every theme, in the order of the enumeration.
VEX4C_EXPORT std::vector<TChartTheme> ChartThemes();

// Gives Chart the theme's look: the chart, its legend, titles, walls and four axes, its canvas'
// antialiasing and the colours new series take (ColorPalette); then every series in the chart
// gets the theme's colour from that palette, in list order as new series do, and its look through
// ApplySeriesTheme. Repaints once the values change.
VEX4C_EXPORT void ApplyChartTheme(TCustomChart& Chart, TChartTheme Theme);

// The theme's look for one series, its colour aside: pens and outlines, its marks, and, when its
// values are dates, calendar-boundary labels on the axes it uses. For a series added to a chart
// after the theme was applied; its colour then already comes from the chart's palette.
VEX4C_EXPORT void ApplySeriesTheme(TChartSeries& Series, TChartTheme Theme);

}  // namespace vex
