// Chart descriptions of Gantt, arrow, bubble, shape, wind rose and clock series: their point keys
// read into the model, the series they build (tasks in their places with their links, arrows,
// bubbles, the shape and its text, the clock's fixed time), and each mistake named with its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "series/ArrowSeries.h"
#include "series/BubbleSeries.h"
#include "series/GanttSeries.h"
#include "series/RoseSeries.h"
#include "series/ShapeSeries.h"
#include "tools/ChartDescription.h"
#include "tools/DescriptionTestSupport.h"

namespace vex::tool {
namespace {

std::string ErrorOf(const std::string& Rest) {
  return test::DescriptionError(test::Described(Rest), "m.vexplot", true);
}

// Links count tasks from 1 in the order of these lines, not by date. Task 1 is Build (10 March), 2
// is Design (2 March) and 3 has no name (5 March), so both links end at Build.
const char* const Text = R"(vexplot-chart: 1
series: gantt "Plan"
task: 2026-03-10 2026-03-20 1 "Build"
task: 2026-03-02 2026-03-09 0 "Design"
task: 2026-03-05 2026-03-12 2
link: 2 1
link: 3 1
series: arrow "Flow"
arrow: 0 0 2 1.5 "a"
arrow: 1 1 1 -1
series: bubble "Towns"
bubble: 3 40 2.5 "b"
series: shape "Note"
shape: diamond 10 80 40 50
text: Main office
text: "  second line"
series: wind-rose "Wind"
point: 0 5
point: 90 3
series: clock "Clock"
time: 10:09:35
)";

TEST(MoreSeriesDescription, EachKindBuildsItsSeriesFromItsOwnLines) {
  TChartDescription D = ParseChartDescription(Text, "m.vexplot");
  ASSERT_EQ(D.Series.size(), 6u);
  EXPECT_EQ(D.Series[0].Points.size(), 3u);
  EXPECT_TRUE(D.Series[0].DateTimeX);
  EXPECT_EQ(D.Series[0].More.Links.size(), 2u);
  EXPECT_EQ(D.Series[3].More.ShapeStyle, "diamond");
  EXPECT_EQ(D.Series[3].More.Text, (std::vector<std::string>{"Main office", "  second line"}));

  TChart Chart{nullptr};
  BuildChart(D, Chart, "m.vexplot");
  ASSERT_EQ(Chart.SeriesCount(), 6);
  // Tasks in the order of their starts; the links follow them there.
  auto* G = dynamic_cast<TGanttSeries*>(Chart.GetSeries(0));
  ASSERT_NE(G, nullptr);
  ASSERT_EQ(G->Count(), 3);
  EXPECT_EQ(G->GetXLabel(0), "Design");
  EXPECT_EQ(G->GetXLabel(2), "Build");
  // The end has moved with its task: 9 March is written on the second task line.
  EXPECT_EQ(G->EndValues()->Value(0), EncodeDate(2026, 3, 9));
  // Sorted by start, the tasks written as 2, 3, 1 get the indexes 0, 1, 2, so the link "2 1"
  // becomes 0 to 2 and "3 1" becomes 1 to 2.
  EXPECT_EQ(G->NextTaskIndex(0), 2);  // Design leads to Build
  EXPECT_EQ(G->NextTaskIndex(1), 2);  // and so does the unnamed task
  EXPECT_EQ(G->NextTaskIndex(2), -1);
  EXPECT_TRUE(G->EndValues()->DateTime());

  auto* A = dynamic_cast<TArrowSeries*>(Chart.GetSeries(1));
  ASSERT_NE(A, nullptr);
  ASSERT_EQ(A->Count(), 2);
  EXPECT_EQ(A->EndYValues()->Value(0), 1.5);
  EXPECT_EQ(A->EndYValues()->Value(1), -1);
  EXPECT_FALSE(A->EndXValues()->DateTime());

  auto* B = dynamic_cast<TBubbleSeries*>(Chart.GetSeries(2));
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(B->RadiusValues()->Value(0), 2.5);
  EXPECT_EQ(B->GetXLabel(0), "b");

  auto* S = dynamic_cast<TChartShape*>(Chart.GetSeries(3));
  ASSERT_NE(S, nullptr);
  // The shape's two points are opposite corners, (10, 80) and (40, 50), from the four numbers in
  // the order x0 y0 x1 y1.
  EXPECT_EQ(S->Count(), 2);
  EXPECT_EQ(S->Style(), chasDiamond);
  EXPECT_EQ(S->X0(), 10);
  EXPECT_EQ(S->Y1(), 50);
  EXPECT_EQ(S->Text().size(), 2u);

  auto* W = dynamic_cast<TWindRoseSeries*>(Chart.GetSeries(4));
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->Count(), 2);

