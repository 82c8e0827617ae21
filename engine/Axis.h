// The chart axes: four around the plot rectangle and one along the depth. An axis decides its range
// from the series that use it, maps values to pixels and back, chooses the step between its labels
// so that they fit its length, and formats the label texts for numbers and dates.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "../canvas/ChartPen.h"
#include "../panel/VexPanel.h"
#include "../platform/classes/Persistent.h"
#include "../platform/classes/TypeInfo.h"

namespace vex {

class TAxisLabelCache;
class TCustomAxisPanel;
class TCustomChartAxis;

enum THorizAxis { aTopAxis, aBottomAxis, aBothHorizAxis, aCustomHorizAxis };
enum TVertAxis { aLeftAxis, aRightAxis, aBothVertAxis, aCustomVertAxis };
enum TAxisLabelStyle { talAuto, talNone, talValue, talMark, talText };
VEX_DECLARE_ENUM(THorizAxis)
VEX_DECLARE_ENUM(TVertAxis)
VEX_DECLARE_ENUM(TAxisLabelStyle)

// How close (pixels) to the axis line a click must be to hit the axis. Process-wide.
extern VEX4C_EXPORT int AxisClickTolerance;

// The value-to-pixel conversion of an axis for one drawing, for loops over many points: the axis'
// arithmetic with the choice between linear, logarithmic and collapsed axes made once. Results
// saturate at about +-1e9 pixels, so that sums of positions never overflow.
class VEX4C_EXPORT TAxisPixelMap {
 public:
  enum TKind { pkFixed, pkLinear, pkLogarithmic };

  int operator()(double Value) const {
    switch (FKind) {
      case pkLinear:
        return Place((Value - FMin) * FLength / FRange);
      case pkLogarithmic:
        return Value > 0 ? Place((std::log(Value) - FMin) * FLength / FRange) : FOther;
      case pkFixed:
        break;
    }
    return FOther;
  }
  TKind Kind() const { return FKind; }
  // Pixels[i] = (*this)(Values[i] * Multiplier) for i < Count: the values of a value list as its
  // series reads them, several at a time. Returns whether every Values[i] * Multiplier is finite.
  bool MapBlock(const double* Values, double Multiplier, int Count, int* Pixels) const;

  // Every value at one pixel (an axis of no range).
  static TAxisPixelMap Fixed(int Pixel) {
    TAxisPixelMap M;
    M.FOther = Pixel;
    return M;
  }
  // Pixel = Base + Sign * round((Value - Min) * Length / Range); Range is not 0.
  static TAxisPixelMap Linear(double Min, double Range, double Length, int Base, bool Reversed) {
    TAxisPixelMap M;
    M.FKind = pkLinear;
    M.FMin = Min;
    M.FRange = Range;
    M.FLength = Length;
    M.FBase = Base;
    M.FSign = Reversed ? -1 : 1;
    return M;
  }
  // The same over log(Value) from log(Min); values that are not positive go to Other.
  static TAxisPixelMap Logarithmic(double LogMin, double LogRange, double Length, int Base, int Other) {
    TAxisPixelMap M = Linear(LogMin, LogRange, Length, Base, false);
    M.FKind = pkLogarithmic;
    M.FOther = Other;
    return M;
  }

 private:
  // Offsets beyond this many pixels are cut to it.
  static constexpr double kPixelLimit = 1e9;
  // Halves go to even, as everywhere positions are rounded: adding and taking away 1.5 * 2^52
  // leaves the nearest integer of any offset below 2^51 (in the default rounding mode), without a
  // library call per value.
  static constexpr double kRoundingBias = 0x1.8p52;
  int Place(double Offset) const {
    // Not a number lands on the base, as an offset of 0.
    double O = Offset == Offset ? Offset : 0.0;
    O = std::min(std::max(O, -kPixelLimit), kPixelLimit);
    double P = FBase + FSign * ((O + kRoundingBias) - kRoundingBias);
    return static_cast<int>(std::min(std::max(P, -kPixelLimit), kPixelLimit));
  }

