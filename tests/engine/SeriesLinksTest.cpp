// Links between series: a dependent follows its source through the notifications its SourceUpdates
// let through, loops of any length are refused (by the setter, by appending, by copying), dropping
// and destroying sources, and copying one series into another.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/AxisPanel.h"
#include "engine/ChartErrors.h"
#include "engine/Functions.h"
#include "support/TestChart.h"

namespace vex {
namespace {

using test::THorizSeries;
using test::TTestChart;

// Records which data source the chart was told a series drops.
class TRecordingChart : public TTestChart {
 public:
  using TTestChart::TTestChart;
  std::vector<std::pair<TChartSeries*, TComponent*>> Dropped;
  void RemovedDataSource(TChartSeries* Series, TComponent* Source) override {
    Dropped.emplace_back(Series, Source);
  }
};

std::vector<double> Column(const TChartValueList* L) {
  std::vector<double> Out;
  for (int I = 0; I < L->Count(); ++I) Out.push_back(L->Value(I));
  return Out;
}

class SeriesLinks : public ::testing::Test {
 protected:
  TRecordingChart Chart{nullptr};
  template <class T = TChartSeries>
  T* Make(const std::string& Name) {
    auto* S = new T(nullptr);
    S->SetName(Name);
    S->SetParentChart(&Chart);
    return S;
  }
  void ExpectCircular(const std::function<void()>& Action) {
    try {
      Action();
      ADD_FAILURE() << "no error";
    } catch (const ChartException& E) {
      EXPECT_EQ(E.Message(), "Circular Series dependences are not allowed");
    }
  }
};

TEST_F(SeriesLinks, ADependentCopiesPointsColoursAndLabelsAndFollowsEachChange) {
  auto* A = Make("A");
  A->AddXY(1, 10, "one", clRed);
  A->AddNullXY(2, 0, "gap");
  auto* B = Make("B");
  B->SetDataSource(A);
  EXPECT_EQ(Column(B->YValues()), (std::vector<double>{10, 0}));
  EXPECT_EQ(B->GetXLabel(0), "one");
  EXPECT_EQ(B->PointColor(0), clRed);
  EXPECT_EQ(B->PointColor(1), clNone);  // a null point stays one
  A->AddXY(0.5, 5);
  EXPECT_EQ(Column(B->XValues()), (std::vector<double>{0.5, 1, 2}));
  A->Delete(0);
  EXPECT_EQ(Column(B->XValues()), (std::vector<double>{1, 2}));
  A->SetYValue(1, 7);
  EXPECT_EQ(Column(B->YValues()), (std::vector<double>{10, 7}));
  A->Clear();
  EXPECT_EQ(B->Count(), 0);
}

// Each change is made with the matching flag off: the dependent stays as it was until its source
// asks for a refresh, which always rebuilds it.
TEST_F(SeriesLinks, SourceUpdatesFilterThePointByPointChanges) {
  struct TCase {
    const char* Name;
    TSourceUpdate Off;
    std::function<void(TChartSeries&)> Change;
  };
  const TCase Cases[] = {
      {"add", suAdd, [](TChartSeries& S) { S.AddXY(9, 90); }},
      {"delete", suDelete, [](TChartSeries& S) { S.Delete(0); }},
      {"modify", suModify, [](TChartSeries& S) { S.SetYValue(0, 55); }},
      {"clear", suClear, [](TChartSeries& S) { S.Clear(); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto* A = Make("");
    A->AddXY(1, 10);
    A->AddXY(2, 20);
    auto* B = Make("");
    B->SetDataSource(A);
    TSourceUpdates U = B->SourceUpdates();
    B->SetSourceUpdates(U.Exclude(C.Off));
    C.Change(*A);
    EXPECT_EQ(Column(B->YValues()), (std::vector<double>{10, 20}));
    A->RefreshDependents();
    EXPECT_EQ(Column(B->YValues()), Column(A->YValues()));
    // The refill starts the statistics afresh.
    EXPECT_EQ(B->YValues()->Total(), A->YValues()->Total());
    EXPECT_EQ(B->YValues()->MaxValue(), A->YValues()->MaxValue());
    EXPECT_EQ(B->XValues()->MinValue(), A->XValues()->MinValue());
    delete B;
    delete A;
  }
}

TEST_F(SeriesLinks, ADependentThatHoldsFewerPointsIgnoresDeletesPastItsEnd) {
  auto* A = Make("A");
  A->AddXY(1, 1);
  auto* B = Make("B");
  B->SetDataSource(A);
  B->SetSourceUpdates({suDelete, suModify, suClear});
  A->AddXY(2, 2);
  A->AddXY(3, 3);
  EXPECT_NO_THROW(A->Delete(2));
  EXPECT_EQ(A->Count(), 2);
  EXPECT_EQ(B->Count(), 1);
}

TEST_F(SeriesLinks, LoopsOfTwoAndThreeAreRefusedAndChangeNothing) {
  auto* A = Make("A");
  auto* B = Make("B");
  auto* C = Make("C");
  A->AddXY(1, 1);
  B->SetDataSource(A);
  ExpectCircular([&] { A->SetDataSource(B); });
  EXPECT_EQ(A->DataSource(), nullptr);
  EXPECT_EQ(A->Count(), 1);
  C->SetDataSource(B);
  ExpectCircular([&] { A->SetDataSource(C); });
  ExpectCircular([&] { Chart.CheckCircularSource(A, C); });
  EXPECT_NO_THROW(Chart.CheckCircularSource(C, A));  // C already depends on A; no loop
  // Appending without the chart's checks refuses a loop too, the series itself included.
  ExpectCircular([&] { A->AddDataSource(C); });
  ExpectCircular([&] { A->AddDataSource(A); });
  EXPECT_TRUE(A->DataSources().empty());
  EXPECT_TRUE(A->DependentSeries().size() == 1 && A->DependentSeries()[0] == B);
  // The chain still works: one point runs down it once.
  A->AddXY(2, 2);
  EXPECT_EQ(C->Count(), 2);
}

TEST_F(SeriesLinks, DataSourceIsValidatedBeforeAnythingChanges) {
  TChartSeries Lonely(nullptr), Other(nullptr);
  Lonely.AddXY(1, 1);
  try {
    Lonely.SetDataSource(&Other);
    FAIL();
  } catch (const ChartException& E) {
    EXPECT_EQ(E.Message(), "No ParentChart to validate DataSource");
  }
  auto* A = Make("Sales");
  TComponent NotASeries(nullptr);
  NotASeries.SetName("Table1");
  try {
    A->SetDataSource(&NotASeries);
    FAIL();
  } catch (const ChartException& E) {
    EXPECT_EQ(E.Message(), "No valid DataSource: Table1");
  }
  EXPECT_EQ(Lonely.Count(), 1);
  // Setting the source it has changes nothing; a new one replaces all the old ones.
  auto* B = Make("B");
  auto* C = Make("C");
  A->SetDataSource(B);
  A->AddDataSource(C);
  A->SetDataSource(C);
  EXPECT_EQ(A->DataSources().size(), 2u);
  auto* D = Make("D");
  A->SetDataSource(D);
  EXPECT_EQ(A->DataSources(), (std::vector<TComponent*>{D}));
  EXPECT_TRUE(B->DependentSeries().empty());
  EXPECT_TRUE(C->DependentSeries().empty());
}

TEST_F(SeriesLinks, DroppingTheSourceLeavesSamplesAtDesignTimeAndNothingAtRunTime) {
  for (bool Designing : {false, true}) {
    SCOPED_TRACE(Designing ? "design time" : "run time");
    Chart.SetDesigning(Designing);
    Chart.Dropped.clear();
    auto* A = Make("");
    A->AddXY(1, 1);
    A->AddXY(2, 2);
    auto* B = Make("");
    B->SetDataSource(A);
    int Before = Chart.Repaints;
    B->SetDataSource(nullptr);
    EXPECT_TRUE(B->DataSources().empty());
    EXPECT_TRUE(A->DependentSeries().empty());
    EXPECT_EQ(B->Count(), Designing ? B->NumSampleValues() : 0);
    EXPECT_GT(Chart.Repaints, Before);
    ASSERT_EQ(Chart.Dropped.size(), 1u);
    EXPECT_EQ(Chart.Dropped[0], std::make_pair(B, static_cast<TComponent*>(A)));
    A->AddXY(3, 3);  // no longer followed
    EXPECT_EQ(B->Count(), Designing ? B->NumSampleValues() : 0);
    delete B;
    delete A;
  }
}

TEST_F(SeriesLinks, ADestroyedFirstSourceDropsAllSourcesAnotherIsOnlyRemoved) {
  auto* A = Make("A");
  auto* B = Make("B");
  A->AddXY(1, 1);
  B->AddXY(1, 2);
  auto* D = Make("D");
  D->SetDataSource(A);
  D->AddDataSource(B);
  delete B;  // not the first: the dependent keeps its first source and its copy of it
  EXPECT_EQ(D->DataSources(), (std::vector<TComponent*>{A}));
  EXPECT_EQ(D->Count(), 1);
  delete A;
  EXPECT_TRUE(D->DataSources().empty());
  EXPECT_EQ(D->Count(), 0);

  // A component of another kind as first source: its destruction drops the sources the same way.
  auto* E = Make("E");
  E->AddXY(5, 5);
  auto* Table = new TComponent(nullptr);
  auto* F = Make("F");
  F->AddDataSource(Table);
  F->AddDataSource(E);
  F->AddXY(1, 1);
  delete Table;
  EXPECT_TRUE(F->DataSources().empty());
  EXPECT_TRUE(E->DependentSeries().empty());
  EXPECT_EQ(F->Count(), 0);
}

TEST_F(SeriesLinks, ARefillAsksForOneRepaint) {
  auto* A = Make("A");
  for (int I = 0; I < 100; ++I) A->AddXY(I, I);
  auto* B = Make("B");
  int Before = Chart.Repaints;
  B->SetDataSource(A);
  EXPECT_EQ(B->Count(), 100);
  EXPECT_EQ(Chart.Repaints - Before, 1);
}

TEST_F(SeriesLinks, AHorizontalDependentTakesXAndYCrossed) {
  auto* A = Make("A");
  A->AddXY(1, 10);
  A->AddXY(2, 20);
  auto* H = Make<THorizSeries>("H");
  H->SetDataSource(A);
  EXPECT_EQ(Column(H->XValues()), (std::vector<double>{10, 20}));
  EXPECT_EQ(Column(H->YValues()), (std::vector<double>{1, 2}));
  // Between two series of the same orientation nothing is exchanged.
  auto* H2 = Make<THorizSeries>("H2");
  H2->SetDataSource(H);
  EXPECT_EQ(Column(H2->XValues()), (std::vector<double>{10, 20}));
}

TEST_F(SeriesLinks, AssignCopiesListsStraightOrCrossedAndPointsOrLinks) {
  auto* A = Make("A");
  A->XValues()->SetDateTime(true);
  A->YValues()->SetMultiplier(2);
  A->AddXY(1, 10, "a");
  A->SetIdentifier("id");
  A->SetStyle({ssNoDelete, ssPersistent});
  A->SetSourceUpdates({suAdd});
  auto* Same = Make("Same");
  Same->Assign(A);
  EXPECT_TRUE(Same->XValues()->DateTime());
  EXPECT_EQ(Same->YValues()->Multiplier(), 2);
  // The copy shows the value the source shows: its multiplier is not applied a second time.
  EXPECT_EQ(Same->YValues()->Value(0), 20);
  EXPECT_EQ(Same->Identifier(), "id");
  EXPECT_EQ(Same->Style(), (TChartSeriesStyle{ssNoDelete, ssPersistent}));
  EXPECT_EQ(Same->SourceUpdates(), TSourceUpdates{suAdd});
  auto* Crossed = Make<THorizSeries>("Crossed");
  Crossed->Assign(A);
  EXPECT_TRUE(Crossed->YValues()->DateTime());
  EXPECT_FALSE(Crossed->XValues()->DateTime());
  EXPECT_EQ(Crossed->XValues()->Multiplier(), 2);
  EXPECT_EQ(Column(Crossed->XValues()), (std::vector<double>{20}));
  EXPECT_EQ(Column(Crossed->YValues()), (std::vector<double>{1}));

  // A source with sources hands over the links; its points are not copied.
  auto* Fed = Make("Fed");
  Fed->SetDataSource(A);
  auto* Copy = Make("Copy");
  Copy->AddXY(7, 7);
  Copy->Assign(Fed);
  EXPECT_EQ(Copy->DataSources(), (std::vector<TComponent*>{A}));
  EXPECT_EQ(Copy->Count(), A->Count());
  A->AddXY(2, 2);
  EXPECT_EQ(Copy->Count(), 2);

  // A source in design mode keeps its (sample) points to itself.
  auto* Designed = new TChartSeries(nullptr);
  Designed->SetDesigning(true);
  Designed->AddXY(1, 1);
  auto* Empty = Make("Empty");
  Empty->AddXY(5, 5);
  Empty->Assign(Designed);
  EXPECT_EQ(Empty->Count(), 0);
  delete Designed;
}

TEST_F(SeriesLinks, AssignThatWouldCloseALoopLeavesThatSourceOutAndSaysSo) {
  auto* A = Make("A");
  A->AddXY(1, 1);
  auto* B = Make("B");
  B->SetDataSource(A);
  auto* C = Make("C");
  C->SetDataSource(B);
  C->SetTitle("copied");
  // A would take B as source, and B is fed by A.
  ExpectCircular([&] { A->Assign(C); });
  EXPECT_TRUE(A->DataSources().empty());
  EXPECT_EQ(A->Title(), "copied");  // the rest of the copy is complete
  EXPECT_EQ(C->Count(), 0);         // the copy began by dropping A's sources, which emptied A
  A->AddXY(2, 2);                   // and notifications still end
  EXPECT_EQ(C->Count(), 1);
}

// A function that adds up each point's values across the sources.
class SumAcross : public TVexFunction {
 public:
  using TVexFunction::TVexFunction;
  double ValueAcross(const std::vector<TComponent*>& Sources, int Index) const override {
    double Sum = 0;
    for (TComponent* C : Sources)
      if (auto* S = dynamic_cast<TChartSeries*>(C); S && Index < S->Count())
        Sum += S->YValues()->Value(Index);
    return Sum;
  }
};

TEST_F(SeriesLinks, AFunctionIsRecomputedOverItsFirstSourceWhicheverSourceChanged) {
  auto* A = Make("A");
  auto* B = Make("B");
  A->AddXY(1, 1, "a1");
  A->AddXY(2, 2, "a2");
  for (int I = 0; I < 4; ++I) B->AddXY(I + 10, 100, "b");
  auto* D = Make("D");
  D->SetFunction(std::make_unique<SumAcross>(nullptr));
  D->SetDataSource(A);
  D->AddDataSource(B);
  B->SetYValue(0, 200);  // the second source changes
  EXPECT_EQ(Column(D->XValues()), (std::vector<double>{1, 2}));
  EXPECT_EQ(Column(D->YValues()), (std::vector<double>{201, 102}));
  EXPECT_EQ(D->GetXLabel(1), "a2");
  // Point by point changes do not reach a function.
  A->AddXY(3, 3);
  EXPECT_EQ(D->Count(), 2);
}

}  // namespace
}  // namespace vex
