// Device canvas throughput: the one-pixel polyline that fast line series draw, aliased and
// antialiased, wide polylines, and polygon fills, on a bitmap. Figures are points (or shapes) per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/QtCanvas.h"

namespace {

using namespace vex;

std::vector<TPoint> NoisyPolyline(int Count, int Width, int Height) {
  std::vector<TPoint> Pts(static_cast<size_t>(Count));
  uint32_t Seed = 12345;
  int Y = Height / 2;
  for (int i = 0; i < Count; ++i) {
    Seed = Seed * 134775813u + 1;
    Y = std::clamp(Y + static_cast<int>(Seed >> 28) - 8, 0, Height - 1);
    Pts[static_cast<size_t>(i)] = {
        static_cast<int>(static_cast<int64_t>(i) * (Width - 1) / std::max(1, Count - 1)), Y};
  }
  return Pts;
}

void BM_ThinPolyline(benchmark::State& State) {
  TBitmap B(1000, 600);
  TCanvas* C = B.Canvas();
  C->Pen()->SetStyle(static_cast<TPenStyle>(State.range(1)));
  auto Pts = NoisyPolyline(static_cast<int>(State.range(0)), 1000, 600);
  for (auto _ : State) C->Polyline(Pts);
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_ThinPolyline)
    ->Args({10000, psSolid})
    ->Args({100000, psSolid})
    ->Args({1000000, psSolid})
    ->Args({100000, psDot});

// The same noisy line as one LineTo call per point, as series that draw point by point do; the
// second argument collects the calls into one polyline (1) or draws each at once (0).
void BM_ThinLineTo(benchmark::State& State) {
  TBitmap B(1000, 600);
  auto* C = static_cast<TQtCanvas*>(B.Canvas());
  C->SetBatchLines(State.range(1) != 0);
  auto Pts = NoisyPolyline(static_cast<int>(State.range(0)), 1000, 600);
  for (auto _ : State) {
    C->MoveTo(Pts[0].X, Pts[0].Y);
    for (size_t i = 1; i < Pts.size(); ++i) C->LineTo(Pts[i].X, Pts[i].Y);
    C->Flush();
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_ThinLineTo)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

// The noisy line drawn antialiased and thinned column by column, in logical units that are the
// device's pixels (second argument 1) or through a mapping of one unit to one pixel (0), which
// maps every point before the device thins them: what a mapping costs a smooth dense line.
void BM_AntialiasedPolyline(benchmark::State& State) {
  TBitmap B(1000, 600);
  TCanvas* C = B.Canvas();
  C->SetAntialias(true);
  if (State.range(1) == 0) C->SetMapping({mmAnisotropic, {0, 0}, {1, 1}, {0, 0}, {1, 1}});
  auto Pts = NoisyPolyline(static_cast<int>(State.range(0)), 1000, 600);
  for (auto _ : State) {
    C->Polyline(Pts);
    C->Flush();
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_AntialiasedPolyline)
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond);

void BM_WidePolyline(benchmark::State& State) {
  TBitmap B(1000, 600);
  TCanvas* C = B.Canvas();
  C->Pen()->SetWidth(3);
  auto Pts = NoisyPolyline(static_cast<int>(State.range(0)), 1000, 600);
  for (auto _ : State) C->Polyline(Pts);
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_WidePolyline)->Arg(10000);

void BM_FilledPolygon(benchmark::State& State) {
  TBitmap B(1000, 600);
  TCanvas* C = B.Canvas();
  C->Brush()->SetColor(clRed);
  const TPoint Quad[] = {{100, 100}, {400, 120}, {380, 420}, {90, 380}};
  for (auto _ : State) C->Polygon(Quad);
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_FilledPolygon);

void BM_TextOut(benchmark::State& State) {
  TBitmap B(400, 100);
  TCanvas* C = B.Canvas();
  C->SetBackMode(TRANSPARENT);
  for (auto _ : State) C->TextOut(10, 10, "1,234.56");
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_TextOut);

}  // namespace
