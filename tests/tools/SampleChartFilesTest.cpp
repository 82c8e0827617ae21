// Every sample chart, saved as a chart file of either form and loaded into a new chart, draws the
// same pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "series/ChartThemes.h"
#include "storage/ChartFile.h"
#include "tools/ChartFiles.h"
#include "tools/Samples.h"

namespace vex::tool {
namespace {

// The number of pixels in which two drawings differ, and the first of them.
// On a difference both pictures are written beside the chart file for inspection.
int DifferentPixels(TChart& A, TChart& B, const std::string& Path, std::string& First) {
  const int W = A.Width(), H = A.Height();
  TBitmap PA(W, H), PB(W, H);
  A.Draw(PA.Canvas(), {0, 0, W, H});
  B.Draw(PB.Canvas(), {0, 0, W, H});
  int Count = 0;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      if (PA.Pixel(X, Y) != PB.Pixel(X, Y) && Count++ == 0)
        First = "(" + std::to_string(X) + ", " + std::to_string(Y) + ")";
  if (Count) {
    PA.SaveToFile(Path + ".original.png");
    PB.SaveToFile(Path + ".loaded.png");
  }
  return Count;
}

// Samples whose picture depends on what no chart file holds: event handlers (the 1-2-5 labels of
// the logarithmic axis, the clock's fixed time of day), the pie's exploded slices, which the pie
// series does not stream, and the wind rose's round shape, set in code (Circled is not published
// for the polar series).
bool KeptOutsideTheFile(std::string_view Name) {
  return Name == "axis-logarithmic" || Name == "series-pie-patterns" || Name == "series-clock" ||
         Name == "series-wind-rose";
}

// Samples drawn in the modern theme: a chart file holds its stored values but not the canvas'
// antialiasing nor the chart's palette, so the loaded chart draws the same once given the theme.
bool ThemedInCode(std::string_view Name) {
  return Name.starts_with("modern-");
}

TEST(SampleChartFiles, EverySampleChartRoundTripsToTheSamePixels) {
  const std::filesystem::path Dir = std::filesystem::path(VEX_TEST_OUTPUT_DIR) / "sample-chart-files";
  std::filesystem::create_directories(Dir);
  int Charts = 0;
  for (const TSample& S : Samples()) {
    if (!S.BuildChart) {
      EXPECT_EQ(WriteSampleChartFile(S, Dir.string()), "");
      continue;
    }
    ++Charts;
    const std::string Binary = WriteSampleChartFile(S, Dir.string());
    const std::string Text = (Dir / (std::string(S.Name) + ".text.vex")).string();
    {
      TChart Chart{nullptr};
      BuildSampleChart(S, Chart);
      SaveChartFile(&Chart, Text, cfText);
    }
    for (const std::string& Path : {Binary, Text}) {
      SCOPED_TRACE(Path);
      // Drawing changes some charts (a pie gathers small slices into a point of its own): each
      // comparison has a chart of its own.
      TChart Original{nullptr};
      BuildSampleChart(S, Original);
      ASSERT_TRUE(IsChartFile(Path)) << Path;
      TChart Loaded{nullptr};
      std::string Errors;
      LoadChartFileWithHandler(&Loaded, Path, [&](TReader&, const std::string& M, bool& Handled) {
        Errors += M + "\n";
        Handled = true;
      });
      EXPECT_EQ(Errors, "") << S.Name;
      EXPECT_EQ(Loaded.Width(), Original.Width()) << S.Name;
      EXPECT_EQ(Loaded.Height(), Original.Height()) << S.Name;
      ASSERT_EQ(Loaded.SeriesCount(), Original.SeriesCount()) << S.Name;
      for (int I = 0; I < Loaded.SeriesCount(); ++I) {
        TChartSeries *A = Original.GetSeries(I), *B = Loaded.GetSeries(I);
        ASSERT_EQ(B->ClassName(), A->ClassName()) << S.Name;
        ASSERT_EQ(B->Count(), A->Count()) << S.Name;
        for (int P = 0; P < A->Count(); ++P)
          ASSERT_EQ(B->YValues()->Value(P), A->YValues()->Value(P)) << S.Name << " point " << P;
      }
      // The text form read back is the chart of the binary file, byte for byte.
      if (Path == Text) {
        TMemoryStream Again;
        SaveChartStream(&Loaded, Again);
        TMemoryStream Direct;
        Direct.LoadFromFile(Binary);
        EXPECT_TRUE(Again.Bytes() == Direct.Bytes()) << S.Name;
      }
      if (KeptOutsideTheFile(S.Name)) continue;
      if (ThemedInCode(S.Name)) ApplyChartTheme(Loaded, ctModern);
      std::string First;
      EXPECT_EQ(DifferentPixels(Original, Loaded, Path, First), 0) << S.Name << ", first at " << First;
    }
  }
  EXPECT_GT(Charts, 10);
}

}  // namespace
}  // namespace vex::tool
