#include "engine/ValueList.h"

#include <cmath>

#include "engine/Series.h"
#include "platform/classes/Properties.h"
#include "platform/classes/Setter.h"

namespace vex {

VEX_DEFINE_ENUM(TChartListOrder, "loNone", "loAscending", "loDescending")

VEX_IMPLEMENT_CLASS(TChartValueList, TPersistent)

void TChartValueList::PublishProperties(TPropertyBuilder<TChartValueList>& P) {
  P.Boolean("DateTime", &TChartValueList::DateTime, &TChartValueList::SetDateTime, false).NoDefault();
  P.Float("Multiplier", &TChartValueList::Multiplier, &TChartValueList::SetMultiplier, 1.0).NoDefault();
  P.String("Name", &TChartValueList::Name, &TChartValueList::SetName);
  P.Enum("Order", &TChartValueList::Order, &TChartValueList::SetOrder, loNone).NoDefault();
  P.String("ValueSource", &TChartValueList::ValueSource, &TChartValueList::SetValueSource);
}

int& TChartValueList::DefaultCapacity() {
  static int Capacity = 0;
  return Capacity;
}

TChartValueList::TChartValueList(TChartSeries* AOwner, const std::string& AName)
    : FOwner(AOwner), FName(AName) {
  ClearValues();
}

TChartValueList::~TChartValueList() = default;

TPersistent* TChartValueList::GetOwner() const {
  return FOwner;
}

void TChartValueList::ResetStatistics() {
  FMinValue = FMaxValue = FTotal = FAbsTotal = 0;
  FFiniteCount = 0;
}

void TChartValueList::RescanMinMax() {
  FMinValue = FMaxValue = 0;
  int Finite = 0;
  for (double Raw : FValues) {
    double M = Raw * FMultiplier;
    if (!std::isfinite(M)) continue;
    if (Finite++ == 0) {
      FMinValue = FMaxValue = M;
    } else if (M < FMinValue) {
      FMinValue = M;
    } else if (M > FMaxValue) {
      FMaxValue = M;
    }
  }
  FFiniteCount = Finite;
}

int TChartValueList::InsertOrdered(double V) {
  size_t N = FValues.size();
  size_t At = N;
  if (std::isfinite(V)) {
    // Search back for the last value that may stay before V; non-finite values are passed over,
    // so they stay behind the finite ones.
    At = 0;
    for (size_t I = N; I-- > 0;) {
      double R = FValues[I];
      if (!std::isfinite(R)) continue;
      if (FOrder == loAscending ? R <= V : R >= V) {
        At = I + 1;
        break;
      }
    }
  }
  FValues.insert(At, V);
  AddToStatistics(V);
  return static_cast<int>(At);
}

void TChartValueList::InsertInside(int Index, double V) {
  if (Index < 0 || Index > Count()) ListIndexError(Index);
  FValues.insert(static_cast<size_t>(Index), V);
  AddToStatistics(V);
}

void TChartValueList::SwapValues(int A, int B) {
  if (static_cast<unsigned>(A) >= FValues.size()) ListIndexError(A);
  if (static_cast<unsigned>(B) >= FValues.size()) ListIndexError(B);
  std::swap(FValues[static_cast<size_t>(A)], FValues[static_cast<size_t>(B)]);
}

void TChartValueList::DeleteAt(int Index) {
  if (static_cast<unsigned>(Index) >= FValues.size()) ListIndexError(Index);
  double M = FValues[static_cast<size_t>(Index)] * FMultiplier;
  FValues.erase(static_cast<size_t>(Index));
  if (std::isfinite(M)) {
    FTotal -= M;
    FAbsTotal -= std::fabs(M);
  }
  RescanMinMax();
}

void TChartValueList::SetValue(int Index, double V) {
  StoreValue(Index, V);
  if (FOwner) FOwner->NotifyDependents(dnModify, Index);
}

void TChartValueList::StoreValue(int Index, double V) {
  if (static_cast<unsigned>(Index) >= FValues.size()) ListIndexError(Index);
  double& Slot = FValues[static_cast<size_t>(Index)];
  double Old = Slot * FMultiplier, New = V * FMultiplier;
  // The totals hold multiplied values, so the change is made in the same terms.
  if (std::isfinite(Old)) {
    FTotal -= Old;
    FAbsTotal -= std::fabs(Old);
  }
  Slot = V;
  if (std::isfinite(New)) {
    FTotal += New;
    FAbsTotal += std::fabs(New);
  }
  RescanMinMax();
}

int TChartValueList::IndexOfValue(double V) const {
  for (size_t I = 0; I < FValues.size(); ++I)
    if (FValues[I] * FMultiplier == V) return static_cast<int>(I);
  return -1;
}

void TChartValueList::ClearValues() {
  FValues.clear();
  size_t Default = static_cast<size_t>(std::max(0, DefaultCapacity()));
  if (FValues.capacity() > Default)
    FValues.shrink_to(Default);
  else
    FValues.reserve(Default);
  ResetStatistics();
}

void TChartValueList::DisposeValues() {
  FValues.shrink_to(0);
  ClearValues();
}

void TChartValueList::Reserve(int Capacity) {
  if (Capacity > 0) FValues.reserve(static_cast<size_t>(Capacity));
}

void TChartValueList::SetMultiplier(double Value) {
  if (!SetField(FMultiplier, Value)) return;
  RescanMinMax();
  if (FOwner) {
    FOwner->NotifyDependents(dnRefresh, 0);
    FOwner->Repaint();
  }
}

void TChartValueList::SetDateTime(bool Value) {
  if (SetField(FDateTime, Value) && FOwner) FOwner->Repaint();
}

void TChartValueList::SetValueSource(const std::string& Value) {
  if (SetField(FValueSource, Value) && FOwner) FOwner->RecalcFromSource();
}

void TChartValueList::Assign(const TPersistent* Source) {
  auto* S = dynamic_cast<const TChartValueList*>(Source);
  if (!S) return;
  FOrder = S->FOrder;
  FDateTime = S->FDateTime;
  FMultiplier = S->FMultiplier;
  FValueSource = S->FValueSource;
  // The values stay; the minimum and maximum follow the new multiplier.
  RescanMinMax();
}

}  // namespace vex
