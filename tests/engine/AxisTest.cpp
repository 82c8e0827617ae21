// Axes: published properties and their errors, the range from the series, value/pixel mapping
// (linear, inverted, logarithmic, saturated), label steps and label values (numeric, date-time,
// calendar), label texts in the locale's notation, clicks, and ranges that are zero, huge or NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/AxisPanel.h"
#include "engine/ChartErrors.h"
#include "panel/VexProcs.h"
#include "platform/classes/Properties.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "support/TestChart.h"

namespace vex {
namespace {

// Exercises the chart axes through a fresh test chart per test, using mainly its bottom and left
// axes. A test gets its range in one of two ways: from series points followed by UpdateRange, or
// from Place, which puts a working range and pixel span straight onto the axis. Pixels, values,
// steps and label texts are then read back and compared. Table-driven loops reuse one axis for
// every row, so a setting left by one row stays in force until a later call changes it.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

using test::TTestChart;

// The aliases after this class give each group of tests its own suite name in GoogleTest while
// they share this one fixture.
class AxisTest : public ::testing::Test {
 protected:
  // Must stay the first member: members are initialised in declaration order, and the two
  // references below bind to axes that this chart owns.
  TTestChart Chart{nullptr};
  TChartAxis& Bottom = *Chart.BottomAxis();
  TChartAxis& Left = *Chart.LeftAxis();

