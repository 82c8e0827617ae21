// The chart component: the axis panel with what makes a finished chart — title and foot, three
// walls, a background gradient and picture, and the legend — and the chart's steps of the draw
// pipeline. TChart is the class applications place on their forms.
//
// Threads: a chart shown in a widget lives on the GUI thread, like every widget. Charts that are
// not shown may be built and drawn on other threads, each chart by one thread at a time: separate
// charts may draw into separate bitmaps, metafiles or vector pictures at the same time once the
// library has started (see platform/graphics/Application.h: start it on the main thread, as
// creating the first chart there does).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "chart/ChartObjects.h"
#include "chart/Legend.h"
#include "engine/AxisPanel.h"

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

class TCustomChart : public TCustomAxisPanel {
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
  TChartTitle* Title() const { return FTitle.get(); }
  TChartTitle* Foot() const { return FFoot.get(); }
  void SetTitle(const TChartTitle& Value) { FTitle->Assign(&Value); }
  void SetFoot(const TChartTitle& Value) { FFoot->Assign(&Value); }
  TChartGradient* Gradient() const { return FGradient.get(); }
  void SetGradient(const TChartGradient& Value) { FGradient->Assign(&Value); }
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
  void SetAnimatedZoom(bool Value) { SetBooleanProperty(FAnimatedZoom, Value); }
  int AnimatedZoomSteps() const { return FAnimatedZoomSteps; }
  void SetAnimatedZoomSteps(int Value) { SetIntegerProperty(FAnimatedZoomSteps, Value); }
  // The back wall's colour; setting it also makes the back wall's brush solid.
  TColor BackColor() const { return FBackWall->Color(); }
  void SetBackColor(TColor Value);
  bool BackImageInside() const { return FBackImageInside; }
  void SetBackImageInside(bool Value) { SetBooleanProperty(FBackImageInside, Value); }
  TVexBackImageMode BackImageMode() const { return FBackImageMode; }
  void SetBackImageMode(TVexBackImageMode Value);

  // ---- events ----
  TChartAllowScrollEvent OnAllowScroll;
  TChartClickAxis OnClickAxis;
  TChartClick OnClickBackground;
  TChartClick OnClickLegend;
  TChartClickSeries OnClickSeries;
  TOnGetLegendPos OnGetLegendPos;
  TOnGetLegendRect OnGetLegendRect;
  TOnGetLegendText OnGetLegendText;
  TNotifyEvent OnScroll;
  TNotifyEvent OnUndoZoom;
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

 protected:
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
  TPanningMode FAllowPanning = pmBoth;
  bool FAllowZoom = true;
  bool FAnimatedZoom = false;
  int FAnimatedZoomSteps = 8;
  bool FBackImageInside = false;
  TVexBackImageMode FBackImageMode = pbmStretch;
  bool FAxisScalesSaved = false;  // the scales mouse zooming restores are not yet saved
};

class TChart : public TCustomChart {
  VEX_CLASS(TChart)
 public:
  explicit TChart(TComponent* AOwner);
};

}  // namespace vex
