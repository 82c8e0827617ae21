// Shape series: the rectangle of each point style, every shape style in 2D and 3D, shapes with too
// few or too many points, points on one pixel, values that are not numbers or far too large, the
// text and its colour, clicks inside each outline, and the two "Style" entries of its stream.
#include <gtest/gtest.h>

#include "MoreSeriesFixture.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/classes/Filer.h"
#include "platform/classes/Stream.h"
#include "series/ShapeSeries.h"

namespace vex {
namespace {

// Checks a series that draws one shape between its two points. Most tests take a shape from
// ShapeFixture, whose axes are fixed at 0 to 10, call Draw, and compare the calls and texts the
// spy canvas recorded with pixels worked out from the axes or from GetShapeRect. The records start
// afresh with each Draw, so a changed setting shows there after another one, whereas GetShapeRect
// and Clicked answer from the current settings at once. The ChartShape tests at the end do without
// the fixture and cover streams, copies and sample data.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

class ShapeFixture : public test::MoreSeriesFixture {
 protected:
  // A shape in axis units from (2, 8) to (6, 2) on axes from 0 to 10.
  TChartShape* Shape(TChartShapeStyle Style = chasRectangle) {
    auto* S = Add<TChartShape>();
    S->SetStyle(Style);
    S->SetX0(2);
    // Axis values grow upwards and pixels downwards, so the 8 of point 0 becomes the top edge and
    // the 2 of point 1 the bottom.
    S->SetY0(8);
    S->SetX1(6);
    S->SetY1(2);
    FixAxes(0, 10, 0, 10);
    return S;
  }
  // A failing GetShapeRect is reported with EXPECT_TRUE because GoogleTest's ASSERT macros cannot
  // be used in a function that returns a value. The test therefore runs on after such a failure.
  TRect RectOf(TChartShape* S) {
    TRect R;
    EXPECT_TRUE(S->GetShapeRect(R));
    return R;
  }
};

TEST_F(ShapeFixture, TheRectangleComesFromThePointsInEachWayOfReadingThem) {
  auto* S = Shape();
  Draw();
  TRect Axis = RectOf(S);
  EXPECT_EQ(Axis, TRect(Chart.BottomAxis()->CalcPosValue(2), Chart.LeftAxis()->CalcPosValue(8),
                        Chart.BottomAxis()->CalcPosValue(6), Chart.LeftAxis()->CalcPosValue(2)));
  S->SetXYStyle(xysPixels);
  // Fractions are dropped, not rounded: 120.9 gives 120 and 90.99 gives 90. The corners are also
  // put in order, since X0 lies to the right of X1 here and Left must still come out as 40.
  S->SetX0(120.9);
  S->SetY0(30.2);
  S->SetX1(40.5);
  S->SetY1(90.99);
  EXPECT_EQ(RectOf(S), TRect(40, 30, 120, 90));
  // Point 0 in axis units, point 1 a size in pixels: 50 to the right and 30 up.
  S->SetXYStyle(xysAxisOrigin);
  S->SetX0(2);
  S->SetY0(8);
  S->SetX1(50);
  // The size is signed: -30 puts the second corner above the first, so T - 30 becomes the top edge
  // and T the bottom.
  S->SetY1(-30);
  int L = Chart.BottomAxis()->CalcPosValue(2), T = Chart.LeftAxis()->CalcPosValue(8);
  EXPECT_EQ(RectOf(S), TRect(L, T - 30, L + 50, T));
}

TEST_F(ShapeFixture, ValuesThatAreNotNumbersOrTooLargeNeverReachTheDevice) {
  auto* S = Shape(chasCircle);
  S->SetXYStyle(xysPixels);
  S->SetX0(-1e300);
  S->SetX1(1e300);
  // Positions are held within 1000000000 either way, which fits an int; converting 1e300 straight
  // to int would be undefined.
  EXPECT_EQ(RectOf(S).Left, -1000000000);
  EXPECT_EQ(RectOf(S).Right, 1000000000);
  S->SetXYStyle(xysAxisOrigin);
  // X0 is still -1e300. From a position held at -1000000000, adding the full size gives
  // 4000000000, which is then cut to 1000000000. Cutting the size before adding it would give 0
  // instead.
  S->SetX1(5e9);  // a size that would overflow the position it is added to
  EXPECT_EQ(RectOf(S).Right, 1000000000);
  ASSERT_NO_THROW(Draw());
  // A single NaN among the four coordinates is enough: there is no rectangle, and with it neither
  // an ellipse nor a hit.
  S->SetY1(NaN);
  TRect R;
  EXPECT_FALSE(S->GetShapeRect(R));
  Draw();
  EXPECT_TRUE(Calls("Ellipse").empty());
  EXPECT_EQ(S->Clicked(100, 100), -1);
}

TEST_F(ShapeFixture, EveryStyleDrawsItsOutlineIn2DAnd3D) {
  struct TCase {
    TChartShapeStyle Style;
    // The canvas calls expected in 2D and in 3D, in the order they are made. The lists are
    // compared whole, so a call too many fails as surely as a missing one, and a style that
    // changes its drawing order needs its entry changed too.
    std::vector<std::string> Flat, Deep;
  };
  const TCase Cases[] = {
      {chasRectangle, {"Rectangle"}, {"RectAtDepth"}},
      {chasCircle, {"Ellipse"}, {"EllipseAtDepth"}},
      {chasVertLine, {"VertLine2D"}, {"VertLineAtDepth"}},
      {chasHorizLine, {"HorizLine2D"}, {"HorizLineAtDepth"}},
      {chasTriangle, {"Polygon"}, {"TriangleAtDepth"}},
      {chasInvertTriangle, {"Polygon"}, {"TriangleAtDepth"}},
      {chasLine, {"Line"}, {"LineAtDepth"}},
      {chasDiamond, {"Polygon"}, {"QuadAtDepth"}},
      {chasCube, {"Rectangle"}, {"Cube"}},
      {chasCross, {"VertLine2D", "HorizLine2D"}, {"VertLineAtDepth", "HorizLineAtDepth"}},
      {chasDiagCross, {"Line", "Line"}, {"LineAtDepth", "LineAtDepth"}},
      {chasStar,
       {"VertLine2D", "HorizLine2D", "Line", "Line"},
       {"VertLineAtDepth", "HorizLineAtDepth", "LineAtDepth", "LineAtDepth"}},
      {chasPyramid, {"Polygon"}, {"Pyramid"}},
      {chasInvertPyramid, {"Polygon"}, {"Pyramid"}},
  };
  auto* S = Shape();
  for (const TCase& C : Cases)
    for (bool In3D : {false, true}) {
      // Names the style and the view in a failure message, as the same check runs for each pair in
      // the loops.
      SCOPED_TRACE(std::string(EnumInfo<TChartShapeStyle>().NameOf(C.Style)) + (In3D ? " 3D" : " 2D"));
      Chart.SetView3D(In3D);
      S->SetStyle(C.Style);
      Draw();
      EXPECT_EQ(Spy().Ops(), In3D ? C.Deep : C.Flat);
    }
  // The geometry of a few, in 2D.
  Chart.SetView3D(false);
  // Drawn once in 2D before the rectangle is read, so that R does not come from the layout of the
  // last 3D drawing.
  Draw();
  const TRect R = RectOf(S);
  const int CX = (R.Left + R.Right) / 2, CY = (R.Top + R.Bottom) / 2;
  S->SetStyle(chasTriangle);
  Draw();
  // The corners go from the left end of the base over the tip to the right end. The comparison
  // depends on this order, as it does for the diamond below, which runs left, top, right, bottom.
  EXPECT_EQ(Calls("Polygon")[0].Args, (std::vector<int>{R.Left, R.Bottom, CX, R.Top, R.Right, R.Bottom}));
  S->SetStyle(chasDiamond);
  Draw();
  EXPECT_EQ(Calls("Polygon")[0].Args, (std::vector<int>{R.Left, CY, CX, R.Top, R.Right, CY, CX, R.Bottom}));
  S->SetStyle(chasRectangle);
  S->SetRoundRectangle(true);
  Draw();
  EXPECT_EQ(Calls("RoundRect")[0].Args, (std::vector<int>{R.Left, R.Top, R.Right, R.Bottom, 12, 12}));
  // A filled rectangle, covering its right and bottom edge as the 3D face does.
  S->SetRoundRectangle(false);
  Draw();
  EXPECT_EQ(Calls("Rectangle")[0].Args, (std::vector<int>{R.Left, R.Top, R.Right + 1, R.Bottom + 1}));
  EXPECT_EQ(Calls("Rectangle")[0].BrushStyle, bsSolid);
  S->SetTransparent(true);
  Draw();
  EXPECT_EQ(Calls("Rectangle")[0].BrushStyle, bsClear);
  // Transparent cubes and pyramids have no dark sides.
  Chart.SetView3D(true);
  S->SetStyle(chasCube);
  Draw();
  EXPECT_EQ(Calls("Cube")[0].Args.back(), 0);
}

TEST_F(ShapeFixture, OnlyAShapeTouchingThePlotIsDrawnAndThenWhole) {
  auto* S = Shape(chasCircle);
  // Both ends lie left of the axis minimum of 0, so no part of the circle touches the plot.
  S->SetX0(-20);
  S->SetX1(-10);
  Draw();
  EXPECT_TRUE(Calls("Ellipse").empty());
  S->SetX1(3);  // reaches into the plot from the left
  Draw();
  auto E = Calls("Ellipse");
  ASSERT_EQ(E.size(), 1u);
  // The left edge stays at -20 instead of being cut off at 0, because an ellipse fitted into a
  // shortened rectangle would have another form.
  EXPECT_EQ(E[0].Args[0], Chart.BottomAxis()->CalcPosValue(-20));
  // A line of no width on the plot is drawn too.
  S->SetStyle(chasVertLine);
  // Equal X values give a rectangle of width 0. A check for touching the plot that asked for a
  // positive area would lose this line.
  S->SetX0(5);
  S->SetX1(5);
  Draw();
  EXPECT_EQ(Calls("VertLine2D").size(), 1u);
}

TEST_F(ShapeFixture, ShapesWithoutExactlyTwoPointsDrawNothingAndKeepTheirDefaults) {
  auto* S = Shape();
  // A new shape already has two points, so this makes three.
  S->AddXY(7, 7);
  Draw();
  EXPECT_TRUE(Spy().Calls.empty());
  EXPECT_EQ(S->Clicked(Chart.BottomAxis()->CalcPosValue(4), Chart.LeftAxis()->CalcPosValue(5)), -1);
  // Point 0 still holds 2, but without exactly two points the getter gives its default of 20.
  EXPECT_EQ(S->X0(), 20);
  // The last point goes first, so that index 1 still means the original second point in the next
  // call.
  S->Delete(2);
  S->Delete(1);
  ASSERT_EQ(S->Count(), 1);
  EXPECT_EQ(S->X1(), 100);
  EXPECT_EQ(S->Y1(), 100);
  // The setter must neither add the absent point nor write to the one that is left, whose X stays
  // 2.
  S->SetX1(42);  // there is no point 1 to move
  EXPECT_EQ(S->Count(), 1);
  EXPECT_EQ(S->XValues()->Value(0), 2);
  Draw();
  EXPECT_TRUE(Spy().Calls.empty());
  TRect R;
  EXPECT_FALSE(S->GetShapeRect(R));
  // With no default value stored, a stream of it reads back.
  TMemoryStream Bytes;
  WriteComponent(Bytes, *S);
  EXPECT_EQ(Bytes.ToString().find("X1"), std::string::npos);
}

TEST_F(ShapeFixture, BothPointsOnOnePixelDrawOnlyTheTextAndAreNeverHit) {
  auto* S = Shape(chasCircle);
  S->SetX1(2);
  S->SetY1(8);
  S->SetText({"here"});
  Draw();
  EXPECT_TRUE(Spy().Calls.empty());
  ASSERT_EQ(Spy().TextsDrawn(), std::vector<std::string>{"here"});
  // A rectangle without any extent still counts as valid here, so a true result from GetShapeRect
  // does not mean that an outline is drawn.
  const TRect R = RectOf(S);
  for (TChartShapeStyle St :
       {chasRectangle, chasCircle, chasLine, chasHorizLine, chasTriangle, chasDiamond}) {
    S->SetStyle(St);
    // The pixel itself and its eight neighbours are tried. A line of no length is the delicate
    // case, since a tolerance around it would catch clicks right beside the point.
    for (int DX = -1; DX <= 1; ++DX)
      for (int DY = -1; DY <= 1; ++DY) EXPECT_EQ(S->Clicked(R.Left + DX, R.Top + DY), -1) << St;
  }
}

TEST_F(ShapeFixture, TextLinesAreAlignedInsideTheShapeAndNeverTheColourOfTheFill) {
  auto* S = Shape();
  // The line break at the end starts a further, empty line, hence three entries from two words.
  S->SetTextString("one\nthree\n");
  EXPECT_EQ(S->Text(), (std::vector<std::string>{"one", "three", ""}));
  S->SetText({"one", "three"});
  S->Pen()->SetWidth(2);
  Draw();
  const TRect R = RectOf(S);
  const int CX = (R.Left + R.Right) / 2, CY = (R.Top + R.Bottom) / 2;
  TVexCanvas3D& C = *Chart.Canvas();
  // The shape's font has to be on the canvas before measuring, or the widths and the height would
  // belong to whatever font was used last.
  Chart.AssignCanvasFont(*S->Font());
  const int H = C.FontHeight(), W1 = C.TextWidth("one"), W3 = C.TextWidth("three");
  auto& T = Spy().Texts;
  ASSERT_EQ(T.size(), 2u);
  // Two lines make a block 2 * H high, centred on CY: the first line starts at CY - H and the
  // second at CY. Each is centred on CX by its own width.
  EXPECT_EQ(T[0].At, TPoint(CX - W1 / 2, CY - H));
  EXPECT_EQ(T[1].At, TPoint(CX - W3 / 2, CY));
  EXPECT_EQ(T[0].Z, S->DepthStart);
  S->SetAlignment(taLeftJustify);
  Draw();
  // The 2 is the pen's width set above and the 4 a gap, so the text starts 6 pixels inside the
  // left edge. On the right it ends 6 pixels before the edge, which is why the width of the word
  // is taken off there.
  EXPECT_EQ(Spy().Texts[1].At.X, R.Left + 2 + 4);
  S->SetAlignment(taRightJustify);
  Draw();
  EXPECT_EQ(Spy().Texts[1].At.X, R.Right - 2 - W3 - 4);
  // Black on black turns white, white on white black; other colours stay.
  struct {
    TColor Brush, Font, Drawn;
  } const Cases[] = {{clBlack, clBlack, clWhite},
                     {clWhite, clWhite, clBlack},
                     {clRed, clRed, clBlack},
                     {clWhite, clBlack, clBlack}};
  // What counts is whether the two colours are equal: red on red turns black too, while black on
  // white is left as it is.
  for (const auto& K : Cases) {
    S->Brush()->SetColor(K.Brush);
    S->Font()->SetColor(K.Font);
    Draw();
    EXPECT_EQ(Spy().Texts[0].FontColor, K.Drawn) << K.Brush << " " << K.Font;
  }
}

TEST_F(ShapeFixture, AClickHitsInsideTheOutlineOnly) {
  auto* S = Shape();
  Draw();
  const TRect R = RectOf(S);
  const int CX = (R.Left + R.Right) / 2, CY = (R.Top + R.Bottom) / 2;
  // In must hit and Out must miss. For the circle, the diamond and the upright triangle, Out lies
  // 2 pixels inside a corner of the bounding rectangle, so testing that rectangle alone would
  // fail.
  struct {
    TChartShapeStyle Style;
    TPoint In, Out;
  } const Cases[] = {
      {chasRectangle, {R.Left, R.Top}, {R.Right, CY}},  // the right and bottom edges are outside
      {chasCube, {R.Right - 1, R.Bottom - 1}, {CX, R.Bottom}},
      {chasCircle, {CX, CY}, {R.Left + 2, R.Top + 2}},
      {chasTriangle, {CX, R.Bottom - 2}, {R.Left + 2, R.Top + 2}},
      {chasPyramid, {CX, R.Top + 5}, {R.Right - 2, R.Top + 2}},
      {chasInvertTriangle, {CX, R.Top + 2}, {CX, R.Bottom + 1}},
      {chasInvertPyramid, {CX, R.Bottom - 5}, {R.Left + 2, R.Bottom - 2}},
      {chasDiamond, {CX, CY}, {R.Left + 2, R.Top + 2}},
      {chasVertLine, {CX, CY}, {CX + 2, CY}},
      {chasLine, {R.Left, R.Top}, {R.Left, R.Bottom - 1}},
  };
  for (const auto& C : Cases) {
    S->SetStyle(C.Style);
    // A hit gives 0 for the shape as a whole, not the nearer point: the cube is clicked right
    // beside point 1 and still answers 0.
    EXPECT_EQ(S->Clicked(C.In.X, C.In.Y), 0) << C.Style;
    EXPECT_EQ(S->Clicked(C.Out.X, C.Out.Y), -1) << C.Style;
  }
  // A horizontal line is hit on its row only, however wide its pen.
  S->SetStyle(chasHorizLine);
  for (int Width : {1, 8}) {
    S->Pen()->SetWidth(Width);
    EXPECT_EQ(S->Clicked(CX, CY), 0);
    EXPECT_EQ(S->Clicked(R.Left + 1, CY), 0);
    EXPECT_EQ(S->Clicked(CX, CY - 1), -1);
    EXPECT_EQ(S->Clicked(CX, CY + 1), -1);
  }
}

TEST(ChartShape, TheShapesStyleAndTheSeriesFlagsTravelApartUnderOneName) {
  TChartShape A(nullptr);
  A.SetStyle(chasTriangle);
  // The shape's own SetStyle and Style hide those of the base class, so the series flags can be
  // reached only by the qualified name.
  A.TChartSeries::SetStyle(TChartSeriesStyle{ssNoDelete, ssNoClone});
  A.SetText({"a", "b"});
  A.SetTransparent(true);
  A.SetXYStyle(xysPixels);
  A.SetX0(5);
  TMemoryStream Bytes;
  WriteComponent(Bytes, A);
  TChartShape B(nullptr);
  // Writing leaves the position at the end of the stream, so it goes back to 0 before reading.
  Bytes.SetPosition(0);
  ReadComponent(Bytes, &B);
  EXPECT_EQ(B.Style(), chasTriangle);
  EXPECT_EQ(B.TChartSeries::Style(), (TChartSeriesStyle{ssNoDelete, ssNoClone}));
  EXPECT_EQ(B.Text(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(B.Transparent());
  EXPECT_EQ(B.XYStyle(), xysPixels);
  EXPECT_EQ(B.X0(), 5);
  // The shape's style alone, and the flags alone.
  TChartShape C(nullptr), D(nullptr);
  // Each of the two shapes changes one style and leaves the other at its default. Reading must put
  // the value in the right place without relying on both being there.
  C.SetStyle(chasStar);
  D.TChartSeries::SetStyle(TChartSeriesStyle{ssTemplate});
  for (TChartShape* From : {&C, &D}) {
    TMemoryStream S;
    WriteComponent(S, *From);
    TChartShape To(nullptr);
    S.SetPosition(0);
    ReadComponent(S, &To);
    EXPECT_EQ(To.Style(), From->Style());
    EXPECT_EQ(To.TChartSeries::Style(), From->TChartSeries::Style());
  }
}

TEST(ChartShape, CopiesTakeTheLookAndTheSeriesColourFollowsTheFill) {
  TChartShape A(nullptr);
  EXPECT_EQ(A.Count(), 2);
  EXPECT_EQ(A.SeriesColor(), A.Brush()->Color());
  A.Brush()->SetColor(clTeal);
  EXPECT_EQ(A.SeriesColor(), clTeal);
  // Fill and series colour are one value seen from two sides: the brush was changed above and the
  // series colour followed, and here it works the other way round.
  A.SetSeriesColor(clNavy);
  EXPECT_EQ(A.Brush()->Color(), clNavy);
  A.SetStyle(chasDiamond);
  A.SetAlignment(taRightJustify);
  A.SetRoundRectangle(true);
  A.SetText({"x"});
  A.Font()->SetSize(17);
  A.Pen()->SetColor(clRed);
  A.SetX1(3);
  TChartShape B(nullptr);
  // Assign carries the points along with the look, as the X1 of 3 shows below.
  B.Assign(&A);
  EXPECT_EQ(B.Style(), chasDiamond);
  EXPECT_EQ(B.Alignment(), taRightJustify);
  EXPECT_TRUE(B.RoundRectangle());
  EXPECT_EQ(B.Text(), std::vector<std::string>{"x"});
  EXPECT_EQ(B.Font()->Size(), 17);
  EXPECT_EQ(B.Pen()->Color(), clRed);
  EXPECT_EQ(B.Brush()->Color(), clNavy);
  EXPECT_EQ(B.X1(), 3);
  EXPECT_TRUE(B.IsValidSourceOf(&A));
}

TEST(ChartShape, SamplesAndTheGalleryGiveTwoPoints) {
  // Charts whose axes have no room, or only negative values, still give two finite points.
  for (double Y : {5.0, -5.0}) {
    // The chart is declared before the shapes, so they are destroyed first and leave a chart that
    // still exists.
    TChart Chart(nullptr);
    TChartShape Other(nullptr), S(nullptr);
    Other.SetParentChart(&Chart);
    S.SetParentChart(&Chart);
    // A new shape brings two points of its own. Without clearing them, the axes would not be left
    // with the single value Y, 5 to 5 for instance, which is the range without room meant here.
    Other.Clear();
    Other.AddXY(Y, Y);
    ASSERT_NO_THROW(S.FillSampleValues(1));
    ASSERT_EQ(S.Count(), 2);
    for (int I = 0; I < 2; ++I) EXPECT_TRUE(std::isfinite(S.YValues()->Value(I))) << Y;
  }
  TChart Chart(nullptr);
  auto* First = new TChartShape(nullptr);
  auto* Second = new TChartShape(nullptr);
  First->SetParentChart(&Chart);
  Second->SetParentChart(&Chart);
  // Asking for 5 values gives two points, just as asking for 1 does above, because a shape is
  // drawn only when it has exactly two.
  First->FillSampleValues(5);
  EXPECT_EQ(First->Count(), 2);
  First->PrepareForGallery(true);
  Second->PrepareForGallery(false);
  EXPECT_EQ(First->Style(), chasTriangle);
  EXPECT_EQ(First->Brush()->Color(), clRed);
  EXPECT_EQ(First->Text(), std::vector<std::string>{"123"});
  EXPECT_EQ(Second->Style(), chasCircle);
  EXPECT_EQ(Second->Brush()->Color(), clSilver);
  EXPECT_EQ(Second->Text(), std::vector<std::string>{"abc"});
  EXPECT_EQ(Second->Font()->Color(), clWhite);
  EXPECT_EQ(Second->Font()->Size(), 14);
}

}  // namespace
}  // namespace vex
