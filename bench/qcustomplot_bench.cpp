// The whole 1000 x 600 frame side by side with QCustomPlot (Debian's Qt 6 build), every row of
// the comparison in one run: a fast line of 1e7, 1e6, 1e5 and 1e3 points and a line series of 1e6
// and 1e7 points. Each row registers ours and then QCustomPlot's, so that the two are measured
// close together in time. Both draw the same noisy points with axes, default ticks and a title,
// one-pixel pens and no antialiasing: ours with TChart::Draw into a bitmap (through the chart's
// off-screen buffer, as the render benchmarks do), QCustomPlot with adaptive sampling (its
// default) and toPainter into an ARGB32 image. QCustomPlot's antialiased graph, its default
// look, is measured beside the fast-line rows for reference.
//
// Times are wall-clock, and the CPU column counts the whole process: Qt hands parts of its image
// work to a pool of threads, which a thread's own CPU time would leave out. At the end the
// program prints the ratio of ours to QCustomPlot's for every row, from the medians when the run
// has repetitions. Built only where the library is installed.
#include <benchmark/benchmark.h>

#include <qcustomplot.h>
#include <QApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "QCustomPlotFrame.h"
#include "QtBenchMain.h"
#include "RenderChart.h"
#include "series/LineSeries.h"

namespace {

using namespace vex;
using namespace vex::bench;

// The render benchmarks' chart with a line series in place of the fast line.
using TLineSeriesChart = TRenderChartOf<TLineSeries>;

template <class TFrame>
void VexPlotFrame(benchmark::State& State, int N) {
  TFrame Frame;
  Frame.Fill(N);
  for (auto _ : State) Frame.Render();
  CountPerPoint(State, N);
}

// The rows of the comparison, in the order they are reported.
struct TRow {
  const char* Work;  // as the ratio table names it
  const char* Name;  // benchmark name prefix
  int Points;
  bool LineSeries;
};
constexpr TRow kRows[] = {
    {"fast line 1e7", "FastLine", 10'000'000, false},   {"fast line 1e6", "FastLine", 1'000'000, false},
    {"fast line 1e5", "FastLine", 100'000, false},      {"fast line 1e3", "FastLine", 1'000, false},
    {"line series 1e6", "LineSeries", 1'000'000, true}, {"line series 1e7", "LineSeries", 10'000'000, true},
};

std::string BenchName(const TRow& Row, const char* Who) {
  return std::string(Row.Name) + "/" + std::to_string(Row.Points) + "/" + Who;
}

void Register() {
  auto Timed = [](benchmark::internal::Benchmark* B) {
    B->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
  };
  for (const TRow& Row : kRows) {
    const int N = Row.Points;
    if (Row.LineSeries)
      Timed(benchmark::RegisterBenchmark(BenchName(Row, "VexPlot").c_str(),
                                         [N](benchmark::State& S) { VexPlotFrame<TLineSeriesChart>(S, N); }));
    else
      Timed(benchmark::RegisterBenchmark(BenchName(Row, "VexPlot").c_str(),
                                         [N](benchmark::State& S) { VexPlotFrame<TRenderChart>(S, N); }));
    Timed(benchmark::RegisterBenchmark(BenchName(Row, "QCustomPlot").c_str(), [N](benchmark::State& S) {
      RenderQCustomPlotFrame(S, N, "Fast line", false);
    }));
    if (!Row.LineSeries)
      Timed(benchmark::RegisterBenchmark(
          BenchName(Row, "QCustomPlotAntialiased").c_str(),
          [N](benchmark::State& S) { RenderQCustomPlotFrame(S, N, "Fast line", true); }));
  }
}

// The console report, and at the end the ratio of ours to QCustomPlot's for every row: the median
// of the repetitions when there are several, else the one measurement.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& Runs) override {
    ConsoleReporter::ReportRuns(Runs);
    for (const Run& R : Runs) {
      if (R.error_occurred) continue;
      TTimes& T = FTimes[R.run_name.function_name];
      if (R.run_type == Run::RT_Iteration) {
        T.RealMs.push_back(R.GetAdjustedRealTime());
        T.CpuMs.push_back(R.GetAdjustedCPUTime());
      } else if (R.aggregate_name == "median") {
        T.MedianReal = R.GetAdjustedRealTime();
        T.MedianCpu = R.GetAdjustedCPUTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-17s %12s %18s %12s %11s\n", "work", "ours (ms)", "QCustomPlot (ms)", "ratio, wall",
                "ratio, CPU");
    for (const TRow& Row : kRows) {
      auto Ours = FTimes.find(BenchName(Row, "VexPlot")), Theirs = FTimes.find(BenchName(Row, "QCustomPlot"));
      if (Ours == FTimes.end() || Theirs == FTimes.end()) continue;
      double OR = Ours->second.Real(), OC = Ours->second.Cpu(), TR = Theirs->second.Real(),
             TC = Theirs->second.Cpu();
      std::printf("%-17s %12.3f %18.3f %12.2f %11.2f\n", Row.Work, OR, TR, OR / TR, OC / TC);
    }
  }

 private:
  static double Median(std::vector<double> V) {
    std::sort(V.begin(), V.end());
    size_t H = V.size() / 2;
    return V.size() % 2 ? V[H] : (V[H - 1] + V[H]) / 2;
  }
  struct TTimes {
    std::vector<double> RealMs, CpuMs;     // one per repetition
    double MedianReal = 0, MedianCpu = 0;  // milliseconds
    double Real() const { return RealMs.empty() ? MedianReal : Median(RealMs); }
    double Cpu() const { return CpuMs.empty() ? MedianCpu : Median(CpuMs); }
  };
  std::map<std::string, TTimes> FTimes;
};

}  // namespace

int main(int argc, char** argv) {
  TRatioReporter Reporter;
  return RunQtBenchmarks(argc, argv, Register, &Reporter);
}
