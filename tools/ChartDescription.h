// Chart descriptions: a small line-oriented text form of a chart that `vexplot render` and
// `vexplot demo` read. Chart files are a different, binary format that the tool does not read yet.
//
//   vexplot-chart: 1                   the first line that is not blank or a comment
//   # a comment                        blank lines and lines starting with '#' are skipped
//   theme: modern                      classic (the library's look, the default) or modern; the
//                                      description's other keys override what the theme sets
//   title: Quarterly sales             one line of the title each time it is given
//   foot: Thousands of units           one line of the foot each time it is given
//   view3d: no                         yes or no (default no)
//   legend: right                      left, right, top, bottom or none (default right)
//   gradient: white #C8D8F0            start and end colour (top to bottom), or none
//   background: #FCFCF8                the colour inside the axes
//   x-title: Quarter                   captions of the bottom and the left axis
//   y-title: Units
//   y-log: no                          a logarithmic left axis (every value above 0)
//   y-range: 0 80                      a fixed range of the left axis instead of the automatic one
//   series: bar "North"                a new series of a kind (bar, horiz-bar, line, stairs,
//                                      point, area, pie, fast-line, gantt, arrow, bubble, shape,
//                                      wind-rose or clock) with its title; the bar series of a
//                                      chart stand side by side, and a horiz-bar point's x is its
//                                      bar's length, y its row
//   color: #4670BE                     the series' colour (default: the next free palette colour)
//   circled: no                        pie, wind-rose, clock: round whatever the chart's proportions
//                                      (yes; the default for pie and wind-rose) or stretched to fit
//   point: 1 42 "Q1"                   x, y and an optional label; x may be a date 2026-03-01 or
//                                      2026-03-01T12:30, and then every x of the series must be one
//   sample-values: 20                  that many generated points (the same on every run), before
//                                      the point lines of the series
//   function: average 5 "Daily"        the series' points are computed from the series of these
//                                      titles (one or more) by add, subtract, multiply, divide,
//                                      high, low or average; the optional whole number after the
//                                      kind is the period (points per group; 0, the default, takes
//                                      each source whole). Such a series has no points of its own
//   task: 2026-03-02 2026-03-09 0 "A"  gantt: start, end, row and an optional label
//   link: 1 2                          gantt: task 1 leads to task 2 (tasks numbered from 1 in the
//                                      order of their task: lines); a connecting line joins them
//   arrow: 0 0 2 1.5 "a"               arrow: from x0 y0 to x1 y1, and an optional label
//   bubble: 3 40 2.5 "b"               bubble: x, y, the radius (in y units, 0 or more), a label
//   shape: circle 10 80 40 50          shape: its style and the corners x0 y0 x1 y1 in axis units
//   text: Main office                  shape: a line of its text, each time it is given
//   time: 10:09:35                     clock: the time it shows (HH:MM or HH:MM:SS), or now
//
// Values may be quoted ("...", with \" and \\) and must then stand alone; unquoted text runs to the
// end of the line. Control characters other than tab are refused anywhere in the text. Numbers are decimal
// (1, -2.5, 1e3) and finite. Colours are #RRGGBB or one of the names black, maroon, green, olive, navy,
// purple, teal, gray, silver, red, lime, yellow, blue, fuchsia, aqua, white. Keys other than these, repeated
// single keys, bad numbers and too many points are errors that name the line.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chart/Chart.h"
#include "series/ChartThemes.h"
#include "tools/Output.h"

namespace vex::tool {

// A description that cannot be read; the message starts with "NAME:LINE: " when a line is at fault.
class EDescriptionError : public EToolError {
 public:
  using EToolError::EToolError;
};

// Limits that keep a description from asking for more than a picture can show.
constexpr size_t MaxDescriptionBytes = 16 * 1024 * 1024;
constexpr size_t MaxLineLength = 4096;
constexpr int MaxSeries = 100;
constexpr int MaxPoints = 100000;  // in all series together, generated ones included
constexpr int MaxTextLines = 20;   // of the title and of the foot

struct TDescribedPoint {
  double X = 0, Y = 0;
  std::string Label;
  int Line = 0;
  std::vector<double> More;  // a task's end, an arrow's end x and y, a bubble's radius
};

// What the gantt, shape and clock kinds add to a series.
struct TDescribedLink {
  int From = 0, To = 0;  // task numbers from 1
  int Line = 0;
};
struct TDescribedMore {
  std::vector<TDescribedLink> Links;
  std::string ShapeStyle;  // as written: circle, vert-line, ...
  std::vector<std::string> Text;
  std::optional<double> Time;  // the clock's time of day; empty with TimeNow or without a time: line
  bool TimeNow = false;
};

// A series computed from others by a function.
struct TDescribedFunction {
  std::string Kind;  // add, subtract, multiply, divide, high, low, average
  int Period = 0;
  std::vector<std::string> Sources;  // titles of the series it is computed from, in order
  int Line = 0;
};

struct TDescribedSeries {
  std::string Kind;
  std::string Title;
  std::optional<TColor> Color;
  std::optional<bool> Circled;  // pie, wind-rose, clock; none: the kind's own (pie and wind rose round)
  bool DateTimeX = false;       // the points' X values are dates
  std::vector<TDescribedPoint> Points;
  int SampleValues = 0;
  std::optional<TDescribedFunction> Function;
  TDescribedMore More;
  int Line = 0;  // of the series: line
  int SampleValuesLine = 0;
};

struct TChartDescription {
  std::optional<TChartTheme> Theme;  // none: the chart's own look, which is the classic one
  std::vector<std::string> Title, Foot;
  bool View3D = false;
  bool LegendVisible = true;
  TLegendAlignment LegendAlignment = laRight;
  std::optional<std::pair<TColor, TColor>> Gradient;
  std::optional<TColor> Background;
  std::string XTitle, YTitle;
  bool YLogarithmic = false;
  std::optional<std::pair<double, double>> YRange;
  std::vector<TDescribedSeries> Series;
};

// A series kind of the description: its name and how to make one.
struct TSeriesKind {
  std::string_view Name;
  std::string_view Description;
  // A new series of the kind, owned by the caller until it is given to a chart.
  std::unique_ptr<TChartSeries> (*Create)();
};
std::span<const TSeriesKind> SeriesKinds();

// Whether the text starts like a chart description: its first line that is not blank or a comment
// is the signature "vexplot-chart: ...". Anything else (a chart file, a picture, a text) is not.
bool IsChartDescription(std::string_view Text);

// Reads a description; Name is used in messages. Raises EDescriptionError, naming the line, for
// anything it cannot take, and for a text that is not a description at all.
TChartDescription ParseChartDescription(std::string_view Text, const std::string& Name);

// The path that names standard input.
constexpr std::string_view StandardInputName = "-";

// Reads the file at Path, or standard input for "-" (named "<stdin>" in messages): EToolError
// when it cannot be read, is empty or is no description, EDescriptionError for a fault inside it.
TChartDescription LoadChartDescription(const std::string& Path);

// S with its control characters written as escapes (\n, \x1B, \u009B) and any byte that starts no
// UTF-8 character as \xNN, so that text quoted from a description cannot act on a terminal.
std::string PrintableText(std::string_view S);

// Fills an empty chart: the theme first, then the description's settings over it, the series (given
// the theme's look) and their functions. Raises EDescriptionError for a series kind it does not know (the
// parser lets none through) and for function sources that would feed each other in a loop.
void BuildChart(const TChartDescription& Description, TChart& Chart, const std::string& Name);

}  // namespace vex::tool
