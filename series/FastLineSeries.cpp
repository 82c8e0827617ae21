#include "series/FastLineSeries.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>

#include "canvas/Geometry.h"
#include "engine/AxisPanel.h"
#include "platform/classes/Properties.h"
#include "series/DirectLinePass.h"

namespace vex {

VEX_IMPLEMENT_CLASS(TFastLineSeries, TChartSeries)

void TFastLineSeries::PublishProperties(TPropertyBuilder<TFastLineSeries>& P) {
  using C = TFastLineSeries;
  P.Boolean("AutoRepaint", &C::AutoRepaint, &C::SetAutoRepaint, true);
  P.Enum("HorizAxis", &C::HorizAxis, &C::SetHorizAxis, aBottomAxis);
  P.Object("LinePen", &C::LinePen);
  P.Integer("SeriesColor", &C::SeriesColor, &C::SetSeriesColor, clDefaultColor, &ColorIdents()).NoDefault();
  P.Enum("VertAxis", &C::VertAxis, &C::SetVertAxis, aLeftAxis);
  P.Object("XValues", &C::XValues);
  P.Object("YValues", &C::YValues);
}

namespace {
// Forms and chart files create the series by its class name.
const bool FastLineClassRegistered = (RegisterClass(TFastLineSeries::StaticClass()), true);
}  // namespace

TFastLineSeries::TFastLineSeries(TComponent* AOwner) : TChartSeries(AOwner), FLinePen(CreateChartPen()) {
  // Lines reach the far edge of the chart, and a single-valued function result spans the source's
  // X range as a horizontal segment.
  KeepPointBeyondEdge = true;
  FunctionResultAsPoint = false;
}

TFastLineSeries::~TFastLineSeries() = default;

void TFastLineSeries::SetLinePen(const TChartPen& Value) {
  FLinePen->Assign(&Value);
  SetSeriesColor(FLinePen->Color());
}

void TFastLineSeries::SetSeriesColor(TColor Value) {
  bool Changed = SeriesColor() != Value;
  TChartSeries::SetSeriesColor(Value);
  if (FLinePen->Color() == Value) return;
  if (!Changed) {
    FLinePen->SetColor(Value);  // the pen's change handler repaints
    return;
  }
  // The series colour has asked for its repaint already: one request per change.
  TNotifyEvent Handler = std::move(FLinePen->OnChange);
  FLinePen->SetColor(Value);
  FLinePen->OnChange = std::move(Handler);
}

void TFastLineSeries::Assign(const TPersistent* Source) {
  if (auto* Other = dynamic_cast<const TFastLineSeries*>(Source)) {
    FLinePen->Assign(Other->FLinePen.get());
    FAutoRepaint = Other->FAutoRepaint;
  }
  TChartSeries::Assign(Source);
}

// ---- drawing ------------------------------------------------------------------------------------

void TFastLineSeries::PrepareCanvas() {
  TCustomAxisPanel* Chart = ParentChart();
  TVexCanvas3D* C = Chart->Canvas();
  C->Pen()->SetData(FLinePen->Data());
  Chart->AdjustPenForPrinter(*C->Pen());
  C->Pen()->SetColor(SeriesColor());
  C->Brush()->SetStyle(bsClear);
}

void TFastLineSeries::MoveTo(int X, int Y) {
  TCustomAxisPanel* Chart = ParentChart();
  if (Chart->View3D())
    Chart->Canvas()->MoveTo3D(X, Y, DepthMiddle);
  else
    Chart->Canvas()->MoveTo(X, Y);
}

void TFastLineSeries::LineTo(int X, int Y) {
  TCustomAxisPanel* Chart = ParentChart();
  if (Chart->View3D())
    Chart->Canvas()->LineTo3D(X, Y, DepthMiddle);
  else
    Chart->Canvas()->LineTo(X, Y);
}

namespace {

// Sets a flag for the life of a scope, on every path out of it.
class TFlagScope {
 public:
  explicit TFlagScope(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
};

}  // namespace

void TFastLineSeries::DrawAllValues() {
  if (!ParentChart()) return;
  PrepareCanvas();
  FLineBroken = false;
  TFlagScope OwnPass(FInOwnPass);
  if (!DrawAllValuesDirect()) TChartSeries::DrawAllValues();
}

bool TFastLineSeries::DrawAllValuesDirect() {
  // This pass stands for DrawValue, the position and value reading of this class and the line
  // operations of the chart canvas itself: a class that overrides any of them (a canvas that
  // observes the drawing, say) is served point by point.
  if (!IsExactClass()) return false;
  TCustomAxisPanel* Chart = ParentChart();
  TVexCanvas3D* Canvas = Chart->Canvas();
  if (typeid(*Canvas) != typeid(TVexCanvas3D)) return false;
  TCanvas* Device = Canvas->ReferenceCanvas();
  const TChartAxis* HAxis = HorizChartAxis();
  const TChartAxis* VAxis = VertChartAxis();
  if (!Device || !HAxis || !VAxis) return false;
  const int First = FirstVisibleIndex, Last = std::min(LastVisibleIndex, Count() - 1);
  if (First < 0 || Last < First) return true;
  DrawValue(First);
  if (Last == First) return true;
  TDirectLineStyle Style;
  Style.Xs = XValues()->RawValues().data();
  Style.Ys = YValues()->RawValues().data();
  Style.XMul = XValues()->Multiplier();
  Style.YMul = YValues()->Multiplier();
  Style.XMap = HAxis->PixelMap();
  Style.YMap = VAxis->PixelMap();
  Style.Is3D = Chart->View3D();
  Style.Z = DepthMiddle;
  TDirectLineState State{FLastX, FLastY, FLineBroken};
  DrawDirectLine(Style, *Canvas, *Device, First + 1, Last, Last, State);
  FLastX = State.LastX;
  FLastY = State.LastY;
  FLineBroken = State.Broken;
  return true;
}

namespace {

bool HasPosition(const TChartSeries& S, int ValueIndex) {
  return std::isfinite(S.GetxValue(ValueIndex)) && std::isfinite(S.GetyValue(ValueIndex));
}

}  // namespace

bool TFastLineSeries::PointPosition(int ValueIndex, int& X, int& Y) const {
  if (!HasPosition(*this, ValueIndex)) return false;
  X = CalcXPos(ValueIndex);
  Y = CalcYPos(ValueIndex);
  return true;
}

void TFastLineSeries::DrawValue(int ValueIndex) {
  if (!ParentChart()) return;
  int X, Y;
  // A value that is not a number has no place on the axes: the line stops before it and starts
  // again at the next point, instead of running to the axis' edge and back.
  if (!PointPosition(ValueIndex, X, Y)) {
    FLineBroken = true;
    return;
  }
  DrawValueAt(ValueIndex, X, Y);
}

void TFastLineSeries::DrawValueAt(int ValueIndex, int X, int Y) {
  TCustomAxisPanel* Chart = ParentChart();
  bool First = ValueIndex == FirstVisibleIndex;
  if (!FInOwnPass) {
    // Called on its own (series sharing a depth slot are drawn value by value, in turn with the
    // others): the canvas pen and position may be another series'.
    PrepareCanvas();
    if (!First && !FLineBroken) MoveTo(FLastX, FLastY);
  }
  int PX, PY;
  if (First) {
    if (ValueIndex > 0 && PointPosition(ValueIndex - 1, PX, PY)) {
      // Scrolled data: the line enters the chart from the point before the first visible one.
      if (Chart->View3D())
        Chart->Canvas()->LineAtDepth(PX, PY, X, Y, DepthMiddle);
      else
        Chart->Canvas()->Line(PX, PY, X, Y);
    } else {
      MoveTo(X, Y);
    }
  } else if (FLineBroken) {
    MoveTo(X, Y);
  } else {
    // Consecutive points on one pixel make one line, not several.
    if (X == FLastX && Y == FLastY) return;
    LineTo(X, Y);
  }
  FLineBroken = false;
  FLastX = X;
  FLastY = Y;
}

bool TFastLineSeries::IsExactClass() const {
  // Type names are compared as strings across shared libraries: asked once, the answer kept (an
  // object's class never changes after construction).
  if (FExactClass < 0) FExactClass = typeid(*this) == typeid(TFastLineSeries) ? 1 : 0;
  return FExactClass == 1;
}

void TFastLineSeries::NotifyNewValue(TChartSeries* Sender, int ValueIndex) {
  if (FAutoRepaint) {
    TChartSeries::NotifyNewValue(Sender, ValueIndex);
    return;
  }
  // Without a repaint the handlers and dependents still hear of every point.
  if (OnAfterAdd) OnAfterAdd(Sender, ValueIndex);
  NotifyDependents(dnAdd, ValueIndex);
  // Only the new segment is drawn, onto the canvas as the last drawing left it: nothing to draw
  // on for a series that is hidden, outside a chart, or still being read.
  TCustomAxisPanel* Chart = ParentChart();
  if (!Active() || !Chart || IsLoading() || Chart->IsLoading() || !Chart->Canvas()->ReferenceCanvas()) return;
  const int Previous = std::max(0, ValueIndex - 1);
  int PX = 0, PY = 0, X = 0, Y = 0;
  bool HasPrevious, HasNew;
  if (IsExactClass()) {
    // Both points with one conversion set per axis, as this class reads and places its points.
    const TChartAxis* H = HorizChartAxis();
    const TChartAxis* V = VertChartAxis();
    const TAxisPixelMap XMap = H ? H->PixelMap() : TAxisPixelMap::Fixed(0);
    const TAxisPixelMap YMap = V ? V->PixelMap() : TAxisPixelMap::Fixed(0);
    auto Place = [&](int I, int& AtX, int& AtY) {
      const double XV = XValues()->Value(I), YV = YValues()->Value(I);
      AtX = XMap(XV);
      AtY = YMap(YV);
      return std::isfinite(XV) && std::isfinite(YV);
    };
    HasPrevious = Place(Previous, PX, PY);
    HasNew = Place(ValueIndex, X, Y);
  } else {
    HasPrevious = PointPosition(Previous, PX, PY);
    HasNew = true;
  }
  Chart->Canvas()->Pen()->SetData(FLinePen->Data());
  if (HasPrevious)
    MoveTo(PX, PY);
  else
    FLineBroken = true;
  {
    TFlagScope OwnPass(FInOwnPass);
    if (!IsExactClass())
      DrawValue(ValueIndex);
    else if (HasNew)
      DrawValueAt(ValueIndex, X, Y);
    else
      FLineBroken = true;
  }
  // For a chart on screen the last drawing leaves the canvas on the control's own picture. Taking
  // the control's canvas outside a paint asks its window to show that picture again (a copy, not a
  // repaint of the chart), so that the segment appears at once. A chart without a window has
  // nothing to show.
  if (Chart->HandleAllocated()) static_cast<void>(Chart->ControlCanvas());
}

void TFastLineSeries::DrawLegendShape(int, const TRect& R) {
  if (!ParentChart()) return;
  PrepareCanvas();
  ParentChart()->Canvas()->HorizLine2D(R.Left, R.Right, (R.Top + R.Bottom) / 2);
}

int TFastLineSeries::Clicked(int X, int Y) {
  if (FirstVisibleIndex < 0 || LastVisibleIndex < 0) return -1;
  // The visible range is the last drawing's; the data may have shrunk since.
  int Last = std::min(LastVisibleIndex, Count() - 1);
  TPoint Previous;
  bool HasPrevious = false;
  for (int I = FirstVisibleIndex; I <= Last; ++I) {
    if (!HasPosition(*this, I)) {
      HasPrevious = false;
      continue;
    }
    TPoint P{CalcXPos(I), CalcYPos(I)};
    if (P.X == X && P.Y == Y) return I;
    if (HasPrevious && I > FirstVisibleIndex && IsPointNearSegment({X, Y}, Previous.X, Previous.Y, P.X, P.Y))
      return I - 1;
    Previous = P;
    HasPrevious = true;
  }
  return -1;
}

void TFastLineSeries::DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition& Position) {
  Position.ArrowEnd.Y -= Marks()->ArrowLength();
  Position.BoxTopLeft.Y -= Marks()->ArrowLength();
  TChartSeries::DrawMark(ValueIndex, Text, Position);
}

}  // namespace vex
