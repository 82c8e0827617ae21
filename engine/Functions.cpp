#include "engine/Functions.h"

#include <cmath>
#include <limits>
#include <span>

#include "engine/Series.h"
#include "platform/classes/Properties.h"
#include "platform/classes/Setter.h"

namespace vex {

VEX_IMPLEMENT_CLASS(TVexFunction, TComponent)
VEX_IMPLEMENT_CLASS_NOPROPS(TAddVexFunction, TVexFunction)
VEX_IMPLEMENT_CLASS_NOPROPS(TSubtractVexFunction, TVexFunction)
VEX_IMPLEMENT_CLASS_NOPROPS(TMultiplyVexFunction, TVexFunction)
VEX_IMPLEMENT_CLASS_NOPROPS(TDivideVexFunction, TVexFunction)
VEX_IMPLEMENT_CLASS_NOPROPS(THighVexFunction, TVexFunction)
VEX_IMPLEMENT_CLASS_NOPROPS(TLowVexFunction, TVexFunction)
VEX_IMPLEMENT_CLASS_NOPROPS(TAverageVexFunction, TVexFunction)

void TVexFunction::PublishProperties(TPropertyBuilder<TVexFunction>& P) {
  P.Integer("Period", &TVexFunction::Period, &TVexFunction::SetPeriod, 0);
}

namespace {

constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();

// What a range of mandatory values holds, counting finite values only.
struct TRangeScan {
  double Sum = 0;
  double Max = 0;
  double Min = 0;
  int Finite = 0;
  int Count = 0;  // values in the range, finite or not
};

// Scans Source's mandatory values First..Last (clamped to the list; empty when Last < First).
TRangeScan ScanRange(TChartSeries* Source, int First, int Last) {
  TRangeScan R;
  const TChartValueList& L = *Source->MandatoryValueList();
  std::span<const double> Raw = L.RawValues();
  const double M = L.Multiplier();
  if (First < 0) First = 0;
  if (Last >= static_cast<int>(Raw.size())) Last = static_cast<int>(Raw.size()) - 1;
  for (int I = First; I <= Last; ++I) {
    double V = Raw[static_cast<size_t>(I)] * M;
    ++R.Count;
    if (!std::isfinite(V)) continue;
    if (R.Finite++ == 0) {
      R.Max = R.Min = V;
    } else {
      if (V > R.Max) R.Max = V;
      if (V < R.Min) R.Min = V;
    }
    R.Sum += V;
  }
  return R;
}

// How many values of the whole mandatory list are finite (the list's totals pass over the others).
int FiniteCount(TChartSeries* Source) {
  const TChartValueList& L = *Source->MandatoryValueList();
  const double M = L.Multiplier();
  int N = 0;
  for (double Raw : L.RawValues()) N += std::isfinite(Raw * M) ? 1 : 0;
  return N;
}

// The sources that hold a point at Index give their mandatory value there, in the order of the
// list; only series take part. Fn sees the finite ones. Returns false when some source had the
// index but none of its values was finite (the result is then NaN, not 0).
template <class F>
bool ForEachPresent(const std::vector<TComponent*>& Sources, int Index, F&& Fn, bool& AnyPresent) {
  AnyPresent = false;
  bool AnyFinite = false;
  for (TComponent* C : Sources) {
    auto* S = dynamic_cast<TChartSeries*>(C);
    if (!S || Index < 0 || Index >= S->Count()) continue;
    AnyPresent = true;
    double V = S->MandatoryValueList()->Value(Index);
    if (!std::isfinite(V)) continue;
    AnyFinite = true;
    Fn(V);
  }
  return !AnyPresent || AnyFinite;
}

// Folds the finite present values: Init takes the first, Step each later one. 0 when no source
// has the index, NaN when those that have it hold no finite value.
template <class TInit, class TStep>
double FoldPresent(const std::vector<TComponent*>& Sources, int Index, TInit&& Init, TStep&& Step) {
  double Acc = 0;
  bool First = true;
  bool AnyPresent = false;
  bool Finite = ForEachPresent(
      Sources, Index,
      [&](double V) {
        if (First) {
          Acc = Init(V);
          First = false;
        } else {
          Acc = Step(Acc, V);
        }
      },
      AnyPresent);
  if (!AnyPresent) return 0;
  return Finite ? Acc : NoValue;
}

}  // namespace

TVexFunction::TVexFunction(TComponent* AOwner) : TComponent(AOwner) {}

TVexFunction::~TVexFunction() {
  if (FParentSeries) FParentSeries->ForgetFunction(this);
}

void TVexFunction::SetPeriod(int Value) {
  if (Value < 0) throw Exception("Function Period should be >= 0");
  if (!SetField(FPeriod, Value)) return;
  if (FParentSeries) FParentSeries->RecalcFromSource();
}

void TVexFunction::SetParentSeries(TChartSeries* Value) {
  if (Value == FParentSeries) return;
  if (FParentSeries) FParentSeries->ForgetFunction(this);
  FParentSeries = nullptr;
  if (Value) Value->SetFunction(this);
}

TComponent* TVexFunction::GetParentComponent() const {
  return FParentSeries;
}

void TVexFunction::SetParentComponent(TComponent* Value) {
  if (auto* S = dynamic_cast<TChartSeries*>(Value)) SetParentSeries(S);
}

double TVexFunction::ValueOfRange(TChartSeries*, int, int) const {
  return 0;
}

double TVexFunction::ValueAcross(const std::vector<TComponent*>&, int) const {
  return 0;
}

void TVexFunction::FillParentSeries(TChartSeries* Source) {
  TChartSeries* P = FParentSeries;
  if (!Source || !P) return;
  const TChartValueList& L = *Source->PositionValueList();
  const bool SourceVertical = Source->IsYMandatory();
  // A result stands at a position along the source's position values.
  auto AddResult = [&](double Position, double Value) {
    if (SourceVertical)
      P->AddXY(Position, Value, "", clDefaultColor);
    else
      P->AddXY(Value, Position, "", clDefaultColor);
  };
  const int N = Source->Count();

  if (P->DataSources().size() > 1) {
    // One point per point of the first source, with its label.
    for (int I = 0; I < N; ++I) {
      double A = L.Value(I), B = ValueAcross(P->DataSources(), I);
      if (!SourceVertical) std::swap(A, B);
      P->AddXY(A, B, Source->GetXLabel(I), clDefaultColor);
    }
    return;
  }
  if (N == 0) return;

  if (FMovingFunction) {
    for (int I = FPeriod; I < N; ++I) AddResult(L.Value(I), ValueOfRange(Source, I - FPeriod, I));
    return;
  }
  if (FPeriod == 0) {
    double V = ValueOfRange(Source, -1, -1);
    if (!P->FunctionResultAsPoint) {
      // A level across the source's whole range.
      AddResult(L.MinValue(), V);
      AddResult(L.MaxValue(), V);
      return;
    }
    double Middle = L.MinValue() + (L.MaxValue() - L.MinValue()) * 0.5;
    if (P->IsYMandatory())
      P->AddXY(Middle, V, "", clDefaultColor);
    else
      P->AddXY(V, Middle, "", clDefaultColor);
    return;
  }
  // Complete groups only: a short group at the end is left out.
  P->XValues()->Reserve(P->Count() + N / FPeriod);
  P->YValues()->Reserve(P->Count() + N / FPeriod);
  for (int B = 0; N - B >= FPeriod; B += FPeriod) {
    int E = B + FPeriod - 1;
    AddResult((L.Value(B) + L.Value(E)) * 0.5, ValueOfRange(Source, B, E));
  }
}

// ---- the standard types ---------------------------------------------------------------------------

double TAddVexFunction::ValueOfRange(TChartSeries* Source, int First, int Last) const {
  if (First == -1) {
    if (Source->Count() > 0 && FiniteCount(Source) == 0) return NoValue;
    return Source->MandatoryValueList()->Total();
  }
  TRangeScan R = ScanRange(Source, First, Last);
  if (R.Count > 0 && R.Finite == 0) return NoValue;
  return R.Sum;
}

double TAddVexFunction::ValueAcross(const std::vector<TComponent*>& Sources, int ValueIndex) const {
  return FoldPresent(
      Sources, ValueIndex, [](double V) { return V; }, [](double A, double V) { return A + V; });
}

double TSubtractVexFunction::ValueAcross(const std::vector<TComponent*>& Sources, int ValueIndex) const {
  return FoldPresent(
      Sources, ValueIndex, [](double V) { return V; }, [](double A, double V) { return A - V; });
}

double TMultiplyVexFunction::ValueAcross(const std::vector<TComponent*>& Sources, int ValueIndex) const {
  return FoldPresent(
      Sources, ValueIndex, [](double V) { return V; }, [](double A, double V) { return A * V; });
}

double TDivideVexFunction::ValueAcross(const std::vector<TComponent*>& Sources, int ValueIndex) const {
  // A zero divisor is passed over rather than giving an infinite result.
  return FoldPresent(
      Sources, ValueIndex, [](double V) { return V; }, [](double A, double V) { return V == 0 ? A : A / V; });
}

double THighVexFunction::ValueOfRange(TChartSeries* Source, int First, int Last) const {
  if (First == -1) {
    if (Source->Count() > 0 && FiniteCount(Source) == 0) return NoValue;
    return Source->MandatoryValueList()->MaxValue();
  }
  TRangeScan R = ScanRange(Source, First, Last);
  if (R.Count > 0 && R.Finite == 0) return NoValue;
  return R.Max;
}

double THighVexFunction::ValueAcross(const std::vector<TComponent*>& Sources, int ValueIndex) const {
  return FoldPresent(
      Sources, ValueIndex, [](double V) { return V; }, [](double A, double V) { return V > A ? V : A; });
}

double TLowVexFunction::ValueOfRange(TChartSeries* Source, int First, int Last) const {
  if (First == -1) {
    if (Source->Count() > 0 && FiniteCount(Source) == 0) return NoValue;
    return Source->MandatoryValueList()->MinValue();
  }
  TRangeScan R = ScanRange(Source, First, Last);
  if (R.Count > 0 && R.Finite == 0) return NoValue;
  return R.Min;
}

double TLowVexFunction::ValueAcross(const std::vector<TComponent*>& Sources, int ValueIndex) const {
  return FoldPresent(
      Sources, ValueIndex, [](double V) { return V; }, [](double A, double V) { return V < A ? V : A; });
}

double TAverageVexFunction::ValueOfRange(TChartSeries* Source, int First, int Last) const {
  if (First == -1) {
    if (Source->Count() == 0) return 0;
    // The list's total passes over non-finite values; so does the count it is divided by.
    int Finite = FiniteCount(Source);
    return Finite == 0 ? NoValue : Source->MandatoryValueList()->Total() / Finite;
  }
  TRangeScan R = ScanRange(Source, First, Last);
  if (R.Count == 0) return 0;
  return R.Finite == 0 ? NoValue : R.Sum / R.Finite;
}

double TAverageVexFunction::ValueAcross(const std::vector<TComponent*>& Sources, int ValueIndex) const {
  double Sum = 0;
  int Finite = 0;
  bool AnyPresent = false;
  ForEachPresent(
      Sources, ValueIndex,
      [&](double V) {
        Sum += V;
        ++Finite;
      },
      AnyPresent);
  if (!AnyPresent) return 0;
  return Finite == 0 ? NoValue : Sum / Finite;
}

}  // namespace vex
