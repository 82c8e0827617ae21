// The legend: which items it lists and their texts, its placement on each side with and without
// frame, shadow and dividing lines, the room it takes from the plot, its setters and hit test.
#include <gtest/gtest.h>

#include "chart/Chart.h"
#include "engine/ChartErrors.h"
#include "platform/classes/Properties.h"
#include "platform/graphics/RecordingCanvas.h"

namespace vex {
namespace {

// A 2D chart of 400 x 250 pixels drawn on a recording canvas with fixed font metrics: the default
// 8-point font is 14 pixels high and 7 pixels a character, and the plot starts at (12, 10, 388, 240).
// The chart keeps the plot rectangle as the titles and legend leave it, before the axes take room.
class TLegendChart : public TChart {
 public:
  using TChart::TChart;
  TRect AfterLegend;
  void DrawTitleFootLegend() override {
    TChart::DrawTitleFootLegend();
    // Copied after the base call because PlotRect has been narrowed by then; a copy taken before
    // it would miss the room the legend takes.
    AfterLegend = PlotRect;
  }
};

// Every test draws Chart onto Rec and then compares the recorded calls, or the rectangles the
// legend and chart keep after the drawing, with positions worked out by hand from the fixed font
// metrics.
class LegendFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Chart.SetView3D(false);
    // Without the off-screen buffer the chart's drawing calls reach Rec directly, which the
    // searches through its records depend on.
    Chart.SetUseBuffer(false);
    Rec.SetFixedFontMetrics(true);
  }
  TChartSeries* AddSeries(const std::string& Title, int Points = 0) {
    auto* S = new TChartSeries(nullptr);
    Owned.emplace_back(S);
    S->SetTitle(Title);
    S->SetParentChart(&Chart);
    for (int I = 0; I < Points; ++I) S->AddXY(I, 10 * (I + 1), "p" + std::to_string(I));
    return S;
  }
  void Draw() {
    // Records of an earlier drawing are dropped first, so a test that draws several times sees
    // just the latest picture.
    Rec.Clear();
    Chart.Draw(&Rec, {0, 0, 400, 250});
  }
  // The texts drawn inside the legend box, in drawing order.
  std::vector<std::string> LegendTexts() const {
    std::vector<std::string> T;
    // Texts are told apart by position alone, using the LegendRect left by the last drawing, so
    // titles and axis labels outside the box are not collected.
    for (const TCanvasRecord* R : Rec.RecordsOf(rkTextOut))
      if (Legend().LegendRect.Contains(R->At)) T.push_back(R->Text);
    return T;
  }
  // A record is placed by a single anchor point: the position of a text, the first point of a
  // shape that has points, otherwise the top left corner of its rectangle. A shape that starts
  // outside Area and reaches into it is therefore not found.
  std::vector<const TCanvasRecord*> RecordsIn(TRecordKind Kind, const TRect& Area) const {
    std::vector<const TCanvasRecord*> Out;
    for (const TCanvasRecord* R : Rec.RecordsOf(Kind)) {
      TPoint P =
          Kind == rkTextOut ? R->At : (R->Points.empty() ? TPoint{R->Rect.Left, R->Rect.Top} : R->Points[0]);
      // All four borders count as inside.
      if (P.X >= Area.Left && P.X <= Area.Right && P.Y >= Area.Top && P.Y <= Area.Bottom) Out.push_back(R);
    }
    return Out;
  }
  TChartLegend& Legend() const { return *Chart.Legend(); }

  TLegendChart Chart{nullptr};
  TRecordingCanvas Rec{400, 250};
  // Declared after Chart, so it is destroyed first: the series are deleted while the chart they
  // belong to still exists.
  std::vector<std::unique_ptr<TChartSeries>> Owned;
};

using LegendItems = LegendFixture;

// The automatic style is resolved anew by each drawing: one active series with 5 points gives 5
// value items, a second one switches to 2 series items, and deactivating A leaves B alone with its
// 3 points.
TEST_F(LegendItems, AutoStyleListsTheValuesOfALoneSeriesAndOtherwiseTheSeries) {
  TChartSeries* A = AddSeries("A", 5);
  Draw();
  EXPECT_EQ(Legend().ResolvedLegendStyle, lsValues);
  EXPECT_EQ(Legend().ItemCount(), 5);
  AddSeries("B", 3);
  Draw();
  EXPECT_EQ(Legend().ResolvedLegendStyle, lsSeries);
  EXPECT_EQ(Legend().ItemCount(), 2);
  EXPECT_EQ(LegendTexts(), (std::vector<std::string>{"A", "B"}));
  // An inactive series counts neither for the style nor as an item.
  A->SetActive(false);
  Draw();
  EXPECT_EQ(Legend().ResolvedLegendStyle, lsValues);
  EXPECT_EQ(Legend().ItemCount(), 3);
}

