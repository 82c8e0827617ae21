#include "platform/rtl/FormatSettings.h"

#include "platform/rtl/FormatSettings_p.h"

#include <QLocale>
#include <QString>
#include <algorithm>

namespace vex {

namespace {

std::string ToUtf8(const QString& S) {
  QByteArray B = S.toUtf8();
  return std::string(B.constData(), static_cast<size_t>(B.size()));
}

bool IsAsciiLetter(char C) {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

// Bytes of the UTF-8 sequence that starts with Lead (1 for a stray continuation byte, so that
// malformed text is still walked to its end).
size_t CodePointLength(unsigned char Lead) {
  if (Lead >= 0xF0) return 4;
  if (Lead >= 0xE0) return 3;
  if (Lead >= 0xC0) return 2;
  return 1;
}

// Direction marks that some locales put around their separators (Arabic patterns read
// "d\u200F/M\u200F/yyyy"); they are not the separator itself.
bool IsFormatMark(std::string_view CodePoint) {
  return CodePoint == "\u200E" || CodePoint == "\u200F" || CodePoint == "\u061C";
}

// Characters that our pattern language would interpret and that must therefore be quoted when the
// locale means them literally.
bool NeedsQuoting(char C) {
  return IsAsciiLetter(C) || C == '/' || C == ':' || C == '"' || C == '\'';
}

// Appends Text as quoted literal text. Our quotes have no escape, so a single quote is wrapped in
// double quotes and everything else in single quotes.
void AppendQuoted(std::string& Out, std::string_view Text) {
  size_t i = 0;
  while (i < Text.size()) {
    if (Text[i] == '\'') {
      Out += "\"'\"";
      ++i;
      continue;
    }
    size_t End = Text.find('\'', i);
    if (End == std::string_view::npos) End = Text.size();
    Out += '\'';
    Out.append(Text.substr(i, End - i));
    Out += '\'';
    i = End;
  }
}

// The first separator between the fields of a toolkit pattern: the first code point of an unquoted
// run between two letters that is neither white space nor a direction mark. Empty when the fields
// are separated by spaces only.
std::string DetectSeparator(std::string_view Pattern) {
  bool SeenField = false;
  size_t i = 0;
  while (i < Pattern.size()) {
    char C = Pattern[i];
    if (C == '\'') {
      size_t End = Pattern.find('\'', i + 1);
      if (End == std::string_view::npos) break;
      i = End + 1;
      continue;
    }
    if (IsAsciiLetter(C)) {
      SeenField = true;
      ++i;
      continue;
    }
    size_t Len = CodePointLength(static_cast<unsigned char>(C));
    std::string_view CodePoint = Pattern.substr(i, Len);
    if (SeenField && C != ' ' && !IsFormatMark(CodePoint) && CodePoint != "\u00A0" && CodePoint != "\u202F")
      return std::string(CodePoint);
    i += Len;
  }
  return {};
}

TFormatSettings SettingsFromLocale(const QLocale& Locale) {
  TFormatSettings S;
  // The toolkit's "C" locale is its stand-in for "no locale": keep the neutral defaults.
  if (Locale.language() == QLocale::C) return S;
  S.DecimalSeparator = ToUtf8(Locale.decimalPoint());
  S.ThousandSeparator = ToUtf8(Locale.groupSeparator());

  std::string ShortDate = ToUtf8(Locale.dateFormat(QLocale::ShortFormat));
  std::string ShortTime = ToUtf8(Locale.timeFormat(QLocale::ShortFormat));
  std::string DateSep = DetectSeparator(ShortDate);
  std::string TimeSep = DetectSeparator(ShortTime);
  if (!DateSep.empty()) S.DateSeparator = DateSep;
  if (!TimeSep.empty()) S.TimeSeparator = TimeSep;
  S.ShortDateFormat = detail::ConvertLocalePattern(ShortDate, DateSep, '/');
  // The points and commas of long dates are punctuation ("d. MMMM yyyy"), not date separators: a
  // program that changes DateSeparator should not change them.
  S.LongDateFormat = detail::ConvertLocalePattern(ToUtf8(Locale.dateFormat(QLocale::LongFormat)), {}, '/');
  S.ShortTimeFormat = detail::ConvertLocalePattern(ShortTime, TimeSep, ':');
  S.LongTimeFormat =
      detail::ConvertLocalePattern(ToUtf8(Locale.timeFormat(QLocale::LongFormat)), TimeSep, ':');

  S.TimeAMString = ToUtf8(Locale.amText());
  S.TimePMString = ToUtf8(Locale.pmText());
  for (size_t M = 0; M < 12; ++M) {
    int QtMonth = static_cast<int>(M) + 1;
    S.ShortMonthNames[M] = ToUtf8(Locale.monthName(QtMonth, QLocale::ShortFormat));
    S.LongMonthNames[M] = ToUtf8(Locale.monthName(QtMonth, QLocale::LongFormat));
  }
  // The toolkit counts Monday as 1 and Sunday as 7; our tables start on Sunday.
  for (size_t D = 0; D < 7; ++D) {
    int QtDay = D == 0 ? 7 : static_cast<int>(D);
    S.ShortDayNames[D] = ToUtf8(Locale.dayName(QtDay, QLocale::ShortFormat));
    S.LongDayNames[D] = ToUtf8(Locale.dayName(QtDay, QLocale::LongFormat));
  }
  return S;
}

TFormatSettings& GlobalSettings() {
  static TFormatSettings Settings = SettingsFromLocale(QLocale::system());
  return Settings;
}

}  // namespace

namespace detail {

TFormatSettings FormatSettingsForLocale(std::string_view LocaleName) {
  return SettingsFromLocale(
      QLocale(QString::fromUtf8(LocaleName.data(), static_cast<qsizetype>(LocaleName.size()))));
}

std::string ConvertLocalePattern(std::string_view Pattern, std::string_view Separator, char Placeholder) {
  std::string Out;
  std::string Pending;  // literal text waiting to be written in quotes
  auto Flush = [&] {
    if (!Pending.empty()) AppendQuoted(Out, Pending);
    Pending.clear();
  };
  auto Emit = [&](std::string_view Field) {
    Flush();
    Out.append(Field);
  };

  size_t i = 0;
  while (i < Pattern.size()) {
    char C = Pattern[i];
    if (C == '\'') {
      // '' is a quote character, inside or outside quoted text; an unterminated quote runs to the end.
      if (i + 1 < Pattern.size() && Pattern[i + 1] == '\'') {
        Pending += '\'';
        i += 2;
        continue;
      }
      ++i;
      while (i < Pattern.size()) {
        if (Pattern[i] == '\'') {
          if (i + 1 < Pattern.size() && Pattern[i + 1] == '\'') {
            Pending += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        Pending += Pattern[i++];
      }
      continue;
    }
    if (IsAsciiLetter(C)) {
      size_t Run = 1;
      while (i + Run < Pattern.size() && Pattern[i + Run] == C) ++Run;
      switch (C) {
        case 'd':
          Emit(std::string(std::min<size_t>(Run, 4), 'd'));
          break;
        case 'M':
          Emit(std::string(std::min<size_t>(Run, 4), 'm'));
          break;
        case 'y':
          Emit(Run >= 3 ? "yyyy" : "yy");
          break;
        case 'h':
        case 'H':
          Emit(Run == 1 ? "h" : "hh");
          break;
        case 'm':
          Emit(Run == 1 ? "n" : "nn");
          break;
        case 's':
          Emit(Run == 1 ? "s" : "ss");
          break;
        case 'z':
          Emit(Run == 1 ? "z" : "zzz");
          break;
        case 'a':
        case 'A':
          // "AP", "ap" and a lone "A" all show the locale's own AM/PM texts.
          Run = 1;
          if (i + 1 < Pattern.size() && (Pattern[i + 1] == 'p' || Pattern[i + 1] == 'P')) Run = 2;
          Emit("ampm");
          break;
        case 't':
          // A time zone; "(t)" goes with its parentheses.
          if (Pending.empty() && !Out.empty() && Out.back() == '(' && i + Run < Pattern.size() &&
              Pattern[i + Run] == ')') {
            Out.pop_back();
            ++Run;
          }
          break;
        default:
          Pending.append(Pattern.substr(i, Run));
          break;
      }
      i += Run;
      continue;
    }
    if (!Separator.empty() && Pattern.substr(i, Separator.size()) == Separator) {
      Emit(std::string(1, Placeholder));
      i += Separator.size();
      continue;
    }
    if (NeedsQuoting(C)) {
      Pending += C;
    } else {
      Flush();
      Out += C;
    }
    ++i;
  }
  Flush();
  // Dropping a time zone leaves the space that separated it.
  size_t First = Out.find_first_not_of(' ');
  if (First == std::string::npos) return {};
  size_t Last = Out.find_last_not_of(' ');
  return Out.substr(First, Last - First + 1);
}

}  // namespace detail

TFormatSettings& FormatSettings() {
  return GlobalSettings();
}

void ResetFormatSettingsFromSystem() {
  GlobalSettings() = SettingsFromLocale(QLocale::system());
}

TFormatSettingsOverride::TFormatSettingsOverride() : FSaved(FormatSettings()) {}

TFormatSettingsOverride::TFormatSettingsOverride(const TFormatSettings& Settings) : FSaved(FormatSettings()) {
  FormatSettings() = Settings;
}

TFormatSettingsOverride::~TFormatSettingsOverride() {
  FormatSettings() = std::move(FSaved);
}

std::string ToLocaleSeparators(std::string_view Text) {
  return ToLocaleSeparators(Text, FormatSettings());
}

std::string ToLocaleSeparators(std::string_view Text, const TFormatSettings& Settings) {
  std::string Out;
  Out.reserve(Text.size());
  for (char C : Text) {
    if (C == ',')
      Out += Settings.ThousandSeparator;
    else if (C == '.')
      Out += Settings.DecimalSeparator;
    else
      Out += C;
  }
  return Out;
}

std::string FromLocaleSeparators(std::string_view Text) {
  return FromLocaleSeparators(Text, FormatSettings());
}

std::string FromLocaleSeparators(std::string_view Text, const TFormatSettings& Settings) {
  const std::string& Dec = Settings.DecimalSeparator;
  const std::string& Thou = Settings.ThousandSeparator;
  std::string Out;
  Out.reserve(Text.size());
  size_t i = 0;
  while (i < Text.size()) {
    if (!Dec.empty() && Text.substr(i, Dec.size()) == Dec) {
      Out += '.';
      i += Dec.size();
    } else if (!Thou.empty() && Text.substr(i, Thou.size()) == Thou) {
      Out += ',';
      i += Thou.size();
    } else {
      Out += Text[i++];
    }
  }
  return Out;
}

}  // namespace vex
