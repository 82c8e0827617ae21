// The chart: its background (colour, gradient, picture), walls, title and foot blocks, the order of
// its steps, its bookkeeping operations, and a complete picture of a chart frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "chart/Chart.h"
#include "platform/classes/Component.h"
#include "platform/classes/Properties.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/printers/Printers.h"
#include "support/ScopedSetting.h"

namespace vex {
namespace {

// Keeps the plot rectangle as the titles and legend leave it, before the axes take room.
class TProbeChart : public TChart {
 public:
  using TChart::TChart;
  TRect AfterTitles;
  // The base call comes first because it is what shrinks PlotRect; a copy taken before it would
  // show no room for title or legend. The later steps of the same frame may change PlotRect again,
  // so tests about titles read AfterTitles and not PlotRect.
  void DrawTitleFootLegend() override {
    TChart::DrawTitleFootLegend();
    AfterTitles = PlotRect;
  }
};

// A 2D, unbuffered chart and a recording canvas of 400 x 250 with fixed font metrics, so that
// tests can work out positions by hand. A test sets properties, calls Draw and then looks through
// Rec, or calls DrawBitmap when it needs real pixels.
class ChartFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Chart.SetView3D(false);
    Chart.SetUseBuffer(false);
    Rec.SetFixedFontMetrics(true);
  }
  // The series has no owner component, so Owned keeps it alive and the returned pointer is only
  // borrowed. Zero Points gives an attached but empty series.
  TChartSeries* AddSeries(const std::string& Title, int Points) {
    auto* S = new TChartSeries(nullptr);
    Owned.emplace_back(S);
    S->SetTitle(Title);
    S->SetParentChart(&Chart);
    // The values rise unevenly: 10, 27, 44, 40, 57 for the first five points, so the fourth lies
    // below the third.
    for (int I = 0; I < Points; ++I) S->AddXY(I, 10 * (I + 1) + (I % 3) * 7);
    return S;
  }
  void Draw(const TRect& R = {0, 0, 400, 250}) {
    // Without clearing, the records of earlier frames would stay in front, and searches for the
    // first record or counts of records would mix frames.
    Rec.Clear();
    Chart.Draw(&Rec, R);
  }
  // Draws to a bitmap of its own and leaves Rec alone, so Rec still holds the last frame made by
  // Draw.
  std::unique_ptr<TBitmap> DrawBitmap(int W = 400, int H = 250) {
    auto B = std::make_unique<TBitmap>(W, H);
    Chart.Draw(B->Canvas(), {0, 0, W, H});
    return B;
  }
  // Matches the whole text, in drawing order. The pointers lead to records held by Rec, so use
  // them before the next Draw, which clears it.
  std::vector<const TCanvasRecord*> TextsOf(const std::string& Text) const {
    std::vector<const TCanvasRecord*> Out;
    for (const TCanvasRecord* R : Rec.RecordsOf(rkTextOut))
      if (R->Text == Text) Out.push_back(R);
    return Out;
  }

  TProbeChart Chart{nullptr};
  TRecordingCanvas Rec{400, 250};
  // Declared after Chart and so destroyed before it: series still attached at the end of a test go
  // while their chart exists.
  std::vector<std::unique_ptr<TChartSeries>> Owned;
};

// ---- background -----------------------------------------------------------------------------------

using ChartBackground = ChartFixture;

// The colour of a pixel is close to a colour when every channel is within a few steps of it.
bool Near(TColor A, TColor B, int Tolerance = 12) {
  // Shifts 0, 8 and 16 pick out the three colour bytes. The result is a signed int because the
  // difference of two channels may be negative; as unsigned values it would wrap and std::abs
  // would be of no use.
  auto V = [](TColor C, int Shift) {
    return static_cast<int>((static_cast<uint32_t>(ColorToRGB(C)) >> Shift) & 0xFF);
  };
  // A difference equal to the tolerance still passes: with the default of 12, channel values 255
  // and 243 are near, 255 and 242 are not. One channel too far off is enough to fail.
  for (int S : {0, 8, 16})
    if (std::abs(V(A, S) - V(B, S)) > Tolerance) return false;
  return true;
}

TEST_F(ChartBackground, GradientDirectionsPutTheStartColourAtTheNamedEdge) {
  Chart.Gradient()->SetVisible(true);
  Chart.Gradient()->SetStartColor(clRed);
  Chart.Gradient()->SetEndColor(clBlue);
  // The samples lie one pixel inside the picture's edge, where a bevel would cover the gradient.
  Chart.SetBevelOuter(bvNone);
  struct Case {
    TGradientDirection Direction;
    // Points one pixel from the edges of the 400 x 250 picture. The horizontal cases sample at Y =
    // 5, in the margin above the plot, which starts at Y = 10.
    TPoint StartAt, EndAt;
  };
  const std::vector<Case> Cases{
      {gdTopBottom, {200, 1}, {200, 248}},
      {gdBottomTop, {200, 248}, {200, 1}},
      {gdLeftRight, {1, 5}, {398, 5}},
      {gdRightLeft, {398, 5}, {1, 5}},
  };
  for (const Case& C : Cases) {
    Chart.Gradient()->SetDirection(C.Direction);
    auto B = DrawBitmap();
    std::string Name(EnumInfo<TGradientDirection>().NameOf(C.Direction));
    EXPECT_TRUE(Near(B->Pixel(C.StartAt.X, C.StartAt.Y), clRed)) << Name;
    EXPECT_TRUE(Near(B->Pixel(C.EndAt.X, C.EndAt.Y), clBlue)) << Name;
  }
  // The centre and corner directions hand the end colour first: it lies along the outer edge, or
  // at the named corner, and the start colour towards the middle, or the far corner.
  struct Blend {
    TGradientDirection Direction;
    TPoint EndAt, TowardsStart;
  };
  for (const Blend& C : std::vector<Blend>{{gdFromCenter, {1, 125}, {200, 120}},
                                           {gdFromTopLeft, {1, 1}, {390, 240}},
                                           {gdFromBottomLeft, {1, 248}, {390, 10}}}) {
    Chart.Gradient()->SetDirection(C.Direction);
    auto B = DrawBitmap();
    std::string Name(EnumInfo<TGradientDirection>().NameOf(C.Direction));
    // The tolerance is 40 here and not 12, as the point need only be close to the end colour, a
    // step or so into the blend.
    EXPECT_TRUE(Near(B->Pixel(C.EndAt.X, C.EndAt.Y), clBlue, 40)) << Name;
    // Red is the low byte and blue the third, so the check below compares P & 0xFF with P >> 16.
    // How far the blend has got at this point is left open; only the balance between the two
    // colours counts.
    uint32_t P = static_cast<uint32_t>(ColorToRGB(B->Pixel(C.TowardsStart.X, C.TowardsStart.Y)));
    EXPECT_GT(P & 0xFF, (P >> 16) & 0xFF) << Name;  // more red than blue
  }
}

