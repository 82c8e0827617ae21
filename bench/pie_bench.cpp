// Pies with many slices: the drawing work that grows with the slices must grow with them linearly.
// A full repaint (2D, title, legend, marks on as a pie has them) into a 1000 x 600 bitmap of
//  - one pie of N slices whose small slices are grouped into the Other slice (Zipf-like values:
//    a handful of slices above the 1 % threshold, the rest in the Other slice), and
//  - P pies of S slices each in one chart, every pie making room for the widest mark of them all.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "platform/graphics/Bitmap.h"
#include "series/PieSeries.h"

namespace {

using namespace vex;

constexpr int kWidth = 1000, kHeight = 600;

void Render(TChart& Chart, TBitmap& B) {
  Chart.Draw(B.Canvas(), {0, 0, kWidth, kHeight});
  B.Canvas()->Flush();
}

void BM_PieOtherSlice(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  TChart Chart(nullptr);
  Chart.SetBounds(0, 0, kWidth, kHeight);
  Chart.SetView3D(false);
  Chart.Title()->SetTextString("Many slices");
  auto* Pie = new TPieSeries(&Chart);
  Pie->SetParentChart(&Chart);
  for (int I = 0; I < N; ++I) Pie->Add(1e6 / (I + 1), "Slice " + std::to_string(I));
  Pie->OtherSlice()->SetStyle(poBelowPercent);
  Pie->OtherSlice()->SetValue(1);
  TBitmap B(kWidth, kHeight);
  for (auto _ : State) Render(Chart, B);
  State.SetItemsProcessed(State.iterations() * N);
  State.counters["slices_shown"] = Pie->CountLegendItems();
}
BENCHMARK(BM_PieOtherSlice)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Arguments: pies, slices of each.
void BM_ManyPies(benchmark::State& State) {
  const int Pies = static_cast<int>(State.range(0)), Slices = static_cast<int>(State.range(1));
  TChart Chart(nullptr);
  Chart.SetBounds(0, 0, kWidth, kHeight);
  Chart.SetView3D(false);
  Chart.Legend()->SetVisible(false);
  for (int P = 0; P < Pies; ++P) {
    auto* Pie = new TPieSeries(&Chart);
    Pie->SetParentChart(&Chart);
    for (int I = 0; I < Slices; ++I) Pie->Add(1 + (I * 37 + P) % 100);
  }
  TBitmap B(kWidth, kHeight);
  for (auto _ : State) Render(Chart, B);
  State.SetItemsProcessed(State.iterations() * Pies * Slices);
}
BENCHMARK(BM_ManyPies)->Args({10, 1'000})->Args({100, 1'000})->Unit(benchmark::kMillisecond);

}  // namespace
