// The polar base and the wind rose: compass labels at the angle steps, the radius scale and its
// value circles, spokes, points placed by angle and radius and joined in order, fills, clicks, and
// drawing in 2D and 3D.
#include <gtest/gtest.h>

#include "MoreSeriesFixture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/classes/Filer.h"
#include "platform/classes/Stream.h"
#include "series/RoseSeries.h"

namespace vex {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

class PolarFixture : public test::MoreSeriesFixture {
 protected:
  TWindRoseSeries* Rose(std::initializer_list<std::pair<double, double>> Points) {
    auto* R = Add<TWindRoseSeries>();
    R->SetCircled(true);
    for (auto [A, V] : Points) R->AddPolar(A, V);
    return R;
  }
  // The texts drawn, with where their boxes' centres lie against the circle's centre.
  struct TPlaced {
    std::string Text;
    int DX, DY;
  };
  std::vector<TPlaced> Labels(TWindRoseSeries* R) {
    std::vector<TPlaced> Out;
    Chart.AssignCanvasFont(*R->CircleLabelsFont());
    for (const test::TSpyText& T : Spy().Texts) {
      if (T.Text.empty() || !std::isalpha(static_cast<unsigned char>(T.Text[0]))) continue;
      int W = Chart.Canvas()->TextWidth(T.Text), H = Chart.Canvas()->FontHeight();
      Out.push_back({T.Text, T.At.X + W / 2 - R->CircleCentreX, T.At.Y + H / 2 - R->CircleCentreY});
    }
    return Out;
  }
};

TEST(WindRose, AnglesNameTheirCompassPoints) {
  TWindRoseSeries R(nullptr);
  struct {
    double Angle;
    const char* Label;
  } const Cases[] = {{0, "N"},    {45, "NW"},   {90, "W"}, {135, "SW"}, {180, "S"}, {225, "SE"}, {270, "E"},
                     {315, "NE"}, {44.6, "NW"}, {30, ""},  {360, ""},   {-45, ""},  {NaN, ""},   {1e300, ""}};
  for (const auto& C : Cases) EXPECT_EQ(R.GetCircleLabel(C.Angle), C.Label) << C.Angle;
  EXPECT_TRUE(R.CircleLabels());
  EXPECT_EQ(R.RotationAngle(), 90);
}

TEST_F(PolarFixture, StepsOf30ShowTheFourMainPointsAndStepsOf45AllEight) {
  auto* R = Rose({{0, 5}, {90, 3}, {180, 4}, {270, 2}});
  R->SetAngleIncrement(30);
  Draw();
  std::vector<TPlaced> L = Labels(R);
  ASSERT_EQ(L.size(), 4u);
  // N on top, W on the left, S at the bottom, E on the right.
  const char* Order[] = {"N", "W", "S", "E"};
  const int Dir[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
  for (int I = 0; I < 4; ++I) {
    const TPlaced& P = L[static_cast<size_t>(I)];
    EXPECT_EQ(P.Text, Order[I]);
    int Along = P.DX * Dir[I][0] + P.DY * Dir[I][1];
    int Across = std::abs(P.DX * Dir[I][1]) + std::abs(P.DY * Dir[I][0]);
    EXPECT_GT(Along, R->XRadius) << Order[I];  // outside the rim
    EXPECT_LE(Across, 2) << Order[I];
  }
  R->SetAngleIncrement(45);
  Draw();
  std::vector<std::string> Names;
  for (const TPlaced& P : Labels(R)) Names.push_back(P.Text);
  EXPECT_EQ(Names, (std::vector<std::string>{"N", "NW", "W", "SW", "S", "SE", "E", "NE"}));
  // Turned labels are drawn too, turned along the circle: N upright, W on its side.
  R->SetCircleLabelsRotated(true);
  Draw();
  int Turned = 0;
  for (const test::TSpyText& T : Spy().Texts) {
    if (T.Text == "N") {
      EXPECT_EQ(T.Angle, 0);
    }
    if (T.Text == "W") {
      EXPECT_EQ(T.Angle, 90);
    }
    Turned += std::isalpha(static_cast<unsigned char>(T.Text[0])) != 0;
  }
  EXPECT_EQ(Turned, 8);
}

TEST_F(PolarFixture, AnglesTooFineOrNotSetDrawNeitherSpokesNorLabels) {
  auto* R = Rose({{0, 5}, {120, 3}});
  for (double Inc : {0.0, -45.0, NaN, 0.1, std::numeric_limits<double>::infinity()}) {
    R->SetAngleIncrement(Inc);
    ASSERT_NO_THROW(Draw());
    for (const test::TSpyText& T : Spy().Texts)
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(T.Text[0]))) << Inc << " " << T.Text;
    // Lines from the centre would be spokes: only the one segment between the points remains
    // (and the closing one is not drawn for two points).
    EXPECT_EQ(Calls("LineAtDepth").size(), 1u) << Inc;
  }
  R->SetAngleIncrement(90);
  Draw();
  EXPECT_EQ(Calls("LineAtDepth").size(), 5u);  // four spokes and the segment
}

