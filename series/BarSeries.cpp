#include "series/BarSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "canvas/Geometry.h"
#include "engine/AxisPanel.h"
#include "engine/ChartErrors.h"
#include "platform/classes/Properties.h"
#include "platform/classes/Setter.h"
#include "platform/rtl/Random.h"

namespace vex {

VEX_DEFINE_ENUM(TBarStyle, "bsRectangle", "bsPyramid", "bsInvPyramid", "bsCilinder", "bsEllipse", "bsArrow",
                "bsRectGradient")
VEX_DEFINE_ENUM(TMultiBar, "mbNone", "mbSide", "mbStacked", "mbStacked100")

namespace {

// Positions along an axis saturate here (as the axes' own conversions do), so that a bar's far
// edge, an offset or a mark's shift added to a saturated position never overflows 32 bits.
constexpr int64_t kPixelLimit = 1'000'000'000;

// The device only ever sees coordinates inside this square: WMF records are 16-bit, and the
// rasteriser's fixed-point arithmetic loses its way far beyond the picture. A bar reaching past
// it is cut at it, which leaves everything inside the picture as it was.
constexpr int kSafeCoord = 32766;

// Margins asked of the axes stay within this many pixels: a custom bar size or an arrow length of
// billions would otherwise push the axis ends past each other's 32-bit range.
constexpr int64_t kMaxMargin = 1'000'000;

int SaturatePixel(int64_t V) {
  return static_cast<int>(std::clamp(V, -kPixelLimit, kPixelLimit));
}

int SafeCoord(int V) {
  return std::clamp(V, -kSafeCoord, kSafeCoord);
}

bool InSafeRange(TPoint P) {
  return P.X >= -kSafeCoord && P.X <= kSafeCoord && P.Y >= -kSafeCoord && P.Y <= kSafeCoord;
}

int ClampMargin(int64_t V) {
  return static_cast<int>(std::clamp<int64_t>(V, 0, kMaxMargin));
}

TRect Sorted(const TRect& R) {
  return {std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
          std::max(R.Top, R.Bottom)};
}

// The slot of one category, from an axis: its length shared by NumBars, or (AutoBarSize) the
// length of one unit of its range, widened by a unit at each end.
int SlotWidth(const TChartAxis* Axis, int NumBars, bool FromRange) {
  if (!Axis) return 0;
  if (!FromRange) return NumBars > 0 ? Axis->AxisLength / NumBars : 0;
  double Slot = Axis->AxisLength / (Axis->Maximum() + 2 - Axis->Minimum());
  // A range that is not a number (one NaN value is enough) or that collapses to nothing gives no
  // bar width at all instead of an undefined conversion.
  if (!std::isfinite(Slot)) return 0;
  return RoundInt(std::clamp(Slot, -static_cast<double>(kPixelLimit), static_cast<double>(kPixelLimit)));
}

// ---- the bar styles ------------------------------------------------------------------------------

// One bar as the style painters see it, in chart pixels cut to the safe range. Across the
// category axis it runs from A0 to A1 (BarRect's Left and Right for vertical bars, its Top and
// Bottom for horizontal ones, unsorted); along the value axis from Start to End (Start < End).
struct TBarShape {
  bool Vertical;
  TRect Rect;  // BarRect, unsorted
  int Start, End;
  int Z0, Z1, ZMiddle;  // depth pixels
  bool Dark;
  TColor Color;
  const TChartPen* Pen;
  bool Orthogonal;  // the oblique 3D view, whose faces are flat rectangles on screen

