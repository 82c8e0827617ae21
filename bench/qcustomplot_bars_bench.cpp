// The bar render of bar_bench side by side with QCustomPlot (Debian's Qt 6 build) in one run: the
// same 1000 x 600 picture, axes with default ticks, a title, the same bars (70 % of the room
// between two keys, outlined), ours and then QCustomPlot's for each size. QCustomPlot paints into
// an ARGB32 image, with its default antialiased fill and without antialiasing (aliased like ours).
// Built only when the library is installed.
#include <benchmark/benchmark.h>

#include <qcustomplot.h>
#include <QApplication>
#include <QImage>

#include "BarChart.h"

namespace {

using namespace vex::bench;

void Report(benchmark::State& State, int N) {
  State.SetItemsProcessed(State.iterations() * N);
  State.counters["ns_per_bar"] = benchmark::Counter(
      static_cast<double>(N), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_VexPlotBars(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  TBarRenderChart R(N, false);
  for (auto _ : State) R.Render();
  Report(State, N);
}

// Argument 1: the bars antialiased (QCustomPlot's default) or not.
void BM_QCustomPlotBars(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  QCustomPlot Plot;
  Plot.resize(kBarChartWidth, kBarChartHeight);
  Plot.plotLayout()->insertRow(0);
  Plot.plotLayout()->addElement(0, 0, new QCPTextElement(&Plot, "Bars"));
  auto* Bars = new QCPBars(Plot.xAxis, Plot.yAxis);
  Bars->setWidth(0.7);
  Bars->setPen(QPen(Qt::black));
  Bars->setBrush(QColor(255, 0, 0));
  Bars->setAntialiased(State.range(1) != 0);
  Bars->setAntialiasedFill(State.range(1) != 0);
  QVector<double> Keys, Values;
  Keys.reserve(N);
  Values.reserve(N);
  ForEachBar(N, [&](double X, double Y) {
    Keys.push_back(X);
    Values.push_back(Y);
  });
  Bars->setData(Keys, Values, true);
  Plot.rescaleAxes();
  Plot.xAxis->setRange(-1, N);
  Plot.yAxis->setRange(0, 1000);
  QImage Image(kBarChartWidth, kBarChartHeight, QImage::Format_ARGB32);
  for (auto _ : State) {
    QCPPainter Painter(&Image);
    Plot.toPainter(&Painter, kBarChartWidth, kBarChartHeight);
    Painter.end();
  }
  Report(State, N);
}

// Wall-clock times, and CPU times of the whole process: Qt hands QCustomPlot's fills to a pool of
// threads, which a thread's own CPU time would leave out.
void Register() {
  for (int N = 1'000; N <= 100'000; N *= 10) {
    benchmark::RegisterBenchmark("BM_VexPlotBars", BM_VexPlotBars)
        ->Arg(N)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime();
    for (int Antialiased : {1, 0})
      benchmark::RegisterBenchmark("BM_QCustomPlotBars", BM_QCustomPlotBars)
          ->Args({N, Antialiased})
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->MeasureProcessCPUTime();
  }
}

}  // namespace

int main(int argc, char** argv) {
  // QCustomPlot is a widget: it needs an application, offscreen when there is no display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
