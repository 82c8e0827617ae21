// Series data: adding points in both directions, colours and labels that move with their points,
// null points, deleting and clearing, events, sample values, links between series.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/AxisPanel.h"
#include "engine/ChartErrors.h"
#include "engine/Functions.h"
#include "panel/VexProcs.h"
#include "platform/classes/Properties.h"
#include "platform/rtl/DateTime.h"
#include "support/TestChart.h"

namespace vex {
namespace {

using test::THorizSeries;
using test::TTestChart;

// A series with one extra list, as bar or bubble series have.
class TExtraSeries : public TChartSeries {
 public:
  // The list is registered while the object is built, before a point can exist, so each add fills
  // it together with X and Y. Radius only points at the list that AddValueList returned.
  explicit TExtraSeries(TComponent* Owner) : TChartSeries(Owner), Radius(AddValueList("Radius")) {}
  // The radius travels through TempValue, because AddXY has no parameter for extra lists. It must
  // be set before the call: AddXY places the point, reads TempValue into the list and fires the
  // events in one go.
  int AddBubble(double X, double Y, double R) {
    Radius->TempValue = R;
    return AddXY(X, Y);
  }
  TChartValueList* Radius;
};

// Reads the values in the order the list holds them now, not the order they were added in, so
// comparing two columns shows whether they were rearranged together.
std::vector<double> Column(const TChartValueList* L) {
  std::vector<double> Out;
  for (int I = 0; I < L->Count(); ++I) Out.push_back(L->Value(I));
  return Out;
}

// Add takes one number and uses the point's index for the other axis. The plain series gets X 0
// and Y 5; the horizontal one gets X 5 and Y 0.
TEST(SeriesData, AddPlacesTheValueOnTheMandatoryList) {
  TChartSeries V(nullptr);
  EXPECT_EQ(V.Add(5), 0);
  EXPECT_EQ(V.XValues()->Value(0), 0);
  EXPECT_EQ(V.YValues()->Value(0), 5);
  THorizSeries H(nullptr);
  H.Add(5);
  EXPECT_EQ(H.XValues()->Value(0), 5);
  EXPECT_EQ(H.YValues()->Value(0), 0);
}

// X is kept ascending, so adding 3, 1, 2 inserts the later points before the first. Y, label and
// colour must move by the same steps: the point added as (3, 1, "c", red) ends at index 2.
TEST(SeriesData, ColoursAndLabelsMoveWithTheirPoints) {
  TChartSeries S(nullptr);
  S.AddXY(3, 1, "c", clRed);
  S.AddXY(1, 2, "a", clGreen);
  S.AddXY(2, 3, "", clBlue);
  EXPECT_EQ(Column(S.XValues()), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Column(S.YValues()), (std::vector<double>{2, 3, 1}));
  EXPECT_EQ(S.GetXLabel(0), "a");
  EXPECT_EQ(S.GetXLabel(1), "");
  EXPECT_EQ(S.GetXLabel(2), "c");
  EXPECT_EQ(S.GetValueColor(0), clGreen);
  EXPECT_EQ(S.GetValueColor(1), clBlue);
  EXPECT_EQ(S.GetValueColor(2), clRed);
  // Removing the point at X 1 shifts the others down by one, so blue moves to index 0 and "c" to
  // index 1.
  S.Delete(0);
  EXPECT_EQ(S.GetXLabel(1), "c");
  EXPECT_EQ(S.GetValueColor(0), clBlue);
}

TEST(SeriesData, DefaultColoursNullPointsAndColorEachPoint) {
  TChartSeries S(nullptr);
  S.SetSeriesColor(clTeal);
  S.AddXY(0, 1, "", clPlatformDefault);  // the platform's default code means "no colour"
  S.AddXY(1, 2);
  S.AddNull("gap");
  S.AddXY(3, 4, "", clFuchsia);
  // PointColor gives what is stored for the point, while GetValueColor resolves it to the colour
  // to draw with. Here the stored default resolves to the series colour.
  EXPECT_EQ(S.PointColor(0), clDefaultColor);
  EXPECT_EQ(S.GetValueColor(0), clTeal);
  EXPECT_EQ(S.GetValueColor(2), clNone);
  // With four points, index 99 is out of range. The colour lookup answers with the series colour
  // here instead of raising.
  EXPECT_EQ(S.GetValueColor(99), clTeal);
  S.SetColorEachPoint(true);
  // Point 1 has no colour of its own and takes the palette entry of its index, while point 3 keeps
  // the fuchsia it was added with.
  EXPECT_EQ(S.GetValueColor(1), PaletteColor(1));
  EXPECT_EQ(S.GetValueColor(3), clFuchsia);
  // Switching it off forgets the points' own colours, but null points stay null.
  S.SetColorEachPoint(false);
  EXPECT_EQ(S.GetValueColor(3), clTeal);
  EXPECT_EQ(S.GetValueColor(2), clNone);
}

TEST(SeriesData, ExtraListsAreFilledInsideTheAdd) {
  TExtraSeries S(nullptr);
  std::vector<double> SeenRadius;
  // The handler reads the extra list at the index it is given, so it would see a wrong radius or
  // fail if the list were filled only after the event.
  S.OnAfterAdd = [&](TChartSeries*, int I) { SeenRadius.push_back(S.Radius->Value(I)); };
  S.AddBubble(2, 20, 5);
  S.AddBubble(1, 10, 7);
  // The second bubble has the smaller X and goes in at index 0. The handler still reads 7 there,
  // and the list ends as 7, 5.
  EXPECT_EQ(SeenRadius, (std::vector<double>{5, 7}));
  EXPECT_EQ(Column(S.Radius), (std::vector<double>{7, 5}));
  // The list is found although the case differs from its name "Radius". Asking for "X" does not
  // give the X list but falls back to the Y values.
  EXPECT_EQ(S.GetYValueList("radius"), S.Radius);
  EXPECT_EQ(S.GetYValueList("X"), S.YValues());
  S.Delete(0);
  EXPECT_EQ(Column(S.Radius), (std::vector<double>{5}));
}

TEST(SeriesData, EventsAroundAddingAndClearing) {
  TChartSeries S(nullptr);
  std::vector<std::string> Log;
  bool Accept = false;
  S.OnBeforeAdd = [&](TChartSeries*) {
    Log.push_back("before");
    return Accept;
  };
  S.OnAfterAdd = [&](TChartSeries*, int I) { Log.push_back("after " + std::to_string(I)); };
  S.OnClearValues = [&](TChartSeries*) { Log.push_back("clear " + std::to_string(S.Count())); };
  // A handler that answers false stops the add: the result is -1, nothing is stored and OnAfterAdd
  // stays silent. That leaves a lone "before" at the start of the log.
  EXPECT_EQ(S.AddXY(1, 1), -1);
  EXPECT_EQ(S.Count(), 0);
  Accept = true;
  S.AddXY(1, 1);
  S.Clear();
  // "clear 0" records the count seen inside OnClearValues, so the points are already gone when
  // that event fires.
  EXPECT_EQ(Log, (std::vector<std::string>{"before", "before", "after 0", "clear 0"}));
}

// With one point the only valid index is 0. Delete and the setters raise for an index past the end
// or below zero, and the point stays.
TEST(SeriesData, IndexErrorsRaiseTheListError) {
  TChartSeries S(nullptr);
  S.AddXY(1, 1);
  EXPECT_THROW(S.Delete(1), EListError);
  EXPECT_THROW(S.SetXValue(3, 1), EListError);
  EXPECT_THROW(S.SetYValue(-1, 1), EListError);
  EXPECT_THROW(S.SetValueColor(1, clRed), EListError);
  EXPECT_EQ(S.Count(), 1);
}

TEST(SeriesData, NonFiniteValuesBecomeNullPoints) {
  TChartSeries S(nullptr);
  S.AddXY(1, 5);
  S.AddXY(2, std::numeric_limits<double>::quiet_NaN());
  S.AddXY(3, 7);
  // The NaN point still counts and keeps its place, but it is coloured as null and left out of the
  // statistics: the maximum is 7 and the total is 5 + 7 = 12.
  EXPECT_EQ(S.Count(), 3);
  EXPECT_EQ(S.GetValueColor(1), clNone);
  EXPECT_EQ(S.YValues()->MaxValue(), 7);
  EXPECT_EQ(S.YValues()->Total(), 12);
}

TEST(SeriesData, SampleValuesStayInsideTheirBounds) {
  TChartSeries S(nullptr);
  S.FillSampleValues(1);
  ASSERT_EQ(S.Count(), 1);
  EXPECT_EQ(S.XValues()->Value(0), 0);
  // The random step comes before the first point: up to a quarter of the range above 999.
  EXPECT_GE(S.YValues()->Value(0), 0);
  EXPECT_LE(S.YValues()->Value(0), 1124);
  // Filling replaces the earlier sample: the count becomes 25, not 26, and X runs from 0 to 24.
  S.FillSampleValues(25);
  EXPECT_EQ(S.Count(), 25);
  EXPECT_EQ(S.XValues()->Last(), 24);
  EXPECT_GE(S.YValues()->MinValue(), 0);
  try {
    S.FillSampleValues(0);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "FillSampleValues NumValues must be > 0");
  }
  // The count is checked before the old points are cleared, so a refused call leaves all 25 in
  // place.
  EXPECT_EQ(S.Count(), 25);
}

TEST(SeriesData, SampleValuesOfADateTimeSeriesStartToday) {
  TChartSeries S(nullptr);
  S.XValues()->SetDateTime(true);
  S.FillSampleValues(3);
  EXPECT_EQ(S.XValues()->Value(0), std::floor(Date()));
  // Samples on a date-time X list are one day apart, so the third point lies two days after the
  // first.
  EXPECT_EQ(S.XValues()->Value(2), std::floor(Date()) + 2);
}

TEST(SeriesData, PublishedDefaultsAreNotStored) {
  TChartSeries S(nullptr);
  for (const TPropInfo* P : S.ClassType().Properties()) {
    // Object properties such as the marks have settings of their own, so only plain values are
    // compared with their defaults here.
    if (P->Kind != pkObject) {
      EXPECT_FALSE(P->IsStored(S)) << P->Name;
    }
  }
  S.SetValueFormat("0.0");
  EXPECT_TRUE(S.ClassType().FindProperty("ValueFormat")->IsStored(S));
  // The X list of a new series counts its Order as changed although nobody set it here, so the
  // order is written out with the list.
  EXPECT_TRUE(S.XValues()->ClassType().FindProperty("Order")->IsStored(*S.XValues()));
  EXPECT_EQ(GetPropText(S, "Marks.Style"), "smsLabel");
}

class SeriesInChart : public ::testing::Test {
 protected:
  // Each test gets a new chart. Series made with new belong to it once SetParentChart has run, so
  // the tests do not free them.
  TTestChart Chart{nullptr};
};

TEST_F(SeriesInChart, JoiningGivesFreePaletteColours) {
  auto* A = new TChartSeries(nullptr);
  auto* B = new TChartSeries(nullptr);
  A->SetParentChart(&Chart);
  B->SetParentChart(&Chart);
  EXPECT_EQ(A->SeriesColor(), clRed);
  EXPECT_EQ(B->SeriesColor(), clGreen);
  EXPECT_EQ(Chart.SeriesCount(), 2);
  // A series without a title is named after its zero-based index, so the second one is "Series 1".
  EXPECT_EQ(Chart.LegendSeriesTitle(1), "Series 1");
  delete A;  // a freed series leaves its chart
  EXPECT_EQ(Chart.SeriesCount(), 1);
  EXPECT_EQ(Chart.GetSeries(0), B);
}

TEST_F(SeriesInChart, ChangesRepaintOnlyWhenSomethingChanged) {
  auto* S = new TChartSeries(nullptr);
  S->SetParentChart(&Chart);
  // Joining the chart may already have asked for repaints, so the count starts again here.
  Chart.Repaints = 0;
  S->SetActive(true);
  S->SetTitle("");
  EXPECT_EQ(Chart.Repaints, 0);
  S->SetTitle("Sales");
  S->AddXY(1, 2);
  S->Marks()->SetVisible(true);
  S->Marks()->Font()->SetSize(12);
  // One request each for the title, the point, the visible marks and the font size. The font
  // belongs to the marks, so its change has to travel through them to the chart.
  EXPECT_EQ(Chart.Repaints, 4);
}

TEST_F(SeriesInChart, PointOriginAddsTheEarlierSeriesOfTheSameClass) {
  auto* A = new TChartSeries(nullptr);
  auto* B = new TChartSeries(nullptr);
  auto* H = new THorizSeries(nullptr);
  for (TChartSeries* S : {A, B, static_cast<TChartSeries*>(H)}) S->SetParentChart(&Chart);
  A->Add(10);
  B->Add(20);
  H->Add(5);
  // Without the total flag only the earlier series count: A has none before it and starts at 0,
  // while B starts on top of A's 10. With the flag the whole stack is summed, 10 + 20 + 0 = 30.
  EXPECT_EQ(A->PointOrigin(0, false), 0);
  EXPECT_EQ(B->PointOrigin(0, false), 10);
  // A horizontal series of the base class contributes its Y (0) unless its type says otherwise.
  EXPECT_EQ(B->PointOrigin(0, true), 30);
  EXPECT_EQ(A->PointOrigin(1, true), 0);  // nobody has a second point
}

TEST_F(SeriesInChart, DependentsFollowTheirSource) {
  auto* Source = new TChartSeries(nullptr);
  auto* Copy = new TChartSeries(nullptr);
  Source->SetParentChart(&Chart);
  Copy->SetParentChart(&Chart);
  Source->AddXY(1, 10, "a");
  // Linking copies the points that are already there. From then on each add, change, delete and
  // clear of the source reaches the copy.
  Copy->SetDataSource(Source);
  EXPECT_EQ(Copy->Count(), 1);
  EXPECT_EQ(Copy->GetXLabel(0), "a");
  Source->AddXY(2, 20);
  EXPECT_EQ(Copy->Count(), 2);
  Source->SetYValue(0, 11);
  EXPECT_EQ(Copy->YValues()->Value(0), 11);
  Source->Delete(1);
  EXPECT_EQ(Copy->Count(), 1);
  Source->Clear();
  EXPECT_EQ(Copy->Count(), 0);
  // A link back would make each depend on the other.
  try {
    Source->SetDataSource(Copy);
    FAIL();
  } catch (const ChartException& E) {
    EXPECT_EQ(E.Message(), "Circular Series dependences are not allowed");
  }
  EXPECT_EQ(Source->DataSource(), nullptr);
  delete Source;  // the dependent drops the link
  EXPECT_EQ(Copy->DataSource(), nullptr);
}

TEST_F(SeriesInChart, DataSourceNeedsAChartAndAnAcceptableSource) {
  TChartSeries Lonely(nullptr), Other(nullptr);
  try {
    Lonely.SetDataSource(&Other);
    FAIL();
  } catch (const ChartException& E) {
    EXPECT_EQ(E.Message(), "No ParentChart to validate DataSource");
  }
  auto* S = new TChartSeries(nullptr);
  S->SetParentChart(&Chart);
  // The name is set because the error text below quotes it.
  S->SetName("Sales");
  try {
    S->SetDataSource(S);
    FAIL();
  } catch (const ChartException& E) {
    EXPECT_EQ(E.Message(), "No valid DataSource: Sales");
  }
}

TEST_F(SeriesInChart, SampleValuesFollowTheChartsRange) {
  auto* A = new TChartSeries(nullptr);
  A->SetParentChart(&Chart);
  A->AddXY(100, 5000);
  A->AddXY(200, 6000);
  auto* B = new TChartSeries(nullptr);
  B->SetParentChart(&Chart);
  // Eleven samples over the X range of the other series, 100 to 200, are (200 - 100) / 10 = 10
  // apart, so the last lands exactly on 200.
  B->FillSampleValues(11);
  EXPECT_EQ(B->XValues()->First(), 100);
  EXPECT_EQ(B->XValues()->Last(), 200);
  EXPECT_GE(B->YValues()->MinValue(), 0);
}

TEST_F(SeriesInChart, PagingSplitsTheIndexDimension) {
  auto* S = new TChartSeries(nullptr);
  S->SetParentChart(&Chart);
  for (int I = 0; I < 25; ++I) S->AddXY(I, I * 2);
  Chart.SetMaxPointsPerPage(10);
  // 25 points at ten a page fill two pages and half of a third, which holds indexes 20 to 24.
  EXPECT_EQ(Chart.PageCount(), 3);
  Chart.SetPage(3);
  EXPECT_EQ(Chart.GetAxisMinX(Chart.BottomAxis()), 20);
  EXPECT_EQ(Chart.GetAxisMaxX(Chart.BottomAxis()), 24);
  Chart.SetScaleLastPage(false);
  // Stretched as for ten points: 20 + (24 - 20) * 10 / 5.
  EXPECT_EQ(Chart.GetAxisMaxX(Chart.BottomAxis()), 28);
  int Changes = 0;
  Chart.OnPageChange = [&](TObject*) { ++Changes; };
  // Page numbers start at 1. Asking for page 0 gives page 1, which is a change from page 3 and
  // fires the event; asking for page 1 again does not, so one change is counted.
  Chart.SetPage(0);
  EXPECT_EQ(Chart.Page(), 1);
  Chart.SetPage(1);
  EXPECT_EQ(Changes, 1);
  Chart.SetPage(3);
  // At twenty a page only two pages remain, so the current page 3 is pulled back to 2. The refused
  // values below leave the settings as they were.
  Chart.SetMaxPointsPerPage(20);
  EXPECT_EQ(Chart.Page(), 2);
  EXPECT_THROW(Chart.SetMaxPointsPerPage(-1), ChartException);
  EXPECT_EQ(Chart.MaxPointsPerPage(), 20);
  EXPECT_THROW(Chart.SetChart3DPercent(0), ChartException);
  EXPECT_THROW(Chart.SetChart3DPercent(101), ChartException);
  EXPECT_EQ(Chart.Chart3DPercent(), 15);
}

// Counts its computations; the sources are whatever the series links to.
class TCountingFunction : public TVexFunction {
 public:
  using TVexFunction::TVexFunction;
  int Runs = 0;
  void FillParentSeries(TChartSeries*) override { ++Runs; }
};

TEST_F(SeriesInChart, AssignCopiesSettingsAndPointsOrTheLinks) {
  auto* Source = new TChartSeries(nullptr);
  Source->SetParentChart(&Chart);
  Source->AddXY(1, 10, "a", clBlue);
  Source->AddXY(2, 20);
  Source->SetTitle("Sales");
  Source->SetValueFormat("0.0");
  Source->SetSeriesColor(clTeal);
  Source->Marks()->SetVisible(true);
  Source->YValues()->SetDateTime(true);
  Source->SetTag(7);

  auto* Copy = new TChartSeries(nullptr);
  Copy->SetParentChart(&Chart);
  Copy->Assign(Source);
  EXPECT_EQ(Copy->Count(), 2);
  EXPECT_EQ(Copy->GetXLabel(0), "a");
  EXPECT_EQ(Copy->PointColor(0), clBlue);
  EXPECT_EQ(Copy->Title(), "Sales");
  EXPECT_EQ(Copy->ValueFormat(), "0.0");
  EXPECT_EQ(Copy->SeriesColor(), clTeal);
  EXPECT_TRUE(Copy->Marks()->Visible());
  EXPECT_TRUE(Copy->YValues()->DateTime());  // the list settings, not its name
  EXPECT_EQ(Copy->Tag(), 7);

  // A horizontal copy takes the lists crossed.
  auto* Horiz = new THorizSeries(nullptr);
  Horiz->SetParentChart(&Chart);
  Horiz->Assign(Source);
  EXPECT_TRUE(Horiz->XValues()->DateTime());
  // The second source point has Y 20, which becomes X here because a horizontal series keeps its
  // values on the X list.
  EXPECT_EQ(Horiz->XValues()->Value(1), 20);

  // A series fed by another copies the link, not the points; a function moves to the copy.
  auto* Fed = new TChartSeries(nullptr);
  Fed->SetParentChart(&Chart);
  Fed->SetDataSource(Source);
  Fed->SetFunction(std::make_unique<TCountingFunction>(nullptr));
  auto* Second = new TChartSeries(nullptr);
  Second->SetParentChart(&Chart);
  // A function has a single owner, so Assign hands it over instead of sharing it. Fed is left
  // without one, and the function's parent must be changed to Second.
  Second->Assign(Fed);
  EXPECT_EQ(Second->DataSource(), Source);
  EXPECT_NE(Second->FunctionType(), nullptr);
  EXPECT_EQ(Fed->FunctionType(), nullptr);
  EXPECT_EQ(Second->FunctionType()->ParentSeries(), Second);

  EXPECT_THROW(Copy->Assign(Source->Marks()), Exception);
  EXPECT_EQ(Copy->Count(), 2);  // a refused source changes nothing
}

}  // namespace
}  // namespace vex
