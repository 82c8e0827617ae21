// Line, point and area series: marker geometry, segments, stairs, null points, scrolled starts,
// areas and stacking, 3D ribbons, hit tests, legend symbols and type changes by assignment.
#include <gtest/gtest.h>

#include "support/ChartRoundTrip.h"
#include "support/SpyCanvas3D.h"

#include <memory>
#include <vector>

#include "chart/Chart.h"
#include "engine/ChartErrors.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ObjectText.h"
#include "platform/classes/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "series/LineSeries.h"

namespace vex {
namespace {

using test::TSpyCall;
using test::TSpyCanvas3D;

// Checks line, point and area series by recording what they ask of the canvas and comparing
// operation names and integer arguments, not pictures. A test adds series to a 400 by 300 chart,
// usually fixes the axes, draws, and then builds the expected numbers from the positions the
// series itself reports. Those positions depend on the latest layout, so they are read after
// drawing and read again when something changes the margins. Shape and legend tests call the
// drawing method directly, one test counts real pixels, and the last one works without the fixture
// to send settings through a component stream.
class LineFixture : public ::testing::Test {
 protected:
  // The flat view is the starting point, and tests of the 3D look switch it on themselves. The spy
  // canvas goes in last and takes the place of the chart's own canvas.
  void SetUp() override {
    Chart.SetView3D(false);
    Chart.SetUseBuffer(false);
    Chart.Legend()->SetVisible(false);
    Chart.SetCanvas(std::make_unique<TSpyCanvas3D>());
  }
  // The cast is unchecked, so it holds only while the chart still has the canvas installed by
  // SetUp.
  TSpyCanvas3D& Spy() { return *static_cast<TSpyCanvas3D*>(Chart.Canvas()); }

  // Points are added in the order given, after the series has joined the chart. The fixed red
  // gives the colour checks a known value.
  template <class T>
  T* Add(std::initializer_list<std::pair<double, double>> Points = {}) {
    auto* S = new T(nullptr);
    // The series is created without a component owner, so this vector is what frees it.
    Owned.emplace_back(S);
    S->SetParentChart(&Chart);
    S->SetSeriesColor(clRed);
    for (auto [X, Y] : Points) S->AddXY(X, Y);
    return S;
  }
  // Takes the horizontal range first, then the vertical one. Call it before Draw, since positions
  // read afterwards come from that layout.
  void FixAxes(double X0, double X1, double Y0, double Y1) {
    Chart.BottomAxis()->SetMinMax(X0, X1);
    Chart.LeftAxis()->SetMinMax(Y0, Y1);
  }
  // Draws the chart and keeps only what the series drew.
  void Draw() {
    // Emptying the record here drops whatever was drawn before the series, such as axes and
    // background.
    Chart.OnBeforeDrawSeries = [this](TObject*) { Spy().Reset(); };
    Chart.OnAfterDraw = [this](TObject*) { Spy().Recording = false; };
    Spy().Recording = true;
    Chart.Draw(Bitmap.Canvas(), {0, 0, 400, 300});
    // The hook above switched recording off, so it comes back on for shapes a test draws directly
    // afterwards. The calls already gathered stay for Calls to read.
    Spy().Recording = true;
  }
  // The outer loop runs over the recorded calls, so the result is in drawing order whatever the
  // order of the names in Ops. A name given twice would return its calls twice. The cast is
  // repeated here because Spy() is not const.
  std::vector<TSpyCall> Calls(std::initializer_list<const char*> Ops) const {
    std::vector<TSpyCall> R;
    for (const TSpyCall& C : static_cast<TSpyCanvas3D*>(Chart.Canvas())->Calls)
      for (const char* Op : Ops)
        if (C.Op == Op) R.push_back(C);
    return R;
  }
  // Pixel position of a point according to the current layout; ask for it after Draw, not before.
  static TPoint Pos(const TChartSeries* S, int I) { return {S->CalcXPos(I), S->CalcYPos(I)}; }

