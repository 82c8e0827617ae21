// Series drawing, legend and events: visible ranges, mark and legend texts, axis conversions,
// legend symbols, click events and the visible range after points are deleted.
#include <gtest/gtest.h>

#include "support/TestChart.h"

#include <limits>
#include <vector>

#include "engine/AxisPanel.h"
#include "panel/VexProcs.h"
#include "platform/graphics/RecordingCanvas.h"

namespace vex {
namespace {

// A chart that draws nothing and answers the legend's mark text with the item's index.
class TDrawChart : public test::TTestChart {
 public:
  using TTestChart::TTestChart;
  // Gives the smsLegend mark style a known answer, "item 0" for the first point, without needing a
  // real legend.
  std::string MarkLegendText(const TChartSeries*, int Index) const override {
    return "item " + IntToStr(Index);
  }
};

using test::THorizSeries;

// Records the points it is asked to draw.
class TRecordingSeries : public TChartSeries {
 public:
  using TChartSeries::TChartSeries;
  std::vector<int> Drawn;
  bool Forward = true;
  // Lets a test turn the drawing direction round on a live series; DrawAllValues asks this to
  // choose which end of the range to start from.
  bool DrawValuesForward() const override { return Forward; }
  void DrawValue(int ValueIndex) override {
    CalcXPos(ValueIndex);  // reads the point: must stay inside the data
    Drawn.push_back(ValueIndex);
  }
};

// The range and pixels a drawing's layout would give the axis.
void SetAxis(TCustomChartAxis* A, double Min, double Max, int Start, int End, bool Inverted = false) {
  // The inversion is set on each call, so an axis that an earlier case inverted returns to normal
  // when the argument is left out.
  A->SetInverted(Inverted);
  test::PlaceAxis(*A, Min, Max, Start, End);
}

class SeriesDraw : public ::testing::Test {
 protected:
  // The series joins the fixture's chart at once, which gives it axes to convert with. The chart
  // also frees it, so tests keep plain pointers.
  template <class T = TChartSeries>
  T* NewSeries() {
    auto* S = new T(nullptr);
    S->SetParentChart(&Chart);
    return S;
  }
  TDrawChart Chart{nullptr};
};

// ---- visible range ----

struct TRangeCase {
  // Min and Max are the axis range, Keep is the series' KeepPointBeyondEdge, and First and Last
  // are the expected indexes. First and Last both -1 means the series is skipped, while 0 and -1
  // is an empty range that starts at the first point.
  double Min, Max;
  bool Inverted, Keep;
  int First, Last;
};

TEST_F(SeriesDraw, VisibleRangeFollowsThePlotEdgesOnTheHorizontalAxis) {
  auto* S = NewSeries();
  for (int I = 0; I < 10; ++I) S->AddXY(I, I * I);
  // The plot is as wide as the axis is long, 0 to 400 pixels, so its left and right edges stand
  // for exactly Min and Max, or Max and Min when inverted.
  Chart.PlotRect = {0, 0, 400, 300};
  const TRangeCase Cases[] = {
      {2.5, 6.5, false, false, 3, 6},  // the near edge never keeps the point before it
      {2.5, 6.5, false, true, 3, 7},   // lines reach the first point past the far edge
      {2.5, 6.5, true, false, 3, 6},   // inverted: the near edge is on the right
      {2.5, 6.5, true, true, 3, 7},
      {3, 6, false, false, 3, 6},  // points exactly on the edges are kept
      {3, 6, false, true, 3, 6},
      {-5, -1, false, false, 0, -1},  // all data beyond the far edge: hooks run, nothing is drawn
      {-5, -1, false, true, 0, 0},
      {20, 30, false, false, -1, -1},  // all data before the near edge: skipped
      {-1, 20, false, false, 0, 9},
      {9, 9.5, false, false, 9, 9},
  };
  // The same series serves all cases, so each call must replace both indexes. With X equal to the
  // index, 2.5 to 6.5 starts at 3, the first value not below 2.5, and ends at 6, or at 7 when the
  // next point is kept.
  for (const TRangeCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Min << ".." << C.Max << " inverted " << C.Inverted << " keep "
                                    << C.Keep);
    SetAxis(Chart.BottomAxis(), C.Min, C.Max, 0, 400, C.Inverted);
    S->KeepPointBeyondEdge = C.Keep;
    S->CalcVisibleRange();
    EXPECT_EQ(S->FirstVisibleIndex, C.First);
    EXPECT_EQ(S->LastVisibleIndex, C.Last);
  }
}

// The visible range is found by binary search; it must give what the linear rule gives: the first
// index at or past the near edge, and the last at or before the far edge (or the first past it).
TEST_F(SeriesDraw, VisibleRangeSearchAgreesWithTheLinearRule) {
  auto* S = NewSeries();
  Chart.PlotRect = {0, 0, 400, 300};
  // The fixed seed makes each run test the same 300 rounds, so a failing round number can be
  // reproduced.
  uint32_t Seed = 7;
  // Gives a number from 0 to Range - 1. The seed wraps at 32 bits, and the top half of a 64-bit
  // product scales it down. From seed 7 the next seed is 943430692; times 40 and shifted right by
  // 32 bits that gives 8, so the first round has eight points.
  auto Next = [&](int Range) {
    Seed = Seed * 134775813u + 1;
    return static_cast<int>((static_cast<uint64_t>(Seed) * static_cast<uint32_t>(Range)) >> 32);
  };
  for (int Round = 0; Round < 300; ++Round) {
    S->Clear();
    // N runs from 0 to 39, so empty series are tried too.
    int N = Next(40);
    double X = Next(5);
    for (int I = 0; I < N; ++I) {
      S->AddXY(X, I);
      X += Next(3);  // steps of 0, 1 or 2: repeated values and gaps
    }
    // Min lies between -10 and 49 and the width between 0 and 39, so some ranges miss the data and
    // some have no width at all.
    double Min = Next(60) - 10, Max = Min + Next(40);
    bool Keep = Next(2) == 1;
    SetAxis(Chart.BottomAxis(), Min, Max, 0, 400, Next(2) == 1);
    S->KeepPointBeyondEdge = Keep;
    S->CalcVisibleRange();

    const TCustomChartAxis* A = Chart.BottomAxis();
    // The edges are turned back from pixels into values. An inverted axis has its low end at pixel
    // 400, so the ends are swapped to keep V0 the low value and V1 the high one.
    double V0 = A->CalcPosPoint(A->Inverted() ? 400 : 0), V1 = A->CalcPosPoint(A->Inverted() ? 0 : 400);
    int First = -1, Last = -1;
    // The search stops at the first value not below V0. If there is none, First and Last both stay
    // -1, which also covers an empty series.
    for (int I = 0; I < N && First < 0; ++I)
      if (S->XValues()->Value(I) >= V0) First = I;
    if (First >= 0) {
      if (S->XValues()->Last() <= V1) {
        Last = N - 1;
      } else {
        Last = N - 1;
        // Finds the first value at or past the far edge. With values 3, 5, 5, 8 and V1 at 5 it
        // stops at index 1, so a repeated value on the edge counts once and Last is 1 whether Keep
        // is set or not.
        for (int I = First; I < N; ++I)
          if (S->XValues()->Value(I) >= V1) {
            Last = I;
            break;
          }
        // Steps back only when the value found lies strictly past the edge. If even the first
        // point is past it, as with values 7, 8 and a range of 2 to 5, Last becomes -1 while First
        // is 0: an empty range.
        if (!Keep && S->XValues()->Value(Last) > V1) --Last;
      }
    }
    SCOPED_TRACE(testing::Message() << "round " << Round << ": " << N << " points, " << Min << ".." << Max);
    ASSERT_EQ(S->FirstVisibleIndex, First);
    ASSERT_EQ(S->LastVisibleIndex, Last);
  }
}

TEST_F(SeriesDraw, VisibleRangeOfAHorizontalSeriesUsesTheVerticalAxis) {
  auto* S = NewSeries<THorizSeries>();
  // The range can be searched only on an ordered list. Here the vertical axis cuts the data, so Y
  // must be the ascending one.
  S->YValues()->SetOrder(loAscending);
  for (int I = 0; I < 10; ++I) S->AddXY(I * 10, I);
  Chart.PlotRect = {0, 0, 400, 400};
  SetAxis(Chart.LeftAxis(), 2.5, 6.5, 0, 400);
  S->CalcVisibleRange();
  EXPECT_EQ(S->FirstVisibleIndex, 3);
  EXPECT_EQ(S->LastVisibleIndex, 6);
  SetAxis(Chart.LeftAxis(), 2.5, 6.5, 0, 400, true);
  S->KeepPointBeyondEdge = true;
  S->CalcVisibleRange();
  EXPECT_EQ(S->FirstVisibleIndex, 3);
  EXPECT_EQ(S->LastVisibleIndex, 7);
}

TEST_F(SeriesDraw, UnclippedUnorderedAndEmptySeriesHaveWholeOrNoRanges) {
  auto* S = NewSeries();
  Chart.PlotRect = {0, 0, 400, 300};
  SetAxis(Chart.BottomAxis(), 2.5, 6.5, 0, 400);
  // Old indexes are planted so that the check shows an empty series resets them to -1 instead of
  // leaving them alone.
  S->FirstVisibleIndex = S->LastVisibleIndex = 4;
  S->CalcVisibleRange();
  EXPECT_EQ(S->FirstVisibleIndex, -1);
  EXPECT_EQ(S->LastVisibleIndex, -1);

  for (int I = 0; I < 10; ++I) S->AddXY(I, 1);
  S->ClipToAxisRange = false;  // pie series draw every point
  S->CalcVisibleRange();
  EXPECT_EQ(S->FirstVisibleIndex, 0);
  EXPECT_EQ(S->LastVisibleIndex, 9);

  S->ClipToAxisRange = true;
  // Without an order the points inside the axis range need not be neighbours, so the whole series
  // counts as visible.
  S->XValues()->SetOrder(loNone);
  S->CalcVisibleRange();
  EXPECT_EQ(S->FirstVisibleIndex, 0);
  EXPECT_EQ(S->LastVisibleIndex, 9);
}

TEST_F(SeriesDraw, VisibleRangeStaysSaneOnDegenerateAxesAndData) {
  auto* S = NewSeries();
  for (int I = 0; I < 10; ++I) S->AddXY(I, 1);
  // A point that is not a number, for which comparisons with the axis edges are false, so the
  // search has to stay in bounds with it too.
  S->AddXY(std::numeric_limits<double>::quiet_NaN(), 1);
  Chart.PlotRect = {0, 0, 400, 300};
  struct {
    double Min, Max;
    int Start, End;
  } const Axes[] = {
      {5, 5, 0, 400},  // no value range
      {2, 6, 0, 0},    // no pixels
      {-1e300, 1e300, 0, 400},
      {4, 4 + 1e-300, 0, 400},
      {std::numeric_limits<double>::quiet_NaN(), 3, 0, 400},
  };
  // Adding 1e-300 to 4 gives 4 again in double precision, so that row is one more axis without a
  // value range. No exact indexes are expected in this loop, only ones that are valid for the
  // data.
  for (const auto& A : Axes) {
    SCOPED_TRACE(testing::Message() << A.Min << ".." << A.Max << " over " << A.Start << ".." << A.End);
    SetAxis(Chart.BottomAxis(), A.Min, A.Max, A.Start, A.End);
    for (bool Keep : {false, true}) {
      S->KeepPointBeyondEdge = Keep;
      S->CalcVisibleRange();
      EXPECT_GE(S->FirstVisibleIndex, -1);
      EXPECT_LT(S->FirstVisibleIndex, S->Count());
      EXPECT_GE(S->LastVisibleIndex, -1);
      EXPECT_LT(S->LastVisibleIndex, S->Count());
      if (S->FirstVisibleIndex == -1) {
        EXPECT_EQ(S->LastVisibleIndex, -1);
      }
      // Last may fall one below First, which is how an empty range looks, but no further.
      EXPECT_GE(S->LastVisibleIndex, S->FirstVisibleIndex - 1);
    }
  }
  // On an axis that shows only the value 5, the point at X 5 is both first and last.
  SetAxis(Chart.BottomAxis(), 5, 5, 0, 400);
  S->KeepPointBeyondEdge = false;
  S->CalcVisibleRange();
  EXPECT_EQ(S->FirstVisibleIndex, 5);  // the one value the axis shows
  EXPECT_EQ(S->LastVisibleIndex, 5);
}

TEST_F(SeriesDraw, TextsOfAMissingPointRaiseAndChangeNothing) {
  auto* S = NewSeries();
  S->Add(1, "a");
  // This style needs both the label and the value of the point, so a bad index has to be caught
  // before either is read.
  S->Marks()->SetStyle(smsLabelValue);
  EXPECT_THROW(S->MarkText(1), EListError);
  EXPECT_THROW(S->MarkText(-1), EListError);
  EXPECT_THROW(S->PercentText(3, true), EListError);
  EXPECT_THROW(S->LegendString(1, ltsLeftValue), EListError);
  EXPECT_EQ(S->Count(), 1);
  EXPECT_EQ(S->MarkText(0), "a 1");
  // Asking for the text of a missing mark must not create a position entry for it either.
  EXPECT_EQ(S->Marks()->Positions().Count(), 0);
}

TEST_F(SeriesDraw, DrawAllValuesWalksTheRangeInTheSeriesDirection) {
  auto* S = NewSeries<TRecordingSeries>();
  for (int I = 0; I < 10; ++I) S->AddXY(I, 1);
  // The range is set by hand, so DrawAllValues is tested without the axis search.
  S->FirstVisibleIndex = 3;
  S->LastVisibleIndex = 5;
  S->DrawAllValues();
  EXPECT_EQ(S->Drawn, (std::vector<int>{3, 4, 5}));
  S->Drawn.clear();
  S->Forward = false;
  S->DrawAllValues();
  EXPECT_EQ(S->Drawn, (std::vector<int>{5, 4, 3}));
  S->Drawn.clear();
  // This is the empty range CalcVisibleRange gives when all data lies beyond the far edge; nothing
  // may be drawn for it.
  S->FirstVisibleIndex = 0;
  S->LastVisibleIndex = -1;
  S->DrawAllValues();
  EXPECT_TRUE(S->Drawn.empty());
}

TEST_F(SeriesDraw, DeleteAndClearNeverLeaveAVisibleIndexPastTheData) {
  auto* S = NewSeries<TRecordingSeries>();
  for (int I = 0; I < 5; ++I) S->AddXY(I, 1);
  S->FirstVisibleIndex = 1;
  S->LastVisibleIndex = 4;
  // Two deletions leave three points, so the last visible index comes down from 4 to 2.
  // DrawAllValues below would otherwise ask for points that no longer exist.
  S->Delete(4);
  S->Delete(0);
  EXPECT_EQ(S->FirstVisibleIndex, 1);
  EXPECT_EQ(S->LastVisibleIndex, 2);
  S->DrawAllValues();
  EXPECT_EQ(S->Drawn, (std::vector<int>{1, 2}));

  S->FirstVisibleIndex = 2;
  S->LastVisibleIndex = 2;
  S->Delete(0);  // the first visible point is gone with the last one: nothing is visible
  EXPECT_EQ(S->FirstVisibleIndex, -1);
  EXPECT_EQ(S->LastVisibleIndex, -1);

  S->FirstVisibleIndex = 0;
  S->LastVisibleIndex = 1;
  S->Clear();
  EXPECT_EQ(S->FirstVisibleIndex, -1);
  EXPECT_EQ(S->LastVisibleIndex, -1);
}

// ---- texts ----

// Two points: 1 labelled "one" at X 0.5, and -3 without a label at X 2; the absolute total is 4.
class SeriesTexts : public SeriesDraw {
 protected:
  void SetUp() override {
    S = NewSeries();
    S->AddXY(0.5, 1, "one");
    S->AddXY(2, -3);
  }
  // Sets the style on the shared series and leaves it set, so a test that needs another style has
  // to choose it again.
  std::string Mark(TSeriesMarksStyle Style, int Index) {
    S->Marks()->SetStyle(Style);
    return S->MarkText(Index);
  }
  TChartSeries* S = nullptr;
};

TEST_F(SeriesTexts, MarkTextInEveryStyle) {
  struct {
    TSeriesMarksStyle Style;
    const char* First;
    const char* Second;
  } const Cases[] = {
      {smsValue, "1", "-3"},
      {smsPercent, "25 %", "75 %"},  // marks show the size of the share
      {smsLabel, "one", "-3"},       // no label: the value
      {smsLabelPercent, "one 25 %", "-3 75 %"},
      {smsLabelValue, "one 1", "-3 -3"},
      {smsLegend, "item 0", "item 1"},
      {smsPercentTotal, "25 % of 4", "75 % of 4"},
      {smsLabelPercentTotal, "one 25 % of 4", "-3 75 % of 4"},
      {smsXValue, "0.5", "2"},
  };
  // Shares are taken of the absolute total, |1| + |-3| = 4, which gives 25 % and 75 %. Marks drop
  // the sign of the share, but the value itself keeps it.
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(EnumInfo<decltype(C.Style)>().NameOf(C.Style)));
    EXPECT_EQ(Mark(C.Style, 0), C.First);
    EXPECT_EQ(Mark(C.Style, 1), C.Second);
  }
}