  int A0() const { return Vertical ? Rect.Left : Rect.Top; }
  int A1() const { return Vertical ? Rect.Right : Rect.Bottom; }
  int Middle() const { return (A0() + A1()) / 2; }
};

using TBarPainter = void (*)(TVexCanvas3D& C, const TBarShape& B);

// A rectangle excludes its right and bottom edges: a bar of no width or height would vanish, so it
// is drawn as a line in the bar's colour instead; a bar thinner than the pen is drawn by the pen
// alone.
void BarRectangle(TVexCanvas3D& C, const TRect& R) {
  if (C.Brush()->Style() == bsSolid) {
    int W = std::abs(R.Right - R.Left), H = std::abs(R.Bottom - R.Top);
    auto PenTakesBrush = [&] {
      C.Pen()->SetColor(C.Brush()->Color());
      if (C.Pen()->Style() == psClear) C.Pen()->SetStyle(psSolid);
    };
    if (W == 0 || H == 0) {
      PenTakesBrush();
      C.Line(R.Left, R.Top, R.Right, R.Bottom);
      // The rectangle itself would draw nothing; left out, the lines of many such bars are
      // handed to the device together.
      return;
    } else if (W < C.Pen()->Width() || H < C.Pen()->Width()) {
      PenTakesBrush();
      C.Brush()->SetStyle(bsClear);
    }
  }
  C.Rectangle(R);
}

void Box3D(TVexCanvas3D& C, const TBarShape& B) {
  if (B.Vertical)
    C.Cube(B.Rect.Left, B.Rect.Right, B.Start, B.End, B.Z0, B.Z1, B.Dark);
  else
    C.Cube(B.Start, B.End, B.Rect.Top, B.Rect.Bottom, B.Z0, B.Z1, B.Dark);
}

// Apex at the value axis' top (vertical) or right (horizontal) end.
void Pyramid3D(TVexCanvas3D& C, const TBarShape& B) {
  if (B.Vertical)
    C.Pyramid(true, B.Rect.Left, B.Start, B.Rect.Right, B.End, B.Z0, B.Z1, B.Dark);
  else
    C.Pyramid(false, B.Start, B.Rect.Top, B.End, B.Rect.Bottom, B.Z0, B.Z1, B.Dark);
}

void InvPyramid3D(TVexCanvas3D& C, const TBarShape& B) {
  if (B.Vertical)
    C.Pyramid(true, B.Rect.Left, B.End, B.Rect.Right, B.Start, B.Z0, B.Z1, B.Dark);
  else
    C.Pyramid(false, B.End, B.Rect.Top, B.Start, B.Rect.Bottom, B.Z0, B.Z1, B.Dark);
}

void Cylinder3D(TVexCanvas3D& C, const TBarShape& B) {
  C.Cylinder(B.Vertical, B.Rect.Left, B.Rect.Top, B.Rect.Right, B.Rect.Bottom, B.Z0, B.Z1, B.Dark);
}

void Ellipse3D(TVexCanvas3D& C, const TBarShape& B) {
  C.EllipseAtDepth(B.Rect.Left, B.Rect.Top, B.Rect.Right, B.Rect.Bottom, B.ZMiddle);
}

// Always pointing up (vertical) or right (horizontal), whatever the sign of the value: the head as
// wide as the bar, half as long.
void ArrowBar(TVexCanvas3D& C, const TBarShape& B) {
  int Across = B.A1() - B.A0(), Mid = B.Middle();
  if (B.Vertical)
    C.Arrow(true, {Mid, B.End}, {Mid, B.Start}, Across, Across / 2, B.ZMiddle);
  else
    C.Arrow(true, {B.Start, Mid}, {B.End, Mid}, Across, Across / 2, B.ZMiddle);
}

// White at the bottom (left) of the bar, its colour at the top (right), whatever the sign of the
// value, as the arrows point. The gradient needs a sorted rectangle: a pen wider than a thin bar, or a
// negative custom size, would otherwise hand it one turned inside out.
void GradientFill(TVexCanvas3D& C, const TBarShape& B, TRect R, bool InsidePen) {
  R = Sorted(R);
  if (InsidePen) {
    int W = B.Pen->Width();
    R = {R.Left + 1, R.Top + 1, R.Right + 1 - W, R.Bottom + 1 - W};
  }
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  C.FillGradient(R, clWhite, B.Vertical ? gdBottomTop : gdLeftRight, B.Color);
}

void Gradient3D(TVexCanvas3D& C, const TBarShape& B) {
  Box3D(C, B);
  // Only the oblique view shows the front face as an upright rectangle the gradient can fill.
  if (!B.Orthogonal) return;
  TPoint P0 =
      B.Vertical ? C.ProjectPoint(B.Rect.Left, B.Start, B.Z0) : C.ProjectPoint(B.Start, B.Rect.Top, B.Z0);
  TPoint P1 =
      B.Vertical ? C.ProjectPoint(B.Rect.Right, B.End, B.Z0) : C.ProjectPoint(B.End, B.Rect.Bottom, B.Z0);
  GradientFill(C, B, {P0.X, P0.Y, P1.X, P1.Y}, B.Pen->Visible());
}

void Rectangle2D(TVexCanvas3D& C, const TBarShape& B) {
  BarRectangle(C, B.Rect);
}

void Pyramid2D(TVexCanvas3D& C, const TBarShape& B) {
  int Mid = B.Middle();
  if (B.Vertical) {
    const TPoint P[3] = {{B.Rect.Left, B.End}, {Mid, B.Start}, {B.Rect.Right, B.End}};
    C.Polygon(P);
  } else {
    const TPoint P[3] = {{B.Start, B.Rect.Top}, {B.End, Mid}, {B.Start, B.Rect.Bottom}};
    C.Polygon(P);
  }
}

void InvPyramid2D(TVexCanvas3D& C, const TBarShape& B) {
  int Mid = B.Middle();
  if (B.Vertical) {
    const TPoint P[3] = {{B.Rect.Left, B.Start}, {Mid, B.End}, {B.Rect.Right, B.Start}};
    C.Polygon(P);
  } else {
    const TPoint P[3] = {{B.End, B.Rect.Top}, {B.Start, Mid}, {B.End, B.Rect.Bottom}};
    C.Polygon(P);
  }
}

void Ellipse2D(TVexCanvas3D& C, const TBarShape& B) {
  C.Ellipse(B.Rect.Left, B.Rect.Top, B.Rect.Right, B.Rect.Bottom);
}

void Gradient2D(TVexCanvas3D& C, const TBarShape& B) {
  TRect Along = B.Vertical ? TRect{B.Rect.Left, B.Start, B.Rect.Right, B.End}
                           : TRect{B.Start, B.Rect.Top, B.End, B.Rect.Bottom};
  GradientFill(C, B, Along, false);
  if (!B.Pen->Visible()) return;
  C.Brush()->SetStyle(bsClear);
  C.Rectangle(B.Rect);
}

// Indexed by TBarStyle.
constexpr TBarPainter kPainters3D[] = {Box3D,     Pyramid3D, InvPyramid3D, Cylinder3D,
                                       Ellipse3D, ArrowBar,  Gradient3D};
constexpr TBarPainter kPainters2D[] = {Rectangle2D, Pyramid2D, InvPyramid2D, Rectangle2D,
                                       Ellipse2D,   ArrowBar,  Gradient2D};
static_assert(std::size(kPainters3D) == bsRectGradient + 1 && std::size(kPainters2D) == bsRectGradient + 1);

}  // namespace

// ---- the common base ----------------------------------------------------------------------------

VEX_IMPLEMENT_CLASS(TCustomBarSeries, TChartSeries)

void TCustomBarSeries::PublishProperties(TPropertyBuilder<TCustomBarSeries>& P) {
  using S = TCustomBarSeries;
  P.Boolean("AutoBarSize", &S::AutoBarSize, &S::SetAutoBarSize, false);
  P.Boolean("AutoMarkPosition", &S::AutoMarkPosition, &S::SetAutoMarkPosition, true);
  P.Object("BarBrush", &S::BarBrush);
  P.Object("BarPen", &S::BarPen);
  P.Enum("BarStyle", &S::BarStyle, &S::SetBarStyle, bsRectangle);
  P.Integer("BarWidthPercent", &S::BarWidthPercent, &S::SetBarWidthPercent, 70);
  P.Boolean("Dark3D", &S::Dark3D, &S::SetDark3D, true);
  P.Enum("MultiBar", &S::MultiBar, &S::SetMultiBar, mbSide);
  P.Integer("OffsetPercent", &S::OffsetPercent, &S::SetOffsetPercent, 0);
  P.Boolean("SideMargins", &S::SideMargins, &S::SetSideMargins, true);
  P.Boolean("UseYOrigin", &S::UseYOrigin, &S::SetUseYOrigin, true);
  P.Float("YOrigin", &S::YOrigin, &S::SetYOrigin, 0.0);
  P.Enum("HorizAxis", &S::HorizAxis, &S::SetHorizAxis, aBottomAxis);
  P.Integer("SeriesColor", &S::SeriesColor, &S::SetSeriesColor, clDefaultColor, &ColorIdents());
  P.Enum("VertAxis", &S::VertAxis, &S::SetVertAxis, aLeftAxis);
  P.Object("XValues", &S::XValues);
  P.Object("YValues", &S::YValues);
}

TCustomBarSeries::TCustomBarSeries(TComponent* AOwner) : TChartSeries(AOwner) {
  FBarPen = CreateChartPen();
  FBarBrush = std::make_unique<TChartBrush>();
  FBarBrush->OnChange = [this](TObject* Sender) { CanvasChanged(Sender); };
  Marks()->SetVisible(true);
  Marks()->SetArrowLength(20);
}

TCustomBarSeries::~TCustomBarSeries() = default;

void TCustomBarSeries::SetAutoBarSize(bool Value) {
  if (SetField(FAutoBarSize, Value)) Repaint();
}
void TCustomBarSeries::SetAutoMarkPosition(bool Value) {
  if (SetField(FAutoMarkPosition, Value)) Repaint();
}
void TCustomBarSeries::SetBarStyle(TBarStyle Value) {
  if (SetField(FBarStyle, Value)) Repaint();
}
void TCustomBarSeries::SetDark3D(bool Value) {
  if (SetField(FDark3D, Value)) Repaint();
}
void TCustomBarSeries::SetUseYOrigin(bool Value) {
  if (SetField(FUseYOrigin, Value)) Repaint();
}
void TCustomBarSeries::SetYOrigin(double Value) {
  if (SetField(FYOrigin, Value)) Repaint();
}
void TCustomBarSeries::SetCustomBarSize(int Value) {
  if (SetField(FCustomBarSize, Value)) Repaint();
}

void TCustomBarSeries::SetBarWidthPercent(int Value) {
  if (Value < 1 || Value > 100) throw BarException("Bar Width Percent must be between 1 and 100");
  if (SetField(FBarWidthPercent, Value)) Repaint();
}

void TCustomBarSeries::SetOffsetPercent(int Value) {
  if (Value < -100 || Value > 100) throw BarException("Bar Offset Percent must be between -100% and 100%");
  if (SetField(FOffsetPercent, Value)) Repaint();
}

void TCustomBarSeries::SetMultiBar(TMultiBar Value) {
  if (!SetField(FMultiBar, Value)) return;
  // A series made in code, or read before it joins its chart, has no siblings to tell yet.
  if (TCustomAxisPanel* Ch = ParentChart())
    for (TChartSeries* S : Ch->SeriesList())
      if (auto* Bar = dynamic_cast<TCustomBarSeries*>(S); Bar && IsRelated(Bar)) Bar->FMultiBar = Value;
  Repaint();
}

void TCustomBarSeries::SetSideMargins(bool Value) {
  if (!SetField(FSideMargins, Value)) return;
  Repaint();
  if (TCustomAxisPanel* Ch = ParentChart())
    for (TChartSeries* S : Ch->SeriesList())
      if (auto* Bar = dynamic_cast<TCustomBarSeries*>(S); Bar && Bar != this && IsRelated(Bar))
        Bar->FSideMargins = Value;
}

bool TCustomBarSeries::IsRelated(const TChartSeries* S) const {
  return IsSameSeriesClass(S);
}

// ---- sharing the chart ----------------------------------------------------------------------------

int TCustomBarSeries::SideSeriesCount() const {
  TCustomAxisPanel* Ch = ParentChart();
  if (FMultiBar != mbSide || !Ch) return 1;
  int N = 0;
  for (TChartSeries* S : Ch->SeriesList())
    if (S == this || (S->Active() && IsRelated(S))) ++N;
  return N;
}

int TCustomBarSeries::SideSeriesIndex() const {
  TCustomAxisPanel* Ch = ParentChart();
  if (FMultiBar != mbSide || !Ch) return 1;
  int Index = 1;
  for (TChartSeries* S : Ch->SeriesList()) {
    if (S == this) break;
    if (S->Active() && IsRelated(S)) ++Index;
  }
  return Index;
}

int TCustomBarSeries::CalcBarWidth() const {
  if (FCustomBarSize != 0) return FBarWidth = FCustomBarSize;
  int64_t Points = Count();
  int Bars = 1;
  if (TCustomAxisPanel* Ch = ParentChart()) {
    if (FMultiBar == mbSide) {
      // Side by side, the series with the most points decides how many slots there are.
      Points = -1;
      Bars = 0;
      for (TChartSeries* S : Ch->SeriesList())
        if (S->Active() && IsRelated(S)) {
          Points = std::max<int64_t>(Points, S->Count());
          ++Bars;
        }
    }
    if (Ch->MaxPointsPerPage() > 0) Points = Ch->MaxPointsPerPage();
  }
  if (Points <= 0 || Bars == 0) return FBarWidth = 0;
  int64_t Slots = FSideMargins ? Points + 1 : Points;
  int Slot = BarSlotWidth(static_cast<int>(std::min<int64_t>(Slots, std::numeric_limits<int>::max())));
  int Width = RoundInt(Slot * FBarWidthPercent * 0.01) / Bars;
  // Even widths centre on a pixel: the bar's halves match on either side of its position.
  if (Width > 0 && Width % 2 == 1) ++Width;
  return FBarWidth = Width;
}

int TCustomBarSeries::CategoryEdge(int Position) const {
  int64_t P = Position;
  if (FMultiBar == mbSide) {
    double Count = SideSeriesCount(), Index = SideSeriesIndex();
    // Vertical bars run left to right, horizontal ones bottom to top: the first series lies left
    // of (or below) the point's position.
    double Slot = IsYMandatory() ? Index - Count * 0.5 - 1 : Count * 0.5 - Index;
    P += Round(Slot * FBarWidth);
  } else {
    P -= FBarWidth / 2;
  }
  if (FOffsetPercent != 0) P += Round(FOffsetPercent * FBarWidth * 0.01);
  return SaturatePixel(P);
}

double TCustomBarSeries::PointOrigin(int ValueIndex, bool SumAll) const {
  if (FMultiBar != mbStacked && FMultiBar != mbStacked100) return FYOrigin;
  TCustomAxisPanel* Ch = ParentChart();
  if (!Ch) return 0;
  double Sum = 0;
  for (TChartSeries* S : Ch->SeriesList()) {
    if (!SumAll && S == this) break;
    if (!S->Active() || !IsRelated(S) || S->Count() <= ValueIndex) continue;
    // A value that is not a number (a null point's) adds nothing: it would carry every bar
    // stacked above it off to infinity.
    double V = S->GetOriginValue(ValueIndex);
    if (std::isfinite(V)) Sum += V;
  }
  return Sum;
}

int TCustomBarSeries::StackedValuePosition(int ValueIndex) const {
  double V = GetMarkValue(ValueIndex);
  switch (FMultiBar) {
    case mbStacked:
      return ValueToPos(PointOrigin(ValueIndex, false) + V);
    case mbStacked100: {
      // Nothing to share out: the bar lies at zero percent, as a zero value would.
      double Total = PointOrigin(ValueIndex, true);
      return ValueToPos(Total == 0 ? 0 : (PointOrigin(ValueIndex, false) + V) * 100 / Total);
    }
    case mbNone:
    case mbSide:
      break;
  }
  return IsYMandatory() ? TChartSeries::CalcYPos(ValueIndex) : TChartSeries::CalcXPos(ValueIndex);
}

int TCustomBarSeries::BarOriginPosition(int ValueIndex) const {
  switch (FMultiBar) {
    case mbStacked:
      return ValueToPos(PointOrigin(ValueIndex, false));
    case mbStacked100: {
      double Total = PointOrigin(ValueIndex, true);
      return ValueToPos(Total == 0 ? 0 : PointOrigin(ValueIndex, false) * 100 / Total);
    }
    case mbNone:
    case mbSide:
      break;
  }
  if (FUseYOrigin) return ValueToPos(FYOrigin);
  // The low end of the value axis: the bottom of a vertical one, the left of a horizontal one.
  if (IsYMandatory()) {
    TChartAxis* V = VertChartAxis();
    return V ? V->EndPixel : 0;
  }
  TChartAxis* H = HorizChartAxis();
  return H ? H->StartPixel : 0;
}

double TCustomBarSeries::StackedMaxValue(double PlainMax) const {
  if (FMultiBar == mbStacked100) return 100;
  double M = PlainMax;
  if (FMultiBar == mbStacked)
    for (int I = 0; I < Count(); ++I) {
      double V = GetMarkValue(I);
      if (!std::isfinite(V)) continue;
      double Top = PointOrigin(I, false) + V;
      if (std::isfinite(Top)) M = std::max(M, Top);
    }
  if (FUseYOrigin) M = std::max(M, FYOrigin);
  return M;
}

double TCustomBarSeries::StackedMinValue(double PlainMin) const {
  if (FMultiBar == mbStacked100) return 0;
  return FUseYOrigin && FYOrigin < PlainMin ? FYOrigin : PlainMin;
}

void TCustomBarSeries::CalcZOrder() {
  // Bars that share the category slots share a depth slot too: the first related series' one.
  if (FMultiBar != mbNone)
    if (TCustomAxisPanel* Ch = ParentChart())
      for (TChartSeries* S : Ch->SeriesList()) {
        if (S == this) break;
        if (S->Active() && IsRelated(S)) {
          ZOrder = S->ZOrder;
          return;
        }
      }
  TChartSeries::CalcZOrder();
}

// ---- margins --------------------------------------------------------------------------------------

int TCustomBarSeries::SideMargin() const {
  int64_t M = static_cast<int64_t>(SideSeriesCount()) * FBarWidth;
  return ClampMargin(FSideMargins ? M : M / 2);
}

int TCustomBarSeries::MarksRoom() const {
  if (Count() == 0 || !Marks()->Visible()) return 0;
  int64_t Extent = 0;
  TCustomAxisPanel* Ch = ParentChart();
  // Measuring needs the canvas of a drawing; the margins are asked only while one runs.
  if (Ch && Ch->Canvas()->ReferenceCanvas()) {
    Ch->AssignCanvasFont(*Marks()->Font());
    // The mark texts come through OnGetMarkText, which takes the series itself.
    Extent = const_cast<TCustomBarSeries*>(this)->MaxMarkExtent(IsYMandatory() ? 0 : -1);
  }
  int64_t Room = Extent + Marks()->ArrowLength();
  if (Marks()->Frame()->Visible()) Room += 2 * static_cast<int64_t>(Marks()->Frame()->Width());
  return static_cast<int>(std::clamp(Room, -kMaxMargin, kMaxMargin));
}

// ---- drawing --------------------------------------------------------------------------------------

bool TCustomBarSeries::HasBar(int ValueIndex) const {
  return GetValueColor(ValueIndex) != clNone && std::isfinite(GetxValue(ValueIndex)) &&
         std::isfinite(GetyValue(ValueIndex));
}

TBarStyle TCustomBarSeries::GetBarStyle(int ValueIndex) {
  TBarStyle Style = FBarStyle;
  if (OnGetBarStyle) OnGetBarStyle(this, ValueIndex, Style);
  // A handler's value that is no style at all draws the plain bar.
  int Index = static_cast<int>(Style);
  return Index >= 0 && Index <= bsRectGradient ? Style : bsRectangle;
}

void TCustomBarSeries::PrepareBarCanvas(TColor Color) {
  TCustomAxisPanel* Ch = ParentChart();
  Ch->Canvas()->AssignVisiblePen(*FBarPen);
  TColor Back = FBarBrush->Color() == clDefaultColor ? Ch->Color() : FBarBrush->Color();
  Ch->SetFillBrush(Color, FBarBrush->Style(), Back);
}

void TCustomBarSeries::PaintBar(int ValueIndex, int Start, int End) {
  TCustomAxisPanel* Ch = ParentChart();
  if (!Ch) return;
  TVexCanvas3D& C = *Ch->Canvas();
  PrepareBarCanvas(FBarColor);
  const TRect R{SafeCoord(BarRect.Left), SafeCoord(BarRect.Top), SafeCoord(BarRect.Right),
                SafeCoord(BarRect.Bottom)};
  const TBarShape Shape{.Vertical = IsYMandatory(),
                        .Rect = R,
                        .Start = SafeCoord(Start),
                        .End = SafeCoord(End),
                        .Z0 = DepthStart,
                        .Z1 = DepthEnd,
                        .ZMiddle = DepthMiddle,
                        .Dark = FDark3D,
                        .Color = FBarColor,
                        .Pen = FBarPen.get(),
                        .Orthogonal = Ch->View3DOptions()->Orthogonal()};
  // A bar no wider than its pen would show its outline alone, and thousands of thin bars in depth
  // would all come out in the pen's colour: the outline takes the bar's colour, as flat bars do.
  if (Ch->View3D() && FBarPen->Visible() && std::abs(Shape.A1() - Shape.A0()) <= FBarPen->Width())
    C.Pen()->SetColor(FBarColor);
  TBarStyle Style = GetBarStyle(ValueIndex);
  (Ch->View3D() ? kPainters3D : kPainters2D)[Style](C, Shape);
}

TRect TCustomBarSeries::BarBounds(int ValueIndex) const {
  int Edge = IsYMandatory() ? CalcXPos(ValueIndex) : CalcYPos(ValueIndex);
  int Far = SaturatePixel(static_cast<int64_t>(Edge) + FBarWidth);
  int Value = IsYMandatory() ? CalcYPos(ValueIndex) : CalcXPos(ValueIndex);
  int Origin = BarOriginPosition(ValueIndex);
  return Sorted(IsYMandatory() ? TRect{Edge, Value, Far, Origin} : TRect{Origin, Edge, Value, Far});
}

int TCustomBarSeries::Clicked(int X, int Y) {
  // The range comes from the last drawing; points deleted since are not tested.
  int First = std::max(0, FirstVisibleIndex), Last = std::min(LastVisibleIndex, Count() - 1);
  if (!ParentChart() || FirstVisibleIndex < 0) return -1;
  for (int I = First; I <= Last; ++I)
    if (HasBar(I) && IsBarClicked(I, X, Y)) return I;
  return -1;
}

void TCustomBarSeries::PrepareLegendCanvas(int, TColor& BackColor, TBrushStyle& BrushStyle) {
  TCustomAxisPanel* Ch = ParentChart();
  if (!Ch) return;
  Ch->Canvas()->AssignVisiblePen(*FBarPen);
  BrushStyle = FBarBrush->Style();
  BackColor = FBarBrush->Color() == clDefaultColor ? Ch->Color() : FBarBrush->Color();
}

void TCustomBarSeries::PrepareForGallery(bool Enabled) {
  TChartSeries::PrepareForGallery(Enabled);
  SetBarWidthPercent(85);
  SetMultiBar(mbNone);
}

void TCustomBarSeries::Assign(const TPersistent* Source) {
  if (auto* S = dynamic_cast<const TCustomBarSeries*>(Source); S && S != this) {
    FAutoBarSize = S->FAutoBarSize;
    FAutoMarkPosition = S->FAutoMarkPosition;
    FBarBrush->Assign(S->FBarBrush.get());
    FBarPen->Assign(S->FBarPen.get());
    FBarStyle = S->FBarStyle;
    FBarWidthPercent = S->FBarWidthPercent;
    FDark3D = S->FDark3D;
    FMultiBar = S->FMultiBar;
    FOffsetPercent = S->FOffsetPercent;
    FSideMargins = S->FSideMargins;
    FUseYOrigin = S->FUseYOrigin;
    FYOrigin = S->FYOrigin;
    FCustomBarSize = S->FCustomBarSize;
  }
  TChartSeries::Assign(Source);
}

// ---- vertical bars --------------------------------------------------------------------------------

VEX_IMPLEMENT_CLASS(TBarSeries, TCustomBarSeries)

void TBarSeries::PublishProperties(TPropertyBuilder<TBarSeries>& P) {
  P.Integer("CustomBarWidth", &TBarSeries::CustomBarWidth, &TBarSeries::SetCustomBarWidth, 0);
}

TBarSeries::TBarSeries(TComponent* AOwner) : TCustomBarSeries(AOwner) {
  YValues()->SetName("Bar");
}

int TBarSeries::MaxMarkExtent(int) {
  TCustomAxisPanel* Ch = ParentChart();
  return Ch ? Ch->Canvas()->FontHeight() : 0;
}

int TBarSeries::BarSlotWidth(int NumBars) const {
  return SlotWidth(HorizChartAxis(), NumBars, AutoBarSize());
}

int TBarSeries::CalcXPos(int ValueIndex) const {
  return CategoryEdge(TChartSeries::CalcXPos(ValueIndex));
}

int TBarSeries::CalcYPos(int ValueIndex) const {
  return StackedValuePosition(ValueIndex);
}

double TBarSeries::MaxYValue() const {
  return StackedMaxValue(TChartSeries::MaxYValue());
}

double TBarSeries::MinYValue() const {
  return StackedMinValue(TChartSeries::MinYValue());
}

void TBarSeries::CalcHorizMargins(int& Left, int& Right) const {
  TCustomBarSeries::CalcHorizMargins(Left, Right);
  CalcBarWidth();
  int M = SideMargin();
  Left += M;
  Right += M;
}

void TBarSeries::CalcVerticalMargins(int& Top, int& Bottom) const {
  TCustomBarSeries::CalcVerticalMargins(Top, Bottom);
  int Room = MarksRoom();
  if (Room > 0) ++Room;
  // The plain values decide: a bar above the origin needs room above it for its mark, one below
  // the origin room below.
  TChartAxis* V = VertChartAxis();
  if (!UseYOrigin() || TChartSeries::MaxYValue() > YOrigin()) {
    if (V && V->Inverted())
      Bottom += Room + ParentChart()->SeriesDepth;
    else
      Top += Room;
  }
  if (UseYOrigin() && TChartSeries::MinYValue() < YOrigin()) Bottom += Room;
}

void TBarSeries::DrawValue(int ValueIndex) {
  if (!ParentChart() || !HasBar(ValueIndex)) return;
  FBarColor = GetValueColor(ValueIndex);
  int Left = CalcXPos(ValueIndex);
  BarRect = {Left, CalcYPos(ValueIndex), SaturatePixel(static_cast<int64_t>(Left) + BarWidth()),
             BarOriginPosition(ValueIndex)};
  DrawBar(ValueIndex, std::min(BarRect.Top, BarRect.Bottom), std::max(BarRect.Top, BarRect.Bottom));
}

void TBarSeries::DrawBar(int ValueIndex, int StartPos, int EndPos) {
  PaintBar(ValueIndex, StartPos, EndPos);
}

void TBarSeries::DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition& Position) {
  // A mark far off the device would only be clipped away.
  if (!HasBar(ValueIndex) || !InSafeRange(Position.ArrowStart)) return;
  int64_t Half = BarWidth() / 2, Up = Marks()->ArrowLength();
  // A bar hanging down from its origin has its mark below it.
  if (BarOriginPosition(ValueIndex) < Position.ArrowStart.Y) Up = -Up - Position.Height;
  auto Move = [](int& V, int64_t By) { V = SaturatePixel(V + By); };
  Move(Position.BoxTopLeft.X, Half);
  Move(Position.ArrowStart.X, Half);
  Move(Position.ArrowEnd.X, Half);
  Move(Position.BoxTopLeft.Y, -Up);
  Move(Position.ArrowEnd.Y, -Up);
  TCustomBarSeries::DrawMark(ValueIndex, Text, Position);
}

