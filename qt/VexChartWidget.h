// VexChartWidget: the chart as a Qt widget. It owns a TChart and hosts it, so an application puts
// a chart in any layout, splitter or scroll area like any other widget:
//
//   auto* View = new vex::VexChartWidget;
//   layout->addWidget(View);
//   auto* Line = new vex::TLineSeries(View->chart());   // freed with the chart
//   Line->SetParentChart(View->chart());
//
// The chart takes the widget's size whenever the layout changes it, and draws at the screen's
// device pixel ratio: on a high-DPI screen the chart keeps the layout of its size in widget
// pixels and its lines and text are drawn at the screen's full resolution. Mouse, wheel and keys
// reach the chart (zoom, scroll, clicks, the undo key); a click gives it the keyboard.
//
// The widget listens to the chart's click, zoom and scroll events to emit its signals: connect to
// the signals rather than setting OnClickSeries, OnClickAxis, OnClickLegend, OnClickBackground,
// OnZoom, OnUndoZoom or OnScroll of chart(), which would silence them. A press that emits a click
// signal still starts a zoom or scroll where the chart allows one.
//
// Like every widget, it and its chart belong to the GUI thread.
#pragma once

#include <QMetaType>
#include <QPoint>
#include <QWidget>
#include <memory>

#include <vexplot/VexQtExport.h>

namespace vex {

class TChart;
class TChartSeries;
class TChartAxis;

// A Qt widget that owns a TChart and shows it: the chart follows the widget's size in layouts,
// draws at the screen's device pixel ratio, takes mouse, wheel and keys, and the widget emits
// signals for the chart's clicks, zooms and scrolls. Use it on the GUI thread.
class VEXQT_EXPORT VexChartWidget : public QWidget {
  Q_OBJECT
 public:
  // A widget with an empty chart of its own; Parent (as for any QWidget) frees the widget.
  explicit VexChartWidget(QWidget* Parent = nullptr);
  // Frees the chart, and with it the series and tools it owns.
  ~VexChartWidget() override;
  VexChartWidget(const VexChartWidget&) = delete;
  VexChartWidget& operator=(const VexChartWidget&) = delete;

  // The hosted chart; it lives as long as the widget. Give it series, titles and axes through its
  // own interface.
  TChart* chart() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // A press on a point of a series (ValueIndex is the point's index), an axis, the legend or the
  // chart background. Pos is in widget pixels.
  void seriesClicked(vex::TChartSeries* Series, int ValueIndex, Qt::MouseButton Button, QPoint Pos);
  void axisClicked(vex::TChartAxis* Axis, Qt::MouseButton Button, QPoint Pos);
  void legendClicked(Qt::MouseButton Button, QPoint Pos);
  void backgroundClicked(Qt::MouseButton Button, QPoint Pos);
  // The axes were zoomed (by a dragged rectangle, the wheel or code), the zoom was undone, or the
  // axes were scrolled by a drag.
  void zoomed();
  void zoomUndone();
  void scrolled();

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace vex

// Signal arguments travel through queued connections and QVariant (QSignalSpy) as opaque pointers.
Q_DECLARE_OPAQUE_POINTER(vex::TChartSeries*)
Q_DECLARE_OPAQUE_POINTER(vex::TChartAxis*)
Q_DECLARE_METATYPE(vex::TChartSeries*)
Q_DECLARE_METATYPE(vex::TChartAxis*)