TEST_F(SeriesTexts, LegendTextIsSignedInEveryStyle) {
  struct {
    TLegendTextStyle Style;
    const char* First;
    const char* Second;
  } const Cases[] = {
      {ltsPlain, "one", ""},
      {ltsLeftValue, "1 one", "-3 "},
      {ltsRightValue, "one 1", " -3"},
      {ltsLeftPercent, "25 % one", "-75 % "},
      {ltsRightPercent, "one 25 %", " -75 %"},
      {ltsXValue, "0.5", "2"},
  };
  // Unlike the marks, the legend keeps the sign, -3 / 4 = -75 %, and does not put the value in
  // place of a missing label. The space between the two parts remains, hence "-3 " and " -3".
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(EnumInfo<decltype(C.Style)>().NameOf(C.Style)));
    EXPECT_EQ(S->LegendString(0, C.Style), C.First);
    EXPECT_EQ(S->LegendString(1, C.Style), C.Second);
  }
}

TEST_F(SeriesTexts, PercentagesOfAZeroTotalAreAHundredAndTotalsUseTheValueFormat) {
  auto* Z = NewSeries();
  Z->Add(0);
  // The total is zero, so no share can be worked out by division; the answer is 100 %.
  EXPECT_EQ(Z->PercentText(0, false), "100 %");
  EXPECT_EQ(Z->LegendString(0, ltsLeftPercent), "100 % ");

  auto* T = NewSeries();
  T->Add(1000);
  T->Add(3000);
  // 1000 of 1000 + 3000 is 25 %. The total is written with the value format, which is where the
  // comma in "4,000" comes from.
  EXPECT_EQ(T->PercentText(0, true), "25 % of 4,000");
  // A format that yields the placeholder text is filled once, never read as a format again.
  T->SetPercentFormat("0 '%s'");
  EXPECT_EQ(T->PercentText(1, true), "75 %s of 4,000");
}

