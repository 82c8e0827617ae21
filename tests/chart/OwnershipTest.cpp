// Who frees a series: its owner or its chart, whichever goes first, and never both; a series
// deleted by hand leaves its chart and its dependents.
#include <gtest/gtest.h>

#include <memory>

#include "chart/Chart.h"
#include "engine/Functions.h"
#include "series/LineSeries.h"

namespace vex {
namespace {

// A line series that reports when it is freed.
class TWatchedSeries : public TLineSeries {
 public:
  TWatchedSeries(TComponent* AOwner, int& Freed) : TLineSeries(AOwner), FFreed(Freed) {}
  ~TWatchedSeries() override { ++FFreed; }

 private:
  int& FFreed;
};

TWatchedSeries* AddTo(TChart& Chart, TComponent* Owner, int& Freed) {
  auto* S = new TWatchedSeries(Owner, Freed);
  S->SetParentChart(&Chart);
  S->AddXY(1, 10);
  S->AddXY(2, 20);
  return S;
}

enum TOwnerKind { okChart, okOtherComponent, okNone };

// Freeing the chart frees its series once, whoever owns them; an owner that outlives the chart no
// longer lists the freed series (and frees nothing twice when it goes: ASan watches).
TEST(SeriesOwnership, FreeingTheChartFreesEachOfItsSeriesOnce) {
  for (TOwnerKind Kind : {okChart, okOtherComponent, okNone}) {
    SCOPED_TRACE(Kind);
    int Freed = 0;
    auto Owner = std::make_unique<TComponent>(nullptr);
    auto Chart = std::make_unique<TChart>(nullptr);
    TComponent* SeriesOwner = Kind == okChart            ? Chart.get()
                              : Kind == okOtherComponent ? Owner.get()
                                                         : nullptr;
    AddTo(*Chart, SeriesOwner, Freed);
    AddTo(*Chart, SeriesOwner, Freed);
    Chart.reset();
    EXPECT_EQ(Freed, 2);
    EXPECT_EQ(Owner->ComponentCount(), 0);
    Owner.reset();
    EXPECT_EQ(Freed, 2);
  }
}

TEST(SeriesOwnership, AnOwnerFreedFirstTakesItsSeriesOutOfTheChart) {
  int Freed = 0;
  auto Owner = std::make_unique<TComponent>(nullptr);
  TChart Chart(nullptr);
  Chart.SetBounds(0, 0, 300, 200);
  AddTo(Chart, Owner.get(), Freed);
  TWatchedSeries* Kept = AddTo(Chart, &Chart, Freed);
  Owner.reset();
  EXPECT_EQ(Freed, 1);
  ASSERT_EQ(Chart.SeriesCount(), 1);
  EXPECT_EQ(Chart.GetSeries(0), Kept);
  // The chart still draws what it has left.
  EXPECT_NO_THROW(Chart.CreateChartBitmap());
}

TEST(SeriesOwnership, DeletingASeriesTakesItOutOfItsChartAndItsDependents) {
  int Freed = 0;
  TChart Chart(nullptr);
  Chart.SetBounds(0, 0, 300, 200);
  TWatchedSeries* Source = AddTo(Chart, &Chart, Freed);
  auto* Average = new TLineSeries(&Chart);
  Average->SetParentChart(&Chart);
  Average->SetFunction(new TAverageVexFunction(&Chart));
  Average->AddDataSource(Source);
  ASSERT_EQ(Average->DataSources().size(), 1u);
  delete Source;
  EXPECT_EQ(Freed, 1);
  ASSERT_EQ(Chart.SeriesCount(), 1);
  EXPECT_EQ(Chart.GetSeries(0), Average);
  EXPECT_TRUE(Average->DataSources().empty());
  EXPECT_NO_THROW(Chart.CreateChartBitmap());
  // Taken out by hand instead, a series stays alive for its owner.
  Average->SetParentChart(nullptr);
  EXPECT_EQ(Chart.SeriesCount(), 0);
  EXPECT_EQ(Average->Owner(), &Chart);
}

}  // namespace
}  // namespace vex
