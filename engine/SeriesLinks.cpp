// Links between series: data sources and dependents, the notifications that keep a dependent in
// step with its sources, refilling from a source (a copy, or the function's computation), copying
// one series into another, and the series' own entries in the component stream.
#include <algorithm>

#include "engine/AxisPanel.h"
#include "engine/ChartErrors.h"
#include "engine/Functions.h"
#include "engine/Series.h"
#include "platform/classes/Filer.h"

namespace vex {

namespace {

constexpr const char* CircularMessage = "Circular Series dependences are not allowed";
// The six editor flags are bits 0..5 of the "Style" entry; other bits mean nothing.
constexpr uint64_t StyleBits = 0x3F;

template <class T>
bool Contains(const std::vector<T*>& List, const void* Item) {
  return std::find(List.begin(), List.end(), Item) != List.end();
}

template <class T>
void EraseAll(std::vector<T*>& List, const void* Item) {
  List.erase(std::remove(List.begin(), List.end(), Item), List.end());
}

}  // namespace

// A refill adds every point through the ordinary add path, and each would ask the chart for a
// repaint; the requests are held while the refill runs and made once at its end.
class TChartSeries::TRepaintHold {
 public:
  explicit TRepaintHold(TChartSeries& S) : FSeries(S) { ++FSeries.FRepaintHolds; }
  ~TRepaintHold() {
    if (--FSeries.FRepaintHolds == 0 && FSeries.FRepaintHeld) {
      FSeries.FRepaintHeld = false;
      FSeries.Repaint();
    }
  }
  TRepaintHold(const TRepaintHold&) = delete;
  TRepaintHold& operator=(const TRepaintHold&) = delete;

