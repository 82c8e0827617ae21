#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <limits>

namespace vex {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct TFloatCase {
  const char* Format;
  double Value;
  const char* Expected;
};

// Every test starts from the neutral settings, whatever the locale of the machine running it.
class RtlFormatFloat : public ::testing::Test {
 protected:
  void Check(const TFloatCase* Cases, size_t Count) {
    for (size_t i = 0; i < Count; ++i) {
      const TFloatCase& C = Cases[i];
      SCOPED_TRACE(std::string("format \"") + C.Format + "\", value " + std::to_string(C.Value));
      EXPECT_EQ(FormatFloat(C.Format, C.Value), C.Expected);
    }
  }
  template <size_t N>
  void Check(const TFloatCase (&Cases)[N]) {
    Check(Cases, N);
  }

  TFormatSettingsOverride FNeutral{TFormatSettings{}};
};

TEST_F(RtlFormatFloat, DigitPlaceholders) {
  const TFloatCase Cases[] = {
      {"0", 1234, "1234"},
      {"0", 0, "0"},
      {"00000", 42, "00042"},
      {"0.00", 1, "1.00"},
      {"0.00", 1234.5, "1234.50"},
      {"#.##", 1.5, "1.5"},
      {"#.##", 1, "1"},  // no point when no fractional digit follows
      {"#.##", 0.5, ".5"},
      {"0.##", 0.5, "0.5"},
      {"0.0#", 3, "3.0"},
      {"#0.0#", 0.25, "0.25"},
      {"#", 0, "0"},  // a pattern that would show no digit shows "0"
      {"#.##", 0, "0"},
      {"0#", 5, "05"},  // a leading 0 makes the placeholders after it show zeros too
      {".00", 1.5, "1.50"},
      {"00-00", 1234, "12-34"},
      {"00", 123456, "123456"},  // extra integer digits are never cut
  };
  Check(Cases);
}

// Half away from zero on the decimal value, not on the binary expansion.
TEST_F(RtlFormatFloat, Rounding) {
  const TFloatCase Cases[] = {
      {"0.00", 0.125, "0.13"},
      {"0.00", 2.675, "2.68"},
      {"0.00", 1.005, "1.01"},
      {"0.00", -0.125, "-0.13"},
      {"0", 0.5, "1"},
      {"0", 1.5, "2"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0.0", 0.04999, "0.0"},
      {"0.0", 0.05, "0.1"},
      {"0.00", 9.995, "10.00"},
      {"#,##0", 999999.5, "1,000,000"},
      {"0.###", 0.0005, "0.001"},
      {"0.###", 0.0004999, "0"},
      {"0.00", 0.1 + 0.2, "0.30"},
      {"0.00000000000000000000", 0.1, "0.10000000000000000000"},
      {"0.00", 1e-300, "0.00"},
  };
  Check(Cases);
}

TEST_F(RtlFormatFloat, Thousands) {
  const TFloatCase Cases[] = {
      {"#,##0", 0, "0"},
      {"#,##0", 999, "999"},
      {"#,##0", 1000, "1,000"},
      {"#,##0", 1234567, "1,234,567"},
      {"#,##0", -1234567, "-1,234,567"},
      {"#,##0.###", 1234567.891, "1,234,567.891"},
      {"#,##0.00", 1234.5, "1,234.50"},
      {"0,000", 5, "0,005"},
      {"#,#", 12345, "12,345"},
      {"0,", 12345, "12,345"},       // the comma may stand anywhere before the point
      {"0.0,0", 1234.5, "1234.50"},  // after the point it does not group
      {"#,##0", 123456789012345678.0 / 1000, "123,456,789,012,346"},
  };
  Check(Cases);
}

TEST_F(RtlFormatFloat, Sections) {
  const TFloatCase Cases[] = {
      {"#,##0.00;(#,##0.00)", 1234.5, "1,234.50"},
      {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
      {"#,##0.00;(#,##0.00)", 0, "0.00"},
      {"0.00;-0.00;'zero'", 0, "zero"},
      {"0.00;;'zero'", -1.5, "-1.50"},  // an empty negative section: the first, with a minus
      {"0.00;;'zero'", 0, "zero"},
      {"0.0;(0.0);", 0, "0.0"},  // an empty zero section: the first
      {"0;'minus '0;'nothing'", -7, "minus 7"},
      {"0;0;0;0.000", 1, "1"},   // a fourth section is ignored
      {"0;'a;b'0", -3, "a;b3"},  // quoted ";" does not separate
      {";(0)", 5, "5"},          // an empty first section: the general format
      {";(0)", -5, "(5)"},
      // Values shown as zero take the zero section, and never show "-0".
      {"0.00;-0.00;'zero'", -0.001, "zero"},
      {"0.00;(0.00)", -0.001, "0.00"},
      {"0.00", -0.001, "0.00"},
      {"0", -0.4, "0"},
      {"0.00;(0.00);'zero'", 0.001, "zero"},
      {"0.00;(0.00)", -0.0, "0.00"},
      {";(0.0)", -0.01, "0"},
  };
  Check(Cases);
}

TEST_F(RtlFormatFloat, Exponent) {
  const TFloatCase Cases[] = {
      {"0.000E+00", 1234, "1.234E+03"},
      {"0.000E+00", -1234, "-1.234E+03"},
      {"0.000E-00", 1234, "1.234E03"},
      {"0.00E+00", 0.000123, "1.23E-04"},
      {"0.00E-00", 0.000123, "1.23E-04"},
      {"#.###E-0", 1234, "1.234E3"},
      {"#.###E-0", 0.5, "5E-1"},
      {"0.00e+0", 1234, "1.23e+3"},
      {"00.0E+0", 1234, "12.3E+2"},
      {"0.0E+0", 9.96, "1.0E+1"},  // rounding carries into the exponent
      {"0.00E+00", 0, "0.00E+00"},
      {"0.00E+00", 1e-300, "1.00E-300"},
      {"0E+00000", 5, "5E+0000"},  // at most four exponent digits are forced
      {"0.0E+00 'm'", 1500, "1.5E+03 m"},
      {"0.0E", 2, "2.0E"},  // not an exponent without sign and digit
      {"0.0E+", 2, "2.0E+"},
      {"0.00E+00", 1e200, "1.00E+200"},
  };
  Check(Cases);
}

TEST_F(RtlFormatFloat, LiteralsAreCopied) {
  const TFloatCase Cases[] = {
      {"##0.## %", 12.345, "12.35 %"},
      {"0%", 0.5, "1%"},  // "%" does not scale
      {"'$'#,##0.00", 1234.5, "$1,234.50"},
      {"'$'#,##0.00", -5, "-$5.00"},
      {"\"0#.,;\"0", 7, "0#.,;7"},
      {"0 'kg'", 3, "3 kg"},
      {"0 'unterminated", 3, "3 unterminated"},
      {"x0y", 3, "x3y"},
      {"0 %s %d %n %%", 3, "3 %s %d %n %%"},  // never interpreted as printf directives
      {"'zero'", 5, "zero"},                  // a section without digits is text only
      {"n.a.", 5, "n.a."},
      {"0''", 3, "3"},
  };
  Check(Cases);
}

TEST_F(RtlFormatFloat, GeneralFormat) {
  const TFloatCase Cases[] = {
      {"", 0, "0"},
      {"", -0.0, "0"},
      {"", 1, "1"},
      {"", -1.5, "-1.5"},
      {"", 1.0 / 3, "0.333333333333333"},
      {"", 2.0 / 3, "0.666666666666667"},
      {"", 0.1 + 0.2, "0.3"},
      {"", 123456789012345, "123456789012345"},
      {"", 999999999999999, "999999999999999"},
      {"", 1e15, "1E15"},
      {"", 1.5e20, "1.5E20"},
      {"", 0.0001, "0.0001"},
      {"", 0.00001, "1E-5"},
      {"", -1.25e-10, "-1.25E-10"},
      {"", 1.7976931348623157e308, "1.79769313486232E308"},
      {"", 5e-324, "4.94065645841247E-324"},
      // Fixed sections fall back to it for values the digits of a double cannot fill.
      {"0", 1e18, "1E18"},
      {"#,##0.00", -2.5e19, "-2.5E19"},
      {"0", 9.99e17, "999000000000000000"},
  };
  Check(Cases);
  EXPECT_EQ(FloatToStr(1.0 / 3), "0.333333333333333");
}

TEST_F(RtlFormatFloat, NotANumberAndInfinities) {
  for (const char* Format : {"", "0.00", "#,##0;(#,##0);'zero'", "0.0E+00", "'text'"}) {
    SCOPED_TRACE(Format);
    EXPECT_EQ(FormatFloat(Format, kNaN), "NAN");
    EXPECT_EQ(FormatFloat(Format, kInf), "INF");
    EXPECT_EQ(FormatFloat(Format, -kInf), "-INF");
  }
  EXPECT_EQ(FloatToStr(kNaN), "NAN");
  EXPECT_EQ(FloatToStr(-kInf), "-INF");
}

TEST_F(RtlFormatFloat, LocaleSeparators) {
  TFormatSettings German;
  German.DecimalSeparator = ",";
  German.ThousandSeparator = ".";
  TFormatSettingsOverride Guard(German);
  const TFloatCase Cases[] = {
      {"#,##0.00", 1234567.891, "1.234.567,89"},
      {"0.00", 0.5, "0,50"},
      {"#.##", 0.5, ",5"},
      {"0.00E+00", 1234, "1,23E+03"},
      {"'.,'0.0", 1, ".,1,0"},  // quoted text keeps its characters
      {"", 1.5, "1,5"},
      {"", 1.5e-10, "1,5E-10"},
  };
  Check(Cases);
  EXPECT_EQ(FloatToStr(-0.25), "-0,25");
}

TEST_F(RtlFormatFloat, ExplicitSettingsLeaveTheGlobalOnesAlone) {
  TFormatSettings French;
  French.DecimalSeparator = ",";
  French.ThousandSeparator = "\u202F";  // narrow no-break space, three bytes
  EXPECT_EQ(FormatFloat("#,##0.0", 1234567.25, French), "1\u202F234\u202F567,3");
  EXPECT_EQ(FloatToStr(2.5, French), "2,5");
  EXPECT_EQ(FormatFloat("#,##0.0", 1234567.25), "1,234,567.3");
}

TEST_F(RtlFormatFloat, ReadsNumbers) {
  struct Case {
    const char* Text;
    double Value;
  } Cases[] = {
      {"0", 0},     {"1.5", 1.5},     {"-1.5", -1.5}, {"+2", 2},          {" 3.25 ", 3.25},
      {".5", 0.5},  {"5.", 5},        {"1e3", 1000},  {"1.5E-3", 0.0015}, {"-2.5e+2", -250},
      {"0.1", 0.1}, {"1E308", 1e308}, {"\t7\n", 7},   {"007", 7},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(StrToFloat(C.Text), C.Value);
    double V = -99;
    EXPECT_TRUE(TryStrToFloat(C.Text, V));
    EXPECT_EQ(V, C.Value);
  }
}

TEST_F(RtlFormatFloat, RefusesWhatIsNotANumber) {
  for (const char* Text : {"",    " ",   "abc", "1,5", "1 000", "1.5.2", "1e",    "1e+",  "e5",   ".",  "-",
                           "--1", "+-1", "nan", "NAN", "inf",   "-INF",  "1e400", "0x10", "1.5x", "5 %"}) {
    SCOPED_TRACE(Text);
    double V = -99;
    EXPECT_FALSE(TryStrToFloat(Text, V));
    EXPECT_EQ(V, -99);
    try {
      StrToFloat(Text);
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& E) {
      EXPECT_EQ(E.Message(), std::string("'") + Text + "' is not a valid floating point value");
    }
  }
}

TEST_F(RtlFormatFloat, ReadsTheLocaleDecimalSeparator) {
  TFormatSettings German;
  German.DecimalSeparator = ",";
  German.ThousandSeparator = ".";
  EXPECT_EQ(StrToFloat("-1,5E3", German), -1500);
  EXPECT_EQ(StrToFloat(",25", German), 0.25);
  double V = 0;
  EXPECT_FALSE(TryStrToFloat("1.5", V, German));
  EXPECT_FALSE(TryStrToFloat("1.000,5", V, German));

  TFormatSettings Arabic;
  Arabic.DecimalSeparator = "\u066B";
  EXPECT_EQ(StrToFloat("2\u066B5", Arabic), 2.5);

  TFormatSettingsOverride Guard(German);
  EXPECT_EQ(StrToFloat("0,5"), 0.5);
  EXPECT_THROW(StrToFloat("0.5"), EConvertError);
}

// What the general format writes reads back as the same number (for up to 15 digits).
TEST_F(RtlFormatFloat, GeneralFormatReadsBack) {
  TFormatSettings German;
  German.DecimalSeparator = ",";
  German.ThousandSeparator = ".";
  for (double V : {0.0, 1.0, -1.5, 0.1, 123.456, 1e-5, 1.5e20, -2.5e-300, 123456789012345.0, 0.000123}) {
    SCOPED_TRACE(V);
    EXPECT_EQ(StrToFloat(FloatToStr(V)), V);
    EXPECT_EQ(StrToFloat(FloatToStr(V, German), German), V);
  }
}

}  // namespace
}  // namespace vex
