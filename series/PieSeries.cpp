#include "series/PieSeries.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "chart/Chart.h"
#include "engine/ChartErrors.h"
#include "platform/classes/Properties.h"
#include "platform/classes/Setter.h"
#include "platform/rtl/Random.h"

namespace vex {

VEX_DEFINE_ENUM(TPieOtherStyle, "poNone", "poBelowPercent", "poBelowValue")

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2 * std::numbers::pi;

// The width of a device pixel over its height, by which a circle's horizontal radius differs from
// its vertical one on the device. Every device of the platform (screen, bitmap, printer, metafile)
// reports a single resolution for both directions, so its pixels are square.
constexpr double DevicePixelAspect = 1.0;

// The running sum of the slices is compared with the total within this fraction of it: the two
// are summed in different orders and may differ in the last bits, and the last slice must still
// close the circle exactly.
constexpr double TotalTolerance = 1e-12;

[[noreturn]] void RotationError() {
  throw PieException(FmtStr("%s Angle must be between 0 and 359 degrees", {"Rotation"}));
}

}  // namespace

// ---- the circled base ---------------------------------------------------------------------------

VEX_IMPLEMENT_CLASS_NOPROPS(TCircledSeries, TChartSeries)

TCircledSeries::TCircledSeries(TComponent* AOwner) : TChartSeries(AOwner) {
  // Every point lies inside the circle: none is left out by the axes' range.
  ClipToAxisRange = false;
  XValues()->SetName("Angle");
}

TCircledSeries::~TCircledSeries() {
  SetParentProperties(true);
}

void TCircledSeries::SetCircleBackColor(TColor Value) {
  if (SetField(FData.CircleBackColor, Value)) Repaint();
}

template <class F>
bool TCircledSeries::ShareWithCircledSeries(F Apply) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return false;
  bool Changed = false;
  for (TChartSeries* S : Chart->SeriesList()) {
    if (S == this || !ClassType().InheritsFrom(S->ClassType())) continue;
    // The chart holds series of any type: only circled ones have the fields.
    if (auto* C = dynamic_cast<TCircledSeries*>(S)) Changed |= Apply(*C);
  }
  return Changed;
}

void TCircledSeries::SetCircled(bool Value) {
  bool Changed = SetField(FData.Circled, Value);
  Changed |= ShareWithCircledSeries([Value](TCircledSeries& S) { return SetField(S.FData.Circled, Value); });
  if (Changed) Repaint();
}

void TCircledSeries::SetCustomXRadius(int Value) {
  bool Changed = SetField(FData.CustomXRadius, Value);
  Changed |=
      ShareWithCircledSeries([Value](TCircledSeries& S) { return SetField(S.FData.CustomXRadius, Value); });
  if (Changed) Repaint();
}

void TCircledSeries::SetCustomYRadius(int Value) {
  bool Changed = SetField(FData.CustomYRadius, Value);
  Changed |=
      ShareWithCircledSeries([Value](TCircledSeries& S) { return SetField(S.FData.CustomYRadius, Value); });
  if (Changed) Repaint();
}

void TCircledSeries::SetRotationAngle(int Value) {
  if (Value < 0) RotationError();
  Value %= 360;
  FData.RotationRadians = Value * Pi / 180;
  if (SetField(FData.RotationAngle, Value)) Repaint();
}

void TCircledSeries::Rotate(int Angle) {
  if (Angle < 0 || Angle > 360) RotationError();
  SetRotationAngle((Angle + FData.RotationAngle) % 360);
}

void TCircledSeries::AngleToPos(double Angle, double AXRadius, double AYRadius, int& X, int& Y) const {
  double A = Angle + FData.RotationRadians;
  X = CircleCentreX + RoundInt(std::cos(A) * AXRadius);
  Y = CircleCentreY - RoundInt(std::sin(A) * AYRadius);
}

TPoint TCircledSeries::AngleToPos(double Angle, double AXRadius, double AYRadius) const {
  TPoint P;
  AngleToPos(Angle, AXRadius, AYRadius, P.X, P.Y);
  return P;
}

double TCircledSeries::AngleOfPoint(int X, int Y) const {
  double A;
  if (X != CircleCentreX) {
    // A circle squeezed to nothing still has a direction to every point.
    double RX = XRadius != 0 ? XRadius : 1, RY = YRadius != 0 ? YRadius : 1;
    A = std::atan2((CircleCentreY - Y) / RY, (X - CircleCentreX) / RX);
  } else {
    A = Y > CircleCentreY ? -Pi / 2 : Pi / 2;
  }
  if (A < 0) A += TwoPi;
  A -= FData.RotationRadians;
  if (A < 0) A += TwoPi;
  return A;
}

