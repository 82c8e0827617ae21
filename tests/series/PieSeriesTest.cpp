// Pie series: circle geometry, rotation, angles, the Other slice, 2D and 3D slices, explosion,
// patterns, marks around the circle, clicks by angle, the chart's axes and walls while a pie is
// shown, shared circle settings, copying, sample values, streaming and whole pictures.
#include <gtest/gtest.h>

#include "support/ChartRoundTrip.h"
#include "support/SpyCanvas3D.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

#include "chart/Chart.h"
#include "engine/ChartErrors.h"
#include "panel/VexProcs.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ObjectText.h"
#include "platform/classes/Properties.h"
#include "platform/classes/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/Random.h"
#include "series/LineSeries.h"
#include "series/PieSeries.h"

namespace vex {

// A pie of its own class, to tell classes apart when circle settings are shared.
class TMyPie : public TPieSeries {
  VEX_CLASS(TMyPie)
 public:
  using TPieSeries::TPieSeries;
};
// The macro names TPieSeries as the parent class. That relation decides who shares circle
// settings: a change made on a TMyPie reaches plain pies, while a change made on a plain pie does
// not reach a TMyPie.
VEX_IMPLEMENT_CLASS_NOPROPS(TMyPie, TPieSeries)

namespace {

using test::TSpyCall;
using test::TSpyCanvas3D;

constexpr double Pi = std::numbers::pi;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A chart that counts the repaints it is asked for.
class TCountingChart : public TChart {
 public:
  using TChart::TChart;
  // Runs on over the whole test, so a test sets it to 0 just before the step whose repaints it
  // counts.
  int Repaints = 0;
  // Counts first and then passes the call on, so the chart under test still behaves like a plain
  // TChart.
  void Invalidate() override {
    ++Repaints;
    TChart::Invalidate();
  }
};

// A chart drawn through two observers at once. The spy canvas notes the calls the series make,
// such as PieSlice3D, and the recording canvas behind it notes what reaches the device, such as
// the 2D pies. Tests draw, then compare either record with the geometry the series publishes.
class PieFixture : public ::testing::Test {
 protected:
  // View, buffer and legend are switched off so that a plain 2D pie is drawn straight to the
  // canvas given to Draw and has the picture to itself. Tests that need 3D or a legend turn them
  // on again themselves.
  void SetUp() override {
    Chart.SetView3D(false);
    Chart.SetUseBuffer(false);
    Chart.Legend()->SetVisible(false);
    Chart.SetCanvas(std::make_unique<TSpyCanvas3D>());
    Rec.SetFixedFontMetrics(true);
  }
  // The cast holds as long as the canvas set in SetUp stays in the chart. A test that gave the
  // chart another kind of canvas could no longer use Spy, Calls or Draw.
  TSpyCanvas3D& Spy() { return *static_cast<TSpyCanvas3D*>(Chart.Canvas()); }

  // Creates a series of class T, puts it into the chart and fills it. The returned pointer is
  // borrowed: Owned keeps the series until the test ends, so a test that is done with one takes it
  // out with SetParentChart(nullptr) and does not delete it.
  template <class T = TPieSeries>
  T* Add(std::initializer_list<double> Values = {}) {
    auto* S = new T(nullptr);
    // Owned takes the series before anything else is done with it, so it is freed even if joining
    // the chart or adding a value throws.
    Owned.emplace_back(S);
    S->SetParentChart(&Chart);
    for (double V : Values) S->Add(V);
    return S;
  }
  // Draws the chart onto the recording canvas; the spy keeps only what the series drew.
  void Draw(TRect R = {0, 0, 400, 300}) {
    // The hook runs when the series are about to be drawn, so whatever the chart itself drew
    // before them is dropped from the spy. The hook below stops the recording once the drawing is
    // done.
    Chart.OnBeforeDrawSeries = [this](TObject*) { Spy().Reset(); };
    Chart.OnAfterDraw = [this](TObject*) { Spy().Recording = false; };
    Spy().Recording = true;
    Rec.Clear();
    // Right and Bottom serve as the width and height, which is correct because the rectangles
    // passed here start at 0, 0.
    Rec.SetDeviceSize(R.Right, R.Bottom);
    Chart.Draw(&Rec, R);
    // The hook above left recording off; switching it on again puts the spy back into the state it
    // had before the drawing.
    Spy().Recording = true;
  }
  std::vector<TSpyCall> Calls(const char* Op) { return Spy().Of(Op); }
  // The pointers lead into the records held by Rec, which the next Draw clears. Fetch them again
  // after each drawing, or copy what is needed, as the copy test does with the points.
  std::vector<const TCanvasRecord*> Pies() const { return Rec.RecordsOf(rkPie); }

