/*
 * Implements the pen, brush and font attributes, which share one pattern: each object keeps its
 * values in a plain struct, FData, and a setter calls Changed() only when SetField returns true.
 * Changed() then passes the object to its OnChange handler. Assign copies through SetData, so a
 * copy of several fields raises at most one notification. The published properties go through the
 * same getters and setters as other callers.
 */
#include "platform/graphics/Graphics.h"

#include "platform/classes/Properties.h"
#include "platform/classes/Setter.h"

namespace vex {

// The strings follow the order of the enumerators in the header; keep both lists in step when
// adding a value.
VEX_DEFINE_ENUM(TPenStyle, "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear",
                "psInsideFrame")
VEX_DEFINE_ENUM(TPenMode, "pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot",
                "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask",
                "pmNotMask", "pmXor", "pmNotXor")
VEX_DEFINE_ENUM(TBrushStyle, "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal",
                "bsCross", "bsDiagCross")
VEX_DEFINE_ENUM(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
VEX_DEFINE_ENUM(TFontPitch, "fpDefault", "fpVariable", "fpFixed")

VEX_IMPLEMENT_CLASS_NOPROPS(TGraphicsObject, TPersistent)

void TGraphicsObject::Changed() {
  // Runs after the new value is stored, so a handler reads the updated state. With no handler set,
  // the change passes silently.
  if (OnChange) OnChange(this);
}

VEX_IMPLEMENT_CLASS(TPen, TGraphicsObject)

void TPen::PublishProperties(TPropertyBuilder<TPen>& P) {
  // The defaults given here repeat the initialisers in TPenData and must agree with them.
  P.Integer("Color", &TPen::Color, &TPen::SetColor, clBlack, &ColorIdents());
  P.Enum("Mode", &TPen::Mode, &TPen::SetMode, pmCopy);
  P.Enum("Style", &TPen::Style, &TPen::SetStyle, psSolid);
  P.Integer("Width", &TPen::Width, &TPen::SetWidth, 1);
}

void TPen::SetColor(TColor Value) {
  if (SetField(FData.Color, Value)) Changed();
}
void TPen::SetWidth(int Value) {
  // Clamping comes before the comparison, so -3 on a pen of width 0 counts as 0 against 0.
  if (Value < 0) Value = 0;
  if (SetField(FData.Width, Value)) Changed();
}
void TPen::SetStyle(TPenStyle Value) {
  if (SetField(FData.Style, Value)) Changed();
}
void TPen::SetMode(TPenMode Value) {
  if (SetField(FData.Mode, Value)) Changed();
}

void TPen::SetData(const TPenData& Value) {
  if (SetField(FData, Value)) Changed();
}

void TPen::Assign(const TPersistent* Source) {
  if (auto* P = dynamic_cast<const TPen*>(Source)) {
    SetData(P->FData);
    return;
  }
  // Reached for a null source too, because dynamic_cast then yields null.
  TGraphicsObject::Assign(Source);
}

VEX_IMPLEMENT_CLASS(TBrush, TGraphicsObject)

void TBrush::PublishProperties(TPropertyBuilder<TBrush>& P) {
  P.Integer("Color", &TBrush::Color, &TBrush::SetColor, clWhite, &ColorIdents());
  P.Enum("Style", &TBrush::Style, &TBrush::SetStyle, bsSolid);
}

void TBrush::SetColor(TColor Value) {
  // A clear brush turns solid even when the colour stays the same.
  TBrushData D = FData;
  D.Color = Value;
  if (D.Style == bsClear) D.Style = bsSolid;
  // Colour and style go in together, so the owner gets one notification. For a clear brush of a
  // given colour, set the colour first and the style second.
  SetData(D);
}
void TBrush::SetStyle(TBrushStyle Value) {
  if (SetField(FData.Style, Value)) Changed();
}

void TBrush::SetData(const TBrushData& Value) {
  if (SetField(FData, Value)) Changed();
}

void TBrush::Assign(const TPersistent* Source) {
  if (auto* B = dynamic_cast<const TBrush*>(Source)) {
    SetData(B->FData);
    return;
  }
  TGraphicsObject::Assign(Source);
}

VEX_IMPLEMENT_CLASS(TFont, TGraphicsObject)

void TFont::PublishProperties(TPropertyBuilder<TFont>& P) {
  P.Integer("Color", &TFont::Color, &TFont::SetColor, clWindowText, &ColorIdents());
  // Height -11 at 96 pixels per inch gives 8.25, rounded to 8, which matches the default of Size
  // below.
  P.Integer("Height", &TFont::Height, &TFont::SetHeight, -11);
  P.String("Name", &TFont::Name, &TFont::SetName, "Arial");
  P.Enum("Pitch", &TFont::Pitch, &TFont::SetPitch, fpDefault);
  // Size is derived from Height, which is what streams carry.
  P.Integer("Size", &TFont::Size, &TFont::SetSize, 8).Stored([](const TFont&) { return false; });
  P.Set("Style", &TFont::Style, &TFont::SetStyle, TFontStyles{});
}

int TFont::Size() const {
  // The minus sign turns a negative character height into a positive point size; a positive height
  // reads back as a negative size.
  return -MulDiv(FData.Height, 72, FData.PixelsPerInch);
}
void TFont::SetSize(int Value) {
  // MulDiv rounds to the nearest integer: 10 points at 96 pixels per inch is 13.33, stored as -13,
  // and Size() turns 9.75 back into 10.
  SetHeight(-MulDiv(Value, FData.PixelsPerInch, 72));
}
void TFont::SetName(const std::string& Value) {
  if (Value.empty()) return;  // a font always has a face name
  if (SetField(FData.Name, Value)) Changed();
}
void TFont::SetHeight(int Value) {
  if (SetField(FData.Height, Value)) Changed();
}
void TFont::SetColor(TColor Value) {
  if (SetField(FData.Color, Value)) Changed();
}
void TFont::SetStyle(TFontStyles Value) {
  if (SetField(FData.Style, Value)) Changed();
}
void TFont::SetPitch(TFontPitch Value) {
  if (SetField(FData.Pitch, Value)) Changed();
}
void TFont::SetOrientation(int Value) {
  if (SetField(FData.Orientation, Value)) Changed();
}
void TFont::SetPixelsPerInch(int Value) {
  // Size() divides by this value, so zero and negative resolutions are ignored. Set the resolution
  // before the size: height -13 is 10 points at 96 but reads as 2 at 600.
  if (Value <= 0) return;
  if (SetField(FData.PixelsPerInch, Value)) Changed();
}

void TFont::SetData(const TFontData& Value) {
  if (SetField(FData, Value)) Changed();
}

void TFont::Assign(const TPersistent* Source) {
  if (auto* F = dynamic_cast<const TFont*>(Source)) {
    TFontData D = F->FData;
    // The target keeps its own resolution and takes the other fields from the source. At equal
    // resolutions the height is copied unchanged; otherwise -87 at 600 becomes 10 points, then -13
    // at 96.
    D.PixelsPerInch = FData.PixelsPerInch;
    // Rescaling the rounded pixel height can round once more to another point size (-87 px at
    // 600 dpi is 10 pt, but 14 px at 96 dpi is 11 pt): go through the source's point size.
    if (F->FData.PixelsPerInch != FData.PixelsPerInch) D.Height = -MulDiv(F->Size(), FData.PixelsPerInch, 72);
    SetData(D);
    return;
  }
  TGraphicsObject::Assign(Source);
}

}  // namespace vex
