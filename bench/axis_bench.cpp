// Axis label layout: choosing the label step for an axis (steps per second, measuring included)
// and producing the label values with their texts (labels per second), for numeric, date-time and
// calendar axes.
#include <benchmark/benchmark.h>

#include "engine/AxisPanel.h"
#include "platform/rtl/DateTime.h"

namespace {

using namespace vex;

// A chart whose own drawing steps do nothing: only the axes are measured.
class TBenchChart : public TCustomAxisPanel {
 public:
  using TCustomAxisPanel::TCustomAxisPanel;
  bool IsUnusedSeriesColor(TColor, bool) const override { return true; }
  void DrawChartWalls() override {}
  void DrawBackground(const TRect&) override {}
  void DrawTitleFootLegend() override {}
  void LayoutAxesRect() override { LayoutAxes(0); }
  void ReserveSeriesMargins() override {}
};

void Place(TCustomChartAxis& A, double Min, double Max, int Length) {
  A.MinValue = Min;
  A.MaxValue = Max;
  A.ValueRange = Max - Min;
  A.StartPixel = 0;
  A.EndPixel = Length;
  A.AxisLength = Length;
  A.CenterPixel = Length / 2;
}

// Range kinds: 0 numeric 0 .. 1e6, 1 date-time over a day, 2 date-time over ten years (years).
void Setup(TChartAxis& A, int Kind) {
  double Start = EncodeDate(2020, 1, 1);
  switch (Kind) {
    case 0:
      Place(A, 0, 1e6, 1000);
      break;
    case 1:
      A.IsDateTimeAxis = true;
      Place(A, Start, Start + 1, 1000);
      break;
    default:
      A.IsDateTimeAxis = true;
      A.SetIncrement(365);
      Place(A, Start, Start + 3652, 1000);
      break;
  }
}

void BM_LabelsIncrement(benchmark::State& State) {
  TBenchChart Chart(nullptr);
  TChartAxis& A = *Chart.BottomAxis();
  Setup(A, static_cast<int>(State.range(0)));
  for (auto _ : State) benchmark::DoNotOptimize(A.LabelsIncrement());
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_LabelsIncrement)->Arg(0)->Arg(1)->Arg(2);

// The step search alone, from the smallest step up a wide range: the longest 1-2-5 ladder.
void BM_IncrementForLabelSize(benchmark::State& State) {
  TBenchChart Chart(nullptr);
  TChartAxis& A = *Chart.BottomAxis();
  Place(A, 0, 1e300, 1000);
  for (auto _ : State) benchmark::DoNotOptimize(A.IncrementForLabelSize(30));
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_IncrementForLabelSize);

void BM_LabelValuesAndTexts(benchmark::State& State) {
  TBenchChart Chart(nullptr);
  TChartAxis& A = *Chart.BottomAxis();
  Setup(A, static_cast<int>(State.range(0)));
  // A fixed number of labels per pass so that the kinds compare per label.
  double Step = A.ValueRange / 100;
  if (A.Increment() > 0) Step = A.Increment();
  int64_t Labels = 0;
  for (auto _ : State) {
    for (double V : A.ValueLabels(Step)) {
      benchmark::DoNotOptimize(A.LabelText(V));
      ++Labels;
    }
  }
  State.SetItemsProcessed(Labels);
}
BENCHMARK(BM_LabelValuesAndTexts)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
