// The series that join their points: the point marker (TSeriesPointer), their common base
// (TCustomSeries: line, stairs, 3D ribbon, area fill, markers, hit tests and legend symbols) and
// the line, point and area series. Area series can stack on each other, in values or in percent.
#pragma once

#include <functional>
#include <memory>

#include <vexplot/Vex4CExport.h>

#include "../engine/Series.h"

namespace vex {

enum TSeriesPointerStyle {
  psRectangle,
  psCircle,
  psTriangle,
  psDownTriangle,
  psCross,
  psDiagCross,
  psStar,
  psDiamond,
  psSmallDot
};
VEX_DECLARE_ENUM(TSeriesPointerStyle)

enum TMultiArea { maNone, maStacked, maStacked100 };
VEX_DECLARE_ENUM(TMultiArea)

class TCustomSeries;

// The marker drawn at each point. Owned by its series, which repaints when any attribute changes.
class VEX4C_EXPORT TSeriesPointer : public TPersistent {
  VEX_CLASS(TSeriesPointer)
 public:
  explicit TSeriesPointer(TChartSeries* AOwner = nullptr);
  ~TSeriesPointer() override;

  TChartSeries* ParentSeries() const { return FSeries; }
  TChartBrush* Brush() const { return FBrush.get(); }
  void SetBrush(const TChartBrush& Value) { FBrush->Assign(&Value); }
  bool Draw3D() const { return FData.Draw3D; }
  void SetDraw3D(bool Value);
  int HorizSize() const { return FData.HorizSize; }
  // Raises ChartException below 1 and keeps the old size.
  void SetHorizSize(int Value);
  bool InflateMargins() const { return FData.InflateMargins; }
  void SetInflateMargins(bool Value);
  TChartPen* Pen() const { return FPen.get(); }
  void SetPen(const TChartPen& Value) { FPen->Assign(&Value); }
  TSeriesPointerStyle Style() const { return FData.Style; }
  void SetStyle(TSeriesPointerStyle Value);
  int VertSize() const { return FData.VertSize; }
  void SetVertSize(int Value);
  bool Visible() const { return FData.Visible; }
  void SetVisible(bool Value);

  // The canvas pen and brush for a marker of Color: the pointer's own, with Color where they
  // have none.
  void PrepareCanvas(TColor Color);
  // A marker at (X, Y) in the chart's current view, with the pointer's sizes.
  void Draw(int X, int Y, TColor Color, TSeriesPointerStyle AStyle);
  void DrawShape(bool Is3D, int X, int Y, int AHorizSize, int AVertSize, TColor Color,
                 TSeriesPointerStyle AStyle);
  // The marker centred in R, flat, in the pointer's own style; Small keeps it to a third of R
  // (there is a line through it).
  void DrawLegendSymbol(TColor Color, const TRect& R, bool Small);
  // Room for markers at the ends of the axes.
  void CalcHorizMargins(int& LeftMargin, int& RightMargin) const;
  void CalcVerticalMargins(int& TopMargin, int& BottomMargin) const;

  void Assign(const TPersistent* Source) override;

 private:
  void Changed();
  TCustomAxisPanel* Chart() const { return FSeries ? FSeries->ParentChart() : nullptr; }

  // The settings Assign copies together with the pen and brush.
  struct TData {
    bool Draw3D = true;
    int HorizSize = 4;  // pixels
    int VertSize = 4;   // pixels
    bool InflateMargins = true;
    TSeriesPointerStyle Style = psRectangle;
    bool Visible = true;
    friend bool operator==(const TData&, const TData&) = default;
  };

  TChartSeries* FSeries = nullptr;
  TData FData;
  std::unique_ptr<TChartBrush> FBrush;
  std::unique_ptr<TChartPen> FPen;
};

using TSeriesClickPointerEvent = std::function<void(TCustomSeries* Sender, int ValueIndex, int X, int Y)>;
using TOnGetPointerStyle = std::function<TSeriesPointerStyle(TChartSeries* Sender, int ValueIndex)>;

// What line, point and area series share: the line or stairs through the points, the 3D ribbon,
// the area below, the point markers (Pointer()) and the legend symbol.
class VEX4C_EXPORT TCustomSeries : public TChartSeries {
  VEX_CLASS(TCustomSeries)
 public:
  explicit TCustomSeries(TComponent* AOwner);
  ~TCustomSeries() override;

  TBrushStyle AreaBrush() const { return FData.AreaBrush; }
  void SetAreaBrush(TBrushStyle Value);
  TColor AreaColor() const { return FData.AreaColor; }
  void SetAreaColor(TColor Value);
  TChartPen* AreaLinesPen() const { return FAreaLinesPen.get(); }
  void SetAreaLinesPen(const TChartPen& Value) { FAreaLinesPen->Assign(&Value); }
  bool LineClickable() const { return FData.LineClickable; }
  void SetLineClickable(bool Value) { FData.LineClickable = Value; }
  bool Dark3D() const { return FData.Dark3D; }
  void SetDark3D(bool Value);
  bool DrawArea() const { return FData.DrawArea; }
  void SetDrawArea(bool Value);
  bool DrawLine() const { return FData.DrawLine; }
  void SetDrawLine(bool Value);
  bool InvertedStairs() const { return FData.InvertedStairs; }
  void SetInvertedStairs(bool Value);
  TBrushStyle LineBrush() const { return FData.LineBrush; }
  void SetLineBrush(TBrushStyle Value);
  int LineHeight() const { return FData.LineHeight; }
  void SetLineHeight(int Value);
  TChartPen* LinePen() const { return FLinePen.get(); }
  void SetLinePen(const TChartPen& Value) { FLinePen->Assign(&Value); }
  TSeriesPointer* Pointer() const { return FPointer.get(); }
  void SetPointer(const TSeriesPointer& Value) { FPointer->Assign(&Value); }
  bool Stairs() const { return FData.Stairs; }
  void SetStairs(bool Value);

