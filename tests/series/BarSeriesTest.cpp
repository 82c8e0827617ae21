// Vertical and horizontal bar series: the bar thickness, side-by-side places and depth slots shared
// by the bars of one kind, stacking (also to 100 %, also with a zero total and negative values),
// the shape each style draws in 2D and 3D, marks, clicks for every style, and the bad cases:
// values far outside the axis, bars thinner than a pixel, one point.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "engine/ChartErrors.h"
#include "platform/classes/ObjectText.h"
#include "platform/graphics/Bitmap.h"
#include "series/BarSeries.h"
#include "support/ChartRoundTrip.h"
#include "support/SpyCanvas3D.h"
#include "support/TestChart.h"

namespace vex {
namespace {

// Shared by the chart's bounds, the bitmap and the drawing rectangle, so a chart coordinate is
// also a bitmap pixel.
constexpr int kWidth = 400, kHeight = 250;

// Checks bars through a spy canvas that notes each drawing call with its arguments, pen and brush.
// Recording is on only between a series' BeforeDrawValues and AfterDrawValues, so axes and walls
// stay out of the counts. The usual order is Add, settings, Draw, then comparing the calls with
// positions asked of the series and its axes.
class Bars : public ::testing::Test {
 protected:
  void SetUp() override {
    Chart.SetBounds(0, 0, kWidth, kHeight);
    Chart.SetView3D(false);
    Chart.Legend()->SetVisible(false);
    // The chart takes ownership of the canvas. Spy() relies on this object staying in place, as
    // its static_cast is not checked.
    Chart.SetCanvas(std::make_unique<test::TSpyCanvas3D>());
    Spy().Recording = false;
  }
  test::TSpyCanvas3D& Spy() { return *static_cast<test::TSpyCanvas3D*>(Chart.Canvas()); }
  // A series of the chart (which frees it) with points at X (Y for horizontal bars) 0, 1, 2 ...;
  // its marks hidden, so that only bars are recorded.
  template <class T>
  T* Add(TColor Color, std::initializer_list<double> Values) {
    auto* S = new T(nullptr);
    S->SetSeriesColor(Color);
    S->Marks()->SetVisible(false);
    S->SetParentChart(&Chart);
    for (double V : Values) S->Add(V);
    // A series that does not come from Add must set both events itself, or none of its bars are
    // recorded.
    S->BeforeDrawValues = [this](TObject*) { Spy().Recording = true; };
    S->AfterDrawValues = [this](TObject*) { Spy().Recording = false; };
    return S;
  }
  // The reset drops the calls of the previous drawing, so a test that draws several times counts
  // just the latest one.
  void Draw() {
    Spy().Reset();
    Chart.Draw(Bitmap.Canvas(), {0, 0, kWidth, kHeight});
  }
  // Picks out one series' calls by its brush colour, keeping their order; this works as long as
  // the series in a test have different colours. Bars drawn with a clear brush are better looked
  // up through Spy().Of.
  std::vector<test::TSpyCall> CallsIn(const std::string& Op, TColor Brush) const {
    std::vector<test::TSpyCall> Out;
    for (const test::TSpyCall& C : static_cast<const test::TSpyCanvas3D*>(Chart.Canvas())->Of(Op))
      if (C.BrushColor == Brush) Out.push_back(C);
    return Out;
  }
  // Horizontal bars on the top and right axes, so that their values do not share an axis with
  // the vertical bars' positions.
  static THorizBarSeries* OnOtherAxes(THorizBarSeries* S) {
    S->SetHorizAxis(aTopAxis);
    S->SetVertAxis(aRightAxis);
    return S;
  }
  // The position a plain series would give the point, before any bar rule moves it.
  static int PlainX(const TChartSeries& S, int I) { return S.HorizChartAxis()->CalcPosValue(S.GetxValue(I)); }
  // For horizontal bars the category lies on the vertical axis. The result holds for the layout of
  // the last drawing, so tests call this after Draw.
  static int PlainY(const TChartSeries& S, int I) { return S.VertChartAxis()->CalcPosValue(S.GetyValue(I)); }

