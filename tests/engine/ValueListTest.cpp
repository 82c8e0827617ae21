// Value lists: ordered insertion, running statistics with multipliers, index errors, assignment.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

}  // namespace
}  // namespace vex
