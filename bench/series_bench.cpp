// Series data throughput: appending ordered points (points per second and resident bytes per
// point), and reading values back.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <fstream>
#include <string>

#include "engine/Series.h"

namespace {

using namespace vex;

// Resident memory of this process in bytes, from the kernel's accounting.
long ResidentBytes() {
  // The kernel gives both figures in pages, total size first, then resident. If the file can't be
  // opened, both stay 0 and so does the result.
  std::ifstream Statm("/proc/self/statm");
  long Size = 0, Resident = 0;
  Statm >> Size >> Resident;
  return Resident * sysconf(_SC_PAGESIZE);
}

void BM_AddXYOrdered(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  double BytesPerPoint = 0;
  for (auto _ : State) {
    State.PauseTiming();
    auto S = std::make_unique<TChartSeries>(nullptr);
    long Before = ResidentBytes();
    State.ResumeTiming();
    // X rises by one each time, so no point arrives out of order; Y runs 0 to 1023 and wraps, 1024
    // giving 0 again.
    for (int I = 0; I < N; ++I) S->AddXY(I, I & 1023);
    State.PauseTiming();
    // Each iteration overwrites this, so the counter reports the last one.
    BytesPerPoint = static_cast<double>(ResidentBytes() - Before) / N;
    benchmark::DoNotOptimize(S->Count());
    // Freed here while the clock is stopped; left to the end of the loop body, the destructor
    // would run after ResumeTiming and be timed.
    S.reset();
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * N);
  State.counters["bytes_per_point"] = BytesPerPoint;
}
BENCHMARK(BM_AddXYOrdered)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AddXYWithLabels(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  for (auto _ : State) {
    // Building and destroying the series is timed here along with the appends.
    TChartSeries S(nullptr);
    for (int I = 0; I < N; ++I) S.AddXY(I, I, "label", clRed);
    benchmark::DoNotOptimize(S.Count());
  }
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_AddXYWithLabels)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_ValueRead(benchmark::State& State) {
  TChartSeries S(nullptr);
  for (int I = 0; I < 1'000'000; ++I) S.AddXY(I, I * 0.5);
  S.YValues()->SetMultiplier(2);
  const TChartValueList& Y = *S.YValues();
  for (auto _ : State) {
    double Sum = 0;
    for (int I = 0, N = Y.Count(); I < N; ++I) Sum += Y.Value(I);
    // Using the sum keeps the compiler from dropping the reads.
    benchmark::DoNotOptimize(Sum);
  }
  State.SetItemsProcessed(State.iterations() * 1'000'000);
}
BENCHMARK(BM_ValueRead);

// X runs 0, -0.5, 2, 1.5, 4, 3.5: each odd point falls below its predecessor but above all earlier
// ones.
void BM_AddXYOutOfOrder(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  for (auto _ : State) {
    TChartSeries S(nullptr);
    // Every second point goes one place back: a short search each time.
    for (int I = 0; I < N; ++I) S.AddXY(I % 2 ? I - 1.5 : I, I);
    benchmark::DoNotOptimize(S.Count());
  }
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_AddXYOutOfOrder)->Arg(100'000);

}  // namespace
