/*
 * Turns a date-time value into text by decoding it once into calendar and clock parts, then
 * walking the pattern from left to right and appending to one output string. Fields that stand for
 * a whole format from the settings make the walker call itself on that format, with the same parts
 * and output but a depth one higher. Each such call works out its own clock style and minute
 * context, so neither passes between a pattern and a format it inserts.
 */
#include "platform/rtl/FormatDateTime.h"

namespace vex {

namespace {

// How deep the formats that c, ddddd, dddddd, t and tt insert may expand.
constexpr int kMaxNesting = 2;

struct TDateTimeParts {
  int Year, Month, Day, Hour, Min, Sec, MSec, WeekDay;
  bool HasTime() const { return Hour != 0 || Min != 0 || Sec != 0 || MSec != 0; }
};

// Folds ASCII letters only, independent of the C locale; other bytes, such as those of UTF-8 text,
// pass unchanged.
char Lower(char C) {
  return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

// Word must be in lower case, since only S is folded. Pos must not exceed S.size(), or the
// unsigned subtraction wraps round.
bool StartsWithNoCase(std::string_view S, size_t Pos, std::string_view Word) {
  if (S.size() - Pos < Word.size()) return false;
  for (size_t k = 0; k < Word.size(); ++k)
    if (Lower(S[Pos + k]) != Word[k]) return false;
  return true;
}

// The length of the AM/PM field at Pos, 0 when there is none.
size_t AmPmFieldLength(std::string_view F, size_t Pos) {
  // The three lengths differ because FormatLevel tells the forms apart by length alone.
  if (StartsWithNoCase(F, Pos, "am/pm")) return 5;
  if (StartsWithNoCase(F, Pos, "a/p")) return 3;
  if (StartsWithNoCase(F, Pos, "ampm")) return 4;
  return 0;
}

// F[Pos] must be the opening quote. The result is the index just past its partner, or the
// pattern's end when there is none; the other kind of quote in between is plain text.
size_t QuotedEnd(std::string_view F, size_t Pos) {
  size_t Close = F.find(F[Pos], Pos + 1);
  return Close == std::string_view::npos ? F.size() : Close + 1;
}

// An AM/PM field anywhere in the pattern (outside quotes) puts every hour of it on the 12-hour clock.
bool HasAmPmField(std::string_view F) {
  for (size_t i = 0; i < F.size();) {
    if (F[i] == '"' || F[i] == '\'') {
      i = QuotedEnd(F, i);
      continue;
    }
    if (Lower(F[i]) == 'a' && AmPmFieldLength(F, i) > 0) return true;
    ++i;
  }
  return false;
}

// Pads with zeros but never truncates: 7 with MinDigits 2 gives "07", 123 gives "123".
void AppendNumber(std::string& Out, int Value, int MinDigits) {
  std::string Digits = std::to_string(Value);
  if (static_cast<int>(Digits.size()) < MinDigits)
    Out.append(static_cast<size_t>(MinDigits) - Digits.size(), '0');
  Out += Digits;
}

void FormatLevel(std::string& Out, std::string_view F, const TDateTimeParts& P, const TFormatSettings& S,
                 int Depth) {
  auto Nested = [&](std::string_view Inner) {
    // Calls at depth 0 and 1 may expand; at depth 2 the field is consumed and adds nothing.
    if (Depth < kMaxNesting) FormatLevel(Out, Inner, P, S, Depth + 1);
  };
  const bool TwelveHour = HasAmPmField(F);
  bool AfterHour = false;  // the last field was h or hh, so m and mm mean minutes
  size_t i = 0;
  while (i < F.size()) {
    const char C = F[i];
    if (C == '"' || C == '\'') {
      const size_t Close = F.find(C, i + 1);
      const size_t End = Close == std::string_view::npos ? F.size() : Close;
      Out.append(F.substr(i + 1, End - i - 1));
      i = Close == std::string_view::npos ? F.size() : Close + 1;
      continue;
    }
    if (C == '/') {
      Out += S.DateSeparator;
      ++i;
      continue;
    }
    if (C == ':') {
      Out += S.TimeSeparator;
      ++i;
      continue;
    }
    const char L = Lower(C);
    if (L == 'a') {
      const size_t Len = AmPmFieldLength(F, i);
      const bool Am = P.Hour < 12;
      // The text is cut from the pattern itself, which keeps its case: "Am/pM" at 15:00 gives
      // "pM".
      if (Len == 5)
        Out.append(F.substr(Am ? i : i + 3, 2));
      else if (Len == 3)
        Out.append(F.substr(Am ? i : i + 2, 1));
      else if (Len == 4)
        Out += Am ? S.TimeAMString : S.TimePMString;
      else
        Out += C;
      i += Len > 0 ? Len : 1;
      AfterHour = false;
      continue;
    }
    if (L == 'c') {
      Nested(S.ShortDateFormat);
      // The parts are already rounded to milliseconds, so a value just short of midnight counts as
      // the next day without a time.
      if (P.HasTime()) {
        Out += ' ';
        Nested(S.LongTimeFormat);
      }
      ++i;
      AfterHour = false;
      continue;
    }
    if (L != 'd' && L != 'm' && L != 'y' && L != 'h' && L != 'n' && L != 's' && L != 'z' && L != 't') {
      // Literals, separators and quoted text leave AfterHour alone, which is why the mm in "hh:mm"
      // still means minutes.
      Out += C;
      ++i;
      continue;
    }
    size_t Run = 1;
    while (i + Run < F.size() && Lower(F[i + Run]) == L) ++Run;
    i += Run;
    bool IsHour = false;
    switch (L) {
      case 'd':
        // WeekDay starts at 1 for Sunday, so the day name arrays are indexed one lower.
        if (Run <= 2)
          AppendNumber(Out, P.Day, static_cast<int>(Run));
        else if (Run == 3)
          Out += S.ShortDayNames[static_cast<size_t>(P.WeekDay - 1)];
        else if (Run == 4)
          Out += S.LongDayNames[static_cast<size_t>(P.WeekDay - 1)];
        else if (Run == 5)
          Nested(S.ShortDateFormat);
        else
          Nested(S.LongDateFormat);
        break;
      case 'm':
        if (AfterHour && Run <= 2)
          AppendNumber(Out, P.Min, static_cast<int>(Run));
        else if (Run <= 2)
          AppendNumber(Out, P.Month, static_cast<int>(Run));
        else if (Run == 3)
          Out += S.ShortMonthNames[static_cast<size_t>(P.Month - 1)];
        else
          Out += S.LongMonthNames[static_cast<size_t>(P.Month - 1)];
        break;
      case 'y':
        if (Run <= 2)
          AppendNumber(Out, P.Year % 100, 2);
        else
          AppendNumber(Out, P.Year, 4);
        break;
      case 'h': {
        int Hour = P.Hour;
        if (TwelveHour) {
          // Hours 0 and 12 both show as 12, and 13 shows as 1.
          Hour %= 12;
          if (Hour == 0) Hour = 12;
        }
        AppendNumber(Out, Hour, Run == 1 ? 1 : 2);
        IsHour = true;
        break;
      }
      case 'n':
        AppendNumber(Out, P.Min, Run == 1 ? 1 : 2);
        break;
      case 's':
        AppendNumber(Out, P.Sec, Run == 1 ? 1 : 2);
        break;
      case 'z':
        AppendNumber(Out, P.MSec, Run == 1 ? 1 : 3);
        break;
      case 't':
        Nested(Run == 1 ? S.ShortTimeFormat : S.LongTimeFormat);
        break;
    }
    // Any field but an hour ends the minute context: in "hh:mm:mm" the second mm is the month.
    AfterHour = IsHour;
  }
}

}  // namespace

std::string FormatDateTime(std::string_view Format, TDateTime DT) {
  return FormatDateTime(Format, DT, FormatSettings());
}

std::string FormatDateTime(std::string_view Format, TDateTime DT, const TFormatSettings& Settings) {
  TDateTimeParts P;
  // The decoders raise for a value out of range before any text is built.
  DecodeDate(DT, P.Year, P.Month, P.Day);
  DecodeTime(DT, P.Hour, P.Min, P.Sec, P.MSec);
  P.WeekDay = DayOfWeek(DT);
  std::string Out;
  // Only the outermost pattern falls back to "c"; an empty format in the settings inserts nothing.
  FormatLevel(Out, Format.empty() ? std::string_view("c") : Format, P, Settings, 0);
  return Out;
}

}  // namespace vex
