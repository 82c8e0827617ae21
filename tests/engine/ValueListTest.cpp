// Value lists: ordered insertion, running statistics with multipliers, index errors, assignment,
// blocks appended in one pass, and statistics that take appended values in later.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "engine/ValueList.h"

namespace vex {
namespace {

std::vector<double> Values(const TChartValueList& L) {
  std::vector<double> Out;
  for (int I = 0; I < L.Count(); ++I) Out.push_back(L.Value(I));
  return Out;
}

TEST(ValueList, OrderedInsertionReturnsTheStableIndex) {
  struct Case {
    TChartListOrder Order;
    std::vector<double> Fed;
    std::vector<int> Indexes;
    std::vector<double> Result;
  };
  const Case Cases[] = {
      {loAscending, {1, 3, 2, 3}, {0, 1, 1, 3}, {1, 2, 3, 3}},
      {loDescending, {5, 7}, {0, 0}, {7, 5}},
      {loNone, {3, 1, 2}, {0, 1, 2}, {3, 1, 2}},
      {loAscending, {5, 4, 3, 9, 0}, {0, 0, 0, 3, 0}, {0, 3, 4, 5, 9}},
      {loDescending, {1, 1, 2, 0}, {0, 1, 0, 3}, {2, 1, 1, 0}},
  };
  for (const Case& K : Cases) {
    TChartValueList L(nullptr, "X");
    L.SetOrder(K.Order);
    std::vector<int> Got;
    for (double V : K.Fed) Got.push_back(L.AddOrdered(V));
    EXPECT_EQ(Got, K.Indexes);
    EXPECT_EQ(Values(L), K.Result);
  }
}

TEST(ValueList, StatisticsFollowTheMultiplier) {
  TChartValueList L(nullptr, "Y");
  L.AddOrdered(-4);
  L.AddOrdered(2);
  EXPECT_EQ(L.Total(), -2);
  EXPECT_EQ(L.AbsTotal(), 6);
  EXPECT_EQ(L.MinValue(), -4);
  EXPECT_EQ(L.MaxValue(), 2);
  L.SetMultiplier(2);
  EXPECT_EQ(L.MinValue(), -8);
  EXPECT_EQ(L.MaxValue(), 4);
  EXPECT_EQ(L.Total(), -2);  // the totals keep the multiplier of their time
  EXPECT_EQ(L.AbsTotal(), 6);
  EXPECT_EQ(L.Value(0), -8);
  EXPECT_EQ(L.RawValue(0), -4);
  // Later values are added multiplied.
  L.InsertAt(2, 1);
  EXPECT_EQ(L.Total(), 0);
  EXPECT_EQ(L.AbsTotal(), 8);
}

TEST(ValueList, WritingAValueKeepsTheStatisticsInMultipliedTerms) {
  TChartValueList L(nullptr, "Y");
  L.SetMultiplier(2);
  L.AddOrdered(5);
  L.AddOrdered(-1);
  L.AddOrdered(3);
  L.SetValue(0, -2);  // the maximum goes
  EXPECT_EQ(L.MaxValue(), 6);
  EXPECT_EQ(L.MinValue(), -4);
  EXPECT_EQ(L.Total(), 0);      // -4 - 2 + 6
  EXPECT_EQ(L.AbsTotal(), 12);  // 4 + 2 + 6
}

TEST(ValueList, DeletingAndClearingResetTheStatistics) {
  TChartValueList L(nullptr, "Y");
  L.AddOrdered(7);
  L.DeleteAt(0);
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.MinValue(), 0);
  EXPECT_EQ(L.MaxValue(), 0);
  EXPECT_EQ(L.Total(), 0);
  EXPECT_EQ(L.AbsTotal(), 0);
  for (double V : {1.0, 9.0, 4.0}) L.AddOrdered(V);
  L.DeleteAt(1);
  EXPECT_EQ(L.MaxValue(), 4);
  L.ClearValues();
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.Total(), 0);
}

