// Cursor numbers and names, the screen's cursor table with custom cursors, and the global override.
#include <gtest/gtest.h>

#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QThread>
#include <atomic>
#include <thread>

#include "platform/controls/Cursors.h"
#include "platform/graphics/Application.h"
#include "platform/graphics/Bitmap.h"

namespace vex {
namespace {

TEST(ControlsCursors, EveryStandardCursorHasItsNameBothWays) {
  struct Case {
    TCursor Value;
    const char* Name;
  };
  const Case Cases[] = {
      {0, "crDefault"},     {-1, "crNone"},     {-2, "crArrow"},    {-3, "crCross"},     {-4, "crIBeam"},
      {-6, "crSizeNESW"},   {-7, "crSizeNS"},   {-8, "crSizeNWSE"}, {-9, "crSizeWE"},    {-10, "crUpArrow"},
      {-11, "crHourGlass"}, {-12, "crDrag"},    {-13, "crNoDrop"},  {-14, "crHSplit"},   {-15, "crVSplit"},
      {-16, "crMultiDrag"}, {-17, "crSQLWait"}, {-18, "crNo"},      {-19, "crAppStart"}, {-20, "crHelp"},
      {-21, "crHandPoint"}, {-22, "crSizeAll"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(CursorToIdent(C.Value), C.Name);
    EXPECT_EQ(IdentToCursor(C.Name), C.Value);
  }
  // The older name of the four-way arrow is read, and written back under the current one.
  EXPECT_EQ(IdentToCursor("crSize"), crSizeAll);
  EXPECT_EQ(IdentToCursor("CRHANDPOINT"), crHandPoint);
  EXPECT_EQ(IdentToCursor("crVexHand"), std::nullopt);
  EXPECT_EQ(CursorToIdent(2020), std::nullopt);
}

TEST(ControlsCursors, StandardNumbersGiveTheirShapesAndUnknownOnesTheArrow) {
  struct Case {
    TCursor Value;
    Qt::CursorShape Shape;
  };
  const Case Cases[] = {{crDefault, Qt::ArrowCursor},
                        {crNone, Qt::BlankCursor},
                        {crCross, Qt::CrossCursor},
                        {crIBeam, Qt::IBeamCursor},
                        {crSizeNS, Qt::SizeVerCursor},
                        {crSizeWE, Qt::SizeHorCursor},
                        {crSizeNESW, Qt::SizeBDiagCursor},
                        {crSizeNWSE, Qt::SizeFDiagCursor},
                        {crHourGlass, Qt::WaitCursor},
                        {crNo, Qt::ForbiddenCursor},
                        {crHandPoint, Qt::PointingHandCursor},
                        {crSizeAll, Qt::SizeAllCursor},
                        {crHSplit, Qt::SplitHCursor},
                        {crVSplit, Qt::SplitVCursor},
                        {-5, Qt::ArrowCursor},
                        {12345, Qt::ArrowCursor}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Value);
    EXPECT_EQ(Screen().Cursors(C.Value).shape(), C.Shape);
  }
}

// A 16 x 16 picture: white paper with a black 4 x 4 block at (6, 6).
std::unique_ptr<TBitmap> CursorImage() {
  auto B = std::make_unique<TBitmap>(16, 16);
  B->Canvas()->Brush()->SetColor(clBlack);
  B->Canvas()->FillRect({6, 6, 10, 10});
  return B;
}

int AlphaAt(const QCursor& C, int X, int Y) {
  return qAlpha(C.pixmap().toImage().pixel(X, Y));
}

TEST(ControlsCursors, CustomCursorsAreRegisteredWithTransparencyAndRemoved) {
  constexpr TCursor kHand = 2020;
  auto Image = CursorImage();
  Screen().SetCursor(kHand, *Image, {7, 8}, clWhite);
  ASSERT_TRUE(Screen().HasCustomCursor(kHand));
  QCursor C = Screen().Cursors(kHand);
  EXPECT_EQ(C.shape(), Qt::BitmapCursor);
  EXPECT_EQ(C.hotSpot(), QPoint(7, 8));
  EXPECT_EQ(AlphaAt(C, 0, 0), 0);
  EXPECT_EQ(AlphaAt(C, 7, 7), 255);

  // With a mask instead: white shows the screen, black the image.
  TBitmap Mask(16, 16);
  Mask.Canvas()->Brush()->SetColor(clBlack);
  Mask.Canvas()->FillRect({0, 0, 8, 16});
  Screen().SetCursor(kHand, *Image, Mask, {0, 0});
  C = Screen().Cursors(kHand);
  EXPECT_EQ(AlphaAt(C, 2, 2), 255);  // white image pixel under black mask: shown
  EXPECT_EQ(AlphaAt(C, 12, 2), 0);   // under white mask: transparent
  EXPECT_EQ(C.hotSpot(), QPoint(0, 0));

  Screen().RemoveCursor(kHand);
  EXPECT_FALSE(Screen().HasCustomCursor(kHand));
  EXPECT_EQ(Screen().Cursors(kHand).shape(), Qt::ArrowCursor);
  Screen().RemoveCursor(kHand);  // removing again is harmless
}

// A cursor registered with a painter costs nothing until it is shown: registering works from any
// thread, and the image is drawn once, on the GUI thread, when the cursor is first asked for there.
TEST(ControlsCursors, PaintedCursorsAreDrawnOnceOnTheGuiThreadWhenFirstAsked) {
  constexpr TCursor kLazy = 3002;
  EnsureGuiApplication();
  std::atomic<int> Painted{0};
  std::atomic<bool> OffGuiThread{false};
  auto Paint = [&](TBitmap& Image) {
    ++Painted;
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) OffGuiThread = true;
    Image.SetSize(12, 10);
    Image.Canvas()->Brush()->SetColor(clWhite);
    Image.Canvas()->FillRect({0, 0, 12, 10});
    Image.Canvas()->Brush()->SetColor(clBlack);
    Image.Canvas()->FillRect({4, 4, 8, 8});
    return TPoint{5, 6};
  };
  std::thread([&] { Screen().RegisterCursor(kLazy, Paint, clWhite); }).join();
  EXPECT_TRUE(Screen().HasCustomCursor(kLazy));
  EXPECT_EQ(Painted, 0);

