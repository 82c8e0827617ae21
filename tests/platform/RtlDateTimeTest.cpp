/*
 * Checks that dates and times survive the trip into TDateTime, a double counting days, and back,
 * to the millisecond. DateOf, TimeOf and WithTime reduce a value to something comparable or build
 * one, and the tests feed them tables of literals or sweep whole ranges. Day 0 is 30 December
 * 1899, and MinDateTimeDay and MaxDateTimeDay bound the years 1 to 9999. Refusals come in two
 * forms: the Try functions return false and leave their output alone, the others throw
 * EConvertError. The tests share no state, and the last one depends on the system clock and time
 * zone.
 */
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

namespace vex {
namespace {

struct TYmd {
  int Y, M, D;
};

// An EConvertError from DecodeDate passes through, so a value out of range ends the calling test
// instead of yielding a zeroed date.
TYmd DateOf(TDateTime DT) {
  TYmd R{};
  DecodeDate(DT, R.Y, R.M, R.D);
  return R;
}

// Adds a time of day under the sign convention of TDateTime.
TDateTime WithTime(TDateTime Day, double Fraction) {
  // Below zero the fraction still measures time forward from midnight but is stored with the day's
  // sign: day -1 at 06:00 is -1.25, whereas -1 + 0.25 = -0.75 would mean day 0 at 18:00.
  return Day >= 0 ? Day + Fraction : Day - Fraction;
}

// Fields are not padded, so expected strings must be written the same way: "12:0:0.1" is one
// millisecond past noon, not a tenth of a second.
std::string TimeOf(TDateTime DT) {
  int H, N, S, MS;
  DecodeTime(DT, H, N, S, MS);
  return std::to_string(H) + ":" + std::to_string(N) + ":" + std::to_string(S) + "." + std::to_string(MS);
}

TEST(RtlDateTime, EncodesKnownDays) {
  struct Case {
    int Y, M, D;
    double Serial;
    int WeekDay;  // 1 = Sunday
  } Cases[] = {
      {1899, 12, 30, 0, 7},   {1899, 12, 31, 1, 1},       {1899, 12, 29, -1, 6},
      {1900, 1, 1, 2, 2},     {1900, 3, 1, 61, 5},  // 1900 has no 29 February
      {1970, 1, 1, 25569, 5}, {2000, 1, 1, 36526, 7},     {2024, 2, 29, 45351, 5},
      {1, 1, 1, -693593, 2},  {9999, 12, 31, 2958465, 6},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Y) + "-" + std::to_string(C.M) + "-" + std::to_string(C.D));
    EXPECT_EQ(EncodeDate(C.Y, C.M, C.D), C.Serial);
    TYmd R = DateOf(C.Serial);
    EXPECT_EQ(R.Y, C.Y);
    EXPECT_EQ(R.M, C.M);
    EXPECT_EQ(R.D, C.D);
    EXPECT_EQ(DayOfWeek(C.Serial), C.WeekDay);
    // 18:00 must not move the weekday. For serial -1 this passes -1.75, which a plain floor would
    // put on day -2.
    EXPECT_EQ(DayOfWeek(WithTime(C.Serial, 0.75)), C.WeekDay);
  }
}

// Every day of years 1..9999, at noon: consecutive serials, and decoding gives the day back.
TEST(RtlDateTime, EveryDayRoundTrips) {
  // Runs along with the loops as an independent day counter, so a gap or a repeated serial shows
  // up even if encoding and decoding agree with each other.
  double Expected = static_cast<double>(MinDateTimeDay);
  // Returning the first mismatch as text keeps the sweep of about 3.65 million days to a single
  // assertion and one readable failure.
  auto FirstMismatch = [&]() -> std::string {
    for (int Y = 1; Y <= 9999; ++Y)
      for (int M = 1; M <= 12; ++M)
        for (int D = 1; D <= DaysInMonth(Y, M); ++D) {
          const TDateTime DT = EncodeDate(Y, M, D);
          const TYmd R = DateOf(WithTime(DT, 0.5));
          if (DT != Expected || R.Y != Y || R.M != M || R.D != D)
            return std::to_string(Y) + "-" + std::to_string(M) + "-" + std::to_string(D) + " encodes as " +
                   std::to_string(DT) + " and decodes as " + std::to_string(R.Y) + "-" + std::to_string(R.M) +
                   "-" + std::to_string(R.D);
          Expected += 1;
        }
    return {};
  };
  EXPECT_EQ(FirstMismatch(), "");
  // The counter has moved one past the last day by now, hence the - 1. An early return from the
  // sweep makes this fail as well.
  EXPECT_EQ(Expected - 1, static_cast<double>(MaxDateTimeDay));
}

