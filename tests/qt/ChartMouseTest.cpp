// The chart and the mouse, driven through the widget that hosts it with Qt's test events, as the
// window system delivers them: clicks on the chart's parts and their events, the zoom rectangle on
// screen, zooming (animated too) and undoing, scrolling, the series' cursors, double clicks, the
// shift state, the wheel and the undo key, and clicks on data deleted after the last drawing.
#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "platform/graphics/Application.h"
#include "series/FastLineSeries.h"
#include "series/LineSeries.h"
#include "series/PieSeries.h"
#include "support/ScopedSetting.h"

namespace vex {
namespace {

constexpr int kWidth = 420, kHeight = 320;
constexpr double kValues[] = {20, 80, 35, 60, 90, 10, 50, 70, 30, 40};

// Runs the event loop until Done() holds or two seconds pass.
template <class F>
bool PumpUntil(F&& Done) {
  for (int I = 0; I < 400 && !Done(); ++I) QTest::qWait(5);
  return Done();
}

// The library-wide mouse settings, put back after each test.
struct TMouseSettings {
  TScopedSetting<TMouseButton> Zoom{ZoomButton}, Panning{PanningButton};
  TScopedSetting<TShiftState> ZoomShift{ZoomShiftState}, PanningShift{PanningShiftState};
  TScopedSetting<double> Divisor{AnimatedZoomDivisor};
  TScopedSetting<bool> Wheel{WheelZoom};
  TScopedSetting<double> WheelFactor{WheelZoomFactor};
  TScopedSetting<TKeyCode> UndoKey{UndoZoomKey};
};

struct TRange {
  double Min, Max;
  bool Automatic;
};

TRange RangeOf(const TCustomChartAxis& A) {
  return {A.Minimum(), A.Maximum(), A.Automatic()};
}

class ChartMouse : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    Host = std::make_unique<QWidget>();
    Host->resize(kWidth, kHeight);
    Chart = std::make_unique<TChart>(nullptr);
    Chart->SetBounds(0, 0, kWidth, kHeight);
    Chart->SetView3D(false);
    Chart->Title()->SetText({"Title"});
    Chart->Foot()->SetText({"Foot"});
    Chart->OnAfterDraw = [this](TObject*) {
      ++Draws;
      DrawnBottomMinimum.push_back(Chart->BottomAxis()->Minimum());
    };
    Points = Add<TPointSeries>("Points");
    Chart->AttachToWidget(Host.get());
    Host->show();
    W = Chart->HostWidget();
    ASSERT_TRUE(PumpUntil([&] { return Draws > 0; }));
  }
  void TearDown() override {
    Owned.clear();
    Chart.reset();
    Host.reset();
  }

  template <class S>
  S* Add(const std::string& Title) {
    auto* Series = new S(nullptr);
    Owned.emplace_back(Series);
    Series->SetTitle(Title);
    Series->SetParentChart(Chart.get());
    for (int I = 0; I < 10; ++I) Series->AddXY(I, kValues[I]);
    return Series;
  }
  // Draws now, so that the hit tests and axis pixels are those of the current data.
  void Redraw() {
    Chart->Repaint();
    QTest::qWait(1);
  }
  void Settle() {
    int Before = -1;
    // Lets any repaint that was asked for happen.
    while (Before != Draws) {
      Before = Draws;
      QTest::qWait(20);
    }
  }
  QPoint PointOf(const TChartSeries& S, int I) const { return {S.CalcXPos(I), S.CalcYPos(I)}; }
  TChartPartKind PartAt(QPoint P) {
    TChartClickedPart Part;
    Chart->CalcClickedPart({P.x(), P.y()}, Part);
    return Part.Kind;
  }
  // A point of the plot area where no series answers.
  QPoint PlotPoint() {
    const TRect& R = Chart->PlotRect;
    for (int Y = R.Top + 20; Y < R.Bottom; Y += 7)
      for (int X = R.Left + 20; X < R.Right; X += 7)
        if (PartAt({X, Y}) == partChartArea) return {X, Y};
    ADD_FAILURE() << "no free point in the plot area";
    return {};
  }