  // Asked for off the GUI thread, it stays undrawn and the arrow stands in.
  Qt::CursorShape Elsewhere = Qt::BitmapCursor;
  std::thread([&] { Elsewhere = Screen().Cursors(kLazy).shape(); }).join();
  EXPECT_EQ(Elsewhere, Qt::ArrowCursor);
  EXPECT_EQ(Painted, 0);

  QCursor C = Screen().Cursors(kLazy);
  EXPECT_EQ(C.shape(), Qt::BitmapCursor);
  EXPECT_EQ(C.hotSpot(), QPoint(5, 6));
  EXPECT_EQ(AlphaAt(C, 0, 0), 0);
  EXPECT_EQ(AlphaAt(C, 5, 5), 255);
  EXPECT_EQ(Screen().Cursors(kLazy).hotSpot(), QPoint(5, 6));
  EXPECT_EQ(Painted, 1);
  EXPECT_FALSE(OffGuiThread);

  // A painter that leaves no image, or puts the hot spot outside it, gives the arrow.
  for (TPoint Spot : {TPoint{0, 0}, TPoint{12, 0}}) {
    Screen().RegisterCursor(kLazy, [Spot](TBitmap& Image) {
      if (Spot.X > 0) Image.SetSize(12, 10);
      return Spot;
    });
    EXPECT_EQ(Screen().Cursors(kLazy).shape(), Qt::ArrowCursor);
    EXPECT_TRUE(Screen().HasCustomCursor(kLazy));
  }
  Screen().RemoveCursor(kLazy);
  EXPECT_FALSE(Screen().HasCustomCursor(kLazy));
}

TEST(ControlsCursors, BadCursorImagesAreRefusedAndTheOldCursorStays) {
  constexpr TCursor kCustom = 3001;
  auto Image = CursorImage();
  Screen().SetCursor(kCustom, *Image, {1, 2});
  TBitmap Empty;
  TBitmap WrongMask(8, 8);
  EXPECT_THROW(Screen().SetCursor(kCustom, Empty, {0, 0}), EInvalidGraphic);
  EXPECT_THROW(Screen().SetCursor(kCustom, *Image, {16, 0}), EInvalidGraphic);
  EXPECT_THROW(Screen().SetCursor(kCustom, *Image, {0, -1}), EInvalidGraphic);
  EXPECT_THROW(Screen().SetCursor(kCustom, *Image, WrongMask, {0, 0}), EInvalidGraphic);
  EXPECT_EQ(Screen().Cursors(kCustom).hotSpot(), QPoint(1, 2));
  Screen().RemoveCursor(kCustom);
}

TEST(ControlsCursors, TheGlobalCursorOverridesUntilSetBackToDefault) {
  ASSERT_EQ(Screen().Cursor(), crDefault);
  Screen().SetCursor(crHourGlass);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  Screen().SetCursor(crCross);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
  Screen().SetCursor(crDefault);
  // One override was pushed in all, and it is gone.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Screen().Cursor(), crDefault);
}

TEST(ControlsCursors, TheScreenHasASizeAndAResolution) {
  EXPECT_GT(Screen().Width(), 0);
  EXPECT_GT(Screen().Height(), 0);
  EXPECT_EQ(Screen().PixelsPerInch(), 96);  // the offscreen platform's logical resolution
}

}  // namespace
}  // namespace vex
