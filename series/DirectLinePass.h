// The direct drawing pass shared by the series whose drawing is a polyline of one pen: the fast
// line, and the line series without pointers in 2D. The pass reads the value lists and converts a
// block of values at a time with the axes' conversions taken once, instead of a virtual call, a
// pen set-up and a line call per point, and makes the very device calls the point-by-point
// drawing makes (or, on a device that thins pixel columns, calls that give the same picture).
// Library-internal: included by the series sources only.
#pragma once

#include <algorithm>
#include <functional>
#include <span>

#include <vexplot/Vex4CExport.h>

#include "../engine/Axis.h"
#include "../platform/graphics/Color.h"

namespace vex {

class TCanvas;
class TVexCanvas3D;

// ---- the device's coordinate range ----

// Screen coordinates beyond this are not handed to the device by the line series: a segment to a
// far-off point is cut back to it, so that the line keeps its direction. In pixels.
constexpr int kSafeCoord = 32766;

inline bool InSafeRange(int X, int Y) {
  return X >= -kSafeCoord && X <= kSafeCoord && Y >= -kSafeCoord && Y <= kSafeCoord;
}
inline int ClampSafe(int V) {
  return std::clamp(V, -kSafeCoord, kSafeCoord);
}
// Cuts the segment to the safe square; false when none of it lies inside.
VEX4C_EXPORT bool ClipToSafeRange(int& X0, int& Y0, int& X1, int& Y1);

// ---- the pass ----

// How the points are joined: straight, or in steps (across to the new X at the old height, then
// up or down to the new point; inverted: up or down first, then across).
enum TLineSteps { lsStraight, lsStairs, lsInvertedStairs };

// The points of one series and how its drawing joins them.
struct VEX4C_EXPORT TDirectLineStyle {
  // The values as the series reads them: the raw values times their list's multiplier.
  const double* Xs = nullptr;
  const double* Ys = nullptr;
  double XMul = 1, YMul = 1;
  TAxisPixelMap XMap, YMap;

  // Either as the fast line draws: a point whose X or Y is not finite has no position and breaks
  // the line; in a 3D chart every point is projected at depth Z (pixels).
  bool Is3D = false;
  int Z = 0;

  // Or as the line series draws (ByPointColour): a point whose colour is clNone breaks the line,
  // each segment is drawn in the colour of the point it runs into, a segment that leaves the
  // device's coordinate range is cut to it, and the points may be joined by steps. Colours are
  // the series' rule: the point's own colour (PointColors, one a point up to its size), else a
  // palette colour with ColorEachPoint, else SeriesColor; a point beyond a non-empty list of
  // colours has SeriesColor.
  bool ByPointColour = false;
  std::span<const TColor> PointColors;
  bool ColorEachPoint = false;
  // The colours ColorEachPoint takes: the chart's palette, or the library's when empty.
  std::span<const TColor> Palette;
  TColor SeriesColor = clBlack;
  TLineSteps Steps = lsStraight;
  // Sets the canvas up for the segments of a colour, before the first of them reaches the device
  // (ByPointColour only; the fast line prepares its one pen itself).
  std::function<void(TColor)> PrepareColour;
};

// Where the line stands: the pixel of the last point, and whether the line is broken there (that
// point had no position, or was a null point).
struct VEX4C_EXPORT TDirectLineState {
  int LastX = 0, LastY = 0;
  bool Broken = false;
};

// The colour the line series' rule gives point Index (see TDirectLineStyle).
VEX4C_EXPORT TColor DirectLineColour(const TDirectLineStyle& Style, int Index);

// Draws points From .. To, which follow the point State stands on, onto Device, the reference
// canvas of Canvas (a plain 3D canvas, whose 2D line operations are its device's). LastIndex
// (>= To) is the last point of the line: the series draws points To+1 .. LastIndex itself, onto
// the line as the pass leaves it. State is updated to the last point drawn.
VEX4C_EXPORT void DrawDirectLine(const TDirectLineStyle& Style, TVexCanvas3D& Canvas, TCanvas& Device,
                                 int From, int To, int LastIndex, TDirectLineState& State);

// How many direct passes this process has drawn: tests tell from it which pass a drawing took.
VEX4C_EXPORT long DirectLinePasses();

}  // namespace vex
