// The demo window on the offscreen platform: the chart follows the window, the chooser and the
// switches change it, the status bar follows the mouse; and when a window can be opened at all.
#include <gtest/gtest.h>

#include <string>

#include "series/BarSeries.h"
#include "support/ScopedSetting.h"
#include "tools/DemoWindow.h"

namespace vex::tool {
namespace {

// The title tells the tests which chart was built, and the point labels are what the status bar
// shows in place of the X values.
void OneBar(TChart& C, bool In3D, const std::string& Title) {
  C.SetView3D(In3D);
  C.Title()->SetText({Title});
  auto* S = new TBarSeries(nullptr);
  S->SetTitle("Bars");
  S->SetParentChart(&C);
  S->AddXY(1, 10, "one");
  S->AddXY(2, 20, "two");
}

// The names are lower case and the titles capitalised, so a test can tell the chooser's name from
// the chart's own title.
std::vector<TDemoChart> TwoCharts() {
  return {{"flat", [](TChart& C) { OneBar(C, false, "Flat"); }},
          {"deep", [](TChart& C) { OneBar(C, true, "Deep"); }}};
}

TEST(DemoWindow, TheChartFillsTheWindowAndFollowsItsSize) {
  TDemoWindow W(TwoCharts());
  W.Show();
  W.Resize(700, 500);
  // The new size is read only after the window has settled; before that the chart may still have
  // its old one.
  TDemoWindow::Settle();
  int Width = W.Chart().Width(), Height = W.Chart().Height();
  EXPECT_GT(Width, 600);
  EXPECT_GT(Height, 350);
  W.Resize(500, 400);
  TDemoWindow::Settle();
  // What surrounds the chart takes the same space at both sizes, so the chart shrinks by exactly
  // what the window does: 700 to 500 is 200, and 500 to 400 is 100.
  EXPECT_EQ(W.Chart().Width(), Width - 200);
  EXPECT_EQ(W.Chart().Height(), Height - 100);
}

TEST(DemoWindow, TheChooserAndTheSwitchesChangeTheChart) {
  TDemoWindow W(TwoCharts());
  W.Show();
  TDemoWindow::Settle();
  EXPECT_EQ(W.ChartCount(), 2);
  EXPECT_EQ(W.Chart().Title()->Text().at(0), "Flat");
  EXPECT_EQ(W.StatusText(), "flat");
  int Width = W.Chart().Width();
  W.SelectChart(1);
  EXPECT_EQ(W.ChartIndex(), 1);
  EXPECT_EQ(W.Chart().Title()->Text().at(0), "Deep");
  EXPECT_TRUE(W.Chart().View3D());
  EXPECT_EQ(W.Chart().Width(), Width);  // a new chart takes the place of the old one
  // The second chart is built in 3D, so switching it off is a real change.
  W.SetView3D(false);
  EXPECT_FALSE(W.Chart().View3D());
  W.SetLegendVisible(false);
  EXPECT_FALSE(W.Chart().Legend()->Visible());
  // With two charts the valid indexes are 0 and 1, so 2 is the first one out of range.
  EXPECT_THROW(W.SelectChart(2), std::out_of_range);
  EXPECT_THROW(TDemoWindow({}), std::invalid_argument);
}

TEST(DemoWindow, TheStatusBarTellsWhatLiesUnderTheMouse) {
  TDemoWindow W(TwoCharts());
  W.Show();
  TDemoWindow::Settle();
  TChart& C = W.Chart();
  C.Repaint();  // the hit tests use what the last drawing left behind
  // The cast holds because OneBar adds a single series, a TBarSeries.
  auto* Bars = static_cast<TBarSeries*>(C.GetSeries(0));
  TRect R = Bars->BarBounds(1);
  C.SendMouseMove({}, (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  EXPECT_EQ(W.StatusText(), "Bars: two = 20");
  // The corner lies on no part of the chart, so the text must be cleared rather than left from the
  // bar.
  C.SendMouseMove({}, 1, 1);
  EXPECT_EQ(W.StatusText(), "");
}

TEST(DemoWindow, AWindowNeedsADisplayThatAnswers) {
  struct Case {
    const char* Platform;
    const char* Display;
    const char* Wayland;
    const char* Reason;
  };
  // The first two rows set DISPLAY and still expect the platform as the reason, so the platform is
  // judged first. Unset and empty variables must give the same answer.
  const Case Cases[] = {
      {"offscreen", ":0", nullptr, "QT_QPA_PLATFORM is offscreen, which draws without a screen"},
      {"minimal", ":0", nullptr, "QT_QPA_PLATFORM is minimal, which draws without a screen"},
      {nullptr, nullptr, nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"", "", "", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"xcb", ":4093", nullptr, "the X display :4093 does not answer"},
      {nullptr, nullptr, "vexplot-no-such-wayland-0",
       "the Wayland display vexplot-no-such-wayland-0 does not answer"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Reason);
    TScopedEnvironment Env;
    // All three variables are set for every row, so neither the machine's own environment nor the
    // row before decides the result.
    Env.Set("QT_QPA_PLATFORM", C.Platform);
    Env.Set("DISPLAY", C.Display);
    Env.Set("WAYLAND_DISPLAY", C.Wayland);
    std::string Reason;
    EXPECT_FALSE(DisplayAvailable(Reason));
    EXPECT_EQ(Reason, C.Reason);
  }
}

}  // namespace
}  // namespace vex::tool