TEST_F(ChartBackground, WithoutGradientTheChartColourFillsAndPrintingMayLeaveItOut) {
  Chart.SetColor(clYellow);
  Draw();
  // Stops the test here if nothing was drawn, since front() on an empty list is undefined.
  ASSERT_FALSE(Rec.Records().empty());
  const TCanvasRecord& First = Rec.Records().front();
  EXPECT_EQ(First.Kind, rkFillRect);
  EXPECT_EQ(First.Rect, (TRect{0, 0, 400, 250}));
  EXPECT_EQ(First.Brush.Color, clYellow);
  {
    // PrintChartBackground is shared by all charts, so the changed value is confined to this block
    // and the one printed frame drawn in it.
    TScopedSetting<bool> NoPrintedBackground(PrintChartBackground, false);
    Chart.Printing = true;
    Draw();
    Chart.Printing = false;
  }
  // Rec still holds the printed frame, as nothing has been drawn since; resetting Printing does
  // not touch the records.
  for (const TCanvasRecord* R : Rec.RecordsOf(rkFillRect)) EXPECT_NE(R->Brush.Color, clYellow);
}

TEST_F(ChartBackground, BackImageModes) {
  TBitmap Picture(10, 10);
  Chart.BackImage()->SetGraphic(&Picture);
  Chart.SetBevelOuter(bvNone);
  struct Case {
    TVexBackImageMode Mode;
    // The rectangles in drawing order. Tiles go along a row and then down, and are not cut at the
    // edge: the third column ends at 30 in an area 25 wide. The centred copy starts at (25 - 10) /
    // 2 = 7 and (15 - 10) / 2 = 2.
    std::vector<TRect> Draws;
  };
  // Over a 25 x 15 picture: tiles of 3 columns and 2 rows, or one centred copy, or the whole area.
  const std::vector<Case> Cases{
      {pbmTile,
       {{0, 0, 10, 10},
        {10, 0, 20, 10},
        {20, 0, 30, 10},
        {0, 10, 10, 20},
        {10, 10, 20, 20},
        {20, 10, 30, 20}}},
      {pbmCenter, {{7, 2, 17, 12}}},
      {pbmStretch, {{0, 1, 25, 15}}},  // in 2D the top row is left to the frame
  };
  for (const Case& C : Cases) {
    Chart.SetBackImageMode(C.Mode);
    Draw({0, 0, 25, 15});
    std::vector<TRect> Draws;
    for (const TCanvasRecord* R : Rec.RecordsOf(rkStretchDraw)) Draws.push_back(R->Rect);
    EXPECT_EQ(Draws, C.Draws) << static_cast<int>(C.Mode);
  }
}

TEST_F(ChartBackground, ABackImageInsideIsDrawnInThePlotAfterTheBackWall) {
  TBitmap Picture(10, 10);
  Chart.BackImage()->SetGraphic(&Picture);
  Chart.SetBackImageInside(true);
  Draw();
  auto Draws = Rec.RecordsOf(rkStretchDraw);
  // An inside picture is drawn once, in the plot only; a second record would mean that the whole
  // background had received it too. The check also guards the index below.
  ASSERT_EQ(Draws.size(), 1u);
  const TRect& P = Chart.PlotRect;
  // In 2D the picture leaves the wall's top line showing.
  EXPECT_EQ(Draws[0]->Rect, (TRect{P.Left, P.Top + 1, P.Right, P.Bottom}));
}

// ---- walls ----------------------------------------------------------------------------------------

using ChartWalls = ChartFixture;

TEST_F(ChartWalls, ABackWallIsFilledOnlyOnceItHasAColour) {
  Draw();
  const TRect P = Chart.PlotRect;
  // The back wall is recognised by its exact rectangle, one pixel wider than the plot on the right
  // but level with it at the bottom. It is worked out once and serves all three frames, because
  // only colours change between them.
  const TRect Wall{P.Left, P.Top, P.Right + 1, P.Bottom};
  // Searches Rec anew at each call, so it gives the wall of the latest frame, or null when no
  // rectangle matches.
  auto WallRecord = [&]() -> const TCanvasRecord* {
    for (const TCanvasRecord* R : Rec.RecordsOf(rkRectangle))
      if (R->Rect == Wall) return R;
    return nullptr;
  };
  ASSERT_NE(WallRecord(), nullptr);
  EXPECT_EQ(WallRecord()->Brush.Style, bsClear);
  Chart.SetBackColor(clRed);
  // Setting a colour also switches the brush from clear to solid; the caller does not have to set
  // the style.
  EXPECT_EQ(Chart.BackWall()->Brush()->Style(), bsSolid);
  EXPECT_EQ(Chart.BackColor(), clRed);
  Draw();
  ASSERT_NE(WallRecord(), nullptr);
  EXPECT_EQ(WallRecord()->Brush.Style, bsSolid);
  EXPECT_EQ(WallRecord()->Brush.Color, clRed);
  // A solid brush with the colour left unset is still not filled.
  Chart.SetBackColor(clDefaultColor);
  Draw();
  EXPECT_EQ(WallRecord()->Brush.Style, bsClear);
}

