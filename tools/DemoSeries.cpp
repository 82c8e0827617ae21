#include "tools/DemoSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/AxisPanel.h"
#include "platform/classes/Properties.h"

namespace vex::tool {

VEX_IMPLEMENT_CLASS(TDemoBarSeries, TChartSeries)

// The base series does not publish its colour; the bars' own colour is kept in chart files.
void TDemoBarSeries::PublishProperties(TPropertyBuilder<TDemoBarSeries>& P) {
  P.Integer("SeriesColor", &TDemoBarSeries::SeriesColor, &TDemoBarSeries::SetSeriesColor, clDefaultColor,
            &ColorIdents());
}
// Chart files that hold the tool's bars name this class.
const bool DemoBarClassRegistered = (RegisterClass(TDemoBarSeries::StaticClass()), true);

namespace {

// The smallest distance in pixels between two consecutive X values of the series (0 for fewer than
// two distinct values): the room one group of bars has.
int SmallestXStep(const TChartSeries& S) {
  int Best = 0;
  for (int I = 1; I < S.Count(); ++I) {
    int D = std::abs(S.CalcXPos(I) - S.CalcXPos(I - 1));
    if (D > 0 && (Best == 0 || D < Best)) Best = D;
  }
  return Best;
}

bool LogarithmicY(const TChartSeries& S) {
  const TChartAxis* A = S.VertChartAxis();
  return A && A->Logarithmic();
}

}  // namespace

// ---- bars -----------------------------------------------------------------------------------------

void TDemoBarSeries::Slot(int& Index, int& Count) const {
  Index = 0;
  Count = 1;
  TCustomAxisPanel* Chart = ParentChart();
  // In 3D every series has a depth slot of its own; in 2D the bars share the X and stand in a row.
  if (!Chart || Chart->View3D()) return;
  Count = 0;
  for (TChartSeries* S : Chart->SeriesList()) {
    if (!S->Active() || !dynamic_cast<TDemoBarSeries*>(S)) continue;
    if (S == this) Index = Count;
    ++Count;
  }
  Count = std::max(Count, 1);
}

int TDemoBarSeries::BarWidth() const {
  int Index, Slots;
  Slot(Index, Slots);
  int Step = SmallestXStep(*this);
  TCustomAxisPanel* Chart = ParentChart();
  if (Step == 0) Step = Chart ? Chart->PlotWidth / 3 : 60;
  // A group of bars fills 70 % of the room between two X values in 2D; in 3D the bars of the
  // series behind stay in sight beside the front ones at half of that.
  int Percent = Chart && Chart->View3D() ? 35 : 70;
  return std::clamp(Step * Percent / 100 / Slots, 3, 80);
}

int TDemoBarSeries::BaseLine() const {
  const TChartAxis* A = VertChartAxis();
  if (!A) return 0;
  double Base = A->Logarithmic() ? A->MinValue : std::clamp(0.0, A->MinValue, A->MaxValue);
  return A->CalcPosValue(Base);
}

TRect TDemoBarSeries::BarRect(int ValueIndex) const {
  int Index, Slots;
  Slot(Index, Slots);
  int W = BarWidth();
  int Left = CalcXPos(ValueIndex) - W * Slots / 2 + Index * W;
  int Top = CalcYPos(ValueIndex), Bottom = BaseLine();
  if (Top > Bottom) std::swap(Top, Bottom);
  // One pixel between neighbouring bars keeps their outlines apart.
  return {Left, Top, Left + W - (Slots > 1 ? 1 : 0), Bottom};
}

void TDemoBarSeries::DrawValue(int ValueIndex) {
  TColor Color = GetValueColor(ValueIndex);
  if (Color == clNone) return;
  TCustomAxisPanel* Chart = ParentChart();
  TVexCanvas3D& C = *Chart->Canvas();
  TRect R = BarRect(ValueIndex);
  C.Pen()->SetData({clBlack, 1, psSolid, pmCopy});
  C.Brush()->SetData({Color, bsSolid});
  if (Chart->View3D())
    C.Cube(R.Left, R.Right, R.Top, R.Bottom, DepthStart, DepthEnd, true);
  else
    C.Rectangle(R);
}

double TDemoBarSeries::MinYValue() const {
  double Min = TChartSeries::MinYValue();
  return LogarithmicY(*this) ? Min : std::min(0.0, Min);
}

double TDemoBarSeries::MaxYValue() const {
  double Max = TChartSeries::MaxYValue();
  return LogarithmicY(*this) ? Max : std::max(0.0, Max);
}

void TDemoBarSeries::CalcHorizMargins(int& Left, int& Right) const {
  int Index, Slots;
  Slot(Index, Slots);
  Left = Right = BarWidth() * Slots / 2 + 6;
}

void TDemoBarSeries::CalcVerticalMargins(int& Top, int& Bottom) const {
  // The tallest bar stops short of the frame, so its top edge stays visible.
  Top = 6;
  Bottom = 0;
}

int TDemoBarSeries::Clicked(int X, int Y) {
  for (int I = Count() - 1; I >= 0; --I) {
    TRect R = BarRect(I);
    if (X >= R.Left && X < R.Right && Y >= R.Top && Y < std::max(R.Bottom, R.Top + 1)) return I;
  }
  return -1;
}

}  // namespace vex::tool
