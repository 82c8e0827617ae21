// The series type registry, unique names, new series with their function, cloning, and changing a
// series into another type with everything that points at it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "chart/SeriesTypes.h"
#include "engine/ChartErrors.h"
#include "platform/classes/Properties.h"
#include "series/StandardSeries.h"

namespace vex {
namespace {

// Types of the tests' own, registered and removed by the tests that use them.
class TRegistryTestSeries : public TChartSeries {
  VEX_CLASS(TRegistryTestSeries)
 public:
  using TChartSeries::TChartSeries;
};
VEX_IMPLEMENT_CLASS_NOPROPS(TRegistryTestSeries, TChartSeries)

class TOtherTestSeries : public TChartSeries {
  VEX_CLASS(TOtherTestSeries)
 public:
  using TChartSeries::TChartSeries;
};
VEX_IMPLEMENT_CLASS_NOPROPS(TOtherTestSeries, TChartSeries)

std::vector<double> Column(const TChartValueList* L) {
  // Copies the values out so that a whole list can be compared in one EXPECT_EQ. L is used
  // unchecked, so it must not be null.
  std::vector<double> Out;
  for (int I = 0; I < L->Count(); ++I) Out.push_back(L->Value(I));
  return Out;
}

TEST(SeriesTypeRegistry, HoldsTheFunctionsFirstThenTheStandardSeriesInOrder) {
  // Series and Function together are the key of an entry. The rows below fill exactly one of the
  // two and leave the other null.
  struct TExpected {
    const TClassInfo* Series;
    const TClassInfo* Function;
    const char* Caption;
    const char* Page;
    int Samples;
  };
  const TExpected Expected[] = {
      {nullptr, &TAddVexFunction::StaticClass(), "Add", "Functions", 2},
      {nullptr, &TSubtractVexFunction::StaticClass(), "Subtract", "Functions", 2},
      {nullptr, &TMultiplyVexFunction::StaticClass(), "Multiply", "Functions", 2},
      {nullptr, &TDivideVexFunction::StaticClass(), "Divide", "Functions", 2},
      {nullptr, &THighVexFunction::StaticClass(), "High", "Functions", 2},
      {nullptr, &TLowVexFunction::StaticClass(), "Low", "Functions", 2},
      {nullptr, &TAverageVexFunction::StaticClass(), "Average", "Functions", 2},
      {&TLineSeries::StaticClass(), nullptr, "Line", "Standard", 2},
      {&TBarSeries::StaticClass(), nullptr, "Bar", "Standard", 2},
      {&THorizBarSeries::StaticClass(), nullptr, "Horiz. Bar", "Standard", 2},
      {&TAreaSeries::StaticClass(), nullptr, "Area", "Standard", 2},
      {&TPointSeries::StaticClass(), nullptr, "Point", "Standard", 2},
      {&TPieSeries::StaticClass(), nullptr, "Pie", "Standard", 1},
      {&TFastLineSeries::StaticClass(), nullptr, "Fast Line", "Standard", 2},
      {&TChartShape::StaticClass(), nullptr, "Shape", "Standard", 2},
      {&TGanttSeries::StaticClass(), nullptr, "Gantt", "Standard", 1},
      {&TArrowSeries::StaticClass(), nullptr, "Arrow", "Standard", 2},
      {&TBubbleSeries::StaticClass(), nullptr, "Bubble", "Standard", 2},
  };
  const TVexSeriesTypes& Types = VexSeriesTypes();
  // More entries may follow the table, hence GE. The check is an ASSERT because a shorter registry
  // would make Items(I) throw in the loop.
  ASSERT_GE(Types.Count(), static_cast<int>(std::size(Expected)));
  for (int I = 0; I < static_cast<int>(std::size(Expected)); ++I) {
    SCOPED_TRACE(Expected[I].Caption);
    const TVexSeriesType& T = Types.Items(I);
    EXPECT_EQ(T.SeriesKind, Expected[I].Series);
    EXPECT_EQ(T.FunctionKind, Expected[I].Function);
    EXPECT_EQ(T.Caption, Expected[I].Caption);
    EXPECT_EQ(T.PageName, Expected[I].Page);
    EXPECT_EQ(T.SampleSeriesCount, Expected[I].Samples);
  }
  // Count() is the first index past the end, so this pins the upper bound exactly.
  EXPECT_THROW(Types.Items(Types.Count()), EListError);
  // Every registered class can be read from a stream, and so can the chart's parts.
  for (const char* Name :
       {"TLineSeries", "TAverageVexFunction", "TChartLegend", "TChartGradient", "TChartWall", "TChartTitle"})
    EXPECT_NE(GetClass(Name), nullptr) << Name;
}

TEST(SeriesTypeRegistry, KeepsOneEntryAPairCutsLongTextsAndForgetsUnregisteredTypes) {
  const TClassInfo* Mine = &TRegistryTestSeries::StaticClass();
  const TClassInfo* Other = &TOtherTestSeries::StaticClass();
  // The registry is shared and already holds the standard types, so the counts below are relative
  // to this one.
  const int Before = VexSeriesTypes().Count();
  RegisterVexSeries(Mine, "A caption of 25 letters!", "Page of my own types, long", 3);
  // The pair (Mine, no function) is already there. The first entry wins: its caption, page and
  // sample count of 3 are what Find returns below.
  RegisterVexSeries(Mine, "Again", "Page", 1);
  EXPECT_EQ(VexSeriesTypes().Count(), Before + 1);
  const TVexSeriesType* T = VexSeriesTypes().Find(Mine, nullptr);
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->Caption, "A caption of 25 lett");
  EXPECT_EQ(T->PageName, "Page of my own types");
  EXPECT_EQ(T->SampleSeriesCount, 3);
  // With a function it is another pair.
  RegisterVexSeriesAndFunction(Mine, &TAverageVexFunction::StaticClass(), "Averaged", "Mine", 1);
  // Ten characters and eleven two-byte ones: 21 characters in 32 bytes.
  std::string Umlauts;
  for (int I = 0; I < 11; ++I) Umlauts += "\xC3\xBC";
  // The literal is in two pieces because a hex escape takes in every hex digit that follows.
  // Written as one, the b and e of the second piece would become part of the escape.
  const std::string Overview =
      "\xC3\x9C"
      "bersicht ";
  // Of the eleven umlauts ten fit after the ten characters of Overview. Those ten take 20 bytes,
  // which is why the expected caption below uses substr(0, 20).
  RegisterVexSeries(Other, Overview + Umlauts, "Mine", 1);
  // The three are Mine alone, Mine with the average, and Other. The repeated registration of Mine
  // added nothing.
  EXPECT_EQ(VexSeriesTypes().Count(), Before + 3);
  // Twenty characters, not twenty bytes, and no character is split.
  EXPECT_EQ(VexSeriesTypes().Find(Other, nullptr)->Caption, Overview + Umlauts.substr(0, 20));
  // Registering a series type also makes its class known by name to the streaming system, and
  // unregistering takes that back, as the null GetClass below shows.
  EXPECT_EQ(GetClass("TRegistryTestSeries"), Mine);

