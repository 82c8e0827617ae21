#include "engine/Axis.h"

#include <algorithm>
#include <cmath>

#include "engine/AxisPanel.h"
#include "platform/classes/Properties.h"

namespace vex {

VEX_DEFINE_ENUM(THorizAxis, "aTopAxis", "aBottomAxis", "aBothHorizAxis", "aCustomHorizAxis")
VEX_DEFINE_ENUM(TVertAxis, "aLeftAxis", "aRightAxis", "aBothVertAxis", "aCustomVertAxis")
VEX_DEFINE_ENUM(TAxisLabelStyle, "talAuto", "talNone", "talValue", "talMark", "talText")

VEX_IMPLEMENT_CLASS(TCustomChartAxis, TPersistent)
void TCustomChartAxis::PublishProperties(TPropertyBuilder<TCustomChartAxis>& P) {
  P.Boolean("Visible", &TCustomChartAxis::Visible, &TCustomChartAxis::SetVisible, true);
}
VEX_IMPLEMENT_CLASS_NOPROPS(TChartAxis, TCustomChartAxis)
VEX_IMPLEMENT_CLASS_NOPROPS(TChartDepthAxis, TChartAxis)

TCustomChartAxis::TCustomChartAxis(TCustomAxisPanel* AChart, bool AHorizontal, bool AOtherSide, bool ADepth)
    : FParentChart(AChart), FHorizontal(AHorizontal), FOtherSide(AOtherSide), FDepth(ADepth) {
  if (FParentChart) FParentChart->RegisterAxis(this);
}

TCustomChartAxis::~TCustomChartAxis() = default;

TPersistent* TCustomChartAxis::GetOwner() const { return FParentChart; }

void TCustomChartAxis::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  if (FParentChart) FParentChart->Invalidate();
}

int TCustomChartAxis::CalcPosValue(double Value) const {
  double Range = Maximum - Minimum;
  int Size = IEndPos - IStartPos;
  if (Range == 0 || !std::isfinite(Range) || !std::isfinite(Value)) return IStartPos;
  double Offset = (Value - Minimum) * Size / Range;
  // Horizontal axes grow to the right, vertical ones upwards from the bottom.
  bool FromEnd = FHorizontal == Inverted;
  double Pos = FromEnd ? IEndPos - Offset : IStartPos + Offset;
  return RoundInt(std::clamp(Pos, -1e9, 1e9));
}

double TCustomChartAxis::CalcPosPoint(int Position) const {
  int Size = IEndPos - IStartPos;
  if (Size == 0) return Minimum;
  double Range = Maximum - Minimum;
  bool FromEnd = FHorizontal == Inverted;
  double Offset = FromEnd ? IEndPos - Position : Position - IStartPos;
  return Minimum + Offset * Range / Size;
}

int TCustomChartAxis::CalcSizeValue(double Value) const {
  double Range = Maximum - Minimum;
  if (Range == 0 || !std::isfinite(Range) || !std::isfinite(Value)) return 0;
  return RoundInt(std::clamp(Value * (IEndPos - IStartPos) / Range, -1e9, 1e9));
}

TChartDepthAxis::TChartDepthAxis(TCustomAxisPanel* AChart) : TChartAxis(AChart, false, true, true) {
  SetVisible(false);
}

}  // namespace vex
