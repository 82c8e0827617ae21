/*
 * Supplies the face and size that chart text falls back on, fills or creates fonts with them and
 * tells whether a font still matches; setting and testing use the same two functions, so a change
 * there reaches both.
 */
#include "panel/ChartFont.h"

#include <charconv>

#include "platform/graphics/Application.h"

namespace vex {

namespace {

// Translatable texts: the face and size of chart fonts in the library's own language.
constexpr std::string_view kChartFontNameText = "Arial";
constexpr std::string_view kChartFontSizeText = "8";

}  // namespace

std::string ChartFontName() {
  if (kChartFontNameText == "Arial" && SystemLanguageIsJapanese()) return DefaultUIFontName();
  return std::string(kChartFontNameText);
}

int ChartFontSize() {
  int Size = 8;
  // from_chars writes Size only on success, so a text that is not a number leaves the 8 in place.
  std::from_chars(kChartFontSizeText.data(), kChartFontSizeText.data() + kChartFontSizeText.size(), Size);
  if (Size == 8 && SystemLanguageIsJapanese())
    return MulDiv(-DefaultUIFontHeight(), 72, ScreenPixelsPerInch());
  return Size;
}

void SetChartDefaultFont(TFont& Font) {
  TFontData D = Font.Data();
  D.Name = ChartFontName();
  // A negative height counts the characters alone, without leading: 8 points at 96 pixels per inch
  // give -11.
  D.Height = -MulDiv(ChartFontSize(), D.PixelsPerInch, 72);
  D.Color = clBlack;
  D.Style = {};
  Font.SetData(D);
}

std::unique_ptr<TFont> NewChartDefaultFont() {
  auto F = std::make_unique<TFont>();
  SetChartDefaultFont(*F);
  return F;
}

bool IsChartDefaultFont(const TFont& Font) {
  return Font.Size() == ChartFontSize() && Font.Name() == ChartFontName() && Font.Color() == clBlack &&
         Font.Style().Empty();
}

}  // namespace vex
