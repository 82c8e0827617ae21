// Colours: the platform's 32-bit colour value, red in the low byte, then green, then blue; a value
// with the high bit set is a system colour whose low byte is its index.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <vexplot/Vex4CExport.h>

#include "../classes/TypeInfo.h"

namespace vex {

using TColor = int32_t;

constexpr TColor ColorValue(uint32_t V) {
  return static_cast<TColor>(V);
}

constexpr TColor clBlack = ColorValue(0x000000);
constexpr TColor clMaroon = ColorValue(0x000080);
constexpr TColor clGreen = ColorValue(0x008000);
constexpr TColor clOlive = ColorValue(0x008080);
constexpr TColor clNavy = ColorValue(0x800000);
constexpr TColor clPurple = ColorValue(0x800080);
constexpr TColor clTeal = ColorValue(0x808000);
constexpr TColor clGray = ColorValue(0x808080);
constexpr TColor clSilver = ColorValue(0xC0C0C0);
constexpr TColor clRed = ColorValue(0x0000FF);
constexpr TColor clLime = ColorValue(0x00FF00);
constexpr TColor clYellow = ColorValue(0x00FFFF);
constexpr TColor clBlue = ColorValue(0xFF0000);
constexpr TColor clFuchsia = ColorValue(0xFF00FF);
constexpr TColor clAqua = ColorValue(0xFFFF00);
constexpr TColor clWhite = ColorValue(0xFFFFFF);
constexpr TColor clLtGray = clSilver;
constexpr TColor clDkGray = clGray;
constexpr TColor clMoneyGreen = ColorValue(0xC0DCC0);
constexpr TColor clSkyBlue = ColorValue(0xF0CAA6);
constexpr TColor clCream = ColorValue(0xF0FBFF);
constexpr TColor clMedGray = ColorValue(0xA4A0A0);

// System colours: resolved by ColorToRGB through the current colour scheme.
constexpr TColor clScrollBar = ColorValue(0x80000000);
constexpr TColor clBackground = ColorValue(0x80000001);
constexpr TColor clActiveCaption = ColorValue(0x80000002);
constexpr TColor clInactiveCaption = ColorValue(0x80000003);
constexpr TColor clMenu = ColorValue(0x80000004);
constexpr TColor clWindow = ColorValue(0x80000005);
constexpr TColor clWindowFrame = ColorValue(0x80000006);
constexpr TColor clMenuText = ColorValue(0x80000007);
constexpr TColor clWindowText = ColorValue(0x80000008);
constexpr TColor clCaptionText = ColorValue(0x80000009);
constexpr TColor clActiveBorder = ColorValue(0x8000000A);
constexpr TColor clInactiveBorder = ColorValue(0x8000000B);
constexpr TColor clAppWorkSpace = ColorValue(0x8000000C);
constexpr TColor clHighlight = ColorValue(0x8000000D);
constexpr TColor clHighlightText = ColorValue(0x8000000E);
constexpr TColor clBtnFace = ColorValue(0x8000000F);
constexpr TColor clBtnShadow = ColorValue(0x80000010);
constexpr TColor clGrayText = ColorValue(0x80000011);
constexpr TColor clBtnText = ColorValue(0x80000012);
constexpr TColor clInactiveCaptionText = ColorValue(0x80000013);
constexpr TColor clBtnHighlight = ColorValue(0x80000014);
constexpr TColor cl3DDkShadow = ColorValue(0x80000015);
constexpr TColor cl3DLight = ColorValue(0x80000016);
constexpr TColor clInfoText = ColorValue(0x80000017);
constexpr TColor clInfoBk = ColorValue(0x80000018);

constexpr TColor clNone = ColorValue(0x1FFFFFFF);
constexpr TColor clDefault = ColorValue(0x20000000);

constexpr uint8_t GetRValue(uint32_t RGB) {
  return static_cast<uint8_t>(RGB & 0xFF);
}
constexpr uint8_t GetGValue(uint32_t RGB) {
  return static_cast<uint8_t>((RGB >> 8) & 0xFF);
}
constexpr uint8_t GetBValue(uint32_t RGB) {
  return static_cast<uint8_t>((RGB >> 16) & 0xFF);
}
constexpr TColor RGB(uint8_t R, uint8_t G, uint8_t B) {
  return static_cast<TColor>(uint32_t{R} | (uint32_t{G} << 8) | (uint32_t{B} << 16));
}

// A system colour becomes the scheme's RGB value; any other value is returned unchanged.
VEX4C_EXPORT TColor ColorToRGB(TColor Color);
// Changes the RGB value of one system colour (index 0 .. 24) in the process-wide scheme.
VEX4C_EXPORT void SetSysColor(int Index, TColor RGBValue);

// The identifier of a named colour ("clRed"), or nothing.
VEX4C_EXPORT std::optional<std::string_view> ColorToIdent(TColor Color);
VEX4C_EXPORT std::optional<TColor> IdentToColor(std::string_view Ident);
// "clRed" for named colours, otherwise "$00BBGGRR".
VEX4C_EXPORT std::string ColorToString(TColor Color);
// Accepts a colour identifier or an integer (decimal, or hexadecimal with '$'); raises EConvertError.
VEX4C_EXPORT TColor StringToColor(std::string_view Text);

// The identifiers of colour properties.
VEX4C_EXPORT const TIdentMap& ColorIdents();

}  // namespace vex
