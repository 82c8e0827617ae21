// Chart descriptions: what a good one reads into, the charts built from it, and every kind of bad
// input reported with its line and without a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/DateTime.h"
#include "series/BarSeries.h"
#include "series/LineSeries.h"
#include "series/PieSeries.h"
#include "tools/ChartDescription.h"
#include "tools/DescriptionTestSupport.h"

namespace vex::tool {
namespace {

// Checks the path of a chart description from text to chart in three stages. Texts are first
// parsed into a TChartDescription or expected to fail with a message that names the file and line;
// parsed models are then built into TChart objects whose properties are compared with the text;
// last, files written to the test output folder go through LoadChartDescription. The helpers above
// the tests supply the file name and the signature line, so expected line numbers depend on them.
// Messages from parsing are matched in part, and most of those from loading as a whole.
TChartDescription Parse(const std::string& Text) {
  return ParseChartDescription(Text, "t.vexplot");
}

// The message of the error a text raises, or "" when it parses.
std::string ErrorOf(const std::string& Text) {
  return test::DescriptionError(Text, "t.vexplot", false);
}

const char* const Full = R"(# leading comment
vexplot-chart: 1

title: Sales
title: "second \"line\" \\ here"
foot: Units
view3d: yes
legend: bottom
gradient: white #C8D8F0
background: navy
x-title: Quarter
y-title: Units
y-range: 0 80
series: bar "North"
color: #466EBE
point: 1 42 "Q1"
point: +2 -3.5e0 Q two
series: line Dates and times
point: 2026-03-01 4
point: 2026-03-01T12:30 5
series: line "Generated"
sample-values: 7
)";

TEST(ChartDescription, ReadsEveryKeyIntoTheModel) {
  TChartDescription D = Parse(Full);
  EXPECT_EQ(D.Title, (std::vector<std::string>{"Sales", "second \"line\" \\ here"}));
  EXPECT_EQ(D.Foot, std::vector<std::string>{"Units"});
  EXPECT_TRUE(D.View3D);
  EXPECT_TRUE(D.LegendVisible);
  EXPECT_EQ(D.LegendAlignment, laBottom);
  // Gradient is optional, so the test has to stop here if it is empty, before the lines below
  // dereference it.
  ASSERT_TRUE(D.Gradient);
  EXPECT_EQ(D.Gradient->first, clWhite);
  EXPECT_EQ(D.Gradient->second, RGB(0xC8, 0xD8, 0xF0));
  EXPECT_EQ(D.Background, clNavy);
  EXPECT_EQ(D.XTitle, "Quarter");
  EXPECT_EQ(D.YTitle, "Units");
  EXPECT_EQ(D.YRange, std::make_pair(0.0, 80.0));
  // The references below index into Series, so a wrong count must end the test.
  ASSERT_EQ(D.Series.size(), 3u);

  const TDescribedSeries& Bars = D.Series[0];
  EXPECT_EQ(Bars.Kind, "bar");
  EXPECT_EQ(Bars.Title, "North");
  EXPECT_EQ(Bars.Color, RGB(0x46, 0x6E, 0xBE));
  ASSERT_EQ(Bars.Points.size(), 2u);
  EXPECT_EQ(Bars.Points[0].X, 1);
  EXPECT_EQ(Bars.Points[0].Label, "Q1");
  EXPECT_EQ(Bars.Points[1].X, 2);
  // The point is written as +2 -3.5e0: a leading plus sign and an exponent are both accepted in
  // numbers.
  EXPECT_EQ(Bars.Points[1].Y, -3.5);
  // A label without quotes runs to the end of the line, inner space included.
  EXPECT_EQ(Bars.Points[1].Label, "Q two");
  EXPECT_EQ(Bars.Points[1].Line, 17);

  const TDescribedSeries& Dates = D.Series[1];
  EXPECT_EQ(Dates.Title, "Dates and times");
  EXPECT_TRUE(Dates.DateTimeX);
  EXPECT_DOUBLE_EQ(Dates.Points[0].X, EncodeDate(2026, 3, 1));
  // A time after the T is added to the day number, so date and time share one X value.
  EXPECT_DOUBLE_EQ(Dates.Points[1].X, EncodeDate(2026, 3, 1) + EncodeTime(12, 30, 0, 0));
  // A series without a color line leaves the colour unset, which is distinct from holding some
  // default colour.
  EXPECT_FALSE(Dates.Color);
  // The model keeps only the number asked for here; BuildsTheChartItDescribes checks that the
  // built series then has 7 points.
  EXPECT_EQ(D.Series[2].SampleValues, 7);
}

TEST(ChartDescription, DefaultsOfAShortDescription) {
  // The three bytes in front are the UTF-8 byte order mark, which must not hide the signature. The
  // hex escape ends at the v because v is no hex digit.
  TChartDescription D = Parse("\xEF\xBB\xBFvexplot-chart: 1\nlegend: none\nseries: bar\npoint: 0 1\n");
  EXPECT_FALSE(D.View3D);
  EXPECT_FALSE(D.LegendVisible);
  EXPECT_FALSE(D.Gradient);
  EXPECT_FALSE(D.YLogarithmic);
  ASSERT_EQ(D.Series.size(), 1u);
  EXPECT_EQ(D.Series[0].Title, "");
}

// One row of the error tables of two tests. Text is a std::string rather than a char pointer
// because some rows contain a NUL byte, at which a C string would end.
struct TBadCase {
  const char* Name;
  std::string Text;
  const char* Message;  // a part of the message, with the line
};

std::string Head(const std::string& Rest) {
  return test::Described(Rest);
}

TEST(ChartDescription, BadInputIsReportedWithItsLine) {
  // One character over the limit even before the row puts "title: " in front. The expected message
  // spells the limit out as 4096, so changing MaxLineLength means changing that row.
  const std::string LongLine(MaxLineLength + 1, 'x');
  std::string ManySeries = Head("");
  for (int I = 0; I <= MaxSeries; ++I) ManySeries += "series: bar\npoint: 0 1\n";
  const TBadCase Cases[] = {
      {"no signature", "title: A\n",
       "t.vexplot:1: a chart description begins with the line \"vexplot-chart: 1\""},
      {"empty", "\n# only a comment\n", "t.vexplot: the description is empty"},
      {"other version", "vexplot-chart: 2\n", ":1: version 2 is not supported; this vexplot reads version 1"},
      {"version not a number", "vexplot-chart: one\n", ":1: the version must be a whole number"},
      {"no colon", Head("title A\n"), ":2: expected 'key: value', found 'title A'"},
      {"unknown key", Head("titel: A\n"), ":2: unknown key 'titel'"},
      {"line too long", Head("title: " + LongLine + "\n"), ":2: the line is longer than 4096 characters"},
      {"view3d twice", Head("view3d: yes\n\nview3d: no\n"), ":4: view3d is given twice (first on line 2)"},
      {"bad boolean", Head("view3d: maybe\n"), ":2: expected yes or no, found 'maybe'"},
      {"bad legend side", Head("legend: middle\n"), ":2: the legend stands left, right, top or bottom"},
      {"bad colour digits", Head("background: #12345G\n"), ":2: a colour is #RRGGBB"},
      {"short colour", Head("background: #123\n"), ":2: a colour is #RRGGBB"},
      {"system colour", Head("background: btnface\n"), ":2: unknown colour 'btnface'"},
      {"marker colour", Head("background: none\n"), ":2: unknown colour 'none'"},
      {"gradient of one colour", Head("gradient: red\n"), ":2: a gradient is two colours"},
      {"point before series", Head("point: 1 2\n"), ":2: point: comes before any series: line"},
      {"color before series", Head("color: red\n"), ":2: color: comes before any series: line"},
      {"unknown kind", Head("series: donut \"P\"\n"),
       ":2: unknown series kind 'donut' (the kinds are bar, horiz-bar, line, stairs, point, area, pie, "
       "fast-line, gantt, arrow, bubble, shape, wind-rose, clock)"},
      {"series without kind", Head("series:\n"), ":2: series: needs a kind"},
      {"colour twice", Head("series: bar\ncolor: red\npoint: 1 2\ncolor: blue\n"),
       ":5: color is given twice"},
      {"missing y", Head("series: bar\npoint: 1\n"), ":3: y is missing"},
      {"missing x and y", Head("series: bar\npoint:\n"), ":3: x is missing"},
      {"word for a number", Head("series: bar\npoint: one 2\n"), ":3: x must be a number, found 'one'"},
      {"decimal comma", Head("series: bar\npoint: 1 2,5\n"), ":3: y must be a number, found '2,5'"},
      {"hexadecimal", Head("series: bar\npoint: 0x10 1\n"), ":3: x must be a number, found '0x10'"},
      {"nan", Head("series: bar\npoint: 1 nan\n"), ":3: y must be a finite number, found 'nan'"},
      {"infinity", Head("series: bar\npoint: -inf 1\n"), ":3: x must be a finite number, found '-inf'"},
      {"overflow", Head("series: bar\npoint: 1 1e999\n"), ":3: y '1e999' is out of range"},
      {"open quote", Head("series: bar\npoint: 1 2 \"Q1\n"), ":3: the quoted text has no closing quote"},
      {"text after quote", Head("title: \"A\" B\n"), ":2: unexpected text after the closing quote: 'B'"},
      {"no such date", Head("series: bar\npoint: 2026-02-30 1\n"), ":3: there is no date '2026-02-30'"},
      {"bad time", Head("series: bar\npoint: 2026-02-03T25:00 1\n"), ":3: there is no time of day"},
      {"half a time", Head("series: bar\npoint: 2026-02-03T1 1\n"), ":3: a date and time is written"},
      {"dates after numbers", Head("series: bar\npoint: 1 1\npoint: 2026-01-01 2\n"),
       ":4: x is a date, but the series' first point (line 3) has a number"},
      {"series without points", Head("series: bar \"Empty\"\nseries: bar\npoint: 1 1\n"),
       ":2: the series 'Empty' has no points"},
      {"sample-values zero", Head("series: bar\nsample-values: 0\n"), ":3: sample-values must be at least 1"},
      {"sample-values word", Head("series: bar\nsample-values: many\n"),
       ":3: sample-values must be a whole number"},
      {"sample-values huge", Head("series: bar\nsample-values: 99999999999999999999\n"),
       ":3: sample-values '99999999999999999999' is more than a description holds"},
      {"points in all series over the limit",
       Head("series: bar\nsample-values: 60000\nseries: bar\nsample-values: 60000\n"),
       ":5: too many points: a description holds at most 100000 in all series"},
      {"sample-values with dates", Head("series: line\npoint: 2026-01-01 1\nsample-values: 3\n"),
       ":4: sample-values cannot be mixed with points dated by x"},
      {"too many series", ManySeries, ":202: too many series: a description holds at most 100"},
      {"reversed y-range", Head("y-range: 5 1\n"), ":2: the minimum of y-range must be below its maximum"},
      {"y-range of one number", Head("y-range: 5\n"), ":2: the maximum is missing"},
      {"log over zero, axis first", Head("y-log: yes\nseries: bar\npoint: 1 3\npoint: 2 0\n"),
       ":5: a logarithmic y axis (y-log on line 2) needs values above 0; this point has y = 0"},
      {"log over a negative value, points first", Head("series: bar\npoint: 1 -2\ny-log: yes\n"),
       ":3: a logarithmic y axis (y-log on line 4) needs values above 0; this point has y = -2"},
      {"log over a range from zero", Head("y-range: 0 10\ny-log: yes\n"),
       ":3: a logarithmic y axis needs a y-range above 0"},
  };
  for (const TBadCase& C : Cases) {
    // Names the row in a failure report, since the rows share the same assertion line.
    SCOPED_TRACE(C.Name);
    std::string Message = ErrorOf(C.Text);
    // Searches for a part, so a row may leave out the file name or the end of a message, but the
    // line number in front is still compared.
    EXPECT_NE(Message.find(C.Message), std::string::npos) << Message;
  }
}

TEST(ChartDescription, ControlCharactersAreRefusedAnywhereAndNeverEchoed) {
  // Far beyond the first bytes that tell a description from other files.
  const std::string Filler = "# " + std::string(4000, 'x') + "\n# " + std::string(4000, 'y') + "\n";
  const TBadCase Cases[] = {
      {"NUL in a title", Head(Filler + std::string("title: A\0B\n", 11)),
       ":4: a control character (\\x00) at column 9"},
      {"escape sequence", Head(Filler + "series: bar \"\x1B]0;owned\x07\"\n"),
       ":4: a control character (\\x1B) at column 14; a chart description is plain text"},
      {"C1 control in UTF-8",
       Head("foot: \xC2\x9B"
            "31m\n"),
       ":2: a control character (\\u009B) at column 7"},
      {"carriage return inside a line", Head("title: A\rB\n"), ":2: a control character (\\r) at column 9"},
      {"delete", Head("title: \x7F\n"), ":2: a control character (\\x7F)"},
  };
  for (const TBadCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::string Message = ErrorOf(C.Text);
    EXPECT_NE(Message.find(C.Message), std::string::npos) << PrintableText(Message);
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would fail
    // the comparison.
    for (char Ch : Message) EXPECT_GE(static_cast<unsigned char>(Ch), 0x20) << PrintableText(Message);
  }
  // Tabs and line ends written as CR LF are text.
  EXPECT_EQ(Parse(Head("title:\tA\tB\r\nseries: bar\r\npoint: 1 2\r\n")).Title,
            std::vector<std::string>{"A\tB"});
  // A byte that starts no character is quoted by its value: some terminals take 0x9B for a control.
  EXPECT_NE(ErrorOf(Head("titel\x9B: A\n")).find("unknown key 'titel\\x9B'"), std::string::npos);
}

TEST(ChartDescription, PrintableTextEscapesWhatCouldActOnATerminal) {
  const std::pair<std::string, std::string> Cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},  // whole UTF-8 characters stay
      {"a\x1B[31mb", "a\\x1B[31mb"},
      {std::string("nul\0", 4), "nul\\x00"},
      {"tab\tline\nret\r", "tab\\tline\\nret\\r"},
      {"\xC2\x9B", "\\u009B"},
      {"\x9B\xFF", "\\x9B\\xFF"},
      {"cut \xE2\x82", "cut \\xE2\\x82"},  // a character cut short
  };
  for (const auto& [In, Out] : Cases) EXPECT_EQ(PrintableText(In), Out);
  // A long value is cut between characters, never inside one.
  std::string Long = Head("titel" + std::string(38, 'k') + "\xC3\xA9\xC3\xA9: A\n");
  // The key is 5 + 38 = 43 ASCII characters and two two-byte ones, 47 bytes in all. The message
  // keeps the first 5 + 35 = 40 and marks the cut with three dots.
  EXPECT_NE(ErrorOf(Long).find("'titel" + std::string(35, 'k') + "...'"), std::string::npos) << ErrorOf(Long);
}

