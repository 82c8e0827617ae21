/*
 * Turns the text of a chart description into a chart in two stages. LoadChartDescription reads a
 * file or standard input and recognises the format, and ParseChartDescription lets a TParser read
 * the lines into a TChartDescription, looking up each key in one table of rules. Checks that need
 * the whole text, such as task links, function sources and the total of points, run after the last
 * line. BuildChart then makes the series, hands them to the chart, links the functions and sets
 * the axis last. Errors are thrown with the source's name and, where one line is to blame, its
 * number.
 */
#include "tools/ChartDescription.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <span>

#include "chart/SeriesTypes.h"
#include "engine/ChartErrors.h"
#include "engine/Functions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Random.h"
#include "series/ArrowSeries.h"
#include "series/BarSeries.h"
#include "series/BubbleSeries.h"
#include "series/FastLineSeries.h"
#include "series/GanttSeries.h"
#include "series/LineSeries.h"
#include "series/PieSeries.h"
#include "series/RoseSeries.h"
#include "series/ShapeSeries.h"
#include "tools/LogLabels.h"

namespace vex::tool {

namespace {

// Has to be the first key of the text, and is also how IsChartDescription recognises the format.
constexpr std::string_view Signature = "vexplot-chart";
constexpr int FormatVersion = 1;

// The Create functions are plain functions so that the constexpr KindTable can hold their
// addresses. The caller owns the new series until a chart takes it.
std::unique_ptr<TChartSeries> CreateBar() {
  return std::make_unique<TBarSeries>(nullptr);
}
std::unique_ptr<TChartSeries> CreateHorizBar() {
  return std::make_unique<THorizBarSeries>(nullptr);
}
std::unique_ptr<TChartSeries> CreateLine() {
  auto S = std::make_unique<TLineSeries>(nullptr);
  // Visible markers are what sets this kind apart from stairs, which uses the same series class.
  S->Pointer()->SetVisible(true);
  return S;
}
std::unique_ptr<TChartSeries> CreateStairs() {
  auto S = std::make_unique<TLineSeries>(nullptr);
  S->SetStairs(true);
  return S;
}
std::unique_ptr<TChartSeries> CreatePoint() {
  return std::make_unique<TPointSeries>(nullptr);
}
std::unique_ptr<TChartSeries> CreateArea() {
  return std::make_unique<TAreaSeries>(nullptr);
}
std::unique_ptr<TChartSeries> CreatePie() {
  auto S = std::make_unique<TPieSeries>(nullptr);
  // Where a pie starts from; a circled: line replaces it in BuildChart.
  S->SetCircled(true);
  return S;
}
std::unique_ptr<TChartSeries> CreateFastLine() {
  return std::make_unique<TFastLineSeries>(nullptr);
}

// The kinds of the Gantt, arrow, bubble, shape, wind rose and clock series; their points come from
// task:, arrow:, bubble:, shape: and time: lines (the wind rose takes point: angle radius).
std::unique_ptr<TChartSeries> CreateGantt() {
  return std::make_unique<TGanttSeries>(nullptr);
}
std::unique_ptr<TChartSeries> CreateArrow() {
  auto S = std::make_unique<TArrowSeries>(nullptr);
  S->SetArrowWidth(8);
  S->SetArrowHeight(8);
  return S;
}
std::unique_ptr<TChartSeries> CreateBubble() {
  return std::make_unique<TBubbleSeries>(nullptr);
}
std::unique_ptr<TChartSeries> CreateShape() {
  return std::make_unique<TChartShape>(nullptr);
}
std::unique_ptr<TChartSeries> CreateWindRose() {
  auto S = std::make_unique<TWindRoseSeries>(nullptr);
  S->SetCircled(true);
  return S;
}
std::unique_ptr<TChartSeries> CreateClock() {
  return std::make_unique<TClockSeries>(nullptr);
}

// "classic and modern", for messages.
std::string ThemeNames() {
  std::string Names;
  for (TChartTheme T : ChartThemes())
    Names += (Names.empty() ? "" : " and ") + std::string(ChartThemeName(T));
  return Names;
}

// The shape styles a "shape:" line may name, in the order of the styles.
constexpr std::string_view ShapeStyleNames[] = {
    "rectangle", "circle", "vert-line", "horiz-line", "triangle", "invert-triangle", "line",
    "diamond",   "cube",   "cross",     "diag-cross", "star",     "pyramid",         "invert-pyramid"};

// The keys that give the points of a kind instead of point: (which these kinds refuse, along with
// sample-values: and function:).
std::string_view PointKeyOf(std::string_view Kind) {
  if (Kind == "gantt") return "task";
  if (Kind == "arrow") return "arrow";
  if (Kind == "bubble") return "bubble";
  if (Kind == "shape") return "shape";
  if (Kind == "clock") return "time";
  // Empty marks a kind with plain points, which may also take sample-values: and function:. The
  // wind rose is one of them.
  return {};
}

// The kinds a "series:" line may name; one entry is all a kind needs.
constexpr std::array<TSeriesKind, 14> KindTable{{
    {"bar", "vertical bars from zero; the bar series of a chart stand side by side", CreateBar},
    {"horiz-bar", "horizontal bars from zero: x is the length, y the row", CreateHorizBar},
    {"line", "straight segments between the points, each point marked", CreateLine},
    {"stairs", "a line that steps at each new X", CreateStairs},
    {"point", "a marker at each point, no line", CreatePoint},
    {"area", "the area under a line, filled down to the bottom axis", CreateArea},
    {"pie", "one slice per point, labelled, in place of the axes", CreatePie},
    {"fast-line", "one plain line through many points, drawn quickly", CreateFastLine},
    {"gantt", "tasks as bars from start to end on their rows, linked tasks joined", CreateGantt},
    {"arrow", "an arrow from each point to its end", CreateArrow},
    {"bubble", "a circle at each point, its radius in y units", CreateBubble},
    {"shape", "one shape with text, placed by two corners", CreateShape},
    {"wind-rose", "points by angle and radius in a circle, with compass labels", CreateWindRose},
    {"clock", "an analogue clock showing a given time", CreateClock},
}};

// The functions a "function:" line may name.
struct TFunctionKind {
  std::string_view Name;
  // A function that returns the class information, from which BuildChart creates the function
  // object.
  const TClassInfo& (*Class)();
};
constexpr TFunctionKind FunctionTable[] = {
    {"add", &TAddVexFunction::StaticClass},           {"subtract", &TSubtractVexFunction::StaticClass},
    {"multiply", &TMultiplyVexFunction::StaticClass}, {"divide", &TDivideVexFunction::StaticClass},
    {"high", &THighVexFunction::StaticClass},         {"low", &TLowVexFunction::StaticClass},
    {"average", &TAverageVexFunction::StaticClass},
};

// Null for an unknown name. The parser and BuildChart both look names up here, so a new entry in
// the table serves both.
const TFunctionKind* FindFunctionKind(std::string_view Name) {
  for (const TFunctionKind& K : FunctionTable)
    if (K.Name == Name) return &K;
  return nullptr;
}

bool IsSpace(char C) {
  // The carriage return counts as a space so that lines ending in CR LF lose it when trimmed. A
  // line feed cannot occur, as ForEachLine has split the text there.
  return C == ' ' || C == '\t' || C == '\r';
}

// The result is a view into the same characters and may be empty.
std::string_view Trim(std::string_view S) {
  while (!S.empty() && IsSpace(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsSpace(S.back())) S.remove_suffix(1);
  return S;
}

// Calls Proc(LineNumber, Line) for each line; stops when Proc returns false.
template <class F>
void ForEachLine(std::string_view Text, F&& Proc) {
  int Number = 0;
  while (!Text.empty()) {
    size_t End = Text.find('\n');
    // Without a further line feed End is npos and the rest of the text is the line. Text that ends
    // in a line feed gives no extra empty line: "a\nb" and "a\nb\n" both give two.
    std::string_view Line = Text.substr(0, End);
    Text.remove_prefix(End == std::string_view::npos ? Text.size() : End + 1);
    // The number goes up for blank lines and comments too, so messages name the line an editor
    // shows.
    if (!Proc(++Number, Line)) return;
  }
}

bool IsSkipped(std::string_view Line) {
  Line = Trim(Line);
  return Line.empty() || Line.front() == '#';
}

// Splits "key: value"; false when there is no colon before the first space.
bool SplitKey(std::string_view Line, std::string_view& Key, std::string_view& Value) {
  Line = Trim(Line);
  // The first colon separates, and later ones stay in the value: "time: 12:30" gives the key
  // "time" and the value "12:30". An empty value is accepted here; the key's reader decides about
  // it.
  size_t Colon = Line.find(':');
  if (Colon == std::string_view::npos || Colon == 0) return false;
  Key = Trim(Line.substr(0, Colon));
  for (char C : Key)
    if (IsSpace(C)) return false;
  Value = Trim(Line.substr(Colon + 1));
  return true;
}

// The length of the UTF-8 sequence at the start of S, or 0 when S does not start with a whole one.
size_t Utf8Length(std::string_view S) {
  // S must not be empty. The bytes 0x80 to 0xC1 and those from 0xF5 up match no branch, since no
  // UTF-8 character starts with them.
  auto Lead = static_cast<unsigned char>(S[0]);
  size_t N = 0;
  if (Lead < 0x80)
    N = 1;
  else if (Lead >= 0xC2 && Lead <= 0xDF)
    N = 2;
  else if (Lead >= 0xE0 && Lead <= 0xEF)
    N = 3;
  else if (Lead >= 0xF0 && Lead <= 0xF4)
    N = 4;
  // Also catches a character cut off by the end of the text: C3 A9 gives 2, but C3 alone gives 0.
  if (N == 0 || N > S.size()) return 0;
  for (size_t I = 1; I < N; ++I)
    if ((static_cast<unsigned char>(S[I]) & 0xC0) != 0x80) return 0;
  return N;
}

// A control character at the start of S (C0, DEL, or C1 written in UTF-8): its length, else 0.
size_t ControlLength(std::string_view S) {
  // S must not be empty. The C1 range begins with the byte C2 in UTF-8, so C2 85 gives 2 while C2
  // A9, a printable sign, gives 0.
  auto U = static_cast<unsigned char>(S[0]);
  if (U < 0x20 || U == 0x7F) return 1;
  if (U == 0xC2 && S.size() > 1 && static_cast<unsigned char>(S[1]) >= 0x80 &&
      static_cast<unsigned char>(S[1]) <= 0x9F)
    return 2;
  return 0;
}

std::string Hex(unsigned V, int Digits) {
  static constexpr char Digit[] = "0123456789ABCDEF";
  std::string Out(static_cast<size_t>(Digits), '0');
  // Fills from the right, four bits at a time. Hex(27, 2) gives "1B"; bits beyond Digits are
  // dropped.
  for (int I = Digits - 1; I >= 0; --I, V >>= 4) Out[static_cast<size_t>(I)] = Digit[V & 15];
  return Out;
}

}  // namespace

// Makes text fit to show on a terminal: whole UTF-8 characters pass unchanged, and controls and
// stray bytes become visible escapes. Each pass removes at least one byte, so the loop ends for
// any input.
std::string PrintableText(std::string_view S) {
  std::string Out;
  Out.reserve(S.size());
  while (!S.empty()) {
    // Asked before Utf8Length, because control characters are valid UTF-8 and would otherwise be
    // copied as they are.
    size_t N = ControlLength(S);
    if (N == 1) {
      char C = S[0];
      Out += C == '\t'   ? "\\t"
             : C == '\n' ? "\\n"
             : C == '\r' ? "\\r"
                         : "\\x" + Hex(static_cast<unsigned char>(C), 2);
    } else if (N == 2) {
      Out += "\\u00" + Hex(static_cast<unsigned char>(S[1]), 2);
    } else if ((N = Utf8Length(S)) != 0) {
      Out += S.substr(0, N);
    } else {
      // A byte that starts no character: shown by its value, as a terminal might take it for a
      // control of its own.
      N = 1;
      Out += "\\x" + Hex(static_cast<unsigned char>(S[0]), 2);
    }
    S.remove_prefix(N);
  }
  return Out;
}

namespace {

std::string Quoted(std::string_view S) {
  constexpr size_t Shown = 40;  // bytes of a bad value quoted back in a message
  // Cutting at 40 bytes may split a character. While the first byte left out is a continuation
  // byte, the head gives up one more: a two-byte character across bytes 40 and 41 leaves a head of
  // 39.
  std::string_view Head = S.substr(0, Shown);
  // Not in the middle of a character.
  if (S.size() > Shown)
    while (!Head.empty() && (static_cast<unsigned char>(S[Head.size()]) & 0xC0) == 0x80)
      Head.remove_suffix(1);
  return "'" + PrintableText(Head) + (S.size() > Head.size() ? "...'" : "'");
}

// The offset of the first control character in a line other than a tab, or npos. A carriage
// return is allowed only at the end, where a line break written as CR LF leaves it.
size_t FindControl(std::string_view Line) {
  for (size_t I = 0; I < Line.size(); ++I) {
    // The parser adds 1 to this offset for its column, which therefore counts bytes, not
    // characters.
    if (Line[I] == '\t' || (Line[I] == '\r' && I + 1 == Line.size())) continue;
    if (ControlLength(Line.substr(I)) != 0) return I;
  }
  return std::string_view::npos;
}

// Reads one text once: Run moves the result out at its end. FLine is the line that Fail names, so
// a check made after the reading first sets it back to the line at fault. The text and the name
// are not copied and must outlive the parser.
class TParser {
 public:
  TParser(std::string_view Text, const std::string& Name) : FText(Text), FName(Name) {}

