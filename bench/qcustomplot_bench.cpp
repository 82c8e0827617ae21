// The fast line render of render_bench side by side with QCustomPlot (Debian's Qt 6 build) in one
// run: the same 1000 x 600 picture, axes with default ticks, a title, the same noisy points, and
// QCustomPlot's adaptive sampling on (its default). QCustomPlot paints into an ARGB32 image, with
// its default antialiased graph and with antialiasing off (aliased like ours). Built only when
// the library is installed.
#include <benchmark/benchmark.h>

#include <qcustomplot.h>
#include <QApplication>
#include <QImage>
#include <memory>

#include "RenderChart.h"

namespace {

using namespace vex::bench;

void BM_VexPlotRender(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  TRenderChart R;
  R.Fill(N);
  for (auto _ : State) R.Render();
  State.SetItemsProcessed(State.iterations() * N);
  State.counters["per_point"] = benchmark::Counter(
      static_cast<double>(N), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Argument 1: the graph antialiased (QCustomPlot's default) or not.
void BM_QCustomPlotRender(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  QCustomPlot Plot;
  Plot.resize(kWidth, kHeight);
  Plot.plotLayout()->insertRow(0);
  Plot.plotLayout()->addElement(0, 0, new QCPTextElement(&Plot, "Fast line"));
  QCPGraph* Graph = Plot.addGraph();
  Graph->setAdaptiveSampling(true);
  Graph->setAntialiased(State.range(1) != 0);
  QVector<double> Keys, Values;
  Keys.reserve(N);
  Values.reserve(N);
  ForEachNoisyPoint(N, [&](double X, double Y) {
    Keys.push_back(X);
    Values.push_back(Y);
  });
  Graph->setData(Keys, Values, true);
  Plot.rescaleAxes();
  QImage Image(kWidth, kHeight, QImage::Format_ARGB32);
  for (auto _ : State) {
    QCPPainter Painter(&Image);
    Plot.toPainter(&Painter, kWidth, kHeight);
    Painter.end();
  }
  State.SetItemsProcessed(State.iterations() * N);
  State.counters["per_point"] = benchmark::Counter(
      static_cast<double>(N), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Alternating, so that each pair is measured close together in time.
void Register() {
  for (int N = 1'000; N <= 10'000'000; N *= 10) {
    benchmark::RegisterBenchmark("BM_VexPlotRender", BM_VexPlotRender)->Arg(N)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QCustomPlotRender", BM_QCustomPlotRender)
        ->Args({N, 1})
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QCustomPlotRender", BM_QCustomPlotRender)
        ->Args({N, 0})
        ->Unit(benchmark::kMillisecond);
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
