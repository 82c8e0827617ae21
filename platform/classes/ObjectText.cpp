/*
 * Translates a component stream into its text form and back, each way in a single recursive pass.
 * One class pulls values from a TReader and appends indented text to a string; the other moves a
 * cursor through the text and pushes what it recognises into a TWriter. Their methods mirror each
 * other, object for object and value for value, so a change to the syntax in one needs its
 * counterpart in the other. Each keeps a nesting depth that its recursive steps raise and lower.
 * The functions at the end connect streams and strings to the two classes.
 */
#include "platform/classes/ObjectText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/classes/Filer_p.h"

namespace vex {

namespace {

// Bits of the prefix flags. They can be combined: an inherited object with a child position has 1
// | 2 = 3.
constexpr uint8_t ffInherited = 1;
constexpr uint8_t ffChildPos = 2;
constexpr uint8_t ffInline = 4;

// A property path or reference: identifiers joined by dots.
bool IsDottedIdent(std::string_view S) {
  if (S.empty()) return false;
  size_t Start = 0;
  while (true) {
    // "Pen.Style" is tested as "Pen" and then "Style". Without a further dot, the length npos
    // makes substr take the rest.
    size_t Dot = S.find('.', Start);
    if (!IsValidIdent(S.substr(Start, Dot == std::string_view::npos ? std::string_view::npos : Dot - Start)))
      return false;
    if (Dot == std::string_view::npos) return true;
    Start = Dot + 1;
  }
}

bool IsIntKind(TValueType T) {
  return T == vaInt8 || T == vaInt16 || T == vaInt32 || T == vaInt64;
}

// Without a precision argument, to_chars gives the shortest digits that read back to the same
// value of type F. The added ".0" keeps a whole number a float: 5 becomes "5.0", while "1e+20"
// already shows its exponent.
template <class F>
std::string ShortestText(F V) {
  char Buf[64];
  auto [End, Ec] = std::to_chars(Buf, Buf + sizeof Buf, V);
  std::string S(Buf, Ec == std::errc() ? End : Buf);
  if (S.find_first_of(".eE") == std::string::npos) S += ".0";
  return S;
}

// Non-finite values are handled first, because to_chars would spell them "inf" and "nan", and
// ShortestText would then append ".0". The sign of a NaN comes from signbit, since a NaN compares
// false with everything.
std::string FloatText(double V) {
  if (std::isnan(V)) return std::signbit(V) ? "-NaN" : "+NaN";
  if (std::isinf(V)) return V < 0 ? "-Inf" : "+Inf";
  return ShortestText(V);
}

// A currency value is an integer count of ten-thousandths: shown exactly, as a decimal.
std::string CurrencyText(int64_t Scaled) {
  // Negating in unsigned arithmetic keeps the lowest int64_t valid, whose magnitude has no signed
  // form.
  uint64_t U = Scaled < 0 ? 0 - static_cast<uint64_t>(Scaled) : static_cast<uint64_t>(Scaled);
  char Frac[5];
  uint64_t F = U % 10000;
  // Fills four digits from the right, so leading zeros survive: 50 gives "0050" and, once trailing
  // zeros go, the text "0.005". One decimal is kept, which makes 0 "0.0" and 15000 "1.5".
  for (int i = 3; i >= 0; --i, F /= 10) Frac[i] = static_cast<char>('0' + F % 10);
  int Len = 4;
  while (Len > 1 && Frac[Len - 1] == '0') --Len;
  std::string Out = Scaled < 0 ? "-" : "";
  Out += std::to_string(U / 10000);
  Out += '.';
  Out.append(Frac, static_cast<size_t>(Len));
  return Out;
}

// Opens and closes the quotes as printable runs begin and end: A, line feed, B becomes 'A'#10'B',
// and a'b becomes 'a''b'. Line breaks have to be escaped, because the parser refuses a raw one
// inside quotes.
std::string QuoteString(std::string_view S) {
  if (S.empty()) return "''";
  std::string Out;
  bool Quoted = false;
  for (char Ch : S) {
    // Where char is signed, bytes of multi-byte UTF-8 characters are negative and would pass for
    // control characters without this cast.
    const auto C = static_cast<unsigned char>(Ch);
    if (C < 0x20 || C == 0x7F) {
      if (Quoted) Out += '\'';
      Quoted = false;
      Out += '#';
      Out += std::to_string(C);
      continue;
    }
    if (!Quoted) Out += '\'';
    Quoted = true;
    if (C == '\'') Out += '\'';
    Out += Ch;
  }
  if (Quoted) Out += '\'';
  return Out;
}

// ---- Binary to text ----------------------------------------------------------------------------

class TBinaryToText {
 public:
  explicit TBinaryToText(TStream& Input) : R(Input) {}

