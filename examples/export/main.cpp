// Draws two charts without a window and saves each as PNG, SVG and PDF: a 3D pie of market shares
// and a bar chart of quarterly sales in the modern theme.
// Run: export_charts [OUTPUT_FOLDER]
#include <cstdio>
#include <string>

#include <vexplot/chart/Chart.h>
#include <vexplot/series/BarSeries.h>
#include <vexplot/series/ChartThemes.h>
#include <vexplot/series/PieSeries.h>

namespace {

void Save(vex::TChart& Chart, const std::string& Base) {
  Chart.SaveChartToBitmapFile(Base + ".png");
  Chart.SaveChartToSVG(Base + ".svg");
  Chart.SaveChartToPDF(Base + ".pdf");
  std::printf("wrote %s.png, .svg and .pdf\n", Base.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::string Out = argc > 1 ? argv[1] : ".";

  vex::TChart Pie(nullptr);  // no window: the chart draws offscreen
  Pie.SetBounds(0, 0, 640, 400);
  Pie.Title()->SetTextString("Market share");
  auto* Shares = new vex::TPieSeries(&Pie);  // freed with the chart
  Shares->SetParentChart(&Pie);
  Shares->Add(38, "North");
  Shares->Add(27, "East");
  Shares->Add(21, "South");
  Shares->Add(14, "West");
  Shares->SetExplodeBiggest(15);
  Save(Pie, Out + "/pie-3d");

  vex::TChart Bars(nullptr);
  Bars.SetBounds(0, 0, 640, 400);
  Bars.Title()->SetTextString("Sales by quarter");
  Bars.LeftAxis()->Title()->SetCaption("thousand units");
  const double Units[2][4] = {{42, 51, 47, 63}, {30, 36, 44, 41}};
  const char* Regions[] = {"Online", "Shops"};
  for (int R = 0; R < 2; ++R) {
    auto* Sales = new vex::TBarSeries(&Bars);  // the bar series of a chart stand side by side
    Sales->SetParentChart(&Bars);
    Sales->SetTitle(Regions[R]);
    Sales->Marks()->SetStyle(vex::smsValue);  // each bar's value above it
    for (int Q = 0; Q < 4; ++Q) Sales->Add(Units[R][Q], "Q" + std::to_string(Q + 1));
  }
  vex::ApplyChartTheme(Bars, vex::ctModern);  // white, flat, smooth, colour-blind-safe colours
  Save(Bars, Out + "/bars");
  return 0;
}