TEST(ChartDescription, TitleAndFootLinesAreLimited) {
  std::string Text = Head("");
  for (int I = 0; I <= MaxTextLines; ++I) Text += "foot: line\n";
  EXPECT_NE(ErrorOf(Text).find(":22: the foot has more than 20 lines"), std::string::npos);
}

TEST(ChartDescription, TellsDescriptionsFromOtherFiles) {
  // Blank lines, comments and indentation may come before the signature, but no other key may, as
  // the title case below shows.
  EXPECT_TRUE(IsChartDescription("\n# note\n  vexplot-chart: 1\ntitle: x\n"));
  // Recognition ignores the version number, although parsing refuses versions other than 1; such a
  // file can then be reported as an unsupported version rather than as an unknown kind of file.
  EXPECT_TRUE(IsChartDescription("\xEF\xBB\xBFvexplot-chart: 7\n"));  // a later version is still one
  EXPECT_FALSE(IsChartDescription(""));
  EXPECT_FALSE(IsChartDescription("title: x\nvexplot-chart: 1\n"));
  // The length 22 covers the NUL: 4 letters, 2 control bytes and the 16 characters of the
  // signature. The signature does not count here because other bytes come before it on the line.
  EXPECT_FALSE(IsChartDescription(std::string("TPF0\0\x01vexplot-chart: 1", 22)));
  EXPECT_FALSE(IsChartDescription(std::string(MaxLineLength + 10, 'a')));
}