  TChartDescription Run() {
    bool SeenSignature = false;
    ForEachLine(FText, [&](int Number, std::string_view Line) {
      FLine = Number;
      if (Line.size() > MaxLineLength)
        Fail("the line is longer than " + std::to_string(MaxLineLength) + " characters");
      // Anywhere in the text, not only where the first bytes told a description from other files.
      if (size_t At = FindControl(Line); At != std::string_view::npos)
        Fail("a control character (" + PrintableText(Line.substr(At, ControlLength(Line.substr(At)))) +
             ") at column " + std::to_string(At + 1) + "; a chart description is plain text");
      // Blank lines and comments may also stand before the signature.
      if (IsSkipped(Line)) return true;
      std::string_view Key, Value;
      if (!SplitKey(Line, Key, Value)) Fail("expected 'key: value', found " + Quoted(Trim(Line)));
      // The first real line has to be the signature. A second one goes to Entry, whose table does
      // not hold it, and is refused as an unknown key.
      if (!SeenSignature) {
        if (Key != Signature) Fail("a chart description begins with the line \"vexplot-chart: 1\"");
        Version(Value);
        SeenSignature = true;
        return true;
      }
      Entry(Key, Value);
      return true;
    });
    if (!SeenSignature) {
      // Zero makes Fail leave the line number out, as no line is at fault.
      FLine = 0;
      Fail("the description is empty; it begins with the line \"vexplot-chart: 1\"");
    }
    // These checks wait for the end of the text because a source series or a task may be described
    // after the line that names it.
    for (const TDescribedSeries& S : FOut.Series) {
      // Kinds with a point key of their own are checked completely there. A function series is let
      // off the need for points, since its values are computed.
      if (CheckMoreSeries(S)) continue;
      if (S.Function) {
        CheckFunction(S);
        continue;
      }
      FLine = S.Line;
      if (S.Points.empty() && S.SampleValues == 0)
        Fail("the series " + Quoted(S.Title) +
             " has no points (give point: lines, sample-values: or function:)");
      FLine = S.SampleValuesLine;
      // Generated points have plain numbers for X.
      if (S.SampleValues > 0 && S.DateTimeX) Fail("sample-values cannot be mixed with points dated by x");
    }
    // Runs after CheckFunction, so every source title is known to match exactly one series.
    CountFunctionPoints();
    return std::move(FOut);
  }

 private:
  [[noreturn]] void Fail(const std::string& Message) const {
    // Gives for example "<stdin>:3: y must be a number, found 'x'". Because the function does not
    // return, callers such as Boolean can end with it in place of a result.
    throw EDescriptionError(FLine > 0 ? FName + ":" + std::to_string(FLine) + ": " + Message
                                      : FName + ": " + Message);
  }