  // Attaches the series and marks its X values as date-time or not before the first point goes in.
  // The returned pointer lets a test add points or change flags later.
  TChartSeries* AddSeries(std::initializer_list<std::pair<double, double>> Points, bool DateTimeX = false) {
    auto* S = new TChartSeries(nullptr);
    S->SetParentChart(&Chart);
    S->XValues()->SetDateTime(DateTimeX);
    for (auto [X, Y] : Points) S->AddXY(X, Y);
    return S;
  }
  // A working range and pixel span, as the chart's layout would leave them.
  static void Place(TCustomChartAxis& A, double Min, double Max, int Start, int End) {
    test::PlaceAxis(A, Min, Max, Start, End);
  }
};

using AxisProperties = AxisTest;
using AxisSetterErrors = AxisTest;
using AxisRange = AxisTest;
using AxisConversions = AxisTest;
using AxisClick = AxisTest;
using AxisIncrement = AxisTest;
using AxisValueLabels = AxisTest;
using AxisLabelText = AxisTest;
using AxisLabelsIncrement = AxisTest;

// ---- properties ----------------------------------------------------------------------------------

TEST_F(AxisProperties, NewAxesStoreNothingButTheirObjects) {
  for (TCustomChartAxis* A : Chart.AllAxes()) {
    for (const TPropInfo* P : A->ClassType().Properties()) {
      // Object properties are skipped here because they hold settings of their own; the title
      // angle and the labels font are checked separately below.
      if (P->Kind == pkObject) continue;
      EXPECT_FALSE(P->IsStored(*A)) << A->ClassType().Name() << "." << P->Name;
    }
    EXPECT_FALSE(GetPropInfo(*A->Title(), "Angle").IsStored(*A->Title()));
    EXPECT_FALSE(GetPropInfo(*A, "LabelsFont").IsStored(*A));
  }
  // These starting angles differ, yet the loop above found neither of them stored, so one default
  // for the whole title class would not be enough.
  EXPECT_EQ(Left.Title()->Angle(), 90);
  EXPECT_EQ(Chart.RightAxis()->Title()->Angle(), 270);
  EXPECT_FALSE(Chart.DepthAxis()->Visible());
  EXPECT_EQ(GetPropText(Bottom, "AxisValuesFormat"), "#,##0.###");
  EXPECT_EQ(Bottom.Axis()->Width(), 2);
  EXPECT_EQ(Bottom.Grid()->Style(), psDot);
  EXPECT_EQ(Bottom.Ticks()->Color(), clGray);

  // Angles are stored against their own axis' default.
  Left.Title()->SetAngle(0);
  EXPECT_TRUE(GetPropInfo(*Left.Title(), "Angle").IsStored(*Left.Title()));
  // The limits are stored only when they are fixed.
  Bottom.SetAutomaticMaximum(false);
  EXPECT_TRUE(GetPropInfo(Bottom, "Maximum").IsStored(Bottom));
  // Each limit follows its own automatic flag: fixing the maximum alone must not cause the minimum
  // to be stored as well.
  EXPECT_FALSE(GetPropInfo(Bottom, "Minimum").IsStored(Bottom));
  Chart.DepthAxis()->SetGridCentered(true);
  // The depth axis does not store this property even after it has been set to true.
  EXPECT_FALSE(GetPropInfo(*Chart.DepthAxis(), "GridCentered").IsStored(*Chart.DepthAxis()));
}

TEST_F(AxisProperties, SettersRepaintOnlyOnChange) {
  // The first three setters pass the values a new axis already has, so the count must not move.
  // The next three are real changes and add exactly one repaint each, including those made inside
  // the grid and font objects, which have to reach the chart.
  int Before = Chart.Repaints;
  Bottom.SetTickLength(4);
  Bottom.SetLabels(true);
  Bottom.SetAxisValuesFormat("#,##0.###");
  EXPECT_EQ(Chart.Repaints, Before);
  Bottom.SetTickLength(6);
  Bottom.Grid()->SetColor(clRed);
  Bottom.LabelsFont()->SetSize(12);
  EXPECT_EQ(Chart.Repaints, Before + 3);
}

// One refused assignment. Set tries the bad value, and Get reads the property back as text so that
// whole-number and floating-point properties fit one table. IsAxisException says which of the two
// exception types is expected.
struct TSetterError {
  const char* Name;
  std::function<void(TChartAxis&)> Set;
  std::function<std::string(const TChartAxis&)> Get;
  const char* Message;
  bool IsAxisException;
};

TEST_F(AxisSetterErrors, KeepTheOldValue) {
  // Starts from values that differ from the bad ones, so a lost old value shows. With the range 2
  // to 8, a minimum of 9 and a maximum of 1 both cross the opposite limit.
  Bottom.SetMinMax(2, 8);
  Bottom.SetIncrement(1);
  Bottom.SetLabelsAngle(90);
  Bottom.Title()->SetAngle(45);
  auto Num = [](double V) { return std::to_string(V); };
  // The NaN rows matter because any ordering comparison with NaN is false: a check that only asks
  // whether the value is greater than the maximum, or below zero, would let NaN through.
  const TSetterError Cases[] = {
      {"Minimum", [](TChartAxis& A) { A.SetMinimum(9); },
       [&](const TChartAxis& A) { return Num(A.Minimum()); }, "Axis Minimum Value must be <= Maximum", true},
      {"Minimum NaN", [](TChartAxis& A) { A.SetMinimum(NaN); },
       [&](const TChartAxis& A) { return Num(A.Minimum()); }, "Axis Minimum Value must be <= Maximum", true},
      {"Maximum", [](TChartAxis& A) { A.SetMaximum(1); },
       [&](const TChartAxis& A) { return Num(A.Maximum()); }, "Axis Maximum Value must be >= Minimum", true},
      {"Increment", [](TChartAxis& A) { A.SetIncrement(-1); },
       [&](const TChartAxis& A) { return Num(A.Increment()); }, "Axis increment must be >= 0", true},
      {"Increment NaN", [](TChartAxis& A) { A.SetIncrement(NaN); },
       [&](const TChartAxis& A) { return Num(A.Increment()); }, "Axis increment must be >= 0", true},
      {"LabelsSeparation", [](TChartAxis& A) { A.SetLabelsSeparation(-1); },
       [](const TChartAxis& A) { return std::to_string(A.LabelsSeparation()); },
       "Labels Separation % must be greater than 0", true},
      {"LabelsAngle", [](TChartAxis& A) { A.SetLabelsAngle(361); },
       [](const TChartAxis& A) { return std::to_string(A.LabelsAngle()); },
       "Axis Labels Angle must be between 0 and 359 degrees", false},
      {"LabelsAngle negative", [](TChartAxis& A) { A.SetLabelsAngle(-1); },
       [](const TChartAxis& A) { return std::to_string(A.LabelsAngle()); },
       "Axis Labels Angle must be between 0 and 359 degrees", false},
      {"Title.Angle", [](TChartAxis& A) { A.Title()->SetAngle(400); },
       [](const TChartAxis& A) { return std::to_string(A.Title()->Angle()); },
       "Axis Title Angle must be between 0 and 359 degrees", false},
  };
  for (const TSetterError& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::string Old = C.Get(Bottom);
    // Counted after the setup above and again for each row, so a refused value must neither change
    // the property nor ask for a repaint.
    int Repaints = Chart.Repaints;
    try {
      C.Set(Bottom);
      ADD_FAILURE() << "no exception";
    } catch (const AxisException& E) {
      EXPECT_TRUE(C.IsAxisException);
      EXPECT_STREQ(E.what(), C.Message);
    } catch (const ChartException& E) {
      EXPECT_FALSE(C.IsAxisException);
      EXPECT_STREQ(E.what(), C.Message);
    }
    EXPECT_EQ(C.Get(Bottom), Old);
    EXPECT_EQ(Chart.Repaints, Repaints);
  }
}

// 360 is accepted as a full turn and becomes 0, while 361 and -1 are refused in the table above.
TEST_F(AxisProperties, AnglesWrapAt360) {
  Bottom.SetLabelsAngle(360);
  EXPECT_EQ(Bottom.LabelsAngle(), 0);
  Bottom.Title()->SetAngle(360);
  EXPECT_EQ(Bottom.Title()->Angle(), 0);
  SetPropText(Bottom, "LabelsAngle", "270");
  EXPECT_EQ(Bottom.LabelsAngle(), 270);
}

TEST_F(AxisProperties, LogarithmicErrors) {
  // The date-time flag sits on the X values only. The bottom axis therefore refuses to be
  // logarithmic, while the left axis reads 5 and 10 from the same series and accepts it.
  AddSeries({{1, 5}, {2, 10}}, /*DateTimeX=*/true);
  try {
    Bottom.SetLogarithmic(true);
    ADD_FAILURE();
  } catch (const AxisException& E) {
    EXPECT_STREQ(E.what(), "DateTime Axis cannot be Logarithmic");
  }
  EXPECT_FALSE(Bottom.Logarithmic());
  Left.SetLogarithmic(true);
  EXPECT_TRUE(Left.Logarithmic());
  Left.SetLogarithmic(false);
  // The point at -1 pulls the vertical minimum from 5 down to -1. The axis was switched back to
  // linear first, so the next call is a real attempt to turn the logarithm on.
  AddSeries({{3, -1}});
  try {
    Left.SetLogarithmic(true);
    ADD_FAILURE();
  } catch (const AxisException& E) {
    EXPECT_STREQ(E.what(), "Logarithmic Axis Min and Max values should be >= 0");
  }
  EXPECT_FALSE(Left.Logarithmic());
}

TEST_F(AxisProperties, AutomaticFlags) {
  Bottom.SetAutomatic(false);
  EXPECT_FALSE(Bottom.AutomaticMinimum());
  EXPECT_FALSE(Bottom.AutomaticMaximum());
  Bottom.SetAutomatic(true);
  // Automatic stands for both limits together: setting it writes both flags, and clearing just one
  // flag makes it false while the other limit stays automatic.
  Bottom.SetAutomaticMinimum(false);
  EXPECT_FALSE(Bottom.Automatic());
  EXPECT_TRUE(Bottom.AutomaticMaximum());

  // While a chart is loaded each flag arrives on its own.
  Left.SetMinimum(-5);
  Chart.SetComponentStateFlag(csLoading, true);
  Chart.SetComponentStateFlag(csReading, true);
  Left.SetAutomatic(false);
  EXPECT_TRUE(Left.AutomaticMinimum());
  EXPECT_TRUE(Left.AutomaticMaximum());
  // Limits are read in any order: Maximum may come before Minimum.
  Left.SetMaximum(-10);
  // The maximum of -10 was taken although the minimum was still -5, an order that is refused
  // outside loading. This call brings the limits back in order before the loading flags are
  // cleared.
  Left.SetMinimum(-20);
  Chart.SetComponentStateFlag(csReading, false);
  Chart.SetComponentStateFlag(csLoading, false);
  EXPECT_EQ(Left.Maximum(), -10);
  EXPECT_EQ(Left.Minimum(), -20);
}

TEST_F(AxisProperties, Assign) {
  TChartAxis& Top = *Chart.TopAxis();
  Bottom.SetMinMax(1, 9);
  Bottom.SetIncrement(2);
  Bottom.SetLabelsAngle(90);
  Bottom.SetInverted(true);
  Bottom.SetGridCentered(true);
  Bottom.SetLabelsMultiLine(true);
  Bottom.SetAxisValuesFormat("0.0");
  Bottom.Title()->SetCaption("Time");
  Bottom.Grid()->SetColor(clRed);
  Bottom.LabelsFont()->SetSize(14);
  Bottom.StartPercent = 10;
  // Assign copies the settings but not the identity of the axis: the title still points to the top
  // axis, and the axis still counts as being on the other side.
  Top.Assign(&Bottom);
  EXPECT_EQ(Top.Minimum(), 1);
  EXPECT_EQ(Top.Maximum(), 9);
  EXPECT_FALSE(Top.Automatic());
  EXPECT_EQ(Top.Increment(), 2);
  EXPECT_EQ(Top.LabelsAngle(), 90);
  EXPECT_TRUE(Top.Inverted());
  EXPECT_EQ(Top.AxisValuesFormat(), "0.0");
  EXPECT_EQ(Top.Title()->Caption(), "Time");
  EXPECT_EQ(Top.Title()->Axis(), &Top);
  EXPECT_EQ(Top.Grid()->Color(), clRed);
  EXPECT_EQ(Top.LabelsFont()->Size(), 14);
  EXPECT_EQ(Top.StartPercent, 10);
  // The source has both of these set to true, so the false values show that Assign leaves these
  // two settings out.
  EXPECT_FALSE(Top.GridCentered());
  EXPECT_FALSE(Top.LabelsMultiLine());
  EXPECT_TRUE(Top.IsOtherSide());
}

// ---- range -----------------------------------------------------------------------------------------

TEST_F(AxisRange, UpdateRangeWritesTheAutomaticLimits) {
  // The points are not sorted by X, so the limits have to come from the smallest and largest
  // values and not from the first and last points.
  AddSeries({{1, 5}, {4, -2}, {3, 7}});
  Bottom.UpdateRange();
  EXPECT_EQ(Bottom.Minimum(), 1);
  EXPECT_EQ(Bottom.Maximum(), 4);
  EXPECT_EQ(Bottom.ValueRange, 3);
  Left.SetAutomaticMaximum(false);
  Left.SetMaximum(100);
  // Only the fixed limit is kept: the maximum stays at 100 although the data ends at 7, while the
  // minimum still comes from the data.
  Left.UpdateRange();
  EXPECT_EQ(Left.MinValue, -2);
  EXPECT_EQ(Left.MaxValue, 100);
  // An axis without series is left at the panel's empty range.
  Chart.RightAxis()->UpdateRange();
  EXPECT_EQ(Chart.RightAxis()->ValueRange, 0);
}

TEST_F(AxisRange, SetMinMax) {
  // Limits given in the wrong order are swapped rather than refused, and both automatic flags are
  // cleared.
  Bottom.SetMinMax(10, 2);
  EXPECT_EQ(Bottom.Minimum(), 2);
  EXPECT_EQ(Bottom.Maximum(), 10);
  EXPECT_FALSE(Bottom.Automatic() || Bottom.AutomaticMinimum() || Bottom.AutomaticMaximum());
  Bottom.SetMinMax(5, 5);
  EXPECT_EQ(Bottom.Minimum(), 5);
  // Equal limits are pulled apart by 1e-10, which a double near 5 can still resolve, so the range
  // stays above zero after UpdateRange and can be divided by.
  EXPECT_EQ(Bottom.Maximum(), 5 + 1e-10);
  Bottom.UpdateRange();
  EXPECT_GT(Bottom.ValueRange, 0);
}

TEST_F(AxisRange, ApplySeriesMargins) {
  // No layout runs in this test, so the plot area is set by hand. CalcPixelRange has to come after
  // it, and ApplySeriesMargins after both the range and the pixel span are known.
  Chart.PlotRect = TRect(0, 0, 100, 200);
  Chart.PlotWidth = 100;
  Chart.PlotHeight = 200;
  Bottom.SetMinMax(0, 100);
  Bottom.UpdateRange();
  Bottom.CalcPixelRange();
  // The rectangle holds a margin for each side, not a position. Taking 10 pixels from both ends
  // leaves 80 of 100 for the 100 units, or 1.25 units a pixel, so each end moves out by 12.5.
  Bottom.ApplySeriesMargins(TRect(10, 0, 10, 0));
  EXPECT_EQ(Bottom.StartPixel, 0);
  EXPECT_EQ(Bottom.EndPixel, 100);
  EXPECT_DOUBLE_EQ(Bottom.MinValue, -12.5);
  EXPECT_DOUBLE_EQ(Bottom.MaxValue, 112.5);
  // The data ends now land the margins inside.
  EXPECT_EQ(Bottom.ValueToPixel(0), 10);
  EXPECT_EQ(Bottom.ValueToPixel(100), 90);

  // Vertical: values grow upwards, so the values at the pixel ends come reversed.
  Left.SetMinMax(0, 100);
  Left.UpdateRange();
  Left.CalcPixelRange();
  // A top margin of 20 leaves 180 of 200 pixels for the 100 units. The whole span then covers 200
  // * 100 / 180, about 111.1, and only the maximum moves.
  Left.ApplySeriesMargins(TRect(0, 20, 0, 0));
  EXPECT_DOUBLE_EQ(Left.MinValue, 0);
  EXPECT_DOUBLE_EQ(Left.MaxValue, 200.0 * 100 / 180);
  EXPECT_EQ(Left.ValueToPixel(100), 20);
}

TEST_F(AxisRange, LabelStyleAndDateTime) {
  // With no series there is nothing to label, except on the depth axis, which falls back to texts.
  EXPECT_EQ(Bottom.EffectiveLabelStyle(), talNone);
  EXPECT_EQ(Chart.DepthAxis()->EffectiveLabelStyle(), talText);
  TChartSeries* S = AddSeries({{1, 5}, {2, 6}});
  EXPECT_EQ(Bottom.EffectiveLabelStyle(), talValue);
  S->AddXY(3, 7, "March");
  EXPECT_EQ(Bottom.EffectiveLabelStyle(), talValue);  // the first point has no label
  S->Clear();
  // Now the first point carries a label, so the bottom axis switches to texts. The left axis keeps
  // values, since point labels name horizontal positions here.
  S->AddXY(1, 1, "Jan");
  EXPECT_EQ(Bottom.EffectiveLabelStyle(), talText);
  EXPECT_EQ(Left.EffectiveLabelStyle(), talValue);
  EXPECT_EQ(Chart.DepthAxis()->EffectiveLabelStyle(), talText);
  S->HasDepthValues = true;
  EXPECT_EQ(Chart.DepthAxis()->EffectiveLabelStyle(), talValue);
  // A style set explicitly wins over the choice made from the series.
  Bottom.SetLabelStyle(talMark);
  EXPECT_EQ(Bottom.EffectiveLabelStyle(), talMark);

  EXPECT_FALSE(Bottom.SeriesAreDateTime());
  S->XValues()->SetDateTime(true);
  EXPECT_TRUE(Bottom.SeriesAreDateTime());
  EXPECT_FALSE(Left.SeriesAreDateTime());
}

// ---- conversions -------------------------------------------------------------------------------

TEST_F(AxisConversions, Linear) {
  // The bottom axis has 3 pixels a unit, so 50 lands at 50 + 150 = 200. The left axis has 2 pixels
  // a unit and counts up from its end pixel, so 25 lands at 220 - 50 = 170.
  Place(Bottom, 0, 100, 50, 350);
  Place(Left, 0, 100, 20, 220);
  EXPECT_EQ(Bottom.ValueToPixel(50), 200);
  EXPECT_EQ(Left.ValueToPixel(25), 170);
  EXPECT_DOUBLE_EQ(Bottom.PixelToValue(200), 50);
  EXPECT_DOUBLE_EQ(Left.PixelToValue(170), 25);
  EXPECT_EQ(Bottom.SizeValueToPixels(10), 30);
  EXPECT_EQ(Bottom.SizeValueToPixels(-10), 0);
  // The Y conversion treats even a horizontal axis as vertical and measures from the end pixel:
  // 350 - 25 * 3 = 275.
  EXPECT_EQ(Bottom.ValueToPixelY(25), 275);

  Bottom.SetInverted(true);
  EXPECT_EQ(Bottom.ValueToPixel(Bottom.MinValue), Bottom.EndPixel);
  EXPECT_DOUBLE_EQ(Bottom.PixelToValue(Bottom.EndPixel), Bottom.MinValue);
  Left.SetInverted(true);
  EXPECT_EQ(Left.ValueToPixel(0), 20);
  EXPECT_EQ(Left.ValueToPixel(100), 220);

  // Each offset is rounded on its own, halves to even: 0.5 pixel from 51 stays at 51.
  Place(Bottom, 0, 2, 51, 52);
  Bottom.SetInverted(false);
  // Rounding the sum instead would turn 51.5 into 52, because 52 is the even neighbour; rounding
  // the offset first turns 0.5 into 0.
  EXPECT_EQ(Bottom.ValueToPixel(1), 51);
}

TEST_F(AxisConversions, DegenerateRanges) {
  struct Case {
    double Min, Max, Value;
  } Cases[] = {{5, 5, 5},          {5, 5, 1e300}, {0, 1e-10, 1e6}, {0, 1e-300, 1}, {-1e300, 1e300, 1e300},
               {0, 1e300, -1e300}, {NaN, 1, 0},   {0, 10, NaN},    {0, 10, Inf},   {0, Inf, 1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Min << ".." << C.Max << " @ " << C.Value);
    for (TCustomChartAxis* A :
         {static_cast<TCustomChartAxis*>(&Bottom), static_cast<TCustomChartAxis*>(&Left)}) {
      for (bool Log : {false, true}) {
        A->SetLogarithmic(false);
        // The condition is written so that a NaN minimum also gets the logarithmic pass. Rows with
        // a negative minimum run the linear conversion twice, since a logarithmic axis refuses
        // them.
        if (Log && !(C.Min < 0)) A->SetLogarithmic(true);
        Place(*A, C.Min, C.Max, 0, 300);
        int P = A->ValueToPixel(C.Value);
        // The result must stay within a billion pixels either way, even for NaN or infinite input,
        // because converting such a value to an integer directly has no defined result.
        EXPECT_LE(std::abs(P), 1000000000);
        EXPECT_LE(std::abs(A->SizeValueToPixels(C.Value)), 1000000000);
        (void)A->PixelToValue(150);
      }
      A->SetLogarithmic(false);
    }
  }
  Place(Bottom, 5, 5, 0, 300);
  // An empty range has no scale, so the value goes to the middle of the span.
  EXPECT_EQ(Bottom.ValueToPixel(5), 150);
  Place(Bottom, 0, 1e-10, 0, 300);
  // The plain offset would be 1e6 * 300 / 1e-10 = 3e18 pixels, far beyond an int, so it stops at
  // the limit.
  EXPECT_EQ(Bottom.ValueToPixel(1e6), 1000000000);
  EXPECT_EQ(Bottom.ValueToPixel(-1e6), -1000000000);
  Place(Bottom, 0, 10, 7, 7);
  // With a span of zero pixels there is nothing to divide by, and the minimum comes back.
  EXPECT_EQ(Bottom.PixelToValue(7), 0);
}

TEST_F(AxisConversions, Logarithmic) {
  Bottom.SetLogarithmic(true);
  Left.SetLogarithmic(true);
  // Three decades over 300 pixels make 100 pixels a decade: 10 lies 100 from the left on the
  // bottom axis and 100 above the end pixel on the left axis, at 200.
  Place(Bottom, 1, 1000, 0, 300);
  Place(Left, 1, 1000, 0, 300);
  EXPECT_EQ(Bottom.ValueToPixel(10), 100);
  EXPECT_EQ(Bottom.ValueToPixel(1000), 300);
  EXPECT_EQ(Left.ValueToPixel(10), 200);
  // Zero and negative values have no logarithm and are placed at the minimum end, which is the
  // left edge here and the bottom edge on the vertical axis.
  EXPECT_EQ(Bottom.ValueToPixel(0), 0);
  EXPECT_EQ(Left.ValueToPixel(-5), 300);
  EXPECT_NEAR(Bottom.PixelToValue(200), 100, 1e-9);
  EXPECT_NEAR(Left.PixelToValue(200), 10, 1e-9);
  EXPECT_EQ(Bottom.SizeValueToPixels(10), 100);
  // Inverted does not turn a logarithmic axis around.
  Bottom.SetInverted(true);
  EXPECT_EQ(Bottom.ValueToPixel(10), 100);
  // A single decade collapses to the centre; a collapsed axis maps pixels to its minimum.
  Place(Bottom, 10, 10, 0, 300);
  EXPECT_EQ(Bottom.ValueToPixel(10), 150);
  Place(Bottom, 1, 1000, 40, 40);
  EXPECT_EQ(Bottom.PixelToValue(40), 1);
}

TEST_F(AxisConversions, Depth) {
  TChartDepthAxis& D = *Chart.DepthAxis();
  Chart.DepthWidth = 60;
  // The pixel span is left at zero because depth is scaled by the chart's depth width: (1 + 0.5) *
  // 60 / 3 = 30.
  Place(D, -0.5, 2.5, 0, 0);
  EXPECT_EQ(D.ValueToPixel(1), 30);
  Place(D, 1, 1, 0, 0);
  // Unlike the other axes, an empty depth range maps to the full width and not to the centre.
  EXPECT_EQ(D.ValueToPixel(1), 60);
}

TEST_F(AxisClick, WithinTolerance) {
  AddSeries({{1, 1}, {2, 2}});
  Place(Bottom, 1, 2, 100, 300);
  Bottom.AxisPixel = 200;
  EXPECT_EQ(AxisClickTolerance, 3);
  // The distance across the axis must be below the tolerance: 2 pixels hit, 3 miss. Along the axis
  // both end pixels still count, and 99 is just outside.
  EXPECT_TRUE(Bottom.AxisClicked(100, 202));
  EXPECT_TRUE(Bottom.AxisClicked(300, 198));
  EXPECT_FALSE(Bottom.AxisClicked(150, 203));
  EXPECT_FALSE(Bottom.AxisClicked(99, 200));
  Place(Left, 1, 2, 10, 180);
  Left.AxisPixel = 40;
  EXPECT_TRUE(Left.AxisClicked(42, 100));
  // The same two numbers swapped miss, since a vertical axis compares X with its own position and
  // Y with its span.
  EXPECT_FALSE(Left.AxisClicked(100, 42));
  // An axis without series is not shown and cannot be clicked.
  Place(*Chart.TopAxis(), 1, 2, 100, 300);
  EXPECT_FALSE(Chart.TopAxis()->AxisClicked(150, 0));
}

// ---- label steps ------------------------------------------------------------------------------------

struct TIncrementCase {
  double Min, Max;
  int Length, LabelSize, Separation;
  double Increment, Expected;
};

TEST_F(AxisIncrement, Numeric) {
  // The rows without separation expose the starting step itself, 1 for a range of 100 and 1e-12
  // for a range of 1e-6. With separation that start is widened until the labels fit.
  const TIncrementCase Cases[] = {
      {0, 100, 300, 20, 10, 0, 10},     // 22 px a label: 14 fit; 1, 2, 5 give too many
      {0, 100, 300, 20, 0, 0, 1},       // no separation: the step is never widened
      {0, 1e-6, 300, 20, 10, 0, 1e-7},  // starts at 1e-12 and climbs the 1-2-5 ladder
      {0, 1e-6, 300, 20, 0, 0, 1e-12},
      {0, 100, 300, 20, 10, 3, 10},  // a desired 3 gives 33 labels: 5 still too many
      {0, 30, 300, 20, 10, 3, 3},    // 3 fits: kept
      {0, 1e300, 300, 20, 10, 0, 1e299},
      {0, 1e-300, 300, 20, 10, 0, 1e-12},  // below the smallest step
      {-50, 50, 300, 20, 10, 0, 10},
      {5, 5, 300, 20, 10, 0, 1e-12},      // an empty range starts and stays at the smallest step
      {0, 100, 0, 20, 10, 0, 1e-12},      // no room for a label
      {0, 100, 300, 0, 10, 0, 100},       // no label size: one label
      {NaN, 100, 300, 20, 10, 0, 1e-12},  // NaN keeps the starting step
      {0, Inf, 300, 20, 10, 0, 1},
  };
  for (const TIncrementCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Min << ".." << C.Max << " inc " << C.Increment);
    Place(Bottom, C.Min, C.Max, 0, C.Length);
    Bottom.SetLabelsSeparation(C.Separation);
    Bottom.SetIncrement(C.Increment);
    double Step = Bottom.IncrementForLabelSize(C.LabelSize);
    // The tolerance is relative because expected steps run from 1e-12 to 1e299; one absolute
    // tolerance could not suit both.
    EXPECT_NEAR(Step, C.Expected, C.Expected * 1e-9);
  }
}

TEST_F(AxisIncrement, DateTime) {
  // Date-time values count in days, so a second is this fraction of one.
  const double Second = 1.0 / 86400;
  // A label takes 66 pixels here, so about 5 fit into 300. In the last row the step starts at
  // 1e294 and doubles 18 times: after 17 doublings there would still be 7.6 steps in the range,
  // after 18 there are 3.8.
  const TIncrementCase Cases[] = {
      {0, 30, 300, 60, 10, 0, 7},                  // 5 labels: a week
      {0, 3652, 300, 60, 10, 0, 730},              // beyond a year the step doubles
      {0, 1.0 / 24, 300, 60, 10, 0, 15.0 / 1440},  // an hour: quarter hours
      {0, 30, 300, 60, 10, 15, 15},                // a desired half month fits
      {0, 1e-9, 300, 60, 10, 0, Second},           // never below one second
      {0, 100, 0, 60, 10, 0, Second},
      {0, NaN, 300, 60, 10, 0, Second},
      {0, 1e300, 300, 60, 10, 0, 1e294 * 262144},  // a millionth of the range, doubled
  };
  // Set by hand, since no series is attached from which the axis could learn it.
  Bottom.IsDateTimeAxis = true;
  for (const TIncrementCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Min << ".." << C.Max << " inc " << C.Increment);
    Place(Bottom, C.Min, C.Max, 0, C.Length);
    Bottom.SetIncrement(C.Increment);
    EXPECT_NEAR(Bottom.IncrementForLabelSize(C.LabelSize), C.Expected, C.Expected * 1e-9);
  }
}

