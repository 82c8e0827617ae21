#include "series/ArrowSeries.h"

#include <algorithm>
#include <cmath>

#include "engine/AxisPanel.h"
#include "platform/classes/Properties.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/SysUtils.h"
#include "series/ValueRange_p.h"

namespace vex {

namespace {

// Arrows are handed to the device inside this square; one that reaches beyond it is cut at its edge,
// so its visible part keeps its direction.
constexpr int kSafeCoord = 32766;

// A random whole number below Span (0 when the span is 0 or less): the ranges of the sample values
// can be empty or reversed when the axes have no room.
int RandomBelow(double Span) {
  int64_t N = std::clamp<int64_t>(Round(Span), 0, 2147483647);
  return Random(static_cast<int>(N));
}

}  // namespace

VEX_IMPLEMENT_CLASS(TArrowSeries, TPointSeries)

void TArrowSeries::PublishProperties(TPropertyBuilder<TArrowSeries>& P) {
  using S = TArrowSeries;
  auto Never = [](const S&) { return false; };
  P.Integer("ArrowHeight", &S::ArrowHeight, &S::SetArrowHeight, 4).Stored(Never);
  P.Integer("ArrowWidth", &S::ArrowWidth, &S::SetArrowWidth, 4).Stored(Never);
  P.Object("EndXValues", &S::EndXValues);
  P.Object("EndYValues", &S::EndYValues);
  P.Object("StartXValues", &S::StartXValues);
  P.Object("StartYValues", &S::StartYValues);
}

namespace {
const bool ArrowClassRegistered = (RegisterClass(TArrowSeries::StaticClass()), true);
}  // namespace

TArrowSeries::TArrowSeries(TComponent* AOwner) : TPointSeries(AOwner) {
  ClipToAxisRange = false;  // an arrow may start outside the axes and end inside them
  XValues()->SetDateTime(true);
  FEndXValues = AddValueList("EndX");
  FEndXValues->SetDateTime(true);
  FEndYValues = AddValueList("EndY");
  Pointer()->SetInflateMargins(false);
  // Plain text beside the points, and stored as such only when changed.
  Marks()->Frame()->SetVisible(false);
  Marks()->Frame()->SetDefaultVisible(false);
  Marks()->SetTransparent(true);
  Marks()->SetDefaultTransparent(true);
}

int TArrowSeries::AddArrowPoint(double X0, double Y0, double X1, double Y1, const std::string& ALabel,
                                TColor AColor) {
  FEndXValues->TempValue = X1;
  FEndYValues->TempValue = Y1;
  int Index = AddXY(X0, Y0, ALabel, AColor);
  ClearTempValue(FEndXValues);
  ClearTempValue(FEndYValues);
  return Index;
}

void TArrowSeries::DrawValue(int ValueIndex) {
  TCustomAxisPanel* Ch = ParentChart();
  if (!Ch) return;
  TColor Color = GetValueColor(ValueIndex);
  double EndX = FEndXValues->Value(ValueIndex), EndY = FEndYValues->Value(ValueIndex);
  if (Color == clNone || !std::isfinite(EndX) || !std::isfinite(EndY)) return;
  TVexCanvas3D& C = *Ch->Canvas();
  TPoint From{CalcXPos(ValueIndex), CalcYPos(ValueIndex)}, To{XValueToPos(EndX), YValueToPos(EndY)};
  bool Is3D = Ch->View3D();
  if (Is3D) {
    Pointer()->PrepareCanvas(Color);
  } else {
    // The canvas pen takes the point's colour; the pointer's own pen is left as it is.
    C.AssignVisiblePen(*Pointer()->Pen());
    if (Pointer()->Pen()->Visible()) C.Pen()->SetColor(Color);
  }
  if (!ClipSegment(From, To, -kSafeCoord, -kSafeCoord, kSafeCoord, kSafeCoord)) return;
  C.Arrow(Is3D, From, To, ArrowWidth(), ArrowHeight(), DepthMiddle);
}

double TArrowSeries::MaxXValue() const {
  double V = TPointSeries::MaxXValue();
  return detail::HasFiniteValue(*FEndXValues) ? std::max(V, FEndXValues->MaxValue()) : V;
}

double TArrowSeries::MinXValue() const {
  double V = TPointSeries::MinXValue();
  return detail::HasFiniteValue(*FEndXValues) ? std::min(V, FEndXValues->MinValue()) : V;
}

double TArrowSeries::MaxYValue() const {
  double V = TPointSeries::MaxYValue();
  return detail::HasFiniteValue(*FEndYValues) ? std::max(V, FEndYValues->MaxValue()) : V;
}

double TArrowSeries::MinYValue() const {
  double V = TPointSeries::MinYValue();
  return detail::HasFiniteValue(*FEndYValues) ? std::min(V, FEndYValues->MinValue()) : V;
}

void TArrowSeries::FillSampleValues(int NumValues) {
  Clear();
  TSampleBounds B = CalcSampleBounds(std::max(1, NumValues));
  double XSpan = NumValues * B.StepX;
  for (int I = 0; I < NumValues; ++I) {
    double X0 = B.MinX + RandomBelow(XSpan);
    double Y0 = B.MinY + RandomBelow(B.RangeY);
    double X1 = X0 + RandomBelow(XSpan);
    double Y1 = Y0 + RandomBelow(B.RangeY);
    AddArrowPoint(X0, Y0, X1, Y1, "", clDefaultColor);
  }
  RefreshDependents();
}

void TArrowSeries::PrepareForGallery(bool IsEnabled) {
  TPointSeries::PrepareForGallery(IsEnabled);
  FillSampleValues(3);
  SetArrowWidth(12);
  SetArrowHeight(12);
}

bool TArrowSeries::IsValidSourceOf(const TChartSeries* Value) const {
  return dynamic_cast<const TArrowSeries*>(Value) != nullptr;
}

}  // namespace vex