TEST(RtlDateTime, LeapYearsAndMonthLengths) {
  struct Case {
    int Year;
    bool Leap;
  } Cases[] = {{2024, true}, {2023, false}, {2000, true}, {1900, false}, {2100, false},
               {1600, true}, {4, true},     {1, false},   {9996, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Year);
    EXPECT_EQ(IsLeapYear(C.Year), C.Leap);
    EXPECT_EQ(DaysInMonth(C.Year, 2), C.Leap ? 29 : 28);
    // Only the returned flag matters here: 29 February encodes exactly when the year is leap.
    TDateTime Unused = -5;
    EXPECT_EQ(TryEncodeDate(C.Year, 2, 29, Unused), C.Leap);
  }
  const int Lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int M = 1; M <= 12; ++M) EXPECT_EQ(DaysInMonth(2023, M), Lengths[M - 1]) << M;
  EXPECT_THROW(DaysInMonth(2023, 0), EConvertError);
  EXPECT_THROW(DaysInMonth(2023, 13), EConvertError);
}

TEST(RtlDateTime, InvalidDatesAndTimesAreRefused) {
  const TYmd BadDates[] = {{2023, 2, 29}, {2024, 4, 31}, {2024, 1, 0},  {2024, 0, 1},
                           {2024, 13, 1}, {0, 1, 1},     {10000, 1, 1}, {-1, 6, 15}};
  for (const TYmd& B : BadDates) {
    SCOPED_TRACE(std::to_string(B.Y) + "-" + std::to_string(B.M) + "-" + std::to_string(B.D));
    // A value no successful call would give, since encoded dates are whole numbers; finding it
    // unchanged proves that a refused call did not write to Out.
    TDateTime Out = 123.5;
    EXPECT_FALSE(TryEncodeDate(B.Y, B.M, B.D, Out));
    EXPECT_EQ(Out, 123.5);
    EXPECT_THROW(EncodeDate(B.Y, B.M, B.D), EConvertError);
  }
  // Each row breaks one field by the smallest step past its range. Hour 24 is refused too,
  // although decoding can round up to midnight and carry into the next day.
  const int BadTimes[][4] = {{24, 0, 0, 0},   {0, 60, 0, 0}, {0, 0, 60, 0},
                             {0, 0, 0, 1000}, {-1, 0, 0, 0}, {0, 0, 0, -1}};
  for (const auto& T : BadTimes) {
    SCOPED_TRACE(std::to_string(T[0]) + ":" + std::to_string(T[1]) + ":" + std::to_string(T[2]) + "." +
                 std::to_string(T[3]));
    TDateTime Out = 0.25;
    EXPECT_FALSE(TryEncodeTime(T[0], T[1], T[2], T[3], Out));
    EXPECT_EQ(Out, 0.25);
    EXPECT_THROW(EncodeTime(T[0], T[1], T[2], T[3]), EConvertError);
  }
}

TEST(RtlDateTime, ErrorMessagesNameTheArguments) {
  try {
    EncodeDate(2023, 2, 29);
    // FAIL returns from the test function, so the later messages are not checked once one of these
    // calls fails to throw.
    FAIL() << "no exception";
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "Invalid date (year 2023, month 2, day 29)");
  }
  try {
    EncodeTime(24, 0, 0, 0);
    FAIL() << "no exception";
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "Invalid time (hour 24, minute 0, second 0, millisecond 0)");
  }
  try {
    int Y, M, D;
    // The value must appear in the message in full digits, not as 1e+10.
    DecodeDate(1e10, Y, M, D);
    FAIL() << "no exception";
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "Date-time value 10000000000 is outside the years 1 to 9999");
  }
}

