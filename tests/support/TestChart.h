// Fixtures shared by the engine tests: a concrete axis panel and a horizontal series.
#pragma once

#include "engine/AxisPanel.h"

namespace vex::test {

// An axis panel that draws nothing, counts its repaints, and calls a colour free when no series
// has it.
class TTestChart : public TCustomAxisPanel {
 public:
  using TCustomAxisPanel::TCustomAxisPanel;
  int Repaints = 0;
  // The chart's own steps draw nothing; the layout has no walls.
  void DrawChartWalls() override {}
  void DrawBackground(const TRect&) override {}
  void DrawTitleFootLegend() override {}
  void LayoutAxesRect() override { LayoutAxes(0); }
  void ReserveSeriesMargins() override {}
  bool IsUnusedSeriesColor(TColor Color, bool) const override {
    for (TChartSeries* S : SeriesList())
      if (S->SeriesColor() == Color) return false;
    return true;
  }
  void Invalidate() override {
    ++Repaints;
    TCustomAxisPanel::Invalidate();
  }
};

// Gives an axis a working range and pixel span, as the chart's layout would leave them.
inline void PlaceAxis(TCustomChartAxis& A, double Min, double Max, int Start, int End) {
  A.MinValue = Min;
  A.MaxValue = Max;
  A.ValueRange = Max - Min;
  A.StartPixel = Start;
  A.EndPixel = End;
  A.AxisLength = End - Start;
  A.CenterPixel = (Start + End) / 2;
}

// A horizontal series: X is the value, Y the position.
class THorizSeries : public TChartSeries {
 public:
  using TChartSeries::TChartSeries;
  TChartValueList* MandatoryValueList() const override { return XValues(); }
};

}  // namespace vex::test
