#include "panel/VexProcs.h"

#include <cmath>
#include <cstdlib>

#include "platform/controls/Controls.h"
#include "platform/controls/Cursors.h"
#include "platform/graphics/Bitmap.h"

namespace vex {

const std::array<double, DateStepCount> DateStepTable = {
    1.0 / 86400, 5.0 / 86400, 10.0 / 86400, 15.0 / 86400, 30.0 / 86400, 1.0 / 1440, 5.0 / 1440, 10.0 / 1440,
    15.0 / 1440, 30.0 / 1440, 1.0 / 24,     2.0 / 24,     6.0 / 24,     12.0 / 24,  1,          2,
    3,           7,           15,           30,           60,           90,         120,        182,
    365};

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

const std::array<TColor, 16> ChartPalette = {clRed,     clGreen,  clYellow, clBlue,   clWhite, clGray,
                                             clFuchsia, clTeal,   clNavy,   clMaroon, clLime,  clOlive,
                                             clPurple,  clSilver, clAqua,   clBlack};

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

namespace vex {

namespace {

// The name is registered while the library loads, so that streams and editors know it at once.
const bool HandCursorNamed = [] {
  if (!CursorIdents().ToInt("crVexHand")) CursorIdents().Add({crVexHand, "crVexHand"});
  return true;
}();

// A pointing hand, 32 x 32, drawn white with a black outline; the rest shows the screen through.
// Returns the hot spot, the tip of the index finger.
TPoint DrawHand(TBitmap& Image) {
  Image.SetSize(32, 32);
  TCanvas* C = Image.Canvas();
  C->Brush()->SetData({clFuchsia, bsSolid});
  C->FillRect({0, 0, 32, 32});
  const TPoint Hand[] = {{9, 2},   {10, 1},  {12, 1},  {13, 2},  {13, 9},  {14, 8},  {16, 8},  {17, 9},
                         {18, 9},  {20, 9},  {21, 10}, {22, 11}, {24, 11}, {25, 12}, {25, 20}, {23, 25},
                         {22, 28}, {11, 28}, {10, 25}, {4, 19},  {3, 17},  {4, 15},  {6, 15},  {9, 18}};
  C->Pen()->SetData({clBlack, 1, psSolid, pmCopy});
  C->Brush()->SetData({clWhite, bsSolid});
  C->Polygon(Hand);
  // The creases between the fingers.
  for (int X : {13, 17, 21}) {
    C->MoveTo(X, X == 13 ? 9 : (X == 17 ? 10 : 12));
    C->LineTo(X, 15);
  }
  return {11, 1};
}

}  // namespace

void RegisterVexHandCursor() {
  (void)HandCursorNamed;
  // Once per process, whichever thread creates the first chart; the image itself is drawn on the
  // GUI thread when a widget first shows the cursor.
  static const bool Registered = (Screen().RegisterCursor(crVexHand, DrawHand, clFuchsia), true);
  (void)Registered;
}

bool CursorIdentToValue(std::string_view Ident, int& Cursor) {
  (void)HandCursorNamed;
  if (auto V = IdentToCursor(Ident)) {
    Cursor = *V;
    return true;
  }
  return false;
}

bool CursorValueToIdent(int Cursor, std::string& Ident) {
  (void)HandCursorNamed;
  if (auto I = CursorToIdent(Cursor)) {
    Ident = std::string(*I);
    return true;
  }
  return false;
}

void EnableControls(bool Enabled, std::initializer_list<TControl*> Controls) {
  for (TControl* C : Controls)
    if (C) C->SetEnabled(Enabled);
}

}  // namespace vex