// ---- charts built from descriptions ------------------------------------------------------------

TEST(ChartDescription, BuildsTheChartItDescribes) {
  TChartDescription D = Parse(Full);
  TChart Chart{nullptr};
  Chart.SetBounds(0, 0, 500, 300);
  // Fills a chart that the caller has made and still owns; the bounds set before are not part of
  // the description.
  BuildChart(D, Chart, "t.vexplot");
  EXPECT_TRUE(Chart.View3D());
  EXPECT_EQ(Chart.Title()->Text(), D.Title);
  EXPECT_EQ(Chart.Foot()->Text(), D.Foot);
  EXPECT_EQ(Chart.Legend()->Alignment(), laBottom);
  EXPECT_TRUE(Chart.Gradient()->Visible());
  EXPECT_EQ(Chart.BackColor(), clNavy);
  EXPECT_EQ(Chart.BottomAxis()->Title()->Caption(), "Quarter");
  // A y-range fixes both ends of the left axis, so automatic scaling must be off, or the chart
  // could choose other limits than 0 and 80.
  EXPECT_FALSE(Chart.LeftAxis()->Automatic());
  EXPECT_EQ(Chart.LeftAxis()->Minimum(), 0);
  EXPECT_EQ(Chart.LeftAxis()->Maximum(), 80);
  ASSERT_EQ(Chart.SeriesCount(), 3);
  // The cast gives null for any other series class, which the next line turns into a test failure
  // before Bars is used.
  auto* Bars = dynamic_cast<TBarSeries*>(Chart.GetSeries(0));
  ASSERT_NE(Bars, nullptr);
  EXPECT_EQ(Bars->Title(), "North");
  EXPECT_EQ(Bars->SeriesColor(), RGB(0x46, 0x6E, 0xBE));
  EXPECT_EQ(Bars->Count(), 2);
  EXPECT_EQ(Bars->PointLabel(1), "Q two");
  ASSERT_NE(dynamic_cast<TLineSeries*>(Chart.GetSeries(1)), nullptr);
  EXPECT_TRUE(Chart.GetSeries(1)->XValues()->DateTime());
  EXPECT_EQ(Chart.GetSeries(2)->Count(), 7);
  TBitmap B(500, 300);
  // Nothing is compared after this: the step shows that a built chart can be drawn without an
  // exception or a crash.
  Chart.Draw(B.Canvas(), {0, 0, 500, 300});
}

