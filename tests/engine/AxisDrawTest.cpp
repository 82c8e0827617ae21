// Axis layout and drawing on the recording canvas: the space an axis takes, value, custom,
// series and depth labels (cut-offs, overlap test, calendar steps), rotated and multi-line
// labels, titles, ticks, grid lines in 2D and 3D, and printing.
#include <gtest/gtest.h>

#include "support/TestChart.h"

#include <string>
#include <vector>

#include "engine/AxisPanel.h"
#include "panel/VexProcs.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/DateTime.h"

namespace vex {
namespace {

// A chart with walls of a chosen thickness along the bottom and left axes.
class TDrawChart : public test::TTestChart {
 public:
  using TTestChart::TTestChart;
  int Wall = 0;
  void DrawContents(const TRect&) override {}
  int AxisWallSize(const TCustomChartAxis* A) const override {
    return A == BottomAxis() || A == LeftAxis() ? Wall : 0;
  }
};

struct TText {
  std::string Text;
  TPoint At;
  friend bool operator==(const TText&, const TText&) = default;
};
std::ostream& operator<<(std::ostream& O, const TText& T) {
  return O << "\"" << T.Text << "\"@(" << T.At.X << "," << T.At.Y << ")";
}
using TLine = std::vector<TPoint>;

// A 2D chart on a recording canvas with fixed font metrics. Every axis font is 8 pixels high:
// characters are 5 pixels wide and a line is 10 pixels high. The plot rectangle is 400 x 300.
class AxisDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Rec.SetFixedFontMetrics(true);
    Chart.SetView3D(false);
    Chart.PlotRect = {0, 0, 400, 300};
    for (TCustomChartAxis* A : Chart.AllAxes()) {
      A->LabelsFont()->SetHeight(-8);
      A->Title()->Font()->SetHeight(-8);
    }
    Place(Bottom, 0, 10, 0, 400);
    Bottom.SetLabelStyle(talValue);
    BeginDrawing();
  }
  void BeginDrawing() {
    TVexCanvas3D* C = Chart.Canvas();
    C->SetBufferedDisplay(false);
    C->BeginDrawing(&Rec, Chart.View3DOptions(), Chart.View3D(), {0, 0, 500, 400});
    C->PlaceProjection(Chart.DepthWidth, {0, 0, 500, 400}, Chart.PlotRect);
    Rec.Clear();
  }
  static void Place(TCustomChartAxis& A, double Min, double Max, int Start, int End) {
    test::PlaceAxis(A, Min, Max, Start, End);
  }
  // Shows only the pens asked for.
  static void Pens(TCustomChartAxis& A, bool Axis, bool Ticks, bool Grid, bool Inner = false,
                   bool Minor = false) {
    A.Axis()->SetVisible(Axis);
    A.Ticks()->SetVisible(Ticks);
    A.Grid()->SetVisible(Grid);
    A.TicksInner()->SetVisible(Inner);
    A.MinorTicks()->SetVisible(Minor);
  }
  void Draw(TCustomChartAxis& A) {
    Rec.Clear();
    A.DrawAxis();
  }
  std::vector<TText> Texts() const {
    std::vector<TText> R;
    for (const TCanvasRecord* T : Rec.RecordsOf(rkTextOut)) R.push_back({T->Text, T->At});
    return R;
  }
  std::vector<std::string> TextStrings() const {
    std::vector<std::string> R;
    for (const TCanvasRecord* T : Rec.RecordsOf(rkTextOut)) R.push_back(T->Text);
    return R;
  }
  std::vector<TLine> Lines() const {
    std::vector<TLine> R;
    for (const TCanvasRecord* L : Rec.RecordsOf(rkPolyline)) R.push_back(L->Points);
    return R;
  }
  TChartSeries* NewSeries() {
    auto* S = new TChartSeries(nullptr);
    S->SetParentChart(&Chart);
    return S;
  }

  TDrawChart Chart{nullptr};
  TRecordingCanvas Rec{500, 400};
  TChartAxis& Bottom = *Chart.BottomAxis();
  TChartAxis& Top = *Chart.TopAxis();
  TChartAxis& Left = *Chart.LeftAxis();
  TChartAxis& Right = *Chart.RightAxis();
  TChartDepthAxis& Depth = *Chart.DepthAxis();
};

