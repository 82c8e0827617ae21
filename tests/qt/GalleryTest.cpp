// The gallery driven as a user drives it: its pages from the registry, the grid of samples, picking
// a type by click, double click and keys, the 3D box, change mode, and the entry points the editor
// calls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "editors/Gallery.h"
#include "engine/Functions.h"
#include "panel/VexProcs.h"
#include "platform/ModalTestSupport.h"
#include "platform/classes/Properties.h"
#include "platform/controls/Controls_p.h"
#include "series/FastLineSeries.h"
#include "series/LineSeries.h"
#include "series/PieSeries.h"

namespace vex {

// Series types of the tests' own pages. The last one takes data only from series of its own kind.
class TGalleryTestSeries : public TLineSeries {
  VEX_CLASS(TGalleryTestSeries)
 public:
  using TLineSeries::TLineSeries;
};
VEX_IMPLEMENT_CLASS_NOPROPS(TGalleryTestSeries, TLineSeries)

class TGalleryManySeries : public TLineSeries {
  VEX_CLASS(TGalleryManySeries)
 public:
  using TLineSeries::TLineSeries;
};
VEX_IMPLEMENT_CLASS_NOPROPS(TGalleryManySeries, TLineSeries)

class TGalleryPickySeries : public TLineSeries {
  VEX_CLASS(TGalleryPickySeries)
 public:
  using TLineSeries::TLineSeries;
  // A null source is refused as well, because the cast of null gives null, and so is the series
  // itself. In change mode this is what turns the Picky sample off when the chart's series is an
  // area or a plain line.
  bool IsValidSourceOf(const TChartSeries* Value) const override {
    return dynamic_cast<const TGalleryPickySeries*>(Value) != nullptr && Value != this;
  }
};
VEX_IMPLEMENT_CLASS_NOPROPS(TGalleryPickySeries, TLineSeries)

class TGalleryOtherSeries : public TLineSeries {
  VEX_CLASS(TGalleryOtherSeries)
 public:
  using TLineSeries::TLineSeries;
};
VEX_IMPLEMENT_CLASS_NOPROPS(TGalleryOtherSeries, TLineSeries)

// A series type the gallery does not list.
class TUnlistedSeries : public TLineSeries {
  VEX_CLASS(TUnlistedSeries)
 public:
  using TLineSeries::TLineSeries;
};
VEX_IMPLEMENT_CLASS_NOPROPS(TUnlistedSeries, TLineSeries)

namespace {

using test::FormSteps;
using test::WhenModal;
using test::WidgetOf;

// The colour the tests expect behind the selected sample; a sample that loses the selection goes
// back to clBtnFace.
constexpr TColor Highlight = ColorValue(0x80FFFF);

// Registers the tests' pages: "Tests" with one type, then "Many" with thirteen (three plain types
// and ten function types); takes them out again afterwards.
class Gallery : public ::testing::Test {
 protected:
  // Runs once for the suite. The order of registration matters: the tests expect the Tests tab
  // before Many, and Many, Picky, Other in that order on their page.
  static void SetUpTestSuite() {
    RegisterVexSeries(&TGalleryTestSeries::StaticClass(), "Test Line", "Tests", 2);
    RegisterVexSeries(&TGalleryManySeries::StaticClass(), "Many", "Many", 1);
    RegisterVexSeries(&TGalleryPickySeries::StaticClass(), "Picky", "Many", 1);
    RegisterVexSeries(&TGalleryOtherSeries::StaticClass(), "Other", "Many", 1);
    const TVexFunctionClass Functions[] = {
        &TAddVexFunction::StaticClass(),      &TSubtractVexFunction::StaticClass(),
        &TMultiplyVexFunction::StaticClass(), &TDivideVexFunction::StaticClass(),
        &THighVexFunction::StaticClass(),     &TLowVexFunction::StaticClass(),
        &TAverageVexFunction::StaticClass()};
    // Two series classes times seven functions make fourteen pairs, and the first ten are
    // registered: Many takes all seven, Picky the next three. N has already grown when the caption
    // is built, so they run from F1 to F10. With the three plain types the page holds thirteen,
    // one more than three rows of four.
    int N = 0;
    for (TChartSeriesClass S : {&TGalleryManySeries::StaticClass(), &TGalleryPickySeries::StaticClass()})
      for (TVexFunctionClass F : Functions)
        if (N++ < 10) RegisterVexSeriesAndFunction(S, F, "F" + std::to_string(N), "Many", 1);
  }
  // The list names series classes alone; the ten function types were registered under two of them,
  // Many and Picky.
  static void TearDownTestSuite() {
    const TChartSeriesClass Mine[] = {&TGalleryTestSeries::StaticClass(), &TGalleryManySeries::StaticClass(),
                                      &TGalleryPickySeries::StaticClass(),
                                      &TGalleryOtherSeries::StaticClass()};
    UnRegisterVexSeries(Mine);
  }
  // Qt needs its application object before the first widget is made, so this comes before any
  // gallery is built.
  void SetUp() override { EnsureGuiApplication(); }