TEST(ChartDescription, EachKindMakesItsSeriesType) {
  struct TCase {
    const char* Kind;
    const char* ClassName;
    // Applies to rows that leave the third value out. Kinds whose data is not a plain x and y
    // pair, such as gantt with its task line, give their own.
    const char* Points = "point: 1 2\n";
  };
  const TCase Cases[] = {{"bar", "TBarSeries"},
                         {"horiz-bar", "THorizBarSeries"},
                         {"line", "TLineSeries"},
                         {"stairs", "TLineSeries"},
                         {"point", "TPointSeries"},
                         {"area", "TAreaSeries"},
                         {"pie", "TPieSeries"},
                         {"fast-line", "TFastLineSeries"},
                         {"gantt", "TGanttSeries", "task: 1 2 0\n"},
                         {"arrow", "TArrowSeries", "arrow: 1 2 3 4\n"},
                         {"bubble", "TBubbleSeries", "bubble: 1 2 3\n"},
                         {"shape", "TChartShape", "shape: star 1 2 3 4\n"},
                         {"wind-rose", "TWindRoseSeries"},
                         {"clock", "TClockSeries", "time: 12:00\n"}};
  for (const TCase& C : Cases) {
    // A new chart for each row, so that the count of one series and the index 0 below refer to
    // this kind alone.
    TChart Chart{nullptr};
    BuildChart(Parse(Head(std::string("series: ") + C.Kind + " \"S\"\n" + C.Points)), Chart, "t");
    ASSERT_EQ(Chart.SeriesCount(), 1) << C.Kind;
    if (*C.ClassName) {
      EXPECT_EQ(Chart.GetSeries(0)->ClassName(), C.ClassName) << C.Kind;
    }
  }
  TChart Chart{nullptr};
  BuildChart(Parse(Head("series: stairs\npoint: 1 2\n")), Chart, "t");
  // "line" and "stairs" both make a TLineSeries, so the class name in the table cannot tell them
  // apart; this flag does.
  EXPECT_TRUE(static_cast<TLineSeries*>(Chart.GetSeries(0))->Stairs());
  // Ties the table to the list of known kinds: a kind added to the library fails here until it
  // gets a row above.
  EXPECT_EQ(SeriesKinds().size(), std::size(Cases));
}

