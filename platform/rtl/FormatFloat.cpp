#include "platform/rtl/FormatFloat.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace vex {

namespace {

// Fixed-point sections cannot show more integer digits than a double carries meaningfully; beyond
// this they fall back to the general format instead of printing a long tail of invented zeros.
constexpr double kFixedLimit = 1e18;
// Significant digits of the general format: the digits every double reproduces exactly.
constexpr int kGeneralDigits = 15;
// The exponent of a scientific section forces at most this many digits.
constexpr int kMaxExponentDigits = 4;

// A non-negative decimal number 0.D1D2D3... x 10^Exponent. Digits has no leading or trailing zeros
// and is empty for zero.
struct TDecimal {
  std::string Digits;
  int Exponent = 0;
  bool IsZero() const { return Digits.empty(); }
};

void StripTrailingZeros(TDecimal& D) {
  while (!D.Digits.empty() && D.Digits.back() == '0') D.Digits.pop_back();
  if (D.Digits.empty()) D.Exponent = 0;
}

// Reads to_chars' scientific text "d.ddde+XX".
TDecimal ParseScientific(const char* First, const char* Last) {
  TDecimal D;
  const char* P = First;
  for (; P != Last && *P != 'e'; ++P)
    if (*P != '.') D.Digits += *P;
  int Exp = 0;
  if (P != Last) std::from_chars(P + (P[1] == '+' ? 2 : 1), Last, Exp);
  D.Exponent = Exp + 1;
  size_t Lead = D.Digits.find_first_not_of('0');
  if (Lead == std::string::npos) return {};
  StripTrailingZeros(D);
  return D;
}

// The shortest decimal that reads back as the same double: the number as it was typed or stored,
// on which decimal rounding behaves as people expect (0.125 -> "0.13", 2.675 -> "2.68"). Rounding
// the exact binary expansion instead would turn 2.675 (really 2.67499999999999982...) into "2.67".
TDecimal ShortestDecimal(double Magnitude) {
  if (Magnitude == 0) return {};
  char Buf[64];
  auto Res = std::to_chars(Buf, Buf + sizeof Buf, Magnitude, std::chars_format::scientific);
  return ParseScientific(Buf, Res.ptr);
}

// Magnitude correctly rounded to Significant digits.
TDecimal SignificantDecimal(double Magnitude, int Significant) {
  if (Magnitude == 0) return {};
  char Buf[64];
  auto Res = std::to_chars(Buf, Buf + sizeof Buf, Magnitude, std::chars_format::scientific, Significant - 1);
  return ParseScientific(Buf, Res.ptr);
}

// Keeps the first Keep digits, rounding half away from zero; Keep may be zero or negative when the
// number is smaller than the last shown digit.
void RoundDecimal(TDecimal& D, int Keep) {
  if (Keep >= static_cast<int>(D.Digits.size())) return;
  if (Keep < 0) {
    D = {};
    return;
  }
  const auto Kept = static_cast<size_t>(Keep);
  const bool Up = D.Digits[Kept] >= '5';
  D.Digits.resize(Kept);
  if (Up) {
    // A carry runs left over the nines; past the first digit it becomes a new leading 1.
    size_t i = Kept;
    while (i > 0 && D.Digits[i - 1] == '9') D.Digits[--i] = '0';
    if (i == 0) {
      D.Digits.insert(D.Digits.begin(), '1');
      ++D.Exponent;
    } else {
      ++D.Digits[i - 1];
    }
  }
  StripTrailingZeros(D);
}

// The digit at position P of D's digit string; zero beyond either end, where the decimal expansion
// continues with zeros.
char DigitAt(const TDecimal& D, int P) {
  return P >= 0 && P < static_cast<int>(D.Digits.size()) ? D.Digits[static_cast<size_t>(P)] : '0';
}

// ---- General format ----

std::string GeneralFormat(double Value, const TFormatSettings& Settings) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value > 0 ? "INF" : "-INF";
  TDecimal D = SignificantDecimal(std::fabs(Value), kGeneralDigits);
  if (D.IsZero()) return "0";
  std::string Out = Value < 0 ? "-" : "";
  const int E = D.Exponent - 1;  // exponent of the first digit
  const int N = static_cast<int>(D.Digits.size());
  if (E >= -4 && E < kGeneralDigits) {
    if (E < 0) {
      Out += '0';
      Out += Settings.DecimalSeparator;
      Out.append(static_cast<size_t>(-E - 1), '0');
      Out += D.Digits;
    } else {
      for (int P = 0; P <= E; ++P) Out += DigitAt(D, P);
      if (N > E + 1) {
        Out += Settings.DecimalSeparator;
        Out.append(D.Digits, static_cast<size_t>(E + 1));
      }
    }
    return Out;
  }
  Out += D.Digits[0];
  if (N > 1) {
    Out += Settings.DecimalSeparator;
    Out.append(D.Digits, 1);
  }
  Out += 'E';
  Out += std::to_string(E);
  return Out;
}

