// A chart draws the same picture the first time as every later time: nothing the layout needs may
// be settled only by an earlier drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "support/PixelDiff.h"
#include "tools/Samples.h"

namespace vex::tool {
namespace {

using test::DifferingPixels;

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