  static std::vector<std::string> Tabs(TVexGallery& G) { return G.TabControl->Tabs().Lines(); }
  // The captions of the registered types of a page, in registry order.
  static std::vector<std::string> Registered(const std::string& Page) {
    std::vector<std::string> Out;
    for (int i = 0; i < VexSeriesTypes().Count(); ++i)
      if (VexSeriesTypes().Items(i).PageName == Page) Out.push_back(VexSeriesTypes().Items(i).Caption);
    return Out;
  }
  // A sample is known by the first line of its title, which carries the caption of its registered
  // type. The order is that of the panel's charts, so a comparison checks the order on the page
  // too.
  static std::vector<std::string> Captions(TVexGallery& G) {
    std::vector<std::string> Out;
    for (TCustomChart* C : G.ChartGalleryPanel->Charts()) Out.push_back(C->Title()->Text().front());
    return Out;
  }
  // Looks on the page shown at the moment, so ShowPage must come first when the type is on another
  // one. A caption that is not there records a failure and gives null.
  static TCustomChart* Sample(TVexGallery& G, const std::string& Caption) {
    for (TCustomChart* C : G.ChartGalleryPanel->Charts())
      if (C->Title()->Text().front() == Caption) return C;
    ADD_FAILURE() << "no sample " << Caption;
    return nullptr;
  }
  // The key goes to whatever has the focus, as from a real keyboard. The arrows therefore need a
  // focused sample, while Enter acts on the OK button or on a sample, depending on which has the
  // focus.
  static void Key(int K) { QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(K)); }
  // An empty text stands for no selection.
  static std::string Selected(TVexGallery& G) {
    TCustomChart* C = G.ChartGalleryPanel->SelectedChart();
    return C ? C->Title()->Text().front() : "";
  }
};

TEST_F(Gallery, ItsPagesFollowTheRegistryAndChangeModeShowsNoFunctions) {
  {
    TVexGallery G(nullptr);
    // The steps are handed over before ShowModal, which blocks until the form closes; they run
    // inside it, and the last one has to set a modal result or the call would not return.
    FormSteps(G, {[&] {
                EXPECT_EQ(Tabs(G), (std::vector<std::string>{"Standard", "Functions", "Tests", "Many"}));
                EXPECT_EQ(Captions(G), Registered("Standard"));
                EXPECT_GE(Captions(G).size(), 5u);
                // ShowPage takes the index of the tab, so 1 is Functions here and 3 is Many.
                G.ShowPage(1);
                EXPECT_EQ(Captions(G), (std::vector<std::string>{"Add", "Subtract", "Multiply", "Divide",
                                                                 "High", "Low", "Average"}));
                G.ShowPage(3);
                EXPECT_EQ(Captions(G).size(), 13u);
                G.SetModalResult(mrCancel);
              }});
    G.ShowModal();
  }
  TVexGallery G(nullptr);
  // Called before the gallery is shown. Without the Functions tab the later ones move up by one,
  // so Many is page 2 below. The function types on Many go as well, which leaves three of its
  // thirteen samples.
  G.HideFunctions();
  FormSteps(G, {[&] {
              EXPECT_EQ(Tabs(G), (std::vector<std::string>{"Standard", "Tests", "Many"}));
              G.ShowPage(2);
              EXPECT_EQ(Captions(G), (std::vector<std::string>{"Many", "Picky", "Other"}));
              G.SetModalResult(mrCancel);
            }});
  G.ShowModal();
}

TEST_F(Gallery, SamplesFillAGridOfFourColumnsAndAThirteenthTypeAddsARow) {
  TVexGallery G(nullptr);
  FormSteps(G, {[&] {
              TVexGalleryPanel& P = *G.ChartGalleryPanel;
              EXPECT_EQ(P.NumRows(), 3);
              EXPECT_EQ(P.NumCols(), 4);
              G.ShowPage(3);
              // Twelve samples fill three rows of four; the thirteenth needs a fourth row, and the
              // cells become lower to make room for it.
              EXPECT_EQ(P.NumRows(), 4);
              EXPECT_EQ(P.CellWidth(), (P.Width() - P.BevelWidth()) / 4);
              EXPECT_EQ(P.CellHeight(), (P.Height() - P.BevelWidth()) / 4);
              for (TCustomChart* C : P.Charts()) {
                // Tag is the sample's index, counted from 0 along the rows. Sample 6, for example,
                // is in column 6 % 4 = 2 and row 6 / 4 = 1, and sample 12 starts the fourth row.
                int I = static_cast<int>(C->Tag());
                EXPECT_EQ(C->Name(), "VexGalleryChart" + std::to_string(I));
                EXPECT_EQ(C->Left(), P.BevelWidth() + (I % 4) * P.CellWidth());
                EXPECT_EQ(C->Top(), P.BevelWidth() + (I / 4) * P.CellHeight());
                EXPECT_LE(C->Left() + C->Width(), P.Width() - P.BevelWidth());
                EXPECT_FALSE(C->Legend()->Visible());
                EXPECT_EQ(C->View3D(), true);
              }
              // Resizing places the samples again.
              G.SetBounds(G.Left(), G.Top(), 532, 456);
              // Sample 5 is in column 1, so its left edge is one cell in from the bevel. CellWidth
              // is read again after the resize, so a sample left at its old place would not match.
              EXPECT_EQ(P.Charts()[5]->Left(), P.BevelWidth() + P.CellWidth());
              G.SetModalResult(mrCancel);
            }});
  G.ShowModal();
}

// The gallery that ShowGallery has opened, found through its window.
TVexGallery* OpenGallery() {
  // Gives null when the active modal window is some other form. The pointer is good only while
  // that gallery's modal run lasts.
  return dynamic_cast<TVexGallery*>(ControlOfWidget(QApplication::activeModalWidget()));
}

// Runs Steps on the gallery that the next modal run opens.
void GallerySteps(std::vector<std::function<void(TVexGallery&)>> Steps) {
  // Must be called before the function that opens the gallery, since that call blocks. Each step
  // is copied into its wrapper because Steps is gone by the time it runs, and the gallery is
  // looked up then, as it does not exist yet here.
  std::vector<std::function<void(QWidget*)>> S;
  for (auto& F : Steps) S.push_back([F](QWidget*) { F(*OpenGallery()); });
  test::ModalSteps([](QWidget*) { return OpenGallery() != nullptr; }, std::move(S));
}

TEST_F(Gallery, AClickSelectsTheArrowsMoveAndEnterChooses) {
  std::vector<int> Shown;
  TChartSeriesClass Expected = nullptr;
  int Count = 0;
  GallerySteps({[&](TVexGallery& G) {
    TVexGalleryPanel& P = *G.ChartGalleryPanel;
    auto Index = [&] { return P.SelectedChart() ? static_cast<int>(P.SelectedChart()->Tag()) : -1; };
    // Set once the gallery is open, so the selection made on opening is not recorded and Shown
    // begins with the click on sample 1.
    P.OnChangeChart = [&](TObject*) { Shown.push_back(Index()); };
    Count = static_cast<int>(P.Charts().size());
    ASSERT_GE(Count, 5);
    EXPECT_EQ(Index(), 0) << "without a reference series, the first sample";
    EXPECT_EQ(P.Charts()[0]->Color(), Highlight);
    EXPECT_EQ(G.ActiveControl(), G.BOk);
    // The click also moves the focus from OK to the sample, which is where the arrow keys below
    // have to go.
    QTest::mouseClick(P.Charts()[1]->HostWidget(), Qt::LeftButton);
    EXPECT_EQ(Index(), 1);
    EXPECT_TRUE(P.Charts()[1]->Focused()) << "the selected sample has the keyboard";
    EXPECT_EQ(P.Charts()[0]->Color(), clBtnFace) << "the one before returns to normal";
    EXPECT_TRUE(P.Charts()[1]->Title()->Font()->Style().Contains(fsBold));
    // Right twice to the last column, where a third keeps it; left back to the first column.
    for (int K : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left})
      Key(K);
    EXPECT_EQ(Index(), 0);
    // Down row by row to the last row, where Down keeps the selection.
    for (int Row = 0; Row < P.NumRows(); ++Row) Key(Qt::Key_Down);
    int Last = Index();
    EXPECT_EQ(Last % 4, 0);
    EXPECT_GE(Last + 4, Count) << "no sample below";
    // Read before Enter, which closes the gallery and ends the use of its samples.
    Expected = &P.Charts()[static_cast<size_t>(Last)]->GetSeries(0)->ClassType();
    Key(Qt::Key_Return);
  }});
  TChartSeriesClass Series = nullptr;
  // Starts as a real function class, so the null expected below shows that choosing a plain type
  // clears it.
  TVexFunctionClass Function = &TAddVexFunction::StaticClass();
  bool View3D = true;
  ASSERT_TRUE(ShowGallery(nullptr, nullptr, true, Series, Function, View3D));
  EXPECT_EQ(Series, Expected);
  EXPECT_EQ(Function, nullptr);
  // One change for each move, none for a key that keeps the selection.
  std::vector<int> Moves{1, 2, 3, 2, 1, 0};
  for (int I = 4; I < Count; I += 4) Moves.push_back(I);
  EXPECT_EQ(Shown, Moves);
}

