// Bar series: their common base (TCustomBarSeries: bar settings, the bar thickness in pixels, how
// the chart's bar series of one kind share the category axis, stacking, depth slots, marks room
// and hit tests), vertical bars (TBarSeries) and horizontal bars (THorizBarSeries).
#pragma once

#include <functional>
#include <memory>

#include <vexplot/Vex4CExport.h>

#include "../engine/Series.h"

namespace vex {

enum TBarStyle { bsRectangle, bsPyramid, bsInvPyramid, bsCilinder, bsEllipse, bsArrow, bsRectGradient };
VEX_DECLARE_ENUM(TBarStyle)

// How the bar series of one kind in a chart share it: each on its own, side by side within one
// category slot, stacked on each other, or stacked and scaled so that every category sums to 100.
enum TMultiBar { mbNone, mbSide, mbStacked, mbStacked100 };
VEX_DECLARE_ENUM(TMultiBar)

class TCustomBarSeries;

using TGetBarStyleEvent =
    std::function<void(TCustomBarSeries* Sender, int ValueIndex, TBarStyle& TheBarStyle)>;

// What vertical and horizontal bars share: bar width in percent of the room a point has, styles,
// side-by-side or stacked bars of several series, and clicks on bars.
class VEX4C_EXPORT TCustomBarSeries : public TChartSeries {
  VEX_CLASS(TCustomBarSeries)
 public:
  explicit TCustomBarSeries(TComponent* AOwner);
  ~TCustomBarSeries() override;

  // ---- properties ----
  // The slot of a bar from the category axis' range instead of from the point count.
  bool AutoBarSize() const { return FAutoBarSize; }
  void SetAutoBarSize(bool Value);
  // Kept, copied and streamed for the editor; the drawing places marks by its own rule.
  bool AutoMarkPosition() const { return FAutoMarkPosition; }
  void SetAutoMarkPosition(bool Value);
  TChartBrush* BarBrush() const { return FBarBrush.get(); }
  void SetBarBrush(const TChartBrush& Value) { FBarBrush->Assign(&Value); }
  TChartPen* BarPen() const { return FBarPen.get(); }
  void SetBarPen(const TChartPen& Value) { FBarPen->Assign(&Value); }
  TBarStyle BarStyle() const { return FBarStyle; }
  void SetBarStyle(TBarStyle Value);
  // The share (percent) of a category slot that one bar, or one group of side-by-side bars, fills.
  // Raises BarException outside 1 .. 100 and keeps the old value.
  int BarWidthPercent() const { return FBarWidthPercent; }
  void SetBarWidthPercent(int Value);
  bool Dark3D() const { return FDark3D; }
  void SetDark3D(bool Value);
  // Shared by the chart's bar series of this kind: setting it on one sets it on all of them.
  TMultiBar MultiBar() const { return FMultiBar; }
  void SetMultiBar(TMultiBar Value);
  bool ValuesInPercent() const override { return FMultiBar == mbStacked100; }
  // Moves the bars sideways by this share (percent) of their thickness: a positive share moves
  // vertical bars right and horizontal ones down the screen. Raises BarException outside
  // -100 .. 100 and keeps the old value.
  int OffsetPercent() const { return FOffsetPercent; }
  void SetOffsetPercent(int Value);
  // Room of a whole slot (instead of half a slot) beyond the first and last category; copied into
  // the chart's other bar series of this kind.
  bool SideMargins() const { return FSideMargins; }
  void SetSideMargins(bool Value);
  // Bars start at YOrigin; otherwise at the low end of the value axis.
  bool UseYOrigin() const { return FUseYOrigin; }
  void SetUseYOrigin(bool Value);
  double YOrigin() const { return FYOrigin; }
  void SetYOrigin(double Value);

  // Per point: the style of that point's bar (hit tests keep to BarStyle).
  TGetBarStyleEvent OnGetBarStyle;

  // ---- drawing state ----
  // The bar thickness (pixels) the last layout computed; CalcBarWidth computes it anew.
  int BarWidth() const { return FBarWidth; }
  int CalcBarWidth() const;
  // The bar being drawn, unsorted: across the category axis from the bar's first edge to the
  // first edge + BarWidth, along the value axis from the value position to the origin position
  // (vertical bars: Left, Right, Top = value, Bottom = origin; horizontal bars: Top, Bottom,
  // Right = value, Left = origin). Pixels.
  TRect BarRect;
  // Where a point's bar stands, sorted, in chart pixels: on screen in 2D, its front face before
  // the projection in 3D.
  TRect BarBounds(int ValueIndex) const;

  // How many bar series stand side by side in each slot, and this one's place among them (1 is
  // the first); 1 and 1 unless MultiBar is mbSide.
  int SideSeriesCount() const;
  int SideSeriesIndex() const;
  // The screen position, along the value axis, where point ValueIndex's bar starts.
  int BarOriginPosition(int ValueIndex) const;
  // The style of a point's bar: BarStyle, or what OnGetBarStyle makes of it.
  TBarStyle GetBarStyle(int ValueIndex);

  // ---- the operations this family adds ----
  // The extent (pixels) of a mark along the value axis, in the canvas' current font: a line's
  // height for vertical bars, the text's width for horizontal ones (ValueIndex -1: the widest).
  virtual int MaxMarkExtent(int ValueIndex) = 0;
  // The pixels of one category slot when NumBars slots share the category axis.
  virtual int BarSlotWidth(int NumBars) const = 0;
  virtual bool IsBarClicked(int /*ValueIndex*/, int /*X*/, int /*Y*/) const { return false; }