TColor TCircledSeries::CalcCircleBackColor() const {
  TColor Result = FData.CircleBackColor;
  TCustomAxisPanel* Chart = ParentChart();
  if (Result == clDefaultColor)
    if (auto* C = dynamic_cast<const TCustomChart*>(Chart)) Result = C->BackColor();
  if (Result == clDefaultColor && Chart) Result = Chart->Color();
  return Result;
}

void TCircledSeries::AdjustCircleRect() {
  TRect& R = CircleBounds;
  if (R.Width() % 2 != 0) --R.Right;
  if (R.Height() % 2 != 0) --R.Bottom;
  if (R.Width() < 4) R.Right = R.Left + 4;
  if (R.Height() < 4) R.Bottom = R.Top + 4;
  CircleWidth = R.Width();
  CircleHeight = R.Height();
  CircleCentreX = (R.Left + R.Right) / 2;
  CircleCentreY = (R.Top + R.Bottom) / 2;
}

void TCircledSeries::CalcRadius() {
  if (FData.CustomXRadius != 0) {
    XRadius = FData.CustomXRadius;
    CircleWidth = 2 * XRadius;
  } else {
    XRadius = CircleWidth / 2;
  }
  if (FData.CustomYRadius != 0) {
    YRadius = FData.CustomYRadius;
    CircleHeight = 2 * YRadius;
  } else {
    YRadius = CircleHeight / 2;
  }
  CircleBounds = {CircleCentreX - XRadius, CircleCentreY - YRadius, CircleCentreX + XRadius,
                  CircleCentreY + YRadius};
}

void TCircledSeries::DoBeforeDrawValues() {
  TChartSeries::DoBeforeDrawValues();
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  CircleBounds = Chart->PlotRect;
  AdjustCircleRect();

  TSeriesMarks& M = *Marks();
  TVexCanvas3D& C = *Chart->Canvas();
  if (M.Visible() && C.ReferenceCanvas()) {
    // Room for the marks around the circle: a line of text and the arrow above and below, the
    // widest mark and the arrow to the left and right.
    Chart->AssignCanvasFont(*M.Font());
    int Frame = M.Frame()->Visible() ? 2 * M.Frame()->Width() : 0;
    int H = Chart->MarkFontHeight() + M.ArrowLength() + Frame;
    int W = Chart->MarkTextWidth("W") + Chart->WidestMarkWidth() + M.ArrowLength() + Frame;
    CircleBounds = {CircleBounds.Left + W, CircleBounds.Top + H, CircleBounds.Right - W,
                    CircleBounds.Bottom - H};
    AdjustCircleRect();
  }

  if (FData.Circled) MakeRound();
  CalcRadius();
}

void TCircledSeries::MakeRound() {
  CalcRadius();
  int G = RoundInt(YRadius * DevicePixelAspect);
  if (G < XRadius) {
    int D = XRadius - G;
    CircleBounds.Left += D;
    CircleBounds.Right -= D;
  } else {
    int D = YRadius - RoundInt(XRadius / DevicePixelAspect);
    CircleBounds.Top += D;
    CircleBounds.Bottom -= D;
  }
  AdjustCircleRect();
}

bool TCircledSeries::OtherCircledSeriesShown() const {
  for (TChartSeries* S : ParentChart()->SeriesList())
    if (S != this && S->Active() && dynamic_cast<TCircledSeries*>(S)) return true;
  return false;
}

void TCircledSeries::SetParentProperties(bool EnableParentProps) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart || Chart->IsLoading() || Chart->IsDestroying()) return;
  // Axes and walls stay off while any circled series is shown.
  if (EnableParentProps && OtherCircledSeriesShown()) return;
  const bool E = EnableParentProps;
  Chart->SetAxisVisible(E);
  Chart->SetClipPoints(E);
  Chart->SetView3DWalls(E);
  if (auto* C = dynamic_cast<TCustomChart*>(Chart)) {
    C->Frame()->SetVisible(E);
    C->BackWall()->Brush()->SetStyle(E ? bsSolid : bsClear);
    C->SetAllowZoom(E);
    C->SetAllowPanning(E ? pmBoth : pmNone);
  }
  // Circles are drawn in a view from above and in front, without rotation around the vertical.
  if (!Chart->Canvas()->CanRotateFully()) {
    TView3DOptions& O = *Chart->View3DOptions();
    O.SetOrthogonal(false);
    O.SetRotation(360);
    O.SetElevation(315);
    O.SetTilt(0);
  }
}