  void Version(std::string_view Value) {
    int V = 0;
    auto [Ptr, Ec] = std::from_chars(Value.data(), Value.data() + Value.size(), V);
    // Both tests are needed: from_chars reads "1x" as 1 without an error and merely stops before
    // the x.
    if (Ec != std::errc() || Ptr != Value.data() + Value.size())
      Fail("the version must be a whole number, found " + Quoted(Value));
    if (V != FormatVersion)
      Fail("version " + std::to_string(V) + " is not supported; this vexplot reads version " +
           std::to_string(FormatVersion));
  }

  // ---- keys ----

  // Where a key belongs and how often it may come.
  enum TKeyPlace {
    kpChartOnce,    // a chart setting, given at most once
    kpChartLines,   // a chart text, one line each time
    kpSeriesOnce,   // a setting of the current series, at most once per series
    kpSeriesLines,  // an entry of the current series, any number of times
    kpNewSeries,    // starts a series
  };
  struct TKeyRule {
    std::string_view Key;
    TKeyPlace Place;
    // The member that reads the value. Entry calls it after checking the place, so a reader for a
    // series key can rely on a current series.
    void (TParser::*Read)(std::string_view Value);
  };
  // The one list of keys. Entry takes the names in its message from it too, so a new key needs a
  // row here and a reader.
  static std::span<const TKeyRule> Rules() {
    static constexpr TKeyRule Table[] = {
        {"theme", kpChartOnce, &TParser::ReadTheme},
        {"title", kpChartLines, &TParser::ReadTitle},
        {"foot", kpChartLines, &TParser::ReadFoot},
        {"view3d", kpChartOnce, &TParser::ReadView3D},
        {"legend", kpChartOnce, &TParser::ReadLegend},
        {"gradient", kpChartOnce, &TParser::ReadGradient},
        {"background", kpChartOnce, &TParser::ReadBackground},
        {"x-title", kpChartOnce, &TParser::ReadXTitle},
        {"y-title", kpChartOnce, &TParser::ReadYTitle},
        {"y-log", kpChartOnce, &TParser::ReadYLog},
        {"y-range", kpChartOnce, &TParser::ReadYRange},
        {"series", kpNewSeries, &TParser::ReadSeries},
        {"color", kpSeriesOnce, &TParser::ReadColor},
        {"circled", kpSeriesOnce, &TParser::ReadCircled},
        {"point", kpSeriesLines, &TParser::ReadPoint},
        {"sample-values", kpSeriesOnce, &TParser::ReadSampleValues},
        {"function", kpSeriesOnce, &TParser::ReadFunction},
        {"task", kpSeriesLines, &TParser::ReadTask},
        {"link", kpSeriesLines, &TParser::ReadLink},
        {"arrow", kpSeriesLines, &TParser::ReadArrow},
        {"bubble", kpSeriesLines, &TParser::ReadBubble},
        {"shape", kpSeriesOnce, &TParser::ReadShape},
        {"text", kpSeriesLines, &TParser::ReadShapeText},
        {"time", kpSeriesOnce, &TParser::ReadTime},
    };
    return Table;
  }

  // Checks in this order: the key is known, a series exists if it needs one, and it is not
  // repeated. The value is read after that.
  void Entry(std::string_view Key, std::string_view Value) {
    const TKeyRule* Rule = nullptr;
    for (const TKeyRule& R : Rules())
      if (R.Key == Key) Rule = &R;
    if (!Rule) {
      std::string Known;
      for (const TKeyRule& R : Rules()) Known += (Known.empty() ? "" : ", ") + std::string(R.Key);
      Fail("unknown key " + Quoted(Key) + " (the keys are " + Known + ")");
    }
    if ((Rule->Place == kpSeriesOnce || Rule->Place == kpSeriesLines) && FOut.Series.empty())
      Fail(std::string(Key) + ": comes before any series: line");
    if (Rule->Place == kpChartOnce || Rule->Place == kpSeriesOnce) {
      // Two maps, because a key such as color: may come again in the next series; ReadSeries
      // empties the second one.
      auto& Seen = Rule->Place == kpChartOnce ? FChartKeys : FSeriesKeys;
      auto It = Seen.find(Key);
      if (It != Seen.end())
        Fail(std::string(Key) + " is given twice" + (Rule->Place == kpSeriesOnce ? " for this series" : "") +
             " (first on line " + std::to_string(It->second) + ")");
      Seen.emplace(std::string(Key), FLine);
    }
    (this->*Rule->Read)(Value);
  }

  void ReadTitle(std::string_view Value) { TextLine(FOut.Title, "title", Value); }
  void ReadFoot(std::string_view Value) { TextLine(FOut.Foot, "foot", Value); }
  void ReadView3D(std::string_view Value) { FOut.View3D = Boolean(Value); }
  void ReadBackground(std::string_view Value) { FOut.Background = Color(Value); }
  void ReadXTitle(std::string_view Value) { FOut.XTitle = Text(Value); }
  void ReadYTitle(std::string_view Value) { FOut.YTitle = Text(Value); }
  void ReadColor(std::string_view Value) { FOut.Series.back().Color = Color(Value); }

  void ReadTheme(std::string_view Value) {
    // Empty when the name is not a theme, which the next line tests.
    FOut.Theme = FindChartTheme(Value);
    if (!FOut.Theme) Fail("the themes are " + ThemeNames() + "; found " + Quoted(Value));
  }

  // Only the kinds drawn in a circle have the setting.
  void ReadCircled(std::string_view Value) {
    TDescribedSeries& S = FOut.Series.back();
    if (S.Kind != "pie" && S.Kind != "wind-rose" && S.Kind != "clock")
      Fail("circled: belongs to pie, wind-rose and clock series, not to " + S.Kind);
    S.Circled = Boolean(Value);
  }

  void TextLine(std::vector<std::string>& Lines, const char* What, std::string_view Value) {
    // Shared by the title, the foot and the text of a shape, each with a list of its own. An empty
    // value adds an empty line.
    if (static_cast<int>(Lines.size()) >= MaxTextLines)
      Fail(std::string("the ") + What + " has more than " + std::to_string(MaxTextLines) + " lines");
    Lines.push_back(Text(Value));
  }

  // A logarithmic axis needs both its setting and the values; whichever comes last is checked.
  void ReadYLog(std::string_view Value) {
    FOut.YLogarithmic = Boolean(Value);
    // Noted before the checks, as their messages name this line.
    FYLogLine = FLine;
    if (!FOut.YLogarithmic) return;
    CheckLogRange();
    // Points read so far are tested here; point: lines that follow are tested by ReadPoint.
    // Generated values need no test, as they stay at 1 or above.
    for (const TDescribedSeries& S : FOut.Series)
      for (const TDescribedPoint& P : S.Points) CheckLogPoint(P);
  }

  // ---- values ----

  // A whole value: quoted, or the rest of the line.
  std::string Text(std::string_view Value) {
    // Quotes count just when they open the value: in 5" pipe the quote is an ordinary character.
    // Quoting is how a text keeps blanks at its ends, since unquoted values arrive trimmed.
    if (!Value.empty() && Value.front() == '"') {
      std::string_view Rest = Value;
      std::string Out = QuotedString(Rest);
      if (!Trim(Rest).empty()) Fail("unexpected text after the closing quote: " + Quoted(Trim(Rest)));
      return Out;
    }
    return std::string(Value);
  }

  // Reads a quoted string from the start of S and leaves S after it.
  std::string QuotedString(std::string_view& S) {
    std::string Out;
    // Starts after the opening quote, which the caller has already seen at the start of S.
    size_t I = 1;
    for (; I < S.size(); ++I) {
      char C = S[I];
      if (C == '"') break;
      // A backslash escapes a quote or another backslash and is otherwise kept: "a\n" holds three
      // characters, with no line break.
      if (C == '\\' && I + 1 < S.size() && (S[I + 1] == '"' || S[I + 1] == '\\')) C = S[++I];
      Out += C;
    }
    if (I >= S.size()) Fail("the quoted text has no closing quote");
    // Blanks after the closing quote stay in S, so callers trim before they look at the next
    // character.
    S.remove_prefix(I + 1);
    return Out;
  }

