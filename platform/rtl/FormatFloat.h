// Numbers to text through format patterns, and text back to numbers, in the locale's notation.
#pragma once

#include <vexplot/Vex4CExport.h>

#include "FormatSettings.h"

#include <string>
#include <string_view>

namespace vex {

// Formats Value with a number pattern. Pattern characters:
//   0        a digit, shown even when it is a leading or trailing zero
//   #        a digit, shown only when significant
//   .        the decimal point (the first one; later ones are text); shown as the locale's decimal
//            separator, and only when a fractional digit follows it in the output
//   ,        anywhere before the point: group the integer digits by three with the locale's
//            thousands separator (the comma itself is not shown)
//   E+ E- e+ e-  followed by one or more 0: scientific notation with at least that many exponent
//            digits (at most 4 are forced). E+ always shows the exponent's sign, E- only a minus.
//   'x' "x"  quoted text; an unterminated quote runs to the end of the pattern
//   ;        separates up to three sections: positive; negative; zero. The negative section shows no
//            minus sign of its own. An empty or missing section falls back to the first one, which
//            then shows negative values with a leading "-".
// Any other character, "%" included, is copied as it stands; it never scales the value. Digits are
// rounded half away from zero on the shortest decimal text of the value (2.675 with "0.00" is
// "2.68", as typed). A non-zero value that rounds to zero takes the zero section when there is one;
// otherwise a negative one is shown as a zero of the first section, without a minus sign. When a
// pattern shows no digit at all ("#" with 0), the integer part shows "0". A section without digit
// placeholders is shown as text only. An empty pattern or an empty first section gives
// FloatToStr's general format, as do values of 1e18 and beyond in a fixed-point section. NaN is
// "NAN", infinities are "INF" and "-INF". Patterns are interpreted here, never passed to printf.
VEX4C_EXPORT std::string FormatFloat(std::string_view Format, double Value);
VEX4C_EXPORT std::string FormatFloat(std::string_view Format, double Value, const TFormatSettings& Settings);

// The general format: at most 15 significant digits, no trailing zeros, fixed notation from 1E-4 to
// below 1E15 and scientific ("1.5E20", "1E-5") outside that range.
VEX4C_EXPORT std::string FloatToStr(double Value);
VEX4C_EXPORT std::string FloatToStr(double Value, const TFormatSettings& Settings);

// Reads a finite decimal number with an optional sign, the locale's decimal separator and an
// optional exponent ("-1,5E3" in a locale with a decimal comma); surrounding white space is
// ignored. Thousands separators, "NAN", "INF" and numbers beyond the range of double are rejected.
// StrToFloat raises EConvertError "'<text>' is not a valid floating point value"; TryStrToFloat
// returns false and leaves Value unchanged.
VEX4C_EXPORT double StrToFloat(std::string_view Text);
VEX4C_EXPORT double StrToFloat(std::string_view Text, const TFormatSettings& Settings);
VEX4C_EXPORT bool TryStrToFloat(std::string_view Text, double& Value);
VEX4C_EXPORT bool TryStrToFloat(std::string_view Text, double& Value, const TFormatSettings& Settings);

}  // namespace vex