void TCircledSeries::SetParentChart(TCustomAxisPanel* Value) {
  if (Value == ParentChart()) return;
  // The chart the series leaves gets its axes and walls back.
  if (ParentChart()) SetParentProperties(true);
  TChartSeries::SetParentChart(Value);
  if (Value && Active()) SetParentProperties(false);
}

void TCircledSeries::SetActive(bool Value) {
  TChartSeries::SetActive(Value);
  SetParentProperties(!Active());
}

void TCircledSeries::PrepareLegendCanvas(int, TColor& BackColor, TBrushStyle&) {
  BackColor = CalcCircleBackColor();
}

void TCircledSeries::Assign(const TPersistent* Source) {
  if (auto* S = dynamic_cast<const TCircledSeries*>(Source)) {
    FData = S->FData;  // stored without a repaint, as the series' own settings are
  }
  TChartSeries::Assign(Source);
}

// ---- angles and exploded slices -----------------------------------------------------------------

const TPieAngle& TPieAngles::Angle(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FItems[static_cast<size_t>(Index)];
}

TPieAngle& TPieAngles::Angle(int Index) {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FItems[static_cast<size_t>(Index)];
}

int TExplodedSlices::Value(int Index) const {
  if (Index < 0 || Index >= Count()) return 0;
  return FItems[static_cast<size_t>(Index)];
}

bool TExplodedSlices::Store(int Index, int Percent) {
  if (Index < 0) ListIndexError(Index);
  if (Index >= Count()) FItems.resize(static_cast<size_t>(Index) + 1, 0);
  return std::exchange(FItems[static_cast<size_t>(Index)], Percent) != Percent;
}

void TExplodedSlices::SetValue(int Index, int Percent) {
  if (Store(Index, Percent) && FOwner) FOwner->Repaint();
}

void TExplodedSlices::Delete(int Index) {
  if (Index >= 0 && Index < Count()) FItems.erase(FItems.begin() + Index);
}

void TExplodedSlices::InsertEmpty(int Index) {
  if (Index >= 0 && Index < Count()) FItems.insert(FItems.begin() + Index, 0);
}

// ---- the Other slice ----------------------------------------------------------------------------

VEX_IMPLEMENT_CLASS(TPieOtherSlice, TPersistent)

void TPieOtherSlice::PublishProperties(TPropertyBuilder<TPieOtherSlice>& P) {
  P.Enum("Style", &TPieOtherSlice::Style, &TPieOtherSlice::SetStyle, poNone);
  P.String("Text", &TPieOtherSlice::Text, &TPieOtherSlice::SetText, "Other");
  P.Float("Value", &TPieOtherSlice::Value, &TPieOtherSlice::SetValue, 0.0);
}

TPersistent* TPieOtherSlice::GetOwner() const {
  return FOwner;
}

void TPieOtherSlice::Changed() {
  if (FOwner) FOwner->Repaint();
}

void TPieOtherSlice::SetStyle(TPieOtherStyle Value) {
  if (SetField(FStyle, Value)) Changed();
}

void TPieOtherSlice::SetText(const std::string& Value) {
  if (SetField(FText, Value)) Changed();
}

void TPieOtherSlice::SetValue(double Value) {
  if (SetField(FValue, Value)) Changed();
}

