// A chart's floats travel through the component stream as extended values, bit for bit, in a stream
// of classic value kinds only.
#include <gtest/gtest.h>

#include "support/ChartRoundTrip.h"
#include "support/StreamKinds.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "chart/Chart.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Stream.h"
#include "series/LineSeries.h"
#include "series/PieSeries.h"

namespace vex {
namespace {

uint64_t Bits(double V) {
  uint64_t B;
  std::memcpy(&B, &V, 8);
  return B;
}

double FromBits(uint64_t B) {
  double V;
  std::memcpy(&V, &B, 8);
  return V;
}

std::string Written(TComponent& C) {
  TMemoryStream S;
  WriteComponent(S, C);
  return S.ToString();
}

TEST(ChartStream, FloatsAreExtendedAndComeBackBitForBit) {
  using L = std::numeric_limits<double>;
  TComponent Form(nullptr);
  auto* Chart = new TChart(&Form);
  Chart->SetName("Chart1");
  auto* Line = new TLineSeries(&Form);
  Line->SetName("Series1");
  Line->SetParentChart(Chart);
  auto* Pie = new TPieSeries(&Form);
  Pie->SetName("Series2");
  Pie->SetParentChart(Chart);
  // Values a 64-bit float kind would keep and a rounding conversion would not.
  Line->XValues()->SetMultiplier(-0.0);
  Line->YValues()->SetMultiplier(L::denorm_min());
  Pie->PieValues()->SetMultiplier(FromBits(0x7FF4000000000123));  // a signalling NaN with a payload
  Chart->LeftAxis()->SetMinMax(-FromBits(0x000FFFFFFFFFFFFF), 1.0 / 3.0);
  Chart->BottomAxis()->SetMinMax(-L::max(), L::max());
  Chart->BottomAxis()->SetIncrement(L::infinity());

  const std::string Bytes = Written(*Chart);
  const test::TKindCounts Kinds = test::ValueKindsOf(Bytes);
  EXPECT_TRUE(test::OnlyClassicKinds(Kinds));
  EXPECT_EQ(Kinds.count(vaDouble), 0u);
  EXPECT_GE(Kinds.count(vaExtended) ? Kinds.at(vaExtended) : 0, 8);

  TComponent Form2(nullptr);
  TChart* Copy = test::ReadBackChart(*Chart, Form2);
  ASSERT_EQ(Copy->SeriesCount(), 2);
  TChartSeries* Line2 = Copy->GetSeries(0);
  TChartSeries* Pie2 = Copy->GetSeries(1);
  EXPECT_EQ(Bits(Line2->XValues()->Multiplier()), Bits(-0.0));
  EXPECT_EQ(Bits(Line2->YValues()->Multiplier()), Bits(L::denorm_min()));
  EXPECT_EQ(Bits(Pie2->YValues()->Multiplier()), 0x7FF4000000000123u);
  EXPECT_EQ(Bits(Copy->LeftAxis()->Minimum()), Bits(-FromBits(0x000FFFFFFFFFFFFF)));
  EXPECT_EQ(Bits(Copy->LeftAxis()->Maximum()), Bits(1.0 / 3.0));
  EXPECT_EQ(Bits(Copy->BottomAxis()->Minimum()), Bits(-L::max()));
  EXPECT_EQ(Bits(Copy->BottomAxis()->Maximum()), Bits(L::max()));
  EXPECT_EQ(Bits(Copy->BottomAxis()->Increment()), Bits(L::infinity()));
  Copy->SetName("Chart1");  // reading into a chart keeps that chart's own name
  EXPECT_EQ(Written(*Copy), Bytes);
}

}  // namespace
}  // namespace vex
