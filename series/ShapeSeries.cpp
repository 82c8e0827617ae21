#include "series/ShapeSeries.h"

#include <algorithm>
#include <cmath>

#include "canvas/Geometry.h"
#include "engine/AxisPanel.h"
#include "panel/ChartFont.h"
#include "platform/classes/Properties.h"
#include "platform/classes/Setter.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/SysUtils.h"

namespace vex {

VEX_DEFINE_ENUM(TChartShapeStyle, "chasRectangle", "chasCircle", "chasVertLine", "chasHorizLine",
                "chasTriangle", "chasInvertTriangle", "chasLine", "chasDiamond", "chasCube", "chasCross",
                "chasDiagCross", "chasStar", "chasPyramid", "chasInvertPyramid")
VEX_DEFINE_ENUM(TChartShapeXYStyle, "xysPixels", "xysAxis", "xysAxisOrigin")

namespace {

// Pixel values given in code or files are kept inside this range before they become integers, as
// axis positions are: truncating NaN or a value beyond 32 bits has no meaning, and the sum of a
// position and a size must not overflow.
constexpr double kPixelLimit = 1e9;

int SaturatedPixel(double V) {
  return static_cast<int>(Trunc(std::clamp(V, -kPixelLimit, kPixelLimit)));
}

int SaturatedSum(int A, int B) {
  return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(A) + B, -1000000000, 1000000000));
}

// The rounded corners of a 2D rectangle, in pixels.
constexpr int kRoundCorner = 12;
// The room between the outline and left or right aligned text, in pixels.
constexpr int kTextMargin = 4;

}  // namespace

VEX_IMPLEMENT_CLASS(TChartShape, TChartSeries)

void TChartShape::PublishProperties(TPropertyBuilder<TChartShape>& P) {
  using S = TChartShape;
  P.Enum("Alignment", &S::Alignment, &S::SetAlignment, taCenter);
  P.Object("Brush", &S::Brush);
  // Written only when it is not the chart's default font.
  P.Object("Font", &S::Font).Stored([](const S& Shape) { return !IsChartDefaultFont(*Shape.Font()); });
  P.String("Text", &S::TextString, &S::SetTextString);
  P.Object("Pen", &S::Pen);
  P.Boolean("RoundRectangle", &S::RoundRectangle, &S::SetRoundRectangle, false);
  P.Enum("Style", &S::Style, &S::SetStyle, chasCircle);
  P.Boolean("Transparent", &S::Transparent, &S::SetTransparent, false);
  P.Enum("XYStyle", &S::XYStyle, &S::SetXYStyle, xysAxis);
  P.Float("X0", &S::X0, &S::SetX0, 20);
  P.Float("Y0", &S::Y0, &S::SetY0, 20);
  P.Float("X1", &S::X1, &S::SetX1, 100);
  P.Float("Y1", &S::Y1, &S::SetY1, 100);
  P.Object("XValues", &S::XValues);
  P.Object("YValues", &S::YValues);
}

namespace {
const bool ShapeClassRegistered = (RegisterClass(TChartShape::StaticClass()), true);
}  // namespace

TChartShape::TChartShape(TComponent* AOwner) : TChartSeries(AOwner) {
  ClipToAxisRange = false;  // the shape is drawn whole or not at all
  // Point 0 and point 1 keep their places: an origin must stay point 0 whatever its X.
  XValues()->SetOrder(loNone);
  FBrush = std::make_unique<TBrush>();
  FFont = NewChartDefaultFont();
  FPen = CreateChartPen();
  // The series colour (the legend's) follows the fill.
  FBrush->OnChange = [this](TObject*) {
    if (SeriesColor() != FBrush->Color())
      TChartSeries::SetSeriesColor(FBrush->Color());
    else
      Repaint();
  };
  FFont->OnChange = [this](TObject*) { Repaint(); };
  TChartSeries::SetSeriesColor(FBrush->Color());
  AddXY(20, 20, "", clDefaultColor);
  AddXY(100, 100, "", clDefaultColor);
}

TChartShape::~TChartShape() = default;

// ---- properties -------------------------------------------------------------------------------

void TChartShape::SetAlignment(TAlignment Value) {
  if (SetField(FAlignment, Value)) Repaint();
}
void TChartShape::SetRoundRectangle(bool Value) {
  if (SetField(FRoundRectangle, Value)) Repaint();
}
void TChartShape::SetStyle(TChartShapeStyle Value) {
  if (SetField(FStyle, Value)) Repaint();
}
void TChartShape::SetTransparent(bool Value) {
  if (SetField(FTransparent, Value)) Repaint();
}
void TChartShape::SetXYStyle(TChartShapeXYStyle Value) {
  if (SetField(FXYStyle, Value)) Repaint();
}

