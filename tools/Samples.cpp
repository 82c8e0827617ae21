/*
 * Builds a gallery of example pictures, each reachable by name, and writes them to files. A
 * constant table ties each name to a size and to one of two kinds of function: one that fills a
 * chart or one that paints straight onto a canvas. WriteSample picks the path by which of the two
 * is set: a chart is created, sized and filled by BuildSampleChart and goes to WriteChart, and a
 * canvas picture goes to WritePicture. The chart functions share small helpers for series, titles
 * and backgrounds, and take a new, empty chart. Their data are constants, formulas and seeded
 * sequences, so that a sample comes out alike on each run.
 */
#include "tools/Samples.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Functions.h"
#include "panel/VexProcs.h"
#include "platform/rtl/DateTime.h"
#include "series/ArrowSeries.h"
#include "series/BarSeries.h"
#include "series/BubbleSeries.h"
#include "series/ChartThemes.h"
#include "series/FastLineSeries.h"
#include "series/GanttSeries.h"
#include "series/LineSeries.h"
#include "series/PieSeries.h"
#include "series/RoseSeries.h"
#include "series/ShapeSeries.h"
#include "tools/CanvasPictures.h"
#include "tools/LogLabels.h"

namespace vex::tool {

namespace {

// The size of the chart samples in the table. Bottom margins, offsets and font sizes in the
// functions below were set against it, so a change here can move labels and titles into each
// other.
constexpr TSize ChartSize{720, 440};

// Series belong to the chart: it frees them with itself.
template <class TSeries>
TSeries* AddSeries(TChart& Chart, const std::string& Title, TColor Color = clDefaultColor) {
  // The series is created without an owner and handed over by SetParentChart, so the returned
  // pointer is only borrowed: use it while the chart lives and do not delete it. When the colour
  // is clDefaultColor none is set here, which leaves the choice to the chart or to a theme applied
  // later.
  auto* S = new TSeries(nullptr);
  S->SetTitle(Title);
  if (Color != clDefaultColor) S->SetSeriesColor(Color);
  S->SetParentChart(&Chart);
  return S;
}

// Bar series show their marks from the start; the gallery shows them only where a sample says so.
template <class TSeries>
TSeries* AddBars(TChart& Chart, const std::string& Title, TColor Color = clDefaultColor) {
  auto* B = AddSeries<TSeries>(Chart, Title, Color);
  // Samples that want marks switch them on again after this call, as BarSide and BarHorizontal do.
  B->Marks()->SetVisible(false);
  return B;
}

// A line with a marker on every point.
TLineSeries* AddMarkedLine(TChart& Chart, const std::string& Title, TColor Color,
                           TSeriesPointerStyle Style = psRectangle) {
  // The marker is a child object of the line, so the style and the two sizes affect the points
  // only; callers reach the line itself through LinePen.
  auto* L = AddSeries<TLineSeries>(Chart, Title, Color);
  L->Pointer()->SetVisible(true);
  L->Pointer()->SetStyle(Style);
  L->Pointer()->SetHorizSize(3);
  L->Pointer()->SetVertSize(3);
  return L;
}

// Replaces the whole title by one line and sets its size, style and colour. A sample that wants
// another colour has to set it after this call, as Gradient does with white.
void BoldTitle(TChart& Chart, const std::string& Text) {
  Chart.Title()->SetText({Text});
  Chart.Title()->Font()->SetSize(14);
  Chart.Title()->Font()->SetStyle({fsBold});
  Chart.Title()->Font()->SetColor(clNavy);
}

// A white panel with a pale plot area, for charts without a gradient.
void PlainBackground(TChart& Chart) {
  Chart.SetColor(clWhite);
  Chart.SetBackColor(RGB(250, 250, 246));
}

// The counterpart of PlainBackground: the panel is filled by a gradient, so no panel colour is
// set. The samples call one of the two, apart from Gradient, which sets its own colours, and the
// modern ones, which leave the look to the theme.
void SoftBackground(TChart& Chart) {
  Chart.Gradient()->SetVisible(true);
  Chart.Gradient()->SetStartColor(clWhite);
  Chart.Gradient()->SetEndColor(RGB(200, 216, 240));
  Chart.SetBackColor(RGB(252, 252, 248));
}

// ---- the chart frame: title, foot, legend, walls, gradient, axis titles ----------------------------

void ChartFrame(TChart& Chart, bool In3D) {
  // One body serves both frame samples, so the 2D and 3D pictures differ by this switch alone and
  // can be compared side by side. The wall colours are set in both cases.
  Chart.SetView3D(In3D);
  BoldTitle(Chart, "Quarterly sales by region");
  Chart.Foot()->SetText({"Thousands of units, fiscal year 2026"});
  Chart.Foot()->Font()->SetColor(clGray);
  Chart.Foot()->Font()->SetStyle({fsItalic});
  SoftBackground(Chart);
  Chart.LeftWall()->SetColor(RGB(235, 235, 225));
  Chart.BottomWall()->SetColor(RGB(225, 225, 215));
  Chart.Legend()->SetShadowColor(clGray);
  Chart.Legend()->SetShadowSize(2);
  Chart.Legend()->DividingLines()->SetVisible(true);
  Chart.Legend()->DividingLines()->SetColor(clSilver);
  Chart.LeftAxis()->Title()->SetCaption("Units");
  Chart.BottomAxis()->Title()->SetCaption("Quarter");
  const char* Regions[] = {"North", "South", "East"};
  const TColor Colors[] = {RGB(70, 110, 190), RGB(230, 140, 50), RGB(90, 170, 90)};
  const double Values[3][4] = {{42, 51, 47, 63}, {30, 36, 44, 41}, {22, 28, 35, 49}};
  // Each region is a series and each quarter a point: North gets 42, 51, 47 and 63 at X 1 to 4.
  // The series share their X values, so the bars of one quarter stand together under the label Q1
  // to Q4.
  for (int S = 0; S < 3; ++S) {
    auto* Bar = AddBars<TBarSeries>(Chart, Regions[S], Colors[S]);
    for (int Q = 0; Q < 4; ++Q) Bar->AddXY(Q + 1, Values[S][Q], "Q" + std::to_string(Q + 1));
  }
}

void ChartFrame2D(TChart& Chart) {
  ChartFrame(Chart, false);
}
void ChartFrame3D(TChart& Chart) {
  ChartFrame(Chart, true);
}

// ---- titles and foot: several lines, alignment, frame and fill -------------------------------------

void ChartTitles(TChart& Chart) {
  Chart.SetView3D(false);
  PlainBackground(Chart);
  // References to the chart's own title and foot, which have the same type; the settings below act
  // on the chart directly.
  TChartTitle& T = *Chart.Title();
  T.SetText({"Monthly rainfall", "Two weather stations, 2025"});
  T.SetAlignment(taLeftJustify);
  T.Font()->SetSize(11);
  T.Font()->SetStyle({fsBold});
  T.Frame()->SetVisible(true);
  T.Frame()->SetColor(clNavy);
  T.Brush()->SetColor(RGB(255, 250, 215));
  TChartTitle& F = *Chart.Foot();
  F.SetText({"Millimetres per month", "Source: station logs"});
  F.SetAlignment(taRightJustify);
  F.Font()->SetColor(clMaroon);
  Chart.LeftAxis()->Title()->SetCaption("mm");
  const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const double Hill[] = {88, 71, 64, 52, 48, 41, 35, 44, 58, 79, 94, 101};
  const double Coast[] = {61, 49, 45, 40, 33, 22, 15, 19, 31, 52, 70, 74};
  auto* A = AddMarkedLine(Chart, "Hill station", RGB(40, 90, 170));
  auto* B = AddMarkedLine(Chart, "Coast station", RGB(200, 80, 40), psCircle);
  // Both stations get the same X for a month, 1 for Jan to 12 for Dec, so their markers line up
  // above one label. The two value arrays and Months must keep twelve entries each.
  for (int M = 0; M < 12; ++M) {
    A->AddXY(M + 1, Hill[M], Months[M]);
    B->AddXY(M + 1, Coast[M], Months[M]);
  }
}

// ---- the legend below the chart, listing the series ------------------------------------------------

void LegendBottom(TChart& Chart) {
  Chart.SetView3D(false);
  PlainBackground(Chart);
  BoldTitle(Chart, "Share of working hours");
  Chart.Legend()->SetAlignment(laBottom);
  Chart.Legend()->SetShadowSize(0);
  Chart.LeftAxis()->Title()->SetCaption("Percent");
  const char* Titles[] = {"Meetings", "Focused work", "Email", "Travel"};
  const TColor Colors[] = {RGB(200, 60, 50), RGB(40, 140, 70), RGB(40, 80, 170), RGB(160, 110, 20)};
  // Shares in 2018 and 2025, in percent; each year's shares add up to 100.
  const double From[] = {22, 48, 18, 12}, To[] = {30, 38, 24, 8};
  // A straight line from the first share to the last. Eight years make seven steps, hence the
  // division by 7.0: Meetings starts at 22, stands at about 25.4 in 2021 and reaches 30 in 2025.
  // As both ends add up to 100, the years between do too. With the integer 7 the result would be
  // the same, because the product is already a double.
  for (int S = 0; S < 4; ++S) {
    auto* L = AddMarkedLine(Chart, Titles[S], Colors[S]);
    L->LinePen()->SetWidth(2);
    for (int Y = 0; Y < 8; ++Y)
      L->AddXY(2018 + Y, From[S] + (To[S] - From[S]) * Y / 7.0, std::to_string(2018 + Y));
  }
}

// ---- the legend beside a lone series lists its points -----------------------------------------------

void LegendValues(TChart& Chart) {
  Chart.SetView3D(true);
  PlainBackground(Chart);
  BoldTitle(Chart, "Fruit harvest");
  Chart.Legend()->SetAlignment(laLeft);
  // With a single series in the chart the legend has room for its points, and this style puts each
  // value to the right of its name.
  Chart.Legend()->SetTextStyle(ltsRightValue);
  Chart.Legend()->SetColor(RGB(255, 255, 240));
  Chart.BottomAxis()->Title()->SetCaption("Fruit");
  Chart.LeftAxis()->Title()->SetCaption("Tonnes");
  auto* Bar = AddBars<TBarSeries>(Chart, "Harvest");
  // Each fruit gets a colour of its own, passed with its point below. The legend lists points
  // here, so these colours are what ties an entry to its bar.
  Bar->SetColorEachPoint(true);
  const char* Fruit[] = {"Apples", "Pears", "Plums", "Cherries", "Quinces"};
  const double Tonnes[] = {124, 86, 57, 33, 12};
  const TColor Colors[] = {RGB(200, 50, 40), RGB(170, 190, 60), RGB(110, 60, 140), RGB(220, 30, 90),
                           RGB(240, 200, 60)};
  for (int I = 0; I < 5; ++I) Bar->AddXY(I, Tonnes[I], Fruit[I], Colors[I]);
}

// ---- a gradient from the centre, light walls, a 3D depth of its own ---------------------------------

void Gradient(TChart& Chart) {
  Chart.SetView3D(true);
  Chart.SetChart3DPercent(25);
  BoldTitle(Chart, "Visitors per weekday");
  // Must follow BoldTitle, which would otherwise turn the title back to navy, hard to read on the
  // dark gradient set below.
  Chart.Title()->Font()->SetColor(clWhite);
  Chart.Gradient()->SetVisible(true);
  // Left to right: the gradients from the centre or a corner are drawn as one-pixel outlines, which
  // leave gaps between them when the chart is drawn scaled (--scale 2).
  Chart.Gradient()->SetDirection(gdLeftRight);
  Chart.Gradient()->SetStartColor(RGB(30, 40, 90));
  Chart.Gradient()->SetEndColor(RGB(90, 120, 200));
  Chart.SetBackColor(RGB(240, 244, 255));
  Chart.LeftWall()->SetColor(RGB(210, 220, 245));
  Chart.BottomWall()->SetColor(RGB(190, 200, 230));
  // The casts give both list elements one type, so the loop can treat the two axes alike. White
  // labels and captions are needed because they lie on the dark panel, outside the pale plot area.
  for (TCustomChartAxis* A : {static_cast<TCustomChartAxis*>(Chart.LeftAxis()),
                              static_cast<TCustomChartAxis*>(Chart.BottomAxis())}) {
    A->LabelsFont()->SetColor(clWhite);
    A->Title()->Font()->SetColor(clWhite);
  }
  Chart.LeftAxis()->Title()->SetCaption("Visitors");
  Chart.Legend()->SetVisible(false);
  const char* Days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  const double Visitors[] = {310, 280, 350, 390, 520, 840, 760};
  auto* Bar = AddBars<TBarSeries>(Chart, "Visitors", RGB(250, 190, 60));
  for (int D = 0; D < 7; ++D) Bar->AddXY(D, Visitors[D], Days[D]);
}

// ---- the rotated 3D view -----------------------------------------------------------------------------

void Rotated3D(TChart& Chart) {
  Chart.SetView3D(true);
  Chart.SetChart3DPercent(30);
  // The rotation and elevation below belong to the non-orthogonal view, so the orthogonal one is
  // switched off first.
  Chart.View3DOptions()->SetOrthogonal(false);
  Chart.View3DOptions()->SetRotation(345);
  Chart.View3DOptions()->SetElevation(350);
  // The rotated box reaches above the plot rectangle: moved down, it stays clear of the title, and
  // a wider bottom margin keeps its labels in the picture.
  Chart.View3DOptions()->SetVertOffset(14);
  Chart.SetMarginBottom(9);
  Chart.SetMarginLeft(5);
  BoldTitle(Chart, "Rotated 3D view");
  SoftBackground(Chart);
  Chart.LeftWall()->SetColor(RGB(235, 235, 225));
  Chart.BottomWall()->SetColor(RGB(225, 225, 215));
  // The two series stand side by side in one depth slot, on the floor of the box.
  const char* Titles[] = {"2025", "2024"};
  const double Values[2][5] = {{15, 17, 21, 26, 24}, {12, 19, 15, 22, 17}};
  const TColor Colors[] = {RGB(200, 60, 50), RGB(60, 100, 190)};
  for (int S = 0; S < 2; ++S) {
    auto* Bar = AddBars<TBarSeries>(Chart, Titles[S], Colors[S]);
    for (int I = 0; I < 5; ++I) Bar->AddXY(I, Values[S][I], std::string(1, static_cast<char>('A' + I)));
  }
}

// ---- date-time axis ----------------------------------------------------------------------------------

void DateTimeAxis(TChart& Chart) {
  Chart.SetView3D(false);
  PlainBackground(Chart);
  BoldTitle(Chart, "Reservoir level, spring 2026");
  Chart.Legend()->SetVisible(false);
  Chart.LeftAxis()->Title()->SetCaption("Metres");
  Chart.BottomAxis()->Title()->SetCaption("Date");
  auto* L = AddMarkedLine(Chart, "Level", RGB(20, 110, 160), psDiamond);
  // Marks the X values as dates, so that the bottom axis writes them as dates and not as day
  // numbers.
  L->XValues()->SetDateTime(true);
  TDateTime Start = EncodeDate(2026, 3, 1);
  std::vector<double> Days, Levels;
  // A TDateTime counts days, so adding D moves the date by D days. The loop takes D from 0 to 90
  // in steps of 3, which makes 31 points from 1 March to 30 May. The level starts at 41.0 and ends
  // near 46.4, a wave of 6 metres either way on a slow rise of 0.05 a day.
  for (int D = 0; D < 92; D += 3) {
    Days.push_back(Start + D);
    Levels.push_back(41.0 + 6.0 * std::sin(D / 14.0) + D * 0.05);
  }
  // Hands all points over in one call; the two vectors are filled in the same loop, so they have
  // equal length.
  L->AddXY(Days, Levels);
}

// ---- logarithmic axis ---------------------------------------------------------------------------------

void LogarithmicAxis(TChart& Chart) {
  Chart.SetView3D(false);
  PlainBackground(Chart);
  BoldTitle(Chart, "Growth of two cultures");
  Chart.LeftAxis()->Title()->SetCaption("Cells (logarithmic)");
  Chart.BottomAxis()->Title()->SetCaption("Hours");
  auto* Fast = AddMarkedLine(Chart, "Fast strain", RGB(170, 40, 60));
  auto* Slow = AddMarkedLine(Chart, "Slow strain", RGB(40, 130, 70), psTriangle);
  std::vector<double> Hours, FastCells, SlowCells;
  // The fast strain doubles every 2 hours and the slow one every 5. From 100 cells each they reach
  // 409,600 and about 2,786 after 24 hours, a spread over several decades that a linear axis would
  // flatten.
  for (int H = 0; H <= 24; H += 2) {
    Hours.push_back(H);
    FastCells.push_back(100 * std::pow(2.0, H / 2.0));
    SlowCells.push_back(100 * std::pow(2.0, H / 5.0));
  }
  Fast->AddXY(Hours, FastCells);
  Slow->AddXY(Hours, SlowCells);
  // After the points: the axis checks that its range has no negative end.
  Chart.LeftAxis()->SetLogarithmic(true);
  // Takes the chart's OnGetNextAxisLabel hook, so a handler assigned later would replace these
  // labels. On an axis that starts at 100 they run 100, 200, 500, 1000 and so on. The axis pointer
  // is captured, which is sound as long as the axis lives as long as its chart.
  UseLogarithmicLabels(Chart, Chart.LeftAxis());
}

// ---- line series: markers, stairs, a gap, marks ----------------------------------------------------

void LineSeries2D(TChart& Chart) {
  Chart.SetView3D(false);
  PlainBackground(Chart);
  BoldTitle(Chart, "Boiler temperature");
  Chart.LeftAxis()->Title()->SetCaption("Degrees");
  Chart.BottomAxis()->Title()->SetCaption("Hour");
  auto* Water = AddMarkedLine(Chart, "Water", RGB(200, 60, 40), psCircle);
  Water->LinePen()->SetWidth(2);
  auto* Setpoint = AddSeries<TLineSeries>(Chart, "Setpoint", RGB(60, 60, 60));
  // A setpoint holds until it is changed, so it is drawn in steps and not as slopes between the
  // hours. It has no markers, and the dashes set it apart from the measured lines.
  Setpoint->SetStairs(true);
  Setpoint->LinePen()->SetStyle(psDash);
  auto* Flue = AddMarkedLine(Chart, "Flue (sensor gap)", RGB(40, 110, 180), psTriangle);
  // Thirteen values, one for each hour from 0 to 12; the count has to match the Hours vector built
  // below.
  const double Set[] = {45, 45, 45, 50, 50, 50, 50, 47, 47, 42, 42, 42, 45};
  std::vector<double> Hours, WaterDegrees, FlueDegrees;
  std::vector<TColor> FlueColors;
  for (int H = 0; H <= 12; ++H) {
    Hours.push_back(H);
    // The water starts at 52 and peaks near 69.9 at hour 5, well below the axis end of 85. A
    // change to this formula should keep the peak under that limit with space for the mark.
    WaterDegrees.push_back(52 + 14 * std::sin(H / 3.0) + H * 0.8);
    // Two null points: the sensor gap.
    const bool Gap = H == 6 || H == 7;
    // A null point is told by its colour clNone, not by its value, so the 0 is only there to keep
    // the vectors in step. Other points pass clDefaultColor and so keep the colour of the series.
    // Without the colour the line would drop to zero at hours 6 and 7.
    FlueDegrees.push_back(Gap ? 0 : 30 + 6 * std::cos(H / 2.0));
    FlueColors.push_back(Gap ? clNone : clDefaultColor);
  }
  Water->AddXY(Hours, WaterDegrees);
  Setpoint->AddXY(Hours, Set);
  // The empty third argument means that the points have no labels; the colours come fourth.
  Flue->AddXY(Hours, FlueDegrees, {}, FlueColors);
  Water->Marks()->SetVisible(true);
  Water->Marks()->SetStyle(smsValue);
  // Whole numbers keep the marks short: the 69.94 of hour 5 is shown as 70.
  Water->SetValueFormat("0");
  // Room above the highest point for its mark.
  Chart.LeftAxis()->SetMinMax(0, 85);
}

void LineSeries3D(TChart& Chart) {
  Chart.SetView3D(true);
  Chart.SetChart3DPercent(25);
  SoftBackground(Chart);
  BoldTitle(Chart, "Lines as 3D ribbons");
  Chart.LeftWall()->SetColor(RGB(235, 235, 225));
  Chart.BottomWall()->SetColor(RGB(225, 225, 215));
  Chart.BottomAxis()->SetAxisValuesFormat("0");  // years, without a thousands separator
  const char* Titles[] = {"Rail", "Road", "Air"};
  const TColor Colors[] = {RGB(70, 110, 190), RGB(230, 140, 50), RGB(90, 170, 90)};
  for (int S = 0; S < 3; ++S) {
    auto* L = AddSeries<TLineSeries>(Chart, Titles[S], Colors[S]);
    std::vector<double> Years, Values;
    for (int Y = 0; Y < 10; ++Y) {
      Years.push_back(2016 + Y);
      // S lifts each line by 12 and also shifts its wave, so that the ribbons do not run in
      // parallel. The first values are 40 for Rail, about 64.6 for Road and about 77.6 for Air.
      Values.push_back(40 + S * 12 + 15 * std::sin(Y / 2.0 + S));
    }
    L->AddXY(Years, Values);
  }
}

// ---- point series ------------------------------------------------------------------------------------

void PointSeries(TChart& Chart) {
  Chart.SetView3D(false);
  PlainBackground(Chart);
  BoldTitle(Chart, "Height and weight");
  Chart.LeftAxis()->Title()->SetCaption("Weight (kg)");
  Chart.BottomAxis()->Title()->SetCaption("Height (cm)");
  const char* Titles[] = {"Group A", "Group B", "Group C"};
  const TColor Colors[] = {RGB(200, 60, 50), RGB(40, 120, 190), RGB(60, 150, 60)};
  const TSeriesPointerStyle Styles[] = {psCircle, psTriangle, psDiamond};
  for (int S = 0; S < 3; ++S) {
    auto* P = AddSeries<TPointSeries>(Chart, Titles[S], Colors[S]);
    P->Pointer()->SetStyle(Styles[S]);
    std::vector<double> Heights, Weights;
    for (int I = 0; I < 18; ++I) {
      // The remainders scatter the points without a random generator. For I = 1 in Group A, 37 %
      // 29 is 8 and the height is 158. Over 18 points no remainder repeats, since 29 is prime, so
      // a group has no two points at one height. The heights do not come in ascending order.
      double H = 150 + S * 9 + (I * 37 % 29);
      Heights.push_back(H);
      // The last two terms together spread the weight from -8 to 8 around the line H * 0.42 - 8.
      // For H = 158, I = 1 and S = 0 the line gives 58.36, 53 % 17 is 2, and the weight is 52.36.
      Weights.push_back(H * 0.42 - 8 + ((I * 53 + S * 11) % 17) - 8);
    }
    P->AddXY(Heights, Weights);
  }
}

// ---- area series: stacked in 2D, stacked to 100 % in 3D -----------------------------------------------

void AreaStacked(TChart& Chart) {
  Chart.SetView3D(false);
  PlainBackground(Chart);
  BoldTitle(Chart, "Energy by source (stacked)");
  Chart.LeftAxis()->Title()->SetCaption("TWh");
  Chart.BottomAxis()->SetAxisValuesFormat("0");
  const char* Titles[] = {"Hydro", "Wind", "Solar"};
  const TColor Colors[] = {RGB(70, 120, 200), RGB(120, 190, 120), RGB(250, 200, 60)};
  TAreaSeries* First = nullptr;
  for (int S = 0; S < 3; ++S) {
    auto* A = AddSeries<TAreaSeries>(Chart, Titles[S], Colors[S]);
    // Remembers one area series, as stacking is set through a single series once all are in the
    // chart.
    if (!First) First = A;
    std::vector<double> Years, Energy;
    for (int Y = 0; Y < 12; ++Y) {
      Years.push_back(2014 + Y);
      // Hydro repeats 40, 43 and 46, wind climbs evenly from 5 to 43.5, and solar grows with the
      // square of the years from 1 to 43.35. None is negative, so the layers lie on each other
      // without crossing.
      Energy.push_back(S == 0 ? 40 + (Y % 3) * 3 : S == 1 ? 5 + Y * 3.5 : 1 + Y * Y * 0.35);
    }
    A->AddXY(Years, Energy);
  }
  // Set after the loop, when the chart holds all three series.
  First->SetMultiArea(maStacked);  // every area series of the chart follows
  // Without the dividing lines between the points the layers read as bands.
  for (TChartSeries* S : Chart.SeriesList()) static_cast<TAreaSeries*>(S)->AreaLinesPen()->SetVisible(false);
}

// Like AreaStacked, but the layers are scaled to fill the height, so the axis shows percentages
// and not the values themselves.
void AreaStacked100(TChart& Chart) {
  Chart.SetView3D(true);
  SoftBackground(Chart);
  BoldTitle(Chart, "Market share, stacked to 100 %");
  Chart.LeftWall()->SetColor(RGB(235, 235, 225));
  Chart.BottomWall()->SetColor(RGB(225, 225, 215));
  const char* Titles[] = {"Ours", "Theirs", "Others"};
  const TColor Colors[] = {RGB(200, 80, 60), RGB(80, 110, 180), RGB(170, 170, 170)};
  TAreaSeries* First = nullptr;
  for (int S = 0; S < 3; ++S) {
    auto* A = AddSeries<TAreaSeries>(Chart, Titles[S], Colors[S]);
    if (!First) First = A;
    std::vector<double> Quarters, Shares;
    std::vector<std::string> Labels;
    for (int Q = 0; Q < 8; ++Q) {
      Quarters.push_back(Q + 1);
      // The raw shares need not add up to 100: the total is 100 in the first quarter and 107 in
      // the eighth, with 48, 29 and 30. Stacking to 100 % divides by that total, so Ours ends at
      // about 44.9 percent.
      Shares.push_back(S == 0 ? 20 + Q * 4 : S == 1 ? 50 - Q * 3 : 30);
      // X runs on from 1 to 8 while the label starts again at Q1 for the fifth point, so two years
      // share the axis without points falling together.
      Labels.push_back("Q" + std::to_string(Q % 4 + 1));
    }
    A->AddXY(Quarters, Shares, Labels);
  }
  First->SetMultiArea(maStacked100);
  Chart.LeftAxis()->Title()->SetCaption("Percent");
}

// ---- bar series: vertical and horizontal, side by side, stacked, to 100 %, every style in 3D ---------

void BarSide(TChart& Chart) {
  Chart.SetView3D(false);
  PlainBackground(Chart);
  BoldTitle(Chart, "Profit by quarter (side by side)");
  Chart.LeftAxis()->Title()->SetCaption("Thousands");
  const char* Titles[] = {"Retail", "Online"};
  const TColor Colors[] = {RGB(60, 110, 190), RGB(230, 130, 40)};
  // One quarter at a loss: its bar hangs below the zero line, its mark beneath it.
  const double Values[2][6] = {{42, 35, -12, 28, 51, 47}, {18, 24, 30, 37, 33, 45}};
  for (int S = 0; S < 2; ++S) {
    auto* Bar = AddBars<TBarSeries>(Chart, Titles[S], Colors[S]);
    // AddBars has switched the marks off; here they are wanted.
    Bar->Marks()->SetVisible(true);
    Bar->Marks()->SetStyle(smsValue);
    // The labels wrap after four quarters, so the six points read Q1, Q2, Q3, Q4, Q1, Q2. The loss
    // of -12 belongs to Retail at X = 2, labelled Q3.
    for (int Q = 0; Q < 6; ++Q) Bar->AddXY(Q, Values[S][Q], "Q" + std::to_string(Q % 4 + 1));
  }
}

void BarHorizontal(TChart& Chart) {
  Chart.SetView3D(false);
  PlainBackground(Chart);
  BoldTitle(Chart, "Commute by mode (horizontal bars)");
  Chart.BottomAxis()->Title()->SetCaption("Minutes per day");
  const char* Modes[] = {"Walk", "Bicycle", "Bus", "Tram", "Car", "Train"};
  const char* Titles[] = {"Town", "Suburbs"};
  const TColor Colors[] = {RGB(40, 140, 110), RGB(150, 90, 170)};
  const double Minutes[2][6] = {{14, 18, 26, 22, 31, 38}, {6, 11, 34, 12, 44, 52}};
  for (int S = 0; S < 2; ++S) {
    auto* Bar = AddBars<THorizBarSeries>(Chart, Titles[S], Colors[S]);
    Bar->Marks()->SetVisible(true);
    Bar->Marks()->SetStyle(smsValue);
    // The arguments stay X first, then Y, but their roles change: the length of a horizontal bar
    // is its X and the row is its Y. Swapping them would plot the row numbers as minutes. The mode
    // names label the rows on the left axis.
    for (int M = 0; M < 6; ++M) Bar->AddXY(Minutes[S][M], M, Modes[M]);
  }
}

void BarStacked(TChart& Chart) {
  Chart.SetView3D(false);
  PlainBackground(Chart);
  BoldTitle(Chart, "Electricity use by room (stacked)");
  Chart.LeftAxis()->Title()->SetCaption("kWh");
  const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug"};
  const char* Titles[] = {"Kitchen", "Living", "Office"};
  const TColor Colors[] = {RGB(200, 70, 60), RGB(70, 130, 200), RGB(120, 170, 80)};
  TBarSeries* First = nullptr;
  for (int S = 0; S < 3; ++S) {
    auto* Bar = AddBars<TBarSeries>(Chart, Titles[S], Colors[S]);
    if (!First) First = Bar;
    // The cosine swings by 25 around at least 60, so no value falls below 35 and the bars stack
    // upward only. The kitchen in January, with M and S both 0, uses 85.
    for (int M = 0; M < 8; ++M) Bar->AddXY(M, 60 + 25 * std::cos(M / 2.0 + S) + S * 15, Months[M]);
  }
  First->SetMultiBar(mbStacked);  // every bar series of the chart follows
}

void BarStacked100(TChart& Chart) {
  Chart.SetView3D(true);
  SoftBackground(Chart);
  BoldTitle(Chart, "Votes per district, stacked to 100 %");
  Chart.LeftWall()->SetColor(RGB(235, 235, 225));
  Chart.BottomWall()->SetColor(RGB(225, 225, 215));
  Chart.LeftAxis()->Title()->SetCaption("Percent");
  const char* Titles[] = {"Yes", "No", "Blank"};
  const TColor Colors[] = {RGB(80, 160, 90), RGB(210, 80, 70), RGB(190, 190, 190)};
  const double Votes[3][5] = {
      {5200, 3100, 4400, 6100, 2500}, {3900, 4800, 4100, 2700, 3300}, {600, 900, 350, 500, 800}};
  TBarSeries* First = nullptr;
  for (int S = 0; S < 3; ++S) {
    // The districts have different totals, which stacking to 100 % evens out: District 1 has 5200,
    // 3900 and 600 votes, 9700 in all, so Yes takes about 53.6 percent of its bar.
    auto* Bar = AddBars<TBarSeries>(Chart, Titles[S], Colors[S]);
    if (!First) First = Bar;
    for (int D = 0; D < 5; ++D) Bar->AddXY(D, Votes[S][D], "District " + std::to_string(D + 1));
  }
  // As in BarStacked, one call on the first series is enough for the rest of the bars.
  First->SetMultiBar(mbStacked100);
}

// One 3D sample per bar style: the same two series side by side in one depth slot.
void BarStyle3D(TChart& Chart, TBarStyle Style, const std::string& Name) {
  // Name goes into the title only; Style is what changes the bars, and it is set on both series.
  // Sharing the data and the view keeps the style samples comparable.
  Chart.SetView3D(true);
  Chart.SetChart3DPercent(20);
  SoftBackground(Chart);
  BoldTitle(Chart, "Bar style " + Name + " in 3D");
  Chart.LeftWall()->SetColor(RGB(235, 235, 225));
  Chart.BottomWall()->SetColor(RGB(225, 225, 215));
  const char* Titles[] = {"Plan", "Actual"};
  const TColor Colors[] = {RGB(90, 130, 200), RGB(240, 170, 50)};
  const double Values[2][5] = {{30, 42, 38, 55, 48}, {26, 47, 33, 58, 41}};
  for (int S = 0; S < 2; ++S) {
    auto* Bar = AddBars<TBarSeries>(Chart, Titles[S], Colors[S]);
    Bar->SetBarStyle(Style);
    for (int I = 0; I < 5; ++I) Bar->AddXY(I, Values[S][I], "Week " + std::to_string(I + 1));
  }
}

// The gallery calls its chart functions with the chart as sole argument, so each bar style needs a
// small function that fixes the other two.
void BarRectangle3D(TChart& Chart) {
  BarStyle3D(Chart, bsRectangle, "rectangle");
}
void BarPyramid3D(TChart& Chart) {
  BarStyle3D(Chart, bsPyramid, "pyramid");
}
void BarInvPyramid3D(TChart& Chart) {
  BarStyle3D(Chart, bsInvPyramid, "inverted pyramid");
}
void BarCylinder3D(TChart& Chart) {
  BarStyle3D(Chart, bsCilinder, "cylinder");
}
void BarEllipse3D(TChart& Chart) {
  BarStyle3D(Chart, bsEllipse, "ellipse");
}
void BarArrow3D(TChart& Chart) {
  BarStyle3D(Chart, bsArrow, "arrow");
}
void BarGradient3D(TChart& Chart) {
  BarStyle3D(Chart, bsRectGradient, "gradient rectangle");
}

// ---- pie series ----------------------------------------------------------------------------------------

void PieWithOther(TChart& Chart) {
  Chart.SetView3D(false);
  PlainBackground(Chart);
  BoldTitle(Chart, "Household budget");
  auto* Pie = AddSeries<TPieSeries>(Chart, "Budget");
  const char* Labels[] = {"Rent", "Food", "Transport", "Savings", "Leisure", "Phone", "Gifts", "Post"};
  const double Values[] = {950, 520, 260, 300, 180, 45, 30, 12};
  // The values add up to 2297, so the limit of 3 percent set below lies at about 69. Phone, Gifts
  // and Post fall under it and are joined into a slice of 87, about 3.8 percent; Leisure, with 7.8
  // percent, stays by itself.
  for (int I = 0; I < 8; ++I) Pie->Add(Values[I], Labels[I]);
  Pie->OtherSlice()->SetStyle(poBelowPercent);
  Pie->OtherSlice()->SetValue(3);
  Pie->Marks()->SetStyle(smsLabelPercent);
  // Keeps the pie round: otherwise it would follow the plot area, which is wider than it is high.
  Pie->SetCircled(true);
  Chart.Legend()->SetTextStyle(ltsRightValue);
}

void Pie3D(TChart& Chart) {
  Chart.SetView3D(true);
  Chart.SetChart3DPercent(35);
  SoftBackground(Chart);
  BoldTitle(Chart, "Sales by product, 3D, biggest slice exploded");
  auto* Pie = AddSeries<TPieSeries>(Chart, "Products");
  // Creates the eight points that the loop below needs, as SetYValue changes existing points and
  // adds none. The count must match the Values array.
  Pie->FillSampleValues(8);
  // Sample values are random: fixed ones keep the picture the same on every run.
  const double Values[] = {420, 310, 260, 180, 150, 120, 90, 60};
  for (int I = 0; I < 8; ++I) Pie->SetYValue(I, Values[I]);
  // Called once the fixed values are in, where the biggest slice is the first one with 420; the
  // random values could have made it another.
  Pie->SetExplodeBiggest(25);
  Pie->SetRotationAngle(20);
  Pie->Marks()->SetStyle(smsLabel);
}

void PiePatterns(TChart& Chart) {
  Chart.SetView3D(false);
  PlainBackground(Chart);
  BoldTitle(Chart, "Pie slices told apart by pattern");
  auto* Pie = AddSeries<TPieSeries>(Chart, "Hatched");
  // The values add up to 100, so the percentages in the marks equal them: 30 for North, 8 for
  // Islands.
  const double Values[] = {30, 22, 18, 12, 10, 8};
  const char* Labels[] = {"North", "South", "East", "West", "Centre", "Islands"};
  for (int I = 0; I < 6; ++I) Pie->Add(Values[I], Labels[I]);
  Pie->SetUsePatterns(true);
  Pie->SetCircled(true);
  // Moves slice 3, counted from 0, out of the pie by 15: that is West, with 12 percent.
  Pie->ExplodedSlices().SetValue(3, 15);
  Pie->Marks()->SetStyle(smsPercent);
}

// ---- fast line: many points ---------------------------------------------------------------------------

void FastLine(TChart& Chart) {
  Chart.SetView3D(false);
  PlainBackground(Chart);
  BoldTitle(Chart, "Vibration sensor, 200,000 readings");
  Chart.Legend()->SetVisible(false);
  Chart.LeftAxis()->Title()->SetCaption("mm/s");
  Chart.BottomAxis()->Title()->SetCaption("Reading");
  auto* A = AddSeries<TFastLineSeries>(Chart, "Sensor", RGB(30, 90, 160));
  // A fixed sequence: the same picture on every run.
  uint32_t Seed = 12345;
  double Y = 0;
  // Sized in advance and filled by index, so that the vectors do not grow while 200,000 values are
  // stored.
  std::vector<double> Readings(200000), Speeds(200000);
  for (size_t I = 0; I < Readings.size(); ++I) {
    // Unsigned arithmetic wraps at 32 bits by the rules of the language, which makes the sequence
    // the same on each platform. Seed must stay a 32-bit unsigned type: a wider one would give
    // other numbers.
    Seed = Seed * 1664525u + 1013904223u;
    // The upper 24 bits of Seed, divided by 2 to the power of 24, give a number from 0 to just
    // under 1, and taking off 0.5 centres it on zero. The first step comes to about -0.48. The
    // factor 0.995 makes old steps fade, so Y cannot pass 100 either way however many readings are
    // added.
    Y = Y * 0.995 + (static_cast<double>(Seed >> 8) / 16777216.0 - 0.5);
    Readings[I] = static_cast<double>(I);
    // A slow wave of 3 mm/s under the noise. One swing takes about 56,500 readings, so roughly
    // three and a half fit into the picture.
    Speeds[I] = Y + 3 * std::sin(static_cast<double>(I) / 9000.0);
  }
  // One call for all points; adding them one by one would mean 200,000 calls into the series.
  A->AddXY(Readings, Speeds);
}

// ---- functions: a source series with its average, highest and lowest values ----------------------

void SeriesFunctions(TChart& Chart) {
  Chart.SetView3D(false);
  PlainBackground(Chart);
  BoldTitle(Chart, "Daily output: 5-day average, highest and lowest day");
  Chart.Legend()->SetAlignment(laBottom);
  Chart.LeftAxis()->Title()->SetCaption("Units");
  Chart.BottomAxis()->Title()->SetCaption("Day");
  auto* Daily = AddMarkedLine(Chart, "Daily output", RGB(150, 150, 150), psCircle);
  // A fixed sequence: the same picture on every run.
  uint32_t Seed = 2026;
  double Y = 120;
  for (int Day = 1; Day <= 60; ++Day) {
    // The same generator as in FastLine with another start value.
    Seed = Seed * 1664525u + 1013904223u;
    // A random step between -12 and 12 plus a drift of at most 2.7 that changes direction with the
    // sine. Nothing pulls Y back here, so the curve wanders; with another seed it could leave the
    // axis range fixed at the end of this function.
    Y += (static_cast<double>(Seed >> 8) / 16777216.0 - 0.5) * 24 + 18 * std::sin(Day / 6.0) * 0.15;
    Daily->AddXY(Day, Y);
  }
  // Each computed series is fed by the daily one and follows its every change.
  auto AddComputed = [&](const char* Title, TColor Color, std::unique_ptr<TVexFunction> Fn) {
    // Computed series are ordinary lines without markers. The function object is moved into the
    // series, so the caller's pointer is empty afterwards and any setting has to be made before
    // the call.
    auto* S = AddSeries<TLineSeries>(Chart, Title, Color);
    S->SetFunction(std::move(Fn));
    S->SetDataSource(Daily);
    return S;
  };
  // Made outside the call, unlike the two level functions, because its period has to be set before
  // the series takes it over.
  auto Average = std::make_unique<TAverageVexFunction>(nullptr);
  Average->SetPeriod(5);
  auto* Avg = AddComputed("5-day average", RGB(200, 60, 40), std::move(Average));
  Avg->LinePen()->SetWidth(3);
  // Period 0: one level across the whole range.
  for (TLineSeries* Level :
       {AddComputed("Highest day", RGB(40, 130, 70), std::make_unique<THighVexFunction>(nullptr)),
        AddComputed("Lowest day", RGB(40, 90, 170), std::make_unique<TLowVexFunction>(nullptr))})
    Level->LinePen()->SetWidth(2);
  // Room above and below the data, so that the two levels stand clear of the plot's edges.
  Chart.LeftAxis()->SetMinMax(50, 150);
}

// ---- Gantt, arrow, bubble, shape, wind rose and clock ----------------------------------------------

void GanttPlan(TChart& Chart) {
  Chart.SetView3D(false);
  PlainBackground(Chart);
  BoldTitle(Chart, "Project plan, spring 2026");
  Chart.Legend()->SetVisible(false);
  Chart.BottomAxis()->Title()->SetCaption("Date");
  Chart.BottomAxis()->SetDateTimeFormat("dd mmm");
  // The rows stand for tasks, so the axis shows the texts given with the points instead of the
  // numbers 0 to 5.
  Chart.LeftAxis()->SetLabelStyle(talText);
  Chart.LeftAxis()->SetInverted(true);  // the first task at the top
  auto* Plan = AddSeries<TGanttSeries>(Chart, "Plan");
  Plan->Pointer()->SetVertSize(7);
  Plan->ConnectingPen()->SetColor(RGB(60, 60, 60));
  // In order of their start: each task's index is its place in that order.
  struct TTask {
    // The fields follow the order of the initialisers in Tasks. Start and Days are counted in
    // calendar days, and Next refers to a position in the same array.
    const char* Name;
    int Start, Days;  // from 2 March 2026
    int Next;         // index of the task that follows, or -1
    TColor Color;
  };
  // The chain runs from Requirements through Design, Prototype and Field test to Production, and
  // Tooling joins it at Production. Inserting a task shifts the positions, so the Next values, the
  // loop limits of 6 and the axis range at the end have to change with it.
  const TTask Tasks[] = {
      {"Requirements", 0, 9, 1, RGB(70, 110, 190)}, {"Design", 10, 12, 3, RGB(70, 110, 190)},
      {"Tooling", 14, 20, 5, RGB(150, 150, 150)},   {"Prototype", 23, 10, 4, RGB(230, 140, 50)},
      {"Field test", 34, 9, 5, RGB(230, 140, 50)},  {"Production", 45, 16, -1, RGB(90, 160, 90)}};
  const TDateTime Origin = EncodeDate(2026, 3, 2);
  for (int I = 0; I < 6; ++I)
    Plan->AddGanttTaskColor(Origin + Tasks[I].Start, Origin + Tasks[I].Start + Tasks[I].Days, I,
                            Tasks[I].Name, Tasks[I].Color);
  // A loop of its own, because a link may point to a task further on: Design points to index 3,
  // which would not exist yet while Design is being added.
  for (int I = 0; I < 6; ++I) Plan->NextTask()->SetValue(I, Tasks[I].Next);
  // The rows lie at 0 to 5; 0.7 more on each side keeps the first and last bars, and their ends,
  // inside the plot.
  Chart.LeftAxis()->SetMinMax(-0.7, 5.7);
}

void ArrowField(TChart& Chart) {
  Chart.SetView3D(false);
  PlainBackground(Chart);
  BoldTitle(Chart, "Wind field over the bay");
  Chart.Legend()->SetVisible(false);
  Chart.BottomAxis()->Title()->SetCaption("km east");
  Chart.LeftAxis()->Title()->SetCaption("km north");
  auto* Field = AddSeries<TArrowSeries>(Chart, "Wind", RGB(30, 90, 160));
  // Both ends of an arrow are measured in kilometres, so both X lists are marked as plain numbers;
  // otherwise they could be taken for dates.
  Field->XValues()->SetDateTime(false);
  Field->EndXValues()->SetDateTime(false);
  Field->SetArrowWidth(6);
  Field->SetArrowHeight(6);
  // The colours passed with the arrows tell the distance from the centre, so the series is not to
  // give out colours of its own.
  Field->SetColorEachPoint(false);
  // A swirl around (5, 4): each arrow runs along the flow, longer further out.
  for (int X = 0; X <= 10; ++X)
    for (int Y = 0; Y <= 8; ++Y) {
      // DX and DY lead from the centre to the grid point, and R is their distance, used for the
      // colour only.
      double DX = X - 5.0, DY = Y - 4.0, R = std::sqrt(DX * DX + DY * DY);
      // Turning (DX, DY) by a quarter gives a counter-clockwise flow, and 0.25 adds a steady drift
      // to the east. At (10, 4) the flow is (0.25, 0.6), so the arrow ends at (10.25, 4.6). At the
      // centre only the drift is left.
      double U = -DY * 0.12 + 0.25, V = DX * 0.12;
      // The limits are tested from the inside out, so the second one covers distances from 2.5 to
      // under 4.5. The point (10, 4) lies at 5 and gets the outer blue.
      TColor Color = R < 2.5 ? RGB(200, 60, 40) : R < 4.5 ? RGB(220, 140, 30) : RGB(30, 90, 160);
      Field->AddArrowPoint(X, Y, X + U, Y + V, "", Color);
    }
}

void Bubbles(TChart& Chart) {
  Chart.SetView3D(false);
  PlainBackground(Chart);
  BoldTitle(Chart, "Cities: income, age and population");
  Chart.BottomAxis()->Title()->SetCaption("Median income (thousands)");
  Chart.LeftAxis()->Title()->SetCaption("Median age");
  const char* Titles[] = {"Small towns", "Cities", "Capitals"};
  const double Radius[] = {0.35, 0.7, 1.2};  // in years, the vertical axis' unit
  const TColor Colors[] = {RGB(90, 170, 90), RGB(60, 120, 200), RGB(210, 80, 60)};
  for (int S = 0; S < 3; ++S) {
    auto* B = AddSeries<TBubbleSeries>(Chart, Titles[S], Colors[S]);
    // One colour for each group, so that the legend's colours match the bubbles.
    B->SetColorEachPoint(false);
    B->Pointer()->Pen()->SetColor(clWhite);
    // X runs from 28 to 64 over all groups, inside the range of 24 to 70 set below; the remainder
    // keeps the age between 33 and 43. Within a group the radius grows from 0.8 to 1.2 times its
    // base, so the largest capital has 1.44.
    for (int I = 0; I < 5; ++I)
      B->AddBubblePoint(28 + S * 9 + I * 4.5, 33 + ((I * 7 + S * 5) % 11), Radius[S] * (0.8 + 0.1 * I));
  }
  // Bubbles widen the vertical range by their radius; the horizontal one is given room by hand.
  Chart.BottomAxis()->SetMinMax(24, 70);
}

void Shapes(TChart& Chart) {
  Chart.SetView3D(false);
  PlainBackground(Chart);
  BoldTitle(Chart, "Every shape style, with text");
  Chart.Legend()->SetVisible(false);
  // The axes are hidden but still map the coordinates, which is why their ranges are set at the
  // end.
  Chart.LeftAxis()->SetVisible(false);
  Chart.BottomAxis()->SetVisible(false);
  const char* Names[] = {"Rectangle",     "Circle", "Vert. line", "Horiz. line", "Triangle",
                         "Inv. triangle", "Line",   "Diamond",    "Cube",        "Cross",
                         "Diag. cross",   "Star",   "Pyramid",    "Inv. pyramid"};
  const TColor Fill[] = {RGB(250, 200, 90), RGB(140, 190, 240), RGB(200, 230, 170)};
  // Each shape is a series of its own, since the style, text and corners belong to the series.
  for (int I = 0; I < 14; ++I) {
    auto* S = AddSeries<TChartShape>(Chart, Names[I]);
    // Relies on the style values being numbered from 0 in the order of Names. If the two orders
    // drift apart, shapes get the wrong text, and the loop limit of 14 has to match both.
    S->SetStyle(static_cast<TChartShapeStyle>(I));
    // Five columns of width 20 and rows 33 apart. Shape 7, the diamond, has column 2 and row 1, so
    // it covers X 42 to 58 and Y 64 down to 42. The third row holds the last four shapes and ends
    // at Y 9.
    int Col = I % 5, Row = I / 5;
    S->SetX0(Col * 20 + 2);
    S->SetX1(Col * 20 + 18);
    S->SetY0(100 - Row * 33 - 3);
    S->SetY1(100 - Row * 33 - 25);
    S->Brush()->SetColor(Fill[I % 3]);
    S->Pen()->SetColor(RGB(60, 60, 60));
    S->SetText({Names[I]});
    S->Font()->SetStyle({fsBold});
    // Only the first shape, the rectangle, gets round corners.
    S->SetRoundRectangle(I == 0);
  }
  // Fixed ranges keep the grid computed above in place and leave the gaps between the cells and
  // the edges as planned.
  Chart.BottomAxis()->SetMinMax(0, 100);
  Chart.LeftAxis()->SetMinMax(0, 100);
}

void WindRose(TChart& Chart) {
  Chart.SetView3D(false);
  PlainBackground(Chart);
  BoldTitle(Chart, "Wind directions, hours per year");
  Chart.Legend()->SetVisible(false);
  auto* Rose = AddSeries<TWindRoseSeries>(Chart, "Wind", RGB(30, 80, 150));
  Rose->Brush()->SetColor(RGB(150, 190, 235));
  Rose->SetCircled(true);
  // The labels stand 22.5 degrees apart, the same step as the data, so each of the 16 directions
  // has one.
  Rose->SetAngleIncrement(22.5);
  // The value circles lie 200 hours apart, so the longest direction, 1080, reaches just past the
  // fifth.
  Rose->SetRadiusIncrement(200);
  Rose->CircleLabelsFont()->SetSize(10);
  Rose->CircleLabelsFont()->SetStyle({fsBold});
  Rose->Pointer()->SetVisible(false);
  Rose->Pen()->SetWidth(2);
  Rose->SetValueFormat("0");
  // Sixteen directions, counter-clockwise from north.
  const double Hours[] = {620, 410, 300, 260, 340, 480, 710, 930, 1080, 860, 590, 420, 380, 450, 560, 690};
  // The angles run from 0 to 337.5; 360 is left out, as it would repeat north. The highest value,
  // 1080, lies at 180 degrees, opposite north.
  for (int I = 0; I < 16; ++I) Rose->AddPolar(I * 22.5, Hours[I]);
}

void Clock(TChart& Chart) {
  Chart.SetView3D(false);
  PlainBackground(Chart);
  BoldTitle(Chart, "A clock stopped at 10:09:35");
  // No points are added: the hands follow the time that OnGetTime supplies at the end. The title
  // names the same time, so the two have to be changed together.
  auto* Dial = AddSeries<TClockSeries>(Chart, "Clock", RGB(40, 40, 40));
  Dial->SetCircleBackColor(RGB(255, 252, 235));
  Dial->CirclePen()->SetColor(RGB(60, 60, 60));
  Dial->CirclePen()->SetWidth(2);
  Dial->CircleLabelsFont()->SetSize(16);
  Dial->PenSeconds()->SetColor(RGB(200, 40, 30));
  Dial->PenSeconds()->SetWidth(2);
  Dial->Pointer()->SetVisible(true);
  Dial->Pointer()->SetStyle(psCircle);
  Dial->Pointer()->Brush()->SetColor(RGB(200, 40, 30));
  // The picture must not depend on when it is drawn.
  Dial->OnGetTime = [](TClockSeries*, TDateTime& Time) { Time = EncodeTime(10, 9, 35, 0); };
}

// ---- the modern theme -----------------------------------------------------------------------------

// Two series over a year of weekly dates, markers on the points; the theme after the data, as a
// host would apply it, so that the axes showing dates get calendar labels.
void ModernLineDates(TChart& Chart) {
  Chart.Title()->SetText({"Weekly visitors, 2026"});
  Chart.Legend()->SetAlignment(laTop);
  Chart.LeftAxis()->Title()->SetCaption("Visitors (thousands)");
  const char* Titles[] = {"Web shop", "Help pages"};
  TDateTime Start = EncodeDate(2026, 1, 5);
  for (int S = 0; S < 2; ++S) {
    // No colour is passed, so the line keeps what the chart and the theme give it. The two marker
    // shapes still tell the lines apart.
    auto* L = AddSeries<TLineSeries>(Chart, Titles[S]);
    L->Pointer()->SetVisible(true);
    L->Pointer()->SetStyle(S == 0 ? psCircle : psDiamond);
    // Has to be in place before the theme is applied, which looks for axes that show dates.
    L->XValues()->SetDateTime(true);
    std::vector<double> Days, Visitors;
    // Fifty-two steps of 7 days lead from 5 January to 28 December 2026, so the dates stay within
    // the year named in the title.
    for (int W = 0; W < 52; ++W) {
      Days.push_back(Start + 7 * W);
      // The shop rises by 0.12 a week under a long wave, while the help pages only swing between
      // 6.5 and 11.5. The sine added in the next statement puts a quick ripple of up to 1.5 on
      // both, shifted by S so that they do not move together.
      double Season = S == 0 ? 18 + 9 * std::sin((W - 10) / 8.3) + 0.12 * W : 9 + 2.5 * std::cos(W / 5.0);
      Visitors.push_back(Season + 1.5 * std::sin(W * 1.7 + S));
    }
    L->AddXY(Days, Visitors);
  }
  ApplyChartTheme(Chart, ctModern);
}

// Three series of bars by quarter, labelled, with the modern theme.
void ModernBars(TChart& Chart) {
  Chart.Title()->SetText({"Revenue by quarter"});
  Chart.Legend()->SetAlignment(laTop);
  Chart.LeftAxis()->Title()->SetCaption("Millions");
  const char* Titles[] = {"Europe", "Americas", "Asia"};
  const double Values[3][8] = {{4.2, 4.8, 5.1, 6.3, 5.0, 5.6, 6.1, 7.2},
                               {3.1, 3.6, 3.4, 4.4, 3.9, 4.5, 4.7, 5.6},
                               {1.8, 2.3, 2.9, 3.5, 3.2, 3.9, 4.6, 5.3}};
  for (int S = 0; S < 3; ++S) {
    auto* Bar = AddBars<TBarSeries>(Chart, Titles[S]);
    // Remainder and integer division split Q into quarter and year: Q = 5 gives 5 % 4 + 1 = 2 and
    // 2025 + 5 / 4 = 2026, so the label is "Q2 2026".
    for (int Q = 0; Q < 8; ++Q)
      Bar->AddXY(Q, Values[S][Q], "Q" + std::to_string(Q % 4 + 1) + " " + std::to_string(2025 + Q / 4));
  }
  // Applied last, so that the theme finds the bars and titles already in the chart.
  ApplyChartTheme(Chart, ctModern);
}

// The canvas samples leave the chart function null in the table and give this painter instead;
// WriteSample tells the two kinds apart by that.
void CanvasPicture(TCanvas& C) {
  PaintCanvasPicture(C);
}
void Canvas3DPicture(TCanvas& C) {
  PaintCanvas3DPicture(C);
}

// The gallery, in the order it is written and listed.
const std::array SampleTable{
    TSample{"canvas-2d", "the platform canvas: pens, brushes, shapes, text, clipping, palette",
            CanvasPictureSize, nullptr, CanvasPicture},
    TSample{"canvas-3d", "the 3D chart canvas: walls, cubes and pie slices, oblique and rotated",
            CanvasPictureSize, nullptr, Canvas3DPicture},
    TSample{"chart-frame-2d", "a complete chart frame in 2D: title, foot, legend, gradient, axis titles",
            ChartSize, ChartFrame2D},
    TSample{"chart-frame-3d", "the same chart frame in 3D, with walls", ChartSize, ChartFrame3D},
    TSample{"chart-titles", "titles and feet of several lines, aligned, framed and filled", ChartSize,
            ChartTitles},
    TSample{"chart-legend-bottom", "the legend below the chart, listing the series", ChartSize, LegendBottom},
    TSample{"chart-legend-values", "a lone series: the legend lists its points with their values", ChartSize,
            LegendValues},
    TSample{"chart-gradient", "a background gradient from left to right, coloured walls, deeper 3D",
            ChartSize, Gradient},
    TSample{"chart-rotated-3d", "the rotated (non-orthogonal) 3D view", ChartSize, Rotated3D},
    TSample{"axis-datetime", "date-time labels on the bottom axis", ChartSize, DateTimeAxis},
    TSample{"axis-logarithmic", "a logarithmic value axis", ChartSize, LogarithmicAxis},
    TSample{"series-line", "line series: markers, stairs, a dashed pen, a gap at null points, marks",
            ChartSize, LineSeries2D},
    TSample{"series-line-3d", "line series drawn as 3D ribbons", ChartSize, LineSeries3D},
    TSample{"series-point", "point series with three marker styles", ChartSize, PointSeries},
    TSample{"series-area-stacked", "area series stacked on each other", ChartSize, AreaStacked},
    TSample{"series-area-100-3d", "area series stacked to 100 % in 3D", ChartSize, AreaStacked100},
    TSample{"series-bar", "vertical bars side by side, one below zero, with value marks", ChartSize, BarSide},
    TSample{"series-bar-horizontal", "horizontal bars side by side, labelled rows, value marks", ChartSize,
            BarHorizontal},
    TSample{"series-bar-stacked", "bar series stacked on each other", ChartSize, BarStacked},
    TSample{"series-bar-100-3d", "bar series stacked to 100 % in 3D", ChartSize, BarStacked100},
    TSample{"series-bar-rectangle-3d", "3D bars in the rectangle style", ChartSize, BarRectangle3D},
    TSample{"series-bar-pyramid-3d", "3D bars in the pyramid style", ChartSize, BarPyramid3D},
    TSample{"series-bar-inv-pyramid-3d", "3D bars in the inverted pyramid style", ChartSize, BarInvPyramid3D},
    TSample{"series-bar-cylinder-3d", "3D bars in the cylinder style", ChartSize, BarCylinder3D},
    TSample{"series-bar-ellipse-3d", "3D bars in the ellipse style", ChartSize, BarEllipse3D},
    TSample{"series-bar-arrow-3d", "3D bars in the arrow style", ChartSize, BarArrow3D},
    TSample{"series-bar-gradient-3d", "3D bars in the gradient rectangle style", ChartSize, BarGradient3D},
    TSample{"series-pie", "a round pie with marks, the small slices grouped as \"Other\"", ChartSize,
            PieWithOther},
    TSample{"series-pie-3d", "a 3D pie, rotated, with its biggest slice exploded", ChartSize, Pie3D},
    TSample{"series-fast-line", "a fast line through 200,000 points", ChartSize, FastLine},
    TSample{"series-pie-patterns", "a pie whose slices are hatched by pattern, one slice exploded", ChartSize,
            PiePatterns},
    TSample{"series-functions",
            "a daily series with its 5-day average and the levels of its highest and lowest day", ChartSize,
            SeriesFunctions},
    TSample{"series-gantt", "a project plan as Gantt bars on a date-time axis, with connecting lines",
            ChartSize, GanttPlan},
    TSample{"series-arrow", "a vector field drawn as arrows", ChartSize, ArrowField},
    TSample{"series-bubble", "bubbles of three sizes of radius", ChartSize, Bubbles},
    TSample{"series-shape", "every shape style, each with its name as text", ChartSize, Shapes},
    TSample{"series-wind-rose", "a wind rose with compass labels and value circles", ChartSize, WindRose},
    TSample{"series-clock", "a clock dial at a fixed time", ChartSize, Clock},
    TSample{"modern-line-dates", "the modern theme: two marked lines over a year of weekly dates", ChartSize,
            ModernLineDates},
    TSample{"modern-bar", "the modern theme: three bar series side by side, by quarter", ChartSize,
            ModernBars},
};

}  // namespace

// A view of the constant table and not a copy: it costs nothing to call, stays valid while the
// program runs, and keeps the table's order.
std::span<const TSample> Samples() {
  return SampleTable;
}

// Compares the whole name with its case, unlike FormatFromName, so "Series-Pie" finds nothing. The
// result points into the table and must not be freed; it is null for an unknown name, which the
// caller has to check.
const TSample* FindSample(std::string_view Name) {
  for (const TSample& S : SampleTable)
    if (S.Name == Name) return &S;
  return nullptr;
}

void BuildSampleChart(const TSample& Sample, TChart& Chart) {
  // Sized before the function runs, so that the function finds the chart at its final size. For a
  // canvas sample, which has no chart function, the chart stays sized but empty.
  Chart.SetBounds(0, 0, Sample.Size.cx, Sample.Size.cy);
  if (Sample.BuildChart) Sample.BuildChart(Chart);
}

std::string WriteSample(const TSample& Sample, const std::string& Dir, TOutputFormat Format, int Scale) {
  // For the folder "out", the sample series-pie and SVG the file name is series-pie.svg inside
  // out. The folder is not created here: if it is missing the write raises EToolError, so
  // PrepareOutputFolder has to come first. An existing file of that name is replaced.
  std::string Path =
      (std::filesystem::path(Dir) / (std::string(Sample.Name) + FormatExtension(Format))).string();
  if (Sample.BuildChart) {
    // The chart has no owner and lives for this block only; its series are freed with it once the
    // file is written.
    TChart Chart{nullptr};
    BuildSampleChart(Sample, Chart);
    WriteChart(Chart, Path, Format, Scale);
  } else {
    // No title is passed, so SVG and PDF files of canvas samples carry an empty one, whereas those
    // of charts take theirs from the chart.
    WritePicture(Sample.Paint, Sample.Size, Path, Format, Scale);
  }
  // Reached only when the write succeeded, since failures leave by exception; the caller can
  // report this path as written.
  return Path;
}

}  // namespace vex::tool
