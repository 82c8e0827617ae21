// Adding whole arrays of points: the series comes out as adding the points one by one makes it
// (values, colours, labels, extra lists, pinned mark positions, statistics), the events fire for
// each point as they do one by one, the chart is asked to repaint once and dependents end with the
// same points; spans that do not match are refused whole. Also the one-point path's repaint
// request, asked for once until the chart draws.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/AxisPanel.h"
#include "engine/ChartErrors.h"
#include "platform/graphics/RecordingCanvas.h"
#include "support/TestChart.h"

namespace vex {
namespace {

using test::TTestChart;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// A series with one extra list, as bar or bubble series have.
class TExtraSeries : public TChartSeries {
 public:
  explicit TExtraSeries(TComponent* Owner) : TChartSeries(Owner), Radius(AddValueList("Radius")) {}
  TChartValueList* Radius;
};

struct TBlock {
  std::vector<double> X, Y;
  std::vector<std::string> Labels;
  std::vector<TColor> Colors;
};

void AddOneByOne(TChartSeries& S, const TBlock& B) {
  for (size_t I = 0; I < B.X.size(); ++I)
    S.AddXY(B.X[I], B.Y[I], B.Labels.empty() ? "" : B.Labels[I],
            B.Colors.empty() ? clDefaultColor : B.Colors[I]);
}

bool SameDouble(double A, double B) {
  return A == B || (std::isnan(A) && std::isnan(B));
}

// Everything a series holds about its points, compared between two series.
void ExpectSameSeries(const TChartSeries& A, const TChartSeries& B) {
  ASSERT_EQ(A.Count(), B.Count());
  ASSERT_EQ(A.ValueLists().size(), B.ValueLists().size());
  for (size_t K = 0; K < A.ValueLists().size(); ++K) {
    SCOPED_TRACE(A.ValueLists()[K]->Name());
    const TChartValueList& LA = *A.ValueLists()[K];
    const TChartValueList& LB = *B.ValueLists()[K];
    ASSERT_EQ(LA.Count(), LB.Count());
    for (int I = 0; I < LA.Count(); ++I) EXPECT_TRUE(SameDouble(LA.RawValue(I), LB.RawValue(I))) << I;
    EXPECT_EQ(LA.Total(), LB.Total());
    EXPECT_EQ(LA.AbsTotal(), LB.AbsTotal());
    EXPECT_EQ(LA.MinValue(), LB.MinValue());
    EXPECT_EQ(LA.MaxValue(), LB.MaxValue());
    EXPECT_TRUE(SameDouble(LA.TempValue, LB.TempValue));
  }
  EXPECT_EQ(A.HasPointColors(), B.HasPointColors());
  EXPECT_EQ(A.HasPointLabels(), B.HasPointLabels());
  for (int I = 0; I < A.Count(); ++I) {
    EXPECT_EQ(A.PointColor(I), B.PointColor(I)) << I;
    EXPECT_EQ(A.PointLabel(I), B.PointLabel(I)) << I;
  }
  const auto& PA = A.Marks()->Positions();
  const auto& PB = B.Marks()->Positions();
  ASSERT_EQ(PA.Count(), PB.Count());
  for (int I = 0; I < PA.Count(); ++I) EXPECT_EQ(PA.Position(I) != nullptr, PB.Position(I) != nullptr) << I;
}

TEST(SeriesBulkAdd, TheSeriesComesOutAsAddingThePointsOneByOne) {
  struct Case {
    const char* Name;
    TBlock Before, Block;
    TChartListOrder XOrder = loAscending;
  };
  const Case Cases[] = {
      {"in order", {}, {{0, 1, 2, 3}, {5, 4, 3, 2}, {}, {}}},
      {"in order after points already there", {{1, 2}, {1, 2}, {}, {}}, {{2, 3, 9}, {0, -1, 1}, {}, {}}},
      {"out of order", {{5}, {5}, {}, {}}, {{1, 7, 3, 7, 0}, {1, 2, 3, 4, 5}, {}, {}}},
      {"not numbers and infinities", {}, {{0, 1, NaN, 3, Inf}, {1, NaN, 2, -Inf, 3}, {}, {}}},
      {"not a number in Y only", {{0}, {1}, {}, {}}, {{1, 2, 3}, {2, NaN, 4}, {}, {}}},
      {"labels and colours",
       {},
       {{0, 1, 2, 3}, {1, 2, 3, 4}, {"a", "", "c", "d"}, {clRed, clPlatformDefault, clDefaultColor, clNone}}},
      {"a first label after plain points", {{0, 1}, {1, 1}, {}, {}}, {{2, 3}, {1, 1}, {"", "x"}, {}}},
      {"plain colours only", {}, {{0, 1}, {1, 2}, {}, {clPlatformDefault, clDefaultColor}}},
      {"after points with colours", {{0}, {1}, {"p"}, {clBlue}}, {{1, 2}, {1, 2}, {}, {}}},
      {"descending", {{9}, {1}, {}, {}}, {{8, 8, 2}, {1, 2, 3}, {}, {}}, loDescending},
      {"descending out of order", {}, {{3, 5, 1}, {1, 2, 3}, {}, {}}, loDescending},
      {"unordered with a gap", {}, {{3, NaN, 1}, {1, 2, 3}, {}, {}}, loNone},
      {"nothing", {{1}, {1}, {}, {}}, {}},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    TChartSeries One(nullptr), Bulk(nullptr);
    for (TChartSeries* S : {&One, &Bulk}) {
      S->XValues()->SetOrder(K.XOrder);
      AddOneByOne(*S, K.Before);
    }
    AddOneByOne(One, K.Block);
    EXPECT_EQ(Bulk.AddXY(K.Block.X, K.Block.Y, K.Block.Labels, K.Block.Colors),
              static_cast<int>(K.Block.X.size()));
    ExpectSameSeries(One, Bulk);
  }
}

TEST(SeriesBulkAdd, ExtraListsAndPinnedMarkPositionsMoveAsOneByOne) {
  for (const TBlock& B : {TBlock{{3, 4, 5}, {1, 2, 3}, {}, {}}, TBlock{{4, 0, 5}, {1, 2, 3}, {}, {}}}) {
    TExtraSeries One(nullptr), Bulk(nullptr);
    for (TExtraSeries* S : {&One, &Bulk}) {
      for (int I = 0; I < 3; ++I) {
        S->Radius->TempValue = 10 + I;
        S->AddXY(I, I);
      }
      // A position pinned beyond the points moves on as points come before it.
      S->Marks()->Positions().Ensure(4).IsCustom = true;
      S->Radius->TempValue = 7;
    }
    AddOneByOne(One, B);
    Bulk.AddXY(B.X, B.Y);
    ExpectSameSeries(One, Bulk);
    EXPECT_EQ(Bulk.Radius->Value(4), 7);
  }
}

TEST(SeriesBulkAdd, EventsFireForEachPointAsOneByOne) {
  // Points with a negative X are refused; every accepted one is recorded with the count the
  // series had when it was told.
  for (const TBlock& B : {TBlock{{-1, 0, 1, -2, 2}, {1, 2, 3, 4, 5}, {}, {}},
                          TBlock{{4, -1, 1, 3, 0}, {1, 2, 3, 4, 5}, {"a", "b", "", "d", "e"}, {}}}) {
    std::vector<std::pair<int, int>> OneEvents, BulkEvents;
    TChartSeries One(nullptr), Bulk(nullptr);
    auto Hook = [](TChartSeries& S, std::vector<std::pair<int, int>>& Events) {
      S.OnBeforeAdd = [](TChartSeries* Sender) { return Sender->XValues()->TempValue >= 0; };
      S.OnAfterAdd = [&Events](TChartSeries* Sender, int Index) {
        Events.emplace_back(Index, Sender->Count());
      };
    };
    Hook(One, OneEvents);
    Hook(Bulk, BulkEvents);
    AddOneByOne(One, B);
    EXPECT_EQ(Bulk.AddXY(B.X, B.Y, B.Labels), static_cast<int>(OneEvents.size()));
    EXPECT_EQ(BulkEvents, OneEvents);
    ExpectSameSeries(One, Bulk);
  }
}

class SeriesBulkAddInChart : public ::testing::Test {
 protected:
  TChartSeries* NewSeries() {
    auto* S = new TChartSeries(nullptr);
    S->SetParentChart(&Chart);  // the chart frees it
    return S;
  }
  TTestChart Chart{nullptr};
};

TEST_F(SeriesBulkAddInChart, TheChartIsAskedOnceAndDependentsEndWithTheSamePoints) {
  for (const TBlock& B :
       {TBlock{{0, 1, 2, 3}, {4, 3, 2, 1}, {"a", "b", "c", "d"}, {}},
        TBlock{{3, 1, NaN, 2, 1}, {1, 2, 3, 4, 5}, {}, {clRed, clNone, clBlue, clGreen, clRed}}}) {
    TChartSeries* One = NewSeries();
    TChartSeries* Bulk = NewSeries();
    TChartSeries* OneCopy = NewSeries();
    TChartSeries* BulkCopy = NewSeries();
    OneCopy->SetDataSource(One);
    BulkCopy->SetDataSource(Bulk);
    std::vector<int> OneHeard, BulkHeard;
    OneCopy->OnAfterAdd = [&OneHeard](TChartSeries*, int Index) { OneHeard.push_back(Index); };
    BulkCopy->OnAfterAdd = [&BulkHeard](TChartSeries*, int Index) { BulkHeard.push_back(Index); };
    AddOneByOne(*One, B);
    Chart.Repaints = 0;
    Bulk->AddXY(B.X, B.Y, B.Labels, B.Colors);
    // The source and its dependent each ask once.
    EXPECT_EQ(Chart.Repaints, 2);
    ExpectSameSeries(*One, *Bulk);
    ExpectSameSeries(*OneCopy, *BulkCopy);
    EXPECT_EQ(BulkHeard, OneHeard);
    Chart.DestroyAllSeries();
  }
}

TEST_F(SeriesBulkAddInChart, AHiddenSeriesAsksForNoRepaint) {
  TChartSeries* S = NewSeries();
  S->SetActive(false);
  Chart.Repaints = 0;
  S->AddXY(std::vector<double>{1, 2}, std::vector<double>{3, 4});
  EXPECT_EQ(Chart.Repaints, 0);
  EXPECT_EQ(S->Count(), 2);
}

TEST_F(SeriesBulkAddInChart, SpansThatDoNotMatchAreRefusedWhole) {
  TChartSeries* S = NewSeries();
  S->AddXY(1, 1, "kept");
  const std::vector<double> Three{1, 2, 3}, Two{1, 2};
  const std::vector<std::string> TwoLabels{"a", "b"};
  const std::vector<TColor> TwoColors{clRed, clBlue};
  Chart.Repaints = 0;
  try {
    S->AddXY(Three, Two);
    ADD_FAILURE() << "no exception";
  } catch (const ChartException& E) {
    EXPECT_EQ(E.Message(),
              "AddXY of arrays: 3 X values, 2 Y values, 0 labels and 0 colours (labels and colours may be "
              "left empty)");
  }
  EXPECT_THROW(S->AddXY(Three, Three, TwoLabels), ChartException);
  EXPECT_THROW(S->AddXY(Three, Three, {}, TwoColors), ChartException);
  EXPECT_EQ(S->Count(), 1);
  EXPECT_EQ(S->PointLabel(0), "kept");
  EXPECT_EQ(S->YValues()->Total(), 1);
  EXPECT_EQ(Chart.Repaints, 0);
  // Nothing to add asks for nothing.
  EXPECT_EQ(S->AddXY(std::span<const double>{}, std::span<const double>{}), 0);
  EXPECT_EQ(Chart.Repaints, 0);
}

TEST_F(SeriesBulkAddInChart, OnePointAtATimeAsksForARepaintOnceUntilTheChartDraws) {
  TChartSeries* S = NewSeries();
  TRecordingCanvas Canvas(100, 100);
  Chart.Repaints = 0;
  for (int I = 0; I < 5; ++I) S->AddXY(I, I);
  EXPECT_EQ(Chart.Repaints, 1);
  Chart.Draw(&Canvas, {0, 0, 100, 100});
  Chart.Repaints = 0;
  S->AddXY(5, 5);
  S->AddXY(6, 6);
  EXPECT_EQ(Chart.Repaints, 1);
  // Other changes ask as they always do.
  S->SetTitle("changed");
  EXPECT_EQ(Chart.Repaints, 2);
  // Without AutoRepaint a request does nothing, so each point asks again once it is back on.
  Chart.AutoRepaint = false;
  Chart.Draw(&Canvas, {0, 0, 100, 100});
  Chart.Repaints = 0;
  S->AddXY(7, 7);
  S->AddXY(8, 8);
  EXPECT_EQ(Chart.Repaints, 2);
  Chart.AutoRepaint = true;
  S->AddXY(9, 9);
  S->AddXY(10, 10);
  EXPECT_EQ(Chart.Repaints, 3);
  // A series that joins another chart asks that one.
  TTestChart Other{nullptr};
  S->SetParentChart(&Other);
  Other.Repaints = 0;
  S->AddXY(11, 11);
  EXPECT_EQ(Other.Repaints, 1);
  S->SetParentChart(&Chart);
}

}  // namespace
}  // namespace vex
