// The locale's notation for numbers, dates and times, as the format routines and the editors use it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include <vexplot/Vex4CExport.h>

namespace vex {

// Separators are UTF-8 strings of one code point, because many locales group digits with a
// no-break space (U+00A0 or U+202F) that does not fit in a char. The date and time formats are in
// the pattern language of FormatDateTime: "/" and ":" in them stand for DateSeparator and
// TimeSeparator. The member initialisers are the neutral settings used when the system has no
// locale of its own.
struct VEX4C_EXPORT TFormatSettings {
  std::string DecimalSeparator = ".";
  std::string ThousandSeparator = ",";
  std::string DateSeparator = "/";
  std::string TimeSeparator = ":";
  std::string ShortDateFormat = "m/d/yyyy";
  std::string LongDateFormat = "dddd, mmmm d, yyyy";
  std::string ShortTimeFormat = "h:nn";
  std::string LongTimeFormat = "h:nn:ss";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::array<std::string, 12> ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames = {"January",   "February", "March",    "April",
                                                "May",       "June",     "July",     "August",
                                                "September", "October",  "November", "December"};
  // Sunday first, as DayOfWeek counts.
  std::array<std::string, 7> ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
  // A two-digit year read from text is placed in the 100 years that start this many years before
  // the current year (in 2024 with 50: "74" is 1974, "73" is 2073).
  int TwoDigitYearCenturyWindow = 50;

  friend bool operator==(const TFormatSettings&, const TFormatSettings&) = default;
};

// The process-wide settings every format routine without an explicit settings argument uses. Read
// from the system locale on first use; callers may change them (they are not synchronised: change
// them before other threads format).
VEX4C_EXPORT TFormatSettings& FormatSettings();

// Reads the system locale again into FormatSettings(), dropping any change made by the program.
VEX4C_EXPORT void ResetFormatSettingsFromSystem();

// Replaces FormatSettings() for the lifetime of the guard and restores the previous settings on
// every path out of the scope, exceptions included. The default constructor only saves them, for
// callers that change single fields of FormatSettings() afterwards.
class VEX4C_EXPORT TFormatSettingsOverride {
 public:
  TFormatSettingsOverride();
  explicit TFormatSettingsOverride(const TFormatSettings& Settings);
  ~TFormatSettingsOverride();
  TFormatSettingsOverride(const TFormatSettingsOverride&) = delete;
  TFormatSettingsOverride& operator=(const TFormatSettingsOverride&) = delete;

 private:
  TFormatSettings FSaved;
};

// Number patterns are stored with "," for grouping and "." for the decimal point; editors show
// them in the user's notation. Both separators are swapped in one pass, so that a locale whose
// thousands separator is "." does not turn the replaced "," back into a decimal point.
VEX4C_EXPORT std::string ToLocaleSeparators(std::string_view Text);
VEX4C_EXPORT std::string ToLocaleSeparators(std::string_view Text, const TFormatSettings& Settings);
// The reverse. Where the locale uses the same text for both separators, it is read as the
// decimal separator.
VEX4C_EXPORT std::string FromLocaleSeparators(std::string_view Text);
VEX4C_EXPORT std::string FromLocaleSeparators(std::string_view Text, const TFormatSettings& Settings);

}  // namespace vex
