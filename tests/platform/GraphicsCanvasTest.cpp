// Pixel-level checks of the device conventions on a real bitmap, and of recording and replay.
#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"

#include <filesystem>

#include <cstdio>
#include <set>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordingCanvas.h"

namespace vex {
namespace {

// Both the colour Reset fills with and the default background of Inked, so a pixel drawn in white
// on fresh paper counts as not drawn.
constexpr TColor kPaper = clWhite;

// A bitmap filled with paper colour, drawn on with a black one-pixel pen and no brush.
class GraphicsCanvas : public ::testing::Test {
 protected:
  void SetUp() override { Reset(40, 40); }
  // Each call replaces the bitmap, so pen, brush, font, clip and text settings made earlier in a
  // test are gone and must be set again. The brush is cleared only after the fill, because the
  // paper itself is painted with it.
  void Reset(int W, int H) {
    Bmp = std::make_unique<TBitmap>(W, H);
    C = Bmp->Canvas();
    C->Brush()->SetColor(kPaper);
    C->FillRect({0, 0, W, H});
    C->Brush()->SetStyle(bsClear);
    C->Pen()->SetColor(clBlack);
  }
  // Collects the coordinates of every pixel that differs from Background in any way. Being a set,
  // its size is the number of pixels touched, however often each was drawn over.
  std::set<std::pair<int, int>> Inked(TColor Background = kPaper) const {
    std::set<std::pair<int, int>> Out;
    for (int Y = 0; Y < Bmp->Height(); ++Y)
      for (int X = 0; X < Bmp->Width(); ++X)
        if (Bmp->Pixel(X, Y) != Background) Out.insert({X, Y});
    return Out;
  }
  std::unique_ptr<TBitmap> Bmp;
  // Belongs to Bmp and is fetched again by Reset; a copy of the pointer taken before a Reset must
  // not be used after it.
  TCanvas* C = nullptr;
};

TEST_F(GraphicsCanvas, LinesExcludeTheirEndPointInEveryDirection) {
  struct Case {
    TPoint From, To;
  };
  // Each line appears with its reverse: horizontal, vertical, both diagonals, one shallow slope
  // and one steep one.
  const Case Cases[] = {
      {{5, 20}, {30, 20}}, {{30, 20}, {5, 20}}, {{20, 5}, {20, 30}}, {{20, 30}, {20, 5}},
      {{5, 5}, {30, 30}},  {{30, 30}, {5, 5}},  {{5, 30}, {30, 5}},  {{30, 5}, {5, 30}},
      {{5, 10}, {30, 17}}, {{30, 17}, {5, 10}}, {{8, 3}, {14, 35}},  {{14, 35}, {8, 3}},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(testing::Message() << "(" << K.From.X << "," << K.From.Y << ")->(" << K.To.X << "," << K.To.Y
                                    << ")");
    Reset(40, 40);
    C->MoveTo(K.From.X, K.From.Y);
    C->LineTo(K.To.X, K.To.Y);
    auto Pixels = Inked();
    // A line sets one pixel per step along its longer axis. From (5,10) to (30,17) that is max(25,
    // 7) = 25 pixels, with the start counted and the end left out.
    EXPECT_EQ(Pixels.size(),
              static_cast<size_t>(std::max(std::abs(K.To.X - K.From.X), std::abs(K.To.Y - K.From.Y))));
    EXPECT_TRUE(Pixels.count({K.From.X, K.From.Y}));
    EXPECT_FALSE(Pixels.count({K.To.X, K.To.Y}));
    // The pen rests on the end point although that pixel was not set, so a following LineTo starts
    // by setting it and joined lines have no gap.
    EXPECT_EQ(C->PenPos(), K.To);
  }
}

TEST_F(GraphicsCanvas, PolylineSetsSharedVerticesOnceSoXorUndoesItself) {
  const TPoint Pts[] = {{5, 5}, {30, 5}, {30, 30}, {5, 30}, {5, 5}};
  C->Pen()->SetMode(pmXor);
  // White xor white paper gives black, which Inked can see; a black pen would change nothing in
  // this mode. A corner set twice would turn back to paper and be missing from the count.
  C->Pen()->SetColor(clWhite);
  C->Polyline(Pts);
  EXPECT_EQ(Inked().size(), 100u);  // 4 sides of 25 pixels, each corner once
  C->Polyline(Pts);
  EXPECT_TRUE(Inked().empty());
}

TEST_F(GraphicsCanvas, RectangleExcludesRightAndBottomEdge) {
  // The fixture left the brush clear, yet only a colour is set here: the red interior expected
  // below shows that setting a colour makes a clear brush paint again.
  C->Brush()->SetColor(clRed);
  C->Rectangle(10, 10, 20, 20);
  EXPECT_EQ(Bmp->Pixel(10, 10), clBlack);
  EXPECT_EQ(Bmp->Pixel(19, 19), clBlack);
  EXPECT_EQ(Bmp->Pixel(19, 14), clBlack);
  EXPECT_EQ(Bmp->Pixel(15, 15), clRed);
  EXPECT_EQ(Bmp->Pixel(11, 11), clRed);
  EXPECT_EQ(Bmp->Pixel(20, 15), kPaper);
  EXPECT_EQ(Bmp->Pixel(15, 20), kPaper);
  // Outline and interior both differ from paper, so the count is the whole 10 x 10 block, columns
  // and rows 10 to 19.
  EXPECT_EQ(Inked().size(), 100u);

  // Without a pen the fill stops one pixel short on the right and bottom.
  Reset(40, 40);
  C->Pen()->SetStyle(psClear);
  C->Brush()->SetColor(clRed);
  C->Rectangle(10, 10, 20, 20);
  EXPECT_EQ(Bmp->Pixel(18, 18), clRed);
  EXPECT_EQ(Bmp->Pixel(19, 19), kPaper);
  // Columns and rows 10 to 18 remain, 9 x 9 pixels.
  EXPECT_EQ(Inked().size(), 81u);
}

TEST_F(GraphicsCanvas, FillRectCoversExactlyTheRectangle) {
  C->Brush()->SetColor(clBlue);
  C->FillRect({3, 4, 13, 9});
  auto Pixels = Inked();
  EXPECT_EQ(Pixels.size(), 50u);
  EXPECT_TRUE(Pixels.count({3, 4}));
  // The last pixel inside, one before the right and bottom values 13 and 9; the area is 10 x 5 =
  // 50.
  EXPECT_TRUE(Pixels.count({12, 8}));
  EXPECT_FALSE(Pixels.count({13, 8}));
}

TEST_F(GraphicsCanvas, NotXorOutlineDrawnTwiceRestoresThePixels) {
  // A background with many colours, so that a wrong raster operation shows.
  for (int Y = 0; Y < 40; ++Y)
    for (int X = 0; X < 40; ++X)
      C->SetPixel(X, Y, RGB(static_cast<uint8_t>(X * 6), static_cast<uint8_t>(Y * 6), 77));
  TBitmap Before;
  // The copy has to be taken after the background is painted and before the first outline, as it
  // is what the second outline must bring back.
  Before.Assign(Bmp.get());
  C->Pen()->SetMode(pmNotXor);
  // With black, not-xor inverts each channel: a blue value of 77 becomes 178 and the second pass
  // makes it 77 again. The brush is still clear, so only the outline is drawn.
  C->Pen()->SetColor(clBlack);
  C->Rectangle(5, 6, 33, 31);
  int Changed = 0;
  for (int Y = 0; Y < 40; ++Y)
    for (int X = 0; X < 40; ++X) Changed += Bmp->Pixel(X, Y) != Before.Pixel(X, Y);
  // Without this check a Rectangle that draws nothing would pass the comparison below.
  EXPECT_GT(Changed, 0);
  C->Rectangle(5, 6, 33, 31);
  for (int Y = 0; Y < 40; ++Y)
    for (int X = 0; X < 40; ++X) ASSERT_EQ(Bmp->Pixel(X, Y), Before.Pixel(X, Y)) << X << "," << Y;
}

TEST_F(GraphicsCanvas, HatchGapsFollowTheBackgroundMode) {
  // The blue layer lies under both halves, so a gap left open shows blue and a gap filled with the
  // background colour shows yellow.
  C->Brush()->SetColor(clBlue);
  C->FillRect({0, 0, 40, 40});
  C->Brush()->SetColor(clRed);
  C->Brush()->SetStyle(bsHorizontal);
  C->SetBackColor(clYellow);

  C->SetBackMode(TRANSPARENT);
  C->FillRect({0, 0, 20, 40});
  C->SetBackMode(OPAQUE);
  C->FillRect({20, 0, 40, 40});

  // Horizontal hatch lines run across the columns, so a single column in each half meets both
  // lines and gaps. Comparing whole sets also rules out blended colours.
  std::set<TColor> Left, Right;
  for (int Y = 0; Y < 40; ++Y) {
    Left.insert(Bmp->Pixel(10, Y));
    Right.insert(Bmp->Pixel(30, Y));
  }
  EXPECT_EQ(Left, (std::set<TColor>{clRed, clBlue}));
  EXPECT_EQ(Right, (std::set<TColor>{clRed, clYellow}));
}

TEST_F(GraphicsCanvas, DashedPenGapsAreBackgroundWhenOpaque) {
  C->Pen()->SetStyle(psDot);
  C->SetBackColor(clLime);
  C->SetBackMode(OPAQUE);
  C->MoveTo(0, 5);
  C->LineTo(30, 5);
  C->SetBackMode(TRANSPARENT);
  C->MoveTo(0, 10);
  C->LineTo(30, 10);
  int Dots = 0, Gaps = 0, Plain = 0;
  for (int X = 0; X < 30; ++X) {
    Dots += Bmp->Pixel(X, 5) == clBlack;
    Gaps += Bmp->Pixel(X, 5) == clLime;
    // In transparent mode the gaps leave the paper as it was, so here the gaps are counted as
    // paper.
    Plain += Bmp->Pixel(X, 10) == kPaper;
  }
  // Dots and gaps add up to the 30 pixels of the line, which leaves no room for a third colour.
  EXPECT_EQ(Dots, 15);
  EXPECT_EQ(Gaps, 15);
  EXPECT_EQ(Plain, 15);
  EXPECT_EQ(Bmp->Pixel(0, 5), clBlack);
  EXPECT_EQ(Bmp->Pixel(3, 5), clLime);
}

TEST_F(GraphicsCanvas, EllipseStaysInsideItsBoundingBox) {
  C->Brush()->SetColor(clRed);
  C->Ellipse(10, 10, 31, 21);
  auto Pixels = Inked();
  ASSERT_FALSE(Pixels.empty());
  // The starting values lie outside the 40 x 40 bitmap, so the first pixel found replaces them
  // all.
  int MinX = 99, MaxX = -1, MinY = 99, MaxY = -1;
  for (auto [X, Y] : Pixels) {
    MinX = std::min(MinX, X);
    MaxX = std::max(MaxX, X);
    MinY = std::min(MinY, Y);
    MaxY = std::max(MaxY, Y);
  }
  EXPECT_EQ(MinX, 10);
  EXPECT_EQ(MaxX, 30);
  EXPECT_EQ(MinY, 10);
  EXPECT_EQ(MaxY, 20);
  // The box covers columns 10 to 30 and rows 10 to 20, so its middle pixel is (20, 15).
  EXPECT_EQ(Bmp->Pixel(20, 15), clRed);
  EXPECT_EQ(Bmp->Pixel(10, 10), kPaper);  // corners are outside the ellipse
}

TEST_F(GraphicsCanvas, PieRunsCounterClockwiseBetweenItsRadialPoints) {
  C->Brush()->SetColor(clRed);
  C->Pen()->SetStyle(psClear);
  // From the ray towards the right to the ray towards the top: the upper right quarter.
  C->Pie(0, 0, 41, 41, 40, 20, 20, 0);
  // The box from 0 to 41 has its centre at (20, 20), and Y grows downwards. The four probes lie
  // one in each quarter, 10 pixels from the centre both ways, clear of the dividing rays.
  EXPECT_EQ(Bmp->Pixel(30, 10), clRed);
  EXPECT_EQ(Bmp->Pixel(10, 10), kPaper);
  EXPECT_EQ(Bmp->Pixel(10, 30), kPaper);
  EXPECT_EQ(Bmp->Pixel(30, 30), kPaper);

  // Swapping the points gives the other three quarters.
  Reset(41, 41);
  C->Brush()->SetColor(clRed);
  C->Pen()->SetStyle(psClear);
  C->Pie(0, 0, 41, 41, 20, 0, 40, 20);
  EXPECT_EQ(Bmp->Pixel(30, 10), kPaper);
  EXPECT_EQ(Bmp->Pixel(10, 10), clRed);
  EXPECT_EQ(Bmp->Pixel(10, 30), clRed);
  EXPECT_EQ(Bmp->Pixel(30, 30), clRed);
}

TEST_F(GraphicsCanvas, ArcDrawsOnlyTheCurve) {
  C->Arc(0, 0, 41, 41, 40, 20, 20, 0);
  auto Pixels = Inked();
  ASSERT_FALSE(Pixels.empty());
  for (auto [X, Y] : Pixels) {
    // The same box and radial points as the first pie, so the curve stays in the upper right
    // quarter. One pixel of slack around the centre lines allows for rounding at the ends.
    EXPECT_GE(X, 19);
    EXPECT_LE(Y, 21);
  }
  EXPECT_EQ(Bmp->Pixel(30, 10), kPaper);  // not filled
}

TEST_F(GraphicsCanvas, ClipRectAndAlternatePolygonLimitDrawing) {
  C->SetClipRect({5, 5, 15, 10});
  C->Brush()->SetColor(clRed);
  C->FillRect({0, 0, 40, 40});
  // Of the 1600 pixels filled, only the 10 x 5 inside the clip arrive.
  EXPECT_EQ(Inked().size(), 50u);
  C->RemoveClip();

  Reset(40, 40);
  // Two overlapping squares traced as one path: the overlap is outside with the alternate rule.
  const TPoint Path[] = {{0, 0},   {20, 0},  {20, 20}, {0, 20},  {0, 0},
                         {10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}};
  // The step from the first square to the second is cancelled by the closing edge running back
  // along it, so it encloses nothing. The point (15, 15) lies within both squares, an even count,
  // and is therefore outside.
  C->SetClipPolygon(Path);
  C->Brush()->SetColor(clRed);
  C->FillRect({0, 0, 40, 40});
  EXPECT_EQ(Bmp->Pixel(5, 5), clRed);
  EXPECT_EQ(Bmp->Pixel(25, 25), clRed);
  EXPECT_EQ(Bmp->Pixel(15, 15), kPaper);
  EXPECT_EQ(Bmp->Pixel(35, 5), kPaper);
}

TEST_F(GraphicsCanvas, AnisotropicMappingScalesLogicalUnits) {
  C->SetMapping({mmAnisotropic, {0, 0}, {100, 100}, {2, 3}, {200, 100}});
  // X is 10 * 200 / 100 + 2 = 22 and Y is 10 * 100 / 100 + 3 = 13: scaled by the ratio of the two
  // extents, then moved by the device origin.
  EXPECT_EQ(C->LPtoDP({10, 10}), (TPoint{22, 13}));
  C->Brush()->SetColor(clRed);
  C->FillRect({0, 0, 10, 10});
  auto Pixels = Inked();
  EXPECT_EQ(Pixels.size(), 200u);  // 20 x 10 device pixels from (2, 3)
  EXPECT_TRUE(Pixels.count({2, 3}));
  EXPECT_TRUE(Pixels.count({21, 12}));
  // Clip regions stay in device units whatever the mapping.
  C->SetClipRect({0, 0, 5, 5});
  C->Brush()->SetColor(clBlue);
  C->FillRect({0, 0, 100, 100});
  EXPECT_EQ(Bmp->Pixel(4, 4), clBlue);
  // Had the clip been mapped, its corner would lie at (12, 8) and this pixel would be blue.
  EXPECT_EQ(Bmp->Pixel(5, 5), clRed);
}

TEST_F(GraphicsCanvas, TextHonoursAlignmentAndEscapement) {
  Reset(200, 200);
  C->Font()->SetHeight(-20);
  C->Font()->SetColor(clBlack);
  C->SetBackMode(TRANSPARENT);
  TSize Ext = C->TextExtent("Wide text");
  // The comparison of height and width for rotated text further down means something only if the
  // upright text is wider than it is high.
  ASSERT_GT(Ext.cx, Ext.cy);

  // The reference point becomes the bottom right corner of the text, so all ink must lie to its
  // left and above it, give or take a pixel for glyph edges.
  C->SetTextAlign(TA_RIGHT | TA_BOTTOM);
  C->TextOut(150, 100, "Wide text");
  auto Pixels = Inked();
  ASSERT_FALSE(Pixels.empty());
  for (auto [X, Y] : Pixels) {
    EXPECT_LT(X, 150 + 1);
    EXPECT_LT(Y, 100 + 1);
    EXPECT_GE(X, 150 - Ext.cx - 1);
  }

  // Rotated by 90 degrees counter-clockwise: the text runs upwards from the reference point.
  Reset(200, 200);
  // The angle is given in tenths of a degree.
  C->Font()->SetOrientation(900);
  C->SetBackMode(TRANSPARENT);
  C->SetTextAlign(TA_LEFT | TA_TOP);
  C->TextOut(100, 150, "Wide text");
  int MinX = 999, MaxX = -1, MinY = 999, MaxY = -1;
  for (auto [X, Y] : Inked()) {
    MinX = std::min(MinX, X);
    MaxX = std::max(MaxX, X);
    MinY = std::min(MinY, Y);
    MaxY = std::max(MaxY, Y);
  }
  EXPECT_GT(MaxY - MinY, MaxX - MinX);
  // Turned this way, the top left corner of the text becomes the bottom left of what is drawn: ink
  // lies above row 150 and to the right of column 100.
  EXPECT_LE(MaxY, 150);
  EXPECT_GE(MinX, 100);
}

TEST_F(GraphicsCanvas, OpaqueTextPaintsItsCell) {
  Reset(100, 40);
  C->Font()->SetHeight(-12);
  C->SetBackColor(clYellow);
  C->SetBackMode(OPAQUE);
  C->TextOut(10, 10, "Hi");
  TSize Ext = C->TextExtent("Hi");
  EXPECT_EQ(Bmp->Pixel(10, 10), clYellow);
  // The last pixel of the measured cell is still painted and the column after it is not, which
  // ties TextOut to the size TextExtent reports.
  EXPECT_EQ(Bmp->Pixel(10 + Ext.cx - 1, 10 + Ext.cy - 1), clYellow);
  EXPECT_EQ(Bmp->Pixel(10 + Ext.cx, 10), kPaper);
}

TEST(GraphicsText, ArialMeasuresLikeArial) {
  // Liberation Sans is metric-compatible with Arial: digits are 0.556 em wide.
  TFontData F;
  F.Name = "Arial";
  F.Height = -100;
  // A negative height gives the em size, here 100 pixels, so ten digits take 10 * 55.6 = 556. The
  // tolerance leaves room for rounding of each glyph.
  TSize Ext = MeasureTextOnScreen(F, "0000000000");
  EXPECT_NEAR(Ext.cx, 556, 6);
}

// Draws the same scene through a canvas; used for the direct and the recorded path.
void DrawScene(TCanvas& C) {
  // Fills the whole 60 x 60 area first, so the result does not depend on what the target held.
  // Smaller bitmaps simply show the top left part of the scene.
  C.Brush()->SetColor(clWhite);
  C.FillRect({0, 0, 60, 60});
  C.Pen()->SetColor(clNavy);
  C.Brush()->SetColor(clYellow);
  C.Rectangle(2, 2, 30, 25);
  C.Brush()->SetStyle(bsDiagCross);
  C.Brush()->SetColor(clGreen);
  C.SetBackColor(clSilver);
  C.Ellipse(20, 20, 58, 50);
  // Pen and brush change between the shapes, so a replay matches only if each shape is drawn with
  // the attributes in force when it was recorded.
  C.Pen()->SetStyle(psDash);
  C.MoveTo(0, 58);
  C.LineTo(59, 30);
  const TPoint Tri[] = {{40, 2}, {58, 18}, {35, 18}};
  C.Pen()->SetStyle(psSolid);
  C.Pen()->SetWidth(3);
  C.Brush()->SetStyle(bsSolid);
  C.Brush()->SetColor(clRed);
  C.Polygon(Tri);
  C.SetClipRect({0, 30, 30, 60});
  C.Pie(0, 30, 30, 60, 30, 45, 15, 30);
  C.RemoveClip();
  // Lies outside the clip rectangle used for the pie, so it is missing if removing the clip is
  // lost in recording or replay.
  C.SetPixel(59, 59, clFuchsia);
}

TEST(GraphicsRecording, ReplayGivesTheSamePixelsAsDirectDrawing) {
  TBitmap Direct(60, 60), Replayed(60, 60);
  DrawScene(*Direct.Canvas());
  TRecordingCanvas Rec(60, 60);
  DrawScene(Rec);
  ASSERT_FALSE(Rec.Records().empty());
  Rec.Replay(*Replayed.Canvas());
  for (int Y = 0; Y < 60; ++Y)
    for (int X = 0; X < 60; ++X) ASSERT_EQ(Direct.Pixel(X, Y), Replayed.Pixel(X, Y)) << X << "," << Y;
}

TEST(GraphicsRecording, RecordsKeepGeometryAndAttributes) {
  TRecordingCanvas Rec;
  Rec.Pen()->SetColor(clRed);
  Rec.Pen()->SetWidth(2);
  Rec.MoveTo(1, 2);
  Rec.LineTo(3, 4);
  Rec.Brush()->SetStyle(bsCross);
  Rec.Rectangle(5, 6, 7, 8);
  Rec.SetClipRect({0, 0, 9, 9});
  // Only the line, the rectangle and the clip make records; MoveTo and the pen and brush settings
  // show up inside the records that follow them.
  ASSERT_EQ(Rec.Records().size(), 3u);
  const TCanvasRecord& Line = Rec.Records()[0];
  EXPECT_EQ(Line.Kind, rkPolyline);
  EXPECT_EQ(Line.Points, (std::vector<TPoint>{{1, 2}, {3, 4}}));
  EXPECT_EQ(Line.Pen.Color, clRed);
  EXPECT_EQ(Line.Pen.Width, 2);
  EXPECT_EQ(Rec.Records()[1].Rect, (TRect{5, 6, 7, 8}));
  EXPECT_EQ(Rec.Records()[1].Brush.Style, bsCross);
  EXPECT_EQ(Rec.Records()[2].Clip.Rect, (TRect{0, 0, 9, 9}));
}

TEST(GraphicsRecording, FixedFontMetricsFollowTheirRule) {
  TRecordingCanvas Rec;
  Rec.SetFixedFontMetrics(true);
  struct Case {
    int Height;
    const char* Text;
    TSize Expected;
  };
  const Case Cases[] = {
      {-10, "abc", {18, 12}},                // 6 px a character; 12.5 rounds to even
      {-11, "Axis", {28, 14}},               // 6.6 -> 7, 13.75 -> 14
      {20, "ab", {20, 20}},                  // cell height 20: E = 16, 9.6 -> 10
      {-1, "xyz", {3, 1}},                   // never narrower than a pixel
      {-10, "\xC3\xA9t\xC3\xA9", {18, 12}},  // three characters in five bytes
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Text);
    Rec.Font()->SetHeight(K.Height);
    EXPECT_EQ(Rec.TextExtent(K.Text), K.Expected);
  }
}

TEST(GraphicsBitmap, SavesAndLoadsBmpAndPng) {
  TBitmap Src(7, 5);
  // Only the corner of the scene fits, yet it holds white margin, navy outline and yellow fill,
  // enough to show swapped channels or rows.
  DrawScene(*Src.Canvas());
  for (TBitmapFormat Format : {bfBMP, bfPNG}) {
    SCOPED_TRACE(Format == bfBMP ? "BMP" : "PNG");
    std::vector<uint8_t> Bytes = Src.SaveToBytes(Format);
    TBitmap Back;
    Back.LoadFromBytes(Bytes);
    ASSERT_EQ(Back.Width(), 7);
    ASSERT_EQ(Back.Height(), 5);
    for (int Y = 0; Y < 5; ++Y)
      for (int X = 0; X < 7; ++X) EXPECT_EQ(Back.Pixel(X, Y), Src.Pixel(X, Y));
  }
  std::vector<uint8_t> Bmp = Src.SaveToBytes(bfBMP);
  ASSERT_GT(Bmp.size(), 30u);
  EXPECT_EQ(Bmp[0], 'B');
  EXPECT_EQ(Bmp[1], 'M');
}

TEST(GraphicsBitmap, AFailedSaveKeepsTheOldFile) {
  namespace fs = std::filesystem;
  fs::path Dir = fs::path(VEX_TEST_OUTPUT_DIR) / "bitmap-save";
  // Starting from an empty folder lets the count of directory entries below prove that nothing but
  // the picture remains.
  fs::remove_all(Dir);
  fs::create_directories(Dir);
  fs::path Target = Dir / "picture.png";
  TBitmap Src(40, 30);
  DrawScene(*Src.Canvas());
  Src.SaveToFile(Target.string());
  TBitmap Back;
  Back.LoadFromFile(Target.string());
  EXPECT_EQ(Back.Pixel(3, 2), Src.Pixel(3, 2));
  auto Before = fs::file_size(Target);
  // The file size limit stops the write half way: the old picture stays, no temporary is left.
  TBitmap Big(300, 300);
  Big.Canvas()->Brush()->SetColor(clRed);
  Big.Canvas()->FillRect({0, 0, 300, 300});
  {
    test::TFileSizeLimit Limit(64);
    EXPECT_THROW(Big.SaveToFile(Target.string()), EInvalidGraphic);
  }
  EXPECT_EQ(fs::file_size(Target), Before);
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
  EXPECT_THROW(Src.SaveToFile((Dir / "no-such-folder" / "x.png").string()), EInvalidGraphic);
}

TEST(GraphicsBitmap, MonochromeHoldsBlackAndWhiteAndSavesOneBitPerPixel) {
  TBitmap B(16, 4);
  B.Canvas()->Brush()->SetColor(clYellow);  // light: becomes white
  B.Canvas()->FillRect({0, 0, 8, 4});
  B.Canvas()->Brush()->SetColor(clNavy);  // dark: becomes black
  B.Canvas()->FillRect({8, 0, 16, 4});
  // Switching converts the pixels already there, so the colours drawn before must turn to black or
  // white by their lightness.
  B.SetMonochrome(true);
  EXPECT_EQ(B.Pixel(2, 2), clWhite);
  EXPECT_EQ(B.Pixel(12, 2), clBlack);
  std::vector<uint8_t> Bytes = B.SaveToBytes(bfBMP);
  ASSERT_GT(Bytes.size(), 30u);
  // The file header takes 14 bytes and the bit count sits 14 bytes into the info header, hence
  // index 28; the low byte comes first.
  EXPECT_EQ(Bytes[28], 1);  // bits per pixel in the info header
  TBitmap Back;
  Back.LoadFromBytes(Bytes);
  EXPECT_TRUE(Back.Monochrome());
  EXPECT_EQ(Back.Pixel(12, 2), clBlack);
}

TEST(GraphicsBitmap, CorruptDataRaisesAndKeepsThePicture) {
  TBitmap B(3, 3);
  B.Canvas()->SetPixel(1, 1, clRed);
  std::vector<uint8_t> Good = B.SaveToBytes(bfPNG);
  // Twenty bytes hold the 8-byte signature, the length and type of the first chunk and the width,
  // so the data starts as a valid PNG and breaks off inside its header.
  std::vector<uint8_t> Truncated(Good.begin(), Good.begin() + 20);
  std::vector<uint8_t> Garbage = {'G', 'I', 'F', '8', '9', 'a'};
  for (const auto& Bad : {Truncated, Garbage, std::vector<uint8_t>{}}) {
    EXPECT_THROW(B.LoadFromBytes(Bad), EInvalidGraphic);
    // The same bitmap goes through all the bad inputs, so a load that fails must not have replaced
    // size or pixels before it raised.
    EXPECT_EQ(B.Width(), 3);
    EXPECT_EQ(B.Pixel(1, 1), clRed);
  }
  EXPECT_THROW(B.LoadFromFile("/nonexistent/dir/picture.bmp"), EInvalidGraphic);
}

TEST(GraphicsBitmap, ResizingKeepsPixelsAndTheCanvasKeepsDrawing) {
  TBitmap B(4, 4);
  TCanvas* C = B.Canvas();
  C->SetPixel(3, 3, clRed);
  B.SetSize(10, 6);
  EXPECT_EQ(B.Pixel(3, 3), clRed);
  EXPECT_EQ(B.Pixel(9, 5), clWhite);
  // Callers may keep the canvas pointer across a resize. Drawing at (9, 5), outside the old 4 x 4
  // area, shows that it paints on the enlarged image.
  EXPECT_EQ(B.Canvas(), C);
  C->SetPixel(9, 5, clBlue);
  EXPECT_EQ(B.Pixel(9, 5), clBlue);
  EXPECT_EQ(C->DeviceWidth(), 10);
  EXPECT_EQ(C->PixelsPerInch(), 96);
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

TEST(GraphicsLongLines, SegmentsFarBeyondTheDeviceAreCutNotSteppedWhole) {
  TBitmap B(50, 20);
  TCanvas* C = B.Canvas();
  C->Brush()->SetColor(clWhite);
  C->FillRect({0, 0, 50, 20});
  C->Pen()->SetColor(clBlack);
  // Two billion pixels long: stepping it whole would take many seconds.
  C->MoveTo(-1000000000, 5);
  // The distance of 2,000,000,000 still fits a 32-bit int. Both ends lie off the bitmap, so the
  // end point left out is not visible and every column must be black.
  C->LineTo(1000000000, 5);
  C->MoveTo(25, -1000000000);
  C->LineTo(25, 1000000000);
  for (int X = 0; X < 50; ++X) EXPECT_EQ(B.Pixel(X, 5), clBlack) << X;
  for (int Y = 0; Y < 20; ++Y) EXPECT_EQ(B.Pixel(25, Y), clBlack) << Y;
  EXPECT_EQ(B.Pixel(10, 10), clWhite);
  // A line that passes beside the device draws nothing.
  C->MoveTo(-1000000000, -500);
  C->LineTo(1000000000, -500);
  for (int X = 0; X < 50; ++X) {
    // The vertical line drawn above already made column 25 black.
    if (X != 25) {
      EXPECT_NE(B.Pixel(X, 0), clBlack) << X;
    }
  }
}

}  // namespace
}  // namespace vex
