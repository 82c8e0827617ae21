// Two polar series: the wind rose, whose circle labels are compass points (N at the top, angles
// growing counter-clockwise), and the clock, an analogue dial with hour, minute and second hands
// that repaints itself every second while it is shown.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <vexplot/Vex4CExport.h>

#include "../platform/rtl/DateTime.h"
#include "PolarSeries.h"

namespace vex {

class TTimer;

// A wind rose: a polar series whose labels are compass points, north at the top.
class VEX4C_EXPORT TWindRoseSeries : public TCustomPolarSeries {
  VEX_CLASS(TWindRoseSeries)
 public:
  explicit TWindRoseSeries(TComponent* AOwner);

  // The compass point at a multiple of 45 degrees, going round from north through west: N, NW,
  // W, SW, S, SE, E, NE (the angle is first rounded to a whole degree). Other angles are unnamed.
  std::string GetCircleLabel(double Angle) const override;
  void PrepareForGallery(bool IsEnabled) override;
};

enum TClockSeriesStyle { cssDecimal, cssRoman };
VEX_DECLARE_ENUM(TClockSeriesStyle)

class TClockSeries;
using TClockSeriesGetTimeEvent = std::function<void(TClockSeries* Sender, TDateTime& ATime)>;

// The clock always holds one point (its value plays no part). Its timer ticks once a second while
// the clock is active and shown by a chart, and each tick asks the chart for a repaint; leaving the
// chart, turning inactive or being destroyed stops it.
// An analogue clock face with hour, minute and second hands; while shown it repaints every second.
class VEX4C_EXPORT TClockSeries : public TCustomPolarSeries {
  VEX_CLASS(TClockSeries)
 public:
  explicit TClockSeries(TComponent* AOwner);
  ~TClockSeries() override;

  // ---- properties ----
  // The hands; a hidden pen draws no hand.
  TChartPen* PenHours() const { return FPenHours.get(); }
  void SetPenHours(const TChartPen& Value) { FPenHours->Assign(&Value); }
  TChartPen* PenMinutes() const { return FPenMinutes.get(); }
  void SetPenMinutes(const TChartPen& Value) { FPenMinutes->Assign(&Value); }
  TChartPen* PenSeconds() const { return FPenSeconds.get(); }
  void SetPenSeconds(const TChartPen& Value) { FPenSeconds->Assign(&Value); }
  // The numbering of the dial. It hides the series' editor flags of the same name, which stay
  // reachable as TChartSeries::Style() and travel in the stream as a number beside this identifier.
  TClockSeriesStyle Style() const { return FStyle; }
  void SetStyle(TClockSeriesStyle Value);

  // Lets the host replace the time shown (the current time unless it changes it). A time that is
  // not a finite number draws the dial without hands.
  TClockSeriesGetTimeEvent OnGetTime;

  // Whether the repaint timer is running.
  bool TimerRunning() const;
  // What a tick does: a repaint of the series, with the timer held meanwhile.
  void TimerTick();

  // ---- overrides ----
  // The numeral of the hour at Angle: the nearest whole number to (360 - Angle) / 30, wrapped into
  // 1 .. 12, so that 0 (and 360) is XII.
  std::string GetCircleLabel(double Angle) const override;
  // The dial (background, rim, minute ticks, numerals) and the hands for the time; the point is
  // not drawn.
  void DrawAllValues() override;
  // Joining a chart hides its four axes and puts the numerals 30 degrees apart.
  void SetParentChart(TCustomAxisPanel* Value) override;
  void SetActive(bool Value) override;
  void PrepareForGallery(bool IsEnabled) override;
  int NumSampleValues() const override { return 1; }
  void Assign(const TPersistent* Source) override;

 private:
  void UpdateTimer();
  void DrawTicks();
  void DrawHands();

  std::unique_ptr<TChartPen> FPenHours;
  std::unique_ptr<TChartPen> FPenMinutes;
  std::unique_ptr<TChartPen> FPenSeconds;
  TClockSeriesStyle FStyle = cssRoman;
  std::unique_ptr<TTimer> FTimer;
  // Shared with a tick in progress, which must learn that its clock was freed under it.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace vex
