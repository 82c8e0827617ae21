// The text form of component streams: every value syntax both ways, and text that cannot be parsed.
#include <gtest/gtest.h>

#include <string>

#include "platform/classes/ObjectText.h"

namespace vex {
namespace {

std::string Normalised(const std::string& Text) {
  return ObjectBinaryToText(ObjectTextToBinary(Text));
}

std::string Object(const std::string& Body) {
  return "object A: TX\n" + Body + "end\n";
}

TEST(StreamText, EachValueSyntaxReadsAndIsWrittenBackInItsPlainForm) {
  struct TCase {
    const char* Text;      // a property line as written by hand
    const char* Expected;  // as the converter writes it back
  };
  const TCase Cases[] = {
      {"V = 0", "V = 0"},
      {"V = -9223372036854775808", "V = -9223372036854775808"},
      {"V = $FF", "V = 255"},
      {"V = $FFFFFFFFFFFFFFFF", "V = -1"},
      {"V = +5", "V = 5"},
      {"V = 1.5", "V = 1.5"},
      {"V = 100.0", "V = 100.0"},
      {"V = -0.0", "V = -0.0"},
      {"V = 1e300", "V = 1e+300"},
      {"V = 2E-3", "V = 0.002"},
      {"V = -Inf", "V = -Inf"},
      {"V = -infs", "V = -Infs"},
      {"V = +NaNd", "V = +NaNd"},
      {"V = +nan", "V = +NaN"},
      {"V = 0.1s", "V = 0.1s"},
      {"V = 3s", "V = 3.0s"},
      {"V = 12.5c", "V = 12.5c"},
      {"V = 3c", "V = 3.0c"},
      // Currency is exact in ten-thousandths, beyond what a double holds.
      {"V = 423868200223.1055c", "V = 423868200223.1055c"},
      {"V = -922337203685477.5808c", "V = -922337203685477.5808c"},
      {"V = 45000.25d", "V = 45000.25d"},
      {"V = ''", "V = ''"},
      {"V = 'It''s'", "V = 'It''s'"},
      {"V = 'a' + 'b' +\n    'c'", "V = 'abc'"},
      {"V = #13#10'x'#9", "V = #13#10'x'#9"},
      {"V = #$41#233", "V = 'A\u00e9'"},
      {"V = 'caf\u00e9 \u4e2d'", "V = 'caf\u00e9 \u4e2d'"},
      {"V = clRed", "V = clRed"},
      {"V = Form2.Button1", "V = Form2.Button1"},
      {"V = true", "V = True"},
      {"V = NIL", "V = nil"},
      {"Pen.Brush.Color = 1", "Pen.Brush.Color = 1"},
      {"V = []", "V = []"},
      {"V = [ a ,b,c ]", "V = [a, b, c]"},
      {"V = ()", "V = ()"},
      // A '+' that no string follows begins the next value.
      {"V = ('a'\n +Inf 'b' + 'c')", "V = (\n    'a'\n    +Inf\n    'bc')"},
      {"V = (1 (2 ()) 'x')", "V = (\n    1\n    (\n      2\n      ())\n    'x')"},
      {"V = {}", "V = {}"},
      {"V = { 0a 1B\n 2c }", "V = {\n    0A1B2C}"},
      {"V = <>", "V = <>"},
      {"V = < item end item [2] X = 1 end >",
       "V = <\n    item\n    end\n    item [2]\n      X = 1\n    end>"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    const std::string Want = Object(std::string("  ") + C.Expected + "\n");
    EXPECT_EQ(Normalised(Object(std::string("  ") + C.Text + "\n")), Want);
    // The plain form is a fixed point: it converts to the same bytes again.
    EXPECT_EQ(Normalised(Want), Want);
  }
}

TEST(StreamText, ObjectHeadersWithFlagsChildPositionsAndNoName) {
  const std::string Text =
      "object TRoot\n"
      "  inherited Kept: TX [3]\n"
      "    V = 1\n"
      "  end\n"
      "  inline Frame1: TFrame1\n"
      "  end\n"
      "  object B: TX\n"
      "    object C: TX\n"
      "    end\n"
      "  end\n"
      "end\n";
  EXPECT_EQ(Normalised(Text), Text);
  const std::string Bytes = ObjectTextToBinary(Text);
  // inherited with a child position: the flags byte $F3 and the position as an integer value.
  EXPECT_NE(Bytes.find(std::string("\xF3\x02\x03\x02TX\x04Kept", 10)), std::string::npos);
  EXPECT_NE(Bytes.find(std::string("\xF4\x07TFrame1", 9)), std::string::npos);
  // Keywords and identifiers are not case-sensitive; blank lines and tabs do not matter.
  EXPECT_EQ(Normalised("OBJECT a: tx\r\n\n\tV\t=\t1\r\nEND"), "object a: tx\n  V = 1\nend\n");
}

TEST(StreamText, TextThatCannotBeParsedNamesItsLine) {
  struct TCase {
    const char* Text;
    const char* Message;
  };
  const TCase Cases[] = {
      {"", "Identifier expected on line 1"},
      {"thing A: TX\nend\n", "'object' expected on line 1"},
      {"object A: TX\n  V = 1\n", "Property name expected on line 3"},
      {"object A: TX\n  V 1\nend\n", "'=' expected on line 2"},
      {"object A: TX\n  V = )\nend\n", "Value expected on line 2"},
      {"object A: TX\n  V = 'abc\nend\n", "Unterminated string on line 2"},
      {"object A: TX\n  V = 'a' +\nend\n", "Property name expected on line 2"},
      {"object A: TX\n  V = #\nend\n", "Invalid integer on line 2"},
      {"object A: TX\n  V = #55296\nend\n", "Invalid character code on line 2"},
      {"object A: TX\n  V = #1114112\nend\n", "Invalid character code on line 2"},
      {"object A: TX\n  V = '\xC3('\nend\n", "Invalid UTF-8 text in a string on line 2"},
      {"object A: TX\n  V = 99999999999999999999\nend\n", "Invalid integer on line 2"},
      {"object A: TX\n  V = $10000000000000000\nend\n", "Invalid hexadecimal number on line 2"},
      {"object A: TX\n  V = -$1\nend\n", "Invalid hexadecimal number on line 2"},
      {"object A: TX\n  V = 1.2.3\nend\n", "Invalid floating point number on line 2"},
      {"object A: TX\n  V = 1e999\nend\n", "Invalid floating point number on line 2"},
      {"object A: TX\n  V = +Infc\nend\n", "Invalid currency value on line 2"},
      {"object A: TX\n  V = 1.23456c\nend\n", "Invalid currency value on line 2"},
      {"object A: TX\n  V = 1e3c\nend\n", "Invalid currency value on line 2"},
      {"object A: TX\n  V = 922337203685477.5808c\nend\n", "Invalid currency value on line 2"},
      {"object A: TX\n  V = 'a' + )\nend\n", "Property name expected on line 2"},
      {"object A: TX\n  V = -Large\nend\n", "Number expected on line 2"},
      {"object A: TX\n  V = {0}\nend\n", "Odd number of hexadecimal digits on line 2"},
      {"object A: TX\n  V = {0g}\nend\n", "Hexadecimal digit or '}' expected on line 2"},
      {"object A: TX\n  V = {00", "Hexadecimal digit or '}' expected on line 2"},
      {"object A: TX\n  V = [a b]\nend\n", "',' or ']' expected on line 2"},
      {"object A: TX\n  V = (1\n", "')' expected on line 3"},
      {"object A: TX\n  V = <thing end>\nend\n", "'item' expected on line 2"},
      {"object A: TX\n  V = <item\n", "Property name expected on line 3"},
      {"object A: TX [x]\nend\n", "Invalid integer on line 1"},
      {"object A: TX\n  object :\nend\n", "Identifier expected on line 2"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    try {
      ObjectTextToBinary(C.Text);
      ADD_FAILURE() << "parsed";
    } catch (const EParserError& E) {
      EXPECT_EQ(E.Message(), C.Message);
      EXPECT_GE(E.Position(), 0);
    }
  }
  // Nesting is bounded as in binary streams.
  std::string Deep = "object A: TX\n  V = " + std::string(100, '(') + std::string(100, ')') + "\nend\n";
  EXPECT_THROW(ObjectTextToBinary(Deep), EParserError);
  std::string Objects;
  for (int i = 0; i < 65; ++i) Objects += "object TX\n";
  for (int i = 0; i < 65; ++i) Objects += "end\n";
  EXPECT_THROW(ObjectTextToBinary(Objects), EParserError);
}

TEST(StreamText, NamesTheTextFormCannotShowAreRefused) {
  // Binary streams may carry any bytes in names; the text form shows only identifiers.
  const std::string Cases[] = {
      std::string("TPF0\x04T X \x00\x00\x00", 11),                 // class name with spaces
      std::string("TPF0\x02TX\x01-\x00\x00", 10),                  // component name
      std::string("TPF0\x02TX\x00\x02V.\x02\x01\x00\x00", 14),     // property path ending in a dot
      std::string("TPF0\x02TX\x00\x01V\x07\x01\x31\x00\x00", 14),  // identifier value "1"
      // Values the reader refuses have no text either (an unnormal extended, broken UTF-8).
      std::string("TPF0\x02TX\x00\x01V\x05\0\0\0\0\0\0\0\x40\xFF\x3F\x00\x00", 23),
      std::string("TPF0\x02TX\x00\x01V\x14\x01\0\0\0\xC3\x00\x00", 18),
  };
  for (const std::string& Bytes : Cases) EXPECT_THROW(ObjectBinaryToText(Bytes), EReadError);
}

}  // namespace
}  // namespace vex