  // The next word of S (up to a space), which leaves S after it.
  static std::string_view Word(std::string_view& S) {
    // At the end of the line the result is an empty word, which Number reports as missing. From 1
    // 20 "Mon" two calls take 1 and 20 and leave the quoted label whole for Text.
    S = Trim(S);
    size_t End = 0;
    while (End < S.size() && !IsSpace(S[End])) ++End;
    std::string_view W = S.substr(0, End);
    S = Trim(S.substr(End));
    return W;
  }

  bool Boolean(std::string_view Value) {
    // Compared exactly, so "Yes" with a capital is refused.
    for (const char* Yes : {"yes", "true", "on", "1"})
      if (Value == Yes) return true;
    for (const char* No : {"no", "false", "off", "0"})
      if (Value == No) return false;
    Fail("expected yes or no, found " + Quoted(Value));
  }

  void ReadLegend(std::string_view Value) {
    static constexpr std::pair<std::string_view, TLegendAlignment> Sides[] = {
        {"left", laLeft}, {"right", laRight}, {"top", laTop}, {"bottom", laBottom}};
    if (Value == "none") {
      // Leaves the alignment as it was, since a hidden legend has no side.
      FOut.LegendVisible = false;
      return;
    }
    for (auto [Name, Side] : Sides)
      if (Value == Name) {
        FOut.LegendAlignment = Side;
        return;
      }
    Fail("the legend stands left, right, top or bottom, or is none; found " + Quoted(Value));
  }

  TColor Color(std::string_view Value) {
    if (Value.empty()) Fail("a colour is missing");
    if (Value.front() == '#') {
      unsigned V = 0;
      auto [Ptr, Ec] = std::from_chars(Value.data() + 1, Value.data() + Value.size(), V, 16);
      // Seven characters with all of them used means exactly six digits; a short form such as #F80
      // is refused.
      if (Value.size() != 7 || Ec != std::errc() || Ptr != Value.data() + Value.size())
        Fail("a colour is #RRGGBB with six hexadecimal digits, found " + Quoted(Value));
      // Red is in the highest of the three bytes and the casts cut off the rest: #FF8000 gives
      // 255, 128, 0.
      return RGB(static_cast<uint8_t>(V >> 16), static_cast<uint8_t>(V >> 8), static_cast<uint8_t>(V));
    }
    // The named colours of the platform, but not the system colours (their values follow the
    // desktop's scheme) nor the markers for "none" and "default".
    std::optional<TColor> Named;
    bool Letters = true;
    // Letters alone are looked up, so a word with a digit or a sign in it goes straight to the
    // message below.
    for (char C : Value) Letters = Letters && ((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'));
    if (Letters) Named = IdentToColor("cl" + std::string(Value));
    // A plain colour uses the lower 24 bits, so a value with anything in its top byte is no fixed
    // colour.
    if (!Named || (static_cast<uint32_t>(*Named) & 0xFF000000u) != 0)
      Fail("unknown colour " + Quoted(Value) + "; use #RRGGBB or a name such as red, navy or silver");
    return *Named;
  }

  double Number(std::string_view Word, std::string_view What) {
    if (Word.empty()) Fail(std::string(What) + " is missing");
    std::string_view Digits = Word;
    // from_chars does not accept a plus sign, so it is taken off first; messages still quote the
    // word as written.
    if (Digits.front() == '+') Digits.remove_prefix(1);
    double V = 0;
    auto [Ptr, Ec] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), V);
    if (Ec == std::errc::result_out_of_range)
      Fail(std::string(What) + " " + Quoted(Word) + " is out of range");
    if (Ec != std::errc() || Ptr != Digits.data() + Digits.size() || Digits.empty())
      Fail(std::string(What) + " must be a number, found " + Quoted(Word));
    // Needed because from_chars also reads "inf" and "nan", which no axis could place.
    if (!std::isfinite(V)) Fail(std::string(What) + " must be a finite number, found " + Quoted(Word));
    return V;
  }

  // A date 2026-03-01 or a date and time 2026-03-01T12:30[:45], as days since the date origin.
  std::optional<TDateTime> Date(std::string_view Word) {
    // Reads one field of fixed width. The sign tests are there because from_chars takes "-1" as a
    // number that fills a field of two.
    auto Part = [&](size_t At, size_t Len, int& Out) {
      if (At + Len > Word.size()) return false;
      auto [Ptr, Ec] = std::from_chars(Word.data() + At, Word.data() + At + Len, Out);
      return Ec == std::errc() && Ptr == Word.data() + At + Len && Word[At] != '-' && Word[At] != '+';
    };
    int Y, M, D, H = 0, Mi = 0, S = 0;
    // No result means that the word does not look like a date, and the caller tries it as a
    // number: 12.5 ends here. Testing the length first keeps the fixed positions inside the word.
    if (Word.size() < 10 || Word[4] != '-' || Word[7] != '-') return std::nullopt;
    if (!Part(0, 4, Y) || !Part(5, 2, M) || !Part(8, 2, D)) return std::nullopt;
    if (Word.size() > 10) {
      // The minutes are required and the seconds optional, so after the date a length of 16 or 19
      // is accepted and nothing between.
      bool Ok = Word[10] == 'T' && Word.size() >= 16 && Word[13] == ':' && Part(11, 2, H) && Part(14, 2, Mi);
      if (Ok && Word.size() > 16)
        Ok = Word.size() == 19 && Word[16] == ':' && Part(17, 2, S);
      else if (Ok)
        Ok = Word.size() == 16;
      if (!Ok)
        Fail("a date and time is written 2026-03-01T12:30 or 2026-03-01T12:30:45, found " + Quoted(Word));
    }
    TDateTime Day = 0, Time = 0;
    // From here on the word has the form of a date, so a wrong one is an error and is not tried as
    // a number: 2026-02-30 is reported as no date.
    if (!TryEncodeDate(Y, M, D, Day)) Fail("there is no date " + Quoted(Word));
    if (!TryEncodeTime(H, Mi, S, 0, Time)) Fail("there is no time of day " + Quoted(Word));
    // Whole days plus a part of a day: 12:30 adds about 0.5208.
    return Day + Time;
  }

  void ReadGradient(std::string_view Value) {
    if (Value == "none") return;
    std::string_view Rest = Value;
    std::string_view A = Word(Rest), B = Word(Rest);
    if (B.empty() || !Rest.empty()) Fail("a gradient is two colours (start and end), or none");
    FOut.Gradient = std::make_pair(Color(A), Color(B));
  }

  void ReadYRange(std::string_view Value) {
    std::string_view Rest = Value;
    // The two are read in the order they are declared, each call to Word taking the next one from
    // Rest.
    double Min = Number(Word(Rest), "the minimum"), Max = Number(Word(Rest), "the maximum");
    if (!Rest.empty()) Fail("y-range is two numbers, minimum and maximum; found more: " + Quoted(Rest));
    // Equal values are refused too, as an axis needs some length.
    if (!(Min < Max)) Fail("the minimum of y-range must be below its maximum");
    FOut.YRange = std::make_pair(Min, Max);
    FYRangeLine = FLine;
    // For a y-log: line that came earlier. When it comes later, ReadYLog makes this check.
    if (FOut.YLogarithmic) CheckLogRange();
  }

  void ReadSeries(std::string_view Value) {
    if (static_cast<int>(FOut.Series.size()) >= MaxSeries)
      Fail("too many series: a description holds at most " + std::to_string(MaxSeries));
    std::string_view Rest = Value;
    std::string_view Kind = Word(Rest);
    if (Kind.empty()) Fail("series: needs a kind (" + KindNames() + ") and a title");
    bool Known = false;
    for (const TSeriesKind& K : KindTable) Known = Known || K.Name == Kind;
    if (!Known) Fail("unknown series kind " + Quoted(Kind) + " (the kinds are " + KindNames() + ")");
    TDescribedSeries S;
    S.Kind = std::string(Kind);
    // The title may be missing and is then empty. It matters when a function names the series as a
    // source.
    S.Title = Text(Rest);
    S.Line = FLine;
    FOut.Series.push_back(std::move(S));
    // A new series starts with none of its single keys used.
    FSeriesKeys.clear();
  }

