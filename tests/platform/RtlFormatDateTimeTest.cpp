#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <limits>

namespace vex {
namespace {

struct TPatternCase {
  const char* Format;
  const char* Expected;
};

// Neutral settings and one moment with every field distinct: Thursday 29 February 2024,
// 13:05:07.009.
class RtlFormatDateTime : public ::testing::Test {
 protected:
  template <size_t N>
  void Check(const TPatternCase (&Cases)[N], TDateTime DT) {
    for (const TPatternCase& C : Cases) {
      SCOPED_TRACE(std::string("format \"") + C.Format + "\"");
      EXPECT_EQ(FormatDateTime(C.Format, DT), C.Expected);
    }
  }
  static TDateTime At(int H, int N, int S = 0, int MS = 0) {
    return EncodeDate(2024, 2, 29) + EncodeTime(H, N, S, MS);
  }

  TFormatSettingsOverride FNeutral{TFormatSettings{}};
  const TDateTime FMoment = At(13, 5, 7, 9);
};

TEST_F(RtlFormatDateTime, Fields) {
  const TPatternCase Cases[] = {
      {"d", "29"},
      {"dd", "29"},
      {"ddd", "Thu"},
      {"dddd", "Thursday"},
      {"ddddd", "2/29/2024"},
      {"dddddd", "Thursday, February 29, 2024"},
      {"ddddddd", "Thursday, February 29, 2024"},
      {"m", "2"},
      {"mm", "02"},
      {"mmm", "Feb"},
      {"mmmm", "February"},
      {"mmmmm", "February"},
      {"y", "24"},
      {"yy", "24"},
      {"yyy", "2024"},
      {"yyyy", "2024"},
      {"h", "13"},
      {"hh", "13"},
      {"n", "5"},
      {"nn", "05"},
      {"s", "7"},
      {"ss", "07"},
      {"z", "9"},
      {"zzz", "009"},
      {"t", "13:05"},
      {"tt", "13:05:07"},
      {"c", "2/29/2024 13:05:07"},
      {"", "2/29/2024 13:05:07"},
      {"yyyy-mm-dd hh:nn:ss.zzz", "2024-02-29 13:05:07.009"},
      {"YYYY-MM-DD HH:NN:SS", "2024-02-29 13:05:07"},  // letters are case-insensitive
      {"dddd d mmmm yyyy", "Thursday 29 February 2024"},
  };
  Check(Cases, FMoment);
}

TEST_F(RtlFormatDateTime, LeadingZeros) {
  const TDateTime Early = EncodeDate(2005, 3, 4) + EncodeTime(6, 7, 8, 90);
  const TPatternCase Cases[] = {
      {"d dd m mm", "4 04 3 03"},
      {"yy yyyy", "05 2005"},
      {"h hh n nn s ss", "6 06 7 07 8 08"},
      {"z zzz", "90 090"},
  };
  Check(Cases, Early);
  EXPECT_EQ(FormatDateTime("yyyy yy", EncodeDate(5, 3, 1)), "0005 05");
  EXPECT_EQ(FormatDateTime("yyyy", EncodeDate(9999, 12, 31)), "9999");
}

TEST_F(RtlFormatDateTime, MAfterAnHourIsMinutes) {
  const TPatternCase Cases[] = {
      {"h:m", "13:5"},
      {"hh:mm", "13:05"},
      {"hh:mm:ss", "13:05:07"},
      {"hh mm", "13 05"},
      {"hh' h 'mm", "13 h 05"},  // text between does not break the link
      {"HH:MM", "13:05"},
      {"mm:ss", "02:07"},        // without an hour before it, mm is the month
      {"hh:mm mm", "13:05 02"},  // only the field right after the hour
      {"hh:nn mm", "13:05 02"},
      {"hh mmm", "13 Feb"},  // month names stay month names
      {"dd/mm hh:mm", "29/02 13:05"},
  };
  Check(Cases, FMoment);
}

TEST_F(RtlFormatDateTime, TwelveHourClock) {
  struct Case {
    int Hour;
    const char* Twelve;
    const char* TwentyFour;
  } Cases[] = {
      {0, "12:00 am AM a A vorm.", "0"},   {1, "1:00 am AM a A vorm.", "1"},
      {11, "11:00 am AM a A vorm.", "11"}, {12, "12:00 pm PM p P nachm.", "12"},
      {13, "1:00 pm PM p P nachm.", "13"}, {23, "11:00 pm PM p P nachm.", "23"},
  };
  TFormatSettings S;
  S.TimeAMString = "vorm.";
  S.TimePMString = "nachm.";
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Hour);
    const TDateTime DT = At(C.Hour, 0);
    // An AM/PM field anywhere in the pattern puts every h of it on the 12-hour clock.
    EXPECT_EQ(FormatDateTime("h:nn am/pm AM/PM a/p A/P ampm", DT, S), C.Twelve);
    EXPECT_EQ(FormatDateTime("h", DT, S), C.TwentyFour);
    // A nested format is a pattern of its own: its hours follow its own AM/PM fields.
    S.ShortTimeFormat = "h";
    EXPECT_EQ(FormatDateTime("t ampm", DT, S),
              std::string(C.TwentyFour) + " " + (C.Hour < 12 ? "vorm." : "nachm."));
  }
  // The letter case of am/pm and a/p is kept as written, even when mixed.
  EXPECT_EQ(FormatDateTime("Am/Pm", At(9, 0)), "Am");
  EXPECT_EQ(FormatDateTime("Am/Pm", At(21, 0)), "Pm");
  // An "a" that starts no AM/PM field is text, and does not switch the clock.
  EXPECT_EQ(FormatDateTime("h a", At(13, 0)), "13 a");
  EXPECT_EQ(FormatDateTime("h 'ampm'", At(13, 0)), "13 ampm");
}

