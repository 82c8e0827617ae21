// The chart and the mouse: which part of the chart lies under a point, presses offered to those
// parts through the click events, the zoom rectangle with its animated zoom and its undo,
// scrolling the axes along with the mouse, the series' own cursors, and wheel zoom and the undo
// key when the library settings turn them on.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "chart/Chart.h"

namespace vex {

VEX_DEFINE_ENUM(TChartPartKind, "partNone", "partLegend", "partAxis", "partSeries", "partTitle", "partFoot",
                "partChartArea")

TMouseButton ZoomButton = mbLeft;
TMouseButton PanningButton = mbRight;
TShiftState ZoomShiftState;
TShiftState PanningShiftState;
double AnimatedZoomDivisor = 3.0;
bool WheelZoom = false;
double WheelZoomFactor = 1.25;
TKeyCode UndoZoomKey = 0;

namespace {

// A release closer than this to the press (pixels, in either direction) neither zooms nor undoes:
// a click whose mouse wobbled is not a zoom.
constexpr int kMinZoomDrag = 16;
// The most intermediate repaints of an animated zoom. The step count is a stored property with no
// upper bound, and each step repaints the whole chart before the call returns: a count read from a
// file must not freeze the program.
constexpr int kMaxZoomSteps = 100;
// A wheel notch as the window system counts it.
constexpr double kWheelNotch = 120;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool Holds(TShiftState Shift, TShiftState Needed) {
  return (Needed - Shift).Empty();
}

bool InList(const std::vector<TChartSeries*>& List, const TChartSeries* S) {
  return std::find(List.begin(), List.end(), S) != List.end();
}

// The point of S under (X, Y), or -1. An answer beyond the points S holds now (its drawing is older
// than a Delete or Clear) is no point.
int ClickedPoint(TChartSeries& S, int X, int Y) {
  int Index = S.Clicked(X, Y);
  return Index >= 0 && Index < S.Count() ? Index : -1;
}

// The range of Axis scaled by Scale around the value at Pixel, which stays where it is. The axis'
// own Minimum and Maximum are scaled, not the drawn range the series margins widened: the margins
// are added again in pixels, so the point under the mouse keeps its place. On a logarithmic axis
// the logarithms are scaled. NaN when the axis cannot show such a range.
void ScaleAround(const TCustomChartAxis& Axis, int Pixel, double Scale, double& Min, double& Max) {
  double V = Axis.PixelToValue(Pixel);
  Min = Max = kNaN;
  if (Axis.Logarithmic()) {
    if (!(Axis.Minimum() > 0) || !(V > 0)) return;
    double L = std::log(V);
    Min = std::exp(L - (L - std::log(Axis.Minimum())) * Scale);
    Max = std::exp(L + (std::log(Axis.Maximum()) - L) * Scale);
    return;
  }
  Min = V - (V - Axis.Minimum()) * Scale;
  Max = V + (Axis.Maximum() - V) * Scale;
}

// Sets a fixed range; a range that is not finite leaves the axis as it is.
void SetFiniteRange(TCustomChartAxis& Axis, double Min, double Max) {
  if (std::isfinite(Min) && std::isfinite(Max)) Axis.SetMinMax(Min, Max);
}

}  // namespace

// ---- the part under a point ---------------------------------------------------------------------

void TCustomChart::CalcClickedPart(TPoint P, TChartClickedPart& Part) {
  Part = TChartClickedPart{};
  // A copy: a series' hit test may run a handler (a line series' pointer click) that changes the
  // list.
  const std::vector<TChartSeries*> List = SeriesList();
  for (auto It = List.rbegin(); It != List.rend(); ++It) {
    TChartSeries* S = *It;
    if (!InList(SeriesList(), S) || !S->Active()) continue;
    // Each series answers in the plane of the front of its depth slot.
    int X = P.X, Y = P.Y;
    Canvas()->UnprojectPoint(X, Y, S->DepthStart);
    int Index = ClickedPoint(*S, X, Y);
    if (Index != -1) {
      Part.Kind = partSeries;
      Part.Series = S;
      Part.ValueIndex = Index;
      return;
    }
  }
  for (TCustomChartAxis* A : AllAxes())
    if (A->AxisClicked(P.X, P.Y)) {
      Part.Kind = partAxis;
      Part.Axis = A;
      return;
    }
  if (FTitle->IsClicked(P.X, P.Y)) {
    Part.Kind = partTitle;
    return;
  }
  if (FFoot->IsClicked(P.X, P.Y)) {
    Part.Kind = partFoot;
    return;
  }
  if (PlotRect.Contains(P) && ActiveSeriesCount() > 0) {
    Part.Kind = partChartArea;
    return;
  }
  if (FLegend->Visible()) {
    int Row = FLegend->ClickedItem(P.X, P.Y);
    if (Row != -1) {
      Part.Kind = partLegend;
      Part.ValueIndex = Row;
    }
  }
}

// ---- pressing -----------------------------------------------------------------------------------

void TCustomChart::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomAxisPanel::MouseDown(Button, Shift, X, Y);
  if (Zoom().IsActive || Panning().IsActive) return;
  // A series handler asked that this press do nothing more.
  if (SkipMouseAction) {
    SkipMouseAction = false;
    return;
  }
  TChartClickedPart Part;
  CalcClickedPart({X, Y}, Part);
  bool Handled = false;
  bool BackgroundAsked = false;
  switch (Part.Kind) {
    case partLegend:
      // The legend never starts a zoom: a press there that nobody keeps is a background click.
      if (OnClickLegend) {
        SkipMouseAction = true;
        OnClickLegend(this, Button, Shift, X, Y);
        Handled = SkipMouseAction;
      }
      break;
    case partAxis:
      if (OnClickAxis) {
        SkipMouseAction = true;
        OnClickAxis(this, dynamic_cast<TChartAxis*>(Part.Axis), Button, Shift, X, Y);
        Handled = SkipMouseAction;
      }
      if (!Handled) Handled = StartZoomOrPanning(Button, Shift, X, Y);
      break;
    case partSeries:
      // The series' own OnClick (or OnDblClick) first, then the chart's event.
      Handled = Part.Series->DoSeriesClick(Part.Series, Part.ValueIndex, Button, Shift, X, Y);
      // The series' handler may have freed it: the chart's event then has nothing to name.
      if (OnClickSeries && InList(SeriesList(), Part.Series)) {
        SkipMouseAction = true;
        OnClickSeries(this, Part.Series, Part.ValueIndex, Button, Shift, X, Y);
        Handled = SkipMouseAction;
      }
      if (!Handled) Handled = StartZoomOrPanning(Button, Shift, X, Y);
      break;
    case partChartArea:
      Handled = ClickBackground(Button, Shift, X, Y);
      BackgroundAsked = true;
      if (!Handled) Handled = StartZoomOrPanning(Button, Shift, X, Y);
      break;
    case partNone:
    case partTitle:
    case partFoot:
      break;
  }
  // One press is one background click: the plot area has been offered it already.
  if (!Handled && !BackgroundAsked) ClickBackground(Button, Shift, X, Y);
  SkipMouseAction = false;
}

