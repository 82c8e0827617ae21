/*
 * Draws each point as a symbol whose pixel size comes from a radius kept in a value list beside X
 * and Y. AddBubblePoint fills that list, and BubbleSize turns a radius into half sizes through the
 * axis scales. Drawing and hit testing both take their sizes from BubbleSize and choose the style
 * the same way, so a change to one must be matched in the other. MaxYValue and MinYValue widen the
 * vertical range by the radii.
 */
#include "series/BubbleSeries.h"

#include <algorithm>
#include <cmath>

#include "canvas/Geometry.h"
#include "engine/AxisPanel.h"
#include "platform/classes/Properties.h"
#include "platform/classes/Setter.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/SysUtils.h"

namespace vex {

namespace {

// Bubbles are handed to the device inside this range: a centre beyond it is not drawn (it could
// only be clipped away) and a half size beyond it is cut to it.
constexpr int kSafeCoord = 32766;

// Clamping in 64 bits before the cast keeps a large span within int: 3e9 becomes 2147483647, and a
// negative span becomes 0.
int RandomBelow(double Span) {
  int64_t N = std::clamp<int64_t>(Round(Span), 0, 2147483647);
  return Random(static_cast<int>(N));
}

}  // namespace

VEX_IMPLEMENT_CLASS(TBubbleSeries, TPointSeries)

void TBubbleSeries::PublishProperties(TPropertyBuilder<TBubbleSeries>& P) {
  using S = TBubbleSeries;
  P.Boolean("ColorEachPoint", &S::ColorEachPoint, &S::SetColorEachPoint, true);
  P.Object("RadiusValues", &S::RadiusValues);
  P.Boolean("Squared", &S::Squared, &S::SetSquared, true);
}

namespace {
const bool BubbleClassRegistered = (RegisterClass(TBubbleSeries::StaticClass()), true);
}  // namespace

TBubbleSeries::TBubbleSeries(TComponent* AOwner) : TPointSeries(AOwner) {
  FRadiusValues = AddValueList("Radius");
  SetColorEachPoint(true);
  Pointer()->SetInflateMargins(false);
  Pointer()->SetStyle(psCircle);
  // Plain text beside the points, and stored as such only when changed.
  Marks()->Frame()->SetVisible(false);
  Marks()->Frame()->SetDefaultVisible(false);
  Marks()->SetTransparent(true);
  Marks()->SetDefaultTransparent(true);
}

void TBubbleSeries::SetSquared(bool Value) {
  if (SetField(FSquared, Value)) Repaint();
}

int TBubbleSeries::AddBubblePoint(double X, double Y, double Radius, const std::string& ALabel,
                                  TColor AColor) {
  // The radius reaches the new point through TempValue, so it must be set before AddXY and cleared
  // afterwards.
  FRadiusValues->TempValue = Radius;
  int Index = AddXY(X, Y, ALabel, AColor);
  ClearTempValue(FRadiusValues);
  return Index;
}

void TBubbleSeries::BubbleSize(int ValueIndex, int& HalfWidth, int& HalfHeight) const {
  // Axis sizes are 0 for anything that is not a positive number.
  double Radius = FRadiusValues->Value(ValueIndex);
  HalfHeight = std::min(YValueToSize(Radius), kSafeCoord);
  // With 10 pixels per vertical unit and 4 per horizontal unit, radius 5 gives half sizes 50 by 50
  // when squared, otherwise 20 wide by 50 high.
  HalfWidth = FSquared ? HalfHeight : std::min(XValueToSize(Radius), kSafeCoord);
}

void TBubbleSeries::DrawValue(int ValueIndex) {
  TCustomAxisPanel* Ch = ParentChart();
  if (!Ch) return;
  TColor Color = GetValueColor(ValueIndex);
  int X = CalcXPos(ValueIndex), Y = CalcYPos(ValueIndex);
  if (Color == clNone || std::abs(X) > kSafeCoord || std::abs(Y) > kSafeCoord) return;
  int H, V;
  BubbleSize(ValueIndex, H, V);
  Pointer()->PrepareCanvas(Color);
  TSeriesPointerStyle Style = OnGetPointerStyle ? OnGetPointerStyle(this, ValueIndex) : Pointer()->Style();
  Pointer()->DrawShape(Ch->View3D(), X, Y, H, V, Color, Style);
}

bool TBubbleSeries::IsPointerClicked(int ValueIndex, int PointX, int PointY, int X, int Y) {
  int H, V;
  BubbleSize(ValueIndex, H, V);
  // PointX and PointY are the bubble's centre, X and Y the position tested. The comparison is
  // strict, so a half size of 0 can't be hit.
  if (std::abs(PointX - X) >= H || std::abs(PointY - Y) >= V) return false;
  TSeriesPointerStyle Style = OnGetPointerStyle ? OnGetPointerStyle(this, ValueIndex) : Pointer()->Style();
  if (Style != psCircle) return true;
  // The box test alone would accept corners: with half sizes of 10, offset (9, 9) passes it but
  // lies outside the circle, as 81 + 81 exceeds 100.
  return IsPointInEllipse({X, Y}, {PointX - H, PointY - V, PointX + H, PointY + V});
}

void TBubbleSeries::DrawLegendShape(int ValueIndex, const TRect& R) {
  TCustomAxisPanel* Ch = ParentChart();
  if (!Ch || !Pointer()->Visible()) {
    TPointSeries::DrawLegendShape(ValueIndex, R);
    return;
  }
  TColor Color = ValueIndex == -1 ? SeriesColor() : GetValueColor(ValueIndex);
  // No line runs through a bubble's symbol: it fills the box's shorter side.
  int Half = std::max(0, std::min(R.Right - R.Left, R.Bottom - R.Top) / 2);
  Pointer()->PrepareCanvas(Color);
  Pointer()->DrawShape(false, (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2, Half, Half, Color,
                       Pointer()->Style());
}

// The highest point need not decide: Y 10 with radius 3 reaches 13, above Y 12 with radius 0.5.
// Sums that are not finite are skipped.
double TBubbleSeries::MaxYValue() const {
  double Max = TPointSeries::MaxYValue();
  for (int I = 0, N = Count(); I < N; ++I) {
    double V = YValues()->Value(I) + FRadiusValues->Value(I);
    if (std::isfinite(V) && V > Max) Max = V;
  }
  return Max;
}

double TBubbleSeries::MinYValue() const {
  double Min = TPointSeries::MinYValue();
  for (int I = 0, N = Count(); I < N; ++I) {
    double V = YValues()->Value(I) - FRadiusValues->Value(I);
    if (std::isfinite(V) && V < Min) Min = V;
  }
  return Min;
}

void TBubbleSeries::FillSampleValues(int NumValues) {
  Clear();
  TSampleBounds B = CalcSampleBounds(std::max(1, NumValues));
  double X = B.MinX;
  for (int I = 0; I < NumValues; ++I) {
    double Y = RandomBelow(B.RangeY);
    // For a RangeY of 100 the divisor runs from 10 to 34, giving radii from 14 down to 7.
    double Radius = std::max(0.0, static_cast<double>(Round(B.RangeY / (10 + Random(25)))) + B.RangeY * 0.04);
    AddBubblePoint(X, Y, Radius, "", clDefaultColor);
    X += B.StepX;
  }
  RefreshDependents();
}

bool TBubbleSeries::IsValidSourceOf(const TChartSeries* Value) const {
  return dynamic_cast<const TBubbleSeries*>(Value) != nullptr;
}

void TBubbleSeries::Assign(const TPersistent* Source) {
  // The field is set directly, without SetSquared's repaint. A source of another class leaves it
  // unchanged and still goes to the base.
  if (auto* S = dynamic_cast<const TBubbleSeries*>(Source)) FSquared = S->FSquared;
  TPointSeries::Assign(Source);
}

}  // namespace vex
