// The bubble series: each point is a marker whose size comes from its own radius, given in units
// of the vertical axis. Round bubbles (Squared) stay round on screen; otherwise the width follows
// the horizontal axis' scale and a bubble becomes an ellipse.
#pragma once

#include <string>

#include <vexplot/Vex4CExport.h>

#include "LineSeries.h"

namespace vex {

// Bubbles at (X, Y), each with a radius of its own in units of the vertical axis.
class VEX4C_EXPORT TBubbleSeries : public TPointSeries {
  VEX_CLASS(TBubbleSeries)
 public:
  explicit TBubbleSeries(TComponent* AOwner);

  // ---- properties ----
  TChartValueList* RadiusValues() const { return FRadiusValues; }
  bool Squared() const { return FSquared; }
  void SetSquared(bool Value);

  // Adds a bubble at (X, Y) and returns its index.
  int AddBubblePoint(double X, double Y, double Radius, const std::string& ALabel = "",
                     TColor AColor = clDefaultColor);

  // A bubble's half width and half height in pixels. A radius that is 0, negative or not a number
  // gives 0 for both: the bubble shrinks to its centre point.
  void BubbleSize(int ValueIndex, int& HalfWidth, int& HalfHeight) const;

  // ---- overrides ----
  // Each bubble has the pointer's style and its own size. The sizes are handed to the drawing and
  // never written into the pointer, whose own sizes (the ones stored with it) stay as they are.
  void DrawValue(int ValueIndex) override;
  // Hit within the bubble's own size (inside the ellipse for round ones), not the pointer's.
  bool IsPointerClicked(int ValueIndex, int PointX, int PointY, int X, int Y) override;
  // The pointer's symbol across the shorter side of the legend's box.
  void DrawLegendShape(int ValueIndex, const TRect& R) override;
  // Every Y plus or minus its radius; radii that are not positive numbers widen nothing.
  double MaxYValue() const override;
  double MinYValue() const override;
  void FillSampleValues(int NumValues) override;
  bool IsValidSourceOf(const TChartSeries* Value) const override;
  std::string GetEditorClass() const override { return "TBubbleSeriesEditor"; }
  void Assign(const TPersistent* Source) override;

 private:
  TChartValueList* FRadiusValues;
  bool FSquared = true;
};

}  // namespace vex
