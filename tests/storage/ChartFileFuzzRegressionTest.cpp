// Inputs the chart-file fuzz target found faults with, replayed through the same checks, and the
// seeds it starts from (the sample charts in both forms), which must keep every promise too. Each
// file in tests/fuzz/chartfile-regressions is named after the fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/ChartFileFuzzChecks.h"

namespace vex {
namespace {

namespace fs = std::filesystem;

void ReplayFolder(const char* Name, size_t AtLeast) {
  const fs::path Dir = fs::path(__FILE__).parent_path().parent_path() / "fuzz" / Name;
  std::vector<fs::path> Files;
  for (const auto& E : fs::directory_iterator(Dir)) Files.push_back(E.path());
  ASSERT_GE(Files.size(), AtLeast) << Dir;
  for (const fs::path& F : Files) {
    SCOPED_TRACE(F.filename().string());
    std::ifstream In(F, std::ios::binary);
    const std::string Input((std::istreambuf_iterator<char>(In)), {});
    ASSERT_FALSE(Input.empty());
    EXPECT_EQ(fuzz::CheckChartFileInput(reinterpret_cast<const uint8_t*>(Input.data()), Input.size()), "");
  }
}

TEST(ChartFileFuzzRegression, InputsThatOnceFoundFaultsKeepEveryPromise) {
  ReplayFolder("chartfile-regressions", 1);
}

TEST(ChartFileFuzzRegression, TheSeedsKeepEveryPromise) {
  ReplayFolder("chartfile-corpus", 60);
}

}  // namespace
}  // namespace vex