TEST_F(SeriesTexts, OnGetMarkTextSeesTheSeriesTheIndexAndTheText) {
  S->Marks()->SetStyle(smsValue);
  std::vector<std::string> Seen;
  // The text arrives by reference with the finished mark text in it, and what the handler leaves
  // there is what MarkText returns.
  S->OnGetMarkText = [&](TChartSeries* Sender, int Index, std::string& Text) {
    EXPECT_EQ(Sender, S);
    Seen.push_back(IntToStr(Index) + ":" + Text);
    Text += std::string(1, LineSeparator) + "x";
  };
  EXPECT_EQ(S->MarkText(1), "-3\rx");
  EXPECT_EQ(Seen, (std::vector<std::string>{"1:-3"}));
}

TEST_F(SeriesTexts, WidestMarkIsMeasuredLineByLineInTheCanvasFont) {
  TRecordingCanvas Rec(200, 200);
  Rec.SetFixedFontMetrics(true);
  Chart.Canvas()->SetBufferedDisplay(false);
  // Text can only be measured against a canvas, so the chart's canvas is attached to the recorder
  // before any width is asked for.
  Chart.Canvas()->BeginDrawing(&Rec, nullptr, false, {0, 0, 200, 200});
  Chart.Canvas()->Font()->SetHeight(-10);  // 6 pixels a character
  S->Marks()->SetStyle(smsLabel);
  // Only the second mark gets several lines. Its longest, "abcd", is 4 x 6 = 24 pixels wide;
  // measured as one line, its nine characters would give 54. The first mark, "one", needs 18.
  S->OnGetMarkText = [](TChartSeries*, int Index, std::string& Text) {
    if (Index == 1) Text = "ab\rabcd\rc";
  };
  EXPECT_EQ(S->MaxMarkTextWidth(), 24);
  EXPECT_EQ(Chart.WidestMarkWidth(), 24);
  // A hidden series draws no marks, so it no longer counts towards the chart's widest mark.
  S->SetActive(false);
  EXPECT_EQ(Chart.WidestMarkWidth(), 0);
}