TEST_F(LegendItems, ASeriesHiddenFromTheLegendIsNotListed) {
  TChartSeries* A = AddSeries("A", 5);
  AddSeries("B", 2);
  AddSeries("C", 2);
  A->SetShowInLegend(false);
  Legend().SetLegendStyle(lsSeries);
  EXPECT_EQ(Legend().ItemCount(), 2);
  // Item indexes count listed series only, so with A hidden item 0 is B.
  EXPECT_EQ(Legend().LegendItemText(0), "B");
  // Listing values, the first active series is the one listed: hidden, it gives no items.
  Legend().SetLegendStyle(lsValues);
  EXPECT_EQ(Legend().ItemCount(), 0);
}

// The index in the text is zero-based: the third series reads "Series 2".
TEST_F(LegendItems, AnUntitledUnnamedSeriesReadsSeriesAndItsIndex) {
  AddSeries("A");
  AddSeries("B");
  AddSeries("");
  Legend().SetLegendStyle(lsSeries);
  EXPECT_EQ(Legend().LegendItemText(2), "Series 2");
}

// The values add up to 100, so the first point's share is 25 * 100 / 100 = 25 % and its value is
// also 25. X is 3, which keeps the X value style distinct from the others.
TEST_F(LegendItems, TextStylesOfValueItems) {
  TChartSeries* S = AddSeries("A");
  S->AddXY(3, 25, "apples");
  S->AddXY(4, 75, "pears");
  Legend().SetLegendStyle(lsValues);
  struct Case {
    TLegendTextStyle Style;
    std::string Text;
  };
  for (const Case& C : std::vector<Case>{{ltsPlain, "apples"},
                                         {ltsLeftValue, "25 apples"},
                                         {ltsRightValue, "apples 25"},
                                         {ltsLeftPercent, "25 % apples"},
                                         {ltsRightPercent, "apples 25 %"},
                                         {ltsXValue, "3"}}) {
    Legend().SetTextStyle(C.Style);
    EXPECT_EQ(Legend().LegendItemText(0), C.Text) << EnumInfo<TLegendTextStyle>().NameOf(C.Style);
  }
}

// B has no points but still holds item 1, with an empty text, so the item index stays equal to the
// series index.
TEST_F(LegendItems, LastValuesShowEachSeriesLastPointAndNothingForAnEmptyOne) {
  AddSeries("A", 3);
  AddSeries("B");
  Legend().SetLegendStyle(lsLastValues);
  Legend().SetTextStyle(ltsLeftValue);
  EXPECT_EQ(Legend().LegendItemText(0), "30 p2");
  EXPECT_EQ(Legend().LegendItemText(1), "");
}

TEST_F(LegendItems, ALineSeparatorInATextShowsAsASpace) {
  TChartSeries* S = AddSeries("A");
  S->AddXY(1, 1, "two\rlines");
  Legend().SetTextStyle(ltsPlain);
  // Nothing is drawn here and the style is left automatic, so it is resolved by hand before an
  // item text is asked for.
  Legend().ResolveLegendStyle();
  EXPECT_EQ(Legend().LegendItemText(0), "two lines");
  EXPECT_EQ(Chart.MarkLegendText(S, 0), "two lines");
  EXPECT_EQ(Chart.MarkLegendText(S, -1), "");
  EXPECT_EQ(Chart.MarkLegendText(nullptr, 0), "");
}

TEST_F(LegendItems, TheChartMayRewriteEveryItemText) {
  AddSeries("A", 2);
  // The handler receives the text already formed and may replace it: "p0" becomes "v0:p0". The
  // prefix is "v" because a lone series resolves to the values style.
  Chart.OnGetLegendText = [](TCustomAxisPanel*, TLegendStyle Style, int Index, std::string& Text) {
    Text = (Style == lsValues ? "v" : "s") + std::to_string(Index) + ":" + Text;
  };
  Legend().SetTextStyle(ltsPlain);
  Draw();
  EXPECT_EQ(LegendTexts(), (std::vector<std::string>{"v0:p0", "v1:p1"}));
}

