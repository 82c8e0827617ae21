// The series' ways of adding many points at once: whole arrays appended in one pass, their
// dependents told of them once, and the repaint request held back until a block of points is in. The slow
// halves of the one-point notifications live here too, out of the way of the one-point path they leave.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/AxisPanel.h"
#include "engine/ChartErrors.h"
#include "engine/Series.h"

namespace vex {

class TChartSeries::TAddBlockScope {
 public:
  explicit TAddBlockScope(TChartSeries& Series) : FSeries(Series) { ++FSeries.FRepaintHolds; }
  TAddBlockScope(const TAddBlockScope&) = delete;
  TAddBlockScope& operator=(const TAddBlockScope&) = delete;
  // Lets the requests go and asks once for the ones held (not at all inside an enclosing hold,
  // which asks at its own end; not again when this series has asked since the chart last drew:
  // one request serves the block, as one serves the points added one by one). Also on the way
  // out of a failed add, so that the chart shows the points that did get in.
  void Finish() {
    if (FFinished) return;
    FFinished = true;
    if (--FSeries.FRepaintHolds == 0 && FSeries.FRepaintHeld) {
      FSeries.FRepaintHeld = false;
      FSeries.RepaintForNewPoint();
    }
  }
  ~TAddBlockScope() {
    if (!FFinished) --FSeries.FRepaintHolds;
  }

