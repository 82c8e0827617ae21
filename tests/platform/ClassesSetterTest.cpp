// The setters' compare-store helper: it stores only a different value and says so, for every kind
// of field the library's properties hold, with NaN equal to NaN and the two zeros equal.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/classes/Setter.h"
#include "platform/graphics/Graphics.h"

namespace vex {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Field starts at Start; setting Same leaves it alone and reports no change, setting Other
// stores Other and reports a change, and setting Other again reports none.
template <class T, class U, class V>
void ExpectStoresOnlyChanges(const char* Name, const T& Start, const U& Same, const V& Other) {
  SCOPED_TRACE(Name);
  T Field = Start;
  EXPECT_FALSE(SetField(Field, Same));
  EXPECT_TRUE(Field == Start);
  EXPECT_TRUE(SetField(Field, Other));
  EXPECT_TRUE(Field == T(Other));
  EXPECT_FALSE(SetField(Field, Other));
}

TEST(Setter, StoresOnlyADifferentValueOfEveryKindOfField) {
  ExpectStoresOnlyChanges("int", 4, 4, 5);
  ExpectStoresOnlyChanges("bool", true, true, false);
  ExpectStoresOnlyChanges("double", 2.5, 2.5, 2.5000000001);
  ExpectStoresOnlyChanges("double from int", 3.0, 3, 4);
  ExpectStoresOnlyChanges("float", 1.5f, 1.5f, -1.5f);
  ExpectStoresOnlyChanges("colour", clRed, clRed, clBlue);
  ExpectStoresOnlyChanges("enumeration", psDot, psDot, psDash);
  ExpectStoresOnlyChanges("set", TFontStyles{fsBold}, TFontStyles{fsBold}, TFontStyles{fsBold, fsItalic});
  ExpectStoresOnlyChanges("string from text", std::string("Arial"), "Arial", "Arial ");
  ExpectStoresOnlyChanges("empty string", std::string(), "", "x");
  ExpectStoresOnlyChanges("lines", std::vector<std::string>{"a", "b"}, std::vector<std::string>{"a", "b"},
                          std::vector<std::string>{"a", "b", ""});
  ExpectStoresOnlyChanges("value struct", TPenData{}, TPenData{}, TPenData{clRed, 1, psSolid, pmCopy});
  const int Value = 7;
  ExpectStoresOnlyChanges("pointer", &Value, &Value, static_cast<const int*>(nullptr));
}

struct TFloatCase {
  const char* Name;
  double Stored;
  double Set;
  bool Changes;
};

TEST(Setter, FloatingPointComparesNaNAndTheZerosAsOneValue) {
  const TFloatCase Cases[] = {
      {"NaN again", kNaN, kNaN, false},
      {"NaN of another sign", kNaN, -kNaN, false},
      {"a number for NaN", kNaN, 1, true},
      {"NaN for a number", 1, kNaN, true},
      {"NaN for zero", 0, kNaN, true},
      {"minus zero for zero", 0.0, -0.0, false},
      {"zero for minus zero", -0.0, 0.0, false},
      {"infinity again", kInf, kInf, false},
      {"minus infinity", kInf, -kInf, true},
      {"the next double", 1, std::nextafter(1.0, 2.0), true},
      {"the smallest subnormal for zero", 0, std::numeric_limits<double>::denorm_min(), true},
  };
  for (const TFloatCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    double Field = C.Stored;
    EXPECT_EQ(SetField(Field, C.Set), C.Changes);
    // What was reported is what is held: the new value after a change, the old bits otherwise
    // (so a zero keeps its sign).
    const double Expected = C.Changes ? C.Set : C.Stored;
    EXPECT_EQ(std::isnan(Field), std::isnan(Expected));
    if (!std::isnan(Expected)) {
      EXPECT_EQ(Field, Expected);
    }
    EXPECT_EQ(std::signbit(Field), std::signbit(Expected));
    EXPECT_TRUE(SameValue(Field, Expected));
  }
  float F = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(SetField(F, std::numeric_limits<float>::quiet_NaN()));
}

TEST(Setter, MovesATemporaryIntoTheField) {
  std::vector<std::string> Field{"a"};
  std::vector<std::string> Lines{"a", "b"};
  const std::string* Data = Lines.data();
  EXPECT_TRUE(SetField(Field, std::move(Lines)));
  EXPECT_EQ(Field.data(), Data);  // the buffer was taken over, not copied
}

}  // namespace
}  // namespace vex
