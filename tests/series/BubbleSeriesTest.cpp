// Bubble series: sizes from the radius in vertical-axis units, round or following the horizontal
// scale, radii that are zero, negative or not a number, the vertical range, clicks within each
// bubble, the legend symbol and what the stream keeps of the pointer.
#include <gtest/gtest.h>

#include "MoreSeriesFixture.h"

#include <cmath>
#include <limits>

#include "platform/classes/Filer.h"
#include "platform/classes/Stream.h"
#include "series/BubbleSeries.h"

namespace vex {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

class BubbleFixture : public test::MoreSeriesFixture {};

TEST_F(BubbleFixture, ABubbleIsAsHighAsItsRadiusAndRoundUnlessToldOtherwise) {
  auto* B = Add<TBubbleSeries>();
  B->AddBubblePoint(5, 5, 2);
  // Axes of different scales: a radius of 2 spans other pixel counts along each.
  FixAxes(0, 20, 0, 10);
  Draw();
  int X = B->CalcXPos(0), Y = B->CalcYPos(0);
  int V = Chart.LeftAxis()->CalcSizeValue(2), H = Chart.BottomAxis()->CalcSizeValue(2);
  ASSERT_GT(std::abs(V - H), 5);
  auto E = Calls("Ellipse");
  ASSERT_EQ(E.size(), 1u);
  EXPECT_EQ(E[0].Args, (std::vector<int>{X - V, Y - V, X + V, Y + V}));
  B->SetSquared(false);
  Draw();
  E = Calls("Ellipse");
  ASSERT_EQ(E.size(), 1u);
  EXPECT_EQ(E[0].Args, (std::vector<int>{X - H, Y - V, X + H, Y + V}));
  // Other pointer styles take the same size.
  B->Pointer()->SetStyle(psRectangle);
  Draw();
  auto R = Calls("Rectangle");
  ASSERT_EQ(R.size(), 1u);
  EXPECT_EQ(R[0].Args, (std::vector<int>{X - H, Y - V, X + H + 1, Y + V + 1}));
}

TEST_F(BubbleFixture, RadiiThatAreNotPositiveNumbersShrinkToThePointWithoutError) {
  auto* B = Add<TBubbleSeries>();
  for (double R : {0.0, -3.0, NaN}) B->AddBubblePoint(B->Count() + 1, 5, R);
  FixAxes(0, 4, 0, 10);
  for (bool In3D : {false, true}) {
    Chart.SetView3D(In3D);
    ASSERT_NO_THROW(Draw());
    auto E = Calls(In3D ? "EllipseAtDepth" : "Ellipse");
    ASSERT_EQ(E.size(), 3u);
    for (int I = 0; I < 3; ++I) {
      int X = B->CalcXPos(I), Y = B->CalcYPos(I);
      const auto& Args = E[static_cast<size_t>(I)].Args;
      EXPECT_EQ(Args[0], X) << I;
      EXPECT_EQ(Args[1], Y) << I;
      EXPECT_EQ(Args[2], X) << I;
      EXPECT_EQ(Args[3], Y) << I;
      EXPECT_EQ(B->Clicked(X, Y), I);
      EXPECT_EQ(B->Clicked(X + 1, Y), -1);
    }
  }
  // The pointer keeps its own sizes: a stream of the series reads back.
  EXPECT_EQ(B->Pointer()->HorizSize(), 4);
  TMemoryStream S;
  WriteComponent(S, *B);
  TBubbleSeries Copy(nullptr);
  S.SetPosition(0);
  EXPECT_NO_THROW(ReadComponent(S, &Copy));
}

TEST_F(BubbleFixture, TheVerticalRangeTakesInEveryRadius) {
  auto* B = Add<TBubbleSeries>();
  B->AddBubblePoint(1, 10, 3);
  B->AddBubblePoint(2, 4, 5);
  B->AddBubblePoint(3, 20, -50);  // widens nothing
  B->AddBubblePoint(4, 12, NaN);  // nor does this
  EXPECT_EQ(B->MaxYValue(), 20);
  EXPECT_EQ(B->MinYValue(), -1);
  B->AddBubblePoint(5, 18, 4);
  EXPECT_EQ(B->MaxYValue(), 22);
  // The horizontal range is the X values'.
  EXPECT_EQ(B->MaxXValue(), 5);
}

TEST_F(BubbleFixture, AClickHitsInsideTheBubbleItself) {
  auto* B = Add<TBubbleSeries>();
  B->AddBubblePoint(2, 5, 3);
  B->AddBubblePoint(8, 5, 0.5);
  FixAxes(0, 10, 0, 10);
  Draw();
  int X = B->CalcXPos(0), Y = B->CalcYPos(0), R = Chart.LeftAxis()->CalcSizeValue(3);
  ASSERT_GT(R, 20);
  EXPECT_EQ(B->Clicked(X + R - 2, Y), 0);
  EXPECT_EQ(B->Clicked(X, Y - R + 2), 0);
  // The corner of its box lies outside the circle; a square bubble has it.
  EXPECT_EQ(B->Clicked(X + R - 3, Y - R + 3), -1);
  B->Pointer()->SetStyle(psRectangle);
  EXPECT_EQ(B->Clicked(X + R - 3, Y - R + 3), 0);
  // The small bubble is hit only within its own few pixels.
  int X1 = B->CalcXPos(1), R1 = Chart.LeftAxis()->CalcSizeValue(0.5);
  EXPECT_EQ(B->Clicked(X1 + R1 - 1, B->CalcYPos(1)), 1);
  EXPECT_EQ(B->Clicked(X1 + R1 + 2, B->CalcYPos(1)), -1);
}

TEST_F(BubbleFixture, TheLegendSymbolFillsItsBoxAndAnEmptyBoxIsNoError) {
  auto* B = Add<TBubbleSeries>();
  B->AddBubblePoint(1, 1, 1);
  Draw();
  Spy().Reset();
  B->DrawLegendShape(0, {10, 20, 30, 32});
  auto E = Calls("Ellipse");
  ASSERT_EQ(E.size(), 1u);
  EXPECT_EQ(E[0].Args, (std::vector<int>{14, 20, 26, 32}));
  EXPECT_NO_THROW(B->DrawLegendShape(0, {10, 20, 10, 20}));
  EXPECT_EQ(B->Pointer()->HorizSize(), 4);
}

TEST(BubbleSeries, SampleBubblesHaveRadiiAndFitEmptyRanges) {
  for (double Y : {0.0, 5.0, -5.0}) {
    TChart Chart(nullptr);
    TBubbleSeries Other(nullptr), B(nullptr);
    Other.SetParentChart(&Chart);
    B.SetParentChart(&Chart);
    if (Y != 0) Other.AddXY(Y, Y);
    ASSERT_NO_THROW(B.FillSampleValues(7));
    ASSERT_EQ(B.Count(), 7);
    for (int I = 0; I < 7; ++I) EXPECT_GE(B.RadiusValues()->Value(I), 0) << Y;
  }
  TBubbleSeries A(nullptr), C(nullptr);
  A.SetSquared(false);
  A.AddBubblePoint(1, 2, 3);
  C.Assign(&A);
  EXPECT_FALSE(C.Squared());
  ASSERT_EQ(C.Count(), 1);
  EXPECT_EQ(C.RadiusValues()->Value(0), 3);
  EXPECT_EQ(C.RadiusValues()->Name(), "Radius");
  EXPECT_TRUE(C.ColorEachPoint());
  EXPECT_EQ(C.Pointer()->Style(), psCircle);
}

}  // namespace
}  // namespace vex
