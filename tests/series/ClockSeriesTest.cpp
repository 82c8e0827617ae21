// The clock: numerals in both styles, hands for the time the host gives, times that cannot be
// shown, the pointer at the second hand's end, and the repaint timer: when it runs, what a tick
// does, and a clock or chart freed while it runs.
#include <gtest/gtest.h>

#include "MoreSeriesFixture.h"
#include "platform/ControlsTestSupport.h"

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "platform/classes/Filer.h"
#include "platform/classes/Stream.h"
#include "platform/rtl/DateTime.h"
#include "series/RoseSeries.h"

namespace vex {
namespace {

class ClockFixture : public test::MoreSeriesFixture {
 protected:
  TClockSeries* Clock(int H, int M, int S) {
    auto* C = Add<TClockSeries>();
    Time = EncodeTime(H, M, S, 0);
    C->OnGetTime = [this](TClockSeries*, TDateTime& T) { T = Time; };
    return C;
  }
  // The end of each hand drawn as an arrow (hours first, minutes second), seen from the centre.
  std::vector<TPoint> HandEnds(TClockSeries* C) {
    std::vector<TPoint> Out;
    for (const test::TSpyCall& A : Calls("Arrow")) {
      EXPECT_EQ(TPoint(A.Args[1], A.Args[2]), TPoint(C->CircleCentreX, C->CircleCentreY));
      Out.push_back({A.Args[3] - C->CircleCentreX, A.Args[4] - C->CircleCentreY});
    }
    return Out;
  }
  TDateTime Time = 0;
};

TEST(ClockSeries, NumeralsNameTheHourAtEachAngleInBothStyles) {
  TClockSeries C(nullptr);
  struct {
    double Angle;
    const char *Roman, *Decimal;
  } const Cases[] = {{0, "XII", "12"},  {30, "XI", "11"},  {90, "IX", "9"},
                     {270, "III", "3"}, {330, "I", "1"},   {360, "XII", "12"},
                     {-30, "I", "1"},   {750, "XI", "11"}, {14.9, "XII", "12"}};
  for (const auto& K : Cases) {
    C.SetStyle(cssRoman);
    EXPECT_EQ(C.GetCircleLabel(K.Angle), K.Roman) << K.Angle;
    C.SetStyle(cssDecimal);
    EXPECT_EQ(C.GetCircleLabel(K.Angle), K.Decimal) << K.Angle;
  }
  EXPECT_EQ(C.GetCircleLabel(std::nan("")), "");
  EXPECT_EQ(C.Count(), 1);
  EXPECT_FALSE(C.ShowInLegend());
  EXPECT_FALSE(C.Pointer()->Visible());
  EXPECT_TRUE(C.Circled());
}

TEST_F(ClockFixture, TheDialShowsTwelveNumeralsWithTwelveAtTheTop) {
  auto* C = Clock(1, 2, 3);
  C->SetStyle(cssDecimal);
  Draw();
  EXPECT_EQ(C->AngleIncrement(), 30);
  std::vector<std::string> Texts = Spy().TextsDrawn();
  EXPECT_EQ(Texts, (std::vector<std::string>{"12", "11", "10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
  const test::TSpyText& Twelve = Spy().Texts[0];
  EXPECT_LT(Twelve.At.Y, C->CircleCentreY - C->YRadius);
  EXPECT_NEAR(Twelve.At.X + Chart.Canvas()->TextWidth("12") / 2, C->CircleCentreX, 2);
  // Joining the chart hid its axes.
  EXPECT_FALSE(Chart.LeftAxis()->Visible());
  EXPECT_FALSE(Chart.BottomAxis()->Visible());
}

TEST_F(ClockFixture, HandsPointWhereTheTimeSays) {
  auto* C = Clock(3, 0, 0);
  Draw();
  std::vector<TPoint> E = HandEnds(C);
  ASSERT_EQ(E.size(), 2u);
  // At 03:00 the hour hand points right, the minute hand up.
  EXPECT_GT(E[0].X, 0);
  EXPECT_EQ(E[0].Y, 0);
  EXPECT_EQ(E[1].X, 0);
  EXPECT_LT(E[1].Y, 0);
  EXPECT_LT(E[0].X, -E[1].Y);  // the hour hand is the shorter
  // At 06:30 the minute hand points down, the hour hand between VI and VII.
  Time = EncodeTime(6, 30, 0, 0);
  Draw();
  E = HandEnds(C);
  EXPECT_EQ(E[1].X, 0);
  EXPECT_GT(E[1].Y, 0);
  EXPECT_LT(E[0].X, 0);
  EXPECT_GT(E[0].Y, 0);
  // A fixed time stays: the same hands on every drawing. A date with the time is read for its time.
  Time = 46000 + EncodeTime(6, 30, 0, 0);
  Draw();
  EXPECT_EQ(HandEnds(C), E);
  // The second hand, at 45 seconds, points left.
  Time = EncodeTime(6, 30, 45, 0);
  Draw();
  auto Second = Calls("LineTo3D");
  ASSERT_EQ(Second.size(), 1u);
  EXPECT_LT(Second[0].Args[0], C->CircleCentreX);
  EXPECT_EQ(Second[0].Args[1], C->CircleCentreY);
}

TEST_F(ClockFixture, HiddenPensDrawNoHandButThePointerStillMarksTheSecond) {
  auto* C = Clock(9, 15, 30);
  C->PenSeconds()->SetVisible(false);
  C->PenHours()->SetVisible(false);
  C->Pointer()->SetVisible(true);
  Draw();
  EXPECT_EQ(Calls("Arrow").size(), 1u);
  EXPECT_TRUE(Calls("LineTo3D").empty());
  // At 30 seconds the end lies straight below the centre, at 0.9 of the radius.
  auto Marker = Calls("Rectangle");
  ASSERT_EQ(Marker.size(), 1u);
  int MX = (Marker[0].Args[0] + Marker[0].Args[2] - 1) / 2,
      MY = (Marker[0].Args[1] + Marker[0].Args[3] - 1) / 2;
  EXPECT_EQ(MX, C->CircleCentreX);
  EXPECT_EQ(MY, C->CircleCentreY + RoundInt(0.9 * C->YRadius));
}

TEST_F(ClockFixture, ATimeThatIsNotANumberShowsTheDialWithoutHands) {
  auto* C = Clock(1, 1, 1);
  for (double T : {std::nan(""), std::numeric_limits<double>::infinity(), -1e308, 1e308}) {
    Time = T;
    ASSERT_NO_THROW(Draw());
    EXPECT_EQ(Spy().TextsDrawn().size(), 12u);
    if (!std::isfinite(T)) {
      EXPECT_TRUE(Calls("Arrow").empty()) << T;
    } else {
      EXPECT_EQ(Calls("Arrow").size(), 2u) << T;
    }
  }
  (void)C;
}

TEST_F(ClockFixture, TheTimerRunsOnlyWhileTheClockIsShownAndActive) {
  TClockSeries Loose(nullptr);
  EXPECT_FALSE(Loose.TimerRunning());
  auto* C = Clock(1, 1, 1);
  EXPECT_TRUE(C->TimerRunning());
  C->SetActive(false);
  EXPECT_FALSE(C->TimerRunning());
  C->SetActive(true);
  EXPECT_TRUE(C->TimerRunning());
  C->SetParentChart(nullptr);
  EXPECT_FALSE(C->TimerRunning());
  C->SetParentChart(&Chart);
  EXPECT_TRUE(C->TimerRunning());
}

// A chart that counts its repaint requests and can run a step inside one.
class THookedChart : public TChart {
 public:
  using TChart::TChart;
  int Repaints = 0;
  std::function<void()> OnRepaint;
  void Invalidate() override {
    ++Repaints;
    TChart::Invalidate();
    if (OnRepaint) std::exchange(OnRepaint, nullptr)();
  }
};

TEST(ClockSeries, EachTickOfTheEventLoopAsksTheChartForARepaint) {
  THookedChart Chart(nullptr);
  auto* C = new TClockSeries(nullptr);
  C->SetParentChart(&Chart);
  Chart.Repaints = 0;
  ASSERT_TRUE(test::PumpUntil([&] { return Chart.Repaints >= 1; }, 3000));
  EXPECT_TRUE(C->TimerRunning());
  // Freed while its timer runs: the chart goes, and the clock with it; no tick may follow.
  auto* Doomed = new THookedChart(nullptr);
  auto* D = new TClockSeries(nullptr);
  D->SetParentChart(Doomed);
  ASSERT_TRUE(D->TimerRunning());
  delete Doomed;
  test::PumpFor(1200);
  delete C;
}

TEST(ClockSeries, AClockFreedInsideItsOwnTickIsLeftAlone) {
  THookedChart Chart(nullptr);
  auto* C = new TClockSeries(nullptr);
  C->SetParentChart(&Chart);
  bool Freed = false;
  Chart.OnRepaint = [&] {
    delete C;
    Freed = true;
  };
  C->TimerTick();  // what the event loop would call
  EXPECT_TRUE(Freed);
  EXPECT_EQ(Chart.SeriesCount(), 0);
  // And the chart itself freed from a repaint that a tick asked for.
  auto* Doomed = new THookedChart(nullptr);
  auto* D = new TClockSeries(nullptr);
  D->SetParentChart(Doomed);
  Doomed->OnRepaint = [&] { delete Doomed; };
  D->TimerTick();
  test::PumpFor(50);
}

TEST(ClockSeries, CopiesTakeThePensAndTheStyle) {
  TClockSeries A(nullptr), B(nullptr);
  A.PenHours()->SetColor(clRed);
  A.PenMinutes()->SetWidth(3);
  A.PenSeconds()->SetVisible(false);
  A.SetStyle(cssDecimal);
  A.SetCircleBackColor(clYellow);
  B.Assign(&A);
  EXPECT_EQ(B.PenHours()->Color(), clRed);
  EXPECT_EQ(B.PenMinutes()->Width(), 3);
  EXPECT_FALSE(B.PenSeconds()->Visible());
  EXPECT_EQ(B.Style(), cssDecimal);
  EXPECT_EQ(B.CircleBackColor(), clYellow);
  EXPECT_EQ(B.NumSampleValues(), 1);
  // The dial's style and the series' editor flags share the name "Style" in a stream.
  A.TChartSeries::SetStyle(TChartSeriesStyle{ssNoDelete});
  TMemoryStream S;
  WriteComponent(S, A);
  TClockSeries C(nullptr);
  S.SetPosition(0);
  ReadComponent(S, &C);
  EXPECT_EQ(C.Style(), cssDecimal);
  EXPECT_EQ(C.TChartSeries::Style(), TChartSeriesStyle{ssNoDelete});
  EXPECT_FALSE(C.PenSeconds()->Visible());
  EXPECT_FALSE(C.ShowInLegend());
}

}  // namespace
}  // namespace vex
