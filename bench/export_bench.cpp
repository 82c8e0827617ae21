// Exports: one chart written as PNG (bitmap and encoding), SVG, PDF, EMF and WMF, for a 2D chart
// with a 200,000-point fast line (the gallery's dense sample) and for a 3D chart whose series are
// clipped to the projected box. Figures are the time per file; "bytes" is the size written, so the
// formats can be compared side by side in one run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "chart/Chart.h"
#include "platform/graphics/Bitmap.h"
#include "series/FastLineSeries.h"
#include "series/LineSeries.h"

namespace {

using namespace vex;
namespace fs = std::filesystem;

enum TFormat { kPNG, kSVG, kPDF, kEMF, kWMF };
constexpr const char* kExtension[] = {"png", "svg", "pdf", "emf", "wmf"};

struct TExportChart {
  TChart Chart{nullptr};
  TExportChart() { Chart.SetBounds(0, 0, 720, 440); }
};

// The gallery's dense sample: a random walk with a slow wave, 200,000 readings.
void FillFastLine(TChart& Chart) {
  Chart.SetView3D(false);
  Chart.Legend()->SetVisible(false);
  Chart.Title()->SetText({"Vibration sensor, 200,000 readings"});
  auto* S = new TFastLineSeries(nullptr);  // the chart frees it
  S->SetParentChart(&Chart);
  uint32_t Seed = 12345;
  double Y = 0;
  for (int I = 0; I < 200000; ++I) {
    Seed = Seed * 1664525u + 1013904223u;
    Y = Y * 0.995 + (static_cast<double>(Seed >> 8) / 16777216.0 - 0.5);
    S->AddXY(I, Y + 3 * std::sin(I / 9000.0));
  }
}

// Six series of 45 points in 3D: every series is clipped to the projected box of the chart.
void Fill3D(TChart& Chart) {
  Chart.SetView3D(true);
  Chart.Title()->SetText({"Three dimensions"});
  for (int S = 0; S < 6; ++S) {
    TChartSeries* Series = S % 3 == 0   ? static_cast<TChartSeries*>(new TAreaSeries(nullptr))
                           : S % 3 == 1 ? static_cast<TChartSeries*>(new TLineSeries(nullptr))
                                        : static_cast<TChartSeries*>(new TPointSeries(nullptr));
    Series->SetParentChart(&Chart);
    for (int I = 0; I < 45; ++I) Series->AddXY(I, 40 + S * 7 + 15 * std::sin(I / 3.0 + S));
  }
}

void Write(TChart& Chart, TFormat Format, const std::string& Path) {
  switch (Format) {
    case kPNG: {
      std::vector<uint8_t> Bytes = Chart.CreateChartBitmap()->SaveToBytes(bfPNG);
      std::ofstream(Path, std::ios::binary)
          .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
      break;
    }
    case kSVG:
      Chart.SaveChartToSVG(Path);
      break;
    case kPDF:
      Chart.SaveChartToPDF(Path);
      break;
    case kEMF:
      Chart.SaveChartToEnhancedMetafile(Path);
      break;
    case kWMF:
      Chart.SaveChartToMetafile(Path);
      break;
  }
}

template <void (*Fill)(TChart&)>
void BM_Export(benchmark::State& State) {
  const auto Format = static_cast<TFormat>(State.range(0));
  TExportChart C;
  Fill(C.Chart);
  const fs::path Dir = fs::temp_directory_path() / "vexplot-export-bench";
  fs::create_directories(Dir);
  const std::string Path = (Dir / (std::string("chart.") + kExtension[Format])).string();
  Write(C.Chart, Format, Path);  // the first drawing lays the chart out
  for (auto _ : State) Write(C.Chart, Format, Path);
  State.SetLabel(kExtension[Format]);
  State.counters["bytes"] = static_cast<double>(fs::file_size(Path));
  fs::remove_all(Dir);
}

void BM_ExportFastLine(benchmark::State& State) {
  BM_Export<FillFastLine>(State);
}
void BM_Export3D(benchmark::State& State) {
  BM_Export<Fill3D>(State);
}
BENCHMARK(BM_ExportFastLine)->DenseRange(kPNG, kWMF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export3D)->DenseRange(kPNG, kWMF)->Unit(benchmark::kMillisecond);

}  // namespace