TEST_F(PolarFixture, TheRadiusScaleRunsFromZeroToAWholeStepAboveTheLargestRadius) {
  auto* R = Rose({{0, 12}, {90, 37}, {180, 5}});
  Draw();
  EXPECT_EQ(R->RadiusScale().Minimum, 0);
  EXPECT_EQ(R->RadiusScale().Step, 10);
  EXPECT_EQ(R->RadiusScale().Maximum, 40);
  // The value circles, the rim last, and the value of each from the rim inwards.
  auto Circles = Calls("EllipseAtDepth");
  ASSERT_EQ(Circles.size(), 1u + 4u);  // the background, then 10, 20, 30, 40
  EXPECT_EQ(Circles.back().Args[2] - Circles.back().Args[0], 2 * R->XRadius);
  std::vector<std::string> Values;
  for (const test::TSpyText& T : Spy().Texts)
    if (std::isdigit(static_cast<unsigned char>(T.Text[0]))) Values.push_back(T.Text);
  EXPECT_EQ(Values, (std::vector<std::string>{"40", "30", "20", "10"}));
  // A step of its own; one too fine for the circles gives way to the automatic one.
  R->SetRadiusIncrement(15);
  Draw();
  EXPECT_EQ(R->RadiusScale().Maximum, 45);
  R->SetRadiusIncrement(1e-6);
  Draw();
  EXPECT_EQ(R->RadiusScale().Step, 10);
  // A negative radius moves the centre below 0.
  R->AddPolar(270, -8);
  Draw();
  EXPECT_EQ(R->RadiusScale().Minimum, -8);
  // Limits set on the vertical axis are used as they stand.
  Chart.LeftAxis()->SetMinMax(0, 100);
  Draw();
  EXPECT_EQ(R->RadiusScale().Minimum, 0);
  EXPECT_EQ(R->RadiusScale().Maximum, 100);
  // Radii all 0 still have a rim.
  auto* Z = Rose({{0, 0}, {90, 0}});
  Chart.LeftAxis()->SetAutomatic(true);
  Draw();
  EXPECT_GT(Z->RadiusScale().Maximum, Z->RadiusScale().Minimum);
}

TEST_F(PolarFixture, PointsLieAtTheirAngleAndRadiusAndAreJoinedInOrder) {
  auto* R = Rose({{0, 10}, {90, 5}, {180, 10}, {270, 5}});
  R->SetRadiusIncrement(5);
  Draw();
  const int CX = R->CircleCentreX, CY = R->CircleCentreY;
  // Angle 0 is at the top, 90 on the left (counter-clockwise), radius 10 on the rim.
  EXPECT_EQ(TPoint(R->CalcXPos(0), R->CalcYPos(0)), TPoint(CX, CY - R->YRadius));
  EXPECT_EQ(TPoint(R->CalcXPos(1), R->CalcYPos(1)), TPoint(CX - R->XRadius / 2, CY));
  EXPECT_EQ(TPoint(R->CalcXPos(2), R->CalcYPos(2)), TPoint(CX, CY + R->YRadius));
  auto Seg = [&](int A, int B) {
    return std::vector<int>{R->CalcXPos(A), R->CalcYPos(A), R->CalcXPos(B), R->CalcYPos(B), R->DepthMiddle};
  };
  auto IsSegment = [&](const test::TSpyCall& C) { return !(C.Args[0] == CX && C.Args[1] == CY); };
  std::vector<std::vector<int>> Lines;
  for (const test::TSpyCall& C : Calls("LineAtDepth"))
    if (IsSegment(C)) Lines.push_back(C.Args);
  EXPECT_EQ(Lines, (std::vector<std::vector<int>>{Seg(0, 1), Seg(1, 2), Seg(2, 3), Seg(3, 0)}));
  // Not closed; and a null point breaks the line on both sides.
  R->SetCloseCircle(false);
  R->SetValueColor(2, clNone);
  Draw();
  Lines.clear();
  for (const test::TSpyCall& C : Calls("LineAtDepth"))
    if (IsSegment(C)) Lines.push_back(C.Args);
  EXPECT_EQ(Lines, (std::vector<std::vector<int>>{Seg(0, 1)}));
  // A pointer on every point but the null one, and the figure filled behind the grid.
  EXPECT_EQ(Calls("Rectangle").size(), 3u);
  auto Fill = Calls("Polygon");
  ASSERT_EQ(Fill.size(), 1u);
  EXPECT_EQ(Fill[0].Args.size(), 6u);
  EXPECT_EQ(Fill[0].BrushColor, R->SeriesColor());
  R->Brush()->SetStyle(bsClear);
  Draw();
  EXPECT_TRUE(Calls("Polygon").empty());
}

