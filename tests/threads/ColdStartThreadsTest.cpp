// Two threads that each build and draw their first chart at the same moment, in a process where
// nothing of the library has run yet: the one-time start-up (the application object, the hand
// cursor, the cursor table, fonts) must happen once, safely, whichever thread gets there first.
// This binary holds only this test, so that the start is cold however it is run.
#include <gtest/gtest.h>

#include <barrier>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "chart/Chart.h"
#include "panel/VexProcs.h"
#include "platform/controls/Cursors.h"
#include "platform/graphics/Bitmap.h"
#include "series/FastLineSeries.h"
#include "series/LineSeries.h"

namespace vex {
namespace {

// Builds the same chart every time: a titled line with marks and a fast line.
std::unique_ptr<TChart> NewChart() {
  auto Chart = std::make_unique<TChart>(nullptr);
  Chart->SetBounds(0, 0, 360, 240);
  Chart->Title()->SetText({"Two threads"});
  auto* Line = new TLineSeries(Chart.get());
  Line->SetParentChart(Chart.get());
  Line->Marks()->SetVisible(true);
  auto* Fast = new TFastLineSeries(Chart.get());
  Fast->SetParentChart(Chart.get());
  for (int I = 0; I < 50; ++I) {
    Line->AddXY(I, 10 + (I * 37) % 23);
    Fast->AddXY(I, 5 + (I * 11) % 17);
  }
  return Chart;
}

std::vector<uint32_t> Pixels(const TBitmap& B) {
  std::vector<uint32_t> Out;
  Out.reserve(static_cast<size_t>(B.Width()) * static_cast<size_t>(B.Height()));
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) Out.push_back(static_cast<uint32_t>(B.Pixel(X, Y)));
  return Out;
}

TEST(ColdStartThreads, TwoThreadsBuildAndDrawTheirFirstChartsAtOnce) {
  constexpr int Threads = 2;
  constexpr int Rounds = 3;  // the first round starts the library; the later ones draw side by side
  std::barrier Start(Threads);
  std::vector<std::vector<uint32_t>> Pictures(Threads * Rounds);
  std::vector<std::string> Errors(Threads);
  std::vector<std::thread> Workers;
  for (int T = 0; T < Threads; ++T)
    Workers.emplace_back([&, T] {
      try {
        for (int R = 0; R < Rounds; ++R) {
          Start.arrive_and_wait();
          auto Chart = NewChart();
          Pictures[static_cast<size_t>(T * Rounds + R)] = Pixels(*Chart->CreateChartBitmap());
        }
      } catch (const std::exception& E) {
        Errors[static_cast<size_t>(T)] = E.what();
      }
    });
  for (std::thread& W : Workers) W.join();
  for (const std::string& E : Errors) EXPECT_EQ(E, "");

  // Every picture is the chart, and the same one, as this thread draws it now.
  const std::vector<uint32_t> Here = Pixels(*NewChart()->CreateChartBitmap());
  ASSERT_EQ(Here.size(), 360u * 240u);
  EXPECT_GT(std::set<uint32_t>(Here.begin(), Here.end()).size(), 4u) << "a nearly blank picture";
  for (size_t I = 0; I < Pictures.size(); ++I) EXPECT_TRUE(Pictures[I] == Here) << "picture " << I;

  // The charts registered the hand cursor, whichever thread came first.
  EXPECT_TRUE(Screen().HasCustomCursor(crVexHand));
}

}  // namespace
}  // namespace vex
