// Themes in chart descriptions and on the render command line, and round pies by default.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "series/BarSeries.h"
#include "series/PieSeries.h"
#include "series/RoseSeries.h"
#include "tools/ChartDescription.h"
#include "tools/Commands.h"
#include "tools/DescriptionTestSupport.h"

namespace vex::tool {
namespace {

std::string Head(const std::string& Rest) {
  return test::Described(Rest);
}

std::string ErrorOf(const std::string& Text) {
  return test::DescriptionError(Text, "t.vexplot", false);
}

TEST(ThemeDescription, BadThemeAndCircledLinesAreReportedWithTheirLine) {
  struct TCase {
    const char* Name;
    // Searched for anywhere in the error, so it may begin at the line number and leave the file
    // name out.
    std::string Text, Message;
  };
  const TCase Cases[] = {
      {"unknown theme", Head("theme: dark\n"),
       "t.vexplot:2: the themes are classic and modern; found 'dark'"},
      {"theme twice", Head("theme: modern\ntheme: classic\n"), ":3: theme is given twice (first on line 2)"},
      {"circled on bars", Head("series: bar \"B\"\ncircled: yes\npoint: 1 2\n"),
       ":3: circled: belongs to pie, wind-rose and clock series, not to bar"},
      {"circled not a yes or no", Head("series: pie \"P\"\ncircled: round\npoint: 1 2\n"),
       ":3: expected yes or no, found 'round'"},
      {"circled before a series", Head("circled: no\n"), ":2: circled: comes before any series: line"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_NE(ErrorOf(C.Text).find(C.Message), std::string::npos) << ErrorOf(C.Text);
  }
}

TEST(ThemeDescription, TheThemeComesFirstAndTheDescriptionWinsOverIt) {
  TChartDescription D = ParseChartDescription(Head("theme: Modern\nview3d: yes\n"
                                                   "series: bar \"A\"\npoint: 1 2\n"
                                                   "series: bar \"B\"\ncolor: red\npoint: 1 3\n"
                                                   "series: pie \"P\"\npoint: 1 2\n"
                                                   "series: pie \"Q\"\ncircled: no\npoint: 1 2\n"
                                                   "series: clock \"C\"\ntime: 10:00\n"),
                                              "t.vexplot");
  ASSERT_EQ(D.Theme, ctModern);
  TChart Chart(nullptr);
  Chart.SetBounds(0, 0, 400, 300);
  BuildChart(D, Chart, "t.vexplot");
  EXPECT_TRUE(Chart.Canvas()->Antialias());
  ASSERT_FALSE(Chart.ColorPalette().empty());
  EXPECT_TRUE(Chart.View3D()) << "view3d: yes wins over the flat theme";
  const std::vector<TChartSeries*>& S = Chart.SeriesList();
  // A names no colour and takes the first of the palette; B keeps the red of its own line.
  EXPECT_EQ(S[0]->SeriesColor(), Chart.ColorPalette()[0]);
  EXPECT_EQ(S[1]->SeriesColor(), clRed);
  EXPECT_EQ(static_cast<TBarSeries*>(S[0])->BarPen()->Color(), clWhite) << "series get the theme's look";
  // Pies are round unless they say otherwise; the clock keeps its own default.
  EXPECT_TRUE(static_cast<TPieSeries*>(S[2])->Circled());
  EXPECT_FALSE(static_cast<TPieSeries*>(S[3])->Circled());
  // Compared with a newly made clock series, so the test holds whichever default that class has.
  EXPECT_EQ(static_cast<TCircledSeries*>(S[4])->Circled(), TClockSeries(nullptr).Circled());

  // Without a theme the chart keeps the classic look.
  TChart Plain(nullptr);
  BuildChart(ParseChartDescription(Head("series: pie \"P\"\npoint: 1 2\n"), "t.vexplot"), Plain, "t.vexplot");
  EXPECT_FALSE(Plain.Canvas()->Antialias());
  EXPECT_TRUE(Plain.ColorPalette().empty());
  EXPECT_TRUE(static_cast<TPieSeries*>(Plain.SeriesList()[0])->Circled());
}

class ThemeOption : public ::testing::Test {
 protected:
  // The folder's name includes the address of this object, so two fixtures alive in one process
  // never share one.
  std::filesystem::path Dir =
      std::filesystem::temp_directory_path() /
      ("vexplot-theme-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
       std::to_string(reinterpret_cast<uintptr_t>(this)));
  void SetUp() override {
    std::filesystem::create_directories(Dir);
    // The unnamed stream closes at the end of the statement, so the file is complete before a test
    // reads it.
    std::ofstream(Dir / "c.vexplot") << Head("theme: classic\nseries: line \"L\"\nsample-values: 30\n");
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  // Builds an argument list like that of main. Args is a copy whose strings last through the call,
  // and the program name goes in first because inserting it later would shift the strings the
  // pointers refer to. Argv has no null pointer at its end, so the count alone marks it.
  int Run(std::vector<std::string> Args) {
    Args.insert(Args.begin(), "vexplot");
    std::vector<char*> Argv;
    for (std::string& A : Args) Argv.push_back(A.data());
    return RunVexplot(static_cast<int>(Argv.size()), Argv.data());
  }
  std::string In() const { return (Dir / "c.vexplot").string(); }
  std::string Out(const char* Name) const { return (Dir / Name).string(); }
};

TEST_F(ThemeOption, TheOptionTakesThePlaceOfTheDescriptionsTheme) {
  ASSERT_EQ(Run({"render", In(), "--out", Out("classic.png")}), 0);
  ASSERT_EQ(Run({"render", In(), "--out", Out("modern.png"), "--theme", "modern"}), 0);
  ASSERT_EQ(Run({"render", In(), "--out", Out("again.png"), "--theme=classic"}), 0);
  TBitmap Classic, Modern, Again;
  Classic.LoadFromFile(Out("classic.png"));
  Modern.LoadFromFile(Out("modern.png"));
  Again.LoadFromFile(Out("again.png"));
  // Equal bytes need the 30 sample values to come out the same on each run, besides the option and
  // the file naming the same theme.
  EXPECT_EQ(Classic.SaveToBytes(bfBMP), Again.SaveToBytes(bfBMP));
  EXPECT_NE(Classic.SaveToBytes(bfBMP), Modern.SaveToBytes(bfBMP));
  // The panel is white in the modern theme, grey in the classic one.
  EXPECT_EQ(Modern.Pixel(2, 2), clWhite);
  EXPECT_NE(Classic.Pixel(2, 2), clWhite);

  // An unknown theme ends in the usage code with no picture file made.
  EXPECT_EQ(Run({"render", In(), "--out", Out("bad.png"), "--theme", "neon"}), ExitUsage);
  EXPECT_FALSE(std::filesystem::exists(Out("bad.png")));
}

}  // namespace
}  // namespace vex::tool
