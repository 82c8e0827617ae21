// A 20-slice pie side by side with Qt Charts (Debian's Qt 6 build) in one run, each pair measured
// close together in time: the same 1000 x 600 picture with a title and a legend of the 20 slices,
// no slice labels or marks, no antialiasing. Ours is a full TChart::Draw into a bitmap (through
// the chart's off-screen buffer, as by default) in 2D and in 3D; Qt Charts renders its chart's
// graphics scene into an image of our bitmaps' format (RGB32). Built only when Qt Charts is
// installed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QtCharts/QChart>
#include <QtCharts/QPieSeries>
#include <string>

#include "chart/Chart.h"
#include "platform/graphics/Bitmap.h"
#include "series/PieSeries.h"

namespace {

constexpr int kWidth = 1000, kHeight = 600, kSlices = 20;

// The same values as the pie of draw_bench.
double SliceValue(int I) {
  return 10 + (I * 37) % 50;
}

// Argument: 2D (0) or 3D (1).
void BM_VexPlotPie(benchmark::State& State) {
  vex::TChart Chart(nullptr);
  Chart.SetBounds(0, 0, kWidth, kHeight);
  Chart.SetView3D(State.range(0) != 0);
  Chart.Title()->SetTextString("Pie");
  auto* Pie = new vex::TPieSeries(&Chart);
  Pie->SetParentChart(&Chart);
  Pie->Marks()->SetVisible(false);
  for (int I = 0; I < kSlices; ++I) Pie->Add(SliceValue(I), "Slice " + std::to_string(I));
  vex::TBitmap Target(kWidth, kHeight);
  for (auto _ : State) {
    Chart.Draw(Target.Canvas(), {0, 0, kWidth, kHeight});
    Target.Canvas()->Flush();
  }
  State.SetItemsProcessed(State.iterations());
}

void BM_QtChartsPie(benchmark::State& State) {
  QGraphicsScene Scene;
  auto* Chart = new QChart;  // the scene frees it
  Chart->setTitle("Pie");
  auto* Series = new QPieSeries(Chart);
  for (int I = 0; I < kSlices; ++I) Series->append(QString("Slice %1").arg(I), SliceValue(I));
  Chart->addSeries(Series);
  Chart->setGeometry(0, 0, kWidth, kHeight);
  Scene.addItem(Chart);
  Scene.setSceneRect(0, 0, kWidth, kHeight);
  // The format of our bitmaps; the chart's own background covers the whole picture.
  QImage Image(kWidth, kHeight, QImage::Format_RGB32);
  const QRectF Area(0, 0, kWidth, kHeight);
  for (auto _ : State) {
    QPainter Painter(&Image);
    Scene.render(&Painter, Area, Area);
    Painter.end();
  }
  State.SetItemsProcessed(State.iterations());
}

// Alternating, so that each pair is measured close together in time. Qt's painting hands some
// work to a pool of threads: the CPU column is the whole process's time.
void Register() {
  for (int Is3D : {0, 1}) {
    benchmark::RegisterBenchmark("BM_QtChartsPie", BM_QtChartsPie)
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_VexPlotPie", BM_VexPlotPie)
        ->Arg(Is3D)
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Qt Charts draws through widgets' graphics: it needs an application, offscreen without a display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