TEST_F(LegendItems, FirstValueSkipsLeadingItemsAndInvertedReversesThem) {
  AddSeries("A", 5);
  Legend().SetTextStyle(ltsPlain);
  Legend().SetFirstValue(2);
  Draw();
  EXPECT_EQ(LegendTexts(), (std::vector<std::string>{"p2", "p3", "p4"}));
  // The reversal applies to what is left after the skip: p0 and p1 stay out and p2, p3, p4 turn
  // round. Reversing first and then skipping two would give p2, p1, p0.
  Legend().SetInverted(true);
  Draw();
  EXPECT_EQ(LegendTexts(), (std::vector<std::string>{"p4", "p3", "p2"}));
}

TEST_F(LegendItems, SettersRefuseValuesOutOfRangeAndKeepTheOldValue) {
  struct Case {
    std::function<void(TChartLegend&, int)> Set;
    std::function<int(const TChartLegend&)> Get;
    int Bad;
    const char* Message;
  };
  auto TopPos = [](TChartLegend& L, int V) { L.SetTopPos(V); };
  auto FirstValue = [](TChartLegend& L, int V) { L.SetFirstValue(V); };
  auto ColorWidth = [](TChartLegend& L, int V) { L.SetColorWidth(V); };
  const char* TopMsg = "Top Legend Position must be between 0 and 100 %";
  const char* WidthMsg = "Legend Color Width must be between 0 and 100 %";
  std::vector<Case> Cases{
      {TopPos, &TChartLegend::TopPos, 101, TopMsg},
      {TopPos, &TChartLegend::TopPos, -1, TopMsg},
      {FirstValue, &TChartLegend::FirstValue, -1, "First Legend Value must be > 0"},
      {ColorWidth, &TChartLegend::ColorWidth, 101, WidthMsg},
      {ColorWidth, &TChartLegend::ColorWidth, -1, WidthMsg},
  };
  for (const Case& C : Cases) {
    // Read before the refused call, so the last check proves that the setter throws without having
    // stored the bad value.
    int Before = C.Get(Legend());
    try {
      C.Set(Legend(), C.Bad);
      ADD_FAILURE() << C.Message << " not raised for " << C.Bad;
    } catch (const LegendException& E) {
      EXPECT_STREQ(E.what(), C.Message);
    }
    EXPECT_EQ(C.Get(Legend()), Before);
  }
  // The range ends are accepted.
  Legend().SetTopPos(0);
  Legend().SetTopPos(100);
  Legend().SetFirstValue(0);
  Legend().SetColorWidth(0);
  Legend().SetColorWidth(100);
  EXPECT_EQ(Legend().ColorWidth(), 100);
}

TEST_F(LegendItems, PublishedDefaults) {
  // Object properties are passed over; any other property of an untouched legend must report that
  // it has nothing to store, meaning its value equals the declared default.
  for (const TPropInfo* P : TChartLegend::StaticClass().Properties())
    EXPECT_FALSE(P->Kind != pkObject && P->IsStored(Legend())) << P->Name << " differs from its default";
  EXPECT_EQ(GetPropText(Legend(), "Alignment"), "laRight");
  EXPECT_EQ(GetPropText(Legend(), "TextStyle"), "ltsLeftValue");
  EXPECT_FALSE(Legend().DividingLines()->Visible());
  EXPECT_TRUE(Legend().Frame()->Visible());
}

TEST_F(LegendItems, AssignCopiesAllButShadowAndDividingLines) {
  TChart Other{nullptr};
  TChartLegend& O = *Other.Legend();
  // Each value set here differs from the default, since a property equal on both sides would pass
  // without being copied.
  O.SetAlignment(laBottom);
  O.SetTopPos(40);
  O.SetColor(clYellow);
  O.SetShadowSize(7);
  O.DividingLines()->SetVisible(true);
  O.Font()->SetColor(clRed);
  Legend().Assign(&O);
  EXPECT_EQ(Legend().Alignment(), laBottom);
  EXPECT_EQ(Legend().TopPos(), 40);
  EXPECT_EQ(Legend().Color(), clYellow);
  EXPECT_EQ(Legend().Font()->Color(), clRed);
  // 3 is the default shadow size, which the layout tests below also deduct.
  EXPECT_EQ(Legend().ShadowSize(), 3);
  EXPECT_FALSE(Legend().DividingLines()->Visible());
}