  std::string Convert() {
    R.ReadSignature();
    Object(0);
    // Moves the text out, so a converter serves for one conversion.
    return std::move(Out);
  }

 private:
  // Objects, lists and collections share one depth count, which bounds the recursion whatever
  // mixture the input nests. The destructor lowers the count on every way out of the scope.
  struct TLevel {
    TBinaryToText& C;
    explicit TLevel(TBinaryToText& AC) : C(AC) {
      if (++C.Depth > kMaxStreamNesting)
        C.R.Error(FmtStr("Nesting deeper than %d levels", {IntToStr(kMaxStreamNesting)}));
    }
    ~TLevel() { --C.Depth; }
  };

  void Indent(int N) { Out.append(static_cast<size_t>(N), ' '); }

  // Checks a name before it is printed. A name containing a space, for instance, would be split by
  // the parser on the way back. Dotted admits property paths, and MayBeEmpty is for objects
  // without a name.
  std::string Name(bool Dotted, bool MayBeEmpty) {
    std::string S = R.ReadStr();
    if (S.empty() ? !MayBeEmpty : !(Dotted ? IsDottedIdent(S) : IsValidIdent(S)))
      R.Error(FmtStr("Invalid name \"%s\" for the text form", {S}));
    return S;
  }

  // The stream holds the class before the name and the text shows the name first, so both are read
  // before either is printed. Two end markers follow in the stream: Properties takes the one after
  // the properties, and the ReadValue below takes the one after the child objects.
  void Object(int Ind) {
    TLevel L(*this);
    uint8_t Flags;
    int64_t ChildPos;
    R.ReadPrefix(Flags, ChildPos);
    std::string Class = Name(false, false);
    std::string Comp = Name(false, true);
    Indent(Ind);
    Out += Flags & ffInherited ? "inherited " : Flags & ffInline ? "inline " : "object ";
    if (!Comp.empty()) Out += Comp + ": ";
    Out += Class;
    if (Flags & ffChildPos) Out += " [" + IntToStr(ChildPos) + "]";
    Out += '\n';
    Properties(Ind + 2);
    while (!R.EndOfList()) Object(Ind + 2);
    R.ReadValue();
    Indent(Ind);
    Out += "end\n";
  }

  void Properties(int Ind) {
    while (!R.EndOfList()) {
      std::string Prop = Name(true, false);
      Indent(Ind);
      Out += Prop + " = ";
      Value(Ind);
      Out += '\n';
    }
    R.ReadValue();
  }

  // A value the reader refuses (broken UTF-8, an unnormal extended) has no text form either.
  void Value(int Ind) {
    // Taken before reading, so that the message points to the start of the value and not to where
    // reading stopped.
    const int64_t At = R.Position();
    try {
      PlainValue(Ind);
    } catch (const EConvertError& E) {
      throw EReadError(FmtStr("%s at position %d", {E.Message(), IntToStr(At)}), At);
    }
  }

