// Run-time basics: the exception hierarchy, integer rounding with the platform's rules, and a
// small placeholder formatter for message texts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include <vexplot/Vex4CExport.h>

namespace vex {

// Base of every exception the library raises. The message is the user-facing text.
class VEX4C_EXPORT Exception : public std::exception {
 public:
  explicit Exception(std::string Message) : FMessage(std::move(Message)) {}
  const std::string& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FMessage.c_str(); }

 private:
  std::string FMessage;
};

// An index outside the bounds of a list.
class VEX4C_EXPORT EListError : public Exception {
 public:
  using Exception::Exception;
};

// A text that cannot be converted (a number, a date, an identifier).
class VEX4C_EXPORT EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// Arithmetic that cannot produce a result (for example a date outside the supported range).
class VEX4C_EXPORT EMathError : public Exception {
 public:
  using Exception::Exception;
};

// Rounds to the nearest integer, halves to even (banker's rounding), as every position in the
// library is rounded. Values beyond the 64-bit range saturate; NaN gives 0.
VEX4C_EXPORT int64_t Round(double Value) noexcept;

// Truncates toward zero, with the same saturation as Round.
VEX4C_EXPORT int64_t Trunc(double Value) noexcept;

// Round and Trunc narrowed to a 32-bit position; out-of-range values saturate instead of wrapping.
VEX4C_EXPORT int RoundInt(double Value) noexcept;
VEX4C_EXPORT int TruncInt(double Value) noexcept;

// Number * Numerator / Denominator with a 64-bit intermediate, rounded to nearest with halves away
// from zero (the device's rule). A zero denominator returns -1 instead of trapping; a result that
// does not fit 32 bits also returns -1.
VEX4C_EXPORT int MulDiv(int Number, int Numerator, int Denominator) noexcept;

// Fills "%s" and "%d" placeholders in order with the given texts; "%%" is a literal percent sign.
// Unlike printf-style formatting, a template coming from a file or a user can never read past the
// arguments: missing arguments leave the placeholder as it stands.
VEX4C_EXPORT std::string FmtStr(std::string_view Template, std::initializer_list<std::string_view> Args);

VEX4C_EXPORT std::string IntToStr(int64_t Value);

// Case-insensitive comparison of ASCII identifiers (names of components, properties, identifiers).
VEX4C_EXPORT bool SameText(std::string_view A, std::string_view B) noexcept;
VEX4C_EXPORT std::string UpperCase(std::string_view S);
VEX4C_EXPORT std::string LowerCase(std::string_view S);

// A valid identifier: a letter or underscore, then letters, digits or underscores.
VEX4C_EXPORT bool IsValidIdent(std::string_view Name) noexcept;

// Raises EListError with the platform's "List index out of bounds (%d)" text.
[[noreturn]] VEX4C_EXPORT void ListIndexError(int64_t Index);

}  // namespace vex
