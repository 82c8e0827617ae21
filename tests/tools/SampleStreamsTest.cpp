// Every sample chart written as a component stream holds only the value kinds that classic readers
// of the format know, its floats in the exact extended kind.
#include <gtest/gtest.h>

#include <string>

#include "support/StreamKinds.h"

#include "platform/classes/Filer.h"
#include "platform/classes/Stream.h"
#include "tools/Samples.h"

namespace vex::tool {
namespace {

TEST(SampleStreams, ChartsUseOnlyClassicValueKinds) {
  int Charts = 0, Floats = 0;
  for (const TSample& Sample : Samples()) {
    if (!Sample.BuildChart) continue;
    SCOPED_TRACE(std::string(Sample.Name));
    ++Charts;
    TChart Chart{nullptr};
    BuildSampleChart(Sample, Chart);
    TMemoryStream S;
    WriteComponent(S, Chart);
    const test::TKindCounts Kinds = test::ValueKindsOf(S.ToString());
    EXPECT_TRUE(test::OnlyClassicKinds(Kinds));
    if (auto It = Kinds.find(vaExtended); It != Kinds.end()) Floats += It->second;
  }
  EXPECT_GT(Charts, 0);
  EXPECT_GT(Floats, 0) << "the samples write floats";
}

}  // namespace
}  // namespace vex::tool
