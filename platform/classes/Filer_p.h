// Text and number conversions shared by the component stream's reader, writer and text form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vex {

// Whether S is well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view S) noexcept;
// Appends the UTF-8 form of a code point (at most U+10FFFF, not a surrogate).
void AppendUtf8(std::string& Out, uint32_t CodePoint);
// Decodes the code point at S[Pos] of well-formed UTF-8 and advances Pos.
uint32_t NextCodePoint(std::string_view S, size_t& Pos) noexcept;
// Bytes of the Windows-1252 code page (what short and long stream strings hold) as UTF-8. The five
// positions the code page leaves undefined keep their C1 control meaning.
std::string Windows1252ToUtf8(std::string_view S);
// Little-endian UTF-16 code units as UTF-8; nullopt for an unpaired surrogate.
std::optional<std::string> Utf16LeToUtf8(const uint8_t* Units, size_t Count);

enum class TExtendedStatus { Ok, Invalid };
// The double nearest to an 80-bit extended value (10 bytes, little-endian), rounded half to even:
// exact when the value fits, +-inf beyond the double range, +-0 or a subnormal below it, NaN for
// NaN. A NaN keeps its sign and the top 52 bits of its payload, quiet or signalling; one whose
// payload lies wholly in the low 11 bits comes back quiet, so that it stays a NaN. Unnormal,
// pseudo-infinite and pseudo-NaN encodings (an exponent without the integer bit) are Invalid.
TExtendedStatus ExtendedToDouble(const uint8_t Bytes[10], double& Result) noexcept;
// The 80-bit extended form of a double (10 bytes, little-endian). Every double has one that is
// exact, subnormals included (the extended exponent range is wider), and ExtendedToDouble gives
// the same 64 bits back, NaN payloads included.
void DoubleToExtended(double Value, uint8_t Bytes[10]) noexcept;

}  // namespace vex