bool TCustomChart::ClickBackground(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!OnClickBackground) return false;
  SkipMouseAction = true;
  OnClickBackground(this, Button, Shift, X, Y);
  return SkipMouseAction;
}

bool TCustomChart::StartZoomOrPanning(TMouseButton Button, TShiftState Shift, int X, int Y) {
  bool Started = false;
  if (FAllowZoom && Button == ZoomButton && Holds(Shift, ZoomShiftState)) {
    SetCursor(crDefault);
    Zoom().Start(X, Y);
    DrawZoomFrame();
    Started = true;
  }
  if (FAllowPanning != pmNone && Button == PanningButton && Holds(Shift, PanningShiftState)) {
    SetCursor(crDefault);
    Panning().Start(X, Y);
    Started = true;
  }
  return Started;
}

// ---- moving -------------------------------------------------------------------------------------

void TCustomChart::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomAxisPanel::MouseMove(Shift, X, Y);
  if (IsDesigning()) return;
  TZoomPanningRecord& Z = Zoom();
  TZoomPanningRecord& P = Panning();
  if (Z.IsActive) {
    if (X == Z.EndX && Y == Z.EndY) return;
    // Not-xor: drawing the old outline again erases it.
    DrawZoomFrame();
    Z.EndX = X;
    Z.EndY = Y;
    DrawZoomFrame();
  }
  if (P.IsActive) {
    if (!PlotRect.Contains({X, Y})) {
      P.IsActive = false;
      return;
    }
    if (X == P.EndX && Y == P.EndY) return;
    SaveAxisScalesOnce();
    bool Scrolled = false;
    if (X != P.EndX && (FAllowPanning == pmHorizontal || FAllowPanning == pmBoth)) {
      for (TCustomChartAxis* A : AllAxes())
        if (A->Horizontal() && !A->IsDepthAxis()) ScrollAxis(A, P.EndX, X);
      Scrolled = true;
    }
    if (Y != P.EndY && (FAllowPanning == pmVertical || FAllowPanning == pmBoth)) {
      for (TCustomChartAxis* A : AllAxes())
        if (!A->Horizontal() && !A->IsDepthAxis()) ScrollAxis(A, P.EndY, Y);
      Scrolled = true;
    }
    // Never normalised: the end corner is the last mouse position.
    P.EndX = X;
    P.EndY = Y;
    if (Scrolled) {
      if (OnScroll) OnScroll(this);
      Invalidate();
    }
  }
  if (Z.IsActive || P.IsActive) return;
  // The first series with a cursor of its own that has a point here shows its cursor. The test
  // takes the screen point as it is, also in 3D.
  const std::vector<TChartSeries*> List = SeriesList();
  TCursor Wanted = SavedCursor;
  for (TChartSeries* S : List) {
    if (!InList(SeriesList(), S) || !S->Active() || S->Cursor() == crDefault) continue;
    if (ClickedPoint(*S, X, Y) != -1) {
      Wanted = S->Cursor();
      break;
    }
  }
  SetCursor(Wanted);
  for (TChartSeries* S : List)
    if (InList(SeriesList(), S)) S->DoSeriesMouseMove(Shift, X, Y);
}

