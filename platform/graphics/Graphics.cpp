#include "platform/graphics/Graphics.h"

#include "platform/classes/Properties.h"

namespace vex {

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
  if (OnChange) OnChange(this);
}

// Setters store and report only real changes, so owners repaint once per visible change.
#define VEX_SET_FIELD(Field, Value)   \
  if (FData.Field == (Value)) return; \
  FData.Field = (Value);              \
  Changed();

VEX_IMPLEMENT_CLASS(TPen, TGraphicsObject)

void TPen::PublishProperties(TPropertyBuilder<TPen>& P) {
  P.Integer("Color", &TPen::Color, &TPen::SetColor, clBlack, &ColorIdents());
  P.Enum("Mode", &TPen::Mode, &TPen::SetMode, pmCopy);
  P.Enum("Style", &TPen::Style, &TPen::SetStyle, psSolid);
  P.Integer("Width", &TPen::Width, &TPen::SetWidth, 1);
}

void TPen::SetColor(TColor Value) {
  VEX_SET_FIELD(Color, Value)
}
void TPen::SetWidth(int Value) {
  if (Value < 0) Value = 0;
  VEX_SET_FIELD(Width, Value)
}
void TPen::SetStyle(TPenStyle Value) {
  VEX_SET_FIELD(Style, Value)
}
void TPen::SetMode(TPenMode Value) {
  VEX_SET_FIELD(Mode, Value)
}

void TPen::SetData(const TPenData& Value) {
  if (FData == Value) return;
  FData = Value;
  Changed();
}

void TPen::Assign(const TPersistent* Source) {
  if (auto* P = dynamic_cast<const TPen*>(Source)) {
    SetData(P->FData);
    return;
  }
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
  SetData(D);
}
void TBrush::SetStyle(TBrushStyle Value) {
  VEX_SET_FIELD(Style, Value)
}

void TBrush::SetData(const TBrushData& Value) {
  if (FData == Value) return;
  FData = Value;
  Changed();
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
  P.Integer("Height", &TFont::Height, &TFont::SetHeight, -11);
  P.String("Name", &TFont::Name, &TFont::SetName, "Arial");
  P.Enum("Pitch", &TFont::Pitch, &TFont::SetPitch, fpDefault);
  // Size is derived from Height, which is what streams carry.
  P.Integer("Size", &TFont::Size, &TFont::SetSize, 8).Stored([](const TFont&) { return false; });
  P.Set("Style", &TFont::Style, &TFont::SetStyle, TFontStyles{});
}

int TFont::Size() const {
  return -MulDiv(FData.Height, 72, FData.PixelsPerInch);
}
void TFont::SetSize(int Value) {
  SetHeight(-MulDiv(Value, FData.PixelsPerInch, 72));
}
void TFont::SetName(const std::string& Value) {
  if (Value.empty()) return;  // a font always has a face name
  VEX_SET_FIELD(Name, Value)
}
void TFont::SetHeight(int Value) {
  VEX_SET_FIELD(Height, Value)
}
void TFont::SetColor(TColor Value) {
  VEX_SET_FIELD(Color, Value)
}
void TFont::SetStyle(TFontStyles Value) {
  VEX_SET_FIELD(Style, Value)
}
void TFont::SetPitch(TFontPitch Value) {
  VEX_SET_FIELD(Pitch, Value)
}
void TFont::SetOrientation(int Value) {
  VEX_SET_FIELD(Orientation, Value)
}
void TFont::SetPixelsPerInch(int Value) {
  if (Value <= 0) return;
  VEX_SET_FIELD(PixelsPerInch, Value)
}

void TFont::SetData(const TFontData& Value) {
  if (FData == Value) return;
  FData = Value;
  Changed();
}

void TFont::Assign(const TPersistent* Source) {
  if (auto* F = dynamic_cast<const TFont*>(Source)) {
    TFontData D = F->FData;
    D.PixelsPerInch = FData.PixelsPerInch;
    // Rescaling the rounded pixel height can round once more to another point size (-87 px at
    // 600 dpi is 10 pt, but 14 px at 96 dpi is 11 pt): go through the source's point size.
    if (F->FData.PixelsPerInch != FData.PixelsPerInch) D.Height = -MulDiv(F->Size(), FData.PixelsPerInch, 72);
    SetData(D);
    return;
  }
  TGraphicsObject::Assign(Source);
}

#undef VEX_SET_FIELD

}  // namespace vex