  // NextValue only looks at the type. Branches that call a typed read leave the type byte to it;
  // those that walk the contents themselves first drop it with ReadValue and later take the end
  // marker the same way.
  void PlainValue(int Ind) {
    const TValueType T = R.NextValue();
    switch (T) {
      case vaList: {
        TLevel L(*this);
        R.ReadValue();
        Out += '(';
        while (!R.EndOfList()) {
          Out += '\n';
          Indent(Ind + 2);
          Value(Ind + 2);
        }
        R.ReadValue();
        Out += ')';
        return;
      }
      case vaInt8:
      case vaInt16:
      case vaInt32:
      case vaInt64:
        Out += IntToStr(R.ReadInteger());
        return;
      case vaExtended:
      case vaDouble:
        Out += FloatText(R.ReadFloat());
        return;
      // Narrowed to float before formatting, so that the shortest digits are those that identify a
      // float: 0.1 in single precision prints as "0.1s", not as "0.10000000149011612s".
      case vaSingle: {
        auto F = static_cast<float>(R.ReadFloat());
        Out += (std::isfinite(F) ? ShortestText(F) : FloatText(F)) + "s";
        return;
      }
      case vaCurrency:
        Out += CurrencyText(R.ReadCurrency()) + "c";
        return;
      case vaDate:
        Out += FloatText(R.ReadFloat()) + "d";
        return;
      case vaString:
      case vaLString:
      case vaWString:
      case vaUTF8String:
        Out += QuoteString(R.ReadString());
        return;
      // Read through Name and not printed directly, so that an identifier the parser could not
      // take back as one word is refused.
      case vaIdent: {
        R.ReadValue();
        Out += Name(true, false);
        return;
      }
      case vaFalse:
      case vaTrue:
      case vaNil:
        Out += R.ReadIdent();
        return;
      case vaBinary: {
        std::vector<uint8_t> Data = R.ReadBinary();
        static constexpr char Hex[] = "0123456789ABCDEF";
        Out += '{';
        // Starts a new line before each group of 32 bytes, the first included, so empty data gives
        // "{}". Each byte becomes its high and then its low four bits: 44 gives 2 and 12, printed
        // "2C".
        for (size_t i = 0; i < Data.size(); ++i) {
          if (i % 32 == 0) {
            Out += '\n';
            Indent(Ind + 2);
          }
          Out += Hex[Data[i] >> 4];
          Out += Hex[Data[i] & 15];
        }
        Out += '}';
        return;
      }
      case vaSet: {
        R.ReadValue();
        Out += '[';
        bool First = true;
        while (!R.EndOfList()) {
          if (!First) Out += ", ";
          Out += Name(false, false);
          First = false;
        }
        R.ReadValue();
        Out += ']';
        return;
      }
      case vaCollection: {
        TLevel L(*this);
        R.ReadValue();
        Out += '<';
        while (!R.EndOfList()) {
          Out += '\n';
          Indent(Ind + 2);
          Out += "item";
          // An item may have an integer in front of its property list, and it is shown only when
          // present. CheckValue then takes the list's opening type, and Properties takes its end
          // marker.
          if (IsIntKind(R.NextValue())) Out += " [" + IntToStr(R.ReadInteger()) + "]";
          Out += '\n';
          R.CheckValue(vaList);
          Properties(Ind + 4);
          Indent(Ind + 2);
          Out += "end";
        }
        R.ReadValue();
        Out += '>';
        return;
      }
      // An end marker is no value. It leaves the switch and meets the same error as a type number
      // without a case.
      case vaNull:
        break;
    }
    R.Error(FmtStr("Unknown value type %d", {IntToStr(T)}));
  }

  TReader R;
  std::string Out;
  int Depth = 0;
};

// ---- Text to binary ----------------------------------------------------------------------------

class TTextToBinary {
 public:
  // Text is kept as a view and Writer as a reference, so both must outlive the parser. Base is
  // added to byte offsets in errors, for text that begins somewhere inside a larger input.
  TTextToBinary(std::string_view Text, TWriter& Writer, int64_t Base, int FirstLine = 1)
      : S(Text), W(Writer), FBase(Base), Line(FirstLine) {}