  static std::string KindNames() {
    std::string Out;
    for (const TSeriesKind& K : KindTable) Out += (Out.empty() ? "" : ", ") + std::string(K.Name);
    return Out;
  }

  void CountPoints(long long More) {
    // Tested before the points are added, so the total stays within the limit. Readers call this
    // before they store anything.
    if (FPoints + More > MaxPoints)
      Fail("too many points: a description holds at most " + std::to_string(MaxPoints) + " in all series");
    FPoints += More;
  }

  void ReadPoint(std::string_view Value) {
    TDescribedSeries& S = FOut.Series.back();
    RefuseForMoreKinds("point");
    CountPoints(1);
    std::string_view Rest = Value;
    std::string_view XWord = Word(Rest), YWord = Word(Rest);
    TDescribedPoint P;
    P.Line = FLine;
    std::optional<TDateTime> When = XWord.empty() ? std::nullopt : Date(XWord);
    bool First = S.Points.empty();
    // The first point decides whether X is a date or a number, and the others have to match, since
    // the chart holds one such setting for all X values of the series.
    if (!First && When.has_value() != S.DateTimeX)
      Fail(std::string("x is ") + (When ? "a date" : "a number") + ", but the series' first point (line " +
           std::to_string(S.Points.front().Line) + ") has " + (S.DateTimeX ? "a date" : "a number"));
    S.DateTimeX = When.has_value();
    P.X = When ? *When : Number(XWord, "x");
    P.Y = Number(YWord, "y");
    P.Label = Text(Rest);
    S.Points.push_back(std::move(P));
    if (FOut.YLogarithmic) CheckLogPoint(S.Points.back());
  }

  void ReadSampleValues(std::string_view Value) {
    TDescribedSeries& S = FOut.Series.back();
    RefuseForMoreKinds("sample-values");
    long long N = 0;
    auto [Ptr, Ec] = std::from_chars(Value.data(), Value.data() + Value.size(), N);
    // A number too large for the type and one merely above the limit get the same message, which
    // would mislead if it said that the value is not a number.
    if (Ec == std::errc::result_out_of_range || (Ec == std::errc() && N > MaxPoints))
      Fail("sample-values " + Quoted(Value) + " is more than a description holds (" +
           std::to_string(MaxPoints) + " points)");
    if (Ec != std::errc() || Ptr != Value.data() + Value.size() || Value.empty())
      Fail("sample-values must be a whole number, found " + Quoted(Value));
    if (N < 1) Fail("sample-values must be at least 1");
    // Generated points draw on the same total as given ones, although none is stored yet:
    // BuildChart makes them.
    CountPoints(N);
    S.SampleValues = static_cast<int>(N);
    S.SampleValuesLine = FLine;
  }

  // function: KIND [PERIOD] SOURCE... where each source is a series title, quoted or one word.
  void ReadFunction(std::string_view Value) {
    RefuseForMoreKinds("function");
    // For example average 3 "North 2025" South gives the kind average, the period 3 and two
    // sources.
    std::string_view Rest = Value;
    std::string_view Kind = Word(Rest);
    if (Kind.empty()) Fail("function: needs a kind (" + FunctionNames() + ") and the titles of its sources");
    if (!FindFunctionKind(Kind))
      Fail("unknown function " + Quoted(Kind) + " (the functions are " + FunctionNames() + ")");
    TDescribedFunction F;
    F.Kind = std::string(Kind);
    F.Line = FLine;
    // A word that begins like a number is the period; a source titled with a number is quoted.
    if (!Rest.empty() && (std::isdigit(static_cast<unsigned char>(Rest.front())) || Rest.front() == '-' ||
                          Rest.front() == '+')) {
      std::string_view P = Word(Rest);
      int V = -1;
      auto [Ptr, Ec] = std::from_chars(P.data(), P.data() + P.size(), V);
      // A sign also leads here, so -1 is reported as a bad period and not looked up as the title
      // of a source.
      if (Ec != std::errc() || Ptr != P.data() + P.size() || V < 0)
        Fail("the period of a function is a whole number of 0 or more, found " + Quoted(P));
      F.Period = V;
    }
    while (!Rest.empty()) {
      if (Rest.front() == '"') {
        F.Sources.push_back(QuotedString(Rest));
        // QuotedString stops right behind the quote. Without the trim, a blank would be taken for
        // the start of an unquoted word and hide a quote that follows it.
        Rest = Trim(Rest);
      } else {
        F.Sources.emplace_back(Word(Rest));
      }
    }
    if (F.Sources.empty()) Fail("function: " + F.Kind + " needs the title of at least one source series");
    // Titles are stored as written. They are looked up after the last line, because a source may
    // be described further down.
    FOut.Series.back().Function = std::move(F);
  }

  static std::string FunctionNames() {
    std::string Out;
    for (const TFunctionKind& K : FunctionTable) Out += (Out.empty() ? "" : ", ") + std::string(K.Name);
    return Out;
  }

  // The index of the one series with that title.
  size_t SourceIndex(const std::string& Title) {
    // Searches to the end instead of stopping at the first match, so that a title used twice is
    // reported and not settled by order.
    size_t Found = FOut.Series.size(), Count = 0;
    for (size_t I = 0; I < FOut.Series.size(); ++I)
      if (FOut.Series[I].Title == Title) {
        Found = I;
        ++Count;
      }
    if (Count == 0) Fail("no series is titled " + Quoted(Title));
    if (Count > 1) Fail("several series are titled " + Quoted(Title) + "; a source needs a title of its own");
    return Found;
  }

  void CheckFunction(const TDescribedSeries& S) {
    FLine = S.Function->Line;
    if (!S.Points.empty() || S.SampleValues > 0)
      Fail("the series " + Quoted(S.Title) +
           " is computed by its function: it takes no point: or sample-values: lines");
    // Finds a series that names itself directly. A loop through other series is left for
    // BuildChart, where linking the sources fails.
    for (const std::string& Title : S.Function->Sources)
      if (&FOut.Series[SourceIndex(Title)] == &S)
        Fail("the series " + Quoted(S.Title) + " cannot be computed from itself");
  }

  // A function series has at most as many points as its first source: counted like given points,
  // so that chains of functions cannot ask for more than a description holds.
  void CountFunctionPoints() {
    const size_t N = FOut.Series.size();
    // Results already found, -1 for not yet known. They keep a long chain from being walked again
    // for every series in it.
    std::vector<long long> Points(N, -1);
    std::vector<bool> Visiting(N, false);
    std::function<long long(size_t)> Estimate = [&](size_t I) -> long long {
      const TDescribedSeries& S = FOut.Series[I];
      // The end of a chain: a series with values of its own counts what it was given and what will
      // be generated for it.
      if (!S.Function) return static_cast<long long>(S.Points.size()) + S.SampleValues;
      if (Points[I] >= 0) return Points[I];
      if (Visiting[I]) return 0;  // a loop: building the chart refuses it
      // Marks the series while its source is being followed. Without the mark a loop of functions
      // would recurse without end.
      Visiting[I] = true;
      long long P = Estimate(SourceIndex(S.Function->Sources.front()));
      Visiting[I] = false;
      return Points[I] = P;
    };
    for (size_t I = 0; I < N; ++I)
      if (FOut.Series[I].Function) {
        // If A has 1000 points, B is computed from A and C from B, then B and C add 1000 each and
        // the total is 3000.
        long long P = Estimate(I);
        FLine = FOut.Series[I].Function->Line;
        if (FPoints + P > MaxPoints)
          Fail("too many points: a description holds at most " + std::to_string(MaxPoints) +
               " in all series (a function series counts as many as its first source)");
        FPoints += P;
      }
  }

  void CheckLogRange() {
    // Testing the minimum is enough, as ReadYRange has made sure that the maximum is above it.
    if (FOut.YRange && FOut.YRange->first <= 0)
      Fail("a logarithmic y axis needs a y-range above 0 (y-range on line " + std::to_string(FYRangeLine) +
           ", y-log on line " + std::to_string(FYLogLine) + ")");
  }

