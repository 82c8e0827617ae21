// The text form of chart files: exact round trips (against the binary form, which stores the raw
// bits), how the forms are told apart, and text that is truncated, miscounted or malformed.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "engine/ValueList.h"
#include "platform/classes/ObjectText.h"
#include "series/BarSeries.h"
#include "series/BubbleSeries.h"
#include "series/LineSeries.h"
#include "storage/ChartFile.h"
#include "storage/PointText_p.h"

namespace vex {
namespace {

std::string SavedAs(TChart& Chart, TChartFileForm Form) {
  TMemoryStream S;
  SaveChartStream(&Chart, S, Form);
  return S.ToString();
}

// The form is not passed in: the load works it out from the first bytes, so the same helper reads
// text and binary.
void Load(TChart& Chart, const std::string& Bytes) {
  TMemoryStream S(Bytes);
  LoadChartStream(&Chart, S);
}

// Unlike a change to a binary file, From and To may differ in length here. Only the first match is
// replaced, and a missing one fails the test.
std::string Replace(std::string S, const std::string& From, const std::string& To) {
  const size_t At = S.find(From);
  EXPECT_NE(At, std::string::npos) << From;
  if (At != std::string::npos) S.replace(At, From.size(), To);
  return S;
}

// Builds a double from its exact bits, which is the way to get NaNs with a chosen sign or payload.
double Bits(uint64_t B) {
  return std::bit_cast<double>(B);
}

class ChartText : public ::testing::Test {
 protected:
  TComponent Form{nullptr};
  TChart* Chart = new TChart(&Form);
  void SetUp() override {
    Form.SetName("Form1");
    Chart->SetName("Chart1");
  }
  template <class T>
  T* Add(const char* Name) {
    auto* S = new T(&Form);
    S->SetName(Name);
    S->SetParentChart(Chart);
    return S;
  }
  // Every kind of point data: positions, colours, labels that need escapes, an extra list, values
  // that only an exact notation keeps, a horizontal series and an empty one.
  void FillEverything() {
    // The title tests the component part of the text in the same way, with both kinds of quote, a
    // tab and a number sign.
    Chart->Title()->SetText({"Line one", "it's \"two\"\t#"});
    auto* L = Add<TLineSeries>("Series1");
    // Ordinary comparison would miss damage to some of these: -0.0 equals 0.0, and a NaN does not
    // even equal itself. The round trip test therefore compares saved bytes.
    const double Values[] = {0.1,
                             -0.0,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::infinity(),
                             Bits(0x7FF8000000000000),  // the usual NaN
                             Bits(0xFFF8000000000000),  // with its sign
                             Bits(0x7FF0000000000001),  // signalling, with a payload
                             1.0 / 3};
    // The 255 x's are the longest label a file accepts. The invalid UTF-8 and the control
    // characters need escapes if the text is to stay readable and still give back the same bytes.
    const std::string Labels[] = {"",
                                  "plain",
                                  "quote \" and \\ back",
                                  "tab\tnew\nline\rcr",
                                  "\x01\x7F",
                                  "\xC3\xA9t\xC3\xA9",
                                  "bad \xFF\xC3 bytes",
                                  std::string(255, 'x'),
                                  "'single'",
                                  " "};
    // The 1e-17 survives only for the first point. At 0.25 and above it is lost in rounding, so X
    // runs 1e-17, 0.25, 0.5 and so on, and positions have to be stored. Point 4's colour fills all
    // four bytes.
    for (int I = 0; I < 10; ++I)
      L->AddXY(I * 0.25 + 1e-17, Values[I], Labels[I],
               I == 3   ? clRed
               : I == 4 ? TColor(0x12345678)
                        : clDefaultColor);
    auto* B = Add<TBubbleSeries>("Series2");
    // The radii 0.5, 1.5 and 2.5 go into the extra list.
    for (int I = 0; I < 3; ++I) B->AddBubblePoint(I, I * 2.5, I + 0.5);
    auto* H = Add<THorizBarSeries>("Series3");
    H->AddXY(3, 10);
    H->AddXY(4, 20);
    // A series without points still gets a section, so the sections stay in step with the series.
    Add<TLineSeries>("Series4");
  }
};

TEST_F(ChartText, PointsAreOneLineEachAfterTheComponentText) {
  auto* L = Add<TLineSeries>("Series1");
  L->AddXY(0, 5);
  L->AddXY(1, 7.5);
  L->AddXY(2, -9);
  const std::string Text = SavedAs(*Chart, cfText);
  EXPECT_TRUE(Text.starts_with("vexplot chart text 1\nobject Chart1: TChart\n")) << Text;
  // X is 0, 1, 2, so the section's first line names no columns and each point is just its value.
  EXPECT_TRUE(
      Text.ends_with("    YValues.Order = loNone\n"
                     "  end\n"
                     "end\n"
                     "points Series1: TLineSeries count 3\n"
                     "  5\n"
                     "  7.5\n"
                     "  -9\n"
                     "end\n"))
      << Text;
}

TEST_F(ChartText, EveryKindOfPointDataRoundTripsBitForBit) {
  FillEverything();
  // The reference for all later comparisons. Both forms are taken from the untouched chart, before
  // any copy exists.
  const std::string Binary = SavedAs(*Chart, cfBinary);
  const std::string Text = SavedAs(*Chart, cfText);
  // Line ends as a checkout on another system may give them, and a byte-order mark.
  std::string Crlf = "\xEF\xBB\xBF";
  // Each line feed becomes a carriage return and line feed. Line breaks inside labels are written
  // as escapes, so this changes line ends only and no data.
  for (char C : Text) Crlf += C == '\n' ? std::string("\r\n") : std::string(1, C);
  // The second file has both the byte-order mark and the changed line ends, and must still save to
  // the same text as the first.
  for (const std::string& File : {Text, Crlf}) {
    TComponent Form2{nullptr};
    Form2.SetName("Form2");
    TChart* Copy = new TChart(&Form2);
    Copy->SetName("Chart1");
    Load(*Copy, File);
    // The binary form holds the raw bits of every value: equal bytes are an exact round trip.
    EXPECT_EQ(SavedAs(*Copy, cfBinary), Binary);
    EXPECT_EQ(SavedAs(*Copy, cfText), Text);
    // A binary file read back gives the same text too.
    Load(*Copy, Binary);
    EXPECT_EQ(SavedAs(*Copy, cfText), Text);
  }
  EXPECT_NE(Text.find("\"tab\\tnew\\nline\\rcr\""), std::string::npos) << Text;
  EXPECT_NE(Text.find("\"bad \\xFF\\xC3 bytes\""), std::string::npos) << Text;
  // The spaces on both sides show that the NaN is a field of its own, between the position and the
  // colour.
  EXPECT_NE(Text.find(" -nan "), std::string::npos) << Text;
  // A NaN with a payload is written with all its 64 bits in hexadecimal, since the plain word
  // could not bring the payload back.
  EXPECT_NE(Text.find(" nan(0x7ff0000000000001) "), std::string::npos) << Text;
}

TEST(ChartFileForms, FirstBytesTellTheForm) {
  // The near misses matter most: a text that merely starts with the same word, and one where
  // "text" runs on into a longer word, belong to neither form. Zero bytes and empty input give no
  // form instead of an error.
  struct {
    std::string Head;
    std::optional<TChartFileForm> Form;
  } Cases[] = {
      {std::string("\x60\x30\x00\x01", 4), cfBinary},
      {"vexplot chart text 1\n", cfText},
      {"\xEF\xBB\xBFvexplot chart text 1\n", cfText},
      {"vexplot-chart: 1\ntitle: a description\n", std::nullopt},
      {"vexplot chart textual\n", std::nullopt},
      {std::string("\x00\x00", 2), std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& C : Cases) EXPECT_EQ(ChartFileFormOf(C.Head), C.Form) << C.Head;
}

TEST(ChartTextValues, NotationsThatAreNotExactAreRefused) {
  double V = 0;
  // Values beyond the range of a double are refused and not turned into infinity. Other spellings
  // of infinity and NaN, a leading plus sign and trailing characters are refused too, so a damaged
  // number does not load as a different one.
  for (const char* Bad :
       {"", "1e999", "-1e999", "0x10", "infinity", "NaN", "nan(1)", "+1", "1.5.2", "5x", "- 1"})
    EXPECT_FALSE(storage::ParseDoubleText(Bad, V)) << Bad;
  // Bits are compared because -0.0 would otherwise pass for 0.0. The value 1e-320 lies below the
  // normal range, where digits are easily lost. V is looked at only after the parse has succeeded.
  for (double Good : {0.0, -0.0, 1e-320, 123456.789, -1e300})
    EXPECT_TRUE(storage::ParseDoubleText(storage::DoubleText(Good), V) &&
                std::bit_cast<uint64_t>(V) == std::bit_cast<uint64_t>(Good))
        << Good;
}

// One valid file, spoilt one way at a time; each load fails with its message and line.
TEST_F(ChartText, MalformedTextIsRefusedNamingTheLine) {
  auto* L = Add<TLineSeries>("Series1");
  // The half steps in X, the explicit colour and the labels make the section use all three
  // optional columns, so each of them can be spoilt below.
  L->AddXY(0.5, 1, "a", TColor(0x123456));
  L->AddXY(1.5, 2, "b");
  L->AddXY(2.5, 3, "c");
  auto* B = Add<TBubbleSeries>("Series2");
  B->AddBubblePoint(1, 2, 3);
  const std::string Good = SavedAs(*Chart, cfText);
  const std::string Section = "points Series1: TLineSeries count 3 positions colors labels\n";
  // LineOf counts up to wherever the text is found, so the section must be there before its line
  // is asked for.
  ASSERT_NE(Good.find(Section), std::string::npos) << Good;
  auto LineOf = [&](const std::string& Text, const std::string& What) {
    const size_t At = Text.find(What);
    // Lines are numbered from 1: the line feeds before the match, plus one.
    return std::to_string(1 + std::count(Text.begin(), Text.begin() + static_cast<ptrdiff_t>(At), '\n'));
  };
  const std::string First = "  0.5 1 $00123456 \"a\"\n";
  const std::string S1 = LineOf(Good, Section), P1 = LineOf(Good, First);
  // The third point is two lines below the first, and the section's end is three below it.
  const std::string P3 = std::to_string(std::stoi(P1) + 2);
  const std::string End1 = std::to_string(std::stoi(P1) + 3);
  const std::string S2 = LineOf(Good, "points Series2");
  // Series2's section is its first line, one point and its end, so the end is two lines below S2.
  // Anything appended to the file is on the line after that.
  const std::string Last = std::to_string(std::stoi(S2) + 2);
  // Each entry changes one spot, and the line in its message follows from the layout. With count 4
  // the reader meets 'end' where a fourth point is due, on End1; with count 2 it meets the third
  // point where 'end' is due, on P3. A count of 2000000000 has to be refused by comparing it with
  // the file.
  struct {
    std::string Text, Message;
  } Cases[] = {
      {Good.substr(0, Good.find("  2.5 3")), "the file ends after 2 of 3 points on line " + P3},
      {Good.substr(0, Good.find("end\npoints Series2")),
       "the file ends before the section's 'end' on line " + End1},
      {Good.substr(0, Good.find("points Series2")), "points of Series2: the file ends before them"},
      {Replace(Good, "count 3", "count 4"), "the section ends after 3 of its 4 points on line " + End1},
      {Replace(Good, "count 3", "count 2"), "'end' expected after 2 points on line " + P3},
      {Replace(Good, "count 3", "count 2000000000"), "count 2000000000 is more points than the"},
      {Replace(Good, "count 3", "count -3"), "count needs a count of 0 or more on line " + S1},
      {Replace(Good, "count 3", "count 3 count 3"), "count is given twice"},
      {Replace(Good, " positions", " sorted"), "unknown word 'sorted' in the section's first line"},
      {Replace(Good, "0.5 1 ", "0.5 1x "), "'1x' is not a number on line " + P1},
      {Replace(Good, "0.5 1 ", "0.5 1e999 "), "'1e999' is not a number on line " + P1},
      {Replace(Good, "$00123456", "red"), "'red' is not a colour ($ and hex digits) on line " + P1},
      {Replace(Good, "\"a\"", "\"a"), "unterminated label on line " + P1},
      {Replace(Good, "\"a\"", "\"a\\q\""), "unknown escape \\q in a label on line " + P1},
      {Replace(Good, "\"a\"", "\"a\\x4\""), "\\x needs two hexadecimal digits on line " + P1},
      {Replace(Good, "\"a\"", "\"" + std::string(256, 'a') + "\""),
       "a label longer than 255 bytes on line " + P1},
      {Replace(Good, "\"a\"", "\"a\"x"), "a space expected after the label on line " + P1},
      {Replace(Good, "\"a\"", "\"a\" 7"), "more fields than the section's columns: '7' on line " + P1},
      {Replace(Good, "\"a\"", ""), "a label expected on line " + P1},
      {Replace(Good, "points Series1:", "points Series9:"),
       "the section names Series9: TLineSeries, but the series in its place is Series1: TLineSeries on "
       "line " +
           S1},
      {Replace(Good, " extras 1", " extras 2"), "the section has 2 extra values a point, the series 1"},
      {Good + "points Series5: TLineSeries count 0\nend\n",
       "points that belong to no series of the chart on line " + std::to_string(std::stoi(Last) + 1)},
      {Good + "  7 8\n",
       "text after the points of the last series on line " + std::to_string(std::stoi(Last) + 1)},
      {Replace(Good, "vexplot chart text 1", "vexplot chart text 2"), "is of version '2'"},
      {Replace(Good, "vexplot chart text 1", "vexplot chart text \t"), "is of version ''"},
  };
  for (const auto& C : Cases) {
    // A new chart for every case, so one failed load cannot influence the next.
    TChart Into(nullptr);
    try {
      Load(Into, C.Text);
      ADD_FAILURE() << "loaded: " << C.Message;
    } catch (const EReadError& E) {
      EXPECT_NE(std::string(E.what()).find(C.Message), std::string::npos)
          << E.what() << "\nwanted: " << C.Message;
      EXPECT_GE(E.Position(), 0) << C.Message;
    }
    // Whatever was read, the chart stays usable.
    Into.SetBounds(0, 0, 200, 100);
    // No more than the two series of the valid file may appear, even in the case that adds a
    // section for a Series5.
    EXPECT_LE(Into.SeriesCount(), 2);
  }
}

// A fault in the component part is found before anything in the chart changes.
TEST_F(ChartText, FaultInTheComponentPartLeavesTheChartAsItWas) {
  auto* L = Add<TLineSeries>("Series1");
  L->AddXY(1, 2);
  const std::string Good = SavedAs(*Chart, cfText);
  // Dropping the closing quote leaves the string open at the end of its line, so the fault lies in
  // the component text, before any point section.
  const std::string Bad = Replace(Good, "YValues.Name = 'Y'", "YValues.Name = 'Y");
  const size_t At = Good.find("YValues.Name = 'Y'");
  // The line is counted in the good text, which serves for the bad one too because the edit
  // removes no line feed.
  const std::string Line =
      std::to_string(1 + std::count(Good.begin(), Good.begin() + static_cast<ptrdiff_t>(At), '\n'));
  TChart Into(nullptr);
  auto* Kept = new TLineSeries(&Into);
  Kept->SetParentChart(&Into);
  Kept->AddXY(4, 5);
  // The series, its point and the title all differ from the file's, so a load that had begun to
  // change the chart would show in the checks at the end.
  Into.Title()->SetText({"kept"});
  try {
    Load(Into, Bad);
    ADD_FAILURE() << "loaded";
  } catch (const EParserError& E) {
    EXPECT_NE(std::string(E.what()).find("Unterminated string on line " + Line), std::string::npos)
        << E.what();
  }
  ASSERT_EQ(Into.SeriesCount(), 1);
  EXPECT_EQ(Into.GetSeries(0)->Count(), 1);
  EXPECT_EQ(Into.Title()->Text(), std::vector<std::string>{"kept"});
}

}  // namespace
}  // namespace vex
