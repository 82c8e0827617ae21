// Drawing a bitmap onto a canvas: the pixels it has at that moment, read straight from its own
// image while its own canvas keeps painting, and a bitmap drawn onto itself.
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/Bitmap.h"

namespace vex {
namespace {

std::vector<TColor> Pixels(const TBitmap& B) {
  std::vector<TColor> P;
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) P.push_back(B.Pixel(X, Y));
  return P;
}

// Every pixel a colour of its own, so that a pixel read from the wrong place shows.
void Paint(TBitmap& B) {
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X)
      B.Canvas()->SetPixel(X, Y, RGB(static_cast<uint8_t>(X * 12), static_cast<uint8_t>(Y * 12), 77));
}

TEST(GraphicsBitmapDraw, ShowsThePixelsOfTheMomentAndLeavesTheCanvasPainting) {
  TBitmap Source(20, 10), Target(20, 10);
  TCanvas* C = Source.Canvas();
  C->Brush()->SetColor(clRed);
  C->FillRect({2, 2, 8, 8});
  C->Pen()->SetColor(clBlue);
  C->MoveTo(10, 5);
  C->LineTo(18, 5);  // a line the canvas may still hold back
  Target.Canvas()->Draw(0, 0, Source);
  EXPECT_EQ(Pixels(Target), Pixels(Source));
  EXPECT_EQ(Target.Pixel(12, 5), clBlue);

  // The source's canvas draws on, without being asked for again; the copy keeps what it got.
  C->SetPixel(0, 0, clGreen);
  EXPECT_EQ(Source.Pixel(0, 0), clGreen);
  EXPECT_EQ(Target.Pixel(0, 0), clWhite);
  EXPECT_TRUE(Source.IsOwnCanvas(C));
  EXPECT_FALSE(Source.IsOwnCanvas(Target.Canvas()));
  EXPECT_FALSE(Source.IsOwnCanvas(nullptr));
}

TEST(GraphicsBitmapDraw, ABitmapDrawnOntoItselfReadsItsOldPixels) {
  struct TCase {
    const char* Name;
    TRect Into;
  };
  for (const TCase& K :
       {TCase{"moved down and right", {3, 2, 19, 14}}, TCase{"moved up and left", {-3, -2, 13, 10}},
        TCase{"shrunk", {1, 1, 9, 7}}, TCase{"enlarged", {-4, -4, 28, 20}}}) {
    SCOPED_TRACE(K.Name);
    TBitmap Self(16, 12);
    Paint(Self);
    auto Copy = std::static_pointer_cast<TBitmap>(Self.Clone());
    TBitmap Expected(16, 12);
    Paint(Expected);
    Expected.Canvas()->StretchDraw(K.Into, *Copy);
    Self.Canvas()->StretchDraw(K.Into, Self);
    EXPECT_EQ(Pixels(Self), Pixels(Expected));
  }
}

TEST(GraphicsBitmapDraw, AMonochromeBitmapShowsBlackAndWhite) {
  TBitmap Source(8, 2), Target(8, 2);
  Source.SetMonochrome(true);
  Source.Canvas()->Brush()->SetColor(clNavy);
  Source.Canvas()->FillRect({0, 0, 4, 2});
  Source.Canvas()->Brush()->SetColor(clYellow);
  Source.Canvas()->FillRect({4, 0, 8, 2});
  Target.Canvas()->Draw(0, 0, Source);
  EXPECT_EQ(Target.Pixel(1, 1), clBlack);
  EXPECT_EQ(Target.Pixel(6, 1), clWhite);
  // Drawing on keeps the colours until the picture is read again.
  Source.Canvas()->SetPixel(6, 1, clNavy);
  Target.Canvas()->Draw(0, 0, Source);
  EXPECT_EQ(Target.Pixel(6, 1), clBlack);
}

}  // namespace
}  // namespace vex
