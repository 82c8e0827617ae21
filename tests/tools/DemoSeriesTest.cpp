// The tool's own bar series: where bars are drawn in 2D and 3D, the ranges they give their axes,
// and which bar answers a click.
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
}

TEST_F(DemoSeries, ClicksFindTheBarUnderTheMouse) {
  auto* Bars = Add<TDemoBarSeries>(clRed, {10, 20, 30});
  Draw();
  TRect R = Bars->BarRect(1);
  EXPECT_EQ(Bars->Clicked((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2), 1);
  EXPECT_EQ(Bars->Clicked(R.Left - 1, R.Bottom - 1), -1);
  EXPECT_EQ(Bars->Clicked((R.Left + R.Right) / 2, R.Top - 1), -1);
}

}  // namespace
}  // namespace vex::tool