  void Press(QPoint P, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers M = {}) {
    QTest::mousePress(W, B, M, P);
  }
  void Release(QPoint P, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers M = {}) {
    QTest::mouseRelease(W, B, M, P);
  }
  // A move with a button held (QTest sends it to the widget as it is).
  void Drag(QPoint P) { QTest::mouseMove(W, P); }
  // A move with no button held, as the window system sends it to a widget that tracks the mouse.
  void Hover(QPoint P) {
    QMouseEvent E(QEvent::MouseMove, QPointF(P), W->mapToGlobal(QPointF(P)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(W, &E);
  }
  void DragFromTo(QPoint From, QPoint To, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers M = {}) {
    Press(From, B, M);
    Drag((From + To) / 2);
    Drag(To);
    Release(To, B, M);
  }
  // Sends a wheel turn of Notches notches at P; returns whether the widget used it.
  bool Wheel(QPoint P, int Notches) {
    QWheelEvent E(QPointF(P), W->mapToGlobal(QPointF(P)), QPoint(), QPoint(0, 120 * Notches), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(W, &E);
    return E.isAccepted();
  }
  // Sends a key press; returns whether the widget used it.
  bool Key(Qt::Key K) {
    QKeyEvent E(QEvent::KeyPress, K, Qt::NoModifier);
    QApplication::sendEvent(W, &E);
    return E.isAccepted();
  }
  QImage Screen() const { return W->grab().toImage(); }

  TMouseSettings Settings;
  std::unique_ptr<QWidget> Host;
  std::unique_ptr<TChart> Chart;
  std::vector<std::unique_ptr<TChartSeries>> Owned;
  TPointSeries* Points = nullptr;
  QWidget* W = nullptr;
  int Draws = 0;
  std::vector<double> DrawnBottomMinimum;
};

// ---- the parts and their events -----------------------------------------------------------------

TEST_F(ChartMouse, EachPartIsFoundWhereTheLastDrawingPutIt) {
  TChartAxis& Bottom = *Chart->BottomAxis();
  TChartAxis& Left = *Chart->LeftAxis();
  const TRect& T = Chart->Title()->TitleRect;
  const TRect& F = Chart->Foot()->TitleRect;
  const TRect& L = Chart->Legend()->LegendRect;
  struct Case {
    const char* What;
    QPoint At;
    TChartPartKind Kind;
    int ValueIndex;
    const void* Object;
  };
  const Case Cases[] = {
      {"a point", PointOf(*Points, 4), partSeries, 4, Points},
      {"the bottom axis", {Bottom.CenterPixel + 3, Bottom.AxisPixel + 2}, partAxis, -1, &Bottom},
      {"the left axis", {Left.AxisPixel - 2, Left.CenterPixel + 3}, partAxis, -1, &Left},
      {"the title", {(T.Left + T.Right) / 2, (T.Top + T.Bottom) / 2}, partTitle, -1, nullptr},
      {"the foot", {(F.Left + F.Right) / 2, (F.Top + F.Bottom) / 2}, partFoot, -1, nullptr},
      {"the plot area", PlotPoint(), partChartArea, -1, nullptr},
      {"the legend's first row", {L.Left + 4, L.Top + 2}, partLegend, 0, nullptr},
      {"a corner", {1, 1}, partNone, -1, nullptr},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TChartClickedPart Part;
    Chart->CalcClickedPart({C.At.x(), C.At.y()}, Part);
    EXPECT_EQ(Part.Kind, C.Kind);
    EXPECT_EQ(Part.ValueIndex, C.ValueIndex);
    const void* Object = C.Kind == partSeries ? static_cast<const void*>(Part.Series) : Part.Axis;
    EXPECT_EQ(Object, C.Object);
  }
  // In 3D each series answers in the plane of its depth slot's front: a point is found where the
  // projection of that plane put it on screen, for a series in a slot behind the first too.
  auto* Other = Add<TPointSeries>("Other");
  for (int I = 0; I < Other->Count(); ++I) Other->SetYValue(I, 5);
  Chart->SetView3D(true);
  Chart->SetChart3DPercent(60);
  Redraw();
  ASSERT_TRUE(Chart->View3DOptions()->Orthogonal());
  TChartSeries* Back = Points->DepthStart > Other->DepthStart ? static_cast<TChartSeries*>(Points) : Other;
  const int Index = Back == Points ? 4 : 2;
  ASSERT_GT(Back->DepthStart, 2 * Points->Pointer()->HorizSize());
  TPoint OnScreen =
      Chart->Canvas()->ProjectPoint(Back->CalcXPos(Index), Back->CalcYPos(Index), Back->DepthStart);
  TChartClickedPart Part;
  Chart->CalcClickedPart(OnScreen, Part);
  EXPECT_EQ(Part.Kind, partSeries);
  EXPECT_EQ(Part.Series, Back);
  EXPECT_EQ(Part.ValueIndex, Index);
  Other->SetActive(false);
  Chart->SetView3D(false);
  Redraw();

  // An inactive series is not searched; the plot area alone needs an active series.
  const QPoint Free = PlotPoint(), Point = PointOf(*Points, 4);
  Points->SetActive(false);
  Redraw();
  EXPECT_EQ(PartAt(Point), partNone);
  EXPECT_EQ(PartAt(Free), partNone);
}

TEST_F(ChartMouse, APressOnAPointFiresTheSeriesClickThenTheChartsAndStartsNoZoom) {
  std::vector<std::string> Log;
  Chart->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { Log.push_back("mouse down"); };
  Points->OnClick = [&](TChartSeries*, int I, TMouseButton, TShiftState, int, int) {
    Log.push_back("series " + std::to_string(I));
  };
  Chart->OnClickSeries = [&](TCustomChart*, TChartSeries* S, int I, TMouseButton, TShiftState, int, int) {
    Log.push_back(S->Title() + " in chart " + std::to_string(I));
  };
  Chart->OnClickBackground = [&](TCustomChart*, TMouseButton, TShiftState, int, int) { Log.push_back("bg"); };
  QPoint P = PointOf(*Points, 2);
  Press(P);
  EXPECT_EQ(Log, (std::vector<std::string>{"mouse down", "series 2", "Points in chart 2"}));
  EXPECT_FALSE(Chart->Zoom().IsActive);
  Drag(P + QPoint(60, 60));
  Release(P + QPoint(60, 60));
  EXPECT_TRUE(Chart->BottomAxis()->Automatic());
  EXPECT_FALSE(Chart->AxisScalesSaved());
  EXPECT_FALSE(Chart->SkipMouseAction);
}

// Every part's event, with handlers that keep the press and with handlers that clear
// SkipMouseAction to let it go on: then the press zooms, except on the legend, and reaches
// OnClickBackground once.
TEST_F(ChartMouse, EveryPartGetsItsEventAndOnlyAnUnkeptPressZooms) {
  std::vector<std::string> Log;
  bool Keep = true;
  auto Done = [&](const char* What) {
    Log.push_back(What);
    Chart->SkipMouseAction = Keep;
  };
  Chart->OnClickAxis = [&](TCustomChart*, TChartAxis* A, TMouseButton, TShiftState, int, int) {
    Done(A == Chart->BottomAxis() ? "bottom axis" : "other axis");
  };
  Chart->OnClickLegend = [&](TCustomChart*, TMouseButton, TShiftState, int, int) { Done("legend"); };
  Chart->OnClickSeries = [&](TCustomChart*, TChartSeries*, int, TMouseButton, TShiftState, int, int) {
    Done("series");
  };
  Chart->OnClickBackground = [&](TCustomChart*, TMouseButton, TShiftState, int, int) { Done("background"); };
  TChartAxis& Bottom = *Chart->BottomAxis();
  const TRect& T = Chart->Title()->TitleRect;
  const TRect& L = Chart->Legend()->LegendRect;
  struct Case {
    const char* What;
    QPoint At;
    std::vector<std::string> Kept, LetGo;
    bool ZoomsWhenLetGo;
  };
  const Case Cases[] = {
      {"axis", {Bottom.CenterPixel, Bottom.AxisPixel}, {"bottom axis"}, {"bottom axis"}, true},
      {"point", PointOf(*Points, 6), {"series"}, {"series"}, true},
      {"plot", PlotPoint(), {"background"}, {"background"}, true},
      {"legend", {L.Left + 4, L.Top + 2}, {"legend"}, {"legend", "background"}, false},
      {"title", {(T.Left + T.Right) / 2, (T.Top + T.Bottom) / 2}, {"background"}, {"background"}, false},
  };
  for (bool K : {true, false}) {
    Keep = K;
    for (const Case& C : Cases) {
      SCOPED_TRACE(std::string(C.What) + (K ? ", kept" : ", let go"));
      Log.clear();
      Press(C.At);
      EXPECT_EQ(Log, K ? C.Kept : C.LetGo);
      EXPECT_EQ(Chart->Zoom().IsActive, !K && C.ZoomsWhenLetGo);
      Release(C.At);
      EXPECT_FALSE(Chart->Zoom().IsActive);
    }
  }
}

TEST_F(ChartMouse, APressOnTheTitleWithOnlyTheBackgroundHandlerReachesIt) {
  int Background = 0;
  Chart->OnClickBackground = [&](TCustomChart* Sender, TMouseButton B, TShiftState, int, int) {
    EXPECT_EQ(Sender, Chart.get());
    EXPECT_EQ(B, mbLeft);
    ++Background;
  };
  const TRect& T = Chart->Title()->TitleRect;
  Press({(T.Left + T.Right) / 2, (T.Top + T.Bottom) / 2});
  EXPECT_EQ(Background, 1);
  EXPECT_FALSE(Chart->Zoom().IsActive);
}

TEST_F(ChartMouse, ADoubleClickCarriesItsStateToTheDoubleClickHandlerOrElseTheClick) {
  std::vector<std::string> Log;
  auto Record = [&](const char* What) {
    return [&, What](TChartSeries*, int I, TMouseButton, TShiftState S, int, int) {
      Log.push_back(std::string(What) + " " + std::to_string(I) + (S.Contains(ssDouble) ? " double" : ""));
    };
  };
  Points->OnClick = Record("click");
  QPoint P = PointOf(*Points, 5);
  auto DoubleClick = [&] {
    Press(P);
    Release(P);
    QTest::mouseDClick(W, Qt::LeftButton, {}, P);
    Release(P);
  };
  DoubleClick();
  EXPECT_EQ(Log, (std::vector<std::string>{"click 5", "click 5 double"}));
  Log.clear();
  Points->OnDblClick = Record("double click");
  DoubleClick();
  EXPECT_EQ(Log, (std::vector<std::string>{"click 5", "double click 5 double"}));
}

// ---- the zoom rectangle -------------------------------------------------------------------------

// The pixels that differ between two pictures.
std::set<std::pair<int, int>> Changed(const QImage& A, const QImage& B) {
  std::set<std::pair<int, int>> Out;
  for (int Y = 0; Y < A.height(); ++Y)
    for (int X = 0; X < A.width(); ++X)
      if (A.pixel(X, Y) != B.pixel(X, Y)) Out.insert({X, Y});
  return Out;
}

// The outline of the rectangle from (X1, Y1) to (X2, Y2), right and bottom edges excluded.
std::set<std::pair<int, int>> Outline(int X1, int Y1, int X2, int Y2) {
  std::set<std::pair<int, int>> Out;
  for (int X = X1; X < X2; ++X) Out.insert({X, Y1}), Out.insert({X, Y2 - 1});
  for (int Y = Y1; Y < Y2; ++Y) Out.insert({X1, Y}), Out.insert({X2 - 1, Y});
  return Out;
}

TEST_F(ChartMouse, TheZoomRectangleIsShownWithoutRepaintsAndLeavesNoOutlineBehind) {
  const QImage Before = Screen();
  const int Drawn = Draws;
  Press({100, 100});
  EXPECT_TRUE(Chart->Zoom().IsActive);
  Drag({150, 140});
  EXPECT_EQ(Changed(Before, Screen()), Outline(100, 100, 150, 140));
  Drag({180, 170});
  // The old outline is gone, the new one drawn; the chart itself was not drawn again.
  EXPECT_EQ(Changed(Before, Screen()), Outline(100, 100, 180, 170));
  EXPECT_EQ(Draws, Drawn);
  // A repaint the program asks for during the drag draws the chart with the current outline.
  Chart->Invalidate();
  ASSERT_TRUE(PumpUntil([&] { return Draws > Drawn; }));
  EXPECT_EQ(Changed(Before, Screen()), Outline(100, 100, 180, 170));
  Drag({140, 130});
  EXPECT_EQ(Changed(Before, Screen()), Outline(100, 100, 140, 130));
  // A repaint of the control alone (the window system's) would copy the buffer, which holds the
  // outline of the drawing above.
  auto RepaintControl = [&] {
    Chart->TCustomControl::Invalidate();
    Chart->Update();
  };
  RepaintControl();
  EXPECT_EQ(Changed(Before, Screen()), Outline(100, 100, 140, 130));
  // Released within 16 pixels of the press: nothing zooms, and no outline stays, also after
  // such a repaint.
  Drag({110, 112});
  Release({110, 112});
  EXPECT_FALSE(Chart->Zoom().IsActive);
  EXPECT_TRUE(Chart->BottomAxis()->Automatic());
  EXPECT_TRUE(Changed(Before, Screen()).empty());
  RepaintControl();
  EXPECT_TRUE(Changed(Before, Screen()).empty());
}

TEST_F(ChartMouse, ADragRightAndDownZoomsToItsValuesAndOneTheOtherWayUndoes) {
  TChartAxis& Bottom = *Chart->BottomAxis();
  TChartAxis& Left = *Chart->LeftAxis();
  const TRange Bottom0 = RangeOf(Bottom), Left0 = RangeOf(Left);
  int Zooms = 0, Undos = 0;
  Chart->OnZoom = [&](TObject*) { ++Zooms; };
  Chart->OnUndoZoom = [&](TObject*) { ++Undos; };
  struct Case {
    QPoint From, To;
    bool Zooms, Undoes;
  };
  const Case Cases[] = {
      {{100, 100}, {200, 180}, true, false},   // right and down
      {{200, 180}, {100, 100}, false, true},   // left and up
      {{100, 100}, {110, 300}, false, false},  // only 10 pixels across
      {{100, 100}, {116, 200}, false, false},  // 16 pixels is not more than 16
      {{100, 100}, {117, 117}, true, false},   // 17 is
      {{100, 180}, {200, 100}, false, true},   // right but up
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.From.x()) + "," + std::to_string(C.From.y()) + " to " +
                 std::to_string(C.To.x()) + "," + std::to_string(C.To.y()));
    Chart->UndoZoom();
    Settle();
    Zooms = Undos = 0;
    // The values the rectangle's edges have on the drawn axes.
    double X1 = Bottom.PixelToValue(C.From.x()), X2 = Bottom.PixelToValue(C.To.x());
    double Y1 = Left.PixelToValue(C.From.y()), Y2 = Left.PixelToValue(C.To.y());
    DragFromTo(C.From, C.To);
    EXPECT_EQ(Zooms, C.Zooms);
    EXPECT_EQ(Undos, C.Undoes);
    if (C.Zooms) {
      EXPECT_FALSE(Bottom.Automatic());
      EXPECT_DOUBLE_EQ(Bottom.Minimum(), X1);
      EXPECT_DOUBLE_EQ(Bottom.Maximum(), X2);
      EXPECT_DOUBLE_EQ(Left.Minimum(), Y2);
      EXPECT_DOUBLE_EQ(Left.Maximum(), Y1);
    } else {
      EXPECT_TRUE(Bottom.Automatic());
      EXPECT_DOUBLE_EQ(Bottom.Minimum(), Bottom0.Min);
      EXPECT_DOUBLE_EQ(Left.Maximum(), Left0.Max);
    }
  }
  // Zoomed twice and then scrolled, one undo returns to the scales before the first zoom.
  Chart->UndoZoom();
  Settle();
  DragFromTo({100, 100}, {250, 200});
  Settle();
  DragFromTo({120, 110}, {220, 190});
  Settle();
  DragFromTo({200, 150}, {180, 140}, Qt::RightButton);
  Settle();
  EXPECT_LT(Bottom.Maximum() - Bottom.Minimum(), (Bottom0.Max - Bottom0.Min) / 2);
  DragFromTo({200, 200}, {100, 100});
  Settle();
  EXPECT_TRUE(Bottom.Automatic());
  EXPECT_TRUE(Left.Automatic());
  EXPECT_DOUBLE_EQ(Bottom.Minimum(), Bottom0.Min);
  EXPECT_DOUBLE_EQ(Left.Maximum(), Left0.Max);
}

TEST_F(ChartMouse, UndoingRestoresAFixedRangeExactlyAndWithoutAZoomOnlyFiresAndRepaints) {
  TChartAxis& Left = *Chart->LeftAxis();
  int Undos = 0;
  Chart->OnUndoZoom = [&](TObject*) { ++Undos; };
  int Drawn = Draws;
  Chart->UndoZoom();
  EXPECT_EQ(Undos, 1);
  ASSERT_TRUE(PumpUntil([&] { return Draws > Drawn; }));
  EXPECT_TRUE(Left.Automatic());
  EXPECT_FALSE(Chart->AxisScalesSaved());

  // A range of the program's own, with a span SetMinMax would widen, and one open end.
  Left.SetMinMax(40, 40 + 1e-12);
  Left.SetAutomaticMaximum(true);
  Redraw();
  const double Min = Left.Minimum(), Max = Left.Maximum();
  Chart->ZoomToValues(1, 2, 1, 2, 1, 2, 3, 4);
  EXPECT_TRUE(Chart->AxisScalesSaved());
  EXPECT_EQ(Left.Minimum(), 1);
  Chart->UndoZoom();
  EXPECT_EQ(Left.Minimum(), Min);
  EXPECT_EQ(Left.Maximum(), Max);
  EXPECT_FALSE(Left.Automatic());
  EXPECT_FALSE(Left.AutomaticMinimum());
  EXPECT_TRUE(Left.AutomaticMaximum());
  EXPECT_TRUE(Chart->BottomAxis()->Automatic());
}

TEST_F(ChartMouse, AnAnimatedZoomRepaintsEachStepBeforeTheFinalRange) {
  TChartAxis& Bottom = *Chart->BottomAxis();
  Chart->SetAnimatedZoom(true);
  Settle();
  struct Case {
    double Divisor;
    int Steps;
    int Intermediate;
  };
  const Case Cases[] = {
      {3, 8, 7},
      {2, 3, 2},
      {3, 1, 0},
      {3, 0, 0},
      {0, 8, 0},  // a divisor of 0 would give infinite ranges
      {std::numeric_limits<double>::quiet_NaN(), 8, 0},
      {3, 2'000'000'000, 100},  // a stored count does not freeze the program
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE("divisor " + std::to_string(C.Divisor) + ", steps " + std::to_string(C.Steps));
    Chart->UndoZoom();
    Settle();
    AnimatedZoomDivisor = C.Divisor;
    Chart->SetAnimatedZoomSteps(C.Steps);
    Settle();
    const double Start = Bottom.Minimum(), Target = Bottom.PixelToValue(120);
    Press({120, 100});
    Drag({250, 200});
    DrawnBottomMinimum.clear();
    Release({250, 200});
    // The steps are drawn before the release returns; the final range comes with the next paint.
    ASSERT_EQ(static_cast<int>(DrawnBottomMinimum.size()), C.Intermediate);
    double Left = Start;
    for (double M : DrawnBottomMinimum) {
      EXPECT_NEAR(M, Left + (Target - Left) / C.Divisor, 1e-9);
      Left = M;
    }
    ASSERT_TRUE(PumpUntil([&] { return static_cast<int>(DrawnBottomMinimum.size()) == C.Intermediate + 1; }));
    EXPECT_DOUBLE_EQ(DrawnBottomMinimum.back(), Target);
  }
}

// ---- scrolling ----------------------------------------------------------------------------------

TEST_F(ChartMouse, ScrollingMovesTheAxesByTheValueOfEachMove) {
  TChartAxis& Bottom = *Chart->BottomAxis();
  TChartAxis& Left = *Chart->LeftAxis();
  const TRange Bottom0 = RangeOf(Bottom);
  const double TenPixels = Bottom.PixelToValue(200) - Bottom.PixelToValue(190);
  int Scrolls = 0;
  Chart->OnScroll = [&](TObject*) { ++Scrolls; };
  Press({200, 150}, Qt::RightButton);
  Drag({190, 150});
  Settle();
  EXPECT_NEAR(Bottom.Minimum(), Bottom0.Min + TenPixels, 1e-9);
  Drag({180, 150});
  Settle();
  // Each move scrolls by the value of its own 10 pixels: the data follow the mouse to the left.
  EXPECT_NEAR(Bottom.Minimum(), Bottom0.Min + 2 * TenPixels, 1e-9);
  EXPECT_NEAR(Bottom.Maximum(), Bottom0.Max + 2 * TenPixels, 1e-9);
  EXPECT_EQ(Scrolls, 2);
  // The mouse did not move up or down: the vertical axes are untouched.
  EXPECT_TRUE(Left.Automatic());
  // Leaving the plot rectangle ends the scroll.
  Drag({Chart->PlotRect.Right + 5, 150});
  EXPECT_FALSE(Chart->Panning().IsActive);
  Drag({100, 150});
  EXPECT_NEAR(Bottom.Minimum(), Bottom0.Min + 2 * TenPixels, 1e-9);
  Release({100, 150}, Qt::RightButton);
  EXPECT_EQ(Scrolls, 2);
}

TEST_F(ChartMouse, ThePanningModeAndOnAllowScrollChooseTheAxes) {
  struct Case {
    TPanningMode Mode;
    bool BlockLeft;
    bool Horizontal, Left, Right;  // which axes move
  };
  const Case Cases[] = {
      {pmBoth, false, true, true, true},      {pmHorizontal, false, true, false, false},
      {pmVertical, false, false, true, true}, {pmBoth, true, true, false, true},
      {pmNone, false, false, false, false},
  };
  std::vector<TChartAxis*> Asked;
  bool BlockLeft = false;
  Chart->OnAllowScroll = [&](TChartAxis* A, double&, double&, bool& Allow) {
    Asked.push_back(A);
    if (A == Chart->LeftAxis() && BlockLeft) Allow = false;
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Mode) + (C.BlockLeft ? ", left blocked" : ""));
    Chart->UndoZoom();
    Settle();
    Asked.clear();
    Chart->SetAllowPanning(C.Mode);
    BlockLeft = C.BlockLeft;
    DragFromTo({200, 150}, {170, 120}, Qt::RightButton);
    EXPECT_EQ(!Chart->BottomAxis()->Automatic(), C.Horizontal);
    EXPECT_EQ(!Chart->TopAxis()->Automatic(), C.Horizontal);
    EXPECT_EQ(!Chart->LeftAxis()->Automatic(), C.Left);
    EXPECT_EQ(!Chart->RightAxis()->Automatic(), C.Right);
    // The depth axis is never scrolled.
    for (TChartAxis* A : Asked) EXPECT_NE(A, Chart->DepthAxis());
  }
}