using LegendLayout = LegendFixture;

// Two series titled "A" and "BB": texts 7 and 14 pixels wide, rows 14 pixels high.
TEST_F(LegendLayout, ARightLegendIsPlacedAndDrawnExactly) {
  AddSeries("A", 1);
  AddSeries("BB", 1);
  Draw();
  // Top: 10 % of 250. Right: 388 less the frame (1 + 1) and the shadow (3). Colour box: 12 % of
  // the text width plus 10.
  EXPECT_EQ(Legend().LegendRect, (TRect{356, 25, 383, 55}));
  // 12 % of (14 + 10) is 2.88, rounded to 3.
  EXPECT_EQ(Legend().ColorBoxWidth, 3);
  EXPECT_EQ(Chart.AfterLegend.Right, 356 - 11);  // the gap is 3 % of the plot width 376
  auto Texts = RecordsIn(rkTextOut, Legend().LegendRect);
  ASSERT_EQ(Texts.size(), 2u);
  // The text starts 4 pixels after the colour box, which ends at 363, and one pixel below the top
  // of the legend; the next row follows 14 pixels lower.
  EXPECT_EQ(Texts[0]->At, (TPoint{367, 26}));
  EXPECT_EQ(Texts[1]->At, (TPoint{367, 40}));
  // The area runs to the canvas' edge because the shadow reaches past the legend. Its top left is
  // the legend's moved by 3, (356 + 3, 25 + 3), and its bottom right is the framed box's, (384 +
  // 3, 56 + 3).
  auto Fills = RecordsIn(rkFillRect, {356, 25, 400, 250});
  ASSERT_FALSE(Fills.empty());
  EXPECT_EQ(Fills[0]->Rect, (TRect{359, 28, 387, 59}));  // the shadow
  EXPECT_EQ(Fills[0]->Brush.Color, clBlack);
  bool Box = false, ColorBox = false;
  // Other rectangles are recorded too, so both flags collect a match from anywhere in the picture.
  // The colour box starts at 356 + 4 and stands 2 pixels inside its row, from 26 + 2 to 40 - 2.
  for (const TCanvasRecord* R : Rec.RecordsOf(rkRectangle)) {
    Box |= R->Rect == TRect{355, 24, 384, 56} && R->Brush.Color == clWhite && R->Pen.Style == psSolid;
    ColorBox |= R->Rect == TRect{360, 28, 363, 38};
  }
  EXPECT_TRUE(Box);
  EXPECT_TRUE(ColorBox);
}

struct TLayoutCase {
  TLegendAlignment Alignment;
  bool Frame;
  bool DividingLines;
};

// LegendFixture derives from the plain Test class, so the parameter comes in through the separate
// interface.
class LegendPositions : public LegendFixture, public ::testing::WithParamInterface<TLayoutCase> {};

