// A chart draws the same picture the first time as every later time: nothing the layout needs may
// be settled only by an earlier drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "tools/Samples.h"

namespace vex::tool {
namespace {

// How many pixels of two pictures of one size differ.
int DifferingPixels(const TBitmap& A, const TBitmap& B) {
  int N = 0;
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X) N += A.Pixel(X, Y) != B.Pixel(X, Y);
  return N;
}

TEST(FirstDraw, EverySampleChartDrawsTheSameTwiceFromFresh) {
  int Charts = 0;
  for (const TSample& S : Samples()) {
    if (!S.BuildChart) continue;
    SCOPED_TRACE(std::string(S.Name));
    ++Charts;
    TChart Chart{nullptr};
    BuildSampleChart(S, Chart);
    auto First = Chart.CreateChartBitmap();
    auto Second = Chart.CreateChartBitmap();
    ASSERT_EQ(First->Width(), Second->Width());
    ASSERT_EQ(First->Height(), Second->Height());
    EXPECT_EQ(DifferingPixels(*First, *Second), 0);
  }
  EXPECT_GT(Charts, 0);
}

}  // namespace
}  // namespace vex::tool