using AxisDrawLayout = AxisDrawTest;
using AxisDrawValueLabels = AxisDrawTest;
using AxisDrawCustomLabels = AxisDrawTest;
using AxisDrawSeriesLabels = AxisDrawTest;
using AxisDrawDepthLabels = AxisDrawTest;
using AxisDrawLabelText = AxisDrawTest;
using AxisDrawTicks = AxisDrawTest;
using AxisDrawGrid = AxisDrawTest;

// ---- layout ----------------------------------------------------------------------------------------

TEST_F(AxisDrawLayout, TicksSizeTakesTheAxisPenTheTicksAndTheLongerMinorTicks) {
  struct TCase {
    bool AxisPen;
    int Width;
    bool Ticks;
    bool Minor;
    int MinorLength;
    int Expected;
  };
  const TCase Cases[] = {
      {true, 2, true, true, 2, 6},  // 2 + 4; the minor ticks are shorter
      {true, 2, true, true, 9, 9},  // the longer minor ticks win
      {false, 2, true, false, 9, 4}, {true, 3, false, false, 9, 3}, {false, 2, false, false, 9, 0},
  };
  for (const TCase& C : Cases) {
    Bottom.Axis()->SetVisible(C.AxisPen);
    Bottom.Axis()->SetWidth(C.Width);
    Bottom.Ticks()->SetVisible(C.Ticks);
    Bottom.MinorTicks()->SetVisible(C.Minor);
    Bottom.SetMinorTickLength(C.MinorLength);
    EXPECT_EQ(Bottom.TicksSize(), C.Expected);
  }
}

TEST_F(AxisDrawLayout, ReserveSpaceTakesTitleThenLabelsThenTicksAndWall) {
  Chart.Wall = 3;
  for (TCustomChartAxis* A : Chart.AllAxes()) A->Title()->SetCaption("T");
  // Upright labels beside a vertical axis are as wide as "100" and a space.
  for (TCustomChartAxis* A : {&Left, &Right}) {
    Place(*A, 0, 100, 0, 300);
    static_cast<TChartAxis*>(A)->SetLabelStyle(talValue);
  }
  Depth.SetLabelsSize(25);
  struct TCase {
    TCustomChartAxis* Axis;
    TRect Reduced;
    int TitlePixel, LabelsPixel;
  };
  // Title and labels 10 pixels (one line) or 20 (widest label); ticks 2 + 4; walls 3 on the
  // bottom and left; the depth axis reserves nothing for its title.
  const TCase Cases[] = {
      {&Bottom, {0, 0, 400, 271}, 290, 280}, {&Top, {0, 26, 400, 300}, 10, 20},
      {&Left, {39, 0, 400, 300}, 10, 30},    {&Right, {0, 0, 364, 300}, 390, 370},
      {&Depth, {0, 0, 369, 300}, 400, 375},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Axis->IsHorizontal() << C.Axis->IsOtherSide()
                                    << C.Axis->IsDepthAxis());
    TRect R{0, 0, 400, 300};
    C.Axis->ReserveSpace(R);
    EXPECT_EQ(R, C.Reduced);
    EXPECT_EQ(C.Axis->TitlePixel, C.TitlePixel);
    EXPECT_EQ(C.Axis->LabelsPixel, C.LabelsPixel);
  }
}

TEST_F(AxisDrawLayout, FixedSizesShiftAndWhatIsLeftOut) {
  Chart.Wall = 3;
  Bottom.Title()->SetCaption("T");
  Bottom.SetTitleSize(7);
  Bottom.SetLabelsSize(12);
  Bottom.ShiftPercent = 10;
  TRect R{0, 0, 400, 300};
  Bottom.ReserveSpace(R);
  EXPECT_EQ(R, (TRect{0, 0, 400, 272}));  // 7 + 12 + 6 + 3
  // Both bands move up by 10 % of what is left: Round(27.2) = 27.
  EXPECT_EQ(Bottom.TitlePixel, 293 - 27);
  EXPECT_EQ(Bottom.LabelsPixel, 281 - 27);
  Top.ShiftPercent = 10;  // the other side moves the other way
  EXPECT_EQ(Top.ShiftByPercent(20, {0, 0, 400, 300}), 50);
  EXPECT_EQ(Left.ShiftPercent, 0);
  EXPECT_EQ(Left.ShiftByPercent(20, {0, 0, 400, 300}), 20);

  // No caption, no labels, no pens and no wall: nothing is taken.
  Chart.Wall = 0;
  Pens(Top, false, false, false);
  Top.SetLabels(false);
  Top.ShiftPercent = 0;
  R = {0, 0, 400, 300};
  Top.ReserveSpace(R);
  EXPECT_EQ(R, (TRect{0, 0, 400, 300}));
}