TEST(ValueList, IndexErrorsLeaveTheListUnchanged) {
  TChartValueList L(nullptr, "Y");
  L.AddOrdered(1);
  L.AddOrdered(2);
  EXPECT_THROW(L.Value(2), EListError);
  EXPECT_THROW(L.Value(-1), EListError);
  EXPECT_THROW(L.SetValue(5, 1), EListError);
  EXPECT_THROW(L.DeleteAt(2), EListError);
  EXPECT_THROW(L.InsertAt(3, 1), EListError);
  EXPECT_THROW(L.InsertAt(-1, 1), EListError);
  EXPECT_EQ(Values(L), (std::vector<double>{1, 2}));
  EXPECT_EQ(L.Total(), 3);
  L.InsertAt(2, 3);  // Count itself is a valid insertion index
  EXPECT_EQ(L.Last(), 3);
}

TEST(ValueList, IndexOfValueComparesMultipliedValues) {
  TChartValueList L(nullptr, "Y");
  L.SetMultiplier(2);
  L.AddOrdered(1.5);
  EXPECT_EQ(L.IndexOfValue(3.0), 0);
  EXPECT_EQ(L.IndexOfValue(1.5), -1);
}

TEST(ValueList, AssignCopiesTheSettingsNotTheValues) {
  TChartValueList Source(nullptr, "Source"), Target(nullptr, "Target");
  Source.SetOrder(loDescending);
  Source.SetMultiplier(10);
  Source.SetDateTime(true);
  Source.SetValueSource("Sales");
  Source.AddOrdered(1);
  Target.AddOrdered(5);
  Target.Assign(&Source);
  EXPECT_EQ(Target.Order(), loDescending);
  EXPECT_EQ(Target.Multiplier(), 10);
  EXPECT_TRUE(Target.DateTime());
  EXPECT_EQ(Target.ValueSource(), "Sales");
  EXPECT_EQ(Target.Name(), "Target");
  ASSERT_EQ(Target.Count(), 1);
  EXPECT_EQ(Target.RawValue(0), 5);
}

