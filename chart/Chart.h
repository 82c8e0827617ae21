// The chart component: the axis panel with what makes a finished chart — title and foot, three
// walls, a background gradient and picture, and the legend — and the chart's steps of the draw
// pipeline. TChart is the class applications place on their forms.
//
// Threads: a chart shown in a widget lives on the GUI thread, like every widget. Charts that are
// not shown may be built and drawn on other threads, each chart by one thread at a time: separate
// charts may draw into separate bitmaps, metafiles or vector pictures at the same time once the
// library has started (see platform/graphics/Application.h: start it on the main thread, as
// creating the first chart there does).
//
// Ownership: a chart created with an owner component is freed by that owner; one without an owner
// is the creator's to delete (VexChartWidget owns its chart). Freeing a chart frees every series
// still in its series list, whoever their owner is: the owner then no longer lists them. A series
// freed first leaves the chart's list by itself. Axes, titles, walls and the legend are parts of
// the chart and go with it.
//
// GUI thread: once a chart is hosted in a widget (VexChartWidget, AttachToWidget, Show), every
// call on it and on its series, axes and other parts runs on the GUI thread, adding points too,
// since each change asks its widget to repaint. Printing, the clipboard and the dialogs use the
// window system and run on the GUI thread for any chart.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include <vexplot/Vex4CExport.h>

#include "../engine/AxisPanel.h"
#include "ChartMouse.h"
#include "ChartObjects.h"
#include "Legend.h"
#include "SeriesTypes.h"

