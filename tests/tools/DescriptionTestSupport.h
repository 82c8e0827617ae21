// Helpers of the chart-description tests: a text with the line every description begins with, and
// the message a text is refused with.
#pragma once

#include <string>

#include "chart/Chart.h"
#include "tools/ChartDescription.h"

namespace vex::tool::test {

// Rest after the description's first line.
inline std::string Described(const std::string& Rest) {
  return "vexplot-chart: 1\n" + Rest;
}

// The message of the error Text raises when read as the file Name, or "" when it is accepted. With
// Build the chart is built as well, so that mistakes found only then (a function's unknown source,
// say) are reported too.
inline std::string DescriptionError(const std::string& Text, const std::string& Name, bool Build) {
  try {
    TChartDescription D = ParseChartDescription(Text, Name);
    if (Build) {
      TChart Chart{nullptr};
      BuildChart(D, Chart, Name);
    }
  } catch (const EDescriptionError& E) {
    return E.what();
  }
  return "";
}

}  // namespace vex::tool::test
