// Dates and times to text through format patterns, in the locale's notation.
#pragma once

#include <vexplot/Vex4CExport.h>

#include "DateTime.h"
#include "FormatSettings.h"

#include <string>
#include <string_view>

namespace vex {

// Formats DT with a date-time pattern. Letters are case-insensitive; a run of one letter longer
// than its longest form is read as the longest form ("ddddddd" is "dddddd").
//   c        ShortDateFormat, then, unless the time is 00:00:00.000, a space and LongTimeFormat
//   d dd     day of the month, without / with a leading zero
//   ddd dddd short / long day name; ddddd ShortDateFormat; dddddd LongDateFormat
//   m mm     month number, without / with a leading zero; right after an h or hh field they are
//            the minutes instead ("hh:mm")
//   mmm mmmm short / long month name
//   y yy     two-digit year; yyy yyyy the four-digit year
//   h hh     hour, without / with a leading zero; 12-hour clock when the pattern has an AM/PM field
//   n nn     minutes; s ss seconds; z zzz milliseconds (zzz with three digits)
//   t tt     ShortTimeFormat / LongTimeFormat
//   am/pm    "am" or "pm", in the letter case written; a/p "a" or "p" likewise;
//   ampm     TimeAMString or TimePMString
//   /        DateSeparator; : TimeSeparator
//   'x' "x"  quoted text; an unterminated quote runs to the end of the pattern
// Any other character is copied. An empty pattern is "c". The formats that c, ddddd, dddddd, t
// and tt insert may themselves contain such fields; they expand at most two levels deep, deeper
// ones show nothing, so settings that refer to each other cannot recurse without end. Values that
// are not dates (NaN, infinities, outside years 1..9999) raise EConvertError.
VEX4C_EXPORT std::string FormatDateTime(std::string_view Format, TDateTime DT);
VEX4C_EXPORT std::string FormatDateTime(std::string_view Format, TDateTime DT,
                                        const TFormatSettings& Settings);

}  // namespace vex