TEST(ValueList, NonFiniteValuesAreStoredButNeverCounted) {
  const double NaN = std::numeric_limits<double>::quiet_NaN(), Inf = std::numeric_limits<double>::infinity();
  TChartValueList L(nullptr, "X");
  L.SetOrder(loAscending);
  EXPECT_EQ(L.AddOrdered(2), 0);
  EXPECT_EQ(L.AddOrdered(NaN), 1);  // appended, not searched
  EXPECT_EQ(L.AddOrdered(1), 0);    // the finite values keep their order
  EXPECT_EQ(L.AddOrdered(3), 2);    // and stay before the non-finite ones
  EXPECT_EQ(L.AddOrdered(-Inf), 4);
  EXPECT_EQ(L.Count(), 5);
  EXPECT_EQ(L.MinValue(), 1);
  EXPECT_EQ(L.MaxValue(), 3);
  EXPECT_EQ(L.Total(), 6);
  EXPECT_TRUE(std::isnan(L.RawValue(3)));
  L.DeleteAt(3);
  EXPECT_EQ(L.Total(), 6);
  EXPECT_EQ(L.MaxValue(), 3);
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// The statistics of values taken one at a time in the order they came, multiplied by M.
struct TReference {
  double Total = 0, AbsTotal = 0, Min = 0, Max = 0;
  bool Any = false;
  void Take(double Raw, double M) {
    double V = Raw * M;
    if (!std::isfinite(V)) return;
    Total += V;
    AbsTotal += std::fabs(V);
    Min = Any ? std::min(Min, V) : V;
    Max = Any ? std::max(Max, V) : V;
    Any = true;
  }
};

void ExpectStatistics(const TChartValueList& L, const TReference& R) {
  EXPECT_EQ(L.Total(), R.Total);
  EXPECT_EQ(L.AbsTotal(), R.AbsTotal);
  EXPECT_EQ(L.MinValue(), R.Min);
  EXPECT_EQ(L.MaxValue(), R.Max);
}

TEST(ValueList, StatisticsSumTheValuesInTheOrderTheyCame) {
  // Magnitudes far apart: a sum in any other order differs in the last bits.
  const std::vector<double> First{1e16, 1, -1e16, 3.25, NaN, 0.1, 7e15, -Inf, 0.3, 1e-3};
  const std::vector<double> Later{2.5e15, 0.7, -3, Inf, 1e16};
  TChartValueList L(nullptr, "Y");
  TReference R;
  for (double V : First) {
    L.AddOrdered(V);
    R.Take(V, 1);
  }
  ExpectStatistics(L, R);  // read once: the first values are taken in
  bool Finite = true;
  L.Append(Later, Finite);
  EXPECT_FALSE(Finite);
  for (double V : Later) R.Take(V, 1);
  // A value inserted inside the list comes after the appended ones that are still to be counted.
  L.InsertAt(2, 0.9);
  R.Take(0.9, 1);
  L.InsertAt(L.Count(), -2.75);
  R.Take(-2.75, 1);
  ExpectStatistics(L, R);
  EXPECT_EQ(L.Count(), 17);
  EXPECT_EQ(L.RawValue(2), 0.9);
}

TEST(ValueList, AppendedValuesKeepTheMultiplierTheyWereAddedUnder) {
  TChartValueList L(nullptr, "Y");
  L.AddOrdered(1);
  L.AddOrdered(2);
  L.SetMultiplier(10);  // before the totals were ever read
  L.AddOrdered(3);
  EXPECT_EQ(L.Total(), 33);
  EXPECT_EQ(L.AbsTotal(), 33);
  EXPECT_EQ(L.MinValue(), 10);
  EXPECT_EQ(L.MaxValue(), 30);
  // So does a copy of the settings.
  TChartValueList Source(nullptr, "Source");
  Source.SetMultiplier(0.5);
  L.AddOrdered(4);
  L.Assign(&Source);
  EXPECT_EQ(L.Total(), 73);
  EXPECT_EQ(L.MaxValue(), 2);
}

TEST(ValueList, BlocksAreAppendedOnlyWhereEachValueWouldBeAppended) {
  struct Case {
    const char* Name;
    TChartListOrder Order;
    std::vector<double> Before, Block;
    bool Appended, Finite;
  };
  const Case Cases[] = {
      {"ascending", loAscending, {1, 2}, {2, 3, 3, 8}, true, true},
      {"descending", loDescending, {9}, {9, 4, -1}, true, true},
      {"below the last value", loAscending, {5}, {4, 6}, false, true},
      {"out of order inside", loAscending, {}, {1, 3, 2}, false, true},
      {"out of order in a later piece", loAscending, {}, {}, false, true},
      {"not a number inside", loAscending, {1}, {2, NaN, 3}, false, true},
      {"infinite at the end", loDescending, {}, {3, 2, -Inf}, false, true},
      {"after a last value that is not a number", loAscending, {1, NaN}, {2}, false, true},
      {"one value that is not a number into an empty list", loAscending, {}, {NaN}, true, false},
      {"not a number first, then more", loAscending, {}, {NaN, 1}, false, true},
      {"any order without an order", loNone, {3}, {1, NaN, -Inf, 2}, true, false},
      {"nothing", loAscending, {4}, {}, true, true},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    std::vector<double> Block = K.Block;
    if (std::string_view(K.Name) == "out of order in a later piece") {
      // Long enough to be checked in several pieces; the last value is out of order.
      for (int I = 0; I < 10000; ++I) Block.push_back(I);
      Block.push_back(5);
    }
    TChartValueList L(nullptr, "X");
    L.SetOrder(K.Order);
    TReference R;
    for (double V : K.Before) {
      L.AddOrdered(V);
      R.Take(V, 1);
    }
    // The reference: AddOrdered one value at a time. A block goes in whole only where each of
    // its values would be appended; an ordered block with a value that is not finite is left to
    // AddOrdered even where that appends it (at the end).
    TChartValueList One(nullptr, "X");
    One.SetOrder(K.Order);
    for (double V : K.Before) One.AddOrdered(V);
    bool EachAppended = true;
    for (double V : Block) EachAppended = EachAppended && One.AddOrdered(V) == One.Count() - 1;
    if (K.Appended) {
      ASSERT_TRUE(EachAppended);
    }
    bool Finite = !K.Finite;
    EXPECT_EQ(L.AppendInOrder(Block, Finite), K.Appended);
    if (K.Appended) {
      EXPECT_EQ(Finite, K.Finite);
      for (double V : Block) R.Take(V, 1);
    }
    const std::vector<double>& Expected = K.Appended ? Values(One) : K.Before;
    std::vector<double> Got = Values(L);
    ASSERT_EQ(Got.size(), Expected.size());
    for (size_t I = 0; I < Got.size(); ++I)
      EXPECT_TRUE(Got[I] == Expected[I] || (std::isnan(Got[I]) && std::isnan(Expected[I]))) << I;
    ExpectStatistics(L, R);
  }
}

TEST(ValueList, AStoredBlockCountsAsOneStoreAtATime) {
  const std::vector<double> Start{4, -8, 15, NaN, 16, 23, 42};
  TChartValueList A(nullptr, "X"), B(nullptr, "X");
  A.SetMultiplier(0.5);
  B.SetMultiplier(0.5);
  for (double V : Start) {
    A.AddOrdered(V);
    B.AddOrdered(V);
  }
  const std::vector<double> New{1, Inf, -100, 2.5};
  A.StoreValues(2, New);
  for (size_t I = 0; I < New.size(); ++I) B.StoreValue(2 + static_cast<int>(I), New[I]);
  EXPECT_EQ(Values(A).size(), Values(B).size());
  EXPECT_EQ(A.Total(), B.Total());
  EXPECT_EQ(A.AbsTotal(), B.AbsTotal());
  EXPECT_EQ(A.MinValue(), -50);
  EXPECT_EQ(A.MaxValue(), 21);
  EXPECT_EQ(A.MinValue(), B.MinValue());
  EXPECT_EQ(A.MaxValue(), B.MaxValue());
  // A block reaching past the end is refused whole.
  const double Total = A.Total();
  EXPECT_THROW(A.StoreValues(5, New), EListError);
  EXPECT_THROW(A.StoreValues(-1, New), EListError);
  EXPECT_EQ(A.RawValue(5), 2.5);
  EXPECT_EQ(A.Total(), Total);
}

TEST(ValueList, DroppedAppendsLeaveTheListAsItWas) {
  for (bool ReadBetween : {false, true}) {
    SCOPED_TRACE(ReadBetween ? "statistics read in between" : "statistics not read");
    TChartValueList L(nullptr, "Y");
    for (double V : {3.0, -1.0}) L.AddOrdered(V);
    EXPECT_EQ(L.Total(), 2);
    bool Finite = false;
    L.Append(std::vector<double>{100, -50, 7}, Finite);
    EXPECT_TRUE(Finite);
    if (ReadBetween) {
      EXPECT_EQ(L.MaxValue(), 100);
    }
    L.DropAppended(2);
    EXPECT_EQ(Values(L), (std::vector<double>{3, -1}));
    EXPECT_EQ(L.Total(), 2);
    EXPECT_EQ(L.AbsTotal(), 4);
    EXPECT_EQ(L.MinValue(), -1);
    EXPECT_EQ(L.MaxValue(), 3);
  }
}

}  // namespace
}  // namespace vex
