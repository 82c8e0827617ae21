// The arrow series: each point is an arrow from (X, Y) to (EndX, EndY), drawn with the pointer's
// pen (a filled arrow with its brush in 3D); the pointer's sizes are the arrow head's.
#pragma once

#include <string>

#include <vexplot/Vex4CExport.h>

#include "LineSeries.h"

namespace vex {

// Arrows from (X, Y) to (EndX, EndY) in axis units: a vector field or moves between positions.
class VEX4C_EXPORT TArrowSeries : public TPointSeries {
  VEX_CLASS(TArrowSeries)
 public:
  explicit TArrowSeries(TComponent* AOwner);

  // ---- properties ----
  TChartValueList* StartXValues() const { return XValues(); }
  TChartValueList* StartYValues() const { return YValues(); }
  TChartValueList* EndXValues() const { return FEndXValues; }
  TChartValueList* EndYValues() const { return FEndYValues; }
  // The head's width and length in pixels: the pointer's HorizSize and VertSize (so they are
  // stored with the pointer). Raise ChartException below 1.
  int ArrowWidth() const { return Pointer()->HorizSize(); }
  void SetArrowWidth(int Value) { Pointer()->SetHorizSize(Value); }
  int ArrowHeight() const { return Pointer()->VertSize(); }
  void SetArrowHeight(int Value) { Pointer()->SetVertSize(Value); }

  // Adds an arrow from (X0, Y0) to (X1, Y1) and returns its index.
  int AddArrowPoint(double X0, double Y0, double X1, double Y1, const std::string& ALabel = "",
                    TColor AColor = clDefaultColor);

  // ---- overrides ----
  // An arrow whose ends meet on screen has no direction and draws nothing; one whose end is not a
  // number is not drawn either. Both still take clicks at their start point.
  void DrawValue(int ValueIndex) override;
  // Each range takes in the arrows' ends as well as their starts.
  double MaxXValue() const override;
  double MinXValue() const override;
  double MaxYValue() const override;
  double MinYValue() const override;
  void FillSampleValues(int NumValues) override;
  void PrepareForGallery(bool IsEnabled) override;
  bool IsValidSourceOf(const TChartSeries* Value) const override;
  std::string GetEditorClass() const override { return "TArrowSeriesEditor"; }

 private:
  TChartValueList* FEndXValues;
  TChartValueList* FEndYValues;
};

}  // namespace vex
