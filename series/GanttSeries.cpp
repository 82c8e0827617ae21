#include "series/GanttSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/AxisPanel.h"
#include "platform/classes/Properties.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/SysUtils.h"
#include "series/ValueRange_p.h"

namespace vex {

namespace {

// Bars are handed to the device inside this range; a bar that reaches beyond it is cut there, which
// keeps its visible part and spares the device coordinates it cannot draw.
constexpr int kSafeCoord = 32766;

int ClampSafe(int V) {
  return std::clamp(V, -kSafeCoord, kSafeCoord);
}

const char* const SampleTaskNames[] = {"Design",  "Prototyping", "Development", "Sales",       "Marketing",
                                       "Testing", "Manufac.",    "Debugging",   "New Version", "Banking"};

}  // namespace

VEX_IMPLEMENT_CLASS(TGanttSeries, TPointSeries)

void TGanttSeries::PublishProperties(TPropertyBuilder<TGanttSeries>& P) {
  using S = TGanttSeries;
  // Each task has its own colour from creation on.
  P.Boolean("ColorEachPoint", &S::ColorEachPoint, &S::SetColorEachPoint, true);
  P.Object("ConnectingPen", &S::ConnectingPen);
  P.Object("EndValues", &S::EndValues);
  P.Object("NextTask", &S::NextTask);
  P.Object("StartValues", &S::StartValues);
}

namespace {
const bool GanttClassRegistered = (RegisterClass(TGanttSeries::StaticClass()), true);
}  // namespace

TGanttSeries::TGanttSeries(TComponent* AOwner) : TPointSeries(AOwner) {
  ClipToAxisRange = false;  // every task is drawn, wherever its start lies
  XValues()->SetName("Start");
  XValues()->SetDateTime(true);
  FEndValues = AddValueList("End");
  FEndValues->SetDateTime(true);
  FNextTask = AddValueList("NextTask");
  FConnectingPen = CreateChartPen();
  SetColorEachPoint(true);
  Pointer()->SetStyle(psRectangle);
  SetLineClickable(false);
  ClearExtraTempValues();
}

TGanttSeries::~TGanttSeries() = default;

void TGanttSeries::ClearTempValue(TChartValueList* ValueList) {
  if (ValueList == FNextTask)
    ValueList->TempValue = -1;
  else if (ValueList == FEndValues)
    ValueList->TempValue = std::numeric_limits<double>::quiet_NaN();
  else
    TPointSeries::ClearTempValue(ValueList);
}

void TGanttSeries::ClearExtraTempValues() {
  ClearTempValue(FEndValues);
  ClearTempValue(FNextTask);
}

int TGanttSeries::AddGanttTaskColor(double AStart, double AEnd, double AY, const std::string& ALabel,
                                    TColor AColor) {
  FEndValues->TempValue = AEnd;
  FNextTask->TempValue = -1;
  // The end and the link go in with the point itself (inside AddXY), so nobody told of the new task
  // reads a missing end.
  int Index = AddXY(AStart, AY, ALabel, AColor);
  // Nothing carries over into a later plain AddXY.
  ClearExtraTempValues();
  return Index;
}

int TGanttSeries::AddGanttTask(double AStart, double AEnd, double AY, const std::string& ALabel) {
  return AddGanttTaskColor(AStart, AEnd, AY, ALabel, clDefaultColor);
}

int TGanttSeries::EndPosition(int ValueIndex) const {
  double End = FEndValues->Value(ValueIndex);
  return std::isfinite(End) ? XValueToPos(End) : CalcXPos(ValueIndex);
}

int TGanttSeries::NextTaskIndex(int ValueIndex) const {
  // The link is a double from code or a file: it is tested before it is rounded, since rounding a
  // NaN or a value beyond 32 bits has no meaning.
  double N = FNextTask->Value(ValueIndex);
  if (!std::isfinite(N)) return -1;
  int64_t Nearest = Round(N);  // ties to even
  if (Nearest < 0 || Nearest >= Count()) return -1;
  return static_cast<int>(Nearest);
}

void TGanttSeries::DrawValue(int ValueIndex) {
  TCustomAxisPanel* Ch = ParentChart();
  if (!Ch || !Pointer()->Visible()) return;
  TColor Color = GetValueColor(ValueIndex);
  if (Color == clNone) return;
  TVexCanvas3D& C = *Ch->Canvas();
  Pointer()->PrepareCanvas(Color);
  int X0 = ClampSafe(CalcXPos(ValueIndex)), X1 = ClampSafe(EndPosition(ValueIndex));
  int Y = ClampSafe(CalcYPos(ValueIndex));
  TSeriesPointerStyle Style = OnGetPointerStyle ? OnGetPointerStyle(this, ValueIndex) : Pointer()->Style();
  // A task that ends before it starts has a negative half width: its bar runs from the end to the
  // start.
  int Half = (X1 - X0) / 2;
  Pointer()->DrawShape(Ch->View3D(), X0 + Half, Y, Half, Pointer()->VertSize(), Color, Style);

  // A null task has no place to lead to or from.
  int Next = NextTaskIndex(ValueIndex);
  if (!FConnectingPen->Visible() || Next < 0 || GetValueColor(Next) == clNone) return;
  C.AssignVisiblePen(*FConnectingPen);
  C.Brush()->SetStyle(bsClear);
  int XN = ClampSafe(CalcXPos(Next)), YN = ClampSafe(CalcYPos(Next));
  int M = X1 + (XN - X1) / 2;
  int Z = DepthMiddle;
  C.LineAtDepth(X1, Y, M, Y, Z);
  C.LineTo3D(M, YN, Z);
  C.LineTo3D(XN, YN, Z);
}

void TGanttSeries::DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition& Position) {
  // Centred on the bar.
  Position.BoxTopLeft.X += (EndPosition(ValueIndex) - Position.ArrowStart.X) / 2;
  Position.BoxTopLeft.Y += Position.Height / 2;
  TCustomSeries::DrawMark(ValueIndex, Text, Position);
}