TEST(RtlDateTime, TimesRoundTripToTheMillisecond) {
  for (int H : {0, 6, 12, 23})
    for (int N : {0, 1, 59})
      for (int S : {0, 30, 59})
        for (int MS : {0, 1, 500, 999}) {
          // Plain addition is enough because day 45351 is positive. Doubles of that size are 2^-37
          // day apart, less than a thousandth of a millisecond, so rounding to the millisecond
          // recovers the exact fields.
          TDateTime DT = EncodeDate(2024, 2, 29) + EncodeTime(H, N, S, MS);
          std::string Expected = std::to_string(H) + ":" + std::to_string(N) + ":" + std::to_string(S) + "." +
                                 std::to_string(MS);
          ASSERT_EQ(TimeOf(DT), Expected);
          TYmd R = DateOf(DT);
          ASSERT_EQ(R.D, 29) << Expected;
        }
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
}

// The integer part counts days (backwards before the origin); the fraction is always the time.
TEST(RtlDateTime, ValuesBeforeTheOrigin) {
  // The whole part picks the day and the size of the fraction gives the time: -1.75 is day -1 at
  // 0.75, or 18:00. Between -1 and 1 both signs fall on day 0, so -0.5 and 0.5 are the same
  // moment.
  struct Case {
    double DT;
    int Y, M, D;
    const char* Time;
  } Cases[] = {
      {-1.25, 1899, 12, 29, "6:0:0.0"}, {-0.5, 1899, 12, 30, "12:0:0.0"}, {-1.75, 1899, 12, 29, "18:0:0.0"},
      {-2, 1899, 12, 28, "0:0:0.0"},    {-693593.5, 1, 1, 1, "12:0:0.0"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.DT);
    TYmd R = DateOf(C.DT);
    EXPECT_EQ(R.Y, C.Y);
    EXPECT_EQ(R.M, C.M);
    EXPECT_EQ(R.D, C.D);
    EXPECT_EQ(TimeOf(C.DT), C.Time);
  }
}

// Date and time come from one rounding to the millisecond, so they never disagree.
TEST(RtlDateTime, RoundingCarriesIntoTheDate) {
  // The time is rounded before the day is settled. For 0.9999999 the fraction is 86399991.36 ms,
  // which rounds to 23:59:59.991; for 0.999999999 it is 86399999.91 ms, which rounds to 24:00 and
  // becomes midnight of the next day.
  struct Case {
    double DT;
    int Y, M, D;
    const char* Time;
  } Cases[] = {
      {0.999999999, 1899, 12, 31, "0:0:0.0"},      // 0.09 ms before midnight
      {0.99999999, 1899, 12, 30, "23:59:59.999"},  // 0.86 ms before midnight
      {0.9999999, 1899, 12, 30, "23:59:59.991"},
      {-1.999999999, 1899, 12, 30, "0:0:0.0"},  // day -1 at 24:00 is day 0 at 00:00
      {-0.999999999, 1899, 12, 31, "0:0:0.0"},
      {45351.5 + 0.4 / 86400000, 2024, 2, 29, "12:0:0.0"},
      {45351.5 + 0.6 / 86400000, 2024, 2, 29, "12:0:0.1"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.DT);
    TYmd R = DateOf(C.DT);
    EXPECT_EQ(R.Y, C.Y);
    EXPECT_EQ(R.M, C.M);
    EXPECT_EQ(R.D, C.D);
    EXPECT_EQ(TimeOf(C.DT), C.Time);
  }
}

TEST(RtlDateTime, DecodingNonDatesRaises) {
  // NaN, the infinities and the huge values have no usable day number; the others lie just past
  // either end of the supported range.
  const double Bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), 1e300, -1e300,
                        static_cast<double>(MaxDateTimeDay) + 1, static_cast<double>(MinDateTimeDay) - 1,
                        // rounds up to 1 January 10000
                        static_cast<double>(MaxDateTimeDay) + 0.999999999};
  for (double V : Bad) {
    SCOPED_TRACE(V);
    int A, B, C, D;
    EXPECT_THROW(DecodeDate(V, A, B, C), EConvertError);
    EXPECT_THROW(DecodeTime(V, A, B, C, D), EConvertError);
    EXPECT_THROW(DayOfWeek(V), EConvertError);
    EXPECT_THROW(IncMonth(V, 1), EConvertError);
  }
  int Y, M, D;
  // 0.99999 of a day is still 0.86 s before midnight, so the value stays on 31 December 9999
  // instead of rounding into year 10000.
  EXPECT_NO_THROW(DecodeDate(static_cast<double>(MaxDateTimeDay) + 0.99999, Y, M, D));
  EXPECT_EQ(Y, 9999);
}