  TKind FKind = pkFixed;
  double FMin = 0, FRange = 1, FLength = 0;  // values; pixels
  double FBase = 0, FSign = 1;               // pixels
  int FOther = 0;                            // pixels
};

// The caption beside an axis, with its font and rotation.
class VEX4C_EXPORT TChartAxisTitle : public TChartFontObject {
  VEX_CLASS(TChartAxisTitle)
 public:
  explicit TChartAxisTitle(TCustomVexPanel* APanel);
  TCustomChartAxis* Axis() const { return FAxis; }
  void SetAxis(TCustomChartAxis* Value) { FAxis = Value; }
  int Angle() const { return FAngle; }
  // Raises ChartException outside 0 .. 360 and keeps the old value; 360 is stored as 0.
  void SetAngle(int Value);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  // 90 beside the left axis, 270 beside the right one, 0 elsewhere.
  int DefaultAngle() const;
  void Assign(const TPersistent* Source) override;

 private:
  void Repaint();
  TCustomChartAxis* FAxis = nullptr;
  int FAngle = 0;  // degrees
  std::string FCaption;
};

// An axis of a chart: its range (automatic from the series, or fixed), its labels, ticks, grid
// lines and title, and the conversion between values and pixels. The chart owns its axes
// (LeftAxis(), BottomAxis(), ...); values are in the series' units, positions in chart pixels.
class VEX4C_EXPORT TCustomChartAxis : public TPersistent {
  VEX_CLASS(TCustomChartAxis)
 public:
  // Registers itself with the panel's list of axes.
  TCustomChartAxis(TCustomAxisPanel* AChart, bool AHorizontal, bool AOtherSide, bool ADepth = false);
  ~TCustomChartAxis() override;

  TCustomAxisPanel* ParentChart() const { return FParentChart; }
  bool Horizontal() const { return FHorizontal; }
  bool IsHorizontal() const { return FHorizontal; }
  // The top axis of the horizontal pair, the right one of the vertical pair.
  bool OtherSide() const { return FOtherSide; }
  bool IsOtherSide() const { return FOtherSide; }
  bool IsDepthAxis() const { return FDepth; }
  bool IsDepth() const { return FDepth; }

  // ---- placement, in percent of the plot rectangle (copied by Assign, not published) ----
  int StartPercent = 0;
  int EndPercent = 100;
  int ShiftPercent = 0;

  // ---- the working range and pixels of the current drawing ----
  double MinValue = 0;
  double MaxValue = 0;
  double ValueRange = 0;  // MaxValue - MinValue
  bool IsDateTimeAxis = false;
  int StartPixel = 0;   // pixels
  int EndPixel = 0;     // pixels
  int AxisLength = 0;   // EndPixel - StartPixel, pixels
  int CenterPixel = 0;  // (StartPixel + EndPixel) div 2, pixels
  int AxisPixel = 0;    // the axis line, pixels
  int LabelsPixel = 0;  // pixels
  int TitlePixel = 0;   // pixels

