// The tool's own series: where bars and lines are drawn in 2D and 3D, the ranges they give their
// axes, and which point answers a click.
#include <gtest/gtest.h>

#include "chart/Chart.h"
#include "platform/graphics/Bitmap.h"
#include "support/SpyCanvas3D.h"
#include "tools/DemoSeries.h"

namespace vex::tool {
namespace {

class DemoSeries : public ::testing::Test {
 protected:
  void SetUp() override {
    Chart.SetBounds(0, 0, 400, 250);
    Chart.SetView3D(false);
    Chart.SetCanvas(std::make_unique<test::TSpyCanvas3D>());
    Spy().Recording = false;
  }
  test::TSpyCanvas3D& Spy() { return *static_cast<test::TSpyCanvas3D*>(Chart.Canvas()); }
  // The chart frees its series.
  template <class T>
  T* Add(TColor Color, std::initializer_list<double> Values) {
    auto* S = new T(nullptr);
    S->SetSeriesColor(Color);
    S->SetParentChart(&Chart);
    double X = 1;
    for (double V : Values) S->AddXY(X++, V);
    // Only what the series themselves draw is recorded.
    S->BeforeDrawValues = [this](TObject*) { Spy().Recording = true; };
    S->AfterDrawValues = [this](TObject*) { Spy().Recording = false; };
    return S;
  }
  void Draw() {
    Spy().Reset();
    Chart.Draw(Bitmap.Canvas(), {0, 0, 400, 250});
  }
  std::vector<test::TSpyCall> CallsIn(const std::string& Op, TColor Brush) {
    std::vector<test::TSpyCall> Out;
    for (const test::TSpyCall& C : Spy().Of(Op))
      if (C.BrushColor == Brush) Out.push_back(C);
    return Out;
  }

