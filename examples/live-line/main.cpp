// A window with a live chart: a timer adds a point to a fast line every 20 ms and the line draws
// only its new segment (AutoRepaint off) until the axes must change.
// Run: live_line [--quit-after MILLISECONDS]
#include <QApplication>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <vexplot/chart/Chart.h>
#include <vexplot/qt/VexChartWidget.h>
#include <vexplot/series/FastLineSeries.h>

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  vex::VexChartWidget View;
  View.setWindowTitle("Live signal");
  View.resize(720, 420);

  vex::TChart* Chart = View.chart();
  Chart->SetView3D(false);
  Chart->Title()->SetTextString("Live signal");
  Chart->Legend()->SetVisible(false);
  // A fixed range: new points then never rescale the axes, so each one paints just a segment.
  Chart->BottomAxis()->SetMinMax(0, 500);
  Chart->LeftAxis()->SetMinMax(-1.5, 1.5);

  auto* Signal = new vex::TFastLineSeries(Chart);  // owned, and freed, by the chart
  Signal->SetParentChart(Chart);
  Signal->SetAutoRepaint(false);

  int N = 0;
  QTimer Feed;
  QObject::connect(&Feed, &QTimer::timeout, [&] {
    if (N == 500) {  // the window is full: start again from the left
      Signal->Clear();
      N = 0;
      Chart->Repaint();
    }
    Signal->AddXY(N, std::sin(N / 15.0) + 0.3 * std::sin(N / 2.7));
    ++N;
  });
  Feed.start(20);

  // For tests and screenshots: close by itself after a while.
  for (int I = 1; I + 1 < argc; ++I)
    if (std::strcmp(argv[I], "--quit-after") == 0)
      QTimer::singleShot(std::stoi(argv[I + 1]), &App, &QApplication::quit);

  View.show();
  int Status = App.exec();
  std::printf("%d points shown\n", Signal->Count());
  return Status;
}
