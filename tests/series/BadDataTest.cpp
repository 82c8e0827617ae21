// Every standard series type against data that is not well behaved: no points, values that are
// not numbers, huge and tiny values, values at the ends of the double range, one point, points
// all at one X. Each chart draws in 2D and 3D without failing, keeps its points, and answers
// clicks inside its data.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "platform/graphics/Bitmap.h"
#include "series/StandardSeries.h"

namespace vex {
namespace {

struct TData {
  const char* Name;
  std::vector<std::pair<double, double>> Points;
};

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

const TData DataSets[] = {
    {"empty", {}},
    {"one point", {{1, 5}}},
    {"all not a number", {{NaN, NaN}, {NaN, 1}, {2, NaN}}},
    {"infinities", {{0, 1}, {1, Inf}, {2, -Inf}, {3, 2}}},
    {"huge and tiny", {{0, 1e300}, {1, -1e300}, {2, 1e-300}, {3, 0}}},
    {"one X", {{4, 1}, {4, 2}, {4, 3}}},
    {"negative", {{0, -5}, {1, -10}, {2, -1}}},
    {"extremes", {{-1e308, 1e308}, {0, -1e308}, {1e308, 1e308}}},
};

using TFactory = std::function<TChartSeries*()>;

template <class T>
TChartSeries* Bars(TMultiBar Mode) {
  auto* S = new T(nullptr);
  S->SetMultiBar(Mode);
  return S;
}

struct TKind {
  const char* Name;
  TFactory Make;
};

const TKind Kinds[] = {
    {"line", [] { return new TLineSeries(nullptr); }},
    {"stairs",
     [] {
       auto* S = new TLineSeries(nullptr);
       S->SetStairs(true);
       S->Pointer()->SetVisible(true);
       return S;
     }},
    {"point", [] { return new TPointSeries(nullptr); }},
    {"area", [] { return new TAreaSeries(nullptr); }},
    {"stacked area",
     [] {
       auto* S = new TAreaSeries(nullptr);
       S->SetMultiArea(maStacked100);
       return S;
     }},
    {"pie",
     [] {
       auto* S = new TPieSeries(nullptr);
       S->OtherSlice()->SetStyle(poBelowPercent);
       S->OtherSlice()->SetValue(10);
       S->SetExplodeBiggest(20);
       return S;
     }},
    {"fast line", [] { return new TFastLineSeries(nullptr); }},
    // Both bar series in every way bars share a chart; the second series of the test follows.
    {"bar", [] { return Bars<TBarSeries>(mbNone); }},
    {"bar side by side", [] { return Bars<TBarSeries>(mbSide); }},
    {"bar stacked", [] { return Bars<TBarSeries>(mbStacked); }},
    {"bar stacked 100", [] { return Bars<TBarSeries>(mbStacked100); }},
    {"horizontal bar", [] { return Bars<THorizBarSeries>(mbNone); }},
    {"horizontal bar side by side", [] { return Bars<THorizBarSeries>(mbSide); }},
    {"horizontal bar stacked", [] { return Bars<THorizBarSeries>(mbStacked); }},
    {"horizontal bar stacked 100", [] { return Bars<THorizBarSeries>(mbStacked100); }},
    // Plain adds give a task no end, an arrow its end at the origin, a bubble a radius of 0; the
    // staged values below give every point of the series the same extra value instead.
    {"gantt", [] { return new TGanttSeries(nullptr); }},
    {"gantt, ends before starts, every task leading to the first",
     [] {
       auto* S = new TGanttSeries(nullptr);
       S->EndValues()->TempValue = -1e6;
       S->NextTask()->TempValue = 0;
       return S;
     }},
    {"arrow", [] { return new TArrowSeries(nullptr); }},
    {"arrow, ends far off",
     [] {
       auto* S = new TArrowSeries(nullptr);
       S->EndXValues()->TempValue = 1e300;
       S->EndYValues()->TempValue = -1e300;
       return S;
     }},
    {"bubble", [] { return new TBubbleSeries(nullptr); }},
    {"bubble, huge radius",
     [] {
       auto* S = new TBubbleSeries(nullptr);
       S->RadiusValues()->TempValue = 1e300;
       return S;
     }},
    {"bubble, radius not a number",
     [] {
       auto* S = new TBubbleSeries(nullptr);
       S->RadiusValues()->TempValue = NaN;
       S->SetSquared(false);
       return S;
     }},
    {"shape", [] { return new TChartShape(nullptr); }},
    {"shape of the data's points, in pixels",
     [] {
       auto* S = new TChartShape(nullptr);
       S->Clear();
       S->SetXYStyle(xysPixels);
       S->SetStyle(chasStar);
       S->SetText({"text"});
       return S;
     }},
    {"shape of the data's points, from an origin",
     [] {
       auto* S = new TChartShape(nullptr);
       S->Clear();
       S->SetXYStyle(xysAxisOrigin);
       S->SetStyle(chasPyramid);
       return S;
     }},
    {"wind rose", [] { return new TWindRoseSeries(nullptr); }},
    {"clock", [] { return new TClockSeries(nullptr); }},
};

TEST(SeriesBadData, EveryTypeDrawsEveryDataSetIn2DAnd3D) {
  for (const TKind& K : Kinds)
    for (const TData& D : DataSets)
      for (bool In3D : {false, true}) {
        SCOPED_TRACE(std::string(K.Name) + ", " + D.Name + (In3D ? ", 3D" : ", 2D"));
        TChart Chart(nullptr);
        Chart.SetView3D(In3D);
        Chart.SetUseBuffer(false);
        std::unique_ptr<TChartSeries> S(K.Make());
        S->SetParentChart(&Chart);
        S->Marks()->SetVisible(true);
        for (auto [X, Y] : D.Points) S->AddXY(X, Y, "p");
        // A second series of the same type, so that stacking and shared settings have company.
        std::unique_ptr<TChartSeries> Other(K.Make());
        Other->SetParentChart(&Chart);
        Other->AddXY(0, 1);
        Other->AddXY(1, 2);
        int Count = S->Count();
        TBitmap B(300, 200);
        ASSERT_NO_THROW(Chart.Draw(B.Canvas(), {0, 0, 300, 200}));
        ASSERT_NO_THROW(Chart.Draw(B.Canvas(), {0, 0, 300, 200}));  // a pie rebuilds its Other slice
        // Only a pie's grouped slice adds a point; nothing is lost.
        EXPECT_GE(S->Count(), Count);
        for (int Y = 0; Y < 200; Y += 7)
          for (int X = 0; X < 300; X += 7) {
            int I = S->Clicked(X, Y);
            ASSERT_TRUE(I >= -1 && I < S->Count()) << X << "," << Y << " -> " << I;
          }
        S.reset();
        Other.reset();
      }
}

}  // namespace
}  // namespace vex
