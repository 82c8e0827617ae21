// The sample gallery: a table of named samples, each either a chart that a builder fills or a
// picture of the drawing layers below the chart. `vexplot samples` writes them all; the demo window
// offers the chart samples. A new sample is one more entry in the table in Samples.cpp.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "chart/Chart.h"
#include "tools/Output.h"

namespace vex::tool {

struct TSample {
  std::string_view Name;         // the file name without extension
  std::string_view Description;  // one line for listings
  TSize Size;                    // logical pixels
  // Exactly one of the two: a chart sample fills a chart that is already sized (2D, no series),
  // a picture sample paints a whole canvas.
  void (*BuildChart)(TChart& Chart) = nullptr;
  void (*Paint)(TCanvas& C) = nullptr;
};

std::span<const TSample> Samples();
// The sample of that name, or nullptr.
const TSample* FindSample(std::string_view Name);

// Sizes Chart for the sample and lets the builder fill it. The chart must be new and empty.
void BuildSampleChart(const TSample& Sample, TChart& Chart);

// Writes the sample into Dir as Name plus the format's extension and returns the file's path.
// Raises EToolError when the file cannot be written.
std::string WriteSample(const TSample& Sample, const std::string& Dir, TOutputFormat Format, int Scale);

}  // namespace vex::tool