// ---- value labels ------------------------------------------------------------------------------

TEST_F(AxisDrawValueLabels, FromTheMaximumDownWithTicksAndGridInside) {
  Pens(Bottom, false, true, true);
  Bottom.SetIncrement(2);
  Bottom.LabelsPixel = 330;
  struct TCase {
    bool OnAxis;
    std::vector<std::string> Labels;
  };
  // Without LabelsOnAxis the labels at the very ends are left out.
  const TCase Cases[] = {{false, {"8", "6", "4", "2"}}, {true, {"10", "8", "6", "4", "2", "0"}}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.OnAxis);
    Bottom.SetLabelsOnAxis(C.OnAxis);
    Draw(Bottom);
    EXPECT_EQ(TextStrings(), C.Labels);
    std::vector<TLine> Expected;
    for (const std::string& L : C.Labels) {
      int P = std::stoi(L) * 40;
      Expected.push_back({{P, 301}, {P, 305}});                        // tick below the axis
      if (P != 0 && P != 400) Expected.push_back({{P, 0}, {P, 300}});  // grid, not at the range ends
    }
    EXPECT_EQ(Lines(), Expected);
  }
  ASSERT_FALSE(Rec.RecordsOf(rkTextOut).empty());
  const TCanvasRecord& T = *Rec.RecordsOf(rkTextOut)[0];
  EXPECT_EQ(T.At, (TPoint{400, 330}));  // one line, its top at LabelsPixel
  EXPECT_EQ(T.TextAlign, TA_CENTER | TA_TOP);
  EXPECT_EQ(Chart.Canvas()->GetTextAlign(), TA_LEFT | TA_TOP);
}

TEST_F(AxisDrawValueLabels, TicksOnLabelsOnlyWithoutLabelsDrawNeitherTicksNorGrid) {
  Pens(Bottom, true, true, true);
  Bottom.SetIncrement(2);
  Bottom.SetLabels(false);
  Draw(Bottom);
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(Lines(), (std::vector<TLine>{{{0, 300}, {400, 300}}}));  // the axis line only
  Bottom.SetTickOnLabelsOnly(false);
  Draw(Bottom);
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(Lines().size(), 6u + 4u + 1u);  // ticks, grid lines, axis line
}

TEST_F(AxisDrawValueLabels, TenThousandLabelsOrMoreDrawNothing) {
  Pens(Bottom, true, true, true);
  Bottom.SetLabelsSeparation(0);  // keep the increment as it is
  Bottom.SetIncrement(1);
  Place(Bottom, 0, 10000, 0, 400);
  Draw(Bottom);
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(Lines().size(), 1u);  // the axis line
  Place(Bottom, 0, 9999, 0, 400);
  Pens(Bottom, false, false, false);
  Draw(Bottom);
  EXPECT_EQ(Texts().size(), 10000u);
}

TEST_F(AxisDrawValueLabels, DateLabelsStepByCalendarUnits) {
  auto* S = NewSeries();
  S->XValues()->SetDateTime(true);
  S->AddXY(EncodeDate(2020, 1, 1), 1);
  Pens(Bottom, false, false, false);
  Bottom.SetLabelStyle(talAuto);
  Bottom.SetDateTimeFormat("yyyy-mm-dd");
  struct TCase {
    int Step;
    TDateTime Min, Max;
    std::vector<std::string> Labels;
    TDateTime First;
  };
  const TCase Cases[] = {
      {dtHalfMonth,
       EncodeDate(2020, 1, 10),
       EncodeDate(2020, 2, 20),
       {"2020-02-15", "2020-02-01", "2020-01-15"},
       EncodeDate(2020, 2, 15)},
      {dtHalfMonth,
       EncodeDate(2019, 12, 10),
       EncodeDate(2020, 1, 14),
       {"2020-01-01", "2019-12-15"},
       EncodeDate(2020, 1, 1)},  // day 1 steps back into the previous year
      {dtOneMonth,
       EncodeDate(2020, 1, 10),
       EncodeDate(2020, 5, 20),
       {"2020-05-01", "2020-04-01", "2020-03-01", "2020-02-01"},
       EncodeDate(2020, 5, 1)},
      {dtThreeMonths,
       EncodeDate(2019, 6, 10),
       EncodeDate(2020, 5, 20),
       {"2020-05-01", "2020-02-01", "2019-11-01", "2019-08-01"},
       EncodeDate(2020, 5, 1)},
      {dtOneYear,
       EncodeDate(2015, 6, 1),
       EncodeDate(2019, 3, 1),
       {"2019-01-01", "2018-01-01", "2017-01-01", "2016-01-01"},
       EncodeDate(2019, 1, 1)},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Labels[0]);
    Bottom.SetIncrement(DateStepTable[static_cast<size_t>(C.Step)]);
    Place(Bottom, C.Min, C.Max + 0.75, 0, 400);  // the time of day of the maximum is dropped
    Draw(Bottom);
    EXPECT_TRUE(Bottom.IsDateTimeAxis);
    EXPECT_EQ(TextStrings(), C.Labels);
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts()[0].At.X, Bottom.ValueToPixel(C.First));
  }
}

