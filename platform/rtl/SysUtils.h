// Run-time basics: the exception hierarchy, integer rounding with the platform's rules, and a
// small placeholder formatter for message texts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vex {

// Base of every exception the library raises. The message is the user-facing text.
class Exception : public std::exception {
 public:
  explicit Exception(std::string Message) : FMessage(std::move(Message)) {}
  const std::string& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FMessage.c_str(); }

 private:
  std::string FMessage;
};

// An index outside the bounds of a list.
class EListError : public Exception {
 public:
  using Exception::Exception;
};

// A text that cannot be converted (a number, a date, an identifier).
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// Arithmetic that cannot produce a result (for example a date outside the supported range).
class EMathError : public Exception {
 public:
  using Exception::Exception;
};

// Rounds to the nearest integer, halves to even (banker's rounding), as every position in the
// library is rounded. Values beyond the 64-bit range saturate; NaN gives 0.
int64_t Round(double Value) noexcept;

// Truncates toward zero, with the same saturation as Round.
int64_t Trunc(double Value) noexcept;

// Round and Trunc narrowed to a 32-bit position; out-of-range values saturate instead of wrapping.
int RoundInt(double Value) noexcept;
int TruncInt(double Value) noexcept;

// Number * Numerator / Denominator with a 64-bit intermediate, rounded to nearest with halves away
// from zero (the device's rule). A zero denominator returns -1 instead of trapping; a result that
// does not fit 32 bits also returns -1.
int MulDiv(int Number, int Numerator, int Denominator) noexcept;

// Fills "%s" and "%d" placeholders in order with the given texts; "%%" is a literal percent sign.
// Unlike printf-style formatting, a template coming from a file or a user can never read past the
// arguments: missing arguments leave the placeholder as it stands.
std::string FmtStr(std::string_view Template, std::initializer_list<std::string_view> Args);

std::string IntToStr(int64_t Value);

// Case-insensitive comparison of ASCII identifiers (names of components, properties, identifiers).
bool SameText(std::string_view A, std::string_view B) noexcept;
std::string UpperCase(std::string_view S);
std::string LowerCase(std::string_view S);

// A valid identifier: a letter or underscore, then letters, digits or underscores.
bool IsValidIdent(std::string_view Name) noexcept;

// Raises EListError with the platform's "List index out of bounds (%d)" text.
[[noreturn]] void ListIndexError(int64_t Index);

}  // namespace vex
