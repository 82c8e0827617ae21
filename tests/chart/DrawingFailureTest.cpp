// A host's event handler that throws in the middle of a drawing: the chart's canvas is left as a
// finished drawing leaves it (unclipped, aligned, at rest, projecting in 3D), and the next drawing
// is the one a chart that never failed draws.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "platform/graphics/Bitmap.h"

namespace vex {
namespace {

constexpr int kWidth = 400, kHeight = 300;

struct THostError : std::runtime_error {
  THostError() : std::runtime_error("the host's handler failed") {}
};

// A 3D chart drawn through its off-screen buffer, with a legend of two series whose marks are
// clipped to the plot and axes with value labels: every handler of the table below runs while
// the drawing has the canvas' state changed. A handler installed by a case throws once it is
// armed and for as long as Failing holds.
struct TFailingChart {
  TFailingChart() {
    Chart.SetView3D(true);
    Chart.Title()->SetText({"Before"});
    for (int K = 0; K < 2; ++K) {
      TChartSeries& S = *Series.emplace_back(std::make_unique<TChartSeries>(nullptr));
      S.SetTitle(K == 0 ? "North" : "South");
      S.SetParentChart(&Chart);
      S.Marks()->SetVisible(true);
      S.Marks()->SetClip(true);
      for (int I = 0; I < 6; ++I) S.AddXY(I, 10 + 7 * ((I + K) % 4));
    }
  }
  void FailHere() const {
    if (Failing && Armed) throw THostError();
  }
  std::unique_ptr<TBitmap> Draw() {
    auto B = std::make_unique<TBitmap>(kWidth, kHeight);
    Chart.Draw(B->Canvas(), {0, 0, kWidth, kHeight});
    return B;
  }

  TChart Chart{nullptr};
  std::vector<std::unique_ptr<TChartSeries>> Series;
  bool Failing = true;
  bool Armed = true;
};

// The state of the chart's drawing canvas between two drawings.
struct TCanvasState {
  TClipRegion Clip;
  unsigned Align;
  TPenData Pen;
  TBrushData Brush;
  int BackMode;
  bool Is3D;
};

TCanvasState StateOf(TChart& Chart) {
  TVexCanvas3D& C = *Chart.Canvas();
  TCanvas& B = *C.Bitmap()->Canvas();
  return {B.ClipRegion(), B.TextAlign(), B.Pen()->Data(), B.Brush()->Data(), B.BackMode(), C.Is3D};
}

::testing::AssertionResult SamePicture(const TBitmap& A, const TBitmap& B) {
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X)
      if (A.Pixel(X, Y) != B.Pixel(X, Y))
        return ::testing::AssertionFailure() << "the pictures differ first at (" << X << ", " << Y << ")";
  return ::testing::AssertionSuccess();
}

TEST(DrawingFailure, AThrowingHandlerLeavesTheCanvasAsItWasAndTheNextPictureWhole) {
  struct TCase {
    const char* Handler;
    bool ArmedFromStart;  // else armed by the step that precedes the one the handler runs in
    std::function<void(TFailingChart&)> Install;
  };
  const TCase Cases[] = {
      {"OnGetMarkText while the marks are drawn", false,
       [](TFailingChart& F) {
         F.Series[0]->BeforeDrawValues = [&F](TObject*) { F.Armed = true; };
         F.Series[0]->OnGetMarkText = [&F](TChartSeries*, int, std::string&) { F.FailHere(); };
       }},
      {"OnGetAxisLabel while the axes take their room", true,
       [](TFailingChart& F) {
         F.Chart.OnGetAxisLabel = [&F](TChartAxis*, TChartSeries*, int, std::string&) { F.FailHere(); };
       }},
      {"OnGetAxisLabel while the axes are drawn", false,
       [](TFailingChart& F) {
         F.Chart.OnBeforeDrawAxes = [&F](TObject*) { F.Armed = true; };
         F.Chart.OnGetAxisLabel = [&F](TChartAxis*, TChartSeries*, int, std::string&) { F.FailHere(); };
       }},
      {"OnGetLegendText while the legend is laid out", true,
       [](TFailingChart& F) {
         F.Chart.OnGetLegendText = [&F](TCustomAxisPanel*, TLegendStyle, int, std::string&) { F.FailHere(); };
       }},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Handler);
    TFailingChart Failed, Reference;
    K.Install(Failed);
    // A first picture that succeeds leaves the canvas at rest.
    Failed.Failing = false;
    Failed.Draw();
    const TCanvasState Before = StateOf(Failed.Chart);
    Failed.Failing = true;
    Failed.Armed = K.ArmedFromStart;
    EXPECT_THROW(Failed.Draw(), THostError);

    const TCanvasState After = StateOf(Failed.Chart);
    EXPECT_TRUE(After.Clip == Before.Clip) << "clip kind " << After.Clip.Kind;
    EXPECT_EQ(After.Align, Before.Align);
    EXPECT_TRUE(After.Pen == Before.Pen) << "pen colour " << After.Pen.Color;
    EXPECT_TRUE(After.Brush == Before.Brush) << "brush colour " << After.Brush.Color;
    EXPECT_EQ(After.BackMode, Before.BackMode);
    EXPECT_EQ(After.Is3D, Before.Is3D);

    // The host recovers and changes the title, outside the plot: the next picture shows it as a
    // chart that never failed does.
    Failed.Failing = false;
    for (TFailingChart* F : {&Failed, &Reference}) F->Chart.Title()->SetText({"After"});
    EXPECT_TRUE(SamePicture(*Failed.Draw(), *Reference.Draw()));
  }
}

}  // namespace
}  // namespace vex
