// Whole pictures of finished charts compared with reference images: a change here is a change
// users see. Data are fixed so that the pictures are the same on every run.
#include <gtest/gtest.h>

#include "support/ReferenceImage.h"

#include <cmath>
#include <memory>
#include <vector>

#include "chart/Chart.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/DateTime.h"
#include "series/BarSeries.h"
#include "series/GanttSeries.h"
#include "series/LineSeries.h"
#include "series/PieSeries.h"
#include "series/RoseSeries.h"

namespace vex {
namespace {

// Draws whole charts into one 480 by 320 bitmap and compares each with the stored picture of the
// given name. A test sets up the fixture's chart, adds series through Add or AddQuarterBars and
// calls Render last, since a setting made after it would miss the picture. GoogleTest builds a new
// fixture for each test, so no series or setting carries over from one to the next.
class ReferencePictures : public ::testing::Test {
 protected:
  // The fixture owns the series through Owned and the chart just refers to it, so callers must not
  // delete the pointer they get back.
  template <class T>
  T* Add(const std::string& Title, TColor Color) {
    auto* S = new T(nullptr);
    Owned.emplace_back(S);
    S->SetParentChart(&Chart);
    S->SetTitle(Title);
    S->SetSeriesColor(Color);
    return S;
  }
  // Three bar series of quarterly figures, with value marks; horizontal bars take the quarter as Y.
  template <class T>
  std::vector<T*> AddQuarterBars(bool Horizontal) {
    const char* Titles[] = {"North", "South", "East"};
    const TColor Colors[] = {RGB(70, 110, 190), RGB(230, 140, 50), RGB(90, 170, 90)};
    const double Values[3][4] = {{42, 51, 47, 63}, {30, 36, 44, 41}, {22, 28, 35, 49}};
    std::vector<T*> Out;
    for (int S = 0; S < 3; ++S) {
      T* Bar = Add<T>(Titles[S], Colors[S]);
      Bar->Marks()->SetStyle(smsValue);
      for (int Q = 0; Q < 4; ++Q) {
        std::string Label = "Q" + std::to_string(Q + 1);
        // South in Q3 is Values[1][2] = 44: upright bars get AddXY(2, 44, "Q3"), horizontal ones
        // AddXY(44, 2, "Q3").
        if (Horizontal)
          Bar->AddXY(Values[S][Q], Q, Label);
        else
          Bar->AddXY(Q, Values[S][Q], Label);
      }
      Out.push_back(Bar);
    }
    return Out;
  }
  // Flush comes before the bitmap is handed out, so that no drawing is still pending when its
  // pixels are compared. The result is the fixture's own bitmap, not a copy.
  TBitmap& Render() {
    Chart.Draw(Picture.Canvas(), {0, 0, 480, 320});
    Picture.Canvas()->Flush();
    return Picture;
  }
  TChart Chart{nullptr};
  TBitmap Picture{480, 320};
  // Declared after Chart and therefore destroyed before it: the series go while the chart they are
  // attached to still exists.
  std::vector<std::unique_ptr<TChartSeries>> Owned;
};

TEST_F(ReferencePictures, LinePointAndAreaIn2D) {
  Chart.SetView3D(false);
  Chart.Title()->SetTextString("Monthly figures");
  auto* Area = Add<TAreaSeries>("Stock", RGB(120, 170, 230));
  auto* Line = Add<TLineSeries>("Sales", clMaroon);
  auto* Points = Add<TPointSeries>("Returns", clGreen);
  for (int I = 0; I < 12; ++I) {
    Area->AddXY(I, 200 + 60 * std::sin(I * 0.6));
    Line->AddXY(I, 120 + 9 * I + (I % 3) * 15);
    Points->AddXY(I, 40 + (I * 37) % 50);
  }
  Line->Pointer()->SetVisible(true);
  Line->Pointer()->SetStyle(psCircle);
  Line->Marks()->SetVisible(true);
  Line->Marks()->SetStyle(smsValue);
  Points->Pointer()->SetStyle(psDiamond);
  EXPECT_TRUE(test::MatchesReference(Render(), "line-point-area-2d"));
}

TEST_F(ReferencePictures, StackedAreasAndRibbonIn3D) {
  Chart.SetView3D(true);
  Chart.Title()->SetTextString("Stacked areas");
  auto* A = Add<TAreaSeries>("North", RGB(230, 120, 90));
  auto* B = Add<TAreaSeries>("South", RGB(90, 160, 220));
  auto* L = Add<TLineSeries>("Target", clOlive);
  for (int I = 0; I < 10; ++I) {
    // At I = 0 the stack reaches 50 + 80 = 130, below the target of 160; at I = 9 it reaches about
    // 60 + 80 = 140, above the target of 115. The picture thus has the line both clear of the
    // areas and crossing them.
    A->AddXY(I, 50 + 10 * (I % 4));
    B->AddXY(I, 30 + 25 * std::cos(I * 0.7) + 25);
    L->AddXY(I, 160 - 5 * I);
  }
  A->SetMultiArea(maStacked);
  L->Pointer()->SetVisible(true);
  EXPECT_TRUE(test::MatchesReference(Render(), "stacked-areas-3d"));
}

TEST_F(ReferencePictures, ExplodedPieWithMarksIn3D) {
  Chart.SetView3D(true);
  Chart.Title()->SetTextString("Market share");
  auto* Pie = Add<TPieSeries>("Share", clDefaultColor);
  const char* Labels[] = {"Cars", "Phones", "Tables", "Monitors", "Lamps", "Keyboards"};
  // The values add up to 100, so each percentage in the marks equals its value, and Cars with 42
  // is the slice pulled out.
  const double Values[] = {42, 25, 14, 9, 6, 4};
  for (int I = 0; I < 6; ++I) Pie->Add(Values[I], Labels[I]);
  Pie->SetExplodeBiggest(20);
  Pie->SetRotationAngle(30);
  Pie->Marks()->SetStyle(smsLabelPercent);
  EXPECT_TRUE(test::MatchesReference(Render(), "exploded-pie-3d"));
}

TEST_F(ReferencePictures, GanttPlanWithConnectingLinesOnDates) {
  Chart.SetView3D(false);
  Chart.Title()->SetTextString("Project plan");
  Chart.Legend()->SetVisible(false);
  Chart.LeftAxis()->SetLabelStyle(talText);
  Chart.LeftAxis()->SetInverted(true);
  auto* Plan = Add<TGanttSeries>("Plan", clDefaultColor);
  Plan->Pointer()->SetVertSize(6);
  Plan->Marks()->SetVisible(true);
  Plan->Marks()->SetStyle(smsXValue);
  const char* Names[] = {"Plan", "Build", "Test", "Ship"};
  // Start and Days count days from Origin: Build runs from day 6 to day 15 and Test starts on day
  // 17. Next holds the index of the task a connecting line leads to, and -1 ends the chain.
  const int Start[] = {0, 6, 17, 24}, Days[] = {5, 9, 5, 4}, Next[] = {1, 2, 3, -1};
  const TDateTime Origin = EncodeDate(2026, 5, 4);
  for (int I = 0; I < 4; ++I) Plan->AddGanttTask(Origin + Start[I], Origin + Start[I] + Days[I], I, Names[I]);
  for (int I = 0; I < 4; ++I) Plan->NextTask()->SetValue(I, Next[I]);
  // The tasks lie at 0 to 3; the extra 0.6 at both ends leaves room for the outer bars.
  Chart.LeftAxis()->SetMinMax(-0.6, 3.6);
  EXPECT_TRUE(test::MatchesReference(Render(), "gantt-plan-2d"));
}

TEST_F(ReferencePictures, WindRoseWithValueCirclesIn3D) {
  Chart.SetView3D(true);
  Chart.Title()->SetTextString("Wind rose");
  Chart.Legend()->SetVisible(false);
  auto* Rose = Add<TWindRoseSeries>("Wind", RGB(40, 90, 170));
  Rose->SetCircled(true);
  Rose->SetRadiusIncrement(100);
  Rose->Brush()->SetColor(RGB(160, 200, 240));
  const double Hours[] = {300, 180, 120, 240, 420, 610, 500, 350};
  // Angles run counter-clockwise from the top, so the longest radius, 610 at 225 degrees, points
  // south-east. With steps of 100 the scale ends at 700.
  for (int I = 0; I < 8; ++I) Rose->AddPolar(I * 45, Hours[I]);
  EXPECT_TRUE(test::MatchesReference(Render(), "wind-rose-3d"));
}

TEST_F(ReferencePictures, SideBySideBarsIn3D) {
  Chart.SetView3D(true);
  Chart.Title()->SetTextString("Side by side");
  // No bar layout is set here, so the picture also holds the default one in place.
  AddQuarterBars<TBarSeries>(false);
  EXPECT_TRUE(test::MatchesReference(Render(), "bars-side-3d"));
}

TEST_F(ReferencePictures, StackedBarsIn3D) {
  Chart.SetView3D(true);
  Chart.Title()->SetTextString("Stacked");
  auto Bars = AddQuarterBars<TBarSeries>(false);
  Bars[0]->SetMultiBar(mbStacked);  // all three follow
  for (TBarSeries* B : Bars) B->Marks()->SetVisible(false);
  EXPECT_TRUE(test::MatchesReference(Render(), "bars-stacked-3d"));
}

TEST_F(ReferencePictures, HorizontalBarsIn3D) {
  Chart.SetView3D(true);
  Chart.Title()->SetTextString("Horizontal");
  auto Bars = AddQuarterBars<THorizBarSeries>(true);
  // Just the middle series changes its form, which puts two bar styles side by side in one
  // picture.
  Bars[1]->SetBarStyle(bsCilinder);
  EXPECT_TRUE(test::MatchesReference(Render(), "bars-horizontal-3d"));
}

}  // namespace
}  // namespace vex
