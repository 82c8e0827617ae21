/*
 * Checks the process-wide format settings: how they are overridden for a scope, reset, filled from
 * a locale and used to translate separators. FormatSettings() gives access to the one shared
 * object, which tests may change in place, so each test that does so first creates a
 * TFormatSettingsOverride to put the old contents back. The functions in detail take a locale name
 * or a toolkit pattern and return a result that is compared with literals. Patterns use "." ","
 * "/" and ":" as neutral placeholders, and the locale's own characters are kept in separate
 * fields.
 */
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/FormatSettings_p.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vex {
namespace {

// The exact reverse of the default separators, which makes it the hardest case for translation:
// each character is both a source and a target.
TFormatSettings DecimalComma() {
  TFormatSettings S;
  S.DecimalSeparator = ",";
  S.ThousandSeparator = ".";
  return S;
}

TEST(RtlFormatSettings, OverrideReplacesAndRestoresOnEveryPath) {
  // A copy, not a reference; otherwise the later comparisons would compare the global object with
  // itself.
  const TFormatSettings Before = FormatSettings();
  {
    TFormatSettingsOverride Guard(DecimalComma());
    EXPECT_EQ(FormatSettings().DecimalSeparator, ",");
    EXPECT_EQ(FormatSettings().ThousandSeparator, ".");
  }
  EXPECT_EQ(FormatSettings(), Before);

  try {
    // Without an argument the guard only covers the direct edits that follow. Unwinding destroys
    // it before the handler runs, so the check after the try block sees restored settings.
    TFormatSettingsOverride Guard;
    FormatSettings().TimeAMString = "vorm.";
    FormatSettings().LongMonthNames[0] = "Januar";
    throw std::runtime_error("leaving the scope early");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(FormatSettings(), Before);
}

TEST(RtlFormatSettings, OverridesNest) {
  const TFormatSettings Before = FormatSettings();
  {
    TFormatSettingsOverride Outer(DecimalComma());
    {
      // Starts from the defaults and not from Outer, so a guard that restored the defaults instead
      // of the previous settings would be caught below.
      TFormatSettings Inner;
      Inner.DecimalSeparator = "\u066B";  // Arabic decimal separator, two bytes
      TFormatSettingsOverride Guard(Inner);
      EXPECT_EQ(FormatSettings().DecimalSeparator, "\u066B");
    }
    EXPECT_EQ(FormatSettings(), DecimalComma());
  }
  EXPECT_EQ(FormatSettings(), Before);
}

TEST(RtlFormatSettings, ResetDiscardsProgramChanges) {
  // The resets overwrite the shared settings, so this guard keeps the machine's locale from
  // reaching later tests.
  TFormatSettingsOverride Guard;
  ResetFormatSettingsFromSystem();
  // The system values differ between machines, so the first reset supplies the expected result for
  // the second.
  const TFormatSettings FromSystem = FormatSettings();
  FormatSettings().DecimalSeparator = "x";
  FormatSettings().ShortDateFormat = "yyyy";
  ResetFormatSettingsFromSystem();
  EXPECT_EQ(FormatSettings(), FromSystem);
}

// Translation works on single characters and ignores quotes: with "," and "." swapped, '.,' inside
// quotes becomes ',.' as well. Some separators take two bytes in UTF-8, so the text can change
// length.
TEST(RtlFormatSettings, SeparatorsSwapInOnePass) {
  struct Case {
    const char* Decimal;
    const char* Thousand;
    const char* Pattern;
    const char* Local;
  } Cases[] = {
      {".", ",", "#,##0.###", "#,##0.###"},
      // Swapped separators: a sequential replacement would give "#,##0,###" or "#.##0.###".
      {",", ".", "#,##0.###", "#.##0,###"},
      {",", ".", "0.00 '.,'", "0,00 ',.'"},
      {",", "\u00A0", "#,##0.00", "#\u00A0##0,00"},
      {"\u066B", "\u066C", "#,##0.0", "#\u066C##0\u066B0"},
      {",", ".", "", ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Pattern);
    TFormatSettings S;
    S.DecimalSeparator = C.Decimal;
    S.ThousandSeparator = C.Thousand;
    EXPECT_EQ(ToLocaleSeparators(C.Pattern, S), C.Local);
    EXPECT_EQ(FromLocaleSeparators(C.Local, S), C.Pattern);
  }
}

TEST(RtlFormatSettings, SeparatorFunctionsWithoutSettingsUseTheGlobalOnes) {
  TFormatSettingsOverride Guard(DecimalComma());
  EXPECT_EQ(ToLocaleSeparators("1,234.5"), "1.234,5");
  EXPECT_EQ(FromLocaleSeparators("1.234,5"), "1,234.5");
}

TEST(RtlFormatSettings, FromLocaleSeparatorsWithEqualOrEmptySeparators) {
  TFormatSettings Same;
  Same.DecimalSeparator = ".";
  Same.ThousandSeparator = ".";
  // With equal separators a point could be read either way; taking it as grouping would turn "1.5"
  // into "1,5".
  EXPECT_EQ(FromLocaleSeparators("1.5", Same), "1.5");  // read as the decimal separator

  TFormatSettings NoGrouping;
  NoGrouping.ThousandSeparator = "";
  // An empty separator drops the commas, and the way back cannot restore them. There the empty
  // text must match nothing, or it would be found at every position.
  EXPECT_EQ(ToLocaleSeparators("#,##0.0", NoGrouping), "###0.0");
  EXPECT_EQ(FromLocaleSeparators("1 000.5", NoGrouping), "1 000.5");
}

// The toolkit's own locale data (built into Qt, independent of the locales installed) read into our
// settings and pattern language.
TEST(RtlFormatSettings, ReadsNamedLocales) {
  // The short patterns hold placeholders and not the locale's characters: de_DE writes points in
  // dates, yet its pattern is "dd/mm/yy" with "." in DateSeparator. Minutes are n because m means
  // the month.
  struct Case {
    const char* Locale;
    const char* Decimal;
    const char* Thousand;
    const char* DateSep;
    const char* TimeSep;
    const char* ShortDate;
    const char* ShortTime;
    const char* LongTime;
  } Cases[] = {
      {"en_US", ".", ",", "/", ":", "m/d/yy", "h:nn ampm", "h:nn:ss ampm"},
      {"de_DE", ",", ".", ".", ":", "dd/mm/yy", "hh:nn", "hh:nn:ss"},
      // Points as time separators; the no-break space groups digits.
      {"fi_FI", ",", "\u00A0", ".", ".", "d/m/yyyy", "h:nn", "h:nn:ss"},
      {"ko_KR", ".", ",", ".", ":", "yy/ m/ d/", "ampm h:nn", "ampm h시 n분 s초"},
      // The time zone goes, with its parentheses.
      {"es_ES", ",", ".", "/", ":", "d/m/yy", "h:nn", "h:nn:ss"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Locale);
    TFormatSettings S = detail::FormatSettingsForLocale(C.Locale);
    EXPECT_EQ(S.DecimalSeparator, C.Decimal);
    EXPECT_EQ(S.ThousandSeparator, C.Thousand);
    EXPECT_EQ(S.DateSeparator, C.DateSep);
    EXPECT_EQ(S.TimeSeparator, C.TimeSep);
    EXPECT_EQ(S.ShortDateFormat, C.ShortDate);
    EXPECT_EQ(S.ShortTimeFormat, C.ShortTime);
    EXPECT_EQ(S.LongTimeFormat, C.LongTime);
  }
}

TEST(RtlFormatSettings, ReadsNamesSundayFirst) {
  // Qt numbers the weekdays from Monday = 1 to Sunday = 7, so Sunday has to move to the front.
  // Index 0 then matches DayOfWeek, where Sunday is 1, less one.
  TFormatSettings S = detail::FormatSettingsForLocale("de_DE");
  EXPECT_EQ(S.LongDayNames[0], "Sonntag");
  EXPECT_EQ(S.LongDayNames[1], "Montag");
  EXPECT_EQ(S.LongDayNames[6], "Samstag");
  EXPECT_EQ(S.LongMonthNames[0], "Januar");
  EXPECT_EQ(S.LongMonthNames[11], "Dezember");
  // The point after d stays a point here, although "." is also this locale's date separator.
  EXPECT_EQ(S.LongDateFormat, "dddd, d. mmmm yyyy");
}

TEST(RtlFormatSettings, NoLocaleGivesNeutralDefaults) {
  const TFormatSettings S = detail::FormatSettingsForLocale("C");
  EXPECT_EQ(S, TFormatSettings{});
  // The literals pin the defaults themselves; the comparison above would still pass if both sides
  // changed together.
  EXPECT_EQ(S.DecimalSeparator, ".");
  EXPECT_EQ(S.ThousandSeparator, ",");
  EXPECT_EQ(S.DateSeparator, "/");
  EXPECT_EQ(S.TimeSeparator, ":");
  EXPECT_EQ(S.ShortDateFormat, "m/d/yyyy");
  EXPECT_EQ(S.ShortTimeFormat, "h:nn");
  EXPECT_EQ(S.ShortDayNames[0], "Sun");
}

// Upper-case M stays a month and becomes m, while lower-case m is minutes and becomes n. H and h
// both become h, since the AM/PM field alone selects the 12-hour clock. A time zone t goes
// together with the space or parentheses around it.
TEST(RtlFormatSettings, ConvertsToolkitPatterns) {
  struct Case {
    const char* Pattern;
    // The locale's separator, replaced by Placeholder wherever it stands unquoted: "H.mm" with "."
    // and ':' gives "h:nn". Empty means nothing is replaced.
    const char* Separator;
    char Placeholder;
    // A doubled quote inside quoted text cannot be kept, because our patterns read '' as the end
    // of one text and the start of another. The apostrophe therefore gets double quotes of its
    // own, between 'o' and 'clock'.
    const char* Converted;
  } Cases[] = {
      {"dd/MM/yyyy", "/", '/', "dd/mm/yyyy"},
      {"d.M.yy", ".", '/', "d/m/yy"},
      {"yyyy-MM-dd", "-", '/', "yyyy/mm/dd"},
      {"ddd, MMM d, yyyy", "", '/', "ddd, mmm d, yyyy"},
      {"dddd, MMMM d", "", '/', "dddd, mmmm d"},
      {"HH:mm:ss.zzz", ":", ':', "hh:nn:ss.zzz"},
      {"H.mm", ".", ':', "h:nn"},
      {"h:mm ap", ":", ':', "h:nn ampm"},
      {"h:mm A", ":", ':', "h:nn ampm"},
      {"HH:mm:ss t", ":", ':', "hh:nn:ss"},
      {"t HH:mm", ":", ':', "hh:nn"},
      {"H:mm:ss (t)", ":", ':', "h:nn:ss"},
      // Quoted text, '' as a quote, and unquoted letters that would be fields in our language.
      {"d 'de' MMMM", "", '/', "d 'de' mmmm"},
      {"h 'o''clock'", "", ':', "h 'o'\"'\"'clock'"},
      {"d x M", "", '/', "d 'x' m"},
      // Separators that are not the locale's stay literal.
      {"d:M", ".", '/', "d':'m"},
      {"HH/mm", ":", ':', "hh'/'nn"},
      {"'unterminated", "", '/', "'unterminated'"},
      {"", "/", '/', ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Pattern);
    EXPECT_EQ(detail::ConvertLocalePattern(C.Pattern, C.Separator, C.Placeholder), C.Converted);
  }
}

}  // namespace
}  // namespace vex