// ---- Patterns ----

enum class TTokenKind { Literal, IntDigit, FracDigit, Point, Comma, Exponent };

struct TToken {
  TTokenKind Kind;
  std::string Text;  // the literal text, or the exponent's letter
};

// One section of a pattern, read once before formatting.
struct TSection {
  std::vector<TToken> Tokens;
  int IntDigits = 0;      // placeholders before the point
  int MinIntDigits = 0;   // from the first '0' before the point to the point
  int FracDigits = 0;     // placeholders after the point
  int MinFracDigits = 0;  // up to the last '0' after the point
  bool Thousands = false;
  bool Scientific = false;
  bool ExponentSign = false;  // E+ rather than E-
  int ExponentDigits = 0;
  bool ShowsNumber() const { return IntDigits + FracDigits > 0 || Scientific; }
};

// Where a quoted text that starts at Pos ends (one past the closing quote, or the end).
size_t SkipQuoted(std::string_view S, size_t Pos) {
  size_t End = S.find(S[Pos], Pos + 1);
  return End == std::string_view::npos ? S.size() : End + 1;
}

// At most three sections; a fourth and later are ignored. Quoted ";" does not separate.
std::vector<std::string_view> SplitSections(std::string_view Format) {
  std::vector<std::string_view> Sections;
  size_t Start = 0;
  for (size_t i = 0; i < Format.size();) {
    if (Format[i] == '"' || Format[i] == '\'') {
      i = SkipQuoted(Format, i);
    } else if (Format[i] == ';') {
      Sections.push_back(Format.substr(Start, i - Start));
      if (Sections.size() == 3) return Sections;
      Start = ++i;
    } else {
      ++i;
    }
  }
  Sections.push_back(Format.substr(Start));
  return Sections;
}

TSection ParseSection(std::string_view S) {
  TSection Sec;
  auto AddLiteral = [&](std::string_view Text) {
    if (!Sec.Tokens.empty() && Sec.Tokens.back().Kind == TTokenKind::Literal)
      Sec.Tokens.back().Text.append(Text);
    else
      Sec.Tokens.push_back({TTokenKind::Literal, std::string(Text)});
  };
  bool InFraction = false, AfterExponent = false;
  int FirstIntZero = -1, LastFracZero = -1;
  size_t i = 0;
  while (i < S.size()) {
    const char C = S[i];
    if (C == '"' || C == '\'') {
      const size_t Close = S.find(C, i + 1);
      const size_t End = Close == std::string_view::npos ? S.size() : Close;
      AddLiteral(S.substr(i + 1, End - i - 1));
      i = Close == std::string_view::npos ? S.size() : Close + 1;
      continue;
    }
    if (AfterExponent) {
      // The number ends with its exponent; what follows is text.
      AddLiteral(S.substr(i, 1));
    } else if (C == '0' || C == '#') {
      if (InFraction) {
        if (C == '0') LastFracZero = Sec.FracDigits;
        ++Sec.FracDigits;
        Sec.Tokens.push_back({TTokenKind::FracDigit, {}});
      } else {
        if (C == '0' && FirstIntZero < 0) FirstIntZero = Sec.IntDigits;
        ++Sec.IntDigits;
        Sec.Tokens.push_back({TTokenKind::IntDigit, {}});
      }
    } else if (C == '.' && !InFraction) {
      InFraction = true;
      Sec.Tokens.push_back({TTokenKind::Point, {}});
    } else if (C == ',') {
      if (!InFraction) Sec.Thousands = true;
      Sec.Tokens.push_back({TTokenKind::Comma, {}});
    } else if ((C == 'E' || C == 'e') && i + 2 < S.size() && (S[i + 1] == '+' || S[i + 1] == '-') &&
               S[i + 2] == '0') {
      Sec.Scientific = true;
      Sec.ExponentSign = S[i + 1] == '+';
      size_t j = i + 2;
      while (j < S.size() && S[j] == '0') ++j;
      Sec.ExponentDigits = std::min(static_cast<int>(j - i - 2), kMaxExponentDigits);
      Sec.Tokens.push_back({TTokenKind::Exponent, std::string(1, C)});
      AfterExponent = true;
      i = j;
      continue;
    } else {
      AddLiteral(S.substr(i, 1));
    }
    ++i;
  }
  Sec.MinIntDigits = FirstIntZero < 0 ? 0 : Sec.IntDigits - FirstIntZero;
  Sec.MinFracDigits = LastFracZero + 1;
  return Sec;
}

