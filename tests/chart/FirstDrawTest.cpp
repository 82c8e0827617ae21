// A chart's layout depends only on the chart: its first picture is the same as every later one,
// and a picture at one size is the same whatever size was drawn before.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "chart/Chart.h"
#include "platform/graphics/Bitmap.h"
#include "series/FastLineSeries.h"
#include "series/LineSeries.h"
#include "support/PixelDiff.h"

namespace vex {
namespace {

using test::DifferingPixels;

// A random walk of N steps, the same on every run, its values well away from round numbers.
void AddWalk(TChartSeries& S, int N, double Scale) {
  uint32_t Seed = 12345;
  double Y = 1000.37;
  for (int I = 0; I < N; ++I) {
    Seed = Seed * 1103515245u + 12345u;
    Y += ((Seed >> 16) % 2001 - 1000) * 0.001 * Scale;
    S.AddXY(I, Y);
  }
}

struct TCase {
  const char* Name;
  bool In3D;
  void (*Build)(TChart& Chart);
};

void PrintTo(const TCase& C, std::ostream* Out) {
  *Out << C.Name;
}

const TCase Cases[] = {
    {"fast line random walk", false,
     [](TChart& C) {
       auto* S = new TFastLineSeries(&C);
       S->SetParentChart(&C);
       AddWalk(*S, 20000, 1);
     }},
    {"line with marks in 3D", true,
     [](TChart& C) {
       auto* S = new TLineSeries(&C);
       S->SetParentChart(&C);
       S->Marks()->SetVisible(true);
       AddWalk(*S, 40, 25);
       C.LeftAxis()->Title()->SetCaption("Level");
     }},
    {"dates along the bottom", false,
     [](TChart& C) {
       auto* S = new TLineSeries(&C);
       S->SetParentChart(&C);
       S->XValues()->SetDateTime(true);
       for (int I = 0; I < 60; ++I) S->AddXY(45000.25 + I * 0.5, -3.21 * I + 0.017 * I * I);
     }},
};

class FirstDraw : public ::testing::TestWithParam<TCase> {
 protected:
  void SetUp() override {
    Chart.SetView3D(GetParam().In3D);
    GetParam().Build(Chart);
  }
  std::unique_ptr<TBitmap> Picture(int W, int H) {
    auto B = std::make_unique<TBitmap>(W, H);
    Chart.Draw(B->Canvas(), {0, 0, W, H});
    return B;
  }
  TChart Chart{nullptr};
};

TEST_P(FirstDraw, TheFirstPictureIsTheSameAsTheNext) {
  auto First = Picture(640, 400);
  const TRect FirstPlot = Chart.PlotRect;
  auto Second = Picture(640, 400);
  EXPECT_EQ(Chart.PlotRect, FirstPlot);
  EXPECT_EQ(DifferingPixels(*First, *Second), 0);
}

TEST_P(FirstDraw, APictureDoesNotDependOnTheSizeDrawnBefore) {
  Picture(640, 400);
  auto AfterLarge = Picture(300, 180);
  TChart Fresh{nullptr};
  Fresh.SetView3D(GetParam().In3D);
  GetParam().Build(Fresh);
  TBitmap Alone(300, 180);
  Fresh.Draw(Alone.Canvas(), {0, 0, 300, 180});
  EXPECT_EQ(DifferingPixels(*AfterLarge, Alone), 0);
}

INSTANTIATE_TEST_SUITE_P(Charts, FirstDraw, ::testing::ValuesIn(Cases), [](const auto& Info) {
  std::string Name = Info.param.Name;
  for (char& Ch : Name)
    if (!std::isalnum(static_cast<unsigned char>(Ch))) Ch = '_';
  return Name;
});

}  // namespace
}  // namespace vex
