/*
 * Sits between drawing code and a device: the public calls drop empty input, pack coordinates into
 * points and rectangles and hand them to the primitives a derived canvas implements. Pen position,
 * clip and mapping are kept here. A device reads the pen, brush, font and other attributes when it
 * draws, but is told of a new clip or mapping through DoClipChanged and DoMappingChanged, so code
 * that changes those two must make that call.
 */
#include "platform/graphics/Canvas.h"

#include <cmath>

#include "platform/classes/Properties.h"

namespace vex {

VEX_IMPLEMENT_CLASS_NOPROPS(TCanvas, TPersistent)
VEX_IMPLEMENT_CLASS_NOPROPS(TGraphic, TPersistent)

TCanvas::TCanvas()
    : FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()), FFont(std::make_unique<TFont>()) {}

TCanvas::~TCanvas() = default;

void TCanvas::LineTo(int X, int Y) {
  DoLineTo(FPenPos, {X, Y});
  FPenPos = {X, Y};
}

void TCanvas::DoLineTo(TPoint From, TPoint To) {
  // These points end with the call; a device that keeps them for later must copy them.
  const TPoint Pts[2] = {From, To};
  DoPolyline(Pts);
}

void TCanvas::SetAntialias(bool Value) {
  if (FAntialias == Value) return;
  // Lines held back were made under the old setting and are drawn by it.
  Flush();
  FAntialias = Value;
}

void TCanvas::PolylineTo(std::span<const TPoint> Points) {
  for (TPoint P : Points) LineTo(P.X, P.Y);
}

// Neither uses nor moves the pen position, unlike PolylineTo.
void TCanvas::Polyline(std::span<const TPoint> Points) {
  if (Points.size() < 2) return;
  DoPolyline(Points);
}

void TCanvas::Polygon(std::span<const TPoint> Points) {
  if (Points.size() < 2) return;
  DoPolygon(Points);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  DoRectangle({X1, Y1, X2, Y2});
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  DoRoundRect({X1, Y1, X2, Y2}, X3, Y3);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  DoEllipse({X1, Y1, X2, Y2});
}

void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  DoArc({X1, Y1, X2, Y2}, {X3, Y3}, {X4, Y4}, false);
}

void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  DoArc({X1, Y1, X2, Y2}, {X3, Y3}, {X4, Y4}, true);
}

void TCanvas::TextOut(int X, int Y, const std::string& Text) {
  if (Text.empty()) return;
  DoTextOut(X, Y, Text);
}

// Empty text is passed on, unlike in TextOut, so a device must answer for it as well.
TSize TCanvas::TextExtent(const std::string& Text) {
  return DoTextExtent(Text);
}

void TCanvas::SetPixel(int X, int Y, TColor Color) {
  DoSetPixel(X, Y, Color);
}

TColor TCanvas::GetPixel(int X, int Y) {
  return DoGetPixel(X, Y);
}

void TCanvas::FillRect(const TRect& R) {
  if (R.IsEmpty()) return;
  DoFillRect(R);
}

// For (0, 0)-(4, 3) the bands are rows 0 and 2 and columns 0 and 3, since right and bottom edges
// are exclusive; the corners are filled twice.
void TCanvas::FrameRect(const TRect& R) {
  if (R.IsEmpty()) return;
  // Four one-pixel bands of the brush, as the device frames a rectangle.
  DoFillRect({R.Left, R.Top, R.Right, R.Top + 1});
  DoFillRect({R.Left, R.Bottom - 1, R.Right, R.Bottom});
  DoFillRect({R.Left, R.Top, R.Left + 1, R.Bottom});
  DoFillRect({R.Right - 1, R.Top, R.Right, R.Bottom});
}

void TCanvas::Draw(int X, int Y, const TGraphic& Graphic) {
  if (Graphic.Empty()) return;
  DoStretchDraw({X, Y, X + Graphic.Width(), Y + Graphic.Height()}, Graphic);
}

void TCanvas::StretchDraw(const TRect& R, const TGraphic& Graphic) {
  if (Graphic.Empty()) return;
  DoStretchDraw(R, Graphic);
}

void TCanvas::SetClipRect(const TRect& DeviceRect) {
  FClip.Kind = TClipRegion::ckRect;
  FClip.Rect = DeviceRect;
  // Cleared because regions compare by every field: leftover points would make two equal
  // rectangles differ in CopyStateTo.
  FClip.Points.clear();
  DoClipChanged();
}

void TCanvas::SetClipPolygon(std::span<const TPoint> DevicePoints) {
  FClip.Kind = TClipRegion::ckPolygon;
  FClip.Rect = {};
  FClip.Points.assign(DevicePoints.begin(), DevicePoints.end());
  DoClipChanged();
}

void TCanvas::RemoveClip() {
  if (FClip.Kind == TClipRegion::ckNone) return;
  FClip = {};
  DoClipChanged();
}

void TCanvas::SetMapping(const TMapping& Value) {
  if (FMapping == Value) return;
  FMapping = Value;
  // A zero extent would divide by zero; the device refuses it, so do we.
  if (FMapping.WindowExt.cx == 0) FMapping.WindowExt.cx = 1;
  if (FMapping.WindowExt.cy == 0) FMapping.WindowExt.cy = 1;
  DoMappingChanged();
}

TPoint TCanvas::LPtoDP(TPoint P) const {
  if (FMapping.Mode == mmText) return P;
  const TMapping& M = FMapping;
  // Multiplies as double, so that the product cannot overflow an int, and rounds halves away from
  // zero. With WOrg 100, WExt 200, VOrg 10 and VExt 50, the value 150 becomes 50 * 50 / 200 =
  // 12.5, rounded to 13, and plus 10 gives 23.
  auto Map = [](int V, int WOrg, int WExt, int VOrg, int VExt) {
    return static_cast<int>(std::lround(static_cast<double>(V - WOrg) * VExt / WExt)) + VOrg;
  };
  return {Map(P.X, M.WindowOrg.X, M.WindowExt.cx, M.ViewportOrg.X, M.ViewportExt.cx),
          Map(P.Y, M.WindowOrg.Y, M.WindowExt.cy, M.ViewportOrg.Y, M.ViewportExt.cy)};
}

// Mapping and clip are compared first, so the device is notified only of real changes. The
// antialias setting is not carried over: the destination keeps its own.
void TCanvas::CopyStateTo(TCanvas& Dest) const {
  Dest.Pen()->SetData(FPen->Data());
  Dest.Brush()->SetData(FBrush->Data());
  TFontData F = FFont->Data();
  // The destination keeps its own resolution; the pixel height travels unchanged.
  F.PixelsPerInch = Dest.Font()->PixelsPerInch();
  Dest.Font()->SetData(F);
  Dest.FPenPos = FPenPos;
  Dest.FBackColor = FBackColor;
  Dest.FBackMode = FBackMode;
  Dest.FTextAlign = FTextAlign;
  if (!(Dest.FMapping == FMapping)) Dest.SetMapping(FMapping);
  if (!(Dest.FClip == FClip)) {
    Dest.FClip = FClip;
    Dest.DoClipChanged();
  }
}

}  // namespace vex