TEST_F(ChartMouse, AScrollHandlerMayChangeTheRangeButNotBreakTheAxis) {
  TChartAxis& Bottom = *Chart->BottomAxis();
  Chart->SetAllowPanning(pmHorizontal);
  double Offered = 0;
  Chart->OnAllowScroll = [&](TChartAxis* A, double& Min, double& Max, bool&) {
    if (A != Chart->BottomAxis()) return;
    Offered = Min;
    Min = -5;
    Max = 5;
  };
  DragFromTo({200, 150}, {190, 150}, Qt::RightButton);
  EXPECT_NE(Offered, 0);
  EXPECT_EQ(Bottom.Minimum(), -5);
  EXPECT_EQ(Bottom.Maximum(), 5);
  Chart->OnAllowScroll = [&](TChartAxis*, double& Min, double&, bool&) {
    Min = std::numeric_limits<double>::quiet_NaN();
  };
  Settle();
  DragFromTo({200, 150}, {190, 150}, Qt::RightButton);
  EXPECT_EQ(Bottom.Minimum(), -5);
  EXPECT_EQ(Bottom.Maximum(), 5);
}

TEST_F(ChartMouse, ScrollingALogarithmicAxisKeepsTheRatioOfItsEnds) {
  TChartAxis& Left = *Chart->LeftAxis();
  Left.SetLogarithmic(true);
  Left.SetMinMax(1, 1000);
  Chart->SetAllowPanning(pmVertical);
  Redraw();
  // Down by a tenth of the axis: both ends go up by a tenth of the decades drawn.
  const int Tenth = Left.AxisLength / 10;
  const double Decades = std::log10(Left.MaxValue / Left.MinValue) * Tenth / Left.AxisLength;
  DragFromTo({200, 120}, {200, 120 + Tenth}, Qt::RightButton);
  EXPECT_NEAR(Left.Maximum() / Left.Minimum(), 1000, 1e-6);
  EXPECT_NEAR(std::log10(Left.Minimum()), Decades, 1e-9);
}

