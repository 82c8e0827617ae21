// What lies under the mouse on a drawn chart, in words: the point of a series, an axis and its
// value there, the title or foot, the plot area with its values, or a legend row. It asks the
// chart's own hit tests in the order a click searches them, with the positions the last drawing
// left behind. The demo window shows it in its status bar.
#pragma once

#include <string>

#include "chart/Chart.h"

namespace vex::tool {

// Empty when nothing of the chart lies at (X, Y) (client pixels).
std::string DescribeChartPoint(TCustomChart& Chart, int X, int Y);

}  // namespace vex::tool
