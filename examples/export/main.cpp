// Draws two charts without a window and saves each as PNG, SVG and PDF: a 3D pie of market shares
// and a line chart of monthly temperatures.
// Run: export_charts [OUTPUT_FOLDER]
#include <cstdio>
#include <string>

#include <vexplot/chart/Chart.h>
#include <vexplot/series/LineSeries.h>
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

  vex::TChart Line(nullptr);
  Line.SetBounds(0, 0, 640, 400);
  Line.SetView3D(false);
  Line.Title()->SetTextString("Mean temperature");
  Line.LeftAxis()->Title()->SetCaption("degrees C");
  auto* Temperature = new vex::TLineSeries(&Line);
  Temperature->SetParentChart(&Line);
  Temperature->SetTitle("2025");
  const double Means[] = {1.5, 2.4, 5.8, 9.6, 14.1, 17.3, 19.2, 18.8, 15.0, 10.4, 5.6, 2.3};
  const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int M = 0; M < 12; ++M) Temperature->AddXY(M + 1, Means[M], Months[M]);
  Save(Line, Out + "/line");
  return 0;
}
