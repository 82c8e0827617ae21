#include "platform/rtl/DateTime.h"

#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

namespace vex {

namespace {

constexpr int64_t kMsPerDay = 86400000;

// Days from 1 January 1970 of a proleptic Gregorian date (H. Hinnant's days_from_civil): exact
// integer arithmetic, no table, valid far beyond years 1..9999.
int64_t DaysFromCivil(int64_t Y, int M, int D) {
  Y -= M <= 2;
  const int64_t Era = (Y >= 0 ? Y : Y - 399) / 400;
  const int64_t YearOfEra = Y - Era * 400;
  const int64_t DayOfYear = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
  const int64_t DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
  return Era * 146097 + DayOfEra - 719468;
}

void CivilFromDays(int64_t Z, int& Year, int& Month, int& Day) {
  Z += 719468;
  const int64_t Era = (Z >= 0 ? Z : Z - 146096) / 146097;
  const int64_t DayOfEra = Z - Era * 146097;
  const int64_t YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
  const int64_t DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
  const int64_t MP = (5 * DayOfYear + 2) / 153;
  Day = static_cast<int>(DayOfYear - (153 * MP + 2) / 5 + 1);
  Month = static_cast<int>(MP < 10 ? MP + 3 : MP - 9);
  Year = static_cast<int>(YearOfEra + Era * 400 + (Month <= 2));
}

// Day 0 of TDateTime, 30 December 1899, counted from 1970.
const int64_t kOriginDays = DaysFromCivil(1899, 12, 30);

struct TDayAndTime {
  int64_t Day;      // days since the origin
  int64_t MsOfDay;  // 0 .. kMsPerDay - 1
};

[[noreturn]] void DateTimeRangeError(TDateTime DT) {
  throw EConvertError(FmtStr("Date-time value %s is outside the years 1 to 9999", {FloatToStr(DT)}));
}

// The one place where a value is rounded to milliseconds; every decoder goes through it.
TDayAndTime SplitDateTime(TDateTime DT) {
  // The wide first check keeps the conversions below defined; the exact one follows rounding.
  if (!std::isfinite(DT) || DT < MinDateTimeDay - 1.0 || DT > MaxDateTimeDay + 1.0) DateTimeRangeError(DT);
  const double Whole = std::trunc(DT);
  TDayAndTime R{static_cast<int64_t>(Whole), std::llround(std::fabs(DT - Whole) * kMsPerDay)};
  // A time that rounds up to 24:00 is the next day's midnight, also before the origin, where the
  // next day has the larger (less negative) day number as well.
  if (R.MsOfDay >= kMsPerDay) {
    R.MsOfDay -= kMsPerDay;
    ++R.Day;
  }
  if (R.Day < MinDateTimeDay || R.Day > MaxDateTimeDay) DateTimeRangeError(DT);
  return R;
}

// Joins a day number and a time fraction under the sign convention of TDateTime.
TDateTime JoinDateTime(int64_t Day, double TimeFraction) {
  return Day >= 0 ? static_cast<double>(Day) + TimeFraction : static_cast<double>(Day) - TimeFraction;
}

// The length of a month already checked to lie in 1..12; it cannot raise, which the Try forms
// (noexcept) rely on.
int DaysInValidMonth(int Year, int Month) noexcept {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return Month == 2 && IsLeapYear(Year) ? 29 : kDays[Month - 1];
}

bool IsValidDate(int Year, int Month, int Day) noexcept {
  return Year >= 1 && Year <= 9999 && Month >= 1 && Month <= 12 && Day >= 1 &&
         Day <= DaysInValidMonth(Year, Month);
}

}  // namespace

bool IsLeapYear(int Year) noexcept {
  return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

int DaysInMonth(int Year, int Month) {
  if (Month < 1 || Month > 12) throw EConvertError(FmtStr("Invalid month %d (1 to 12)", {IntToStr(Month)}));
  return DaysInValidMonth(Year, Month);
}

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date) noexcept {
  if (!IsValidDate(Year, Month, Day)) return false;
  Date = static_cast<double>(DaysFromCivil(Year, Month, Day) - kOriginDays);
  return true;
}

TDateTime EncodeDate(int Year, int Month, int Day) {
  TDateTime R;
  if (!TryEncodeDate(Year, Month, Day, R))
    throw EConvertError(
        FmtStr("Invalid date (year %d, month %d, day %d)", {IntToStr(Year), IntToStr(Month), IntToStr(Day)}));
  return R;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time) noexcept {
  if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999)
    return false;
  Time = static_cast<double>(((Hour * 60 + Min) * 60 + Sec) * 1000 + MSec) / kMsPerDay;
  return true;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec) {
  TDateTime R;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, R))
    throw EConvertError(FmtStr("Invalid time (hour %d, minute %d, second %d, millisecond %d)",
                               {IntToStr(Hour), IntToStr(Min), IntToStr(Sec), IntToStr(MSec)}));
  return R;
}

