#include "platform/graphics/Color.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "platform/rtl/SysUtils.h"

namespace vex {

namespace {

// The classic light colour scheme; charts drawn anywhere use the same system colours.
std::array<TColor, 25>& SysColors() {
  static std::array<TColor, 25> Colors = {
      ColorValue(0xC8C8C8),  // scroll bar
      ColorValue(0x808000),  // desktop background
      ColorValue(0x800000),  // active caption
      ColorValue(0x808080),  // inactive caption
      ColorValue(0xC0C0C0),  // menu
      ColorValue(0xFFFFFF),  // window
      ColorValue(0x000000),  // window frame
      ColorValue(0x000000),  // menu text
      ColorValue(0x000000),  // window text
      ColorValue(0xFFFFFF),  // caption text
      ColorValue(0xC0C0C0),  // active border
      ColorValue(0xC0C0C0),  // inactive border
      ColorValue(0x808080),  // application work space
      ColorValue(0x800000),  // highlight
      ColorValue(0xFFFFFF),  // highlight text
      ColorValue(0xC0C0C0),  // button face
      ColorValue(0x808080),  // button shadow
      ColorValue(0x808080),  // gray text
      ColorValue(0x000000),  // button text
      ColorValue(0xC0C0C0),  // inactive caption text
      ColorValue(0xFFFFFF),  // button highlight
      ColorValue(0x000000),  // 3D dark shadow
      ColorValue(0xDFDFDF),  // 3D light
      ColorValue(0x000000),  // tool tip text
      ColorValue(0xE1FFFF),  // tool tip background
  };
  return Colors;
}

}  // namespace

TColor ColorToRGB(TColor Color) {
  if (Color >= 0) return Color;
  unsigned Index = static_cast<uint32_t>(Color) & 0xFF;
  return Index < SysColors().size() ? SysColors()[Index] : clBlack;
}

void SetSysColor(int Index, TColor RGBValue) {
  if (Index < 0 || Index >= static_cast<int>(SysColors().size())) ListIndexError(Index);
  SysColors()[static_cast<size_t>(Index)] = RGBValue;
}

const TIdentMap& ColorIdents() {
  static const TIdentMap Map = {
      {clBlack, "clBlack"},
      {clMaroon, "clMaroon"},
      {clGreen, "clGreen"},
      {clOlive, "clOlive"},
      {clNavy, "clNavy"},
      {clPurple, "clPurple"},
      {clTeal, "clTeal"},
      {clGray, "clGray"},
      {clSilver, "clSilver"},
      {clRed, "clRed"},
      {clLime, "clLime"},
      {clYellow, "clYellow"},
      {clBlue, "clBlue"},
      {clFuchsia, "clFuchsia"},
      {clAqua, "clAqua"},
      {clWhite, "clWhite"},
      {clMoneyGreen, "clMoneyGreen"},
      {clSkyBlue, "clSkyBlue"},
      {clCream, "clCream"},
      {clMedGray, "clMedGray"},
      {clScrollBar, "clScrollBar"},
      {clBackground, "clBackground"},
      {clActiveCaption, "clActiveCaption"},
      {clInactiveCaption, "clInactiveCaption"},
      {clMenu, "clMenu"},
      {clWindow, "clWindow"},
      {clWindowFrame, "clWindowFrame"},
      {clMenuText, "clMenuText"},
      {clWindowText, "clWindowText"},
      {clCaptionText, "clCaptionText"},
      {clActiveBorder, "clActiveBorder"},
      {clInactiveBorder, "clInactiveBorder"},
      {clAppWorkSpace, "clAppWorkSpace"},
      {clHighlight, "clHighlight"},
      {clHighlightText, "clHighlightText"},
      {clBtnFace, "clBtnFace"},
      {clBtnShadow, "clBtnShadow"},
      {clGrayText, "clGrayText"},
      {clBtnText, "clBtnText"},
      {clInactiveCaptionText, "clInactiveCaptionText"},
      {clBtnHighlight, "clBtnHighlight"},
      {cl3DDkShadow, "cl3DDkShadow"},
      {cl3DLight, "cl3DLight"},
      {clInfoText, "clInfoText"},
      {clInfoBk, "clInfoBk"},
      {clNone, "clNone"},
      {clDefault, "clDefault"},
  };
  return Map;
}

std::optional<std::string_view> ColorToIdent(TColor Color) {
  return ColorIdents().ToIdent(Color);
}

std::optional<TColor> IdentToColor(std::string_view Ident) {
  if (auto V = ColorIdents().ToInt(Ident)) return static_cast<TColor>(*V);
  // The aliases are accepted when reading but never written.
  if (SameText(Ident, "clLtGray")) return clLtGray;
  if (SameText(Ident, "clDkGray")) return clDkGray;
  return std::nullopt;
}

std::string ColorToString(TColor Color) {
  if (auto Ident = ColorToIdent(Color)) return std::string(*Ident);
  char Buf[16];
  std::snprintf(Buf, sizeof Buf, "$%08X", static_cast<uint32_t>(Color));
  return Buf;
}

TColor StringToColor(std::string_view Text) {
  if (auto C = IdentToColor(Text)) return *C;
  const char* B = Text.data();
  const char* E = Text.data() + Text.size();
  int Base = 10;
  if (B != E && *B == '$') {
    ++B;
    Base = 16;
  }
  int64_t V = 0;
  // from_chars would take a sign after '$' too; hexadecimal digits stand for a bit pattern.
  bool SignedHex = Base == 16 && B != E && *B == '-';
  auto [Ptr, Ec] = std::from_chars(B, E, V, Base);
  if (SignedHex || Ec != std::errc() || Ptr != E || B == E || V < INT32_MIN || V > UINT32_MAX)
    throw EConvertError(FmtStr("\"%s\" is not a valid colour", {Text}));
  return static_cast<TColor>(static_cast<uint32_t>(V));
}

}  // namespace vex