void TCustomChart::ScrollAxis(TCustomChartAxis* Axis, int FromPos, int ToPos) {
  if (!Axis) return;
  double From = Axis->PixelToValue(FromPos), To = Axis->PixelToValue(ToPos);
  double NewMin, NewMax;
  if (Axis->Logarithmic()) {
    // Equal distances on a logarithmic axis are equal ratios: shifting by a difference would move
    // one end far more than the other, and could take the minimum below zero.
    if (!(From > 0) || !(To > 0)) return;
    NewMin = Axis->Minimum() * (From / To);
    NewMax = Axis->Maximum() * (From / To);
  } else {
    NewMin = Axis->Minimum() + (From - To);
    NewMax = Axis->Maximum() + (From - To);
  }
  bool Allow = true;
  if (OnAllowScroll) OnAllowScroll(dynamic_cast<TChartAxis*>(Axis), NewMin, NewMax, Allow);
  if (Allow) SetFiniteRange(*Axis, NewMin, NewMax);
}

// ---- releasing ----------------------------------------------------------------------------------

void TCustomChart::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomAxisPanel::MouseUp(Button, Shift, X, Y);
  const std::vector<TChartSeries*> List = SeriesList();
  for (TChartSeries* S : List)
    if (InList(SeriesList(), S)) S->DoSeriesMouseUp(Button, Shift, X, Y);
  TZoomPanningRecord& Z = Zoom();
  if (Z.IsActive && Button == ZoomButton) {
    EndZoomDrag(X, Y);
    if (std::abs(X - Z.StartX) > kMinZoomDrag && std::abs(Y - Z.StartY) > kMinZoomDrag) {
      // Dragged right and down: zoom in; any other way: back to the scales before zooming.
      if (Z.StartX < X && Z.StartY < Y)
        ApplyZoomRectangle();
      else
        UndoZoom();
      Invalidate();
    }
  }
  Panning().IsActive = false;
}

