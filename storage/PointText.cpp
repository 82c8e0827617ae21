/*
 * Writes and reads the points of a series as lines of text. Each series gets one section: a first
 * line with its name, class, count and columns, one line a point, then "end". WritePointText takes
 * its columns from PointBlockFlags, as the binary block does, and gathers the text in a buffer
 * that it flushes at the end. The reader walks one text held in memory, its position and line
 * number shared by all its methods, so ReadSection must be called for the series in the order of
 * their sections. Values and labels have their own pairs of functions, each parser taking back
 * what its writer produces.
 */
#include "storage/PointText_p.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/ValueList.h"
#include "platform/classes/ObjectText.h"
#include "platform/rtl/SysUtils.h"
#include "storage/ChartFile.h"
#include "storage/PointBlocks_p.h"

namespace vex::storage {
namespace {

// The one NaN, with either sign, that has a short text ("nan", "-nan"); PutDouble spells out the
// bits of others.
constexpr uint64_t kQuietNaN = 0x7FF8000000000000ull;
constexpr uint64_t kSignBit = 0x8000000000000000ull;
// Output is gathered in chunks of this size before it goes to the stream.
constexpr size_t kChunkBytes = 256 * 1024;
// The longest text of one value: "-" and 17 digits, a point and an exponent, or a NaN's bits.
constexpr size_t kMaxDoubleText = 32;
// Points go to the series a chunk at a time through the whole-array add (see ReadSection).
constexpr size_t kAddChunk = 1 << 16;

// Writes V at At and returns the end of the text, with no terminating zero. The caller provides
// kMaxDoubleText bytes: -1.7976931348623157e+308 takes 24 of them, a NaN's bits 6 + 16 + 1 = 23.
char* PutDouble(char* At, double V) {
  const uint64_t Bits = std::bit_cast<uint64_t>(V);
  if (std::isnan(V)) {
    const uint64_t Magnitude = Bits & ~kSignBit;
    if (Magnitude == kQuietNaN) {
      const char* T = (Bits & kSignBit) ? "-nan" : "nan";
      const size_t N = std::strlen(T);
      std::memcpy(At, T, N);
      return At + N;
    }
    // Another payload or a signalling NaN: its bits, so that it comes back as it was.
    std::memcpy(At, "nan(0x", 6);
    At += 6;
    static constexpr char Hex[] = "0123456789abcdef";
    // Sixteen digits, high one first, with the sign bit among them. That is why this form has no
    // leading "-" and why ParseDoubleText can insist on its exact length.
    for (int Shift = 60; Shift >= 0; Shift -= 4) *At++ = Hex[(Bits >> Shift) & 0xF];
    *At++ = ')';
    return At;
  }
  // Shortest round trip; infinities come out as inf and -inf, negative zero as -0.
  return std::to_chars(At, At + kMaxDoubleText, V).ptr;
}

bool IsSpace(char C) {
  return C == ' ' || C == '\t';
}

// Length of the valid UTF-8 sequence at S[I] (0 when there is none: a stray or bad byte).
size_t Utf8SequenceAt(std::string_view S, size_t I) {
  const auto B = static_cast<uint8_t>(S[I]);
  size_t Len;
  // The smallest code that needs Len bytes; a smaller one is an overlong form and is refused, as
  // C0 80 is, which would decode to 0.
  uint32_t Min;
  if (B < 0x80) return 1;
  if ((B & 0xE0) == 0xC0) {
    Len = 2;
    Min = 0x80;
  } else if ((B & 0xF0) == 0xE0) {
    Len = 3;
    Min = 0x800;
  } else if ((B & 0xF8) == 0xF0) {
    Len = 4;
    Min = 0x10000;
  } else {
    return 0;
  }
  if (I + Len > S.size()) return 0;
  // Keeps the payload bits of the lead byte: five, four or three for a length of 2, 3 or 4. E2 82
  // AC starts with 2, becomes 0x82 after the second byte and 0x20AC after the third.
  uint32_t Code = B & (0x7F >> Len);
  for (size_t K = 1; K < Len; ++K) {
    const auto C = static_cast<uint8_t>(S[I + K]);
    if ((C & 0xC0) != 0x80) return 0;
    Code = (Code << 6) | (C & 0x3F);
  }
  // Overlong forms, surrogates and codes past the end of Unicode count as invalid, so QuoteLabel
  // escapes their bytes.
  if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return 0;
  return Len;
}

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Gathers text before it goes to the stream. Room gives a pointer to write through, and Done must
// follow with the end of what was written. A later Room may flush or reallocate, so older pointers
// are then invalid. There is no flush on destruction: the last text reaches the stream only
// through Flush.
class TTextOutput {
 public:
  explicit TTextOutput(TStream& S) : FStream(S) {}
  // Room for N more bytes at End().
  char* Room(size_t N) {
    if (FLen + N > FBuf.size()) {
      Flush();
      // The buffer was just flushed, so growing it for an oversized request has no pending text to
      // keep.
      if (N > FBuf.size()) FBuf.resize(std::max(N, kChunkBytes));
    }
    return FBuf.data() + FLen;
  }
  void Done(char* End) { FLen = static_cast<size_t>(End - FBuf.data()); }
  void Append(std::string_view S) {
    char* P = Room(S.size());
    std::memcpy(P, S.data(), S.size());
    Done(P + S.size());
  }
  void Flush() {
    if (FLen) FStream.WriteBuffer(FBuf.data(), FLen);
    FLen = 0;
  }

