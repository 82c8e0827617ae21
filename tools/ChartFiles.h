// The tool's side of chart files (.vex): telling them from chart descriptions, loading them with
// messages for the user, and writing the sample charts as files.
#pragma once

#include <optional>
#include <string>

#include "chart/Chart.h"
#include "storage/ChartFile.h"
#include "tools/Samples.h"

namespace vex::tool {

// Whether the file begins as a chart file of either form does.
bool IsChartFile(const std::string& Path);
// Loads the chart file into Chart; raises EToolError naming the file and what is wrong with it.
void LoadToolChartFile(const std::string& Path, TChart& Chart);
// Reads the chart file In and writes it to Out in the form given (by default the form In does not
// have); returns the form written. Every property must load: a file that would lose one is
// refused and nothing is written. Out is replaced only by a complete file. Raises EToolError.
TChartFileForm ConvertChartFile(const std::string& In, const std::string& Out,
                                std::optional<TChartFileForm> Form);

// Writes a chart sample as Name.vex into Dir and returns the path; nothing for a picture sample
// (an empty result). Raises EToolError when the file cannot be written.
std::string WriteSampleChartFile(const TSample& Sample, const std::string& Dir);

}  // namespace vex::tool