bool TBarSeries::IsBarClicked(int ValueIndex, int X, int Y) const {
  int X0 = CalcXPos(ValueIndex), X1 = SaturatePixel(static_cast<int64_t>(X0) + BarWidth());
  if (X0 > X1) std::swap(X0, X1);
  if (X < X0 || X > X1) return false;
  int Y1 = CalcYPos(ValueIndex), Y0 = BarOriginPosition(ValueIndex);
  if (Y0 < Y1) std::swap(Y0, Y1);
  const TPoint P{X, Y};
  switch (BarStyle()) {
    case bsPyramid:
      return IsPointInTriangle(P, X0, X1, Y0, Y1);
    case bsInvPyramid:
      return IsPointInTriangle(P, X0, X1, Y1, Y0);
    case bsEllipse:
      return IsPointInEllipse(P, {X0, Y1, X1, Y0});
    default:
      return Y >= Y1 && Y <= Y0;
  }
}

bool TBarSeries::DrawValuesForward() const {
  TChartAxis* H = HorizChartAxis();
  return !(H && H->Inverted());
}

bool TBarSeries::DrawSeriesForward(int ValueIndex) const {
  if (MultiBar() != mbStacked && MultiBar() != mbStacked100) return true;
  // Stacked bars are drawn from the origin outwards, so that each covers the top of the one
  // beneath it.
  // The chart asks the first series of a depth slot for every point of the slot's group, also
  // beyond its own last point: those go forward.
  if (ValueIndex < 0 || ValueIndex >= Count()) return true;
  TChartAxis* V = VertChartAxis();
  bool Inverted = V && V->Inverted();
  double Y = YValues()->Value(ValueIndex);
  return (Y >= 0 && !Inverted) || (Y < 0 && Inverted);
}

