// Series links and functions: recomputing a function series over a large source through the
// source's RefreshDependents (Average of period 10, and High and Low of the whole source), and a
// dependent copy (a data source without a function) refilled from its source. Figures are source
// points per second.
#include <benchmark/benchmark.h>

#include <memory>

#include "chart/Chart.h"
#include "engine/Functions.h"
#include "series/LineSeries.h"

namespace {

using namespace vex;

// A chart with a line series of N points (a slow wave with an X every unit) and a second line
// series fed by it, computed by Fn or, without one, a copy.
struct TLinkedSeries {
  TChart Chart{nullptr};
  TLineSeries* Source = new TLineSeries(nullptr);
  TLineSeries* Dependent = new TLineSeries(nullptr);

  TLinkedSeries(int N, std::unique_ptr<TVexFunction> Fn) {
    Source->SetParentChart(&Chart);
    Dependent->SetParentChart(&Chart);
    Source->XValues()->Reserve(N);
    Source->YValues()->Reserve(N);
    uint32_t Seed = 12345;
    for (int I = 0; I < N; ++I) {
      Seed = Seed * 134775813u + 1;
      Source->AddXY(I, 500 + (Seed >> 20) - 2048.0 / 2);
    }
    if (Fn) Dependent->SetFunction(std::move(Fn));
    Dependent->SetDataSource(Source);
  }
};

std::unique_ptr<TVexFunction> WithPeriod(std::unique_ptr<TVexFunction> Fn, int Period) {
  Fn->SetPeriod(Period);
  return Fn;
}

void Report(benchmark::State& State, int N) {
  State.SetItemsProcessed(State.iterations() * N);
  State.counters["ns_per_point"] = benchmark::Counter(
      static_cast<double>(N), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Average of each 10 consecutive points: 1e5 results from 1e6 source points.
void BM_AverageRefresh(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  TLinkedSeries L(N, WithPeriod(std::make_unique<TAverageVexFunction>(nullptr), 10));
  for (auto _ : State) {
    L.Source->RefreshDependents();
    benchmark::DoNotOptimize(L.Dependent->Count());
  }
  if (L.Dependent->Count() != N / 10) State.SkipWithError("wrong result count");
  Report(State, N);
}
BENCHMARK(BM_AverageRefresh)->Arg(1'000'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The whole source at once: the list's own maximum, so the cost is the refill itself.
void BM_HighOfAllRefresh(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  TLinkedSeries L(N, std::make_unique<THighVexFunction>(nullptr));
  for (auto _ : State) {
    L.Source->RefreshDependents();
    benchmark::DoNotOptimize(L.Dependent->Count());
  }
  Report(State, N);
}
BENCHMARK(BM_HighOfAllRefresh)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// A copy of every point, with its (absent) colour and label.
void BM_DependentCopyRefresh(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  TLinkedSeries L(N, nullptr);
  for (auto _ : State) {
    L.Source->RefreshDependents();
    benchmark::DoNotOptimize(L.Dependent->Count());
  }
  if (L.Dependent->Count() != N) State.SkipWithError("wrong copy count");
  Report(State, N);
}
BENCHMARK(BM_DependentCopyRefresh)->Arg(1'000'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
