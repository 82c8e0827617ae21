#include "platform/rtl/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "support/ScopedSetting.h"

namespace vex {
namespace {

// The generator is process-wide: every test leaves the seed as it found it.
class RtlRandom : public ::testing::Test {
 protected:
  TScopedSetting<uint32_t> FSeed{RandSeed()};
};

TEST_F(RtlRandom, FollowsTheDocumentedGenerator) {
  // Worked out by hand from Seed := Seed * 134775813 + 1 and (Seed * Range) >> 32.
  struct Case {
    uint32_t Seed;
    std::vector<int> Values;  // Random(1000) six times
    uint32_t SeedAfter;
  } Cases[] = {
      {0, {0, 31, 861, 202, 272, 671}, 2884733762u},
      {42, {317, 877, 205, 156, 19, 847}, 3638705852u},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Seed);
    RandSeed() = C.Seed;
    std::vector<int> Got;
    for (size_t i = 0; i < C.Values.size(); ++i) Got.push_back(Random(1000));
    EXPECT_EQ(Got, C.Values);
    EXPECT_EQ(RandSeed(), C.SeedAfter);
  }
  RandSeed() = 1;
  EXPECT_DOUBLE_EQ(Random(), 134775814.0 / 4294967296.0);
}

TEST_F(RtlRandom, SameSeedSameSequence) {
  auto Draw = [] {
    std::vector<double> V;
    for (int i = 0; i < 100; ++i) V.push_back(i % 2 ? Random() : Random(i + 1));
    return V;
  };
  RandSeed() = 12345;
  const std::vector<double> First = Draw();
  RandSeed() = 12345;
  EXPECT_EQ(Draw(), First);
  RandSeed() = 12346;
  EXPECT_NE(Draw(), First);
}

TEST_F(RtlRandom, StaysInRange) {
  RandSeed() = 7;
  for (int Range : {1, 2, 3, 10, 1000, INT_MAX}) {
    SCOPED_TRACE(Range);
    for (int i = 0; i < 1000; ++i) {
      const int R = Random(Range);
      ASSERT_GE(R, 0);
      ASSERT_LT(R, Range);
    }
  }
  for (int i = 0; i < 1000; ++i) {
    const double D = Random();
    ASSERT_GE(D, 0.0);
    ASSERT_LT(D, 1.0);
  }
  // The extremes of the seed give the extremes of the range, and no more.
  RandSeed() = 649090867u;  // the seed before 0
  EXPECT_EQ(Random(1000), 0);
  EXPECT_EQ(RandSeed(), 0u);
  RandSeed() = 1298181734u;  // the seed before 0xFFFFFFFF
  EXPECT_EQ(Random(1000), 999);
  EXPECT_EQ(RandSeed(), 0xFFFFFFFFu);
  RandSeed() = 1298181734u;
  EXPECT_LT(Random(), 1.0);
}

// Empty and negative ranges give 0 and still take their step, so later numbers do not depend on them.
TEST_F(RtlRandom, EmptyRangesGiveZeroAndAdvance) {
  RandSeed() = 99;
  Random(10);
  const int Expected = Random(1000);
  RandSeed() = 99;
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(1000), Expected);
  RandSeed() = 99;
  EXPECT_EQ(Random(-5), 0);
  EXPECT_EQ(Random(1000), Expected);
}

TEST_F(RtlRandom, IsRoughlyUniform) {
  RandSeed() = 2024;
  constexpr int kBuckets = 10, kDraws = 100000;
  int Counts[kBuckets] = {};
  for (int i = 0; i < kDraws; ++i) ++Counts[Random(kBuckets)];
  for (int B = 0; B < kBuckets; ++B) {
    EXPECT_GT(Counts[B], kDraws / kBuckets * 95 / 100) << B;
    EXPECT_LT(Counts[B], kDraws / kBuckets * 105 / 100) << B;
  }
}

TEST_F(RtlRandom, RandomizeSeedsFromTheClock) {
  RandSeed() = 0;
  Randomize();
  EXPECT_NE(RandSeed(), 0u);  // fails once in 2^32 runs
}

}  // namespace
}  // namespace vex
