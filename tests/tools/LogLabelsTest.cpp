// Labels of logarithmic axes at 1, 2 and 5 times the powers of ten.
#include <gtest/gtest.h>

#include <cmath>

#include "chart/Chart.h"
#include "platform/graphics/RecordingCanvas.h"
#include "series/LineSeries.h"
#include "tools/LogLabels.h"

namespace vex::tool {
namespace {

// Tests the 1-2-5 label steps twice, first through the stepping function on bare numbers and then
// on a chart whose left axis has been given them. The chart draws into a canvas that records its
// calls. The labels of the two axes are told apart by where their text was placed against the plot
// rectangle.
TEST(LogLabels, StepThroughOneTwoAndFiveOfEachDecade) {
  struct Case {
    double Value;
    // True lets the value itself be the answer when it is already a label (100 gives 100); false
    // asks for the next one above (100 gives 200).
    bool First;
    double Next;
  };
  const Case Cases[] = {
      {100, true, 100},
      {150, true, 200},
      {100, false, 200},
      {200, false, 500},
      {500, false, 1000},
      {0.03, true, 0.05},
      {999.9999999999, true, 1000},
      {7e5, false, 1e6},
      {0, true, 1},
      {-5, false, 1},
      {NAN, true, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Value);
    // The tolerance grows with the expected value: 1e-6 at 1,000,000 but 5e-14 at 0.05.
    EXPECT_NEAR(NextLogLabel(C.Value, C.First), C.Next, C.Next * 1e-12);
  }
}

TEST(LogLabels, TheLogarithmicAxisIsLabelledAtThoseValuesOnly) {
  TChart Chart{nullptr};
  Chart.SetBounds(0, 0, 400, 300);
  Chart.SetView3D(false);
  Chart.SetUseBuffer(false);  // the drawing goes to the recording canvas itself
  Chart.Legend()->SetVisible(false);
  auto* L = new TLineSeries(nullptr);
  L->SetParentChart(&Chart);
  for (int I = 0; I <= 10; ++I) L->AddXY(I, 100 * std::pow(3.0, I));  // 100 .. 5,904,900
  Chart.LeftAxis()->SetLogarithmic(true);
  UseLogarithmicLabels(Chart, Chart.LeftAxis());
  TRecordingCanvas Rec{400, 300};
  Chart.Draw(&Rec, {0, 0, 400, 300});
  std::vector<std::string> Left;
  for (const TCanvasRecord* R : Rec.RecordsOf(rkTextOut))
    if (R->At.X < Chart.PlotRect.Left) Left.push_back(R->Text);
  const std::vector<std::string> Expected = {"100",     "200",     "500",       "1,000",     "2,000",
                                             "5,000",   "10,000",  "20,000",    "50,000",    "100,000",
                                             "200,000", "500,000", "1,000,000", "2,000,000", "5,000,000"};
  EXPECT_EQ(Left, Expected);
  // The bottom axis keeps its own, evenly stepped labels.
  std::vector<int> Bottom;
  for (const TCanvasRecord* R : Rec.RecordsOf(rkTextOut))
    if (R->At.Y > Chart.PlotRect.Bottom) Bottom.push_back(std::stoi(R->Text));
  // Three labels give two gaps, the fewest that can show an even step.
  ASSERT_GE(Bottom.size(), 3u);
  for (size_t I = 2; I < Bottom.size(); ++I) EXPECT_EQ(Bottom[I] - Bottom[I - 1], Bottom[1] - Bottom[0]);
}

}  // namespace
}  // namespace vex::tool
