// Chart files: saving and loading one line series of 10,000,000 points (no colours, no labels:
// 16 bytes of point data a point), and a chart of 100 series of 1,000 points, in memory, in the
// binary and the text form. Bytes per second are of point data (16 a point) in both forms, so that
// the forms compare; the size of the file itself is reported as FileBytesPerPoint.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "chart/Chart.h"
#include "platform/classes/Stream.h"
#include "series/LineSeries.h"
#include "storage/ChartFile.h"

namespace vex {
namespace {

// X values that are not the point indexes, so that positions are stored too.
std::unique_ptr<TChart> MakeChart(int SeriesCount, int Points) {
  auto Chart = std::make_unique<TChart>(nullptr);
  for (int S = 0; S < SeriesCount; ++S) {
    auto* L = new TLineSeries(Chart.get());
    L->SetParentChart(Chart.get());
    L->XValues()->Reserve(Points);
    L->YValues()->Reserve(Points);
    double Y = 0;
    for (int I = 0; I < Points; ++I) {
      Y += std::sin(I * 0.001 + S);
      L->AddXY(I * 0.5, Y);
    }
  }
  return Chart;
}

void Report(benchmark::State& State, int64_t Points) {
  State.SetItemsProcessed(State.iterations() * Points);
  State.SetBytesProcessed(State.iterations() * Points * 16);  // point data: X and Y doubles
}

void SaveChart(benchmark::State& State, TChartFileForm Form) {
  const int Series = static_cast<int>(State.range(0)), Points = static_cast<int>(State.range(1));
  auto Chart = MakeChart(Series, Points);
  TMemoryStream S;
  for (auto _ : State) {
    S.SetSize(0);
    SaveChartStream(Chart.get(), S, Form);
    benchmark::DoNotOptimize(S.Memory());
  }
  Report(State, int64_t{Series} * Points);
  State.counters["FileBytesPerPoint"] = static_cast<double>(S.Size()) / (double(Series) * Points);
}

void LoadChart(benchmark::State& State, TChartFileForm Form) {
  const int Series = static_cast<int>(State.range(0)), Points = static_cast<int>(State.range(1));
  TMemoryStream S;
  SaveChartStream(MakeChart(Series, Points).get(), S, Form);
  TChart Into(nullptr);
  for (auto _ : State) {
    S.SetPosition(0);
    LoadChartStream(&Into, S);
    benchmark::DoNotOptimize(Into.GetSeries(0)->Count());
  }
  Report(State, int64_t{Series} * Points);
}

void BM_SaveChart(benchmark::State& State) {
  SaveChart(State, cfBinary);
}
void BM_LoadChart(benchmark::State& State) {
  LoadChart(State, cfBinary);
}
void BM_SaveChartText(benchmark::State& State) {
  SaveChart(State, cfText);
}
void BM_LoadChartText(benchmark::State& State) {
  LoadChart(State, cfText);
}

BENCHMARK(BM_SaveChart)
    ->Args({1, 10'000'000})
    ->Args({100, 1'000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_LoadChart)
    ->Args({1, 10'000'000})
    ->Args({100, 1'000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SaveChartText)
    ->Args({1, 10'000'000})
    ->Args({100, 1'000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_LoadChartText)
    ->Args({1, 10'000'000})
    ->Args({100, 1'000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace vex
