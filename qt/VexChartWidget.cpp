#include "qt/VexChartWidget.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "chart/Chart.h"
#include "platform/graphics/QtCanvas.h"
#include "platform/rtl/Types.h"

namespace vex {

namespace {

// Qt's default image resolution is not the chart's: the chart measures its fonts at 96 dpi.
constexpr int kDotsPerMeter96 = 3780;

Qt::MouseButton QtButton(TMouseButton B) {
  switch (B) {
    case mbLeft:
      return Qt::LeftButton;
    case mbRight:
      return Qt::RightButton;
    case mbMiddle:
      return Qt::MiddleButton;
  }
  return Qt::NoButton;
}

// The hosted chart. At a device pixel ratio of 1 it paints as any hosted control does, from its
// buffer. Above 1 it draws the whole chart afresh into an image of the device's pixels, laid out
// in widget pixels and mapped onto the image as the scaled bitmap export does, so lines and text
// are sharp instead of a 1x picture enlarged.
class TWidgetChart final : public TChart {
 public:
  TWidgetChart() : TChart(nullptr) {}

 protected:
  void PaintWidget(QWidget* Widget, const TRect& Rect) override {
    QPainter P(Widget);
    // The engine's device is the real target: the screen's backing store, or the image a render
    // or grab draws into (whose ratio may differ from the screen's).
    qreal Ratio = P.paintEngine() ? P.paintEngine()->paintDevice()->devicePixelRatioF() : 1.0;
    P.end();
    if (!(Ratio > 1.0)) return TChart::PaintWidget(Widget, Rect);
    int W = std::max(1, Width()), H = std::max(1, Height());
    int DW = std::max(1, static_cast<int>(std::lround(W * Ratio)));
    int DH = std::max(1, static_cast<int>(std::lround(H * Ratio)));
    QImage Image(DW, DH, QImage::Format_RGB32);
    Image.setDotsPerMeterX(kDotsPerMeter96);
    Image.setDotsPerMeterY(kDotsPerMeter96);
    Image.fill(Qt::white);
    {
      TQtCanvas C(&Image);
      C.SetMapping({mmAnisotropic, {0, 0}, {W, H}, {0, 0}, {DW, DH}});
      DrawToMetafileCanvas(&C, {0, 0, W, H});
      C.SetMapping({});
      C.End();
    }
    Image.setDevicePixelRatio(static_cast<qreal>(DW) / W);
    QPainter Out(Widget);
    QRectF Target(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
    Out.drawImage(Target, Image,
                  QRectF(Rect.Left * Ratio, Rect.Top * Ratio, Rect.Width() * Ratio, Rect.Height() * Ratio));
  }
};

}  // namespace

struct VexChartWidget::TImpl {
  std::unique_ptr<TWidgetChart> Chart;
};

VexChartWidget::VexChartWidget(QWidget* Parent) : QWidget(Parent), FImpl(std::make_unique<TImpl>()) {
  qRegisterMetaType<TChartSeries*>();
  qRegisterMetaType<TChartAxis*>();
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  auto C = std::make_unique<TWidgetChart>();
  TWidgetChart* Ch = C.get();
  C->SetBounds(0, 0, std::max(width(), 1), std::max(height(), 1));
  // A handler keeps a press from zooming unless it clears SkipMouseAction; the signals only tell.
  auto Release = [Ch] { Ch->SkipMouseAction = false; };
  C->OnClickSeries = [this, Release](TCustomChart*, TChartSeries* S, int Index, TMouseButton B, TShiftState,
                                     int X, int Y) {
    Release();
    emit seriesClicked(S, Index, QtButton(B), QPoint(X, Y));
  };
  C->OnClickAxis = [this, Release](TCustomChart*, TChartAxis* A, TMouseButton B, TShiftState, int X, int Y) {
    Release();
    emit axisClicked(A, QtButton(B), QPoint(X, Y));
  };
  C->OnClickLegend = [this, Release](TCustomChart*, TMouseButton B, TShiftState, int X, int Y) {
    Release();
    emit legendClicked(QtButton(B), QPoint(X, Y));
  };
  C->OnClickBackground = [this, Release](TCustomChart*, TMouseButton B, TShiftState, int X, int Y) {
    Release();
    emit backgroundClicked(QtButton(B), QPoint(X, Y));
  };
  C->OnZoom = [this](TObject*) { emit zoomed(); };
  C->OnUndoZoom = [this](TObject*) { emit zoomUndone(); };
  C->OnScroll = [this](TObject*) { emit scrolled(); };
  C->AttachToWidget(this);
  QWidget* Host = C->HostWidget();
  // Tab and clicks both give the chart the keyboard; the widget passes its focus on to it.
  Host->setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(Host);
  FImpl->Chart = std::move(C);
}

VexChartWidget::~VexChartWidget() {
  // The chart lets go of its host widget (a child of this one) while this widget still exists.
  FImpl->Chart.reset();
}

TChart* VexChartWidget::chart() const {
  return FImpl->Chart.get();
}

QSize VexChartWidget::sizeHint() const {
  return {400, 250};
}

QSize VexChartWidget::minimumSizeHint() const {
  return {100, 75};
}

void VexChartWidget::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  FImpl->Chart->SetBounds(0, 0, std::max(width(), 1), std::max(height(), 1));
}

}  // namespace vex