// ---- horizontal bars ------------------------------------------------------------------------------

VEX_IMPLEMENT_CLASS(THorizBarSeries, TCustomBarSeries)

void THorizBarSeries::PublishProperties(TPropertyBuilder<THorizBarSeries>& P) {
  P.Integer("CustomBarHeight", &THorizBarSeries::CustomBarHeight, &THorizBarSeries::SetCustomBarHeight, 0);
}

THorizBarSeries::THorizBarSeries(TComponent* AOwner) : TCustomBarSeries(AOwner) {
  XValues()->SetName("Bar");
  // The points keep the order they were added in: categories are not sorted.
  XValues()->SetOrder(loNone);
}

int THorizBarSeries::MaxMarkExtent(int ValueIndex) {
  if (ValueIndex == -1) return MaxMarkTextWidth();
  TCustomAxisPanel* Ch = ParentChart();
  return Ch ? Ch->Canvas()->TextWidth(MarkText(ValueIndex)) : 0;
}

int THorizBarSeries::BarSlotWidth(int NumBars) const {
  return SlotWidth(VertChartAxis(), NumBars, AutoBarSize());
}

int THorizBarSeries::CalcXPos(int ValueIndex) const {
  return StackedValuePosition(ValueIndex);
}

int THorizBarSeries::CalcYPos(int ValueIndex) const {
  return CategoryEdge(TChartSeries::CalcYPos(ValueIndex));
}