bool TGanttSeries::IsPointerClicked(int ValueIndex, int PointX, int PointY, int X, int Y) {
  return PointX <= X && X <= EndPosition(ValueIndex) && std::abs(PointY - Y) < Pointer()->VertSize();
}

double TGanttSeries::MaxXValue() const {
  double Max = TPointSeries::MaxXValue();
  // Only ends that are dates count: tasks without ends must not pull the axis to day 0.
  return detail::HasFiniteValue(*FEndValues) ? std::max(Max, FEndValues->MaxValue()) : Max;
}

void TGanttSeries::FillSampleValues(int NumValues) {
  Clear();
  Randomize();
  int N = std::min(NumValues, 10 + Random(20));
  double Today = std::floor(Date());
  // One task more than asked: tasks 0 .. N.
  for (int A = 0; A <= N; ++A) {
    double Start = Today + 3 * A + Random(5);
    double End = Start + 9 + Random(16);
    int Task = AddGanttTask(Start, End, A % 10, SampleTaskNames[A % 10]);
    // The first earlier task without a successor that ends before this one starts leads to it.
    for (int K = 0; K < Count(); ++K) {
      if (K == Task) continue;
      if (FNextTask->Value(K) == -1 && FEndValues->Value(K) < Start) {
        FNextTask->StoreValue(K, Task);
        break;
      }
    }
  }
  RefreshDependents();
}

void TGanttSeries::PrepareForGallery(bool IsEnabled) {
  TPointSeries::PrepareForGallery(IsEnabled);
  SetColorEachPoint(IsEnabled);
  Pointer()->SetVertSize(3);
}

bool TGanttSeries::IsValidSourceOf(const TChartSeries* Value) const {
  return dynamic_cast<const TGanttSeries*>(Value) != nullptr;
}

void TGanttSeries::Assign(const TPersistent* Source) {
  if (auto* S = dynamic_cast<const TGanttSeries*>(Source)) FConnectingPen->Assign(S->FConnectingPen.get());
  TPointSeries::Assign(Source);
}

}  // namespace vex
