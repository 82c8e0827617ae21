// The axis panel: the chart panel that owns the series list and the five axes, answers what the
// series and axes ask of their chart (colours, data ranges, data-source links, paging) and runs
// the draw pipeline.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "../panel/VexPanel.h"
#include "Axis.h"
#include "Series.h"

namespace vex {

// Whether the axes are drawn before the series (under them) or after (over them); process-wide.
extern VEX4C_EXPORT bool AxesUnderSeries;

using TAxisOnGetLabel =
    std::function<void(TChartAxis* Sender, TChartSeries* Series, int ValueIndex, std::string& LabelText)>;
using TAxisOnGetNextLabel =
    std::function<void(TChartAxis* Sender, int LabelIndex, double& LabelValue, bool& Stop)>;

class VEX4C_EXPORT TCustomAxisPanel : public TCustomVexPanel {
  VEX_CLASS(TCustomAxisPanel)
 public:
  explicit TCustomAxisPanel(TComponent* AOwner);
  ~TCustomAxisPanel() override;

  // ---- series ----
  int SeriesCount() const { return static_cast<int>(FSeriesList.size()); }
  // Raises EListError for an index outside the list.
  TChartSeries* GetSeries(int Index) const;
  const std::vector<TChartSeries*>& SeriesList() const { return FSeriesList; }
  int ActiveSeriesCount() const;
  TChartSeries* FirstActiveSeries() const;
  // Takes a series into the list: a free colour when it has none, sample values at design time
  // (unless it has a function), else a refill from its data source; then a repaint.
  void AddSeries(TChartSeries* Series);
  // Lets a series go: its dependents are detached, the cursor restored, the list shortened.
  void RemoveSeries(TChartSeries* Series);
  // Frees every series, the first first.
  void DestroyAllSeries();
  // The first palette colour IsUnusedSeriesColor accepts; after as many refusals as the palette
  // has colours, the pick after them.
  TColor PickUnusedColor(bool CheckBackground);
  // The colours new series take in turn, and that series colouring each point give their points:
  // empty (the default) for the library's ChartPalette, else the chart's own, which a theme sets.
  // Setting it repaints; series keep the colours they already have.
  const std::vector<TColor>& ColorPalette() const { return FColorPalette; }
  void SetColorPalette(std::vector<TColor> Colors);
  // Entry Index of the palette in use, counted round it (a negative index by its absolute value).
  TColor SeriesPaletteColor(int Index) const;
  virtual bool IsUnusedSeriesColor(TColor Color, bool CheckBackground) const = 0;
  // Another series that Series accepts as source.
  virtual bool AcceptsDataSource(const TChartSeries* Series, const TComponent* Source) const;
  // Copies the values of a series' first data source when it is a series (not while loading).
  virtual void RefillFromDataSource(TChartSeries* Series);
  // Told that Series lets go of its data sources, Source the first of them. The base has nothing
  // to do; a chart fed from outside data sources releases what it holds for the series.
  virtual void RemovedDataSource(TChartSeries* /*Series*/, TComponent* /*Source*/) {}
  // Raises ChartException "Circular Series dependences are not allowed" when Source, as a data
  // source of Series, would make Series depend on itself through any chain of sources.
  void CheckCircularSource(const TChartSeries* Series, const TComponent* Source) const;
  // Exchanges the places of two series of the list (drawing and legend order), then repaints;
  // nothing happens unless both are in the list.
  void ExchangeSeriesPlaces(TChartSeries* A, TChartSeries* B);
  virtual std::string MarkLegendText(const TChartSeries* /*Series*/, int /*Index*/) const { return {}; }
  int MaxNumPoints() const;
  TChartSeries* LegendSeriesAt(int Index) const;
  std::string LegendSeriesTitle(int Index) const;
  // The widest point label of all series, in the canvas' current font.
  int WidestLabelWidth();
  // The widest mark text of the active series, in the canvas' current font.
  int WidestMarkWidth();
  // The width of one line of mark text and the height of a mark line, in the canvas' current
  // font. While a drawing runs each text is measured once per font: every circled series makes
  // room for the widest mark of all series, and every mark is measured again when it is drawn.
  int MarkTextWidth(const std::string& Line);
  int MarkFontHeight();
  // How many drawings have ended: a repaint asked for since the last one is still to come.
  unsigned DrawingCount() const { return FDrawingCount; }

  // ---- axes ----
  TChartAxis* BottomAxis() const { return FBottomAxis.get(); }
  TChartAxis* TopAxis() const { return FTopAxis.get(); }
  TChartAxis* LeftAxis() const { return FLeftAxis.get(); }
  TChartAxis* RightAxis() const { return FRightAxis.get(); }
  TChartDepthAxis* DepthAxis() const { return FDepthAxis.get(); }
  // Bottom, Top, Left, Right, Depth.
  const std::vector<TCustomChartAxis*>& AllAxes() const { return FAllAxes; }
  void RegisterAxis(TCustomChartAxis* Axis) { FAllAxes.push_back(Axis); }
  // The axes a series is drawn against.
  TChartAxis* SeriesHorizAxis(const TChartSeries* Series) const;
  TChartAxis* SeriesVertAxis(const TChartSeries* Series) const;
  TChartSeries* AxisSeries(const TCustomChartAxis* Axis) const;
  bool AxisShown(const TCustomChartAxis* Axis) const;
  // The thickness (pixels) of the wall drawn along an axis; ticks and the axis line stand outside
  // it. The chart answers for its walls; a panel without walls has none.
  virtual int AxisWallSize(const TCustomChartAxis* /*Axis*/) const { return 0; }
  // The data range an axis sees (with paging on the index dimension).
  double GetAxisMinX(const TCustomChartAxis* Axis) const { return AxisRange(Axis, false, true); }
  double GetAxisMaxX(const TCustomChartAxis* Axis) const { return AxisRange(Axis, true, true); }
  double GetAxisMinY(const TCustomChartAxis* Axis) const { return AxisRange(Axis, false, false); }
  double GetAxisMaxY(const TCustomChartAxis* Axis) const { return AxisRange(Axis, true, false); }

