// The clipboard within the process: bitmaps and metafile bytes put there and read back, and what
// it refuses. On the offscreen platform Qt keeps clipboard data in the process, as a system
// clipboard would keep it for other programs.
#include <gtest/gtest.h>

#include "platform/clipbrd/Clipbrd.h"
#include "platform/graphics/Bitmap.h"

namespace vex {
namespace {

// A 7 x 5 picture with a distinct pixel in each corner.
std::unique_ptr<TBitmap> Sample() {
  auto B = std::make_unique<TBitmap>(7, 5);
  B->Canvas()->SetPixel(0, 0, clRed);
  B->Canvas()->SetPixel(6, 0, clLime);
  B->Canvas()->SetPixel(0, 4, clBlue);
  B->Canvas()->SetPixel(6, 4, RGB(1, 2, 3));
  return B;
}

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { Clipboard().Clear(); }
  void TearDown() override { Clipboard().Clear(); }
};

TEST_F(ClipboardTest, ABitmapComesBackPixelForPixel) {
  auto Original = Sample();
  Clipboard().Assign(*Original);
  EXPECT_TRUE(Clipboard().HasFormat(CF_BITMAP));
  EXPECT_FALSE(Clipboard().HasFormat(CF_METAFILEPICT));
  EXPECT_FALSE(Clipboard().HasFormat(CF_ENHMETAFILE));
  // Changing the original afterwards does not change what was copied.
  Original->Canvas()->SetPixel(0, 0, clBlack);

  TBitmap Back(2, 2);
  Clipboard().GetBitmap(Back);
  ASSERT_EQ(Back.Width(), 7);
  ASSERT_EQ(Back.Height(), 5);
  EXPECT_EQ(Back.Pixel(0, 0), clRed);
  EXPECT_EQ(Back.Pixel(6, 0), clLime);
  EXPECT_EQ(Back.Pixel(0, 4), clBlue);
  EXPECT_EQ(Back.Pixel(6, 4), RGB(1, 2, 3));
  EXPECT_EQ(Back.Pixel(3, 2), clWhite);
  Back.Canvas()->SetPixel(1, 1, clBlack);  // the bitmap read back draws as any other
  EXPECT_EQ(Back.Pixel(1, 1), clBlack);
}

TEST_F(ClipboardTest, MetafileBytesComeBackUnderTheirFormatAndReplaceABitmap) {
  const int RawFormats[] = {CF_METAFILEPICT, CF_ENHMETAFILE, CF_PNG, CF_SVG, CF_PDF};
  for (int Format : RawFormats) {
    SCOPED_TRACE(Format);
    Clipboard().Assign(*Sample());
    const std::vector<uint8_t> Bytes{0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0xFF, 0x01};
    Clipboard().SetFormatData(Format, Bytes);
    EXPECT_TRUE(Clipboard().HasFormat(Format));
    for (int Other : RawFormats)
      if (Other != Format) {
        EXPECT_FALSE(Clipboard().HasFormat(Other)) << Other;
      }
    EXPECT_FALSE(Clipboard().HasFormat(CF_BITMAP));
    EXPECT_EQ(Clipboard().GetFormatData(Format), Bytes);
  }
}

TEST_F(ClipboardTest, AnEmptyClipboardHasNothingToGive) {
  Clipboard().Assign(*Sample());
  Clipboard().Clear();
  for (int Format : {CF_BITMAP, CF_METAFILEPICT, CF_ENHMETAFILE}) EXPECT_FALSE(Clipboard().HasFormat(Format));
  auto Dest = Sample();
  EXPECT_THROW(Clipboard().GetBitmap(*Dest), EClipboard);
  EXPECT_EQ(Dest->Width(), 7);  // the destination is untouched
  EXPECT_EQ(Dest->Pixel(0, 0), clRed);
  EXPECT_THROW(Clipboard().GetFormatData(CF_ENHMETAFILE), EClipboard);
}

TEST_F(ClipboardTest, BadRequestsAreRefusedAndTheContentsStay) {
  Clipboard().SetFormatData(CF_ENHMETAFILE, {1, 2, 3});
  TBitmap Empty;
  struct Case {
    const char* Name;
    std::function<void()> Call;
  };
  const Case Cases[] = {
      {"raw bitmap data", [] { Clipboard().SetFormatData(CF_BITMAP, {1}); }},
      {"unknown format", [] { Clipboard().SetFormatData(99, {1}); }},
      {"empty metafile", [] { Clipboard().SetFormatData(CF_METAFILEPICT, {}); }},
      {"empty bitmap", [&] { Clipboard().Assign(Empty); }},
      {"reading an unknown format", [] { Clipboard().GetFormatData(99); }},
      {"reading a bitmap as raw data", [] { Clipboard().GetFormatData(CF_BITMAP); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_THROW(C.Call(), EClipboard);
    EXPECT_EQ(Clipboard().GetFormatData(CF_ENHMETAFILE), (std::vector<uint8_t>{1, 2, 3}));
  }
  EXPECT_FALSE(Clipboard().HasFormat(99));
}

}  // namespace
}  // namespace vex