 private:
  TStream& FStream;
  // Sized and not merely reserved, since callers write through raw pointers into it.
  std::vector<char> FBuf = std::vector<char>(kChunkBytes);
  size_t FLen = 0;
};

// The series' name and class as the component text shows them.
std::string SectionName(const std::string& Name, const std::string& ClassName) {
  // Without a name there is no colon either; ReadSection uses the colon to tell a name from a
  // class.
  return Name.empty() ? ClassName : Name + ": " + ClassName;
}

}  // namespace

// ---- values and labels ----------------------------------------------------------------------------

std::string DoubleText(double Value) {
  char Buf[kMaxDoubleText];
  return std::string(Buf, PutDouble(Buf, Value));
}

// The whole of T must be a number, with no "+" and no spaces. Value may have been overwritten even
// when the result is false.
bool ParseDoubleText(std::string_view T, double& Value) {
  if (T.empty()) return false;
  const bool Negative = T[0] == '-';
  std::string_view Body = Negative ? T.substr(1) : T;
  if (Body == "inf") {
    Value = Negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  if (Body == "nan") {
    Value = std::bit_cast<double>(kQuietNaN | (Negative ? kSignBit : 0));
    return true;
  }
  // The hex digits are at 6 to 21. A "-" in front is refused, as the sign is part of the bits.
  if (!Negative && Body.size() == 6 + 16 + 1 && Body.starts_with("nan(0x") && Body.back() == ')') {
    uint64_t Bits = 0;
    for (size_t I = 6; I < 22; ++I) {
      const int D = HexDigit(Body[I]);
      if (D < 0) return false;
      Bits = (Bits << 4) | static_cast<uint64_t>(D);
    }
    Value = std::bit_cast<double>(Bits);
    // Bits that are no NaN are refused: nan(0x3ff0000000000000) would be 1, which has its decimal
    // text.
    return std::isnan(Value);
  }
  // Only digits, sign, point and exponent go to from_chars: it would also take "infinity" and
  // "nan(...)" in its own ways.
  if (Body.empty() || !((Body[0] >= '0' && Body[0] <= '9') || Body[0] == '.')) return false;
  // Parses T with its sign rather than Body, so that "-0" comes back as negative zero.
  const auto [End, Ec] = std::from_chars(T.data(), T.data() + T.size(), Value);
  // Out-of-range decimals are refused rather than silently turned into inf or 0.
  return Ec == std::errc() && End == T.data() + T.size();
}

// The result holds no raw line end or control byte, so a label cannot break its point line.
// ParseLabelText gives the same bytes back, also for a label that is not valid UTF-8.
std::string QuoteLabel(std::string_view L) {
  std::string Out;
  Out.reserve(L.size() + 2);
  Out += '"';
  for (size_t I = 0; I < L.size();) {
    const char C = L[I];
    const auto U = static_cast<uint8_t>(C);
    if (C == '"' || C == '\\') {
      Out += '\\';
      Out += C;
      ++I;
    } else if (C == '\n') {
      Out += "\\n";
      ++I;
    } else if (C == '\r') {
      Out += "\\r";
      ++I;
    } else if (C == '\t') {
      Out += "\\t";
      ++I;
    } else if (const size_t N = Utf8SequenceAt(L, I); U >= 0x20 && U != 0x7F && N > 0) {
      Out.append(L.substr(I, N));
      I += N;
    } else {
      // Only one byte is escaped before looking again: C3 28 becomes \xC3 followed by a plain "(",
      // since 28 is valid by itself.
      static constexpr char Hex[] = "0123456789ABCDEF";
      Out += "\\x";
      Out += Hex[U >> 4];
      Out += Hex[U & 0xF];
      ++I;
    }
  }
  Out += '"';
  return Out;
}

// T starts at the opening quote and may run on past the closing one. Used, the length taken
// including both quotes, is set only on success; on failure Error is set and Label may hold the
// part read so far.
bool ParseLabelText(std::string_view T, std::string& Label, size_t& Used, std::string& Error) {
  Label.clear();
  if (T.empty() || T[0] != '"') {
    Error = "a label in double quotes expected";
    return false;
  }
  size_t I = 1;
  while (true) {
    if (I >= T.size()) {
      Error = "unterminated label";
      return false;
    }
    const char C = T[I];
    if (C == '"') break;
    if (static_cast<uint8_t>(C) < 0x20) {
      Error = "a control character in a label (write it as \\xHH)";
      return false;
    }
    if (C != '\\') {
      Label += C;
      ++I;
      continue;
    }
    if (I + 1 >= T.size()) {
      Error = "unterminated label";
      return false;
    }
    const char E = T[I + 1];
    I += 2;
    switch (E) {
      case '"':
      case '\\':
        Label += E;
        break;
      case 'n':
        Label += '\n';
        break;
      case 'r':
        Label += '\r';
        break;
      case 't':
        Label += '\t';
        break;
      case 'x': {
        // A digit past the end of the text counts as a bad one. \x41 gives 4 * 16 + 1 = 65, an
        // "A".
        const int Hi = I < T.size() ? HexDigit(T[I]) : -1;
        const int Lo = I + 1 < T.size() ? HexDigit(T[I + 1]) : -1;
        if (Hi < 0 || Lo < 0) {
          Error = "\\x needs two hexadecimal digits";
          return false;
        }
        Label += static_cast<char>(Hi * 16 + Lo);
        I += 2;
        break;
      }
      default:
        Error = std::string("unknown escape \\") + E + " in a label";
        return false;
    }
  }
  // The limit is on the decoded bytes, as in the binary form: 255 bytes written as \xHH take 1020
  // characters and still pass.
  if (Label.size() > kMaxLabelBytes) {
    Error = "a label longer than " + std::to_string(kMaxLabelBytes) + " bytes";
    return false;
  }
  Used = I + 1;
  return true;
}

// ---- writing ----------------------------------------------------------------------------------------

void WritePointText(const TChartSeries& S, TStream& Stream) {
  const uint8_t Flags = PointBlockFlags(S);
  const int N = S.Count();
  const bool HasPos = Flags & kPointsHavePositions, HasColor = Flags & kPointsHaveColors,
             HasLabel = Flags & kPointsHaveLabels;
  // The first two lists are the positions and the values; extra lists start at index 2.
  const size_t Extras = S.ValueLists().size() - 2;
  TTextOutput Out(Stream);
  // Gives a line such as "points A: TB count 2 positions labels extras 1", whose points then read
  // like: 0.5 12 "x" 3. The columns keep the order position, value, colour, label, extras.
  std::string Head = "points " + SectionName(S.Name(), S.ClassName()) + " count " + std::to_string(N);
  if (HasPos) Head += " positions";
  if (HasColor) Head += " colors";
  if (HasLabel) Head += " labels";
  if (Extras) Head += " extras " + std::to_string(Extras);
  Out.Append(Head + "\n");
  // Stored values, before the multipliers, as in the binary form.
  std::span<const double> Pos = S.PositionValueList()->RawValues();
  std::span<const double> Val = S.MandatoryValueList()->RawValues();
  std::vector<std::span<const double>> Extra;
  for (size_t K = 2; K < S.ValueLists().size(); ++K) Extra.push_back(S.ValueLists()[K]->RawValues());
  // Indent, values with their spaces, the colour, the line end; the label is added on its own.
  const size_t Fixed = 2 + (2 + Extras) * (kMaxDoubleText + 1) + 10 + 1;
  for (int I = 0; I < N; ++I) {
    const size_t U = static_cast<size_t>(I);
    // Room for the line is claimed once, so the writes through P below need no checks of their
    // own.
    char* P = Out.Room(Fixed);
    *P++ = ' ';
    *P++ = ' ';
    if (HasPos) {
      P = PutDouble(P, Pos[U]);
      *P++ = ' ';
    }
    P = PutDouble(P, Val[U]);
    if (HasColor) {
      static constexpr char Hex[] = "0123456789ABCDEF";
      const uint32_t C = static_cast<uint32_t>(S.GetValueColor(I));
      *P++ = ' ';
      *P++ = '$';
      for (int Shift = 28; Shift >= 0; Shift -= 4) *P++ = Hex[(C >> Shift) & 0xF];
    }
    if (HasLabel) {
      *P++ = ' ';
      // What was written through P must be handed over before Append, which starts at the end the
      // buffer knows of. Append may also flush or move the buffer, hence the new P afterwards.
      Out.Done(P);
      Out.Append(QuoteLabel(CutLabel(S.PointLabel(I))));
      P = Out.Room(Fixed);
    }
    for (const auto& E : Extra) {
      *P++ = ' ';
      P = PutDouble(P, E[U]);
    }
    *P++ = '\n';
    Out.Done(P);
  }
  Out.Append("end\n");
  Out.Flush();
}

// ---- reading ----------------------------------------------------------------------------------------

TPointTextReader::TPointTextReader(std::string_view Text, size_t Start, int Line)
    : FText(Text), FPos(Start), FLine(Line) {}

// FLine is the number of the next line, so the line at fault is the one before it. A caller must
// have read that line with NextLine first, even at the end of the text. The exception's position
// is the offset where the line starts.
void TPointTextReader::Fail(const std::string& What) const {
  const int Line = FLine - 1;
  const std::string Where = FSeries.empty() ? "the chart file" : "the points of " + FSeries;
  throw EParserError("Invalid text in " + Where + ": " + What + " on line " + std::to_string(Line),
                     static_cast<int64_t>(FLineStart));
}

// Expects the cursor at a line that is not blank, as AtEnd leaves it when it returns false; substr
// needs the start found here. The series name is cleared so that the message speaks of the file.
void TPointTextReader::FailTrailing() {
  FSeries.clear();
  const std::string_view L = NextLine();
  const size_t Start = L.find_first_not_of(" \t");
  Fail(L.substr(Start).starts_with("points") ? "points that belong to no series of the chart"
                                             : "text after the points of the last series");
}

// Returns a view into FText without its line end (LF or CRLF). At the end of the text it returns
// an empty line but still counts it, so that Fail names the line where something is lacking.
// Callers tell that from a blank line by comparing FPos beforehand.
std::string_view TPointTextReader::NextLine() {
  FLineStart = FPos;
  if (FPos >= FText.size()) {
    ++FLine;
    return {};
  }
  const void* Nl = std::memchr(FText.data() + FPos, '\n', FText.size() - FPos);
  const size_t End = Nl ? static_cast<size_t>(static_cast<const char*>(Nl) - FText.data()) : FText.size();
  std::string_view L = FText.substr(FPos, End - FPos);
  FPos = Nl ? End + 1 : End;
  ++FLine;
  if (!L.empty() && L.back() == '\r') L.remove_suffix(1);
  return L;
}

// Stops at the start of the next line with text, indentation included, and goes through NextLine
// to keep the line count right. ReadSection calls it only before a section: inside one, a blank
// line is an error.
void TPointTextReader::SkipBlankLines() {
  while (FPos < FText.size()) {
    size_t I = FPos;
    while (I < FText.size() && (IsSpace(FText[I]) || FText[I] == '\r')) ++I;
    if (I < FText.size() && FText[I] != '\n') return;
    NextLine();
  }
}

bool TPointTextReader::AtEnd() {
  SkipBlankLines();
  return FPos >= FText.size();
}

namespace {

// The words of a header line.
std::vector<std::string_view> Words(std::string_view L) {
  std::vector<std::string_view> W;
  size_t I = 0;
  while (I < L.size()) {
    while (I < L.size() && IsSpace(L[I])) ++I;
    const size_t Start = I;
    while (I < L.size() && !IsSpace(L[I])) ++I;
    if (I > Start) W.push_back(L.substr(Start, I - Start));
  }
  return W;
}

// A minus sign gets through, so the caller checks the range. At most 12 characters cannot overflow
// N.
bool ParseCount(std::string_view T, int64_t& N) {
  if (T.empty() || T.size() > 12) return false;
  const auto [End, Ec] = std::from_chars(T.data(), T.data() + T.size(), N);
  return Ec == std::errc() && End == T.data() + T.size();
}

// One point line: a cursor over its fields.
struct TFields {
  // Next must be called before Token: it skips the spaces and tells whether a field is left. Token
  // ends at a space, so labels, which may contain some, are parsed from P directly.
  const char* P;
  const char* End;
  bool Next() {
    while (P < End && IsSpace(*P)) ++P;
    return P < End;
  }
  std::string_view Token() {
    const char* S = P;
    while (P < End && !IsSpace(*P)) ++P;
    return {S, static_cast<size_t>(P - S)};
  }
};

}  // namespace

// Reads one section and leaves the cursor after its "end". With S nullptr the lines are checked
// just the same and dropped; ExtraLists is then the number expected, or negative to accept what
// the section says. The first line is checked in full before S is cleared, so a fault there leaves
// its points alone.
void TPointTextReader::ReadSection(TChartSeries* S, int ExtraLists, const std::string& Name,
                                   const std::string& ClassName) {
  FSeries = Name.empty() ? ClassName : Name;
  SkipBlankLines();
  if (FPos >= FText.size()) {
    // Moves the line count on, so that Fail reports the end of the text and not the line before.
    NextLine();
    Fail("the file ends before them");
  }
  const std::vector<std::string_view> W = Words(NextLine());
  if (W.empty() || W[0] != "points") Fail("'points' expected");
  size_t I = 1;
  std::string Named, Class;
  if (I < W.size() && W[I].size() > 1 && W[I].back() == ':') {
    Named = W[I].substr(0, W[I].size() - 1);
    ++I;
  }
  if (I < W.size()) Class = W[I++];
  if (!SameText(Named, Name) || Class != ClassName)
    Fail("the section names " + (Class.empty() ? std::string("nothing") : SectionName(Named, Class)) +
         ", but the series in its place is " + SectionName(Name, ClassName));
  // -1 stands for not given, so that a repeated word is noticed even after "count 0".
  int64_t N = -1, Extras = -1;
  bool HasPos = false, HasColor = false, HasLabel = false;
  for (; I < W.size(); ++I) {
    const std::string_view Key = W[I];
    bool* Flag = Key == "positions" ? &HasPos
                 : Key == "colors"  ? &HasColor
                 : Key == "labels"  ? &HasLabel
                                    : nullptr;
    if (Flag) {
      if (*Flag) Fail(std::string(Key) + " is given twice");
      *Flag = true;
      continue;
    }
    int64_t* Value = Key == "count" ? &N : Key == "extras" ? &Extras : nullptr;
    if (!Value) Fail("unknown word '" + std::string(Key) + "' in the section's first line");
    if (*Value >= 0) Fail(std::string(Key) + " is given twice");
    if (I + 1 >= W.size() || !ParseCount(W[I + 1], *Value) || *Value < 0)
      Fail(std::string(Key) + " needs a count of 0 or more");
    ++I;
  }
  if (N < 0) Fail("the section's first line has no count");
  if (Extras < 0) Extras = 0;
  if (S) ExtraLists = static_cast<int>(S->ValueLists().size()) - 2;
  if (ExtraLists >= 0 && Extras != ExtraLists)
    Fail("the section has " + std::to_string(Extras) + " extra values a point, the series " +
         std::to_string(ExtraLists));
  // Every point takes a line of at least two bytes a field: nothing is reserved for points the
  // file cannot hold.
  const int64_t Fields = 1 + (HasPos ? 1 : 0) + (HasColor ? 1 : 0) + (HasLabel ? 1 : 0) + Extras;
  // A field takes a character and a space or line end. With positions, 10 points need 10 * 2 * 2 =
  // 40 bytes. Dividing what is left, instead of multiplying N, cannot overflow, and the int32
  // limit keeps the cast for Reserve exact.
  const int64_t Left = static_cast<int64_t>(FText.size() - FPos);
  if (N > std::numeric_limits<int32_t>::max() || N > Left / (2 * Fields))
    Fail("count " + std::to_string(N) + " is more points than the " + std::to_string(Left) +
         " bytes that remain can hold");

  // The whole-array add needs positions and has no place for extra values, so sections without
  // positions or with extra lists are added point by point.
  const bool Bulk = S && HasPos && Extras == 0;
  std::vector<TChartValueList*> ExtraList;
  if (S) {
    S->Clear();
    for (const auto& L : S->ValueLists()) L->Reserve(static_cast<int>(N));
    for (size_t K = 2; K < S->ValueLists().size(); ++K) ExtraList.push_back(S->ValueLists()[K].get());
  }
  const bool YMandatory = S && S->IsYMandatory();
  // For 100000 points the chunk is 65536; the other 34464 go in with the FlushChunk after the
  // loop.
  const size_t Chunk = static_cast<size_t>(std::min<int64_t>(N, kAddChunk));
  std::vector<double> PosChunk, ValChunk;
  std::vector<std::string> LabelChunk;
  std::vector<TColor> ColorChunk;
  if (Bulk) {
    PosChunk.reserve(Chunk);
    ValChunk.reserve(Chunk);
    if (HasLabel) LabelChunk.reserve(Chunk);
    if (HasColor) ColorChunk.reserve(Chunk);
  }
  // Labels and colours stay empty arrays when the section has none. Clearing keeps the memory for
  // the next chunk.
  auto FlushChunk = [&] {
    if (PosChunk.empty()) return;
    if (YMandatory)
      S->AddXY(PosChunk, ValChunk, LabelChunk, ColorChunk);
    else
      S->AddXY(ValChunk, PosChunk, LabelChunk, ColorChunk);
    PosChunk.clear();
    ValChunk.clear();
    LabelChunk.clear();
    ColorChunk.clear();
  };

  std::string Label, LabelError;
  std::vector<double> ExtraValues(static_cast<size_t>(Extras));
  for (int64_t Point = 0; Point < N; ++Point) {
    if (FPos >= FText.size()) {
      NextLine();
      Fail("the file ends after " + std::to_string(Point) + " of " + std::to_string(N) + " points");
    }
    const std::string_view L = NextLine();
    TFields F{L.data(), L.data() + L.size()};
    auto Value = [&](const char* What) {
      if (!F.Next()) Fail(std::string(What) + " expected");
      const std::string_view T = F.Token();
      double V;
      if (!ParseDoubleText(T, V)) Fail("'" + std::string(T) + "' is not a number");
      return V;
    };
    if (!F.Next()) Fail("a point expected");
    {
      // Looks ahead for an early "end", to report how many points are there, then puts the cursor
      // back so that the field is read as a value.
      const char* Save = F.P;
      const std::string_view T = F.Token();
      if (T == "end")
        Fail("the section ends after " + std::to_string(Point) + " of its " + std::to_string(N) + " points");
      F.P = Save;
    }
    const double P = HasPos ? Value("a position") : static_cast<double>(Point);
    const double V = Value("a value");
    TColor C = clDefaultColor;
    if (HasColor) {
      if (!F.Next()) Fail("a colour expected");
      const std::string_view T = F.Token();
      uint32_t Raw = 0;
      if (T.size() < 2 || T.size() > 9 || T[0] != '$')
        Fail("'" + std::string(T) + "' is not a colour ($ and hex digits)");
      // One to eight digits after the "$" fit 32 bits, in either case; $FF is accepted as 255.
      const auto [End, Ec] = std::from_chars(T.data() + 1, T.data() + T.size(), Raw, 16);
      if (Ec != std::errc() || End != T.data() + T.size())
        Fail("'" + std::string(T) + "' is not a colour ($ and hex digits)");
      C = static_cast<TColor>(Raw);
    }
    if (HasLabel) {
      if (!F.Next()) Fail("a label expected");
      size_t Used = 0;
      if (!ParseLabelText(std::string_view(F.P, static_cast<size_t>(F.End - F.P)), Label, Used, LabelError))
        Fail(LabelError);
      F.P += Used;
      // Without this, "a"5 would pass as a label and a value.
      if (F.P < F.End && !IsSpace(*F.P)) Fail("a space expected after the label");
    }
    for (double& E : ExtraValues) E = Value("an extra value");
    if (F.Next()) Fail("more fields than the section's columns: '" + std::string(F.Token()) + "'");
    if (!S) continue;
    if (Bulk) {
      PosChunk.push_back(P);
      ValChunk.push_back(V);
      if (HasLabel) LabelChunk.push_back(Label);
      if (HasColor) ColorChunk.push_back(C);
      if (PosChunk.size() == Chunk) FlushChunk();
      continue;
    }
    // Set before each add, which takes the extra values of the new point from TempValue.
    for (size_t K = 0; K < ExtraList.size(); ++K) ExtraList[K]->TempValue = ExtraValues[K];
    if (HasPos)
      YMandatory ? S->AddXY(P, V, Label, C) : S->AddXY(V, P, Label, C);
    else
      S->Add(V, Label, C);
  }
  if (Bulk) FlushChunk();
  const std::string_view Last = NextLine();
  const std::vector<std::string_view> EndWords = Words(Last);
  if (EndWords.size() != 1 || EndWords[0] != "end") {
    // NextLine has already moved FPos, so FLineStart is what tells a missing line from a wrong
    // one.
    if (FLineStart >= FText.size()) Fail("the file ends before the section's 'end'");
    Fail("'end' expected after " + std::to_string(N) + " points");
  }
  FSeries.clear();
}

}  // namespace vex::storage