void TPieOtherSlice::Assign(const TPersistent* Source) {
  if (auto* S = dynamic_cast<const TPieOtherSlice*>(Source)) {
    FStyle = S->FStyle;
    FText = S->FText;
    FValue = S->FValue;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// ---- the pie ------------------------------------------------------------------------------------

VEX_IMPLEMENT_CLASS(TPieSeries, TCircledSeries)

void TPieSeries::PublishProperties(TPropertyBuilder<TPieSeries>& P) {
  using S = TPieSeries;
  P.Integer("CircleBackColor", &S::CircleBackColor, &S::SetCircleBackColor, clDefaultColor, &ColorIdents());
  P.Boolean("Circled", &S::Circled, &S::SetCircled, false);
  P.Boolean("ColorEachPoint", &S::ColorEachPoint, &S::SetColorEachPoint, true);
  P.Integer("CustomXRadius", &S::CustomXRadius, &S::SetCustomXRadius, 0);
  P.Integer("CustomYRadius", &S::CustomYRadius, &S::SetCustomYRadius, 0);
  P.Boolean("Dark3D", &S::Dark3D, &S::SetDark3D, true);
  P.Integer("ExplodeBiggest", &S::ExplodeBiggest, &S::SetExplodeBiggest, 0);
  P.Object("OtherSlice", &S::OtherSlice);
  P.Object("PiePen", &S::PiePen);
  P.Object("PieValues", &S::PieValues);
  P.Integer("RotationAngle", &S::RotationAngle, &S::SetRotationAngle, 0);
  P.Integer("SeriesColor", &S::SeriesColor, &S::SetSeriesColor, clDefaultColor, &ColorIdents()).NoDefault();
  P.Boolean("UsePatterns", &S::UsePatterns, &S::SetUsePatterns, false);
}

namespace {
// Pies are created by name when forms and chart files are read.
const bool PieClassesRegistered = (RegisterClass(TPieSeries::StaticClass()), true);
}  // namespace

TPieSeries::TPieSeries(TComponent* AOwner) : TCircledSeries(AOwner) {
  FOtherSlice = std::make_unique<TPieOtherSlice>(this);
  FPiePen = CreateChartPen();
  XValues()->SetName("");
  YValues()->SetName("Pie");
  Marks()->SetVisible(true);
  Marks()->SetArrowLength(8);
  SetColorEachPoint(true);
}

TPieSeries::~TPieSeries() = default;

void TPieSeries::SetDark3D(bool Value) {
  if (SetField(FDark3D, Value)) Repaint();
}

void TPieSeries::SetUsePatterns(bool Value) {
  if (SetField(FUsePatterns, Value)) Repaint();
}

void TPieSeries::SetExplodeBiggest(int Value) {
  if (SetField(FExplodeBiggest, Value)) Repaint();
  MarkBiggestSlice(false);
}

void TPieSeries::MarkBiggestSlice(bool Quietly) {
  // A pie that is read from a stream gets this setting before its points.
  if (Count() == 0) return;
  int Biggest = YValues()->IndexOfValue(YValues()->MaxValue());
  if (Biggest < 0) return;
  if (Quietly)
    FExplodedSlices.Store(Biggest, FExplodeBiggest);
  else
    FExplodedSlices.SetValue(Biggest, FExplodeBiggest);
}

bool TPieSeries::IsGrouped(int ValueIndex) const {
  return ValueIndex >= 0 && ValueIndex < Count() && XValues()->Value(ValueIndex) == GroupedX;
}

// ---- the Other slice, before every drawing ----

void TPieSeries::DeletePointQuietly(int ValueIndex) {
  for (const auto& L : ValueLists()) L->DeleteAt(ValueIndex);
  DeletePointExtras(ValueIndex);
  FExplodedSlices.Delete(ValueIndex);
}

void TPieSeries::AddOtherSliceQuietly(double Sum) {
  int Index = Count();
  XValues()->InsertAt(Index, OtherSliceX);
  YValues()->InsertAt(Index, Sum);
  for (size_t K = 2; K < ValueLists().size(); ++K) ValueLists()[K]->InsertAt(Index, 0);
  InsertPointExtras(Index, clDefaultColor, FOtherSlice->Text());
}

void TPieSeries::RebuildOtherSlice() {
  // Points, events, dependents and repaints must not hear of this bookkeeping: it runs inside
  // every drawing, and anything it told would ask for the next one.
  int Old = XValues()->IndexOfValue(OtherSliceX);
  if (Old >= 0) DeletePointQuietly(Old);
  TChartValueList& X = *XValues();
  TChartValueList& Y = *YValues();
  const int N = Count();
  double Total = 0;
  for (int I = 0; I < N; ++I) {
    double V = Y.Value(I);
    if (std::isfinite(V)) Total += std::fabs(V);
  }
  Y.SetAbsTotal(Total);
  Y.RescanMinMax();

  // Point i is numbered i, or marked as grouped; the X values are written in one pass, as a
  // rescan per value would make every drawing quadratic in the slices.
  std::vector<double> Numbers(static_cast<size_t>(N));
  for (int I = 0; I < N; ++I) Numbers[static_cast<size_t>(I)] = I;
  const TPieOtherStyle Style = FOtherSlice->Style();
  double Sum = 0;
  // Shares of nothing cannot be compared with a percent.
  if (Style != poNone && !(Style == poBelowPercent && Total == 0)) {
    for (int I = 0; I < N; ++I) {
      double V = Y.Value(I);
      if (Style == poBelowPercent) V = V * 100 / Total;
      if (V < FOtherSlice->Value()) {
        Numbers[static_cast<size_t>(I)] = GroupedX;
        Sum += Y.Value(I);
      }
    }
  }
  X.StoreValues(0, Numbers);
  if (Sum == 0) return;
  AddOtherSliceQuietly(Sum);
  // The grouped points are counted already: the total stays the sum of the points before grouping.
  Y.SetAbsTotal(Total);
}

void TPieSeries::DoBeforeDrawChart() {
  TCircledSeries::DoBeforeDrawChart();
  RebuildOtherSlice();
}

// ---- angles and drawing ----

void TPieSeries::CalcAngles() {
  const int N = Count();
  FAngles.SetCount(N);
  const double Total = YValues()->AbsTotal();
  double Sum = 0, Previous = 0;
  for (int I = 0; I < N; ++I) {
    TPieAngle& A = FAngles.Angle(I);
    if (Total == 0) {
      A = {0, Pi, TwoPi};
      continue;
    }
    if (!IsGrouped(I)) {
      // A point without a finite value has an empty slice, as a grouped one.
      double V = YValues()->Value(I);
      if (std::isfinite(V)) Sum += std::fabs(V);
    }
    A.StartAngle = Previous;
    A.EndAngle = std::fabs(Sum - Total) <= Total * TotalTolerance ? TwoPi : Sum * TwoPi / Total;
    if (A.EndAngle - A.StartAngle > TwoPi) A.EndAngle = A.StartAngle + TwoPi;
    A.MiddleAngle = (A.StartAngle + A.EndAngle) / 2;
    Previous = A.EndAngle;
  }
}

void TPieSeries::DrawAllValues() {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  if (FExplodeBiggest > 0) MarkBiggestSlice(true);
  const int N = Count();
  int Percent = 0, Exploded = -1;
  for (int I = 0; I < N; ++I)
    if (FExplodedSlices.Value(I) > Percent) {
      Percent = FExplodedSlices.Value(I);
      Exploded = I;
    }
  CalcAngles();
  FIsExploded = Exploded >= 0;
  if (FIsExploded) {
    // The circle shrinks along the direction the slice moves out in (as it is drawn, rotated), so
    // that the slice and its mark keep near the room of the unexploded pie.
    double M = FAngles.Angle(Exploded).MiddleAngle + RotationRadians(), F = Percent * 0.01;
    int DX = RoundInt(std::fabs(std::cos(M)) * XRadius * F) / 2;
    int DY = RoundInt(std::fabs(std::sin(M)) * YRadius * F) / 2;
    CircleBounds = {CircleBounds.Left + DX, CircleBounds.Top + DY, CircleBounds.Right - DX,
                    CircleBounds.Bottom - DY};
    AdjustCircleRect();
    // Shrunk more one way than the other, a circled pie is made round again.
    if (Circled()) MakeRound();
    CalcRadius();
  }
  FNextStart = AngleToPos(0, XRadius, YRadius);
  if (!Chart->View3D() || !FIsExploded) {
    TCircledSeries::DrawAllValues();
    return;
  }
  // Slices moved apart cover each other: the ones at the back, nearest to 12 o'clock, come first.
  auto Key = [this](int I) {
    double C = FAngles.Angle(I).MiddleAngle + RotationRadians();
    if (C > TwoPi) C -= TwoPi;
    if (C <= Pi / 2) return Pi / 2 - C;
    double R = C - Pi / 2;
    return R <= Pi ? R : TwoPi - R;
  };
  int First = std::max(0, FirstVisibleIndex), Last = std::min(LastVisibleIndex, N - 1);
  if (FirstVisibleIndex < 0 || Last < First) return;
  std::vector<std::pair<double, int>> Order;
  Order.reserve(static_cast<size_t>(Last - First + 1));
  for (int I = First; I <= Last; ++I) Order.emplace_back(Key(I), I);
  std::stable_sort(Order.begin(), Order.end(),
                   [](const auto& A, const auto& B) { return A.first < B.first; });
  for (const auto& [K, I] : Order) DrawValue(I);
}

void TPieSeries::DrawValue(int ValueIndex) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart || ValueIndex < 0 || ValueIndex >= std::min(Count(), FAngles.Count())) return;
  if (CircleWidth < 5 || CircleHeight < 5 || IsGrouped(ValueIndex)) return;
  const TColor Color = GetValueColor(ValueIndex);
  if (Color == clNone) {
    // A null point leaves its slice empty; the next slice starts where it would have ended.
    FNextStart = AngleToPos(FAngles.Angle(ValueIndex).EndAngle, XRadius, YRadius);
    return;
  }
  const TColor Back = CalcCircleBackColor();
  Chart->SetFillBrush(Color, FUsePatterns ? TCustomChart::PointPattern(ValueIndex) : bsSolid, Back);
  const TPoint Start = FNextStart;
  DrawPie(ValueIndex);
  if (ValueIndex >= 16 && Color == clDefaultColor) {
    // Beyond the palette's first round a slice without a colour is told apart by a hatch.
    Chart->SetFillBrush(Back, bsDiagCross, clDefaultColor);
    if (!FUsePatterns) {
      const TPoint End = std::exchange(FNextStart, Start);
      DrawPie(ValueIndex);
      FNextStart = End;
    }
  }
}