 private:
  TChartSeries& FSeries;
  bool FFinished = false;
};

int TChartSeries::AddXY(std::span<const double> X, std::span<const double> Y,
                        std::span<const std::string> Labels, std::span<const TColor> Colors) {
  const size_t N = X.size();
  if (Y.size() != N || (!Labels.empty() && Labels.size() != N) || (!Colors.empty() && Colors.size() != N))
    throw ChartException(FmtStr(
        "AddXY of arrays: %s X values, %s Y values, %s labels and %s colours "
        "(labels and colours may be left empty)",
        {IntToStr(static_cast<int64_t>(N)), IntToStr(static_cast<int64_t>(Y.size())),
         IntToStr(static_cast<int64_t>(Labels.size())), IntToStr(static_cast<int64_t>(Colors.size()))}));
  if (N > static_cast<size_t>(std::numeric_limits<int>::max() - Count()))
    throw ChartException("AddXY of arrays: more points than a series can hold");
  if (N == 0) return 0;
  // A handler sees the series between two points as one by one: its blocks go point by point.
  const bool Handlers = OnBeforeAdd || OnAfterAdd;
  TAddBlockScope Block(*this);
  int Added = 0;
  try {
    if (!Handlers && AppendBlock(X, Y, Labels, Colors)) {
      Added = static_cast<int>(N);
    } else {
      static const std::string NoLabel;
      for (size_t I = 0; I < N; ++I) {
        if (AddXY(X[I], Y[I], Labels.empty() ? NoLabel : Labels[I],
                  Colors.empty() ? clDefaultColor : Colors[I]) >= 0)
          ++Added;
      }
    }
  } catch (...) {
    Block.Finish();
    throw;
  }
  Block.Finish();
  return Added;
}

bool TChartSeries::AppendBlock(std::span<const double> X, std::span<const double> Y,
                               std::span<const std::string> Labels, std::span<const TColor> Colors) {
  const size_t N = X.size();
  const int First = Count();
  const size_t Total = static_cast<size_t>(First) + N;
  // Room first: a failure to get it leaves the series as it was.
  for (const auto& L : FValueLists) L->Reserve(static_cast<int>(Total));
  bool FiniteX = true, FiniteY = true;
  if (!FXValues->AppendInOrder(X, FiniteX)) return false;
  FYValues->Append(Y, FiniteY);
  try {
    StoreBlockExtras(First, X, Y, Labels, Colors, FiniteX && FiniteY);
  } catch (...) {
    FXValues->DropAppended(First);
    FYValues->DropAppended(First);
    throw;
  }
  // The extra lists take their TempValue for every point, through AddValue as for one point.
  if (FValueLists.size() > 2)
    for (size_t I = 0; I < N; ++I) AddValue(First + static_cast<int>(I));
  // Pinned mark positions past the old end move on with the points, as one insert per point does.
  if (First < FMarks->Positions().Count())
    for (size_t I = 0; I < N; ++I) FMarks->Positions().InsertEmpty(First + static_cast<int>(I));
  FXValues->TempValue = X[N - 1];
  FYValues->TempValue = Y[N - 1];
  NotifyNewValues(First, static_cast<int>(N));
  return true;
}

void TChartSeries::StoreBlockExtras(int First, std::span<const double> X, std::span<const double> Y,
                                    std::span<const std::string> Labels, std::span<const TColor> Colors,
                                    bool Finite) {
  const size_t N = X.size();
  // What AddXY stores beside the values: a colour for a point that has one or is not finite (a
  // null point), a label for a point that has one; once one point has either, every later point
  // keeps an entry too.
  auto Plain = [](TColor C) { return C == clDefaultColor || C == clPlatformDefault; };
  bool NeedColors = !FPointColors.empty() || !Finite, NeedLabels = !FPointLabels.empty();
  for (size_t I = 0; I < Colors.size() && !NeedColors; ++I) NeedColors = !Plain(Colors[I]);
  for (size_t I = 0; I < Labels.size() && !NeedLabels; ++I) NeedLabels = !Labels[I].empty();
  if (!NeedColors && !NeedLabels) return;
  // Built aside, then moved in: the entries go where one insert per point puts them, at the new
  // points' indexes, the list first filled up to the old end.
  const size_t Total = static_cast<size_t>(First) + N;
  const auto At = static_cast<std::ptrdiff_t>(First);
  std::vector<std::optional<std::string>> NewLabels;
  std::vector<TColor> NewColors;
  if (NeedLabels) {
    NewLabels.reserve(N);
    for (size_t I = 0; I < N; ++I)
      NewLabels.push_back(Labels.empty() || Labels[I].empty() ? std::nullopt
                                                              : std::optional<std::string>(Labels[I]));
    FPointLabels.reserve(Total);
  }
  if (NeedColors) {
    NewColors.reserve(N);
    for (size_t I = 0; I < N; ++I) {
      TColor C = Colors.empty() ? clDefaultColor : Colors[I];
      if (C == clPlatformDefault) C = clDefaultColor;
      if (!std::isfinite(X[I]) || !std::isfinite(Y[I])) C = clNone;
      NewColors.push_back(C);
    }
    FPointColors.reserve(Total);
  }
  // Only moves into reserved room from here on.
  if (NeedLabels) {
    if (FPointLabels.size() < static_cast<size_t>(First)) FPointLabels.resize(static_cast<size_t>(First));
    FPointLabels.insert(FPointLabels.begin() + At, std::make_move_iterator(NewLabels.begin()),
                        std::make_move_iterator(NewLabels.end()));
  }
  if (NeedColors) {
    if (FPointColors.size() < static_cast<size_t>(First))
      FPointColors.resize(static_cast<size_t>(First), clDefaultColor);
    FPointColors.insert(FPointColors.begin() + At, NewColors.begin(), NewColors.end());
  }
}

void TChartSeries::NotifyNewValues(int First, int Count) {
  if (OnAfterAdd)
    for (int I = First; I < First + Count; ++I) OnAfterAdd(this, I);
  if (!FDependentSeries.empty()) TellDependentsOfRun(First, Count);
  if (FActive) Repaint();
}

void TChartSeries::TellDependentsOfRun(int First, int Count) {
  // A copy: a dependent may drop its link while it is told.
  std::vector<TChartSeries*> Dependents = FDependentSeries;
  for (TChartSeries* D : Dependents) {
    if (!D) continue;
    const auto& Sources = D->DataSources();
    if (std::find(Sources.begin(), Sources.end(), this) == Sources.end()) continue;
    if (D->SourceUpdates().Contains(suAdd) && !D->FunctionType()) D->AddedValues(this, First, Count);
  }
}

void TChartSeries::AddedValues(TChartSeries* Source, int First, int Count) {
  TAddBlockScope Block(*this);
  try {
    for (int I = First; I < First + Count; ++I) AddedValue(Source, I);
  } catch (...) {
    Block.Finish();
    throw;
  }
  Block.Finish();
}

// ---- the slow halves of the one-point notifications ---------------------------------------------

void TChartSeries::TellOfNewValue(TChartSeries* Sender, int ValueIndex) {
  if (OnAfterAdd) OnAfterAdd(Sender, ValueIndex);
  NotifyDependents(dnAdd, ValueIndex);
}

void TChartSeries::AskRepaintForNewPoint() {
  if (FRepaintHolds > 0) {
    FRepaintHeld = true;
    return;
  }
  TCustomAxisPanel* Chart = FParentChart;
  if (!Chart || (Chart == FRepaintAskedOf && Chart->DrawingCount() == FRepaintAskedAt)) return;
  Chart->Invalidate();
  // Without AutoRepaint the request did nothing: the next point asks again.
  if (Chart->AutoRepaint) {
    FRepaintAskedOf = Chart;
    FRepaintAskedAt = Chart->DrawingCount();
  }
}

}  // namespace vex
