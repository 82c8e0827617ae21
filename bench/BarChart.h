// What the bar benchmarks share: the chart every bar render draws (1000 x 600 pixels, a title,
// the axes with their default labels and ticks, no legend, marks hidden) and its data, N bars of
// a random walk between 100 and 1000 at X = 0, 1, 2 ...
#pragma once

#include <algorithm>
#include <cstdint>

#include "chart/Chart.h"
#include "platform/graphics/Bitmap.h"
#include "series/BarSeries.h"

namespace vex::bench {

constexpr int kBarChartWidth = 1000, kBarChartHeight = 600;

// Calls Add(X, Y) for Count bars; the same values on every run.
template <class AddFn>
void ForEachBar(int Count, AddFn&& Add) {
  uint32_t Seed = 4321;
  double Y = 500;
  for (int I = 0; I < Count; ++I) {
    Seed = Seed * 134775813u + 1;
    Y = std::clamp(Y + static_cast<double>(Seed >> 24) - 127.5, 100.0, 1000.0);
    Add(static_cast<double>(I), Y);
  }
}

struct TBarRenderChart {
  TChart Chart{nullptr};
  TBarSeries* Series = new TBarSeries(nullptr);  // the chart frees it
  TBitmap Target{kBarChartWidth, kBarChartHeight};

  TBarRenderChart(int Count, bool In3D) {
    Chart.SetBounds(0, 0, kBarChartWidth, kBarChartHeight);
    Chart.SetView3D(In3D);
    Chart.Legend()->SetVisible(false);
    Chart.Title()->SetText({"Bars"});
    Series->SetParentChart(&Chart);
    Series->Marks()->SetVisible(false);
    Series->XValues()->Reserve(Count);
    Series->YValues()->Reserve(Count);
    ForEachBar(Count, [&](double X, double Y) { Series->AddXY(X, Y); });
  }
  // A full repaint into the bitmap, complete once the canvas has drawn what it holds back.
  void Render() {
    Chart.Draw(Target.Canvas(), {0, 0, kBarChartWidth, kBarChartHeight});
    Target.Canvas()->Flush();
  }
};

}  // namespace vex::bench