TEST(ChartDescription, GeneratedValuesAreTheSameOnEveryBuild) {
  TChartDescription D = Parse(Head("series: line\nsample-values: 12\n"));
  TChart A{nullptr}, B{nullptr};
  BuildChart(D, A, "t");
  // Both charts come from one model in one process. If the generated values continued a shared
  // random sequence, B would get different ones than A.
  BuildChart(D, B, "t");
  for (int I = 0; I < 12; ++I)
    EXPECT_EQ(A.GetSeries(0)->YValues()->Value(I), B.GetSeries(0)->YValues()->Value(I));
}

TEST(ChartDescription, LogarithmicAxisFromTheDescription) {
  // Both y values are above 0, as a logarithmic axis requires; there is no y-range, so the switch
  // is tested without fixed limits.
  TChartDescription D = Parse(Head("y-log: yes\nseries: line\npoint: 0 10\npoint: 1 1000\n"));
  TChart Chart{nullptr};
  BuildChart(D, Chart, "t");
  EXPECT_TRUE(Chart.LeftAxis()->Logarithmic());
  // The axis gets labels at 1, 2 and 5 times the powers of ten from the chart's label hook.
  ASSERT_TRUE(Chart.OnGetNextAxisLabel);
}

// ---- files -------------------------------------------------------------------------------------

class DescriptionFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = std::filesystem::path(VEX_TEST_OUTPUT_DIR) / "tools-descriptions";
    // Does nothing if the folder is already there, so files from an earlier run may remain; Write
    // replaces those it names.
    std::filesystem::create_directories(Dir);
  }
  std::string Write(const std::string& Name, const std::string& Content) {
    std::string P = (Dir / Name).string();
    // Binary mode keeps NUL bytes and line ends exactly as given. The stream is a temporary that
    // is destroyed at the end of this statement, so the content is flushed and the file closed
    // before a test loads it.
    std::ofstream(P, std::ios::binary) << Content;
    return P;
  }
  // Returns "" when loading succeeds. Only EToolError is caught: an exception of another type
  // leaves the function and fails the test, so bad files must be reported through that class.
  static std::string ErrorOfLoad(const std::string& Path) {
    try {
      LoadChartDescription(Path);
    } catch (const EToolError& E) {
      return E.what();
    }
    return "";
  }
  std::filesystem::path Dir;
};

TEST_F(DescriptionFiles, LoadsADescriptionAndRefusesEverythingElse) {
  std::string Good = Write("good.vexplot", Head("series: bar\npoint: 1 2\n"));
  EXPECT_EQ(LoadChartDescription(Good).Series.size(), 1u);

  // The explicit length 12 keeps the three NUL bytes, at which a plain literal would be cut to 4
  // characters.
  std::string Chart = Write("chart.vex", std::string("VEX4\0\0\0\x01TPF0", 12));
  EXPECT_EQ(ErrorOfLoad(Chart),
            Chart +
                " is neither a chart description nor a chart file (a chart description begins "
                "with the line \"vexplot-chart: 1\", a chart file with the bytes 60 30; see vexplot "
                "render --help)");
  EXPECT_EQ(ErrorOfLoad((Dir / "missing.vexplot").string()),
            "cannot read " + (Dir / "missing.vexplot").string() + ": no such file");
  // A folder can exist and still not be readable as a file, so it has its own message, distinct
  // from that of a missing path.
  EXPECT_EQ(ErrorOfLoad(Dir.string()), "cannot read " + Dir.string() + ": it is a folder");
  std::string Bad = Write("bad.vexplot", Head("series: bar\npoint: 1 x\n"));
  // The loader passes the path on as the name in parse errors, so the path takes the place that
  // "t.vexplot" has in the parsing tests.
  EXPECT_EQ(ErrorOfLoad(Bad), Bad + ":3: y must be a number, found 'x'");
}

TEST_F(DescriptionFiles, AnEmptyFileSaysSo) {
  std::string Empty = Write("empty.vexplot", "");
  EXPECT_EQ(ErrorOfLoad(Empty),
            Empty + " is empty; a chart description begins with the line \"vexplot-chart: 1\"");
  // A file holding only a byte order mark counts as empty, with the same wording as one of zero
  // bytes.
  std::string Mark = Write("mark.vexplot", "\xEF\xBB\xBF");
  EXPECT_EQ(ErrorOfLoad(Mark),
            Mark + " is empty; a chart description begins with the line \"vexplot-chart: 1\"");
  // This file has content, though none that describes anything, so the message differs: the
  // description is empty, not the file.
  std::string Blank = Write("blank.vexplot", "\n  \n# a comment only\n");
  EXPECT_EQ(ErrorOfLoad(Blank),
            Blank + ": the description is empty; it begins with the line \"vexplot-chart: 1\"");
}

TEST_F(DescriptionFiles, ATooLargeFileIsRefusedWithoutReadingItAll) {
  std::string Text = Head("# ");
  // Head ends in an open comment that the x characters continue to 100 bytes past the size limit.
  // That second line is also far too long, so the expected message shows that the size is judged
  // before the lines are.
  Text.resize(MaxDescriptionBytes + 100, 'x');
  std::string Path = Write("huge.vexplot", Text);
  std::string Message = ErrorOfLoad(Path);
  EXPECT_NE(Message.find("too large for a chart description"), std::string::npos) << Message;
  // Removes the large file from the output folder. EXPECT does not end the test, so this also
  // happens after a wrong message.
  std::filesystem::remove(Path);
}

}  // namespace
}  // namespace vex::tool