// ---- label values ----------------------------------------------------------------------------------

TEST_F(AxisValueLabels, Numeric) {
  // Labels run from the highest down. With RoundFirst the first is a multiple of the step inside
  // the range, so 9.5 by 2 starts at 8 and -1 starts at -2; without it the maximum itself is the
  // first label.
  struct Case {
    double Min, Max, Increment;
    bool OnAxis, RoundFirst;
    std::vector<double> Expected;
  } Cases[] = {
      {0, 10, 2, true, true, {10, 8, 6, 4, 2, 0}},
      {0, 10, 2, false, true, {8, 6, 4, 2}},  // the range ends are left out
      {0.5, 9.5, 2, true, true, {8, 6, 4, 2}},
      {0.5, 9.5, 2, true, false, {9.5, 7.5, 5.5, 3.5, 1.5}},
      {-5, -1, 2, true, true, {-2, -4}},
      {3, 3, 1, true, true, {3}},
      {5, 1, 1, true, true, {}},      // reversed range
      {0, 10000, 1, true, true, {}},  // 10,000 labels or more: none at all
      {0, 1e12, 1, true, true, {}},   // the first label cannot be counted in steps
      {NaN, 10, 1, true, true, {}},
      {0, Inf, 1, true, true, {}},
      {0, 10, Inf, true, true, {}},
      {0, 10, 0, true, true, {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Min << ".." << C.Max << " by " << C.Increment);
    Place(Bottom, C.Min, C.Max, 0, 300);
    Bottom.SetLabelsOnAxis(C.OnAxis);
    Bottom.SetRoundFirstLabel(C.RoundFirst);
    EXPECT_EQ(Bottom.ValueLabels(C.Increment), C.Expected);
  }
  Place(Bottom, 0, 9999, 0, 300);
  Bottom.SetLabelsOnAxis(true);
  // The limit counts steps, not labels: 9,999 steps still give 10,000 labels with both ends
  // included, while the row with 10,000 steps gives none.
  EXPECT_EQ(Bottom.ValueLabels(1).size(), 10000u);
}

TEST_F(AxisValueLabels, Calendar) {
  auto D = [](int Y, int M, int Day) { return EncodeDate(Y, M, Day); };
  // DesiredIncrement is the step set on the axis and Increment the one passed to ValueLabels,
  // which may be wider. With 15 and 40, the labels fall on first days two months apart instead of
  // on half months. Labels before Min are dropped, so the row starting on 10 March 2020 ends with
  // January 2021.
  struct Case {
    const char* Name;
    double Min, Max, DesiredIncrement, Increment;
    std::vector<double> Expected;
  } Cases[] = {
      {"half months",
       D(2024, 1, 1),
       D(2024, 3, 1) + 0.5,
       15,
       15,
       {D(2024, 3, 1), D(2024, 2, 15), D(2024, 2, 1), D(2024, 1, 15), D(2024, 1, 1)}},
      {"half months from the 20th", D(2024, 1, 20), D(2024, 2, 20), 15, 15, {D(2024, 2, 15), D(2024, 2, 1)}},
      {"months",
       D(2023, 11, 10),
       D(2024, 3, 5),
       30,
       30,
       {D(2024, 3, 1), D(2024, 2, 1), D(2024, 1, 1), D(2023, 12, 1)}},
      {"two months from a wider step",
       D(2023, 9, 1),
       D(2024, 3, 5),
       15,
       40,
       {D(2024, 3, 1), D(2024, 1, 1), D(2023, 11, 1), D(2023, 9, 1)}},
      {"six months",
       D(2022, 1, 1),
       D(2024, 3, 5),
       182,
       182,
       {D(2024, 3, 1), D(2023, 9, 1), D(2023, 3, 1), D(2022, 9, 1), D(2022, 3, 1)}},
      {"years",
       D(2020, 3, 10),
       D(2024, 7, 1),
       365,
       365,
       {D(2024, 1, 1), D(2023, 1, 1), D(2022, 1, 1), D(2021, 1, 1)}},
      {"days keep their step, from midnight",
       D(2024, 1, 1),
       D(2024, 1, 3) + 0.75,
       1,
       1,
       {D(2024, 1, 3), D(2024, 1, 2), D(2024, 1, 1)}},
      // Dates up to 1900 keep their day; stepping ends where the calendar does.
      {"the first years of the calendar",
       D(1, 1, 1),
       D(3, 6, 1),
       365,
       365,
       {D(3, 6, 1), D(2, 6, 1), D(1, 6, 1)}},
  };
  Bottom.IsDateTimeAxis = true;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Place(Bottom, C.Min, C.Max, 0, 300);
    Bottom.SetIncrement(C.DesiredIncrement);
    EXPECT_EQ(Bottom.ValueLabels(C.Increment), C.Expected);
  }
  // Without ExactDateTime the labels step by the increment from a rounded first value.
  Bottom.SetExactDateTime(false);
  Place(Bottom, 0, 100, 0, 300);
  Bottom.SetIncrement(30);
  // The first label is 90, the highest multiple of 30 within the range, and the later ones ignore
  // where months begin.
  EXPECT_EQ(Bottom.ValueLabels(30), (std::vector<double>{90, 60, 30, 0}));
}

