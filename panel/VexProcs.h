// Library-wide tables and procedures shared by the axes, series, legend and editors: date-time label
// steps, the colour palette, picture formats, the hand cursor and text helpers.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include <vexplot/Vex4CExport.h>

#include "../platform/graphics/Color.h"
#include "../platform/rtl/FormatSettings.h"

namespace vex {

// Steps of date-time axis labels, in days, ascending. Indices 18 to 24 are calendar steps (half
// month, month, ..., year); NoDateStep means that no table step applies.
constexpr int DateStepCount = 25;
constexpr int NoDateStep = 25;
extern VEX4C_EXPORT const std::array<double, DateStepCount> DateStepTable;
enum TDateTimeStep {
  dtOneSecond,
  dtFiveSeconds,
  dtTenSeconds,
  dtFifteenSeconds,
  dtThirtySeconds,
  dtOneMinute,
  dtFiveMinutes,
  dtTenMinutes,
  dtFifteenMinutes,
  dtThirtyMinutes,
  dtOneHour,
  dtTwoHours,
  dtSixHours,
  dtTwelveHours,
  dtOneDay,
  dtTwoDays,
  dtThreeDays,
  dtOneWeek,
  dtHalfMonth,
  dtOneMonth,
  dtTwoMonths,
  dtThreeMonths,
  dtFourMonths,
  dtSixMonths,
  dtOneYear
};

// The first table step above Step; a step below one second (or beyond the table) gives one year.
VEX4C_EXPORT double NextDateStep(double Step);
// The index of the table step within one second of Value, or NoDateStep.
VEX4C_EXPORT int DateStepIndex(double Value);
// The locale's short date format for a range of more than a day, else its short time format.
VEX4C_EXPORT std::string DefaultDateTimeFormat(double Range);

// The 16 colours that new series take in turn.
extern VEX4C_EXPORT const std::array<TColor, 16> ChartPalette;
// ChartPalette[Index mod 16]; a negative index counts as its absolute value.
VEX4C_EXPORT TColor PaletteColor(int Index);

// Picture formats of export, by index: 0 bitmap "BMP", 1 metafile "WMF", 2 enhanced metafile "EMF".
constexpr int PictureFormatCount = 3;
// The extension of a picture format; empty for an index outside 0 .. 2.
VEX4C_EXPORT std::string PictureFormatExtension(int Index);

// The library's hand cursor. Its name is known from the start; it is registered with the screen
// the first time a chart is created, on whichever thread, and its image is drawn on the GUI thread
// when a widget first shows it. Safe from any thread; later calls do nothing.
constexpr int crVexHand = 2020;
VEX4C_EXPORT void RegisterVexHandCursor();
// Cursor names as editors list them: "crVexHand" and the platform's own names.
VEX4C_EXPORT bool CursorIdentToValue(std::string_view Ident, int& Cursor);
VEX4C_EXPORT bool CursorValueToIdent(int Cursor, std::string& Ident);

// The label line separator (carriage return) that multi-line axis labels are split on.
constexpr char LineSeparator = '\r';
// Replaces every occurrence of Part in Text by the line separator.
VEX4C_EXPORT void ReplaceWithLineSeparator(std::string& Text, std::string_view Part);

class TControl;
// Enables or disables every control in the list (null entries are skipped).
VEX4C_EXPORT void EnableControls(bool Enabled, std::initializer_list<TControl*> Controls);

}  // namespace vex
