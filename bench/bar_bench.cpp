// Bar series render: a full repaint of a 1000 x 600 chart (title, axes with default labels and
// ticks, no legend) with one bar series of 1e3, 1e4 and 1e5 bars into a bitmap, in 2D and 3D, in
// the plain style and in the styles that draw more per bar, and 1e3 bars with their marks.
#include <benchmark/benchmark.h>

#include "BarChart.h"

namespace {

using namespace vex;
using namespace vex::bench;

void Report(benchmark::State& State, int N) {
  State.SetItemsProcessed(State.iterations() * N);
  State.counters["ns_per_bar"] = benchmark::Counter(
      static_cast<double>(N), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Arguments: the bar count, 3D (0 or 1), the bar style.
void BM_BarRender(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  TBarRenderChart R(N, State.range(1) != 0);
  R.Series->SetBarStyle(static_cast<TBarStyle>(State.range(2)));
  for (auto _ : State) R.Render();
  Report(State, N);
}

void BM_BarRenderWithMarks(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  TBarRenderChart R(N, State.range(1) != 0);
  R.Series->Marks()->SetVisible(true);
  R.Series->Marks()->SetStyle(smsValue);
  for (auto _ : State) R.Render();
  Report(State, N);
}

// Three series side by side and stacked: the shared slots and the stacked sums cost per bar.
void BM_BarRenderThreeSeries(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  TBarRenderChart R(N, State.range(1) != 0);
  for (int K = 0; K < 2; ++K) {
    auto* S = new TBarSeries(nullptr);  // the chart frees it
    S->SetParentChart(&R.Chart);
    S->Marks()->SetVisible(false);
    ForEachBar(N, [&](double X, double Y) { S->AddXY(X, Y); });
  }
  R.Series->SetMultiBar(static_cast<TMultiBar>(State.range(2)));
  for (auto _ : State) R.Render();
  Report(State, 3 * N);
}

BENCHMARK(BM_BarRender)
    ->ArgsProduct({{1'000, 10'000, 100'000}, {0, 1}, {bsRectangle}})
    ->ArgsProduct({{1'000}, {0, 1}, {bsPyramid, bsCilinder, bsEllipse, bsArrow, bsRectGradient}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarRenderWithMarks)->ArgsProduct({{1'000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarRenderThreeSeries)
    ->ArgsProduct({{1'000, 10'000}, {0, 1}, {mbSide, mbStacked}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
