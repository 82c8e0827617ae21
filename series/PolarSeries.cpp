#include "series/PolarSeries.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "engine/AxisPanel.h"
#include "panel/ChartFont.h"
#include "platform/classes/Properties.h"
#include "platform/classes/Setter.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/SysUtils.h"

namespace vex {

namespace {

constexpr double Pi = std::numbers::pi;

// Room between the rim and the circle labels, in pixels.
constexpr int kLabelGap = 4;
// Sides of a circle drawn in the rotated 3D view: enough that the rim looks round.
constexpr int kCircleSides = 72;
// Points far outside the rim (a radius far beyond a fixed maximum) are kept within this many radii
// of the centre, so that their positions stay well inside the device's range.
constexpr double kMaxRadiusFraction = 100;
// Automatic scales aim at about this many value circles.
constexpr int kAutoCircles = 5;

double Radians(double Degrees) {
  return Degrees * Pi / 180;
}

// 1, 2 or 5 times a power of ten, the first at or above Value (which is above 0 and finite).
double NiceStep(double Value) {
  double P = std::pow(10.0, std::floor(std::log10(Value)));
  double M = Value / P;
  double N = M <= 1 ? 1 : M <= 2 ? 2 : M <= 5 ? 5 : 10;
  return N * P;
}

}  // namespace

VEX_IMPLEMENT_CLASS_NOPROPS(TCustomPolarSeries, TCircledSeries)

TCustomPolarSeries::TCustomPolarSeries(TComponent* AOwner) : TCircledSeries(AOwner) {
  XValues()->SetName("Angle");
  YValues()->SetName("Radius");
  FBrush = std::make_unique<TChartBrush>();
  FCircleLabelsFont = NewChartDefaultFont();
  // A grey grid: a pen class whose declared colour is grey, so that the colour is stored exactly
  // when it is changed.
  FCirclePen = std::make_unique<TDarkGrayPen>();
  FPen = CreateChartPen();
  FPointer = std::make_unique<TSeriesPointer>(this);
  auto Changed = [this](TObject* Sender) { CanvasChanged(Sender); };
  FBrush->OnChange = Changed;
  FCircleLabelsFont->OnChange = Changed;
  FCirclePen->OnChange = Changed;
}

TCustomPolarSeries::~TCustomPolarSeries() = default;

// ---- properties -------------------------------------------------------------------------------

void TCustomPolarSeries::SetAngleIncrement(double Value) {
  // NaN compares unequal to itself: without the test every write of NaN would repaint.
  if (FAngleIncrement == Value || (std::isnan(FAngleIncrement) && std::isnan(Value))) return;
  FAngleIncrement = Value;
  Repaint();
}

void TCustomPolarSeries::SetRadiusIncrement(double Value) {
  if (FRadiusIncrement == Value || (std::isnan(FRadiusIncrement) && std::isnan(Value))) return;
  FRadiusIncrement = Value;
  Repaint();
}

void TCustomPolarSeries::SetCircleLabels(bool Value) {
  if (SetField(FCircleLabels, Value)) Repaint();
}

void TCustomPolarSeries::SetCircleLabelsRotated(bool Value) {
  if (SetField(FCircleLabelsRotated, Value)) Repaint();
}

void TCustomPolarSeries::SetCloseCircle(bool Value) {
  if (SetField(FCloseCircle, Value)) Repaint();
}

int TCustomPolarSeries::AddPolar(double Angle, double Value, const std::string& ALabel, TColor AColor) {
  return AddXY(Angle, Value, ALabel, AColor);
}

std::string TCustomPolarSeries::GetCircleLabel(double Angle) const {
  return FormatFloat("0.##", Angle) + "\u00B0";
}

// ---- geometry ---------------------------------------------------------------------------------

std::vector<double> TCustomPolarSeries::AngleSteps() const {
  std::vector<double> Steps;
  const double Inc = FAngleIncrement;
  if (!(Inc >= MinAngleIncrement) || !std::isfinite(Inc)) return Steps;
  // Within a millionth of a degree a step that reaches a full turn is the 0 step again.
  for (int K = 0;; ++K) {
    double A = K * Inc;
    if (A >= 360 - 1e-6) break;
    Steps.push_back(A);
  }
  return Steps;
}

void TCustomPolarSeries::CalcRadiusScale() {
  const TChartValueList& R = *YValues();
  double Lo = 0, Hi = 1;
  bool Any = false;
  const double M = R.Multiplier();
  for (double Raw : R.RawValues()) {
    double V = Raw * M;
    if (!std::isfinite(V)) continue;
    Lo = Any ? std::min(Lo, V) : std::min(0.0, V);
    Hi = Any ? std::max(Hi, V) : V;
    Any = true;
  }
  bool FixedMin = false, FixedMax = false;
  if (TChartAxis* Axis = VertChartAxis()) {
    if (!Axis->AutomaticMinimum() && std::isfinite(Axis->Minimum())) Lo = Axis->Minimum(), FixedMin = true;
    if (!Axis->AutomaticMaximum() && std::isfinite(Axis->Maximum())) Hi = Axis->Maximum(), FixedMax = true;
  }
  // A scale of no extent (all radii 0, or equal limits) still needs a rim.
  if (!(Hi > Lo)) {
    if (FixedMax && !FixedMin)
      Lo = Hi - 1;
    else
      Hi = Lo + 1;
  }
  double Range = Hi - Lo;
  double Step = FRadiusIncrement;
  if (!(Step > 0) || !std::isfinite(Step) || Range / Step > MaxValueCircles)
    Step = NiceStep(Range / kAutoCircles);
  // An automatic maximum ends on a value circle.
  if (!FixedMax) Hi = Lo + std::ceil(Range / Step - 1e-9) * Step;
  FScale = {Lo, Hi, Step};
}

double TCustomPolarSeries::RadiusFraction(double Radius) const {
  double F = (Radius - FScale.Minimum) / (FScale.Maximum - FScale.Minimum);
  if (!std::isfinite(F)) return 0;
  return std::clamp(F, 0.0, kMaxRadiusFraction);
}

TPoint TCustomPolarSeries::PolarToPos(double Angle, double Radius) const {
  if (!std::isfinite(Angle) || !std::isfinite(Radius)) return {CircleCentreX, CircleCentreY};
  double F = RadiusFraction(Radius);
  return AngleToPos(Radians(std::fmod(Angle, 360.0)), F * XRadius, F * YRadius);
}

int TCustomPolarSeries::CalcXPos(int ValueIndex) const {
  return PolarToPos(XValues()->Value(ValueIndex), YValues()->Value(ValueIndex)).X;
}

int TCustomPolarSeries::CalcYPos(int ValueIndex) const {
  return PolarToPos(XValues()->Value(ValueIndex), YValues()->Value(ValueIndex)).Y;
}

bool TCustomPolarSeries::IsValidPoint(int ValueIndex) const {
  return GetValueColor(ValueIndex) != clNone && std::isfinite(XValues()->Value(ValueIndex)) &&
         std::isfinite(YValues()->Value(ValueIndex));
}

void TCustomPolarSeries::MeasureCircleLabels(int& Width, int& Height) {
  TVexCanvas3D& C = *ParentChart()->Canvas();
  Width = 0;
  Height = C.FontHeight();
  for (double A : AngleSteps()) Width = std::max(Width, C.TextWidth(GetCircleLabel(A)));
}

void TCustomPolarSeries::DoBeforeDrawValues() {
  TCircledSeries::DoBeforeDrawValues();
  TCustomAxisPanel* Ch = ParentChart();
  if (!Ch) return;
  if (FCircleLabels && Ch->Canvas()->ReferenceCanvas()) {
    Ch->AssignCanvasFont(*FCircleLabelsFont);
    int W, H;
    MeasureCircleLabels(W, H);
    // Turned labels stand out from the rim by their height at every angle.
    int DX = (FCircleLabelsRotated ? H : W) + kLabelGap, DY = H + kLabelGap;
    CircleBounds = {CircleBounds.Left + DX, CircleBounds.Top + DY, CircleBounds.Right - DX,
                    CircleBounds.Bottom - DY};
    AdjustCircleRect();
    if (Circled()) MakeRound();
    CalcRadius();
  }
  CalcRadiusScale();
}

// ---- drawing ----------------------------------------------------------------------------------

void TCustomPolarSeries::DrawCircleAt(double RX, double RY, int Z) {
  TCustomAxisPanel* Ch = ParentChart();
  TVexCanvas3D& C = *Ch->Canvas();
  int RXI = RoundInt(RX), RYI = RoundInt(RY);
  if (!Ch->View3D() || C.ObliqueView) {
    C.EllipseAtDepth(CircleCentreX - RXI, CircleCentreY - RYI, CircleCentreX + RXI, CircleCentreY + RYI, Z);
    return;
  }
  // The rotated view has no ellipse of its own finer than a few sides: the circle is projected
  // point by point.
  TPoint Ring[kCircleSides + 1];
  for (int K = 0; K < kCircleSides; ++K) {
    double A = 2 * Pi * K / kCircleSides;
    Ring[K] = C.ProjectPoint(CircleCentreX + RoundInt(std::cos(A) * RX),
                             CircleCentreY - RoundInt(std::sin(A) * RY), Z);
  }
  Ring[kCircleSides] = Ring[0];
  C.Polygon(Ring);
}

void TCustomPolarSeries::DrawCircleBackground() {
  TVexCanvas3D& C = *ParentChart()->Canvas();
  C.Pen()->SetStyle(psClear);
  C.Brush()->SetStyle(bsSolid);
  C.Brush()->SetColor(CalcCircleBackColor());
  DrawCircleAt(XRadius, YRadius, DialDepth());
}

void TCustomPolarSeries::DrawRim() {
  if (!FCirclePen->Visible()) return;
  TVexCanvas3D& C = *ParentChart()->Canvas();
  C.AssignVisiblePen(*FCirclePen);
  C.Brush()->SetStyle(bsClear);
  DrawCircleAt(XRadius, YRadius, DialDepth());
}

void TCustomPolarSeries::DrawValueCircles() {
  TCustomAxisPanel* Ch = ParentChart();
  TVexCanvas3D& C = *Ch->Canvas();
  const int Z = DialDepth();
  // The circles inside the rim, then the rim itself.
  std::vector<double> Values;
  for (int K = 1; K <= MaxValueCircles; ++K) {
    double V = FScale.Minimum + K * FScale.Step;
    if (V >= FScale.Maximum - FScale.Step * 1e-9) break;
    Values.push_back(V);
  }
  Values.push_back(FScale.Maximum);
  if (FCirclePen->Visible()) {
    C.AssignVisiblePen(*FCirclePen);
    C.Brush()->SetStyle(bsClear);
    for (double V : Values) {
      double F = RadiusFraction(V);
      DrawCircleAt(F * XRadius, F * YRadius, Z);
    }
  }
  if (!FCircleLabels) return;
  // The values along the first spoke, just past each circle, from the rim inwards. Where the
  // circles lie closer than a line of text (a small chart, or the circle seen at a slant in 3D) a
  // value that would overlap the one before is left out.
  Ch->AssignCanvasFont(*FCircleLabelsFont);
  C.Brush()->SetStyle(bsClear);
  C.SetBackMode(TRANSPARENT);
  C.SetTextAlign(TA_LEFT | TA_TOP);
  const int H = C.FontHeight();
  std::optional<TPoint> Last;
  for (auto It = Values.rbegin(); It != Values.rend(); ++It) {
    double F = RadiusFraction(*It);
    TPoint P = AngleToPos(0, F * XRadius, F * YRadius), OnScreen = C.ProjectPoint(P.X, P.Y, Z);
    if (Last && std::abs(OnScreen.X - Last->X) < H && std::abs(OnScreen.Y - Last->Y) < H) continue;
    C.Text3D(P.X + 2, P.Y + 1, Z, FormatFloat(ValueFormat(), *It));
    Last = OnScreen;
  }
}

void TCustomPolarSeries::DrawSpokes() {
  if (!FCirclePen->Visible()) return;
  TVexCanvas3D& C = *ParentChart()->Canvas();
  C.AssignVisiblePen(*FCirclePen);
  C.Brush()->SetStyle(bsClear);
  const int Z = DialDepth();
  for (double A : AngleSteps()) {
    TPoint P = AngleToPos(Radians(A), XRadius, YRadius);
    C.LineAtDepth(CircleCentreX, CircleCentreY, P.X, P.Y, Z);
  }
}

void TCustomPolarSeries::DrawCircleLabels() {
  if (!FCircleLabels) return;
  TCustomAxisPanel* Ch = ParentChart();
  TVexCanvas3D& C = *Ch->Canvas();
  Ch->AssignCanvasFont(*FCircleLabelsFont);
  C.Brush()->SetStyle(bsClear);
  C.SetBackMode(TRANSPARENT);
  C.SetTextAlign(TA_LEFT | TA_TOP);
  const int Z = DialDepth();
  for (double A : AngleSteps()) {
    std::string Text = GetCircleLabel(A);
    if (Text.empty()) continue;
    double W = C.TextWidth(Text), H = C.FontHeight();
    double T = Radians(A) + RotationRadians();  // the direction on screen
    double Cos = std::cos(T), Sin = std::sin(T);
    if (FCircleLabelsRotated) {
      // Turned to run along the circle, centred half a line outside the rim.
      TPoint M = AngleToPos(Radians(A), XRadius + kLabelGap + H / 2, YRadius + kLabelGap + H / 2);
      double Turn = T * 180 / Pi - 90;
      double TC = std::cos(Radians(Turn)), TS = std::sin(Radians(Turn));
      int X = RoundInt(M.X - W / 2 * TC - H / 2 * TS), Y = RoundInt(M.Y + W / 2 * TS - H / 2 * TC);
      int Angle = static_cast<int>(Round(Turn)) % 360;
      C.RotatedText3D(X, Y, Z, Text, Angle < 0 ? Angle + 360 : Angle);
    } else {
      // Upright, its box touching the point just outside the rim from outside.
      TPoint P = AngleToPos(Radians(A), XRadius + kLabelGap, YRadius + kLabelGap);
      int X = RoundInt(P.X + Cos * W / 2 - W / 2), Y = RoundInt(P.Y - Sin * H / 2 - H / 2);
      C.Text3D(X, Y, Z, Text);
    }
  }
}

void TCustomPolarSeries::FillFigure() {
  if (FBrush->Style() == bsClear) return;
  TCustomAxisPanel* Ch = ParentChart();
  TVexCanvas3D& C = *Ch->Canvas();
  std::vector<TPoint> Figure;
  for (int I = 0, N = Count(); I < N; ++I)
    if (IsValidPoint(I)) Figure.push_back(C.ProjectPoint(CalcXPos(I), CalcYPos(I), DialDepth()));
  if (Figure.size() < 3) return;
  C.Pen()->SetStyle(psClear);
  Ch->SetFillBrush(FBrush->Color() == clDefaultColor ? SeriesColor() : FBrush->Color(), FBrush->Style(),
                   CalcCircleBackColor());
  C.Polygon(Figure);
}

void TCustomPolarSeries::DrawLines() {
  if (!FPen->Visible()) return;
  TCustomAxisPanel* Ch = ParentChart();
  TVexCanvas3D& C = *Ch->Canvas();
  C.AssignVisiblePen(*FPen);
  Ch->AdjustPenForPrinter(*C.Pen());
  C.Brush()->SetStyle(bsClear);
  const int Z = DialDepth(), N = Count();
  // As a line series' line, each segment takes the colour of the point it runs to.
  auto Segment = [&](int From, int To) {
    C.Pen()->SetColor(GetValueColor(To));
    C.LineAtDepth(CalcXPos(From), CalcYPos(From), CalcXPos(To), CalcYPos(To), Z);
  };
  // A null point (or one that is not a number) breaks the line.
  for (int I = 1; I < N; ++I)
    if (IsValidPoint(I - 1) && IsValidPoint(I)) Segment(I - 1, I);
  if (FCloseCircle && N > 2 && IsValidPoint(N - 1) && IsValidPoint(0)) Segment(N - 1, 0);
}

void TCustomPolarSeries::DrawAllValues() {
  if (!ParentChart()) return;
  DrawCircleBackground();
  FillFigure();
  DrawValueCircles();
  DrawSpokes();
  DrawLines();
  TCircledSeries::DrawAllValues();
  DrawCircleLabels();
}

void TCustomPolarSeries::DrawValue(int ValueIndex) {
  if (!FPointer->Visible() || !IsValidPoint(ValueIndex)) return;
  TColor Color = GetValueColor(ValueIndex);
  FPointer->PrepareCanvas(Color);
  FPointer->Draw(CalcXPos(ValueIndex), CalcYPos(ValueIndex), Color, FPointer->Style());
}

int TCustomPolarSeries::Clicked(int X, int Y) {
  if (!ParentChart()) return -1;
  // Positions come from the last drawing; points deleted since are not tested.
  for (int I = 0, N = Count(); I < N; ++I) {
    if (!IsValidPoint(I)) continue;
    int PX = CalcXPos(I), PY = CalcYPos(I);
    if (PX == X && PY == Y) return I;
    if (FPointer->Visible() && std::abs(PX - X) < FPointer->HorizSize() &&
        std::abs(PY - Y) < FPointer->VertSize())
      return I;
  }
  return -1;
}

void TCustomPolarSeries::DrawLegendShape(int ValueIndex, const TRect& R) {
  TCustomAxisPanel* Ch = ParentChart();
  if (!Ch) return;
  TColor Color = ValueIndex == -1 ? SeriesColor() : GetValueColor(ValueIndex);
  if (FPointer->Visible()) {
    FPointer->DrawLegendSymbol(Color, R, FPen->Visible());
    return;
  }
  if (FBrush->Style() != bsClear || !FPen->Visible()) {
    TCircledSeries::DrawLegendShape(ValueIndex, R);
    return;
  }
  TVexCanvas3D& C = *Ch->Canvas();
  C.AssignVisiblePen(*FPen);
  C.Pen()->SetColor(Color);
  C.HorizLine2D(R.Left, R.Right, (R.Top + R.Bottom) / 2);
}

void TCustomPolarSeries::FillSampleValues(int NumValues) {
  Clear();
  Randomize();
  double Radius = 200 + Random(600);
  for (int I = 0; I < NumValues; ++I) {
    Radius = std::clamp(Radius + Random(301) - 150, 50.0, 1000.0);
    AddPolar(360.0 * I / NumValues, Radius);
  }
  RefreshDependents();
}

void TCustomPolarSeries::Assign(const TPersistent* Source) {
  if (auto* S = dynamic_cast<const TCustomPolarSeries*>(Source)) {
    FAngleIncrement = S->FAngleIncrement;
    FBrush->Assign(S->FBrush.get());
    FCircleLabels = S->FCircleLabels;
    FCircleLabelsFont->Assign(S->FCircleLabelsFont.get());
    FCircleLabelsRotated = S->FCircleLabelsRotated;
    FCirclePen->Assign(S->FCirclePen.get());
    FCloseCircle = S->FCloseCircle;
    FPen->Assign(S->FPen.get());
    FPointer->Assign(S->FPointer.get());
    FRadiusIncrement = S->FRadiusIncrement;
  }
  TCircledSeries::Assign(Source);
}

}  // namespace vex
