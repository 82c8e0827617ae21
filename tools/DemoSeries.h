// The tool's own small bar series, drawn directly on the chart canvas, so that the samples, the
// chart descriptions and the demo window can show bar charts until the library has its own.
#pragma once

#include "engine/Series.h"

namespace vex::tool {

// Bars from the zero line (or the axis end nearest to it) to each value. In 2D the bar series of a
// chart stand side by side at each X; in 3D each one stands in its own depth slot.
class TDemoBarSeries : public TChartSeries {
  VEX_CLASS(TDemoBarSeries)
 public:
  using TChartSeries::TChartSeries;
  void DrawValue(int ValueIndex) override;
  // Bars start at zero, so the value axis includes it (a logarithmic axis cannot).
  double MinYValue() const override;
  double MaxYValue() const override;
  void CalcHorizMargins(int& Left, int& Right) const override;
  void CalcVerticalMargins(int& Top, int& Bottom) const override;
  // The bar under the point, or -1.
  int Clicked(int X, int Y) override;

  // Where bar ValueIndex stands, in plot pixels (its front face in 3D).
  TRect BarRect(int ValueIndex) const;

 private:
  // Which of the bars at one X this series draws, and how many stand there.
  void Slot(int& Index, int& Count) const;
  // Pixels of one bar.
  int BarWidth() const;
  // Pixel row of the bars' foot.
  int BaseLine() const;
};

}  // namespace vex::tool