// ---- label texts -------------------------------------------------------------------------------

TEST_F(AxisLabelText, NumbersInTheLocaleNotation) {
  TFormatSettings German;
  German.DecimalSeparator = ",";
  German.ThousandSeparator = ".";
  German.ShortDateFormat = "dd.mm.yyyy";
  German.ShortTimeFormat = "hh:nn";
  TFormatSettingsOverride Guard(German);
  Place(Bottom, 0, 10, 0, 300);
  // Comma and point in the pattern are fixed symbols for grouping and decimals; only the output
  // uses the separators of the locale.
  EXPECT_EQ(Bottom.LabelText(1234567.125), "1.234.567,125");
  EXPECT_EQ(Bottom.LabelText(-0.5), "-0,5");
  Bottom.SetAxisValuesFormat("0.00 'kg'");
  EXPECT_EQ(Bottom.LabelText(2.5), "2,50 kg");
  // A printf directive in a pattern is only text.
  Bottom.SetAxisValuesFormat("%s%n #");
  EXPECT_EQ(Bottom.LabelText(7), "%s%n 7");

  Bottom.IsDateTimeAxis = true;
  Place(Bottom, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 9), 0, 300);
  EXPECT_EQ(Bottom.LabelText(EncodeDate(2024, 3, 5)), "05.03.2024");
  // The range picks the notation: over eight days a label shows the date, over half a day the
  // time, where 0.25 of a day is 06:00.
  Place(Bottom, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 1) + 0.5, 0, 300);
  EXPECT_EQ(Bottom.LabelText(EncodeDate(2024, 3, 1) + 0.25), "06:00");
  Bottom.SetDateTimeFormat("mmm yyyy");
  EXPECT_EQ(Bottom.LabelText(EncodeDate(2024, 3, 5)), "Mar 2024");
  // Values before day zero, beyond the calendar or not finite give an empty text instead of an
  // exception, even when they lie below zero by only 1e-9.
  for (double Bad : {-1.0, -1e-9, 1e12, 1e300, NaN, Inf}) EXPECT_EQ(Bottom.LabelText(Bad), "") << Bad;
}