  // ---- published properties ----
  bool Automatic() const { return FData.Automatic; }
  // Also sets both automatic limits, except while the chart is being loaded.
  void SetAutomatic(bool Value);
  bool AutomaticMaximum() const { return FData.AutomaticMaximum; }
  void SetAutomaticMaximum(bool Value);  // false also clears Automatic
  bool AutomaticMinimum() const { return FData.AutomaticMinimum; }
  void SetAutomaticMinimum(bool Value);  // false also clears Automatic
  TChartAxisPen* Axis() const { return FAxisPen.get(); }
  void SetAxis(const TChartPen& Value) { FAxisPen->Assign(&Value); }
  const std::string& AxisValuesFormat() const { return FData.AxisValuesFormat; }
  void SetAxisValuesFormat(const std::string& Value);
  const std::string& DateTimeFormat() const { return FData.DateTimeFormat; }
  void SetDateTimeFormat(const std::string& Value);
  bool ExactDateTime() const { return FData.ExactDateTime; }
  void SetExactDateTime(bool Value);
  TDottedGrayPen* Grid() const { return FGrid.get(); }
  void SetGrid(const TChartPen& Value) { FGrid->Assign(&Value); }
  bool GridCentered() const { return FGridCentered; }
  void SetGridCentered(bool Value);
  double Increment() const { return FData.Increment; }
  // Raises AxisException for a negative (or NaN) step and keeps the old value.
  void SetIncrement(double Value);
  bool Inverted() const { return FData.Inverted; }
  void SetInverted(bool Value);
  bool Labels() const { return FData.Labels; }
  void SetLabels(bool Value);
  int LabelsAngle() const { return FData.LabelsAngle; }
  // Raises ChartException outside 0 .. 360 and keeps the old value; 360 is stored as 0.
  void SetLabelsAngle(int Value);
  TFont* LabelsFont() const { return FLabelsFont.get(); }
  void SetLabelsFont(const TFont& Value) { FLabelsFont->Assign(&Value); }
  bool LabelsMultiLine() const { return FLabelsMultiLine; }
  void SetLabelsMultiLine(bool Value);
  bool LabelsOnAxis() const { return FData.LabelsOnAxis; }
  void SetLabelsOnAxis(bool Value);
  int LabelsSeparation() const { return FData.LabelsSeparation; }  // percent
  // Raises AxisException for a negative value and keeps the old value.
  void SetLabelsSeparation(int Value);
  int LabelsSize() const { return FData.LabelsSize; }  // pixels, 0 = automatic
  void SetLabelsSize(int Value);
  TAxisLabelStyle LabelStyle() const { return FData.LabelStyle; }
  void SetLabelStyle(TAxisLabelStyle Value);
  bool Logarithmic() const { return FLogarithmic; }
  // Raises AxisException for a date-time axis, or when the updated range has a negative end.
  void SetLogarithmic(bool Value);
  double Maximum() const { return FData.Maximum; }
  // Unless the chart is being read, raises AxisException below Minimum and keeps the old value.
  void SetMaximum(double Value);
  double Minimum() const { return FData.Minimum; }
  // Unless the chart is being read, raises AxisException above Maximum and keeps the old value.
  void SetMinimum(double Value);
  int MinorTickCount() const { return FData.MinorTickCount; }
  void SetMinorTickCount(int Value);
  int MinorTickLength() const { return FData.MinorTickLength; }  // pixels
  void SetMinorTickLength(int Value);
  TDarkGrayPen* MinorTicks() const { return FMinorTicks.get(); }
  void SetMinorTicks(const TChartPen& Value) { FMinorTicks->Assign(&Value); }
  bool RoundFirstLabel() const { return FData.RoundFirstLabel; }
  void SetRoundFirstLabel(bool Value);
  int TickInnerLength() const { return FData.TickInnerLength; }  // pixels
  void SetTickInnerLength(int Value);
  int TickLength() const { return FData.TickLength; }  // pixels
  void SetTickLength(int Value);
  bool TickOnLabelsOnly() const { return FData.TickOnLabelsOnly; }
  void SetTickOnLabelsOnly(bool Value);
  TDarkGrayPen* Ticks() const { return FTicks.get(); }
  void SetTicks(const TChartPen& Value) { FTicks->Assign(&Value); }
  TDarkGrayPen* TicksInner() const { return FTicksInner.get(); }
  void SetTicksInner(const TChartPen& Value) { FTicksInner->Assign(&Value); }
  // The axis title, owned by the axis: Title()->SetCaption("...").
  TChartAxisTitle* Title() const { return FTitle.get(); }
  void SetTitle(const TChartAxisTitle& Value) { FTitle->Assign(&Value); }
  int TitleSize() const { return FData.TitleSize; }  // pixels, 0 = automatic
  void SetTitleSize(int Value);
  bool Visible() const { return FData.Visible; }
  void SetVisible(bool Value);