void TCustomChart::EndZoomDrag(int X, int Y) {
  TZoomPanningRecord& Z = Zoom();
  Z.IsActive = false;
  DrawZoomFrame();
  if (TCanvas* C = Canvas()->ReferenceCanvas()) C->Pen()->SetMode(pmCopy);
  Z.EndX = X;
  Z.EndY = Y;
  // A drawing made during the drag (a repaint the program asked for) put the outline into the
  // buffer as well: the buffer must not show it again.
  Canvas()->Invalidate();
}

void TCustomChart::Paint() {
  if (Zoom().IsActive) Canvas()->Invalidate();
  TCustomAxisPanel::Paint();
}

// ---- zooming ------------------------------------------------------------------------------------

void TCustomChart::ApplyZoomRectangle() {
  TZoomPanningRecord& Z = Zoom();
  Z.Normalize();
  // The values at the rectangle's edges; an inverted axis has its larger value at the start.
  auto Range = [](const TCustomChartAxis* A, int From, int To, double& Min, double& Max) {
    double V1 = A->PixelToValue(From), V2 = A->PixelToValue(To);
    Min = std::min(V1, V2);
    Max = std::max(V1, V2);
  };
  std::array<double, 8> R{};
  Range(LeftAxis(), Z.EndY, Z.StartY, R[0], R[1]);
  Range(RightAxis(), Z.EndY, Z.StartY, R[2], R[3]);
  Range(TopAxis(), Z.StartX, Z.EndX, R[4], R[5]);
  Range(BottomAxis(), Z.StartX, Z.EndX, R[6], R[7]);
  ZoomToValues(R[0], R[1], R[2], R[3], R[4], R[5], R[6], R[7]);
}

void TCustomChart::ZoomToValues(double LeftMin, double LeftMax, double RightMin, double RightMax,
                                double TopMin, double TopMax, double BottomMin, double BottomMax) {
  SaveAxisScalesOnce();
  const std::array<double, 8> Target{LeftMin, LeftMax, RightMin,  RightMax,
                                     TopMin,  TopMax,  BottomMin, BottomMax};
  const double Divisor = AnimatedZoomDivisor;
  if (FAnimatedZoom && std::isfinite(Divisor) && Divisor > 0) {
    TCustomChartAxis* Axes[4] = {LeftAxis(), RightAxis(), TopAxis(), BottomAxis()};
    int Steps = std::min(FAnimatedZoomSteps - 1, kMaxZoomSteps);
    for (int Step = 0; Step < Steps; ++Step) {
      for (size_t I = 0; I < 4; ++I) {
        TCustomChartAxis& A = *Axes[I];
        double Min = A.Minimum() + (Target[2 * I] - A.Minimum()) / Divisor;
        double Max = A.Maximum() - (A.Maximum() - Target[2 * I + 1]) / Divisor;
        SetFiniteRange(A, Min, Max);
      }
      // Each step is seen before the next one is computed.
      Repaint();
    }
  }
  SetZoomRanges(Target);
  if (OnZoom) OnZoom(this);
}

void TCustomChart::SetZoomRanges(const std::array<double, 8>& R) {
  SetFiniteRange(*LeftAxis(), R[0], R[1]);
  SetFiniteRange(*RightAxis(), R[2], R[3]);
  SetFiniteRange(*TopAxis(), R[4], R[5]);
  SetFiniteRange(*BottomAxis(), R[6], R[7]);
}

