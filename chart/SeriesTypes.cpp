/*
 * Keeps the gallery of series and function types, and creates, clones and converts series from
 * class references. Every registration ends in RegisterVexSeriesAndFunction, which checks the
 * classes, registers them with the class system and appends one entry per pair to a single shared
 * list. Cloning and changing a type both build the new series through NewSeriesOfClass, which does
 * not consult that list, so a class need not be in the gallery to be created. When a step fails
 * with an exception before the new series is handed over, the half-made series is deleted and the
 * exception passed on.
 */
#include "chart/SeriesTypes.h"

#include <algorithm>

#include "chart/ChartObjects.h"
#include "chart/Legend.h"
#include "engine/AxisPanel.h"
#include "engine/ChartErrors.h"

namespace vex {

namespace {

// The list is built on the first call, so start-up code of another unit can register types before
// this unit's own statics are initialised.
TVexSeriesTypes& Registry() {
  static TVexSeriesTypes Types;
  return Types;
}

// Constant-initialised, so it is false before any other unit's start-up code asks.
bool StandardFunctionsRegistered = false;

// The functions come first in the gallery, whichever unit's start-up registers a type first.
void RegisterStandardFunctions() {
  if (StandardFunctionsRegistered) return;
  // Set before the calls below, because each of them ends in RegisterVexSeriesAndFunction, which
  // calls this function again; set afterwards, the recursion would not end.
  StandardFunctionsRegistered = true;
  // Entries are appended, so the order of these lines is their order in the gallery.
  RegisterVexStandardFunction(&TAddVexFunction::StaticClass(), "Add");
  RegisterVexStandardFunction(&TSubtractVexFunction::StaticClass(), "Subtract");
  RegisterVexStandardFunction(&TMultiplyVexFunction::StaticClass(), "Multiply");
  RegisterVexStandardFunction(&TDivideVexFunction::StaticClass(), "Divide");
  RegisterVexStandardFunction(&THighVexFunction::StaticClass(), "High");
  RegisterVexStandardFunction(&TLowVexFunction::StaticClass(), "Low");
  RegisterVexStandardFunction(&TAverageVexFunction::StaticClass(), "Average");
}

// The chart unit's start: the standard functions, and the chart's parts that streams name.
const bool ChartUnitStarted = (RegisterStandardFunctions(),
                               RegisterClasses({&TChartLegend::StaticClass(), &TChartGradient::StaticClass(),
                                                &TChartWall::StaticClass(), &TChartTitle::StaticClass()}),
                               true);

// The first Max characters of S; a character is a UTF-8 sequence, never split.
std::string CutText(std::string_view S, int Max) {
  // End counts bytes while Chars counts characters: "éab" with Max 2 keeps three bytes, as the
  // first letter takes two. A Max of 0 or less gives an empty string.
  size_t End = 0;
  for (int Chars = 0; End < S.size() && Chars < Max; ++Chars) {
    ++End;
    while (End < S.size() && (static_cast<unsigned char>(S[End]) & 0xC0) == 0x80) ++End;
  }
  return std::string(S.substr(0, End));
}

void CheckClass(TChartSeriesClass Class, const TClassInfo& Base, const char* What) {
  // Null is accepted, since an entry may lack either the series or the function; the caller has
  // already refused a pair with neither.
  if (!Class) return;
  if (!Class->InheritsFrom(Base) || !Class->CanCreate())
    throw ChartException(FmtStr("RegisterVexSeriesAndFunction: %s is not a concrete %s class",
                                {std::string(Class->Name()), What}));
}

// Base followed by the smallest number from 1 on that no component of Owner is named.
std::string NumberedName(TComponent* Owner, std::string_view Base) {
  for (int N = 1;; ++N) {
    std::string Name = std::string(Base) + std::to_string(N);
    // Gaps are filled: with Series1 and Series3 present the result is Series2. Without an owner
    // nothing can clash and the number is 1.
    if (!Owner || !Owner->FindComponent(Name)) return Name;
  }
}

}  // namespace

// ---- the registry -----------------------------------------------------------------------------------

const TVexSeriesType& TVexSeriesTypes::Items(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return *FItems[static_cast<size_t>(Index)];
}

// Null is compared like any other value, so a search for a series with no function does not find
// the same series paired with one. The entry belongs to the list: adding types leaves the pointer
// valid, but unregistering the entry ends its life.
const TVexSeriesType* TVexSeriesTypes::Find(TChartSeriesClass SeriesClass,
                                            TVexFunctionClass FunctionClass) const {
  for (const auto& T : FItems)
    if (T->SeriesKind == SeriesClass && T->FunctionKind == FunctionClass) return T.get();
  return nullptr;
}

TVexSeriesTypes& VexSeriesTypes() {
  // Makes sure the standard functions are listed even if this is called before the unit's own
  // start-up code.
  RegisterStandardFunctions();
  return Registry();
}

void RegisterVexSeriesAndFunction(TChartSeriesClass SeriesClass, TVexFunctionClass FunctionClass,
                                  std::string_view Caption, std::string_view PageName,
                                  int SampleSeriesCount) {
  if (!SeriesClass && !FunctionClass)
    throw ChartException("RegisterVexSeriesAndFunction: give a series class, a function class or both");
  // Both classes are checked before anything is registered, so a refused call leaves no trace of
  // its classes.
  CheckClass(SeriesClass, TChartSeries::StaticClass(), "series");
  CheckClass(FunctionClass, TVexFunction::StaticClass(), "function");
  RegisterStandardFunctions();
  // Runs for a pair that is already listed as well; a duplicate only skips the new gallery entry.
  if (SeriesClass) RegisterClass(*SeriesClass);
  if (FunctionClass) RegisterClass(*FunctionClass);
  TVexSeriesTypes& Types = Registry();
  // The first registration wins: a repeated pair keeps its old caption, page and sample count, and
  // no error is raised.
  if (Types.Find(SeriesClass, FunctionClass)) return;
  auto T = std::make_unique<TVexSeriesType>();
  T->SeriesKind = SeriesClass;
  T->FunctionKind = FunctionClass;
  T->Caption = CutText(Caption, MaxSeriesTypeText);
  T->PageName = CutText(PageName, MaxSeriesTypeText);
  T->SampleSeriesCount = SampleSeriesCount;
  Types.FItems.push_back(std::move(T));
}

void RegisterVexSeries(TChartSeriesClass SeriesClass, std::string_view Caption, std::string_view PageName,
                       int SampleSeriesCount) {
  RegisterVexSeriesAndFunction(SeriesClass, nullptr, Caption, PageName, SampleSeriesCount);
}

void RegisterVexFunctionClass(TVexFunctionClass FunctionClass, std::string_view Caption,
                              std::string_view PageName, int SampleSeriesCount) {
  RegisterVexSeriesAndFunction(nullptr, FunctionClass, Caption, PageName, SampleSeriesCount);
}

void RegisterVexStandardFunction(TVexFunctionClass FunctionClass, std::string_view Caption) {
  RegisterVexFunctionClass(FunctionClass, Caption, "Functions", 2);
}

// Only the series side is compared, so an entry pairing a listed series with a function goes too,
// while entries for a function alone stay, even if the list contains a null. Function classes are
// not unregistered.
void UnRegisterVexSeries(std::span<const TChartSeriesClass> SeriesClasses) {
  auto& Items = Registry().FItems;
  auto Listed = [&](TChartSeriesClass C) {
    return C && std::find(SeriesClasses.begin(), SeriesClasses.end(), C) != SeriesClasses.end();
  };
  Items.erase(
      std::remove_if(Items.begin(), Items.end(), [&](const auto& T) { return Listed(T->SeriesKind); }),
      Items.end());
  // Classes of a package that unloads must not stay creatable by name.
  for (TChartSeriesClass C : SeriesClasses)
    if (C) UnRegisterClass(*C);
}

void UnRegisterVexSeries(const TChartSeriesClass SeriesClasses[], int LastIndex) {
  if (!SeriesClasses || LastIndex < 0) return;
  // LastIndex is the index of the last element, not a count: 2 means three classes, and -1 an
  // empty array.
  UnRegisterVexSeries(std::span<const TChartSeriesClass>(SeriesClasses, static_cast<size_t>(LastIndex) + 1));
}

// ---- names ------------------------------------------------------------------------------------------

TDesignerUniqueName& DesignerUniqueName() {
  static TDesignerUniqueName Hook;
  return Hook;
}

std::string UniqueSeriesName(TComponent* Owner) {
  if (Owner && DesignerUniqueName()) {
    std::string Name = DesignerUniqueName()(Owner, "Series");
    // An empty answer from the hook falls back to the numbering below.
    if (!Name.empty()) return Name;
  }
  return NumberedName(Owner, "Series");
}

std::string UniqueFunctionName(TComponent* Owner) {
  return NumberedName(Owner, "VexFunction");
}

// ---- new series and functions ---------------------------------------------------------------------

TChartSeries* NewSeriesOfClass(TComponent* Owner, TCustomAxisPanel* ParentChart,
                               TChartSeriesClass SeriesClass, TVexFunctionClass FunctionClass) {
  // An unsuitable class gives null here instead of the exception that registration throws, so
  // callers must test the result.
  if (!SeriesClass || !SeriesClass->InheritsFrom(TChartSeries::StaticClass()) || !SeriesClass->CanCreate())
    return nullptr;
  // Without an owner of its own the series belongs to the chart it is shown in.
  if (!Owner) Owner = ParentChart;
  auto* S = static_cast<TChartSeries*>(SeriesClass->CreateComponent(Owner));
  try {
    S->SetParentChart(ParentChart);
    S->SetName(UniqueSeriesName(Owner));
    // A function class that cannot be used is passed over silently, and the series is returned
    // without a function.
    if (FunctionClass) NewFunctionForSeries(S, FunctionClass);
  } catch (...) {
    delete S;
    throw;
  }
  return S;
}

TVexFunction* NewFunctionForSeries(TChartSeries* Series, TVexFunctionClass FunctionClass) {
  if (!Series || !FunctionClass || !FunctionClass->InheritsFrom(TVexFunction::StaticClass()) ||
      !FunctionClass->CanCreate())
    return nullptr;
  // The function gets the same owner as its series, so its name is made unique among that owner's
  // components.
  TComponent* Owner = Series->Owner();
  auto* F = static_cast<TVexFunction*>(FunctionClass->CreateComponent(Owner));
  // From here the series destroys the function, also when naming it fails.
  F->SetParentSeries(Series);
  F->SetName(UniqueFunctionName(Owner));
  return F;
}

// ---- cloning and changing the type ------------------------------------------------------------------

TChartSeries* CloneSeries(TChartSeries* Series) {
  if (!Series) return nullptr;
  TVexFunction* F = Series->FunctionType();
  // Takes the classes from the objects themselves, so a derived series or function is cloned as
  // what it really is.
  TChartSeries* N = NewSeriesOfClass(Series->Owner(), Series->ParentChart(), &Series->ClassType(),
                                     F ? &F->ClassType() : nullptr);
  if (!N) return nullptr;
  try {
    N->Assign(Series);
    // At design time Assign leaves the points; the copy takes them here.
    if (!N->DataSource()) N->AddValuesAsCopy(Series);
  } catch (...) {
    // The copy already has an owner and a chart at this point, so a failed Assign must not leave
    // it there.
    delete N;
    throw;
  }
  return N;
}

// The caller's pointer is passed by reference because the old object is destroyed; any other
// pointer to it is invalid afterwards. If nothing is to be changed or the new class cannot be
// created, Series keeps its old object.
void ChangeSeriesClass(TChartSeries*& Series, TChartSeriesClass NewClass) {
  TChartSeries* Old = Series;
  if (!Old || !NewClass || &Old->ClassType() == NewClass) return;
  TCustomAxisPanel* Chart = Old->ParentChart();
  TChartSeries* N = NewSeriesOfClass(Old->Owner(), Chart, NewClass, nullptr);
  if (!N) return;
  try {
    // The new series has no function: the old one's moves over.
    N->Assign(Old);
  } catch (...) {
    // So far no other series and no list has been redirected to the new one, so removing it is
    // enough to back out.
    delete N;
    throw;
  }
  // The handlers are carried over one by one; an event added to the series class needs a line here
  // to survive a change of type.
  N->AfterDrawValues = Old->AfterDrawValues;
  N->BeforeDrawValues = Old->BeforeDrawValues;
  N->OnAfterAdd = Old->OnAfterAdd;
  N->OnBeforeAdd = Old->OnBeforeAdd;
  N->OnClearValues = Old->OnClearValues;
  N->OnClick = Old->OnClick;
  N->OnDblClick = Old->OnDblClick;
  N->OnGetMarkText = Old->OnGetMarkText;
  // Saved now because it is needed after the old series is gone: two components of one owner
  // cannot bear the same name, so the new one keeps a temporary name until then.
  const std::string Name = Old->Name();
  // Every list that refers to the old series is pointed at the new one before the old one goes:
  // the dependants' sources (in the same place), both dependants lists, the chart's series list.
  std::vector<TChartSeries*> Dependents = Old->DependentSeries();
  // Walks a copy, as ReplaceDataSource alters the old series' own list of dependants during the
  // loop.
  for (TChartSeries* D : Dependents) D->ReplaceDataSource(Old, N);
  if (Chart) Chart->ExchangeSeriesPlaces(Old, N);
  delete Old;
  Series = N;
  N->SetName(Name);
  // At design time a series without a data source is given sample values suited to its new type.
  if (!N->DataSource() && N->IsDesigning()) N->FillSampleValues(N->NumSampleValues());
  // Comes last, so that dependants calculate from the final points.
  N->RefreshDependents();
}

}  // namespace vex