  void CheckLogPoint(const TDescribedPoint& P) {
    if (P.Y > 0) return;
    // The check may run while the y-log: line is being read, but the message has to name the line
    // of the point.
    FLine = P.Line;
    Fail("a logarithmic y axis (y-log on line " + std::to_string(FYLogLine) +
         ") needs values above 0; this point has y = " + FmtFloat(P.Y));
  }

  static std::string FmtFloat(double V) {
    char Buf[32];
    // The shortest text that reads back as the same number, so a message shows 0.1 and not
    // 0.100000.
    auto [Ptr, Ec] = std::to_chars(Buf, Buf + sizeof Buf, V);
    return Ec == std::errc() ? std::string(Buf, Ptr) : std::string("?");
  }

  // ---- the Gantt, arrow, bubble, shape and clock kinds ----

  // A key of these kinds in a series of another kind, or a plain key in one of these.
  static std::string WithArticle(std::string_view Kind) {
    bool Vowel = !Kind.empty() && std::string_view("aeiou").find(Kind.front()) != std::string_view::npos;
    return (Vowel ? "an " : "a ") + std::string(Kind);
  }
  // Readers of keys that belong to one kind call this first, before they count or store anything.
  void RequireKind(std::string_view Kind, std::string_view Key) {
    const TDescribedSeries& S = FOut.Series.back();
    if (S.Kind != Kind)
      Fail(std::string(Key) + ": belongs to " + WithArticle(Kind) + " series; this series is " +
           WithArticle(S.Kind));
  }
  void RefuseForMoreKinds(std::string_view Key) {
    const TDescribedSeries& S = FOut.Series.back();
    std::string_view Own = PointKeyOf(S.Kind);
    // For example, point: in a gantt series is answered with the advice to use task: lines.
    if (!Own.empty())
      Fail(WithArticle(S.Kind) + " series takes " + std::string(Own) + ": lines, not " + std::string(Key) +
           ":");
  }

  // An x value of the current series: a date or a number, the same kind for all of them.
  double XValue(std::string_view Word, const char* What) {
    TDescribedSeries& S = FOut.Series.back();
    std::optional<TDateTime> When = Word.empty() ? std::nullopt : Date(Word);
    // The first line of a series may hold two x values, and its point is not stored until both are
    // read. The flag tells the second that the kind is already set; without it, a start given as a
    // date and an end given as a number would pass.
    if (S.Points.empty() && !FXKindSet) {
      S.DateTimeX = When.has_value();
      FXKindSet = true;
    } else if (When.has_value() != S.DateTimeX) {
      Fail(std::string(What) + " is " + (When ? "a date" : "a number") +
           ", but the x values of this series are " + (S.DateTimeX ? "dates" : "numbers"));
    }
    return When ? *When : Number(Word, What);
  }

  // A point of a task:, arrow: or bubble: line; AddMorePoint takes the rest of the line as its label.
  TDescribedPoint MorePoint() {
    CountPoints(1);
    TDescribedPoint P;
    P.Line = FLine;
    return P;
  }
  void AddMorePoint(TDescribedPoint P, std::string_view Rest) {
    P.Label = Text(Rest);
    FOut.Series.back().Points.push_back(std::move(P));
    // From here on the stored point shows that the kind is set. A line that fails does not get
    // here, but it also ends the parsing.
    FXKindSet = false;
  }

  void ReadTask(std::string_view Value) {
    RequireKind("gantt", "task");
    std::string_view Rest = Value;
    TDescribedPoint P = MorePoint();
    P.X = XValue(Word(Rest), "start");
    // The order on the line is start, end, row, label. The end has no field of its own in a point
    // and is kept as the first value of More.
    P.More = {XValue(Word(Rest), "end")};
    P.Y = Number(Word(Rest), "the row");
    AddMorePoint(std::move(P), Rest);
  }

  void ReadLink(std::string_view Value) {
    RequireKind("gantt", "link");
    std::string_view Rest = Value;
    auto TaskNumber = [&](const char* What) {
      std::string_view W = Word(Rest);
      int N = 0;
      auto [Ptr, Ec] = std::from_chars(W.data(), W.data() + W.size(), N);
      if (W.empty() || Ec != std::errc() || Ptr != W.data() + W.size() || N < 1)
        Fail(std::string("link: the ") + What + " task is a task number from 1, found " + Quoted(W));
      return N;
    };
    // Numbers count the task: lines of this series from 1. Whether such tasks exist is checked at
    // the end, so a link may stand before its tasks.
    TDescribedLink L;
    L.From = TaskNumber("first");
    L.To = TaskNumber("next");
    L.Line = FLine;
    if (!Rest.empty()) Fail("link: takes two task numbers; found more: " + Quoted(Rest));
    FOut.Series.back().More.Links.push_back(L);
  }

  void ReadArrow(std::string_view Value) {
    RequireKind("arrow", "arrow");
    std::string_view Rest = Value;
    TDescribedPoint P = MorePoint();
    P.X = XValue(Word(Rest), "x0");
    P.Y = Number(Word(Rest), "y0");
    // Read into a variable first because the words have to be taken in order: x1, then y1.
    double X1 = XValue(Word(Rest), "x1");
    P.More = {X1, Number(Word(Rest), "y1")};
    AddMorePoint(std::move(P), Rest);
  }

  void ReadBubble(std::string_view Value) {
    RequireKind("bubble", "bubble");
    std::string_view Rest = Value;
    TDescribedPoint P = MorePoint();
    P.X = XValue(Word(Rest), "x");
    P.Y = Number(Word(Rest), "y");
    double R = Number(Word(Rest), "the radius");
    // Zero is allowed; a negative radius is refused here, where its line is known.
    if (R < 0) Fail("the radius of a bubble is 0 or more, found " + FmtFloat(R));
    P.More = {R};
    AddMorePoint(std::move(P), Rest);
  }

  void ReadShape(std::string_view Value) {
    RequireKind("shape", "shape");
    std::string_view Rest = Value;
    std::string_view Style = Word(Rest);
    bool Known = false;
    std::string Names;
    for (std::string_view N : ShapeStyleNames) {
      Known = Known || N == Style;
      Names += (Names.empty() ? "" : ", ") + std::string(N);
    }
    if (!Known) Fail("unknown shape " + Quoted(Style) + " (the shapes are " + Names + ")");
    // The two corners count as two points of the total.
    CountPoints(2);
    TDescribedPoint A, B;
    A.Line = B.Line = FLine;
    // Corners are read as plain numbers, so a date is refused here.
    A.X = Number(Word(Rest), "x0");
    A.Y = Number(Word(Rest), "y0");
    B.X = Number(Word(Rest), "x1");
    B.Y = Number(Word(Rest), "y1");
    if (!Rest.empty()) Fail("shape: takes a style and four numbers; found more: " + Quoted(Rest));
    TDescribedSeries& S = FOut.Series.back();
    S.More.ShapeStyle = std::string(Style);
    // The key is allowed once per series, so a shape has exactly these two points, which
    // AddMoreSeriesPoints takes as its corners.
    S.Points = {A, B};
  }

  void ReadShapeText(std::string_view Value) {
    RequireKind("shape", "text");
    TextLine(FOut.Series.back().More.Text, "text of the shape", Value);
  }

  void ReadTime(std::string_view Value) {
    RequireKind("clock", "time");
    TDescribedSeries& S = FOut.Series.back();
    if (Value == "now") {
      // No time is stored. BuildChart then installs no handler that would give the clock a fixed
      // one.
      S.More.TimeNow = true;
      return;
    }
    int H = -1, M = -1, Sec = 0;
    auto Part = [&](std::string_view W, int& Out) {
      auto [Ptr, Ec] = std::from_chars(W.data(), W.data() + W.size(), Out);
      // Exactly two digits, so 9:30 has to be written 09:30. The ranges are left to TryEncodeTime,
      // which refuses 24:00.
      return W.size() == 2 && Ec == std::errc() && Ptr == W.data() + W.size();
    };
    // The lengths are tested before the characters at fixed positions, so a short value is not
    // read past its end.
    bool Ok = (Value.size() == 5 || (Value.size() == 8 && Value[5] == ':')) && Value[2] == ':' &&
              Part(Value.substr(0, 2), H) && Part(Value.substr(3, 2), M) &&
              (Value.size() == 5 || Part(Value.substr(6, 2), Sec));
    TDateTime T = 0;
    if (!Ok || !TryEncodeTime(H, M, Sec, 0, T))
      Fail("a clock's time is HH:MM or HH:MM:SS (00:00 to 23:59:59), or now; found " + Quoted(Value));
    S.More.Time = T;
  }

