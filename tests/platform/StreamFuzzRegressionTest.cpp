// Inputs the stream fuzz target found faults with, replayed through the same checks. Each file in
// tests/fuzz/regressions is named after the fault; the fuzzer also takes the folder as seeds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/StreamFuzzChecks.h"

namespace vex {
namespace {

namespace fs = std::filesystem;

TEST(StreamFuzzRegression, InputsThatOnceFoundFaultsKeepEveryPromise) {
  const fs::path Dir = fs::path(__FILE__).parent_path().parent_path() / "fuzz" / "regressions";
  std::vector<fs::path> Files;
  for (const auto& E : fs::directory_iterator(Dir)) Files.push_back(E.path());
  ASSERT_GE(Files.size(), 4u) << Dir;
  for (const fs::path& F : Files) {
    SCOPED_TRACE(F.filename().string());
    std::ifstream In(F, std::ios::binary);
    const std::string Input((std::istreambuf_iterator<char>(In)), {});
    ASSERT_FALSE(Input.empty());
    EXPECT_EQ(fuzz::CheckStreamInput(reinterpret_cast<const uint8_t*>(Input.data()), Input.size()), "");
  }
}

}  // namespace
}  // namespace vex