TEST_F(RtlFormatDateTime, LocaleSeparatorsAndNames) {
  TFormatSettings S;
  S.DateSeparator = ".";
  S.TimeSeparator = "\u2236";  // ratio sign, three bytes
  S.ShortDateFormat = "dd/mm/yyyy";
  S.LongTimeFormat = "hh:nn:ss";
  S.ShortDayNames[4] = "Do";
  S.LongMonthNames[1] = "Februar";
  TFormatSettingsOverride Guard(S);
  const TPatternCase Cases[] = {
      {"dd/mm/yyyy", "29.02.2024"},      {"hh:nn", "13\u223605"}, {"c", "29.02.2024 13\u223605\u223607"},
      {"ddd d. mmmm", "Do 29. Februar"}, {"'/:'", "/:"},  // quoted separators are text
  };
  Check(Cases, FMoment);
}

TEST_F(RtlFormatDateTime, CShowsTheTimeOnlyWhenThereIsOne) {
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 2, 29)), "2/29/2024");
  EXPECT_EQ(FormatDateTime("c", At(0, 0, 0, 1)), "2/29/2024 0:00:00");
  EXPECT_EQ(FormatDateTime("c", 0), "12/30/1899");
  EXPECT_EQ(FormatDateTime("", 0.5), "12/30/1899 12:00:00");
}

TEST_F(RtlFormatDateTime, QuotesAndOtherText) {
  const TPatternCase Cases[] = {
      {"'d'\"m\"", "dm"},           {"\"at\" h", "at 13"},
      {"'it''s'", "its"},  // two quoted texts
      {"yyyy 'open", "2024 open"},  {"yyyy \"", "2024 "},
      {"yyyy#x!", "2024#x!"},       {"yyyy\u5E74m\u6708", "2024\u5E742\u6708"},  // UTF-8 text is copied
      {"'%s%d' 100%", "%s%d 100%"},
  };
  Check(Cases, FMoment);
}

TEST_F(RtlFormatDateTime, BeforeTheOriginAndRounding) {
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -1.25), "1899-12-29 06:00");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -0.5), "1899-12-30 12:00");
  EXPECT_EQ(FormatDateTime("ddd", -1), "Fri");
  // Date and time come from one rounding to the millisecond: never 30 December 23:59:59.1000.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", 0.999999999), "1899-12-31 00:00:00.000");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", 0.99999999), "1899-12-30 23:59:59.999");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", EncodeDate(1, 1, 1)), "0001-01-01 00:00:00.000");
}

// Settings that refer to themselves or to each other expand two levels and stop.
TEST_F(RtlFormatDateTime, NestedFormatsAreBounded) {
  TFormatSettings S;
  S.ShortDateFormat = "d ddddd";
  S.LongDateFormat = "dddddd";
  S.ShortTimeFormat = "tt";
  S.LongTimeFormat = "h t";
  EXPECT_EQ(FormatDateTime("ddddd", At(13, 5), S), "29 29 ");
  EXPECT_EQ(FormatDateTime("dddddd", At(13, 5), S), "");
  EXPECT_EQ(FormatDateTime("t", At(13, 5), S), "13 ");
  EXPECT_EQ(FormatDateTime("tt", At(13, 5), S), "13 ");
  S.ShortDateFormat = "c";
  EXPECT_EQ(FormatDateTime("c", At(13, 5), S), "  13  13 ");
}

TEST_F(RtlFormatDateTime, NonDatesRaise) {
  for (double V : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e10,
                   -1e10, 2958466.0}) {
    SCOPED_TRACE(V);
    EXPECT_THROW(FormatDateTime("yyyy", V), EConvertError);
    EXPECT_THROW(FormatDateTime("'text only'", V), EConvertError);
  }
}

}  // namespace
}  // namespace vex