  // What each of these kinds needs before it can be drawn; false for the other kinds, which the
  // general checks take.
  bool CheckMoreSeries(const TDescribedSeries& S) {
    FLine = S.Line;
    std::string_view Own = PointKeyOf(S.Kind);
    if (Own.empty()) return false;
    if (S.Kind == "clock") {
      // A clock has no points, so its time is what has to be present.
      if (!S.More.Time && !S.More.TimeNow)
        Fail("the clock " + Quoted(S.Title) + " needs a time: line (HH:MM, HH:MM:SS or now)");
      return true;
    }
    if (S.Points.empty())
      Fail("the " + S.Kind + " series " + Quoted(S.Title) + " has no points (give " + std::string(Own) +
           ": lines)");
    for (const TDescribedLink& L : S.More.Links) {
      FLine = L.Line;
      const int N = static_cast<int>(S.Points.size());
      // Both ends are already known to be 1 or more. With 3 tasks a link from 2 to 5 fails here
      // and names task 5.
      if (L.From > N || L.To > N)
        Fail("link: the series " + Quoted(S.Title) + " has " + std::to_string(N) + " tasks, no task " +
             std::to_string(std::max(L.From, L.To)));
    }
    return true;
  }

  bool FXKindSet = false;  // while one line reads several x values