// ---- axes ----

TEST_F(SeriesDraw, AxisAssociationAndConversions) {
  auto* S = NewSeries();
  S->SetVertAxis(aBothVertAxis);
  S->SetHorizAxis(aTopAxis);
  EXPECT_TRUE(S->AssociatedToAxis(Chart.LeftAxis()));
  EXPECT_TRUE(S->AssociatedToAxis(Chart.RightAxis()));
  EXPECT_TRUE(S->AssociatedToAxis(Chart.TopAxis()));
  EXPECT_FALSE(S->AssociatedToAxis(Chart.BottomAxis()));
  EXPECT_EQ(S->HorizChartAxis(), Chart.TopAxis());
  EXPECT_EQ(S->VertChartAxis(), Chart.LeftAxis());  // "both" draws against the left axis

  // X 0 to 10 spans 200 pixels from 100, so 5 lies at 200 and a width of 2 takes 40 pixels. Y 0 to
  // 50 spans 200 pixels and grows upwards from 220, so 10 lies at 220 - 40 = 180.
  SetAxis(Chart.TopAxis(), 0, 10, 100, 300);
  SetAxis(Chart.LeftAxis(), 0, 50, 20, 220);
  EXPECT_EQ(S->XValueToPos(5), 200);
  EXPECT_EQ(S->YValueToPos(10), 180);
  EXPECT_EQ(S->ValueToPos(10), 180);
  EXPECT_DOUBLE_EQ(S->XPosToValue(250), 7.5);
  EXPECT_EQ(S->XValueToSize(2), 40);
  EXPECT_EQ(S->YValueToSize(5), 20);
  S->AddXY(5, 10);
  EXPECT_EQ(S->CalcXPos(0), 200);
  EXPECT_EQ(S->CalcYPos(0), 180);

  auto* H = NewSeries<THorizSeries>();
  EXPECT_EQ(H->HorizChartAxis(), Chart.BottomAxis());
  SetAxis(Chart.BottomAxis(), 0, 10, 0, 100);
  EXPECT_EQ(H->ValueToPos(3), 30);  // horizontal series convert their values on X

  // A series without a chart has no axes. Its conversions answer 0 instead of failing.
  TChartSeries Loose(nullptr);
  EXPECT_EQ(Loose.HorizChartAxis(), nullptr);
  EXPECT_EQ(Loose.XValueToPos(5), 0);
}