// ---- custom labels -----------------------------------------------------------------------------

TEST_F(AxisDrawCustomLabels, TheHostChoosesTheValues) {
  Pens(Bottom, false, false, false);
  Bottom.SetIncrement(2);
  Bottom.SetLabelsOnAxis(false);
  std::vector<double> Received;
  struct TCase {
    const char* Name;
    std::function<void(int, double&, bool&)> Next;
    size_t Count;
    std::vector<std::string> First;
  };
  const TCase Cases[] = {
      // A handler that leaves the stop flag set hands the labels back to the axis.
      {"never clears stop", [](int, double&, bool&) {}, 4, {"8", "6", "4", "2"}},
      {"until out of range",
       [](int I, double& V, bool& Stop) {
         Stop = false;
         V = I == 0 ? 1.5 : I == 1 ? 3.5 : 20;
       },
       2,
       {"1.5", "3.5"}},
      {"stops at the third",
       [](int I, double& V, bool& Stop) {
         Stop = I == 2;
         V = 9 - I;
       },
       2,
       {"9", "8"}},
      {"never stops",
       [](int, double& V, bool& Stop) {
         Stop = false;
         V = 5;
       },
       1001,
       {"5", "5"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Received.clear();
    Chart.OnGetNextAxisLabel = [&](TChartAxis* Sender, int I, double& V, bool& Stop) {
      EXPECT_EQ(Sender, &Bottom);
      EXPECT_EQ(I, static_cast<int>(Received.size()));
      Received.push_back(V);
      C.Next(I, V, Stop);
    };
    Draw(Bottom);
    std::vector<std::string> T = TextStrings();
    ASSERT_EQ(T.size(), C.Count);
    EXPECT_EQ(std::vector<std::string>(T.begin(), T.begin() + static_cast<long>(C.First.size())), C.First);
    ASSERT_FALSE(Received.empty());
    EXPECT_EQ(Received[0], 0);  // the first call gets MinValue
  }
  // The value the host returned comes back at the next call.
  Chart.OnGetNextAxisLabel = [&](TChartAxis*, int I, double& V, bool& Stop) {
    Stop = false;
    if (I > 0) {
      EXPECT_EQ(V, I);
    }
    V = I + 1;
  };
  Draw(Bottom);
  EXPECT_EQ(TextStrings().size(), 10u);  // 1 .. 10, then 11 is out of range
}

// ---- series labels -------------------------------------------------------------------------------

TEST_F(AxisDrawSeriesLabels, OverlappingLabelsAreSkippedAndStillSetTheHalfSize) {
  Pens(Bottom, false, true, false);
  Place(Bottom, 0, 400, 0, 400);
  Bottom.LabelsPixel = 320;
  auto* S = NewSeries();
  // "AA" takes 10 + 2 pixels (half 6); the long label 100 + 20 (half 60).
  S->AddXY(100, 1, "AA");
  S->AddXY(110, 1, std::string(20, 'A'));
  S->AddXY(130, 1, "AA");  // clear of the first label, but not of the skipped long one
  S->AddXY(180, 1, "AA");
  std::vector<int> Asked;
  Chart.OnGetAxisLabel = [&](TChartAxis* Sender, TChartSeries* Series, int Index, std::string& Text) {
    EXPECT_EQ(Sender, &Bottom);
    // Value texts measured for the label step come without series; series labels with theirs.
    if (Index < 0) return;
    EXPECT_EQ(Series, S);
    Asked.push_back(Index);
    Text += "";
  };
  Bottom.SetLabelStyle(talText);
  Draw(Bottom);
  EXPECT_EQ(Texts(), (std::vector<TText>{{"AA", {100, 320}}, {"AA", {180, 320}}}));
  EXPECT_EQ(Asked, (std::vector<int>{0, 1, 2, 3}));
  // Ticks go with the accepted labels only.
  EXPECT_EQ(Lines(), (std::vector<TLine>{{{100, 301}, {100, 305}}, {{180, 301}, {180, 305}}}));

  // Mark texts of equal size: only the label right after the first one overlaps.
  Chart.OnGetAxisLabel = nullptr;
  S->OnGetMarkText = [](TChartSeries*, int Index, std::string& Text) { Text = "m" + std::to_string(Index); };
  Bottom.SetLabelStyle(talMark);
  Draw(Bottom);
  EXPECT_EQ(TextStrings(), (std::vector<std::string>{"m0", "m2", "m3"}));

  // Without separation every label is drawn.
  Bottom.SetLabelsSeparation(0);
  Draw(Bottom);
  EXPECT_EQ(TextStrings().size(), 4u);
  // A point outside the range gets no label.
  Place(Bottom, 105, 400, 0, 400);
  Draw(Bottom);
  EXPECT_EQ(TextStrings(), (std::vector<std::string>{"m1", "m2", "m3"}));
}

// ---- depth labels --------------------------------------------------------------------------------

TEST_F(AxisDrawDepthLabels, SeriesTitlesAlongTheDepthAndTheLabelCap) {
  Chart.SetView3D(true);
  Chart.DepthWidth = 40;
  BeginDrawing();
  Pens(Depth, false, false, false);
  NewSeries()->SetTitle("First");
  NewSeries()->SetTitle("Second");
  Place(Depth, -0.5, 1.5, 0, 40);
  Depth.LabelsPixel = 410;
  std::vector<int> Asked;
  Chart.OnGetAxisLabel = [&](TChartAxis*, TChartSeries* Series, int Index, std::string&) {
    EXPECT_EQ(Series, nullptr);
    Asked.push_back(Index);
  };
  Draw(Depth);
  TVexCanvas3D* C = Chart.Canvas();
  EXPECT_EQ(Texts(),
            (std::vector<TText>{{"First", C->ProjectPoint(410, 300, Depth.ValueToPixel(1.5 - 0 - 0.5))},
                                {"Second", C->ProjectPoint(410, 300, Depth.ValueToPixel(1.5 - 1 - 0.5))}}));
  EXPECT_EQ(Asked, (std::vector<int>{0, 1}));

  // A depth range of 10,000 indexes or more, or one that is not finite, draws nothing.
  Pens(Depth, true, true, true);
  const std::pair<double, double> Ranges[] = {
      {-0.5, 10000.5}, {-0.5, 1e300}, {-0.5, std::numeric_limits<double>::quiet_NaN()}, {-3e9, -3e9 + 5}};
  for (auto [Min, Max] : Ranges) {
    SCOPED_TRACE(testing::Message() << Min << ".." << Max);
    Place(Depth, Min, Max, 0, 40);
    Draw(Depth);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(Lines().size(), 1u);  // the axis line
  }
  // Just below the cap: 0 .. 9998, a tick each.
  Place(Depth, 0, 9998.5, 0, 40);
  Pens(Depth, false, true, false);
  Depth.SetTickOnLabelsOnly(false);
  Chart.OnGetAxisLabel = nullptr;
  Draw(Depth);
  EXPECT_EQ(Lines().size(), 9999u);
}

// ---- label text ----------------------------------------------------------------------------------

TEST_F(AxisDrawLabelText, MultiLineLabelsAreAlignedAndOffsetBySideAndAngle) {
  struct TCase {
    TChartAxis* Axis;
    int Angle;
    unsigned Align;
    TPoint First, Second;
  };
  // The label value 5 lies at pixel 200 on every axis and LabelsPixel is 200; lines are 10 high.
  const TCase Cases[] = {
      {&Bottom, 0, TA_CENTER | TA_TOP, {200, 200}, {200, 210}},
      {&Top, 0, TA_CENTER | TA_BOTTOM, {200, 190}, {200, 200}},
      {&Left, 0, TA_RIGHT | TA_TOP, {200, 190}, {200, 200}},
      {&Right, 0, TA_LEFT | TA_TOP, {200, 190}, {200, 200}},
      {&Bottom, 90, TA_RIGHT | TA_TOP, {190, 200}, {200, 200}},
      {&Top, 90, TA_LEFT | TA_TOP, {190, 200}, {200, 200}},
      {&Left, 90, TA_CENTER | TA_BOTTOM, {190, 200}, {200, 200}},
      {&Right, 90, TA_CENTER | TA_TOP, {200, 200}, {210, 200}},
      {&Bottom, 180, TA_CENTER | TA_BOTTOM, {200, 210}, {200, 200}},
      {&Top, 180, TA_CENTER | TA_TOP, {200, 200}, {200, 190}},
      {&Left, 180, TA_LEFT | TA_TOP, {200, 210}, {200, 200}},
      {&Right, 180, TA_RIGHT | TA_TOP, {200, 210}, {200, 200}},
      {&Bottom, 270, TA_LEFT | TA_TOP, {210, 200}, {200, 200}},
      {&Top, 270, TA_RIGHT | TA_TOP, {210, 200}, {200, 200}},
      {&Left, 270, TA_CENTER | TA_TOP, {200, 200}, {190, 200}},
      {&Right, 270, TA_CENTER | TA_BOTTOM, {210, 200}, {200, 200}},
      {&Bottom, 45, TA_LEFT | TA_TOP, {200, 200}, {200, 200}},  // other angles: every line at the point
  };
  Chart.OnGetAxisLabel = [](TChartAxis*, TChartSeries*, int, std::string& Text) { Text = "two words"; };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Axis->IsHorizontal() << C.Axis->IsOtherSide() << " angle "
                                    << C.Angle);
    TChartAxis& A = *C.Axis;
    Pens(A, false, false, false);
    A.SetLabelStyle(talValue);
    A.SetLabelsMultiLine(true);
    A.SetLabelsAngle(C.Angle);
    A.SetIncrement(5);
    Place(A, 4, 6, 0, 400);
    A.LabelsPixel = 200;
    Draw(A);
    auto T = Rec.RecordsOf(rkTextOut);
    ASSERT_EQ(T.size(), 2u);
    EXPECT_EQ(T[0]->Text, "two");
    EXPECT_EQ(T[1]->Text, "words");
    EXPECT_EQ(T[0]->At, C.First);
    EXPECT_EQ(T[1]->At, C.Second);
    EXPECT_EQ(T[0]->TextAlign, C.Align);
    EXPECT_EQ(T[0]->Font.Orientation, C.Angle * 10);
    EXPECT_EQ(T[0]->Brush.Style, bsClear);
    EXPECT_EQ(Chart.Canvas()->GetTextAlign(), TA_LEFT | TA_TOP);
  }
}

