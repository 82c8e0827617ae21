// Rounding rules, MulDiv and the placeholder formatter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/SysUtils.h"

namespace vex {
namespace {

// Only an exact half goes to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2, while
// 2.5001 gives 3. The last row is a true tie as well, because a double still holds a half exactly
// at 1e15.
TEST(RtlRounding, RoundIsHalfToEvenAndTruncIsTowardZero) {
  struct Case {
    double Value;
    int64_t Rounded, Truncated;
  };
  const Case Cases[] = {
      {0.5, 0, 0},    {1.5, 2, 1},
      {2.5, 2, 2},    {-0.5, 0, 0},
      {-1.5, -2, -1}, {-2.5, -2, -2},
      {2.4999, 2, 2}, {2.5001, 3, 2},
      {-2.7, -3, -2}, {1e15 + 0.5, 1000000000000000, 1000000000000000},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Value);
    EXPECT_EQ(Round(K.Value), K.Rounded);
    EXPECT_EQ(Trunc(K.Value), K.Truncated);
  }
}

// NaN has no nearest limit, so it becomes 0, while values out of range stop at the end of the
// result type. The int variants must clamp to int's own limits: -1e12 fits in 64 bits, and a plain
// narrowing would keep just its low bits.
TEST(RtlRounding, NonFiniteAndHugeValuesSaturate) {
  const double Inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(Round(std::nan("")), 0);
  EXPECT_EQ(Trunc(std::nan("")), 0);
  EXPECT_EQ(Round(Inf), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Round(-1e300), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(RoundInt(1e300), std::numeric_limits<int>::max());
  EXPECT_EQ(TruncInt(-1e12), std::numeric_limits<int>::min());
  EXPECT_EQ(RoundInt(-3.5), -4);
}

TEST(RtlMulDiv, RoundsHalfAwayFromZeroWithoutOverflow) {
  struct Case {
    int N, Num, Den, Expected;
  };
  // Ties move away from zero, unlike in Round: 10*72/96 is 7.5 and gives 8, and 7*-1/2 is -3.5 and
  // gives -4. Other fractions go to the nearest integer, so -11*72/96 = -8.25 gives -8.
  const Case Cases[] = {
      {1, 1, 2, 1},
      {-1, 1, 2, -1},
      {3, 1, 2, 2},
      {5, 3, 4, 4},
      {-5, 3, 4, -4},
      {10, 72, 96, 8},
      {-11, 72, 96, -8},
      {8, 600, 72, 67},
      {7, -1, 2, -4},
      {7, 1, -2, -4},
      {2000000000, 3, 4, 1500000000},  // the product needs 64 bits
      {0, 5, 7, 0},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(testing::Message() << K.N << "*" << K.Num << "/" << K.Den);
    EXPECT_EQ(MulDiv(K.N, K.Num, K.Den), K.Expected);
  }
}

TEST(RtlMulDiv, ZeroDivisorAndOverflowGiveMinusOne) {
  EXPECT_EQ(MulDiv(5, 3, 0), -1);
  // The quotient 8000000000 does not fit an int. Since -1 is also the proper result of -1*1/2, a
  // caller cannot tell failure from the value alone.
  EXPECT_EQ(MulDiv(2000000000, 4, 1), -1);
}

TEST(RtlFmtStr, FillsPlaceholdersInOrderAndNeverReadsPastTheArguments) {
  EXPECT_EQ(FmtStr("Cannot assign a %s to a %s", {"TBrush", "TPen"}), "Cannot assign a TBrush to a TPen");
  // Inserted text is not scanned again, so the % inside the argument stays, and a placeholder with
  // no argument left is copied as it stands.
  EXPECT_EQ(FmtStr("%s of %s", {"25 %"}), "25 % of %s");
  EXPECT_EQ(FmtStr("100%% of %d", {"7"}), "100% of 7");
  EXPECT_EQ(FmtStr("%n %x %", {}), "%n %x %");
}

TEST(RtlIdentifiers, ValidIdentifiersAndCaseInsensitiveComparison) {
  for (const char* Good : {"Chart1", "_x", "Series_2", "a"}) EXPECT_TRUE(IsValidIdent(Good)) << Good;
  for (const char* Bad : {"", "1abc", "a b", "a-b", "\xC3\xA9t\xC3\xA9"})
    EXPECT_FALSE(IsValidIdent(Bad)) << Bad;
  EXPECT_TRUE(SameText("clRed", "CLRED"));
  EXPECT_FALSE(SameText("clRed", "clRe"));
}

TEST(RtlListError, NamesTheIndex) {
  try {
    ListIndexError(-3);
    // Reached when the call returns normally, so a missing exception fails the test.
    FAIL();
  } catch (const EListError& E) {
    EXPECT_EQ(E.Message(), "List index out of bounds (-3)");
  }
}

}  // namespace
}  // namespace vex