  // Stops right after the root object's closing "end" and does not look at what follows.
  void Convert() {
    W.WriteSignature();
    Object();
    W.FlushBuffer();
  }
  // Bytes of the text taken so far: after Convert, the end of the object's closing "end".
  size_t Consumed() const { return P; }

 private:
  [[noreturn]] void Error(const std::string& Message) const { Error(Message, Line); }
  // The reported offset is wherever P stands at the throw, which is why IntegerToken moves P back
  // to the start of its token before it reports an error.
  [[noreturn]] void Error(const std::string& Message, int AtLine) const {
    throw EParserError(FmtStr("%s on line %d", {Message, IntToStr(AtLine)}), FBase + static_cast<int64_t>(P));
  }

  struct TLevel {
    TTextToBinary& C;
    explicit TLevel(TTextToBinary& AC) : C(AC) {
      if (++C.Depth > kMaxStreamNesting)
        C.Error(FmtStr("Nesting deeper than %d levels", {IntToStr(kMaxStreamNesting)}));
    }
    ~TLevel() { --C.Depth; }
  };

  bool AtEnd() const { return P >= S.size(); }
  // The end of the text reads as '\0', which is no letter, digit or delimiter, so scanning loops
  // stop there without a bounds check of their own.
  char Peek() const { return AtEnd() ? '\0' : S[P]; }

  // The one place that counts lines. Other code must not step over a line feed itself, or the line
  // numbers in errors fall behind.
  void Space() {
    while (!AtEnd()) {
      char C = S[P];
      if (C == '\n') {
        ++Line;
      } else if (C != ' ' && C != '\t' && C != '\r') {
        return;
      }
      ++P;
    }
  }

  static bool IsIdentStart(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }
  static bool IsIdentChar(char C) { return IsIdentStart(C) || (C >= '0' && C <= '9'); }

  std::string_view Ident(bool Dotted) {
    Space();
    size_t Start = P;
    if (!IsIdentStart(Peek())) Error("Identifier expected");
    while (true) {
      while (IsIdentChar(Peek())) ++P;
      // A dot belongs to the word only when another identifier follows: "Pen.Style" is one word,
      // while "Pen." stops before the dot.
      if (!Dotted || Peek() != '.' || P + 1 >= S.size() || !IsIdentStart(S[P + 1])) break;
      ++P;
    }
    // Names and identifiers are ShortStrings in the binary form.
    if (P - Start > 255) Error("Identifier longer than 255 characters");
    return S.substr(Start, P - Start);
  }

  // The next word, without consuming it (empty when the text does not continue with one).
  std::string_view PeekWord() {
    Space();
    // Saved after the blanks are skipped, so going back to it does not pass the same line feeds
    // twice and count them again.
    size_t Save = P;
    if (!IsIdentStart(Peek())) return {};
    std::string_view Word = Ident(true);
    P = Save;
    return Word;
  }

  void Expect(char C, const char* What) {
    Space();
    if (Peek() != C) Error(FmtStr("%s expected", {What}));
    ++P;
  }

  static bool IsObjectWord(std::string_view W) {
    return SameText(W, "object") || SameText(W, "inherited") || SameText(W, "inline");
  }