TEST_F(SeriesDraw, FirstOfZOrderAmongActiveSeries) {
  auto* A = NewSeries();
  auto* B = NewSeries();
  auto* C = NewSeries();
  C->ZOrder = 1;
  // A and B share depth 0 and C is alone at 1. The earliest active series at a depth is its first,
  // so both A and C qualify; hiding A below passes the place to B.
  EXPECT_TRUE(A->IsFirstOfZOrder());
  EXPECT_FALSE(B->IsFirstOfZOrder());
  EXPECT_TRUE(C->IsFirstOfZOrder());
  EXPECT_TRUE(A->MoreSameZOrder());
  EXPECT_FALSE(C->MoreSameZOrder());
  A->SetActive(false);
  EXPECT_FALSE(A->IsFirstOfZOrder());
  EXPECT_TRUE(B->IsFirstOfZOrder());
}

TEST_F(SeriesDraw, ZOrderCountsUpOnlyInThreeDimensions) {
  auto* A = NewSeries();
  auto* B = NewSeries();
  // Both start from a stale depth, so the checks show that CalcZOrder overwrites it in flat and in
  // 3D charts.
  A->ZOrder = B->ZOrder = 7;
  Chart.SetView3D(false);
  A->CalcZOrder();
  EXPECT_EQ(A->ZOrder, 0);
  EXPECT_EQ(Chart.TopZOrder, 0);
  Chart.SetView3D(true);
  // Each call raises the chart's TopZOrder by one and takes the new value, so the order of the
  // calls decides the depth: A gets 1 and B gets 2.
  A->CalcZOrder();
  B->CalcZOrder();
  EXPECT_EQ(A->ZOrder, 1);
  EXPECT_EQ(B->ZOrder, 2);
  EXPECT_EQ(Chart.TopZOrder, 2);
}