void TChartShape::SetText(const std::vector<std::string>& Value) {
  if (SetField(FText, Value)) Repaint();
}

std::string TChartShape::TextString() const {
  std::string S;
  for (size_t I = 0; I < FText.size(); ++I) S += (I ? "\n" : "") + FText[I];
  return S;
}

void TChartShape::SetTextString(const std::string& Value) {
  std::vector<std::string> Lines;
  size_t Start = 0;
  while (Start < Value.size()) {
    size_t End = Value.find('\n', Start);
    std::string Line = Value.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    Lines.push_back(std::move(Line));
    if (End == std::string::npos) break;
    Start = End + 1;
    // A break at the very end leaves one empty line.
    if (Start == Value.size()) Lines.emplace_back();
  }
  SetText(Lines);
}

double TChartShape::PointValue(int Index, bool IsX, double Default) const {
  if (Count() != 2) return Default;
  // The stored value: a list's multiplier scales what the axes see, and a property that applied it
  // would not read back what was written (nor survive a stream, where the multiplier may come later).
  return IsX ? XValues()->RawValue(Index) : YValues()->RawValue(Index);
}

void TChartShape::SetPointValue(int Index, bool IsX, double Value) {
  // Only a shape has these: with another number of points there is no point 0 and 1 to move.
  if (Count() != 2) return;
  if (IsX) {
    SetXValue(Index, Value);
    XValues()->RescanMinMax();
  } else {
    SetYValue(Index, Value);
    YValues()->RescanMinMax();
  }
}

void TChartShape::SetSeriesColor(TColor Value) {
  TChartSeries::SetSeriesColor(Value);
  FBrush->SetColor(SeriesColor());
}

// ---- geometry ---------------------------------------------------------------------------------

bool TChartShape::GetShapeRect(TRect& Rect) const {
  if (Count() != 2) return false;
  const double V[4] = {XValues()->Value(0), YValues()->Value(0), XValues()->Value(1), YValues()->Value(1)};
  for (double D : V)
    if (!std::isfinite(D)) return false;
  TRect R;
  switch (FXYStyle) {
    case xysPixels:
      R = {SaturatedPixel(V[0]), SaturatedPixel(V[1]), SaturatedPixel(V[2]), SaturatedPixel(V[3])};
      break;
    case xysAxis:
      R = {CalcXPos(0), CalcYPos(0), CalcXPos(1), CalcYPos(1)};
      break;
    case xysAxisOrigin:
      R.Left = CalcXPos(0);
      R.Top = CalcYPos(0);
      R.Right = SaturatedSum(R.Left, SaturatedPixel(V[2]));
      R.Bottom = SaturatedSum(R.Top, SaturatedPixel(V[3]));
      break;
  }
  if (R.Left > R.Right) std::swap(R.Left, R.Right);
  if (R.Top > R.Bottom) std::swap(R.Top, R.Bottom);
  Rect = R;
  return true;
}

// ---- drawing ----------------------------------------------------------------------------------

