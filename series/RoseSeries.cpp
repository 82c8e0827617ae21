/*
 * Draws a compass dial and a running clock on top of the polar base, which supplies the circle
 * geometry, the background and the circle labels. Both classes turn the circle by 90 degrees so
 * that angle 0 points up, and both name the angle steps through GetCircleLabel. The clock replaces
 * the base's drawing with its own sequence of dial parts and then places the hands from the time
 * of day. Its timer drives the repaints: a tick holds the timer, repaints and goes through
 * UpdateTimer, which SetParentChart and SetActive call too.
 */
#include "series/RoseSeries.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/AxisPanel.h"
#include "panel/ChartFont.h"
#include "platform/classes/Properties.h"
#include "platform/classes/Setter.h"
#include "platform/controls/Timers.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"

namespace vex {

VEX_DEFINE_ENUM(TClockSeriesStyle, "cssDecimal", "cssRoman")

namespace {

constexpr double Pi = std::numbers::pi;

// A font is written only when it is not the chart's default one.
bool HasOwnFont(const TCustomPolarSeries& S) {
  return !IsChartDefaultFont(*S.CircleLabelsFont());
}

const char* const RomanNumerals[12] = {"I",   "II",   "III", "IV", "V",  "VI",
                                       "VII", "VIII", "IX",  "X",  "XI", "XII"};

// The hands: length as a share of the radius (the Part's factor over 2), and the arrow head.
struct THand {
  double Length;
  int HeadWidth, HeadLength;  // pixels
};
constexpr THand HourHand{1.3 / 2, 14, 20};
constexpr THand MinuteHand{1.7 / 2, 10, 16};
constexpr double SecondHandLength = 1.8 / 2;

// Minute ticks on the rim: their inner end as a share of the radius, longer at the hours.
constexpr double MinuteTickStart = 0.95;
// The second hand's 1.8 / 2 = 0.9 of the radius ends exactly where these longer ticks begin.
constexpr double HourTickStart = 0.9;

constexpr int MillisecondsPerDay = 86400000;

}  // namespace

// ---- wind rose --------------------------------------------------------------------------------

VEX_IMPLEMENT_CLASS(TWindRoseSeries, TCustomPolarSeries)

void TWindRoseSeries::PublishProperties(TPropertyBuilder<TWindRoseSeries>& P) {
  using S = TWindRoseSeries;
  // The default given with a plain value has to agree with what construction leaves: 45 comes from
  // the base's field, the labels' true and the rotation's 90 from the constructor below. Change
  // both places together.
  P.Float("AngleIncrement", &S::AngleIncrement, &S::SetAngleIncrement, 45);
  P.Object("AngleValues", &S::AngleValues);
  P.Object("Brush", &S::Brush);
  P.Integer("CircleBackColor", &S::CircleBackColor, &S::SetCircleBackColor, clDefaultColor, &ColorIdents());
  P.Boolean("CircleLabels", &S::CircleLabels, &S::SetCircleLabels, true);
  P.Object("CircleLabelsFont", &S::CircleLabelsFont).Stored(HasOwnFont);
  P.Boolean("CircleLabelsRotated", &S::CircleLabelsRotated, &S::SetCircleLabelsRotated, false);
  P.Object("CirclePen", &S::CirclePen);
  P.Boolean("CloseCircle", &S::CloseCircle, &S::SetCloseCircle, true);
  P.Object("Pen", &S::Pen);
  P.Object("Pointer", &S::Pointer);
  P.Float("RadiusIncrement", &S::RadiusIncrement, &S::SetRadiusIncrement, 0);
  P.Object("RadiusValues", &S::RadiusValues);
  P.Integer("RotationAngle", &S::RotationAngle, &S::SetRotationAngle, 90);
}

TWindRoseSeries::TWindRoseSeries(TComponent* AOwner) : TCustomPolarSeries(AOwner) {
  SetCircleLabels(true);
  SetRotationAngle(90);  // angle 0, north, at the top
}

std::string TWindRoseSeries::GetCircleLabel(double Angle) const {
  if (!std::isfinite(Angle)) return {};
  // Rounding makes 44.7 count as 45 and give NW. 360 is not folded back to 0, so it stays unnamed;
  // with steps of 30 degrees only 0, 90, 180 and 270 get a letter.
  switch (Round(Angle)) {
    case 0:
      return "N";
    case 45:
      return "NW";
    case 90:
      return "W";
    case 135:
      return "SW";
    case 180:
      return "S";
    case 225:
      return "SE";
    case 270:
      return "E";
    case 315:
      return "NE";
    default:
      return {};
  }
}

void TWindRoseSeries::PrepareForGallery(bool IsEnabled) {
  TCustomPolarSeries::PrepareForGallery(IsEnabled);
  CircleLabelsFont()->SetSize(6);
  Pointer()->SetHorizSize(2);
  Pointer()->SetVertSize(2);
}

namespace {
// Initialising this constant is what runs both registrations; the comma operator drops their
// results and leaves true.
const bool RoseClassesRegistered =
    (RegisterClass(TWindRoseSeries::StaticClass()), RegisterClass(TClockSeries::StaticClass()), true);
}  // namespace

// ---- clock ------------------------------------------------------------------------------------

VEX_IMPLEMENT_CLASS(TClockSeries, TCustomPolarSeries)

void TClockSeries::PublishProperties(TPropertyBuilder<TClockSeries>& P) {
  using S = TClockSeries;
  P.Object("Brush", &S::Brush);
  P.Integer("CircleBackColor", &S::CircleBackColor, &S::SetCircleBackColor, clDefaultColor, &ColorIdents());
  P.Boolean("Circled", &S::Circled, &S::SetCircled, true);
  P.Boolean("CircleLabels", &S::CircleLabels, &S::SetCircleLabels, true);
  P.Object("CircleLabelsFont", &S::CircleLabelsFont).Stored(HasOwnFont);
  P.Boolean("CircleLabelsRotated", &S::CircleLabelsRotated, &S::SetCircleLabelsRotated, false);
  P.Object("CirclePen", &S::CirclePen);
  P.Object("PenHours", &S::PenHours);
  P.Object("PenMinutes", &S::PenMinutes);
  P.Object("PenSeconds", &S::PenSeconds);
  P.Integer("RotationAngle", &S::RotationAngle, &S::SetRotationAngle, 90);
  P.Boolean("ShowInLegend", &S::ShowInLegend, &S::SetShowInLegend, false);
  P.Enum("Style", &S::Style, &S::SetStyle, cssRoman);
}

TClockSeries::TClockSeries(TComponent* AOwner) : TCustomPolarSeries(AOwner) {
  Pointer()->SetVisible(false);
  SetShowInLegend(false);
  Brush()->SetStyle(bsSolid);
  SetCircleLabels(true);
  SetRotationAngle(90);  // XII at the top
  SetCircled(true);
  // The one point that keeps the series from being empty: a series without points is not drawn.
  Add(0, "", clDefaultColor);
  FPenHours = CreateChartPen();
  FPenMinutes = CreateChartPen();
  FPenSeconds = CreateChartPen();
  // Created without an owner component, so its lifetime rests with FTimer alone.
  FTimer = std::make_unique<TTimer>(nullptr);
  FTimer->SetInterval(1000);
  // The handler captures this, so the timer must not outlive the clock.
  FTimer->OnTimer = [this](TObject*) { TimerTick(); };
  UpdateTimer();
}

TClockSeries::~TClockSeries() {
  *FAlive = false;
  // No tick may reach a clock that is half destroyed.
  FTimer.reset();
}

void TClockSeries::SetStyle(TClockSeriesStyle Value) {
  if (SetField(FStyle, Value)) Repaint();
}

bool TClockSeries::TimerRunning() const {
  return FTimer && FTimer->Enabled();
}

void TClockSeries::UpdateTimer() {
  // FTimer is null until the constructor has made it. Both conditions are read afresh, so callers
  // change the state first and call this afterwards.
  if (FTimer) FTimer->SetEnabled(Active() && ParentChart() != nullptr);
}

void TClockSeries::TimerTick() {
  // The repaint may free the clock (a host that destroys the chart in a paint handler): only a
  // clock that is still alive starts its timer again.
  std::shared_ptr<bool> Alive = FAlive;
  // With the timer off, no further tick can arrive while this one is still painting. It is resumed
  // through UpdateTimer and not simply enabled, since the clock may have been turned inactive or
  // taken off its chart meanwhile.
  FTimer->SetEnabled(false);
  Repaint();
  if (*Alive) UpdateTimer();
}

void TClockSeries::SetParentChart(TCustomAxisPanel* Value) {
  // The base goes first, because ParentChart() below and in UpdateTimer must already give the new
  // chart, or null when the clock leaves one.
  TCustomPolarSeries::SetParentChart(Value);
  if (TCustomAxisPanel* Ch = ParentChart()) {
    for (TChartAxis* A : {Ch->LeftAxis(), Ch->TopAxis(), Ch->RightAxis(), Ch->BottomAxis()})
      A->SetVisible(false);
    // 360 / 30 gives the twelve steps that GetCircleLabel numbers.
    SetAngleIncrement(30);
  }
  UpdateTimer();
}

void TClockSeries::SetActive(bool Value) {
  TCustomPolarSeries::SetActive(Value);
  UpdateTimer();
}

std::string TClockSeries::GetCircleLabel(double Angle) const {
  if (!std::isfinite(Angle)) return {};
  // Angles grow counter-clockwise while hours run clockwise, hence the subtraction: 90 degrees, at
  // the left of the dial, gives 270 / 30 = 9. For 360 degrees N is 0, and the wrap below turns -1
  // into 11 and so into hour 12; the second + 12 is needed because % keeps the sign.
  int64_t N = Round((360 - Angle) / 30);
  // Any angle names an hour: 360 (a full turn) is XII again, and so is 0.
  int Hour = static_cast<int>(((N - 1) % 12 + 12) % 12) + 1;
  return FStyle == cssRoman ? RomanNumerals[Hour - 1] : IntToStr(Hour);
}

void TClockSeries::DrawTicks() {
  if (!CirclePen()->Visible()) return;
  TVexCanvas3D& C = *ParentChart()->Canvas();
  C.AssignVisiblePen(*CirclePen());
  const int Z = DialDepth();
  for (int M = 0; M < 60; ++M) {
    // Angles here are in radians, 6 degrees a minute: M = 5 gives Pi / 6, an hour tick. The ticks
    // are symmetric, so the direction of turning does not matter.
    double A = M * Pi / 30, From = M % 5 == 0 ? HourTickStart : MinuteTickStart;
    TPoint P0 = AngleToPos(A, From * XRadius, From * YRadius), P1 = AngleToPos(A, XRadius, YRadius);
    C.LineAtDepth(P0.X, P0.Y, P1.X, P1.Y, Z);
  }
}

void TClockSeries::DrawHands() {
  TDateTime T = Now();
  if (OnGetTime) OnGetTime(this, T);
  if (!std::isfinite(T)) return;
  // Only the time of day is read: a date far outside the calendar still has one.
  double Day = std::fabs(T);
  // The fraction of a day becomes milliseconds: 0.75 gives 64800000, which is 18:00. The absolute
  // value above makes -1.25 read as 6:00.
  int64_t Ms = Round((Day - std::floor(Day)) * MillisecondsPerDay);
  // A time within half a millisecond of midnight rounds up to a full day, which would give hour
  // 24.
  if (Ms >= MillisecondsPerDay) Ms = 0;
  const int H = static_cast<int>(Ms / 3600000), M = static_cast<int>(Ms / 60000 % 60),
            S = static_cast<int>(Ms / 1000 % 60);

  TCustomAxisPanel* Ch = ParentChart();
  TVexCanvas3D& C = *Ch->Canvas();
  const int Z = DialDepth();
  const TPoint Centre{CircleCentreX, CircleCentreY};
  auto End = [&](double Degrees, double Length) {
    return AngleToPos(Degrees * Pi / 180, Length * XRadius, Length * YRadius);
  };
  auto Hand = [&](const TChartPen& Pen, double Degrees, const THand& Shape) {
    if (!Pen.Visible()) return;
    C.AssignVisiblePen(Pen);
    // The arrow is filled with the series colour unless the brush has a colour of its own.
    Ch->SetFillBrush(Brush()->Color() == clDefaultColor ? SeriesColor() : Brush()->Color(), Brush()->Style(),
                     CalcCircleBackColor());
    C.Arrow(true, Centre, End(Degrees, Shape.Length), Shape.HeadWidth, Shape.HeadLength, Z);
  };
  // Subtracted from a full turn, the hands run clockwise.
  Hand(*FPenHours, 360 - (60.0 * H + M) * 360 / 720, HourHand);
  Hand(*FPenMinutes, 360 - M * 360.0 / 60, MinuteHand);
  // Worked out even when the seconds pen is hidden, because the pointer below is drawn at this
  // spot on its own visibility.
  TPoint Second = End(360 - S * 360.0 / 60, SecondHandLength);
  if (FPenSeconds->Visible()) {
    C.AssignVisiblePen(*FPenSeconds);
    C.MoveTo3D(Centre.X, Centre.Y, Z);
    C.LineTo3D(Second.X, Second.Y, Z);
  }
  if (Pointer()->Visible()) {
    TColor Color = Pointer()->Brush()->Color();
    if (Color == clDefaultColor) Color = SeriesColor();
    Pointer()->PrepareCanvas(Color);
    Pointer()->Draw(Second.X, Second.Y, Color, Pointer()->Style());
  }
}

void TClockSeries::DrawAllValues() {
  // The parts below use the chart's canvas without checking it, so this test must stay ahead of
  // them. Later parts paint over earlier ones, which puts the hands on top.
  if (!ParentChart()) return;
  DrawCircleBackground();
  DrawRim();
  DrawTicks();
  DrawCircleLabels();
  DrawHands();
}

void TClockSeries::PrepareForGallery(bool IsEnabled) {
  TCustomPolarSeries::PrepareForGallery(IsEnabled);
  CircleLabelsFont()->SetSize(6);
  Pointer()->SetHorizSize(2);
  Pointer()->SetVertSize(2);
}

void TClockSeries::Assign(const TPersistent* Source) {
  // A source of another class skips this block and is left to the base. The style is set directly,
  // without the repaint of SetStyle, and OnGetTime is not copied.
  if (auto* S = dynamic_cast<const TClockSeries*>(Source)) {
    FPenHours->Assign(S->FPenHours.get());
    FPenMinutes->Assign(S->FPenMinutes.get());
    FPenSeconds->Assign(S->FPenSeconds.get());
    FStyle = S->FStyle;
  }
  TCustomPolarSeries::Assign(Source);
}

}  // namespace vex
