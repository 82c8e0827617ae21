// The demo window answering the mouse and the keyboard through its real widgets, on the offscreen
// platform: zoom, undo and scroll with the mouse, the wheel and Escape, the pressed part and the
// shown ranges in the status bar, the hand cursor over the bars, the status cleared when the mouse
// leaves, Ctrl+Q, and the settings put back when the window goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <sstream>
#include <string>

#include "panel/VexProcs.h"
#include "platform/controls/Cursors.h"
#include "series/BarSeries.h"
#include "tools/DemoWindow.h"

namespace vex::tool {
namespace {

std::vector<TDemoChart> BarChart() {
  return {{"bars", [](TChart& C) {
             C.SetView3D(false);
             C.Title()->SetText({"Bars"});
             auto* S = new TBarSeries(&C);
             S->SetTitle("Bars");
             S->SetParentChart(&C);
             for (int I = 0; I < 8; ++I) S->AddXY(I, 10 + 7 * (I % 4), "b" + std::to_string(I));
           }}};
}

class DemoMouse : public ::testing::Test {
 protected:
  void SetUp() override {
    Window = std::make_unique<TDemoWindow>(BarChart());
    Window->Show();
    Window->Resize(700, 500);
    TDemoWindow::Settle();
    Chart().Repaint();
    W = Chart().HostWidget();
  }
  TChart& Chart() { return Window->Chart(); }
  QPoint Centre() const {
    const TRect& P = Window->Chart().PlotRect;
    return {(P.Left + P.Right) / 2, (P.Top + P.Bottom) / 2};
  }
  void DragFromTo(QPoint From, QPoint To, Qt::MouseButton B = Qt::LeftButton) {
    QTest::mousePress(W, B, {}, From);
    QTest::mouseMove(W, (From + To) / 2);
    QTest::mouseMove(W, To);
    QTest::mouseRelease(W, B, {}, To);
    TDemoWindow::Settle();
  }
  void Hover(QPoint P) {
    QMouseEvent E(QEvent::MouseMove, QPointF(P), W->mapToGlobal(QPointF(P)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(W, &E);
  }
  std::unique_ptr<TDemoWindow> Window;
  QWidget* W = nullptr;
};

TEST_F(DemoMouse, ALeftDragZoomsADragBackUndoesAndARightDragScrolls) {
  const std::string Start = Window->RangeText();
  ASSERT_NE(Start.find("x "), std::string::npos);
  QPoint C = Centre();
  DragFromTo(C - QPoint(80, 60), C + QPoint(80, 60));
  const std::string Zoomed = Window->RangeText();
  EXPECT_NE(Zoomed, Start);
  EXPECT_FALSE(Chart().BottomAxis()->Automatic());
  DragFromTo(C, C + QPoint(40, 0), Qt::RightButton);
  EXPECT_NE(Window->RangeText(), Zoomed);
  DragFromTo(C + QPoint(80, 60), C - QPoint(80, 60));
  EXPECT_EQ(Window->RangeText(), Start);
  EXPECT_TRUE(Chart().BottomAxis()->Automatic());
}

TEST_F(DemoMouse, TheWheelZoomsAroundTheMouseAndEscapeUndoes) {
  const std::string Start = Window->RangeText();
  QPoint C = Centre();
  QWheelEvent E(QPointF(C), W->mapToGlobal(QPointF(C)), QPoint(), QPoint(0, 240), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(W, &E);
  TDemoWindow::Settle();
  EXPECT_NE(Window->RangeText(), Start);
  QTest::keyClick(W, Qt::Key_Escape);
  TDemoWindow::Settle();
  EXPECT_EQ(Window->RangeText(), Start);
  // The settings are the window's while it is open.
  EXPECT_TRUE(WheelZoom);
  Window.reset();
  EXPECT_FALSE(WheelZoom);
  EXPECT_EQ(UndoZoomKey, 0);
}

TEST_F(DemoMouse, TheStatusBarNamesThePressedPartAndClearsWhenTheMouseLeaves) {
  auto* Bars = static_cast<TBarSeries*>(Chart().GetSeries(0));
  TRect R = Bars->BarBounds(2);
  QPoint Bar((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  const TRect& T = Chart().Title()->TitleRect;
  struct Case {
    QPoint At;
    const char* Text;
  };
  const Case Cases[] = {
      {Bar, "Pressed: Bars, point 2 (b2)"},
      {{(T.Left + T.Right) / 2, (T.Top + T.Bottom) / 2}, "Pressed: title"},
      {{Chart().LeftAxis()->AxisPixel - 1, Chart().LeftAxis()->CenterPixel}, "Pressed: Left Axis"},
      {{2, 2}, "Pressed: nothing"},
  };
  for (const Case& C : Cases) {
    QTest::mousePress(W, Qt::LeftButton, {}, C.At);
    QTest::mouseRelease(W, Qt::LeftButton, {}, C.At);
    EXPECT_EQ(Window->ClickedText(), C.Text);
  }
  // The bars show the library's hand, the rest of the chart its own cursor.
  Hover(Bar);
  EXPECT_EQ(Chart().Cursor(), crVexHand);
  EXPECT_FALSE(Window->StatusText().empty());
  Hover({2, 2});
  EXPECT_EQ(Chart().Cursor(), crDefault);
  Hover(Bar);
  QEvent Leave(QEvent::Leave);
  QApplication::sendEvent(W, &Leave);
  EXPECT_EQ(Window->StatusText(), "");
  EXPECT_EQ(Chart().Cursor(), crDefault);
}

TEST_F(DemoMouse, TheSnapshotTextHoldsTheShownRangesAndCtrlQCloses) {
  std::istringstream In(Window->SnapshotText());
  std::string Name;
  double Min = 0, Max = 0;
  In >> Name >> Min >> Max;
  EXPECT_EQ(Name, "bottom");
  EXPECT_EQ(Min, Chart().BottomAxis()->MinValue);
  EXPECT_EQ(Max, Chart().BottomAxis()->MaxValue);
  In >> Name >> Min >> Max;
  EXPECT_EQ(Name, "left");
  int L = 0, T = 0, R = 0, B = 0;
  In >> Name >> L >> T >> R >> B;
  EXPECT_EQ(Name, "plot");
  // The plot lies inside the window, below the tool bar.
  EXPECT_GT(T, Chart().PlotRect.Top);
  EXPECT_EQ(R - L, Chart().PlotRect.Right - Chart().PlotRect.Left);

  ASSERT_TRUE(Window->IsVisible());
  QTest::keyClick(W, Qt::Key_Q, Qt::ControlModifier);
  TDemoWindow::Settle();
  EXPECT_FALSE(Window->IsVisible());
}

}  // namespace
}  // namespace vex::tool