void TChartShape::DrawShape(bool Is3D, const TRect& R) {
  TCustomAxisPanel* Ch = ParentChart();
  TVexCanvas3D& C = *Ch->Canvas();
  const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  int CX, CY;
  RectMidPoint(R, CX, CY);
  const int ZM = DepthMiddle, Z0 = DepthStart, Z1 = DepthEnd;
  // A rectangle is filled like every other closed shape: the device's outline call would leave the
  // brush (and Transparent) without effect. Rectangle leaves out its right and bottom edge.
  auto FlatRectangle = [&] { C.Rectangle(L, T, Rt + 1, B + 1); };
  auto Cross = [&] {
    if (Is3D) {
      C.VertLineAtDepth(CX, T, B, ZM);
      C.HorizLineAtDepth(L, Rt, CY, ZM);
    } else {
      C.VertLine2D(CX, T, B);
      C.HorizLine2D(L, Rt, CY);
    }
  };
  auto DiagCross = [&] {
    if (Is3D) {
      C.LineAtDepth(L, T, Rt, B, ZM);
      C.LineAtDepth(L, B, Rt, T, ZM);
    } else {
      C.Line(L, T, Rt, B);
      C.Line(L, B, Rt, T);
    }
  };
  auto Triangle = [&](int Base, int Apex) {
    if (Is3D) {
      C.TriangleAtDepth({L, Base}, {CX, Apex}, {Rt, Base}, ZM);
    } else {
      const TPoint P[3] = {{L, Base}, {CX, Apex}, {Rt, Base}};
      C.Polygon(P);
    }
  };
  switch (FStyle) {
    case chasRectangle:
      if (Is3D)
        C.RectAtDepth(R, ZM);
      else if (FRoundRectangle)
        C.RoundRect(L, T, Rt, B, kRoundCorner, kRoundCorner);
      else
        FlatRectangle();
      break;
    case chasCircle:
      if (Is3D)
        C.EllipseAtDepth(L, T, Rt, B, ZM);
      else
        C.Ellipse(L, T, Rt, B);
      break;
    case chasVertLine:
      if (Is3D)
        C.VertLineAtDepth(CX, T, B, ZM);
      else
        C.VertLine2D(CX, T, B);
      break;
    case chasHorizLine:
      if (Is3D)
        C.HorizLineAtDepth(L, Rt, CY, ZM);
      else
        C.HorizLine2D(L, Rt, CY);
      break;
    case chasTriangle:
      Triangle(B, T);
      break;
    case chasInvertTriangle:
      Triangle(T, B);
      break;
    case chasLine:
      if (Is3D)
        C.LineAtDepth(L, T, Rt, B, ZM);
      else
        C.Line(L, T, Rt, B);
      break;
    case chasDiamond:
      if (Is3D) {
        C.QuadAtDepth({L, CY}, {CX, T}, {Rt, CY}, {CX, B}, ZM);
      } else {
        const TPoint P[4] = {{L, CY}, {CX, T}, {Rt, CY}, {CX, B}};
        C.Polygon(P);
      }
      break;
    case chasCube:
      if (Is3D)
        C.Cube(L, Rt, T, B, Z0, Z1, !FTransparent);
      else
        FlatRectangle();
      break;
    case chasCross:
      Cross();
      break;
    case chasDiagCross:
      DiagCross();
      break;
    case chasStar:
      Cross();
      DiagCross();
      break;
    case chasPyramid:
      if (Is3D)
        C.Pyramid(true, L, T, Rt, B, Z0, Z1, !FTransparent);
      else
        Triangle(B, T);
      break;
    case chasInvertPyramid:
      if (Is3D)
        C.Pyramid(true, L, B, Rt, T, Z0, Z1, !FTransparent);
      else
        Triangle(T, B);
      break;
  }
}

void TChartShape::DrawText(const TRect& R) {
  if (FText.empty()) return;
  TCustomAxisPanel* Ch = ParentChart();
  TVexCanvas3D& C = *Ch->Canvas();
  Ch->AssignCanvasFont(*FFont);
  // Text the colour of the fill would vanish into it.
  if (C.Brush()->Color() == C.Font()->Color())
    C.Font()->SetColor(C.Font()->Color() == clBlack ? clWhite : clBlack);
  int CX, CY;
  RectMidPoint(R, CX, CY);
  const int H = C.FontHeight();
  int Y = CY - RoundInt(static_cast<double>(FText.size()) * H * 0.5);
  C.Brush()->SetStyle(bsClear);
  C.SetBackMode(TRANSPARENT);
  C.SetTextAlign(TA_LEFT | TA_TOP);
  const int PenWidth = FPen->Width();
  for (const std::string& Line : FText) {
    int W = C.TextWidth(Line), X = 0;
    switch (FAlignment) {
      case taLeftJustify:
        X = R.Left + PenWidth + kTextMargin;
        break;
      case taCenter:
        X = CX - W / 2;
        break;
      case taRightJustify:
        X = R.Right - PenWidth - W - kTextMargin;
        break;
    }
    C.Text3D(X, Y, DepthStart, Line);
    Y += H;
  }
}

void TChartShape::DrawValue(int ValueIndex) {
  TCustomAxisPanel* Ch = ParentChart();
  TRect R;
  if (!Ch || ValueIndex != 0 || !GetShapeRect(R)) return;
  const TRect& P = Ch->PlotRect;
  // Edges count: a line shape has a rectangle of no width or no height.
  if (R.Right < P.Left || R.Left > P.Right || R.Bottom < P.Top || R.Top > P.Bottom) return;
  TVexCanvas3D& C = *Ch->Canvas();
  C.AssignVisiblePen(*FPen);
  if (FTransparent) {
    C.Brush()->SetStyle(bsClear);
  } else {
    C.Brush()->Assign(FBrush.get());
  }
  // Both points on one pixel: there is no outline to draw, only the text around that point.
  if (R.Left != R.Right || R.Top != R.Bottom) DrawShape(Ch->View3D(), R);
  DrawText(R);
}

