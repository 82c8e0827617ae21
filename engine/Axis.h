// The chart axes: four around the plot rectangle and one along the depth. This unit holds what the
// series and the axis panel need of an axis to tell axes apart and associate series with them;
// scaling, labels and drawing build on it.
#pragma once

#include "platform/classes/Persistent.h"
#include "platform/classes/TypeInfo.h"

namespace vex {

class TCustomAxisPanel;

enum THorizAxis { aTopAxis, aBottomAxis, aBothHorizAxis, aCustomHorizAxis };
enum TVertAxis { aLeftAxis, aRightAxis, aBothVertAxis, aCustomVertAxis };
enum TAxisLabelStyle { talAuto, talNone, talValue, talMark, talText };
VEX_DECLARE_ENUM(THorizAxis)
VEX_DECLARE_ENUM(TVertAxis)
VEX_DECLARE_ENUM(TAxisLabelStyle)

class TCustomChartAxis : public TPersistent {
  VEX_CLASS(TCustomChartAxis)
 public:
  // Registers itself with the panel's list of axes.
  TCustomChartAxis(TCustomAxisPanel* AChart, bool AHorizontal, bool AOtherSide, bool ADepth = false);
  ~TCustomChartAxis() override;

  TCustomAxisPanel* ParentChart() const { return FParentChart; }
  bool Horizontal() const { return FHorizontal; }
  // The top axis of the horizontal pair, the right one of the vertical pair.
  bool OtherSide() const { return FOtherSide; }
  bool IsDepthAxis() const { return FDepth; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  // The range of values the axis shows and the pixels it spans, set by the chart's layout.
  double Minimum = 0;
  double Maximum = 0;
  int IStartPos = 0;  // pixels
  int IEndPos = 0;    // pixels
  bool Inverted = false;
  // The screen position of a value on a linear axis: values grow to the right, or upwards.
  int CalcPosValue(double Value) const;
  // The value at a screen position (the inverse of CalcPosValue).
  double CalcPosPoint(int Position) const;
  // The length in pixels of a span of values.
  int CalcSizeValue(double Value) const;

 protected:
  TPersistent* GetOwner() const override;

 private:
  TCustomAxisPanel* FParentChart;
  bool FHorizontal;
  bool FOtherSide;
  bool FDepth;
  bool FVisible = true;
};

class TChartAxis : public TCustomChartAxis {
  VEX_CLASS(TChartAxis)
 public:
  using TCustomChartAxis::TCustomChartAxis;
};

class TChartDepthAxis : public TChartAxis {
  VEX_CLASS(TChartDepthAxis)
 public:
  explicit TChartDepthAxis(TCustomAxisPanel* AChart);
};

}  // namespace vex
