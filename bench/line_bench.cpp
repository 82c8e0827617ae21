// Line and area series: a full chart repaint (axes, title, default ticks) into a 1000 x 600 bitmap,
// in 2D and 3D, with a random walk of N points.
#include <benchmark/benchmark.h>

#include <memory>

#include "chart/Chart.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Random.h"
#include "series/LineSeries.h"

namespace {

using namespace vex;

// Each call builds its own chart, series and bitmap before the timed loop; the generator's seed is
// the one thing runs share, and it is set anew each time.
template <class T>
void RenderSeries(benchmark::State& State, bool In3D) {
  const int N = static_cast<int>(State.range(0));
  TChart Chart(nullptr);
  Chart.SetView3D(In3D);
  Chart.SetUseBuffer(false);
  Chart.Title()->SetTextString("Render");
  Chart.Legend()->SetVisible(false);
  auto S = std::make_unique<T>(nullptr);
  S->SetParentChart(&Chart);
  // With the same seed, 2D and 3D runs of one size get identical points and differ only in how
  // they are drawn.
  RandSeed() = 7;
  double Y = 0;
  for (int I = 0; I < N; ++I) {
    Y += Random(201) - 100;
    S->AddXY(I, Y);
  }
  TBitmap B(1000, 600);
  for (auto _ : State) {
    Chart.Draw(B.Canvas(), {0, 0, 1000, 600});
    // Without this, lines still held back by the canvas could fall outside the timed repaint.
    B.Canvas()->Flush();
  }
  State.SetItemsProcessed(State.iterations() * N);
  // Inverted to time per point: 10,000 points at 5 ms a repaint give 0.5 microseconds.
  State.counters["ns_per_point"] =
      benchmark::Counter(static_cast<double>(N), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
  // The series goes while its chart still exists, so the chart never frees what the pointer owns.
  S.reset();
}

void BM_LineRender2D(benchmark::State& State) { RenderSeries<TLineSeries>(State, false); }
void BM_LineRender3D(benchmark::State& State) { RenderSeries<TLineSeries>(State, true); }
void BM_AreaRender2D(benchmark::State& State) { RenderSeries<TAreaSeries>(State, false); }
void BM_PointRender2D(benchmark::State& State) { RenderSeries<TPointSeries>(State, false); }

BENCHMARK(BM_LineRender2D)->RangeMultiplier(10)->Range(1'000, 1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineRender3D)->RangeMultiplier(10)->Range(1'000, 1'000'000)->Unit(benchmark::kMillisecond);
// Area and point runs stop at 100,000 points; only the line runs reach 1,000,000.
BENCHMARK(BM_AreaRender2D)->RangeMultiplier(10)->Range(1'000, 100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointRender2D)->RangeMultiplier(10)->Range(1'000, 100'000)->Unit(benchmark::kMillisecond);

}  // namespace
