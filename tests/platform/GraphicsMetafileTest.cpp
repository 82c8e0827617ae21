// Metafiles: recording, playback at any size, and the EMF and WMF files, checked by a record walker
// of the test's own (not by the production reader), plus damaged files.
#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Metafile.h"

namespace vex {
namespace {

namespace fs = std::filesystem;

// ---- an independent record walker --------------------------------------------------------------

struct TFileRecord {
  uint32_t Type = 0;           // EMF record type or WMF function
  size_t Offset = 0;           // in the file
  std::vector<uint8_t> Bytes;  // the whole record
  // Reads little-endian whatever the host's byte order. The checked at() turns a field past the
  // end of a short record into an exception, which fails the test instead of reading stray memory.
  // The top byte is widened before its shift because a promoted int would overflow for values of
  // 0x80 and up.
  uint32_t U32(size_t At) const {
    return Bytes.at(At) | (Bytes.at(At + 1) << 8) | (Bytes.at(At + 2) << 16) |
           (uint32_t{Bytes.at(At + 3)} << 24);
  }
  // Keeps the bit pattern, so 0xFFFFFFFF reads as -1.
  int32_t I32(size_t At) const { return static_cast<int32_t>(U32(At)); }
  uint16_t U16(size_t At) const { return static_cast<uint16_t>(Bytes.at(At) | (Bytes.at(At + 1) << 8)); }
  int16_t I16(size_t At) const { return static_cast<int16_t>(U16(At)); }
};

// The same little-endian read over a whole file, for header fields that belong to no walked
// record.
uint32_t U32At(const std::vector<uint8_t>& B, size_t At) {
  return B.at(At) | (B.at(At + 1) << 8) | (B.at(At + 2) << 16) | (uint32_t{B.at(At + 3)} << 24);
}
uint16_t U16At(const std::vector<uint8_t>& B, size_t At) {
  return static_cast<uint16_t>(B.at(At) | (B.at(At + 1) << 8));
}
// Overwrites four bytes in place, low byte first, and never grows the buffer: at() throws when the
// field does not fit.
void PutU32(std::vector<uint8_t>& B, size_t At, uint32_t V) {
  for (int I = 0; I < 4; ++I) B.at(At + static_cast<size_t>(I)) = static_cast<uint8_t>(V >> (8 * I));
}
// Stores the low 16 bits of V; the upper half is dropped.
void PutU16(std::vector<uint8_t>& B, size_t At, uint32_t V) {
  B.at(At) = static_cast<uint8_t>(V);
  B.at(At + 1) = static_cast<uint8_t>(V >> 8);
}

// EMF: type and size in bytes, from the header to EMR_EOF.
std::vector<TFileRecord> WalkEmf(const std::vector<uint8_t>& B) {
  std::vector<TFileRecord> Out;
  // Eight bytes hold the type and size, so a shorter tail ends the walk without a failure. Callers
  // that care check that the last record is type 14 and ends at the file size.
  for (size_t Off = 0; Off + 8 <= B.size();) {
    uint32_t Size = U32At(B, Off + 4);
    // A size below 8 would not even cover the type and size fields, and 0 would keep the loop at
    // one offset forever. The range check comes before the copy below, which takes Size bytes from
    // the buffer.
    if (Size < 8 || Size % 4 || Off + Size > B.size()) {
      // Marks the test as failed but still returns the records read so far, so the caller's own
      // checks run too.
      ADD_FAILURE() << "bad EMF record size " << Size << " at " << Off;
      break;
    }
    Out.push_back({U32At(B, Off), Off, std::vector<uint8_t>(B.data() + Off, B.data() + Off + Size)});
    Off += Size;
    // Stops at the end record, so bytes behind it are not walked.
    if (Out.back().Type == 14) break;
  }
  return Out;
}

// WMF: after the 22-byte placeable header and the 18-byte metafile header, size in words and function.
std::vector<TFileRecord> WalkWmf(const std::vector<uint8_t>& B) {
  std::vector<TFileRecord> Out;
  // Starts at byte 40, so it fits only files with a placeable header, as the production writer
  // makes them, and not the bare WMF built by hand further down.
  for (size_t Off = 22 + 18; Off + 6 <= B.size();) {
    // The size counts 16-bit words; widening to size_t first keeps the doubling from wrapping at
    // 32 bits.
    size_t Size = size_t{U32At(B, Off)} * 2;
    // Three words, the 4-byte size and the 2-byte function, are the least a record can have.
    if (Size < 6 || Off + Size > B.size()) {
      ADD_FAILURE() << "bad WMF record size " << Size << " at " << Off;
      break;
    }
    Out.push_back({U16At(B, Off + 4), Off, std::vector<uint8_t>(B.data() + Off, B.data() + Off + Size)});
    Off += Size;
    if (Out.back().Type == 0) break;
  }
  return Out;
}

// The Nth record of a type, as a copy (callers often walk a temporary file).
std::optional<TFileRecord> FindRecord(const std::vector<TFileRecord>& Recs, uint32_t Type, size_t Nth = 0) {
  // Nth is decremented for records of the wanted type alone, because && skips it for the others.
  // With Nth = 1 the first match compares 1 with 0 and leaves 0, and the second match is returned.
  for (const TFileRecord& R : Recs)
    if (R.Type == Type && Nth-- == 0) return R;
  return std::nullopt;
}

std::vector<uint8_t> ReadFile(const fs::path& P) {
  // Binary mode keeps the bytes untouched on platforms that translate line ends. A file that can't
  // be opened gives an empty vector, which the callers' size checks catch.
  std::ifstream In(P, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

// ---- scenes ------------------------------------------------------------------------------------

constexpr int kW = 100, kH = 80;

// A picture with every primitive, attribute and clip kind the writers handle.
void DrawScene(TCanvas& C) {
  // Covers the whole frame first, so every pixel of the comparison is drawn by the scene and none
  // depends on the initial colour of a bitmap.
  C.Brush()->SetColor(clWhite);
  C.FillRect({0, 0, kW, kH});
  C.Pen()->SetColor(clNavy);
  C.Brush()->SetColor(clYellow);
  C.Rectangle(2, 2, 30, 25);
  C.Brush()->SetStyle(bsDiagCross);
  C.Brush()->SetColor(clGreen);
  C.SetBackColor(clSilver);
  C.Ellipse(20, 20, 58, 50);
  C.Pen()->SetStyle(psDash);
  C.MoveTo(0, 78);
  C.LineTo(99, 30);
  C.Pen()->SetStyle(psSolid);
  C.Pen()->SetWidth(3);
  C.Brush()->SetStyle(bsSolid);
  C.Brush()->SetColor(clRed);
  const TPoint Tri[] = {{40, 2}, {58, 18}, {35, 18}};
  C.Polygon(Tri);
  C.SetClipRect({0, 30, 30, 60});
  C.Pie(0, 30, 30, 60, 30, 45, 15, 30);
  const TPoint Diamond[] = {{75, 40}, {95, 60}, {75, 79}, {55, 60}};
  // The diamond spans x 55 to 95, wholly right of the rectangular clip before it. The teal fill
  // therefore shows only if a new clip replaces the old one instead of intersecting it.
  C.SetClipPolygon(Diamond);
  C.Brush()->SetColor(clTeal);
  C.FillRect({50, 40, 100, 80});
  C.RemoveClip();
  C.Pen()->SetWidth(1);
  C.Pen()->SetMode(pmXor);
  C.Pen()->SetColor(clWhite);
  C.MoveTo(60, 5);
  C.LineTo(95, 25);
  // Back to plain copying before the next shape, or the rest of the scene would be combined with
  // what lies below it.
  C.Pen()->SetMode(pmCopy);
  C.Pen()->SetColor(clPurple);
  C.Brush()->SetStyle(bsClear);
  C.RoundRect(62, 28, 96, 40, 8, 6);
  C.Arc(30, 52, 60, 78, 60, 65, 30, 65);
  C.Brush()->SetColor(clBlue);
  C.FrameRect({1, 62, 20, 79});
  C.SetPixel(99, 79, clFuchsia);
  C.Font()->SetHeight(-11);
  C.Font()->SetColor(clMaroon);
  C.SetBackMode(TRANSPARENT);
  C.TextOut(32, 26, "Chart");
  // Orientation counts tenths of a degree, so 900 turns the text by 90 degrees.
  C.Font()->SetOrientation(900);
  C.SetTextAlign(TA_LEFT | TA_BASELINE);
  C.TextOut(12, 60, "Up");
  C.Font()->SetOrientation(0);
  C.SetTextAlign(TA_LEFT | TA_TOP);
  // A scaled section: logical units twice the size of pixels, from (62, 44).
  C.SetMapping({mmAnisotropic, {0, 0}, {1, 1}, {62, 44}, {2, 2}});
  C.Brush()->SetColor(clLime);
  // Under the mapping this covers pixels 62 to 72 across and 44 to 52 down: 62 + 2 * 5 and 44 + 2
  // * 4.
  C.FillRect({0, 0, 5, 4});
  C.Pen()->SetWidth(2);
  C.Brush()->SetColor(clAqua);
  C.RoundRect(6, 0, 14, 6, 4, 2);
  // The default mapping must be back before the bitmap below, whose rectangle is given in pixels.
  C.SetMapping({});
  C.Pen()->SetWidth(1);
  // This bitmap is gone when the function returns, before a recording is played, so playback can't
  // lean on it: the pixels have to travel with the record. It is drawn at twice its size, 3 x 2
  // into 6 x 4.
  TBitmap Small(3, 2);
  Small.Canvas()->SetPixel(0, 0, clRed);
  Small.Canvas()->SetPixel(2, 1, clBlue);
  Small.Canvas()->SetPixel(1, 0, clGreen);
  C.StretchDraw({40, 62, 46, 66}, Small);
}

// A snapshot of a bitmap with pixels row by row, so (X, Y) sits at Y * W + X. SamePixels relies on
// that order to turn an index back into a position.
struct TPixels {
  int W = 0, H = 0;
  std::vector<TColor> P;
};

TPixels PixelsOf(const TBitmap& B) {
  TPixels Out{B.Width(), B.Height(), {}};
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) Out.P.push_back(B.Pixel(X, Y));
  return Out;
}

// Reports the first differing pixel, which says more than a vector dump.
::testing::AssertionResult SamePixels(const TPixels& A, const TPixels& B) {
  // Comparing the sizes first lets the loop index both vectors by one counter, since PixelsOf
  // fills W * H entries.
  if (A.W != B.W || A.H != B.H) return ::testing::AssertionFailure() << "sizes differ";
  int Diff = 0, First = -1;
  for (size_t I = 0; I < A.P.size(); ++I)
    if (A.P[I] != B.P[I]) {
      if (First < 0) First = static_cast<int>(I);
      ++Diff;
    }
  // Past this point at least one pixel differs, so First is no longer -1 and W is not 0. In a
  // picture 100 wide, index 305 is reported as (5, 3).
  if (Diff == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << Diff << " pixels differ, first at (" << First % A.W << ", " << First / A.W << "): " << std::hex
         << A.P[static_cast<size_t>(First)] << " vs " << B.P[static_cast<size_t>(First)];
}

// Draws the scene straight onto a bitmap, which gives the pixels a played metafile is measured
// against. The scene is a plain function pointer, so a lambda passed here can't capture anything.
TPixels Direct(void (*Scene)(TCanvas&), int W = kW, int H = kH) {
  TBitmap B(W, H);
  Scene(*B.Canvas());
  return PixelsOf(B);
}

// The bitmap's size and the target rectangle are separate, so a test can also look at the pixels
// around the picture.
TPixels Played(const TMetafile& M, const TRect& R, int W, int H) {
  TBitmap B(W, H);
  M.Draw(*B.Canvas(), R);
  return PixelsOf(B);
}

// The metafile receives its records when the recording canvas closes, here by its destructor at
// the end of the function. M is complete once this returns, not while the scene is drawing.
void Record(TMetafile& M, void (*Scene)(TCanvas&), int W = kW, int H = kH) {
  M.SetWidth(W);
  M.SetHeight(H);
  TMetafileCanvas C(M, nullptr);
  Scene(C);
}

// A small fixed scene whose records the file tests know one by one.
void DrawKnownScene(TCanvas& C) {
  // The order of these calls is part of the test data: the EMF and WMF tests compare the object
  // handles, slots and drawing records one by one. Moving or adding a call changes their expected
  // lists.
  C.Pen()->SetColor(clRed);
  C.Brush()->SetColor(clBlue);
  C.Rectangle(10, 10, 50, 40);
  C.Brush()->SetStyle(bsCross);
  C.Brush()->SetColor(clGreen);
  C.Ellipse(20, 20, 60, 50);
  C.Pen()->SetStyle(psDash);
  C.MoveTo(5, 5);
  C.LineTo(70, 5);
  C.SetClipRect({0, 0, 30, 30});
  C.Pen()->SetStyle(psClear);
  C.Brush()->SetStyle(bsClear);
  // Drawn with neither pen nor brush and much larger than the frame; with the clip in force it may
  // widen the EMF bounds to no more than the clip rectangle.
  C.Rectangle(0, 0, 100, 100);
  C.RemoveClip();
  C.Font()->SetHeight(-8);
  C.TextOut(12, 12, "Hi");
}

class GraphicsMetafile : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test, named after it, so tests running side by side don't touch each other's
    // files. Clearing it first removes what an aborted run left; the saving test counts the files
    // here and needs it empty at the start.
    Dir = fs::path(VEX_TEST_OUTPUT_DIR) /
          (std::string("metafile-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  fs::path Dir;
};

// ---- recording and playback --------------------------------------------------------------------

TEST_F(GraphicsMetafile, PlaybackAtTheFrameSizeGivesTheDirectPixels) {
  TMetafile M;
  // Picture and target are both 100 x 80, so playback needs no scaling and must match exactly, not
  // roughly.
  Record(M, DrawScene);
  ASSERT_FALSE(M.Records().empty());
  EXPECT_TRUE(SamePixels(Played(M, {0, 0, kW, kH}, kW, kH), Direct(DrawScene)));
}

TEST_F(GraphicsMetafile, PlaybackScalesIntoTheRectangleAndRestoresTheCanvas) {
  auto Scene = [](TCanvas& C) {
    C.Brush()->SetColor(clRed);
    C.FillRect({10, 10, 20, 20});
    // Limits the blue band below to x under 5, though it is drawn 40 wide; the test finds the
    // scaled clip by where the blue stops.
    C.SetClipRect({0, 0, 5, 40});
    C.Brush()->SetColor(clBlue);
    C.FillRect({0, 30, 40, 40});
  };
  TMetafile M;
  Record(M, Scene, 40, 40);
  TBitmap B(100, 100);
  TCanvas& C = *B.Canvas();
  // Gives the canvas a pen and a clip of its own before playback, so the checks at the end can
  // tell restored state from defaults.
  C.Pen()->SetColor(clLime);
  C.SetClipRect({0, 0, 100, 95});
  M.Draw(C, {10, 10, 90, 90});  // twice the size, moved by (10, 10)
  // The red square from 10 to 20 lands on 10 + 2 * 10 = 30 up to 10 + 2 * 20 = 50, the right and
  // bottom edges excluded. So 30 and 49 are red while 29 and 50 stay white.
  EXPECT_EQ(B.Pixel(30, 30), clRed);
  EXPECT_EQ(B.Pixel(49, 49), clRed);
  EXPECT_EQ(B.Pixel(29, 29), clWhite);
  EXPECT_EQ(B.Pixel(50, 50), clWhite);
  // The recorded clip (0, 0, 5, 40) scales to (10, 10, 20, 90); within the canvas's clip.
  EXPECT_EQ(B.Pixel(19, 85), clBlue);
  // The clip edge at x = 5 becomes 10 + 2 * 5 = 20, which is already outside.
  EXPECT_EQ(B.Pixel(20, 85), clWhite);
  // The canvas keeps its own pen, mapping and clip.
  EXPECT_EQ(C.Pen()->Color(), clLime);
  EXPECT_EQ(C.Mapping(), TMapping{});
  EXPECT_EQ(C.ClipRegion().Kind, TClipRegion::ckRect);
  EXPECT_EQ(C.ClipRegion().Rect, (TRect{0, 0, 100, 95}));

  // The canvas's clip region still holds while the picture clips.
  TBitmap Clipped(100, 100);
  // The blue band reaches down to y = 90 after scaling, but this clip ends at 88. A playback that
  // replaced the canvas's clip by the recorded one would paint row 88 as well.
  Clipped.Canvas()->SetClipRect({0, 0, 100, 88});
  M.Draw(*Clipped.Canvas(), {10, 10, 90, 90});
  EXPECT_EQ(Clipped.Pixel(15, 87), clBlue);
  EXPECT_EQ(Clipped.Pixel(15, 88), clWhite);
}

TEST_F(GraphicsMetafile, PlaybackComposesWithTheCanvasMapping) {
  auto Scene = [](TCanvas& C) {
    C.SetMapping({mmAnisotropic, {0, 0}, {2, 2}, {0, 0}, {1, 1}});  // logical units are half pixels
    C.Brush()->SetColor(clRed);
    // Two logical units make one pixel, so this fills pixels 10 to 20 of the recorded picture.
    C.FillRect({20, 20, 40, 40});
  };
  TMetafile M;
  Record(M, Scene, 40, 40);
  TBitmap B(100, 100);
  B.Canvas()->SetMapping({mmAnisotropic, {0, 0}, {1, 1}, {0, 0}, {3, 3}});
  M.Draw(*B.Canvas(), {0, 0, 20, 20});  // 40 pixels into 20 logical units of 3 pixels: * 1.5
  // Both mappings apply: the recorded pixels 10 to 20, times 1.5, give 15 to 30, so 15 and 29 are
  // the first and last red pixels.
  EXPECT_EQ(B.Pixel(15, 15), clRed);
  EXPECT_EQ(B.Pixel(29, 29), clRed);
  EXPECT_EQ(B.Pixel(14, 14), clWhite);
  EXPECT_EQ(B.Pixel(30, 30), clWhite);
}

TEST_F(GraphicsMetafile, MetafileCanvasHandsItsDrawingOverOnceAndReportsTheReferenceDevice) {
  TMetafile M;
  {
    // Without a reference canvas the recorder still has to report a usable device, at 96 pixels
    // per inch. The enclosing block ends its life, which is what hands the drawing over.
    TMetafileCanvas Screen(M, nullptr);
    EXPECT_EQ(Screen.PixelsPerInch(), 96);
    EXPECT_GT(Screen.DeviceWidth(), 0);
    EXPECT_GT(Screen.DeviceHeight(), 0);
    Screen.Brush()->SetColor(clRed);
    Screen.FillRect({3, 4, 30, 20});
    EXPECT_TRUE(M.Records().empty());  // not before it is closed
  }
  // Destroyed: the picture is there, and a metafile without a size takes the drawing's extent.
  ASSERT_EQ(M.Records().size(), 1u);
  // The extent is measured from the origin, not from the drawing's left edge: a rectangle from x =
  // 3 to 30 gives a width of 30, not 27.
  EXPECT_EQ(M.Width(), 30);
  EXPECT_EQ(M.Height(), 20);

  TBitmap Reference(123, 45);
  TMetafile N;
  N.SetWidth(10);
  N.SetHeight(10);
  // With a reference canvas the device size comes from its bitmap, 123 x 45, and not from the
  // metafile's own 10 x 10.
  TMetafileCanvas C(N, Reference.Canvas());
  EXPECT_EQ(C.DeviceWidth(), 123);
  EXPECT_EQ(C.DeviceHeight(), 45);
  C.SetPixel(1, 1, clRed);
  // Close hands the drawing over early. The second pixel and the second Close must then change
  // nothing, which the count of one record below confirms.
  C.Close();
  C.SetPixel(2, 2, clRed);  // ignored
  C.Close();
  EXPECT_TRUE(C.Closed());
  ASSERT_EQ(N.Records().size(), 1u);
  EXPECT_EQ(N.Width(), 10);  // a given size stays
  EXPECT_EQ(N.Records()[0].At, (TPoint{1, 1}));
}

TEST_F(GraphicsMetafile, CloneAndAssignCopyThePictureAndClearRemovesIt) {
  TMetafile M;
  Record(M, DrawScene);
  // Metafiles start out enhanced, so switching it off shows whether the clone copies the flag or
  // falls back to the default.
  M.SetEnhanced(false);
  auto Copy = std::dynamic_pointer_cast<TMetafile>(M.Clone());
  ASSERT_TRUE(Copy);
  EXPECT_EQ(Copy->Width(), kW);
  EXPECT_FALSE(Copy->Enhanced());
  EXPECT_EQ(Copy->Records().size(), M.Records().size());
  // Emptying the source before the copy is played proves that the copy holds records of its own.
  M.Clear();
  EXPECT_TRUE(M.Records().empty());
  EXPECT_TRUE(M.Empty());
  EXPECT_TRUE(SamePixels(Played(*Copy, {0, 0, kW, kH}, kW, kH), Direct(DrawScene)));
  TMetafile Other;
  Other.Assign(Copy.get());
  EXPECT_EQ(Other.Height(), kH);
  EXPECT_EQ(Other.Records().size(), Copy->Records().size());
}

// ---- files ---------------------------------------------------------------------------------

TEST_F(GraphicsMetafile, EmfFileHasTheHeaderAndRecordsOfTheDrawing) {
  TMetafile M;
  Record(M, DrawKnownScene, 80, 60);
  M.SaveToFile((Dir / "known.emf").string());
  std::vector<uint8_t> File = ReadFile(Dir / "known.emf");
  std::vector<TFileRecord> Recs = WalkEmf(File);
  ASSERT_GE(Recs.size(), 3u);
  const TFileRecord& H = Recs.front();
  ASSERT_EQ(H.Type, 1u);
  // The fields read below reach up to byte 104, so a shorter header must stop the test here.
  ASSERT_GE(H.Bytes.size(), 108u);
  EXPECT_EQ(H.U32(40), 0x464D4520u);  // " EMF"
  EXPECT_EQ(H.U32(44), 0x10000u);
  // The size field covers the whole file, and the record count includes both the header and the
  // end record.
  EXPECT_EQ(H.U32(48), File.size());
  EXPECT_EQ(H.U32(52), Recs.size());
  EXPECT_EQ(Recs.back().Type, 14u);
  // The walker stops at the end record, so this comparison is what would reveal extra bytes behind
  // it.
  EXPECT_EQ(Recs.back().Offset + Recs.back().Bytes.size(), File.size());
  // Bounds, inclusive: the two shapes, the line up to x = 70 and the clipped rectangle from (0, 0).
  EXPECT_EQ((std::vector<int>{H.I32(8), H.I32(12), H.I32(16), H.I32(20)}), (std::vector<int>{0, 0, 70, 49}));
  // Frame, inclusive, in 0.01 mm: 80 x 60 pixels at 96 dpi are 2117 x 1588 units.
  EXPECT_EQ((std::vector<int>{H.I32(24), H.I32(28), H.I32(32), H.I32(36)}),
            (std::vector<int>{0, 0, 2116, 1587}));
  // The reference device: pixels, millimetres and micrometres agree at 96 dpi.
  int DevW = H.I32(72), MmW = H.I32(80), UmW = H.I32(100);
  EXPECT_GT(DevW, 0);
  // A tolerance of 1 allows for rounding to whole units. As an example, a device 1920 pixels wide
  // would be 508 mm or 508000 micrometres.
  EXPECT_NEAR(MmW, DevW * 25.4 / 96, 1);
  EXPECT_NEAR(UmW, DevW * 25400.0 / 96, 1);

  // The object and drawing records in order, with their handles and coordinates.
  enum : uint32_t { SELECT = 37, CREATEPEN = 38, CREATEBRUSH = 39, DELETE = 40, FONT = 82 };
  std::vector<std::pair<uint32_t, uint32_t>> Objects;  // type, handle
  std::vector<uint32_t> Drawing;
  std::set<uint32_t> Handles;
  for (const TFileRecord& R : Recs) {
    // In each of these records the handle follows directly after type and size, at byte 8.
    if (R.Type == SELECT || R.Type == CREATEPEN || R.Type == CREATEBRUSH || R.Type == DELETE ||
        R.Type == FONT)
      Objects.emplace_back(R.Type, R.U32(8));
    // Selections are left out on purpose: a stock object's handle has the top bit set and would
    // spoil the search for the highest handle.
    if (R.Type == CREATEPEN || R.Type == CREATEBRUSH || R.Type == FONT) Handles.insert(R.U32(8));
    if (R.Type == 43 || R.Type == 42 || R.Type == 87 || R.Type == 75 || R.Type == 30 || R.Type == 84)
      Drawing.push_back(R.Type);
  }
  // A new object is created and selected before the one it replaces is deleted, so a selected
  // object is never deleted. Brush 3 appears while brush 2 is still in use; then 2 is freed and
  // taken by the dashed pen, and 1 is freed and later taken by the font. The clear pen and brush
  // are stock objects, which need no create record.
  const std::vector<std::pair<uint32_t, uint32_t>> ExpectedObjects = {
      {CREATEPEN, 1},       {SELECT, 1},          {CREATEBRUSH, 2}, {SELECT, 2}, {CREATEBRUSH, 3},
      {SELECT, 3},          {DELETE, 2},          {CREATEPEN, 2},   {SELECT, 2}, {DELETE, 1},
      {SELECT, 0x80000008}, {SELECT, 0x80000005}, {FONT, 1},        {SELECT, 1}};
  EXPECT_EQ(Objects, ExpectedObjects);
  // The highest handle created is 3, so the header must say 4, handle 0 being the metafile itself.
  EXPECT_EQ(H.U16(56), *Handles.rbegin() + 1);  // handle count, including the metafile's own
  // Rectangle, ellipse and line, then the two clip records, the clipped rectangle, the record that
  // lifts the clip, and the text.
  EXPECT_EQ(Drawing, (std::vector<uint32_t>{43, 42, 87, 75, 30, 43, 75, 84}));

  const std::optional<TFileRecord> Pen = FindRecord(Recs, CREATEPEN);
  // Stops the test before an empty optional is dereferenced; the same guard follows the other
  // lookups.
  ASSERT_TRUE(Pen);
  // The pen's style is at byte 12 and its colour at byte 24, with red in the lowest byte of the
  // colour.
  EXPECT_EQ(Pen->U32(12), 0u);                                    // solid
  EXPECT_EQ(Pen->U32(24), 0x0000FFu);                             // red
  EXPECT_EQ(FindRecord(Recs, CREATEPEN, 1).value().U32(12), 1u);  // dashed
  const std::optional<TFileRecord> Hatch = FindRecord(Recs, CREATEBRUSH, 1);
  ASSERT_TRUE(Hatch);
  EXPECT_EQ((std::vector<uint32_t>{Hatch->U32(12), Hatch->U32(16), Hatch->U32(20)}),
            (std::vector<uint32_t>{2, 0x008000, 4}));  // hatched, green, cross
  const std::optional<TFileRecord> Rect = FindRecord(Recs, 43);
  ASSERT_TRUE(Rect);
  EXPECT_EQ((std::vector<int>{Rect->I32(8), Rect->I32(12), Rect->I32(16), Rect->I32(20)}),
            (std::vector<int>{10, 10, 50, 40}));
  const std::optional<TFileRecord> Line = FindRecord(Recs, 87);
  ASSERT_TRUE(Line);
  // The number of points comes first; 16-bit x and y pairs follow from byte 28.
  EXPECT_EQ(Line->U32(24), 2u);
  EXPECT_EQ((std::vector<int>{Line->I16(28), Line->I16(30), Line->I16(32), Line->I16(34)}),
            (std::vector<int>{5, 5, 70, 5}));
  // A clip: no clipping (RGN_COPY without a region), then the rectangle intersected, in logical
  // units that are device units (MM_TEXT).
  for (size_t Reset : {0u, 1u}) {
    // The first of these records comes when the clip is set, the second when it is removed; the
    // two must look alike.
    EXPECT_EQ(FindRecord(Recs, 75, Reset).value().U32(8), 0u);
    EXPECT_EQ(FindRecord(Recs, 75, Reset).value().U32(12), 5u);
  }
  const std::optional<TFileRecord> Clip = FindRecord(Recs, 30);
  ASSERT_TRUE(Clip);
  EXPECT_EQ((std::vector<int>{Clip->I32(8), Clip->I32(12), Clip->I32(16), Clip->I32(20)}),
            (std::vector<int>{0, 0, 30, 30}));
  const std::optional<TFileRecord> Font = FindRecord(Recs, FONT);
  ASSERT_TRUE(Font);
  EXPECT_EQ(Font->I32(12), -8);
  EXPECT_EQ(Font->I32(28), 400);
  // The face name starts at byte 40 with two bytes per character, so bytes 40 and 48 hold its
  // first and fifth letters.
  EXPECT_EQ(Font->U16(40), 'A');
  EXPECT_EQ(Font->U16(48), 'l');
  const std::optional<TFileRecord> Text = FindRecord(Recs, 84);
  ASSERT_TRUE(Text);
  EXPECT_EQ(Text->I32(36), 12);  // reference point
  EXPECT_EQ(Text->I32(40), 12);
  ASSERT_EQ(Text->U32(44), 2u);
  // Both offsets count from the start of the record. The second leads to the advances, one 32-bit
  // value per character, each of which must be positive.
  uint32_t OffString = Text->U32(48), OffDx = Text->U32(72);
  EXPECT_EQ(Text->U16(OffString), 'H');
  EXPECT_EQ(Text->U16(OffString + 2), 'i');
  EXPECT_GT(Text->I32(OffDx), 0);
  EXPECT_GT(Text->I32(OffDx + 4), 0);

  // A state record never repeats the value already in force.
  std::map<uint32_t, uint32_t> Last;
  for (const TFileRecord& R : Recs)
    if (R.Type == 18 || R.Type == 20 || R.Type == 22 || R.Type == 24 || R.Type == 25) {
      // try_emplace stores the first value of each type and reports it as new, which is accepted.
      // Later on it leaves the stored value alone, so the comparison is with the previous record
      // of the same type.
      auto [It, New] = Last.try_emplace(R.Type, R.U32(8));
      EXPECT_TRUE(New || It->second != R.U32(8)) << "record type " << R.Type << " repeats " << R.U32(8);
      It->second = R.U32(8);
    }
}

TEST_F(GraphicsMetafile, WmfFileHasThePlaceableHeaderAndReusesObjectSlots) {
  TMetafile M;
  Record(M, DrawKnownScene, 80, 60);
  M.SetEnhanced(false);
  M.SaveToFile((Dir / "known.wmf").string());
  std::vector<uint8_t> File = ReadFile(Dir / "known.wmf");
  ASSERT_GT(File.size(), 40u);
  EXPECT_EQ(U32At(File, 0), 0x9AC6CDD7u);
  // The placeable box holds left, top, right and bottom. Unlike the inclusive EMF frame, its right
  // and bottom are the full 80 and 60.
  EXPECT_EQ((std::vector<int>{int16_t(U16At(File, 6)), int16_t(U16At(File, 8)), int16_t(U16At(File, 10)),
                              int16_t(U16At(File, 12))}),
            (std::vector<int>{0, 0, 80, 60}));
  EXPECT_EQ(U16At(File, 14), 96);
  uint16_t Sum = 0;
  // The checksum is the exclusive or of the ten words before it, bytes 0 to 19.
  for (size_t I = 0; I < 20; I += 2) Sum ^= U16At(File, I);
  EXPECT_EQ(U16At(File, 20), Sum);
  EXPECT_EQ(U16At(File, 22), 1);  // in memory
  EXPECT_EQ(U16At(File, 24), 9);  // header words
  EXPECT_EQ(U16At(File, 26), 0x300);
  // The size field counts words and leaves out the 22-byte placeable header.
  EXPECT_EQ(U32At(File, 28) * 2, File.size() - 22);
  std::vector<TFileRecord> Recs = WalkWmf(File);
  ASSERT_FALSE(Recs.empty());
  EXPECT_EQ(Recs.back().Type, 0u);
  EXPECT_EQ(Recs.back().Offset + Recs.back().Bytes.size(), File.size());
  uint32_t Largest = 0;
  // Sizes are in words, as in the header field this is compared with.
  for (const TFileRecord& R : Recs) Largest = std::max<uint32_t>(Largest, R.U32(0));
  EXPECT_EQ(U32At(File, 34), Largest);

  // Objects take the lowest free slot; the clip is a saved state with a clip rectangle.
  enum : uint32_t { SELECT = 0x012D, DELETE = 0x01F0, PEN = 0x02FA, BRUSH = 0x02FC, FONT = 0x02FB };
  std::vector<std::pair<uint32_t, int>> Sequence;
  int Slots = 0;
  // A WMF create record doesn't say which slot it fills: a reader must work it out as the lowest
  // free one. This table repeats that rule, so the test can tell which object a later select or
  // delete means.
  std::vector<bool> Used;
  for (const TFileRecord& R : Recs) {
    switch (R.Type) {
      case PEN:
      case BRUSH:
      case FONT: {
        auto Free = std::find(Used.begin(), Used.end(), false);
        int Slot = static_cast<int>(Free - Used.begin());
        if (Free == Used.end())
          Used.push_back(true);
        else
          *Free = true;
        // Keeps the highest number of slots needed at once, which the header has to declare.
        Slots = std::max(Slots, Slot + 1);
        Sequence.emplace_back(R.Type, Slot);
        break;
      }
      // Select and delete name the slot in the word after the size and function, at byte 6.
      case SELECT:
        Sequence.emplace_back(R.Type, R.U16(6));
        break;
      case DELETE:
        Sequence.emplace_back(R.Type, R.U16(6));
        // Frees the slot for the next create record; at() throws for a slot that was never filled.
        Used.at(R.U16(6)) = false;
        break;
      case 0x041B:  // rectangle
      case 0x0418:  // ellipse
      case 0x0325:  // polyline
      case 0x001E:  // save
      case 0x0416:  // intersect clip rectangle
      case 0x0127:  // restore
      case 0x0A32:  // text
        // Drawing and state records have no slot, so -1 stands in to keep their place in the
        // order.
        Sequence.emplace_back(R.Type, -1);
        break;
    }
  }
  // Here the clear pen and brush are real objects, in slots 0 and 3. Nothing is deleted between
  // save and restore, because the restore selects pen 1 and brush 2 again and they must still
  // exist. The font therefore goes to slot 4, making five slots in all.
  const std::vector<std::pair<uint32_t, int>> Expected = {
      {PEN, 0},     {SELECT, 0},  {BRUSH, 1},   {SELECT, 1}, {0x041B, -1}, {BRUSH, 2},
      {SELECT, 2},  {DELETE, 1},  {0x0418, -1}, {PEN, 1},    {SELECT, 1},  {DELETE, 0},
      {0x0325, -1}, {0x001E, -1}, {0x0416, -1}, {PEN, 0},    {SELECT, 0},  {BRUSH, 3},
      {SELECT, 3},  {0x041B, -1}, {0x0127, -1}, {FONT, 4},   {SELECT, 4},  {0x0A32, -1}};
  EXPECT_EQ(Sequence, Expected);
  EXPECT_EQ(U16At(File, 32), Slots);

  const std::optional<TFileRecord> Rect = FindRecord(Recs, 0x041B);  // bottom, right, top, left
  ASSERT_TRUE(Rect);
  EXPECT_EQ((std::vector<int>{Rect->I16(6), Rect->I16(8), Rect->I16(10), Rect->I16(12)}),
            (std::vector<int>{40, 50, 10, 10}));
  const std::optional<TFileRecord> Clip = FindRecord(Recs, 0x0416);
  ASSERT_TRUE(Clip);
  EXPECT_EQ((std::vector<int>{Clip->I16(6), Clip->I16(8), Clip->I16(10), Clip->I16(12)}),
            (std::vector<int>{30, 30, 0, 0}));
  // -1 means the most recently saved state.
  EXPECT_EQ(FindRecord(Recs, 0x0127).value().I16(6), -1);
  const std::optional<TFileRecord> Line = FindRecord(Recs, 0x0325);
  ASSERT_TRUE(Line);
  // The count of 2 comes first, then the points as x and y, although the rectangle records store y
  // before x.
  EXPECT_EQ((std::vector<int>{Line->I16(6), Line->I16(8), Line->I16(10), Line->I16(12), Line->I16(14)}),
            (std::vector<int>{2, 5, 5, 70, 5}));
  const std::optional<TFileRecord> Text = FindRecord(Recs, 0x0A32);  // y, x, length, options, string
  ASSERT_TRUE(Text);
  EXPECT_EQ((std::vector<int>{Text->I16(6), Text->I16(8), Text->I16(10), Text->I16(12)}),
            (std::vector<int>{12, 12, 2, 0}));
  // The string starts at byte 14 with one byte per character, not two as in EMF.
  EXPECT_EQ(Text->Bytes.at(14), 'H');
  EXPECT_EQ(Text->Bytes.at(15), 'i');
  const std::optional<TFileRecord> Window = FindRecord(Recs, 0x020C);  // y, x
  ASSERT_TRUE(Window);
  EXPECT_EQ(Window->I16(6), 60);
  EXPECT_EQ(Window->I16(8), 80);
}

TEST_F(GraphicsMetafile, LoadedFilesReplayToTheSamePixels) {
  // A nested picture too: it is written as its own records.
  static TMetafile Inner;
  // The object is static because the scene below is passed as a function pointer and so can't
  // capture a local. Being static it also outlives one run of the test, so a repeated run must
  // start by emptying it.
  Inner.Clear();
  Record(
      Inner,
      [](TCanvas& C) {
        C.Brush()->SetColor(clOlive);
        C.FillRect({0, 0, 5, 5});
        C.Pen()->SetColor(clRed);
        C.Rectangle(5, 5, 10, 10);
      },
      10, 10);
  auto Scene = [](TCanvas& C) {
    DrawScene(C);
    // The 10 x 10 picture goes into a 20 x 20 rectangle, so its records have to be written with a
    // scale of two.
    C.StretchDraw({80, 2, 100, 22}, Inner);
  };
  const TPixels Expected = Direct(Scene);
  for (bool Enhanced : {true, false}) {
    SCOPED_TRACE(Enhanced ? "EMF" : "WMF");
    TMetafile M;
    Record(M, Scene);
    M.SetEnhanced(Enhanced);
    std::string Name = (Dir / (Enhanced ? "scene.emf" : "scene.wmf")).string();
    M.SaveToFile(Name);
    TMetafile Back;
    // Starts with the opposite kind, so the check below passes only if loading sets it from the
    // file.
    Back.SetEnhanced(!Enhanced);
    Back.LoadFromFile(Name);
    EXPECT_EQ(Back.Enhanced(), Enhanced);
    EXPECT_EQ(Back.Width(), kW);
    EXPECT_EQ(Back.Height(), kH);
    EXPECT_TRUE(SamePixels(Played(Back, {0, 0, kW, kH}, kW, kH), Expected));
    // Written again, the loaded picture gives the same file.
    std::vector<uint8_t> Again = Back.SaveToBytes(), First = M.SaveToBytes();
    // Compared with == so that a mismatch prints the two sizes and not thousands of bytes.
    EXPECT_TRUE(Again == First) << Again.size() << " bytes against " << First.size();
  }
}

TEST_F(GraphicsMetafile, TextIsUtf16InEmfAndWindows1252InWmf) {
  auto Scene = [](TCanvas& C) {
    // Eight UTF-8 bytes that make three characters, of 2, 3 and 3 bytes. Both formats must
    // therefore report a length of 3, not 8.
    C.TextOut(1, 1, "\xC3\xA9\xE2\x82\xAC\xE2\x9C\x93");
  };  // e-acute, euro, check mark
  TMetafile M;
  Record(M, Scene, 50, 20);
  std::vector<uint8_t> Emf = M.SaveToBytes();
  const std::optional<TFileRecord> Text = FindRecord(WalkEmf(Emf), 84);
  ASSERT_TRUE(Text);
  ASSERT_EQ(Text->U32(44), 3u);
  uint32_t Off = Text->U32(48);
  EXPECT_EQ((std::vector<uint16_t>{Text->U16(Off), Text->U16(Off + 2), Text->U16(Off + 4)}),
            (std::vector<uint16_t>{0xE9, 0x20AC, 0x2713}));
  M.SetEnhanced(false);
  std::vector<uint8_t> Wmf = M.SaveToBytes();
  const std::optional<TFileRecord> Ansi = FindRecord(WalkWmf(Wmf), 0x0A32);
  ASSERT_TRUE(Ansi);
  // Windows-1252 has the accented letter at 0xE9 and the euro at 0x80 but no check mark, which
  // becomes a question mark.
  ASSERT_EQ(Ansi->I16(10), 3);
  EXPECT_EQ((std::vector<int>{Ansi->Bytes.at(14), Ansi->Bytes.at(15), Ansi->Bytes.at(16)}),
            (std::vector<int>{0xE9, 0x80, '?'}));
  TMetafile Back;
  Back.LoadFromBytes(Emf);
  ASSERT_EQ(Back.Records().size(), 1u);
  EXPECT_EQ(Back.Records()[0].Text, "\xC3\xA9\xE2\x82\xAC\xE2\x9C\x93");
  Back.LoadFromBytes(Wmf);
  ASSERT_EQ(Back.Records().size(), 1u);
  // The replaced character is lost for good: reading the WMF back gives the question mark, while
  // the EMF returns the full text.
  EXPECT_EQ(Back.Records()[0].Text, "\xC3\xA9\xE2\x82\xAC?");
}

TEST_F(GraphicsMetafile, CoordinatesBeyond16BitsWidenEmfRecordsAndSaturateInWmf) {
  auto Scene = [](TCanvas& C) {
    // Exactly the limits of a signed 16-bit number, so this line must still use the compact
    // record. The second line goes beyond them in both directions.
    const TPoint Near[] = {{0, 0}, {32767, -32768}};
    const TPoint Far[] = {{0, 0}, {100000, -100000}};
    C.Polyline(Near);
    C.Polyline(Far);
  };
  TMetafile M;
  Record(M, Scene, 10, 10);
  std::vector<TFileRecord> Emf = WalkEmf(M.SaveToBytes());
  ASSERT_TRUE(FindRecord(Emf, 87));                            // 16-bit
  const std::optional<TFileRecord> Wide = FindRecord(Emf, 4);  // 32-bit
  ASSERT_TRUE(Wide);
  // Points in the wide record take 8 bytes each from byte 28, so the second one is at 36 and 40.
  EXPECT_EQ(Wide->I32(36), 100000);
  EXPECT_EQ(Wide->I32(40), -100000);
  M.SetEnhanced(false);
  const std::optional<TFileRecord> Far = FindRecord(WalkWmf(M.SaveToBytes()), 0x0325, 1);
  ASSERT_TRUE(Far);
  // Clamped, not cut to 16 bits: keeping the low half of 100000 would give -31072 and send the
  // line to the other side.
  EXPECT_EQ(Far->I16(12), 32767);
  EXPECT_EQ(Far->I16(14), -32768);
}

TEST_F(GraphicsMetafile, WmfFillsPolygonsBeyondAPointCountOf32767Exactly) {
  auto Scene = [](TCanvas& C) {
    // A star-like ring of 40000 points, so that the alternate rule leaves holes where it crosses.
    std::vector<TPoint> P;
    for (int I = 0; I < 40000; ++I) {
      double A = I * 2 * 3.14159265358979 / 40000 * 7;
      // The radius stays between 22 and 38 around (50, 40), so the ring fits the 100 x 80 frame
      // and no part of the comparison falls outside it.
      double R = 30 + 8 * std::sin(I * 0.0011);
      P.push_back({50 + static_cast<int>(std::lround(R * std::cos(A))),
                   40 + static_cast<int>(std::lround(R * std::sin(A)))});
    }
    C.Brush()->SetColor(clRed);
    C.Pen()->SetColor(clBlue);
    C.Polygon(P);
  };
  TMetafile M;
  Record(M, Scene);
  M.SetEnhanced(false);
  std::vector<uint8_t> Wmf = M.SaveToBytes();
  // A count of 40000 does not fit the signed 16-bit count of the plain polygon record, so the
  // writer has to choose the poly-polygon record, and no plain one may appear beside it.
  EXPECT_TRUE(FindRecord(WalkWmf(Wmf), 0x0538));  // a poly-polygon
  EXPECT_FALSE(FindRecord(WalkWmf(Wmf), 0x0324));
  TMetafile Back;
  Back.LoadFromBytes(Wmf);
  EXPECT_TRUE(SamePixels(Played(Back, {0, 0, kW, kH}, kW, kH), Direct(Scene)));
}

TEST_F(GraphicsMetafile, APicturePixelWideIsOneUnitWideNeverZero) {
  struct Case {
    int W, H;
  };
  // One pixel, an empty picture, and a narrow one whose height is far larger than its width.
  for (Case K : {Case{1, 1}, Case{0, 0}, Case{1, 500}}) {
    SCOPED_TRACE(testing::Message() << K.W << " x " << K.H);
    TMetafile M;
    M.SetWidth(K.W);
    M.SetHeight(K.H);
    // One pixel at 96 dpi is 2540 / 96 = 26.46 hundredths of a millimetre, rounded to 26; no width
    // stays 0.
    EXPECT_EQ(M.MMWidth(), K.W == 1 ? 26 : 0);
    std::vector<uint8_t> Emf = M.SaveToBytes();
    const TFileRecord H = WalkEmf(Emf).at(0);
    // Both edges are inclusive, so the width is right - left + 1, and a frame whose edges are
    // equal is still one unit wide.
    EXPECT_GE(H.I32(32) - H.I32(24) + 1, 1);  // frame width, inclusive
    EXPECT_GE(H.I32(36) - H.I32(28) + 1, 1);
    M.SetEnhanced(false);
    std::vector<uint8_t> Wmf = M.SaveToBytes();
    EXPECT_EQ(int16_t(U16At(Wmf, 10)) - int16_t(U16At(Wmf, 6)), std::max(K.W, 1));
    for (const auto* Bytes : {&Emf, &Wmf}) {
      TMetafile Back;
      Back.LoadFromBytes(*Bytes);
      // A size of 0 can't survive the trip: the empty picture is written as one unit and comes
      // back as 1 x 1.
      EXPECT_EQ(Back.Width(), std::max(K.W, 1));
      EXPECT_EQ(Back.Height(), std::max(K.H, 1));
    }
  }
}

// Files as other programs write them: a frame away from the origin, no header extensions, stock
// objects, move/line records, a saved state with a clip rectangle; a WMF without a placeable header.
struct TBuilder {
  std::vector<uint8_t> B;
  // Appends the low 16 bits, low byte first, and returns the builder so that calls can be chained.
  TBuilder& U16(uint32_t V) {
    B.push_back(static_cast<uint8_t>(V));
    B.push_back(static_cast<uint8_t>(V >> 8));
    return *this;
  }
  TBuilder& U32(uint32_t V) { return U16(V & 0xFFFF).U16(V >> 16); }
  // Computes the size field in bytes, 8 for type and size plus 4 per parameter: one parameter
  // makes a 12-byte record.
  TBuilder& Emr(uint32_t Type, std::initializer_list<int32_t> Params) {
    U32(Type).U32(static_cast<uint32_t>(8 + 4 * Params.size()));
    for (int32_t P : Params) U32(static_cast<uint32_t>(P));
    return *this;
  }
  // Computes the size field in words, 3 for size and function plus one per parameter: four
  // parameters make 7 words. A negative parameter is stored as 16-bit two's complement.
  TBuilder& Meta(uint32_t Function, std::initializer_list<int> Params) {
    U32(static_cast<uint32_t>(3 + Params.size())).U16(Function);
    for (int P : Params) U16(static_cast<uint32_t>(P));
    return *this;
  }
};

TEST_F(GraphicsMetafile, ReadsSimpleFilesOfOtherWriters) {
  TBuilder E;
  // Header without extensions: frame from x = 1 inch, 100 x 100 pixels of a 960 x 960 pixel,
  // 254 x 254 mm device; two handles.
  E.Emr(1, {0, 0, -1, -1, 2646, 0, 2646 + 2645, 2645, 0x464D4520, 0x10000,
            0, 0, 2,  0,  0,    0, 960,         960,  254,        254});
  // The frame starts one inch in, at device x = 100, so 100 must be taken off every x below to get
  // a pixel of the picture: the rectangle from 110 to 130 covers 10 to 30.
  E.Emr(39, {1, 0, 0x0000FF, 0});                 // CREATEBRUSHINDIRECT 1: solid red
  E.Emr(37, {1});                                 // SELECTOBJECT
  E.Emr(37, {static_cast<int32_t>(0x80000008)});  // NULL_PEN
  E.Emr(43, {110, 10, 130, 30});                  // RECTANGLE
  E.Emr(37, {static_cast<int32_t>(0x80000007)});  // BLACK_PEN
  E.Emr(27, {100, 50});                           // MOVETOEX
  // Runs from picture x 0 to 50 and leaves out its end point, so 49 is the last black pixel.
  E.Emr(54, {150, 50});                           // LINETO
  E.Emr(37, {static_cast<int32_t>(0x80000008)});
  // Saved with the null pen and the red brush selected and no clip; the restore below has to drop
  // the clip again.
  E.Emr(33, {});                   // SAVEDC
  E.Emr(30, {100, 80, 120, 100});  // INTERSECTCLIPRECT
  // Reaches far beyond the clip, which in picture pixels runs from (0, 80) to (20, 100). So (19,
  // 99) is red and (25, 85) stays white.
  E.Emr(43, {100, 70, 200, 101});
  E.Emr(34, {-1});  // RESTOREDC
  E.Emr(43, {150, 80, 160, 91});
  E.Emr(14, {0, 16, 20});  // EOF
  // The header's file size is filled in once all records exist; the count of 15 includes the
  // header and the end record.
  PutU32(E.B, 48, static_cast<uint32_t>(E.B.size()));
  PutU32(E.B, 52, 15);

  TBuilder W;
  // The plain 18-byte header. Its size field, at byte 6, starts as 0 and is patched below, while
  // the largest-record field remains 0.
  W.U16(1).U16(9).U16(0x300).U32(0).U16(1).U32(0).U16(0);
  W.Meta(0x020B, {100, 100});              // SETWINDOWORG y, x
  W.Meta(0x020C, {50, 50});                // SETWINDOWEXT y, x
  // The colour is split into a low and a high word, 0x0000 and 0x00FF, which join to 0xFF0000:
  // blue, since red is the lowest byte.
  W.Meta(0x02FC, {0, 0x0000, 0x00FF, 0});  // CREATEBRUSHINDIRECT: solid blue
  W.Meta(0x012D, {0});                     // SELECTOBJECT
  // With the window origin at (100, 100) this becomes 10 to 20. No pen has been selected, so the
  // default black one draws the outline, at pixels 10 and 19, around the blue inside.
  W.Meta(0x041B, {120, 120, 110, 110});    // RECTANGLE bottom, right, top, left
  W.Meta(0x0000, {});
  // There is no placeable header here, so the size in words covers the whole file.
  PutU32(W.B, 6, static_cast<uint32_t>(W.B.size() / 2));

  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
    int Size;
    std::vector<std::pair<TPoint, TColor>> Pixels;
  };
  const Case Cases[] = {
      {"EMF",
       E.B,
       100,
       {{{10, 10}, clRed},
        {{28, 28}, clRed},
        {{29, 29}, clWhite},  // a null pen fills one pixel less
        {{0, 50}, clBlack},
        {{49, 50}, clBlack},
        {{50, 50}, clWhite},
        {{5, 85}, clRed},
        {{19, 99}, clRed},
        {{25, 85}, clWhite},  // clipped
        {{55, 85}, clRed}}},  // after the restore
      {"WMF", W.B, 50, {{{10, 10}, clBlack}, {{15, 15}, clBlue}, {{19, 19}, clBlack}, {{20, 20}, clWhite}}},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    TMetafile M;
    M.LoadFromBytes(K.Bytes);
    // The pixel positions in the table hold only without scaling, so a wrong size ends the test at
    // once.
    ASSERT_EQ(M.Width(), K.Size);
    ASSERT_EQ(M.Height(), K.Size);
    TBitmap B(K.Size, K.Size);
    M.Draw(*B.Canvas(), {0, 0, K.Size, K.Size});
    for (const auto& [At, Color] : K.Pixels) EXPECT_EQ(B.Pixel(At.X, At.Y), Color) << At.X << ", " << At.Y;
  }
}

// ---- saving safely and reading damaged files ---------------------------------------------------

TEST_F(GraphicsMetafile, SavingOverAFileReplacesItWholeOrNotAtAll) {
  TMetafile M;
  Record(M, DrawScene);
  fs::path Target = Dir / "chart.emf";
  { std::ofstream(Target) << "old picture"; }
  M.SaveToFile(Target.string());
  EXPECT_EQ(ReadFile(Target), M.SaveToBytes());
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);  // no temporary left

  // A write that fails half way (the file size limit stops it) leaves the old file as it was.
  { std::ofstream(Target, std::ios::trunc) << "old picture"; }
  {
    // 100 bytes are fewer than the EMF header alone, so the write is bound to fail. The block ends
    // the limiter's life before the old file is read back.
    test::TFileSizeLimit Limit(100);
    EXPECT_THROW(M.SaveToFile(Target.string()), EInvalidGraphic);
  }
  std::vector<uint8_t> Old = ReadFile(Target);
  EXPECT_EQ(std::string(Old.begin(), Old.end()), "old picture");
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
  // A folder that doesn't exist must raise the same exception type as a failed write.
  EXPECT_THROW(M.SaveToFile((Dir / "no-such-folder" / "x.emf").string()), EInvalidGraphic);
}

// Damages a good file; each result must be refused with the old picture kept.
struct TDamage {
  const char* Name;
  // Chooses which good file is damaged, the EMF or the WMF.
  bool Enhanced;
  // Takes the file by value, so each case changes its own copy and the next one starts from good
  // bytes.
  std::vector<uint8_t> (*Apply)(std::vector<uint8_t> Good);
};

std::vector<uint8_t> Cut(std::vector<uint8_t> B, size_t N) {
  // The minimum keeps resize from lengthening a short file with zeros.
  B.resize(std::min(B.size(), N));
  return B;
}

// Returns 0 when there is no such record. For the types searched here 0 can't be a real position,
// since the header record is there.
size_t EmfOffsetOf(const std::vector<uint8_t>& B, uint32_t Type) {
  const std::optional<TFileRecord> R = FindRecord(WalkEmf(B), Type);
  return R ? R->Offset : 0;
}

// Here too 0 means not found, as the walk starts at byte 40.
size_t WmfOffsetOf(const std::vector<uint8_t>& B, uint32_t Function) {
  const std::optional<TFileRecord> R = FindRecord(WalkWmf(B), Function);
  return R ? R->Offset : 0;
}

const TDamage kDamages[] = {
    {"empty", true, [](std::vector<uint8_t>) { return std::vector<uint8_t>{}; }},
    {"not a metafile", true,
     [](std::vector<uint8_t>) { return std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a'}; }},
    {"EMF header cut", true, [](std::vector<uint8_t> B) { return Cut(B, 60); }},
    {"EMF cut in half", true, [](std::vector<uint8_t> B) { return Cut(B, B.size() / 2); }},
    {"EMF signature", true,
     [](std::vector<uint8_t> B) {
       B[41] = 'X';
       return B;
     }},
    {"EMF record size 0", true,
     [](std::vector<uint8_t> B) {
       // Byte 108 is where the first record after the header starts, and its size field is 4 bytes
       // further on.
       PutU32(B, 108 + 4, 0);
       return B;
     }},
    {"EMF record size odd", true,
     [](std::vector<uint8_t> B) {
       // 13 is above the minimum of 8, so the rule that sizes are multiples of 4 has to reject it.
       PutU32(B, 108 + 4, 13);
       return B;
     }},
    {"EMF record past the end", true,
     [](std::vector<uint8_t> B) {
       // A multiple of 4 and large enough, which leaves the length of the file as the reason to
       // refuse it.
       PutU32(B, 108 + 4, 0x7FFFFFF0);
       return B;
     }},
    {"EMF huge point count", true,
     [](std::vector<uint8_t> B) {
       // At 4 bytes per point this count needs exactly 2^32 bytes, which is 0 in 32-bit
       // arithmetic; a length check done in 32 bits would let it pass.
       PutU32(B, EmfOffsetOf(B, 86) + 24, 0x40000000);
       return B;
     }},
    {"EMF unknown object", true,
     [](std::vector<uint8_t> B) {
       PutU32(B, EmfOffsetOf(B, 37) + 8, 200);
       return B;
     }},
    {"EMF handle beyond the table", true,
     [](std::vector<uint8_t> B) {
       // Far above the handle count declared in the header.
       PutU32(B, EmfOffsetOf(B, 38) + 8, 60000);
       return B;
     }},
    {"EMF without end record", true,
     [](std::vector<uint8_t> B) {
       B.resize(B.size() - 20);
       // The size field is corrected after the 20-byte end record is cut off, so that the missing
       // record, and not a wrong length, is the damage.
       PutU32(B, 48, static_cast<uint32_t>(B.size()));
       return B;
     }},
    {"EMF longer than the file", true,
     [](std::vector<uint8_t> B) {
       PutU32(B, 48, U32At(B, 48) + 4);
       return B;
     }},
    {"WMF cut", false, [](std::vector<uint8_t> B) { return Cut(B, 30); }},
    {"WMF cut in half", false, [](std::vector<uint8_t> B) { return Cut(B, B.size() / 2); }},
    {"WMF checksum", false,
     [](std::vector<uint8_t> B) {
       // Changes the right edge of the box, which the checksum covers, without updating the
       // checksum.
       B[10] ^= 1;
       return B;
     }},
    {"WMF header", false,
     [](std::vector<uint8_t> B) {
       // The header length in words should be 9. This byte lies behind the checksummed part, so
       // the checksum still matches.
       B[24] = 7;
       return B;
     }},
    {"WMF record size 0", false,
     [](std::vector<uint8_t> B) {
       // Byte 40 is the first record after both headers; a size of 0 would never move a reader
       // forward.
       PutU32(B, 40, 0);
       return B;
     }},
    {"WMF record past the end", false,
     [](std::vector<uint8_t> B) {
       PutU32(B, 40, 0x10000000);
       return B;
     }},
    {"WMF huge point count", false,
     [](std::vector<uint8_t> B) {
       // 32767 points need 131068 bytes, far more than the record has.
       PutU16(B, WmfOffsetOf(B, 0x0324) + 6, 0x7FFF);
       return B;
     }},
    {"WMF unknown object", false,
     [](std::vector<uint8_t> B) {
       PutU16(B, WmfOffsetOf(B, 0x012D) + 6, 900);
       return B;
     }},
    {"WMF more objects than declared", false,
     [](std::vector<uint8_t> B) {
       // Declares a single object slot, though the scene has a pen and a brush selected at the
       // same time.
       PutU16(B, 32, 1);
       return B;
     }},
    {"WMF without end record", false,
     [](std::vector<uint8_t> B) {
       B.resize(B.size() - 6);
       // Corrects the size in words after the 6-byte end record is removed, again leaving one kind
       // of damage.
       PutU32(B, 28, static_cast<uint32_t>((B.size() - 22) / 2));
       return B;
     }},
};

TEST_F(GraphicsMetafile, DamagedFilesRaiseAndKeepThePicture) {
  TMetafile Good;
  Record(Good, DrawScene);
  std::vector<uint8_t> Emf = Good.SaveToBytes();
  Good.SetEnhanced(false);
  std::vector<uint8_t> Wmf = Good.SaveToBytes();
  // An offset of 0 would mean the polygon record is missing, and the damage would then hit the
  // file header instead of a point count.
  ASSERT_NE(EmfOffsetOf(Emf, 86), 0u);
  ASSERT_NE(WmfOffsetOf(Wmf, 0x0324), 0u);

  TMetafile M;
  // The picture to be kept differs from the damaged one in size and content, so a partly loaded
  // file would show up in the checks.
  Record(M, DrawKnownScene, 80, 60);
  const size_t Records = M.Records().size();
  for (const TDamage& D : kDamages) {
    SCOPED_TRACE(D.Name);
    std::vector<uint8_t> Bad = D.Apply(D.Enhanced ? Emf : Wmf);
    try {
      M.LoadFromBytes(Bad);
      ADD_FAILURE() << "loaded";
    } catch (const EInvalidGraphic& E) {
      // The message is checked as well as the type, so it must name the kind of file; any other
      // exception escapes and fails the test.
      EXPECT_NE(std::string(E.what()).find("metafile"), std::string::npos) << E.what();
    }
    EXPECT_EQ(M.Width(), 80);
    EXPECT_EQ(M.Height(), 60);
    // Half of the damaged files are of the other kind, so a reader that switched the flag before
    // finishing would be caught here.
    EXPECT_TRUE(M.Enhanced());
    EXPECT_EQ(M.Records().size(), Records);
  }
  EXPECT_THROW(M.LoadFromFile((Dir / "missing.emf").string()), EInvalidGraphic);
  EXPECT_EQ(M.Records().size(), Records);
}

TEST_F(GraphicsMetafile, RandomDamageNeverCrashes) {
  // Flipped bytes anywhere: every load either succeeds or raises EInvalidGraphic.
  TMetafile Good;
  Record(Good, DrawScene);
  for (bool Enhanced : {true, false}) {
    Good.SetEnhanced(Enhanced);
    const std::vector<uint8_t> Bytes = Good.SaveToBytes();
    // A fixed seed damages the same bytes in each run, so a failure can be repeated.
    uint32_t Seed = 12345;
    for (int Round = 0; Round < 300; ++Round) {
      std::vector<uint8_t> Bad = Bytes;
      for (int K = 0; K < 4; ++K) {
        // A linear congruential generator; the unsigned product wraps at 32 bits, which is well
        // defined.
        Seed = Seed * 1664525 + 1013904223;
        size_t At = Seed % Bad.size();
        Seed = Seed * 1664525 + 1013904223;
        // Takes the top byte because the low bits of such a generator repeat after short periods.
        Bad[At] = static_cast<uint8_t>(Seed >> 24);
      }
      TMetafile M;
      try {
        M.LoadFromBytes(Bad);
        TBitmap B(20, 20);
        // Damage can leave a file that still loads, so its records are played too, to show that
        // drawing copes with odd values.
        M.Draw(*B.Canvas(), {0, 0, 20, 20});
      } catch (const EInvalidGraphic&) {
      }
    }
  }
}

}  // namespace
}  // namespace vex
