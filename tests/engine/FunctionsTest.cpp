// Series functions: the seven standard types over groups, the whole series and several sources,
// where their results are placed, non-finite values, Period, and how a function is attached to,
// moved between and freed by its series.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/AxisPanel.h"
#include "engine/Functions.h"
#include "support/TestChart.h"

namespace vex {
namespace {

using test::THorizSeries;
using test::TTestChart;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct TPoint {
  double X, Y;
  bool operator==(const TPoint&) const = default;
};

std::ostream& operator<<(std::ostream& O, const TPoint& P) {
  return O << "(" << P.X << ", " << P.Y << ")";
}

std::vector<TPoint> Points(const TChartSeries& S) {
  std::vector<TPoint> Out;
  for (int I = 0; I < S.Count(); ++I) Out.push_back({S.XValues()->Value(I), S.YValues()->Value(I)});
  return Out;
}

// A line-like series: a function of period 0 gives a level across the source's range.
class TLevelSeries : public TChartSeries {
 public:
  explicit TLevelSeries(TComponent* Owner) : TChartSeries(Owner) { FunctionResultAsPoint = false; }
};

template <class F>
std::unique_ptr<TVexFunction> Function(int Period = 0) {
  auto Fn = std::make_unique<F>(nullptr);
  Fn->SetPeriod(Period);
  return Fn;
}

class Functions : public ::testing::Test {
 protected:
  TTestChart Chart{nullptr};
  template <class T = TChartSeries>
  T* Make() {
    auto* S = new T(nullptr);
    S->SetParentChart(&Chart);
    return S;
  }
  // A source with Y values at X = 1, 2, 3 ...
  TChartSeries* Source(const std::vector<double>& Ys) {
    auto* S = Make();
    for (size_t I = 0; I < Ys.size(); ++I) S->AddXY(static_cast<double>(I + 1), Ys[I]);
    return S;
  }
  // A series computed by Fn over the sources.
  template <class T = TChartSeries>
  T* Computed(std::unique_ptr<TVexFunction> Fn, const std::vector<TChartSeries*>& Sources) {
    auto* P = Make<T>();
    P->SetFunction(std::move(Fn));
    P->SetDataSource(Sources.front());
    for (size_t I = 1; I < Sources.size(); ++I) P->AddDataSource(Sources[I]);
    if (Sources.size() > 1) P->RecalcFromSource();
    return P;
  }
};

TEST_F(Functions, GroupsOfThePeriodGiveOnePointEachAtTheirMiddle) {
  auto* S = Source({1, 2, 3, 4, 5});
  // Complete groups only: the fifth point is left out.
  EXPECT_EQ(Points(*Computed(Function<TAddVexFunction>(2), {S})), (std::vector<TPoint>{{1.5, 3}, {3.5, 7}}));
  struct TCase {
    const char* Name;
    std::unique_ptr<TVexFunction> Fn;
    std::vector<TPoint> Expected;
  } Cases[] = {
      {"high", Function<THighVexFunction>(2), {{1.5, 2}, {3.5, 4}}},
      {"low", Function<TLowVexFunction>(2), {{1.5, 1}, {3.5, 3}}},
      {"average", Function<TAverageVexFunction>(2), {{1.5, 1.5}, {3.5, 3.5}}},
      {"a group as large as the source", Function<TAddVexFunction>(5), {{3, 15}}},
      {"a group larger than the source", Function<TAddVexFunction>(6), {}},
      // Difference, product and quotient need several sources: over one they give 0.
      {"subtract", Function<TSubtractVexFunction>(2), {{1.5, 0}, {3.5, 0}}},
      {"divide", Function<TDivideVexFunction>(0), {{3, 0}}},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(Points(*Computed(std::move(C.Fn), {S})), C.Expected);
  }
}

// A type of its own that asks for windows ending at every point instead of groups.
class TMovingSum : public TAddVexFunction {
 public:
  explicit TMovingSum(TComponent* Owner) : TAddVexFunction(Owner) { FMovingFunction = true; }
};

TEST_F(Functions, AMovingFunctionGivesAWindowEndingAtEachPointFromThePeriodOn) {
  auto* S = Source({1, 2, 3, 4, 5});
  auto Fn = std::make_unique<TMovingSum>(nullptr);
  Fn->SetPeriod(2);
  EXPECT_EQ(Points(*Computed(std::move(Fn), {S})), (std::vector<TPoint>{{3, 6}, {4, 9}, {5, 12}}));
}

TEST_F(Functions, PeriodZeroGivesOnePointOrALevelAcrossTheRange) {
  auto* S = Source({1, 2, 3, 4, 5});
  EXPECT_EQ(Points(*Computed(Function<TAddVexFunction>(), {S})), (std::vector<TPoint>{{3, 15}}));
  EXPECT_EQ(Points(*Computed<TLevelSeries>(Function<TAddVexFunction>(), {S})),
            (std::vector<TPoint>{{1, 15}, {5, 15}}));
  auto* Three = Source({2, 4, 9});
  EXPECT_EQ(Computed(Function<TAverageVexFunction>(), {Three})->YValues()->Value(0), 5);
  EXPECT_EQ(Computed(Function<THighVexFunction>(), {Three})->YValues()->Value(0), 9);
  EXPECT_EQ(Computed(Function<TLowVexFunction>(), {Three})->YValues()->Value(0), 2);
  // An empty source gives nothing; so does an average of nothing.
  auto* Empty = Make();
  EXPECT_EQ(Computed(Function<TAverageVexFunction>(), {Empty})->Count(), 0);
  EXPECT_EQ(TAverageVexFunction(nullptr).ValueOfRange(Empty, -1, -1), 0);
  EXPECT_EQ(TAddVexFunction(nullptr).ValueOfRange(S, 3, 2), 0);  // Last before First
}

TEST_F(Functions, AHorizontalSourceHasItsResultsPlacedAlongY) {
  auto* H = Make<THorizSeries>();
  for (int I = 1; I <= 4; ++I) H->AddXY(I * 10, I);  // X holds the values, Y the positions
  auto* P = Computed<THorizSeries>(Function<TAddVexFunction>(2), {H});
  EXPECT_EQ(Points(*P), (std::vector<TPoint>{{30, 1.5}, {70, 3.5}}));
  // One point at the middle, in the function series' own orientation.
  auto* Q = Computed<THorizSeries>(Function<TAddVexFunction>(), {H});
  EXPECT_EQ(Points(*Q), (std::vector<TPoint>{{100, 2.5}}));
}

TEST_F(Functions, ValuesAcrossSourcesTakeOnlyTheSourcesThatHaveTheIndex) {
  auto Series = [&](std::vector<double> Ys) { return static_cast<TComponent*>(Source(Ys)); };
  TComponent NotASeries(nullptr);
  struct TCase {
    const char* Name;
    std::unique_ptr<TVexFunction> Fn;
    std::vector<TComponent*> Sources;
    int Index;
    double Expected;
  } Cases[] = {
      {"subtract", Function<TSubtractVexFunction>(), {Series({10}), Series({3}), Series({2})}, 0, 5},
      {"subtract, second too short",
       Function<TSubtractVexFunction>(),
       {Series({0, 10}), Series({3}), Series({0, 2})},
       1,
       8},
      {"divide by 0 then 2", Function<TDivideVexFunction>(), {Series({10}), Series({0}), Series({2})}, 0, 5},
      {"high, only the second has it", Function<THighVexFunction>(), {Series({}), Series({-4})}, 0, -4},
      {"low", Function<TLowVexFunction>(), {Series({3}), Series({-1}), Series({7})}, 0, -1},
      {"multiply", Function<TMultiplyVexFunction>(), {Series({3}), Series({-2}), Series({5})}, 0, -30},
      {"add skips what is not a series",
       Function<TAddVexFunction>(),
       {Series({3}), &NotASeries, Series({4})},
       0,
       7},
      {"average", Function<TAverageVexFunction>(), {Series({3}), Series({}), Series({6})}, 0, 4.5},
      {"nobody has the index", Function<THighVexFunction>(), {Series({1}), Series({2})}, 5, 0},
      {"average of nobody", Function<TAverageVexFunction>(), {Series({1})}, 3, 0},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(C.Fn->ValueAcross(C.Sources, C.Index), C.Expected);
  }
}

TEST_F(Functions, SeveralSourcesGiveOnePointPerPointOfTheFirstWithItsLabel) {
  auto* A = Make();
  A->AddXY(1, 10, "Mon");
  A->AddXY(2, 20, "Tue");
  A->AddXY(3, 30, "Wed");
  auto* B = Source({1, 2});
  auto* P = Computed(Function<TSubtractVexFunction>(), {A, B});
  EXPECT_EQ(Points(*P), (std::vector<TPoint>{{1, 9}, {2, 18}, {3, 30}}));
  EXPECT_EQ(P->GetXLabel(1), "Tue");
  // A horizontal first source: the results are placed along Y.
  auto* H = Make<THorizSeries>();
  H->AddXY(5, 1);
  H->AddXY(6, 2);
  auto* Q = Computed<THorizSeries>(Function<TAddVexFunction>(), {H, A});
  EXPECT_EQ(Points(*Q), (std::vector<TPoint>{{15, 1}, {26, 2}}));
}

// Non-finite values count as absent; a group that holds nothing finite gives a null point.
TEST_F(Functions, NonFiniteValuesArePassedOver) {
  auto* S = Source({1, NaN, 3, Inf, NaN, -Inf});
  struct TCase {
    const char* Name;
    std::unique_ptr<TVexFunction> Fn;
    std::vector<double> Expected;  // NaN: a null point
  } Cases[] = {
      {"add", Function<TAddVexFunction>(2), {1, 3, NaN}},
      {"high", Function<THighVexFunction>(2), {1, 3, NaN}},
      {"low", Function<TLowVexFunction>(3), {1, NaN}},
      {"average", Function<TAverageVexFunction>(3), {2, NaN}},
      {"average of the whole", Function<TAverageVexFunction>(0), {2}},
      {"high of the whole", Function<THighVexFunction>(0), {3}},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TChartSeries* P = Computed(std::move(C.Fn), {S});
    ASSERT_EQ(P->Count(), static_cast<int>(C.Expected.size()));
    for (int I = 0; I < P->Count(); ++I) {
      if (std::isnan(C.Expected[static_cast<size_t>(I)])) {
        EXPECT_TRUE(std::isnan(P->YValues()->Value(I)));
        EXPECT_EQ(P->PointColor(I), clNone);
      } else {
        EXPECT_EQ(P->YValues()->Value(I), C.Expected[static_cast<size_t>(I)]);
      }
    }
  }
  auto* AllBad = Source({NaN, Inf});
  EXPECT_TRUE(std::isnan(THighVexFunction(nullptr).ValueOfRange(AllBad, -1, -1)));
  EXPECT_TRUE(std::isnan(TAddVexFunction(nullptr).ValueOfRange(AllBad, -1, -1)));
  auto* Finite = Source({2});
  std::vector<TComponent*> Across{AllBad, Finite};
  EXPECT_EQ(TSubtractVexFunction(nullptr).ValueAcross(Across, 0), 2);
  EXPECT_EQ(TMultiplyVexFunction(nullptr).ValueAcross(Across, 0), 2);
  EXPECT_TRUE(std::isnan(TAddVexFunction(nullptr).ValueAcross({AllBad}, 1)));
}

TEST_F(Functions, PeriodIsCheckedAndAChangeRecomputes) {
  auto* S = Source({1, 2, 3, 4});
  auto* P = Computed(Function<TAddVexFunction>(), {S});
  TVexFunction* F = P->FunctionType();
  try {
    F->SetPeriod(-1);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Function Period should be >= 0");
  }
  EXPECT_EQ(F->Period(), 0);
  EXPECT_EQ(P->Count(), 1);
  F->SetPeriod(2);
  EXPECT_EQ(Points(*P), (std::vector<TPoint>{{1.5, 3}, {3.5, 7}}));
}

TEST_F(Functions, AFunctionIsRecomputedOnRefreshNotOnEachNewPoint) {
  auto* S = Source({1, 2});
  auto* P = Computed(Function<TAddVexFunction>(), {S});
  ASSERT_TRUE(P->SourceUpdates().Contains(suAdd));
  S->AddXY(3, 3);
  EXPECT_EQ(P->YValues()->Value(0), 3);
  S->RefreshDependents();
  EXPECT_EQ(P->YValues()->Value(0), 6);
  S->SetYValue(0, 10);  // a changed value recomputes
  EXPECT_EQ(P->YValues()->Value(0), 15);
}

TEST_F(Functions, TheFunctionTakesTheSourcesDateTimeSetting) {
  auto* S = Source({1, 2});
  S->XValues()->SetDateTime(true);
  auto* P = Computed(Function<TAverageVexFunction>(), {S});
  EXPECT_TRUE(P->XValues()->DateTime());
}

// Counts its own destruction.
class TCountedFunction : public TAddVexFunction {
 public:
  TCountedFunction(TComponent* Owner, int& Freed) : TAddVexFunction(Owner), FFreed(Freed) {}
  ~TCountedFunction() override { ++FFreed; }