TEST_F(PolarFixture, ClicksFindThePointUnderThePointer) {
  auto* R = Rose({{0, 10}, {90, 5}, {200, NaN}});
  Draw();
  int X = R->CalcXPos(1), Y = R->CalcYPos(1);
  EXPECT_EQ(R->Clicked(X + 3, Y - 3), 1);
  EXPECT_EQ(R->Clicked(X + 4, Y), -1);
  EXPECT_EQ(R->Clicked(R->CircleCentreX, R->CircleCentreY), -1);  // the point without a radius
  R->Pointer()->SetVisible(false);
  EXPECT_EQ(R->Clicked(X + 3, Y - 3), -1);
  EXPECT_EQ(R->Clicked(X, Y), 1);
  R->Clear();
  EXPECT_EQ(R->Clicked(X, Y), -1);
}

TEST_F(PolarFixture, ARoseWithSeveralCirclesDrawsIn3DAtItsDepth) {
  auto* R =
      Rose({{0, 300}, {45, 500}, {90, 200}, {135, 650}, {180, 400}, {225, 100}, {270, 550}, {315, 250}});
  R->SetRadiusIncrement(100);
  Chart.SetView3D(true);
  ASSERT_NO_THROW(Draw());
  // The rotated view: circles projected point by point, the line at the series' depth.
  EXPECT_EQ(R->RadiusScale().Maximum, 700);
  EXPECT_EQ(Calls("Polygon").size(), 1u + 1u + 7u);  // background, fill, seven circles
  auto Lines = Calls("LineAtDepth");
  ASSERT_EQ(Lines.size(), 8u + 8u);  // spokes and segments
  for (const test::TSpyCall& L : Lines) EXPECT_EQ(L.Args[4], R->DepthMiddle);
  EXPECT_EQ(Calls("Cube").size(), 8u);
  EXPECT_EQ(Labels(R).size(), 8u);
}

TEST(WindRose, CopiesAndStreamsKeepEverySetting) {
  TWindRoseSeries A(nullptr);
  A.SetAngleIncrement(22.5);
  A.SetRadiusIncrement(50);
  A.SetCircleLabels(false);
  A.SetCircleLabelsRotated(true);
  A.SetCloseCircle(false);
  A.CirclePen()->SetColor(clBlack);  // the declared grey would not be stored
  A.Brush()->SetStyle(bsClear);
  A.SetRotationAngle(0);
  TWindRoseSeries B(nullptr);
  B.Assign(&A);
  TMemoryStream S;
  WriteComponent(S, A);
  TWindRoseSeries C(nullptr);
  S.SetPosition(0);
  ReadComponent(S, &C);
  for (TWindRoseSeries* R : {&B, &C}) {
    EXPECT_EQ(R->AngleIncrement(), 22.5);
    EXPECT_EQ(R->RadiusIncrement(), 50);
    EXPECT_FALSE(R->CircleLabels());
    EXPECT_TRUE(R->CircleLabelsRotated());
    EXPECT_FALSE(R->CloseCircle());
    EXPECT_EQ(R->CirclePen()->Color(), clBlack);
    EXPECT_EQ(R->Brush()->Style(), bsClear);
    EXPECT_EQ(R->RotationAngle(), 0);
  }
  TWindRoseSeries G(nullptr);
  G.PrepareForGallery(true);
  EXPECT_EQ(G.CircleLabelsFont()->Size(), 6);
  EXPECT_EQ(G.Pointer()->HorizSize(), 2);
  EXPECT_GE(G.Count(), 1);
  for (int I = 1; I < G.Count(); ++I) EXPECT_GT(G.AngleValues()->Value(I), G.AngleValues()->Value(I - 1));
}

}  // namespace
}  // namespace vex