  auto* C = dynamic_cast<TClockSeries*>(Chart.GetSeries(5));
  ASSERT_NE(C, nullptr);
  ASSERT_TRUE(C->OnGetTime);
  // Starts at midnight, so the expected 36,575 of 86,400 seconds, about 0.4233 of a day, can only
  // come from the handler.
  TDateTime T = 0;
  C->OnGetTime(C, T);
  EXPECT_DOUBLE_EQ(T, EncodeTime(10, 9, 35, 0));
  // A clock has one point although its description has no point lines.
  EXPECT_EQ(C->Count(), 1);
}

TEST(MoreSeriesDescription, ANowClockFollowsTheTimeOfDay) {
  TChartDescription D = ParseChartDescription("vexplot-chart: 1\nseries: clock C\ntime: now\n", "m");
  TChart Chart{nullptr};
  BuildChart(D, Chart, "m");
  auto* C = dynamic_cast<TClockSeries*>(Chart.GetSeries(0));
  ASSERT_NE(C, nullptr);
  // A fixed time is held in this handler, as the test above shows; "now" leaves it unset.
  EXPECT_FALSE(C->OnGetTime);
}

TEST(MoreSeriesDescription, MistakesAreNamedWithTheirLine) {
  struct {
    const char* Rest;
    // The start of the expected error, so a message may be cut short, as with the list of shapes.
    // A mistake in a line carries that line's number, while something absent from the whole series
    // carries the number of its series: line.
    const char* Message;
  } const Cases[] = {
      {"series: line L\ntask: 1 2 0\n",
       "m.vexplot:3: task: belongs to a gantt series; this series is a line"},
      {"series: gantt G\npoint: 1 2\n", "m.vexplot:3: a gantt series takes task: lines, not point:"},
      {"series: arrow A\nsample-values: 5\n",
       "m.vexplot:3: an arrow series takes arrow: lines, not sample-values:"},
      {"series: bubble B\nfunction: add X\nseries: line X\npoint: 1 1\n",
       "m.vexplot:3: a bubble series takes bubble: lines, not function:"},
      {"series: gantt G\n", "m.vexplot:2: the gantt series 'G' has no points (give task: lines)"},
      {"series: gantt G\ntask: 1 2 0\nlink: 1 3\n",
       "m.vexplot:4: link: the series 'G' has 1 tasks, no task 3"},
      {"series: gantt G\ntask: 1 2 0\nlink: 0 1\n",
       "m.vexplot:4: link: the first task is a task number from 1, found '0'"},
      {"series: gantt G\ntask: 2026-03-01 5 0\n",
       "m.vexplot:3: end is a number, but the x values of this series are dates"},
      {"series: gantt G\ntask: 1 2 0\ntask: 2026-03-01 2026-03-02 1\n",
       "m.vexplot:4: start is a date, but the x values of this series are numbers"},
      {"series: gantt G\ntask: 1 2\n", "m.vexplot:3: the row is missing"},
      {"series: arrow A\narrow: 1 2 3\n", "m.vexplot:3: y1 is missing"},
      {"series: bubble B\nbubble: 1 2 -1\n", "m.vexplot:3: the radius of a bubble is 0 or more, found -1"},
      {"series: bubble B\nbubble: 1 2 nan\n", "m.vexplot:3: the radius must be a finite number, found 'nan'"},
      {"series: shape S\nshape: hexagon 1 2 3 4\n", "m.vexplot:3: unknown shape 'hexagon' (the shapes are"},
      {"series: shape S\nshape: circle 1 2 3\n", "m.vexplot:3: y1 is missing"},
      {"series: shape S\nshape: circle 1 2 3 4 5\n", "m.vexplot:3: shape: takes a style and four numbers"},
      {"series: shape S\ntext: hello\n",
       "m.vexplot:2: the shape series 'S' has no points (give shape: lines)"},
      {"series: shape S\nshape: circle 1 2 3 4\nshape: line 1 2 3 4\n", "m.vexplot:4: "},
      {"series: clock C\n", "m.vexplot:2: the clock 'C' needs a time: line (HH:MM, HH:MM:SS or now)"},
      {"series: clock C\ntime: 25:00\n", "m.vexplot:3: a clock's time is HH:MM or HH:MM:SS"},
      {"series: clock C\ntime: 10:9\n", "m.vexplot:3: a clock's time is HH:MM or HH:MM:SS"},
      {"series: line L\ntime: 10:00\n",
       "m.vexplot:3: time: belongs to a clock series; this series is a line"},
  };
  for (const auto& C : Cases) {
    std::string E = ErrorOf(C.Rest);
    // Searching backwards from position 0 matches only at the very start. An empty E gives npos
    // and fails too.
    EXPECT_EQ(E.rfind(C.Message, 0), 0u) << C.Rest << "\n  got: " << E;
  }
  // The kinds are listed with the others.
  std::string Kinds;
  // Each name is followed by one space, so the search below needs the six kinds side by side and
  // in this order.
  for (const TSeriesKind& K : SeriesKinds()) Kinds += std::string(K.Name) + " ";
  EXPECT_NE(Kinds.find("gantt arrow bubble shape wind-rose clock"), std::string::npos) << Kinds;
}

}  // namespace
}  // namespace vex::tool
