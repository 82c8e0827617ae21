/*
 * Converts doubles to integers without overflow, scales and formats numbers, and compares or
 * checks identifier text. The rounding functions are layered: Round and Trunc pass through
 * SaturateToInt64, and their Int forms then narrow that 64-bit result with NarrowToInt. The text
 * functions keep no state; ListIndexError builds its message with IntToStr and FmtStr before
 * throwing.
 */
#include "platform/rtl/SysUtils.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace vex {

namespace {

// The largest magnitude that converts to int64 without undefined behaviour.
constexpr double kInt64Limit = 9.2233720368547748e18;

int64_t SaturateToInt64(double V) noexcept {
  if (std::isnan(V)) return 0;
  // The limit is 2^63, one more than int64_t can hold, so a value equal to it must saturate as
  // well.
  if (V >= kInt64Limit) return std::numeric_limits<int64_t>::max();
  if (V <= -kInt64Limit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(V);
}

int NarrowToInt(int64_t V) noexcept {
  if (V > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (V < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(V);
}

}  // namespace

int64_t Round(double Value) noexcept {
  if (std::isnan(Value)) return 0;
  if (std::fabs(Value) >= kInt64Limit) return SaturateToInt64(Value);
  // nearbyint honours the default rounding mode, which is round-half-to-even.
  return SaturateToInt64(std::nearbyint(Value));
}

int64_t Trunc(double Value) noexcept {
  return SaturateToInt64(std::trunc(Value));
}

int RoundInt(double Value) noexcept {
  return NarrowToInt(Round(Value));
}
int TruncInt(double Value) noexcept {
  return NarrowToInt(Trunc(Value));
}

int MulDiv(int Number, int Numerator, int Denominator) noexcept {
  if (Denominator == 0) return -1;
  int64_t Product = static_cast<int64_t>(Number) * Numerator;
  int64_t Den = Denominator;
  // The sign moves to the product so that the half added below works with a positive divisor.
  if (Den < 0) {
    Den = -Den;
    Product = -Product;
  }
  // Round half away from zero.
  int64_t Half = Den / 2;
  // For -5 * 1 / 2, Half is 1 and the result is -((5 + 1) / 2) = -3; working on the magnitude
  // keeps both signs symmetric.
  int64_t Result = Product >= 0 ? (Product + Half) / Den : -((-Product + Half) / Den);
  if (Result > std::numeric_limits<int>::max() || Result < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(Result);
}

std::string FmtStr(std::string_view Template, std::initializer_list<std::string_view> Args) {
  std::string Out;
  Out.reserve(Template.size() + 16);
  auto Next = Args.begin();
  for (size_t i = 0; i < Template.size(); ++i) {
    char C = Template[i];
    if (C == '%' && i + 1 < Template.size()) {
      char K = Template[i + 1];
      if (K == '%') {
        Out += '%';
        ++i;
        continue;
      }
      // Both letters take the next text unchanged, without rescanning it for placeholders. Once
      // the arguments run out, the percent sign is copied below and the letter follows as ordinary
      // text.
      if ((K == 's' || K == 'd') && Next != Args.end()) {
        Out += *Next++;
        ++i;
        continue;
      }
    }
    Out += C;
  }
  return Out;
}

std::string IntToStr(int64_t Value) {
  return std::to_string(Value);
}

bool SameText(std::string_view A, std::string_view B) noexcept {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(A[i])) != std::tolower(static_cast<unsigned char>(B[i])))
      return false;
  return true;
}

std::string UpperCase(std::string_view S) {
  std::string R(S);
  // toupper is undefined for negative values other than EOF, so a char above 127 must become
  // unsigned first.
  for (char& C : R) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return R;
}

std::string LowerCase(std::string_view S) {
  std::string R(S);
  for (char& C : R) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return R;
}

bool IsValidIdent(std::string_view Name) noexcept {
  if (Name.empty()) return false;
  auto IsAlpha = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; };
  if (!IsAlpha(Name[0])) return false;
  for (char C : Name)
    if (!IsAlpha(C) && !(C >= '0' && C <= '9')) return false;
  return true;
}

void ListIndexError(int64_t Index) {
  throw EListError(FmtStr("List index out of bounds (%d)", {IntToStr(Index)}));
}

}  // namespace vex