namespace vex {

enum TPanningMode { pmNone, pmHorizontal, pmVertical, pmBoth };
enum TVexBackImageMode { pbmStretch, pbmTile, pbmCenter };
VEX_DECLARE_ENUM(TPanningMode)
VEX_DECLARE_ENUM(TVexBackImageMode)

using TChartAllowScrollEvent =
    std::function<void(TChartAxis* Sender, double& AMin, double& AMax, bool& AllowScroll)>;
using TChartClickAxis = std::function<void(TCustomChart* Sender, TChartAxis* Axis, TMouseButton Button,
                                           TShiftState Shift, int X, int Y)>;
using TChartClick =
    std::function<void(TCustomChart* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TChartClickSeries = std::function<void(TCustomChart* Sender, TChartSeries* Series, int ValueIndex,
                                             TMouseButton Button, TShiftState Shift, int X, int Y)>;

// The chart behind TChart: the axis panel with a title and a foot, three walls, a background and
// the legend, and zooming, scrolling and clicks with the mouse. Its parts (axes, titles, walls,
// legend) are owned by it and live as long as it does; freeing it frees every series in its list.
// Each setter that changes what is drawn asks for one repaint.
class VEX4C_EXPORT TCustomChart : public TCustomAxisPanel {
  VEX_CLASS(TCustomChart)
 public:
  explicit TCustomChart(TComponent* AOwner);
  ~TCustomChart() override;

  // ---- parts ----
  TChartWall* BackWall() const { return FBackWall.get(); }
  TChartWall* BottomWall() const { return FBottomWall.get(); }
  TChartWall* LeftWall() const { return FLeftWall.get(); }
  void SetBackWall(const TChartWall& Value) { FBackWall->Assign(&Value); }
  void SetBottomWall(const TChartWall& Value) { FBottomWall->Assign(&Value); }
  void SetLeftWall(const TChartWall& Value) { FLeftWall->Assign(&Value); }
  // The title block above the plot, owned by the chart (Foot() is the one below it). Its text is
  // set with Title()->SetTextString(...); SetTitle copies another title's settings into it.
  TChartTitle* Title() const { return FTitle.get(); }
  TChartTitle* Foot() const { return FFoot.get(); }
  void SetTitle(const TChartTitle& Value) { FTitle->Assign(&Value); }
  void SetFoot(const TChartTitle& Value) { FFoot->Assign(&Value); }
  TChartGradient* Gradient() const { return FGradient.get(); }
  void SetGradient(const TChartGradient& Value) { FGradient->Assign(&Value); }
  // The legend, owned by the chart: where it stands, what it lists and how it looks.
  TChartLegend* Legend() const { return FLegend.get(); }
  void SetLegend(const TChartLegend& Value) { FLegend->Assign(&Value); }
  TPicture* BackImage() const { return FBackImage.get(); }
  void SetBackImage(const TPicture& Value) { FBackImage->Assign(&Value); }
  // The back wall's outline.
  TChartPen* Frame() const { return FBackWall->Pen(); }
  void SetFrame(const TChartPen& Value) { FBackWall->Pen()->Assign(&Value); }

  // ---- properties ----
  TPanningMode AllowPanning() const { return FAllowPanning; }
  void SetAllowPanning(TPanningMode Value) { FAllowPanning = Value; }
  bool AllowZoom() const { return FAllowZoom; }
  void SetAllowZoom(bool Value) { FAllowZoom = Value; }
  bool AnimatedZoom() const { return FAnimatedZoom; }
  void SetAnimatedZoom(bool Value) {
    if (SetField(FAnimatedZoom, Value)) Invalidate();
  }
  int AnimatedZoomSteps() const { return FAnimatedZoomSteps; }
  void SetAnimatedZoomSteps(int Value) {
    if (SetField(FAnimatedZoomSteps, Value)) Invalidate();
  }
  // The back wall's colour; setting it also makes the back wall's brush solid.
  TColor BackColor() const { return FBackWall->Color(); }
  void SetBackColor(TColor Value);
  bool BackImageInside() const { return FBackImageInside; }
  void SetBackImageInside(bool Value) {
    if (SetField(FBackImageInside, Value)) Invalidate();
  }
  TVexBackImageMode BackImageMode() const { return FBackImageMode; }
  void SetBackImageMode(TVexBackImageMode Value);

  // ---- events ----
  TChartAllowScrollEvent OnAllowScroll;
  TChartClickAxis OnClickAxis;
  TChartClick OnClickBackground;
  TChartClick OnClickLegend;
  // A mouse button went down on a point of a series: the series, the point's index, the button,
  // the keys held and the position in chart pixels.
  TChartClickSeries OnClickSeries;
  TOnGetLegendPos OnGetLegendPos;
  TOnGetLegendRect OnGetLegendRect;
  TOnGetLegendText OnGetLegendText;
  // The axes were scrolled by dragging with the panning button.
  TNotifyEvent OnScroll;
  TNotifyEvent OnUndoZoom;
  // The axes were zoomed: by a dragged rectangle, the wheel or ZoomToValues (UndoZoom fires
  // OnUndoZoom instead).
  TNotifyEvent OnZoom;

  // ---- the chart's steps of the draw pipeline ----
  int AxisWallSize(const TCustomChartAxis* Axis) const override;
  void DrawChartWalls() override;
  void DrawBackground(const TRect& R) override;
  void DrawTitleFootLegend() override;
  void LayoutAxesRect() override;
  void ReserveSeriesMargins() override;
  bool IsUnusedSeriesColor(TColor Color, bool CheckBackground) const override;
  std::string MarkLegendText(const TChartSeries* Series, int ValueIndex) const override;
  // The back picture over R; at a depth Z > 0 only in 2D or in the orthogonal view.
  virtual void DrawBackImage(const TRect& R, int Z);
  // The gradient when it is visible, else the chart colour (not when printing without background).
  virtual void FillBackground(const TRect& R);
  // Offers the field names of an outside data source of Series; a chart without one offers none.
  virtual void ListSourceChoices(const TChartSeries* /*Series*/,
                                 const std::function<void(const std::string&)>& /*Proc*/) const {}
  // Offers the names of the value lists of the series that feeds ValueList's series.
  virtual void ListValueSourceChoices(const TChartValueList* ValueList,
                                      const std::function<void(const std::string&)>& Proc) const;

  // ---- operations ----
  // Exchanges two series in the list and among their owner's components, then repaints.
  void SwapSeries(int Index1, int Index2);
  void Assign(const TPersistent* Source) override;
  void PageForward();
  void PageBack();
  // The axis' title caption, else its standard name.
  std::string AxisDisplayName(const TCustomChartAxis* Axis) const;
  // The hatch of point Index for series that tell points apart by pattern.
  static TBrushStyle PointPattern(int Index);

  // ---- zoom, scroll and clicks (ChartMouse.cpp) ----
  // The part of the chart at client point P, searched on what the last drawing left behind: a
  // series point (the topmost series first), an axis, the title, the foot, the plot area (when a
  // series is active), a legend row.
  void CalcClickedPart(TPoint P, TChartClickedPart& Part);
  // Zooms the top, bottom, left and right axes to the values under the Zoom rectangle.
  virtual void ApplyZoomRectangle();
  // Puts back the axis scales saved by the first zoom or scroll, fires OnUndoZoom and repaints.
  virtual void UndoZoom();
  // Sets the four axes' ranges (after the animation when AnimatedZoom) and fires OnZoom. The first
  // zoom or scroll saves the scales UndoZoom returns to. Non-finite values leave that axis alone.
  void ZoomToValues(double LeftMin, double LeftMax, double RightMin, double RightMax, double TopMin,
                    double TopMax, double BottomMin, double BottomMax);
  // Keep and put back the automatic flags and ranges of the four axes around the plot.
  void SaveAxisScales();
  void RestoreAxisScales();
  // Whether a zoom or scroll has saved the scales that UndoZoom returns to.
  bool AxisScalesSaved() const { return FAxisScalesSaved; }
  // Moves Axis' range by the values between two pixels along it, so that what was drawn at
  // FromPos is drawn at ToPos; OnAllowScroll may change or refuse the new range.
  void ScrollAxis(TCustomChartAxis* Axis, int FromPos, int ToPos);

 protected:
  // The mouse protocol: the platform's handling (the OnMouse... events) first, then clicks on the
  // chart's parts, the zoom rectangle, scrolling and the series' cursors.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Wheel zoom and the undo key, when the library settings turn them on.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void KeyDown(TKeyCode& Key, TShiftState Shift) override;
  // While a zoom rectangle is dragged, every paint draws afresh (with the rectangle) rather than
  // from the buffer, which may hold an outline of an earlier mouse position.
  void Paint() override;

  // Draws a title (IsTitle) or foot block and takes its room from the plot rectangle.
  void DrawTitle(TChartTitle& ATitle, bool IsTitle);
  // A chart dropped on a form in design mode shows its class as title and a red italic foot.
  // Each class that a designer places calls it from its constructor, once its class name is known.
  void ApplyDesignLook();

 private:
  bool WallsShown() const { return View3D() && View3DWalls(); }
  // Pen and brush of a wall; whether its sides are shaded.
  bool PrepareWall(const TChartWall& Wall);

  std::unique_ptr<TChartTitle> FTitle, FFoot;
  std::unique_ptr<TChartGradient> FGradient;
  std::unique_ptr<TChartWall> FBackWall, FLeftWall, FBottomWall;
  std::unique_ptr<TChartLegend> FLegend;
  std::unique_ptr<TPicture> FBackImage;
  // Mouse handling (ChartMouse.cpp).
  struct TAxisScale {
    bool Automatic = true, AutomaticMinimum = true, AutomaticMaximum = true;
    double Minimum = 0, Maximum = 0;
  };
  // The press (a click nobody handled) starts a zoom rectangle and / or scrolling; returns whether.
  bool StartZoomOrPanning(TMouseButton Button, TShiftState Shift, int X, int Y);
  // Offers the press to OnClickBackground; returns whether the handler kept it.
  bool ClickBackground(TMouseButton Button, TShiftState Shift, int X, int Y);
  // Erases the zoom rectangle and ends the drag.
  void EndZoomDrag(int X, int Y);
  // Saves the scales the first time a zoom or scroll changes them.
  void SaveAxisScalesOnce();
  // Sets the four axes (left, right, top, bottom) to finite ranges.
  void SetZoomRanges(const std::array<double, 8>& Ranges);
  std::array<TAxisScale, 4> FSavedScales;  // top, left, right, bottom
  TPanningMode FAllowPanning = pmBoth;
  bool FAllowZoom = true;
  bool FAnimatedZoom = false;
  int FAnimatedZoomSteps = 8;
  bool FBackImageInside = false;
  TVexBackImageMode FBackImageMode = pbmStretch;
  bool FAxisScalesSaved = false;  // false: the scales are still to be saved by the next zoom or scroll
};

// The chart component applications create. Without a window it draws into bitmaps, metafiles,
// SVG and PDF; VexChartWidget shows one in a Qt layout.
class VEX4C_EXPORT TChart : public TCustomChart {
  VEX_CLASS(TChart)
 public:
  // A chart owned by AOwner, which frees it; with nullptr the caller owns it and deletes it.
  explicit TChart(TComponent* AOwner);
};

}  // namespace vex