  TChart Chart{nullptr};
  TBitmap Bitmap{400, 250};
};

TEST_F(DemoSeries, BarsOfSeveralSeriesStandSideBySideFromTheZeroLineIn2D) {
  const TColor Colors[] = {clRed, clGreen, clBlue};
  TDemoBarSeries* Bars[3];
  for (int S = 0; S < 3; ++S) Bars[S] = Add<TDemoBarSeries>(Colors[S], {10.0 + S, -5.0 - S});
  Draw();
  int Zero = Chart.LeftAxis()->CalcPosValue(0);
  for (int I = 0; I < 2; ++I) {
    int PreviousRight = -1;
    for (int S = 0; S < 3; ++S) {
      SCOPED_TRACE("point " + std::to_string(I) + " of series " + std::to_string(S));
      std::vector<test::TSpyCall> R = CallsIn("Rectangle", Colors[S]);
      ASSERT_EQ(R.size(), 2u);
      const std::vector<int>& A = R[static_cast<size_t>(I)].Args;
      EXPECT_EQ(TRect(A[0], A[1], A[2], A[3]), Bars[S]->BarRect(I));
      // Positive values rise from the zero line, negative ones hang below it.
      EXPECT_EQ(I == 0 ? A[3] : A[1], Zero);
      EXPECT_EQ(I == 0 ? A[1] : A[3], Bars[S]->CalcYPos(I));
      EXPECT_GT(A[0], PreviousRight);
      PreviousRight = A[2];
    }
    // The group is centred on its X.
    int Left = Bars[0]->BarRect(I).Left, Right = Bars[2]->BarRect(I).Right;
    EXPECT_LE(std::abs((Left + Right) / 2 - Bars[0]->CalcXPos(I)), 2);
  }
}

TEST_F(DemoSeries, In3DEachBarSeriesFillsItsOwnDepthSlot) {
  Chart.SetView3D(true);
  auto* Front = Add<TDemoBarSeries>(clRed, {10, 20});
  auto* Back = Add<TDemoBarSeries>(clBlue, {15, 25});
  Draw();
  std::vector<test::TSpyCall> A = CallsIn("Cube", clRed), B = CallsIn("Cube", clBlue);
  ASSERT_EQ(A.size(), 2u);
  ASSERT_EQ(B.size(), 2u);
  EXPECT_NE(Front->DepthStart, Back->DepthStart);
  for (size_t I = 0; I < 2; ++I) {
    EXPECT_EQ(A[I].Args[4], Front->DepthStart);
    EXPECT_EQ(A[I].Args[5], Front->DepthEnd);
    EXPECT_EQ(B[I].Args[4], Back->DepthStart);
    EXPECT_EQ(B[I].Args[5], Back->DepthEnd);
    // One behind the other, not side by side.
    EXPECT_EQ(A[I].Args[0], B[I].Args[0]);
    EXPECT_EQ(A[I].Args[1], B[I].Args[1]);
  }
}

TEST_F(DemoSeries, BarsWidenTheValueAxisToZeroUnlessItIsLogarithmic) {
  auto* Bars = Add<TDemoBarSeries>(clRed, {40, 60});
  EXPECT_EQ(Bars->MinYValue(), 0);
  Chart.LeftAxis()->SetLogarithmic(true);
  EXPECT_EQ(Bars->MinYValue(), 40);
  Draw();
  // On a logarithmic axis the bars stand on the bottom of the axis.
  EXPECT_EQ(CallsIn("Rectangle", clRed).at(0).Args[3],
            Chart.LeftAxis()->CalcPosValue(Chart.LeftAxis()->MinValue));
  auto* Lines = Add<TDemoLineSeries>(clBlue, {40, 60});
  EXPECT_EQ(Lines->MinYValue(), 40);
}

TEST_F(DemoSeries, ALineRunsThroughItsPointsAndBreaksAtANullPoint) {
  auto* L = Add<TDemoLineSeries>(clBlue, {10, 30, 20});
  L->AddNullXY(4, 0);
  L->AddXY(5, 25);
  L->AddXY(6, 15);
  Add<TDemoLineSeries>(clRed, {});  // an empty series draws nothing
  Add<TDemoBarSeries>(clGreen, {});
  Draw();
  std::vector<std::string> Path;
  for (const test::TSpyCall& C : Spy().Calls)
    if (C.Op == "MoveTo3D" || C.Op == "LineTo3D") {
      Path.push_back(C.Op);
      EXPECT_EQ(C.PenColor, clBlue);
    }
  EXPECT_EQ(Path, (std::vector<std::string>{"MoveTo3D", "LineTo3D", "LineTo3D", "MoveTo3D", "LineTo3D"}));
  std::vector<test::TSpyCall> Moves = Spy().Of("MoveTo3D");
  EXPECT_EQ(Moves[1].Args[0], L->CalcXPos(4));
  EXPECT_EQ(Moves[1].Args[1], L->CalcYPos(4));
  // A square on every point but the null one, centred on it.
  std::vector<test::TSpyCall> Squares = CallsIn("RectAtDepth", clBlue);
  ASSERT_EQ(Squares.size(), 5u);
  EXPECT_EQ((Squares[0].Args[0] + Squares[0].Args[2] - 1) / 2, L->CalcXPos(0));
  EXPECT_EQ((Squares[0].Args[1] + Squares[0].Args[3] - 1) / 2, L->CalcYPos(0));
  EXPECT_TRUE(CallsIn("Rectangle", clGreen).empty());
}

TEST_F(DemoSeries, In3DTheLineRunsAlongTheMiddleOfItsSlot) {
  Chart.SetView3D(true);
  auto* L = Add<TDemoLineSeries>(clBlue, {10, 30});
  Draw();
  int Seen = 0;
  for (const test::TSpyCall& C : Spy().Calls)
    if (C.Op == "MoveTo3D" || C.Op == "LineTo3D") {
      EXPECT_EQ(C.Args[2], L->DepthMiddle);
      ++Seen;
    }
  EXPECT_EQ(Seen, 2);
}

TEST_F(DemoSeries, ClicksFindTheBarOrPointUnderTheMouse) {
  auto* Bars = Add<TDemoBarSeries>(clRed, {10, 20, 30});
  auto* Lines = Add<TDemoLineSeries>(clBlue, {5, 25, 15});
  Draw();
  TRect R = Bars->BarRect(1);
  EXPECT_EQ(Bars->Clicked((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2), 1);
  EXPECT_EQ(Bars->Clicked(R.Left - 1, R.Bottom - 1), -1);
  EXPECT_EQ(Bars->Clicked((R.Left + R.Right) / 2, R.Top - 1), -1);
  int X = Lines->CalcXPos(2), Y = Lines->CalcYPos(2);
  EXPECT_EQ(Lines->Clicked(X + 4, Y - 4), 2);
  EXPECT_EQ(Lines->Clicked(X + 6, Y), -1);
}

}  // namespace
}  // namespace vex::tool
