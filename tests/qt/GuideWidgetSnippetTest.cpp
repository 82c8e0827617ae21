// The user guide's chart in a window (docs/guide.md), compiled and run: the region between
// "guide:" and "guide end" is copied into the guide as it stands (GuideTest checks that it is).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

#include "chart/Chart.h"
#include "platform/graphics/Application.h"
#include "qt/VexChartWidget.h"
#include "series/LineSeries.h"

namespace vex {
namespace {

TEST(GuideSnippets, ChartInAWindowFollowsItsLayout) {
  EnsureGuiApplication();
  // guide: first-chart-window
  QWidget Window;
  auto* Layout = new QVBoxLayout(&Window);
  auto* View = new vex::VexChartWidget;  // owns its chart; the layout owns the widget
  Layout->addWidget(View);

  vex::TChart* Chart = View->chart();
  Chart->Title()->SetTextString("Squares");
  auto* Line = new vex::TLineSeries(Chart);  // the chart frees it
  Line->SetParentChart(Chart);
  for (int X = 0; X <= 10; ++X) Line->AddXY(X, X * X);

  QObject::connect(View, &vex::VexChartWidget::seriesClicked,
                   [](vex::TChartSeries* Series, int ValueIndex, Qt::MouseButton, QPoint) {
                     std::printf("%s: point %d\n", Series->Title().c_str(), ValueIndex);
                   });
  Window.resize(640, 400);
  Window.show();
  // guide end
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  EXPECT_EQ(Chart->Width(), View->width());
  EXPECT_EQ(Chart->Height(), View->height());
  Window.resize(800, 500);
  for (int I = 0; I < 200 && Chart->Width() != View->width(); ++I) QTest::qWait(5);
  EXPECT_GT(View->width(), 640);
  EXPECT_EQ(Chart->Width(), View->width());
  EXPECT_EQ(Line->Count(), 11);
}

}  // namespace
}  // namespace vex
