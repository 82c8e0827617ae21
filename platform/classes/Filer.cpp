#include <bit>
#include <cstring>

#include "platform/classes/Filer.h"
#include "platform/classes/Filer_p.h"

namespace vex {

bool IsValidUtf8(std::string_view S) noexcept {
  size_t i = 0;
  const size_t N = S.size();
  while (i < N) {
    auto C = static_cast<unsigned char>(S[i]);
    if (C < 0x80) {
      ++i;
      continue;
    }
    size_t Len;
    uint32_t Min;
    uint32_t CP;
    if ((C & 0xE0) == 0xC0) {
      Len = 2, Min = 0x80, CP = C & 0x1F;
    } else if ((C & 0xF0) == 0xE0) {
      Len = 3, Min = 0x800, CP = C & 0x0F;
    } else if ((C & 0xF8) == 0xF0) {
      Len = 4, Min = 0x10000, CP = C & 0x07;
    } else {
      return false;
    }
    if (N - i < Len) return false;
    for (size_t k = 1; k < Len; ++k) {
      auto D = static_cast<unsigned char>(S[i + k]);
      if ((D & 0xC0) != 0x80) return false;
      CP = (CP << 6) | (D & 0x3F);
    }
    if (CP < Min || CP > 0x10FFFF || (CP >= 0xD800 && CP <= 0xDFFF)) return false;
    i += Len;
  }
  return true;
}

void AppendUtf8(std::string& Out, uint32_t CP) {
  if (CP < 0x80) {
    Out += static_cast<char>(CP);
  } else if (CP < 0x800) {
    Out += static_cast<char>(0xC0 | (CP >> 6));
    Out += static_cast<char>(0x80 | (CP & 0x3F));
  } else if (CP < 0x10000) {
    Out += static_cast<char>(0xE0 | (CP >> 12));
    Out += static_cast<char>(0x80 | ((CP >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (CP & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (CP >> 18));
    Out += static_cast<char>(0x80 | ((CP >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((CP >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (CP & 0x3F));
  }
}

uint32_t NextCodePoint(std::string_view S, size_t& Pos) noexcept {
  auto C = static_cast<unsigned char>(S[Pos++]);
  if (C < 0x80) return C;
  int More = (C & 0xE0) == 0xC0 ? 1 : (C & 0xF0) == 0xE0 ? 2 : 3;
  uint32_t CP = C & (0x3F >> More);
  for (int k = 0; k < More && Pos < S.size(); ++k)
    CP = (CP << 6) | (static_cast<unsigned char>(S[Pos++]) & 0x3F);
  return CP;
}

std::string Windows1252ToUtf8(std::string_view S) {
  // 0x80 .. 0x9F; 0 marks the undefined positions, which keep their own value.
  static constexpr uint16_t High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string Out;
  Out.reserve(S.size());
  for (char Ch : S) {
    const auto C = static_cast<unsigned char>(Ch);
    uint32_t CP = C;
    if (C >= 0x80 && C < 0xA0 && High[C - 0x80]) CP = High[C - 0x80];
    AppendUtf8(Out, CP);
  }
  return Out;
}

std::optional<std::string> Utf16LeToUtf8(const uint8_t* Units, size_t Count) {
  std::string Out;
  Out.reserve(Count);
  for (size_t i = 0; i < Count; ++i) {
    uint32_t U = Units[2 * i] | (uint32_t{Units[2 * i + 1]} << 8);
    if (U >= 0xD800 && U <= 0xDBFF) {
      if (i + 1 == Count) return std::nullopt;
      uint32_t L = Units[2 * i + 2] | (uint32_t{Units[2 * i + 3]} << 8);
      if (L < 0xDC00 || L > 0xDFFF) return std::nullopt;
      U = 0x10000 + ((U - 0xD800) << 10) + (L - 0xDC00);
      ++i;
    } else if (U >= 0xDC00 && U <= 0xDFFF) {
      return std::nullopt;
    }
    AppendUtf8(Out, U);
  }
  return Out;
}

TExtendedStatus ExtendedToDouble(const uint8_t Bytes[10], double& Result) noexcept {
  uint64_t Mant = 0;
  for (int i = 7; i >= 0; --i) Mant = (Mant << 8) | Bytes[i];
  unsigned SignExp = Bytes[8] | (unsigned{Bytes[9]} << 8);
  uint64_t Sign = uint64_t{SignExp >> 15} << 63;
  int Exp = static_cast<int>(SignExp & 0x7FFF);
  const uint64_t IntBit = uint64_t{1} << 63;
  uint64_t Bits;
  if (Exp == 0x7FFF) {
    if (!(Mant & IntBit)) return TExtendedStatus::Invalid;
    // Infinity has an empty fraction; anything else is a NaN with its top payload bits, which
    // hold the quiet bit. A payload that only the low bits carried would read as infinity: such a
    // NaN is made quiet instead.
    uint64_t Frac = Mant & ~IntBit;
    uint64_t Top = Frac >> 11;
    if (Frac && !Top) Top = uint64_t{1} << 51;
    Bits = Sign | (uint64_t{0x7FF} << 52) | Top;
  } else if (Exp != 0 && !(Mant & IntBit)) {
    return TExtendedStatus::Invalid;
  } else if (Mant == 0) {
    Bits = Sign;
  } else {
    // Value = Mant * 2^(E - 63), E the unbiased exponent (denormals use the minimum exponent).
    int E = (Exp == 0 ? 1 : Exp) - 16383;
    // Normalise so that the top bit is set (only denormals and pseudo-denormals need it).
    while (!(Mant & IntBit)) {
      Mant <<= 1;
      --E;
    }
    if (E > 1023) {
      Bits = Sign | (uint64_t{0x7FF} << 52);
    } else {
      // Keep 53 bits for a normal result, fewer for a subnormal one: Shift bits are dropped.
      int Shift = E >= -1022 ? 11 : 11 + (-1022 - E);
      uint64_t Kept;
      if (Shift >= 65) {
        Kept = 0;
      } else {
        unsigned __int128 M = Mant;
        unsigned __int128 Half = static_cast<unsigned __int128>(1) << (Shift - 1);
        unsigned __int128 Rem = M & ((Half << 1) - 1);
        Kept = static_cast<uint64_t>(M >> Shift);
        if (Rem > Half || (Rem == Half && (Kept & 1))) ++Kept;
      }
      if (E >= -1022) {
        if (Kept == (uint64_t{1} << 53)) {  // rounding carried into the next binade
          Kept >>= 1;
          ++E;
        }
        if (E > 1023)
          Bits = Sign | (uint64_t{0x7FF} << 52);
        else
          Bits = Sign | (static_cast<uint64_t>(E + 1023) << 52) | (Kept & ((uint64_t{1} << 52) - 1));
      } else {
        // A subnormal; a carry to 2^52 lands exactly on the smallest normal's encoding.
        Bits = Sign | Kept;
      }
    }
  }
  std::memcpy(&Result, &Bits, sizeof Result);
  return TExtendedStatus::Ok;
}

void DoubleToExtended(double Value, uint8_t Bytes[10]) noexcept {
  uint64_t Bits;
  std::memcpy(&Bits, &Value, sizeof Bits);
  const unsigned Sign = static_cast<unsigned>(Bits >> 63) << 15;
  const int Exp = static_cast<int>((Bits >> 52) & 0x7FF);
  const uint64_t Frac = Bits & ((uint64_t{1} << 52) - 1);
  const uint64_t IntBit = uint64_t{1} << 63;
  uint64_t Mant;
  unsigned BiasedExp;
  if (Exp == 0x7FF) {  // infinities and NaNs: the fraction moves to the top, as for normals
    Mant = IntBit | (Frac << 11);
    BiasedExp = 0x7FFF;
  } else if (Exp == 0 && Frac == 0) {
    Mant = 0;
    BiasedExp = 0;
  } else if (Exp == 0) {
    // A subnormal double, Frac * 2^-1074, is a normal extended value: shift its leading one up to
    // the integer bit and lower the exponent by as much.
    const int Lead = std::countl_zero(Frac);
    Mant = Frac << Lead;
    BiasedExp = static_cast<unsigned>(-1074 + 63 - Lead + 16383);
  } else {
    Mant = IntBit | (Frac << 11);
    BiasedExp = static_cast<unsigned>(Exp - 1023 + 16383);
  }
  for (int i = 0; i < 8; ++i) Bytes[i] = static_cast<uint8_t>(Mant >> (8 * i));
  const unsigned SignExp = Sign | BiasedExp;
  Bytes[8] = static_cast<uint8_t>(SignExp);
  Bytes[9] = static_cast<uint8_t>(SignExp >> 8);
}

}  // namespace vex
