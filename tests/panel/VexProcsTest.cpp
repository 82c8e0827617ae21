// Date-time steps, palette, picture formats and the text helpers shared by the library.
#include <gtest/gtest.h>

#include <cmath>

#include "panel/VexProcs.h"

namespace vex {
namespace {

TEST(SharedProcs, NextDateStepClimbsTheTable) {
  struct Case {
    double Step, Next;
  };
  const Case Cases[] = {
      {1.0 / 24, 2.0 / 24}, {1, 2},   {182, 365}, {365, 365},
      {0.5 / 86400, 365},   {1.5, 2}, {1e9, 365}, {-3, 365},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Step);
    EXPECT_DOUBLE_EQ(NextDateStep(K.Step), K.Next);
  }
}

TEST(SharedProcs, DateStepIndexAcceptsLessThanASecondOfDifference) {
  EXPECT_EQ(DateStepIndex(1 + 0.5 / 86400), dtOneDay);
  EXPECT_EQ(DateStepIndex(0), NoDateStep);  // one second differs from 0 by exactly one second
  EXPECT_EQ(DateStepIndex(365), dtOneYear);
  EXPECT_EQ(DateStepIndex(15), dtHalfMonth);
  EXPECT_EQ(DateStepIndex(4), NoDateStep);
  EXPECT_EQ(DateStepIndex(std::nan("")), NoDateStep);
}

TEST(SharedProcs, DefaultDateTimeFormatFollowsTheLocale) {
  TFormatSettings S;
  S.ShortDateFormat = "dd.mm.yyyy";
  S.ShortTimeFormat = "hh:nn";
  TFormatSettingsOverride Guard(S);
  EXPECT_EQ(DefaultDateTimeFormat(1.5), "dd.mm.yyyy");
  EXPECT_EQ(DefaultDateTimeFormat(1), "hh:nn");
}

TEST(SharedProcs, PaletteWrapsEverySixteenColours) {
  EXPECT_EQ(PaletteColor(0), clRed);
  EXPECT_EQ(PaletteColor(16), clRed);
  EXPECT_EQ(PaletteColor(5), clGray);
  EXPECT_EQ(PaletteColor(15), clBlack);
  EXPECT_EQ(ChartPalette[7], ColorValue(0x808000));
}

TEST(SharedProcs, PictureFormats) {
  EXPECT_EQ(PictureFormatExtension(0), "BMP");
  EXPECT_EQ(PictureFormatExtension(1), "WMF");
  EXPECT_EQ(PictureFormatExtension(2), "EMF");
  EXPECT_EQ(PictureFormatExtension(3), "");
  EXPECT_EQ(PictureFormatExtension(-1), "");
}

TEST(SharedProcs, ReplaceWithLineSeparator) {
  std::string T = "one two three";
  ReplaceWithLineSeparator(T, " ");
  EXPECT_EQ(T, "one\rtwo\rthree");
  std::string U = "a--b----c";
  ReplaceWithLineSeparator(U, "--");
  EXPECT_EQ(U, "a\rb\r\rc");
  std::string V = "unchanged";
  ReplaceWithLineSeparator(V, "");
  EXPECT_EQ(V, "unchanged");
}

}  // namespace
}  // namespace vex

#include "platform/controls/Controls.h"
#include "platform/controls/Cursors.h"

namespace vex {
namespace {

TEST(SharedProcs, HandCursorIsNamedAndRegistered) {
  int Cursor = 0;
  ASSERT_TRUE(CursorIdentToValue("crVexHand", Cursor));
  EXPECT_EQ(Cursor, 2020);
  std::string Ident;
  ASSERT_TRUE(CursorValueToIdent(2020, Ident));
  EXPECT_EQ(Ident, "crVexHand");
  ASSERT_TRUE(CursorValueToIdent(crHandPoint, Ident));
  EXPECT_EQ(Ident, "crHandPoint");
  EXPECT_FALSE(CursorIdentToValue("crNoSuchCursor", Cursor));
  EXPECT_FALSE(CursorValueToIdent(1234, Ident));
  RegisterVexHandCursor();
  EXPECT_TRUE(Screen().HasCustomCursor(crVexHand));
}

TEST(SharedProcs, EnableControlsSetsEveryControl) {
  TControl A(nullptr), B(nullptr);
  EnableControls(false, {&A, nullptr, &B});
  EXPECT_FALSE(A.Enabled());
  EXPECT_FALSE(B.Enabled());
  EnableControls(true, {&A, &B});
  EXPECT_TRUE(A.Enabled());
}

}  // namespace
}  // namespace vex