 private:
  TChartSeries& FSeries;
};

// ---- the function ---------------------------------------------------------------------------------

void TChartSeries::SetFunction(TVexFunction* NewFunction) {
  // Given the function it has, the series would free it and keep the freed one.
  if (NewFunction == FFunction) return;
  if (TVexFunction* Old = FFunction) {
    FFunction = nullptr;
    Old->FParentSeries = nullptr;
    delete Old;
  }
  if (NewFunction) {
    if (TChartSeries* Previous = NewFunction->FParentSeries) Previous->ForgetFunction(NewFunction);
    NewFunction->FParentSeries = this;
    FFunction = NewFunction;
  }
  RecalcFromSource();
}

// ---- receiving points from a source ---------------------------------------------------------------

int TChartSeries::AddChartValue(TChartSeries* Source, int ValueIndex) {
  // Everything is read before anything is stored: a bad index leaves the lists as they were.
  auto Read = [this, ValueIndex](const TChartValueList& L) {
    return FCopyRawValues ? L.RawValue(ValueIndex) : L.Value(ValueIndex);
  };
  double X = Read(*Source->XValues()), Y = Read(*Source->YValues());
  // The orientation of both is asked once per refill, not for every point.
  const bool Crossed = Source == FRefillSource ? FRefillCrossed : IsYMandatory() != Source->IsYMandatory();
  if (Crossed) std::swap(X, Y);
  const size_t Lists = FValueLists.size();
  if (Lists == 2) {
    int Index = FXValues->AddOrdered(X);
    FYValues->InsertAt(Index, Y);
    return Index;
  }
  // A list the source lacks gives 0.
  std::vector<double> Values(Lists - 2);
  for (size_t K = 2; K < Lists; ++K)
    Values[K - 2] = K < Source->ValueLists().size() ? Read(*Source->ValueLists()[K]) : 0;
  int Index = FXValues->AddOrdered(X);
  FYValues->InsertAt(Index, Y);
  for (size_t K = 2; K < Lists; ++K) FValueLists[K]->InsertAt(Index, Values[K - 2]);
  return Index;
}

void TChartSeries::AddedValue(TChartSeries* Source, int ValueIndex) {
  // A source the series would not take (a link read from a file) adds nothing; a refill has
  // asked that once for all its points.
  if (!Source || (Source != FRefillSource && !IsValidSourceOf(Source))) return;
  int Index = AddChartValue(Source, ValueIndex);
  // Colours and labels are taken only from a source that stores some.
  const bool Colors = Source->HasPointColors(), Labels = Source->HasPointLabels();
  if (!Colors && !Labels && !HasPointColors() && !HasPointLabels())
    FMarks->Positions().InsertEmpty(Index);  // nothing to store for a plain point
  else
    InsertPointExtras(Index, Colors ? Source->PointColor(ValueIndex) : clDefaultColor,
                      Labels ? Source->GetXLabel(ValueIndex) : std::string());
  NotifyNewValue(this, Index);
}

void TChartSeries::AddValues(TChartSeries* Source) {
  if (!Source || !IsValidSourceOf(Source)) return;
  TRepaintHold Hold(*this);
  {
    // A copy puts the source's count of points back at once: the lists keep their storage.
    struct TKeep {
      bool& Flag;
      ~TKeep() { Flag = false; }
    } Keep{FKeepListStorage};
    FKeepListStorage = !FFunction && Source->Count() > 0 && Source->Count() >= Count() / 2;
    Clear();
  }
  if (FFunction) {
    FXValues->SetDateTime(Source->XValues()->DateTime());
    FYValues->SetDateTime(Source->YValues()->DateTime());
    FFunction->FillParentSeries(Source);
  } else {
    const int N = Source->Count();
    for (auto& L : FValueLists) L->Reserve(N);
    struct TRefill {
      TChartSeries& S;
      const TChartSeries* Saved;
      bool SavedCrossed;
      ~TRefill() {
        S.FRefillSource = Saved;
        S.FRefillCrossed = SavedCrossed;
      }
    } Restore{*this, FRefillSource, FRefillCrossed};
    FRefillSource = Source;
    FRefillCrossed = IsYMandatory() != Source->IsYMandatory();
    for (int I = 0; I < N; ++I) AddedValue(Source, I);
  }
  RefreshDependents();
}

void TChartSeries::DeletedValue(TChartSeries* Source, int ValueIndex) {
  // A dependent that holds fewer points than its source (new points not followed, a refused copy)
  // has nothing to delete there.
  if (!Source || !IsValidSourceOf(Source) || ValueIndex < 0 || ValueIndex >= Count()) return;
  Delete(ValueIndex);
}

void TChartSeries::NotifyEachDependent(TDependentNotification Event, int ValueIndex) {
  // A copy: the actions run host events and refills that may add or drop links meanwhile.
  std::vector<TChartSeries*> Dependents = FDependentSeries;
  for (TChartSeries* D : Dependents) {
    if (!D || !Contains(FDependentSeries, D) || !Contains(D->DataSources(), this)) continue;
    TSourceUpdates U = D->SourceUpdates();
    switch (Event) {
      case dnClear:
        if (U.Contains(suClear)) D->Clear();
        break;
      case dnAdd:
        if (U.Contains(suAdd) && !D->FunctionType()) D->AddedValue(this, ValueIndex);
        break;
      case dnDelete:
        if (U.Contains(suDelete) && !D->FunctionType()) D->DeletedValue(this, ValueIndex);
        break;
      case dnModify:
      case dnRefresh:
        if (Event == dnModify && !U.Contains(suModify)) break;
        if (D->FunctionType()) {
          // A function is computed over the dependent's first source, whichever source changed:
          // otherwise its points would take the count and labels of that other source.
          if (auto* First = dynamic_cast<TChartSeries*>(D->DataSource())) D->AddValues(First);
        } else {
          D->AddValues(this);
        }
        break;
    }
  }
}

// ---- setting and dropping data sources ------------------------------------------------------------

bool TChartSeries::DependsOn(const TChartSeries* Source) const {
  // Walk every data source reachable from Source; a visited set bounds the walk even when some
  // other part of the graph already loops.
  std::vector<const TChartSeries*> Pending{Source}, Visited;
  while (!Pending.empty()) {
    const TChartSeries* S = Pending.back();
    Pending.pop_back();
    if (!S || std::find(Visited.begin(), Visited.end(), S) != Visited.end()) continue;
    if (S == this) return true;
    Visited.push_back(S);
    for (TComponent* C : S->DataSources())
      if (auto* Next = dynamic_cast<const TChartSeries*>(C)) Pending.push_back(Next);
  }
  return false;
}

bool TChartSeries::ClosesLoop(const TComponent* Source) const {
  auto* S = dynamic_cast<const TChartSeries*>(Source);
  return S && DependsOn(S);
}

void TChartSeries::SetDataSource(TComponent* Value) {
  if (!Value) {
    DropDataSources();
    return;
  }
  if (!FParentChart) throw ChartException("No ParentChart to validate DataSource");
  if (!FParentChart->AcceptsDataSource(this, Value))
    throw ChartException(FmtStr("No valid DataSource: %s", {Value->Name()}));
  if (Contains(FDataSources, Value)) return;
  FParentChart->CheckCircularSource(this, Value);
  // While loading, the stream may name further sources; they are resolved at Loaded.
  if (!IsLoading()) {
    for (TComponent* C : FDataSources) RemoveDataSourceLink(C);
    FDataSources.clear();
  }
  AddDataSource(Value);
  if (!IsLoading()) RecalcFromSource();
}

void TChartSeries::DropDataSources() {
  if (FParentChart && !FDataSources.empty()) FParentChart->RemovedDataSource(this, FDataSources.front());
  for (TComponent* C : FDataSources) RemoveDataSourceLink(C);
  FDataSources.clear();
  if (FDestroying) return;
  if (FParentChart && FParentChart->IsDesigning())
    FillSampleValues(NumSampleValues());
  else
    Clear();
  Repaint();
}

void TChartSeries::AddDataSource(TComponent* Value) {
  if (!Value) return;
  if (ClosesLoop(Value)) throw ChartException(CircularMessage);
  FDataSources.push_back(Value);
  if (auto* S = dynamic_cast<TChartSeries*>(Value)) {
    if (!Contains(S->FDependentSeries, this)) S->FDependentSeries.push_back(this);
  }
  Value->FreeNotification(this);
}

void TChartSeries::RemoveDataSourceLink(TComponent* Source) {
  if (auto* S = dynamic_cast<TChartSeries*>(Source)) EraseAll(S->FDependentSeries, this);
}

void TChartSeries::RemoveDataSource(TComponent* Value) {
  RemoveDataSourceLink(Value);
  EraseAll(FDataSources, Value);
}

void TChartSeries::ReplaceDataSource(TChartSeries* Old, TChartSeries* New) {
  auto It = std::find(FDataSources.begin(), FDataSources.end(), Old);
  if (!Old || !New || It == FDataSources.end()) return;
  if (ClosesLoop(New)) throw ChartException(CircularMessage);
  // In place: the first source decides what a function computes over, and the order of the
  // others what a difference or a quotient gives.
  if (Contains(FDataSources, New))
    FDataSources.erase(It);
  else
    *It = New;
  EraseAll(FDataSources, Old);
  EraseAll(Old->FDependentSeries, this);
  if (!Contains(New->FDependentSeries, this)) New->FDependentSeries.push_back(this);
  New->FreeNotification(this);
}

void TChartSeries::RecalcFromSource() {
  if (FParentChart) FParentChart->RefillFromDataSource(this);
}

void TChartSeries::DetachDependents() {
  for (TComponent* C : FDataSources) RemoveDataSourceLink(C);
  FDataSources.clear();
  std::vector<TChartSeries*> Dependents;
  Dependents.swap(FDependentSeries);
  for (TChartSeries* D : Dependents) {
    auto& Sources = D->FDataSources;
    if (!Contains(Sources, this)) continue;
    const bool WasFirst = Sources.front() == this;
    EraseAll(Sources, this);
    // A dependent whose first source goes away lets go of all its sources, as for any destroyed
    // first source; otherwise it is recomputed from the sources it keeps.
    if (WasFirst && FDestroying)
      D->DropDataSources();
    else
      D->RecalcFromSource();
  }
}

void TChartSeries::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent) return;
  if (AComponent == DataSource())
    DropDataSources();
  else
    RemoveDataSource(AComponent);
  EraseAll(FDependentSeries, AComponent);
}

