// Drawing marks: the box from the text's size, the arrow colour rule, transparent and framed boxes,
// centred lines, pinned positions, positions following deletes, null points, the 3D view.
#include <gtest/gtest.h>

#include "support/TestChart.h"

#include <tuple>

#include "engine/AxisPanel.h"
#include "panel/VexProcs.h"
#include "platform/graphics/RecordingCanvas.h"

namespace vex {
namespace {

using TDrawChart = test::TTestChart;

// A 2D chart 400 x 400 on a recording canvas with fixed font metrics. The bottom axis maps 0 .. 10
// onto 0 .. 100 pixels, the left one 0 .. 100 onto 200 .. 0, so the point (5, 50) sits at (50, 100).
// The marks' font is 8 pixels high: characters 5 pixels wide, lines 10 pixels high.
class MarksDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    Rec.SetFixedFontMetrics(true);
    Chart.SetView3D(false);
    for (auto [A, Max, End] :
         {std::tuple{Chart.BottomAxis(), 10.0, 100}, std::tuple{Chart.LeftAxis(), 100.0, 200}}) {
      A->MinValue = 0;
      A->MaxValue = A->ValueRange = Max;
      A->StartPixel = 0;
      A->EndPixel = A->AxisLength = End;
    }
    S = new TChartSeries(nullptr);
    S->SetParentChart(&Chart);
    S->SetSeriesColor(clGreen);
    S->Marks()->Font()->SetHeight(-8);
    S->Marks()->SetVisible(true);
  }
  void Draw() {
    TVexCanvas3D* C = Chart.Canvas();
    C->SetBufferedDisplay(false);
    C->BeginDrawing(&Rec, Chart.View3DOptions(), Chart.View3D(), {0, 0, 400, 400});
    C->PlaceProjection(0, {0, 0, 400, 400}, {0, 0, 400, 400});
    Rec.Clear();
    S->FirstVisibleIndex = 0;
    S->LastVisibleIndex = S->Count() - 1;
    S->DrawAllMarks();
  }
  std::vector<const TCanvasRecord*> Texts() const { return Rec.RecordsOf(rkTextOut); }
  std::vector<const TCanvasRecord*> Boxes() const { return Rec.RecordsOf(rkRectangle); }
  std::vector<const TCanvasRecord*> Arrows() const { return Rec.RecordsOf(rkPolyline); }

  TDrawChart Chart{nullptr};
  TRecordingCanvas Rec{400, 400};
  TChartSeries* S = nullptr;
};

TEST_F(MarksDraw, BoxAroundCentredLinesAboveThePoint) {
  S->AddXY(5, 50, "AB\rABCD");
  Draw();
  // Text 20 + "W" 5 + frame 2 wide; two lines of 10 + frame 2 high; bottom row on the point.
  auto B = Boxes();
  ASSERT_EQ(B.size(), 1u);
  EXPECT_EQ(B[0]->Rect, (TRect{37, 79, 64, 101}));
  EXPECT_EQ(B[0]->Brush.Color, ColorValue(0x0080FFFF));
  EXPECT_EQ(B[0]->Brush.Style, bsSolid);
  auto T = Texts();
  ASSERT_EQ(T.size(), 2u);
  EXPECT_EQ(T[0]->Text, "AB");
  EXPECT_EQ(T[0]->At, (TPoint{50, 80}));  // inside the one-pixel frame, centred
  EXPECT_EQ(T[1]->Text, "ABCD");
  EXPECT_EQ(T[1]->At, (TPoint{50, 90}));
  EXPECT_EQ(T[0]->TextAlign, TA_CENTER | TA_TOP);
  EXPECT_EQ(T[0]->Font.Height, -8);
  EXPECT_EQ(Chart.Canvas()->GetTextAlign(), TA_LEFT | TA_TOP);

  // The arrow runs from the point to the box; series types lengthen it, the base leaves it a dot.
  auto A = Arrows();
  ASSERT_EQ(A.size(), 1u);
  EXPECT_EQ(A[0]->Points, (std::vector<TPoint>{{50, 100}, {50, 100}}));

  // Where the mark was drawn is remembered, unpinned.
  const TSeriesMarkPosition* P = S->Marks()->Positions().Position(0);
  ASSERT_NE(P, nullptr);
  EXPECT_FALSE(P->IsCustom);
  EXPECT_EQ(P->Bounds(), (TRect{37, 79, 64, 101}));
  EXPECT_EQ(P->ArrowStart, (TPoint{50, 100}));
}