TEST_F(ChartWalls, In3DTheSideWallsFollowView3DWalls) {
  Chart.SetView3D(true);
  Chart.SetBackColor(clGreen);
  Chart.BottomWall()->SetColor(clAqua);
  // Adds one for each solid polygon of exactly this colour. Shaded faces have another colour and
  // do not count, which is why a wall with a thickness still gives 1 although it has three faces.
  auto Filled = [&](TColor C) {
    int N = 0;
    for (const TCanvasRecord* R : Rec.RecordsOf(rkPolygon))
      N += R->Brush.Color == C && R->Brush.Style == bsSolid;
    return N;
  };
  Draw();
  EXPECT_EQ(Filled(clGreen), 1);
  EXPECT_EQ(Filled(ColorValue(0x0080FFFF)), 1);  // the left wall, a plane
  EXPECT_EQ(Filled(clAqua), 1);
  // Walls with a thickness are cubes: front, side and top faces, the sides shaded.
  Chart.LeftWall()->SetSize(6);
  Chart.BackWall()->SetSize(4);
  Draw();
  EXPECT_EQ(Filled(ColorValue(0x0080FFFF)), 1);
  // Three faces for the left wall, three for the back wall and one for the bottom wall, which has
  // no thickness: seven. There are no series, so no other polygons are expected.
  EXPECT_EQ(Rec.RecordsOf(rkPolygon).size(), 3u + 3u + 1u);
  // An axis gets the thickness of the wall it stands at. The left wall's 6 pixels count for the
  // left axis, while the right axis has no such wall and gets 0.
  EXPECT_EQ(Chart.AxisWallSize(Chart.LeftAxis()), 6);
  EXPECT_EQ(Chart.AxisWallSize(Chart.RightAxis()), 0);
  Chart.SetView3DWalls(false);
  Draw();
  // The back wall stays when View3DWalls is off; only the left and bottom walls go.
  EXPECT_EQ(Filled(clGreen), 1);
  EXPECT_EQ(Filled(ColorValue(0x0080FFFF)), 0);
  EXPECT_EQ(Filled(clAqua), 0);
  // The left wall's size is still set to 6, but a wall that is not drawn takes no room from its
  // axis.
  EXPECT_EQ(Chart.AxisWallSize(Chart.LeftAxis()), 0);
}

// ---- title and foot -------------------------------------------------------------------------------

using ChartTitles = ChartFixture;

// Lines are 14 pixels high and 7 pixels a character; the plot starts at (12, 10, 388, 240).
TEST_F(ChartTitles, AThreeLineFootDrawsUpwardsAndTakesItsRoomFromTheBottom) {
  Chart.Foot()->SetText({"one", "two", "three"});
  Draw();
  auto One = TextsOf("one"), Three = TextsOf("three");
  ASSERT_EQ(One.size(), 1u);
  ASSERT_EQ(Three.size(), 1u);
  // The last line sits on the plot's bottom edge, at 240 - 14 = 226, and the first two lines
  // higher, at 198. The plot then ends 5 pixels above the first line, at 193.
  EXPECT_EQ(Three[0]->At.Y, 240 - 14);
  EXPECT_EQ(One[0]->At.Y, 240 - 3 * 14);
  EXPECT_EQ(Chart.AfterTitles.Bottom, One[0]->At.Y - 5);
  // Five characters of 7 pixels make 35. Integer division halves that to 17, so the text starts at
  // 183.
  EXPECT_EQ(Three[0]->At.X, 200 - 35 / 2);  // centred
}

TEST_F(ChartTitles, AnEmptyUnframedTitleTakesNoRoom) {
  Chart.Title()->SetText({});
  Draw();
  EXPECT_EQ(Chart.AfterTitles, (TRect{12, 10, 388, 240}));
  Chart.Title()->SetText({"Sales"});
  Draw();
  // One line of 14 pixels and a gap of 5 move the plot's top from 10 to 29.
  EXPECT_EQ(Chart.AfterTitles.Top, 10 + 14 + 5);
  auto T = TextsOf("Sales");
  ASSERT_EQ(T.size(), 1u);
  EXPECT_EQ(T[0]->Font.Color, clBlue);
  // Transparent text lets the chart's background show between the letters instead of a filled box.
  EXPECT_EQ(T[0]->BackMode, TRANSPARENT);
}

TEST_F(ChartTitles, AFramedCentredTitleFitsItsBoxToTheWidestLine) {
  Chart.Title()->SetText({"Quarter", "Q1"});
  Chart.Title()->Frame()->SetVisible(true);
  Draw();
  // Width 2 x 1 + 49; centre 200: the box spans 200 -/+ (2 + 25), grown by the pen width vertically.
  EXPECT_EQ(Chart.Title()->TitleRect, (TRect{173, 10, 227, 10 + 1 + 28 + 1}));
  bool Box = false;
  // The frame is searched for among all rectangles, because the back wall is recorded as one too.
  for (const TCanvasRecord* R : Rec.RecordsOf(rkRectangle)) Box |= R->Rect == Chart.Title()->TitleRect;
  EXPECT_TRUE(Box);
  // The text starts at 11, one pixel below the box's top, and its two lines take 28; then come 2
  // pixels for the frame and the usual gap of 5, which makes 46. Without a frame the same lines
  // would end at 10 + 28 + 5 = 43.
  EXPECT_EQ(Chart.AfterTitles.Top, 11 + 28 + 2 + 5);
  // The hit test uses the box of the last frame, 173 to 227 across and 10 to 40 down. The second
  // point is at the same height but left of the box.
  EXPECT_TRUE(Chart.Title()->IsClicked(200, 20));
  EXPECT_FALSE(Chart.Title()->IsClicked(100, 20));
  // Without AdjustFrame the box spans the plot width.
  Chart.Title()->SetAdjustFrame(false);
  Draw();
  EXPECT_EQ(Chart.Title()->TitleRect.Left, 12);
  EXPECT_EQ(Chart.Title()->TitleRect.Right, 388);
}