double THorizBarSeries::MaxXValue() const {
  return StackedMaxValue(TChartSeries::MaxXValue());
}

double THorizBarSeries::MinXValue() const {
  return StackedMinValue(TChartSeries::MinXValue());
}

void THorizBarSeries::CalcHorizMargins(int& Left, int& Right) const {
  TCustomBarSeries::CalcHorizMargins(Left, Right);
  int Room = MarksRoom();
  if (Room > 0) ++Room;
  if (UseYOrigin() && TChartSeries::MinXValue() < YOrigin()) Left += Room;
  if (!UseYOrigin() || TChartSeries::MaxXValue() > YOrigin()) {
    TChartAxis* H = HorizChartAxis();
    if (H && H->Inverted())
      Left += Room;
    else
      Right += Room;
  }
}

void THorizBarSeries::CalcVerticalMargins(int& Top, int& Bottom) const {
  TCustomBarSeries::CalcVerticalMargins(Top, Bottom);
  CalcBarWidth();
  int M = SideMargin();
  Top += M;
  Bottom += M;
}

void THorizBarSeries::DrawValue(int ValueIndex) {
  if (!ParentChart() || !HasBar(ValueIndex)) return;
  FBarColor = GetValueColor(ValueIndex);
  int Top = CalcYPos(ValueIndex);
  BarRect = {BarOriginPosition(ValueIndex), Top, CalcXPos(ValueIndex),
             SaturatePixel(static_cast<int64_t>(Top) + BarWidth())};
  DrawBar(ValueIndex, std::min(BarRect.Left, BarRect.Right), std::max(BarRect.Left, BarRect.Right));
}