  void Object() {
    TLevel L(*this);
    std::string_view Word = Ident(false);
    uint8_t Flags = 0;
    if (SameText(Word, "inherited"))
      Flags = ffInherited;
    else if (SameText(Word, "inline"))
      Flags = ffInline;
    else if (!SameText(Word, "object"))
      Error("'object' expected");
    // The first identifier is the name only if a colon follows. "object Chart1: TChart" gives the
    // name Chart1 and the class TChart; "object TChart" gives the class alone and an empty name.
    std::string_view First = Ident(false);
    std::string_view Name, Class = First;
    Space();
    if (Peek() == ':') {
      ++P;
      Name = First;
      Class = Ident(false);
    }
    int64_t ChildPos = 0;
    Space();
    if (Peek() == '[') {
      ++P;
      Space();
      ChildPos = IntegerToken();
      Expect(']', "']'");
      // The flag and not the number records that a position was given, so "[0]" is kept.
      Flags |= ffChildPos;
    }
    // Nothing of the object is written until its whole heading is parsed, because the prefix comes
    // first and depends on the brackets at the heading's end.
    W.WritePrefix(Flags, ChildPos);
    W.WriteStr(Class);
    W.WriteStr(Name);
    Properties();
    while (IsObjectWord(PeekWord())) Object();
    if (!SameText(Ident(false), "end")) Error("'end' expected");
    // Ends the child objects. Properties has already written its own marker, so an object without
    // contents still gets two.
    W.WriteValue(vaNull);
  }

  // Properties up to the next object or "end" (which is left for the caller); writes the end marker.
  void Properties() {
    while (true) {
      std::string_view Word = PeekWord();
      // An empty word means the end of the text or a character that starts no identifier; raising
      // here is what keeps the loop from running on without progress.
      if (Word.empty()) Error("Property name expected");
      if (SameText(Word, "end") || IsObjectWord(Word)) break;
      std::string_view Prop = Ident(true);
      Expect('=', "'='");
      W.WriteStr(Prop);
      Value();
    }
    W.WriteValue(vaNull);
  }

  // The first character decides the kind of value. After a sign, a letter means an infinity or NaN
  // and anything else a number. True, False and nil have no branch of their own and go to
  // WriteIdent like other words.
  void Value() {
    Space();
    char C = Peek();
    if (C == '\'' || C == '#') return String();
    if (C == '-' || C == '+') {
      if (P + 1 < S.size() && IsIdentStart(S[P + 1])) return NonFinite();
      return Number();
    }
    if ((C >= '0' && C <= '9') || C == '$') return Number();
    if (IsIdentStart(C)) {
      W.WriteIdent(Ident(true));
      return;
    }
    switch (C) {
      case '[':
        return Set();
      case '(':
        return List();
      case '{':
        return Binary();
      case '<':
        return Collection();
      default:
        Error("Value expected");
    }
  }

  // +Inf, -Inf, +NaN, -NaN, each with an optional kind suffix (+Infs is a single).
  void NonFinite() {
    bool Negative = S[P++] == '-';
    std::string_view Word = Ident(false);
    char Suffix = 0;
    // Ident takes the suffix as part of the word, so it is split off here: "Infs" becomes "Inf"
    // and 's'. Only a lower-case suffix counts, although the word itself is compared without case.
    if (Word.size() == 4 && (Word[3] == 's' || Word[3] == 'c' || Word[3] == 'd')) {
      Suffix = Word[3];
      Word.remove_suffix(1);
    }
    double V = 0;
    if (SameText(Word, "Inf"))
      V = std::numeric_limits<double>::infinity();
    else if (SameText(Word, "NaN"))
      V = std::numeric_limits<double>::quiet_NaN();
    else
      Error("Number expected");
    // Negation flips the sign of a NaN as well, so -NaN keeps its sign.
    if (Negative) V = -V;
    if (Suffix == 's') return W.WriteSingle(static_cast<float>(V));
    if (Suffix == 'd') return W.WriteDate(V);
    if (Suffix == 'c') Error("Invalid currency value");
    W.WriteFloat(V);
  }