void TPieSeries::DrawPie(int ValueIndex) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart || ValueIndex < 0 || ValueIndex >= FAngles.Count()) return;
  TVexCanvas3D& C = *Chart->Canvas();
  C.AssignVisiblePen(*FPiePen);
  const TPieAngle& A = FAngles.Angle(ValueIndex);
  int DX = 0, DY = 0;  // pixels the slice is moved out by
  const int Percent = FExplodedSlices.Value(ValueIndex);
  if (FIsExploded && Percent > 0) {
    double M = A.MiddleAngle + RotationRadians(), F = Percent * 0.01;
    DX = RoundInt(XRadius * F * std::cos(M));
    DY = RoundInt(YRadius * F * std::sin(M));
  }
  if (Chart->View3D()) {
    int X = CircleCentreX + (C.CanRotateFully() ? -DX : DX);
    C.PieSlice3D(X, CircleCentreY - DY, XRadius, YRadius, DepthStart, DepthEnd,
                 A.StartAngle + RotationRadians(), A.EndAngle + RotationRadians(), FDark3D, FIsExploded);
    return;
  }
  const TPoint Start = FNextStart, End = AngleToPos(A.EndAngle, XRadius, YRadius);
  FNextStart = End;
  // The device draws a pie whose radial points coincide as the whole ellipse: a slice too thin to
  // reach the next pixel is left out, unless it is (nearly) the whole circle.
  if (Start == End && A.EndAngle - A.StartAngle < Pi) return;
  const TRect& B = CircleBounds;
  C.Pie(B.Left + DX, B.Top - DY, B.Right + DX, B.Bottom - DY, Start.X + DX, Start.Y - DY, End.X + DX,
        End.Y - DY);
}