  TChart Chart{nullptr};
  TBitmap Bitmap{400, 300};
  // Declared after Chart and therefore destroyed before it, so the series go while their chart
  // still exists.
  std::vector<std::unique_ptr<TChartSeries>> Owned;
};

// ---- pointer ------------------------------------------------------------------------------------

struct TShapeCase {
  TSeriesPointerStyle Style;
  // The calls one shape must make, in order: the operation's name and its integer arguments.
  std::vector<std::pair<std::string, std::vector<int>>> Expected;
};

// Shapes are drawn straight through the pointer, without drawing the chart. Rectangles and lines
// are expected to end one pixel past the edge (55 and 44 for R 54 and B 43), while ellipses and
// polygons take the edges themselves.
TEST_F(LineFixture, PointerShapesIn2D) {
  auto* S = Add<TPointSeries>();
  TSeriesPointer& P = *S->Pointer();
  // Centre (50, 40), half width 4, half height 3: L 46, R 54, T 37, B 43.
  const TShapeCase Cases[] = {
      {psRectangle, {{"Rectangle", {46, 37, 55, 44}}}},
      {psCircle, {{"Ellipse", {46, 37, 54, 43}}}},
      {psTriangle, {{"Polygon", {46, 43, 54, 43, 50, 37}}}},
      {psDownTriangle, {{"Polygon", {46, 37, 54, 37, 50, 43}}}},
      {psCross, {{"VertLine2D", {50, 37, 44}}, {"HorizLine2D", {46, 55, 40}}}},
      {psDiagCross, {{"Line", {46, 37, 55, 44}}, {"Line", {54, 37, 45, 44}}}},
      {psStar,
       {{"VertLine2D", {50, 37, 44}},
        {"HorizLine2D", {46, 55, 40}},
        {"Line", {46, 37, 55, 44}},
        {"Line", {54, 37, 45, 44}}}},
      {psDiamond, {{"Polygon", {46, 40, 50, 37, 54, 40, 50, 43}}}},
      {psSmallDot, {{"SetPixel", {50, 40, static_cast<int>(clBlue)}}}},
  };
  for (const TShapeCase& C : Cases) {
    // Without this the calls of the previous shape would still be there and index 0 would belong
    // to it.
    Spy().Reset();
    P.DrawShape(false, 50, 40, 4, 3, clBlue, C.Style);
    // Stops the test on a wrong count, because the loop below indexes the recorded calls by the
    // expected ones.
    ASSERT_EQ(Spy().Calls.size(), C.Expected.size()) << C.Style;
    for (size_t I = 0; I < C.Expected.size(); ++I) {
      EXPECT_EQ(Spy().Calls[I].Op, C.Expected[I].first) << C.Style;
      EXPECT_EQ(Spy().Calls[I].Args, C.Expected[I].second) << C.Style;
    }
    // Cross lines take the point's colour.
    if (C.Style == psCross || C.Style == psStar) {
      EXPECT_EQ(Spy().Calls[0].PenColor, clBlue);
    }
  }
}

TEST_F(LineFixture, PointerShapesIn3DUseTheSeriesDepth) {
  auto* S = Add<TPointSeries>();
  // The depth is set by hand because no chart drawing comes before DrawShape here. The 5 and 15
  // return in the expected arguments.
  S->DepthStart = 5;
  S->DepthEnd = 15;
  S->SetDark3D(false);
  TSeriesPointer& P = *S->Pointer();
  struct TCase {
    TSeriesPointerStyle Style;
    bool Draw3D;
    std::string Op;
    std::vector<int> Args;
  };
  // Argument order differs between operations. Cube takes left, right, top, bottom (46, 54, 37,
  // 43) and both depths, while the flat shapes take their corners and only the front depth 5. The
  // down triangle is the same pyramid with 43 and 37 swapped. Circle and diamond stay flat even
  // with Draw3D on.
  const TCase Cases[] = {
      {psRectangle, true, "Cube", {46, 54, 37, 43, 5, 15, 0}},
      {psRectangle, false, "RectAtDepth", {46, 37, 55, 44, 5}},
      {psCircle, true, "EllipseAtDepth", {46, 37, 54, 43, 5}},
      {psTriangle, true, "Pyramid", {1, 46, 37, 54, 43, 5, 15, 0}},  // apex at the top
      {psDownTriangle, true, "Pyramid", {1, 46, 43, 54, 37, 5, 15, 0}},
      {psTriangle, false, "TriangleAtDepth", {46, 43, 54, 43, 50, 37, 5}},
      {psDiamond, true, "QuadAtDepth", {46, 40, 50, 37, 54, 40, 50, 43, 5}},
      {psSmallDot, true, "Pixel3D", {50, 40, 5, static_cast<int>(clBlue)}},
      {psCross, true, "VertLineAtDepth", {50, 37, 44, 5}},
  };
  for (const TCase& C : Cases) {
    P.SetDraw3D(C.Draw3D);
    Spy().Reset();
    P.DrawShape(true, 50, 40, 4, 3, clBlue, C.Style);
    ASSERT_FALSE(Spy().Calls.empty());
    // Only the first call is compared, as a shape like the cross needs more than one.
    EXPECT_EQ(Spy().Calls[0].Op, C.Op) << C.Style;
    EXPECT_EQ(Spy().Calls[0].Args, C.Args) << C.Style;
  }
}

TEST_F(LineFixture, PointerSizesBelowOneAreRefusedAndMarginsFollowTheSizes) {
  auto* S = Add<TPointSeries>();
  TSeriesPointer& P = *S->Pointer();
  P.SetHorizSize(5);
  // The inner catch checks the message and throws again, so that the outer macro can check the
  // type. Without the second throw the macro would see no exception and fail.
  EXPECT_THROW(
      {
        try {
          P.SetHorizSize(0);
        } catch (const ChartException& E) {
          EXPECT_STREQ(E.what(), "Pointer size must be greater than zero");
          throw;
        }
      },
      ChartException);
  EXPECT_THROW(P.SetVertSize(-3), ChartException);
  // A refused size leaves the earlier one in place: 5 as set above, and 4 for the height that was
  // never changed.
  EXPECT_EQ(P.HorizSize(), 5);
  EXPECT_EQ(P.VertSize(), 4);

  int L = 2, R = 9, T = 0, B = 0;
  // With a size of 5 the margin needed is 6, so 2 grows to 6 and 9 is already enough.
  P.CalcHorizMargins(L, R);
  EXPECT_EQ(L, 6);  // max(margin, size + 1)
  EXPECT_EQ(R, 9);
  // Unlike the pointer's method, the series' own does not keep the larger incoming value: R goes
  // from 9 to 6. Vertically the size 4 gives 5.
  S->CalcHorizMargins(L, R);
  S->CalcVerticalMargins(T, B);
  EXPECT_EQ(R, 6);
  EXPECT_EQ(T, 5);
  EXPECT_EQ(B, 5);
  // With inflation off the marker asks for no room, so a margin of 0 stays 0.
  P.SetInflateMargins(false);
  L = R = 0;
  S->CalcHorizMargins(L, R);
  EXPECT_EQ(L, 0);
}

TEST_F(LineFixture, PointerCanvasTakesThePointColourWhereItHasNone) {
  auto* S = Add<TPointSeries>();
  TSeriesPointer& P = *S->Pointer();
  P.PrepareCanvas(clLime);
  EXPECT_EQ(Chart.Canvas()->Brush()->Color(), clLime);
  // A brush with a colour of its own keeps it, while a pen set to clDefaultColor takes the colour
  // passed in.
  P.Brush()->SetColor(clNavy);
  P.Pen()->SetColor(clDefaultColor);
  P.PrepareCanvas(clLime);
  EXPECT_EQ(Chart.Canvas()->Brush()->Color(), clNavy);
  EXPECT_EQ(Chart.Canvas()->Pen()->Color(), clLime);
}

// ---- 2D lines -----------------------------------------------------------------------------------

TEST_F(LineFixture, LineJoinsConsecutivePointsAndNullPointsBreakIt) {
  auto* S = Add<TLineSeries>({{0, 10}, {1, 40}, {2, 20}});
  // A null point has its own x and y but must neither end nor start a segment.
  S->AddNullXY(3, 30);
  S->AddXY(4, 50);
  S->AddXY(5, 60);
  FixAxes(0, 5, 0, 100);
  Draw();
  auto Lines = Calls({"Line"});
  // 0-1, 1-2, nothing into or out of the null point 3, 4-5.
  ASSERT_EQ(Lines.size(), 3u);
  // Expected arguments of a segment, left point first. It reads positions when called, so it must
  // run after Draw.
  auto Seg = [&](int A, int B) {
    return std::vector<int>{Pos(S, A).X, Pos(S, A).Y, Pos(S, B).X, Pos(S, B).Y};
  };
  EXPECT_EQ(Lines[0].Args, Seg(0, 1));
  EXPECT_EQ(Lines[1].Args, Seg(1, 2));
  EXPECT_EQ(Lines[2].Args, Seg(4, 5));
  EXPECT_EQ(Lines[0].PenColor, clRed);
  EXPECT_EQ(Lines[0].BrushStyle, bsClear);
}

TEST_F(LineFixture, PointsOnTheSamePixelDrawNoSegment) {
  // The first two points differ by 0.0001 on an axis of length 5, less than a hundredth of a pixel
  // in a chart 400 wide. Of the two possible segments only the one to x = 5 remains.
  Add<TLineSeries>({{0, 10}, {0.0001, 10.0001}, {5, 60}});
  FixAxes(0, 5, 0, 100);
  Draw();
  EXPECT_EQ(Calls({"Line"}).size(), 1u);
}

TEST_F(LineFixture, StairsStepAtTheNewOrThePreviousX) {
  auto* S = Add<TLineSeries>({{0, 10}, {2, 60}});
  FixAxes(0, 2, 0, 100);
  S->SetStairs(true);
  Draw();
  TPoint A = Pos(S, 0), B = Pos(S, 1);
  // All four line operations are collected so that a stray diagonal would break the count of two.
  auto Ops = Calls({"HorizLine2D", "VertLine2D", "LineTo", "Line"});
  ASSERT_EQ(Ops.size(), 2u);
  EXPECT_EQ(Ops[0].Op, "HorizLine2D");
  // A normal stair keeps the old height up to the new x, then LineTo goes on from there to the new
  // point.
  EXPECT_EQ(Ops[0].Args, (std::vector<int>{A.X, B.X, A.Y}));
  EXPECT_EQ(Ops[1].Op, "LineTo");
  EXPECT_EQ(Ops[1].Args, (std::vector<int>{B.X, B.Y}));

  // Inverted stairs change height first, at the old x, and then run across to the new point.
  S->SetInvertedStairs(true);
  Draw();
  Ops = Calls({"HorizLine2D", "VertLine2D", "LineTo", "Line"});
  ASSERT_EQ(Ops.size(), 2u);
  EXPECT_EQ(Ops[0].Op, "VertLine2D");
  EXPECT_EQ(Ops[0].Args, (std::vector<int>{A.X, A.Y, B.Y}));
  EXPECT_EQ(Ops[1].Args, (std::vector<int>{B.X, B.Y}));
}

TEST_F(LineFixture, MarkersComeAfterTheSegmentThatLeavesThem) {
  auto* S = Add<TLineSeries>({{0, 10}, {1, 40}, {2, 20}});
  S->Pointer()->SetVisible(true);
  FixAxes(0, 2, 0, 100);
  Draw();
  std::vector<std::string> Ops;
  for (const TSpyCall& C : Calls({"Line", "Rectangle"})) Ops.push_back(C.Op);
  // A point's marker waits until the segment to the next point is drawn, so it covers both
  // segments that meet there. Nothing leaves the last point, which is why two rectangles end the
  // list.
  EXPECT_EQ(Ops, (std::vector<std::string>{"Line", "Rectangle", "Line", "Rectangle", "Rectangle"}));
  auto Boxes = Calls({"Rectangle"});
  // The left edge lies 4 pixels from the point, the marker's half width.
  EXPECT_EQ(Boxes[0].Args[0], Pos(S, 0).X - 4);
  EXPECT_EQ(Boxes[2].Args[0], Pos(S, 2).X - 4);
  EXPECT_EQ(Boxes[0].BrushColor, clRed);
}

TEST_F(LineFixture, ASingleVisiblePointDrawsOnlyItsMarker) {
  auto* S = Add<TLineSeries>({{5, 50}});
  S->Pointer()->SetVisible(true);
  FixAxes(0, 10, 0, 100);
  Draw();
  EXPECT_TRUE(Calls({"Line"}).empty());
  ASSERT_EQ(Calls({"Rectangle"}).size(), 1u);
}

TEST_F(LineFixture, AScrolledLineEntersAtThePlotEdgeAtTheInterpolatedHeight) {
  auto* S = Add<TLineSeries>({{0, 0}, {10, 100}, {20, 0}});
  FixAxes(5, 20, 0, 100);
  Draw();
  // Point 0 at x = 0 lies before the axis minimum of 5, so point 1 is the first visible one, yet
  // the line must still come in from point 0.
  ASSERT_EQ(S->FirstVisibleIndex, 1);
  auto Lines = Calls({"Line"});
  ASSERT_FALSE(Lines.empty());
  int Edge = Chart.PlotRect.Left;
  // The line at x = 5 is at y = 50.
  EXPECT_EQ(Lines[0].Args, (std::vector<int>{Edge, S->YValueToPos(50), Pos(S, 1).X, Pos(S, 1).Y}));

  // On an inverted axis the line comes in from the right edge, at the same height.
  Chart.BottomAxis()->SetInverted(true);
  Draw();
  Lines = Calls({"Line"});
  EXPECT_EQ(Lines[0].Args[0], Chart.PlotRect.Right);
  EXPECT_EQ(Lines[0].Args[1], S->YValueToPos(50));

  Chart.BottomAxis()->SetInverted(false);
  S->SetStairs(true);
  Draw();
  auto Steps = Calls({"HorizLine2D"});
  ASSERT_FALSE(Steps.empty());
  // A stair is level between points, so it enters at the height of point 0 and not at an
  // interpolated one.
  EXPECT_EQ(Steps[0].Args, (std::vector<int>{Edge, Pos(S, 1).X, Pos(S, 0).Y}));
}

TEST_F(LineFixture, FarOffPointsAreCutAtTheDeviceRangeAndKeepTheMarkers) {
  auto* S = Add<TLineSeries>({{0, 10}, {1, 20}, {2, 1e9}, {3, 30}});
  S->Pointer()->SetVisible(true);
  FixAxes(0, 3, 0, 100);
  Draw();
  auto Lines = Calls({"Line"});
  // Into the far point and out of it: both cut to the safe range, neither dropped.
  ASSERT_EQ(Lines.size(), 3u);
  // Args[3] is where the segment into the far point ends and Args[1] where the one out of it
  // starts. The value is negative because y grows downward and the point lies far above the plot.
  EXPECT_EQ(Lines[1].Args[3], -32766);
  EXPECT_EQ(Lines[2].Args[1], -32766);
  EXPECT_EQ(Lines[2].Args[2], Pos(S, 3).X);
  // Markers of every point on the device: 0, 1 and 3.
  EXPECT_EQ(Calls({"Rectangle"}).size(), 3u);
}

TEST_F(LineFixture, MarksStandAboveTheirPointOnAnArrowOfTheirLength) {
  auto* S = Add<TLineSeries>({{0, 20}, {1, 50}, {2, 30}});
  S->Marks()->SetVisible(true);
  S->Marks()->SetArrowLength(12);
  FixAxes(0, 2, 0, 100);
  Draw();
  // The rectangles can only be mark boxes, as a line's markers are hidden unless switched on.
  // LineTo can only be an arrow, since plain segments use Line.
  auto Boxes = Calls({"Rectangle"});
  auto Arrows = Calls({"LineTo"});
  ASSERT_EQ(Boxes.size(), 3u);
  ASSERT_EQ(Arrows.size(), 3u);
  for (size_t I = 0; I < 3; ++I) {
    TPoint P = Pos(S, static_cast<int>(I));
    SCOPED_TRACE(I);
    // The arrow rises ArrowLength from the point; the box sits on its end, centred over the point.
    EXPECT_EQ(Arrows[I].Args, (std::vector<int>{P.X, P.Y - 12}));
    // The box's bottom is one past its last pixel, hence the extra 1 at the arrow's end.
    EXPECT_EQ(Boxes[I].Args[3], P.Y - 12 + 1);
    // Halving a width can lose half a pixel, so the centre may be off by one.
    EXPECT_NEAR((Boxes[I].Args[0] + Boxes[I].Args[2]) / 2.0, P.X, 1.0);
  }
  // Point series keep their marks on the point (no arrow length).
  auto* Points = Add<TPointSeries>({{0, 20}});
  EXPECT_EQ(Points->Marks()->ArrowLength(), 0);
}

// ---- areas --------------------------------------------------------------------------------------

TEST_F(LineFixture, AreaPiecesRunDownToTheBottomOfTheVerticalAxis) {
  auto* S = Add<TAreaSeries>({{0, 10}, {1, 40}, {2, 20}});
  FixAxes(0, 2, 0, 100);
  S->SetAreaColor(clYellow);
  Draw();
  int Bottom = Chart.LeftAxis()->EndPixel;
  auto Quads = Calls({"QuadAtDepth"});
  ASSERT_EQ(Quads.size(), 2u);
  TPoint A = Pos(S, 0), B = Pos(S, 1);
  // The corners run from the axis bottom under A up to A, across to B and down again; the last
  // number is the depth.
  EXPECT_EQ(Quads[0].Args, (std::vector<int>{A.X, Bottom, A.X, A.Y, B.X, B.Y, B.X, Bottom, 0}));
  EXPECT_EQ(Quads[0].BrushColor, clYellow);
  EXPECT_EQ(Quads[0].PenColor, clBlack);  // the area lines pen
  EXPECT_TRUE(Calls({"Line"}).empty());   // in 2D the outline is the line

  S->SetStairs(true);
  Draw();
  auto Rects = Calls({"RectAtDepth"});
  ASSERT_EQ(Rects.size(), 2u);
  // With stairs each piece is a rectangle at the height of its left point, reaching one pixel past
  // the next x.
  EXPECT_EQ(Rects[0].Args, (std::vector<int>{A.X, Bottom, B.X + 1, A.Y, 0}));
}

TEST_F(LineFixture, AScrolledAreaStartsAtTheRealPreviousPoint) {
  auto* S = Add<TAreaSeries>({{0, 0}, {10, 100}, {20, 0}});
  FixAxes(5, 20, 0, 100);
  Draw();
  auto Quads = Calls({"QuadAtDepth"});
  ASSERT_FALSE(Quads.empty());
  // An area piece is not cut at the plot edge as a line is. Its second corner is point 0 itself,
  // left of the axis minimum.
  EXPECT_EQ(Quads[0].Args[2], Pos(S, 0).X);
  EXPECT_EQ(Quads[0].Args[3], Pos(S, 0).Y);
}

TEST_F(LineFixture, StackedAreasSitOnTheAreasBefore) {
  auto* A = Add<TAreaSeries>({{0, 10}, {1, 20}});
  auto* B = Add<TAreaSeries>({{0, 30}, {1, 20}});
  // A line among the areas must not count in the stack: with its 5 the total at x = 0 would be 45
  // instead of 40.
  auto* Line = Add<TLineSeries>({{0, 5}, {1, 5}});
  B->SetMultiArea(maStacked);
  // The setting is shared by every area series of the chart, and only by them.
  EXPECT_EQ(A->MultiArea(), maStacked);
  EXPECT_DOUBLE_EQ(B->MaxYValue(), 40);  // 10+30 and 20+20
  FixAxes(0, 1, 0, 100);
  Draw();
  EXPECT_EQ(B->CalcYPos(0), B->YValueToPos(40));
  // B stands on A's top: its origin at x = 0 is A's 10 and its own top is 10 + 30 = 40.
  EXPECT_EQ(B->OriginPosition(0), B->YValueToPos(10));
  EXPECT_EQ(A->OriginPosition(0), A->YValueToPos(0));

  // Set through the other series this time, to show that sharing works both ways.
  A->SetMultiArea(maStacked100);
  EXPECT_EQ(B->MultiArea(), maStacked100);
  EXPECT_DOUBLE_EQ(B->MaxYValue(), 100);
  EXPECT_DOUBLE_EQ(B->MinYValue(), 0);
  EXPECT_EQ(A->CalcYPos(0), A->YValueToPos(25));  // 10 of 40
  EXPECT_EQ(B->CalcYPos(0), B->YValueToPos(100));
  // At x = 1 both values are 20, so A fills the lower half and B starts at 50 percent.
  EXPECT_EQ(B->OriginPosition(1), B->YValueToPos(50));
  (void)Line;
}

// At x = 0 both values are 0, so a share would mean dividing by zero; top and origin must both
// land on 0. At x = 1 the total is 40 and B still reaches 100.
TEST_F(LineFixture, StackingInPercentWithAZeroTotalStaysAtZero) {
  auto* A = Add<TAreaSeries>({{0, 0}, {1, 10}});
  auto* B = Add<TAreaSeries>({{0, 0}, {1, 30}});
  A->SetMultiArea(maStacked100);
  FixAxes(0, 1, 0, 100);
  Draw();
  EXPECT_EQ(B->CalcYPos(0), B->YValueToPos(0));
  EXPECT_EQ(B->OriginPosition(0), B->YValueToPos(0));
  EXPECT_EQ(B->CalcYPos(1), B->YValueToPos(100));
}

TEST_F(LineFixture, StackedAreasShareOneDepthSlotIn3D) {
  Chart.SetView3D(true);
  auto* A = Add<TAreaSeries>({{0, 10}, {1, 20}});
  auto* B = Add<TAreaSeries>({{0, 30}, {1, 20}});
  Draw();
  // ZOrder is compared after a drawing, both before and after stacking. Areas that are not stacked
  // each have a slot of their own.
  EXPECT_NE(A->ZOrder, B->ZOrder);
  A->SetMultiArea(maStacked);
  Draw();
  EXPECT_EQ(A->ZOrder, B->ZOrder);
}

// ---- 3D -----------------------------------------------------------------------------------------

TEST_F(LineFixture, In3DALineIsARibbonAcrossTheSeriesDepth) {
  Chart.SetView3D(true);
  auto* S = Add<TLineSeries>({{0, 50}, {1, 55}, {2, 0}, {3, 100}});
  FixAxes(0, 3, 0, 100);
  Draw();
  auto Planes = Calls({"DepthPlane"});
  ASSERT_EQ(Planes.size(), 3u);
  TPoint P0 = Pos(S, 0), P1 = Pos(S, 1);
  // Each ribbon piece is given with its right point first, then its left one, then the front and
  // back depth.
  EXPECT_EQ(Planes[0].Args, (std::vector<int>{P1.X, P1.Y, P0.X, P0.Y, S->DepthStart, S->DepthEnd}));
  EXPECT_EQ(Planes[0].BrushColor, clRed);
  // A ribbon rising more steeply than 45 degrees shows its darker underside.
  TPoint P2 = Pos(S, 2), P3 = Pos(S, 3);
  // Guards the colour check below: if the layout made this segment flatter than 45 degrees in
  // pixels, the darker colour would not be due.
  ASSERT_GT(static_cast<double>(P2.Y - P3.Y) / (P3.X - P2.X), 1.0);
  EXPECT_EQ(Planes[2].BrushColor, DarkenColor(clRed, 64));
  EXPECT_TRUE(Calls({"Line"}).empty());

  S->SetLineHeight(6);
  Draw();
  auto Bands = Calls({"QuadAcrossDepth"});
  ASSERT_EQ(Bands.size(), 3u);
  // A line height of 6 adds a band whose lower corners lie 6 pixels under the points. Both depths
  // are DepthStart, so the band stands upright at the front.
  EXPECT_EQ(Bands[0].Args, (std::vector<int>{P1.X, P1.Y, P0.X, P0.Y, P0.X, P0.Y + 6, P1.X, P1.Y + 6,
                                             S->DepthStart, S->DepthStart}));
  EXPECT_EQ(Calls({"SideFace"}).size(), 1u);  // the end cap at the last point

  // A clear line brush leaves out ribbon and band, and no plain line takes their place.
  S->SetLineBrush(bsClear);
  Draw();
  EXPECT_TRUE(Calls({"DepthPlane", "Line", "QuadAcrossDepth"}).empty());
}

TEST_F(LineFixture, In3DAnAreaHasItsTopFrontAndEndSide) {
  Chart.SetView3D(true);
  auto* S = Add<TAreaSeries>({{0, 10}, {1, 40}});
  FixAxes(0, 1, 0, 100);
  Draw();
  EXPECT_EQ(Calls({"DepthPlane"}).size(), 1u);
  EXPECT_EQ(Calls({"QuadAtDepth"}).size(), 1u);
  auto Sides = Calls({"SideFace"});
  ASSERT_EQ(Sides.size(), 1u);
  // The end side stands at the last point, where no further piece would cover it.
  EXPECT_EQ(Sides[0].Args[0], Pos(S, 1).X);
}

// ---- clicks -------------------------------------------------------------------------------------

TEST_F(LineFixture, ClicksHitMarkersAndSegments) {
  auto* Line = Add<TLineSeries>({{0, 0}, {10, 100}});
  FixAxes(0, 10, 0, 100);
  Draw();
  TPoint A = Pos(Line, 0), B = Pos(Line, 1);
  TPoint Mid{(A.X + B.X) / 2, (A.Y + B.Y) / 2};
  EXPECT_EQ(Line->Clicked(A.X, A.Y), 0);
  EXPECT_EQ(Line->Clicked(Mid.X, Mid.Y), 0);  // the segment answers with its left point
  EXPECT_EQ(Line->Clicked(Mid.X, Mid.Y - 20), -1);

  // Switched off so that only the point series is drawn and clicked from here on.
  Line->SetActive(false);
  auto* Points = Add<TPointSeries>({{0, 0}, {10, 100}});
  std::vector<int> Clicked;
  Points->OnClickPointer = [&](TCustomSeries*, int I, int, int) { Clicked.push_back(I); };
  Draw();
  // The markers widen the axis margins: positions change.
  A = Pos(Points, 0), B = Pos(Points, 1), Mid = {(A.X + B.X) / 2, (A.Y + B.Y) / 2};
  EXPECT_EQ(Points->Clicked(Mid.X, Mid.Y), -1);  // between the markers
  // The marker reaches 4 pixels each way and the border itself does not count: an offset of 3
  // hits, 4 misses.
  EXPECT_EQ(Points->Clicked(B.X + 3, B.Y - 3), 1);
  EXPECT_EQ(Points->Clicked(B.X + 4, B.Y), -1);  // the test is strict
  // Three clicks were tried but the event ran once, with the index of the marker that was hit.
  EXPECT_EQ(Clicked, std::vector<int>{1});
}

TEST_F(LineFixture, In3DTheRibbonAnswersClicksAcrossItsDepth) {
  Chart.SetView3D(true);
  auto* S = Add<TLineSeries>({{0, 20}, {10, 80}});
  FixAxes(0, 10, 0, 100);
  Draw();
  int D = Chart.SeriesDepth;
  // A very thin ribbon would put the shifted click almost on the front line and prove nothing
  // about depth.
  ASSERT_GT(D, 4);
  TPoint A = Pos(S, 0), B = Pos(S, 1);
  // Depth runs to the right and up on the screen, so half of D both ways lands in the middle of
  // the ribbon.
  TPoint Mid{(A.X + B.X) / 2 + D / 2, (A.Y + B.Y) / 2 - D / 2};
  EXPECT_EQ(S->Clicked(Mid.X, Mid.Y), 0);
  EXPECT_EQ(S->Clicked(Mid.X, Mid.Y + D + 10), -1);
}

TEST_F(LineFixture, ClicksInsideAnAreaPiece) {
  auto* S = Add<TAreaSeries>({{0, 50}, {10, 50}});
  FixAxes(0, 10, 0, 100);
  Draw();
  TPoint A = Pos(S, 0), B = Pos(S, 1);
  // Halfway between the area's top and the axis bottom, well away from the outline.
  int Below = (A.Y + Chart.LeftAxis()->EndPixel) / 2;
  EXPECT_EQ(S->Clicked((A.X + B.X) / 2, Below), 0);
  EXPECT_EQ(S->Clicked((A.X + B.X) / 2, A.Y - 10), -1);
}

TEST_F(LineFixture, ClicksAfterClearFindNothing) {
  auto* S = Add<TLineSeries>({{0, 0}, {10, 100}});
  FixAxes(0, 10, 0, 100);
  Draw();
  TPoint A = Pos(S, 0);
  // The positions from the last drawing must not answer once the points are gone.
  S->Clear();
  EXPECT_EQ(S->Clicked(A.X, A.Y), -1);
}

// ---- legend -------------------------------------------------------------------------------------

TEST_F(LineFixture, LegendSymbolsShowLineAndMarker) {
  auto* S = Add<TLineSeries>({{0, 0}, {1, 1}});
  S->Pointer()->SetVisible(true);
  S->Pointer()->SetStyle(psCircle);
  S->Pointer()->SetHorizSize(10);
  // The event asks for diamonds while the pointer's own style is a circle, so the two places that
  // draw markers can be told apart.
  S->OnGetPointerStyle = [](TChartSeries*, int) { return psDiamond; };
  Spy().Reset();
  S->DrawLegendShape(-1, TRect{10, 10, 40, 22});
  auto Ops = Spy().Ops();
  ASSERT_EQ(Ops.size(), 2u);
  EXPECT_EQ(Spy().Calls[0].Op, "HorizLine2D");
  // The line spans the box at its middle height, (10 + 22) / 2 = 16.
  EXPECT_EQ(Spy().Calls[0].Args, (std::vector<int>{10, 40, 16}));
  // The marker keeps its own style in the legend, limited to a third of the box with a line.
  EXPECT_EQ(Spy().Calls[1].Op, "Ellipse");
  // The box is 30 by 12, so the half sizes may be at most 10 and 4. Around the centre (25, 16)
  // that gives 15 to 35 and 12 to 20.
  EXPECT_EQ(Spy().Calls[1].Args, (std::vector<int>{15, 12, 35, 20}));

  // In the chart the event decides.
  FixAxes(0, 1, 0, 1);
  Draw();
  // One diamond for each of the two points.
  EXPECT_EQ(Calls({"Polygon"}).size(), 2u);
  EXPECT_TRUE(Calls({"Ellipse"}).empty());

  S->Pointer()->SetVisible(false);
  Spy().Reset();
  S->DrawLegendShape(-1, TRect{10, 10, 40, 22});
  ASSERT_EQ(Spy().Calls.size(), 1u);
  EXPECT_EQ(Spy().Calls[0].Op, "HorizLine2D");
  EXPECT_EQ(Spy().Calls[0].PenColor, clRed);

  Chart.SetView3D(true);
  Spy().Reset();
  S->DrawLegendShape(-1, TRect{10, 10, 40, 22});
  // In 3D the symbol is a filled rectangle instead of a thin line.
  EXPECT_EQ(Spy().Ops(), std::vector<std::string>{"FillRect"});
}

// ---- assignment and construction ----------------------------------------------------------------

TEST_F(LineFixture, EachTypeKeepsItsCharacterAfterAssign) {
  auto* Points = Add<TPointSeries>({{0, 1}, {1, 2}});
  EXPECT_TRUE(Points->Pointer()->Visible());
  EXPECT_FALSE(Points->DrawLine());
  EXPECT_FALSE(Points->LineClickable());
  EXPECT_EQ(Points->Marks()->ArrowLength(), 0);
  // Stairs and marker size are ordinary settings that Assign must carry over, unlike marker
  // visibility and line drawing, which belong to the type.
  Points->SetStairs(true);
  Points->Pointer()->SetHorizSize(7);

  auto* Line = Add<TLineSeries>();
  Line->Assign(Points);
  EXPECT_FALSE(Line->Pointer()->Visible());
  EXPECT_TRUE(Line->DrawLine());
  EXPECT_TRUE(Line->Stairs());
  EXPECT_EQ(Line->Pointer()->HorizSize(), 7);
  EXPECT_EQ(Line->Count(), 2);
  EXPECT_EQ(Line->SeriesColor(), clRed);

  auto* Area = Add<TAreaSeries>();
  auto* Stacked = Add<TAreaSeries>();
  Stacked->SetMultiArea(maStacked100);
  // Area and Stacked share a chart, so this resets the mode for both and the result below can only
  // come from Assign.
  Area->SetMultiArea(maNone);
  // Has no chart, so setting its mode does not touch the areas already there.
  auto* Other = new TAreaSeries(nullptr);
  Owned.emplace_back(Other);
  Other->SetMultiArea(maStacked);
  Area->Assign(Other);
  EXPECT_EQ(Area->MultiArea(), maStacked);
  EXPECT_TRUE(Area->DrawArea());
  EXPECT_TRUE(Area->DrawLine());

  auto* Back = Add<TPointSeries>();
  Back->Assign(Line);
  EXPECT_TRUE(Back->Pointer()->Visible());
  EXPECT_FALSE(Back->LineClickable());
}

TEST_F(LineFixture, GalleryPointsGrowAndTheSecondSeriesGetsTriangles) {
  auto* A = Add<TPointSeries>();
  auto* B = Add<TPointSeries>();
  // Both series are in the same chart, and the triangle goes to the second one there; alone, B
  // would have no first series to differ from.
  A->PrepareForGallery(true);
  B->PrepareForGallery(true);
  EXPECT_EQ(A->Pointer()->HorizSize(), 6);
  EXPECT_EQ(A->Pointer()->Style(), psRectangle);
  EXPECT_EQ(B->Pointer()->Style(), psTriangle);
  EXPECT_EQ(B->Pointer()->VertSize(), 6);
}

TEST_F(LineFixture, ADrawnLineChartLooksLikeOne) {
  Chart.SetView3D(false);
  auto* S = Add<TLineSeries>();
  // The values jump (0, 37, 74, 11, 48 and so on), which makes long steep segments and plenty of
  // red pixels.
  for (int I = 0; I < 20; ++I) S->AddXY(I, (I * 37) % 100);
  S->Pointer()->SetVisible(true);
  S->LinePen()->SetWidth(2);
  Draw();
  // The line is drawn in the series colour inside the plot; nothing red outside it.
  int Red = 0, Outside = 0;
  for (int Y = 0; Y < 300; ++Y)
    for (int X = 0; X < 400; ++X)
      if (Bitmap.Canvas()->GetPixel(X, Y) == clRed) {
        ++Red;
        TRect P = Chart.PlotRect;
        // Five pixels of slack leave room for markers on points at the very edge of the plot.
        if (X < P.Left - 5 || X > P.Right + 5 || Y < P.Top - 5 || Y > P.Bottom + 5) ++Outside;
      }
  EXPECT_GT(Red, 500);
  EXPECT_EQ(Outside, 0);
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

TEST(LineSeriesStream, SettingsTravelThroughTheComponentStream) {
  TComponent Form(nullptr);
  auto* Chart = new TChart(&Form);
  Chart->SetName("Chart1");
  // Chart and series are owned by the form, so nothing here is deleted by hand. The names matter
  // because the text below identifies each object by its name.
  auto* S = new TLineSeries(&Form);
  S->SetName("Series1");
  S->SetParentChart(Chart);
  S->SetStairs(true);
  S->LinePen()->SetWidth(3);
  S->Pointer()->SetStyle(psDiamond);
  S->Pointer()->SetHorizSize(6);
  auto* A = new TAreaSeries(&Form);
  A->SetName("Series2");
  A->SetParentChart(Chart);
  A->SetMultiArea(maStacked);
  std::string Text = ComponentToText(*Chart);
  EXPECT_NE(Text.find("object Series1: TLineSeries"), std::string::npos) << Text;
  EXPECT_NE(Text.find("Pointer.Style = psDiamond"), std::string::npos) << Text;
  // Stored whatever their value: a reader must not rely on the defaults of another version.
  EXPECT_NE(Text.find("Pointer.Visible = False"), std::string::npos) << Text;
  EXPECT_NE(Text.find("DrawArea = True"), std::string::npos) << Text;

  TComponent Form2(nullptr);
  // A second form receives the copy, keeping its components apart from the originals of the same
  // names.
  TChart* Chart2 = test::ReadBackChart(*Chart, Form2);
  ASSERT_EQ(Chart2->SeriesCount(), 2);
  // The cast shows that the reader created the right class again, not just some series, and that
  // the order was kept.
  auto* S2 = dynamic_cast<TLineSeries*>(Chart2->GetSeries(0));
  ASSERT_NE(S2, nullptr);
  EXPECT_TRUE(S2->Stairs());
  EXPECT_EQ(S2->LinePen()->Width(), 3);
  EXPECT_EQ(S2->Pointer()->Style(), psDiamond);
  EXPECT_EQ(S2->Pointer()->HorizSize(), 6);
  EXPECT_FALSE(S2->Pointer()->Visible());
  auto* A2 = dynamic_cast<TAreaSeries*>(Chart2->GetSeries(1));
  ASSERT_NE(A2, nullptr);
  EXPECT_EQ(A2->MultiArea(), maStacked);
}

}  // namespace
}  // namespace vex