void TCustomChart::UndoZoom() {
  if (FAxisScalesSaved) {
    RestoreAxisScales();
    FAxisScalesSaved = false;
  }
  if (OnUndoZoom) OnUndoZoom(this);
  Invalidate();
}

void TCustomChart::SaveAxisScalesOnce() {
  if (FAxisScalesSaved) return;
  SaveAxisScales();
  FAxisScalesSaved = true;
}

void TCustomChart::SaveAxisScales() {
  const TCustomChartAxis* Axes[4] = {TopAxis(), LeftAxis(), RightAxis(), BottomAxis()};
  for (size_t I = 0; I < 4; ++I) {
    const TCustomChartAxis& A = *Axes[I];
    FSavedScales[I] = {A.Automatic(), A.AutomaticMinimum(), A.AutomaticMaximum(), A.Minimum(), A.Maximum()};
  }
}

void TCustomChart::RestoreAxisScales() {
  TCustomChartAxis* Axes[4] = {TopAxis(), LeftAxis(), RightAxis(), BottomAxis()};
  for (size_t I = 0; I < 4; ++I) {
    TCustomChartAxis& A = *Axes[I];
    const TAxisScale& S = FSavedScales[I];
    if (!S.Automatic && S.Minimum <= S.Maximum) {
      // The saved range exactly (SetMinMax would widen a tiny one), in the order the two checks
      // against the other end accept.
      if (S.Minimum > A.Maximum()) {
        A.SetMaximum(S.Maximum);
        A.SetMinimum(S.Minimum);
      } else {
        A.SetMinimum(S.Minimum);
        A.SetMaximum(S.Maximum);
      }
    }
    A.SetAutomatic(S.Automatic);
    A.SetAutomaticMinimum(S.AutomaticMinimum);
    A.SetAutomaticMaximum(S.AutomaticMaximum);
  }
}

// ---- the wheel and the undo key -----------------------------------------------------------------

bool TCustomChart::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomAxisPanel::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!WheelZoom || !FAllowZoom || WheelDelta == 0 || IsDesigning()) return false;
  if (!std::isfinite(WheelZoomFactor) || !(WheelZoomFactor > 1)) return false;
  if (Zoom().IsActive || Panning().IsActive || !PlotRect.Contains(MousePos)) return false;
  // Turning away from the user zooms in: the ranges shrink.
  double Scale = std::pow(WheelZoomFactor, -WheelDelta / kWheelNotch);
  std::array<double, 8> R{};
  ScaleAround(*LeftAxis(), MousePos.Y, Scale, R[0], R[1]);
  ScaleAround(*RightAxis(), MousePos.Y, Scale, R[2], R[3]);
  ScaleAround(*TopAxis(), MousePos.X, Scale, R[4], R[5]);
  ScaleAround(*BottomAxis(), MousePos.X, Scale, R[6], R[7]);
  // Notch by notch, without the animation: each notch is one small step already.
  SaveAxisScalesOnce();
  SetZoomRanges(R);
  if (OnZoom) OnZoom(this);
  Invalidate();
  return true;
}

void TCustomChart::KeyDown(TKeyCode& Key, TShiftState Shift) {
  TCustomAxisPanel::KeyDown(Key, Shift);
  if (Key == 0 || UndoZoomKey == 0 || Key != UndoZoomKey || IsDesigning()) return;
  if (Zoom().IsActive) {
    // Drops the rectangle being dragged; the release that follows does nothing.
    EndZoomDrag(Zoom().EndX, Zoom().EndY);
    Key = 0;
    return;
  }
  Panning().IsActive = false;
  // Nothing zoomed or scrolled: the key is left to the window (a dialog's Cancel).
  if (!FAxisScalesSaved) return;
  UndoZoom();
  Key = 0;
}

}  // namespace vex