// ---- clicks ----

TEST_F(SeriesDraw, ClickEventsAndTheSkipFlag) {
  auto* S = NewSeries();
  struct {
    bool Double, HasClick, HasDblClick;
    int Clicks, DblClicks;
  } const Cases[] = {
      {false, true, true, 1, 0},  {true, true, true, 0, 1},
      {true, true, false, 1, 0},  // a double click without its own handler is a click
      {false, false, true, 0, 0}, {true, false, false, 0, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Double << C.HasClick << C.HasDblClick);
    int Clicks = 0, DblClicks = 0;
    bool SkipSeenInHandler = false;
    // Builds a handler that raises the counter it is given. The handler refers to variables of the
    // current pass of the loop, so both events are assigned anew in each pass before a click is
    // sent.
    auto Count = [&](int& N) {
      return [&](TChartSeries* Sender, int Index, TMouseButton, TShiftState, int X, int Y) {
        EXPECT_EQ(Sender, S);
        EXPECT_EQ(Index, 2);
        EXPECT_EQ(X, 10);
        EXPECT_EQ(Y, 20);
        // Read inside the handler to show that the flag is already set when the handler starts,
        // not only after it returns.
        SkipSeenInHandler = Chart.SkipMouseAction;
        ++N;
      };
    };
    S->OnClick = C.HasClick ? TSeriesClick(Count(Clicks)) : nullptr;
    S->OnDblClick = C.HasDblClick ? TSeriesClick(Count(DblClicks)) : nullptr;
    // Starts from true, so a click that no handler takes must actively switch the flag off for the
    // check below to hold.
    Chart.SkipMouseAction = true;
    TShiftState Shift{ssLeft};
    if (C.Double) Shift.Include(ssDouble);
    // The result tells whether a handler ran. A single click does not use the double-click
    // handler, so with only that one set nothing runs.
    bool Ran = S->DoSeriesClick(S, 2, mbLeft, Shift, 10, 20);
    EXPECT_EQ(Clicks, C.Clicks);
    EXPECT_EQ(DblClicks, C.DblClicks);
    EXPECT_EQ(Ran, C.Clicks + C.DblClicks > 0);
    EXPECT_EQ(Chart.SkipMouseAction, Ran);
    EXPECT_EQ(SkipSeenInHandler, Ran);
  }
}

