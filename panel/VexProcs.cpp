#include "panel/VexProcs.h"

#include <cmath>
#include <cstdlib>

namespace vex {

const std::array<double, DateStepCount> DateStepTable = {
    1.0 / 86400,  5.0 / 86400,  10.0 / 86400, 15.0 / 86400, 30.0 / 86400, 1.0 / 1440, 5.0 / 1440,
    10.0 / 1440,  15.0 / 1440,  30.0 / 1440,  1.0 / 24,     2.0 / 24,     6.0 / 24,   12.0 / 24,
    1,            2,            3,            7,            15,           30,         60,
    90,           120,          182,          365};

double NextDateStep(double Step) {
  for (int i = DateStepCount - 2; i >= 0; --i)
    if (Step >= DateStepTable[static_cast<size_t>(i)]) return DateStepTable[static_cast<size_t>(i) + 1];
  return DateStepTable[DateStepCount - 1];
}

int DateStepIndex(double Value) {
  constexpr double OneSecond = 1.0 / 86400;
  for (int i = DateStepCount - 1; i >= 0; --i)
    if (std::fabs(DateStepTable[static_cast<size_t>(i)] - Value) < OneSecond) return i;
  return NoDateStep;
}

std::string DefaultDateTimeFormat(double Range) {
  return Range > 1 ? FormatSettings().ShortDateFormat : FormatSettings().ShortTimeFormat;
}

const std::array<TColor, 16> ChartPalette = {clRed,  clGreen, clYellow, clBlue,   clWhite, clGray,
                                             clFuchsia, clTeal, clNavy, clMaroon, clLime,  clOlive,
                                             clPurple, clSilver, clAqua, clBlack};

TColor PaletteColor(int Index) {
  // Negative indexes never come from the library; they are folded rather than read out of bounds.
  long long I = std::llabs(static_cast<long long>(Index));
  return ChartPalette[static_cast<size_t>(I % 16)];
}

std::string PictureFormatExtension(int Index) {
  static const char* const Extensions[PictureFormatCount] = {"BMP", "WMF", "EMF"};
  if (Index < 0 || Index >= PictureFormatCount) return {};
  return Extensions[Index];
}

void ReplaceWithLineSeparator(std::string& Text, std::string_view Part) {
  if (Part.empty()) return;
  std::string Out;
  Out.reserve(Text.size());
  size_t Pos = 0;
  while (true) {
    size_t Hit = Text.find(Part, Pos);
    if (Hit == std::string::npos) break;
    Out.append(Text, Pos, Hit - Pos);
    Out += LineSeparator;
    Pos = Hit + Part.size();
  }
  Out.append(Text, Pos, std::string::npos);
  Text = std::move(Out);
}

}  // namespace vex