TEST_F(ChartTitles, AlignedLinesStartAtTheLeftOrEndAtTheRight) {
  Chart.Title()->SetText({"ab"});
  Chart.Title()->SetAlignment(taLeftJustify);
  Draw();
  EXPECT_EQ(TextsOf("ab")[0]->At.X, 12);
  Chart.Title()->SetAlignment(taRightJustify);
  Draw();
  // At is the left end of the text for either alignment, so a right-aligned line starts its own
  // width, 2 x 7 pixels, before the plot's right edge: 374.
  EXPECT_EQ(TextsOf("ab")[0]->At.X, 388 - 14);
}

// ---- the chart's steps ----------------------------------------------------------------------------

using ChartFrame = ChartFixture;

TEST_F(ChartFrame, WithoutSeriesItDrawsBackgroundWallsAndTitlesButNoLegendNorAxes) {
  Chart.Title()->SetText({"Title"});
  Chart.Foot()->SetText({"Foot"});
  for (bool In3D : {false, true}) {
    Chart.SetView3D(In3D);
    Draw();
    std::vector<std::string> Texts;
    for (const TCanvasRecord* R : Rec.RecordsOf(rkTextOut)) Texts.push_back(R->Text);
    // Comparing the complete list checks three things at once: both texts are there, the title
    // comes before the foot, and nothing else was written.
    EXPECT_EQ(Texts, (std::vector<std::string>{"Title", "Foot"})) << In3D;  // no labels, no legend
    EXPECT_EQ(Rec.Records().front().Kind, rkFillRect);
    // Title and foot each take 14 + 5 pixels, leaving the plot from 29 to 221. The figures hold in
    // 3D too, since AfterTitles is taken straight after the titles.
    EXPECT_EQ(Chart.AfterTitles.Top, 10 + 14 + 5);
    EXPECT_EQ(Chart.AfterTitles.Bottom, 240 - 14 - 5);
    // The back wall in 2D; in 3D the back, left and bottom walls.
    size_t Walls = In3D ? Rec.RecordsOf(rkPolygon).size() : Rec.RecordsOf(rkRectangle).size();
    EXPECT_EQ(Walls, In3D ? 3u : 1u);
  }
}

TEST_F(ChartFrame, ALegendAtTheSideIsPlacedBeforeTheTitlesAndOneAtTheTopAfterThem) {
  AddSeries("A", 3);
  AddSeries("B", 3);
  Chart.Title()->SetText({"Title"});
  // Keeps only the title and the first legend entry, which stands for the whole legend; axis
  // labels and the second entry would only blur the order. It reads Rec when called, so it serves
  // both frames.
  auto Order = [&] {
    std::vector<std::string> T;
    for (const TCanvasRecord* R : Rec.RecordsOf(rkTextOut))
      if (R->Text == "Title" || R->Text == "A") T.push_back(R->Text);
    return T;
  };
  Draw();
  EXPECT_EQ(Order(), (std::vector<std::string>{"A", "Title"}));
  // The side legend starts at 10 % of the picture height whatever the title takes.
  EXPECT_EQ(Chart.Legend()->LegendRect.Top, 25);
  Chart.Legend()->SetAlignment(laTop);
  Draw();
  EXPECT_EQ(Order(), (std::vector<std::string>{"Title", "A"}));
  EXPECT_EQ(Chart.Legend()->LegendRect.Top, 10 + 14 + 5 + 2);  // below the title, inside the frame
}

TEST_F(ChartFrame, WithSeriesTheStepsDrawInPipelineOrder) {
  TChartSeries* S = AddSeries("A", 3);
  Chart.SetBackColor(clGreen);
  Chart.Title()->SetText({"Title"});
  S->SetSeriesColor(clRed);
  Draw();
  // Records are kept in drawing order, so the index of the first match tells when a step began.
  // The result is -1 when nothing matches.
  auto IndexOf = [&](auto Pred) {
    const auto& R = Rec.Records();
    for (size_t I = 0; I < R.size(); ++I)
      if (Pred(R[I])) return static_cast<int>(I);
    return -1;
  };
  int Background = IndexOf([](const TCanvasRecord& R) { return R.Kind == rkFillRect; });
  int Title = IndexOf([](const TCanvasRecord& R) { return R.Kind == rkTextOut && R.Text == "Title"; });
  // The legend text is found by its place, not by its words. LegendRect is that of the frame just
  // drawn, so the search has to come after Draw.
  int Legend = IndexOf([&](const TCanvasRecord& R) {
    return R.Kind == rkTextOut && Chart.Legend()->LegendRect.Contains(R.At);
  });
  int Wall =
      IndexOf([](const TCanvasRecord& R) { return R.Kind == rkRectangle && R.Brush.Color == clGreen; });
  // PlotRect is read after the frame, when the axes have taken their room. The centred title and
  // the legend at the right cannot start left of it, so a match is an axis label.
  int Label = IndexOf([&](const TCanvasRecord& R) {
    return R.Kind == rkTextOut && R.At.X < Chart.PlotRect.Left;  // a left axis label
  });
  EXPECT_EQ(Background, 0);
  EXPECT_LT(Legend, Title);  // a right legend goes first
  EXPECT_LT(Title, Wall);
  EXPECT_LT(Wall, Label);
  EXPECT_GT(Label, 0);
}

