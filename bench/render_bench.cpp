// Chart rendering: a full repaint of a 1000 x 600 chart (axes, title, default ticks) with one fast
// line of 1e3 .. 1e7 points into a bitmap, appending points that draw their own segment
// (AutoRepaint off), appending with repaint requests, the visible-range search, the axis label
// layout of a drawn chart and the chart frame alone; and the fast line antialiased, at the
// bitmap's own scale and at twice its pixels. Figures are points per second; the render
// also reports the time per point.
#include <benchmark/benchmark.h>

#include <emmintrin.h>

#include <cstdint>
#include <vector>

#include "RenderChart.h"

namespace {

using namespace vex;
using namespace vex::bench;

// Argument 1: drawn point by point (1), through DrawValue and the chart canvas' LineTo for each
// point, or by the direct pass (0).
void BM_FastLineRender(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  TRenderChart R(State.range(1) != 0);
  R.Fill(N);
  for (auto _ : State) R.Render();
  CountPerPoint(State, N);
}
BENCHMARK(BM_FastLineRender)
    ->ArgsProduct({{1'000, 10'000, 100'000, 1'000'000, 10'000'000}, {0}})
    ->ArgsProduct({{100'000, 1'000'000, 10'000'000}, {1}})
    ->Unit(benchmark::kMillisecond);

// The fast line drawn antialiased, as the modern look draws it: argument 1 is the scale, 1 for the
// chart drawn straight into its bitmap and 2 for the bitmap of twice the pixels that a high-density
// export makes (the chart's layout mapped onto the larger device). Both go through the reduction
// of dense pixel columns; the time per point should stay close between the two.
void BM_AntialiasedFastLineRender(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  const int Scale = static_cast<int>(State.range(1));
  TRenderChart R;
  R.Chart.Canvas()->SetAntialias(true);
  R.Fill(N);
  for (auto _ : State) {
    if (Scale == 1)
      R.Render();
    else
      benchmark::DoNotOptimize(R.Chart.CreateChartBitmap(Scale));
  }
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_AntialiasedFastLineRender)
    ->ArgsProduct({{100'000, 1'000'000}, {1, 2}})
    ->Unit(benchmark::kMillisecond);

// The floor a render's pass over its points can reach: reading the same X and Y values once, at
// the speed of memory for 1e7 points (four running maxima, two values at a time).
void BM_ReadPoints(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  TRenderChart R;
  R.Fill(N);
  const double* Xs = R.Series->XValues()->RawValues().data();
  const double* Ys = R.Series->YValues()->RawValues().data();
  for (auto _ : State) {
    __m128d A = _mm_set1_pd(Xs[0]), B = A, C = _mm_set1_pd(Ys[0]), D = C;
    for (int I = 0; I + 4 <= N; I += 4) {
      A = _mm_max_pd(A, _mm_loadu_pd(Xs + I));
      B = _mm_max_pd(B, _mm_loadu_pd(Xs + I + 2));
      C = _mm_max_pd(C, _mm_loadu_pd(Ys + I));
      D = _mm_max_pd(D, _mm_loadu_pd(Ys + I + 2));
    }
    __m128d M = _mm_max_pd(_mm_max_pd(A, B), _mm_max_pd(C, D));
    benchmark::DoNotOptimize(M);
  }
  CountPerPoint(State, N);
  State.SetBytesProcessed(State.iterations() * N * 2 * static_cast<int64_t>(sizeof(double)));
}
BENCHMARK(BM_ReadPoints)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

// AutoRepaint off: each new point draws its segment onto the chart's canvas at once, over axes
// fixed by the drawing before.
void BM_AppendAutoRepaintOff(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  TRenderChart R;
  R.Chart.BottomAxis()->SetMinMax(0, N);
  R.Chart.LeftAxis()->SetMinMax(0, 1000);
  R.Series->SetAutoRepaint(false);
  std::vector<double> Ys;
  Ys.reserve(static_cast<size_t>(N));
  ForEachNoisyPoint(N, [&](double, double Y) { Ys.push_back(Y); });
  for (auto _ : State) {
    State.PauseTiming();
    R.Series->Clear();
    R.Series->XValues()->Reserve(N);
    R.Series->YValues()->Reserve(N);
    R.Render();
    State.ResumeTiming();
    for (int I = 0; I < N; ++I) R.Series->AddXY(I, Ys[static_cast<size_t>(I)]);
    R.Chart.ControlCanvas()->Flush();
  }
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_AppendAutoRepaintOff)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// AutoRepaint on: each point asks the chart for a repaint, served by the next paint.
void BM_AddXY(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  TRenderChart R;
  for (auto _ : State) {
    State.PauseTiming();
    R.Series->Clear();
    R.Series->XValues()->Reserve(N);
    R.Series->YValues()->Reserve(N);
    State.ResumeTiming();
    for (int I = 0; I < N; ++I) R.Series->AddXY(I, I & 1023);
  }
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_AddXY)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The range of 1e7 points that a chart zoomed to a hundredth of them draws: a binary search.
void BM_VisibleRange(benchmark::State& State) {
  TRenderChart R;
  R.Fill(10'000'000);
  R.Chart.BottomAxis()->SetMinMax(2'500'000, 2'600'000);
  R.Render();
  for (auto _ : State) {
    R.Series->CalcVisibleRange();
    benchmark::DoNotOptimize(R.Series->LastVisibleIndex);
  }
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_VisibleRange);

// The label steps of both axes of a drawn chart, measured with their fonts on its canvas.
void BM_AxisLabelLayout(benchmark::State& State) {
  TRenderChart R;
  R.Fill(1000);
  R.Render();
  for (auto _ : State) {
    benchmark::DoNotOptimize(R.Chart.BottomAxis()->LabelsIncrement());
    benchmark::DoNotOptimize(R.Chart.LeftAxis()->LabelsIncrement());
  }
  State.SetItemsProcessed(State.iterations() * 2);
}
BENCHMARK(BM_AxisLabelLayout);

// The picture with next to no data: background, title, axes, labels, ticks, frame.
void BM_ChartFrame(benchmark::State& State) {
  TRenderChart R;
  R.Fill(10);
  for (auto _ : State) R.Render();
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_ChartFrame)->Unit(benchmark::kMillisecond);

}  // namespace