void THorizBarSeries::DrawBar(int ValueIndex, int StartPos, int EndPos) {
  PaintBar(ValueIndex, StartPos, EndPos);
}

void THorizBarSeries::DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition& Position) {
  if (!HasBar(ValueIndex) || !InSafeRange(Position.ArrowStart)) return;
  int64_t Half = BarWidth() / 2, Out = Marks()->ArrowLength();
  // A bar reaching left from its origin has its mark on its left.
  if (BarOriginPosition(ValueIndex) > Position.ArrowStart.X) Out = -Out - Position.Width;
  auto Move = [](int& V, int64_t By) { V = SaturatePixel(V + By); };
  Move(Position.BoxTopLeft.X, Out + Position.Width / 2);
  Move(Position.BoxTopLeft.Y, Half + Position.Height / 2);
  Move(Position.ArrowEnd.X, Out);
  Move(Position.ArrowEnd.Y, Half);
  Move(Position.ArrowStart.Y, Half);
  TCustomBarSeries::DrawMark(ValueIndex, Text, Position);
}

bool THorizBarSeries::IsBarClicked(int ValueIndex, int X, int Y) const {
  int Y0 = CalcYPos(ValueIndex), Y1 = SaturatePixel(static_cast<int64_t>(Y0) + BarWidth());
  if (Y0 > Y1) std::swap(Y0, Y1);
  if (Y < Y0 || Y > Y1) return false;
  int XA = CalcXPos(ValueIndex), XB = BarOriginPosition(ValueIndex);
  int X0 = std::min(XA, XB), X1 = std::max(XA, XB);
  const TPoint P{X, Y};
  switch (BarStyle()) {
    case bsPyramid:
      return IsPointInSideTriangle(P, Y0, Y1, X0, X1);
    case bsInvPyramid:
      return IsPointInSideTriangle(P, Y0, Y1, X1, X0);
    case bsEllipse:
      return IsPointInEllipse(P, {X0, Y0, X1, Y1});
    default:
      return X >= X0 && X <= X1;
  }
}