void DecodeDate(TDateTime DT, int& Year, int& Month, int& Day) {
  CivilFromDays(SplitDateTime(DT).Day + kOriginDays, Year, Month, Day);
}

void DecodeTime(TDateTime DT, int& Hour, int& Min, int& Sec, int& MSec) {
  int64_t Ms = SplitDateTime(DT).MsOfDay;
  MSec = static_cast<int>(Ms % 1000);
  Ms /= 1000;
  Sec = static_cast<int>(Ms % 60);
  Ms /= 60;
  Min = static_cast<int>(Ms % 60);
  Hour = static_cast<int>(Ms / 60);
}

int DayOfWeek(TDateTime DT) {
  // Day 0 was a Saturday (7).
  int64_t Mod = (SplitDateTime(DT).Day + 6) % 7;
  if (Mod < 0) Mod += 7;
  return static_cast<int>(Mod) + 1;
}

TDateTime IncMonth(TDateTime DT, int NumberOfMonths) {
  int Year, Month, Day;
  // The date comes from the value's own day, not from the millisecond rounding, so the time of day is
  // carried over exactly.
  if (!std::isfinite(DT)) DateTimeRangeError(DT);
  const double Whole = std::trunc(DT);
  if (Whole < MinDateTimeDay || Whole > MaxDateTimeDay) DateTimeRangeError(DT);
  CivilFromDays(static_cast<int64_t>(Whole) + kOriginDays, Year, Month, Day);
  const int64_t Months = static_cast<int64_t>(Year) * 12 + (Month - 1) + NumberOfMonths;
  const int64_t NewYear = Months >= 0 ? Months / 12 : -((-Months + 11) / 12);
  const int NewMonth = static_cast<int>(Months - NewYear * 12) + 1;
  if (NewYear < 1 || NewYear > 9999)
    throw EConvertError(FmtStr("IncMonth: %d months from %s leaves the years 1 to 9999",
                               {IntToStr(NumberOfMonths), FloatToStr(DT)}));
  const int Y = static_cast<int>(NewYear);
  const int D = std::min(Day, DaysInMonth(Y, NewMonth));
  return JoinDateTime(DaysFromCivil(Y, NewMonth, D) - kOriginDays, std::fabs(DT - Whole));
}

TDateTime Now() {
  using namespace std::chrono;
  const auto Clock = system_clock::now();
  const std::time_t Seconds = system_clock::to_time_t(Clock);
  const int Ms = static_cast<int>(duration_cast<milliseconds>(Clock.time_since_epoch()).count() % 1000);
  std::tm Local{};
  localtime_r(&Seconds, &Local);
  // A leap second (tm_sec 60) is shown as the last second of its minute.
  return EncodeDate(Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday) +
         EncodeTime(Local.tm_hour, Local.tm_min, std::min(Local.tm_sec, 59), Ms < 0 ? 0 : Ms);
}

TDateTime Date() {
  return std::trunc(Now());
}

TDateTime Time() {
  TDateTime N = Now();
  return N - std::trunc(N);
}

}  // namespace vex