void TChartShape::DrawLegendShape(int, const TRect& R) {
  TCustomAxisPanel* Ch = ParentChart();
  if (!Ch) return;
  TVexCanvas3D& C = *Ch->Canvas();
  C.AssignVisiblePen(*FPen);
  if (FTransparent)
    C.Brush()->SetStyle(bsClear);
  else
    C.Brush()->Assign(FBrush.get());
  // The legend's box is one pixel smaller than its rectangle, as every drawn rectangle is.
  DrawShape(false, {R.Left, R.Top, R.Right - 1, R.Bottom - 1});
}

int TChartShape::Clicked(int X, int Y) {
  TRect R;
  if (!GetShapeRect(R)) return -1;
  int CX, CY;
  RectMidPoint(R, CX, CY);
  const TPoint P{X, Y};
  bool Hit = false;
  switch (FStyle) {
    case chasCircle:
      Hit = IsPointInEllipse(P, R);
      break;
    case chasVertLine:
      Hit = IsPointNearSegment(P, CX, R.Top, CX, R.Bottom);
      break;
    case chasHorizLine:
      Hit = IsPointNearSegment(P, R.Left, CY, R.Right, CY);
      break;
    case chasLine:
      Hit = IsPointNearSegment(P, R.Left, R.Top, R.Right, R.Bottom);
      break;
    case chasTriangle:
    case chasPyramid:
      Hit = IsPointInTriangle(P, R.Left, R.Right, R.Bottom, R.Top);
      break;
    case chasInvertTriangle:
    case chasInvertPyramid:
      Hit = IsPointInTriangle(P, R.Left, R.Right, R.Top, R.Bottom);
      break;
    case chasDiamond: {
      const TPoint D[4] = {{CX, R.Top}, {R.Right, CY}, {CX, R.Bottom}, {R.Left, CY}};
      Hit = IsPointInPolygon(P, D, 3);
      break;
    }
    default:
      Hit = R.Contains(P);
      break;
  }
  return Hit ? 0 : -1;
}

// ---- samples, gallery, copying ----------------------------------------------------------------

void TChartShape::FillSampleValues(int) {
  Clear();
  TSampleBounds B = CalcSampleBounds(1);
  if (B.StepX != 0) {
    int64_t N = std::clamp<int64_t>(Round(B.RangeY), 0, 2147483647);
    AddXY(B.MinX + B.StepX / 8, B.Y / 2, "", clDefaultColor);
    AddXY(B.MinX + B.StepX - B.StepX / 8, B.Y + Random(static_cast<int>(N)), "", clDefaultColor);
  } else {
    AddXY(20, 20, "", clDefaultColor);
    AddXY(100, 100, "", clDefaultColor);
  }
  RefreshDependents();
}

void TChartShape::PrepareForGallery(bool IsEnabled) {
  TChartSeries::PrepareForGallery(IsEnabled);
  FFont->SetColor(clWhite);
  FFont->SetSize(14);
  TCustomAxisPanel* Ch = ParentChart();
  bool Second = Ch && Ch->SeriesCount() > 1 && Ch->GetSeries(1) == this;
  SetStyle(Second ? chasCircle : chasTriangle);
  FBrush->SetColor(!IsEnabled ? clSilver : Second ? clBlue : clRed);
  SetText({Second ? "abc" : "123"});
}

bool TChartShape::IsValidSourceOf(const TChartSeries* Value) const {
  return dynamic_cast<const TChartShape*>(Value) != nullptr;
}

void TChartShape::Assign(const TPersistent* Source) {
  if (auto* S = dynamic_cast<const TChartShape*>(Source)) {
    FAlignment = S->FAlignment;
    FBrush->Assign(S->FBrush.get());
    FFont->Assign(S->FFont.get());
    FPen->Assign(S->FPen.get());
    FRoundRectangle = S->FRoundRectangle;
    FStyle = S->FStyle;
    SetText(S->FText);
    FTransparent = S->FTransparent;
    FXYStyle = S->FXYStyle;
  }
  TChartSeries::Assign(Source);
}

}  // namespace vex
