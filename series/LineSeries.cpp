/*
 * Draws series of points through one shared base and specialises it as a line, as markers and as a
 * filled area; a separate pointer object keeps the look of the markers and paints them. Drawing
 * goes point by point: a point is turned into pixels, joined to the one before it, and the earlier
 * point's marker is painted over the finished line. The previous position, origin and colour stay
 * in the object between calls, so points must be drawn in index order from the first visible one.
 * Plain 2D lines can take a faster pass that picks up and leaves the same state. Stacked areas
 * change only where points and origins lie, and drawing and hit testing follow from that.
 */
#include "series/LineSeries.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "canvas/Geometry.h"
#include "engine/AxisPanel.h"
#include "engine/ChartErrors.h"
#include "platform/classes/Properties.h"
#include "platform/classes/Setter.h"
#include "series/DirectLinePass.h"

namespace vex {

VEX_DEFINE_ENUM(TSeriesPointerStyle, "psRectangle", "psCircle", "psTriangle", "psDownTriangle", "psCross",
                "psDiagCross", "psStar", "psDiamond", "psSmallDot")
VEX_DEFINE_ENUM(TMultiArea, "maNone", "maStacked", "maStacked100")

// ---- pointer ------------------------------------------------------------------------------------

VEX_IMPLEMENT_CLASS(TSeriesPointer, TPersistent)

void TSeriesPointer::PublishProperties(TPropertyBuilder<TSeriesPointer>& P) {
  using S = TSeriesPointer;
  P.Object("Brush", &S::Brush);
  P.Boolean("Draw3D", &S::Draw3D, &S::SetDraw3D, true);
  P.Integer("HorizSize", &S::HorizSize, &S::SetHorizSize, 4);
  P.Boolean("InflateMargins", &S::InflateMargins, &S::SetInflateMargins, true).NoDefault();
  P.Object("Pen", &S::Pen);
  P.Enum("Style", &S::Style, &S::SetStyle, psRectangle).NoDefault();
  P.Integer("VertSize", &S::VertSize, &S::SetVertSize, 4);
  // Written in both states: line and area series hide their pointer on construction, so a true
  // left out of the file as the default would come back as false.
  P.Boolean("Visible", &S::Visible, &S::SetVisible, true).NoDefault();
}

// Editing the pen or brush in place reaches the series through Changed, just as the setters do.
// The handlers capture this object, which owns both tools. Without an owner there is no series to
// tell, and the pen gets no handler here.
TSeriesPointer::TSeriesPointer(TChartSeries* AOwner) : FSeries(AOwner) {
  FBrush = std::make_unique<TChartBrush>();
  FPen = AOwner ? AOwner->CreateChartPen() : std::make_unique<TChartPen>();
  FBrush->OnChange = [this](TObject*) { Changed(); };
  if (AOwner) FPen->OnChange = [this](TObject*) { Changed(); };
}

TSeriesPointer::~TSeriesPointer() = default;

void TSeriesPointer::Changed() {
  if (FSeries) FSeries->CanvasChanged(this);
}

// The size is a half width: 4 makes a marker reach from X - 4 to X + 4. A value below 1 throws
// before anything is stored, so the old size stays in force.
void TSeriesPointer::SetHorizSize(int Value) {
  if (Value < 1) throw ChartException("Pointer size must be greater than zero");
  if (SetField(FData.HorizSize, Value)) Changed();
}

void TSeriesPointer::SetVertSize(int Value) {
  if (Value < 1) throw ChartException("Pointer size must be greater than zero");
  if (SetField(FData.VertSize, Value)) Changed();
}

void TSeriesPointer::SetDraw3D(bool Value) {
  if (SetField(FData.Draw3D, Value)) Changed();
}
void TSeriesPointer::SetInflateMargins(bool Value) {
  if (SetField(FData.InflateMargins, Value)) Changed();
}
void TSeriesPointer::SetStyle(TSeriesPointerStyle Value) {
  if (SetField(FData.Style, Value)) Changed();
}
void TSeriesPointer::SetVisible(bool Value) {
  if (SetField(FData.Visible, Value)) Changed();
}

// Must run before DrawShape, which paints with whatever pen and brush the canvas holds. A pen or
// brush left at clDefaultColor takes the colour of the point; one with a colour of its own keeps
// it for every point.
void TSeriesPointer::PrepareCanvas(TColor Color) {
  TCustomAxisPanel* Ch = Chart();
  if (!Ch) return;
  TVexCanvas3D& C = *Ch->Canvas();
  C.AssignVisiblePen(*FPen);
  if (FPen->Visible() && FPen->Color() == clDefaultColor) C.Pen()->SetColor(Color);
  C.Brush()->Assign(FBrush.get());
  if (FBrush->Color() == clDefaultColor) C.Brush()->SetColor(Color);
}

void TSeriesPointer::Draw(int X, int Y, TColor Color, TSeriesPointerStyle AStyle) {
  TCustomAxisPanel* Ch = Chart();
  if (!Ch) return;
  DrawShape(Ch->View3D(), X, Y, FData.HorizSize, FData.VertSize, Color, AStyle);
}

// The half sizes are arguments, not read from FData, so a caller can draw another extent, as the
// Gantt series does for its bars. A negative half width swaps the sides: X 150 with -50 gives L
// 200 and R 100.
void TSeriesPointer::DrawShape(bool Is3D, int X, int Y, int AHorizSize, int AVertSize, TColor Color,
                               TSeriesPointerStyle AStyle) {
  TCustomAxisPanel* Ch = Chart();
  if (!Ch) return;
  TVexCanvas3D& C = *Ch->Canvas();
  int L = X - AHorizSize, R = X + AHorizSize, T = Y - AVertSize, B = Y + AVertSize;
  // Only the rectangle and the two triangles reach back to Z1, and only with Draw3D on; the other
  // shapes are drawn flat at Z0.
  int Z0 = FSeries->DepthStart, Z1 = FSeries->DepthEnd;
  // The pointer accepts any TChartSeries as owner. One outside the TCustomSeries family has no
  // Dark3D setting, and its solid shapes then get dark sides.
  auto* Custom = dynamic_cast<TCustomSeries*>(FSeries);
  bool DarkSides = Custom ? Custom->Dark3D() : true;
  auto Cross = [&] {
    // A cross has no inside to fill, so the pen carries the point's colour, even when FPen has a
    // colour of its own.
    C.Pen()->SetColor(Color);
    if (Is3D) {
      C.VertLineAtDepth(X, T, B + 1, Z0);
      C.HorizLineAtDepth(L, R + 1, Y, Z0);
    } else {
      C.VertLine2D(X, T, B + 1);
      C.HorizLine2D(L, R + 1, Y);
    }
  };
  auto DiagCross = [&] {
    C.Pen()->SetColor(Color);
    if (Is3D) {
      C.LineAtDepth(L, T, R + 1, B + 1, Z0);
      C.LineAtDepth(R, T, L - 1, B + 1, Z0);
    } else {
      C.Line(L, T, R + 1, B + 1);
      C.Line(R, T, L - 1, B + 1);
    }
  };
  // Apex and Base are the Y of the tip and of the flat side. Screen Y grows downwards, so (T, B)
  // points up and (B, T) points down.
  auto Triangle = [&](int Apex, int Base) {
    if (Is3D) {
      if (FData.Draw3D)
        C.Pyramid(true, L, Apex, R, Base, Z0, Z1, DarkSides);
      else
        C.TriangleAtDepth({L, Base}, {R, Base}, {X, Apex}, Z0);
    } else {
      const TPoint P[3] = {{L, Base}, {R, Base}, {X, Apex}};
      C.Polygon(P);
    }
  };
  switch (AStyle) {
    case psRectangle:
      if (!Is3D)
        C.Rectangle(L, T, R + 1, B + 1);
      else if (FData.Draw3D)
        C.Cube(L, R, T, B, Z0, Z1, DarkSides);
      else
        C.RectAtDepth(TRect{L, T, R + 1, B + 1}, Z0);
      break;
    case psCircle:
      if (Is3D)
        C.EllipseAtDepth(L, T, R, B, Z0);
      else
        C.Ellipse(L, T, R, B);
      break;
    case psTriangle:
      Triangle(T, B);
      break;
    case psDownTriangle:
      Triangle(B, T);
      break;
    case psCross:
      Cross();
      break;
    case psDiagCross:
      DiagCross();
      break;
    case psStar:
      Cross();
      DiagCross();
      break;
    case psDiamond:
      if (Is3D) {
        C.QuadAtDepth({L, Y}, {X, T}, {R, Y}, {X, B}, Z0);
      } else {
        const TPoint P[4] = {{L, Y}, {X, T}, {R, Y}, {X, B}};
        C.Polygon(P);
      }
      break;
    // One pixel in the point's colour, whatever the half sizes are.
    case psSmallDot:
      if (Is3D)
        C.Pixel3D(X, Y, Z0, Color);
      else
        C.SetPixel(X, Y, Color);
      break;
  }
}

// Limits the half sizes to the legend box and draws flat even in a 3D chart. In a box of 30 by 12,
// Small allows at most 10 and 4, which leaves part of the line visible on both sides; otherwise
// the limits are 16 and 7.
void TSeriesPointer::DrawLegendSymbol(TColor Color, const TRect& R, bool Small) {
  PrepareCanvas(Color);
  int W = R.Right - R.Left, H = R.Bottom - R.Top;
  int LimitX = Small ? W / 3 : W / 2 + 1, LimitY = Small ? H / 3 : H / 2 + 1;
  DrawShape(false, (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2, std::min(FData.HorizSize, LimitX),
            std::min(FData.VertSize, LimitY), Color, FData.Style);
}

// The margins are raised to a minimum, not added to, so a larger margin already asked for stays as
// it is. A half width of 4 needs at least 5 pixels on both sides. A hidden pointer asks for
// nothing.
void TSeriesPointer::CalcHorizMargins(int& LeftMargin, int& RightMargin) const {
  if (!FData.Visible || !FData.InflateMargins) return;
  LeftMargin = std::max(LeftMargin, FData.HorizSize + 1);
  RightMargin = std::max(RightMargin, FData.HorizSize + 1);
}

void TSeriesPointer::CalcVerticalMargins(int& TopMargin, int& BottomMargin) const {
  if (!FData.Visible || !FData.InflateMargins) return;
  TopMargin = std::max(TopMargin, FData.VertSize + 1);
  BottomMargin = std::max(BottomMargin, FData.VertSize + 1);
}

void TSeriesPointer::Assign(const TPersistent* Source) {
  auto* S = dynamic_cast<const TSeriesPointer*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  // The plain settings are one struct, so a copy that changes several of them calls Changed once.
  // The pen and brush are separate objects and report their own changes through OnChange.
  if (SetField(FData, S->FData)) Changed();
  FPen->Assign(S->FPen.get());
  FBrush->Assign(S->FBrush.get());
}

// ---- the common base ----------------------------------------------------------------------------

VEX_IMPLEMENT_CLASS(TCustomSeries, TChartSeries)

void TCustomSeries::PublishProperties(TPropertyBuilder<TCustomSeries>& P) {
  P.Enum("HorizAxis", &TCustomSeries::HorizAxis, &TCustomSeries::SetHorizAxis, aBottomAxis);
  P.Integer("SeriesColor", &TCustomSeries::SeriesColor, &TCustomSeries::SetSeriesColor, clDefaultColor,
            &ColorIdents());
  P.Enum("VertAxis", &TCustomSeries::VertAxis, &TCustomSeries::SetVertAxis, aLeftAxis);
}

TCustomSeries::TCustomSeries(TComponent* AOwner) : TChartSeries(AOwner) {
  FAreaLinesPen = CreateChartPen();
  FLinePen = CreateChartPen();
  // The pointer's constructor calls CreateChartPen on this object, which works at this stage
  // because the TChartSeries part is already built.
  FPointer = std::make_unique<TSeriesPointer>(this);
  // Lines run to the first point past the far edge, so they reach the edge of the chart.
  KeepPointBeyondEdge = true;
}

TCustomSeries::~TCustomSeries() = default;

void TCustomSeries::SetDark3D(bool Value) {
  if (SetField(FData.Dark3D, Value)) Repaint();
}
void TCustomSeries::SetDrawArea(bool Value) {
  if (SetField(FData.DrawArea, Value)) Repaint();
}
void TCustomSeries::SetDrawLine(bool Value) {
  if (SetField(FData.DrawLine, Value)) Repaint();
}
void TCustomSeries::SetInvertedStairs(bool Value) {
  if (SetField(FData.InvertedStairs, Value)) Repaint();
}
void TCustomSeries::SetStairs(bool Value) {
  if (SetField(FData.Stairs, Value)) Repaint();
}

void TCustomSeries::SetAreaBrush(TBrushStyle Value) {
  if (SetField(FData.AreaBrush, Value)) Repaint();
}

void TCustomSeries::SetAreaColor(TColor Value) {
  if (SetField(FData.AreaColor, Value)) Repaint();
}

void TCustomSeries::SetLineBrush(TBrushStyle Value) {
  if (SetField(FData.LineBrush, Value)) Repaint();
}

void TCustomSeries::SetLineHeight(int Value) {
  if (SetField(FData.LineHeight, Value)) Repaint();
}

// AreaColor counts only when it is set and the points do not have colours of their own; with
// ColorEachPoint on, the area under a segment follows the point's colour.
TColor TCustomSeries::AreaColorOf(TColor Color) const {
  return ColorEachPoint() || FData.AreaColor == clDefaultColor ? Color : FData.AreaColor;
}

// The hit zone is a box around the marker's centre whatever its style, and the limits are strict:
// a half width of 4 accepts offsets of up to 3 pixels.
bool TCustomSeries::IsPointerClicked(int, int PointX, int PointY, int X, int Y) {
  return std::abs(PointX - X) < FPointer->HorizSize() && std::abs(PointY - Y) < FPointer->VertSize();
}

void TCustomSeries::DrawPointer(int X, int Y, TColor Color, int ValueIndex) {
  // A handler is asked at every drawing of the marker and its answer replaces the stored style for
  // that one point.
  TSeriesPointerStyle Style = OnGetPointerStyle ? OnGetPointerStyle(this, ValueIndex) : FPointer->Style();
  FPointer->Draw(X, Y, Color, Style);
}

// The base of an area here is the same for every point: the end pixel of the vertical axis.
// Stacked areas replace it with a position per point, which is why callers pass the index.
int TCustomSeries::OriginPosition(int) const {
  TChartAxis* V = VertChartAxis();
  return V ? V->EndPixel : 0;
}

// Callers must have checked ParentChart, which is used here without a test. In 2D the pen is the
// line and takes the point's colour; in 3D the colour goes to the brush that fills the ribbon, and
// the pen keeps its own.
void TCustomSeries::PrepareLineCanvas(TColor Color) {
  TCustomAxisPanel* Ch = ParentChart();
  TVexCanvas3D& C = *Ch->Canvas();
  C.AssignVisiblePen(*FLinePen);
  Ch->AdjustPenForPrinter(*C.Pen());
  if (Ch->View3D()) {
    C.Brush()->SetStyle(FData.LineBrush);
    C.Brush()->SetColor(Color);
  } else {
    C.Brush()->SetStyle(bsClear);
    C.Pen()->SetColor(Color);
  }
}

// Interpolates between the previous point and this one in axis values, so ValueIndex must be at
// least 1. From (10, 100) to (20, 200), an edge at 15 is entered at 150. Two points with the same
// X would divide by zero, so the previous height is used.
int TCustomSeries::EdgeEntryY(int ValueIndex, int EdgeX) const {
  int Prev = ValueIndex - 1;
  double X0 = GetxValue(Prev), X1 = GetxValue(ValueIndex);
  if (X1 == X0) return CalcYPos(Prev);
  double Y0 = GetyValue(Prev), Y1 = GetyValue(ValueIndex);
  double V = XPosToValue(EdgeX);
  return YValueToPos(Y0 + (Y1 - Y0) * (V - X0) / (X1 - X0));
}

void TCustomSeries::DrawPointerAt(int X, int Y, TColor Color, int ValueIndex) {
  // A marker far off the device would only be clipped away.
  if (!FPointer->Visible() || !InSafeRange(X, Y)) return;
  // Prepared again for each marker, because the segments drawn in between leave their own pen and
  // brush on the canvas.
  FPointer->PrepareCanvas(Color);
  DrawPointer(X, Y, Color, ValueIndex);
}

namespace {

// Where a stair step between the previous point and this one turns: it runs level first and then
// upright, or upright first when the stairs are inverted.
TPoint StairCorner(TPoint Prev, TPoint Cur, bool Inverted) {
  // From (10, 50) to (30, 20) the normal step turns at (30, 50), the inverted one at (10, 20).
  return Inverted ? TPoint{Prev.X, Cur.Y} : TPoint{Cur.X, Prev.Y};
}

}  // namespace

// Joins the remembered previous point to this one. FBottomPos and FOldBottomPos must already
// belong to the two ends. In 3D the ribbon comes first and the area's front after it; in 2D an
// area replaces the plain line.
void TCustomSeries::DrawSegmentShape(int ValueIndex, int X, int Y, TColor Color) {
  TCustomAxisPanel* Ch = ParentChart();
  TVexCanvas3D& C = *Ch->Canvas();
  bool Is3D = Ch->View3D();
  int Z0 = DepthStart, Z1 = DepthEnd;
  // Clipping and clamping work on these copies. The remembered position stays exact, since the
  // previous point's marker is still to be drawn from it.
  int PX = FOldX, PY = FOldY, CX = X, CY = Y, Origin = FBottomPos, OldOrigin = FOldBottomPos;
  bool PlainLine = !Is3D && !FData.DrawArea;
  if (PlainLine) {
    // A segment to a far-off point is cut at the edge of the device's range, so the line keeps
    // its direction instead of vanishing or bridging the gap.
    if (!ClipToSafeRange(PX, PY, CX, CY)) return;
  } else if (!InSafeRange(PX, PY) || !InSafeRange(CX, CY)) {
    // These points are corners of filled shapes, so each coordinate is limited by itself and no
    // corner is lost, though the slope of a far-off edge can change.
    for (int* V : {&PX, &PY, &CX, &CY, &Origin, &OldOrigin}) *V = ClampSafe(*V);
  }
  bool Last = ValueIndex == LastVisibleIndex;
  bool Stairs = FData.Stairs, Inverted = FData.InvertedStairs;
  TPoint Corner = StairCorner({PX, PY}, {CX, CY}, Inverted);

  // An area needs this top face even with DrawLine off. Without an area, the ribbon needs DrawLine
  // and a brush that paints something.
  if (Is3D && (FData.DrawArea || (FData.DrawLine && FData.LineBrush != bsClear))) {
    C.Brush()->SetColor(AreaColorOf(Color));
    C.AssignVisiblePen(*FLinePen);
    if (FLinePen->Visible()) Ch->AdjustPenForPrinter(*C.Pen());
    C.Brush()->SetStyle(FData.LineBrush);
    if (Stairs) {
      // Each leg of the step is a face through the depth, from its outer end to the corner. The
      // previous point's leg goes first; the order decides which face covers the edge they share.
      auto Leg = [&](int LX, int LY, bool Level) {
        if (Level)
          C.HorizFace(LX, LY, Corner.X, Z0, Z1);
        else
          C.SideFace(LX, LY, Corner.Y, Z0, Z1);
      };
      // For a normal step from (10, 50) to (30, 20) the first leg is level at Y 50 from X 10 to
      // 30, and the second is upright at X 30 between Y 20 and 50. Inverted steps swap the two
      // kinds.
      Leg(PX, PY, !Inverted);
      Leg(CX, CY, Inverted);
    } else {
      // A ribbon rising more steeply than the depth shows its underside: darker.
      if (FData.Dark3D && CX != PX && FDarkSlope != 0 &&
          static_cast<double>(PY - CY) / static_cast<double>(CX - PX) > FDarkSlope)
        C.Brush()->SetColor(DarkenColor(C.Brush()->Color(), DarkerColorQuantity));
      // The plane is filled with the brush chosen above. From (100, 200) to (120, 170) the ribbon
      // rises 30 over 20, a slope of 1.5; with FDarkSlope at 1 it is darkened. An upright segment
      // skips that test, which would divide by zero.
      C.DepthPlane({CX, CY}, {PX, PY}, Z0, Z1);
    }
    // Gives the ribbon a front LineHeight pixels tall, closed by a side at the last visible point.
    // An area has a front of its own and does without it.
    if (FData.LineHeight > 0 && !FData.DrawArea) {
      C.QuadAcrossDepth({CX, CY}, {PX, PY}, {PX, PY + FData.LineHeight}, {CX, CY + FData.LineHeight}, Z0, Z0);
      if (Last) C.SideFace(CX, CY, CY + FData.LineHeight, Z0, Z1);
    }
  }

  if (FData.DrawArea) {
    TColor Fill = AreaColorOf(Color);
    C.AssignVisiblePen(*FAreaLinesPen);
    if (FAreaLinesPen->Color() == clDefaultColor || !FAreaLinesPen->Visible()) C.Pen()->SetColor(Color);
    Ch->SetFillBrush(Fill, FData.AreaBrush, SeriesColor());
    if (Is3D && Last) C.SideFace(CX, CY, Origin, Z0, Z1);
    // A step's area is one rectangle below its level part: Corner.Y is the previous height for
    // normal stairs and the new one for inverted stairs. The sloped area uses the origin of both
    // ends, since stacked bases can differ from point to point.
    if (Stairs)
      C.RectAtDepth(TRect{PX, Origin, CX + 1, Corner.Y}, Z0);
    else
      C.QuadAtDepth({PX, OldOrigin}, {PX, PY}, {CX, CY}, {CX, Origin}, Z0);
  } else if (!Is3D && FData.DrawLine) {
    PrepareLineCanvas(Color);
    if (!Stairs) {
      C.Line(PX, PY, CX, CY);
      return;
    }
    if (Inverted)
      C.VertLine2D(PX, PY, Corner.Y);
    else
      C.HorizLine2D(PX, Corner.X, PY);
    // Goes on from the corner, so it depends on the first leg having left the drawing position
    // there.
    C.LineTo(CX, CY);
  }
}

void TCustomSeries::DrawSegment(int ValueIndex, int X, int Y, TColor Color, bool WithPreviousPointer) {
  // A point on the same pixel as the one before needs no line. The same test drops the segment
  // after a null point, because DrawValue has then set the old position to the new point.
  if ((X != FOldX || Y != FOldY) && Color != clNone) DrawSegmentShape(ValueIndex, X, Y, Color);
  // A marker is painted once the line out of it is down; otherwise the next segment would hide it.
  if (WithPreviousPointer && FOldColor != clNone) DrawPointerAt(FOldX, FOldY, FOldColor, ValueIndex - 1);
}

// The marker of a point is painted during the call for the next point, and the last visible one in
// its own call. Skipping an index or changing the order would join the wrong points.
void TCustomSeries::DrawValue(int ValueIndex) {
  TCustomAxisPanel* Ch = ParentChart();
  if (!Ch) return;
  TVexCanvas3D& C = *Ch->Canvas();
  int X = CalcXPos(ValueIndex), Y = CalcYPos(ValueIndex);
  TColor Color = GetValueColor(ValueIndex);
  // Every shape below sets its own pen; the brush starts in the point's colour.
  C.Brush()->SetColor(Color);
  // After a null point no segment runs into this one.
  if (FOldColor == clNone) FOldX = X, FOldY = Y;
  FBottomPos = OriginPosition(ValueIndex);
  if (ValueIndex == FirstVisibleIndex) {
    // Both sides of a depth slot are SeriesDepth long: a ribbon steeper than 45 degrees turns
    // its underside to the viewer.
    if (FData.Dark3D) FDarkSlope = 1;
    // An earlier point exists outside the visible range, so the line has to come in from it. Index
    // 0 has nothing before it and starts without a segment.
    if (ValueIndex > 0) {
      int Prev = ValueIndex - 1;
      if (FData.DrawArea) {
        // An area starts at the real previous point, since it needs that point's origin as its
        // second base corner.
        FOldX = CalcXPos(Prev);
        FOldY = CalcYPos(Prev);
        FOldBottomPos = OriginPosition(Prev);
      } else {
        // The line enters at the edge of the plot, at the height it has there.
        TChartAxis* H = HorizChartAxis();
        // On an inverted axis values grow to the left, so the line enters from the right side of
        // the plot.
        FOldX = H && H->Inverted() ? Ch->PlotRect.Right : Ch->PlotRect.Left;
        // A step keeps the previous height until its corner, so it enters at that height; a sloped
        // line has to be interpolated.
        FOldY = FData.Stairs ? CalcYPos(Prev) : EdgeEntryY(ValueIndex, FOldX);
      }
      // The previous colour is read from the point itself, as this pass has not drawn it and
      // FOldColor does not describe it. Its marker is left out because it lies before the visible
      // range.
      if (GetValueColor(Prev) != clNone) DrawSegment(ValueIndex, X, Y, Color, false);
    }
  } else {
    DrawSegment(ValueIndex, X, Y, Color, true);
  }
  // No later call will paint this marker. A single visible point, both first and last, gets its
  // marker here too.
  if (ValueIndex == LastVisibleIndex && Color != clNone) DrawPointerAt(X, Y, Color, ValueIndex);
  FOldX = X;
  FOldY = Y;
  FOldBottomPos = FBottomPos;
  // A null point is stored as well: its clNone tells the next call to start the line afresh.
  FOldColor = Color;
}

// Every refusal comes before the first drawing call, so after false the caller can run the
// point-by-point pass on an untouched canvas. Areas, markers and 3D need work per point that this
// pass does not do.
bool TCustomSeries::DrawAllValuesDirect() {
  TCustomAxisPanel* Ch = ParentChart();
  if (!Ch || Ch->View3D() || FData.DrawArea || !FData.DrawLine || FPointer->Visible() || !FLinePen->Visible())
    return false;
  // A series colour of clNone makes every point without a colour of its own a null point.
  if (SeriesColor() == clNone) return false;
  // The pass stands for the line operations of the chart canvas itself: a canvas that observes
  // the drawing is served point by point.
  TVexCanvas3D* Canvas = Ch->Canvas();
  if (typeid(*Canvas) != typeid(TVexCanvas3D)) return false;
  TCanvas* Device = Canvas->ReferenceCanvas();
  const TChartAxis* H = HorizChartAxis();
  const TChartAxis* V = VertChartAxis();
  if (!Device || !H || !V) return false;
  // The range may be older than the data (a point deleted since): never reach past the last point.
  const int First = std::max(0, FirstVisibleIndex), Last = std::min(LastVisibleIndex, Count() - 1);
  // First and last go through DrawValue, so at least three points are needed: the range 0 to 1
  // falls back, while 0 to 2 leaves point 1 to the pass. An empty series has Last at -1 and falls
  // back too.
  if (FirstVisibleIndex < 0 || Last - First < 2) return false;
  // The first point (the line's entry at the edge of the plot) and the last are DrawValue's own;
  // the pass draws the points between, and leaves the state DrawValue keeps as DrawValue would.
  DrawValue(First);
  TDirectLineStyle Style;
  // These point into the storage of the value lists, so the lists must stay unchanged until the
  // pass is over.
  Style.Xs = XValues()->RawValues().data();
  Style.Ys = YValues()->RawValues().data();
  Style.XMul = XValues()->Multiplier();
  Style.YMul = YValues()->Multiplier();
  Style.XMap = H->PixelMap();
  Style.YMap = V->PixelMap();
  Style.ByPointColour = true;
  Style.PointColors = PointColors();
  Style.ColorEachPoint = ColorEachPoint();
  if (ParentChart()) Style.Palette = ParentChart()->ColorPalette();
  Style.SeriesColor = SeriesColor();
  Style.Steps = !FData.Stairs ? lsStraight : FData.InvertedStairs ? lsInvertedStairs : lsStairs;
  // Sets brush and pen as DrawValue and DrawSegmentShape would, so a line looks the same whichever
  // way it is drawn.
  Style.PrepareColour = [this, Canvas](TColor Color) {
    Canvas->Brush()->SetColor(Color);
    PrepareLineCanvas(Color);
  };
  // Starts from what DrawValue(First) left behind; a null first point means that no segment may
  // run out of it.
  TDirectLineState State{FOldX, FOldY, FOldColor == clNone};
  DrawDirectLine(Style, *Canvas, *Device, First + 1, Last - 1, Last, State);
  FOldX = State.LastX;
  FOldY = State.LastY;
  // Last - 1 is where the pass ended. Its colour tells DrawValue(Last) whether a segment runs into
  // the final point.
  FOldColor = GetValueColor(Last - 1);
  DrawValue(Last);
  return true;
}

void TCustomSeries::DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition& Position) {
  Marks()->DepthPosition = DepthStart;
  // Lifts the arrow's end and the text box together: with a length of 8, a Y of 100 becomes 92.
  // Point series set the length to 0, so their marks are not lifted.
  int Up = Marks()->ArrowLength();
  Position.ArrowEnd.Y -= Up;
  Position.BoxTopLeft.Y -= Up;
  TChartSeries::DrawMark(ValueIndex, Text, Position);
}

// Points are tested in index order and the first hit wins, also where later shapes overlap it. A
// hit on a segment or its area returns the point the segment starts from, hence I - 1.
int TCustomSeries::Clicked(int X, int Y) {
  int Inherited = TChartSeries::Clicked(X, Y);
  if (Inherited != -1) return Inherited;
  TCustomAxisPanel* Ch = ParentChart();
  // The range comes from the last drawing; points deleted since are not tested.
  int First = FirstVisibleIndex, Last = std::min(LastVisibleIndex, Count() - 1);
  if (!Ch || First < 0 || Last < First) return -1;
  TPoint Click{X, Y};
  int OldX = 0, OldY = 0;
  for (int I = First; I <= Last; ++I) {
    int PX = CalcXPos(I), PY = CalcYPos(I);
    if (FPointer->Visible() && IsPointerClicked(I, PX, PY, X, Y)) {
      if (OnClickPointer) OnClickPointer(this, I, X, Y);
      return I;
    }
    // An exact hit on the point's pixel counts even when markers are hidden and LineClickable is
    // off.
    if (PX == X && PY == Y) return I;
    // This switch also governs the area below the line. The first point has no segment leading to
    // it, so OldX and OldY are not yet valid.
    if (I > First && FData.LineClickable) {
      if (!Ch->View3D()) {
        if (IsPointNearSegment(Click, OldX, OldY, PX, PY)) return I - 1;
      } else {
        int D = Ch->SeriesDepth;
        // The ribbon as seen on screen: both ends shifted right and up by the depth. With a depth
        // of 10, (50, 80) gets its back corner at (60, 70).
        const TPoint Band[4] = {{PX, PY}, {PX + D, PY - D}, {OldX + D, OldY - D}, {OldX, OldY}};
        if (IsPointInPolygon(Click, Band, 3)) return I - 1;
      }
      if (FData.DrawArea) {
        // Uses the origin of each end, so a stacked area is hit between its own base and its own
        // top.
        const TPoint Area[4] = {
            {OldX, OldY}, {PX, PY}, {PX, OriginPosition(I)}, {OldX, OriginPosition(I - 1)}};
        if (IsPointInPolygon(Click, Area, 3)) return I - 1;
      }
    }
    OldX = PX;
    OldY = PY;
  }
  return -1;
}

void TCustomSeries::DrawLegendShape(int ValueIndex, const TRect& R) {
  TCustomAxisPanel* Ch = ParentChart();
  if (!Ch) return;
  TVexCanvas3D& C = *Ch->Canvas();
  // An index of -1 stands for the series as a whole.
  TColor Color = ValueIndex == -1 ? SeriesColor() : GetValueColor(ValueIndex);
  int Middle = (R.Top + R.Bottom) / 2;
  if (FPointer->Visible()) {
    if (FData.DrawLine) {
      PrepareLineCanvas(Color);
      C.HorizLine2D(R.Left, R.Right, Middle);
    }
    FPointer->DrawLegendSymbol(Color, R, FLinePen->Visible());
    return;
  }
  if (!FData.DrawLine || FData.DrawArea) {
    TChartSeries::DrawLegendShape(ValueIndex, R);
    return;
  }
  PrepareLineCanvas(Color);
  if (Ch->View3D())
    C.FillRect(R);
  else
    C.HorizLine2D(R.Left, R.Right, Middle);
}

void TCustomSeries::CalcHorizMargins(int& Left, int& Right) const {
  TChartSeries::CalcHorizMargins(Left, Right);
  FPointer->CalcHorizMargins(Left, Right);
}

void TCustomSeries::CalcVerticalMargins(int& Top, int& Bottom) const {
  TChartSeries::CalcVerticalMargins(Top, Bottom);
  FPointer->CalcVerticalMargins(Top, Bottom);
}

// The base settings are copied from any source, the look only from a TCustomSeries. That look
// includes the switches that tell a line from an area, so derived classes set theirs again after
// this call.
void TCustomSeries::Assign(const TPersistent* Source) {
  if (auto* S = dynamic_cast<const TCustomSeries*>(Source)) {
    // Stored without a repaint, as the series' own settings are.
    FData = S->FData;
    FPointer->Assign(S->FPointer.get());
    FAreaLinesPen->Assign(S->FAreaLinesPen.get());
    FLinePen->Assign(S->FLinePen.get());
  }
  TChartSeries::Assign(Source);
}

// ---- line ---------------------------------------------------------------------------------------

VEX_IMPLEMENT_CLASS(TLineSeries, TCustomSeries)

void TLineSeries::PublishProperties(TPropertyBuilder<TLineSeries>& P) {
  using S = TLineSeries;
  P.Boolean("Dark3D", &S::Dark3D, &S::SetDark3D, true);
  P.Boolean("InvertedStairs", &S::InvertedStairs, &S::SetInvertedStairs, false);
  P.Enum("LineBrush", &S::LineBrush, &S::SetLineBrush, bsSolid);
  P.Integer("LineHeight", &S::LineHeight, &S::SetLineHeight, 0);
  P.Object("LinePen", &S::LinePen);
  P.Object("Pointer", &S::Pointer);
  P.Boolean("Stairs", &S::Stairs, &S::SetStairs, false);
  P.Object("XValues", &S::XValues);
  P.Object("YValues", &S::YValues);
}

TLineSeries::TLineSeries(TComponent* AOwner) : TCustomSeries(AOwner) {
  Pointer()->SetVisible(false);
  // A single-valued function result is drawn across the whole range.
  FunctionResultAsPoint = false;
}

void TLineSeries::Assign(const TPersistent* Source) {
  TCustomSeries::Assign(Source);
  // These come after the copy, which may have brought the look of a point or area series. Markers
  // end up hidden even when the source is a line that shows them.
  Pointer()->SetVisible(false);
  SetDrawArea(false);
  SetDrawLine(true);
}

void TLineSeries::PrepareLegendCanvas(int, TColor&, TBrushStyle& BrushStyle) {
  if (TCustomAxisPanel* Ch = ParentChart()) Ch->Canvas()->AssignVisiblePen(*LinePen());
  BrushStyle = LineBrush();
}

void TLineSeries::DrawAllValues() {
  // The direct pass computes positions itself and would ignore a derived class's overrides, so it
  // is kept for exact line series; everything else is drawn point by point.
  if (!IsExactClass() || !DrawAllValuesDirect()) TCustomSeries::DrawAllValues();
}

bool TLineSeries::IsExactClass() const {
  // Type names are compared as strings across shared libraries: asked once, the answer kept (an
  // object's class never changes after construction).
  if (FExactClass < 0) FExactClass = typeid(*this) == typeid(TLineSeries) ? 1 : 0;
  return FExactClass == 1;
}

// ---- point --------------------------------------------------------------------------------------

VEX_IMPLEMENT_CLASS(TPointSeries, TCustomSeries)

void TPointSeries::PublishProperties(TPropertyBuilder<TPointSeries>& P) {
  using S = TPointSeries;
  P.Boolean("Dark3D", &S::Dark3D, &S::SetDark3D, true);
  P.Object("Pointer", &S::Pointer);
  P.Object("XValues", &S::XValues);
  P.Object("YValues", &S::YValues);
}

TPointSeries::TPointSeries(TComponent* AOwner) : TCustomSeries(AOwner) {
  SetDrawLine(false);
  SetLineClickable(false);
  Marks()->SetArrowLength(0);
}

void TPointSeries::Assign(const TPersistent* Source) {
  TCustomSeries::Assign(Source);
  Pointer()->SetVisible(true);
  SetDrawArea(false);
  SetDrawLine(false);
  SetLineClickable(false);
}

// A fixed brush colour would win over the point colours in PrepareCanvas and fill all markers
// alike, so turning this on resets it. Turning it off leaves the brush as it is.
void TPointSeries::SetColorEachPoint(bool Value) {
  TCustomSeries::SetColorEachPoint(Value);
  if (Value) Pointer()->Brush()->SetColor(clDefaultColor);
}

void TPointSeries::PrepareForGallery(bool Enabled) {
  TCustomSeries::PrepareForGallery(Enabled);
  Pointer()->SetHorizSize(6);
  Pointer()->SetVertSize(6);
  TCustomAxisPanel* Ch = ParentChart();
  // Index 1 is the second series of the chart; its triangles set it apart from the first.
  if (Ch && Ch->SeriesCount() > 1 && Ch->GetSeries(1) == this) Pointer()->SetStyle(psTriangle);
}

// ---- area ---------------------------------------------------------------------------------------

VEX_IMPLEMENT_CLASS(TAreaSeries, TCustomSeries)

void TAreaSeries::PublishProperties(TPropertyBuilder<TAreaSeries>& P) {
  using S = TAreaSeries;
  P.Enum("AreaBrush", &S::AreaBrush, &S::SetAreaBrush, bsSolid);
  P.Integer("AreaColor", &S::AreaColor, &S::SetAreaColor, clDefaultColor, &ColorIdents());
  P.Object("AreaLinesPen", &S::AreaLinesPen);
  P.Boolean("Dark3D", &S::Dark3D, &S::SetDark3D, true);
  // The declared default False keeps the files of other writers readable, but an area series starts
  // with its area on: written only when different from False, a series saved with its area off would
  // come back with it on. So the value is always written, in both states.
  P.Boolean("DrawArea", &S::DrawArea, &S::SetDrawArea, false).NoDefault();
  P.Boolean("InvertedStairs", &S::InvertedStairs, &S::SetInvertedStairs, false);
  P.Object("LinePen", &S::LinePen);
  P.Enum("MultiArea", &S::MultiArea, &S::SetMultiArea, maNone);
  P.Boolean("Stairs", &S::Stairs, &S::SetStairs, false);
  P.Object("XValues", &S::XValues);
  P.Object("YValues", &S::YValues);
}

TAreaSeries::TAreaSeries(TComponent* AOwner) : TCustomSeries(AOwner) {
  SetDrawArea(true);
  SetDrawLine(false);
  Pointer()->SetVisible(false);
  FunctionResultAsPoint = false;
}

void TAreaSeries::Assign(const TPersistent* Source) {
  // Stored directly, because SetMultiArea would pass the value on to the other areas of the chart
  // and repaint.
  if (auto* S = dynamic_cast<const TAreaSeries*>(Source)) FMultiArea = S->FMultiArea;
  TCustomSeries::Assign(Source);
  SetDrawArea(true);
  SetDrawLine(true);
  Pointer()->SetVisible(false);
}

void TAreaSeries::SetMultiArea(TMultiArea Value) {
  if (!SetField(FMultiArea, Value)) return;
  if (TCustomAxisPanel* Ch = ParentChart())
    for (TChartSeries* S : Ch->SeriesList()) {
      // Only series that have the field: area series whose class this series' class derives from.
      auto* Area = dynamic_cast<TAreaSeries*>(S);
      // A series of a derived class also updates plain areas, but a plain area does not reach
      // series of derived classes. The field is written directly, so the single Repaint below
      // serves them all.
      if (Area && Area != this && ClassType().InheritsFrom(Area->ClassType())) Area->FMultiArea = Value;
    }
  Repaint();
}

// With 30 beneath the point, V 20 and a total of 200, maStacked places it at 50 and maStacked100
// at 50 * 100 / 200 = 25 percent.
int TAreaSeries::StackedPosition(int ValueIndex, double V) const {
  double Sum = PointOrigin(ValueIndex, false) + V;
  if (FMultiArea == maStacked) return YValueToPos(Sum);
  double Total = PointOrigin(ValueIndex, true);
  // Nothing to share out at this X: the point and its origin sit at zero percent.
  if (Total == 0) return YValueToPos(0);
  return YValueToPos(Sum * 100 / Total);
}

int TAreaSeries::CalcYPos(int ValueIndex) const {
  if (FMultiArea == maNone) return TCustomSeries::CalcYPos(ValueIndex);
  return StackedPosition(ValueIndex, YValues()->Value(ValueIndex));
}

int TAreaSeries::OriginPosition(int ValueIndex) const {
  if (FMultiArea == maNone) return TCustomSeries::OriginPosition(ValueIndex);
  // With nothing added, the result is the point's own base, computed on the same scale as CalcYPos
  // so that base and top fit together.
  return StackedPosition(ValueIndex, 0);
}

double TAreaSeries::MaxYValue() const {
  if (FMultiArea == maStacked100) return 100;
  double M = TCustomSeries::MaxYValue();
  // The series' own maximum is not enough: a value of 20 on a base of 30 reaches 50. A sum that is
  // not a number is passed over, since std::max keeps M when the comparison fails.
  if (FMultiArea == maStacked)
    for (int I = 0; I < Count(); ++I) M = std::max(M, PointOrigin(I, false) + YValues()->Value(I));
  return M;
}

double TAreaSeries::MinYValue() const {
  if (FMultiArea == maStacked100) return 0;
  return TCustomSeries::MinYValue();
}

void TAreaSeries::CalcZOrder() {
  if (FMultiArea == maNone) {
    TCustomSeries::CalcZOrder();
    return;
  }
  // Stacked areas share one depth slot: the chart's current one, without taking a new one.
  if (TCustomAxisPanel* Ch = ParentChart()) ZOrder = Ch->TopZOrder;
}

void TAreaSeries::PrepareLegendCanvas(int, TColor& BackColor, TBrushStyle& BrushStyle) {
  TCustomAxisPanel* Ch = ParentChart();
  if (!Ch) return;
  TVexCanvas3D& C = *Ch->Canvas();
  // Reads the colour from the canvas brush, so the brush must already hold the legend item's
  // colour.
  BackColor = AreaColorOf(C.Brush()->Color());
  C.AssignVisiblePen(*AreaLinesPen());
  BrushStyle = AreaBrush();
}

// Exists for its side effect: initialising the constant registers the three classes before any
// code asks for them by name.
const bool LineSeriesClassesRegistered =
    (RegisterClass(TLineSeries::StaticClass()), RegisterClass(TPointSeries::StaticClass()),
     RegisterClass(TAreaSeries::StaticClass()), true);

}  // namespace vex