TEST_F(Gallery, ADoubleClickChoosesAFunctionAndCancelChoosesNothing) {
  GallerySteps({[](TVexGallery& G) {
    G.ShowPage(1);
    // The double click both selects and closes the gallery; OK is not pressed.
    QTest::mouseDClick(Sample(G, "Average")->HostWidget(), Qt::LeftButton);
  }});
  TChartSeriesClass Series = nullptr;
  TVexFunctionClass Function = nullptr;
  bool View3D = false;
  ASSERT_TRUE(ShowGallery(nullptr, nullptr, true, Series, Function, View3D));
  EXPECT_EQ(Series, &TLineSeries::StaticClass()) << "a function type's samples are line series";
  EXPECT_EQ(Function, &TAverageVexFunction::StaticClass());
  EXPECT_FALSE(View3D);
  // The plus turns each lambda into a plain function pointer. Lambdas have a type of their own
  // each, and the list in the loop needs one common type.
  for (auto Close : {+[](TVexGallery&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
                     +[](TVexGallery& G) { WidgetOf(&G)->close(); },
                     +[](TVexGallery& G) {
                       // With the functions shown, page 2 is Tests. Freeing its samples leaves
                       // nothing selected, so even OK must report that nothing was chosen.
                       G.ShowPage(2);
                       G.ChartGalleryPanel->FreeCharts();
                       QTest::mouseClick(WidgetOf(G.BOk), Qt::LeftButton);
                     }}) {
    GallerySteps({Close});
    EXPECT_FALSE(ShowGallery(nullptr, nullptr, true, Series, Function, View3D));
  }
}

TEST_F(Gallery, The3DBoxSwitchesEverySampleAndTheChartTakesItOnlyWithOK) {
  TChart Chart(nullptr);
  Chart.SetView3D(true);
  GallerySteps({[](TVexGallery& G) {
    EXPECT_TRUE(G.CB3D->Checked()) << "the chart's own 3D setting";
    // Clicks at a point near the left edge, where mouseClick would otherwise take the middle of
    // the widget.
    QTest::mouseClick(WidgetOf(G.CB3D), Qt::LeftButton, {}, QPoint(6, 10));
    for (TCustomChart* C : G.ChartGalleryPanel->Charts()) {
      EXPECT_FALSE(C->View3D());
      EXPECT_TRUE(C->ClipPoints());
      EXPECT_EQ(C->MarginLeft(), 5);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  }});
  EXPECT_EQ(CreateSeriesFromGallery(nullptr, nullptr, &Chart, true), nullptr);
  EXPECT_TRUE(Chart.View3D()) << "Cancel changes nothing, not even the 3D setting";
  EXPECT_EQ(Chart.SeriesCount(), 0);
  GallerySteps({[](TVexGallery& G) {
    QTest::mouseClick(WidgetOf(G.CB3D), Qt::LeftButton, {}, QPoint(6, 10));
    QTest::mouseClick(Sample(G, "Pie")->HostWidget(), Qt::LeftButton);
    QTest::mouseClick(WidgetOf(G.BOk), Qt::LeftButton);
  }});
  // The chart is both parent and owner of the new series, so the test does not delete it.
  TChartSeries* New = CreateSeriesFromGallery(&Chart, nullptr, &Chart, true);
  ASSERT_NE(New, nullptr);
  EXPECT_TRUE(dynamic_cast<TPieSeries*>(New));
  EXPECT_EQ(New->ParentChart(), &Chart);
  EXPECT_EQ(New->Owner(), &Chart);
  EXPECT_FALSE(Chart.View3D());
}

TEST_F(Gallery, ChangeModePreselectsTheSeriesTypeAndKeepsTypesThatCannotTakeItsDataOff) {
  TChart Chart(nullptr);
  auto* Area = new TAreaSeries(&Chart);
  Area->SetName("Sales");
  Area->SetParentChart(&Chart);
  Area->AddXY(1, 10);
  Area->AddXY(2, 12);
  // The call below takes this pointer by reference and sets it to the new series, so afterwards
  // the test goes on with Series and no longer with Area.
  TChartSeries* Series = Area;
  GallerySteps({
      [](TVexGallery& G) {
        EXPECT_EQ(Selected(G), "Area") << "the series' own type";
        // Change mode leaves the Functions tab out, so page 2 is Many.
        G.ShowPage(2);
        TCustomChart* Picky = Sample(G, "Picky");
        EXPECT_FALSE(G.ChartGalleryPanel->SampleEnabled(Picky));
        EXPECT_EQ(Picky->Cursor(), crNoDrop);
        EXPECT_EQ(Picky->Title()->Font()->Color(), clGray);
        EXPECT_EQ(Sample(G, "Many")->Cursor(), crVexHand);
        EXPECT_EQ(Selected(G), "Many");
        QTest::mouseClick(Sample(G, "Other")->HostWidget(), Qt::LeftButton);
        EXPECT_EQ(Selected(G), "Other");
        // Other is sample 2 and Picky sample 1. Left neither stops on the disabled sample nor
        // jumps over it to Many.
        Key(Qt::Key_Left);
        EXPECT_EQ(Selected(G), "Other") << "the keys do not reach a disabled sample";
        QTest::mouseClick(Picky->HostWidget(), Qt::LeftButton);
        // A double click on an enabled sample would close the gallery; here it has to stay open
        // for the steps that follow.
        QTest::mouseDClick(Picky->HostWidget(), Qt::LeftButton);
        EXPECT_EQ(Selected(G), "Other") << "nor does the mouse";
        G.ShowPage(0);
        QTest::mouseClick(Sample(G, "Point")->HostWidget(), Qt::LeftButton);
        Key(Qt::Key_Return);
      },
  });
  EXPECT_EQ(ChangeSeriesTypeFromGallery(nullptr, Series), &TPointSeries::StaticClass());
  ASSERT_TRUE(dynamic_cast<TPointSeries*>(Series));
  EXPECT_EQ(Series->Name(), "Sales");
  EXPECT_EQ(Series->Count(), 2);
  EXPECT_EQ(Chart.SeriesCount(), 1);
  // The series' own type is a choice too, which changes nothing.
  TChartSeries* Before = Series;
  GallerySteps({[](TVexGallery&) { Key(Qt::Key_Return); }});
  // Keeping the type still returns its class, with the same series object. Cancel returns null, so
  // a caller can tell the two apart.
  EXPECT_EQ(ChangeSeriesTypeFromGallery(nullptr, Series), &TPointSeries::StaticClass());
  EXPECT_EQ(Series, Before);
  GallerySteps({[](TVexGallery&) { Key(Qt::Key_Escape); }});
  EXPECT_EQ(ChangeSeriesTypeFromGallery(nullptr, Series), nullptr);
}

TEST_F(Gallery, ChangeModeWithEveryTypeOffChoosesNothing) {
  TChart Chart(nullptr);
  auto* Line = new TLineSeries(&Chart);
  Line->SetParentChart(&Chart);
  TChartSeries* Series = Line;
  GallerySteps({[](TVexGallery& G) {
    G.ShowPage(2);
    // Replaces the page's samples with Picky alone, which refuses the line's data, so the panel
    // has a sample but none that can be selected.
    G.ChartGalleryPanel->FreeCharts();
    G.ChartGalleryPanel->CreateChart(*FindGallerySeriesType(&TGalleryPickySeries::StaticClass()));
    EXPECT_EQ(G.ChartGalleryPanel->SelectedChart(), nullptr);
    G.ChartGalleryPanel->ShowSelectedChart();
    EXPECT_EQ(G.ChartGalleryPanel->SelectedChart(), nullptr) << "a disabled sample is never the selection";
    // The sample that had the keyboard is gone: Enter goes to OK, which has it when the gallery
    // opens (OK is no Default button, so with nothing focused Enter would click nothing).
    G.SetActiveControl(G.BOk);
    Key(Qt::Key_Return);
  }});
  EXPECT_EQ(ChangeSeriesTypeFromGallery(nullptr, Series), nullptr);
  EXPECT_EQ(Series, Line);
}

TEST_F(Gallery, TypeNamesComeFromTheRegistry) {
  TLineSeries Line(nullptr);
  TGalleryTestSeries Listed(nullptr);
  TUnlistedSeries Unlisted(nullptr);
  EXPECT_EQ(GallerySeriesTypeName(&Line), "Line");
  EXPECT_EQ(GallerySeriesTypeName(&Listed), "Test Line");
  EXPECT_EQ(GallerySeriesTypeName(&Unlisted), "TUnlistedSeries");
  ASSERT_NE(FindGallerySeriesType(&TGalleryManySeries::StaticClass()), nullptr);
  // This class is registered eight times, once plain and seven times with a function, so the
  // search by class has to pick the plain entry.
  EXPECT_EQ(FindGallerySeriesType(&TGalleryManySeries::StaticClass())->Caption, "Many")
      << "the plain type, not a function type of the same series class";
  EXPECT_EQ(FindGallerySeriesType(&TUnlistedSeries::StaticClass()), nullptr);
  EXPECT_EQ(GalleryFontSize(), 8);
}

}  // namespace
}  // namespace vex