TEST_P(LegendPositions, TheBoxStandsOnItsSideAndThePlotGivesUpItsRoom) {
  const TLayoutCase& P = GetParam();
  // Several active series make the automatic style list series, giving four items of equal text
  // width.
  for (int I = 0; I < 4; ++I) AddSeries("S" + std::to_string(I), 1);
  Legend().SetAlignment(P.Alignment);
  Legend().Frame()->SetVisible(P.Frame);
  Legend().DividingLines()->SetVisible(P.DividingLines);
  Draw();
  const TRect L = Legend().LegendRect, Plot = Chart.AfterLegend;
  const TRect Start{12, 10, 388, 240};
  // A frame costs 2 pixels on the side where the legend stands. The literal 3 below is the shadow,
  // and 11 is 3 % of the plot width 376, rounded: a framed right legend ends at 388 - 2 - 3 = 383.
  const int Room = P.Frame ? 2 : 0;
  switch (P.Alignment) {
    case laLeft:
      EXPECT_EQ(L.Left, Start.Left + Room);
      EXPECT_EQ(Plot.Left, L.Right + 11);
      break;
    case laRight:
      EXPECT_EQ(L.Right, Start.Right - Room - 3);
      EXPECT_EQ(Plot.Right, L.Left - 11);
      break;
    case laTop:
      EXPECT_EQ(L.Top, Start.Top + Room);
      EXPECT_EQ(Plot.Top, L.Bottom + 3 + 9);  // shadow, then 4 % of the plot height 230
      break;
    case laBottom:
      EXPECT_EQ(L.Bottom, Start.Bottom - 3 - Room);
      EXPECT_EQ(Plot.Bottom, L.Top - 9);
      break;
  }
  // Four items: one column of four rows, or one row of four columns.
  auto Texts = RecordsIn(rkTextOut, L);
  ASSERT_EQ(Texts.size(), 4u);
  bool Vertical = P.Alignment == laLeft || P.Alignment == laRight;
  for (size_t I = 1; I < Texts.size(); ++I) {
    if (Vertical) {
      EXPECT_EQ(Texts[I]->At.X, Texts[0]->At.X);
      EXPECT_EQ(Texts[I]->At.Y, Texts[I - 1]->At.Y + 14);
    } else {
      EXPECT_EQ(Texts[I]->At.Y, Texts[0]->At.Y);
      EXPECT_GT(Texts[I]->At.X, Texts[I - 1]->At.X);
    }
  }
  // 58 pixels for the column and 16 for the row.
  EXPECT_EQ(L.Height(), 2 + 14 * (Vertical ? 4 : 1));
  // The box: grown by the frame's width when framed, with a visible or a clear pen.
  TRect Box = P.Frame ? TRect{L.Left - 1, L.Top - 1, L.Right + 1, L.Bottom + 1} : L;
  bool Found = false;
  // An unframed box is still recorded, with a clear pen. Should several rectangles have this size,
  // the last one drawn decides.
  for (const TCanvasRecord* R : Rec.RecordsOf(rkRectangle))
    if (R->Rect == Box) Found = P.Frame ? R->Pen.Style == psSolid : R->Pen.Style == psClear;
  EXPECT_TRUE(Found);
  // Dividing lines between items: across a column legend, down a row legend.
  int Lines = 0;
  // Only two-point lines spanning the whole box are counted, which leaves out axis and grid lines.
  // Four items have three gaps between them.
  for (const TCanvasRecord* R : Rec.RecordsOf(rkPolyline)) {
    if (R->Points.size() != 2) continue;
    TPoint A = R->Points[0], B = R->Points[1];
    if (Vertical && A.Y == B.Y && A.X == L.Left && B.X == L.Right) ++Lines;
    if (!Vertical && A.X == B.X && A.Y == L.Top && B.Y == L.Bottom) ++Lines;
  }
  EXPECT_EQ(Lines, P.DividingLines ? 3 : 0);
}

// Every side is tried with and without a frame and with and without dividing lines, though not in
// all four combinations.
INSTANTIATE_TEST_SUITE_P(EverySide, LegendPositions,
                         ::testing::Values(TLayoutCase{laLeft, true, false}, TLayoutCase{laLeft, false, true},
                                           TLayoutCase{laRight, true, true},
                                           TLayoutCase{laRight, false, false},
                                           TLayoutCase{laTop, true, false}, TLayoutCase{laTop, false, true},
                                           TLayoutCase{laBottom, true, true},
                                           TLayoutCase{laBottom, false, false}));

TEST_F(LegendLayout, ARightLegendShowsOnlyTheRowsThatFitWhateverMaxNumRows) {
  AddSeries("A", 30);
  Legend().SetMaxNumRows(3);
  Draw();
  // From 25 down to the plot's bottom 240, less twice the frame: 213 / 14 rows.
  EXPECT_EQ(LegendTexts().size(), 15u);
}

TEST_F(LegendLayout, ABottomLegendWrapsIntoRowsUpToMaxNumRows) {
  // 25 items of the same width: five characters, with colour box and gaps 53 pixels a column,
  // so 376 - 2 - 8 = 366 pixels take 6 columns. Narrow the plot to leave room for four.
  AddSeries("A", 25);
  Legend().SetAlignment(laBottom);
  Legend().SetTextStyle(ltsPlain);
  Chart.OnGetLegendText = [](TCustomAxisPanel*, TLegendStyle, int, std::string& T) { T = "abcde"; };
  // Margins are percentages of the chart: 20 % of 400 puts the left at 80, and 21 % puts the right
  // at 400 - 84 = 316.
  Chart.SetMarginLeft(20);
  Chart.SetMarginRight(21);
  Draw();
  // Plot 80 .. 316: (236 - 2 - 8) / (39 + 4 + 8) = 4 columns.
  EXPECT_EQ(Legend().LegendRect.Height(), 2 + 14 * 7);
  // 25 items in 4 columns need 7 rows, the last holding a single item, so all are shown.
  EXPECT_EQ(LegendTexts().size(), 25u);
  Legend().SetMaxNumRows(3);
  Draw();
  EXPECT_EQ(Legend().LegendRect.Height(), 2 + 14 * 3);
  // Three rows of 4 columns hold 12 items; the other 13 are left out.
  EXPECT_EQ(LegendTexts().size(), 12u);
}