  // Reads a decimal or $hex integer at P, and on failure puts P back at its start. Hexadecimal
  // digits fill 64 unsigned bits that are then taken as signed, so $FFFFFFFFFFFFFFFF is -1; a
  // minus before the $ is refused.
  int64_t IntegerToken() {
    size_t Start = P;
    bool Negative = false;
    if (Peek() == '-' || Peek() == '+') Negative = S[P++] == '-';
    if (Peek() == '$') {
      ++P;
      size_t DigitsStart = P;
      while (std::isxdigit(static_cast<unsigned char>(Peek()))) ++P;
      uint64_t U = 0;
      auto [End, Ec] = std::from_chars(S.data() + DigitsStart, S.data() + P, U, 16);
      if (Negative || P == DigitsStart || Ec != std::errc()) {
        P = Start;
        Error("Invalid hexadecimal number");
      }
      return static_cast<int64_t>(U);
    }
    while (Peek() >= '0' && Peek() <= '9') ++P;
    int64_t V = 0;
    // from_chars accepts a leading minus but no plus, so the plus is skipped. Reading the minus
    // together with the digits lets the lowest int64_t through.
    auto [End, Ec] = std::from_chars(S.data() + Start + (S[Start] == '+'), S.data() + P, V);
    if (Ec != std::errc() || End != S.data() + P) {
      P = Start;
      Error("Invalid integer");
    }
    return V;
  }

  // Scans ahead to learn the kind, then converts. A run of digits without point, exponent or
  // suffix is rewound and left to IntegerToken.
  void Number() {
    size_t Start = P;
    if (Peek() == '$') return W.WriteInteger(IntegerToken());
    if (Peek() == '-' || Peek() == '+') ++P;
    if (Peek() == '$') {
      P = Start;
      return W.WriteInteger(IntegerToken());
    }
    bool IsFloat = false;
    // This scan is loose and takes "1.2.3" whole; from_chars then stops early, and the test of End
    // against E rejects it. A sign is taken only straight after an exponent letter, as in "1e-5".
    while (true) {
      char C = Peek();
      if (C >= '0' && C <= '9') {
        ++P;
      } else if (C == '.' || C == 'e' || C == 'E') {
        IsFloat = true;
        ++P;
        if ((C == 'e' || C == 'E') && (Peek() == '-' || Peek() == '+')) ++P;
      } else {
        break;
      }
    }
    char Suffix = Peek();
    // A suffix is enough to decide the kind, so "12c" is a currency value of 120000
    // ten-thousandths although it has no point.
    bool HasSuffix = Suffix == 's' || Suffix == 'c' || Suffix == 'd';
    if (!IsFloat && !HasSuffix) {
      P = Start;
      return W.WriteInteger(IntegerToken());
    }
    const char* B = S.data() + Start + (S[Start] == '+');
    const char* E = S.data() + P;
    if (HasSuffix) ++P;
    if (Suffix == 's') {
      float F = 0;
      auto [End, Ec] = std::from_chars(B, E, F);
      if (Ec != std::errc() || End != E) Error("Invalid floating point number");
      return W.WriteSingle(F);
    }
    // Currency never passes through a double, which could not hold most decimal fractions exactly.
    if (Suffix == 'c') return W.WriteCurrency(CurrencyToken(B, E));
    double D = 0;
    auto [End, Ec] = std::from_chars(B, E, D);
    if (Ec != std::errc() || End != E) Error("Invalid floating point number");
    if (Suffix == 'd') return W.WriteDate(D);
    W.WriteFloat(D);
  }