  // ---- room past the data (not stored, not copied by Assign) ----
  // Off by default; a theme turns it on. On, each automatic end of a value axis that lies away
  // from zero (the maximum of values above zero, the minimum of values below it) moves a little
  // past the data and on to the next label step, so that the tallest bar or the highest point
  // stands clear of the frame and the axis ends on a label. Axes along the index or X values,
  // logarithmic and date-time axes keep the data's ends. A repaint when it changes.
  bool AutoHeadroom() const { return FAutoHeadroom; }
  void SetAutoHeadroom(bool Value);
  // Widens the working range (and the automatic limits written into Minimum and Maximum) by the
  // headroom, with label steps measured at the axis' current length; true when it changed. The
  // layout calls it once the axes have their lengths.
  bool ApplyHeadroom();

  // ---- range ----
  // Replaces AMin and AMax by the data range of the panel where the automatic flags allow.
  void CalcMinMax(double& AMin, double& AMax) const;
  // Writes the automatic limits into Minimum and Maximum and takes them as the working range.
  void UpdateRange();
  // A fixed range (zoom, scroll, dialogs): no validation; a span below 1e-10 is widened to it.
  void SetMinMax(double AMin, double AMax);
  // The start and end pixels from the panel's plot rectangle and the placement percentages.
  void CalcPixelRange();
  // Widens the value range so that the old ends land the given margins (pixels) inside the axis:
  // Left/Right for horizontal axes, Top/Bottom for vertical ones.
  void ApplySeriesMargins(const TRect& Margins);
  bool SeriesAreDateTime() const;
  TAxisLabelStyle EffectiveLabelStyle() const;

  // ---- conversions; pixel results saturate at about +-1e9 ----
  int ValueToPixel(double Value) const;
  int ValueToPixelX(double Value) const;
  int ValueToPixelY(double Value) const;
  int DepthValueToPixel(double Value) const;
  int SizeValueToPixels(double Value) const;
  double PixelToValue(int Pixel) const;
  // The names the series code uses.
  int CalcPosValue(double Value) const { return ValueToPixel(Value); }
  // The conversion ValueToPixel makes, as one object for a drawing's loop over its points; it
  // holds the range and pixels the axis has now.
  TAxisPixelMap PixelMap() const { return PixelMap(FHorizontal); }
  // The value drawn at pixel Position along the axis.
  double CalcPosPoint(int Position) const { return PixelToValue(Position); }
  int CalcSizeValue(double Value) const { return SizeValueToPixels(Value); }

  // ---- labels ----
  std::string LabelText(double Value) const;
  // The step between value labels, measured with LabelsFont on the panel's canvas.
  double LabelsIncrement();
  // The step between value labels when one label takes LabelSize pixels along the axis.
  double IncrementForLabelSize(int LabelSize) const;
  // The date-time table index the value labels step by (NoDateStep when they step by Increment).
  int DateTimeStepIndex(double AIncrement) const;
  // The values of the value labels for the given step, from the maximum downward; empty when the
  // range or step is not finite or would need 10,000 labels or more.
  std::vector<double> ValueLabels(double AIncrement) const;
  int WidestLabelSize();
  bool AxisClicked(int X, int Y) const;

  // ---- layout and drawing ----
  // Takes the axis' title, labels, ticks and wall off its side of Rect and sets TitlePixel and
  // LabelsPixel; the labels band starts next to the ticks, the title band beyond it.
  void ReserveSpace(TRect& Rect);
  // Draws title, labels, ticks, grid and the axis line against the panel's PlotRect.
  void DrawAxis();
  // Pixels the axis line and the outer (or minor) ticks take across the axis.
  int TicksSize() const;
  // Pixels the title and the labels take across the axis (measured on the panel's canvas).
  int TitleExtent();
  int LabelsExtent();
  // The side of Rect the axis lies on.
  int EdgePosition(const TRect& Rect) const;
  // P moved away from the edge by ShiftPercent of Rect's extent across the axis.
  int ShiftByPercent(int P, const TRect& Rect) const;

  void Assign(const TPersistent* Source) override;

 protected:
  TPersistent* GetOwner() const override;
  void Repaint();