TEST_F(AxisDrawLabelText, TitlesAtTheCentreAndWhitePrintedBlack) {
  Pens(Bottom, false, false, false);
  Pens(Left, false, false, false);
  Place(Left, 0, 10, 0, 300);
  Left.SetLabelStyle(talValue);
  for (TChartAxis* A : {&Bottom, &Left}) {
    A->SetIncrement(5);
    A->LabelsFont()->SetColor(clWhite);
    A->Title()->Font()->SetColor(clWhite);
    A->Title()->SetCaption("Title");
    A->TitlePixel = 350;
  }
  for (bool Printing : {false, true}) {
    SCOPED_TRACE(Printing);
    Chart.Printing = Printing;
    TColor Expected = Printing ? clBlack : clWhite;
    Draw(Bottom);
    auto T = Rec.RecordsOf(rkTextOut);
    ASSERT_EQ(T.size(), 4u);  // the title first, then 10, 5, 0
    EXPECT_EQ(T[0]->Text, "Title");
    EXPECT_EQ(T[0]->At, (TPoint{200, 350}));
    EXPECT_EQ(T[0]->TextAlign, TA_CENTER | TA_TOP);
    for (const TCanvasRecord* R : T) EXPECT_EQ(R->Font.Color, Expected) << R->Text;
    // The left title is turned by 90 degrees and centred on the axis.
    Draw(Left);
    T = Rec.RecordsOf(rkTextOut);
    ASSERT_EQ(T.size(), 4u);
    EXPECT_EQ(T[0]->At, (TPoint{350, 150}));
    EXPECT_EQ(T[0]->TextAlign, TA_CENTER | TA_BOTTOM);
    EXPECT_EQ(T[0]->Font.Orientation, 900);
    for (const TCanvasRecord* R : T) EXPECT_EQ(R->Font.Color, Expected) << R->Text;
  }
  // The axis' own fonts are left white.
  EXPECT_EQ(Bottom.LabelsFont()->Color(), clWhite);
  EXPECT_EQ(Bottom.Title()->Font()->Color(), clWhite);
}