TEST_F(MarksDraw, FrameWidthWidensTheBoxAndMovesTheText) {
  S->AddXY(5, 50, "AB");
  S->Marks()->Frame()->SetWidth(3);
  Draw();
  // 10 + 5 + 6 wide, 10 + 6 high.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0]->Rect, (TRect{40, 85, 61, 101}));
  EXPECT_EQ(Boxes()[0]->Pen.Width, 3);
  EXPECT_EQ(Texts()[0]->At, (TPoint{50, 88}));
}

TEST_F(MarksDraw, TransparentAndFramelessBoxes) {
  struct {
    bool Transparent, Frame;
    size_t Boxes;
    TBrushStyle Brush;
    TPenStyle Pen;
    int TextY;
  } const Cases[] = {
      {false, true, 1, bsSolid, psSolid, 90},
      {false, false, 1, bsSolid, psClear, 91},
      {true, true, 1, bsClear, psSolid, 90},   // an outline only
      {true, false, 0, bsClear, psClear, 91},  // arrow and text only
  };
  S->AddXY(5, 50, "AB");
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "transparent " << C.Transparent << " frame " << C.Frame);
    S->Marks()->SetTransparent(C.Transparent);
    S->Marks()->Frame()->SetVisible(C.Frame);
    Draw();
    ASSERT_EQ(Boxes().size(), C.Boxes);
    if (C.Boxes) {
      EXPECT_EQ(Boxes()[0]->Brush.Style, C.Brush);
      EXPECT_EQ(Boxes()[0]->Pen.Style, C.Pen);
    }
    EXPECT_EQ(Arrows().size(), 1u);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0]->At.Y, C.TextY);
    EXPECT_EQ(Texts()[0]->Brush.Style, bsClear);
  }
}

TEST_F(MarksDraw, ArrowOfThePointOrBackgroundColourIsRedrawnVisibly) {
  struct {
    TColor Arrow, Point, Chart, Drawn;
  } const Cases[] = {
      {clRed, clGreen, clBtnFace, clRed},
      {clGreen, clGreen, clBtnFace, clBlack},    // the point's colour
      {clGreen, clGreen, clBlack, clWhite},      // ... on a black chart
      {clBtnFace, clGreen, clBtnFace, clBlack},  // the chart's colour
      {clBlack, clGreen, clBlack, clWhite},
      {clWhite, clGreen, clBtnFace, clWhite},  // the default white arrow
  };
  S->AddXY(5, 50, "AB");
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Arrow << " " << C.Point << " " << C.Chart);
    S->Marks()->Arrow()->SetColor(C.Arrow);
    S->SetSeriesColor(C.Point);
    Chart.SetColor(C.Chart);
    Draw();
    ASSERT_EQ(Arrows().size(), 1u);
    EXPECT_EQ(Arrows()[0]->Pen.Color, C.Drawn);
  }
  S->Marks()->Arrow()->SetVisible(false);
  Draw();
  EXPECT_TRUE(Arrows().empty());
}

TEST_F(MarksDraw, NullPointsAndEmptyTextsGetNoMark) {
  S->AddXY(1, 10, "a");
  S->AddNullXY(2, 20, "b");
  S->AddXY(3, 30, "c");
  S->AddXY(4, 40, "d");
  S->OnGetMarkText = [](TChartSeries*, int Index, std::string& Text) {
    if (Index == 3) Text.clear();
  };
  Draw();
  auto T = Texts();
  ASSERT_EQ(T.size(), 2u);
  EXPECT_EQ(T[0]->Text, "a");
  EXPECT_EQ(T[1]->Text, "c");
  EXPECT_EQ(S->Marks()->Positions().Position(1), nullptr);
  EXPECT_EQ(S->Marks()->Positions().Position(3), nullptr);
}

TEST_F(MarksDraw, OnlyTheVisibleRangeIsMarked) {
  for (int I = 0; I < 5; ++I) S->AddXY(I, 10, IntToStr(I));
  Draw();
  Rec.Clear();
  S->FirstVisibleIndex = 1;
  S->LastVisibleIndex = 2;
  S->DrawAllMarks();
  ASSERT_EQ(Texts().size(), 2u);
  EXPECT_EQ(Texts()[0]->Text, "1");
  Rec.Clear();
  S->FirstVisibleIndex = S->LastVisibleIndex = -1;
  S->DrawAllMarks();
  EXPECT_TRUE(Texts().empty());
}