  const TChartSeriesClass Gone[] = {Mine, Other};
  // The second argument is the index of the last element, not the number of elements: 1 covers
  // both classes here. One mention of Mine removes both of its entries, with and without a
  // function. The registry outlives the test, so these types must not stay behind.
  UnRegisterVexSeries(Gone, 1);
  EXPECT_EQ(VexSeriesTypes().Count(), Before);
  EXPECT_EQ(VexSeriesTypes().Find(Mine, &TAverageVexFunction::StaticClass()), nullptr);
  EXPECT_EQ(GetClass("TRegistryTestSeries"), nullptr);
  // The standard entries are untouched.
  EXPECT_NE(VexSeriesTypes().Find(&TLineSeries::StaticClass(), nullptr), nullptr);
}

TEST(SeriesTypeRegistry, RefusesClassesThatAreNotSeriesOrFunctionTypes) {
  const int Before = VexSeriesTypes().Count();
  EXPECT_THROW(RegisterVexSeries(&TChartWall::StaticClass(), "Wall", "Standard", 1), ChartException);
  EXPECT_THROW(RegisterVexFunctionClass(&TLineSeries::StaticClass(), "Line", "Functions", 1), ChartException);
  EXPECT_THROW(RegisterVexSeriesAndFunction(nullptr, nullptr, "None", "None", 1), ChartException);
  // A refused registration must leave no partial entry, so the count is checked after all three
  // throws.
  EXPECT_EQ(VexSeriesTypes().Count(), Before);
}

TEST(SeriesTypeNames, TakeTheSmallestFreeNumberOrTheDesignersChoice) {
  TComponent Form(nullptr);
  EXPECT_EQ(UniqueSeriesName(&Form), "Series1");
  // With no owner there are no names to clash with, so numbering starts at 1.
  EXPECT_EQ(UniqueSeriesName(nullptr), "Series1");
  (new TComponent(&Form))->SetName("Series1");
  (new TComponent(&Form))->SetName("Series3");
  (new TComponent(&Form))->SetName("VexFunction1");
  // 1 and 3 are taken, so the gap at 2 is used rather than 4. Function names are numbered apart
  // from series names: VexFunction1 is taken, which gives 2.
  EXPECT_EQ(UniqueSeriesName(&Form), "Series2");
  EXPECT_EQ(UniqueFunctionName(&Form), "VexFunction2");
  std::vector<std::string> Asked;
  // The hook is global and this lambda holds a reference to the local Asked, so it has to be
  // cleared before the test ends.
  DesignerUniqueName() = [&](TComponent*, std::string_view Base) {
    Asked.emplace_back(Base);
    // Asked has already grown when its size is tested, so the first call gets a name and later
    // ones get an empty string.
    return Asked.size() == 1 ? std::string("LineSeries7") : std::string();
  };
  EXPECT_EQ(UniqueSeriesName(&Form), "LineSeries7");
  EXPECT_EQ(UniqueSeriesName(&Form), "Series2");  // an empty answer leaves it to the library
  DesignerUniqueName() = nullptr;
  EXPECT_EQ(Asked, (std::vector<std::string>{"Series", "Series"}));
}

class SeriesTypeOperations : public ::testing::Test {
 protected:
  // Form must stay declared before Chart, because members are initialised in that order and the
  // chart takes &Form as its owner. The fixture deletes nothing itself; the chart goes with Form.
  TComponent Form{nullptr};
  TChart* Chart = new TChart(&Form);
  TChartSeries* Line(const std::vector<double>& Ys) {
    // The points get X = 0, 1, 2 and so on, with labels p0, p1, p2, which later tests use to see
    // that labels move along with values.
    TChartSeries* S = NewSeriesOfClass(&Form, Chart, &TLineSeries::StaticClass());
    for (size_t I = 0; I < Ys.size(); ++I) S->AddXY(static_cast<double>(I), Ys[I], "p" + std::to_string(I));
    return S;
  }
};

TEST_F(SeriesTypeOperations, NewSeriesHaveAUniqueNameTheChartAndTheirFunction) {
  TChartSeries* A = NewSeriesOfClass(&Form, Chart, &TLineSeries::StaticClass());
  TChartSeries* B =
      NewSeriesOfClass(&Form, Chart, &TAreaSeries::StaticClass(), &TAverageVexFunction::StaticClass());
  EXPECT_EQ(A->Name(), "Series1");
  EXPECT_EQ(B->Name(), "Series2");
  EXPECT_EQ(A->Owner(), &Form);
  EXPECT_EQ(B->ParentChart(), Chart);
  EXPECT_EQ(Chart->SeriesList(), (std::vector<TChartSeries*>{A, B}));
  ASSERT_NE(dynamic_cast<TAverageVexFunction*>(B->FunctionType()), nullptr);
  EXPECT_EQ(B->FunctionType()->Owner(), &Form);
  EXPECT_EQ(B->FunctionType()->Name(), "VexFunction1");
  // Without an owner the chart owns the series.
  TChartSeries* C = NewSeriesOfClass(nullptr, Chart, &TPointSeries::StaticClass());
  EXPECT_EQ(C->Owner(), Chart);
  // Classes that make no series or function give nothing.
  EXPECT_EQ(NewSeriesOfClass(&Form, Chart, &TChartWall::StaticClass()), nullptr);
  EXPECT_EQ(NewSeriesOfClass(&Form, Chart, nullptr), nullptr);
  // A line series class is no function class. The refusal must also leave A without a function,
  // which the next check confirms.
  EXPECT_EQ(NewFunctionForSeries(A, &TLineSeries::StaticClass()), nullptr);
  EXPECT_EQ(A->FunctionType(), nullptr);
}

TEST_F(SeriesTypeOperations, AClonedAverageHasItsOwnFunctionOfDefaultPeriod) {
  TChartSeries* Source = Line({2, 4, 6, 8});
  TChartSeries* Avg =
      NewSeriesOfClass(&Form, Chart, &TLineSeries::StaticClass(), &TAverageVexFunction::StaticClass());
  // Period 2 averages the source in pairs: (2+4)/2 = 3 and (6+8)/2 = 7. The clone falls back to
  // period 0, which takes all points at once: (2+4+6+8)/4 = 5.
  Avg->FunctionType()->SetPeriod(2);
  Avg->SetDataSource(Source);
  Avg->SetTitle("Moving");
  TChartSeries* Copy = CloneSeries(Avg);
  ASSERT_NE(Copy, nullptr);
  EXPECT_EQ(Copy->Name(), "Series3");
  EXPECT_EQ(Copy->Title(), "Moving");
  EXPECT_EQ(Copy->DataSources(), (std::vector<TComponent*>{Source}));
  auto* Fn = dynamic_cast<TAverageVexFunction*>(Copy->FunctionType());
  ASSERT_NE(Fn, nullptr);
  EXPECT_NE(Fn, Avg->FunctionType());
  EXPECT_EQ(Fn->Period(), 0);
  EXPECT_EQ(Avg->FunctionType()->Period(), 2);
  EXPECT_EQ(Column(Avg->YValues()), (std::vector<double>{3, 7}));
  EXPECT_EQ(Column(Copy->YValues()), (std::vector<double>{5, 5}));  // a line: a level at 5
  // A plain series is cloned with its points and its multiplier, which is not applied twice.
  Source->YValues()->SetMultiplier(10);
  TChartSeries* Plain = CloneSeries(Source);
  EXPECT_EQ(Column(Plain->YValues()), Column(Source->YValues()));
  EXPECT_EQ(Plain->GetXLabel(1), "p1");
  EXPECT_EQ(CloneSeries(nullptr), nullptr);
}

TEST_F(SeriesTypeOperations, ChangingTheClassKeepsNameValuesPlaceEventsFunctionAndDependents) {
  // S is put between two others so that its place, index 1, differs from both ends. A replacement
  // merely appended to the chart would be noticed.
  TChartSeries* First = Line({1, 1, 1});
  TChartSeries* S = Line({5, 7, 9});
  TChartSeries* Last = Line({2, 2, 2});
  // Two dependents: a copy, and a difference whose first source is S.
  TChartSeries* Copy = NewSeriesOfClass(&Form, Chart, &TPointSeries::StaticClass());
  Copy->SetDataSource(S);
  TChartSeries* Diff =
      NewSeriesOfClass(&Form, Chart, &TLineSeries::StaticClass(), &TSubtractVexFunction::StaticClass());
  Diff->SetDataSource(S);
  // SetDataSource gives the first source and AddDataSource appends, so Diff is S minus Last: 5-2,
  // 7-2, 9-2. The order of the two calls decides the sign.
  Diff->AddDataSource(Last);
  Diff->RecalcFromSource();
  ASSERT_EQ(Column(Diff->YValues()), (std::vector<double>{3, 5, 7}));
  // S is itself computed: a function moves with it.
  TChartSeries* Fed = Line({});
  // The unique_ptr hands the function over to Fed. The raw pointer noted further down serves to
  // check that the same object, not a copy, reaches the new series.
  Fed->SetFunction(std::make_unique<THighVexFunction>(nullptr));
  Fed->SetDataSource(First);
  int Added = 0;
  // The handler is set after Line has added its points. A count of 1 after the later AddXY
  // therefore shows both that the event moved to the new series and that carrying the points over
  // did not fire it.
  S->OnAfterAdd = [&](TChartSeries*, int) { ++Added; };
  S->SetTitle("Sales");
  const std::string Name = S->Name();
  TVexFunction* FedFunction = Fed->FunctionType();

  // ChangeSeriesClass writes the new series into the variable it is given. A separate variable
  // keeps the old pointer in S for the comparison below; it is compared there, not dereferenced.
  TChartSeries* Changing = S;
  ChangeSeriesClass(Changing, &TAreaSeries::StaticClass());
  ASSERT_NE(Changing, S);
  ASSERT_NE(dynamic_cast<TAreaSeries*>(Changing), nullptr);
  S = Changing;
  EXPECT_EQ(S->Name(), Name);
  EXPECT_EQ(S->Title(), "Sales");
  EXPECT_EQ(Column(S->YValues()), (std::vector<double>{5, 7, 9}));
  EXPECT_EQ(S->GetXLabel(2), "p2");
  EXPECT_EQ(Chart->SeriesList()[1], S);  // its place in the drawing and legend order
  EXPECT_EQ(Form.FindComponent(Name), S);
  // The dependents are fed by the new series, in the same place among their sources.
  EXPECT_EQ(Copy->DataSources(), (std::vector<TComponent*>{S}));
  // Position matters for a subtraction: with S behind Last the first value would be 2-5 = -3
  // instead of 3.
  EXPECT_EQ(Diff->DataSources(), (std::vector<TComponent*>{S, Last}));
  EXPECT_EQ(S->DependentSeries(), (std::vector<TChartSeries*>{Copy, Diff}));
  // The plain copy follows this added point at once, while the difference is checked after
  // RefreshDependents.
  S->AddXY(3, 11);
  EXPECT_EQ(Added, 1);
  EXPECT_EQ(Column(Copy->YValues()), (std::vector<double>{5, 7, 9, 11}));
  S->RefreshDependents();
  // Last has just three points, so nothing is subtracted from the fourth value and 11 stays 11.
  EXPECT_EQ(Column(Diff->YValues()), (std::vector<double>{3, 5, 7, 11}));

  // A computed series keeps its function object and its sources.
  TChartSeries* FedChanging = Fed;
  ChangeSeriesClass(FedChanging, &TPointSeries::StaticClass());
  EXPECT_EQ(FedChanging->FunctionType(), FedFunction);
  EXPECT_EQ(FedFunction->ParentSeries(), FedChanging);
  EXPECT_EQ(FedChanging->DataSources(), (std::vector<TComponent*>{First}));
  // With a single source the highest value at each point is that source's own, so the change from
  // 1 to 4 must show up unchanged. It proves that the link to First is live, not just listed.
  First->SetYValue(0, 4);
  EXPECT_EQ(FedChanging->YValues()->Value(0), 4);

  // The same class changes nothing.
  TChartSeries* Same = S;
  ChangeSeriesClass(Same, &TAreaSeries::StaticClass());
  EXPECT_EQ(Same, S);
}

TEST_F(SeriesTypeOperations, AtDesignTimeTheNewSeriesOfAnUnfedSeriesGetsSampleValues) {
  // Set before the series is made; the ASSERT below makes sure that the design state has reached
  // it, as the sample values depend on it.
  Form.SetDesigning(true);
  TChartSeries* S = NewSeriesOfClass(&Form, Chart, &TLineSeries::StaticClass());
  ASSERT_TRUE(S->IsDesigning());
  TChartSeries* Changing = S;
  ChangeSeriesClass(Changing, &TPointSeries::StaticClass());
  // S had neither points nor sources, so there was nothing to carry over and the points counted
  // here are the samples.
  EXPECT_EQ(Changing->Count(), Changing->NumSampleValues());
  TChartSeries* Copy = CloneSeries(Changing);
  // The copy takes the points, which Assign leaves alone at design time.
  EXPECT_EQ(Column(Copy->YValues()), Column(Changing->YValues()));
}

}  // namespace
}  // namespace vex
