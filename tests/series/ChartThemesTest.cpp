// Chart themes: the modern look and the way back to the defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "panel/VexProcs.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/DateTime.h"
#include "series/ChartThemes.h"
#include "series/StandardSeries.h"
#include "tests/support/PixelDiff.h"

namespace vex {
namespace {

constexpr TRect kBounds{0, 0, 720, 440};

// A chart of every kind the themes restyle: a dated line with markers, labelled bars, a pie
// (colouring each point), a fast line and a shape (which picks its own colour).
void Fill(TChart& Chart) {
  Chart.SetBounds(0, 0, kBounds.Right, kBounds.Bottom);
  Chart.Title()->SetText({"Themes"});
  auto* Line = new TLineSeries(nullptr);
  Line->Pointer()->SetVisible(true);
  Line->XValues()->SetDateTime(true);
  for (int D = 0; D < 120; D += 3) Line->AddXY(EncodeDate(2026, 1, 10) + D, 40 + 10 * std::sin(D / 9.0));
  Line->SetParentChart(&Chart);
  auto* Bars = new TBarSeries(nullptr);
  for (int Q = 0; Q < 6; ++Q) Bars->AddXY(Q, 10 + 7 * Q, "Q" + std::to_string(Q + 1));
  Bars->SetParentChart(&Chart);
  auto* Fast = new TFastLineSeries(nullptr);
  for (int I = 0; I < 50; ++I) Fast->AddXY(I, I % 7);
  Fast->SetParentChart(&Chart);
  auto* Shape = new TChartShape(nullptr);
  Shape->SetParentChart(&Chart);
  auto* Pie = new TPieSeries(nullptr);
  for (int I = 0; I < 9; ++I) Pie->Add(1 + I);
  Pie->SetParentChart(&Chart);
}

// What the component stream holds of the chart and of each of its series.
std::vector<std::string> Streams(TChart& Chart) {
  std::vector<std::string> Out;
  auto Write = [&Out](TComponent& C) {
    TMemoryStream Bytes;
    WriteComponent(Bytes, C);
    Out.emplace_back(Bytes.Bytes().begin(), Bytes.Bytes().end());
  };
  Write(Chart);
  for (TChartSeries* S : Chart.SeriesList()) Write(*S);
  return Out;
}

std::unique_ptr<TBitmap> Picture(TChart& Chart) {
  auto B = std::make_unique<TBitmap>(kBounds.Right, kBounds.Bottom);
  Chart.Draw(B->Canvas(), kBounds);
  return B;
}

TEST(ChartThemes, ClassicAfterModernGivesBackAFreshChart) {
  TChart Fresh(nullptr), Themed(nullptr);
  Fill(Fresh);
  Fill(Themed);
  ApplyChartTheme(Themed, ctModern);
  ASSERT_NE(Streams(Themed), Streams(Fresh)) << "the modern theme changed nothing that is stored";
  ApplyChartTheme(Themed, ctClassic);

  EXPECT_EQ(Streams(Themed), Streams(Fresh));
  // Not stored, and put back too.
  EXPECT_FALSE(Themed.Canvas()->Antialias());
  EXPECT_TRUE(Themed.ColorPalette().empty());
  for (TChartAxis* A : {Themed.BottomAxis(), Themed.LeftAxis()}) EXPECT_EQ(A->Increment(), 0.0);
  for (TChartAxis* A : {Themed.BottomAxis(), Themed.LeftAxis(), Themed.TopAxis(), Themed.RightAxis()})
    EXPECT_FALSE(A->AutoHeadroom());
  // The same pixels, to the last one: aliased drawing and the classic colours are back.
  EXPECT_EQ(test::DifferingPixels(*Picture(Themed), *Picture(Fresh)), 0);
}

// Hue in degrees, saturation and lightness from 0 to 1.
struct THsl {
  double H, S, L;
};
THsl Hsl(TColor Color) {
  const auto C = static_cast<uint32_t>(Color);
  const double R = GetRValue(C) / 255.0, G = GetGValue(C) / 255.0, B = GetBValue(C) / 255.0;
  const double Max = std::max({R, G, B}), Min = std::min({R, G, B}), L = (Max + Min) / 2;
  if (Max == Min) return {0, 0, L};
  const double D = Max - Min, S = L > 0.5 ? D / (2 - Max - Min) : D / (Max + Min);
  double H = Max == R ? std::fmod((G - B) / D + 6, 6.0) : Max == G ? (B - R) / D + 2 : (R - G) / D + 4;
  return {H * 60, S, L};
}

TEST(ChartThemes, ModernColoursAreDistinctAndNeitherWhiteNorYellow) {
  TChart Chart(nullptr);
  Fill(Chart);
  ApplyChartTheme(Chart, ctModern);
  const std::vector<TColor>& Palette = Chart.ColorPalette();
  ASSERT_GE(Palette.size(), 6u);
  EXPECT_EQ(std::set<TColor>(Palette.begin(), Palette.end()).size(), Palette.size());
  for (TColor C : Palette) {
    const THsl P = Hsl(C);
    SCOPED_TRACE(ColorToString(C));
    EXPECT_LT(P.L, 0.85) << "too light to see on white";
    EXPECT_FALSE(P.H >= 45 && P.H <= 70 && P.S > 0.4) << "yellow";
  }
  // The series got them in order (the shape keeps its own colour), and so do the pie's slices.
  const std::vector<TChartSeries*>& S = Chart.SeriesList();
  EXPECT_EQ(S[0]->SeriesColor(), Palette[0]);
  EXPECT_EQ(S[1]->SeriesColor(), Palette[1]);
  EXPECT_EQ(S[2]->SeriesColor(), Palette[2]);
  EXPECT_EQ(S[3]->SeriesColor(), TChartShape(nullptr).SeriesColor());
  EXPECT_EQ(S[4]->SeriesColor(), Palette[3]);
  for (int I = 0; I < 9; ++I)
    EXPECT_EQ(S[4]->GetValueColor(I), Palette[static_cast<size_t>(I) % Palette.size()]);
  // A series added later takes the next free palette colour.
  auto* Later = new TLineSeries(nullptr);
  Later->SetParentChart(&Chart);
  EXPECT_EQ(Later->SeriesColor(), Palette[4]);
}

TEST(ChartThemes, SeriesColouringEachPointDrawWithTheChartsPalette) {
  // The line series' fast pass (many points) and its point by point drawing take the same colours.
  const TColor Own[] = {RGB(10, 20, 30), RGB(40, 50, 60), RGB(70, 80, 90)};
  for (int Points : {4, 400}) {
    SCOPED_TRACE(std::to_string(Points) + " points");
    TChart Chart(nullptr);
    Chart.SetBounds(0, 0, kBounds.Right, kBounds.Bottom);
    Chart.SetView3D(false);
    Chart.SetColorPalette({Own[0], Own[1], Own[2]});
    auto* Line = new TLineSeries(nullptr);
    Line->SetSeriesColor(RGB(200, 0, 0));
    Line->SetColorEachPoint(true);
    for (int I = 0; I < Points; ++I) Line->AddXY(I, I % 5);
    Line->SetParentChart(&Chart);
    TRecordingCanvas Rec(kBounds.Right, kBounds.Bottom);
    Chart.SetUseBuffer(false);
    Chart.Draw(&Rec, kBounds);
    std::set<TColor> Pens;
    for (const TCanvasRecord* R : Rec.RecordsOf(rkPolyline)) Pens.insert(R->Pen.Color);
    for (TColor C : Own) EXPECT_TRUE(Pens.count(C)) << ColorToString(C);
    for (int I : {0, 1, 2}) EXPECT_FALSE(Pens.count(PaletteColor(I))) << "classic colour " << I;
  }
}

TEST(ChartThemes, ModernLookOfTheChartParts) {
  TChart Chart(nullptr);
  Fill(Chart);
  Chart.SetView3D(true);
  auto* Line = static_cast<TLineSeries*>(Chart.SeriesList()[0]);
  Line->Pointer()->SetInflateMargins(false);
  auto* Dashed = new TLineSeries(nullptr);
  Dashed->LinePen()->SetStyle(psDash);
  Dashed->SetParentChart(&Chart);
  ApplyChartTheme(Chart, ctModern);
  EXPECT_TRUE(Line->Pointer()->InflateMargins()) << "markers at the ends are not cut";
  EXPECT_GT(Line->LinePen()->Width(), 1);
  EXPECT_EQ(Dashed->LinePen()->Width(), 1) << "a wide pen would draw the dashes solid";
  EXPECT_FALSE(Chart.View3D());
  EXPECT_EQ(Chart.Color(), clWhite);
  EXPECT_TRUE(Chart.Canvas()->Antialias());
  EXPECT_GT(Chart.Title()->Font()->Size(), TChart(nullptr).Title()->Font()->Size());
  for (TChartAxis* A : {Chart.LeftAxis(), Chart.BottomAxis()}) {
    EXPECT_EQ(A->Grid()->Style(), psSolid);
    EXPECT_GT(Hsl(A->Grid()->Color()).L, 0.85) << "a light grid";
  }
  // Bars stand without grid lines between them; the value axis keeps its grid.
  EXPECT_FALSE(Chart.BottomAxis()->Grid()->Visible());
  EXPECT_TRUE(Chart.LeftAxis()->Grid()->Visible());
  // The data and the user's settings stay.
  EXPECT_EQ(Chart.Title()->Text(), std::vector<std::string>{"Themes"});
  EXPECT_EQ(Chart.SeriesList()[1]->Count(), 6);
}

// The label texts drawn along the bottom and the left axis of Chart.
struct TLabels {
  std::vector<std::string> Bottom, Left;
};
TLabels DrawnLabels(TChart& Chart) {
  TRecordingCanvas Rec(kBounds.Right, kBounds.Bottom);
  Chart.SetUseBuffer(false);
  Chart.Draw(&Rec, kBounds);
  TLabels Out;
  const int BottomY = Chart.BottomAxis()->LabelsPixel, LeftX = Chart.LeftAxis()->LabelsPixel;
  for (const TCanvasRecord* R : Rec.RecordsOf(rkTextOut)) {
    if (std::abs(R->At.Y - BottomY) <= 1) Out.Bottom.push_back(R->Text);
    if (std::abs(R->At.X - LeftX) <= 1) Out.Left.push_back(R->Text);
  }
  return Out;
}

TEST(ChartThemes, ModernAxesShowFiveToTenLabelsOnCalendarBoundaries) {
  struct TCase {
    std::string Name;
    std::function<void(TChart&)> Fill;
    bool Dates;
  };
  const TCase Cases[] = {
      {"numbers",
       [](TChart& C) {
         auto* L = new TLineSeries(nullptr);
         for (int I = 0; I <= 60; ++I) L->AddXY(I, 17 * I);
         L->SetParentChart(&C);
       },
       false},
      {"dates",
       [](TChart& C) {
         auto* L = new TLineSeries(nullptr);
         L->XValues()->SetDateTime(true);
         for (int W = 0; W < 52; ++W) L->AddXY(EncodeDate(2026, 1, 7) + 7 * W, 100 + W);
         L->SetParentChart(&C);
       },
       true},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TChart Classic(nullptr), Modern(nullptr);
    for (TChart* C : {&Classic, &Modern}) {
      C->SetBounds(0, 0, kBounds.Right, kBounds.Bottom);
      K.Fill(*C);
      C->BottomAxis()->SetDateTimeFormat("yyyy-mm-dd");
    }
    ApplyChartTheme(Modern, ctModern);
    const TLabels M = DrawnLabels(Modern), C = DrawnLabels(Classic);
    EXPECT_GE(M.Left.size(), 5u);
    EXPECT_LE(M.Left.size(), 10u);
    EXPECT_GE(M.Bottom.size(), 4u);
    EXPECT_LE(M.Bottom.size(), 10u);
    EXPECT_GT(C.Left.size(), 20u) << "the classic axis is dense";
    if (!K.Dates) continue;
    // Each label is the first of a month; the classic labels fall wherever the steps from the
    // range's end lead.
    for (const std::string& T : M.Bottom) EXPECT_EQ(T.substr(8), "01") << T;
    EXPECT_TRUE(std::any_of(C.Bottom.begin(), C.Bottom.end(),
                            [](const std::string& T) { return T.substr(8) != "01"; }));
  }
}

// The value axis of a modern chart ends on a label a little past the data, away from zero, so
// that the tallest bar or highest point stands clear of the frame; the classic axis ends at the
// data, and so do the axis along the categories, a fixed end and an axis without data.
TEST(ChartThemes, ModernValueAxesLeaveRoomPastTheData) {
  struct TCase {
    std::string Name;
    std::function<void(TChart&)> Fill;
    bool Horizontal;   // the values run along the bottom axis
    double Lo, Hi;     // the data's range on the value axis
    bool Top, Bottom;  // which ends get room
  };
  auto Bars = [](std::vector<double> Values, bool Horizontal = false) {
    return [Values, Horizontal](TChart& C) {
      TChartSeries* S = Horizontal ? static_cast<TChartSeries*>(new THorizBarSeries(nullptr))
                                   : static_cast<TChartSeries*>(new TBarSeries(nullptr));
      for (size_t I = 0; I < Values.size(); ++I) S->Add(Values[I], "Q" + std::to_string(I + 1));
      S->SetParentChart(&C);
    };
  };
  const TCase Cases[] = {
      {"bars up to 7.2", Bars({4.2, 7.2, 5.1, 6.3}), false, 0, 7.2, true, false},
      {"bars above and below zero", Bars({-5.5, 3, 2.2, -1}), false, -5.5, 3, true, true},
      {"bars below zero", Bars({-5.5, -3, -2.2}), false, -5.5, 0, false, true},
      {"horizontal bars", Bars({4.2, 7.2, 5.1}, true), true, 0, 7.2, true, false},
      {"a line between 50 and 80",
       [](TChart& C) {
         auto* L = new TLineSeries(nullptr);
         for (int I = 0; I <= 30; ++I) L->AddXY(I, 50 + I);
         L->SetParentChart(&C);
       },
       false, 50, 80, true, false},
      {"a fixed maximum",
       [&](TChart& C) {
         Bars({4.2, 7.2})(C);
         C.LeftAxis()->SetAutomaticMaximum(false);
         C.LeftAxis()->SetMaximum(7.5);
       },
       false, 0, 7.5, false, false},
      {"no points", Bars({}), false, 0, 0, false, false},
      {"bars stacked to 100 %",
       [&](TChart& C) {
         Bars({4.2, 7.2, 5.1})(C);
         Bars({1.5, 2.5, 3.5})(C);
         static_cast<TBarSeries*>(C.GetSeries(0))->SetMultiBar(mbStacked100);
       },
       false, 0, 100, false, false},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TChart Classic(nullptr), Modern(nullptr);
    for (TChart* C : {&Classic, &Modern}) {
      C->SetBounds(0, 0, kBounds.Right, kBounds.Bottom);
      K.Fill(*C);
    }
    ApplyChartTheme(Modern, ctModern);
    const TLabels ML = DrawnLabels(Modern);
    DrawnLabels(Classic);
    TChartAxis* Values = K.Horizontal ? Modern.BottomAxis() : Modern.LeftAxis();
    TChartAxis* Other = K.Horizontal ? Modern.LeftAxis() : Modern.BottomAxis();
    TChartAxis* ClassicValues = K.Horizontal ? Classic.BottomAxis() : Classic.LeftAxis();
    TChartAxis* ClassicOther = K.Horizontal ? Classic.LeftAxis() : Classic.BottomAxis();
    EXPECT_DOUBLE_EQ(ClassicValues->Minimum(), K.Lo);
    EXPECT_DOUBLE_EQ(ClassicValues->Maximum(), K.Hi);
    EXPECT_EQ(Other->Minimum(), ClassicOther->Minimum());
    EXPECT_EQ(Other->Maximum(), ClassicOther->Maximum());
    if (!K.Top) {
      EXPECT_DOUBLE_EQ(Values->Maximum(), K.Hi);
    }
    if (!K.Bottom) {
      EXPECT_DOUBLE_EQ(Values->Minimum(), K.Lo);
    }
    if (!K.Top && !K.Bottom) continue;
    // The labels run from the maximum down; the step is the distance between two of them.
    const std::vector<std::string>& Texts = K.Horizontal ? ML.Bottom : ML.Left;
    ASSERT_GE(Texts.size(), 3u);
    std::vector<double> Labels;
    for (const std::string& T : Texts) Labels.push_back(std::stod(T));
    const double Step = Labels[0] - Labels[1];
    ASSERT_GT(Step, 0);
    // Room of a few pixels at least, and at most about a step, ending on a label.
    const auto Room = [Values](double Data, double End) {
      return std::abs(Values->CalcPosValue(End) - Values->CalcPosValue(Data));
    };
    if (K.Top) {
      EXPECT_DOUBLE_EQ(Labels.front(), Values->Maximum());
      EXPECT_GE(Room(K.Hi, Values->Maximum()), 4);
      EXPECT_LE(Values->Maximum() - K.Hi, 1.1 * Step);
    }
    if (K.Bottom) {
      EXPECT_DOUBLE_EQ(Labels.back(), Values->Minimum());
      EXPECT_GE(Room(K.Lo, Values->Minimum()), 4);
      EXPECT_LE(K.Lo - Values->Minimum(), 1.1 * Step);
    }
  }
}

TEST(ChartThemes, NamesAndSeriesAddedAfterTheTheme) {
  for (TChartTheme T : ChartThemes()) EXPECT_EQ(FindChartTheme(ChartThemeName(T)), T);
  EXPECT_EQ(FindChartTheme("Modern"), ctModern);
  EXPECT_FALSE(FindChartTheme("modernist"));
  EXPECT_FALSE(FindChartTheme(""));

  TChart Chart(nullptr);
  ApplyChartTheme(Chart, ctModern);
  auto* Pie = new TPieSeries(nullptr);
  Pie->SetParentChart(&Chart);
  TPieSeries Plain(nullptr);
  ASSERT_EQ(Pie->PiePen()->Color(), Plain.PiePen()->Color());
  ApplySeriesTheme(*Pie, ctModern);
  EXPECT_EQ(Pie->PiePen()->Color(), clWhite);
  ApplySeriesTheme(*Pie, ctClassic);
  EXPECT_EQ(Pie->PiePen()->Color(), Plain.PiePen()->Color());
}

}  // namespace
}  // namespace vex
