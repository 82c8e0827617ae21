// Chart pens, view options and the geometry routines of hit testing.
#include <gtest/gtest.h>

#include <climits>

#include "canvas/ChartPen.h"
#include "canvas/Geometry.h"
#include "canvas/View3DOptions.h"
#include "platform/classes/Properties.h"

namespace vex {
namespace {

TEST(ChartPens, VisibleNotifiesOncePerChange) {
  TChartPen P;
  int Changes = 0;
  P.OnChange = [&](TObject*) { ++Changes; };
  P.SetVisible(true);
  EXPECT_EQ(Changes, 0);
  P.SetVisible(false);
  EXPECT_EQ(Changes, 1);
}

TEST(ChartPens, AssignCopiesVisibleOnlyFromChartPens) {
  TChartPen Target;
  int Changes = 0;
  Target.OnChange = [&](TObject*) { ++Changes; };
  TChartHiddenPen Hidden;
  Target.Assign(&Hidden);
  EXPECT_FALSE(Target.Visible());
  EXPECT_EQ(Changes, 1);  // only Visible differed, and the owner still hears of it

  TPen Plain;
  Plain.SetColor(clRed);
  Target.Assign(&Plain);
  EXPECT_FALSE(Target.Visible());
  EXPECT_EQ(Target.Color(), clRed);
}

TEST(ChartPens, VariantsAndTheirStoredDefaults) {
  struct Case {
    std::unique_ptr<TChartPen> Pen;
    TPenData Data;
    bool Visible;
  };
  Case Cases[] = {
      {std::make_unique<TChartPen>(), {clBlack, 1, psSolid, pmCopy}, true},
      {std::make_unique<TChartHiddenPen>(), {clBlack, 1, psSolid, pmCopy}, false},
      {std::make_unique<TDottedGrayPen>(), {clGray, 1, psDot, pmCopy}, true},
      {std::make_unique<TDarkGrayPen>(), {clGray, 1, psSolid, pmCopy}, true},
      {std::make_unique<TChartAxisPen>(), {clBlack, 2, psSolid, pmCopy}, true},
      {std::make_unique<TChartArrowPen>(), {clWhite, 1, psSolid, pmCopy}, true},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Pen->ClassName());
    EXPECT_EQ(K.Pen->Data(), K.Data);
    EXPECT_EQ(K.Pen->Visible(), K.Visible);
    // A freshly made pen of each variant stores nothing: its values are its defaults.
    for (const TPropInfo* Prop : K.Pen->ClassType().Properties())
      EXPECT_FALSE(Prop->IsStored(*K.Pen)) << Prop->Name;
  }
  TChartBrush B;
  EXPECT_EQ(B.Color(), clDefaultColor);
  EXPECT_TRUE(B.ClassType().FindProperty("Color")->IsStored(B));
}

TEST(ViewOptions, DefaultsRepaintsAndSilentAssign) {
  int Repaints = 0;
  TView3DOptions V(nullptr, [&] { ++Repaints; });
  EXPECT_EQ(V.Elevation(), 345);
  EXPECT_EQ(V.Rotation(), 345);
  EXPECT_EQ(V.Tilt(), 0);
  EXPECT_EQ(V.Zoom(), 100);
  EXPECT_EQ(V.HorizOffset(), 0);
  EXPECT_EQ(V.VertOffset(), 0);
  EXPECT_TRUE(V.Orthogonal());
  V.SetZoom(100);
  V.SetOrthogonal(true);
  EXPECT_EQ(Repaints, 0);
  V.SetZoom(150);
  V.SetTilt(10);
  V.SetOrthogonal(false);
  EXPECT_EQ(Repaints, 3);

  int OtherRepaints = 0;
  TView3DOptions W(nullptr, [&] { ++OtherRepaints; });
  W.Assign(&V);
  EXPECT_EQ(W.Zoom(), 150);
  EXPECT_FALSE(W.Orthogonal());
  EXPECT_EQ(OtherRepaints, 0);
  TPen NotOptions;
  W.Assign(&NotOptions);  // ignored silently
  EXPECT_EQ(W.Tilt(), 10);
}

TEST(Geometry, RectangleHelpers) {
  int X, Y, W, H;
  RectMidPoint({-3, -3, 0, 0}, X, Y);
  EXPECT_EQ((TPoint{X, Y}), (TPoint{-1, -1}));
  RectMidPoint({INT_MAX - 1, 0, INT_MAX, 2}, X, Y);
  EXPECT_EQ(X, INT_MAX - 1);
  RectExtent({10, 20, 5, 50}, W, H);
  EXPECT_EQ(W, -5);
  EXPECT_EQ(H, 30);
}

TEST(Geometry, PointInPolygonUsesHalfOpenEdges) {
  const TPoint Square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  struct Case {
    TPoint P;
    int Last;
    bool Inside;
  };
  const Case Cases[] = {
      {{5, 5}, 3, true},   {{15, 5}, 3, false},
      {{5, 5}, -1, false}, {{-1, 0}, 3, false},  // level with the top edge, left of it: two crossings
      {{5, 5}, 2, true},                         // only the first three points: a triangle
      {{8, 2}, 2, true},   {{2, 8}, 2, false},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(testing::Message() << K.P.X << "," << K.P.Y << " last " << K.Last);
    EXPECT_EQ(IsPointInPolygon(K.P, Square, K.Last), K.Inside);
  }
  // Level with the vertex (10, 5) only one of its two edges counts, so an inside point toggles
  // once there and stays inside.
  const TPoint Arrow[] = {{0, 0}, {10, 5}, {0, 10}};
  EXPECT_TRUE(IsPointInPolygon({5, 5}, Arrow, 2));
  EXPECT_FALSE(IsPointInPolygon({-1, 5}, Arrow, 2));
  EXPECT_FALSE(IsPointInPolygon({11, 5}, Arrow, 2));
  EXPECT_TRUE(IsPointInTriangle({10, 5}, 0, 20, 10, 0));
  EXPECT_FALSE(IsPointInTriangle({1, 1}, 0, 20, 10, 0));
  EXPECT_TRUE(IsPointInSideTriangle({5, 10}, 0, 20, 0, 20));
  EXPECT_FALSE(IsPointInSideTriangle({19, 1}, 0, 20, 0, 20));
}

TEST(Geometry, PointInEllipse) {
  EXPECT_TRUE(IsPointInEllipse({50, 25}, {0, 0, 100, 50}));
  EXPECT_TRUE(IsPointInEllipse({0, 25}, {0, 0, 100, 50}));
  EXPECT_FALSE(IsPointInEllipse({5, 5}, {0, 0, 100, 50}));
  EXPECT_FALSE(IsPointInEllipse({0, 0}, {0, 0, 0, 50}));
  EXPECT_FALSE(IsPointInEllipse({0, 0}, {0, 0, 50, 1}));
  // Far off-screen points must not overflow into a false hit.
  EXPECT_FALSE(IsPointInEllipse({2000000000, 2000000000}, {0, 0, 100, 50}));
}

TEST(Geometry, PointNearSegment) {
  struct Case {
    TPoint P;
    TRect Seg;  // X0, Y0, X1, Y1
    bool Near;
  };
  const Case Cases[] = {
      {{5, 0}, {0, 0, 10, 0}, true},
      {{5, 1}, {0, 0, 10, 0}, false},
      {{11, 0}, {0, 0, 10, 0}, false},
      {{-1, 0}, {0, 0, 10, 0}, false},
      {{5, 5}, {0, 0, 10, 10}, true},
      {{5, 6}, {0, 0, 10, 10}, false},
      {{3, 3}, {3, 3, 3, 3}, false},  // a segment of no length accepts nothing
      // A 32-bit cross product overflows here and would wrongly accept the point.
      {{70000, 0}, {0, 0, 70000, 70000}, false},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(testing::Message() << K.P.X << "," << K.P.Y);
    EXPECT_EQ(IsPointNearSegment(K.P, K.Seg.Left, K.Seg.Top, K.Seg.Right, K.Seg.Bottom), K.Near);
  }
}

}  // namespace
}  // namespace vex