// ---- ticks and the axis line ---------------------------------------------------------------------

TEST_F(AxisDrawTicks, OuterInnerAndMinorTicksStandOutsideTheWall) {
  Chart.Wall = 3;
  Bottom.SetIncrement(5);
  Bottom.SetTickInnerLength(3);
  Bottom.SetMinorTickCount(1);
  Pens(Bottom, true, true, false, true, true);
  Draw(Bottom);
  // Labels at 10, 5, 0: pixels 400, 200, 0; the axis line is at the plot bottom, 300.
  const std::vector<TLine> Expected = {
      {{400, 304}, {400, 308}}, {{400, 302}, {400, 299}},  // tick and inner tick, moved out by the wall
      {{200, 304}, {200, 308}}, {{200, 302}, {200, 299}}, {{300, 304}, {300, 306}},  // minor halfway back
      {{0, 304}, {0, 308}},     {{0, 302}, {0, 299}},     {{100, 304}, {100, 306}},
      {{-3, 303}, {400, 303}},  // the axis line, out by the bottom wall and along the left wall
  };
  EXPECT_EQ(Lines(), Expected);
  // The axis line comes last and uses the axis pen.
  EXPECT_EQ(Rec.RecordsOf(rkPolyline).back()->Pen.Width, 2);
  EXPECT_EQ(Rec.RecordsOf(rkPolyline)[0]->Pen.Color, clGray);
}