// ---- copying ---------------------------------------------------------------------------------------

void TChartSeries::Assign(const TPersistent* Source) {
  auto* S = dynamic_cast<const TChartSeries*>(Source);
  if (!S) {
    TComponent::Assign(Source);
    return;
  }
  if (S == this) return;
  // The source gives up its function and is read through its own operations.
  auto* From = const_cast<TChartSeries*>(S);
  SetTag(S->Tag());
  SetDataSource(nullptr);
  if (IsYMandatory() == S->IsYMandatory()) {
    FXValues->Assign(S->FXValues);
    FYValues->Assign(S->FYValues);
  } else {
    FYValues->Assign(S->FXValues);
    FXValues->Assign(S->FYValues);
  }
  FXLabelsSource = S->FXLabelsSource;
  FColorSource = S->FColorSource;
  for (size_t K = 2; K < FValueLists.size() && K < S->FValueLists.size(); ++K)
    FValueLists[K]->Assign(S->FValueLists[K].get());
  if (S->FFunction && !FFunction) SetFunction(From->FFunction);
  // A source that feeds this series' own sources would close a loop: it is left out, and the
  // copy reports it once it is otherwise complete.
  bool Refused = false;
  if (!S->FDataSources.empty()) {
    for (TComponent* C : S->FDataSources) {
      if (ClosesLoop(C)) {
        Refused = true;
        continue;
      }
      AddDataSource(C);
    }
  } else if (!S->IsDesigning()) {
    AddValuesAsCopy(From);
  }
  FMarks->Assign(S->FMarks.get());
  FSeriesColor = S->FSeriesColor;
  FColorEachPoint = S->FColorEachPoint;
  FTitle = S->FTitle;
  FValueFormat = S->FValueFormat;
  FPercentFormat = S->FPercentFormat;
  FActive = S->FActive;
  FHorizAxis = S->FHorizAxis;
  FVertAxis = S->FVertAxis;
  FSourceUpdates = S->FSourceUpdates;
  FCursor = S->FCursor;
  FShowInLegend = S->FShowInLegend;
  FStyle = S->FStyle;
  FIdentifier = S->FIdentifier;
  RecalcFromSource();
  if (Refused) throw ChartException(CircularMessage);
}

