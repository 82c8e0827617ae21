// Pens that can be switched off (TChartPen and its preset flavours) and the chart brush. A brush
// starts without a colour of its own; whoever owns it picks one when drawing.
#pragma once

#include <vexplot/Vex4CExport.h>

#include "../platform/graphics/Graphics.h"

namespace vex {

// Means that no colour was chosen: the owner (series, wall, title) substitutes its own.
constexpr TColor clDefaultColor = ColorValue(0x80000000);

class VEX4C_EXPORT TChartPen : public TPen {
  VEX_CLASS(TChartPen)
 public:
  TChartPen() = default;
  bool Visible() const { return FVisible; }
  // A change raises the same notification as a colour change, so the owner repaints.
  void SetVisible(bool Value);
  // From any chart pen, Visible is copied first; the platform attributes follow.
  void Assign(const TPersistent* Source) override;
  // The visibility the pen has when its owner is new. Visible is stored only when it differs, so
  // that an owner that hides (or shows) its pen at creation reads its own streams back.
  bool DefaultVisible() const { return FDefaultVisible; }
  void SetDefaultVisible(bool Value) { FDefaultVisible = Value; }

 private:
  bool FVisible = true;
  bool FDefaultVisible = true;
};

class VEX4C_EXPORT TChartHiddenPen : public TChartPen {
  VEX_CLASS(TChartHiddenPen)
 public:
  TChartHiddenPen() {
    SetVisible(false);
    SetDefaultVisible(false);
  }
};

class VEX4C_EXPORT TDottedGrayPen : public TChartPen {
  VEX_CLASS(TDottedGrayPen)
 public:
  TDottedGrayPen() {
    SetColor(clGray);
    SetStyle(psDot);
  }
};

class VEX4C_EXPORT TDarkGrayPen : public TChartPen {
  VEX_CLASS(TDarkGrayPen)
 public:
  TDarkGrayPen() { SetColor(clGray); }
};

class VEX4C_EXPORT TChartAxisPen : public TChartPen {
  VEX_CLASS(TChartAxisPen)
 public:
  TChartAxisPen() { SetWidth(2); }
};

class VEX4C_EXPORT TChartArrowPen : public TChartPen {
  VEX_CLASS(TChartArrowPen)
 public:
  TChartArrowPen() { SetColor(clWhite); }
};

class VEX4C_EXPORT TChartBrush : public TBrush {
  VEX_CLASS(TChartBrush)
 public:
  TChartBrush() { SetColor(clDefaultColor); }
};

}  // namespace vex