void TPieSeries::DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition& Position) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart || ValueIndex < 0 || ValueIndex >= std::min(Count(), FAngles.Count()) || IsGrouped(ValueIndex))
    return;
  // The mark stands off the slice's outer edge, which moves out with the slice.
  double F = std::max(0, FExplodedSlices.Value(ValueIndex)) * 0.01;
  int RX = XRadius + RoundInt(XRadius * F), RY = YRadius + RoundInt(YRadius * F);
  int L = Marks()->ArrowLength();
  double M = FAngles.Angle(ValueIndex).MiddleAngle;
  Position.ArrowEnd = AngleToPos(M, RX + Chart->MarkTextWidth("W"), RY + Chart->MarkFontHeight());
  Position.ArrowStart = AngleToPos(M, RX - L, RY - L);
  const TPoint& E = Position.ArrowEnd;
  Position.BoxTopLeft = {E.X > CircleCentreX ? E.X : E.X - Position.Width,
                         E.Y > CircleCentreY ? E.Y : E.Y - Position.Height};
  Marks()->DepthPosition = DepthEnd;
  TCircledSeries::DrawMark(ValueIndex, Text, Position);
}

int TPieSeries::Clicked(int X, int Y) {
  int Result = TCircledSeries::Clicked(X, Y);
  if (Result != -1) return Result;
  if (std::abs(X - CircleCentreX) >= XRadius || std::abs(Y - CircleCentreY) >= YRadius) return -1;
  double A = AngleOfPoint(X, Y);
  // The angles are those of the last drawing; points deleted since have none.
  const int N = std::min(Count(), FAngles.Count());
  for (int I = 0; I < N; ++I) {
    const TPieAngle& S = FAngles.Angle(I);
    if (!IsGrouped(I) && S.StartAngle <= A && A <= S.EndAngle) return I;
  }
  return -1;
}

