#include "engine/ValueList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Series.h"
#include "platform/classes/Properties.h"
#include "platform/classes/Setter.h"

namespace vex {

VEX_DEFINE_ENUM(TChartListOrder, "loNone", "loAscending", "loDescending")

VEX_IMPLEMENT_CLASS(TChartValueList, TPersistent)

void TChartValueList::PublishProperties(TPropertyBuilder<TChartValueList>& P) {
  P.Boolean("DateTime", &TChartValueList::DateTime, &TChartValueList::SetDateTime, false).NoDefault();
  P.Float("Multiplier", &TChartValueList::Multiplier, &TChartValueList::SetMultiplier, 1.0).NoDefault();
  // Always written: a list is made with its name ("X", "Y"), so an empty name read from a file
  // must be written again to come back empty.
  P.String("Name", &TChartValueList::Name, &TChartValueList::SetName).NoDefault();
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
  FSettled = FValues.size();
  FTotal = FAbsTotal = 0;
  FLowest = HUGE_VAL;
  FHighest = -HUGE_VAL;
}

void TChartValueList::AddToStatistics(double Raw) {
  double M = Raw * FMultiplier;
  if (!std::isfinite(M)) return;
  FTotal += M;
  FAbsTotal += std::fabs(M);
  // Branch-free: the first finite value replaces both infinities.
  FLowest = M < FLowest ? M : FLowest;
  FHighest = M > FHighest ? M : FHighest;
}

void TChartValueList::SettleAppended() const {
  // The same sums in the same order as one value at a time, kept in registers.
  double Total = FTotal, Abs = FAbsTotal, Low = FLowest, High = FHighest;
  const double Mul = FMultiplier;
  for (size_t I = FSettled, N = FValues.size(); I < N; ++I) {
    double M = FValues[I] * Mul;
    if (!std::isfinite(M)) continue;
    Total += M;
    Abs += std::fabs(M);
    Low = M < Low ? M : Low;
    High = M > High ? M : High;
  }
  FTotal = Total;
  FAbsTotal = Abs;
  FLowest = Low;
  FHighest = High;
  FSettled = FValues.size();
}

void TChartValueList::RescanMinMax() {
  Settle();
  double Low = HUGE_VAL, High = -HUGE_VAL;
  const double Mul = FMultiplier;
  for (double Raw : FValues) {
    double M = Raw * Mul;
    if (!std::isfinite(M)) continue;
    Low = M < Low ? M : Low;
    High = M > High ? M : High;
  }
  FLowest = Low;
  FHighest = High;
}

namespace {

// Blocks are checked and copied a piece at a time: the piece just checked is still in the cache
// when it is copied, so a block is read from memory once.
constexpr size_t PieceLength = 2048;

// The checks add up what fails instead of stopping at it, so that they vectorise: V - V is 0 for
// a finite value and NaN for any other, which makes the sum NaN; a value out of order adds 1.
template <bool Ascending>
bool InOrderAndFinite(const double* P, size_t N, double Previous) {
  auto Out = [](double V, double Before) { return (Ascending ? V >= Before : V <= Before) ? 0.0 : 1.0; };
  double Bad = (Previous - Previous) + (P[0] - P[0]) + Out(P[0], Previous);
  for (size_t I = 1; I < N; ++I) Bad += (P[I] - P[I]) + Out(P[I], P[I - 1]);
  return Bad == 0;
}

bool AllFinite(const double* P, size_t N) {
  double Bad = 0;
  for (size_t I = 0; I < N; ++I) Bad += P[I] - P[I];
  return Bad == 0;
}

}  // namespace

bool TChartValueList::AppendInOrder(std::span<const double> Values, bool& Finite) {
  Finite = true;
  if (Values.empty()) return true;
  if (FOrder == loNone) {
    Append(Values, Finite);
    return true;
  }
  const size_t Before = FValues.size();
  FValues.reserve(Before + Values.size());
  size_t From = 0;
  if (Before == 0) {
    // The first value of an empty list is appended whatever it is; the later ones must be finite
    // and keep the order after it.
    FValues.push_back(Values[0]);
    Finite = std::isfinite(Values[0]);
    From = 1;
  }
  const bool Ascending = FOrder == loAscending;
  for (size_t At = From; At < Values.size(); At += PieceLength) {
    const size_t N = std::min(PieceLength, Values.size() - At);
    const double* P = Values.data() + At;
    const double Previous = FValues.back();
    if (!(Ascending ? InOrderAndFinite<true>(P, N, Previous) : InOrderAndFinite<false>(P, N, Previous))) {
      FValues.truncate(Before);
      Finite = true;
      return false;
    }
    FValues.append(P, N);
  }
  return true;
}

void TChartValueList::Append(std::span<const double> Values, bool& Finite) {
  Finite = true;
  FValues.reserve(FValues.size() + Values.size());
  for (size_t At = 0; At < Values.size(); At += PieceLength) {
    const size_t N = std::min(PieceLength, Values.size() - At);
    Finite &= AllFinite(Values.data() + At, N);
    FValues.append(Values.data() + At, N);
  }
}

void TChartValueList::DropAppended(int Count) {
  const size_t N = static_cast<size_t>(std::max(0, Count));
  if (N >= FValues.size()) return;
  if (FSettled > N) {
    // Taken into the statistics already: taken out again, as a deletion does.
    for (size_t I = N; I < FSettled; ++I) {
      double M = FValues[I] * FMultiplier;
      if (std::isfinite(M)) {
        FTotal -= M;
        FAbsTotal -= std::fabs(M);
      }
    }
    FValues.truncate(N);
    FSettled = N;
    RescanMinMax();
    return;
  }
  FValues.truncate(N);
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
  if (At == N) {
    FValues.push_back(V);
  } else {
    // Inserted before values that wait for the statistics: they are taken in first, so that the
    // sums keep the order the values came in.
    Settle();
    FValues.insert(At, V);
    AddToStatistics(V);
    FSettled = FValues.size();
  }
  return static_cast<int>(At);
}

void TChartValueList::InsertInside(int Index, double V) {
  if (Index < 0 || Index > Count()) ListIndexError(Index);
  Settle();
  FValues.insert(static_cast<size_t>(Index), V);
  AddToStatistics(V);
  FSettled = FValues.size();
}

void TChartValueList::SwapValues(int A, int B) {
  if (static_cast<unsigned>(A) >= FValues.size()) ListIndexError(A);
  if (static_cast<unsigned>(B) >= FValues.size()) ListIndexError(B);
  Settle();
  std::swap(FValues[static_cast<size_t>(A)], FValues[static_cast<size_t>(B)]);
}

void TChartValueList::DeleteAt(int Index) {
  if (static_cast<unsigned>(Index) >= FValues.size()) ListIndexError(Index);
  Settle();
  double M = FValues[static_cast<size_t>(Index)] * FMultiplier;
  FValues.erase(static_cast<size_t>(Index));
  FSettled = FValues.size();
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
  StoreValues(Index, {&V, 1});
}

void TChartValueList::StoreValues(int First, std::span<const double> RawValues) {
  if (RawValues.empty()) return;
  if (First < 0 || static_cast<size_t>(First) > FValues.size() ||
      RawValues.size() > FValues.size() - static_cast<size_t>(First))
    ListIndexError(First < 0 ? First : std::max<int64_t>(First, Count()));
  Settle();
  const double Mul = FMultiplier;
  for (size_t I = 0; I < RawValues.size(); ++I) {
    double& Slot = FValues[static_cast<size_t>(First) + I];
    double Old = Slot * Mul, New = RawValues[I] * Mul;
    // The totals hold multiplied values, so the change is made in the same terms.
    if (std::isfinite(Old)) {
      FTotal -= Old;
      FAbsTotal -= std::fabs(Old);
    }
    Slot = RawValues[I];
    if (std::isfinite(New)) {
      FTotal += New;
      FAbsTotal += std::fabs(New);
    }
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
  // Values still waiting for the totals are counted with the multiplier they were added under.
  Settle();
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
  Settle();
  FOrder = S->FOrder;
  FDateTime = S->FDateTime;
  FMultiplier = S->FMultiplier;
  FValueSource = S->FValueSource;
  // The values stay; the minimum and maximum follow the new multiplier.
  RescanMinMax();
}

}  // namespace vex