// The two long rows cross the whole range: 9998 years of 12 months plus 11 months make 119987.
TEST(RtlDateTime, IncMonthClampsTheDayAndKeepsTheTime) {
  struct Case {
    TYmd From;
    int Months;
    TYmd To;
  } Cases[] = {
      {{2024, 1, 31}, 1, {2024, 2, 29}},    {{2023, 1, 31}, 1, {2023, 2, 28}},
      {{2024, 3, 31}, -1, {2024, 2, 29}},   {{2023, 11, 15}, 3, {2024, 2, 15}},
      {{2024, 1, 15}, -13, {2022, 12, 15}}, {{2024, 5, 31}, 0, {2024, 5, 31}},
      {{2024, 2, 29}, 12, {2025, 2, 28}},   {{2024, 2, 29}, 48, {2028, 2, 29}},
      {{1, 1, 31}, 119987, {9999, 12, 31}}, {{9999, 12, 31}, -119987, {1, 1, 31}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.From.Y) + "-" + std::to_string(C.From.M) + "-" + std::to_string(C.From.D) +
                 " + " + std::to_string(C.Months));
    const TDateTime Time = EncodeTime(7, 30, 15, 250);
    const TDateTime From = EncodeDate(C.From.Y, C.From.M, C.From.D);
    // WithTime is needed for the row starting in year 1, whose serial is negative; a plain sum
    // would give a different time and, for this fraction, the next day.
    const TDateTime Got = IncMonth(WithTime(From, Time), C.Months);
    const TYmd R = DateOf(Got);
    EXPECT_EQ(R.Y, C.To.Y);
    EXPECT_EQ(R.M, C.To.M);
    EXPECT_EQ(R.D, C.To.D);
    EXPECT_EQ(TimeOf(Got), "7:30:15.250");
  }
  // Across the origin the time stays the time of day.
  EXPECT_EQ(IncMonth(-1.25, 1), 30.25);   // 29 January 1900 06:00
  // The sign of the fraction flips with the sign of the day: 30 November 1899 is day -30, so 06:00
  // there is -30.25 and not -29.75.
  EXPECT_EQ(IncMonth(0.25, -1), -30.25);  // 30 November 1899 06:00
  EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
  EXPECT_THROW(IncMonth(EncodeDate(1, 1, 1), -1), EConvertError);
  // An extreme count must end in the same exception as a small step out of range, so the month
  // arithmetic may not wrap around.
  EXPECT_THROW(IncMonth(EncodeDate(2024, 1, 1), std::numeric_limits<int>::min()), EConvertError);
}

TEST(RtlDateTime, NowIsTheLocalDateAndTime) {
  const TDateTime Today = Date();
  const TDateTime Clock = Time();
  const TDateTime Moment = Now();
  EXPECT_EQ(Today, std::floor(Today));
  EXPECT_GE(Clock, 0.0);
  EXPECT_LT(Clock, 1.0);
  // Allow the calls to straddle a midnight.
  EXPECT_GE(Moment, Today);
  // If midnight falls between the calls, Moment belongs to the day after Today, which is still
  // below Today + 2.
  EXPECT_LT(Moment, Today + 2);

  std::time_t T = std::time(nullptr);
  std::tm Local{};
  localtime_r(&T, &Local);
  TYmd R = DateOf(Now());
  // The C library counts tm_year from 1900 and tm_mon from 0, while the decoded fields are
  // calendar numbers.
  EXPECT_EQ(R.Y, Local.tm_year + 1900);
  EXPECT_EQ(R.M, Local.tm_mon + 1);
}

}  // namespace
}  // namespace vex