// ---- data and legend ----

void TPieSeries::ClearLists() {
  TCircledSeries::ClearLists();
  FExplodedSlices.Clear();
}

void TPieSeries::Delete(int ValueIndex) {
  TCircledSeries::Delete(ValueIndex);
  FExplodedSlices.Delete(ValueIndex);
}

void TPieSeries::NotifyNewValue(TChartSeries* Sender, int ValueIndex) {
  FExplodedSlices.InsertEmpty(ValueIndex);
  TCircledSeries::NotifyNewValue(Sender, ValueIndex);
}

void TPieSeries::NotifyNewValues(int First, int Count) {
  // As one insert per point: explode percents past the old end move on with the points.
  if (First < FExplodedSlices.Count())
    for (int I = First; I < First + Count; ++I) FExplodedSlices.InsertEmpty(I);
  TCircledSeries::NotifyNewValues(First, Count);
}

int TPieSeries::CountLegendItems() const {
  int Result = 0;
  for (int I = 0; I < Count(); ++I)
    if (!IsGrouped(I)) ++Result;
  return Result;
}

int TPieSeries::LegendToValueIndex(int LegendIndex) const {
  int Seen = 0;
  for (int I = 0; I < Count(); ++I)
    if (!IsGrouped(I) && Seen++ == LegendIndex) return I;
  return LegendIndex;
}

double TPieSeries::MaxXValue() const {
  TChartAxis* A = HorizChartAxis();
  return A ? A->Maximum() : 0;
}

double TPieSeries::MinXValue() const {
  TChartAxis* A = HorizChartAxis();
  return A ? A->Minimum() : 0;
}

double TPieSeries::MaxYValue() const {
  TChartAxis* A = VertChartAxis();
  return A ? A->Maximum() : 0;
}

double TPieSeries::MinYValue() const {
  TChartAxis* A = VertChartAxis();
  return A ? A->Minimum() : 0;
}

void TPieSeries::FillSampleValues(int NumValues) {
  // Checked before anything is cleared: a bad count loses no points.
  if (NumValues <= 0) throw Exception("FillSampleValues NumValues must be > 0");
  static constexpr const char* Labels[] = {"Cars",  "Phones",    "Tables", "Monitors",
                                           "Lamps", "Keyboards", "Bikes",  "Chairs"};
  Clear();
  for (int I = 0; I < NumValues; ++I) Add(Random(1000) + 1, Labels[I % 8], clDefaultColor);
  RefreshDependents();
}

void TPieSeries::PrepareForGallery(bool IsEnabled) {
  TCircledSeries::PrepareForGallery(IsEnabled);
  FillSampleValues(8);
  if (TCustomAxisPanel* Chart = ParentChart()) {
    Chart->SetChart3DPercent(75);
    SetCircled(!Chart->View3D());
    TView3DOptions& O = *Chart->View3DOptions();
    O.SetOrthogonal(false);
    O.SetRotation(0);
    O.SetElevation(305);
  }
  SetColorEachPoint(IsEnabled);
}

void TPieSeries::PrepareLegendCanvas(int ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) {
  TCircledSeries::PrepareLegendCanvas(ValueIndex, BackColor, BrushStyle);
  if (FUsePatterns && ValueIndex >= 0) BrushStyle = TCustomChart::PointPattern(ValueIndex);
}

void TPieSeries::Assign(const TPersistent* Source) {
  if (auto* S = dynamic_cast<const TPieSeries*>(Source)) {
    FDark3D = S->FDark3D;
    FUsePatterns = S->FUsePatterns;
    FPiePen->Assign(S->FPiePen.get());
    FExplodeBiggest = S->FExplodeBiggest;
    FOtherSlice->Assign(S->FOtherSlice.get());
  }
  TCircledSeries::Assign(Source);
  SetColorEachPoint(true);
}

}  // namespace vex
