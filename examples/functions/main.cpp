// A series computed from another: the 7-day average of daily visits, recomputed whenever its
// source is refreshed. Saves the chart as a PNG picture.
// Run: function_series [OUTPUT_FILE]
#include <cmath>
#include <cstdio>
#include <string>

#include <vexplot/chart/Chart.h>
#include <vexplot/engine/Functions.h>
#include <vexplot/series/LineSeries.h>

int main(int argc, char** argv) {
  std::string Out = argc > 1 ? argv[1] : "functions.png";

  vex::TChart Chart(nullptr);
  Chart.SetBounds(0, 0, 720, 420);
  Chart.SetView3D(false);
  Chart.Title()->SetTextString("Daily visits and their 7-day average");

  auto* Daily = new vex::TLineSeries(&Chart);  // both series are freed with the chart
  Daily->SetParentChart(&Chart);
  Daily->SetTitle("Daily visits");

  auto* Average = new vex::TLineSeries(&Chart);
  Average->SetParentChart(&Chart);
  Average->SetTitle("7-day average");
  Average->LinePen()->SetWidth(3);
  auto* Fn = new vex::TAverageVexFunction(nullptr);  // the series frees its function
  Fn->SetPeriod(7);
  Average->SetFunction(Fn);
  Average->SetDataSource(Daily);

  for (int Day = 1; Day <= 90; ++Day)
    Daily->AddXY(Day, 400 + 120 * std::sin(Day / 9.0) + (Day % 7 == 0 ? -150 : 0) + (Day * 37 % 41));

  // A function recomputes its whole series when the source says it has changed, not at each point.
  Daily->RefreshDependents();

  Chart.SaveChartToBitmapFile(Out);
  std::printf("%d daily points, %d averages; wrote %s\n", Daily->Count(), Average->Count(), Out.c_str());
  return Average->Count() > 0 ? 0 : 1;
}