bool THorizBarSeries::DrawValuesForward() const {
  TChartAxis* V = VertChartAxis();
  return !(V && V->Inverted());
}

bool THorizBarSeries::DrawSeriesForward(int ValueIndex) const {
  if (MultiBar() != mbStacked && MultiBar() != mbStacked100) return true;
  if (ValueIndex < 0 || ValueIndex >= Count()) return true;
  TChartAxis* H = HorizChartAxis();
  bool Inverted = H && H->Inverted();
  double X = XValues()->Value(ValueIndex);
  return (X >= 0 && !Inverted) || (X < 0 && Inverted);
}

void THorizBarSeries::FillSampleValues(int NumValues) {
  if (NumValues <= 0) throw BarException("FillSampleValues NumValues must be > 0");
  Clear();
  // The categories start at the bottom of the vertical axis; a series without a chart has none.
  TChartAxis* V = VertChartAxis();
  double Y = V ? V->Minimum() : 0;
  double X = Random(1000) + 1000;
  for (int I = 0; I < NumValues; ++I) {
    X += Random(500) - 250;
    AddXY(X, Y, "", clDefaultColor);
    Y += 1;
  }
  RefreshDependents();
}

const bool BarSeriesClassesRegistered =
    (RegisterClass(TBarSeries::StaticClass()), RegisterClass(THorizBarSeries::StaticClass()), true);

}  // namespace vex
