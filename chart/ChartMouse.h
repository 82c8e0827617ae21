// What the chart's mouse handling shares with its users: the part of a chart under a point, and
// the process-wide settings of zooming and scrolling with the mouse (and, off unless a program
// turns them on, with the wheel and the keyboard).
#pragma once

#include <vexplot/Vex4CExport.h>

#include "../platform/controls/Controls.h"

namespace vex {

class TChartSeries;
class TCustomChartAxis;

enum TChartPartKind { partNone, partLegend, partAxis, partSeries, partTitle, partFoot, partChartArea };
VEX_DECLARE_ENUM(TChartPartKind)

// The part of a chart found at a point (CalcClickedPart).
struct VEX4C_EXPORT TChartClickedPart {
  TChartPartKind Kind = partNone;
  int ValueIndex = -1;  // the series point or the legend row; -1 for none
  TChartSeries* Series = nullptr;
  TCustomChartAxis* Axis = nullptr;
};

// Library-wide mouse settings, process-wide with these start values.
extern VEX4C_EXPORT TMouseButton ZoomButton;        // drags the zoom rectangle (mbLeft)
extern VEX4C_EXPORT TMouseButton PanningButton;     // drags the axes along (mbRight)
extern VEX4C_EXPORT TShiftState ZoomShiftState;     // keys to hold with the zoom button (none)
extern VEX4C_EXPORT TShiftState PanningShiftState;  // keys to hold with the panning button (none)
// Each step of an animated zoom covers this share (1 / divisor) of the distance still to go (3.0).
// A divisor that is not a finite number above 0 zooms without the steps.
extern VEX4C_EXPORT double AnimatedZoomDivisor;

// Zooming with the wheel, around the point under the mouse, while the mouse is over the plot
// rectangle (false: the wheel is left to the parent window). Each notch turned away from the user
// divides the four axes' ranges by WheelZoomFactor, each notch toward the user multiplies them.
extern VEX4C_EXPORT bool WheelZoom;
// 1.25; a factor that is not a finite number above 1 zooms nothing.
extern VEX4C_EXPORT double WheelZoomFactor;
// The key that undoes the zoom and scroll (and drops a zoom rectangle being dragged); 0 for none.
// Programs that want the common choice set VK_ESCAPE.
extern VEX4C_EXPORT TKeyCode UndoZoomKey;

}  // namespace vex