TEST_F(ChartFrame, SeriesMarginsWidenTheAxisRange) {
  // A series asking for 20 pixels each side of the bottom axis: its range grows to keep them.
  class TMarginSeries : public TChartSeries {
   public:
    using TChartSeries::TChartSeries;
    // Only the horizontal margins are overridden, so the vertical axis serves as the control: it
    // keeps the exact minimum of the data.
    void CalcHorizMargins(int& Left, int& Right) const override { Left = Right = 20; }
  };
  // AddSeries makes plain series only, so this one is created, handed to Owned and attached by
  // hand.
  auto* S = new TMarginSeries(nullptr);
  Owned.emplace_back(S);
  S->SetParentChart(&Chart);
  S->AddXY(0, 1);
  S->AddXY(10, 2);
  Draw();
  // Without margins the axis would run from 0 to 10, with the end points on its ends. The test
  // asks only that both ends move outwards, not by how much, since that depends on the plot's
  // width.
  EXPECT_LT(Chart.BottomAxis()->MinValue, 0);
  EXPECT_GT(Chart.BottomAxis()->MaxValue, 10);
  EXPECT_DOUBLE_EQ(Chart.LeftAxis()->MinValue, 1);  // no margins asked on the vertical axis
}

// ---- bookkeeping ----------------------------------------------------------------------------------

using ChartOperations = ChartFixture;

TEST_F(ChartOperations, UnusedSeriesColoursExcludeTheSeriesAndTheBackground) {
  // The second argument decides whether background colours count as used. With true the chart's
  // own colour is refused, and so is the back wall's, checked below; with false only colours of
  // series are.
  EXPECT_FALSE(Chart.IsUnusedSeriesColor(Chart.Color(), true));
  EXPECT_TRUE(Chart.IsUnusedSeriesColor(Chart.Color(), false));
  Chart.SetBackColor(clNavy);
  EXPECT_FALSE(Chart.IsUnusedSeriesColor(clNavy, true));
  TChartSeries* S = AddSeries("A", 1);
  EXPECT_FALSE(Chart.IsUnusedSeriesColor(S->SeriesColor(), false));
  // The series was given its colour automatically and that could be fuchsia itself, in which case
  // a refusal is right; the second half allows for it.
  EXPECT_TRUE(Chart.IsUnusedSeriesColor(clFuchsia, true) || S->SeriesColor() == clFuchsia);
}

TEST_F(ChartOperations, PointPatternsCycleThroughSixHatches) {
  const TBrushStyle Expected[] = {bsHorizontal, bsVertical,  bsFDiagonal, bsBDiagonal,
                                  bsCross,      bsDiagCross, bsHorizontal};
  // Seven indexes for six patterns: index 6 wraps round to the first, bsHorizontal.
  for (int I = 0; I < 7; ++I) EXPECT_EQ(TCustomChart::PointPattern(I), Expected[I]) << I;
}

TEST_F(ChartOperations, AxisDisplayNames) {
  EXPECT_EQ(Chart.AxisDisplayName(Chart.BottomAxis()), "Bottom Axis");
  EXPECT_EQ(Chart.AxisDisplayName(Chart.TopAxis()), "Top Axis");
  EXPECT_EQ(Chart.AxisDisplayName(Chart.LeftAxis()), "Left Axis");
  EXPECT_EQ(Chart.AxisDisplayName(Chart.RightAxis()), "Right Axis");
  EXPECT_EQ(Chart.AxisDisplayName(Chart.DepthAxis()), "Depth Axis");
  // A caption set by the user takes the place of the built-in name.
  Chart.LeftAxis()->Title()->SetCaption("Revenue");
  EXPECT_EQ(Chart.AxisDisplayName(Chart.LeftAxis()), "Revenue");
}

TEST_F(ChartOperations, SwapSeriesExchangesListAndComponentOrder) {
  TComponent Form(nullptr);
  std::vector<TChartSeries*> S;
  for (const char* Name : {"A", "B", "C", "D"}) {
    // These series belong to Form, not to Owned, because the test is about their order among the
    // form's components.
    auto* X = new TChartSeries(&Form);
    X->SetName(Name);
    X->SetParentChart(&Chart);
    S.push_back(X);
  }
  Chart.SwapSeries(0, 2);
  EXPECT_EQ(Chart.GetSeries(0), S[2]);
  EXPECT_EQ(Chart.GetSeries(2), S[0]);
  std::vector<std::string> Names;
  for (int I = 0; I < Form.ComponentCount(); ++I) Names.push_back(Form.Components(I)->Name());
  // Swapping positions 0 and 2 exchanges A and C in both lists; B between them and D after them
  // keep their places.
  EXPECT_EQ(Names, (std::vector<std::string>{"C", "B", "A", "D"}));
  // Form and its series go at the end of this test, before the fixture's Chart. Detaching them
  // first leaves the chart with no series that is about to be destroyed.
  for (TChartSeries* X : S) X->SetParentChart(nullptr);
}

TEST_F(ChartOperations, ValueSourceChoicesAreTheListsOfTheFeedingSeries) {
  TChartSeries* Source = AddSeries("Source", 2);
  TChartSeries* Fed = AddSeries("Fed", 0);
  std::vector<std::string> Names;
  // Names is not cleared between the two calls; that is sound because the first is required to add
  // nothing.
  auto Collect = [&](const std::string& N) { Names.push_back(N); };
  Chart.ListValueSourceChoices(Fed->YValues(), Collect);
  EXPECT_TRUE(Names.empty());  // no data source yet
  Fed->SetDataSource(Source);
  Chart.ListValueSourceChoices(Fed->YValues(), Collect);
  // The expected names are read from the source series, not from the fed one, and in the order of
  // its value lists.
  std::vector<std::string> Expected;
  for (const auto& L : Source->ValueLists()) Expected.push_back(L->Name());
  EXPECT_EQ(Names, Expected);
  EXPECT_EQ(Names.size(), 2u);
}