 private:
  int& FFreed;
};

TEST_F(Functions, AFunctionBelongsToOneSeriesAndIsFreedOnce) {
  int Freed = 0;
  auto* S = Source({1, 2, 3});
  auto* A = Make();
  auto* B = Make();
  A->SetDataSource(S);
  B->SetDataSource(S);
  auto* F = new TCountedFunction(nullptr, Freed);
  F->SetParentSeries(A);
  EXPECT_EQ(A->FunctionType(), F);
  EXPECT_EQ(A->Count(), 1);  // recomputed on attaching
  A->SetFunction(F);         // the function it has: nothing happens
  EXPECT_EQ(Freed, 0);
  // Moving it: the old parent forgets it, the new one frees the function it had.
  B->SetFunction(std::make_unique<TCountedFunction>(nullptr, Freed));
  F->SetParentSeries(B);
  EXPECT_EQ(Freed, 1);
  EXPECT_EQ(A->FunctionType(), nullptr);
  EXPECT_EQ(B->FunctionType(), F);
  EXPECT_EQ(F->GetParentComponent(), B);
  std::vector<TComponent*> Children;
  B->GetChildren([&](TComponent* C) { Children.push_back(C); }, nullptr);
  EXPECT_EQ(Children, (std::vector<TComponent*>{F}));
  // Given a series as parent component (as a stream does), the function attaches to it.
  F->SetParentComponent(A);
  EXPECT_EQ(A->FunctionType(), F);
  EXPECT_EQ(B->FunctionType(), nullptr);
  delete A;
  EXPECT_EQ(Freed, 2);

  // Freed by its owner first, the function is forgotten by its series.
  TComponent Form(nullptr);
  auto* Owned = new TCountedFunction(&Form, Freed);
  Owned->SetParentSeries(B);
  Form.DestroyComponents();
  EXPECT_EQ(Freed, 3);
  EXPECT_EQ(B->FunctionType(), nullptr);
  // And freed by its series first, it leaves its owner.
  auto* Second = new TCountedFunction(&Form, Freed);
  Second->SetParentSeries(B);
  delete B;
  EXPECT_EQ(Freed, 4);
  EXPECT_EQ(Form.ComponentCount(), 0);
}

}  // namespace
}  // namespace vex
