// vexplot convert, run as a user runs it: between the two forms of a chart file and back to the
// same bytes, drawing the text form, and inputs it must refuse without touching the output.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/ChartFiles.h"
#include "tools/Commands.h"
#include "tools/Samples.h"

namespace vex::tool {
namespace {

namespace fs = std::filesystem;

// Both fields start out as failure: a run that never got going reports -1 and no output, which no
// test here takes for success.
struct TRun {
  int Status = -1;
  std::string Output;  // standard output and error together
};

// Makes S one single-quoted shell word. Nothing is special inside single quotes except the quote
// itself, so each one closes the word, adds an escaped quote and opens the word again: it's
// becomes 'it'\''s'.
std::string Quoted(const std::string& S) {
  std::string Q = "'";
  for (char C : S) Q += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Q + "'";
}

// Args goes to the shell as it is, so callers must pass paths through Quoted or In. Standard error
// is merged into standard output because popen reads only the latter.
TRun Vexplot(const std::string& Args) {
  TRun R;
  std::FILE* P = ::popen((Quoted(VEXPLOT_PATH) + " " + Args + " 2>&1").c_str(), "r");
  if (!P) return R;
  char Buf[4096];
  size_t N;
  while ((N = std::fread(Buf, 1, sizeof Buf, P)) > 0) R.Output.append(Buf, N);
  // pclose waits for the command, so the output is read to its end first. It returns a wait
  // status, not the exit code; a run ended by a signal has no exit code and counts as -1.
  const int Status = ::pclose(P);
  R.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  return R;
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty text, not an error.
std::string FileText(const fs::path& P) {
  std::ifstream F(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(F), {});
}

class Convert : public ::testing::Test {
 protected:
  void SetUp() override {
    // A directory named after the running test keeps tests from clearing each other's files.
    Dir = fs::path(VEX_TEST_OUTPUT_DIR) / "tools-convert" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Leftovers of an earlier run would defeat the check that a refused drawing creates no file.
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    for (const TSample& S : Samples())
      if (S.Name == std::string_view("series-bubble")) Binary = WriteSampleChartFile(S, Dir.string());
    // Binary stays empty when no sample has that name; failing here keeps the test body from
    // running without its input.
    ASSERT_FALSE(Binary.empty());
  }
  std::string In(const std::string& Name) const { return Quoted((Dir / Name).string()); }
  fs::path Dir;
  std::string Binary;
};

TEST_F(Convert, BinaryToTextAndBackGivesTheSameBytesAndTheSamePicture) {
  TRun R = Vexplot("convert " + Quoted(Binary) + " " + In("b.vex"));
  ASSERT_EQ(R.Status, 0) << R.Output;
  EXPECT_EQ(R.Output, (Dir / "b.vex").string() + " (text)\n");
  const std::string Text = FileText(Dir / "b.vex");
  EXPECT_TRUE(Text.starts_with("vexplot chart text 1\n")) << Text.substr(0, 100);
  EXPECT_NE(Text.find("\npoints TBubbleSeries count "), std::string::npos) << Text;

  R = Vexplot("convert " + In("b.vex") + " " + In("again.vex"));
  ASSERT_EQ(R.Status, 0) << R.Output;
  EXPECT_EQ(R.Output, (Dir / "again.vex").string() + " (binary)\n");
  // Comparing inside EXPECT_TRUE keeps the binary bytes out of the failure message.
  EXPECT_TRUE(FileText(Dir / "again.vex") == FileText(Binary));
  // --to names the form whatever the input's.
  R = Vexplot("convert " + In("b.vex") + " " + In("same.vex") + " --to text");
  ASSERT_EQ(R.Status, 0) << R.Output;
  EXPECT_EQ(FileText(Dir / "same.vex"), Text);

  ASSERT_EQ(Vexplot("render " + Quoted(Binary) + " --out " + In("binary.png")).Status, 0);
  ASSERT_EQ(Vexplot("render " + In("b.vex") + " --out " + In("text.png")).Status, 0);
  const std::string Png = FileText(Dir / "binary.png");
  // The signature check also rules out two empty files passing as equal pictures below.
  EXPECT_EQ(Png.substr(0, 4), "\x89PNG");
  EXPECT_TRUE(Png == FileText(Dir / "text.png"));
}

TEST_F(Convert, RefusedInputsLeaveTheOutputAsItWas) {
  ASSERT_EQ(Vexplot("convert " + Quoted(Binary) + " " + In("good.vex")).Status, 0);
  const std::string Good = FileText(Dir / "good.vex");
  const size_t Points = Good.find("points ");
  ASSERT_NE(Points, std::string::npos);
  // The bubbles' section with a count far beyond its lines.
  const size_t Count = Good.find(" count ", Points) + 7;
  // Count stands on the first digit, as " count " is 7 characters long. The digits up to the next
  // space are replaced, so "count 5 " would become "count 999 " with the lines after it unchanged.
  const std::string Miscounted =
      Good.substr(Points, Count - Points) + "999" + Good.substr(Good.find(' ', Count));
  // "object TChart\n" is 14 characters, so Object + 14 is the start of the chart's first property
  // line, where the unknown property goes in.
  const size_t Object = Good.find("object TChart\n");
  ASSERT_NE(Object, std::string::npos);
  struct {
    std::string Name, Content, Message;
  } Cases[] = {
      {"miscounted.vex", Good.substr(0, Points) + Miscounted,
       "Invalid text in the points of TBubbleSeries: count 999 is more points than"},
      {"unknown-property.vex", Good.substr(0, Object + 14) + "  Sparkle = True\n" + Good.substr(Object + 14),
       "Sparkle"},
      {"not-a-chart.vex", "vexplot-chart: 1\n", "Wrong *.VEX file format"},
  };
  const std::string Kept = "an old file that must survive\n";
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::ofstream(Dir / C.Name, std::ios::binary) << C.Content;
    // Written anew for each case, so that damage done by one case cannot show up in the next.
    std::ofstream(Dir / "out.vex", std::ios::binary) << Kept;
    TRun R = Vexplot("convert " + In(C.Name) + " " + In("out.vex"));
    EXPECT_EQ(R.Status, ExitFailure) << R.Output;
    EXPECT_NE(R.Output.find("vexplot: cannot convert the chart file " + (Dir / C.Name).string() + ": "),
              std::string::npos)
        << R.Output;
    EXPECT_NE(R.Output.find(C.Message), std::string::npos) << R.Output;
    EXPECT_EQ(FileText(Dir / "out.vex"), Kept);
  }
  // The input is valid here, so only the value of --to can be refused. It ends with the usage
  // status, not the failure status of a bad file.
  TRun R = Vexplot("convert " + In("good.vex") + " " + In("out.vex") + " --to csv");
  EXPECT_EQ(R.Status, ExitUsage) << R.Output;
  EXPECT_NE(R.Output.find("--to is binary or text, not 'csv'"), std::string::npos) << R.Output;
  EXPECT_EQ(FileText(Dir / "out.vex"), Kept);

  // A saved size of billions of pixels is drawn only at a size the user gives.
  const size_t Width = Good.find("\n  Width = ");
  ASSERT_NE(Width, std::string::npos);
  // The search from Width + 1 skips the line break that starts the match and finds the one ending
  // the Width line, so exactly that line is replaced. The number still fits a signed 32-bit
  // integer.
  std::ofstream(Dir / "huge.vex", std::ios::binary)
      << Good.substr(0, Width) + "\n  Width = 2000000000" + Good.substr(Good.find('\n', Width + 1));
  R = Vexplot("render " + In("huge.vex") + " --out " + In("huge.png"));
  EXPECT_EQ(R.Status, ExitFailure) << R.Output;
  EXPECT_NE(R.Output.find("is saved at 2000000000x"), std::string::npos) << R.Output;
  EXPECT_FALSE(fs::exists(Dir / "huge.png"));
  // The same file is drawn once --size is given, which shows that only the saved size stood in the
  // way.
  R = Vexplot("render " + In("huge.vex") + " --out " + In("huge.png") + " --size 200x100");
  EXPECT_EQ(R.Status, 0) << R.Output;
  EXPECT_EQ(FileText(Dir / "huge.png").substr(0, 4), "\x89PNG");
}

}  // namespace
}  // namespace vex::tool
