// Dates and times as one floating-point number, the representation every date-time value of the
// library (axis values, series values, chart files) uses.
#pragma once

#include <cstdint>

#include <vexplot/Vex4CExport.h>

namespace vex {

// Days since 30 December 1899 00:00; the fraction is the time of day. Before the origin the integer
// part counts the days backwards and the fraction is still the time, so -1.25 is 29 December 1899
// 06:00 (not 28 December 18:00), and -0.5 and 0.5 both mean 30 December 1899 12:00. Years 1 to 9999.
using TDateTime = double;

// 1 January 0001 and 31 December 9999, the first and last day that can be encoded.
constexpr int64_t MinDateTimeDay = -693593;
constexpr int64_t MaxDateTimeDay = 2958465;

// Gregorian rules, also before the Gregorian calendar was introduced.
VEX4C_EXPORT bool IsLeapYear(int Year) noexcept;
// Raises EConvertError for a month outside 1..12.
VEX4C_EXPORT int DaysInMonth(int Year, int Month);

// The Try forms return false and leave the result unchanged for invalid arguments; the others raise
// EConvertError naming the arguments.
VEX4C_EXPORT bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date) noexcept;
VEX4C_EXPORT TDateTime EncodeDate(int Year, int Month, int Day);
VEX4C_EXPORT bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time) noexcept;
VEX4C_EXPORT TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);

// A value is rounded to the nearest millisecond once, before it is split into date and time, so
// DecodeDate and DecodeTime always agree: 0.999999999 (0.09 ms before midnight) is 31 December 1899
// 00:00:00.000 from both, never 30 December with 23:59:59.1000 or 24:00:00. NaN, infinities and
// values outside years 1..9999 raise EConvertError.
VEX4C_EXPORT void DecodeDate(TDateTime DT, int& Year, int& Month, int& Day);
VEX4C_EXPORT void DecodeTime(TDateTime DT, int& Hour, int& Min, int& Sec, int& MSec);

// 1 = Sunday .. 7 = Saturday.
VEX4C_EXPORT int DayOfWeek(TDateTime DT);

// The same day and time NumberOfMonths later (or earlier when negative); a day beyond the length of
// the target month becomes its last day (31 January + 1 month = 28 or 29 February).
VEX4C_EXPORT TDateTime IncMonth(TDateTime DT, int NumberOfMonths = 1);

// The local date and time, the local date at 00:00, and the time of day alone.
VEX4C_EXPORT TDateTime Now();
VEX4C_EXPORT TDateTime Date();
VEX4C_EXPORT TDateTime Time();

}  // namespace vex
