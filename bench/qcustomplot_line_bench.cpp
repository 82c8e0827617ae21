// The line series render side by side with QCustomPlot (Debian's Qt 6 build) in one run: the
// picture of render_bench and qcustomplot_bench (1000 x 600, a title, axes with default ticks, the
// same noisy points, one-pixel pen, no antialiasing), drawn by a line series through its direct
// pass, by the same series point by point, as stairs, with null points, and by a fast line, with
// QCustomPlot's adaptive sampling (its default) as the reference. Each size runs its rows in turn,
// so that a pair is measured close together in time. Built only when QCustomPlot is installed.
#include <benchmark/benchmark.h>

#include <qcustomplot.h>
#include <QApplication>
#include <QImage>
#include <memory>
#include <string>

#include "QCustomPlotFrame.h"
#include "QtBenchMain.h"
#include "RenderChart.h"
#include "series/LineSeries.h"

namespace {

using namespace vex;
using namespace vex::bench;

// A class of its own: drawn point by point, as a line series whose drawing a descendant may change.
class TPointByPointLine : public TLineSeries {
 public:
  using TLineSeries::TLineSeries;
};

enum TLineKind {
  lkDirect,
  lkPointByPoint,
  lkStairs,
  lkStairsPointByPoint,
  lkNullPoints,
  lkNullPointsPointByPoint,
  lkColourEachPoint,
  lkColourEachPointPointByPoint,
  lkFastLine
};

// The render of render_bench with a series of the given kind.
struct TLineRender {
  TChart Chart{nullptr};
  TBitmap Target{kWidth, kHeight};

  explicit TLineRender(TLineKind Kind, int Count) {
    Chart.SetBounds(0, 0, kWidth, kHeight);
    Chart.SetView3D(false);
    Chart.Legend()->SetVisible(false);
    Chart.Title()->SetText({"Line"});
    TChartSeries* S = nullptr;
    if (Kind == lkFastLine) {
      S = new TFastLineSeries(nullptr);
    } else {
      const bool PointByPoint = Kind == lkPointByPoint || Kind == lkStairsPointByPoint ||
                                Kind == lkNullPointsPointByPoint || Kind == lkColourEachPointPointByPoint;
      auto* L = PointByPoint ? new TPointByPointLine(nullptr) : new TLineSeries(nullptr);
      L->SetStairs(Kind == lkStairs || Kind == lkStairsPointByPoint);
      L->SetColorEachPoint(Kind == lkColourEachPoint || Kind == lkColourEachPointPointByPoint);
      S = L;
    }
    S->SetParentChart(&Chart);  // the chart frees it
    S->XValues()->Reserve(Count);
    S->YValues()->Reserve(Count);
    // Null points: one in a thousand, as a gap in the line.
    int I = 0;
    ForEachNoisyPoint(Count, [&](double X, double Y) {
      if ((Kind == lkNullPoints || Kind == lkNullPointsPointByPoint) && I % 1000 == 999)
        S->AddNullXY(X, Y);
      else
        S->AddXY(X, Y);
      ++I;
    });
  }
  void Render() {
    Chart.Draw(Target.Canvas(), {0, 0, kWidth, kHeight});
    Target.Canvas()->Flush();
  }
};

void BM_VexPlotLine(benchmark::State& State, TLineKind Kind) {
  const int N = static_cast<int>(State.range(0));
  TLineRender R(Kind, N);
  for (auto _ : State) R.Render();
  CountPerPoint(State, N);
}

void BM_QCustomPlotLine(benchmark::State& State) {
  RenderQCustomPlotFrame(State, static_cast<int>(State.range(0)), "Line", false);
}

void Register() {
  const struct {
    const char* Name;
    TLineKind Kind;
  } Rows[] = {{"BM_LineSeries", lkDirect},
              {"BM_LineSeriesPointByPoint", lkPointByPoint},
              {"BM_LineSeriesStairs", lkStairs},
              {"BM_LineSeriesStairsPointByPoint", lkStairsPointByPoint},
              {"BM_LineSeriesNullPoints", lkNullPoints},
              {"BM_LineSeriesNullPointsPointByPoint", lkNullPointsPointByPoint},
              {"BM_LineSeriesColourEachPoint", lkColourEachPoint},
              {"BM_LineSeriesColourEachPointPointByPoint", lkColourEachPointPointByPoint},
              {"BM_FastLine", lkFastLine}};
  for (int N = 1'000; N <= 10'000'000; N *= 10) {
    benchmark::RegisterBenchmark("BM_QCustomPlotLine", BM_QCustomPlotLine)
        ->Arg(N)
        ->Unit(benchmark::kMillisecond);
    for (const auto& Row : Rows) {
      TLineKind Kind = Row.Kind;
      benchmark::RegisterBenchmark(Row.Name, [Kind](benchmark::State& S) { BM_VexPlotLine(S, Kind); })
          ->Arg(N)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  return RunQtBenchmarks(argc, argv, Register);
}
