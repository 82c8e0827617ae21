// The text form of the component stream, for debugging and readable test expectations:
//
//   object Chart1: TChart
//     Title = 'Sales '#10'2024'
//     BackColor = clWhite
//     Pen.Style = [fsBold, fsItalic]
//     DataSources = (
//       'Series1'
//       'Series2')
//     Picture = {
//       0A1B2C}
//     Axes = <
//       item
//         Visible = False
//       end>
//     object Series1: TLineSeries
//     end
//   end
//
// Strings are quoted with '' for a quote inside and `#n` (a code point) for control characters;
// other text, non-ASCII included, stands as UTF-8 inside the quotes. Pieces may be joined with +.
// Integers are decimal (or $hex when read); floats always show a '.' or an exponent; single,
// currency and date values carry the suffix s, c or d; infinities and NaN are +Inf, -Inf, +NaN.
// "inherited" and "inline" stand for the flags prefix, "[n]" after the class for a child position.
//
// Converting binary to text and back gives the same bytes for everything TWriter writes. Kinds the
// writer never produces become their written equivalent: extended floats become doubles (same
// value where it fits), wide and Windows-1252 strings become UTF-8, integers take the smallest kind.
#pragma once

#include <string>
#include <string_view>

#include <vexplot/Vex4CExport.h>

#include "Filer.h"
#include "Stream.h"

namespace vex {

// A text form that cannot be parsed: the message names the line, Position() is the byte offset.
class VEX4C_EXPORT EParserError : public EReadError {
 public:
  using EReadError::EReadError;
};

// Converts one component stream (from Input's position) to text; raises EReadError as TReader
// does, and also for names that the text form cannot show (not identifiers).
VEX4C_EXPORT void ObjectBinaryToText(TStream& Input, TStream& Output);
// Converts one object of the text form to a component stream; raises EParserError.
VEX4C_EXPORT void ObjectTextToBinary(TStream& Input, TStream& Output);

// Converts the object at the start of Text and returns the count of bytes it took, up to the end
// of its closing "end", for formats that carry more after the object. Line numbers in errors
// count from FirstLine, positions from Base.
VEX4C_EXPORT size_t ObjectTextToBinary(std::string_view Text, TStream& Output, int FirstLine, int64_t Base);

VEX4C_EXPORT std::string ObjectBinaryToText(std::string_view Binary);
VEX4C_EXPORT std::string ObjectTextToBinary(std::string_view Text);
// The text form of what TWriter writes for Root.
VEX4C_EXPORT std::string ComponentToText(TComponent& Root);

}  // namespace vex