TEST_F(AxisLabelText, EventAndMultiLine) {
  Place(Bottom, 0, 10, 0, 300);
  TChartAxis* Sender = nullptr;
  // Value labels belong to no series point, hence the null series and the index -1. The handler
  // gets the finished text and may change it in place.
  Chart.OnGetAxisLabel = [&](TChartAxis* A, TChartSeries* S, int Index, std::string& Text) {
    Sender = A;
    EXPECT_EQ(S, nullptr);
    EXPECT_EQ(Index, -1);
    Text = "<" + Text + "> units";
  };
  Bottom.SetLabelsMultiLine(true);
  // Lines are split after the handler has run, so the space it added becomes a line break too.
  EXPECT_EQ(Bottom.LabelText(5), "<5>\runits");
  EXPECT_EQ(Sender, &Bottom);
}

TEST_F(AxisLabelsIncrement, MeasuresTheLabels) {
  AddSeries({{0, 0}, {1000, 1}});
  Bottom.UpdateRange();
  Place(Bottom, Bottom.MinValue, Bottom.MaxValue, 0, 400);
  double Step = Bottom.LabelsIncrement();
  // "1,000" with the default font and 10% separation fits fewer than 20 labels in 400 pixels.
  EXPECT_GE(Step, 100);
  EXPECT_LE(Step, 500);
  std::vector<double> Values = Bottom.ValueLabels(Step);
  ASSERT_FALSE(Values.empty());
  // Exact ends are possible despite the loose bounds: 100, 200 and 500 all divide 1000, so each of
  // them leads from 1000 down to 0.
  EXPECT_EQ(Values.front(), 1000);
  EXPECT_EQ(Values.back(), 0);
  // The host's label event is not asked while the widest label is measured.
  int Plain = Bottom.WidestLabelSize();
  EXPECT_GT(Plain, 0);
  Chart.OnGetAxisLabel = [](TChartAxis*, TChartSeries*, int, std::string& Text) {
    Text = std::string(100, 'W');
  };
  EXPECT_EQ(Bottom.WidestLabelSize(), Plain);
  // Proves that the handler is active, so the unchanged width above means it was not asked during
  // measuring.
  EXPECT_EQ(Bottom.LabelText(1), std::string(100, 'W'));
}

}  // namespace
}  // namespace vex
