// The tool's side of chart files (.vex): telling them from chart descriptions, loading them with
// messages for the user, and writing the sample charts as files.
#pragma once

#include <string>

#include "chart/Chart.h"
#include "tools/Samples.h"

namespace vex::tool {

// Whether the file begins as a chart file does (its first two bytes 60 30).
bool IsChartFile(const std::string& Path);
// Loads the chart file into Chart; raises EToolError naming the file and what is wrong with it.
void LoadToolChartFile(const std::string& Path, TChart& Chart);
// Writes a chart sample as Name.vex into Dir and returns the path; nothing for a picture sample
// (an empty result). Raises EToolError when the file cannot be written.
std::string WriteSampleChartFile(const TSample& Sample, const std::string& Dir);

}  // namespace vex::tool