  // ---- overrides ----
  void CalcZOrder() override;
  int NumSampleValues() const override { return 6; }
  void PrepareForGallery(bool Enabled) override;
  std::string GetEditorClass() const override { return "TBarSeriesEditor"; }
  int Clicked(int X, int Y) override;
  double PointOrigin(int ValueIndex, bool SumAll) const override;
  void PrepareLegendCanvas(int ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) override;
  void Assign(const TPersistent* Source) override;

 protected:
  // The custom thickness (pixels; 0: computed) published as CustomBarWidth or CustomBarHeight.
  int CustomBarSize() const { return FCustomBarSize; }
  void SetCustomBarSize(int Value);

  // The first edge of a bar across the category axis, from its point's own position there: the
  // side-by-side group centred on that position, then the offset.
  int CategoryEdge(int Position) const;
  // The screen position along the value axis of point ValueIndex's value, stacked as MultiBar
  // says.
  int StackedValuePosition(int ValueIndex) const;
  // The value range along the value axis, given the plain range of the mandatory values.
  double StackedMaxValue(double PlainMax) const;
  double StackedMinValue(double PlainMin) const;
  // Room beyond the first and last category (pixels): the side-by-side group, whole or halved.
  int SideMargin() const;
  // Room (pixels) that one mark and its arrow take beside the end of a bar; 0 without marks.
  int MarksRoom() const;
  // Whether the point has a bar at all: a colour, and values that are numbers.
  bool HasBar(int ValueIndex) const;
  // Pen and brush of a bar of Color.
  void PrepareBarCanvas(TColor Color);
  // Draws the bar of point ValueIndex in its style, from BarRect; Start and End along the value
  // axis (Start <= End on screen).
  void PaintBar(int ValueIndex, int Start, int End);

  TColor FBarColor = clDefaultColor;  // of the bar being drawn

 private:
  // Related series: this one's class or an ancestor's, or a descendant.
  bool IsRelated(const TChartSeries* S) const;

  bool FAutoBarSize = false;
  bool FAutoMarkPosition = true;
  std::unique_ptr<TChartBrush> FBarBrush;
  std::unique_ptr<TChartPen> FBarPen;
  TBarStyle FBarStyle = bsRectangle;
  int FBarWidthPercent = 70;
  bool FDark3D = true;
  TMultiBar FMultiBar = mbSide;
  int FOffsetPercent = 0;
  bool FSideMargins = true;
  bool FUseYOrigin = true;
  double FYOrigin = 0;
  int FCustomBarSize = 0;  // pixels
  // Computed by the layout, while the chart asks for margins (a const call): pixels.
  mutable int FBarWidth = 0;
};

// Bars standing on the horizontal axis, rising or hanging from the origin.
// Vertical bars, one a point, from the origin (0 unless set) to the point's Y value.
class VEX4C_EXPORT TBarSeries : public TCustomBarSeries {
  VEX_CLASS(TBarSeries)
 public:
  explicit TBarSeries(TComponent* AOwner);

  // A bar thickness in pixels in place of the computed one; 0: computed.
  int CustomBarWidth() const { return CustomBarSize(); }
  void SetCustomBarWidth(int Value) { SetCustomBarSize(Value); }

  // Draws point ValueIndex's bar from BarRect; Start and End are the bar's ends on the value axis.
  virtual void DrawBar(int ValueIndex, int StartPos, int EndPos);

  int MaxMarkExtent(int ValueIndex) override;
  int BarSlotWidth(int NumBars) const override;
  bool IsBarClicked(int ValueIndex, int X, int Y) const override;

  int CalcXPos(int ValueIndex) const override;
  int CalcYPos(int ValueIndex) const override;
  double MaxYValue() const override;
  double MinYValue() const override;
  void CalcHorizMargins(int& Left, int& Right) const override;
  void CalcVerticalMargins(int& Top, int& Bottom) const override;
  void DrawValue(int ValueIndex) override;
  void DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition& Position) override;
  bool DrawValuesForward() const override;
  bool DrawSeriesForward(int ValueIndex) const override;
};

// Bars lying along the vertical axis, reaching right or left from the origin. X holds the values,
// Y the categories; the points keep the order they were added in.
// Horizontal bars, one a point: the point's X value is the bar's length, its Y value the row.
class VEX4C_EXPORT THorizBarSeries : public TCustomBarSeries {
  VEX_CLASS(THorizBarSeries)
 public:
  explicit THorizBarSeries(TComponent* AOwner);

  int CustomBarHeight() const { return CustomBarSize(); }
  void SetCustomBarHeight(int Value) { SetCustomBarSize(Value); }

  virtual void DrawBar(int ValueIndex, int StartPos, int EndPos);

  int MaxMarkExtent(int ValueIndex) override;
  int BarSlotWidth(int NumBars) const override;
  bool IsBarClicked(int ValueIndex, int X, int Y) const override;

  int CalcXPos(int ValueIndex) const override;
  int CalcYPos(int ValueIndex) const override;
  double MaxXValue() const override;
  double MinXValue() const override;
  void CalcHorizMargins(int& Left, int& Right) const override;
  void CalcVerticalMargins(int& Top, int& Bottom) const override;
  void DrawValue(int ValueIndex) override;
  void DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition& Position) override;
  bool DrawValuesForward() const override;
  bool DrawSeriesForward(int ValueIndex) const override;
  TChartValueList* MandatoryValueList() const override { return XValues(); }
  double GetMarkValue(int ValueIndex) const override { return GetxValue(ValueIndex); }
  // Categories 0, 1, 2 ... up from the vertical axis' minimum; values a random walk from 1000 to
  // 2000. Raises BarException for fewer than one value.
  void FillSampleValues(int NumValues) override;
};

}  // namespace vex