  TSeriesClickPointerEvent OnClickPointer;
  TOnGetPointerStyle OnGetPointerStyle;

  // ---- the operations this family adds ----
  virtual bool IsPointerClicked(int ValueIndex, int PointX, int PointY, int X, int Y);
  virtual void DrawPointer(int X, int Y, TColor Color, int ValueIndex);
  // The screen Y where the area under a point ends: the bottom of the vertical axis.
  virtual int OriginPosition(int ValueIndex) const;

  // ---- overrides ----
  void DrawValue(int ValueIndex) override;
  void DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition& Position) override;
  int Clicked(int X, int Y) override;
  void DrawLegendShape(int ValueIndex, const TRect& R) override;
  void CalcHorizMargins(int& Left, int& Right) const override;
  void CalcVerticalMargins(int& Top, int& Bottom) const override;
  std::string GetEditorClass() const override { return "TCustomSeriesEditor"; }
  void Assign(const TPersistent* Source) override;

  // The fill colour of a point's area: its own colour unless an area colour is set.
  TColor AreaColorOf(TColor Color) const;

 protected:
  // Pen and brush for the connecting line of Color.
  void PrepareLineCanvas(TColor Color);
  // Draws the visible points as DrawValue would, in one pass over the values, when the drawing is
  // a plain line in 2D (no area, no visible pointer, a visible line pen); false when the drawing
  // is not that and the point-by-point pass must run. Stands for DrawValue, GetValueColor and the
  // positions of this class: only for classes that override none of them.
  bool DrawAllValuesDirect();

 private:
  void DrawSegment(int ValueIndex, int X, int Y, TColor Color, bool WithPreviousPointer);
  void DrawSegmentShape(int ValueIndex, int X, int Y, TColor Color);
  void DrawPointerAt(int X, int Y, TColor Color, int ValueIndex);
  // The height of the line at the left (or right) edge of the plot, entering from point Index-1.
  int EdgeEntryY(int ValueIndex, int EdgeX) const;

  // The settings Assign copies together with the pointer and the two pens.
  struct TData {
    TBrushStyle AreaBrush = bsSolid;
    TColor AreaColor = clDefaultColor;
    bool LineClickable = true;
    bool Dark3D = true;
    bool DrawArea = false;
    bool DrawLine = true;
    bool InvertedStairs = false;
    TBrushStyle LineBrush = bsSolid;
    int LineHeight = 0;  // pixels
    bool Stairs = false;
  };

  TData FData;
  std::unique_ptr<TChartPen> FAreaLinesPen;
  std::unique_ptr<TChartPen> FLinePen;
  std::unique_ptr<TSeriesPointer> FPointer;

  // Drawing state: the previous point's screen position, the origin of this and the previous
  // point, the previous colour (clNone after a null point) and the slope beyond which a 3D ribbon
  // shows its underside.
  int FOldX = 0, FOldY = 0, FBottomPos = 0, FOldBottomPos = 0;
  TColor FOldColor = clNone;
  double FDarkSlope = 1;
};

// A line through the points in X order, as stairs if asked, a ribbon in 3D; null points leave gaps.
class VEX4C_EXPORT TLineSeries : public TCustomSeries {
  VEX_CLASS(TLineSeries)
 public:
  explicit TLineSeries(TComponent* AOwner);
  void Assign(const TPersistent* Source) override;
  void PrepareLegendCanvas(int ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) override;
  // The plain 2D line in one pass, without a call per point; anything else point by point.
  void DrawAllValues() override;

 private:
  // Whether this object is a line series itself, not of a class derived from it (whose overrides
  // the direct pass would skip).
  bool IsExactClass() const;
  mutable int FExactClass = -1;  // not yet asked
};

// A marker at each point, without a line.
class VEX4C_EXPORT TPointSeries : public TCustomSeries {
  VEX_CLASS(TPointSeries)
 public:
  explicit TPointSeries(TComponent* AOwner);
  void Assign(const TPersistent* Source) override;
  void SetColorEachPoint(bool Value) override;
  void PrepareForGallery(bool Enabled) override;
};

// The area between the line through the points and the axis, filled; several area series can
// stack, in values or in percent.
class VEX4C_EXPORT TAreaSeries : public TCustomSeries {
  VEX_CLASS(TAreaSeries)
 public:
  explicit TAreaSeries(TComponent* AOwner);

  TMultiArea MultiArea() const { return FMultiArea; }
  // Stacking is a property of the chart's area series together: every one of them follows.
  void SetMultiArea(TMultiArea Value);
  bool ValuesInPercent() const override { return FMultiArea == maStacked100; }

  void Assign(const TPersistent* Source) override;
  void CalcZOrder() override;
  double MaxYValue() const override;
  double MinYValue() const override;
  int CalcYPos(int ValueIndex) const override;
  int OriginPosition(int ValueIndex) const override;
  void PrepareLegendCanvas(int ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) override;
  std::string GetEditorClass() const override { return "TAreaSeriesEditor"; }

 private:
  // The screen Y of value V stacked on the areas before this one at point ValueIndex.
  int StackedPosition(int ValueIndex, double V) const;

  TMultiArea FMultiArea = maNone;
};

}  // namespace vex
