// Zooming and scrolling a large chart: one scroll step as a drag makes it (the bottom and left
// axes moved by a few pixels' worth, then a full repaint of the 1000 x 600 chart into a bitmap),
// and an animated zoom of the default 8 steps (7 synchronous repaints on the way and the final
// one), each with 1e6 points in a fast line and in a line series. Argument 1 of the scroll step:
// the whole data in view (0) or a tenth of it (1).
#include <benchmark/benchmark.h>

#include <memory>

#include "RenderChart.h"
#include "series/LineSeries.h"

namespace {

using namespace vex;
using namespace vex::bench;

// The chart of the render benchmarks with a series of type T holding the noisy measurement.
template <class T>
struct TZoomChart {
  TChart Chart{nullptr};
  std::unique_ptr<T> Series = std::make_unique<T>(nullptr);
  TBitmap Target{kWidth, kHeight};

  explicit TZoomChart(int Count) {
    Chart.SetBounds(0, 0, kWidth, kHeight);
    Chart.SetView3D(false);
    Chart.Legend()->SetVisible(false);
    Chart.Title()->SetText({"Zoom and scroll"});
    Series->SetParentChart(&Chart);
    Series->XValues()->Reserve(Count);
    Series->YValues()->Reserve(Count);
    ForEachNoisyPoint(Count, [&](double X, double Y) { Series->AddXY(X, Y); });
    Render();
  }
  ~TZoomChart() { Series.reset(); }
  void Render() {
    Chart.Draw(Target.Canvas(), {0, 0, kWidth, kHeight});
    Target.Canvas()->Flush();
  }
  // The middle of the data, a tenth of it wide, as a zoom rectangle would leave it.
  void ZoomToATenth(int Count) {
    Chart.BottomAxis()->SetMinMax(Count * 0.45, Count * 0.55);
    Render();
  }
};

template <class T>
void ScrollStep(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  TZoomChart<T> Z(N);
  if (State.range(1) != 0) Z.ZoomToATenth(N);
  TChart& C = Z.Chart;
  int Step = 0;
  for (auto _ : State) {
    // Back and forth, so that the view stays over the data however many steps run.
    int D = (Step++ & 1) ? 10 : -10;
    C.ScrollAxis(C.BottomAxis(), 500, 500 + D);
    C.ScrollAxis(C.LeftAxis(), 300, 300 + D / 2);
    Z.Render();
  }
  State.SetItemsProcessed(State.iterations());
}

void BM_ScrollStepFastLine(benchmark::State& State) {
  ScrollStep<TFastLineSeries>(State);
}
void BM_ScrollStepLine(benchmark::State& State) {
  ScrollStep<TLineSeries>(State);
}
BENCHMARK(BM_ScrollStepFastLine)->Args({1'000'000, 0})->Args({1'000'000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollStepLine)->Args({1'000'000, 0})->Args({1'000'000, 1})->Unit(benchmark::kMillisecond);

// The whole animated zoom to the middle half of the data: ZoomToValues with its 7 intermediate
// repaints, then the repaint that shows the final range. Undoing it between runs is not timed.
template <class T>
void AnimatedZoom(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  TZoomChart<T> Z(N);
  TChart& C = Z.Chart;
  C.SetAnimatedZoom(true);
  C.SetAnimatedZoomSteps(8);
  C.Repaint();
  const double L = C.LeftAxis()->Minimum(), H = C.LeftAxis()->Maximum();
  int Draws = 0;
  C.OnAfterDraw = [&](TObject*) { ++Draws; };
  for (auto _ : State) {
    C.ZoomToValues(L, (L + H) / 2, L, (L + H) / 2, 0, 1, N * 0.25, N * 0.75);
    C.Repaint();
    State.PauseTiming();
    C.UndoZoom();
    C.Repaint();
    State.ResumeTiming();
  }
  // Each run draws 8 times, and once more for the undo.
  State.counters["draws_per_zoom"] = static_cast<double>(Draws) / static_cast<double>(State.iterations()) - 1;
  State.counters["per_step"] =
      benchmark::Counter(8, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_AnimatedZoomFastLine(benchmark::State& State) {
  AnimatedZoom<TFastLineSeries>(State);
}
void BM_AnimatedZoomLine(benchmark::State& State) {
  AnimatedZoom<TLineSeries>(State);
}
BENCHMARK(BM_AnimatedZoomFastLine)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimatedZoomLine)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