 private:
  double NumericIncrement(int MaxLabels) const;
  double DateTimeIncrement(int MaxLabels) const;
  TAxisPixelMap PixelMap(bool AHorizontal) const;

  // Drawing, in AxisDraw.cpp.
  int DepthZ() const;
  void DrawValueLabels();
  void DrawCustomLabels();
  void DrawSeriesLabels(bool Marks);
  void DrawDepthLabels();
  // Ticks and grid at the label's position, then the label itself.
  void DrawLabelAtValue(double Value, int Pos, const std::string& Text, bool OverlapTest);
  void PlaceLabel(int Pos, const std::string& Text, bool OverlapTest);
  void DrawLabelText(int Pos, const std::string& Text);
  void DrawRotatedLabel(int X, int Y, const std::string& Text, int Angle);
  void DrawTitle();
  void DrawTicksAndGrid(int Pos);
  void DrawTick(int Pos, int Offset, int Length);
  void DrawGridLine(int Pos);
  void DrawAxisLine();

  // State of the drawing in progress.
  double FDrawIncrement = 0;
  double FLabelValue = 0;  // the value of the label being drawn
  int FLastLabelPos = -1;  // pixels, -1 = none drawn yet
  int FLastLabelHalf = 0;  // pixels
  int FPreviousTick = -1;  // pixels, -1 = none yet
  int FWallSize = 0;       // pixels

  TCustomAxisPanel* FParentChart;
  bool FHorizontal;
  bool FOtherSide;
  bool FDepth;
  // While WidestLabelSize measures, the host's OnGetAxisLabel is not asked.
  bool FSuspendLabelEvent = false;
  // Label texts and their sizes, kept from one drawing to the next (Axis_p.h).
  std::unique_ptr<TAxisLabelCache> FLabelCache;

  // The settings Assign copies, in one piece. GridCentered and LabelsMultiLine stay out of a
  // copy, and Logarithmic goes through its setter, which checks the range: they are beside it.
  struct TData {
    bool Automatic = true;
    bool AutomaticMaximum = true;
    bool AutomaticMinimum = true;
    std::string AxisValuesFormat;  // set by the constructor
    std::string DateTimeFormat;
    bool ExactDateTime = true;
    double Increment = 0;
    bool Inverted = false;
    bool Labels = true;
    int LabelsAngle = 0;  // degrees
    bool LabelsOnAxis = true;
    int LabelsSeparation = 10;  // percent
    int LabelsSize = 0;         // pixels
    TAxisLabelStyle LabelStyle = talAuto;
    double Maximum = 0;
    double Minimum = 0;
    int MinorTickCount = 3;
    int MinorTickLength = 2;  // pixels
    bool RoundFirstLabel = true;
    int TickInnerLength = 0;  // pixels
    int TickLength = 4;       // pixels
    bool TickOnLabelsOnly = true;
    int TitleSize = 0;  // pixels
    bool Visible = true;
  };

  TData FData;
  std::unique_ptr<TChartAxisPen> FAxisPen;
  std::unique_ptr<TDottedGrayPen> FGrid;
  bool FGridCentered = false;
  std::unique_ptr<TFont> FLabelsFont;
  bool FLabelsMultiLine = false;
  bool FLogarithmic = false;
  bool FAutoHeadroom = false;
  std::unique_ptr<TDarkGrayPen> FMinorTicks;
  std::unique_ptr<TDarkGrayPen> FTicks;
  std::unique_ptr<TDarkGrayPen> FTicksInner;
  std::unique_ptr<TChartAxisTitle> FTitle;
};

class VEX4C_EXPORT TChartAxis : public TCustomChartAxis {
  VEX_CLASS(TChartAxis)
 public:
  using TCustomChartAxis::TCustomChartAxis;
};

// Not visible by default; GridCentered is never written for it.
class VEX4C_EXPORT TChartDepthAxis : public TChartAxis {
  VEX_CLASS(TChartDepthAxis)
 public:
  explicit TChartDepthAxis(TCustomAxisPanel* AChart);
};

}  // namespace vex
