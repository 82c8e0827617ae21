// What the render benchmarks share: the data (a noisy measurement) and the chart every render
// draws: 1000 x 600 pixels, 2D, a title, the axes with their default labels and ticks, no legend.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "chart/Chart.h"
#include "platform/graphics/Bitmap.h"
#include "series/FastLineSeries.h"

namespace vex::bench {

constexpr int kWidth = 1000, kHeight = 600;

// A slow wave of five periods with uniform noise of a tenth of its height on every point, so that
// nearly every point lands on another pixel than the one before. Seed carries the generator.
inline double NoisyValue(int Index, int Count, uint32_t& Seed) {
  Seed = Seed * 134775813u + 1;
  double Noise = (Seed >> 8) * (1.0 / (1u << 24)) - 0.5;
  return 500 + 400 * std::sin(Index * (10 * std::numbers::pi / Count)) + 80 * Noise;
}

// Points a second and time per point for a benchmark that handles N points an iteration.
inline void CountPerPoint(benchmark::State& State, int N) {
  State.SetItemsProcessed(State.iterations() * N);
  State.counters["per_point"] = benchmark::Counter(
      static_cast<double>(N), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Calls Add(X, Y) for Count points of the noisy measurement, X = 0, 1, 2, ...
template <class AddFn>
void ForEachNoisyPoint(int Count, AddFn&& Add) {
  uint32_t Seed = 12345;
  for (int I = 0; I < Count; ++I) Add(static_cast<double>(I), NoisyValue(I, Count, Seed));
}

// A class of its own: drawn point by point, as a fast line whose drawing a descendant may change.
class TPointByPointFastLine : public TFastLineSeries {
 public:
  using TFastLineSeries::TFastLineSeries;
};

// The benchmark chart with one series of class TSeries, which the chart frees.
template <class TSeries>
struct TRenderChartOf {
  TChart Chart{nullptr};
  TSeries* Series;
  TBitmap Target{kWidth, kHeight};

  explicit TRenderChartOf(TSeries* ASeries = new TSeries(nullptr)) : Series(ASeries) {
    Chart.SetBounds(0, 0, kWidth, kHeight);
    Chart.SetView3D(false);
    Chart.Legend()->SetVisible(false);
    Chart.Title()->SetText({"Fast line"});
    Series->SetParentChart(&Chart);
  }
  void Fill(int Count) {
    Series->XValues()->Reserve(Count);
    Series->YValues()->Reserve(Count);
    ForEachNoisyPoint(Count, [&](double X, double Y) { Series->AddXY(X, Y); });
  }
  // A full repaint; the picture is complete once the lines the canvas holds back are drawn.
  void Render() {
    Chart.Draw(Target.Canvas(), {0, 0, kWidth, kHeight});
    Target.Canvas()->Flush();
  }
};

// The fast-line chart, optionally drawn point by point.
struct TRenderChart : TRenderChartOf<TFastLineSeries> {
  explicit TRenderChart(bool PointByPoint = false)
      : TRenderChartOf(PointByPoint ? new TPointByPointFastLine(nullptr) : new TFastLineSeries(nullptr)) {}
};

}  // namespace vex::bench
