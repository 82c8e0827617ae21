// Gantt series: tasks and their ends, bars, connecting lines and which links draw them, clicks along
// a bar, the date axis reaching the latest end, sample values, copying and streaming.
#include <gtest/gtest.h>

#include "MoreSeriesFixture.h"
#include "support/ChartRoundTrip.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/classes/Filer.h"
#include "platform/classes/Stream.h"
#include "series/GanttSeries.h"

namespace vex {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

class GanttFixture : public test::MoreSeriesFixture {
 protected:
  // Two tasks on rows 0 and 1 of an axis from day 0 to day 20.
  TGanttSeries* TwoTasks() {
    auto* G = Add<TGanttSeries>();
    G->AddGanttTask(2, 6, 0, "A");
    G->AddGanttTask(8, 14, 1, "B");
    FixAxes(0, 20, -1, 2);
    return G;
  }
};

TEST_F(GanttFixture, TasksKeepTheirEndsAndLinksAndNothingCarriesOverToAPlainAdd) {
  auto* G = Add<TGanttSeries>();
  EXPECT_EQ(G->AddGanttTask(10, 15, 2, "Build"), 0);
  EXPECT_EQ(G->AddGanttTaskColor(3, 7, 1, "Plan", clRed), 0);  // an earlier start goes first
  EXPECT_EQ(G->EndValues()->Value(0), 7);
  EXPECT_EQ(G->EndValues()->Value(1), 15);
  EXPECT_EQ(G->NextTask()->Value(0), -1);
  EXPECT_EQ(G->PointColor(0), clRed);
  EXPECT_EQ(G->GetXLabel(1), "Build");
  // A plain add leaves the task without an end (not the previous task's) and without a link.
  int I = G->AddXY(20, 3);
  EXPECT_TRUE(std::isnan(G->EndValues()->Value(I)));
  EXPECT_EQ(G->NextTask()->Value(I), -1);
  EXPECT_EQ(G->EndValues()->Name(), "End");
  EXPECT_EQ(G->NextTask()->Name(), "NextTask");
  EXPECT_EQ(G->StartValues(), G->XValues());
  EXPECT_TRUE(G->StartValues()->DateTime());
  EXPECT_TRUE(G->EndValues()->DateTime());
  EXPECT_EQ(G->MandatoryValueList(), G->XValues());
}

TEST_F(GanttFixture, EachTaskIsABarFromItsStartToItsEnd) {
  auto* G = TwoTasks();
  G->Pointer()->SetVertSize(5);
  Draw();
  auto Bars = Calls("Rectangle");
  ASSERT_EQ(Bars.size(), 2u);
  for (int I = 0; I < 2; ++I) {
    int X0 = G->CalcXPos(I), X1 = G->EndPosition(I), Y = G->CalcYPos(I), H = (X1 - X0) / 2;
    EXPECT_EQ(Bars[static_cast<size_t>(I)].Args, (std::vector<int>{X0, Y - 5, X0 + 2 * H + 1, Y + 6})) << I;
  }
  // A task without an end is a bar of no length at its start.
  G->AddXY(16, 0);
  Draw();
  Bars = Calls("Rectangle");
  ASSERT_EQ(Bars.size(), 3u);
  EXPECT_EQ(Bars[2].Args[0] + 1, Bars[2].Args[2]);
}

TEST_F(GanttFixture, ATaskThatEndsBeforeItStartsRunsBackAndIsNeverHit) {
  auto* G = Add<TGanttSeries>();
  G->AddGanttTask(10, 4, 0, "Backwards");
  FixAxes(0, 20, -1, 1);
  ASSERT_NO_THROW(Draw());
  auto Bars = Calls("Rectangle");
  ASSERT_EQ(Bars.size(), 1u);
  // Between the end's pixel (left) and the start's.
  int Left = std::min(Bars[0].Args[0], Bars[0].Args[2]), Right = std::max(Bars[0].Args[0], Bars[0].Args[2]);
  EXPECT_NEAR(Left, G->EndPosition(0), 1);
  EXPECT_NEAR(Right, G->CalcXPos(0), 1);
  // Only its start point itself answers a click.
  int X0 = G->CalcXPos(0), Y = G->CalcYPos(0);
  for (int X = 0; X < 400; ++X) EXPECT_EQ(G->Clicked(X, Y), X == X0 ? 0 : -1) << X;
}

TEST_F(GanttFixture, OnlyALinkToAnExistingTaskDrawsAConnectingLine) {
  auto* G = TwoTasks();
  struct {
    double Next;
    bool Drawn;
  } const Cases[] = {{-1, false}, {-3, false}, {2, false},  {1e300, false}, {NaN, false},  {1, true},
                     {0, true},   {0.6, true}, {1.4, true}, {-0.4, true},   {-0.6, false}, {1.6, false}};
  for (const auto& C : Cases) {
    G->NextTask()->SetValue(0, C.Next);
    ASSERT_NO_THROW(Draw());
    EXPECT_EQ(Calls("LineAtDepth").size(), C.Drawn ? 1u : 0u) << C.Next;
  }
  // Task 0 leads to task 1: from its end along its row, down halfway, across to task 1's start.
  G->NextTask()->SetValue(0, 1);
  Draw();
  int X1 = G->EndPosition(0), Y = G->CalcYPos(0), XN = G->CalcXPos(1), YN = G->CalcYPos(1);
  int M = X1 + (XN - X1) / 2;
  auto First = Calls("LineAtDepth"), Rest = Calls("LineTo3D");
  ASSERT_EQ(First.size(), 1u);
  EXPECT_EQ(First[0].Args, (std::vector<int>{X1, Y, M, Y, G->DepthMiddle}));
  ASSERT_EQ(Rest.size(), 2u);
  EXPECT_EQ(Rest[0].Args, (std::vector<int>{M, YN, G->DepthMiddle}));
  EXPECT_EQ(Rest[1].Args, (std::vector<int>{XN, YN, G->DepthMiddle}));
  // A hidden connecting pen draws none.
  G->ConnectingPen()->SetVisible(false);
  Draw();
  EXPECT_TRUE(Calls("LineAtDepth").empty());
}

TEST_F(GanttFixture, AClickAnywhereOnABarFindsItsTask) {
  auto* G = TwoTasks();
  G->Pointer()->SetVertSize(4);
  Draw();
  int X0 = G->CalcXPos(1), X1 = G->EndPosition(1), Y = G->CalcYPos(1);
  for (int X : {X0, (X0 + X1) / 2, X1}) {
    EXPECT_EQ(G->Clicked(X, Y), 1) << X;
    EXPECT_EQ(G->Clicked(X, Y + 3), 1) << X;
    EXPECT_EQ(G->Clicked(X, Y - 3), 1) << X;
    EXPECT_EQ(G->Clicked(X, Y + 4), -1) << X;
  }
  EXPECT_EQ(G->Clicked(X0 - 1, Y), -1);
  EXPECT_EQ(G->Clicked(X1 + 1, Y), -1);
  // Only while the bars are shown.
  G->Pointer()->SetVisible(false);
  EXPECT_EQ(G->Clicked((X0 + X1) / 2, Y), -1);
}

TEST_F(GanttFixture, TheDateAxisReachesTheLatestEnd) {
  auto* G = Add<TGanttSeries>();
  G->AddGanttTask(46000, 46030, 0);
  G->AddGanttTask(46010, 46012, 1);
  EXPECT_EQ(G->MaxXValue(), 46030);
  Chart.Draw(Bitmap.Canvas(), {0, 0, 400, 300});
  EXPECT_GE(Chart.BottomAxis()->Maximum(), 46030);
  // Tasks without an end do not pull the axis back to day 0.
  auto* Loose = Add<TGanttSeries>();
  Loose->AddXY(46005, 2);
  EXPECT_EQ(Loose->MaxXValue(), 46005);
}

TEST_F(GanttFixture, MarksSitOnTheMiddleOfTheirBars) {
  auto* G = TwoTasks();
  G->Marks()->SetVisible(true);
  Draw();
  const TSeriesMarkPosition* P = G->Marks()->Positions().Position(1);
  ASSERT_NE(P, nullptr);
  int Middle = (G->CalcXPos(1) + G->EndPosition(1)) / 2;
  EXPECT_NEAR(P->BoxTopLeft.X + P->Width / 2, Middle, 2);
  EXPECT_NEAR(P->BoxTopLeft.Y + P->Height / 2, G->CalcYPos(1), 2);
}

TEST(GanttSeries, SampleTasksAreOneMoreThanAskedAndSomeAreLinked) {
  TChart Chart(nullptr);
  auto* G = new TGanttSeries(nullptr);
  G->SetParentChart(&Chart);
  G->FillSampleValues(5);
  EXPECT_EQ(G->Count(), 6);
  // At most 10 to 29 tasks and one more; the eleventh starts after the first has ended, so some
  // task always leads to another.
  G->FillSampleValues(100);
  ASSERT_GE(G->Count(), 11);
  ASSERT_LE(G->Count(), 30);
  int Links = 0;
  for (int I = 0; I < G->Count(); ++I) {
    EXPECT_GT(G->EndValues()->Value(I), G->StartValues()->Value(I));
    double N = G->NextTask()->Value(I);
    EXPECT_TRUE(N == -1 || (N >= 0 && N < G->Count())) << I << " " << N;
    Links += G->NextTaskIndex(I) >= 0;
  }
  EXPECT_GE(Links, 1);
  // No generator here refuses a count it cannot use.
  EXPECT_NO_THROW(G->FillSampleValues(0));
  EXPECT_NO_THROW(G->FillSampleValues(-3));
}

TEST(GanttSeries, CopiesAndStreamsKeepTheConnectingPenAndTheTasks) {
  TComponent Form(nullptr);
  TChart* Chart = new TChart(&Form);
  Chart->SetName("Chart1");
  auto* G = new TGanttSeries(&Form);
  G->SetName("Plan");
  G->SetParentChart(Chart);
  G->AddGanttTask(1, 5, 0, "A");
  G->AddGanttTask(6, 9, 1, "B");
  G->ConnectingPen()->SetColor(clRed);
  G->ConnectingPen()->SetWidth(3);
  G->SetColorEachPoint(false);

  TGanttSeries Copy(nullptr);
  Copy.Assign(G);
  EXPECT_EQ(Copy.ConnectingPen()->Color(), clRed);
  EXPECT_EQ(Copy.ConnectingPen()->Width(), 3);
  ASSERT_EQ(Copy.Count(), 2);
  EXPECT_EQ(Copy.EndValues()->Value(1), 9);
  EXPECT_FALSE(Copy.ColorEachPoint());

  TComponent Form2(nullptr);
  TChart* Read = test::ReadBackChart(*Chart, Form2);
  ASSERT_EQ(Read->SeriesCount(), 1);
  auto* R = dynamic_cast<TGanttSeries*>(Read->GetSeries(0));
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->ConnectingPen()->Width(), 3);
  EXPECT_FALSE(R->ColorEachPoint());
  EXPECT_TRUE(R->IsValidSourceOf(G));
  EXPECT_FALSE(R->IsValidSourceOf(nullptr));
}

}  // namespace
}  // namespace vex