  // ---- properties ----
  bool AxisVisible() const { return FAxisVisible; }
  void SetAxisVisible(bool Value) {
    if (SetField(FAxisVisible, Value)) Invalidate();
  }
  int Chart3DPercent() const { return FChart3DPercent; }
  // Raises ChartException outside 1 .. 100 and keeps the old value.
  void SetChart3DPercent(int Value);
  bool ClipPoints() const { return FClipPoints; }
  void SetClipPoints(bool Value) {
    if (SetField(FClipPoints, Value)) Invalidate();
  }
  bool View3DWalls() const { return FView3DWalls; }
  void SetView3DWalls(bool Value) {
    if (SetField(FView3DWalls, Value)) Invalidate();
  }
  int MaxPointsPerPage() const { return FMaxPointsPerPage; }
  // Raises ChartException for a negative count; moves to the last page when the current is gone.
  void SetMaxPointsPerPage(int Value);
  int Page() const { return FPage; }
  // Clamped to 1 .. PageCount; a change repaints and fires OnPageChange.
  virtual void SetPage(int Value);
  bool ScaleLastPage() const { return FScaleLastPage; }
  void SetScaleLastPage(bool Value) {
    if (SetField(FScaleLastPage, Value)) Invalidate();
  }
  int PageCount() const;

  // ---- drawing state ----
  int TopZOrder = 0;
  int SeriesDepth = 0;  // pixels of one series slot
  TColor LegendColor = clDefaultColor;
  bool SkipMouseAction = false;

  TNotifyEvent OnAfterDraw;
  TNotifyEvent OnBeforeDrawAxes;
  TNotifyEvent OnBeforeDrawSeries;
  TNotifyEvent OnPageChange;
  TAxisOnGetLabel OnGetAxisLabel;
  TAxisOnGetNextLabel OnGetNextAxisLabel;

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) const override;

  // ---- the draw pipeline ----
  // Background, titles and legend, Z order, layout, depth slots, walls, axes, series with their
  // marks, zoom frame, always in this order.
  void DrawContents(const TRect& Bounds) override;
  // The chart's own steps.
  virtual void DrawChartWalls() = 0;
  virtual void DrawBackground(const TRect& R) = 0;
  // Reduces PlotRect by the room the title, foot and legend take.
  virtual void DrawTitleFootLegend() = 0;
  // Ranges, 3D depth and the axes' room; the chart calls LayoutAxes with its back wall's size.
  virtual void LayoutAxesRect() = 0;
  virtual void ReserveSeriesMargins() = 0;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Exchanges two entries of the series list (indexes checked by the caller); nothing else moves.
  void ExchangeSeries(int Index1, int Index2) {
    std::swap(FSeriesList.at(static_cast<size_t>(Index1)), FSeriesList.at(static_cast<size_t>(Index2)));
  }
  // The layout of the plot rectangle: axis ranges, depth, each shown axis' room, pixel ranges.
  void LayoutAxes(int BackWallSize);
  void CalcSeriesZOrder();
  void PlaceSeriesSlots();
  // What lives for one drawing: the measures of mark texts (nested scopes share the outermost
  // one's); when the outermost ends, on every path, the drawing is counted.
  class TDrawingScope {
   public:
    explicit TDrawingScope(TCustomAxisPanel& Panel);
    ~TDrawingScope();
    TDrawingScope(const TDrawingScope&) = delete;
    TDrawingScope& operator=(const TDrawingScope&) = delete;

   private:
    TCustomAxisPanel& FPanel;
    bool FOwns;
  };
  // Series and marks are clipped on screen, and on printers and metafiles when the settings say so.
  bool ClippingAllowed() const;
  void DrawAxes();
  void DrawSeries(TChartSeries* S);
  void DrawSeriesMarks(TChartSeries* S);

 private:
  double AxisRange(const TCustomChartAxis* Axis, bool Maximum, bool Horizontal) const;
  // Whether the axis runs along the index dimension of its series.
  bool IndexDimension(const TCustomChartAxis* Axis, const TChartSeries* S) const;

  struct TMarkMeasures;
  // The measures of the drawing that runs, none outside a drawing.
  std::unique_ptr<TMarkMeasures> FMarkMeasures;
  unsigned FDrawingCount = 0;
  std::vector<TColor> FColorPalette;
  std::vector<TChartSeries*> FSeriesList;
  std::vector<TCustomChartAxis*> FAllAxes;
  std::unique_ptr<TChartAxis> FBottomAxis, FTopAxis, FLeftAxis, FRightAxis;
  std::unique_ptr<TChartDepthAxis> FDepthAxis;
  bool FAxisVisible = true;
  int FChart3DPercent = 15;
  bool FClipPoints = true;
  bool FView3DWalls = true;
  int FMaxPointsPerPage = 0;
  int FPage = 1;
  bool FScaleLastPage = true;
};

}  // namespace vex
