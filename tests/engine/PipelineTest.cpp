// The draw pipeline: the order of its steps, Z order and depth slots, shared slots drawn value by
// value, and the axes under or over the series.
#include <gtest/gtest.h>

#include "engine/AxisPanel.h"
#include "platform/graphics/RecordingCanvas.h"
#include "support/ScopedSetting.h"
#include "support/TestChart.h"

namespace vex {
namespace {

// Points at the running test's Steps between SetUp and TearDown and is null otherwise, so a hook
// that fires while the fixture's members are being destroyed logs nothing.
std::vector<std::string>* Log = nullptr;

void Note(const std::string& Step) {
  if (Log) Log->push_back(Step);
}

// A chart whose own steps write to the log.
class TLoggingChart : public test::TTestChart {
 public:
  using TTestChart::TTestChart;
  void DrawBackground(const TRect&) override { Note("background"); }
  void DrawTitleFootLegend() override { Note("titles"); }
  int WidthAtLayout = 0;  // the plot width the depth is computed from, before the axes take room
  // Still lays the axes out through LayoutAxes, unlike the other overrides here, which only log.
  // PlotWidth has to be read first, because the layout narrows it.
  void LayoutAxesRect() override {
    Note("layout");
    WidthAtLayout = PlotWidth;
    LayoutAxes(0);
  }
  void ReserveSeriesMargins() override { Note("margins"); }
  void DrawChartWalls() override { Note("walls"); }
};

// A series that logs its hooks and the values it draws.
class TLoggingSeries : public TChartSeries {
 public:
  using TChartSeries::TChartSeries;
  void DoBeforeDrawChart() override { Note(Name() + " before chart"); }
  // Puts nothing on the canvas, so a test follows the values through the log and not through the
  // recorded output.
  void DrawValue(int I) override { Note(Name() + " " + std::to_string(I)); }
};

class Pipeline : public ::testing::Test {
 protected:
  void SetUp() override {
    Log = &Steps;
    Chart.SetView3D(false);
    Chart.OnBeforeDrawAxes = [](TObject*) { Note("axes"); };
    Chart.OnBeforeDrawSeries = [](TObject*) { Note("series"); };
    Chart.OnAfterDraw = [](TObject*) { Note("after draw"); };
  }
  void TearDown() override { Log = nullptr; }
  // Gives points (0, 1), (1, 2) and so on. The two handlers capture Name by value because they run
  // during a later Draw, after the parameter is gone.
  TLoggingSeries* AddSeries(const std::string& Name, int Points) {
    auto* S = new TLoggingSeries(nullptr);
    S->SetName(Name);
    S->SetParentChart(&Chart);
    for (int I = 0; I < Points; ++I) S->AddXY(I, I + 1);
    S->BeforeDrawValues = [Name](TObject*) { Note(Name + " before values"); };
    S->AfterDrawValues = [Name](TObject*) { Note(Name + " after values"); };
    return S;
  }
  // Steps holds the latest draw only, without anything logged while the series were set up. Rec is
  // not cleared here, so a test that compares the canvas between two draws must clear it itself.
  void Draw() {
    Steps.clear();
    Chart.SetUseBuffer(false);
    Chart.Draw(&Rec, {0, 0, 400, 250});
  }
  std::vector<std::string> Steps;
  TLoggingChart Chart{nullptr};
  TRecordingCanvas Rec{400, 250};
};

TEST_F(Pipeline, StepsRunInTheirFixedOrder) {
  AddSeries("A", 2);
  Draw();
  EXPECT_EQ(Steps, (std::vector<std::string>{"background", "A before chart", "titles", "layout", "margins",
                                             "walls", "axes", "series", "A before values", "A 0", "A 1",
                                             "A after values", "after draw"}));
}

TEST_F(Pipeline, WithoutSeriesNoAxisIsDrawn) {
  Draw();
  EXPECT_EQ(Steps, (std::vector<std::string>{"background", "titles", "layout", "margins", "walls", "axes",
                                             "series", "after draw"}));
  // The axes step is announced even with no series, so the log alone can't show that the axes were
  // left out. The titles override draws no text either, which leaves axis labels out of the
  // recording too.
  for (TCustomChartAxis* A : Chart.AllAxes()) EXPECT_FALSE(Chart.AxisShown(A));
  EXPECT_TRUE(Rec.RecordsOf(rkTextOut).empty());
}

TEST_F(Pipeline, AxesOverTheSeriesWhenAsked) {
  AddSeries("A", 1);
  {
    TScopedSetting<bool> AxesOver(AxesUnderSeries, false);
    Draw();
  }
  auto At = [&](const std::string& S) { return std::find(Steps.begin(), Steps.end(), S) - Steps.begin(); };
  EXPECT_GT(At("axes"), At("A after values"));
}

TEST_F(Pipeline, ZOrderPutsTheFirstSeriesDeepest) {
  Chart.SetView3D(true);
  auto* A = AddSeries("A", 1);
  auto* B = AddSeries("B", 1);
  auto* C = AddSeries("C", 1);
  Draw();
  EXPECT_EQ(A->ZOrder, 2);
  EXPECT_EQ(C->ZOrder, 0);
  EXPECT_EQ(Chart.DepthWidth, 3 * Chart.SeriesDepth);
  // Slot n spans n to n + 1 times SeriesDepth. With a depth of 6, A in slot 2 takes 12 to 18, B's
  // middle is (6 + 12) / 2 = 9, and C starts at 0.
  EXPECT_EQ(A->DepthStart, 2 * Chart.SeriesDepth);
  EXPECT_EQ(A->DepthEnd, 3 * Chart.SeriesDepth);
  EXPECT_EQ(B->DepthMiddle, (Chart.SeriesDepth + 2 * Chart.SeriesDepth) / 2);
  EXPECT_EQ(C->Marks()->DepthPosition, C->DepthMiddle);
}

TEST_F(Pipeline, SeriesDepthFollowsThePlotWidthAndTheView) {
  Chart.SetView3D(true);
  AddSeries("A", 1);
  Draw();
  // The margin is 12 pixels on each side: 400 - 24 = 376. The depth is then 5.64 rounded to 6, and
  // without the orthogonal view the factor doubles, giving 11.28 rounded to 11.
  EXPECT_EQ(Chart.WidthAtLayout, 376);  // 400 less the 3 % margins
  EXPECT_EQ(Chart.SeriesDepth, 6);      // Round(376 * 0.015)
  Chart.View3DOptions()->SetOrthogonal(false);
  Draw();
  EXPECT_EQ(Chart.SeriesDepth, 11);  // Round(376 * 0.03)
}

TEST_F(Pipeline, SeriesSharingASlotAreInterleavedFromTheSmallestFirstIndex) {
  Chart.SetView3D(true);
  Chart.UseZOrder = false;  // every series in slot 0
  AddSeries("A", 2);
  AddSeries("B", 3);
  Draw();
  std::vector<std::string> Values;
  // Keeps entries such as "A 0" and drops "A before values". This relies on one-letter series
  // names and indexes below 10.
  for (const std::string& S : Steps)
    if (S.size() == 3 && S[1] == ' ' && std::isdigit(static_cast<unsigned char>(S[2]))) Values.push_back(S);
  EXPECT_EQ(Values, (std::vector<std::string>{"A 0", "B 0", "A 1", "B 1", "B 2"}));
}

TEST_F(Pipeline, SeriesAreClippedToThePlotRectangleWhenAsked) {
  AddSeries("A", 2);
  // Reads PlotRect at each call, so it compares against the latest layout.
  auto ClippedToPlot = [&] {
    const TRect& P = Chart.PlotRect;
    TRect Inset{P.Left + 1, P.Top + 1, P.Right, P.Bottom - 1};  // the 2D box clip
    for (const TCanvasRecord* R : Rec.RecordsOf(rkClip))
      if (R->Clip.Kind == TClipRegion::ckRect && R->Clip.Rect == Inset) return true;
    return false;
  };
  Draw();
  EXPECT_TRUE(ClippedToPlot());
  Chart.SetClipPoints(false);
  // Without this the clip recorded by the first draw would still be found.
  Rec.Clear();
  Draw();
  EXPECT_FALSE(ClippedToPlot());
}

}  // namespace
}  // namespace vex