  TCountingChart Chart{nullptr};
  TRecordingCanvas Rec{400, 300};
  // Declared after Chart and therefore destroyed before it: the series go while their chart still
  // exists.
  std::vector<std::unique_ptr<TChartSeries>> Owned;
};

// ---- rotation -----------------------------------------------------------------------------------

TEST_F(PieFixture, RotationIsStoredModulo360AndNegativeOrWideTurnsRaise) {
  auto* S = Add({1});
  // Whole turns are dropped: 450 - 360 is 90, and 725 - 2 * 360 is 5. The radians follow the
  // stored angle, not the one passed in, so 725 gives 5 * Pi / 180.
  struct {
    int Set, Stored;
  } const Cases[] = {{0, 0}, {90, 90}, {359, 359}, {360, 0}, {450, 90}, {725, 5}};
  for (const auto& C : Cases) {
    S->SetRotationAngle(C.Set);
    EXPECT_EQ(S->RotationAngle(), C.Stored) << C.Set;
    EXPECT_DOUBLE_EQ(S->RotationRadians(), C.Stored * Pi / 180) << C.Set;
  }
  S->SetRotationAngle(30);
  // A try block instead of EXPECT_THROW, because the message text is checked too. ADD_FAILURE is
  // reached just when the setter returns without throwing.
  try {
    S->SetRotationAngle(-1);
    ADD_FAILURE() << "a negative angle was taken";
  } catch (const PieException& E) {
    EXPECT_EQ(E.Message(), "Rotation Angle must be between 0 and 359 degrees");
  }
  // A refused angle must leave the former one in place, so the check has to come before the value
  // is stored.
  EXPECT_EQ(S->RotationAngle(), 30);

  // The sum wraps like a stored angle: 355 + 10 is 365, which becomes 5. A turn of 360 is still
  // accepted and ends where it began.
  struct {
    int From, By, To;
  } const Turns[] = {{30, 10, 40}, {355, 10, 5}, {30, 360, 30}, {30, 0, 30}};
  for (const auto& T : Turns) {
    S->SetRotationAngle(T.From);
    S->Rotate(T.By);
    EXPECT_EQ(S->RotationAngle(), T.To) << T.From << " + " << T.By;
  }
  // The two values lie just outside the accepted range of 0 to 360. The last row of Turns left the
  // angle at 30, and that is what a refused turn must keep.
  for (int Bad : {-1, 361}) {
    EXPECT_THROW(S->Rotate(Bad), PieException) << Bad;
    EXPECT_EQ(S->RotationAngle(), 30);
  }
  // One repaint for a change, none for the same angle.
  Chart.Repaints = 0;
  S->SetRotationAngle(31);
  S->SetRotationAngle(31);
  EXPECT_EQ(Chart.Repaints, 1);
}

// ---- circle geometry ----------------------------------------------------------------------------

TEST(PieCircle, AngleToPosAndAngleOfPointTurnWithTheRotation) {
  // No chart is needed: the centre and radii are set by hand, so the two conversions are tested
  // without any drawing. Radii of 50 and 40 differ on purpose, as a mix-up of the axes would not
  // show on a round circle.
  TPieSeries S(nullptr);
  S.CircleCentreX = 100;
  S.CircleCentreY = 80;
  S.XRadius = 50;
  S.YRadius = 40;
  // Angles run counter-clockwise from 3 o'clock, while Y grows downwards, so the sine is
  // subtracted. For Pi / 4 the offsets are 35.36 and 28.28, rounded to 35 and 28, which gives 135,
  // 52. With a rotation of 270 the sum is 315 degrees and the point lands at 135, 108.
  struct {
    int Rotation;
    double Angle;
    TPoint At;
  } const Cases[] = {
      {0, 0, {150, 80}},      {0, Pi / 2, {100, 40}}, {0, Pi, {50, 80}},      {0, 3 * Pi / 2, {100, 120}},
      {0, Pi / 4, {135, 52}}, {90, 0, {100, 40}},     {90, Pi / 2, {50, 80}}, {270, Pi / 4, {135, 108}},
  };
  for (const auto& C : Cases) {
    S.SetRotationAngle(C.Rotation);
    EXPECT_EQ(S.AngleToPos(C.Angle, S.XRadius, S.YRadius), C.At) << C.Rotation << " " << C.Angle;
    // The way back has to divide by the radii first. For 135, 52 the offsets 35 / 50 and 28 / 40
    // are both 0.7, so the angle is Pi / 4 within the tolerance although the point was rounded.
    // Without the division it would be about 38.7 degrees.
    EXPECT_NEAR(S.AngleOfPoint(C.At.X, C.At.Y), C.Angle, 1e-9) << C.Rotation << " " << C.Angle;
  }
  // Straight above and below the centre, without a division.
  S.SetRotationAngle(0);
  EXPECT_DOUBLE_EQ(S.AngleOfPoint(100, 79), Pi / 2);
  EXPECT_DOUBLE_EQ(S.AngleOfPoint(100, 81), 3 * Pi / 2);
  S.SetRotationAngle(90);
  // Straight down is 3 * Pi / 2 on the screen; less the rotation of Pi / 2 that leaves Pi.
  // Straight up is Pi / 2 less Pi / 2, so the next check expects 0 and not a full turn.
  EXPECT_DOUBLE_EQ(S.AngleOfPoint(100, 81), Pi);
  EXPECT_DOUBLE_EQ(S.AngleOfPoint(100, 79), 0);
  // Offsets are rounded to the nearest pixel, halves to even.
  S.SetRotationAngle(0);
  // The cosine of 0 is 1, so the radius itself is rounded: 2.5 becomes 2 and 3.5 becomes 4.
  // Rounding halves up would give 103 here.
  EXPECT_EQ(S.AngleToPos(0, 2.5, 1), (TPoint{102, 80}));
  EXPECT_EQ(S.AngleToPos(0, 3.5, 1), (TPoint{104, 80}));
  EXPECT_EQ(S.AngleToPos(Pi / 2, 1, 2.5), (TPoint{100, 78}));
}

TEST_F(PieFixture, TheCircleFillsThePlotRectangleWithEvenSides) {
  auto* S = Add({1, 2});
  // Visible marks would take room around the circle, and the plot rectangle would no longer be
  // filled.
  S->Marks()->SetVisible(false);
  // 400 x 300 gives an even plot rectangle, 401 x 301 an odd one.
  for (TRect Picture : {TRect{0, 0, 400, 300}, TRect{0, 0, 401, 301}}) {
    Draw(Picture);
    const TRect P = Chart.PlotRect;
    // Integer division drops an odd pixel: a side of 341 becomes 340. The circle then has whole
    // radii on both sides of its centre, and since left and top stay put, the pixel is lost at the
    // right and bottom.
    const int W = P.Width() / 2 * 2, H = P.Height() / 2 * 2;
    SCOPED_TRACE(testing::Message() << "plot " << P.Width() << " x " << P.Height());
    EXPECT_EQ(S->XRadius, W / 2);
    EXPECT_EQ(S->YRadius, H / 2);
    EXPECT_EQ(S->CircleCentreX, P.Left + W / 2);
    EXPECT_EQ(S->CircleCentreY, P.Top + H / 2);
    EXPECT_EQ(S->CircleBounds, (TRect{P.Left, P.Top, P.Left + W, P.Top + H}));
    ASSERT_EQ(Pies().size(), 2u);
    // The device gets the very rectangle the series publishes, so geometry computed from
    // CircleBounds matches the picture.
    EXPECT_EQ(Pies()[0]->Rect, S->CircleBounds);
  }
}

TEST_F(PieFixture, VisibleMarksTakeRoomAroundTheCircle) {
  auto* S = Add();
  S->Add(1, "A fairly long label");
  S->Add(2, "B");
  for (bool Framed : {true, false}) {
    S->Marks()->Frame()->SetVisible(Framed);
    int H = 0, W = 0;
    // The expected margins are measured inside the drawing, with the marks' font on the chart's
    // canvas, since they depend on text sizes. Above and below, a line of text, the arrow and the
    // frame are left free; at the sides, the widest mark and the width of a "W" take the place of
    // the line height.
    S->BeforeDrawValues = [&](TObject*) {
      Chart.AssignCanvasFont(*S->Marks()->Font());
      TVexCanvas3D& C = *Chart.Canvas();
      // The frame counts twice because it has a line on both sides of the mark.
      int Frame = Framed ? 2 * S->Marks()->Frame()->Width() : 0;
      H = C.FontHeight() + S->Marks()->ArrowLength() + Frame;
      W = C.TextWidth("W") + Chart.WidestMarkWidth() + S->Marks()->ArrowLength() + Frame;
    };
    Draw();
    SCOPED_TRACE(Framed);
    // Besides showing that the two margins differ, so that swapping them would be noticed, this
    // fails if the hook never ran and left both at 0.
    ASSERT_GT(W, H);
    const TRect P = Chart.PlotRect;
    TRect Expected{P.Left + W, P.Top + H, P.Right - W, P.Bottom - H};
    // The odd pixel is taken off after the margins, again at the right and bottom.
    Expected.Right -= Expected.Width() % 2;
    Expected.Bottom -= Expected.Height() % 2;
    EXPECT_EQ(S->CircleBounds, Expected);
  }
}

TEST_F(PieFixture, EveryPieMakesRoomForTheWidestMarkOfAllPiesInItsOwnFont) {
  // Twice: pies whose marks have different fonts, and pies of one font with a mark added while
  // the chart draws, after the first pie made its room.
  for (bool AddWhileDrawing : {false, true}) {
    SCOPED_TRACE(AddWhileDrawing);
    auto* A = Add();
    auto* B = Add();
    A->Add(1, "short");
    A->Add(2, "a much longer mark");
    B->Add(3, "mid-sized");
    // A is drawn first, so its room is settled before the new mark exists, while B is measured
    // after it was added. A width kept from A's measuring would make B's circle too wide.
    if (AddWhileDrawing)
      A->AfterDrawValues = [&](TObject*) { B->Add(4, "the longest of them all"); };
    else
      B->Marks()->Font()->SetSize(12);
    std::map<TPieSeries*, TRect> Expected;
    for (TPieSeries* S : {A, B}) {
      // S is captured by value because it is the loop variable; each hook must keep the pie it was
      // made for. Expected is filled per pie just before that pie draws its values.
      S->BeforeDrawValues = [this, S, A, B, &Expected](TObject*) {
        // Measured here one text at a time, in this pie's font, over the marks of both pies.
        Chart.AssignCanvasFont(*S->Marks()->Font());
        TVexCanvas3D& C = *Chart.Canvas();
        int Widest = 0;
        // The marks of both pies are measured, but in the font of the pie that is making room. The
        // same text can therefore count with different widths for A and B.
        for (TPieSeries* P : {A, B})
          for (int I = 0; I < P->Count(); ++I)
            for (const std::string& Line : SplitMarkText(P->MarkText(I)))
              Widest = std::max(Widest, C.TextWidth(Line));
        const int Frame = S->Marks()->Frame()->Visible() ? 2 * S->Marks()->Frame()->Width() : 0;
        const int H = C.FontHeight() + S->Marks()->ArrowLength() + Frame;
        const int W = C.TextWidth("W") + Widest + S->Marks()->ArrowLength() + Frame;
        const TRect P = Chart.PlotRect;
        TRect R{P.Left + W, P.Top + H, P.Right - W, P.Bottom - H};
        R.Right -= R.Width() % 2;
        R.Bottom -= R.Height() % 2;
        Expected[S] = R;
      };
    }
    // The picture is large so that the long marks at both sides still leave a real circle. The
    // assertion below stops the test if the smallest possible circle would hide the difference.
    Draw({0, 0, 1000, 500});
    ASSERT_GT(Expected[B].Width(), 4);
    EXPECT_EQ(A->CircleBounds, Expected[A]);
    EXPECT_EQ(B->CircleBounds, Expected[B]);
    // Without this check the test would also pass if both cases happened to give the two pies the
    // same room.
    EXPECT_NE(A->CircleBounds, B->CircleBounds);
    // The hooks refer to variables of this round, so the pies must not be drawn again. It also
    // keeps their marks out of the second round's widths.
    A->SetParentChart(nullptr);
    B->SetParentChart(nullptr);
  }
}

TEST_F(PieFixture, CircledPiesAreRoundAndCustomRadiiAreKept) {
  auto* S = Add({1, 2});
  S->Marks()->SetVisible(false);
  S->SetCircled(true);
  // A wide and a tall picture: the shorter side sets the radius, the centre stays.
  for (TRect Picture : {TRect{0, 0, 400, 300}, TRect{0, 0, 300, 400}}) {
    Draw(Picture);
    const TRect P = Chart.PlotRect;
    // Half the shorter side becomes both radii. For a plot rectangle of 340 x 260 that would be
    // 130, leaving room at the left and right.
    int R = std::min(P.Width(), P.Height()) / 2;
    EXPECT_EQ(S->XRadius, R);
    EXPECT_EQ(S->YRadius, R);
    EXPECT_EQ(S->CircleBounds.Width(), S->CircleBounds.Height());
    // One pixel of tolerance covers the halves lost by integer division when a side is odd.
    EXPECT_NEAR(S->CircleCentreX, (P.Left + P.Right) / 2, 1);
    EXPECT_NEAR(S->CircleCentreY, (P.Top + P.Bottom) / 2, 1);
  }
  S->SetCircled(false);
  S->SetCustomXRadius(50);
  S->SetCustomYRadius(30);
  Draw();
  EXPECT_EQ(S->XRadius, 50);
  EXPECT_EQ(S->YRadius, 30);
  // The published width and height are twice the custom radii: 2 * 50 and 2 * 30. The bounds are
  // laid evenly around the centre, whatever the size of the plot rectangle.
  EXPECT_EQ(S->CircleWidth, 100);
  EXPECT_EQ(S->CircleHeight, 60);
  EXPECT_EQ(S->CircleBounds, (TRect{S->CircleCentreX - 50, S->CircleCentreY - 30, S->CircleCentreX + 50,
                                    S->CircleCentreY + 30}));
  ASSERT_FALSE(Pies().empty());
  EXPECT_EQ(Pies()[0]->Rect, S->CircleBounds);
}

TEST_F(PieFixture, ACircleTooSmallDrawsNoSlices) {
  auto* S = Add({1, 2});
  S->Marks()->SetVisible(false);
  Draw({0, 0, 4, 4});
  // The margins would leave less than this, perhaps even negative sides, so the circle is held at
  // 4 pixels or more. Code that divides by the radii then has something to divide by.
  EXPECT_GE(S->CircleWidth, 4);
  EXPECT_GE(S->CircleHeight, 4);
  EXPECT_TRUE(Pies().empty());
  // A radius of 2 makes the circle 4 pixels wide. The picture is large again, so this shows that
  // one side at the lower limit is enough to leave the slices out.
  S->SetCustomXRadius(2);
  Draw();
  EXPECT_TRUE(Pies().empty());
}

// ---- angles -------------------------------------------------------------------------------------

TEST_F(PieFixture, SlicesShareTheCircleByAbsoluteValue) {
  // One pie and the shares it must get. In the first row the total is 8, so the slices end at 1/8,
  // 4/8 and 8/8. In the row with NaN the total is 4: the middle value adds nothing, and both its
  // ends lie at 2/4.
  struct TCase {
    std::vector<double> Values;
    std::vector<double> Starts, Ends;  // fractions of the circle
  };
  const TCase Cases[] = {
      {{1, 3, 4}, {0, 0.125, 0.5}, {0.125, 0.5, 1}},
      {{1, 3, -4}, {0, 0.125, 0.5}, {0.125, 0.5, 1}},  // a negative value takes its size
      {{2, NaN, 2}, {0, 0.5, 0.5}, {0.5, 0.5, 1}},     // a value that is not a number: an empty slice
      {{0, 0}, {0, 0}, {1, 1}},                        // nothing to share: each slice is the whole
      {{7}, {0}, {1}},
  };
  for (const TCase& C : Cases) {
    auto* S = Add();
    S->Marks()->SetVisible(false);
    for (double V : C.Values) S->Add(V);
    Draw();
    // An empty slice keeps its entry, so a point's index is also the index of its angles.
    ASSERT_EQ(S->Angles().Count(), static_cast<int>(C.Ends.size()));
    for (size_t I = 0; I < C.Ends.size(); ++I) {
      const TPieAngle& A = S->Angles().Angle(static_cast<int>(I));
      SCOPED_TRACE(testing::Message() << C.Values.size() << " values, slice " << I);
      EXPECT_DOUBLE_EQ(A.StartAngle, C.Starts[I] * 2 * Pi);
      EXPECT_DOUBLE_EQ(A.EndAngle, C.Ends[I] * 2 * Pi);
      EXPECT_DOUBLE_EQ(A.MiddleAngle, (A.StartAngle + A.EndAngle) / 2);
    }
    // The last slice closes the circle exactly.
    EXPECT_EQ(S->Angles().Angle(S->Count() - 1).EndAngle, 2 * Pi);
    // The pie stays alive in Owned but leaves the chart, so the next case draws its own pie alone.
    S->SetParentChart(nullptr);
  }
}

// ---- 2D slices ----------------------------------------------------------------------------------

TEST_F(PieFixture, In2DEachSliceStartsWhereThePreviousOneEnded) {
  // The total is 4, so the slices end at a quarter, at half and at the full circle.
  auto* S = Add({1, 1, 2});
  S->Marks()->SetVisible(false);
  S->PiePen()->SetColor(clBlue);
  for (int Rotation : {0, 90}) {
    S->SetRotationAngle(Rotation);
    Draw();
    SCOPED_TRACE(Rotation);
    auto P = Pies();
    ASSERT_EQ(P.size(), 3u);
    // In a pie record Points[0] is where the slice starts and Points[1] where it ends, both on the
    // rim.
    EXPECT_EQ(P[0]->Points[0], S->AngleToPos(0, S->XRadius, S->YRadius));
    for (size_t I = 0; I < P.size(); ++I) {
      EXPECT_EQ(P[I]->Rect, S->CircleBounds);
      EXPECT_EQ(P[I]->Points[1],
                S->AngleToPos(S->Angles().Angle(static_cast<int>(I)).EndAngle, S->XRadius, S->YRadius));
      if (I > 0) {
        // Neighbours share the same pixel. Rounding each start on its own could leave a gap or an
        // overlap of a pixel between two slices.
        EXPECT_EQ(P[I]->Points[0], P[I - 1]->Points[1]);
      }
      EXPECT_EQ(P[I]->Brush.Color, PaletteColor(static_cast<int>(I)));
      EXPECT_EQ(P[I]->Brush.Style, bsSolid);
      EXPECT_EQ(P[I]->Pen.Color, clBlue);
    }
    // The last slice must end on the pixel where the first began, or a sliver of the background
    // would show.
    EXPECT_EQ(P[2]->Points[1], P[0]->Points[0]);
  }
  // Rotated by 90 degrees the first slice starts at 12 o'clock.
  EXPECT_EQ(Pies()[0]->Points[0], (TPoint{S->CircleCentreX, S->CircleCentreY - S->YRadius}));
}

TEST_F(PieFixture, SlicesTooThinForAPixelAreLeftOutButAWholeCircleIsDrawn) {
  // A thin slice and a whole circle look alike to the device: both start and end on the same
  // pixel. The choice must therefore rest on the angle between them. The slice of 1 among two of a
  // million spans about 3 millionths of a radian and is left out; the single value 5 spans the
  // full turn and is drawn.
  struct TCase {
    std::vector<double> Values;
    std::vector<int> Drawn;  // the slices drawn, by their colour index
  };
  const TCase Cases[] = {
      {{1e6, 1, 1e6}, {0, 2}},  // the device would draw the thin one as a whole ellipse
      {{0, 5, 0}, {1}},
      {{5}, {0}},        // one slice is the whole circle
      {{0, 0}, {0, 1}},  // and so is each of a pie without a total
  };
  for (const TCase& C : Cases) {
    auto* S = Add();
    S->Marks()->SetVisible(false);
    for (double V : C.Values) S->Add(V);
    Draw();
    auto P = Pies();
    ASSERT_EQ(P.size(), C.Drawn.size()) << C.Values.size() << " values";
    // The records carry no point index, so the palette colour tells which slices were drawn.
    for (size_t I = 0; I < P.size(); ++I) EXPECT_EQ(P[I]->Brush.Color, PaletteColor(C.Drawn[I]));
    S->SetParentChart(nullptr);
  }
}

TEST_F(PieFixture, ANullPointLeavesItsSliceEmpty) {
  auto* S = Add({1});
  // The null point still holds the value 1, which counts in the total of 1 + 1 + 2. Its share,
  // from 0.25 to 0.5 of the circle, stays open instead of being spread over the others.
  S->AddNullXY(1, 1);
  S->Add(2);
  S->Marks()->SetVisible(false);
  Draw();
  auto P = Pies();
  ASSERT_EQ(P.size(), 2u);
  EXPECT_EQ(P[0]->Points[1], S->AngleToPos(0.25 * 2 * Pi, S->XRadius, S->YRadius));
  // The slice after the gap starts where the null point's slice would have ended.
  EXPECT_EQ(P[1]->Points[0], S->AngleToPos(0.5 * 2 * Pi, S->XRadius, S->YRadius));
  EXPECT_EQ(P[1]->Points[1], P[0]->Points[0]);
}

TEST_F(PieFixture, PatternsByIndexAndAHatchedSecondCoatBeyondTheFirstSixteen) {
  auto* S = Add();
  S->Marks()->SetVisible(false);
  // Eighteen equal slices go two past the first sixteen. That makes 16 single coats and 2 * 2
  // coats for the rest, 20 records in all.
  for (int I = 0; I < 18; ++I) S->Add(1);
  S->SetColorEachPoint(false);
  S->SetSeriesColor(clDefaultColor);
  const TColor Back = ColorValue(0x00204060);  // not among the slice colours
  S->SetCircleBackColor(Back);
  Draw();
  auto P = Pies();
  // Slices 16 and 17 have no colour of their own: each gets a second, hatched coat over the same
  // slice, in the circle's back colour.
  ASSERT_EQ(P.size(), 20u);
  // These are record positions, not slices: slice 16 fills records 16 and 17, slice 17 records 18
  // and 19. Both coats must have the same end points, or the hatching would not cover its slice.
  for (size_t I : {16u, 18u}) {
    EXPECT_EQ(P[I]->Brush.Style, bsSolid);
    EXPECT_EQ(P[I + 1]->Brush.Style, bsDiagCross);
    EXPECT_EQ(P[I + 1]->Brush.Color, Back);
    EXPECT_EQ(P[I + 1]->Points, P[I]->Points);
  }
  EXPECT_EQ(P[19]->Points[1], P[0]->Points[0]);

  // With patterns switched on a slice has one coat, hatched by its index, so the count falls back
  // to one record per slice.
  S->SetUsePatterns(true);
  S->SetColorEachPoint(true);
  Draw();
  P = Pies();
  ASSERT_EQ(P.size(), 18u);
  for (size_t I = 0; I < P.size(); ++I) {
    EXPECT_EQ(P[I]->Brush.Style, TCustomChart::PointPattern(static_cast<int>(I))) << I;
    EXPECT_EQ(P[I]->Brush.Color, PaletteColor(static_cast<int>(I))) << I;
    // Hatches are laid on the circle's back colour.
    EXPECT_EQ(P[I]->BackMode, OPAQUE) << I;
    // With an opaque background the gaps between the hatch lines are filled with this colour;
    // otherwise what lies under the slice would show through.
    EXPECT_EQ(P[I]->BackColor, Back) << I;
  }
}

// ---- explosion ----------------------------------------------------------------------------------

TEST_F(PieFixture, ExplodeBiggestMovesTheLargestSliceOutAndShrinksTheCircle) {
  // The total is 80, so the slice of 50 runs from 1/8 to 6/8 of the circle and its middle is at
  // 157.5 degrees. It moves left and slightly up, so both directions of the shift are tested.
  auto* S = Add({10, 50, 20});
  S->Marks()->SetVisible(false);
  Draw();
  // The radii without explosion are kept, as the expected shrinking is computed from them.
  const int XR0 = S->XRadius, YR0 = S->YRadius;
  S->SetExplodeBiggest(30);
  // The setter finds the biggest slice at once, without waiting for a drawing.
  EXPECT_EQ(S->ExplodedSlices().Value(0), 0);
  EXPECT_EQ(S->ExplodedSlices().Value(1), 30);
  Draw();
  // The slice moves out along its middle; the circle shrinks by half of that on each side.
  const double M = S->Angles().Angle(1).MiddleAngle;
  // With a radius of 100 the sum would be: 0.924 * 100 * 0.3 is 27.7, rounded to 28, of which
  // half, 14, is taken off, leaving 86. The vertical radius loses less, as the sine of 157.5
  // degrees is just 0.383.
  EXPECT_EQ(S->XRadius, XR0 - RoundInt(std::fabs(std::cos(M)) * XR0 * 0.3) / 2);
  EXPECT_EQ(S->YRadius, YR0 - RoundInt(std::fabs(std::sin(M)) * YR0 * 0.3) / 2);
  // The shift is taken from the radii already shrunk, not from the first ones. Using XR0 and YR0
  // here would move the slice too far.
  const int DX = RoundInt(S->XRadius * 0.3 * std::cos(M)), DY = RoundInt(S->YRadius * 0.3 * std::sin(M));
  ASSERT_NE(DX, 0);
  ASSERT_NE(DY, 0);
  auto P = Pies();
  ASSERT_EQ(P.size(), 3u);
  const TRect& B = S->CircleBounds;
  EXPECT_EQ(P[0]->Rect, B);
  // Y is subtracted because the sine points up while the screen's Y points down.
  EXPECT_EQ(P[1]->Rect, (TRect{B.Left + DX, B.Top - DY, B.Right + DX, B.Bottom - DY}));
  EXPECT_EQ(P[1]->Points[0], (TPoint{P[0]->Points[1].X + DX, P[0]->Points[1].Y - DY}));
  EXPECT_EQ(P[2]->Rect, B);
  // The slice after the exploded one starts at the place on the circle itself, not at the shifted
  // end of its neighbour, so the explosion does not carry over to it.
  EXPECT_EQ(P[2]->Points[0], S->AngleToPos(S->Angles().Angle(1).EndAngle, S->XRadius, S->YRadius));

  // The percent stays with its slice when points come and go.
  S->Delete(0);
  EXPECT_EQ(S->ExplodedSlices().Value(0), 30);
  S->AddXY(-5, 1);  // lands first among the ascending X values
  EXPECT_EQ(S->ExplodedSlices().Value(0), 0);
  EXPECT_EQ(S->ExplodedSlices().Value(1), 30);
}

TEST(PieExplodedSlices, ReadsPastTheEndGiveZeroAndWritesExtendTheList) {
  TPieSeries S(nullptr);
  TExplodedSlices& E = S.ExplodedSlices();
  EXPECT_EQ(E.Value(3), 0);
  EXPECT_EQ(E.Value(-1), 0);
  // Writing to index 3 of an empty list makes it four long, with 0 in the three places before it.
  E.SetValue(3, 15);
  EXPECT_EQ(E.Count(), 4);
  EXPECT_EQ(E.Value(2), 0);
  EXPECT_EQ(E.Value(3), 15);
  EXPECT_THROW(E.SetValue(-1, 5), EListError);
  // An empty pie has no biggest slice to move out (a pie read from a stream gets the setting
  // before its points).
  TPieSeries Empty(nullptr);
  Empty.SetExplodeBiggest(30);
  EXPECT_EQ(Empty.ExplodeBiggest(), 30);
  EXPECT_EQ(Empty.ExplodedSlices().Count(), 0);
  // Clearing the points clears the percents.
  S.Add(1);
  S.Clear();
  EXPECT_EQ(E.Count(), 0);
}

TEST(PieExplodedSlices, PercentsPastTheEndMoveOnWithPointsAddedAsABlock) {
  // Both pies get the same points, one at a time and as a block. The single additions serve as the
  // standard for the block.
  TPieSeries One(nullptr), Bulk(nullptr);
  for (TPieSeries* S : {&One, &Bulk}) {
    S->Add(1);
    S->Add(2);
    S->ExplodedSlices().SetValue(4, 30);  // written before the slice exists
  }
  const std::vector<double> X{2, 3, 4}, Y{5, 6, 7};
  for (size_t I = 0; I < X.size(); ++I) One.AddXY(X[I], Y[I]);
  Bulk.AddXY(X, Y);
  ASSERT_EQ(Bulk.ExplodedSlices().Count(), One.ExplodedSlices().Count());
  for (int I = 0; I < One.ExplodedSlices().Count(); ++I)
    EXPECT_EQ(Bulk.ExplodedSlices().Value(I), One.ExplodedSlices().Value(I)) << I;
  // The percent waited at index 4 while there were two points. Each of the three new points goes
  // in at or before it, at 2, 3 and 4, and pushes it one on: 5, 6 and finally 7.
  EXPECT_EQ(Bulk.ExplodedSlices().Value(7), 30);
}

TEST_F(PieFixture, In3DSlicesFillTheSeriesDepthAndExplodedOnesGoFromBackToFront) {
  Chart.SetView3D(true);
  auto* S = Add({3, 1, 4, 1, 5, 9, 2, 6});
  S->Marks()->SetVisible(false);
  S->SetRotationAngle(20);
  Draw();
  auto Slices = Calls("PieSlice3D");
  ASSERT_EQ(Slices.size(), 8u);
  const double Rot = S->RotationRadians();
  for (size_t I = 0; I < Slices.size(); ++I) {
    const TSpyCall& C = Slices[I];
    const TPieAngle& A = S->Angles().Angle(static_cast<int>(I));
    // Before anything is exploded, the calls come in point order. The two flags at the end are the
    // dark sides, on by default, and the sides between slices, which are hidden as long as the
    // slices touch.
    EXPECT_EQ(C.Args, (std::vector<int>{S->CircleCentreX, S->CircleCentreY, S->XRadius, S->YRadius,
                                        S->DepthStart, S->DepthEnd, true, false}))
        << I;
    // The canvas gets the angles with the rotation already added, and they are not brought back
    // below a full turn.
    EXPECT_DOUBLE_EQ(C.Reals[0], A.StartAngle + Rot);
    EXPECT_DOUBLE_EQ(C.Reals[1], A.EndAngle + Rot);
  }
  EXPECT_GT(S->DepthEnd, S->DepthStart);

  S->SetDark3D(false);
  S->ExplodedSlices().SetValue(5, 20);
  Draw();
  Slices = Calls("PieSlice3D");
  ASSERT_EQ(Slices.size(), 8u);
  // Which slice each call drew, by its start angle; and its distance from 12 o'clock.
  auto Distance = [&](int I) {
    double C = std::fmod(S->Angles().Angle(I).MiddleAngle + Rot, 2 * Pi);
    double D = std::fabs(C - Pi / 2);
    return std::min(D, 2 * Pi - D);
  };
  std::vector<int> Order;
  for (const TSpyCall& C : Slices) {
    // A call is matched to its slice by an exact comparison. This works because the slices all
    // have a size, so no two start alike, and the sum is formed as it is for the canvas.
    for (int I = 0; I < S->Count(); ++I)
      if (C.Reals[0] == S->Angles().Angle(I).StartAngle + Rot) Order.push_back(I);
    EXPECT_FALSE(static_cast<bool>(C.Args[6]));  // no dark sides
    EXPECT_TRUE(static_cast<bool>(C.Args[7]));   // the sides between slices show
  }
  ASSERT_EQ(Order.size(), 8u);
  EXPECT_EQ(std::set<int>(Order.begin(), Order.end()).size(), 8u);
  // The slices near 12 o'clock lie at the back and must be drawn first, so that nearer ones cover
  // them. The tiny allowance is for slices equally far away on the left and right.
  for (size_t K = 1; K < Order.size(); ++K) EXPECT_LE(Distance(Order[K - 1]), Distance(Order[K]) + 1e-9) << K;
  // The exploded slice is moved along its middle.
  auto It = std::find(Order.begin(), Order.end(), 5);
  const TSpyCall& E = Slices[static_cast<size_t>(It - Order.begin())];
  double M = S->Angles().Angle(5).MiddleAngle + Rot;
  // Both the centre and the angles go into the call, so exploding shifts the centre by 20 percent
  // of each radius and leaves the angles alone.
  EXPECT_EQ(E.Args[0], S->CircleCentreX + RoundInt(S->XRadius * 0.2 * std::cos(M)));
  EXPECT_EQ(E.Args[1], S->CircleCentreY - RoundInt(S->YRadius * 0.2 * std::sin(M)));
}

// ---- the Other slice ----------------------------------------------------------------------------

TEST_F(PieFixture, SmallSlicesAreGroupedIntoOneOtherSlice) {
  auto* S = Add();
  S->Marks()->SetVisible(false);
  const std::pair<double, const char*> Points[] = {{50, "A"}, {30, "B"}, {15, "C"}, {3, "D"}, {2, "E"}};
  // The values add up to 100, so they are also percents. D and E are below 10 percent and form a
  // slice of 3 + 2.
  for (auto [V, L] : Points) S->Add(V, L);
  S->OtherSlice()->SetStyle(poBelowPercent);
  S->OtherSlice()->SetValue(10);
  // The second drawing starts with the Other slice already among the points. It must neither be
  // counted in the total nor get a second one beside it.
  for (int Drawing = 0; Drawing < 2; ++Drawing) {
    Draw();
    SCOPED_TRACE(Drawing);
    ASSERT_EQ(S->Count(), 6);
    EXPECT_EQ(S->GetXLabel(5), "Other");
    EXPECT_EQ(S->YValues()->Value(5), 5);
    // The largest 32-bit integer as X value keeps the slice last among the ascending X values.
    EXPECT_EQ(S->XValues()->Value(5), 2147483647.0);
    for (int I : {0, 1, 2}) EXPECT_EQ(S->XValues()->Value(I), I);
    for (int I : {3, 4}) EXPECT_TRUE(S->IsGrouped(I)) << I;
    // Shares are of the points before grouping.
    EXPECT_EQ(S->YValues()->AbsTotal(), 100);
    // The total stays at 100. If the slice were added to the points it stands for, the total would
    // be 105 and the share too small.
    EXPECT_EQ(S->PercentText(5, false), "5 %");
    // Grouped points remain in the series but get an empty slice, so four pies are drawn: A, B, C
    // and Other.
    EXPECT_EQ(S->Angles().Angle(3).StartAngle, S->Angles().Angle(3).EndAngle);
    EXPECT_DOUBLE_EQ(S->Angles().Angle(5).EndAngle - S->Angles().Angle(5).StartAngle, 0.05 * 2 * Pi);
    EXPECT_EQ(Pies().size(), 4u);
  }
  // The legend lists the points that are not grouped.
  EXPECT_EQ(S->CountLegendItems(), 4);
  // Legend items skip the grouped points: item 3 leads past indexes 3 and 4 to the Other slice at
  // 5. An item beyond the list, such as 9, comes back unchanged.
  EXPECT_EQ(S->LegendToValueIndex(2), 2);
  EXPECT_EQ(S->LegendToValueIndex(3), 5);
  EXPECT_EQ(S->LegendToValueIndex(9), 9);
  Chart.Legend()->SetVisible(true);
  EXPECT_NE(Chart.Legend()->LegendItemText(3).find("Other"), std::string::npos);

  // Without grouping the Other slice goes at the next drawing.
  S->OtherSlice()->SetStyle(poNone);
  Draw();
  EXPECT_EQ(S->Count(), 5);
  // The points that were grouped get their index back as X value, so nothing of the grouping is
  // left behind.
  for (int I = 0; I < 5; ++I) EXPECT_EQ(S->XValues()->Value(I), I);
  EXPECT_EQ(S->CountLegendItems(), 5);
}

TEST_F(PieFixture, TheOtherSliceGroupsByValueOrPercent) {
  // The first row groups 3 and 2, both below 4. With a limit of 2.5 one point is enough to make an
  // Other slice. In the NaN row 1 of 51 is about 2 percent and is grouped, while the NaN must not
  // spoil the sum.
  struct TCase {
    TPieOtherStyle Style;
    double Value;
    std::vector<double> Points;
    int Count;     // after drawing
    double Other;  // the Other slice's value, 0 when there is none
  };
  const TCase Cases[] = {
      {poBelowValue, 4, {50, 30, 15, 3, 2}, 6, 5},
      {poBelowValue, 2.5, {50, 30, 15, 3, 2}, 6, 2},
      {poBelowValue, 1, {50, 30, 15, 3, 2}, 5, 0},
      {poBelowPercent, 10, {0, 0, 0}, 3, 0},  // no total: no shares to compare
      {poBelowPercent, 10, {NaN, 50, 1}, 4, 1},
      {poBelowValue, 10, {0, 0}, 2, 0},  // grouped into nothing: no slice for it
  };
  for (const TCase& C : Cases) {
    auto* S = Add();
    S->Marks()->SetVisible(false);
    for (double V : C.Points) S->Add(V);
    S->OtherSlice()->SetStyle(C.Style);
    S->OtherSlice()->SetValue(C.Value);
    Draw();
    SCOPED_TRACE(testing::Message() << "style " << C.Style << " value " << C.Value);
    ASSERT_EQ(S->Count(), C.Count);
    if (C.Other != 0) {
      EXPECT_EQ(S->YValues()->Value(C.Count - 1), C.Other);
    }
    S->SetParentChart(nullptr);
  }
}

TEST_F(PieFixture, TheOtherSliceIsRebuiltWithoutEventsNotificationsOrRepaints) {
  auto* S = Add({50, 30, 15, 3, 2});
  S->OtherSlice()->SetStyle(poBelowPercent);
  S->OtherSlice()->SetValue(10);
  int Added = 0;
  // Set after the five points were added, so any call counted here could come just from the Other
  // slice.
  S->OnAfterAdd = [&](TChartSeries*, int) { ++Added; };
  S->OnBeforeAdd = [](TChartSeries*) { return false; };  // refuses every point added from outside
  auto* Copy = Add<TChartSeries>();
  // The copy follows S as its data source. A notification from the rebuilding would bring the
  // sixth point over to it.
  Copy->SetDataSource(S);
  ASSERT_EQ(Copy->Count(), 5);
  Chart.Repaints = 0;
  // Two drawings, as the second has to take the old Other slice out as well as put the new one in.
  Draw();
  Draw();
  EXPECT_EQ(S->Count(), 6);
  EXPECT_EQ(S->YValues()->AbsTotal(), 100);
  EXPECT_EQ(Added, 0);
  EXPECT_EQ(Copy->Count(), 5);
  // A repaint asked for while drawing would lead to another drawing, and that one to the next.
  EXPECT_EQ(Chart.Repaints, 0);
}

TEST_F(PieFixture, ALargePieIsNumberedAndGroupedInOnePass) {
  // Every third slice is small; the numbering and the grouping leave the X statistics as a scan of
  // the values gives them.
  auto* S = Add();
  S->Marks()->SetVisible(false);
  const int N = 3000;
  // The X values are 5.5 apart, so none but the first equals its index and the numbering has to
  // replace them. With a limit of 2, the 1000 slices of value 1 are grouped.
  for (int I = 0; I < N; ++I) S->AddXY(5.5 * I, I % 3 == 0 ? 1 : 100);
  S->OtherSlice()->SetStyle(poBelowValue);
  S->OtherSlice()->SetValue(2);
  Draw();
  ASSERT_EQ(S->Count(), N + 1);
  double Total = 0;
  for (int I = 0; I < N; ++I) {
    const double Expected = I % 3 == 0 ? TPieSeries::GroupedX : I;
    ASSERT_EQ(S->XValues()->Value(I), Expected) << I;
    Total += Expected;
  }
  // The smallest, largest and total X value must be right after the values were changed in bulk.
  // They would be stale if the numbering changed the values without renewing them.
  EXPECT_EQ(S->XValues()->MinValue(), TPieSeries::GroupedX);
  EXPECT_EQ(S->XValues()->MaxValue(), TPieSeries::OtherSliceX);
  EXPECT_EQ(S->XValues()->Total(), Total + TPieSeries::OtherSliceX);
  EXPECT_EQ(S->YValues()->Value(N), N / 3);
  // 2000 ungrouped points and the Other slice: 2001 items.
  EXPECT_EQ(S->CountLegendItems(), 2 * N / 3 + 1);
}

// ---- marks --------------------------------------------------------------------------------------

TEST_F(PieFixture, MarksStandOffTheCircleOnTheSideOfTheirSlice) {
  auto* S = Add();
  for (const char* L : {"North-east", "North-west", "South-west", "South-east"}) S->Add(1, L);
  // Four equal slices turned by 10 degrees have their middles at 55, 145, 235 and 325 degrees.
  // Each lies inside the quarter its label names, none on an axis where the side would be in
  // doubt.
  S->SetRotationAngle(10);
  S->ExplodedSlices().SetValue(1, 50);
  int W = 0, FH = 0;
  S->AfterDrawValues = [&](TObject*) {
    W = Chart.Canvas()->TextWidth("W");
    FH = Chart.Canvas()->FontHeight();
  };
  Draw();
  ASSERT_GT(W, 0);
  for (int I = 0; I < 4; ++I) {
    SCOPED_TRACE(I);
    const TSeriesMarkPosition* P = S->Marks()->Positions().Position(I);
    ASSERT_NE(P, nullptr);
    double M = S->Angles().Angle(I).MiddleAngle;
    // A mark goes out with its exploded slice: slice 1 is moved by half of each radius, and its
    // arrow is measured from there.
    int Grow = I == 1 ? RoundInt(S->XRadius * 0.5) : 0, GrowY = I == 1 ? RoundInt(S->YRadius * 0.5) : 0;
    int RX = S->XRadius + Grow, RY = S->YRadius + GrowY;
    // The arrow ends one "W" and one text line outside the rim and starts 8 pixels inside it, so
    // it visibly touches the slice.
    EXPECT_EQ(P->ArrowEnd, S->AngleToPos(M, RX + W, RY + FH));
    EXPECT_EQ(P->ArrowStart, S->AngleToPos(M, RX - 8, RY - 8));
    bool Right = I == 0 || I == 3, Below = I >= 2;
    EXPECT_EQ(P->ArrowEnd.X > S->CircleCentreX, Right);
    // The box grows away from the circle. On the left its right edge meets the arrow end, and
    // above the centre its bottom edge does.
    EXPECT_EQ(P->BoxTopLeft.X, Right ? P->ArrowEnd.X : P->ArrowEnd.X - P->Width);
    EXPECT_EQ(P->BoxTopLeft.Y, Below ? P->ArrowEnd.Y : P->ArrowEnd.Y - P->Height);
  }
  // Grouped points have no mark.
  S->OtherSlice()->SetStyle(poBelowValue);
  S->OtherSlice()->SetValue(0.75);
  S->Add(0.5, "small");
  // Positions of the earlier drawing are thrown away, so those found below come from this drawing
  // alone.
  S->Marks()->ClearPositions();
  Draw();
  ASSERT_EQ(S->Count(), 6);
  ASSERT_TRUE(S->IsGrouped(4));
  EXPECT_EQ(S->Marks()->Positions().Position(4), nullptr);
  EXPECT_NE(S->Marks()->Positions().Position(5), nullptr);
  // In 3D the marks are drawn at the top of the slices.
  Chart.SetView3D(true);
  Draw();
  EXPECT_EQ(S->Marks()->DepthPosition, S->DepthEnd);
}

// ---- clicks -------------------------------------------------------------------------------------

TEST_F(PieFixture, ClicksFindTheSliceAtTheirAngleInsideTheCirclesBox) {
  auto* S = Add({1, 1, 1, 1});
  S->Marks()->SetVisible(false);
  Draw();
  const int CX = S->CircleCentreX, CY = S->CircleCentreY, RX = S->XRadius, RY = S->YRadius;
  // Offsets from the centre, with negative DY upwards. A point on the border between two slices,
  // such as 0, -5, belongs to the earlier one. Points exactly on the edge of the box, such as RX,
  // 0, are outside. Rotated by 90 degrees, the point just above 3 o'clock falls into the last
  // slice.
  struct {
    int DX, DY, Rotation, Slice;
  } const Cases[] = {
      {RX / 2, -1, 0, 0},        {-RX / 2, -1, 0, 1}, {-RX / 2, 1, 0, 2},   {RX / 2, 1, 0, 3},
      {RX - 1, -(RY - 1), 0, 0},  // the corner of the circle's box, outside the ellipse
      {-(RX - 1), RY - 1, 0, 2}, {0, -5, 0, 0},       {RX, 0, 0, -1},       {0, -RY, 0, -1},
      {RX + 5, 2, 0, -1},        {RX / 2, -1, 90, 3}, {-RX / 2, -1, 90, 0},
  };
  for (const auto& C : Cases) {
    // The rotation is changed without drawing again: clicks use the current rotation together with
    // the slice angles of the last drawing.
    S->SetRotationAngle(C.Rotation);
    EXPECT_EQ(S->Clicked(CX + C.DX, CY + C.DY), C.Slice) << C.DX << ", " << C.DY << " rotated " << C.Rotation;
  }
  // The angles are the last drawing's: points deleted since are not found, and nothing fails.
  S->SetRotationAngle(0);
  S->Delete(3);
  // The spot still lies in the old angles of slice 3, but that index no longer exists, so nothing
  // is reported.
  EXPECT_EQ(S->Clicked(CX + RX / 2, CY + 1), -1);
  EXPECT_EQ(S->Clicked(CX + RX / 2, CY - 1), 0);
  S->Clear();
  EXPECT_EQ(S->Clicked(CX + RX / 2, CY - 1), -1);
}

// ---- the chart around a pie ---------------------------------------------------------------------

TEST(PieChart, AxesWallsAndZoomAreOffWhileAPieIsShown) {
  TChart C(nullptr);
  // Off and On each join all the settings a pie changes. They are not opposites: if just some
  // settings had changed, both would be false and either check would fail.
  auto Off = [&] {
    return !C.AxisVisible() && !C.ClipPoints() && !C.View3DWalls() && !C.Frame()->Visible() &&
           C.BackWall()->Brush()->Style() == bsClear && !C.AllowZoom() && C.AllowPanning() == pmNone;
  };
  auto On = [&] {
    return C.AxisVisible() && C.ClipPoints() && C.View3DWalls() && C.Frame()->Visible() &&
           C.BackWall()->Brush()->Style() == bsSolid && C.AllowZoom() && C.AllowPanning() == pmBoth;
  };
  auto P = std::make_unique<TPieSeries>(nullptr);
  P->SetParentChart(&C);
  EXPECT_TRUE(Off());
  // The view from above and in front that circles are drawn in.
  EXPECT_FALSE(C.View3DOptions()->Orthogonal());
  EXPECT_EQ(C.View3DOptions()->Rotation(), 360);
  EXPECT_EQ(C.View3DOptions()->Elevation(), 315);
  EXPECT_EQ(C.View3DOptions()->Tilt(), 0);

  // Hiding the pie gives the chart its settings back just like taking it out or destroying it.
  P->SetActive(false);
  EXPECT_TRUE(On());
  P->SetActive(true);
  EXPECT_TRUE(Off());
  P->SetParentChart(nullptr);
  EXPECT_TRUE(On());
  P->SetParentChart(&C);
  EXPECT_TRUE(Off());
  P.reset();
  EXPECT_TRUE(On());
  EXPECT_EQ(C.SeriesCount(), 0);

  // While another pie is shown the chart stays as a pie needs it.
  auto A = std::make_unique<TPieSeries>(nullptr);
  auto B = std::make_unique<TPieSeries>(nullptr);
  A->SetParentChart(&C);
  B->SetParentChart(&C);
  // B is hidden but A is still shown, so the settings must not come back yet. They do when A goes,
  // although B is still in the chart.
  B->SetActive(false);
  EXPECT_TRUE(Off());
  A.reset();
  EXPECT_TRUE(On());
  // A pie that joins inactive leaves the chart as it is; one that moves on gives its chart back.
  B->SetParentChart(nullptr);
  B->SetParentChart(&C);
  EXPECT_TRUE(On());
  B->SetActive(true);
  TChart Other(nullptr);
  // The pie moves straight from one chart to the other, so both have to be dealt with in one call:
  // the old one restored, the new one switched off.
  B->SetParentChart(&Other);
  EXPECT_TRUE(On());
  EXPECT_FALSE(Other.AxisVisible());
  // Other is declared after B and is destroyed first, so B leaves it beforehand.
  B->SetParentChart(nullptr);

  // A chart being read keeps what its stream says.
  C.SetComponentStateFlag(csLoading, true);
  TPieSeries Loading(nullptr);
  Loading.SetParentChart(&C);
  EXPECT_TRUE(On());
  // The pie leaves while the loading flag is still set, so neither its coming nor its going
  // touches the settings.
  Loading.SetParentChart(nullptr);
  C.SetComponentStateFlag(csLoading, false);

  // A chart that frees its pies is left as it was.
  auto* Freed = new TPieSeries(nullptr);
  auto Holder = std::make_unique<TChart>(nullptr);
  Freed->SetParentChart(Holder.get());
  // No check follows: the test is that a chart can be destroyed while it still holds a shown pie.
  Holder.reset();
}

TEST_F(PieFixture, CircledAndCustomRadiiReachTheCircledSeriesOfAncestorClasses) {
  auto* A = Add({1});
  auto* B = Add({1});
  auto* Mine = Add<TMyPie>({1});
  auto* Plain = Add<TChartSeries>({1});
  Chart.Repaints = 0;
  A->SetCircled(true);
  // Two pies changed, but the chart is asked for a single repaint.
  EXPECT_EQ(Chart.Repaints, 1);
  EXPECT_TRUE(B->Circled());
  EXPECT_FALSE(Mine->Circled());  // its class is not one A's class derives from
  // TMyPie descends from TPieSeries, so from here the setting does reach A and B, against the
  // direction that failed above.
  Mine->SetCustomXRadius(40);
  Mine->SetCustomYRadius(20);
  for (TPieSeries* S : std::initializer_list<TPieSeries*>{A, B, Mine}) {
    EXPECT_EQ(S->CustomXRadius(), 40);
    EXPECT_EQ(S->CustomYRadius(), 20);
  }
  Mine->SetCircled(false);
  EXPECT_FALSE(A->Circled());
  EXPECT_FALSE(B->Circled());
  EXPECT_EQ(Plain->Count(), 1);  // a series without the settings is left alone
  Chart.Repaints = 0;
  // All the pies already hold 40, so nothing changes and nothing is repainted.
  A->SetCustomXRadius(40);
  EXPECT_EQ(Chart.Repaints, 0);
}

TEST_F(PieFixture, ACopyTakesThePieSettingsAndIsDrawnWithTheSameRotation) {
  auto* Src = Add();
  for (auto [V, L] : {std::pair{1.0, "a"}, {2.0, "b"}, {3.0, "c"}}) Src->Add(V, L);
  Src->Marks()->SetVisible(false);
  Src->SetRotationAngle(90);
  Src->SetCircled(true);
  Src->SetCustomXRadius(60);
  Src->SetCustomYRadius(50);
  Src->SetCircleBackColor(clAqua);
  Src->SetDark3D(false);
  Src->SetUsePatterns(true);
  Src->PiePen()->SetWidth(2);
  Src->SetExplodeBiggest(20);
  Src->OtherSlice()->SetStyle(poBelowValue);
  Src->OtherSlice()->SetText("Rest");
  Src->OtherSlice()->SetValue(1.5);
  Src->SetColorEachPoint(false);
  Draw();
  auto SrcPies = Pies();
  std::vector<std::vector<TPoint>> Expected;
  // The points are copied, not the record pointers, so they stay valid whatever is drawn later.
  for (auto* P : SrcPies) Expected.push_back(P->Points);

  TChart Other(nullptr);
  Other.SetView3D(false);
  Other.SetUseBuffer(false);
  Other.Legend()->SetVisible(false);
  TPieSeries Dst(nullptr);
  Dst.SetParentChart(&Other);
  Dst.Assign(Src);
  EXPECT_EQ(Dst.RotationAngle(), 90);
  EXPECT_DOUBLE_EQ(Dst.RotationRadians(), Pi / 2);
  EXPECT_TRUE(Dst.Circled());
  EXPECT_EQ(Dst.CustomXRadius(), 60);
  EXPECT_EQ(Dst.CustomYRadius(), 50);
  EXPECT_EQ(Dst.CircleBackColor(), clAqua);
  EXPECT_FALSE(Dst.Dark3D());
  EXPECT_TRUE(Dst.UsePatterns());
  EXPECT_EQ(Dst.PiePen()->Width(), 2);
  EXPECT_EQ(Dst.ExplodeBiggest(), 20);
  EXPECT_EQ(Dst.OtherSlice()->Style(), poBelowValue);
  EXPECT_EQ(Dst.OtherSlice()->Text(), "Rest");
  EXPECT_EQ(Dst.OtherSlice()->Value(), 1.5);
  // This one is not taken over: the source has it off, and the copy ends up with it on.
  EXPECT_TRUE(Dst.ColorEachPoint());
  EXPECT_EQ(Dst.Count(), Src->Count());

  TRecordingCanvas R(400, 300);
  R.SetFixedFontMetrics(true);
  // Same picture size and text metrics as in the fixture, so the points can be compared pixel by
  // pixel.
  Other.Draw(&R, {0, 0, 400, 300});
  auto DstPies = R.RecordsOf(rkPie);
  ASSERT_EQ(DstPies.size(), Expected.size());
  for (size_t I = 0; I < DstPies.size(); ++I) EXPECT_EQ(DstPies[I]->Points, Expected[I]) << I;
  // Turned by 90 degrees: the first slice starts at 12 o'clock.
  EXPECT_EQ(DstPies[0]->Points[0], (TPoint{Dst.CircleCentreX, Dst.CircleCentreY - Dst.YRadius}));
}

TEST_F(PieFixture, LegendSymbolsTakeTheCircleBackColourAndTheSlicePattern) {
  auto* S = Add({1, 1, 1});
  // Returns what the series makes of the two values passed in by reference: the symbol's back
  // colour and its brush style.
  auto Prepare = [&](int I) {
    TColor Back = clNone;
    TBrushStyle Style = bsSolid;
    S->PrepareLegendCanvas(I, Back, Style);
    return std::pair{Back, Style};
  };
  // The three colours are set from the weakest to the strongest: the chart's colour applies until
  // a back colour is set, and the circle's own back colour overrides both.
  Chart.SetColor(clSilver);
  EXPECT_EQ(Prepare(0).first, clSilver);
  Chart.SetBackColor(clGreen);
  EXPECT_EQ(Prepare(0).first, clGreen);
  S->SetCircleBackColor(clRed);
  EXPECT_EQ(Prepare(0).first, clRed);
  EXPECT_EQ(Prepare(2).second, bsSolid);
  S->SetUsePatterns(true);
  for (int I = 0; I < 3; ++I) EXPECT_EQ(Prepare(I).second, TCustomChart::PointPattern(I));
}

TEST_F(PieFixture, ThePieReportsTheAxesRangeAsItsOwn) {
  auto* S = Add({5, 500});
  Chart.BottomAxis()->SetMinMax(-3, 7);
  Chart.LeftAxis()->SetMinMax(2, 9);
  // The values 5 and 500 play no part in the range. A pie without a chart has no axes to ask and
  // reports 0.
  EXPECT_EQ(S->MinXValue(), -3);
  EXPECT_EQ(S->MaxXValue(), 7);
  EXPECT_EQ(S->MinYValue(), 2);
  EXPECT_EQ(S->MaxYValue(), 9);
  TPieSeries Alone(nullptr);
  Alone.Add(5);
  EXPECT_EQ(Alone.MaxYValue(), 0);
}

// ---- samples, gallery, editor -------------------------------------------------------------------

TEST_F(PieFixture, SampleValuesAreLabelledThingsAndTheGalleryPieIsRound) {
  auto* S = Add();
  EXPECT_EQ(S->NumSampleValues(), 8);
  // More values than labels: the names start again after the eighth, so points 8 and 9 are "Cars"
  // and "Phones".
  S->FillSampleValues(10);
  const char* Labels[] = {"Cars", "Phones", "Tables", "Monitors", "Lamps", "Keyboards", "Bikes", "Chairs"};
  ASSERT_EQ(S->Count(), 10);
  for (int I = 0; I < 10; ++I) {
    EXPECT_EQ(S->GetXLabel(I), Labels[I % 8]);
    double V = S->YValues()->Value(I);
    EXPECT_GE(V, 1);
    EXPECT_LE(V, 1000);
    EXPECT_EQ(V, std::floor(V));
    EXPECT_EQ(S->PointColor(I), clDefaultColor);
  }
  // The count must be refused before the old points are cleared, as all ten are still there
  // afterwards.
  EXPECT_THROW(S->FillSampleValues(0), Exception);
  EXPECT_EQ(S->Count(), 10);

  for (bool Is3D : {false, true}) {
    Chart.SetView3D(Is3D);
    // The argument tells whether the gallery shows the series as enabled. A disabled pie is drawn
    // in silver without a colour per slice. The points are replaced by the eight samples, and the
    // circle is made round in 2D but not in 3D.
    S->PrepareForGallery(false);
    EXPECT_EQ(S->Count(), 8);
    EXPECT_EQ(Chart.Chart3DPercent(), 75);
    EXPECT_EQ(S->Circled(), !Is3D);
    EXPECT_FALSE(Chart.View3DOptions()->Orthogonal());
    EXPECT_EQ(Chart.View3DOptions()->Rotation(), 0);
    EXPECT_EQ(Chart.View3DOptions()->Elevation(), 305);
    EXPECT_FALSE(S->ColorEachPoint());
    EXPECT_FALSE(S->Marks()->Visible());
    EXPECT_EQ(S->SeriesColor(), clSilver);
  }
  S->PrepareForGallery(true);
  EXPECT_TRUE(S->ColorEachPoint());
  EXPECT_EQ(S->GetEditorClass(), "TPieSeriesEditor");
}

// ---- streaming ----------------------------------------------------------------------------------

TEST(PieSeriesStream, DefaultsAreNotStoredAndSettingsTravelThroughTheStream) {
  ASSERT_NE(GetClass("TPieSeries"), nullptr);
  EXPECT_EQ(GetClass("TCircledSeries"), nullptr);  // no one creates the base by name

  // The form owns the chart and the series created with it, so nothing in this test deletes them.
  TComponent Form(nullptr);
  auto* Chart = new TChart(&Form);
  Chart->SetName("Chart1");
  auto* S = new TPieSeries(&Form);
  S->SetName("Series1");
  S->SetParentChart(Chart);
  EXPECT_EQ(S->XValues()->Name(), "");
  EXPECT_EQ(S->PieValues()->Name(), "Pie");
  EXPECT_TRUE(S->Marks()->Visible());
  EXPECT_EQ(S->Marks()->ArrowLength(), 8);
  EXPECT_FALSE(S->ClipToAxisRange);
  std::string Text = ComponentToText(*Chart);
  for (const char* Default : {"Dark3D", "ColorEachPoint", "RotationAngle", "Circled", "ExplodeBiggest",
                              "UsePatterns", "CircleBackColor", "OtherSlice.Style", "OtherSlice.Text"})
    EXPECT_EQ(Text.find(Default), std::string::npos) << Default << "\n" << Text;
  EXPECT_NE(Text.find("object Series1: TPieSeries"), std::string::npos) << Text;
  EXPECT_NE(Text.find("SeriesColor = "), std::string::npos) << Text;
  EXPECT_NE(Text.find("Marks.Visible = True"), std::string::npos) << Text;
  // The pie switched the axes off when it joined, and that state goes into the stream. A chart
  // being read therefore must not have its settings changed again by the arriving pie.
  EXPECT_NE(Text.find("AxisVisible = False"), std::string::npos) << Text;

  S->SetRotationAngle(45);
  S->SetCircled(true);
  S->SetCustomXRadius(70);
  S->SetDark3D(false);
  S->SetUsePatterns(true);
  S->SetColorEachPoint(false);
  S->SetCircleBackColor(clNavy);
  S->PiePen()->SetWidth(3);
  S->OtherSlice()->SetStyle(poBelowPercent);
  S->OtherSlice()->SetText("Rest");
  S->OtherSlice()->SetValue(2.5);
  for (double V : {10, 40, 20}) S->Add(V);
  // The points are there already, so the biggest slice, 40, gets its percent at once.
  S->SetExplodeBiggest(30);

  TComponent Form2(nullptr);
  TChart* Chart2 = test::ReadBackChart(*Chart, Form2);
  ASSERT_EQ(Chart2->SeriesCount(), 1);
  auto* S2 = dynamic_cast<TPieSeries*>(Chart2->GetSeries(0));
  ASSERT_NE(S2, nullptr);
  EXPECT_EQ(S2->RotationAngle(), 45);
  EXPECT_TRUE(S2->Circled());
  EXPECT_EQ(S2->CustomXRadius(), 70);
  EXPECT_FALSE(S2->Dark3D());
  EXPECT_TRUE(S2->UsePatterns());
  EXPECT_FALSE(S2->ColorEachPoint());
  EXPECT_EQ(S2->CircleBackColor(), clNavy);
  EXPECT_EQ(S2->PiePen()->Width(), 3);
  EXPECT_EQ(S2->OtherSlice()->Style(), poBelowPercent);
  EXPECT_EQ(S2->OtherSlice()->Text(), "Rest");
  EXPECT_EQ(S2->OtherSlice()->Value(), 2.5);
  EXPECT_EQ(S2->ExplodeBiggest(), 30);
  EXPECT_FALSE(Chart2->AxisVisible());
}

// ---- pictures -----------------------------------------------------------------------------------

TEST(PiePictures, DrawnPiesWithMarksKeepTheirSlicesAndMarksInThePicture) {
  struct TCase {
    const char* Name;
    bool Is3D;
    int Explode;
    bool Circled;
  } const Cases[] = {{"pie-2d", false, 0, false},
                     {"pie-2d-exploded", false, 25, true},
                     {"pie-3d", true, 0, false},
                     {"pie-3d-exploded", true, 25, false}};
  std::filesystem::create_directories(VEX_TEST_OUTPUT_DIR);
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TChart C(nullptr);
    C.SetUseBuffer(false);
    C.SetView3D(K.Is3D);
    C.SetColor(clWhite);
    TPieSeries S(nullptr);
    S.SetParentChart(&C);
    const std::pair<double, const char*> Points[] = {{50, "Cars"}, {30, "Phones"}, {15, "Tables"},
                                                     {3, "Lamps"}, {2, "Bikes"},   {25, "Chairs"}};
    for (auto [V, L] : Points) S.Add(V, L);
    // The biggest slice is "Cars" at index 0; a percent of 0 leaves it in place.
    S.SetExplodeBiggest(K.Explode);
    S.SetCircled(K.Circled);
    TBitmap B(500, 350);
    C.Draw(B.Canvas(), {0, 0, 500, 350});
    B.SaveToFile(std::string(VEX_TEST_OUTPUT_DIR) + "/" + K.Name + ".png");

    // Every slice shows its colour near the middle of its arc, inside the circle.
    for (int I = 0; I < S.Count(); ++I) {
      const TPieAngle& A = S.Angles().Angle(I);
      // The values add up to 125, so "Lamps" spans about 0.15 and "Bikes" about 0.1 radians; both
      // are skipped, while "Tables" with about 0.75 is checked.
      if (A.EndAngle - A.StartAngle < 0.3) continue;  // too thin to hit reliably
      TPoint P = S.AngleToPos(A.MiddleAngle, S.XRadius * 0.6, S.YRadius * 0.6);
      // In 3D the point is projected onto the front face of the pie, the one at DepthEnd, as that
      // is the face seen in the picture.
      if (K.Is3D) P = C.Canvas()->ProjectPoint(P.X, P.Y, S.DepthEnd);
      if (I == 0 && K.Explode) continue;  // moved out: checked through its mark below
      EXPECT_EQ(B.Pixel(P.X, P.Y), PaletteColor(I)) << I;
    }
    // Every mark box lies inside the picture (in 3D the box follows its projected arrow end).
    for (int I = 0; I < S.Count(); ++I) {
      const TSeriesMarkPosition* M = S.Marks()->Positions().Position(I);
      ASSERT_NE(M, nullptr) << I;
      TRect R = M->Bounds();
      if (K.Is3D) {
        // The stored box is in flat coordinates. It is shifted by as much as projection moves its
        // arrow end, without being scaled itself.
        TPoint E = C.Canvas()->ProjectPoint(M->ArrowEnd.X, M->ArrowEnd.Y, S.Marks()->DepthPosition);
        int DX = E.X - M->ArrowEnd.X, DY = E.Y - M->ArrowEnd.Y;
        R = {R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY};
      }
      EXPECT_GE(R.Left, 0) << I;
      EXPECT_GE(R.Top, 0) << I;
      EXPECT_LE(R.Right, 500) << I;
      EXPECT_LE(R.Bottom, 350) << I;
    }
    if (K.Circled) {
      EXPECT_EQ(S.XRadius, S.YRadius);
    }
    // The pie leaves the chart before the two local objects are destroyed at the end of the round.
    S.SetParentChart(nullptr);
  }
}

}  // namespace
}  // namespace vex
