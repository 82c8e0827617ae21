// The code of the user guide (docs/guide.md), compiled and run. Each region between "guide:" and
// "guide end" is copied into the guide as it stands; GuideTest checks that every C++ block of the
// guide is found here (or in tests/qt/GuideWidgetSnippetTest.cpp), so a change of the library that
// breaks a snippet breaks this build, and an edit of the guide that is not made here fails a test.
// The tests around the snippets check that each does what the guide says it does.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/graphics/Bitmap.h"
// guide: includes
#include <vexplot/chart/Chart.h>                    // TChart, its axes, legend and titles
#include <vexplot/engine/Functions.h>               // series computed by functions
#include <vexplot/platform/graphics/Application.h>  // EnsureGuiApplication
#include <vexplot/platform/printers/Printers.h>     // the printer and its PDF settings
#include <vexplot/platform/rtl/DateTime.h>          // EncodeDate, EncodeTime
#include <vexplot/series/ChartThemes.h>             // ApplyChartTheme
#include <vexplot/series/StandardSeries.h>          // every series type
#include <vexplot/storage/ChartFile.h>              // SaveChartFile, LoadChartFile (VexPlot::VexUI4C)
// guide end

namespace vex {
namespace {

namespace fs = std::filesystem;

// A fresh folder for the files one test writes.
std::string OutputFolder(const std::string& Name) {
  fs::path P = fs::path(VEX_TEST_OUTPUT_DIR) / "guide" / Name;
  fs::remove_all(P);
  fs::create_directories(P);
  return P.string();
}

// The first bytes of a file, as a text.
std::string Head(const std::string& Path, size_t N) {
  std::ifstream In(Path, std::ios::binary);
  std::string S(N, '\0');
  In.read(S.data(), static_cast<std::streamsize>(N));
  S.resize(static_cast<size_t>(In.gcount()));
  return S;
}

const std::string PngSignature = "\x89PNG\r\n\x1a\n";

TEST(GuideSnippets, HeadlessFirstChartWritesItsPicture) {
  const std::string Dir = OutputFolder("first-chart");
  {
    // guide: first-chart-headless
    vex::TChart Chart(nullptr);       // no owner and no window: the chart draws offscreen
    Chart.SetBounds(0, 0, 640, 400);  // the picture's size in pixels
    Chart.SetView3D(false);
    Chart.Title()->SetTextString("Visitors per month");

    auto* Visitors = new vex::TBarSeries(&Chart);  // the chart frees it
    Visitors->SetParentChart(&Chart);
    Visitors->SetTitle("2026");
    Visitors->Add(120, "Jan");
    Visitors->Add(135, "Feb");
    Visitors->Add(160, "Mar");

    Chart.SaveChartToBitmapFile(Dir + "/visitors.png");
    // guide end
    EXPECT_EQ(Chart.SeriesCount(), 1);
    EXPECT_EQ(Visitors->Count(), 3);
  }
  TBitmap Picture;
  Picture.LoadFromFile(Dir + "/visitors.png");
  EXPECT_EQ(Picture.Width(), 640);
  EXPECT_EQ(Picture.Height(), 400);
}

// Every series type of the guide's list takes its points as the guide shows.
TEST(GuideSnippets, EverySeriesTypeTakesItsPoints) {
  vex::TChart Chart(nullptr);
  Chart.SetBounds(0, 0, 640, 400);
  Chart.SetView3D(false);

  // guide: add-points
  auto* Line = new vex::TLineSeries(&Chart);
  Line->SetParentChart(&Chart);
  Line->AddXY(1, 42);        // x and y
  Line->AddXY(2, 51, "Q2");  // with a label, shown by the axis and the marks
  Line->AddNullXY(3, 0);     // a gap in the line
  Line->Add(47);             // x is the next index
  // guide end
  EXPECT_EQ(Line->Count(), 4);
  EXPECT_DOUBLE_EQ(Line->XValues()->Value(3), 3);

  // guide: add-points-bulk
  std::vector<double> X, Y;
  for (int I = 0; I < 100000; ++I) {
    X.push_back(I);
    Y.push_back(I % 100);
  }
  auto* Fast = new vex::TFastLineSeries(&Chart);
  Fast->SetParentChart(&Chart);
  Fast->AddXY(X, Y);  // one call: one repaint, and X is stored in one pass
  // guide end
  EXPECT_EQ(Fast->Count(), 100000);
  Fast->SetParentChart(nullptr);
  delete Fast;

  // guide: special-series
  auto* Plan = new vex::TGanttSeries(&Chart);
  Plan->SetParentChart(&Chart);
  int Design = Plan->AddGanttTask(vex::EncodeDate(2026, 3, 2), vex::EncodeDate(2026, 3, 9), 0, "Design");
  int Build = Plan->AddGanttTask(vex::EncodeDate(2026, 3, 10), vex::EncodeDate(2026, 3, 20), 1, "Build");
  Plan->NextTask()->SetValue(Design, Build);  // a connecting line from Design to Build

  auto* Wind = new vex::TArrowSeries(&Chart);
  Wind->SetParentChart(&Chart);
  Wind->AddArrowPoint(0, 0, 2, 1.5);  // from (0, 0) to (2, 1.5)

  auto* Towns = new vex::TBubbleSeries(&Chart);
  Towns->SetParentChart(&Chart);
  Towns->AddBubblePoint(3, 40, 2.5, "Springfield");  // the radius is in y units

  auto* Note = new vex::TChartShape(&Chart);
  Note->SetParentChart(&Chart);
  Note->SetStyle(vex::chasCircle);
  Note->SetX0(10);  // the corners, in axis units
  Note->SetY0(80);
  Note->SetX1(40);
  Note->SetY1(50);
  Note->SetText({"Main office"});
  // guide end
  EXPECT_EQ(Plan->Count(), 2);
  EXPECT_DOUBLE_EQ(Plan->NextTask()->Value(Design), Build);
  EXPECT_EQ(Wind->Count(), 1);
  EXPECT_EQ(Towns->Count(), 1);
  EXPECT_EQ(Note->Count(), 2);
  EXPECT_DOUBLE_EQ(Note->X1(), 40);
  Chart.SaveChartToBitmapFile(OutputFolder("series") + "/mixed.png");

  vex::TChart Round(nullptr);
  Round.SetBounds(0, 0, 400, 400);
  // guide: polar-series
  auto* Shares = new vex::TPieSeries(&Round);
  Shares->SetParentChart(&Round);
  Shares->Add(38, "North");
  Shares->Add(27, "East");
  Shares->Add(21, "South");
  Shares->SetExplodeBiggest(15);  // the biggest slice moves out by 15 % of the radius

  auto* Rose = new vex::TWindRoseSeries(&Round);
  Rose->SetParentChart(&Round);
  Rose->AddPolar(45, 12);  // degrees counter-clockwise from north, and the radius
  // guide end
  EXPECT_EQ(Shares->Count(), 3);
  EXPECT_EQ(Rose->Count(), 1);
}

TEST(GuideSnippets, AxesTakeTitlesRangesAndDates) {
  vex::TChart Chart(nullptr);
  Chart.SetBounds(0, 0, 640, 400);
  Chart.SetView3D(false);
  auto* Level = new vex::TLineSeries(&Chart);
  Level->SetParentChart(&Chart);

  // guide: axes
  vex::TChartAxis* Left = Chart.LeftAxis();
  Left->Title()->SetCaption("Metres");
  Left->SetMinMax(30, 50);  // a fixed range; SetAutomatic(true) returns to the data's range
  Left->SetIncrement(5);    // labels at least 5 apart
  Left->Grid()->SetVisible(false);

  vex::TChartAxis* Bottom = Chart.BottomAxis();
  Level->XValues()->SetDateTime(true);  // x values are dates: the labels show them as such
  Bottom->SetDateTimeFormat("dd mmm");
  Bottom->SetIncrement(7);     // for dates: days, here a week between labels
  Bottom->SetLabelsAngle(90);  // degrees
  Level->AddXY(vex::EncodeDate(2026, 3, 1), 41.0);
  Level->AddXY(vex::EncodeDate(2026, 3, 15), 43.8);
  Level->AddXY(vex::EncodeDate(2026, 4, 12), 46.2);
  // guide end
  Chart.SaveChartToBitmapFile(OutputFolder("axes") + "/axes.png");
  EXPECT_FALSE(Left->Automatic());
  EXPECT_DOUBLE_EQ(Left->Minimum(), 30);
  EXPECT_DOUBLE_EQ(Left->Maximum(), 50);
  EXPECT_EQ(Bottom->LabelsAngle(), 90);

  // guide: axis-errors
  try {
    Chart.SetChart3DPercent(0);  // outside 1 .. 100
  } catch (const vex::Exception& E) {
    std::fprintf(stderr, "%s\n", E.Message().c_str());  // the old value is kept
  }
  // guide end
  EXPECT_EQ(Chart.Chart3DPercent(), 15);
  EXPECT_THROW(Left->SetLabelsAngle(400), Exception);
  EXPECT_EQ(Left->LabelsAngle(), 0);
}

TEST(GuideSnippets, MarksAndLegend) {
  vex::TChart Chart(nullptr);
  Chart.SetBounds(0, 0, 640, 400);
  auto* Sales = new vex::TBarSeries(&Chart);
  Sales->SetParentChart(&Chart);
  Sales->Add(42, "North");
  Sales->Add(27, "South");

  // guide: marks-legend
  Sales->Marks()->SetVisible(true);
  Sales->Marks()->SetStyle(vex::smsLabelValue);  // "North 42"
  Chart.Legend()->SetAlignment(vex::laBottom);
  Chart.Legend()->SetLegendStyle(vex::lsValues);  // one row per point, not per series
  Chart.Legend()->SetTextStyle(vex::ltsRightValue);
  // guide end
  Chart.SaveChartToBitmapFile(OutputFolder("marks") + "/marks.png");
  EXPECT_EQ(Sales->Marks()->Style(), smsLabelValue);
  EXPECT_EQ(Chart.Legend()->Alignment(), laBottom);
}

TEST(GuideSnippets, ThreeDimensionalView) {
  vex::TChart Chart(nullptr);
  Chart.SetBounds(0, 0, 640, 400);
  auto* Bars = new vex::TBarSeries(&Chart);
  Bars->SetParentChart(&Chart);
  Bars->FillSampleValues(6);

  // guide: view-3d
  Chart.SetView3D(true);
  Chart.SetChart3DPercent(30);  // the depth, in percent of the plot's size
  Chart.View3DOptions()->SetOrthogonal(false);
  Chart.View3DOptions()->SetRotation(345);   // degrees
  Chart.View3DOptions()->SetElevation(350);  // degrees
  Bars->SetBarStyle(vex::bsCilinder);
  // guide end
  Chart.SaveChartToBitmapFile(OutputFolder("3d") + "/rotated.png");
  EXPECT_EQ(Chart.Chart3DPercent(), 30);
  EXPECT_FALSE(Chart.View3DOptions()->Orthogonal());
}

TEST(GuideSnippets, ExportWritesEveryFormat) {
  const std::string Dir = OutputFolder("export");
  vex::TChart Chart(nullptr);
  Chart.SetBounds(0, 0, 500, 300);
  auto* Line = new vex::TLineSeries(&Chart);
  Line->SetParentChart(&Chart);
  Line->FillSampleValues(20);

  // guide: export
  Chart.SaveChartToBitmapFile(Dir + "/chart.png");                  // PNG, or BMP for any other extension
  Chart.CreateChartBitmap(2.0)->SaveToFile(Dir + "/chart@2x.png");  // twice the pixels, same layout
  Chart.SaveChartToSVG(Dir + "/chart.svg");
  Chart.SaveChartToPDF(Dir + "/chart.pdf");
  Chart.SaveChartToEnhancedMetafile(Dir + "/chart.emf");
  Chart.SaveChartToMetafile(Dir + "/chart.wmf");
  // guide end
  EXPECT_EQ(Head(Dir + "/chart.png", 8), PngSignature);
  EXPECT_EQ(Head(Dir + "/chart.pdf", 5), "%PDF-");
  EXPECT_NE(Head(Dir + "/chart.svg", 200).find("<svg"), std::string::npos);
  EXPECT_GT(fs::file_size(Dir + "/chart.emf"), 100u);
  EXPECT_GT(fs::file_size(Dir + "/chart.wmf"), 100u);
  TBitmap Twice;
  Twice.LoadFromFile(Dir + "/chart@2x.png");
  EXPECT_EQ(Twice.Width(), 1000);
  EXPECT_EQ(Twice.Height(), 600);
}

TEST(GuideSnippets, ThemesChangeTheLookAndClassicPutsItBack) {
  const std::string Dir = OutputFolder("themes");
  vex::TChart Chart(nullptr);
  Chart.SetBounds(0, 0, 500, 300);
  auto* Line = new vex::TLineSeries(&Chart);
  Line->SetParentChart(&Chart);
  Line->FillSampleValues(20);
  TMemoryStream Before;
  WriteComponent(Before, Chart);

  // guide: themes
  vex::ApplyChartTheme(Chart, vex::ctModern);  // white, flat, antialiased, a colour-blind-safe palette
  Chart.SaveChartToBitmapFile(Dir + "/modern.png");
  vex::ApplyChartTheme(Chart, vex::ctClassic);  // the library's defaults again
  Chart.Canvas()->SetAntialias(true);           // smooth lines alone, in any look
  // guide end
  EXPECT_EQ(Head(Dir + "/modern.png", 8), PngSignature);
  EXPECT_TRUE(Chart.Canvas()->Antialias());
  Chart.Canvas()->SetAntialias(false);
  TMemoryStream After;
  WriteComponent(After, Chart);
  EXPECT_TRUE(Before.Bytes() == After.Bytes());
}

TEST(GuideSnippets, PrintingToThePdfPrinter) {
  const std::string Dir = OutputFolder("print");
  const vex::TPrinterSettings Saved = vex::PrinterSettings();
  vex::TChart Chart(nullptr);
  Chart.SetBounds(0, 0, 500, 300);
  auto* Line = new vex::TLineSeries(&Chart);
  Line->SetParentChart(&Chart);
  Line->FillSampleValues(20);

  // guide: print
  vex::PrinterSettings().PdfFileName = Dir + "/printed.pdf";
  vex::PrinterSettings().AlwaysPdf = true;  // every job to that file, whatever printer is selected
  Chart.PrintChart();  // one page: the chart as on screen, stretched to the page less PageMargins
  // guide end
  vex::PrinterSettings() = Saved;
  EXPECT_EQ(Head(Dir + "/printed.pdf", 5), "%PDF-");
}

TEST(GuideSnippets, ChartFilesRoundTripAndRefuseBadFiles) {
  const std::string Dir = OutputFolder("files");
  vex::TChart Chart(nullptr);
  Chart.SetBounds(0, 0, 500, 300);
  Chart.Title()->SetTextString("Saved");
  auto* Line = new vex::TLineSeries(&Chart);
  Line->SetParentChart(&Chart);
  Line->SetTitle("Level");
  Line->AddXY(1, 10);
  Line->AddXY(2, 12.5);

  // guide: chart-files
  vex::SaveChartFile(&Chart, Dir + "/level.vex");

  vex::TChart Copy(nullptr);
  vex::LoadChartFile(&Copy, Dir + "/level.vex");  // Copy now holds the same series and points
  // guide end

  // guide: chart-file-text
  vex::SaveChartFile(&Chart, Dir + "/level.text.vex", vex::cfText);  // readable, for diffs and reviews
  vex::LoadChartFile(&Copy, Dir + "/level.text.vex");                // either form loads
  // guide end
  ASSERT_EQ(Copy.SeriesCount(), 1);
  EXPECT_EQ(Copy.GetSeries(0)->Title(), "Level");
  ASSERT_EQ(Copy.GetSeries(0)->Count(), 2);
  EXPECT_DOUBLE_EQ(Copy.GetSeries(0)->YValues()->Value(1), 12.5);

  {
    std::ofstream Bad(Dir + "/broken.vex", std::ios::binary);
    std::string Whole = Head(Dir + "/level.vex", 1 << 20);
    Bad << Whole.substr(0, Whole.size() / 2);  // cut in the middle
  }
  std::string Reported;
  const std::string Path = Dir + "/broken.vex";
  // guide: chart-file-errors
  try {
    vex::LoadChartFile(&Copy, Path);
  } catch (const vex::Exception& E) {
    Reported = E.Message();  // names what is wrong and where; Copy stays usable
  }
  // guide end
  EXPECT_FALSE(Reported.empty());
  Copy.SetBounds(0, 0, 300, 200);
  EXPECT_NO_THROW(Copy.SaveChartToBitmapFile(Dir + "/after-error.png"));
}

TEST(GuideSnippets, FunctionSeriesFollowItsSource) {
  vex::TChart Chart(nullptr);
  Chart.SetBounds(0, 0, 640, 400);
  // guide: function-series
  auto* Daily = new vex::TLineSeries(&Chart);
  Daily->SetParentChart(&Chart);
  for (int Day = 1; Day <= 28; ++Day) Daily->AddXY(Day, 100 + Day % 7);

  auto* Weekly = new vex::TLineSeries(&Chart);
  Weekly->SetParentChart(&Chart);
  auto* Average = new vex::TAverageVexFunction(nullptr);  // the series frees its function
  Average->SetPeriod(7);                                  // one point per 7 source points
  Weekly->SetFunction(Average);
  Weekly->SetDataSource(Daily);
  Daily->RefreshDependents();  // after changing the source: recompute what depends on it
  // guide end
  ASSERT_EQ(Weekly->Count(), 4);
  for (int I = 0; I < 4; ++I) EXPECT_DOUBLE_EQ(Weekly->YValues()->Value(I), 103);  // (100+..+106)/7
}

TEST(GuideSnippets, OwnershipRules) {
  vex::TChart Chart(nullptr);
  // guide: ownership
  auto* Extra = new vex::TLineSeries(&Chart);  // owner: the chart
  Extra->SetParentChart(&Chart);               // shown in the chart
  delete Extra;                                // allowed: it leaves the chart's list
  // guide end
  EXPECT_EQ(Chart.SeriesCount(), 0);
}

TEST(GuideSnippets, SeparateChartsDrawOnSeparateThreads) {
  const std::string Dir = OutputFolder("threads");
  // guide: threads
  vex::EnsureGuiApplication();  // on the main thread, before other threads use the library
  std::vector<std::thread> Workers;
  for (int I = 0; I < 4; ++I)
    Workers.emplace_back([I, &Dir] {
      vex::TChart Chart(nullptr);  // one chart per thread, never shared
      Chart.SetBounds(0, 0, 400, 300);
      auto* Line = new vex::TLineSeries(&Chart);
      Line->SetParentChart(&Chart);
      Line->FillSampleValues(50);
      Chart.SaveChartToBitmapFile(Dir + "/chart-" + std::to_string(I) + ".png");
    });
  for (std::thread& W : Workers) W.join();
  // guide end
  for (int I = 0; I < 4; ++I) EXPECT_EQ(Head(Dir + "/chart-" + std::to_string(I) + ".png", 8), PngSignature);
}

}  // namespace
}  // namespace vex
