// The sample gallery: a well-formed table, and every sample draws a picture of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/graphics/Bitmap.h"
#include "tools/Samples.h"

namespace vex::tool {
namespace {

// The distinct colours of a picture, sampled on a grid (enough to tell a drawing from a blank).
std::set<uint32_t> Colours(const TBitmap& B) {
  std::set<uint32_t> Out;
  for (int Y = 0; Y < B.Height(); Y += 3)
    for (int X = 0; X < B.Width(); X += 3) Out.insert(static_cast<uint32_t>(B.Pixel(X, Y)));
  return Out;
}

TEST(Samples, TheTableIsWellFormed) {
  std::set<std::string_view> Names;
  for (const TSample& S : Samples()) {
    SCOPED_TRACE(std::string(S.Name));
    EXPECT_TRUE(Names.insert(S.Name).second) << "named twice";
    EXPECT_EQ(S.Name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"), std::string_view::npos);
    EXPECT_FALSE(S.Description.empty());
    EXPECT_NE(S.BuildChart == nullptr, S.Paint == nullptr) << "exactly one of a chart and a picture";
    EXPECT_GT(S.Size.cx, 0);
    EXPECT_GT(S.Size.cy, 0);
    EXPECT_EQ(FindSample(S.Name), &S);
  }
  EXPECT_EQ(FindSample("no-such-sample"), nullptr);
}

TEST(Samples, EverySampleDrawsAPictureOfItsOwn) {
  const auto Dir = std::filesystem::path(VEX_TEST_OUTPUT_DIR) / "tools-samples";
  std::filesystem::remove_all(Dir);
  std::filesystem::create_directories(Dir);
  // Pictures as byte strings (g++ 12 warns falsely on sets of byte vectors).
  std::set<std::string> Seen;
  for (const TSample& S : Samples()) {
    SCOPED_TRACE(std::string(S.Name));
    if (S.BuildChart) {
      TChart Chart{nullptr};
      BuildSampleChart(S, Chart);
      EXPECT_EQ(Chart.Width(), S.Size.cx);
      EXPECT_GT(Chart.ActiveSeriesCount(), 0);
    }
    std::string Path = WriteSample(S, Dir.string(), ofPNG, 1);
    EXPECT_EQ(Path, (Dir / (std::string(S.Name) + ".png")).string());
    TBitmap B;
    B.LoadFromFile(Path);
    EXPECT_EQ(B.Width(), S.Size.cx);
    EXPECT_EQ(B.Height(), S.Size.cy);
    EXPECT_GT(Colours(B).size(), 8u) << "a nearly blank picture";
    std::vector<uint8_t> Bytes = B.SaveToBytes(bfBMP);
    EXPECT_TRUE(Seen.insert(std::string(Bytes.begin(), Bytes.end())).second)
        << "the same picture as another sample";
  }
}

}  // namespace
}  // namespace vex::tool