  TChart Chart{nullptr};
  TBitmap Bitmap{kWidth, kHeight};
};

// ---- creation -------------------------------------------------------------------------------------

TEST_F(Bars, NewSeriesShowMarksAndNameTheirValueList) {
  TBarSeries V(nullptr);
  THorizBarSeries H(nullptr);
  // Both kinds go through the base class pointer, since these defaults are common to them.
  for (TCustomBarSeries* S : {static_cast<TCustomBarSeries*>(&V), static_cast<TCustomBarSeries*>(&H)}) {
    EXPECT_TRUE(S->Marks()->Visible());
    EXPECT_EQ(S->Marks()->ArrowLength(), 20);
    EXPECT_EQ(S->MultiBar(), mbSide);
    EXPECT_EQ(S->BarWidthPercent(), 70);
    EXPECT_EQ(S->NumSampleValues(), 6);
    EXPECT_EQ(S->GetEditorClass(), "TBarSeriesEditor");
    EXPECT_TRUE(S->FunctionResultAsPoint);
  }
  EXPECT_EQ(V.YValues()->Name(), "Bar");
  EXPECT_EQ(V.XValues()->Order(), loAscending);
  EXPECT_EQ(H.XValues()->Name(), "Bar");
  // On a horizontal series X holds the bar lengths. Keeping that list ascending would reorder the
  // bars by value, whereas a vertical series sorts by X as its position.
  EXPECT_EQ(H.XValues()->Order(), loNone);
  EXPECT_EQ(H.MandatoryValueList(), H.XValues());
  // Add stores the value along the value axis: (5, 0) on a horizontal bar series.
  H.Add(5);
  EXPECT_EQ(H.XValues()->Value(0), 5);
  EXPECT_EQ(H.YValues()->Value(0), 0);
  EXPECT_EQ(H.GetMarkValue(0), 5);
}

// The series starts with two points and the default mbSide at 70 percent. Four points afterwards
// show that the samples replace the old values and are not simply added to them.
TEST_F(Bars, TheGalleryShowsWideSeparateBars) {
  auto* S = Add<TBarSeries>(clRed, {1, 2});
  S->PrepareForGallery(true);
  EXPECT_EQ(S->BarWidthPercent(), 85);
  EXPECT_EQ(S->MultiBar(), mbNone);
  EXPECT_EQ(S->Count(), 4);
}

TEST_F(Bars, SettersRefuseValuesOutsideTheirRangeAndKeepTheOldOne) {
  TBarSeries S(nullptr);
  // Valid values set beforehand and checked after each refusal. A width of 40 differs from the
  // default 70, so falling back to the default would be noticed as well.
  S.SetBarWidthPercent(40);
  S.SetOffsetPercent(-30);
  struct TCase {
    int Value;
    bool Width;  // else the offset
    const char* Message;
  };
  // One step outside each limit: 0 and 101 for the width, -101 and 101 for the offset.
  const TCase Cases[] = {{0, true, "Bar Width Percent must be between 1 and 100"},
                         {101, true, "Bar Width Percent must be between 1 and 100"},
                         {-101, false, "Bar Offset Percent must be between -100% and 100%"},
                         {101, false, "Bar Offset Percent must be between -100% and 100%"}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Value);
    try {
      C.Width ? S.SetBarWidthPercent(C.Value) : S.SetOffsetPercent(C.Value);
      // Reached only when the setter did not throw. An exception of another type is not caught
      // here and fails the test by itself.
      ADD_FAILURE() << "no exception";
    } catch (const BarException& E) {
      EXPECT_STREQ(E.what(), C.Message);
    }
    EXPECT_EQ(S.BarWidthPercent(), 40);
    EXPECT_EQ(S.OffsetPercent(), -30);
  }
  // The upper limits themselves are accepted.
  S.SetBarWidthPercent(100);
  S.SetOffsetPercent(100);
  EXPECT_EQ(S.BarWidthPercent(), 100);
  EXPECT_EQ(S.OffsetPercent(), 100);
}

// ---- the bar thickness ----------------------------------------------------------------------------

TEST_F(Bars, TheThicknessComesFromTheSlotOfACategory) {
  // A Custom of 0 leaves the width to be computed, and a PerPage of 0 means no paging. SideBySide
  // is the number of vertical series put in the chart.
  struct TCase {
    const char* Name;
    int Points, AxisLength, Percent, Custom, PerPage, SideBySide;
    bool SideMargins, AutoSize;
    int Expected;
  };
  // The slot is the axis length divided by the points plus one, or by the points alone without
  // side margins. One point: 400 div 2 = 200, 70 percent is 140. No margins: 400 div 10 = 40,
  // giving 28. A page of four: 400 div 5 = 80, giving 56. Five thousand: 400 div 5001 = 0. A
  // custom width is taken as it is, even when odd.
  const TCase Cases[] = {
      // 400 div 11 = 36; near(36 x 0.7) = 25, made even.
      {"ten points", 10, 400, 70, 0, 0, 1, true, false, 26},
      {"no side margins", 10, 400, 70, 0, 0, 1, false, false, 28},
      {"full width", 10, 400, 100, 0, 0, 1, true, false, 36},
      {"one point", 1, 400, 70, 0, 0, 1, true, false, 140},
      {"custom width, odd", 10, 400, 70, 15, 0, 1, true, false, 15},
      {"a page of four", 10, 400, 70, 0, 4, 1, true, false, 56},
      // near(25.2) div 2 = 12.
      {"two side by side", 10, 400, 70, 0, 0, 2, true, false, 12},
      // 400 / (9 + 2 - 0) = 36.4: near 36, as from the count.
      {"from the axis range", 10, 400, 70, 0, 0, 1, true, true, 26},
      // Thousands of bars on 400 pixels: thinner than a pixel.
      {"five thousand points", 5000, 400, 70, 0, 0, 1, true, false, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TChart Ch(nullptr);
    // Declared after the chart, so the series are destroyed before it.
    std::vector<std::unique_ptr<TBarSeries>> Owned;
    for (int K = 0; K < C.SideBySide; ++K) {
      Owned.push_back(std::make_unique<TBarSeries>(nullptr));
      Owned.back()->SetParentChart(&Ch);
      for (int I = 0; I < C.Points; ++I) Owned.back()->AddXY(I, 1);
    }
    // The first series alone is configured and measured; the others are there to take their share
    // of the slot.
    TBarSeries& S = *Owned.front();
    S.SetBarWidthPercent(C.Percent);
    S.SetCustomBarWidth(C.Custom);
    S.SetSideMargins(C.SideMargins);
    S.SetAutoBarSize(C.AutoSize);
    Ch.SetMaxPointsPerPage(C.PerPage);
    // Gives the axis a known length in pixels without drawing, so that the expected widths do not
    // depend on fonts or margins.
    test::PlaceAxis(*Ch.BottomAxis(), 0, C.Points - 1, 0, C.AxisLength);
    Ch.BottomAxis()->SetMinMax(0, C.Points - 1);
    // Calculates and also stores the width, which is why BarWidth() is asked only afterwards.
    EXPECT_EQ(S.CalcBarWidth(), C.Expected);
    EXPECT_EQ(S.BarWidth(), C.Expected);
  }
}

TEST_F(Bars, ARangeThatIsNotANumberGivesNoThicknessFromTheRange) {
  auto* S = Add<TBarSeries>(clRed, {1, 2, 3});
  // Needed to send the calculation through the axis range. By the point count the bad maximum
  // would not matter: 400 div 4 = 100, and 70 percent of it is 70.
  S->SetAutoBarSize(true);
  test::PlaceAxis(*Chart.BottomAxis(), 0, 2, 0, 400);
  Chart.BottomAxis()->SetMinMax(0, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(S->CalcBarWidth(), 0);
}

// ---- sharing the chart ----------------------------------------------------------------------------

TEST_F(Bars, SideBySideBarsShareTheSlotAroundTheirPoint) {
  auto* A = Add<TBarSeries>(clRed, {10, 20});
  auto* B = Add<TBarSeries>(clBlue, {15, 25});
  auto* HA = Add<THorizBarSeries>(clGreen, {10, 20});
  auto* HB = Add<THorizBarSeries>(clYellow, {15, 25});
  Draw();
  int W = A->BarWidth();
  // With a width of 0 the places below would coincide and the checks would prove little, so the
  // test stops here.
  ASSERT_GT(W, 0);
  EXPECT_EQ(B->BarWidth(), W);
  for (int I = 0; I < 2; ++I) {
    // The pair is centred on the point. With a width of 20 and the point at pixel 100, the first
    // bar covers 80 to 100 and the second 100 to 120.
    EXPECT_EQ(A->CalcXPos(I), PlainX(*A, I) - W);
    EXPECT_EQ(B->CalcXPos(I), PlainX(*B, I));
    // Horizontally the first series lies below its point's line, the second above it.
    int WH = HA->BarWidth();
    // Pixel rows grow downwards and CalcYPos gives the upper edge of the bar: the first bar hangs
    // from the point's line and the second ends on it.
    EXPECT_EQ(HA->CalcYPos(I), PlainY(*HA, I));
    EXPECT_EQ(HB->CalcYPos(I), PlainY(*HB, I) - WH);
  }
  // A vertical and a horizontal bar series are not counted together.
  EXPECT_EQ(A->SideSeriesCount(), 2);
  EXPECT_EQ(HB->SideSeriesCount(), 2);
  // The index counts from 1 in the order the series were added, among horizontal bars only.
  EXPECT_EQ(HB->SideSeriesIndex(), 2);
  // What was drawn is where the positions say.
  std::vector<test::TSpyCall> R = CallsIn("Rectangle", clBlue);
  ASSERT_EQ(R.size(), 2u);
  // Left, top, right and bottom: a positive bar runs from its value down to the axis position of
  // 0.
  EXPECT_EQ(R[1].Args, (std::vector<int>{B->CalcXPos(1), B->CalcYPos(1), B->CalcXPos(1) + W,
                                         Chart.LeftAxis()->CalcPosValue(0)}));
}

TEST_F(Bars, WithoutSideBySideBarsCentreOnTheirPointAndTheOffsetMovesThem) {
  auto* A = Add<TBarSeries>(clRed, {10, 20});
  Add<TBarSeries>(clBlue, {15, 25});
  // Applies to the blue series too, as bars of one kind share this setting. Each then has the slot
  // to itself, hence a side count of 1.
  A->SetMultiBar(mbNone);
  A->SetOffsetPercent(-50);
  Draw();
  int W = A->BarWidth();
  ASSERT_GT(W, 0);
  EXPECT_EQ(A->SideSeriesCount(), 1);
  // The bar is first centred, then moved by the offset as a share of its own width. With a width
  // of 26 that is 13 pixels left for centring and 13 more for the -50 percent. The rounding
  // follows nearbyint, which takes halves to the even number.
  EXPECT_EQ(A->CalcXPos(1), PlainX(*A, 1) - W / 2 + static_cast<int>(std::nearbyint(-0.5 * W)));
}

// A setter called on one series reaches the other bars of its kind in the same chart, whichever
// series was asked. The horizontal series keeps its own values throughout.
TEST_F(Bars, MultiBarAndSideMarginsAreSharedByTheBarsOfOneKind) {
  auto* A = Add<TBarSeries>(clRed, {1});
  auto* B = Add<TBarSeries>(clBlue, {2});
  auto* H = Add<THorizBarSeries>(clGreen, {3});
  B->SetMultiBar(mbStacked);
  EXPECT_EQ(A->MultiBar(), mbStacked);
  EXPECT_EQ(H->MultiBar(), mbSide);
  A->SetSideMargins(false);
  EXPECT_FALSE(B->SideMargins());
  EXPECT_TRUE(H->SideMargins());
  // A series on its own (made in code, or not yet in its chart) just keeps the value.
  TBarSeries Alone(nullptr);
  Alone.SetMultiBar(mbStacked100);
  Alone.SetSideMargins(false);
  EXPECT_EQ(Alone.MultiBar(), mbStacked100);
  // The setting of a series outside the chart must not leak into the chart's bars.
  EXPECT_EQ(A->MultiBar(), mbStacked);
}

// Side-by-side bars stand next to each other, so they need one depth slot between them; the
// horizontal bars get another. With mbNone bars would cover each other, and each series moves to a
// slot of its own.
TEST_F(Bars, BarsSharingTheSlotsShareADepthSlotIn3D) {
  Chart.SetView3D(true);
  auto* A = Add<TBarSeries>(clRed, {10, 20});
  auto* B = Add<TBarSeries>(clBlue, {15, 25});
  auto* H = Add<THorizBarSeries>(clGreen, {5, 6});
  Draw();
  EXPECT_EQ(A->ZOrder, B->ZOrder);
  EXPECT_EQ(A->DepthStart, B->DepthStart);
  EXPECT_NE(H->ZOrder, A->ZOrder);
  // Drawn value by value: both bars of point 0, then both of point 1.
  std::vector<int> Order;
  // The green cubes are in this list too; they are skipped so that just the order of the two
  // vertical series is seen.
  for (const test::TSpyCall& C : Spy().Of("Cube"))
    if (C.BrushColor == clRed || C.BrushColor == clBlue) Order.push_back(C.BrushColor == clRed ? 0 : 1);
  EXPECT_EQ(Order, (std::vector<int>{0, 1, 0, 1}));
  A->SetMultiBar(mbNone);
  Draw();
  EXPECT_NE(A->ZOrder, B->ZOrder);
}

// ---- stacking -------------------------------------------------------------------------------------

TEST_F(Bars, StackedBarsStartWhereTheBarsBeneathEnd) {
  auto* A = Add<TBarSeries>(clRed, {10, -5});
  auto* B = Add<TBarSeries>(clBlue, {4, 3});
  // Setting it on one series is enough. A was added first and therefore lies at the bottom of the
  // stack.
  A->SetMultiBar(mbStacked);
  Draw();
  // Axis positions are asked for after the drawing, since that is when the axis gets its final
  // range and pixels.
  TChartAxis& V = *Chart.LeftAxis();
  EXPECT_EQ(B->BarOriginPosition(0), V.CalcPosValue(10));
  // 10 from the red bar plus 4 from the blue one.
  EXPECT_EQ(B->CalcYPos(0), V.CalcPosValue(14));
  // Sums are signed: on a negative bar the next one starts below zero.
  EXPECT_EQ(B->BarOriginPosition(1), V.CalcPosValue(-5));
  // -5 + 3 = -2: the blue bar goes upwards from the end of the red one and still ends below zero.
  EXPECT_EQ(B->CalcYPos(1), V.CalcPosValue(-2));
  EXPECT_EQ(B->MaxYValue(), 14);
  // Negative values are drawn from the origin outwards too: series in reverse.
  EXPECT_TRUE(A->DrawSeriesForward(0));
  EXPECT_FALSE(A->DrawSeriesForward(1));
  // Stacked bars share the category slot: each is a whole slot's share wide, centred.
  EXPECT_EQ(B->CalcXPos(0), A->CalcXPos(0));
}

// Every value becomes its share of the point's total. Point 0 has 1 + 3 = 4, so red ends at 25 and
// blue runs from 25 to 100. Point 1 has a total of 0, where a plain division would give no number.
TEST_F(Bars, StackedTo100PercentFillsTheAxisAndAZeroTotalLiesOnZero) {
  auto* A = Add<TBarSeries>(clRed, {1, 0, 30});
  auto* B = Add<TBarSeries>(clBlue, {3, 0, 10});
  B->SetMultiBar(mbStacked100);
  // The range is the full 0 to 100 whatever the values are, and is known before anything has been
  // drawn.
  EXPECT_EQ(A->MaxYValue(), 100);
  EXPECT_EQ(A->MinYValue(), 0);
  Draw();
  TChartAxis& V = *Chart.LeftAxis();
  EXPECT_EQ(A->CalcYPos(0), V.CalcPosValue(25));
  EXPECT_EQ(B->BarOriginPosition(0), V.CalcPosValue(25));
  EXPECT_EQ(B->CalcYPos(0), V.CalcPosValue(100));
  // Nothing to share at point 1: both bars are empty bars on the zero line, inside the plot,
  // drawn as a line each.
  for (TCustomBarSeries* S : {static_cast<TCustomBarSeries*>(A), static_cast<TCustomBarSeries*>(B)}) {
    EXPECT_EQ(S->CalcYPos(1), V.CalcPosValue(0));
    EXPECT_EQ(S->BarOriginPosition(1), V.CalcPosValue(0));
  }
  std::vector<test::TSpyCall> Lines = CallsIn("Line", clRed);
  // Points 0 and 2 of the red series have height and are drawn as rectangles, so the one line
  // belongs to point 1.
  ASSERT_EQ(Lines.size(), 1u);
  EXPECT_EQ(Lines[0].Args[1], V.CalcPosValue(0));
  EXPECT_EQ(Lines[0].PenColor, clRed);
  const TRect& P = Chart.PlotRect;
  EXPECT_TRUE(Lines[0].Args[0] > P.Left && Lines[0].Args[0] < P.Right);
  // The edges count as inside here, because the zero line may be the plot's own bottom edge.
  EXPECT_TRUE(Lines[0].Args[1] >= P.Top && Lines[0].Args[1] <= P.Bottom);
}

TEST_F(Bars, ANullPointDoesNotCarryTheBarsAboveItAway) {
  // Added first although still empty, so that its null point lies beneath the blue bar.
  auto* A = Add<TBarSeries>(clRed, {});
  auto* B = Add<TBarSeries>(clBlue, {5});
  A->AddXY(0, std::numeric_limits<double>::infinity());  // kept as a null point
  A->SetMultiBar(mbStacked);
  Draw();
  // The null point adds nothing to the stack. Had the infinity been summed, the blue bar would
  // have started and ended at no usable position.
  EXPECT_EQ(B->BarOriginPosition(0), Chart.LeftAxis()->CalcPosValue(0));
  EXPECT_EQ(B->CalcYPos(0), Chart.LeftAxis()->CalcPosValue(5));
  EXPECT_TRUE(CallsIn("Rectangle", clRed).empty());
  EXPECT_EQ(CallsIn("Rectangle", clBlue).size(), 1u);
}

// While the origin is in use, the value range is widened to include it. For 40 and 60, an origin
// of 0 lowers the minimum to 0, 50 lies inside and changes nothing, and 70 raises the maximum to
// 70.
TEST_F(Bars, TheOriginAndTheValueRange) {
  auto* S = Add<TBarSeries>(clRed, {40, 60});
  EXPECT_EQ(S->MinYValue(), 0);  // bars stand on YOrigin 0
  S->SetYOrigin(50);
  EXPECT_EQ(S->MinYValue(), 40);
  EXPECT_EQ(S->MaxYValue(), 60);
  S->SetYOrigin(70);
  EXPECT_EQ(S->MaxYValue(), 70);
  S->SetUseYOrigin(false);
  EXPECT_EQ(S->MinYValue(), 40);
  Draw();
  // Without the origin bars stand on the bottom of the axis.
  EXPECT_EQ(S->BarOriginPosition(0), Chart.LeftAxis()->EndPixel);
  auto* H = Add<THorizBarSeries>(clBlue, {3});
  H->SetUseYOrigin(false);
  Draw();
  // The horizontal counterpart: without an origin the bars start at the left end of the bottom
  // axis.
  EXPECT_EQ(H->BarOriginPosition(0), Chart.BottomAxis()->StartPixel);
}

// ---- the styles -----------------------------------------------------------------------------------

struct TStyleCase {
  TBarStyle Style;
  bool In3D;
  const char* Vertical;    // the operation that draws a vertical bar
  const char* Horizontal;  // and a horizontal one
};

// Operations alone do not tell all styles apart: both pyramids share one, and a flat cylinder is a
// plain rectangle. The arguments from ExpectedArgs and the extra gradient check do the rest.
const TStyleCase kStyleCases[] = {
    {bsRectangle, false, "Rectangle", "Rectangle"},
    {bsPyramid, false, "Polygon", "Polygon"},
    {bsInvPyramid, false, "Polygon", "Polygon"},
    {bsCilinder, false, "Rectangle", "Rectangle"},
    {bsEllipse, false, "Ellipse", "Ellipse"},
    {bsArrow, false, "Arrow", "Arrow"},
    {bsRectGradient, false, "FillGradient", "FillGradient"},
    {bsRectangle, true, "Cube", "Cube"},
    {bsPyramid, true, "Pyramid", "Pyramid"},
    {bsInvPyramid, true, "Pyramid", "Pyramid"},
    {bsCilinder, true, "Cylinder", "Cylinder"},
    {bsEllipse, true, "EllipseAtDepth", "EllipseAtDepth"},
    {bsArrow, true, "Arrow", "Arrow"},
    {bsRectGradient, true, "Cube", "Cube"},
};

// The shape of one positive bar, from its BarRect: L, R across and S < E along the value axis.
std::vector<int> ExpectedArgs(TBarStyle Style, bool In3D, bool Vertical, const TCustomBarSeries& B) {
  const TRect& R = B.BarRect;
  // S and E are sorted pixels, so they change roles with the direction: on a vertical bar the
  // value is at S, the top, while on a horizontal bar it is at E, the right.
  int S = Vertical ? std::min(R.Top, R.Bottom) : std::min(R.Left, R.Right);
  int E = Vertical ? std::max(R.Top, R.Bottom) : std::max(R.Left, R.Right);
  int A0 = Vertical ? R.Left : R.Top, A1 = Vertical ? R.Right : R.Bottom, Mid = (A0 + A1) / 2;
  int Z0 = B.DepthStart, Z1 = B.DepthEnd, Zm = B.DepthMiddle;
  switch (Style) {
    case bsRectangle:
    case bsCilinder:
      if (!In3D) return {R.Left, R.Top, R.Right, R.Bottom};
      // The cylinder takes the direction as its first argument and the rectangle as it stands; the
      // cube below has no such flag and lists its sides in pairs.
      if (Style == bsCilinder) return {Vertical, R.Left, R.Top, R.Right, R.Bottom, Z0, Z1, true};
      return Vertical ? std::vector<int>{R.Left, R.Right, S, E, Z0, Z1, true}
                      : std::vector<int>{S, E, R.Top, R.Bottom, Z0, Z1, true};
    case bsRectGradient:
      if (In3D)
        return Vertical ? std::vector<int>{R.Left, R.Right, S, E, Z0, Z1, true}
                        : std::vector<int>{S, E, R.Top, R.Bottom, Z0, Z1, true};
      return Vertical ? std::vector<int>{R.Left, S, R.Right, E, gdBottomTop}
                      : std::vector<int>{S, R.Top, E, R.Bottom, gdLeftRight};
    // In 2D a triangle with its tip at the value. A vertical bar from 10 to 30 across and 50 to 90
    // down gives (10, 90), (20, 50), (30, 90).
    case bsPyramid:
      if (In3D)
        return Vertical ? std::vector<int>{true, R.Left, S, R.Right, E, Z0, Z1, true}
                        : std::vector<int>{false, S, R.Top, E, R.Bottom, Z0, Z1, true};
      return Vertical ? std::vector<int>{R.Left, E, Mid, S, R.Right, E}
                      : std::vector<int>{S, R.Top, E, Mid, S, R.Bottom};
    // The same figures with S and E exchanged, which puts the tip at the origin and the base at
    // the value.
    case bsInvPyramid:
      if (In3D)
        return Vertical ? std::vector<int>{true, R.Left, E, R.Right, S, Z0, Z1, true}
                        : std::vector<int>{false, E, R.Top, S, R.Bottom, Z0, Z1, true};
      return Vertical ? std::vector<int>{R.Left, S, Mid, E, R.Right, S}
                      : std::vector<int>{E, R.Top, S, Mid, E, R.Bottom};
    // An ellipse is flat even in 3D: it gets one depth, the middle of the slot, instead of a front
    // and a back.
    case bsEllipse:
      if (In3D) return {R.Left, R.Top, R.Right, R.Bottom, Zm};
      return {R.Left, R.Top, R.Right, R.Bottom};
    case bsArrow:
      // Pointing up, or right: from the origin's end to the value's end of a positive bar.
      return Vertical ? std::vector<int>{true, Mid, E, Mid, S, A1 - A0, (A1 - A0) / 2, Zm}
                      : std::vector<int>{true, S, Mid, E, Mid, A1 - A0, (A1 - A0) / 2, Zm};
  }
  // An empty list matches no recorded call, so a style that is not handled above fails the
  // comparison.
  return {};
}

// Each combination gets a chart of its own, so no setting or recorded call passes from one style
// to the next. After the drawing, the last call of the expected operation is compared argument by
// argument with the figure built from BarRect.
TEST_F(Bars, EveryStyleDrawsItsShapeIn2DAnd3D) {
  for (const TStyleCase& C : kStyleCases)
    for (bool Vertical : {true, false}) {
      SCOPED_TRACE(std::string(EnumInfo<TBarStyle>().NameOf(C.Style)) + (C.In3D ? " 3D " : " 2D ") +
                   (Vertical ? "vertical" : "horizontal"));
      TChart Ch(nullptr);
      Ch.SetBounds(0, 0, kWidth, kHeight);
      Ch.SetView3D(C.In3D);
      Ch.SetCanvas(std::make_unique<test::TSpyCanvas3D>());
      auto& SpyC = *static_cast<test::TSpyCanvas3D*>(Ch.Canvas());
      SpyC.Recording = false;
      std::unique_ptr<TCustomBarSeries> S;
      if (Vertical)
        S = std::make_unique<TBarSeries>(nullptr);
      else
        S = std::make_unique<THorizBarSeries>(nullptr);
      S->SetParentChart(&Ch);
      S->SetSeriesColor(clRed);
      S->Marks()->SetVisible(false);
      S->SetBarStyle(C.Style);
      // Both values are positive, as ExpectedArgs assumes when it decides which end is the
      // value's.
      S->Add(7);
      S->Add(3);
      // The events hold references to this round's canvas, which the chart owns; the series must
      // not be drawn after the round ends.
      S->BeforeDrawValues = [&](TObject*) { SpyC.Recording = true; };
      S->AfterDrawValues = [&](TObject*) { SpyC.Recording = false; };
      Ch.Draw(Bitmap.Canvas(), {0, 0, kWidth, kHeight});
      const char* Op = Vertical ? C.Vertical : C.Horizontal;
      ASSERT_FALSE(SpyC.Calls.empty());
      // The last bar drawn is point 1's: BarRect holds it.
      const test::TSpyCall* Last = nullptr;
      // The loop runs on without stopping, so Last ends up at the final matching call. Other
      // operations may lie in between, such as the gradient laid over a cube.
      for (const test::TSpyCall& Call : SpyC.Calls)
        if (Call.Op == Op) Last = &Call;
      ASSERT_NE(Last, nullptr) << "no " << Op;
      EXPECT_EQ(Last->Args, ExpectedArgs(C.Style, C.In3D, Vertical, *S));
      if (C.Style == bsRectGradient) {
        // White at the bottom (left), the bar's colour at the top (right).
        std::vector<test::TSpyCall> G = SpyC.Of("FillGradient");
        // One gradient for each of the two points, in 3D as well, where it comes on top of the
        // cube.
        ASSERT_EQ(G.size(), 2u);
        EXPECT_EQ(G[1].Reals, (std::vector<double>{clWhite, clRed}));
        EXPECT_EQ(G[1].Args[4], Vertical ? gdBottomTop : gdLeftRight);
      }
      // The series goes while its chart still exists. A chart frees the series left in it, so the
      // smart pointer has to let go of it first.
      S.reset();
    }
}

// The bars hang from zero towards -8, yet their arrows point from the value's end back to the
// origin. In the recorded call, arguments 1 and 2 are the start of the arrow and 3 and 4 its tip.
TEST_F(Bars, ArrowsPointUpOrRightWhateverTheSign) {
  auto* V = Add<TBarSeries>(clRed, {-8});
  auto* H = Add<THorizBarSeries>(clBlue, {-8});
  V->SetBarStyle(bsArrow);
  H->SetBarStyle(bsArrow);
  for (bool In3D : {false, true}) {
    Chart.SetView3D(In3D);
    Draw();
    std::vector<test::TSpyCall> Up = CallsIn("Arrow", clRed), Right = CallsIn("Arrow", clBlue);
    ASSERT_EQ(Up.size(), 1u);
    ASSERT_EQ(Right.size(), 1u);
    EXPECT_LT(Up[0].Args[4], Up[0].Args[2]);        // To.Y above From.Y
    EXPECT_GT(Right[0].Args[3], Right[0].Args[1]);  // To.X right of From.X
  }
}

TEST_F(Bars, TheEventChoosesAStylePerPointAndTheGradientIsSkippedOutsideTheObliqueView) {
  auto* S = Add<TBarSeries>(clRed, {5, 6, 7});
  // The event receives the series' style by reference and may replace it; points it leaves alone
  // keep BarStyle. Hence two rectangles and one ellipse.
  S->OnGetBarStyle = [](TCustomBarSeries*, int I, TBarStyle& Style) {
    if (I == 1) Style = bsEllipse;
  };
  Draw();
  EXPECT_EQ(CallsIn("Rectangle", clRed).size(), 2u);
  EXPECT_EQ(CallsIn("Ellipse", clRed).size(), 1u);
  S->OnGetBarStyle = nullptr;
  S->SetBarStyle(bsRectGradient);
  Chart.SetView3D(true);
  Chart.View3DOptions()->SetOrthogonal(false);
  Draw();
  // Only the gradient is left out in this view; the three cubes are still drawn.
  EXPECT_EQ(CallsIn("Cube", clRed).size(), 3u);
  EXPECT_TRUE(Spy().Of("FillGradient").empty());
}

TEST_F(Bars, FlatAndThinBarsStayVisible) {
  auto* S = Add<TBarSeries>(clRed, {0, 5});
  // The pen is wider than the bar of 3 pixels, so an outline drawn inside the bar would have no
  // room. The first value of 0 supplies the flat bar.
  S->BarPen()->SetWidth(5);
  S->SetCustomBarWidth(3);
  Draw();
  // A bar of no height is a line in the bar's colour.
  std::vector<test::TSpyCall> L = CallsIn("Line", clRed);
  ASSERT_EQ(L.size(), 1u);
  EXPECT_EQ(L[0].PenColor, clRed);
  // A bar thinner than its pen is drawn by the pen alone, in the bar's colour.
  std::vector<test::TSpyCall> R = Spy().Of("Rectangle");
  ASSERT_EQ(R.size(), 1u);
  EXPECT_EQ(R[0].PenColor, clRed);
  EXPECT_EQ(R[0].BrushStyle, bsClear);
  EXPECT_EQ(R[0].Args[2] - R[0].Args[0], 3);
  // The gradient has no room in the flat bar; both get their outline.
  S->SetBarStyle(bsRectGradient);
  Draw();
  // The bar of value 5 is the one that gets a gradient, while the rectangles are the outlines of
  // both bars.
  EXPECT_EQ(Spy().Of("FillGradient").size(), 1u);
  EXPECT_EQ(Spy().Of("Rectangle").size(), 2u);
  // In 3D the front face's gradient stays inside the pen: a pen wider than the bar leaves none,
  // nor does a bar turned inside out by a negative custom width and a wide pen.
  Chart.SetView3D(true);
  Draw();
  EXPECT_EQ(CallsIn("Cube", clRed).size(), 2u);
  EXPECT_TRUE(Spy().Of("FillGradient").empty());
  S->SetCustomBarWidth(-3);
  Draw();
  EXPECT_TRUE(Spy().Of("FillGradient").empty());
  // With a pen of one pixel the reversed bar has an inside again, so its gradient returns, with
  // left and right put in order.
  S->BarPen()->SetWidth(1);
  Draw();
  std::vector<test::TSpyCall> G = Spy().Of("FillGradient");
  ASSERT_EQ(G.size(), 1u);
  EXPECT_LT(G[0].Args[0], G[0].Args[2]);  // sorted
}

// ---- marks ----------------------------------------------------------------------------------------

TEST_F(Bars, MarksStandBeyondTheEndOfTheirBar) {
  auto* V = Add<TBarSeries>(clRed, {30, -20});
  auto* H = OnOtherAxes(Add<THorizBarSeries>(clBlue, {30, -20}));
  for (TCustomBarSeries* S : {static_cast<TCustomBarSeries*>(V), static_cast<TCustomBarSeries*>(H)}) {
    S->Marks()->SetVisible(true);
    S->Marks()->SetStyle(smsValue);
  }
  Draw();
  // The default arrow length of a bar's marks.
  const int Arrow = 20;
  for (int I = 0; I < 2; ++I) {
    SCOPED_TRACE(I);
    const TSeriesMarkPosition* P = V->Marks()->Positions().Position(I);
    ASSERT_NE(P, nullptr);
    TRect Bar = V->BarBounds(I);
    EXPECT_EQ(P->ArrowStart.X, Bar.Left + V->BarWidth() / 2);
    if (I == 0) {
      EXPECT_EQ(P->ArrowEnd.Y, Bar.Top - Arrow);
      // A box includes its last pixel row, hence the -1. With the bar's top at 100 the arrow ends
      // at 80, and a box 15 pixels high starts at 66: 66 + 15 - 1 = 80.
      EXPECT_EQ(P->BoxTopLeft.Y + P->Height - 1, Bar.Top - Arrow);
    } else {
      // Hanging below the origin: the mark below the bar.
      EXPECT_EQ(P->ArrowStart.Y, Bar.Bottom);
      // The box starts one row past the arrow: for a bar ending at 150, that is 171.
      EXPECT_EQ(P->BoxTopLeft.Y, Bar.Bottom + Arrow + 1);
    }
    const TSeriesMarkPosition* Q = H->Marks()->Positions().Position(I);
    ASSERT_NE(Q, nullptr);
    TRect HB = H->BarBounds(I);
    EXPECT_EQ(Q->ArrowStart.Y, HB.Top + H->BarWidth() / 2);
    // Right of a bar reaching right; left of one reaching left, the arrow ending under the box.
    if (I == 0)
      EXPECT_EQ(Q->ArrowEnd.X, HB.Right + Arrow);
    else
      EXPECT_EQ(Q->ArrowEnd.X, HB.Left - Arrow - Q->Width);
    EXPECT_EQ(Q->BoxTopLeft.X, Q->ArrowEnd.X);
  }
}

TEST_F(Bars, MarksGetRoomBeyondTheBarsAndBarsGetRoomAtTheEndsOfTheCategoryAxis) {
  auto* V = Add<TBarSeries>(clRed, {30, 40});
  // Drawn once so that the bar width used below has been calculated.
  Draw();
  int Top = 0, Bottom = 0, Left = 0, Right = 0;
  // The margins are asked for outside a drawing, so the chart's canvas is given a bitmap to work
  // on first.
  Chart.Canvas()->AttachCanvas(Bitmap.Canvas());
  V->CalcVerticalMargins(Top, Bottom);
  EXPECT_EQ(Top, 0);
  EXPECT_EQ(Bottom, 0);
  V->CalcHorizMargins(Left, Right);
  // With side margins a whole bar width is kept free at each end. Without them half a width is
  // enough, just what a bar centred on the first point reaches beyond it.
  EXPECT_EQ(Left, V->BarWidth());
  EXPECT_EQ(Right, V->BarWidth());
  V->SetSideMargins(false);
  V->CalcHorizMargins(Left, Right);
  EXPECT_EQ(Left, V->BarWidth() / 2);
  V->Marks()->SetVisible(true);
  Draw();
  // Marks are measured on the canvas of a drawing.
  Chart.Canvas()->AttachCanvas(Bitmap.Canvas());
  // Cleared before the second question, so that the result owes nothing to the earlier one.
  Top = Bottom = 0;
  V->CalcVerticalMargins(Top, Bottom);
  // The font height must be that of the marks, not of whatever text was drawn last.
  Chart.AssignCanvasFont(*V->Marks()->Font());
  int Frame = V->Marks()->Frame()->Visible() ? 2 * V->Marks()->Frame()->Width() : 0;
  // Text, arrow, frame on both sides and one pixel more. A font height of 13 and a frame one pixel
  // wide make 13 + 20 + 2 + 1 = 36.
  EXPECT_EQ(Top, Chart.Canvas()->FontHeight() + 20 + Frame + 1);
  EXPECT_EQ(Bottom, 0);  // nothing below the origin
}

// ---- clicks ---------------------------------------------------------------------------------------

TEST_F(Bars, ClicksFindTheBarUnderTheMouseInEveryStyle) {
  struct TCase {
    TBarStyle Style;
    bool Centre, NearCorner, FarCorner;  // the corners at the value's end and at the origin's
  };
  // A pyramid is narrow at the value and misses that corner, an inverted one misses the corner at
  // the origin, and an ellipse misses both. An arrow answers in its whole rectangle.
  const TCase Cases[] = {{bsRectangle, true, true, true},   {bsPyramid, true, false, true},
                         {bsInvPyramid, true, true, false}, {bsCilinder, true, true, true},
                         {bsEllipse, true, false, false},   {bsArrow, true, true, true},
                         {bsRectGradient, true, true, true}};
  // Point 1 is the longest of the three, so a click just past its end cannot land on a neighbour.
  auto* V = Add<TBarSeries>(clRed, {3, 30, 20});
  auto* H = OnOtherAxes(Add<THorizBarSeries>(clBlue, {3, 30, 20}));
  // Clicks keep to BarStyle, whatever the event draws.
  V->OnGetBarStyle = [](TCustomBarSeries*, int, TBarStyle& S) { S = bsEllipse; };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(EnumInfo<TBarStyle>().NameOf(C.Style));
    V->SetBarStyle(C.Style);
    H->SetBarStyle(C.Style);
    Draw();
    TRect R = V->BarBounds(1);
    EXPECT_EQ(V->Clicked((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2), C.Centre ? 1 : -1);
    EXPECT_EQ(V->Clicked(R.Left + 1, R.Top + 1), C.NearCorner ? 1 : -1);
    EXPECT_EQ(V->Clicked(R.Left + 1, R.Bottom - 1), C.FarCorner ? 1 : -1);
    EXPECT_EQ(V->Clicked(R.Left - 1, (R.Top + R.Bottom) / 2), -1);
    EXPECT_EQ(V->Clicked((R.Left + R.Right) / 2, R.Top - 2), -1);
    TRect Q = H->BarBounds(1);
    EXPECT_EQ(H->Clicked((Q.Left + Q.Right) / 2, (Q.Top + Q.Bottom) / 2), C.Centre ? 1 : -1);
    // A horizontal bar has its value at the right, so the near corner is on that side and the far
    // one on the left.
    EXPECT_EQ(H->Clicked(Q.Right - 1, Q.Top + 1), C.NearCorner ? 1 : -1);
    EXPECT_EQ(H->Clicked(Q.Left + 1, Q.Top + 1), C.FarCorner ? 1 : -1);
    EXPECT_EQ(H->Clicked(Q.Right + 2, (Q.Top + Q.Bottom) / 2), -1);
  }
}

TEST_F(Bars, NullPointsAndClearedSeriesAnswerNoClick) {
  auto* V = Add<TBarSeries>(clRed, {10, 20});
  // The colour clNone makes a point null: it keeps its value and its bounds, but is neither drawn
  // nor clickable.
  V->SetValueColor(1, clNone);
  Draw();
  TRect R = V->BarBounds(1);
  EXPECT_EQ(V->Clicked((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2), -1);
  EXPECT_EQ(CallsIn("Rectangle", clRed).size(), 1u);
  // The bounds are read before Clear, since afterwards there is no point 0 to ask about.
  R = V->BarBounds(0);
  V->Clear();
  EXPECT_EQ(V->Clicked((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2), -1);
}

// ---- drawing order --------------------------------------------------------------------------------

TEST_F(Bars, InvertedAxesDrawFromTheOtherEnd) {
  auto* V = Add<TBarSeries>(clRed, {5, -5});
  auto* H = Add<THorizBarSeries>(clBlue, {5, -5});
  V->SetMultiBar(mbStacked);
  H->SetMultiBar(mbStacked);
  EXPECT_TRUE(V->DrawValuesForward());
  EXPECT_TRUE(V->DrawSeriesForward(0));
  EXPECT_FALSE(V->DrawSeriesForward(1));
  Chart.BottomAxis()->SetInverted(true);
  Chart.LeftAxis()->SetInverted(true);
  EXPECT_FALSE(V->DrawValuesForward());
  EXPECT_FALSE(H->DrawValuesForward());
  EXPECT_FALSE(V->DrawSeriesForward(0));
  EXPECT_TRUE(V->DrawSeriesForward(1));
  EXPECT_FALSE(H->DrawSeriesForward(0));
  EXPECT_TRUE(H->DrawSeriesForward(1));
  // Asked for a point beyond its own (another series of its depth slot has more): forward.
  EXPECT_TRUE(V->DrawSeriesForward(5));
  V->SetMultiBar(mbSide);
  EXPECT_TRUE(V->DrawSeriesForward(1));
}

// ---- bad cases ------------------------------------------------------------------------------------

TEST_F(Bars, ValuesFarOutsideTheAxisAreCutAtThePlot) {
  // Large enough that adding two of them, as stacking does, or taking the range from -Huge to Huge
  // overflows to infinity.
  const double Huge = 1e308;
  Chart.SetView3D(false);
  Chart.Canvas()->SetBufferedDisplay(false);
  for (bool Horizontal : {false, true})
    for (TMultiBar Mode : {mbNone, mbSide, mbStacked, mbStacked100}) {
      SCOPED_TRACE(std::string(Horizontal ? "horizontal " : "vertical ") +
                   std::string(EnumInfo<TMultiBar>().NameOf(Mode)));
      // Each mode starts from an empty chart, which also frees the two series of the round before.
      Chart.DestroyAllSeries();
      TCustomBarSeries* S;
      if (Horizontal)
        S = Add<THorizBarSeries>(clRed, {});
      else
        S = Add<TBarSeries>(clRed, {});
      auto* Other = Horizontal ? static_cast<TCustomBarSeries*>(Add<THorizBarSeries>(clRed, {}))
                               : static_cast<TCustomBarSeries*>(Add<TBarSeries>(clRed, {}));
      // Three points at each of three positions, in both series, so that stacking meets sums of
      // equal and of opposite signs.
      for (double P : {-Huge, 0.0, Huge})
        for (double V : {-Huge, 5.0, Huge}) {
          Horizontal ? S->AddXY(V, P) : S->AddXY(P, V);
          Horizontal ? Other->AddXY(V, P) : Other->AddXY(P, V);
        }
      S->SetMultiBar(Mode);
      // Moves the bars a whole width sideways, to tempt the last ones out of the plot.
      S->SetOffsetPercent(100);
      S->Marks()->SetVisible(true);
      // A fixed range far smaller than the values.
      (Horizontal ? Chart.BottomAxis() : Chart.LeftAxis())->SetMinMax(0, 10);
      // The bitmap is kept between rounds; red left by an earlier mode would otherwise be taken
      // for a bar outside the plot.
      Bitmap.Canvas()->Brush()->SetColor(clWhite);
      Bitmap.Canvas()->FillRect({0, 0, kWidth, kHeight});
      ASSERT_NO_THROW(Draw());
      for (const test::TSpyCall& C : Spy().Calls)
        for (int A : C.Args) EXPECT_LE(std::abs(A), 32766) << C.Op;
      // No red beyond the plot rectangle.
      const TRect& P = Chart.PlotRect;
      for (int Y = 0; Y < kHeight; ++Y)
        for (int X = 0; X < kWidth; ++X)
          if (X < P.Left || X > P.Right || Y < P.Top || Y > P.Bottom) {
            // Fatal, so that a stray bar is reported at its first pixel and not once for each of
            // the thousands it may cover.
            ASSERT_NE(Bitmap.Canvas()->GetPixel(X, Y), clRed) << X << "," << Y;
          }
      // Both axes are released, because the next orientation takes its values from the other one
      // and must not inherit the range from 0 to 10.
      Chart.BottomAxis()->SetAutomatic(true);
      Chart.LeftAxis()->SetAutomatic(true);
    }
}

TEST_F(Bars, ThousandsOfBarsThinnerThanAPixelAreDrawnAsLines) {
  std::vector<double> Values(5000);
  // Values run from 1 to 97 and are never 0, so the lines counted below come from the missing
  // width and not from flat bars.
  for (size_t I = 0; I < Values.size(); ++I) Values[I] = 1 + static_cast<double>(I % 97);
  // Built by hand because Add takes an initializer list; the two recording events are therefore
  // repeated below.
  auto* S = new TBarSeries(nullptr);
  S->SetParentChart(&Chart);
  S->SetSeriesColor(clRed);
  S->Marks()->SetVisible(false);
  for (double V : Values) S->Add(V);
  S->BeforeDrawValues = [this](TObject*) { Spy().Recording = true; };
  S->AfterDrawValues = [this](TObject*) { Spy().Recording = false; };
  Draw();
  EXPECT_EQ(S->BarWidth(), 0);
  EXPECT_EQ(CallsIn("Line", clRed).size(), Values.size());
  Chart.SetView3D(true);
  Draw();
  std::vector<test::TSpyCall> Cubes = CallsIn("Cube", clRed);
  ASSERT_EQ(Cubes.size(), Values.size());
  // Left and right are equal: the cube has height and depth but no width.
  EXPECT_EQ(Cubes[10].Args[0], Cubes[10].Args[1]);
  // In depth too they keep their colour: the outline takes it, not only the faces.
  EXPECT_EQ(Cubes[10].PenColor, clRed);
  // Once the bar has a width again, the outline goes back to the pen's own black.
  S->SetCustomBarWidth(8);
  Draw();
  EXPECT_EQ(CallsIn("Cube", clRed).at(10).PenColor, clBlack);
}

TEST_F(Bars, OnePointStandsInTheMiddleOfItsAxis) {
  auto* S = Add<TBarSeries>(clRed, {12});
  Draw();
  TRect R = S->BarBounds(0);
  EXPECT_GT(R.Width(), 0);
  // The automatic range around a single point still has an extent, and the bar is centred on the
  // point's position.
  EXPECT_EQ((R.Left + R.Right) / 2, PlainX(*S, 0));
  EXPECT_TRUE(Chart.PlotRect.Contains({R.Left, R.Top}));
  EXPECT_EQ(S->Clicked((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2), 0);
}

// ---- sample values, legend, copying -------------------------------------------------------------

TEST_F(Bars, HorizontalSampleValuesStackUpFromTheAxisMinimum) {
  THorizBarSeries Alone(nullptr);
  Alone.FillSampleValues(5);
  ASSERT_EQ(Alone.Count(), 5);
  for (int I = 0; I < 5; ++I) {
    EXPECT_EQ(Alone.YValues()->Value(I), I);
    // Five samples may stray up to 5 x 250 = 1250 from the base range of 1000 to 2000, so they lie
    // between -250 and 3250.
    EXPECT_GE(Alone.XValues()->Value(I), 1000 - 5 * 250);
    EXPECT_LE(Alone.XValues()->Value(I), 2000 + 5 * 250);
  }
  try {
    Alone.FillSampleValues(0);
    ADD_FAILURE() << "no exception";
  } catch (const BarException& E) {
    EXPECT_STREQ(E.what(), "FillSampleValues NumValues must be > 0");
  }
  // The refused call leaves the earlier samples in place: the count is checked before anything is
  // cleared.
  EXPECT_EQ(Alone.Count(), 5);
  auto* InChart = Add<THorizBarSeries>(clRed, {1});
  // The positions of horizontal samples count up from the minimum of the vertical axis, here 3 and
  // then 4.
  Chart.LeftAxis()->SetMinMax(3, 9);
  InChart->FillSampleValues(2);
  EXPECT_EQ(InChart->YValues()->Value(0), 3);
  EXPECT_EQ(InChart->YValues()->Value(1), 4);
}

TEST_F(Bars, TheLegendSymbolTakesTheBarsPenAndBrush) {
  auto* S = Add<TBarSeries>(clRed, {1});
  S->BarPen()->SetColor(clNavy);
  S->BarBrush()->SetStyle(bsCross);
  TColor Back = clDefaultColor;
  TBrushStyle Style = bsSolid;
  // The symbol is prepared outside a drawing, so the canvas has to be attached by hand. Back and
  // Style are passed by reference and come back changed, while the pen is set on the canvas
  // directly.
  Chart.Canvas()->AttachCanvas(Bitmap.Canvas());
  S->PrepareLegendCanvas(0, Back, Style);
  EXPECT_EQ(Style, bsCross);
  EXPECT_EQ(Back, Chart.Color());  // the brush has no colour of its own
  EXPECT_EQ(Chart.Canvas()->Pen()->Color(), clNavy);
  S->BarBrush()->SetColor(clYellow);
  S->PrepareLegendCanvas(0, Back, Style);
  EXPECT_EQ(Back, clYellow);
}

TEST_F(Bars, CopyingBetweenVerticalAndHorizontalBarsExchangesXAndY) {
  auto* H = Add<THorizBarSeries>(clRed, {7, 9});
  THorizBarSeries H2(nullptr);
  TBarSeries V(nullptr);
  // Between two horizontal series the lists are copied as they are. The vertical copy takes the
  // lengths from X into Y and the positions from Y into X, so the second bar keeps its length 9 at
  // position 1.
  H2.Assign(H);
  V.Assign(H);
  ASSERT_EQ(V.Count(), 2);
  EXPECT_EQ(H2.XValues()->Value(1), 9);
  EXPECT_EQ(H2.YValues()->Value(1), 1);
  EXPECT_EQ(V.YValues()->Value(1), 9);
  EXPECT_EQ(V.XValues()->Value(1), 1);
}

// Writes a chart with three series as text and reads it back. The first half checks that classes
// are found by name and that settings at their default are not written; the second that changed
// settings, including the shared bar mode, survive the trip.
TEST(BarSeriesStream, BarsComeBackByNameWithTheirSettings) {
  ASSERT_NE(GetClass("TBarSeries"), nullptr);
  ASSERT_NE(GetClass("THorizBarSeries"), nullptr);
  EXPECT_EQ(GetClass("TCustomBarSeries"), nullptr);  // no one creates the base by name
  // Chart and series are given this component as their owner, so they are created with new and not
  // deleted here.
  TComponent Form(nullptr);
  auto* Chart = new TChart(&Form);
  Chart->SetName("Chart1");
  auto* A = new TBarSeries(&Form);
  auto* B = new TBarSeries(&Form);
  auto* H = new THorizBarSeries(&Form);
  A->SetName("Series1");
  B->SetName("Series2");
  H->SetName("Series3");
  for (TChartSeries* S :
       {static_cast<TChartSeries*>(A), static_cast<TChartSeries*>(B), static_cast<TChartSeries*>(H)})
    S->SetParentChart(Chart);
  // Set after the series have joined the chart, so it reaches B as well; H is of the other kind
  // and stays at mbSide.
  A->SetMultiBar(mbStacked100);
  B->SetBarStyle(bsCilinder);
  B->SetCustomBarWidth(9);
  B->SetYOrigin(2.5);
  H->SetCustomBarHeight(7);
  H->SetOffsetPercent(-40);
  std::string Text = ComponentToText(*Chart);
  for (const char* Default : {"BarWidthPercent", "AutoBarSize", "SideMargins", "UseYOrigin"})
    EXPECT_EQ(Text.find(Default), std::string::npos) << Default << "\n" << Text;
  EXPECT_NE(Text.find("object Series3: THorizBarSeries"), std::string::npos) << Text;

  // The copy gets an owner of its own and is checked while the original still exists, so the two
  // sets of objects stay apart.
  TComponent Form2(nullptr);
  TChart* Copy = test::ReadBackChart(*Chart, Form2);
  ASSERT_EQ(Copy->SeriesCount(), 3);
  // The casts test the class that reading created; a wrong type gives a null pointer, which the
  // assertion below stops before it is used.
  auto* A2 = dynamic_cast<TBarSeries*>(Copy->GetSeries(0));
  auto* B2 = dynamic_cast<TBarSeries*>(Copy->GetSeries(1));
  auto* H2 = dynamic_cast<THorizBarSeries*>(Copy->GetSeries(2));
  ASSERT_TRUE(A2 && B2 && H2);
  EXPECT_EQ(A2->MultiBar(), mbStacked100);
  EXPECT_EQ(B2->MultiBar(), mbStacked100);
  EXPECT_EQ(H2->MultiBar(), mbSide);
  EXPECT_EQ(B2->BarStyle(), bsCilinder);
  EXPECT_EQ(B2->CustomBarWidth(), 9);
  EXPECT_EQ(B2->YOrigin(), 2.5);
  EXPECT_EQ(H2->CustomBarHeight(), 7);
  EXPECT_EQ(H2->OffsetPercent(), -40);
  // The order is not sorted on the way back either, so the bars keep their sequence whatever their
  // lengths are.
  EXPECT_EQ(H2->XValues()->Order(), loNone);
}

}  // namespace
}  // namespace vex
