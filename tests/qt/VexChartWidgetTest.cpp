// The chart widget as an application uses it: inside a layout, on screens of different pixel
// ratios, and driven by the mouse and keys through Qt's own events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "chart/Chart.h"
#include "platform/graphics/Application.h"
#include "platform/graphics/Bitmap.h"
#include "qt/VexChartWidget.h"
#include "series/LineSeries.h"
#include "support/ScopedSetting.h"

namespace vex {
namespace {

constexpr double kValues[] = {20, 80, 35, 60, 90, 10, 50, 70, 30, 40};

template <class F>
bool PumpUntil(F&& Done) {
  for (int I = 0; I < 400 && !Done(); ++I) QTest::qWait(5);
  return Done();
}

// A window with a caption above the chart, as an application lays one out.
class ChartWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    Window = std::make_unique<QWidget>();
    auto* Layout = new QVBoxLayout(Window.get());
    Layout->addWidget(new QLabel("Sales"));
    View = new VexChartWidget;
    Layout->addWidget(View, 1);
    TChart* C = View->chart();
    C->SetView3D(false);
    C->OnAfterDraw = [this](TObject*) { ++Draws; };
    Line = new TLineSeries(C);
    Line->SetParentChart(C);
    Line->SetTitle("Line");
    for (int I = 0; I < 10; ++I) Line->AddXY(I, kValues[I]);
    Window->resize(600, 400);
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    ASSERT_TRUE(PumpUntil([&] { return Draws > 0; }));
  }
  void TearDown() override { Window.reset(); }

  // The chart's own widget, which receives the mouse and keys.
  QWidget* Target() const { return View->focusProxy(); }
  QPoint PointOf(int I) const { return {Line->CalcXPos(I), Line->CalcYPos(I)}; }
  void Settle() {
    int Before = -1;
    while (Before != Draws) {
      Before = Draws;
      QTest::qWait(20);
    }
  }
  QImage Render(qreal Ratio) {
    QImage Image(QSize(View->width(), View->height()) * Ratio, QImage::Format_RGB32);
    Image.setDevicePixelRatio(Ratio);
    View->render(&Image);
    return Image;
  }

  std::unique_ptr<QWidget> Window;
  VexChartWidget* View = nullptr;
  TLineSeries* Line = nullptr;
  int Draws = 0;
};

int DifferingPixels(const QImage& Image, const TBitmap& Bitmap) {
  int Count = 0;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) {
      QRgb P = Image.pixel(X, Y);
      if (RGB(qRed(P), qGreen(P), qBlue(P)) != Bitmap.Pixel(X, Y)) ++Count;
    }
  return Count;
}

TEST_F(ChartWidget, FollowsTheLayoutAsTheWindowResizes) {
  for (QSize Size : {QSize(600, 400), QSize(900, 520), QSize(320, 260)}) {
    Window->resize(Size);
    TChart* C = View->chart();
    ASSERT_TRUE(PumpUntil([&] { return C->Width() == View->width() && C->Height() == View->height(); }))
        << "window " << Size.width() << "x" << Size.height() << ": chart " << C->Width() << "x" << C->Height()
        << ", widget " << View->width() << "x" << View->height();
    EXPECT_EQ(Target()->geometry(), View->rect());
    Settle();
    // The next drawing is laid out at the new size: the plot reaches near the widget's right edge.
    EXPECT_GT(C->PlotRect.Right, View->width() * 3 / 4);
    EXPECT_LE(C->PlotRect.Right, View->width());
    EXPECT_GT(C->PlotRect.Bottom, View->height() / 2);
  }
}

TEST_F(ChartWidget, DrawsAtTheDevicePixelRatioWithTheSameLayout) {
  Settle();
  QImage One = Render(1);
  TRect PlotAt1 = View->chart()->PlotRect;
  EXPECT_EQ(DifferingPixels(One, *View->chart()->CreateChartBitmap()), 0);

  QImage Two = Render(2);
  ASSERT_EQ(Two.size(), One.size() * 2);
  // The layout is that of the widget's size in widget pixels. Text measured at twice the
  // resolution may round a label's extent to the other pixel: the plot may move by one.
  const TRect& PlotAt2 = View->chart()->PlotRect;
  EXPECT_NEAR(PlotAt2.Left, PlotAt1.Left, 1);
  EXPECT_NEAR(PlotAt2.Top, PlotAt1.Top, 1);
  EXPECT_NEAR(PlotAt2.Right, PlotAt1.Right, 1);
  EXPECT_NEAR(PlotAt2.Bottom, PlotAt1.Bottom, 1);
  EXPECT_GT(PlotAt1.Right, View->width() * 3 / 4);
  // The same picture as the chart's own export at twice the pixels: drawn at that resolution,
  // not the 1x picture enlarged.
  EXPECT_EQ(DifferingPixels(Two, *View->chart()->CreateChartBitmap(2)), 0);
  QImage Enlarged = One.scaled(One.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  Enlarged = Enlarged.convertToFormat(Two.format());
  Enlarged.setDevicePixelRatio(2);
  EXPECT_NE(Two, Enlarged);
}

TEST_F(ChartWidget, SignalsClicksZoomAndUndo) {
  TScopedSetting<TKeyCode> Undo(UndoZoomKey, VK_ESCAPE);
  QSignalSpy Series(View, &VexChartWidget::seriesClicked);
  QSignalSpy Background(View, &VexChartWidget::backgroundClicked);
  QSignalSpy Zoomed(View, &VexChartWidget::zoomed);
  QSignalSpy Undone(View, &VexChartWidget::zoomUndone);
  Settle();

  QPoint P = PointOf(4);
  QTest::mouseClick(Target(), Qt::LeftButton, {}, P);
  ASSERT_EQ(Series.count(), 1);
  EXPECT_EQ(Series[0][0].value<TChartSeries*>(), Line);
  EXPECT_EQ(Series[0][1].toInt(), 4);
  EXPECT_EQ(Series[0][2].value<Qt::MouseButton>(), Qt::LeftButton);
  EXPECT_EQ(Series[0][3].toPoint(), P);
  EXPECT_EQ(Background.count(), 0);
  // The press gave the chart the keyboard.
  EXPECT_TRUE(Target()->hasFocus());

  // A drag from a point still zooms: the signal tells of the press and keeps nothing from it.
  const TRect& R = View->chart()->PlotRect;
  QPoint From = PointOf(2), To(R.Right - 5, R.Bottom - 5);
  QTest::mousePress(Target(), Qt::LeftButton, {}, From);
  QTest::mouseMove(Target(), (From + To) / 2);
  QTest::mouseMove(Target(), To);
  QTest::mouseRelease(Target(), Qt::LeftButton, {}, To);
  EXPECT_EQ(Series.count(), 2);
  ASSERT_EQ(Zoomed.count(), 1);
  EXPECT_FALSE(View->chart()->BottomAxis()->Automatic());

  QTest::keyClick(Target(), Qt::Key_Escape);
  EXPECT_EQ(Undone.count(), 1);
  EXPECT_TRUE(View->chart()->BottomAxis()->Automatic());
}

}  // namespace
}  // namespace vex