TEST_F(LegendLayout, MarginsDefaultToAShareOfThePlot) {
  AddSeries("A", 2);
  Chart.SetMarginLeft(0);
  Chart.SetMarginRight(0);
  Draw();
  // With both side margins at 0 the plot is 400 wide, so the same 3 % gives 12 instead of 11.
  EXPECT_EQ(Legend().LegendRect.Left - Chart.AfterLegend.Right, 12);  // 3 % of 400
  // An explicit margin is in pixels and replaces the share.
  Legend().SetHorizMargin(5);
  Draw();
  EXPECT_EQ(Legend().LegendRect.Left - Chart.AfterLegend.Right, 5);
  Legend().SetResizeChart(false);
  Draw();
  EXPECT_EQ(Chart.AfterLegend.Right, 395);  // only the margin is taken
}

TEST_F(LegendLayout, ALegendWithoutItemsDrawsNothingAndTakesNoRoom) {
  TChartSeries* S = AddSeries("A");  // active, but no points to list
  (void)S;
  int Calls = 0;
  Chart.OnGetLegendRect = [&](TCustomChart*, TRect&) { ++Calls; };
  Draw();
  // The rectangle event comes once even when there is no item to draw.
  EXPECT_EQ(Calls, 1);
  EXPECT_TRUE(RecordsIn(rkFillRect, Legend().LegendRect).empty());
  EXPECT_EQ(Chart.AfterLegend, (TRect{12, 10, 388, 240}));
}

TEST_F(LegendLayout, TheChartMayMoveTheBoxAndItsItems) {
  AddSeries("A", 2);
  Chart.OnGetLegendRect = [](TCustomChart*, TRect& R) { R = {20, 20, 120, 60}; };
  Chart.OnGetLegendPos = [](TCustomChart*, int Index, int& X, int& Y, int&) {
    X = 50;
    Y = 30 + 10 * Index;
  };
  Draw();
  EXPECT_EQ(Legend().LegendRect, (TRect{20, 20, 120, 60}));
  std::vector<TPoint> At;
  // The handler's positions are absolute, so the items are found by their text in the default
  // style, value before label.
  for (const TCanvasRecord* R : Rec.RecordsOf(rkTextOut))
    if (R->Text == "10 p0" || R->Text == "20 p1") At.push_back(R->At);
  EXPECT_EQ(At, (std::vector<TPoint>{{50, 30}, {50, 40}}));
}

TEST_F(LegendLayout, OnlyTheTopHalfOfARowAnswersAClick) {
  AddSeries("A", 3);
  Draw();
  const TRect L = Legend().LegendRect;
  // The hit test measures rows in the canvas' current font, whatever canvas that now is.
  Chart.AssignCanvasFont(*Legend().Font());
  const int FH = Chart.Canvas()->FontHeight();
  // The offsets below need this: at a height of 2, 2 + FH / 2 equals 1 + FH, and one point would
  // be expected both to miss and to hit item 1.
  ASSERT_GT(FH, 2);
  struct Case {
    int Dy;
    int Item;
  };
  // Rows start one pixel below the box's top. With a height of 14, offsets 1 and 8 hit item 0, 9
  // hits nothing, 15 is item 1, 29 is item 2, and 43 lies past the third row.
  for (const Case& C : std::vector<Case>{
           {1, 0}, {1 + FH / 2, 0}, {2 + FH / 2, -1}, {1 + FH, 1}, {1 + 2 * FH, 2}, {1 + 3 * FH, -1}})
    EXPECT_EQ(Legend().ClickedItem(L.Left + 5, L.Top + C.Dy), C.Item) << C.Dy;
  EXPECT_EQ(Legend().ClickedItem(L.Left - 1, L.Top + 1), -1);
}

}  // namespace
}  // namespace vex
