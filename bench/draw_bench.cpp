// Series drawing: a full chart repaint (axes, title, default ticks) into a 1000 x 600 bitmap, in
// 2D and 3D: line, area and point series with a random walk of N points, and a 20-slice pie.
#include <benchmark/benchmark.h>

#include <memory>

#include "chart/Chart.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Random.h"
#include "series/LineSeries.h"
#include "series/PieSeries.h"

namespace {

using namespace vex;

// Only the loop over State is timed, so building the chart and filling the series stay out of the
// figures. The point count comes from range(0), so each benchmark that calls this must be
// registered with an argument.
template <class T>
void RenderSeries(benchmark::State& State, bool In3D) {
  const int N = static_cast<int>(State.range(0));
  TChart Chart(nullptr);
  Chart.SetView3D(In3D);
  Chart.SetUseBuffer(false);
  Chart.Title()->SetTextString("Render");
  Chart.Legend()->SetVisible(false);
  // The pointer owns the series, unlike a bare new that is left for the chart to free. Declared
  // after the chart, it is destroyed before it, so the two never free the same object.
  auto S = std::make_unique<T>(nullptr);
  S->SetParentChart(&Chart);
  // Restarts the generator, so a given size draws the same walk whatever ran before it.
  RandSeed() = 7;
  double Y = 0;
  for (int I = 0; I < N; ++I) {
    Y += Random(201) - 100;
    S->AddXY(I, Y);
  }
  TBitmap B(1000, 600);
  for (auto _ : State) {
    Chart.Draw(B.Canvas(), {0, 0, 1000, 600});
    // Flushing inside the loop charges the lines the canvas holds back to the repaint that
    // produced them.
    B.Canvas()->Flush();
  }
  State.SetItemsProcessed(State.iterations() * N);
  // The rate is N times the iterations over the elapsed time, then inverted: 1,000 points at 2 ms
  // a repaint give 2 microseconds a point.
  State.counters["ns_per_point"] = benchmark::Counter(
      static_cast<double>(N), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  S.reset();
}

void BM_LineRender2D(benchmark::State& State) {
  RenderSeries<TLineSeries>(State, false);
}
void BM_LineRender3D(benchmark::State& State) {
  RenderSeries<TLineSeries>(State, true);
}
void BM_AreaRender2D(benchmark::State& State) {
  RenderSeries<TAreaSeries>(State, false);
}
void BM_PointRender2D(benchmark::State& State) {
  RenderSeries<TPointSeries>(State, false);
}

BENCHMARK(BM_LineRender2D)->RangeMultiplier(10)->Range(1'000, 1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineRender3D)->RangeMultiplier(10)->Range(1'000, 1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AreaRender2D)->RangeMultiplier(10)->Range(1'000, 100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointRender2D)->RangeMultiplier(10)->Range(1'000, 100'000)->Unit(benchmark::kMillisecond);

void PieRender(benchmark::State& State, bool In3D) {
  TChart Chart(nullptr);
  Chart.SetView3D(In3D);
  Chart.SetUseBuffer(false);
  Chart.Title()->SetTextString("Render");
  auto Pie = std::make_unique<TPieSeries>(nullptr);
  Pie->SetParentChart(&Chart);
  Pie->Marks()->SetVisible(State.range(0) != 0);
  // Values follow from the index alone: 10, 47, 34, 21 and so on, within 10 to 59. As 37 and 50
  // share no factor, no two of the 20 slices are equal.
  for (int I = 0; I < 20; ++I) Pie->Add(10 + (I * 37) % 50, "Slice " + std::to_string(I));
  TBitmap B(1000, 600);
  for (auto _ : State) {
    Chart.Draw(B.Canvas(), {0, 0, 1000, 600});
    B.Canvas()->Flush();
  }
  // An item is a whole pie here, not a slice.
  State.SetItemsProcessed(State.iterations());
  Pie.reset();
}

// The frame alone (background, title, walls, axes without series): the floor under every figure.
void BM_EmptyChart(benchmark::State& State) {
  TChart Chart(nullptr);
  Chart.SetView3D(false);
  Chart.SetUseBuffer(false);
  // The legend keeps its default here, as in PieRender, while RenderSeries hides it.
  Chart.Title()->SetTextString("Render");
  TBitmap B(1000, 600);
  for (auto _ : State) {
    Chart.Draw(B.Canvas(), {0, 0, 1000, 600});
    B.Canvas()->Flush();
  }
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_EmptyChart)->Unit(benchmark::kMillisecond);

void BM_PieRender2D(benchmark::State& State) {
  PieRender(State, false);
}
void BM_PieRender3D(benchmark::State& State) {
  PieRender(State, true);
}
// Argument: marks off (0) or on (1).
BENCHMARK(BM_PieRender2D)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PieRender3D)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
