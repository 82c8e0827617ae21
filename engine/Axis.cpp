/*
 * Keeps a chart axis's settings and range and converts between values and pixels. The setters
 * store a changed value and ask the panel to redraw. UpdateRange takes the automatic ends from the
 * panel, ApplyHeadroom may widen them, CalcPixelRange places the axis on the plot rectangle, and
 * ApplySeriesMargins widens the range for series that need room at the ends. The conversions read
 * the results of those steps (MinValue, MaxValue, ValueRange, StartPixel, EndPixel, AxisLength),
 * so range and pixels must both be up to date before a value is mapped.
 */
#include "engine/Axis.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/AxisPanel.h"
#include "engine/Axis_p.h"
#include "engine/ChartErrors.h"
#include "panel/ChartFont.h"
#include "platform/classes/Properties.h"
#include "platform/classes/Setter.h"

namespace vex {

VEX_DEFINE_ENUM(THorizAxis, "aTopAxis", "aBottomAxis", "aBothHorizAxis", "aCustomHorizAxis")
VEX_DEFINE_ENUM(TVertAxis, "aLeftAxis", "aRightAxis", "aBothVertAxis", "aCustomVertAxis")
VEX_DEFINE_ENUM(TAxisLabelStyle, "talAuto", "talNone", "talValue", "talMark", "talText")

int AxisClickTolerance = 3;

namespace {

// The number pattern of value labels; a translation may replace it.
constexpr const char* DefaultAxisValuesFormat = "#,##0.###";
// Pixel positions are kept well inside 32 bits so that sums of positions cannot overflow when a
// zoomed axis (a range of 1e-10 is allowed) maps far-away values.
constexpr double PixelLimit = 1e9;

// Clamping comes before rounding, so 5e12 and infinity both become 1,000,000,000.
int64_t SaturatedRound(double Value) {
  return Round(std::clamp(Value, -PixelLimit, PixelLimit));
}

// The sum is formed in 64 bits and clamped again: a base of 500 and an offset of 1e9 make
// 1,000,000,500, which is cut to 1,000,000,000 and fits an int.
int SaturatedPixel(int Base, double Offset) {
  return static_cast<int>(std::clamp<int64_t>(Base + SaturatedRound(Offset), -1000000000, 1000000000));
}

void AngleError(const char* What) {
  throw ChartException(FmtStr("%s Angle must be between 0 and 359 degrees", {What}));
}

}  // namespace

// ---- TChartAxisTitle ---------------------------------------------------------------------------

VEX_IMPLEMENT_CLASS(TChartAxisTitle, TChartFontObject)

void TChartAxisTitle::PublishProperties(TPropertyBuilder<TChartAxisTitle>& P) {
  // Storing is judged by DefaultAngle, not by the fixed 0, because the default depends on where
  // the axis stands: on a vertical axis that is not on the other side, 90 is left out and 0 is
  // stored.
  P.Integer("Angle", &TChartAxisTitle::Angle, &TChartAxisTitle::SetAngle, 0)
      .Stored([](const TChartAxisTitle& T) { return T.Angle() != T.DefaultAngle(); });
  P.String("Caption", &TChartAxisTitle::Caption, &TChartAxisTitle::SetCaption);
}

TChartAxisTitle::TChartAxisTitle(TCustomVexPanel* APanel) : TChartFontObject(APanel) {}

void TChartAxisTitle::Repaint() {
  if (ParentChart()) ParentChart()->Invalidate();
}

void TChartAxisTitle::SetAngle(int Value) {
  if (Value < 0 || Value > 360) AngleError("Axis Title");
  // A full turn is accepted and kept as 0, so the stored angle stays within 0 to 359 and compares
  // equal to an upright title's.
  if (Value == 360) Value = 0;
  if (SetField(FAngle, Value)) Repaint();
}

void TChartAxisTitle::SetCaption(const std::string& Value) {
  if (SetField(FCaption, Value)) Repaint();
}

int TChartAxisTitle::DefaultAngle() const {
  if (!FAxis || FAxis->IsDepth() || FAxis->IsHorizontal()) return 0;
  return FAxis->IsOtherSide() ? 270 : 90;
}

// Another axis title gives its angle and caption through the setters, and the base class copies
// the rest. FAxis is not copied here: the title goes on belonging to its own axis, which decides
// its default angle.
void TChartAxisTitle::Assign(const TPersistent* Source) {
  if (auto* T = dynamic_cast<const TChartAxisTitle*>(Source)) {
    SetAngle(T->FAngle);
    SetCaption(T->FCaption);
  }
  TChartFontObject::Assign(Source);
}

// ---- TCustomChartAxis: properties ----------------------------------------------------------------

VEX_IMPLEMENT_CLASS(TCustomChartAxis, TPersistent)

void TCustomChartAxis::PublishProperties(TPropertyBuilder<TCustomChartAxis>& P) {
  using A = TCustomChartAxis;
  P.Boolean("Automatic", &A::Automatic, &A::SetAutomatic, true);
  P.Boolean("AutomaticMaximum", &A::AutomaticMaximum, &A::SetAutomaticMaximum, true);
  P.Boolean("AutomaticMinimum", &A::AutomaticMinimum, &A::SetAutomaticMinimum, true);
  P.Object("Axis", &A::Axis);
  P.String("AxisValuesFormat", &A::AxisValuesFormat, &A::SetAxisValuesFormat, DefaultAxisValuesFormat);
  P.String("DateTimeFormat", &A::DateTimeFormat, &A::SetDateTimeFormat);
  P.Boolean("ExactDateTime", &A::ExactDateTime, &A::SetExactDateTime, true);
  P.Object("Grid", &A::Grid);
  P.Float("Increment", &A::Increment, &A::SetIncrement, 0);
  P.Boolean("Inverted", &A::Inverted, &A::SetInverted, false);
  P.Boolean("Labels", &A::Labels, &A::SetLabels, true);
  P.Integer("LabelsAngle", &A::LabelsAngle, &A::SetLabelsAngle, 0);
  P.Object("LabelsFont", &A::LabelsFont).Stored([](const A& X) {
    return !IsChartDefaultFont(*X.LabelsFont());
  });
  P.Boolean("LabelsMultiLine", &A::LabelsMultiLine, &A::SetLabelsMultiLine, false);
  P.Boolean("LabelsOnAxis", &A::LabelsOnAxis, &A::SetLabelsOnAxis, true);
  P.Integer("LabelsSeparation", &A::LabelsSeparation, &A::SetLabelsSeparation, 10);
  P.Integer("LabelsSize", &A::LabelsSize, &A::SetLabelsSize, 0);
  P.Enum("LabelStyle", &A::LabelStyle, &A::SetLabelStyle, talAuto);
  P.Boolean("Logarithmic", &A::Logarithmic, &A::SetLogarithmic, false);
  // An end that is found from the data is not stored: UpdateRange writes it into the same field,
  // and it is found again after loading. The minimum follows the same rule.
  P.Float("Maximum", &A::Maximum, &A::SetMaximum, 0).Stored([](const A& X) {
    return !X.Automatic() && !X.AutomaticMaximum();
  });
  P.Float("Minimum", &A::Minimum, &A::SetMinimum, 0).Stored([](const A& X) {
    return !X.Automatic() && !X.AutomaticMinimum();
  });
  P.Integer("MinorTickCount", &A::MinorTickCount, &A::SetMinorTickCount, 3);
  P.Integer("MinorTickLength", &A::MinorTickLength, &A::SetMinorTickLength, 2);
  P.Object("MinorTicks", &A::MinorTicks);
  P.Boolean("RoundFirstLabel", &A::RoundFirstLabel, &A::SetRoundFirstLabel, true);
  P.Integer("TickInnerLength", &A::TickInnerLength, &A::SetTickInnerLength, 0);
  P.Integer("TickLength", &A::TickLength, &A::SetTickLength, 4);
  P.Boolean("TickOnLabelsOnly", &A::TickOnLabelsOnly, &A::SetTickOnLabelsOnly, true);
  P.Object("Ticks", &A::Ticks);
  P.Object("TicksInner", &A::TicksInner);
  P.Object("Title", &A::Title);
  P.Integer("TitleSize", &A::TitleSize, &A::SetTitleSize, 0);
  P.Boolean("Visible", &A::Visible, &A::SetVisible, true);
}

VEX_IMPLEMENT_CLASS(TChartAxis, TCustomChartAxis)
void TChartAxis::PublishProperties(TPropertyBuilder<TChartAxis>& P) {
  P.Boolean("GridCentered", &TChartAxis::GridCentered, &TChartAxis::SetGridCentered, false);
}

VEX_IMPLEMENT_CLASS(TChartDepthAxis, TChartAxis)
void TChartDepthAxis::PublishProperties(TPropertyBuilder<TChartDepthAxis>& P) {
  // The depth axis has no centred grid: the property stays readable but is never written.
  P.Boolean("GridCentered", &TChartDepthAxis::GridCentered, &TChartDepthAxis::SetGridCentered, false)
      .Stored([](const TChartDepthAxis&) { return false; });
  // Published again to change the default from true to false, in step with the constructor, which
  // hides the depth axis.
  P.Boolean("Visible", &TChartDepthAxis::Visible, &TChartDepthAxis::SetVisible, false);
}

// The panel may be null; the methods that use it test for that. The pens, the labels font and the
// title are made here and live as long as the axis.
TCustomChartAxis::TCustomChartAxis(TCustomAxisPanel* AChart, bool AHorizontal, bool AOtherSide, bool ADepth)
    : FParentChart(AChart),
      FHorizontal(AHorizontal),
      FOtherSide(AOtherSide),
      FDepth(ADepth),
      FLabelCache(std::make_unique<TAxisLabelCache>()),
      FAxisPen(std::make_unique<TChartAxisPen>()),
      FGrid(std::make_unique<TDottedGrayPen>()),
      FLabelsFont(NewChartDefaultFont()),
      FMinorTicks(std::make_unique<TDarkGrayPen>()),
      FTicks(std::make_unique<TDarkGrayPen>()),
      FTicksInner(std::make_unique<TDarkGrayPen>()),
      FTitle(std::make_unique<TChartAxisTitle>(AChart)) {
  // Must be the same text as the published default of AxisValuesFormat.
  FData.AxisValuesFormat = DefaultAxisValuesFormat;
  FTitle->SetAxis(this);
  // Shared by the font and the pens, so that a change made directly on one of them also reaches
  // the panel. The title is not hooked, as it repaints through its own panel.
  auto Changed = [this](TObject* Sender) {
    if (FParentChart) FParentChart->CanvasChanged(Sender);
  };
  FLabelsFont->OnChange = Changed;
  FAxisPen->OnChange = Changed;
  FGrid->OnChange = Changed;
  FMinorTicks->OnChange = Changed;
  FTicks->OnChange = Changed;
  FTicksInner->OnChange = Changed;
  // Registration comes last, so that the panel is given an axis whose pens, font and title already
  // exist.
  if (FParentChart) FParentChart->RegisterAxis(this);
}

TCustomChartAxis::~TCustomChartAxis() = default;

TPersistent* TCustomChartAxis::GetOwner() const {
  return FParentChart;
}

void TCustomChartAxis::Repaint() {
  if (FParentChart) FParentChart->Invalidate();
}

void TCustomChartAxis::SetAutomatic(bool Value) {
  if (!SetField(FData.Automatic, Value)) return;
  // During loading the two single flags may be read on their own, and copying Value into them
  // would overwrite what was read. Outside loading the three flags move together.
  if (!FParentChart || !FParentChart->IsLoading()) {
    FData.AutomaticMinimum = Value;
    FData.AutomaticMaximum = Value;
  }
  Repaint();
}

void TCustomChartAxis::SetAutomaticMaximum(bool Value) {
  if (!SetField(FData.AutomaticMaximum, Value)) return;
  // CalcMinMax treats an end as automatic if either flag is set, so Automatic has to go off for
  // this one to count. Starting with the three flags on, switching the maximum off leaves the
  // minimum automatic. Switching it on does not turn Automatic on.
  if (!Value) FData.Automatic = false;
  Repaint();
}

void TCustomChartAxis::SetAutomaticMinimum(bool Value) {
  if (!SetField(FData.AutomaticMinimum, Value)) return;
  // Same rule as for the maximum: Automatic would otherwise still cover this end.
  if (!Value) FData.Automatic = false;
  Repaint();
}

void TCustomChartAxis::SetAxisValuesFormat(const std::string& Value) {
  if (SetField(FData.AxisValuesFormat, Value)) Repaint();
}

void TCustomChartAxis::SetDateTimeFormat(const std::string& Value) {
  if (SetField(FData.DateTimeFormat, Value)) Repaint();
}

void TCustomChartAxis::SetExactDateTime(bool Value) {
  if (SetField(FData.ExactDateTime, Value)) Repaint();
}
void TCustomChartAxis::SetGridCentered(bool Value) {
  if (SetField(FGridCentered, Value)) Repaint();
}

void TCustomChartAxis::SetIncrement(double Value) {
  // NaN is refused with negative steps: it is not ">= 0" either, and would poison every label.
  if (!(Value >= 0)) throw AxisException("Axis increment must be >= 0");
  if (SetField(FData.Increment, Value)) Repaint();
}

void TCustomChartAxis::SetInverted(bool Value) {
  if (SetField(FData.Inverted, Value)) Repaint();
}
void TCustomChartAxis::SetLabels(bool Value) {
  if (SetField(FData.Labels, Value)) Repaint();
}

void TCustomChartAxis::SetLabelsAngle(int Value) {
  if (Value < 0 || Value > 360) AngleError("Axis Labels");
  if (SetField(FData.LabelsAngle, Value == 360 ? 0 : Value)) Repaint();
}

void TCustomChartAxis::SetLabelsMultiLine(bool Value) {
  if (SetField(FLabelsMultiLine, Value)) Repaint();
}
void TCustomChartAxis::SetLabelsOnAxis(bool Value) {
  if (SetField(FData.LabelsOnAxis, Value)) Repaint();
}

void TCustomChartAxis::SetLabelsSeparation(int Value) {
  if (Value < 0) throw AxisException("Labels Separation % must be greater than 0");
  if (SetField(FData.LabelsSeparation, Value)) Repaint();
}

void TCustomChartAxis::SetLabelsSize(int Value) {
  if (SetField(FData.LabelsSize, Value)) Repaint();
}

void TCustomChartAxis::SetLabelStyle(TAxisLabelStyle Value) {
  if (SetField(FData.LabelStyle, Value)) Repaint();
}

void TCustomChartAxis::SetLogarithmic(bool Value) {
  // Only a switch to logarithmic is checked.
  if (Value && !FLogarithmic) {
    if (SeriesAreDateTime()) throw AxisException("DateTime Axis cannot be Logarithmic");
    // The sign test has to see the range of the current data, not one left from an earlier update.
    // An end of exactly 0 passes; the conversions give it a logarithm of 0. A refusal throws
    // before the flag changes, so the axis stays linear.
    UpdateRange();
    if (MinValue < 0 || MaxValue < 0)
      throw AxisException("Logarithmic Axis Min and Max values should be >= 0");
  }
  if (SetField(FLogarithmic, Value)) Repaint();
}

// The automatic flags are left alone: while one of them covers this end, the next UpdateRange on a
// panel replaces the value set here.
void TCustomChartAxis::SetMaximum(double Value) {
  // While a stored chart is read the ends arrive one after the other, so the order check is
  // skipped. A maximum of -5 read while the minimum is still 0 would be refused, although a
  // minimum of -10 follows.
  bool Reading = FParentChart && FParentChart->ComponentState().Contains(csReading);
  // Written as a negation so that NaN is refused too.
  if (!Reading && !(Value >= FData.Minimum)) throw AxisException("Axis Maximum Value must be >= Minimum");
  if (SetField(FData.Maximum, Value)) Repaint();
}

// Outside reading, the order of two calls matters: going from 0..10 to 20..30 needs the maximum
// first, as a minimum of 20 is refused while the maximum is 10. SetMinMax takes both ends at once.
void TCustomChartAxis::SetMinimum(double Value) {
  bool Reading = FParentChart && FParentChart->ComponentState().Contains(csReading);
  if (!Reading && !(Value <= FData.Maximum)) throw AxisException("Axis Minimum Value must be <= Maximum");
  if (SetField(FData.Minimum, Value)) Repaint();
}

void TCustomChartAxis::SetMinorTickCount(int Value) {
  if (SetField(FData.MinorTickCount, Value)) Repaint();
}
void TCustomChartAxis::SetMinorTickLength(int Value) {
  if (SetField(FData.MinorTickLength, Value)) Repaint();
}
void TCustomChartAxis::SetRoundFirstLabel(bool Value) {
  if (SetField(FData.RoundFirstLabel, Value)) Repaint();
}
void TCustomChartAxis::SetTickInnerLength(int Value) {
  if (SetField(FData.TickInnerLength, Value)) Repaint();
}
void TCustomChartAxis::SetTickLength(int Value) {
  if (SetField(FData.TickLength, Value)) Repaint();
}
void TCustomChartAxis::SetTickOnLabelsOnly(bool Value) {
  if (SetField(FData.TickOnLabelsOnly, Value)) Repaint();
}
void TCustomChartAxis::SetTitleSize(int Value) {
  if (SetField(FData.TitleSize, Value)) Repaint();
}
void TCustomChartAxis::SetVisible(bool Value) {
  if (SetField(FData.Visible, Value)) Repaint();
}

// Copies settings, pens, font and title from another axis; a source of another kind is left to the
// base class. FHorizontal and FOtherSide are not copied, so the axis stays where it is on the
// chart.
void TCustomChartAxis::Assign(const TPersistent* Source) {
  auto* S = dynamic_cast<const TCustomChartAxis*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  // The settings first: the logarithmic check below looks at the copied range and its flags.
  FData = S->FData;
  // The contents are copied into the objects this axis already owns, so pointers to its pens and
  // font held elsewhere stay valid.
  FLabelsFont->Assign(S->FLabelsFont.get());
  FTicks->Assign(S->FTicks.get());
  FTicksInner->Assign(S->FTicksInner.get());
  FMinorTicks->Assign(S->FMinorTicks.get());
  FGrid->Assign(S->FGrid.get());
  FAxisPen->Assign(S->FAxisPen.get());
  FTitle->Assign(S->FTitle.get());
  // Goes through the setter for its checks, which can throw for this axis's own series or range.
  SetLogarithmic(S->FLogarithmic);
  FDepth = S->FDepth;
  StartPercent = S->StartPercent;
  EndPercent = S->EndPercent;
  ShiftPercent = S->ShiftPercent;
  Repaint();
}

// ---- range ---------------------------------------------------------------------------------------

void TCustomChartAxis::CalcMinMax(double& AMin, double& AMax) const {
  // Both parameters are input and output: an end that is not automatic keeps the value passed in,
  // and without a panel both do. With a fixed minimum of 0, an automatic maximum and data from 3
  // to 25, a range of 0..10 becomes 0..25.
  if (!FParentChart) return;
  if (FData.Automatic || FData.AutomaticMaximum)
    AMax = FHorizontal ? FParentChart->GetAxisMaxX(this) : FParentChart->GetAxisMaxY(this);
  if (FData.Automatic || FData.AutomaticMinimum)
    AMin = FHorizontal ? FParentChart->GetAxisMinX(this) : FParentChart->GetAxisMinY(this);
}

void TCustomChartAxis::UpdateRange() {
  // The ends are written back into the settings, so Minimum and Maximum read as the range in use.
  // ApplyHeadroom has to run after this, as it starts from the MinValue and MaxValue set here.
  CalcMinMax(FData.Minimum, FData.Maximum);
  MinValue = FData.Minimum;
  MaxValue = FData.Maximum;
  ValueRange = MaxValue - MinValue;
}

// Fixes both ends, in either order: 10 and 2 give 2..10. MinValue and MaxValue, which the
// conversions read, follow at the next UpdateRange.
void TCustomChartAxis::SetMinMax(double AMin, double AMax) {
  FData.Automatic = FData.AutomaticMinimum = FData.AutomaticMaximum = false;
  FData.Minimum = std::min(AMin, AMax);
  FData.Maximum = std::max(AMin, AMax);
  // A range narrower than 1e-10 is opened a little so that it can be divided by: 5 and 5 give 5 to
  // 5 + 1e-10. Ends given in reverse stay ordered too, since they differ by less than what is
  // added.
  if (FData.Maximum - FData.Minimum < 1e-10) {
    FData.Minimum = AMin;
    FData.Maximum = AMax + 1e-10;
  }
  Repaint();
}

namespace {

// The least room the headroom leaves past the data, as a share of the data's span: a few pixels
// on an axis of a few hundred, enough to see that a bar ends below the frame.
constexpr double kHeadroomShare = 0.03;
// The label step grows with the range it labels, so the ends are found again with the step of the
// range found last; they settle within a pass or two.
constexpr int kHeadroomPasses = 4;

// The first multiple of Step at or above V, such that a label started from it by the truncated
// quotient (as the value labels start) is that multiple and not the one below it.
double StepAtOrAbove(double V, double Step) {
  // With V = 10.3 and Step = 0.5 the quotient is 20.6, N is 21 and the result 10.5. For a positive
  // V a Step of 0 ends in NaN, which ApplyHeadroom catches with its test for finite ends.
  const double N = std::ceil(V / Step);
  double At = N * Step;
  // N * Step is rounded and may divide back to just under N, which truncation would turn into N -
  // 1. Moving up by the smallest representable amount, at most four times, corrects that.
  for (int I = 0; I < 4 && std::trunc(At / Step) < N; ++I) At = std::nextafter(At, HUGE_VAL);
  return At;
}

}  // namespace

void TCustomChartAxis::SetAutoHeadroom(bool Value) {
  if (SetField(FAutoHeadroom, Value)) Repaint();
}

// Widens the automatic ends of a value axis to the next label step past the data, and returns
// whether it did. Call it after UpdateRange. Only automatic ends move, and UpdateRange asks the
// panel for those again, so the room does not add up from one update to the next.
bool TCustomChartAxis::ApplyHeadroom() {
  if (!FAutoHeadroom || !FParentChart || FDepth || FLogarithmic || SeriesAreDateTime()) return false;
  // Only the axis of a series' values: the one along its index or X values keeps the data's ends.
  const TChartSeries* S = FParentChart->AxisSeries(this);
  if (!S || (FHorizontal ? S->IsYMandatory() : !S->IsYMandatory())) return false;
  // A percentage scale ends at 100: room past it would show shares no series can reach.
  for (int I = 0; I < FParentChart->SeriesCount(); ++I) {
    const TChartSeries* Other = FParentChart->GetSeries(I);
    if (Other->Active() && Other->AssociatedToAxis(this) && Other->ValuesInPercent()) return false;
  }
  const double Lo = MinValue, Hi = MaxValue;
  // Written as a negation: an empty or reversed range has no span to take a share of.
  if (!std::isfinite(Lo) || !std::isfinite(Hi) || !(Hi > Lo)) return false;
  // An end moves only on the side where values reach away from zero: data from 20 to 80 gets room
  // above, data from -50 to -10 only below, and an end at 0 stays at 0.
  const bool Up = (FData.Automatic || FData.AutomaticMaximum) && Hi > 0;
  const bool Down = (FData.Automatic || FData.AutomaticMinimum) && Lo < 0;
  if (!Up && !Down) return false;
  const double Gap = kHeadroomShare * (Hi - Lo);
  const double PlainLo = Down ? Lo - Gap : Lo, PlainHi = Up ? Hi + Gap : Hi;
  // LabelsIncrement takes no arguments and works from the axis itself, so a candidate range is put
  // into the fields before the step is asked for.
  auto Take = [this](double A, double B) {
    MinValue = A;
    MaxValue = B;
    ValueRange = B - A;
  };
  double NewLo = PlainLo, NewHi = PlainHi;
  for (int Pass = 0; Pass < kHeadroomPasses; ++Pass) {
    Take(NewLo, NewHi);
    const double Step = LabelsIncrement();
    // The lower end is found by mirroring it about zero. For data from -50 to 100 the gap is 4.5
    // and the plain ends are -54.5 and 104.5; with a step of 20 they become -60 and 120.
    double L = Down ? -StepAtOrAbove(-PlainLo, Step) : Lo;
    double H = Up ? StepAtOrAbove(PlainHi, Step) : Hi;
    // A step as long as the data's span would about double the range: the plain room then.
    if (!(Step < Hi - Lo) || !std::isfinite(L) || !std::isfinite(H)) {
      L = PlainLo;
      H = PlainHi;
    }
    // The ends gave back the same ends, so the step and the range agree and further passes would
    // change nothing.
    if (L == NewLo && H == NewHi) break;
    NewLo = L;
    NewHi = H;
  }
  // If the passes run out, the last ends found have not been put into the fields yet.
  Take(NewLo, NewHi);
  // An end that was not moved keeps its setting.
  if (Down) FData.Minimum = NewLo;
  if (Up) FData.Maximum = NewHi;
  return true;
}

void TCustomChartAxis::CalcPixelRange() {
  if (!FParentChart) return;
  const TCustomAxisPanel& P = *FParentChart;
  int Origin = FHorizontal ? P.PlotRect.Left : P.PlotRect.Top;
  int Size = FHorizontal ? P.PlotWidth : P.PlotHeight;
  // Both ends are rounded from the same origin, so two axes that meet at the same percentage share
  // a pixel. With an origin of 40, a size of 400 and 0 to 50 percent, the axis runs from 40 to
  // 240, with a length of 200 and its centre at 140.
  StartPixel = Origin + RoundInt(Size * StartPercent * 0.01);
  EndPixel = Origin + RoundInt(Size * EndPercent * 0.01);
  AxisLength = EndPixel - StartPixel;
  CenterPixel = (StartPixel + EndPixel) / 2;
}

// Keeps the axis's pixels and widens its values, so that the old range ends up inside the margins.
// On a horizontal axis with 0..100 on pixels 100 to 500 and margins of 40, the old range is
// squeezed into 140 to 460; pixels 100 and 500 then read -12.5 and 112.5, which becomes the new
// range. The Minimum and Maximum settings are not touched.
void TCustomChartAxis::ApplySeriesMargins(const TRect& Margins) {
  int OldStart = StartPixel, OldEnd = EndPixel;
  StartPixel += FHorizontal ? Margins.Left : Margins.Top;
  EndPixel -= FHorizontal ? Margins.Right : Margins.Bottom;
  AxisLength = EndPixel - StartPixel;
  // Has to be read while the pixel ends are still the squeezed ones; the old ends lie outside
  // them, and PixelToValue extrapolates.
  double A = PixelToValue(OldStart), B = PixelToValue(OldEnd);
  // Puts the full pixel range back, as the new values belong to the full length.
  CalcPixelRange();
  // On a vertical or an inverted axis the start pixel holds the larger value, so the two are
  // sorted.
  MinValue = std::min(A, B);
  MaxValue = std::max(A, B);
  ValueRange = MaxValue - MinValue;
}

// The first active series tied to this axis decides for the whole axis; with no such series the
// answer is false.
bool TCustomChartAxis::SeriesAreDateTime() const {
  if (!FParentChart) return false;
  for (TChartSeries* S : FParentChart->SeriesList()) {
    if (!S->Active() || !S->AssociatedToAxis(this)) continue;
    return FHorizontal ? S->XValues()->DateTime() : S->YValues()->DateTime();
  }
  return false;
}

// Resolves talAuto; a style set explicitly is returned as it is. A depth axis shows values as soon
// as one active series has depth values or spans more than one Z, and text otherwise.
TAxisLabelStyle TCustomChartAxis::EffectiveLabelStyle() const {
  if (FData.LabelStyle != talAuto) return FData.LabelStyle;
  if (!FParentChart) return talNone;
  if (FDepth) {
    for (TChartSeries* S : FParentChart->SeriesList())
      if (S->Active() && (S->HasDepthValues || S->MinZValue() != S->MaxZValue())) return talValue;
    return talText;
  }
  TChartSeries* S = FParentChart->AxisSeries(this);
  if (!S) return talNone;
  // True when the axis runs along the index of the points and not along their values. Text is
  // chosen only there, and only if the first point has a label that is not empty; a first point
  // without one gives values.
  bool IndexDimension = FHorizontal ? S->IsYMandatory() : !S->IsYMandatory();
  if (IndexDimension && S->HasPointLabels() && !S->PointLabel(0).empty()) return talText;
  return talValue;
}

// ---- conversions ---------------------------------------------------------------------------------

namespace {

// Tests the product, so a finite value that overflows in the multiplication counts as not finite:
// 1e308 times 10 does.
bool AllFinite(const double* Values, double Multiplier, int Count) {
  for (int I = 0; I < Count; ++I)
    if (!std::isfinite(Values[I] * Multiplier)) return false;
  return true;
}

}  // namespace

// Converts Count values into Pixels, which must have room for them, and returns whether the
// multiplied values were all finite. A pixel is written for the others too, so the caller decides
// what to do with a false result.
bool TAxisPixelMap::MapBlock(const double* Values, double Multiplier, int Count, int* Pixels) const {
  if (FKind == pkFixed) {
    std::fill(Pixels, Pixels + Count, FOther);
    return AllFinite(Values, Multiplier, Count);
  }
  int I = 0;
  bool Finite = true;
#if defined(__SSE2__)
  if (FKind == pkLinear) {
    // Two values per step with the very operations of Place, in the same order, so that every
    // pixel is the one a single conversion gives. (The compiler keeps Place's selections as
    // branches, which cost more than the arithmetic.)
    const __m128d Mul = _mm_set1_pd(Multiplier), Min = _mm_set1_pd(FMin), Length = _mm_set1_pd(FLength),
                  Range = _mm_set1_pd(FRange), Base = _mm_set1_pd(FBase), Sign = _mm_set1_pd(FSign),
                  Low = _mm_set1_pd(-kPixelLimit), High = _mm_set1_pd(kPixelLimit),
                  Bias = _mm_set1_pd(kRoundingBias);
    __m128d NotFinite = _mm_setzero_pd();
    // Stops before an odd last value, which the plain loop further down picks up; the unaligned
    // loads put no demand on where Values starts.
    for (; I + 2 <= Count; I += 2) {
      const __m128d V = _mm_mul_pd(_mm_loadu_pd(Values + I), Mul);
      // V - V is 0 for finite values and not a number for the others.
      const __m128d D = _mm_sub_pd(V, V);
      NotFinite = _mm_or_pd(NotFinite, _mm_cmpunord_pd(D, D));
      __m128d O = _mm_div_pd(_mm_mul_pd(_mm_sub_pd(V, Min), Length), Range);
      O = _mm_and_pd(O, _mm_cmpeq_pd(O, O));  // not a number: 0
      // The clamp needs the line before it: the result of min and max with a value that is not a
      // number depends on the order of the operands.
      O = _mm_min_pd(_mm_max_pd(O, Low), High);
      // Adding the bias and taking it off again rounds the offset, since the sum has no bits left
      // for the fraction. The order must stay as it is: arithmetic that lets the two cancel out
      // would lose the rounding.
      __m128d P = _mm_add_pd(Base, _mm_mul_pd(Sign, _mm_sub_pd(_mm_add_pd(O, Bias), Bias)));
      P = _mm_min_pd(_mm_max_pd(P, Low), High);
      // The conversion leaves two 32-bit integers in the low half of the register, and only those
      // 8 bytes are stored, so nothing past the second pixel is overwritten.
      _mm_storel_epi64(reinterpret_cast<__m128i*>(Pixels + I), _mm_cvttpd_epi32(P));
    }
    Finite = _mm_movemask_pd(NotFinite) == 0;
  }
#endif
  // Takes what the block loop left: one value at most on a linear axis, or the whole block when
  // that loop did not run.
  for (int K = I; K < Count; ++K) Pixels[K] = (*this)(Values[K] * Multiplier);
  return Finite && AllFinite(Values + I, Multiplier, Count - I);
}

// Picks the mapping once for the current range and pixels, so that a caller with many values need
// not repeat the choice for each. The argument, not the axis's own orientation, decides the
// direction, except on a depth axis, which ignores it.
TAxisPixelMap TCustomChartAxis::PixelMap(bool AHorizontal) const {
  if (FDepth) {
    int Width = FParentChart ? FParentChart->DepthWidth : 0;
    // With no range to divide by, a depth value lands at the full depth; the other axes use their
    // centre pixel.
    if (ValueRange == 0) return TAxisPixelMap::Fixed(Width);
    return TAxisPixelMap::Linear(MinValue, ValueRange, Width, 0, false);
  }
  // Vertical axes grow upward: the offset is taken from the bottom pixel, negated.
  const double Length = AHorizontal ? AxisLength : -AxisLength;
  if (FLogarithmic) {
    // An end at or below 0 has no logarithm and counts as 0, as if it were 1: a range of 0..1000
    // spans about 6.91, the same as 1..1000. PixelToValue makes the same substitution, so both
    // directions agree. Inverted plays no part in the logarithmic branch of either.
    double LogMin = MinValue > 0 ? std::log(MinValue) : 0;
    double LogMax = MaxValue > 0 ? std::log(MaxValue) : 0;
    if (LogMax - LogMin == 0) return TAxisPixelMap::Fixed(CenterPixel);
    int Base = AHorizontal ? StartPixel : EndPixel;
    return TAxisPixelMap::Logarithmic(LogMin, LogMax - LogMin, Length, Base, Base);
  }
  if (ValueRange == 0) return TAxisPixelMap::Fixed(CenterPixel);
  // An inverted axis measures the same offset from the other end, the other way.
  if (FData.Inverted)
    return TAxisPixelMap::Linear(MinValue, ValueRange, Length, AHorizontal ? EndPixel : StartPixel, true);
  // On a vertical axis with 0..100 on pixels 50 to 250, the value 25 has the offset 25 * -200 /
  // 100 = -50 and lands on 250 - 50 = 200. Inverted, the offset is subtracted from the start pixel
  // instead: 50 + 50 = 100.
  return TAxisPixelMap::Linear(MinValue, ValueRange, Length, AHorizontal ? StartPixel : EndPixel, false);
}

int TCustomChartAxis::ValueToPixel(double Value) const {
  return PixelMap(FHorizontal)(Value);
}
int TCustomChartAxis::ValueToPixelX(double Value) const {
  return PixelMap(true)(Value);
}
int TCustomChartAxis::ValueToPixelY(double Value) const {
  return PixelMap(false)(Value);
}
// Maps along the depth whether or not the axis is flagged as a depth axis.
int TCustomChartAxis::DepthValueToPixel(double Value) const {
  int Width = FParentChart ? FParentChart->DepthWidth : 0;
  if (ValueRange == 0) return Width;
  return TAxisPixelMap::Linear(MinValue, ValueRange, Width, 0, false)(Value);
}

// Converts a length, not a position, so on a linear axis MinValue is not subtracted: a size of 20
// on a range of 100 over 300 pixels gives 60. Zero, negative sizes and NaN give 0.
int TCustomChartAxis::SizeValueToPixels(double Value) const {
  if (!(Value > 0) || ValueRange == 0) return 0;
  if (FLogarithmic) {
    double LogMin = MinValue > 0 ? std::log(MinValue) : 0;
    double LogMax = MaxValue > 0 ? std::log(MaxValue) : 0;
    double R = LogMax - LogMin;
    if (R == 0) return 0;
    return SaturatedPixel(0, std::log(Value) * AxisLength / R);
  }
  return SaturatedPixel(0, Value * AxisLength / ValueRange);
}

// The way back from a pixel to a value. Pixels beyond the ends are extrapolated, not clamped, and
// ApplySeriesMargins relies on that.
double TCustomChartAxis::PixelToValue(int Pixel) const {
  if (FLogarithmic) {
    double LogMin = MinValue > 0 ? std::log(MinValue) : 0;
    double LogMax = MaxValue > 0 ? std::log(MaxValue) : 0;
    double R = LogMax - LogMin;
    // A collapsed axis has no pixels to divide by.
    if (R == 0 || AxisLength < 1) return MinValue;
    double B = R * (Pixel - StartPixel) / AxisLength;
    // A vertical axis counts down from its top: for 1..1000 over 300 pixels, the pixel 100 below
    // the start has B of about 2.30 and gives exp(6.91 - 2.30), about 100.
    return FHorizontal ? std::exp(B + LogMin) : std::exp(LogMax - B);
  }
  if (AxisLength < 1) return 0;
  // The offset is measured from the end that holds the minimum on a horizontal axis and the
  // maximum on a vertical one. For 0..100 on vertical pixels 50 to 250, pixel 200 gives C = 100 *
  // 150 / 200 = 75 and the value 100 - 75 = 25.
  double C = FData.Inverted ? ValueRange * (EndPixel - Pixel) / AxisLength
                            : ValueRange * (Pixel - StartPixel) / AxisLength;
  return FHorizontal ? MinValue + C : MaxValue - C;
}

TChartDepthAxis::TChartDepthAxis(TCustomAxisPanel* AChart) : TChartAxis(AChart, false, true, true) {
  SetVisible(false);
}

// An axis the panel does not show cannot be clicked. Both end pixels count, but the distance
// across must be less than the tolerance: with 3, up to 2 pixels to either side of the line, a
// band 5 pixels wide.
bool TCustomChartAxis::AxisClicked(int X, int Y) const {
  if (!FParentChart || !FParentChart->AxisShown(this)) return false;
  int Along = FHorizontal ? X : Y, Across = FHorizontal ? Y : X;
  return Along >= StartPixel && Along <= EndPixel && std::abs(AxisPixel - Across) < AxisClickTolerance;
}

}  // namespace vex