  std::string_view FText;
  const std::string& FName;
  int FLine = 0;
  int FYLogLine = 0;
  int FYRangeLine = 0;
  long long FPoints = 0;
  // std::less<> lets find take a string_view without making a string for every lookup.
  std::map<std::string, int, std::less<>> FChartKeys;   // single chart keys: the line each was given on
  std::map<std::string, int, std::less<>> FSeriesKeys;  // the same for the current series
  TChartDescription FOut;
};

// Generated points: a random walk between 1 and 1000 at positions 0, 1, 2 ... (X, or Y for
// horizontal bars, whose values are X), the same on every run for the same seed, so that a
// description always gives the same picture. (The series' own sample values start from the
// clock.) Never 0 or below, so they suit a logarithmic axis too.
void AddGeneratedValues(TChartSeries& S, int Count, uint32_t Seed) {
  // Sets the generator's shared state, so what was drawn from it earlier, for another series or
  // elsewhere, has no effect on these values.
  RandSeed() = Seed;
  // Random(800) gives 0 to 799, so the walk starts between 100 and 899.
  double Value = 100 + Random(800);
  std::vector<double> Positions(static_cast<size_t>(Count)), Values(static_cast<size_t>(Count));
  for (size_t I = 0; I < Positions.size(); ++I) {
    // A step is between -50 and 50. At 980 a step of 40 would reach 1020 and is held at 1000.
    Value = std::clamp(Value + Random(101) - 50, 1.0, 1000.0);
    Positions[I] = static_cast<double>(I);
    Values[I] = Value;
  }
  // Series whose values lie along X, such as horizontal bars, take the positions as Y.
  if (S.IsYMandatory())
    S.AddXY(Positions, Values);
  else
    S.AddXY(Values, Positions);
}

// Adds the points of the Gantt, arrow, bubble, shape and clock kinds; false for the other kinds,
// whose points are plain.
bool AddMoreSeriesPoints(const TDescribedSeries& D, TChartSeries& S) {
  if (auto* G = dynamic_cast<TGanttSeries*>(&S)) {
    // The starts are the X values, which BuildChart marks as dates or numbers itself; the list of
    // ends needs its own mark.
    G->EndValues()->SetDateTime(D.DateTimeX);
    // Tasks are kept in the order of their starts: added in that order, each takes its final place,
    // which the links' task numbers (in the order of the lines) are mapped to.
    std::vector<size_t> Order(D.Points.size());
    for (size_t I = 0; I < Order.size(); ++I) Order[I] = I;
    // A stable sort, so tasks with the same start stay in the order of their lines.
    std::stable_sort(Order.begin(), Order.end(),
                     [&](size_t A, size_t B) { return D.Points[A].X < D.Points[B].X; });
    std::vector<int> IndexOf(D.Points.size());
    for (size_t K = 0; K < Order.size(); ++K) {
      const TDescribedPoint& P = D.Points[Order[K]];
      IndexOf[Order[K]] = G->AddGanttTask(P.X, P.More.at(0), P.Y, P.Label);
    }
    for (const TDescribedLink& L : D.More.Links)
      G->NextTask()->SetValue(IndexOf.at(static_cast<size_t>(L.From - 1)),
                              IndexOf.at(static_cast<size_t>(L.To - 1)));
    return true;
  }
  if (auto* A = dynamic_cast<TArrowSeries*>(&S)) {
    A->EndXValues()->SetDateTime(D.DateTimeX);
    for (const TDescribedPoint& P : D.Points) A->AddArrowPoint(P.X, P.Y, P.More.at(0), P.More.at(1), P.Label);
    return true;
  }
  if (auto* B = dynamic_cast<TBubbleSeries*>(&S)) {
    for (const TDescribedPoint& P : D.Points) B->AddBubblePoint(P.X, P.Y, P.More.at(0), P.Label);
    return true;
  }
  if (auto* Shape = dynamic_cast<TChartShape*>(&S)) {
    for (size_t K = 0; K < std::size(ShapeStyleNames); ++K)
      if (ShapeStyleNames[K] == D.More.ShapeStyle) Shape->SetStyle(static_cast<TChartShapeStyle>(K));
    Shape->SetX0(D.Points.at(0).X);
    Shape->SetY0(D.Points.at(0).Y);
    Shape->SetX1(D.Points.at(1).X);
    Shape->SetY1(D.Points.at(1).Y);
    Shape->SetText(D.More.Text);
    return true;
  }
  if (auto* C = dynamic_cast<TClockSeries*>(&S)) {
    // The time is copied into the handler, which may be called long after the description is gone.
    // For "now" there is no handler.
    if (D.More.Time) C->OnGetTime = [T = *D.More.Time](TClockSeries*, TDateTime& Time) { Time = T; };
    return true;
  }
  return false;
}

bool HasBinaryBytes(std::string_view Text) {
  // A text description holds no control characters other than tab, line feed and carriage return.
  for (char C : Text.substr(0, std::min<size_t>(Text.size(), 4096))) {
    // As a signed char, a byte of a UTF-8 character would be negative and pass for a control
    // character.
    auto U = static_cast<unsigned char>(C);
    if (U < 0x20 && C != '\t' && C != '\n' && C != '\r') return true;
  }
  return false;
}

}  // namespace

std::span<const TSeriesKind> SeriesKinds() {
  // The table lasts as long as the program, so the span may be kept.
  return KindTable;
}

bool IsChartDescription(std::string_view Text) {
  if (Text.size() >= 3 && Text.substr(0, 3) == "\xEF\xBB\xBF") Text.remove_prefix(3);  // a UTF-8 mark
  // Looks at the first 4096 bytes, enough to turn away other file types early. The parser checks
  // every line for control characters later.
  if (HasBinaryBytes(Text)) return false;
  bool Found = false;
  ForEachLine(Text, [&](int, std::string_view Line) {
    if (Line.size() > MaxLineLength) return false;
    if (IsSkipped(Line)) return true;
    std::string_view Key, Value;
    Found = SplitKey(Line, Key, Value) && Key == Signature;
    // The first line that is neither blank nor a comment decides. The version is not looked at, so
    // a description of another version is still recognised and gets the parser's message about it.
    return false;
  });
  return Found;
}

TChartDescription ParseChartDescription(std::string_view Text, const std::string& Name) {
  // Left in place, the mark would become part of the first key, which would then not match the
  // signature.
  if (Text.size() >= 3 && Text.substr(0, 3) == "\xEF\xBB\xBF") Text.remove_prefix(3);
  if (Text.size() > MaxDescriptionBytes)
    throw EDescriptionError(Name + ": too large for a chart description (more than " +
                            std::to_string(MaxDescriptionBytes / (1024 * 1024)) + " MiB)");
  return TParser(Text, Name).Run();
}

namespace {

// Reads at most MaxDescriptionBytes + 1 bytes: one more than a description may hold tells a file
// that is too large without reading it all.
std::string ReadLimited(std::FILE* In, const std::string& Name) {
  std::string Text(MaxDescriptionBytes + 1, '\0');
  size_t Got = 0;
  while (Got < Text.size()) {
    // fread may deliver less than asked for, so reading goes on until nothing comes. That means
    // the end or an error, which ferror tells apart afterwards.
    size_t N = std::fread(Text.data() + Got, 1, Text.size() - Got, In);
    Got += N;
    if (N == 0) break;
  }
  if (std::ferror(In)) throw EToolError("cannot read " + Name + ": " + std::strerror(errno));
  Text.resize(Got);
  return Text;
}

}  // namespace

// Throws EToolError when the input cannot be read or is no description, and EDescriptionError when
// a description has a mistake in it.
TChartDescription LoadChartDescription(const std::string& Path) {
  std::string Name = Path, Text;
  if (Path == StandardInputName) {
    Name = "<stdin>";
    Text = ReadLimited(stdin, Name);
  } else {
    namespace fs = std::filesystem;
    std::error_code Ec;
    fs::file_status St = fs::status(Path, Ec);
    if (!fs::exists(St)) throw EToolError("cannot read " + Path + ": no such file");
    // On Linux fopen opens a folder for reading and the failure comes with the first read, so
    // folders are told apart beforehand.
    if (fs::is_directory(St)) throw EToolError("cannot read " + Path + ": it is a folder");
    // Closes the file on every way out, including an exception from ReadLimited.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> In(std::fopen(Path.c_str(), "rb"), std::fclose);
    if (!In) throw EToolError("cannot read " + Path + ": " + std::strerror(errno));
    Text = ReadLimited(In.get(), Name);
  }
  // Removed before the test for empty text, so that a file holding nothing but the mark counts as
  // empty.
  if (Text.size() >= 3 && Text.compare(0, 3, "\xEF\xBB\xBF") == 0) Text.erase(0, 3);  // a UTF-8 mark
  if (Text.empty())
    throw EToolError(Name + " is empty; a chart description begins with the line \"vexplot-chart: 1\"");
  // Blank lines and comments only: the parser says the description is empty.
  bool Blank = true;
  // The value assigned also tells ForEachLine whether to go on, so the search stops at the first
  // line with content.
  ForEachLine(Text, [&](int, std::string_view Line) { return Blank = IsSkipped(Line); });
  if (!Blank && !IsChartDescription(Text))
    throw EToolError(
        Name +
        " is neither a chart description nor a chart file (a chart description begins with the "
        "line \"vexplot-chart: 1\", a chart file with the bytes 60 30; see vexplot render --help)");
  return ParseChartDescription(Text, Name);
}

void BuildChart(const TChartDescription& D, TChart& Chart, const std::string& Name) {
  // The theme comes first, so that the settings of the description below replace what it chose.
  if (D.Theme) ApplyChartTheme(Chart, *D.Theme);
  Chart.SetView3D(D.View3D);
  Chart.Title()->SetText(D.Title);
  Chart.Foot()->SetText(D.Foot);
  Chart.Legend()->SetVisible(D.LegendVisible);
  Chart.Legend()->SetAlignment(D.LegendAlignment);
  if (D.Gradient) {
    Chart.Gradient()->SetVisible(true);
    Chart.Gradient()->SetStartColor(D.Gradient->first);
    Chart.Gradient()->SetEndColor(D.Gradient->second);
  }
  if (D.Background) Chart.SetBackColor(*D.Background);
  Chart.BottomAxis()->Title()->SetCaption(D.XTitle);
  Chart.LeftAxis()->Title()->SetCaption(D.YTitle);
  std::vector<TChartSeries*> Made;
  for (const TDescribedSeries& DS : D.Series) {
    const TSeriesKind* Kind = nullptr;
    for (const TSeriesKind& K : KindTable)
      if (K.Name == DS.Kind) Kind = &K;
    if (!Kind)
      throw EDescriptionError(Name + ":" + std::to_string(DS.Line) + ": unknown series kind '" + DS.Kind +
                              "'");
    // Owned here until the chart has it, so that an exception before that point still frees the
    // series.
    std::unique_ptr<TChartSeries> Owned = Kind->Create();
    TChartSeries* S = Owned.get();
    S->SetTitle(DS.Title);
    if (DS.Color) S->SetSeriesColor(*DS.Color);
    // Before the chart has it: in a chart the setting would pass to every series of its kind.
    if (auto* Round = dynamic_cast<TCircledSeries*>(S); Round && DS.Circled) Round->SetCircled(*DS.Circled);
    S->SetParentChart(&Chart);
    Owned.release();  // the chart frees it from here on
    S->XValues()->SetDateTime(DS.DateTimeX);
    if (D.Theme) ApplySeriesTheme(*S, *D.Theme);
    if (DS.SampleValues > 0)
      AddGeneratedValues(*S, DS.SampleValues, static_cast<uint32_t>(&DS - D.Series.data()) + 1);
    // Points given after sample-values follow the generated ones.
    if (!AddMoreSeriesPoints(DS, *S)) {
      std::vector<double> Xs, Ys;
      std::vector<std::string> Labels;
      for (const TDescribedPoint& P : DS.Points) {
        Xs.push_back(P.X);
        Ys.push_back(P.Y);
        Labels.push_back(P.Label);
      }
      S->AddXY(Xs, Ys, Labels);
    }
    Made.push_back(S);
  }
  // Functions are linked once every series exists: a source may be described after its user.
  for (size_t I = 0; I < D.Series.size(); ++I) {
    const TDescribedSeries& DS = D.Series[I];
    if (!DS.Function) continue;
    const TDescribedFunction& F = *DS.Function;
    auto Fail = [&](const std::string& Message) {
      throw EDescriptionError(Name + ":" + std::to_string(F.Line) + ": " + Message);
    };
    const TFunctionKind* Kind = FindFunctionKind(F.Kind);
    if (!Kind) Fail("unknown function '" + F.Kind + "'");
    TChartSeries* S = Made[I];
    // The period is set before any source is joined, so whatever joining one computes already uses
    // it.
    NewFunctionForSeries(S, &Kind->Class())->SetPeriod(F.Period);
    for (size_t K = 0; K < F.Sources.size(); ++K) {
      // Takes the first match; for a parsed description the parser has made sure that there is
      // just one.
      auto It = std::find_if(D.Series.begin(), D.Series.end(),
                             [&](const TDescribedSeries& Other) { return Other.Title == F.Sources[K]; });
      if (It == D.Series.end()) Fail("no series is titled '" + F.Sources[K] + "'");
      TChartSeries* Source = Made[static_cast<size_t>(It - D.Series.begin())];
      try {
        if (K == 0)
          S->SetDataSource(Source);
        else
          S->AddDataSource(Source);
      } catch (const ChartException& E) {
        Fail("'" + DS.Title + "' cannot be computed from '" + F.Sources[K] + "': " + E.Message());
      }
    }
    // With several sources the result is computed again once the last has joined, so that it takes
    // all of them in.
    if (F.Sources.size() > 1) S->RecalcFromSource();
  }
  // Set before the logarithmic scale; for a parsed description with y-log, CheckLogRange has
  // ensured a minimum above 0.
  if (D.YRange) Chart.LeftAxis()->SetMinMax(D.YRange->first, D.YRange->second);
  if (D.YLogarithmic) {
    // The given points were checked; computed ones (a difference) may still fall to 0 or below.
    try {
      Chart.LeftAxis()->SetLogarithmic(true);
    } catch (const AxisException& E) {
      // No line number here: the values come from a computation, not from one line of the text.
      throw EDescriptionError(Name + ": y-log: the computed values do not suit a logarithmic axis (" +
                              E.Message() + ")");
    }
    UseLogarithmicLabels(Chart, Chart.LeftAxis());
  }
}

}  // namespace vex::tool
