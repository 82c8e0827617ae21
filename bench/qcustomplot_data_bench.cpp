// Getting data into a chart, side by side with QCustomPlot (Debian's Qt 6 build) in one run, each
// pair measured close together in time:
//  - loading N sorted points into an empty series shown in a chart (a new graph for QCustomPlot):
//    QCustomPlot's setData from two vectors, ours with the bulk AddXY from two spans and, for
//    comparison, with Reserve and one AddXY per point;
//  - appending N points one at a time into a series in a chart that repaints on changes:
//    QCustomPlot's addData(key, value), ours AddXY(X, Y), which asks the chart for a repaint; into
//    an empty series, and into the room the run before left.
// The points are the noisy measurement of the render benchmarks, X = 0, 1, 2, ... Built only when
// QCustomPlot is installed.
#include <benchmark/benchmark.h>

#include <qcustomplot.h>
#include <QApplication>
#include <utility>
#include <vector>

#include "QtBenchMain.h"
#include "RenderChart.h"

namespace {

using namespace vex::bench;

struct TPoints {
  std::vector<double> X, Y;
  explicit TPoints(int N) {
    X.reserve(static_cast<size_t>(N));
    Y.reserve(static_cast<size_t>(N));
    ForEachNoisyPoint(N, [&](double AX, double AY) {
      X.push_back(AX);
      Y.push_back(AY);
    });
  }
};

// A QCustomPlot with one graph; Renew gives it a new empty graph, so that its data starts without
// the room an earlier run left (QCustomPlot's clear keeps it, our Clear gives it back).
struct TQCustomPlotChart {
  QCustomPlot Plot;
  QCPGraph* Graph;
  TQCustomPlotChart() : Graph(Plot.addGraph()) { Plot.resize(kWidth, kHeight); }
  void Renew() {
    Plot.removeGraph(Graph);
    Graph = Plot.addGraph();
  }
};

void BM_QCustomPlotSetData(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  const TPoints P(N);
  const QVector<double> Keys(P.X.begin(), P.X.end()), Values(P.Y.begin(), P.Y.end());
  TQCustomPlotChart Q;
  for (auto _ : State) {
    State.PauseTiming();
    Q.Renew();
    State.ResumeTiming();
    Q.Graph->setData(Keys, Values, true);
  }
  CountPerPoint(State, N);
}

void BM_VexPlotLoadBulk(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  const TPoints P(N);
  TRenderChart R;
  for (auto _ : State) {
    State.PauseTiming();
    R.Series->Clear();
    State.ResumeTiming();
    R.Series->AddXY(P.X, P.Y);
  }
  CountPerPoint(State, N);
}

void BM_VexPlotLoadOneByOne(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  const TPoints P(N);
  TRenderChart R;
  for (auto _ : State) {
    State.PauseTiming();
    R.Series->Clear();
    State.ResumeTiming();
    R.Series->XValues()->Reserve(N);
    R.Series->YValues()->Reserve(N);
    for (size_t I = 0; I < P.X.size(); ++I) R.Series->AddXY(P.X[I], P.Y[I]);
  }
  CountPerPoint(State, N);
}

void BM_QCustomPlotAddData(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  const TPoints P(N);
  TQCustomPlotChart Q;
  for (auto _ : State) {
    State.PauseTiming();
    Q.Renew();
    State.ResumeTiming();
    for (size_t I = 0; I < P.X.size(); ++I) Q.Graph->addData(P.X[I], P.Y[I]);
  }
  CountPerPoint(State, N);
}

void BM_VexPlotAppend(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  const TPoints P(N);
  TRenderChart R;
  for (auto _ : State) {
    State.PauseTiming();
    R.Series->Clear();
    State.ResumeTiming();
    for (size_t I = 0; I < P.X.size(); ++I) R.Series->AddXY(P.X[I], P.Y[I]);
  }
  CountPerPoint(State, N);
}

// The same appends into the room the last run left: QCustomPlot's clear keeps it; ours keeps it
// when the value lists' default capacity says so. What remains is the work per point.
void BM_QCustomPlotAddDataRoomKept(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  const TPoints P(N);
  TQCustomPlotChart Q;
  for (auto _ : State) {
    State.PauseTiming();
    Q.Graph->data()->clear();
    State.ResumeTiming();
    for (size_t I = 0; I < P.X.size(); ++I) Q.Graph->addData(P.X[I], P.Y[I]);
  }
  CountPerPoint(State, N);
}

void BM_VexPlotAppendRoomKept(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  const TPoints P(N);
  TRenderChart R;
  const int Saved = std::exchange(vex::TChartValueList::DefaultCapacity(), N);
  for (auto _ : State) {
    State.PauseTiming();
    R.Series->Clear();
    State.ResumeTiming();
    for (size_t I = 0; I < P.X.size(); ++I) R.Series->AddXY(P.X[I], P.Y[I]);
  }
  vex::TChartValueList::DefaultCapacity() = Saved;
  CountPerPoint(State, N);
}

void Register() {
  for (int N : {1'000'000, 10'000'000}) {
    benchmark::RegisterBenchmark("BM_QCustomPlotSetData", BM_QCustomPlotSetData)
        ->Arg(N)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_VexPlotLoadBulk", BM_VexPlotLoadBulk)
        ->Arg(N)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_VexPlotLoadOneByOne", BM_VexPlotLoadOneByOne)
        ->Arg(N)
        ->Unit(benchmark::kMillisecond);
  }
  for (int N : {1'000'000, 10'000'000}) {
    benchmark::RegisterBenchmark("BM_QCustomPlotAddData", BM_QCustomPlotAddData)
        ->Arg(N)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_VexPlotAppend", BM_VexPlotAppend)->Arg(N)->Unit(benchmark::kMillisecond);
  }
  // Only where the C library keeps a freed block for the next one: blocks of 32 MiB and more go
  // back to the system, and ours are freed by Clear before the default capacity is reserved again.
  benchmark::RegisterBenchmark("BM_QCustomPlotAddDataRoomKept", BM_QCustomPlotAddDataRoomKept)
      ->Arg(1'000'000)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_VexPlotAppendRoomKept", BM_VexPlotAppendRoomKept)
      ->Arg(1'000'000)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  return RunQtBenchmarks(argc, argv, Register);
}