TEST_F(ChartOperations, PagesMoveOnlyWithinTheirRange) {
  AddSeries("A", 10);
  Chart.PageForward();
  EXPECT_EQ(Chart.Page(), 1);  // no paging
  Chart.SetMaxPointsPerPage(4);
  // Ten points at four a page fill two pages and leave two points for a third.
  ASSERT_EQ(Chart.PageCount(), 3);
  Chart.PageForward();
  Chart.PageForward();
  // One step more than there are pages: forward goes 2, 3, 3 and back goes 2, 1, 1, so both ends
  // hold.
  Chart.PageForward();
  EXPECT_EQ(Chart.Page(), 3);
  Chart.PageBack();
  Chart.PageBack();
  Chart.PageBack();
  EXPECT_EQ(Chart.Page(), 1);
}

TEST_F(ChartOperations, AssignCopiesTheFrameButNotTheBackImage) {
  TChart Other{nullptr};
  Other.SetBackColor(clRed);
  Other.LeftWall()->SetSize(9);
  Other.Gradient()->SetVisible(true);
  Other.Legend()->SetAlignment(laLeft);
  Other.Title()->SetText({"Copied"});
  Other.SetAllowZoom(false);
  Other.SetAnimatedZoomSteps(3);
  // Set on Other only to show that it stays behind: Chart's own picture must still be empty after
  // Assign.
  TBitmap Picture(4, 4);
  Other.BackImage()->SetGraphic(&Picture);
  Other.SetMarginTop(20);
  Chart.Assign(&Other);
  EXPECT_EQ(Chart.BackColor(), clRed);
  EXPECT_EQ(Chart.LeftWall()->Size(), 9);
  EXPECT_TRUE(Chart.Gradient()->Visible());
  EXPECT_EQ(Chart.Legend()->Alignment(), laLeft);
  EXPECT_EQ(Chart.Title()->Text(), (std::vector<std::string>{"Copied"}));
  EXPECT_FALSE(Chart.AllowZoom());
  EXPECT_EQ(Chart.AnimatedZoomSteps(), 3);
  EXPECT_EQ(Chart.MarginTop(), 20);
  EXPECT_TRUE(Chart.BackImage()->Empty());
}

