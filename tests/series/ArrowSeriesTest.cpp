// Arrow series: arrows from start to end in 2D and 3D, axes that take in both ends, arrows of no
// length or with an end that is not a number, the head sizes kept with the pointer, clicks at the
// start point and sample values in charts of every range.
#include <gtest/gtest.h>

#include "MoreSeriesFixture.h"

#include <cmath>
#include <limits>

#include "engine/ChartErrors.h"

#include "platform/classes/Filer.h"
#include "platform/classes/Properties.h"
#include "platform/classes/Stream.h"
#include "series/ArrowSeries.h"

namespace vex {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

class ArrowFixture : public test::MoreSeriesFixture {};

TEST_F(ArrowFixture, AnArrowRunsFromItsStartToItsEndInThePointersPen) {
  auto* A = Add<TArrowSeries>();
  A->SetSeriesColor(clBlue);
  A->SetColorEachPoint(false);
  A->Pointer()->Pen()->SetWidth(2);
  A->SetArrowWidth(9);
  A->SetArrowHeight(11);
  EXPECT_EQ(A->AddArrowPoint(1, 1, 4, 3, "a"), 0);
  EXPECT_EQ(A->AddArrowPoint(0, 2, 2, 0, "b", clRed), 0);
  FixAxes(0, 5, 0, 4);
  for (bool In3D : {false, true}) {
    SCOPED_TRACE(In3D ? "3D" : "2D");
    Chart.SetView3D(In3D);
    Draw();
    auto Arrows = Calls("Arrow");
    ASSERT_EQ(Arrows.size(), 2u);
    const test::TSpyCall& B = Arrows[1];  // the blue one, from (1, 1) to (4, 3)
    EXPECT_EQ(B.Args,
              (std::vector<int>{In3D, A->CalcXPos(1), A->CalcYPos(1), Chart.BottomAxis()->CalcPosValue(4),
                                Chart.LeftAxis()->CalcPosValue(3), 9, 11, A->DepthMiddle}));
    // In 2D the line takes the point's colour; in 3D the arrow is filled with it and outlined with
    // the pointer's pen.
    if (In3D) {
      EXPECT_EQ(Arrows[0].BrushColor, clRed);
      EXPECT_EQ(B.BrushColor, clBlue);
      EXPECT_EQ(B.PenColor, clBlack);
    } else {
      EXPECT_EQ(Arrows[0].PenColor, clRed);
      EXPECT_EQ(B.PenColor, clBlue);
    }
  }
  // The pointer's own pen is left as it was.
  EXPECT_EQ(A->Pointer()->Pen()->Color(), clBlack);
}

TEST_F(ArrowFixture, TheAxesTakeInBothEndsOfEveryArrow) {
  auto* A = Add<TArrowSeries>();
  A->AddArrowPoint(5, 5, -3, 12);
  A->AddArrowPoint(2, 8, 9, -4);
  EXPECT_EQ(A->MinXValue(), -3);
  EXPECT_EQ(A->MaxXValue(), 9);
  EXPECT_EQ(A->MinYValue(), -4);
  EXPECT_EQ(A->MaxYValue(), 12);
  // Ends that are not numbers widen nothing (and do not pull the axes to 0).
  auto* B = Add<TArrowSeries>();
  B->AddArrowPoint(5, 5, NaN, NaN);
  B->AddArrowPoint(6, 7, NaN, NaN);
  EXPECT_EQ(B->MinXValue(), 5);
  EXPECT_EQ(B->MaxYValue(), 7);
}

TEST_F(ArrowFixture, ArrowsOfNoLengthOrWithoutAnEndDrawNothingButTakeClicksAtTheirStart) {
  auto* A = Add<TArrowSeries>();
  A->AddArrowPoint(2, 2, 2, 2);      // ends on its start
  A->AddArrowPoint(3, 1, 3.001, 1);  // ends on the same pixel
  A->AddArrowPoint(1, 3, NaN, 3);
  FixAxes(0, 5, 0, 4);
  for (bool In3D : {false, true}) {
    Chart.SetView3D(In3D);
    ASSERT_NO_THROW(Draw());
    // The one without an end is left out; the others reach the canvas with both ends on one pixel,
    // where an arrow has no direction and draws nothing.
    auto Arrows = Calls("Arrow");
    ASSERT_EQ(Arrows.size(), 2u);
    for (const auto& C : Arrows) EXPECT_TRUE(C.Args[1] == C.Args[3] && C.Args[2] == C.Args[4]);
    for (int I = 0; I < A->Count(); ++I) EXPECT_EQ(A->Clicked(A->CalcXPos(I), A->CalcYPos(I)), I) << I;
  }
}

TEST_F(ArrowFixture, ClicksHitWithinTheHeadSizesOfTheStartPoint) {
  auto* A = Add<TArrowSeries>();
  A->AddArrowPoint(1, 1, 4, 3);
  A->SetArrowWidth(6);
  A->SetArrowHeight(3);
  FixAxes(0, 5, 0, 4);
  Draw();
  int X = A->CalcXPos(0), Y = A->CalcYPos(0);
  EXPECT_EQ(A->Clicked(X + 5, Y + 2), 0);
  EXPECT_EQ(A->Clicked(X + 6, Y), -1);
  EXPECT_EQ(A->Clicked(X, Y + 3), -1);
  // The shaft and the head do not answer.
  EXPECT_EQ(A->Clicked(Chart.BottomAxis()->CalcPosValue(4), Chart.LeftAxis()->CalcPosValue(3)), -1);
}

TEST(ArrowSeries, HeadSizesAreThePointersAndAreStoredOnlyThere) {
  TArrowSeries A(nullptr);
  A.SetArrowWidth(14);
  A.SetArrowHeight(7);
  EXPECT_EQ(A.Pointer()->HorizSize(), 14);
  EXPECT_EQ(A.Pointer()->VertSize(), 7);
  EXPECT_THROW(A.SetArrowWidth(0), ChartException);
  EXPECT_EQ(A.ArrowWidth(), 14);
  TMemoryStream S;
  WriteComponent(S, A);
  const std::string Bytes = S.ToString();
  EXPECT_EQ(Bytes.find("ArrowWidth"), std::string::npos);
  EXPECT_EQ(Bytes.find("ArrowHeight"), std::string::npos);
  TArrowSeries B(nullptr);
  S.SetPosition(0);
  ReadComponent(S, &B);
  EXPECT_EQ(B.ArrowWidth(), 14);
  EXPECT_EQ(B.ArrowHeight(), 7);
  EXPECT_EQ(B.EndXValues()->Name(), "EndX");
  EXPECT_EQ(B.EndYValues()->Name(), "EndY");
}

TEST(ArrowSeries, SampleArrowsFitChartsOfAnyRange) {
  // A lone series, a chart whose axes have no extent, and one whose data is all negative.
  for (double Y : {0.0, 5.0, -5.0}) {
    SCOPED_TRACE(Y);
    TChart Chart(nullptr);
    TArrowSeries Other(nullptr), A(nullptr);
    Other.SetParentChart(&Chart);
    A.SetParentChart(&Chart);
    if (Y != 0) Other.AddXY(Y, Y);
    ASSERT_NO_THROW(A.FillSampleValues(6));
    ASSERT_EQ(A.Count(), 6);
    for (int I = 0; I < 6; ++I) {
      EXPECT_TRUE(std::isfinite(A.EndXValues()->Value(I)));
      EXPECT_TRUE(std::isfinite(A.EndYValues()->Value(I)));
    }
  }
  TArrowSeries G(nullptr);
  G.PrepareForGallery(true);
  EXPECT_EQ(G.Count(), 3);
  EXPECT_EQ(G.ArrowWidth(), 12);
  EXPECT_EQ(G.ArrowHeight(), 12);
}

}  // namespace
}  // namespace vex
