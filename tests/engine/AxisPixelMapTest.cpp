// The axis' value-to-pixel conversion as one object for a drawing's loop: single values and whole
// blocks give exactly the pixels of the rule (offset (value - minimum) * length / range, rounded
// half to even, saturated at 1e9 pixels), for linear, inverted, logarithmic and collapsed axes, and
// for values on exact halves, far outside, infinite or not numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/AxisPanel.h"
#include "platform/rtl/SysUtils.h"
#include "support/TestChart.h"

namespace vex {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// The rule written out plainly, with the library's rounding (halves to even).
int64_t Saturated(double Offset) {
  return Round(std::clamp(Offset, -1e9, 1e9));
}
int Pixel(int64_t Base, int64_t Offset) {
  return static_cast<int>(std::clamp<int64_t>(Base + Offset, -1000000000, 1000000000));
}

int Expected(const TCustomChartAxis& A, double V) {
  const bool H = A.Horizontal();
  const double L = H ? A.AxisLength : -A.AxisLength;
  if (A.Logarithmic()) {
    double LogMin = A.MinValue > 0 ? std::log(A.MinValue) : 0,
           LogMax = A.MaxValue > 0 ? std::log(A.MaxValue) : 0;
    if (LogMax == LogMin) return A.CenterPixel;
    if (!(V > 0)) return H ? A.StartPixel : A.EndPixel;
    return Pixel(H ? A.StartPixel : A.EndPixel, Saturated((std::log(V) - LogMin) * L / (LogMax - LogMin)));
  }
  if (A.ValueRange == 0) return A.CenterPixel;
  const int64_t R = Saturated((V - A.MinValue) * L / A.ValueRange);
  if (A.Inverted()) return Pixel(H ? A.EndPixel : A.StartPixel, -R);
  return Pixel(H ? A.StartPixel : A.EndPixel, R);
}

struct TAxisCase {
  const char* Name;
  bool Horizontal, Inverted, Logarithmic;
  double Min, Max;
  int Start, End;
};

const TAxisCase kAxes[] = {
    {"bottom", true, false, false, -3, 1000, 40, 840},
    {"left", false, false, false, 0, 1, 20, 520},
    {"inverted bottom", true, true, false, 10, 20, 0, 777},
    {"inverted left", false, true, false, -1e6, 1e6, 5, 305},
    {"logarithmic left", false, false, true, 1, 1e6, 0, 400},
    {"collapsed", true, false, false, 5, 5, 0, 400},
    {"tiny range", true, false, false, 1, 1 + 1e-10, 0, 1000},
};

std::vector<double> Values(const TAxisCase& C) {
  std::vector<double> V = {NaN, Inf, -Inf, 0, -0.0, 1e300, -1e300, 1e-300, C.Min, C.Max};
  uint64_t S = 88172645463325252ull;
  auto Next = [&] {
    S ^= S << 13;
    S ^= S >> 7;
    S ^= S << 17;
    return S;
  };
  const double Span = C.Max - C.Min;
  for (int I = 0; I < 3000; ++I)
    V.push_back(C.Min + Span * (static_cast<double>(Next() % 2000001) / 1e6 - 0.5));
  // Values whose offset is an exact half pixel, where only the rounding rule decides.
  const double L = static_cast<double>(C.End - C.Start);
  for (int K = -50; K < 900; ++K) V.push_back(C.Min + (K + 0.5) * Span / L);
  for (int K = 0; K < 200; ++K) V.push_back(K * 0.5);
  return V;
}

TEST(AxisPixelMap, SingleValuesAndBlocksFollowTheRule) {
  test::TTestChart Chart(nullptr);
  for (const TAxisCase& C : kAxes) {
    SCOPED_TRACE(C.Name);
    TChartAxis& A = C.Horizontal ? *Chart.BottomAxis() : *Chart.LeftAxis();
    A.SetInverted(C.Inverted);
    A.SetLogarithmic(C.Logarithmic);
    A.MinValue = C.Min;
    A.MaxValue = C.Max;
    A.ValueRange = C.Max - C.Min;
    A.StartPixel = C.Start;
    A.EndPixel = C.End;
    A.AxisLength = C.End - C.Start;
    A.CenterPixel = (C.Start + C.End) / 2;
    const std::vector<double> V = Values(C);
    const TAxisPixelMap Map = A.PixelMap();
    for (double Multiplier : {1.0, -2.0}) {
      // Every length, so that blocks end on each step of the conversion loop.
      for (size_t Count : {V.size(), V.size() - 1, size_t{1}, size_t{3}}) {
        std::vector<int> Pixels(Count);
        bool Finite = Map.MapBlock(V.data(), Multiplier, static_cast<int>(Count), Pixels.data());
        bool AllFinite = true;
        for (size_t I = 0; I < Count; ++I) {
          const double X = V[I] * Multiplier;
          AllFinite = AllFinite && std::isfinite(X);
          ASSERT_EQ(Pixels[I], Expected(A, X)) << "value " << X;
        }
        EXPECT_EQ(Finite, AllFinite);
      }
    }
    for (double X : V) {
      ASSERT_EQ(A.CalcPosValue(X), Expected(A, X)) << "value " << X;
      ASSERT_EQ(Map(X), Expected(A, X)) << "value " << X;
    }
    A.SetInverted(false);
    A.SetLogarithmic(false);
  }
}

}  // namespace
}  // namespace vex