  // Digits with at most four decimals, read exactly into ten-thousandths.
  int64_t CurrencyToken(const char* B, const char* E) {
    bool Negative = B < E && *B == '-';
    if (Negative) ++B;
    // Works on the digits without their point: "-1.5" collects 15 with one decimal, three more
    // factors of ten make 15000, and the result is -15000. Decimals stays -1 until the point is
    // seen. A fifth decimal is refused, not rounded.
    unsigned __int128 V = 0;
    int Decimals = -1;
    for (const char* C = B; C < E; ++C) {
      if (*C == '.' && Decimals < 0) {
        Decimals = 0;
        continue;
      }
      if (*C < '0' || *C > '9' || Decimals >= 4) Error("Invalid currency value");
      V = V * 10 + static_cast<unsigned>(*C - '0');
      if (Decimals >= 0) ++Decimals;
      // Checked at each digit so that V cannot overflow however long the number is; the scaling by
      // at most 10000 afterwards still fits in 128 bits.
      if (V > (static_cast<unsigned __int128>(1) << 64)) Error("Invalid currency value");
    }
    for (int i = std::max(Decimals, 0); i < 4; ++i) V *= 10;
    // The negative range reaches one further than the positive one.
    const unsigned __int128 Limit = static_cast<unsigned __int128>(INT64_MAX) + (Negative ? 1 : 0);
    if (V > Limit || E == B) Error("Invalid currency value");
    return Negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(V)) : static_cast<int64_t>(V);
  }