TEST_F(AxisDrawTicks, EachSidePutsItsTicksAndLineOnItsEdge) {
  Chart.Wall = 3;
  struct TCase {
    TChartAxis* Axis;
    TLine Tick, AxisLine;
  };
  // The first label, 10, lies at pixel 400 on the horizontal axes and 0 on the vertical ones.
  const TCase Cases[] = {
      {&Bottom, {{400, 304}, {400, 308}}, {{-3, 303}, {400, 303}}},
      {&Top, {{400, -1}, {400, -5}}, {{0, 0}, {400, 0}}},
      {&Left, {{-4, 0}, {-8, 0}}, {{-3, 0}, {-3, 303}}},
      {&Right, {{401, 0}, {405, 0}}, {{400, 0}, {400, 300}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Axis->IsHorizontal() << C.Axis->IsOtherSide());
    TChartAxis& A = *C.Axis;
    Pens(A, true, true, false);
    A.SetLabelStyle(talValue);
    A.SetIncrement(5);
    Place(A, 0, 10, 0, A.IsHorizontal() ? 400 : 300);
    Draw(A);
    auto L = Lines();
    ASSERT_EQ(L.size(), 4u);
    EXPECT_EQ(L[0], C.Tick);
    EXPECT_EQ(L.back(), C.AxisLine);
  }
}

// ---- grid ----------------------------------------------------------------------------------------

TEST_F(AxisDrawGrid, CentredGridWithTheDefaultColourInGray) {
  Pens(Bottom, false, false, true);
  Bottom.SetIncrement(2);
  Bottom.Grid()->SetColor(clDefaultColor);
  Draw(Bottom);
  EXPECT_EQ(
      Lines(),
      (std::vector<TLine>{
          {{320, 0}, {320, 300}}, {{240, 0}, {240, 300}}, {{160, 0}, {160, 300}}, {{80, 0}, {80, 300}}}));
  for (const TCanvasRecord* R : Rec.RecordsOf(rkPolyline)) {
    EXPECT_EQ(R->Pen.Color, clGray);
    EXPECT_EQ(R->Pen.Style, psDot);
    EXPECT_EQ(R->BackMode, TRANSPARENT);
  }

  // Centred: halfway to the previous label, so none before the second label.
  Bottom.SetGridCentered(true);
  Draw(Bottom);
  EXPECT_EQ(
      Lines(),
      (std::vector<TLine>{
          {{360, 0}, {360, 300}}, {{280, 0}, {280, 300}}, {{200, 0}, {200, 300}}, {{120, 0}, {120, 300}}}));

  // Vertical axes draw across the plot; a printer gets thin dotted lines.
  Chart.Printing = true;
  Pens(Left, false, false, true);
  Left.SetLabelStyle(talValue);
  Left.SetIncrement(5);
  Place(Left, 0, 10, 0, 300);
  Draw(Left);
  int P = Left.ValueToPixel(5);
  EXPECT_EQ(Lines(), (std::vector<TLine>{{{0, P}, {400, P}}}));
  EXPECT_EQ(Rec.RecordsOf(rkPolyline)[0]->Pen.Width, 0);
}

TEST_F(AxisDrawGrid, In3DSolidAcrossTheFloorDottedUpTheBackWall) {
  Chart.SetView3D(true);
  Chart.DepthWidth = 40;
  Chart.PlotRect = {50, 50, 400, 300};
  BeginDrawing();
  TVexCanvas3D* C = Chart.Canvas();
  for (TChartAxis* A : {&Bottom, &Left}) {
    SCOPED_TRACE(A->IsHorizontal());
    Pens(*A, false, false, true);
    A->SetLabelStyle(talValue);
    A->SetIncrement(5);
    Place(*A, 0, 10, 50, A->IsHorizontal() ? 400 : 300);
    Draw(*A);
    int P = A->ValueToPixel(5);
    // The floor part runs from the axis at the front to the back; the wall part goes on from there.
    TLine Floor, Wall;
    if (A->IsHorizontal()) {
      Floor = {C->ProjectPoint(P, 300, 0), C->ProjectPoint(P, 300, 40)};
      Wall = {C->ProjectPoint(P, 300, 40), C->ProjectPoint(P, 50, 40)};
    } else {
      Floor = {C->ProjectPoint(50, P, 0), C->ProjectPoint(50, P, 40)};
      Wall = {C->ProjectPoint(50, P, 40), C->ProjectPoint(400, P, 40)};
    }
    auto R = Rec.RecordsOf(rkPolyline);
    ASSERT_EQ(R.size(), 2u);
    EXPECT_EQ(R[0]->Points, Floor);
    EXPECT_EQ(R[0]->Pen.Style, psSolid);
    EXPECT_EQ(R[1]->Points, Wall);
    EXPECT_EQ(R[1]->Pen.Style, psDot);
  }
  // The other sides lie on the back plane.
  Pens(Top, false, false, true);
  Top.SetLabelStyle(talValue);
  Top.SetIncrement(5);
  Place(Top, 0, 10, 50, 400);
  Draw(Top);
  int P = Top.ValueToPixel(5);
  EXPECT_EQ(Lines(), (std::vector<TLine>{{C->ProjectPoint(P, 50, 40), C->ProjectPoint(P, 300, 40)}}));
}

TEST_F(AxisDrawGrid, DepthAxisTicksGridAndLineRunAlongTheDepth) {
  Chart.SetView3D(true);
  Chart.DepthWidth = 40;
  Chart.PlotRect = {50, 50, 400, 300};
  Chart.Wall = 3;
  BeginDrawing();
  TVexCanvas3D* C = Chart.Canvas();
  NewSeries();
  NewSeries();
  Pens(Depth, true, true, true);
  Depth.SetLabels(false);
  Depth.SetTickOnLabelsOnly(false);
  Place(Depth, -0.5, 1.5, 0, 40);
  Draw(Depth);
  std::vector<TLine> Expected;
  for (int I = 0; I < 2; ++I) {
    int Z = Depth.ValueToPixel(1.5 - I - 0.5);
    Expected.push_back({C->ProjectPoint(401, 300, Z), C->ProjectPoint(405, 300, Z)});  // tick on the floor
    Expected.push_back({C->ProjectPoint(50, 50, Z), C->ProjectPoint(50, 300, Z)});     // left wall
    Expected.push_back({C->ProjectPoint(50, 300, Z), C->ProjectPoint(400, 300, Z)});   // floor
  }
  // The axis line runs below the bottom wall, from the front to the back.
  Expected.push_back({C->ProjectPoint(400, 303, 0), C->ProjectPoint(400, 303, 40)});
  EXPECT_EQ(Lines(), Expected);
}

}  // namespace
}  // namespace vex