TEST_F(ChartOperations, ANewChartStoresNoneOfItsOwnProperties) {
  TChart Fresh{nullptr};
  // A property that reports itself as stored on an untouched object has a declared default that
  // disagrees with the constructor. Object properties are left out here; for them the parts are
  // asked, as with the wall and title below.
  for (const TPropInfo& P : TChart::StaticClass().OwnProperties())
    if (P.Kind != pkObject) {
      EXPECT_FALSE(P.IsStored(Fresh)) << P.Name;
    }
  EXPECT_EQ(GetPropText(Fresh, "AllowPanning"), "pmBoth");
  EXPECT_EQ(GetPropText(Fresh, "Gradient.EndColor"), "clYellow");
  EXPECT_EQ(GetPropText(Fresh, "BackImageMode"), "pbmStretch");
  EXPECT_FALSE(GetPropInfo(*Fresh.LeftWall(), "Color").IsStored(*Fresh.LeftWall()));
  EXPECT_FALSE(GetPropInfo(*Fresh.Title(), "Font").IsStored(*Fresh.Title()));
  // The title's font is blue by default, so black makes it a custom font and the property becomes
  // stored.
  Fresh.Title()->Font()->SetColor(clBlack);
  EXPECT_TRUE(GetPropInfo(*Fresh.Title(), "Font").IsStored(*Fresh.Title()));
  EXPECT_FALSE(GetPropInfo(*Fresh.Title(), "Text").IsStored(*Fresh.Title()));
  // As text, the lines of a title are one string with line breaks, which is split into lines again
  // when it is set.
  SetPropText(Fresh, "Title.Text", "first\nsecond");
  EXPECT_EQ(Fresh.Title()->Text(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(ChartOperations, TheChartClassIsRegisteredAndCanBeShownOnAForm) {
  const TClassInfo* Class = GetClass("TChart");
  ASSERT_NE(Class, nullptr);
  TComponent Form(nullptr);
  TComponent* C = Class->CreateComponent(&Form);
  // The class registry hands back a plain component. The cast proves that it really made a TChart
  // and gives null for anything else.
  auto* Made = dynamic_cast<TChart*>(C);
  ASSERT_NE(Made, nullptr);
  Made->Show();
  EXPECT_NE(Made->HostWidget(), nullptr);
}

TEST_F(ChartOperations, ADesignedChartShowsItsClassAndARedItalicFoot) {
  class TDesignForm : public TComponent {
   public:
    // The flag is set in the constructor, so the form is already being designed when the chart is
    // constructed with it as owner. Nothing is called on the chart before the checks, so its texts
    // and colours come from its construction.
    TDesignForm() : TComponent(nullptr) { SetDesigning(true); }
  };
  TDesignForm Form;
  TChart Designed(&Form);
  EXPECT_EQ(Designed.Title()->Text(), (std::vector<std::string>{"TChart"}));
  EXPECT_EQ(Designed.Foot()->Font()->Color(), clRed);
  // The red is the foot's own starting font, so it does not count as a change by the user.
  EXPECT_FALSE(Designed.Foot()->TitleFontIsCustom());
}

// ---- a complete picture -----------------------------------------------------------------------------

TEST(ChartPicture, ACompleteChartFrameIn2DAnd3D) {
  // The directory must exist before a file is saved into it; when it is already there, the call
  // does nothing.
  std::filesystem::create_directories(VEX_TEST_OUTPUT_DIR);
  for (bool In3D : {false, true}) {
    TChart Chart{nullptr};
    Chart.SetUseBuffer(false);
    Chart.SetView3D(In3D);
    Chart.Title()->SetText({"Quarterly sales"});
    Chart.Title()->Font()->SetSize(12);
    Chart.Foot()->SetText({"Source: sample data"});
    Chart.Foot()->Font()->SetColor(clGray);
    Chart.Gradient()->SetVisible(true);
    Chart.Gradient()->SetStartColor(clWhite);
    Chart.Gradient()->SetEndColor(ColorValue(0xF0D8C0));
    Chart.SetBackColor(clWhite);
    Chart.BackWall()->Brush()->SetStyle(bsSolid);
    // Declared after Chart, so the series are destroyed first at the end of each round.
    std::vector<std::unique_ptr<TChartSeries>> Series;
    for (int S = 0; S < 2; ++S) {
      Series.emplace_back(new TChartSeries(nullptr));
      Series.back()->SetTitle(S ? "North" : "South");
      Series.back()->SetParentChart(&Chart);
      // South runs from 20 to 45 and North from 30 to 55, both in steps of 5, so the two lie 10
      // apart.
      for (int I = 0; I < 6; ++I) Series.back()->AddXY(I, 20 + 10 * S + I * 5);
    }
    TBitmap B(500, 320);
    Chart.Draw(B.Canvas(), {0, 0, 500, 320});
    std::string File =
        std::string(VEX_TEST_OUTPUT_DIR) + (In3D ? "/chart-frame-3d.png" : "/chart-frame-2d.png");
    B.SaveToFile(File);
    EXPECT_GT(std::filesystem::file_size(File), 1000u);
    // The gradient runs from white at the top to the end colour at the bottom.
    EXPECT_TRUE(Near(B.Pixel(250, 3), clWhite));
    EXPECT_TRUE(Near(B.Pixel(250, 316), ColorValue(0xF0D8C0)));
    // The title is blue, centred over the chart; the legend box is white with the series colours.
    const TRect T = Chart.Title()->TitleRect;
    // The left bound starts at the far right and the right bound at 0, so the first blue pixel
    // found sets both.
    int Blue = 0, BlueLeft = 500, BlueRight = 0;
    for (int Y = 0; Y < 40; ++Y) {
      for (int X = 0; X < 500; ++X) {
        // The wide tolerance of 90 also takes in the softened edges of the letters. Only the top
        // 40 rows are scanned, where the title stands.
        if (!Near(B.Pixel(X, Y), clBlue, 90)) continue;
        ++Blue;
        BlueLeft = std::min(BlueLeft, X);
        BlueRight = std::max(BlueRight, X);
      }
    }
    EXPECT_GT(Blue, 50);
    // Centred over the plot the side legend has left.
    EXPECT_LE(std::abs((BlueLeft + BlueRight) / 2 - (T.Left + T.Right) / 2), 3);
    EXPECT_LT(T.Right, Chart.Legend()->LegendRect.Left);
    const TRect L = Chart.Legend()->LegendRect;
    EXPECT_GT(L.Left, 400);
    EXPECT_TRUE(Near(B.Pixel(L.Right - 2, L.Top + 3), clWhite));
    // Counts pixels in the legend box that are close to either series' colour; a tolerance of 4
    // keeps the softened text from counting.
    int SeriesColour = 0;
    for (int Y = L.Top; Y < L.Bottom; ++Y)
      for (int X = L.Left; X < L.Right; ++X)
        SeriesColour += Near(B.Pixel(X, Y), Series[0]->SeriesColor(), 4) ||
                        Near(B.Pixel(X, Y), Series[1]->SeriesColor(), 4);
    EXPECT_GT(SeriesColour, 4);
    // The shadow falls right of and below the box.
    EXPECT_TRUE(Near(B.Pixel(L.Right + 2, L.Bottom + 2), clBlack));
  }
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

// Gives the first N bytes of a file, fewer when it is shorter, and an empty string when it cannot
// be opened, so a missing file fails the comparison that follows.
std::string FileHead(const std::filesystem::path& P, size_t N) {
  std::FILE* F = std::fopen(P.string().c_str(), "rb");
  if (!F) return {};
  std::string S(N, '\0');
  // With an item size of 1 fread returns the number of bytes read, and the string is cut to that.
  S.resize(std::fread(S.data(), 1, N, F));
  std::fclose(F);
  return S;
}

// Every output goes through the one drawing entry: metafiles repeat the screen layout exactly, and
// the files of every format are written.
TEST(ChartExport, EveryOutputDrawsTheSameChart) {
  TChart Chart{nullptr};
  Chart.SetName("Exported");
  Chart.Title()->SetText({"Exported chart"});
  Chart.Gradient()->SetVisible(true);
  std::vector<std::unique_ptr<TChartSeries>> Series;
  for (const char* T : {"One", "Two"}) {
    Series.emplace_back(new TChartSeries(nullptr));
    Series.back()->SetTitle(T);
    Series.back()->SetParentChart(&Chart);
    for (int I = 0; I < 4; ++I) Series.back()->AddXY(I, I * I);
  }
  // Pairs each text with its position, in drawing order. Two outputs compare equal only when
  // texts, places and order all agree.
  auto Texts = [](const std::vector<TCanvasRecord>& Records) {
    std::vector<std::pair<std::string, TPoint>> T;
    for (const TCanvasRecord& R : Records)
      if (R.Kind == rkTextOut) T.emplace_back(R.Text, R.At);
    return T;
  };
  TRecordingCanvas Screen(400, 250);
  Chart.SetUseBuffer(false);
  Chart.Draw(&Screen, Chart.GetChartRectangle());
  // The reference frame needed the direct path to the recording canvas; the exports below start
  // from a buffered chart and must still give the same layout.
  Chart.SetUseBuffer(true);
  // A copy, because each export draws the chart again and sets the legend's rectangle anew.
  const TRect Legend = Chart.Legend()->LegendRect;
  auto Expected = Texts(Screen.Records());
  // The title and two legend entries make three texts; more than four means that axis labels are
  // among them, so the comparison covers the axes as well.
  ASSERT_GT(Expected.size(), 4u);
  for (bool Enhanced : {true, false}) {
    auto M = Chart.CreateChartMetafile(Enhanced, Chart.GetChartRectangle());
    EXPECT_EQ(Texts(M->Records()), Expected) << Enhanced;
  }
  auto B = Chart.CreateChartBitmap();
  EXPECT_EQ(B->Pixel(Legend.Right - 2, Legend.Top + 2), clWhite);
  EXPECT_EQ(B->Pixel(Legend.Right + 2, Legend.Bottom + 2), clBlack);  // the shadow

  const std::filesystem::path Dir = std::filesystem::path(VEX_TEST_OUTPUT_DIR) / "chart-export";
  std::filesystem::create_directories(Dir);
  Chart.SaveChartToBitmapFile((Dir / "chart.bmp").string());
  Chart.SaveChartToEnhancedMetafile((Dir / "chart.emf").string());
  Chart.SaveChartToMetafile((Dir / "chart.wmf").string());
  Chart.SaveChartToSVG((Dir / "chart.svg").string());
  Chart.SaveChartToPDF((Dir / "chart.pdf").string());
  EXPECT_EQ(FileHead(Dir / "chart.bmp", 2), "BM");
  // An enhanced metafile carries its signature at byte 40 of the header, hence 44 bytes read and
  // the first 40 dropped.
  EXPECT_EQ(FileHead(Dir / "chart.emf", 44).substr(40), " EMF");
  EXPECT_GT(std::filesystem::file_size(Dir / "chart.wmf"), 100u);
  EXPECT_NE(FileHead(Dir / "chart.svg", 4096).find("<svg"), std::string::npos);
  EXPECT_EQ(FileHead(Dir / "chart.pdf", 5), "%PDF-");

  // The printer settings are shared by the whole program. They are copied here and put back
  // straight after printing, before the checks.
  const TPrinterSettings Saved = PrinterSettings();
  PrinterSettings().PdfFileName = (Dir / "printed.pdf").string();
  // Sends the print job to the PDF file named above, so the test needs no printer.
  PrinterSettings().AlwaysPdf = true;
  Chart.PrintChart();
  PrinterSettings() = Saved;
  EXPECT_EQ(FileHead(Dir / "printed.pdf", 5), "%PDF-");
  // The print job takes its title from the chart's component name, not from the title drawn on it.
  EXPECT_EQ(Printer().Title(), "Exported");
}

}  // namespace
}  // namespace vex

#include "platform/graphics/VectorPicture.h"

namespace vex {
namespace {

// The vector path (SVG here; PDF, printers and metafiles take the same unbuffered path) lays the
// chart out exactly as the bitmap does: the dark pixels — axis lines, walls' frame, ticks, text —
// stand in the same places.
TEST(ChartExport, SvgAndBitmapShareTheLayout) {
  TChart Chart{nullptr};
  Chart.SetView3D(false);
  Chart.SetColor(clWhite);
  Chart.Title()->SetText({"Layout"});
  Chart.LeftAxis()->Title()->SetCaption("Left");
  std::vector<std::unique_ptr<TChartSeries>> Series;
  for (const char* T : {"One", "Two"}) {
    Series.emplace_back(new TChartSeries(nullptr));
    Series.back()->SetTitle(T);
    Series.back()->SetParentChart(&Chart);
    for (int I = 0; I < 4; ++I) Series.back()->AddXY(I, I * I);
  }
  auto Direct = Chart.CreateChartBitmap();
  const std::filesystem::path Svg =
      std::filesystem::path(VEX_TEST_OUTPUT_DIR) / "chart-export" / "layout.svg";
  // Another test creates this directory too, but each test must be able to run alone.
  std::filesystem::create_directories(Svg.parent_path());
  Chart.SaveChartToSVG(Svg.string());
  // The same size as the direct picture, so that pixels can be compared one to one.
  TBitmap Vector(Direct->Width(), Direct->Height());
  RenderSvgFile(Svg.string(), Vector);

  auto Dark = [](TColor C) {
    auto V = static_cast<uint32_t>(C);
    // The sum of the three channels runs from 0 to 765. A grey of 66 gives 198 and is dark, one of
    // 67 gives 201 and is not. Pure blue, at 255, is not dark either, so a title in the default
    // blue does not count.
    return GetRValue(V) + GetGValue(V) + GetBValue(V) < 200;
  };
  int InBoth = 0, InEither = 0;
  for (int Y = 0; Y < Direct->Height(); ++Y)
    for (int X = 0; X < Direct->Width(); ++X) {
      bool A = Dark(Direct->Pixel(X, Y)), B = Dark(Vector.Pixel(X, Y));
      InBoth += A && B;
      InEither += A || B;
    }
  // Rules out two nearly blank pictures, which would agree without showing anything, and a
  // division by zero below.
  ASSERT_GT(InEither, 500);
  // Text is antialiased differently by the two renderers; the geometry coincides.
  EXPECT_GT(static_cast<double>(InBoth) / InEither, 0.85) << InBoth << " of " << InEither;
  // The left and bottom axis lines lie on the plot rectangle's edges in both pictures.
  const TRect& P = Chart.PlotRect;
  // Halfway along each axis, away from the corners where other lines meet.
  const int MidX = (P.Left + P.Right) / 2, MidY = (P.Top + P.Bottom) / 2;
  for (TBitmap* Picture : {Direct.get(), &Vector}) {
    // Either of two neighbouring pixels may be dark, so a line that one renderer sets a pixel over
    // still passes.
    EXPECT_TRUE(Dark(Picture->Pixel(P.Left - 1, MidY)) || Dark(Picture->Pixel(P.Left, MidY)));
    EXPECT_TRUE(Dark(Picture->Pixel(MidX, P.Bottom)) || Dark(Picture->Pixel(MidX, P.Bottom - 1)));
  }
  EXPECT_THROW(RenderSvgFile("/nonexistent/none.svg", Vector), EInvalidGraphic);
}

}  // namespace
}  // namespace vex