// The digits to show, decided before the pattern is walked.
struct TLayout {
  std::string Int;   // integer digits, padded to the minimum
  std::string Frac;  // fractional digits shown
  int Exponent = 0;  // scientific sections only
};

// Rounds Magnitude as the section shows it. Returns zero when it rounds to zero.
TDecimal RoundForSection(const TSection& Sec, double Magnitude) {
  TDecimal D = ShortestDecimal(Magnitude);
  if (Sec.Scientific)
    RoundDecimal(D, std::max(1, Sec.IntDigits) + Sec.FracDigits);
  else
    RoundDecimal(D, D.Exponent + Sec.FracDigits);
  return D;
}

TLayout LayOut(const TSection& Sec, const TDecimal& D) {
  TLayout L;
  int FracStart;  // digit position of the first fractional digit
  if (Sec.Scientific) {
    const int IntCount = std::max(1, Sec.IntDigits);
    FracStart = IntCount;
    if (!D.IsZero()) {
      for (int P = 0; P < IntCount; ++P) L.Int += DigitAt(D, P);
      L.Exponent = D.Exponent - IntCount;
    }
  } else {
    FracStart = D.Exponent;
    for (int P = 0; P < D.Exponent; ++P) L.Int += DigitAt(D, P);
  }
  L.Int.erase(0, std::min(L.Int.find_first_not_of('0'), L.Int.size()));
  if (static_cast<int>(L.Int.size()) < Sec.MinIntDigits)
    L.Int.insert(0, static_cast<size_t>(Sec.MinIntDigits) - L.Int.size(), '0');

  for (int j = 0; j < Sec.FracDigits; ++j) L.Frac += DigitAt(D, FracStart + j);
  size_t Keep = L.Frac.find_last_not_of('0');
  Keep = Keep == std::string::npos ? 0 : Keep + 1;
  L.Frac.resize(std::max(Keep, static_cast<size_t>(Sec.MinFracDigits)));

  if (L.Int.empty() && L.Frac.empty()) L.Int = "0";
  return L;
}

std::string Render(const TSection& Sec, const TDecimal& D, const TFormatSettings& Settings) {
  std::string Out;
  if (!Sec.ShowsNumber()) {
    for (const TToken& T : Sec.Tokens) {
      if (T.Kind == TTokenKind::Point)
        Out += '.';
      else if (T.Kind == TTokenKind::Comma)
        Out += ',';
      else
        Out += T.Text;
    }
    return Out;
  }

  const TLayout L = LayOut(Sec, D);
  const int Len = static_cast<int>(L.Int.size());
  // Integer digits fill the placeholders from the right; those beyond the placeholders all go to
  // the first one. A section with no integer placeholder shows them just before its point or
  // exponent.
  const int Offset = Len - Sec.IntDigits;
  auto EmitIntDigit = [&](int P) {
    Out += L.Int[static_cast<size_t>(P)];
    const int Remaining = Len - 1 - P;
    if (Sec.Thousands && Remaining > 0 && Remaining % 3 == 0) Out += Settings.ThousandSeparator;
  };
  bool IntShown = Sec.IntDigits > 0;
  auto EmitDeferredInt = [&] {
    if (IntShown) return;
    for (int P = 0; P < Len; ++P) EmitIntDigit(P);
    IntShown = true;
  };

  int IntIndex = 0, FracIndex = 0;
  for (const TToken& T : Sec.Tokens) {
    switch (T.Kind) {
      case TTokenKind::Literal:
        Out += T.Text;
        break;
      case TTokenKind::Comma:
        break;
      case TTokenKind::IntDigit:
        if (IntIndex == 0) {
          for (int P = 0; P <= Offset; ++P) EmitIntDigit(P);
        } else if (IntIndex + Offset >= 0) {
          EmitIntDigit(IntIndex + Offset);
        }
        ++IntIndex;
        break;
      case TTokenKind::Point:
        EmitDeferredInt();
        if (!L.Frac.empty()) Out += Settings.DecimalSeparator;
        break;
      case TTokenKind::FracDigit:
        if (FracIndex < static_cast<int>(L.Frac.size())) Out += L.Frac[static_cast<size_t>(FracIndex)];
        ++FracIndex;
        break;
      case TTokenKind::Exponent: {
        EmitDeferredInt();
        Out += T.Text;
        if (L.Exponent < 0)
          Out += '-';
        else if (Sec.ExponentSign)
          Out += '+';
        std::string Digits = std::to_string(std::abs(L.Exponent));
        if (static_cast<int>(Digits.size()) < Sec.ExponentDigits)
          Digits.insert(0, static_cast<size_t>(Sec.ExponentDigits) - Digits.size(), '0');
        Out += Digits;
        break;
      }
    }
  }
  return Out;
}