  // The inner loop takes pieces that touch, as in 'Sales '#10'2024'; the outer loop continues
  // after a '+', possibly on another line. All pieces collect in Text and are written as one
  // string.
  void String() {
    const int StartLine = Line;
    std::string Text;
    while (true) {
      Space();
      if (Peek() != '\'' && Peek() != '#') Error("String expected");
      while (Peek() == '\'' || Peek() == '#') {
        if (Peek() == '#') {
          ++P;
          int64_t Code = IntegerToken();
          // AppendUtf8 requires a code point in range that is no surrogate, so others are stopped
          // here.
          if (Code < 0 || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
            Error("Invalid character code");
          AppendUtf8(Text, static_cast<uint32_t>(Code));
          continue;
        }
        ++P;
        while (true) {
          if (AtEnd() || S[P] == '\n' || S[P] == '\r') Error("Unterminated string");
          if (S[P] == '\'') {
            if (P + 1 < S.size() && S[P + 1] == '\'') {
              Text += '\'';
              P += 2;
              continue;
            }
            ++P;
            break;
          }
          Text += S[P++];
        }
      }
      // A '+' joins the next string; before anything else it begins a value (+Inf in a list).
      size_t SavePos = P;
      // Saved together with P: when the '+' turns out to belong to the next value, the blanks are
      // skipped again later and their line feeds must not count twice.
      int SaveLine = Line;
      Space();
      if (Peek() != '+') break;
      ++P;
      Space();
      if (Peek() != '\'' && Peek() != '#') {
        P = SavePos;
        Line = SaveLine;
        break;
      }
    }
    // Quoted bytes are copied unchecked, so the joined result is tested before it is written. The
    // error names the line where the string began, since the pieces may span several.
    if (!IsValidUtf8(Text)) Error("Invalid UTF-8 text in a string", StartLine);
    W.WriteString(Text);
  }

  void Set() {
    ++P;
    W.WriteValue(vaSet);
    Space();
    // "[]" is an empty set, but after a comma another name must follow.
    if (Peek() != ']') {
      while (true) {
        W.WriteStr(Ident(false));
        Space();
        if (Peek() == ']') break;
        Expect(',', "',' or ']'");
      }
    }
    ++P;
    W.WriteStr("");
  }

  void List() {
    TLevel L(*this);
    ++P;
    W.WriteValue(vaList);
    while (true) {
      Space();
      if (Peek() == ')') break;
      // Tested here so that an unclosed list is reported as a missing ')' and not as a missing
      // value.
      if (AtEnd()) Error("')' expected");
      Value();
    }
    ++P;
    W.WriteValue(vaNull);
  }

  void Binary() {
    ++P;
    std::string Bytes;
    // Holds the first digit of a pair, or -1 between pairs. For "1B", Half is 1 and D is 11, which
    // gives the byte 27. Blanks may stand anywhere, even inside a pair.
    int Half = -1;
    while (true) {
      Space();
      char C = Peek();
      if (C == '}') break;
      int D = C >= '0' && C <= '9'   ? C - '0'
              : C >= 'A' && C <= 'F' ? C - 'A' + 10
              : C >= 'a' && C <= 'f' ? C - 'a' + 10
                                     : -1;
      // The end of the text has no digit value either, so an unclosed brace ends here too.
      if (D < 0) Error("Hexadecimal digit or '}' expected");
      ++P;
      if (Half < 0) {
        Half = D;
      } else {
        Bytes += static_cast<char>(Half * 16 + D);
        Half = -1;
      }
    }
    if (Half >= 0) Error("Odd number of hexadecimal digits");
    ++P;
    W.WriteBinary(Bytes.data(), Bytes.size());
  }

  void Collection() {
    TLevel L(*this);
    ++P;
    W.WriteValue(vaCollection);
    while (true) {
      Space();
      if (Peek() == '>') break;
      if (!SameText(Ident(false), "item")) Error("'item' expected");
      Space();
      if (Peek() == '[') {
        ++P;
        Space();
        // The index goes out before the item's vaList, where the binary side looks for it.
        W.WriteInteger(IntegerToken());
        Expect(']', "']'");
      }
      W.WriteValue(vaList);
      while (true) {
        std::string_view Word = PeekWord();
        if (Word.empty()) Error("Property name expected");
        if (SameText(Word, "end")) break;
        std::string_view Prop = Ident(true);
        Expect('=', "'='");
        W.WriteStr(Prop);
        Value();
      }
      Ident(false);
      // Closes this item's property list; the marker after the loop closes the collection.
      W.WriteValue(vaNull);
    }
    ++P;
    W.WriteValue(vaNull);
  }

  std::string_view S;
  TWriter& W;
  int64_t FBase;
  size_t P = 0;
  int Line;
  int Depth = 0;
};

}  // namespace

void ObjectBinaryToText(TStream& Input, TStream& Output) {
  std::string Text;
  {
    TBinaryToText Converter(Input);
    Text = Converter.Convert();
  }
  Output.WriteBuffer(Text.data(), Text.size());
}

void ObjectTextToBinary(TStream& Input, TStream& Output) {
  int64_t Base = Input.Position();
  // Takes everything left in Input, even when the object ends earlier. The overload with a count
  // is the one that tells where the object ended.
  std::string Text(static_cast<size_t>(Input.Remaining()), '\0');
  Input.ReadBuffer(Text.data(), Text.size());
  // The result is collected here first, so a parse error leaves Output without a partial object.
  TMemoryStream Binary;
  {
    TWriter Writer(Binary);
    TTextToBinary Parser(Text, Writer, Base);
    Parser.Convert();
  }
  Binary.SaveToStream(Output);
}

size_t ObjectTextToBinary(std::string_view Text, TStream& Output, int FirstLine, int64_t Base) {
  TMemoryStream Binary;
  size_t Consumed = 0;
  {
    TWriter Writer(Binary);
    TTextToBinary Parser(Text, Writer, Base, FirstLine);
    Parser.Convert();
    // Counts from the start of Text, blanks before the object included; Base is not added.
    Consumed = Parser.Consumed();
  }
  Binary.SaveToStream(Output);
  return Consumed;
}

std::string ObjectBinaryToText(std::string_view Binary) {
  TMemoryStream In(Binary);
  TMemoryStream Out;
  ObjectBinaryToText(In, Out);
  return Out.ToString();
}

std::string ObjectTextToBinary(std::string_view Text) {
  TMemoryStream In(Text);
  TMemoryStream Out;
  ObjectTextToBinary(In, Out);
  return Out.ToString();
}

std::string ComponentToText(TComponent& Root) {
  TMemoryStream Binary;
  WriteComponent(Binary, Root);
  // Writing leaves the position at the end, and the conversion reads from the current position.
  Binary.SetPosition(0);
  TMemoryStream Text;
  ObjectBinaryToText(Binary, Text);
  return Text.ToString();
}

}  // namespace vex
