// The shape series: one geometric shape (rectangle, ellipse, lines, triangles, a diamond, a cube,
// crosses, a star or a pyramid) with optional lines of text, placed in the chart by the two points of
// the series. The two points are taken as axis values, as chart pixels, or as an origin in axis values
// with a width and height in pixels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "../chart/ChartObjects.h"
#include "../engine/Series.h"

namespace vex {

enum TChartShapeStyle {
  chasRectangle,
  chasCircle,
  chasVertLine,
  chasHorizLine,
  chasTriangle,
  chasInvertTriangle,
  chasLine,
  chasDiamond,
  chasCube,
  chasCross,
  chasDiagCross,
  chasStar,
  chasPyramid,
  chasInvertPyramid
};
VEX_DECLARE_ENUM(TChartShapeStyle)

// How the two points are read: both in pixels of the chart; both in axis units; or point 0 in axis
// units and point 1 as the width and height in pixels from there.
enum TChartShapeXYStyle { xysPixels, xysAxis, xysAxisOrigin };
VEX_DECLARE_ENUM(TChartShapeXYStyle)

// The shape is defined only while the series holds exactly two points. With fewer or more (the data
// page or code can change them) nothing is drawn and nothing is hit; X0 .. Y1 of a missing point read
// as their defaults and writing them does nothing. X0 .. Y1 are the points' stored values, before
// the value lists' multipliers, and the X values are not kept sorted: point 0 stays point 0.
class VEX4C_EXPORT TChartShape : public TChartSeries {
  VEX_CLASS(TChartShape)
 public:
  explicit TChartShape(TComponent* AOwner);
  ~TChartShape() override;

  // ---- properties ----
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(const TBrush& Value) { FBrush->Assign(&Value); }
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont& Value) { FFont->Assign(&Value); }
  const std::vector<std::string>& Text() const { return FText; }
  // The lines joined with line breaks, as the property is streamed.
  std::string TextString() const;
  void SetTextString(const std::string& Value);
  TChartPen* Pen() const { return FPen.get(); }
  void SetPen(const TChartPen& Value) { FPen->Assign(&Value); }
  bool RoundRectangle() const { return FRoundRectangle; }
  void SetRoundRectangle(bool Value);
  // The shape's style. It hides the series' editor flags of the same name, which stay reachable
  // as TChartSeries::Style() and travel in the stream as a number beside this identifier.
  TChartShapeStyle Style() const { return FStyle; }
  void SetStyle(TChartShapeStyle Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  TChartShapeXYStyle XYStyle() const { return FXYStyle; }
  void SetXYStyle(TChartShapeXYStyle Value);
  double X0() const { return PointValue(0, true, 20); }
  void SetX0(double Value) { SetPointValue(0, true, Value); }
  double Y0() const { return PointValue(0, false, 20); }
  void SetY0(double Value) { SetPointValue(0, false, Value); }
  double X1() const { return PointValue(1, true, 100); }
  void SetX1(double Value) { SetPointValue(1, true, Value); }
  double Y1() const { return PointValue(1, false, 100); }
  void SetY1(double Value) { SetPointValue(1, false, Value); }

  // ---- the operations this type adds ----
  // The shape's rectangle in chart pixels, ordered (Left <= Right, Top <= Bottom). False, with Rect
  // untouched, when there is no shape: not exactly two points, or a coordinate that is not a number.
  virtual bool GetShapeRect(TRect& Rect) const;
  virtual void SetText(const std::vector<std::string>& Value);

  // ---- overrides ----
  void SetSeriesColor(TColor Value) override;
  // Drawn whole when any part of its rectangle touches the plot rectangle. A rectangle of no width
  // and no height (both points on one pixel) draws only the text.
  void DrawValue(int ValueIndex) override;
  void DrawLegendShape(int ValueIndex, const TRect& R) override;
  // 0 inside the outline, else -1.
  int Clicked(int X, int Y) override;
  void FillSampleValues(int NumValues) override;
  void PrepareForGallery(bool IsEnabled) override;
  bool IsValidSourceOf(const TChartSeries* Value) const override;
  std::string GetEditorClass() const override { return "TChartShapeEditor"; }
  void Assign(const TPersistent* Source) override;

 private:
  double PointValue(int Index, bool IsX, double Default) const;
  void SetPointValue(int Index, bool IsX, double Value);
  void DrawShape(bool Is3D, const TRect& R);
  void DrawText(const TRect& R);

  TAlignment FAlignment = taCenter;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TFont> FFont;
  std::vector<std::string> FText;
  std::unique_ptr<TChartPen> FPen;
  bool FRoundRectangle = false;
  TChartShapeStyle FStyle = chasCircle;
  bool FTransparent = false;
  TChartShapeXYStyle FXYStyle = xysAxis;
};

}  // namespace vex