// Accepts [sign] digits [separator digits] [e [sign] digits] with at least one mantissa digit, and
// writes it in the form from_chars reads.
bool NormaliseNumber(std::string_view T, const std::string& Decimal, std::string& Out) {
  size_t i = 0;
  auto IsDigit = [&](size_t k) { return k < T.size() && T[k] >= '0' && T[k] <= '9'; };
  if (i < T.size() && (T[i] == '+' || T[i] == '-')) {
    if (T[i] == '-') Out += '-';
    ++i;
  }
  int MantissaDigits = 0;
  while (IsDigit(i)) {
    Out += T[i++];
    ++MantissaDigits;
  }
  if (!Decimal.empty() && T.substr(i, Decimal.size()) == Decimal) {
    Out += '.';
    i += Decimal.size();
    while (IsDigit(i)) {
      Out += T[i++];
      ++MantissaDigits;
    }
  }
  if (MantissaDigits == 0) return false;
  if (i < T.size() && (T[i] == 'e' || T[i] == 'E')) {
    Out += 'e';
    ++i;
    if (i < T.size() && (T[i] == '+' || T[i] == '-')) Out += T[i++];
    if (!IsDigit(i)) return false;
    while (IsDigit(i)) Out += T[i++];
  }
  return i == T.size();
}

std::string_view TrimSpaces(std::string_view T) {
  auto IsSpace = [](char C) {
    return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f' || C == '\v';
  };
  while (!T.empty() && IsSpace(T.front())) T.remove_prefix(1);
  while (!T.empty() && IsSpace(T.back())) T.remove_suffix(1);
  return T;
}

}  // namespace

std::string FormatFloat(std::string_view Format, double Value) {
  return FormatFloat(Format, Value, FormatSettings());
}

std::string FormatFloat(std::string_view Format, double Value, const TFormatSettings& Settings) {
  if (std::isnan(Value) || std::isinf(Value) || Format.empty()) return GeneralFormat(Value, Settings);
  const std::vector<std::string_view> Sections = SplitSections(Format);
  auto Has = [&](size_t i) { return i < Sections.size() && !Sections[i].empty(); };

  size_t Choice = 0;
  bool Minus = false;
  if (Value < 0) {
    if (Has(1))
      Choice = 1;
    else
      Minus = true;
  } else if (Value == 0 && Has(2)) {
    Choice = 2;
  }
  if (!Has(Choice)) return GeneralFormat(Value, Settings);

  TSection Sec = ParseSection(Sections[Choice]);
  if (!Sec.Scientific && std::fabs(Value) >= kFixedLimit) return GeneralFormat(Value, Settings);
  TDecimal D = RoundForSection(Sec, std::fabs(Value));
  if (D.IsZero() && Value != 0 && Sec.ShowsNumber()) {
    // Shown as zero: the zero section if there is one, else a zero of the first section; never "-0".
    Minus = false;
    if (Has(2) && Choice != 2) {
      Sec = ParseSection(Sections[2]);
    } else if (Choice != 0) {
      if (!Has(0)) return GeneralFormat(0.0, Settings);
      Sec = ParseSection(Sections[0]);
    }
  }
  std::string Out = Minus ? "-" : "";
  Out += Render(Sec, D, Settings);
  return Out;
}

std::string FloatToStr(double Value) {
  return GeneralFormat(Value, FormatSettings());
}

std::string FloatToStr(double Value, const TFormatSettings& Settings) {
  return GeneralFormat(Value, Settings);
}

bool TryStrToFloat(std::string_view Text, double& Value) {
  return TryStrToFloat(Text, Value, FormatSettings());
}

bool TryStrToFloat(std::string_view Text, double& Value, const TFormatSettings& Settings) {
  std::string Clean;
  if (!NormaliseNumber(TrimSpaces(Text), Settings.DecimalSeparator, Clean)) return false;
  double R = 0;
  auto Res = std::from_chars(Clean.data(), Clean.data() + Clean.size(), R);
  if (Res.ec != std::errc() || Res.ptr != Clean.data() + Clean.size() || !std::isfinite(R)) return false;
  Value = R;
  return true;
}

double StrToFloat(std::string_view Text) {
  return StrToFloat(Text, FormatSettings());
}

double StrToFloat(std::string_view Text, const TFormatSettings& Settings) {
  double R = 0;
  if (!TryStrToFloat(Text, R, Settings))
    throw EConvertError(FmtStr("'%s' is not a valid floating point value", {Text}));
  return R;
}

}  // namespace vex
