// The fast line series: one polyline drawn with a single pen and colour. It has no markers, no
// per-point colours and no 3D ribbon, which is what lets it draw millions of points quickly; in a 3D
// chart it runs flat at the middle of its depth slot. When AutoRepaint is off, a point added at run
// time paints only its new segment onto the chart canvas rather than asking for a full repaint.
#pragma once

#include <memory>
#include <string>

#include <vexplot/Vex4CExport.h>

#include "../engine/Series.h"

namespace vex {

// One polyline in one pen for many points (millions), without markers; with AutoRepaint off an
// added point paints only its new segment.
class VEX4C_EXPORT TFastLineSeries : public TChartSeries {
  VEX_CLASS(TFastLineSeries)
 public:
  explicit TFastLineSeries(TComponent* AOwner);
  ~TFastLineSeries() override;

  bool AutoRepaint() const { return FAutoRepaint; }
  void SetAutoRepaint(bool Value) { FAutoRepaint = Value; }
  TChartPen* LinePen() const { return FLinePen.get(); }
  // Copies Value into the line pen; the series colour follows the pen's colour.
  void SetLinePen(const TChartPen& Value);

  // The line pen's colour follows the series colour.
  void SetSeriesColor(TColor Value) override;
  // From another fast line: its line pen and AutoRepaint, then the series' own settings.
  void Assign(const TPersistent* Source) override;
  std::string GetEditorClass() const override { return "TFastLineSeriesEditor"; }

  void DrawAllValues() override;
  void DrawValue(int ValueIndex) override;
  void NotifyNewValue(TChartSeries* Sender, int ValueIndex) override;
  void DrawLegendShape(int ValueIndex, const TRect& R) override;
  // The visible point at (X, Y), else the first point of the visible segment that passes within
  // a pixel of it, else -1.
  int Clicked(int X, int Y) override;
  // Marks stand above their point on a vertical arrow.
  void DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition& Position) override;

 private:
  // Line pen, adjusted for printers, in the series colour; no fill.
  void PrepareCanvas();
  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  // The screen position of a point; false for one that has none (a value that is not a number).
  bool PointPosition(int ValueIndex, int& X, int& Y) const;
  // DrawValue for a point whose position is known.
  void DrawValueAt(int ValueIndex, int X, int Y);
  // Draws the whole visible range in one pass that computes the positions itself; false when
  // this series or the canvas may have been specialised, and the point-by-point pass must run.
  bool DrawAllValuesDirect();
  // Whether this object is a fast line itself, not of a class derived from it (whose overrides
  // the direct passes would skip).
  bool IsExactClass() const;

  std::unique_ptr<TChartPen> FLinePen;
  bool FAutoRepaint = true;
  // The screen position of the last point drawn, in pixels.
  int FLastX = 0, FLastY = 0;
  // A point without a position (not a number) interrupts the line: the next one is moved to.
  bool FLineBroken = false;
  // Set while the series runs its own pass, which has prepared the canvas and placed the pen.
  bool FInOwnPass = false;
  mutable int FExactClass = -1;  // not yet asked
};

}  // namespace vex