TEST_F(MarksDraw, PinnedPositionStaysWhereTheApplicationPutIt) {
  S->AddXY(5, 50, "AB");
  Draw();
  TSeriesMarkPosition* P = S->Marks()->Positions().Position(0);
  ASSERT_NE(P, nullptr);
  P->IsCustom = true;
  P->BoxTopLeft = {200, 300};
  S->SetYValue(0, 20);  // the point moves
  Draw();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0]->Rect, (TRect{200, 300, 217, 312}));
  EXPECT_EQ(Texts()[0]->At, (TPoint{208, 301}));
  EXPECT_EQ(Arrows()[0]->Points.front(), (TPoint{50, 100}));  // the arrow is pinned too
  EXPECT_TRUE(S->Marks()->Positions().Position(0)->IsCustom);
}

TEST_F(MarksDraw, PositionsFollowTheirPointsOnDeleteAndInsert) {
  S->AddXY(2, 10, "a");
  S->AddXY(4, 20, "b");
  S->AddXY(6, 30, "c");
  Draw();
  TRect Second = S->Marks()->Positions().Position(1)->Bounds();
  S->Marks()->Positions().Position(2)->IsCustom = true;
  S->Delete(0);
  ASSERT_NE(S->Marks()->Positions().Position(0), nullptr);
  EXPECT_EQ(S->Marks()->Positions().Position(0)->Bounds(), Second);
  EXPECT_TRUE(S->Marks()->Positions().Position(1)->IsCustom);
  S->AddXY(1, 5, "z");  // inserted before the pinned point, which keeps its entry
  EXPECT_EQ(S->Marks()->Positions().Position(0), nullptr);
  EXPECT_TRUE(S->Marks()->Positions().Position(2)->IsCustom);
  S->Clear();
  EXPECT_EQ(S->Marks()->Positions().Count(), 0);
}

TEST_F(MarksDraw, InThreeDimensionsTheFontZoomsAndTheBoxFollowsTheProjectedArrowEnd) {
  S->AddXY(5, 50, "AB");
  Chart.SetView3D(true);
  Chart.View3DOptions()->SetOrthogonal(true);
  Chart.View3DOptions()->SetZoom(150);
  S->Marks()->DepthPosition = 10;
  Draw();
  TVexCanvas3D* C = Chart.Canvas();
  TPoint End = C->ProjectPoint(50, 100, 10);
  TPoint Shift{End.X - 50, End.Y - 100};
  ASSERT_NE(Shift, (TPoint{0, 0}));
  // 6 points zoomed to 9: 12 pixels high, characters 7 wide, lines 15 high.
  auto T = Texts();
  ASSERT_EQ(T.size(), 1u);
  EXPECT_EQ(T[0]->Font.Height, -12);
  EXPECT_EQ(S->Marks()->Font()->Height(), -8);  // the marks keep their own font
  // Width 14 + 7 + 2 = 23, height 15 + 2 = 17: box at (39, 84) before the shift.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0]->Rect, (TRect{39 + Shift.X, 84 + Shift.Y, 62 + Shift.X, 101 + Shift.Y}));
  EXPECT_EQ(T[0]->At, (TPoint{39 + 11 + Shift.X, 85 + Shift.Y}));
  ASSERT_EQ(Arrows().size(), 1u);
  EXPECT_EQ(Arrows()[0]->Points.back(), End);
  // The stored position is the unprojected one.
  EXPECT_EQ(S->Marks()->Positions().Position(0)->BoxTopLeft, (TPoint{39, 84}));
}

TEST_F(MarksDraw, NothingIsDrawnWithoutAChartCanvas) {
  TChartSeries Loose(nullptr);
  Loose.AddXY(1, 1, "a");
  Loose.FirstVisibleIndex = 0;
  Loose.LastVisibleIndex = 0;
  Loose.Marks()->SetVisible(true);
  Loose.DrawAllMarks();
  EXPECT_EQ(Loose.Marks()->Positions().Count(), 0);
  EXPECT_EQ(Loose.MaxMarkTextWidth(), 0);
}

}  // namespace
}  // namespace vex