// ---- the shift state and the buttons ------------------------------------------------------------

TEST_F(ChartMouse, TheButtonsAndKeysOfTheSettingsStartZoomAndScroll) {
  struct Case {
    const char* What;
    TShiftState ZoomKeys;
    TMouseButton PanButton;
    TShiftState PanKeys;
    Qt::MouseButton Button;
    Qt::KeyboardModifiers Held;
    bool Zooms, Scrolls;
  };
  const Case Cases[] = {
      {"left drag", {}, mbRight, {}, Qt::LeftButton, {}, true, false},
      {"left drag, shift needed", {ssShift}, mbRight, {}, Qt::LeftButton, {}, false, false},
      {"shift and left drag", {ssShift}, mbRight, {}, Qt::LeftButton, Qt::ShiftModifier, true, false},
      {"right drag", {}, mbRight, {}, Qt::RightButton, {}, false, true},
      {"middle drag, ctrl needed", {}, mbMiddle, {ssCtrl}, Qt::MiddleButton, {}, false, false},
      {"ctrl and middle drag", {}, mbMiddle, {ssCtrl}, Qt::MiddleButton, Qt::ControlModifier, false, true},
      {"ctrl, alt and middle drag",
       {},
       mbMiddle,
       {ssCtrl},
       Qt::MiddleButton,
       Qt::ControlModifier | Qt::AltModifier,
       false,
       true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Chart->UndoZoom();
    Settle();
    ZoomShiftState = C.ZoomKeys;
    PanningButton = C.PanButton;
    PanningShiftState = C.PanKeys;
    int Zooms = 0, Scrolls = 0;
    Chart->OnZoom = [&](TObject*) { ++Zooms; };
    Chart->OnScroll = [&](TObject*) { ++Scrolls; };
    DragFromTo({100, 100}, {200, 180}, C.Button, C.Held);
    EXPECT_EQ(Zooms, C.Zooms);
    EXPECT_EQ(Scrolls > 0, C.Scrolls);
  }
}

// ---- cursors and the mouse leaving --------------------------------------------------------------

TEST_F(ChartMouse, TheCursorIsTheSeriesOwnOnlyOverItsPoints) {
  Points->SetCursor(crHandPoint);
  Hover(PointOf(*Points, 3));
  EXPECT_EQ(Chart->Cursor(), crHandPoint);
  EXPECT_EQ(W->cursor().shape(), Qt::PointingHandCursor);
  Hover(PlotPoint());
  EXPECT_EQ(Chart->Cursor(), Chart->SavedCursor);
  EXPECT_FALSE(W->testAttribute(Qt::WA_SetCursor));  // the widget shows its parent's cursor again
  // A series without a cursor of its own leaves the chart's.
  Points->SetCursor(crDefault);
  Hover(PointOf(*Points, 3));
  EXPECT_EQ(Chart->Cursor(), Chart->SavedCursor);
  // Leaving the widget puts the saved cursor back and tells the program.
  Points->SetCursor(crCross);
  Hover(PointOf(*Points, 3));
  EXPECT_EQ(Chart->Cursor(), crCross);
  int Left = 0;
  Chart->OnMouseLeave = [&](TObject*) { ++Left; };
  QEvent Leave(QEvent::Leave);
  QApplication::sendEvent(W, &Leave);
  EXPECT_EQ(Left, 1);
  EXPECT_EQ(Chart->Cursor(), Chart->SavedCursor);
}

TEST_F(ChartMouse, EverySeriesHearsTheMovesAndReleases) {
  struct TListener : TPointSeries {
    using TPointSeries::TPointSeries;
    std::vector<std::string> Heard;
    void DoSeriesMouseMove(TShiftState, int X, int Y) override {
      Heard.push_back("move " + std::to_string(X) + "," + std::to_string(Y));
    }
    void DoSeriesMouseUp(TMouseButton B, TShiftState, int X, int Y) override {
      Heard.push_back("up " + std::to_string(B) + " " + std::to_string(X) + "," + std::to_string(Y));
    }
  };
  auto* L = Add<TListener>("Listener");
  L->SetActive(false);  // hidden series hear the mouse too
  Redraw();
  Hover({50, 60});
  Press({50, 60}, Qt::RightButton);
  Release({50, 60}, Qt::RightButton);
  EXPECT_EQ(L->Heard, (std::vector<std::string>{"move 50,60", "up 1 50,60"}));
}

// ---- the wheel and the undo key -----------------------------------------------------------------

TEST_F(ChartMouse, TheWheelZoomsAroundTheMouseOnlyWhenTurnedOn) {
  TChartAxis& Bottom = *Chart->BottomAxis();
  TChartAxis& Left = *Chart->LeftAxis();
  const TRange Bottom0 = RangeOf(Bottom);
  const QPoint At = PlotPoint();
  // Off by default: the wheel goes on to the parent.
  EXPECT_FALSE(Wheel(At, 1));
  EXPECT_TRUE(Bottom.Automatic());

  WheelZoom = true;
  const double X = Bottom.PixelToValue(At.x()), Y = Left.PixelToValue(At.y());
  int Zooms = 0;
  Chart->OnZoom = [&](TObject*) { ++Zooms; };
  EXPECT_TRUE(Wheel(At, 1));
  Redraw();
  EXPECT_EQ(Zooms, 1);
  EXPECT_NEAR(Bottom.Maximum() - Bottom.Minimum(), (Bottom0.Max - Bottom0.Min) / WheelZoomFactor, 1e-9);
  // The value under the mouse stays under it.
  EXPECT_NEAR(Bottom.PixelToValue(At.x()), X, (Bottom0.Max - Bottom0.Min) / Bottom.AxisLength);
  EXPECT_NEAR(Left.PixelToValue(At.y()), Y, (Left.MaxValue - Left.MinValue) / Left.AxisLength * 1.5);
  EXPECT_TRUE(Wheel(At, -1));
  Redraw();
  EXPECT_NEAR(Bottom.Maximum() - Bottom.Minimum(), Bottom0.Max - Bottom0.Min, 1e-9);
  // Outside the plot rectangle, or with zooming not allowed, the wheel is not the chart's.
  EXPECT_FALSE(Wheel({1, 1}, 1));
  Chart->SetAllowZoom(false);
  EXPECT_FALSE(Wheel(At, 1));
  EXPECT_EQ(Zooms, 2);
}

TEST_F(ChartMouse, TheUndoKeyUndoesTheZoomAndDropsARectangleBeingDragged) {
  TChartAxis& Bottom = *Chart->BottomAxis();
  DragFromTo({100, 100}, {200, 180});
  ASSERT_FALSE(Bottom.Automatic());
  // No key of its own by default: Escape is left to the window.
  EXPECT_FALSE(Key(Qt::Key_Escape));
  EXPECT_FALSE(Bottom.Automatic());
  UndoZoomKey = VK_ESCAPE;
  EXPECT_TRUE(Key(Qt::Key_Escape));
  EXPECT_TRUE(Bottom.Automatic());
  // Nothing left to undo: the key goes on.
  EXPECT_FALSE(Key(Qt::Key_Escape));
  Settle();
  const QImage Before = Screen();
  Press({100, 100});
  Drag({200, 180});
  EXPECT_TRUE(Key(Qt::Key_Escape));
  EXPECT_TRUE(Changed(Before, Screen()).empty());
  Release({200, 180});
  EXPECT_TRUE(Bottom.Automatic());
}

// ---- data deleted after the drawing -------------------------------------------------------------

TEST(ChartMouseData, ClicksAfterDeleteOrClearStayInsideTheData) {
  EnsureGuiApplication();
  enum TKind { kLine, kFastLine, kPie };
  for (TKind Kind : {kLine, kFastLine, kPie})
    for (bool Clear : {false, true}) {
      SCOPED_TRACE(std::to_string(Kind) + (Clear ? ", cleared" : ", deleted"));
      QWidget Host;
      Host.resize(kWidth, kHeight);
      TChart Chart(nullptr);
      Chart.SetBounds(0, 0, kWidth, kHeight);
      Chart.SetView3D(false);
      std::unique_ptr<TChartSeries> S;
      if (Kind == kLine) S = std::make_unique<TLineSeries>(nullptr);
      if (Kind == kFastLine) S = std::make_unique<TFastLineSeries>(nullptr);
      if (Kind == kPie) S = std::make_unique<TPieSeries>(nullptr);
      S->SetParentChart(&Chart);
      for (int I = 0; I < 10; ++I) S->AddXY(I, kValues[I]);
      S->SetCursor(crHandPoint);
      std::vector<int> Clicked;
      Chart.OnClickSeries = [&](TCustomChart*, TChartSeries* Series, int I, TMouseButton, TShiftState, int,
                                int) {
        Clicked.push_back(I);
        EXPECT_LT(I, Series->Count());
      };
      Chart.AttachToWidget(&Host);
      Host.show();
      Chart.Repaint();
      QWidget* W = Chart.HostWidget();
      // Where the points were drawn, and a grid over the chart for the pie's slices.
      std::vector<QPoint> Where;
      if (Kind != kPie)
        for (int I = 0; I < 10; ++I) Where.push_back({S->CalcXPos(I), S->CalcYPos(I)});
      for (int Y = 5; Y < kHeight; Y += 15)
        for (int X = 5; X < kWidth; X += 15) Where.push_back({X, Y});
      auto Sweep = [&] {
        Clicked.clear();
        for (QPoint P : Where) {
          QMouseEvent Move(QEvent::MouseMove, QPointF(P), W->mapToGlobal(QPointF(P)), Qt::NoButton,
                           Qt::NoButton, Qt::NoModifier);
          QApplication::sendEvent(W, &Move);
          QTest::mousePress(W, Qt::LeftButton, {}, P);
          QTest::mouseRelease(W, Qt::LeftButton, {}, P);
        }
      };
      Sweep();
      // The sweep reaches the last points while they exist.
      ASSERT_FALSE(Clicked.empty());
      EXPECT_GE(*std::max_element(Clicked.begin(), Clicked.end()), 5);
      if (Clear) {
        S->Clear();
      } else {
        for (int I = 0; I < 5; ++I) S->Delete(S->Count() - 1);
      }
      // No drawing in between: the hit tests have only the last drawing's positions.
      Sweep();
      if (Clear) {
        EXPECT_TRUE(Clicked.empty());
      }
      for (int I : Clicked) EXPECT_LT(I, 5);
      S.reset();
    }
}

}  // namespace
}  // namespace vex