void TChartSeries::AddValuesAsCopy(TChartSeries* Source) {
  // The copy has the source's multipliers now: taking the values as the source shows them (already
  // multiplied) would multiply them a second time, so the stored values are copied instead.
  // Computed points (a function) are results in the source's terms and are not affected.
  struct TRawCopy {
    bool& Flag;
    ~TRawCopy() { Flag = false; }
  } Raw{FCopyRawValues};
  FCopyRawValues = !FFunction;
  AddValues(Source);
}

// ---- streaming -------------------------------------------------------------------------------------

void TChartSeries::DefineProperties(TFiler& Filer) {
  TComponent::DefineProperties(Filer);
  Filer.DefineProperty(
      "DataSources",
      [this](TReader& R) {
        auto Names = std::make_unique<std::vector<std::string>>();
        R.ReadListBegin();
        while (!R.EndOfList()) Names->push_back(R.ReadString());
        R.ReadListEnd();
        FPendingSourceNames = std::move(Names);
      },
      [this](TWriter& W) {
        W.WriteListBegin();
        for (TComponent* C : FDataSources) W.WriteString(C->Name());
        W.WriteListEnd();
      },
      FDataSources.size() > 1);
  Filer.DefineProperty(
      "Identifier", [this](TReader& R) { FIdentifier = R.ReadString(); },
      [this](TWriter& W) { W.WriteString(FIdentifier); }, !FIdentifier.empty());
  // Read by kind: a series type that publishes a "Style" of its own reads that one from an
  // identifier, and this integer entry from a number.
  Filer.DefineProperty(
      "Style",
      [this](TReader& R) {
        uint64_t Bits = static_cast<uint64_t>(R.ReadInteger()) & StyleBits;
        FStyle = FStyle + TChartSeriesStyle::FromBits(Bits);
      },
      [this](TWriter& W) { W.WriteInteger(static_cast<int64_t>(FStyle.Bits() & StyleBits)); },
      !FStyle.Empty());
}

void TChartSeries::Loaded() {
  TComponent::Loaded();
  bool Refused = false;
  if (std::unique_ptr<std::vector<std::string>> Names = std::move(FPendingSourceNames);
      Names && !Names->empty()) {
    for (TComponent* C : FDataSources) RemoveDataSourceLink(C);
    FDataSources.clear();
    for (const std::string& Name : *Names) {
      TComponent* C = Owner() && !Name.empty() ? Owner()->FindComponent(Name) : nullptr;
      if (!C) continue;
      // Names in a file can close a loop that no setter would have let through.
      if (ClosesLoop(C)) {
        Refused = true;
        continue;
      }
      AddDataSource(C);
    }
  }
  RecalcFromSource();
  if (Refused) throw ChartException(CircularMessage);
}

TComponent* TChartSeries::GetParentComponent() const {
  return FParentChart;
}

void TChartSeries::SetParentComponent(TComponent* Value) {
  if (auto* Chart = dynamic_cast<TCustomAxisPanel*>(Value)) SetParentChart(Chart);
}

void TChartSeries::GetChildren(const TGetChildProc& Proc, TComponent*) const {
  if (FFunction) Proc(FFunction);
}

}  // namespace vex