// ---- legend symbols ----

class SeriesLegend : public SeriesDraw {
 protected:
  // Sets up one point of each kind: the first takes the series' red, the second has its own blue
  // and the third is null. What the chart draws goes to Rec, where the tests read it back.
  void SetUp() override {
    Chart.Canvas()->SetBufferedDisplay(false);
    Chart.Canvas()->BeginDrawing(&Rec, nullptr, false, {0, 0, 100, 100});
    S = NewSeries();
    S->SetSeriesColor(clRed);
    S->Add(1);
    S->Add(2, "", clBlue);
    S->AddNull();
  }
  TRecordingCanvas Rec{100, 100};
  TChartSeries* S = nullptr;
  const TRect R{5, 5, 15, 12};
};

TEST_F(SeriesLegend, SymbolsTakeThePointColourAndNullPointsHaveNone) {
  // White matches none of the symbols, so each one is a single rectangle without the extra
  // outline.
  Chart.LegendColor = clWhite;
  S->DrawLegend(1, R);
  // Index -1 stands for the series itself, so the symbol takes the series colour. Together with
  // the null point, three calls leave two rectangles.
  S->DrawLegend(-1, R);
  S->DrawLegend(2, R);  // null point
  auto Rects = Rec.RecordsOf(rkRectangle);
  ASSERT_EQ(Rects.size(), 2u);
  EXPECT_EQ(Rects[0]->Rect, R);
  EXPECT_EQ(Rects[0]->Brush.Color, clBlue);
  EXPECT_EQ(Rects[0]->Brush.Style, bsSolid);
  EXPECT_EQ(Rects[1]->Brush.Color, clRed);

  Rec.Clear();
  S->SetColorEachPoint(true);
  S->DrawLegend(-1, R);  // the series item of a many-coloured series has no symbol
  EXPECT_TRUE(Rec.RecordsOf(rkRectangle).empty());
}

TEST_F(SeriesLegend, ASymbolOfTheLegendColourIsOutlined) {
  for (TColor Legend : {clRed, clBlack}) {
    SCOPED_TRACE(Legend);
    Rec.Clear();
    Chart.LegendColor = Legend;
    // Point 0 has no colour of its own and follows the series, so its symbol would vanish against
    // the legend's background.
    S->SetSeriesColor(Legend);
    S->DrawLegend(0, R);
    auto Rects = Rec.RecordsOf(rkRectangle);
    // The filled symbol comes first and the outline second, drawn with a clear brush so that it
    // does not cover the fill.
    ASSERT_EQ(Rects.size(), 2u);
    EXPECT_EQ(Rects[1]->Brush.Style, bsClear);
    // A black outline would not show on a black legend, so the pen turns white there; on red it
    // stays as it was. Afterwards the canvas pen must be black again, so that later drawing does
    // not inherit the white.
    EXPECT_EQ(Rects[1]->Pen.Color, Legend == clBlack ? clWhite : Rects[0]->Pen.Color);
    EXPECT_EQ(Chart.Canvas()->Pen()->Color(), clBlack);
  }
}

}  // namespace
}  // namespace vex
