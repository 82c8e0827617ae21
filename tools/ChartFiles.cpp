#include "tools/ChartFiles.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "storage/ChartFile.h"

namespace vex::tool {

bool IsChartFile(const std::string& Path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> In(std::fopen(Path.c_str(), "rb"), std::fclose);
  if (!In) return false;
  unsigned char Head[2] = {};
  return std::fread(Head, 1, 2, In.get()) == 2 && (Head[0] | (Head[1] << 8)) == kChartFileSignature;
}

void LoadToolChartFile(const std::string& Path, TChart& Chart) {
  try {
    LoadChartFile(&Chart, Path);
  } catch (const Exception& E) {
    throw EToolError("cannot read the chart file " + Path + ": " + E.what());
  }
}

std::string WriteSampleChartFile(const TSample& Sample, const std::string& Dir) {
  if (!Sample.BuildChart) return {};
  const std::string Path = (std::filesystem::path(Dir) / (std::string(Sample.Name) + ".vex")).string();
  TChart Chart{nullptr};
  BuildSampleChart(Sample, Chart);
  try {
    SaveChartFile(&Chart, Path);
  } catch (const Exception& E) {
    throw EToolError("cannot write " + Path + ": " + E.what());
  }
  return Path;
}

}  // namespace vex::tool
