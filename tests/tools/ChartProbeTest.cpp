// What the demo window's status bar tells about the point under the mouse, on a drawn chart.
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "series/BarSeries.h"
#include "tools/ChartProbe.h"

namespace vex::tool {
namespace {

class ChartProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    Chart.SetBounds(0, 0, 500, 320);
    Chart.SetView3D(false);
    Chart.Title()->SetText({"Probe"});
    Chart.Foot()->SetText({"Foot note"});
    const char* Titles[] = {"North", "South"};
    for (int S = 0; S < 2; ++S) {
      Bars[S] = new TBarSeries(nullptr);  // freed by the chart
      Bars[S]->SetTitle(Titles[S]);
      Bars[S]->SetParentChart(&Chart);
      for (int Q = 0; Q < 3; ++Q) Bars[S]->AddXY(Q, 10 * (Q + 1) + S * 5, "Q" + std::to_string(Q + 1));
    }
  }
  void Draw() { Chart.Draw(Bitmap.Canvas(), {0, 0, 500, 320}); }
  TPoint Centre(const TRect& R) const { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  std::string At(TPoint P) { return DescribeChartPoint(Chart, P.X, P.Y); }

  TChart Chart{nullptr};
  TBitmap Bitmap{500, 320};
  TBarSeries* Bars[2] = {};
};

TEST_F(ChartProbe, NamesEachPartOfTheChartUnderTheMouse) {
  Draw();
  EXPECT_EQ(At(Centre(Bars[1]->BarBounds(2))), "South: Q3 = 35");
  EXPECT_EQ(At(Centre(Bars[0]->BarBounds(0))), "North: Q1 = 10");
  const TChartAxis& Left = *Chart.LeftAxis();
  // The axis' value under the mouse, to the pixel.
  std::string OnAxis = At({Left.AxisPixel, Left.CalcPosValue(20)});
  ASSERT_EQ(OnAxis.rfind("Left Axis: ", 0), 0u) << OnAxis;
  EXPECT_NEAR(std::stod(OnAxis.substr(11)), 20, 0.2);
  EXPECT_EQ(At(Centre(Chart.Title()->TitleRect)), "Title");
  EXPECT_EQ(At(Centre(Chart.Foot()->TitleRect)), "Foot");
  // Between the bars: the plot area with the axes' values there.
  TRect Gap{Bars[1]->BarBounds(0).Right, Chart.PlotRect.Top, Bars[0]->BarBounds(1).Left,
            Chart.PlotRect.Top + 20};
  EXPECT_EQ(At(Centre(Gap)).rfind("Plot: 0.", 0), 0u) << At(Centre(Gap));
  const TRect& L = Chart.Legend()->LegendRect;
  EXPECT_EQ(At({L.Left + 10, L.Top + 2}), "Legend: North");
  EXPECT_EQ(At({2, 2}), "");
}

TEST_F(ChartProbe, BarsAreFoundOnTheirFrontFaceIn3D) {
  Chart.SetView3D(true);
  Draw();
  // The front face of the front series' bar, where the screen shows it.
  TRect R = Bars[1]->BarBounds(1);
  TPoint P =
      Chart.Canvas()->ProjectPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2, Bars[1]->DepthStart);
  EXPECT_EQ(At(P), "South: Q2 = 25");
}

TEST_F(ChartProbe, HorizontalBarsTellTheirLengthAsTheirValue) {
  Chart.DestroyAllSeries();
  auto* H = new THorizBarSeries(nullptr);  // freed by the chart
  H->SetTitle("Commute");
  H->SetParentChart(&Chart);
  H->AddXY(14, 0, "Walk");
  H->AddXY(26, 1);
  Draw();
  EXPECT_EQ(At(Centre(H->BarBounds(0))), "Commute: Walk = 14");
  EXPECT_EQ(At(Centre(H->BarBounds(1))), "Commute: 1 = 26");
}

TEST_F(ChartProbe, AChartWithoutActiveSeriesHasNoPlotArea) {
  Bars[0]->SetActive(false);
  Bars[1]->SetActive(false);
  Draw();
  EXPECT_EQ(At(Centre(Chart.PlotRect)), "");
  EXPECT_EQ(At(Centre(Chart.Title()->TitleRect)), "Title");
}

}  // namespace
}  // namespace vex::tool
