// Enhanced metafiles (EMF), written and read record by record from the published format description.
// All values are little-endian; every record is a 32-bit type and a 32-bit size in bytes, a multiple
// of 4. Coordinates are logical units of the recording device context, clip regions device units.
//
// Choices of the writer:
// - A filled rectangle without outline (FillRect) is an EMR_BITBLT with PATCOPY and no source bitmap:
//   it fills exactly the rectangle with the selected brush under any mapping and takes no pen and
//   no binary raster operation.
// - A clip is EMR_EXTSELECTCLIPRGN with RGN_COPY and no region (no clipping), then, unless the clip
//   is removed, the clip itself in the form players honour: a rectangle as EMR_INTERSECTCLIPRECT, a
//   polygon as a clip path (EMR_BEGINPATH, the polygon, EMR_ENDPATH, EMR_SELECTCLIPPATH), both in
//   MM_TEXT, where logical units are device units. Region data (a list of scan-line rectangles)
//   is valid too, but LibreOffice and Inkscape ignore it; the reader still takes it.
// - The mapping mode and window/viewport records are written as the drawing set them; the frame in
//   the header tells players where the picture is.
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/graphics/MetafileFormat_p.h"

namespace vex::mf {

namespace {

// Record type numbers as the format defines them, shared by the writer and the reader. The writer
// emits a subset; the reader takes more, such as the poly-polygon, palette and ANSI text records,
// and its Dispatch skips types it has no case for.
enum : uint32_t {
  EMR_HEADER = 1,
  EMR_POLYGON = 3,
  EMR_POLYLINE = 4,
  EMR_POLYPOLYLINE = 7,
  EMR_POLYPOLYGON = 8,
  EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10,
  EMR_SETVIEWPORTEXTEX = 11,
  EMR_SETVIEWPORTORGEX = 12,
  EMR_EOF = 14,
  EMR_SETPIXELV = 15,
  EMR_SETMAPMODE = 17,
  EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19,
  EMR_SETROP2 = 20,
  EMR_SETTEXTALIGN = 22,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_MOVETOEX = 27,
  EMR_EXCLUDECLIPRECT = 29,
  EMR_INTERSECTCLIPRECT = 30,
  EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_ROUNDRECT = 44,
  EMR_ARC = 45,
  EMR_PIE = 47,
  EMR_CREATEPALETTE = 49,
  EMR_LINETO = 54,
  EMR_BEGINPATH = 59,
  EMR_ENDPATH = 60,
  EMR_CLOSEFIGURE = 61,
  EMR_FILLPATH = 62,
  EMR_STROKEANDFILLPATH = 63,
  EMR_STROKEPATH = 64,
  EMR_SELECTCLIPPATH = 67,
  EMR_ABORTPATH = 68,
  EMR_EXTSELECTCLIPRGN = 75,
  EMR_BITBLT = 76,
  EMR_STRETCHBLT = 77,
  EMR_STRETCHDIBITS = 81,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTA = 83,
  EMR_EXTTEXTOUTW = 84,
  EMR_POLYGON16 = 86,
  EMR_POLYLINE16 = 87,
  EMR_POLYPOLYLINE16 = 90,
  EMR_POLYPOLYGON16 = 91,
  EMR_CREATEMONOBRUSH = 93,
  EMR_CREATEDIBPATTERNBRUSHPT = 94,
  EMR_EXTCREATEPEN = 95,
};

constexpr uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr uint32_t kVersion = 0x00010000;
constexpr size_t kHeaderSize = 108;  // with both header extensions: pixel format and micrometres
constexpr size_t kMinHeaderSize = 88;
// The high bit marks a stock object, which needs no creation record and takes no slot in the
// handle table: 0x80000005 is stock object 5, NULL_BRUSH, while 5 without the bit is the file's
// own object 5.
constexpr uint32_t kStock = 0x80000000;
constexpr uint32_t WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
                   NULL_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8, DC_BRUSH = 18, DC_PEN = 19;
constexpr uint32_t RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;
constexpr uint32_t PS_GEOMETRIC = 0x00010000;
constexpr uint32_t ETO_OPAQUE = 0x0002, ETO_NO_RECT = 0x0100;
constexpr uint32_t GM_COMPATIBLE = 1;
constexpr uint32_t ALTERNATE = 1;
constexpr uint32_t DEFAULT_CHARSET = 1;
// Five 32-bit values, eight single bytes and the face name of 32 UTF-16 units: 20 + 8 + 64 = 92
// bytes, the least the reader accepts for a font.
constexpr size_t kLogFontSize = 92;
constexpr size_t kLogFontPanoseSize = 320;  // what the platform writes: readers expect at least this

// Decides between the 16-bit and 32-bit point records: 32767 still fits, 32768 does not.
bool Fits16(int V) {
  return V >= -32768 && V <= 32767;
}

// A rectangle from a position and a size read from a file, without overflowing.
TRect Span(int X, int Y, int CX, int CY) {
  // The sum is taken in 64 bits and then clamped. With X = 2147483000 and CX = 1000 the edge would
  // be 2147484000, so it becomes 2147483647 instead of wrapping to a negative number. A negative
  // size is kept and puts the right edge left of the left one.
  auto End = [](int A, int D) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{A} + D, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
  };
  return {X, Y, End(X, CX), End(Y, CY)};
}

// ---- writer ----------------------------------------------------------------------------------

class TEmfWriter {
 public:
  // Keeps a reference to Info, which must outlive the writer. The members mirror the state a
  // player would have at this point of the file, so the Sync methods can leave out records that
  // change nothing. They must therefore follow each state record written, and one writer serves
  // one picture.
  explicit TEmfWriter(const TPictureInfo& Info) : FInfo(Info) {}
  std::vector<uint8_t> Write(const std::vector<TCanvasRecord>& Records);

 private:
  // Starts a record with a size of 0 and returns its offset, which the matching End needs to fill
  // in the real size. Records can't be nested, because End measures from that offset to the end of
  // the output.
  size_t Begin(uint32_t Type) {
    size_t At = FOut.Size();
    FOut.U32(Type);
    FOut.U32(0);
    return At;
  }
  // Pads before measuring, so that the stored size includes the padding and stays a multiple of 4.
  // It also counts the record for the header, so a record written without End would make that
  // count wrong.
  void End(size_t At) {
    FOut.PadTo4();
    FOut.PatchU32(At + 4, static_cast<uint32_t>(FOut.Size() - At));
    ++FRecordCount;
  }
  void One(uint32_t Type, uint32_t V) {
    size_t At = Begin(Type);
    FOut.U32(V);
    End(At);
  }
  void Two(uint32_t Type, int A, int B) {
    size_t At = Begin(Type);
    FOut.I32(A);
    FOut.I32(B);
    End(At);
  }
  void Rect(const TRect& R) {
    FOut.I32(R.Left);
    FOut.I32(R.Top);
    FOut.I32(R.Right);
    FOut.I32(R.Bottom);
  }
  // Bounds fields hold inclusive device rectangles; (0, 0, -1, -1) when empty.
  void Bounds(const TRect& Exclusive) {
    // Right and bottom move in by one to become inclusive: the exclusive rectangle (10, 20, 110,
    // 70) is written as (10, 20, 109, 69).
    if (Exclusive.IsEmpty())
      Rect({0, 0, -1, -1});
    else
      Rect({Exclusive.Left, Exclusive.Top, Exclusive.Right - 1, Exclusive.Bottom - 1});
  }

  uint32_t NewHandle();
  void DeleteHandle(uint32_t H);
  void Select(uint32_t H) { One(EMR_SELECTOBJECT, H); }

  void SyncMapping(const TMapping& M);
  void SyncPen(const TPenData& P);
  void SyncBrush(const TBrushData& B);
  void SyncFont(const TFontData& F);
  // Writes a state record when the value differs from the last one written. Known starts empty,
  // which compares unequal to any value, so the first use is written even if it equals the
  // player's default.
  void SyncValue(std::optional<uint32_t>& Known, uint32_t Type, uint32_t Value) {
    if (Known == Value) return;
    One(Type, Value);
    Known = Value;
  }
  // The background colour and mode matter beyond text: they also decide how the gaps of dashed
  // pens and hatched brushes are painted, so outlines and fills sync them too.
  void SyncBackground(const TCanvasRecord& R) {
    SyncValue(FBkColor, EMR_SETBKCOLOR, ColorRef(R.BackColor));
    SyncValue(FBkMode, EMR_SETBKMODE, static_cast<uint32_t>(R.BackMode));
  }

  void WritePoly(const TCanvasRecord& R, bool Polygon);
  void WritePoints(std::span<const TPoint> Points, bool Polygon, const TRect& Extent);
  void WriteBox(uint32_t Type, const TCanvasRecord& R);
  void WriteText(const TCanvasRecord& R);
  void WriteFill(const TCanvasRecord& R);
  void WriteBitmap(const TCanvasRecord& R, const TBitmap& B);
  void WriteClip(const TClipRegion& C);
  void WriteRecord(const TCanvasRecord& R);

  const TPictureInfo& FInfo;
  TByteWriter FOut;
  uint32_t FRecordCount = 0;
  // True marks an index in use. The vector grows but never shrinks, so its final size is the
  // handle count the header must declare. A pen, a brush, a font and one replacement can be alive
  // together, which with index 0 makes at most five entries.
  std::vector<bool> FHandles{true};  // index 0 is the metafile itself
  // The pen, brush and font objects alive; a clear pen or brush is a stock object, and the last
  // real one stays alive beside it so that switching back costs only a select.
  std::optional<TPenData> FPen;
  uint32_t FPenHandle = 0;
  std::optional<bool> FNullPen;  // which of the two is selected; unknown at the start
  std::optional<TBrushData> FBrush;
  uint32_t FBrushHandle = 0;
  std::optional<bool> FNullBrush;
  std::optional<TFontData> FFont;
  uint32_t FFontHandle = 0;
  std::optional<uint32_t> FBkColor, FBkMode, FTextColor, FTextAlign, FRop2, FPolyFill;
  // The device context starts in MM_TEXT with zero origins and unit extents.
  uint32_t FMapMode = MM_TEXT;
  TPoint FWindowOrg, FViewportOrg;
  TSize FWindowExt{1, 1}, FViewportExt{1, 1};
};

// Returns the lowest free index, or appends one. The first pen may get 1 and a brush 2; a second
// pen then gets 3, and once pen 1 is deleted the next new object takes 1 again.
uint32_t TEmfWriter::NewHandle() {
  auto Free = std::find(FHandles.begin() + 1, FHandles.end(), false);
  // Taken before push_back, which may invalidate the iterator. If nothing is free, the distance
  // equals the old size, which is the index of the element about to be appended.
  size_t I = static_cast<size_t>(Free - FHandles.begin());
  if (Free == FHandles.end())
    FHandles.push_back(true);
  else
    *Free = true;
  return static_cast<uint32_t>(I);
}

// Frees the index for reuse. The object must no longer be selected, so callers select the
// replacement first.
void TEmfWriter::DeleteHandle(uint32_t H) {
  One(EMR_DELETEOBJECT, H);
  FHandles[H] = false;
}

// Brings the player's mapping in line with M, writing just the parts that differ. It has to run
// before coordinates are written, because players convert logical units with the mapping in force
// at that record.
void TEmfWriter::SyncMapping(const TMapping& M) {
  if (M.Mode == mmText) {
    if (FMapMode != MM_TEXT) {
      One(EMR_SETMAPMODE, MM_TEXT);
      FMapMode = MM_TEXT;
      // Entering MM_TEXT resets both extents to 1 in the device, so the mirrored values follow
      // without a record. The origins survive the mode change and are set back to 0 separately
      // below.
      FWindowExt = FViewportExt = {1, 1};
    }
    if (FWindowOrg != TPoint{}) Two(EMR_SETWINDOWORGEX, 0, 0);
    if (FViewportOrg != TPoint{}) Two(EMR_SETVIEWPORTORGEX, 0, 0);
    FWindowOrg = FViewportOrg = {};
    return;
  }
  // The mode goes first: a device in MM_TEXT ignores the extent records that follow.
  if (FMapMode != MM_ANISOTROPIC) {
    One(EMR_SETMAPMODE, MM_ANISOTROPIC);
    FMapMode = MM_ANISOTROPIC;
  }
  // The window extent first: the device checks the viewport against it.
  if (FWindowExt != M.WindowExt) Two(EMR_SETWINDOWEXTEX, M.WindowExt.cx, M.WindowExt.cy);
  if (FViewportExt != M.ViewportExt) Two(EMR_SETVIEWPORTEXTEX, M.ViewportExt.cx, M.ViewportExt.cy);
  if (FWindowOrg != M.WindowOrg) Two(EMR_SETWINDOWORGEX, M.WindowOrg.X, M.WindowOrg.Y);
  if (FViewportOrg != M.ViewportOrg) Two(EMR_SETVIEWPORTORGEX, M.ViewportOrg.X, M.ViewportOrg.Y);
  // The mirror is updated after all four comparisons, and whether or not a record was needed, so
  // the next call compares against what the player now has.
  FWindowExt = M.WindowExt;
  FViewportExt = M.ViewportExt;
  FWindowOrg = M.WindowOrg;
  FViewportOrg = M.ViewportOrg;
}

// Makes P the selected pen in one of three ways: the stock null pen for a clear style, a plain
// select when the last real pen matches, or a new object. The drawing mode is not part of the pen
// object and goes out as EMR_SETROP2 from WriteRecord.
void TEmfWriter::SyncPen(const TPenData& P) {
  if (P.Style == psClear) {
    // While FNullPen is still empty this comparison is true, so the first pen is selected
    // explicitly and the file does not depend on the player's initial one.
    if (FNullPen != true) Select(kStock | NULL_PEN);
    FNullPen = true;
    return;
  }
  if (FPen && SamePen(*FPen, P)) {
    if (FNullPen != false) Select(FPenHandle);
    FNullPen = false;
    return;
  }
  uint32_t H = NewHandle();
  // Our device draws wide pens solid with round ends and joins (a geometric pen); thin pens are
  // cosmetic and keep their dash style.
  bool Wide = P.Width > 1;
  // For wide pens 0 means solid with round caps and joins, so a dashed pen of width 3 becomes
  // solid. Thin pens pass their style number through, which relies on TPenStyle having the order
  // of the PS_ constants; the reader's cast back relies on the same.
  uint32_t Style = Wide ? (P.Style == psInsideFrame ? PS_INSIDEFRAME : 0) : static_cast<uint32_t>(P.Style);
  size_t At = Begin(Wide ? EMR_EXTCREATEPEN : EMR_CREATEPEN);
  FOut.U32(H);
  if (Wide) {
    FOut.Zeros(16);  // no pattern bitmap
    FOut.U32(PS_GEOMETRIC | Style);
    FOut.U32(static_cast<uint32_t>(P.Width));
    FOut.U32(BS_SOLID);
    FOut.U32(ColorRef(P.Color));
    FOut.U32(0);  // hatch
    FOut.U32(0);  // no style entries
  } else {
    FOut.U32(Style);
    // The width is stored as a point of which the second value is unused. A negative width is
    // written as 0, which players draw one pixel wide.
    FOut.I32(std::max(P.Width, 0));
    FOut.I32(0);
    FOut.U32(ColorRef(P.Color));
  }
  End(At);
  Select(H);
  // The old pen goes after the new one is selected, since an object still selected into a device
  // context can't be deleted properly. For the same reason the new handle is taken while the old
  // one is in use, so the two never share an index.
  if (FPen) DeleteHandle(FPenHandle);
  FPen = P;
  FPenHandle = H;
  FNullPen = false;
}

// Works like SyncPen: a stock null brush for the clear style, a select for the brush already
// alive, otherwise create, select and then delete the old one.
void TEmfWriter::SyncBrush(const TBrushData& B) {
  if (B.Style == bsClear) {
    if (FNullBrush != true) Select(kStock | NULL_BRUSH);
    FNullBrush = true;
    return;
  }
  if (FBrush && SameBrush(*FBrush, B)) {
    if (FNullBrush != false) Select(FBrushHandle);
    FNullBrush = false;
    return;
  }
  uint32_t H = NewHandle();
  size_t At = Begin(EMR_CREATEBRUSHINDIRECT);
  FOut.U32(H);
  // Styles from bsHorizontal on are hatches, numbered from there: bsHorizontal becomes hatch 0,
  // the next style hatch 1. The reader adds bsHorizontal back, so the order of these enumerators
  // is part of the file format here.
  bool Hatch = B.Style >= bsHorizontal;
  FOut.U32(Hatch ? BS_HATCHED : BS_SOLID);
  FOut.U32(ColorRef(B.Color));
  FOut.U32(Hatch ? static_cast<uint32_t>(B.Style - bsHorizontal) : 0);
  End(At);
  Select(H);
  if (FBrush) DeleteHandle(FBrushHandle);
  FBrush = B;
  FBrushHandle = H;
  FNullBrush = false;
}

// Fonts have no stock variant here, so a matching font is already selected and needs no record at
// all. The text colour is device context state and is written separately before each text that
// changes it.
void TEmfWriter::SyncFont(const TFontData& F) {
  if (FFont && SameFont(*FFont, F)) return;
  uint32_t H = NewHandle();
  TLogFont L = LogFontOf(F, DEFAULT_CHARSET);
  size_t At = Begin(EMR_EXTCREATEFONTINDIRECTW);
  FOut.U32(H);
  size_t Start = FOut.Size();
  for (int V : {L.Height, L.Width, L.Escapement, L.Orientation, L.Weight}) FOut.I32(V);
  for (uint8_t V : {L.Italic, L.Underline, L.StrikeOut, L.CharSet, L.OutPrecision, L.ClipPrecision, L.Quality,
                    L.PitchAndFamily})
    FOut.U8(V);
  std::u16string Face = Utf8ToUtf16(F.Name);
  // One unit is held back for the terminating zero, so a name that is too long is cut and still
  // ends properly. The zeros below fill the field up to its fixed length.
  Face.resize(std::min<size_t>(Face.size(), kFontFaceChars - 1));
  for (char16_t C : Face) FOut.U16(C);
  FOut.Zeros((kFontFaceChars - Face.size()) * 2);
  // The rest of the panose form (full name, style, version, vendor, panose) stays zero.
  FOut.Zeros(kLogFontPanoseSize - (FOut.Size() - Start));
  End(At);
  Select(H);
  if (FFont) DeleteHandle(FFontHandle);
  FFont = F;
  FFontHandle = H;
}

void TEmfWriter::WritePoly(const TCanvasRecord& R, bool Polygon) {
  WritePoints(R.Points, Polygon, DeviceExtent(R));
}

// Also used by WriteClip, which passes its own extent because a clip is not a canvas record. The
// choice of size covers the whole list: one coordinate of 40000 turns all points into 8-byte pairs
// instead of 4-byte ones.
void TEmfWriter::WritePoints(std::span<const TPoint> Points, bool Polygon, const TRect& Extent) {
  bool Short = std::all_of(Points.begin(), Points.end(), [](TPoint P) { return Fits16(P.X) && Fits16(P.Y); });
  uint32_t Type = Polygon ? (Short ? EMR_POLYGON16 : EMR_POLYGON) : (Short ? EMR_POLYLINE16 : EMR_POLYLINE);
  size_t At = Begin(Type);
  Bounds(Extent);
  FOut.U32(static_cast<uint32_t>(Points.size()));
  for (TPoint P : Points) {
    if (Short) {
      FOut.I16(P.X);
      FOut.I16(P.Y);
    } else {
      FOut.I32(P.X);
      FOut.I32(P.Y);
    }
  }
  End(At);
}

// The shapes share a leading rectangle and differ in what follows. An arc or pie needs exactly two
// entries in R.Points, the start and the end, because the record has room for two points and
// carries no count.
void TEmfWriter::WriteBox(uint32_t Type, const TCanvasRecord& R) {
  size_t At = Begin(Type);
  Rect(R.Rect);
  if (Type == EMR_ROUNDRECT) {
    FOut.I32(R.Corner.cx);
    FOut.I32(R.Corner.cy);
  } else if (Type == EMR_ARC || Type == EMR_PIE) {
    for (TPoint P : R.Points) {
      FOut.I32(P.X);
      FOut.I32(P.Y);
    }
  }
  End(At);
}

void TEmfWriter::WriteText(const TCanvasRecord& R) {
  std::u16string Text = Utf8ToUtf16(R.Text);
  std::vector<int> Dx = CharAdvances(R.Font, R.Text, true);
  // The record needs one advance per UTF-16 unit, so the list is cut or filled with zeros to the
  // length of the string. A differing length would put the record's end out of step with its
  // character count.
  Dx.resize(Text.size(), 0);
  constexpr uint32_t kFixed = 76;  // the record up to the string
  // Rounds the string up to whole 32-bit values so the advances start aligned. Five characters
  // take 10 bytes, stored as 12, so the advances start at 76 + 12 = 88 and the whole record is 88
  // + 5 * 4 = 108 bytes.
  const uint32_t StringBytes = static_cast<uint32_t>((Text.size() * 2 + 3) / 4 * 4);
  size_t At = Begin(EMR_EXTTEXTOUTW);
  Bounds(DeviceExtent(R));
  FOut.U32(GM_COMPATIBLE);
  // Page units to 0.01 mm; readers use it only to size the text in other graphics modes.
  float Scale = static_cast<float>(2540.0 / FInfo.PixelsPerInch);
  FOut.F32(Scale);
  FOut.F32(Scale);
  FOut.I32(R.At.X);
  FOut.I32(R.At.Y);
  FOut.U32(static_cast<uint32_t>(Text.size()));
  FOut.U32(kFixed);
  FOut.U32(0);  // no options: the background mode decides whether the cell is painted
  // The rectangle is part of the fixed 76 bytes even when no option uses it. The empty one keeps
  // the offsets right and is skipped as empty by the reader.
  Rect({0, 0, -1, -1});
  FOut.U32(kFixed + StringBytes);
  for (char16_t C : Text) FOut.U16(C);
  FOut.PadTo4();
  for (int D : Dx) FOut.I32(D);
  End(At);
}

// Sizes, not corners, are stored here, unlike the rectangle of WriteBox. The reader's Blit
// recognises this record by its zero bitmap header size together with PATCOPY and turns it back
// into a fill.
void TEmfWriter::WriteFill(const TCanvasRecord& R) {
  size_t At = Begin(EMR_BITBLT);
  Bounds(DeviceExtent(R));
  FOut.I32(R.Rect.Left);
  FOut.I32(R.Rect.Top);
  FOut.I32(R.Rect.Width());
  FOut.I32(R.Rect.Height());
  FOut.U32(PATCOPY);
  FOut.I32(0);
  FOut.I32(0);
  for (float V : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) FOut.F32(V);  // identity source transformation
  FOut.U32(0);                                                       // source background colour
  FOut.U32(0);                                                       // DIB_RGB_COLORS
  FOut.Zeros(16);                                                    // no source bitmap
  End(At);
}

void TEmfWriter::WriteBitmap(const TCanvasRecord& R, const TBitmap& B) {
  // Leaves before Begin, so an empty bitmap produces no record rather than a half-written one.
  if (B.Empty()) return;
  std::vector<uint8_t> Dib = EncodeDib(B);
  // The bytes before the bitmap header, including type and size. Offsets count from the start of
  // the record, so the header lies at 80 and the pixels right after it, which holds as long as
  // these fields and this number change together.
  constexpr uint32_t kFixed = 80;
  size_t At = Begin(EMR_STRETCHDIBITS);
  Bounds(DeviceExtent(R));
  FOut.I32(R.Rect.Left);
  FOut.I32(R.Rect.Top);
  FOut.I32(0);
  FOut.I32(0);
  // The source is the whole bitmap from (0, 0); scaling comes from the destination size written
  // after the raster operation.
  FOut.I32(B.Width());
  FOut.I32(B.Height());
  FOut.U32(kFixed);
  FOut.U32(kDibHeaderSize);
  FOut.U32(kFixed + kDibHeaderSize);
  FOut.U32(static_cast<uint32_t>(Dib.size() - kDibHeaderSize));
  FOut.U32(0);  // DIB_RGB_COLORS
  FOut.U32(SRCCOPY);
  FOut.I32(R.Rect.Width());
  FOut.I32(R.Rect.Height());
  FOut.Append(Dib);
  End(At);
}

// Replaces the clip rather than narrowing it: the reset below comes first, so the intersection or
// path that follows acts on an unclipped device and the result is the new clip alone.
void TEmfWriter::WriteClip(const TClipRegion& C) {
  // Back to no clipping: RGN_COPY without region data.
  size_t At = Begin(EMR_EXTSELECTCLIPRGN);
  FOut.U32(0);
  FOut.U32(RGN_COPY);
  End(At);
  if (C.Kind == TClipRegion::ckNone) return;
  // Clips are in device units, which are logical units in MM_TEXT with both origins at 0.
  SyncMapping({});
  if (C.Kind == TClipRegion::ckRect || C.Points.size() < 3) {
    // A polygon of fewer than three points encloses nothing: an empty rectangle.
    At = Begin(EMR_INTERSECTCLIPRECT);
    Rect(C.Kind == TClipRegion::ckRect ? C.Rect : TRect{});
    End(At);
    return;
  }
  // A clip path is filled by the polygon fill mode, so a self-crossing polygon depends on it. The
  // mode is set nowhere else, so this record appears at most once in a file.
  SyncValue(FPolyFill, EMR_SETPOLYFILLMODE, ALTERNATE);
  At = Begin(EMR_BEGINPATH);
  End(At);
  TRect Extent;
  // Each point counts as one pixel, which gives an exclusive rectangle around them: (0, 0), (10,
  // 0) and (10, 5) give (0, 0, 11, 6), which Bounds then writes as (0, 0, 10, 5).
  for (TPoint P : C.Points) Extent = UnionRect(Extent, {P.X, P.Y, P.X + 1, P.Y + 1});
  WritePoints(C.Points, true, Extent);
  At = Begin(EMR_ENDPATH);
  End(At);
  One(EMR_SELECTCLIPPATH, RGN_COPY);
}

// Sends the state a record depends on before the record itself: the mapping first, then the
// objects and values that its kind uses. A clip is handled ahead of that because it sets its own
// mapping.
void TEmfWriter::WriteRecord(const TCanvasRecord& R) {
  if (R.Kind == rkClip) {
    WriteClip(R.Clip);
    return;
  }
  if (!Drawable(R)) return;
  SyncMapping(R.Mapping);
  // The state shared by everything drawn with a pen. Text, fills and bitmaps don't call it, so
  // their records come without a pen or raster operation of their own.
  auto Outline = [&] {
    SyncPen(R.Pen);
    SyncValue(FRop2, EMR_SETROP2, Rop2Of(R.Pen.Mode));
    SyncBackground(R);
  };
  switch (R.Kind) {
    case rkPolyline:
      Outline();
      WritePoly(R, false);
      break;
    case rkPolygon:
      Outline();
      SyncBrush(R.Brush);
      WritePoly(R, true);
      break;
    case rkRectangle:
    case rkRoundRect:
    case rkEllipse:
    case rkPie:
      Outline();
      SyncBrush(R.Brush);
      WriteBox(R.Kind == rkRectangle   ? EMR_RECTANGLE
               : R.Kind == rkRoundRect ? EMR_ROUNDRECT
               : R.Kind == rkEllipse   ? EMR_ELLIPSE
                                       : EMR_PIE,
               R);
      break;
    case rkArc:
      Outline();
      WriteBox(EMR_ARC, R);
      break;
    case rkTextOut:
      SyncFont(R.Font);
      SyncValue(FTextColor, EMR_SETTEXTCOLOR, ColorRef(R.Font.Color));
      SyncValue(FTextAlign, EMR_SETTEXTALIGN, R.TextAlign);
      SyncBackground(R);
      WriteText(R);
      break;
    case rkSetPixel: {
      size_t At = Begin(EMR_SETPIXELV);
      FOut.I32(R.At.X);
      FOut.I32(R.At.Y);
      FOut.U32(ColorRef(R.Color));
      End(At);
      break;
    }
    case rkFillRect:
      // A clear brush paints nothing, so the record is dropped; selecting the null brush for it
      // would just add a useless state change.
      if (R.Brush.Style == bsClear) break;
      SyncBrush(R.Brush);
      SyncBackground(R);
      WriteFill(R);
      break;
    case rkStretchDraw:
      // A graphic that is not a TBitmap, or a missing one, fails the cast and leaves no trace in
      // the file.
      if (auto* B = dynamic_cast<const TBitmap*>(R.Graphic.get())) WriteBitmap(R, *B);
      break;
    case rkClip:
      break;
  }
}

std::vector<uint8_t> TEmfWriter::Write(const std::vector<TCanvasRecord>& Records) {
  // Reserves the header's space, because its totals are known only at the end. The header bypasses
  // Begin and End and is therefore counted by hand.
  FOut.Zeros(kHeaderSize);
  ++FRecordCount;
  for (const TCanvasRecord& R : Records) WriteRecord(R);
  size_t At = Begin(EMR_EOF);
  FOut.U32(0);   // no palette entries
  FOut.U32(16);  // where they would start
  // Type and size take 8 bytes and the three values 12, hence 20. The trailing copy lets a reader
  // find this record from the end of the file.
  FOut.U32(20);  // this record's size, repeated at its end
  End(At);

  const int W = std::max(FInfo.Width, 1), H = std::max(FInfo.Height, 1), Ppi = FInfo.PixelsPerInch;
  TSize Device = FInfo.DeviceSize.cx > 0 && FInfo.DeviceSize.cy > 0 ? FInfo.DeviceSize : TSize{W, H};
  TByteWriter Header;
  Header.U32(EMR_HEADER);
  Header.U32(kHeaderSize);
  TRect B = DrawingBounds(Records);
  if (B.IsEmpty()) B = {0, 0, 0, 0};  // written as (0, 0, -1, -1): nothing drawn
  for (int V : {B.Left, B.Top, B.Right - 1, B.Bottom - 1}) Header.I32(V);
  // The frame, inclusive, in 0.01 mm: never less than one unit, whatever the picture's size.
  Header.I32(0);
  Header.I32(0);
  // Inclusive, hence the -1. A width of 960 at 96 pixels per inch is 960 * 2540 / 96 = 25400
  // units, so 25399 is written; the reader adds the 1 back and arrives at 960 pixels again.
  Header.I32(std::max(1, MulDiv(W, 2540, Ppi)) - 1);
  Header.I32(std::max(1, MulDiv(H, 2540, Ppi)) - 1);
  Header.U32(kSignature);
  Header.U32(kVersion);
  Header.U32(static_cast<uint32_t>(FOut.Size()));
  Header.U32(FRecordCount);
  // The size of the table at its largest, index 0 included. The reader allocates this many slots
  // and rejects indexes beyond them.
  Header.U16(static_cast<uint32_t>(FHandles.size()));
  Header.U16(0);
  Header.U32(0);  // no description
  Header.U32(0);
  Header.U32(0);  // no palette
  Header.I32(Device.cx);
  Header.I32(Device.cy);
  // The device size in whole millimetres: 960 pixels at 96 pixels per inch give 254. The
  // micrometre values at the end say the same more precisely, 254000 here, and the reader prefers
  // them. Neither may be 0, or the scale could not be worked out.
  Header.I32(std::max(1, MulDiv(Device.cx, 254, Ppi * 10)));
  Header.I32(std::max(1, MulDiv(Device.cy, 254, Ppi * 10)));
  Header.U32(0);  // no pixel format
  Header.U32(0);
  Header.U32(0);  // no OpenGL records
  Header.I32(std::max(1, MulDiv(Device.cx, 25400, Ppi)));
  Header.I32(std::max(1, MulDiv(Device.cy, 25400, Ppi)));
  std::vector<uint8_t>& Out = FOut.Bytes();
  std::copy(Header.Bytes().begin(), Header.Bytes().end(), Out.begin());
  // Out is a reference, so without the move the whole vector would be copied. The writer's buffer
  // is spent afterwards.
  return std::move(Out);
}

// ---- reader ----------------------------------------------------------------------------------

struct TObject {
  // Tells which of the three data members counts; the others hold defaults. okNone marks a free
  // slot, and okOther an object that exists, so that it can be selected and deleted, but has no
  // effect on drawing.
  enum TKind { okNone, okPen, okBrush, okFont, okOther } Kind = okNone;
  TPenData Pen;
  TBrushData Brush;
  TFontData Font;
};

// The records that only change the device context's state.
constexpr TStateRecordType kStateRecords[] = {
    {EMR_SETBKCOLOR, srBkColor},
    {EMR_SETBKMODE, srBkMode},
    {EMR_SETTEXTCOLOR, srTextColor},
    {EMR_SETTEXTALIGN, srTextAlign},
    {EMR_SETROP2, srRop2},
    {EMR_SETMAPMODE, srMapMode},
    {EMR_SETWINDOWORGEX, srWindowOrg},
    {EMR_SETVIEWPORTORGEX, srViewportOrg},
    {EMR_SETWINDOWEXTEX, srWindowExt},
    {EMR_SETVIEWPORTEXTEX, srViewportExt},
    {EMR_SAVEDC, srSaveDC},
    {EMR_RESTOREDC, srRestoreDC},
    {EMR_INTERSECTCLIPRECT, srIntersectClip},
    {EMR_EXCLUDECLIPRECT, srExcludeClip},
};

TPoint ReadPoint(TByteReader& R, bool Short) {
  // X and Y are read in separate statements because their order matters and the arguments of one
  // call could be evaluated in either order.
  int X = Short ? R.I16() : R.I32();
  int Y = Short ? R.I16() : R.I32();
  return {X, Y};
}

TRect ReadRect(TByteReader& R) {
  int L = R.I32(), T = R.I32(), Rt = R.I32(), B = R.I32();
  return {L, T, Rt, B};
}

// The figures of a poly-polyline or poly-polygon record after its bounds: the point counts, checked
// against their total and against the bytes left, then each figure's points handed to Take.
template <class F>
void ReadPolyFigures(TByteReader& R, bool Short, F&& Take) {
  R.Skip(16);
  uint32_t Polys = R.U32(), Total = R.U32();
  // Checked before the vector is allocated, so a damaged count can't request memory for figures
  // the record has no room for.
  R.Need(Polys, 4);
  std::vector<uint32_t> Counts(Polys);
  // Summed in 64 bits: two counts of 0x80000000 would add up to 0 in 32 bits and match a total of
  // 0. With the true sum equal to Total, and Total checked against the bytes left, no single count
  // can be too large either.
  uint64_t Sum = 0;
  for (uint32_t& C : Counts) Sum += (C = R.U32());
  if (Sum != Total) R.Fail("has point counts that do not add up to its total");
  R.Need(Total, Short ? 4 : 8);
  for (uint32_t C : Counts) {
    std::vector<TPoint> Points(C);
    for (TPoint& P : Points) P = ReadPoint(R, Short);
    Take(std::move(Points));
  }
}

// Their operands as enhanced metafiles store them: 32-bit values, X before Y.
class TEmfOperands final : public TStateOperands {
 public:
  explicit TEmfOperands(TByteReader& R) : FR(R) {}
  uint32_t Color() override { return FR.U32(); }
  uint32_t Number() override { return FR.U32(); }
  int Level() override { return FR.I32(); }
  TPoint Point() override { return ReadPoint(FR, false); }
  TSize Extent() override {
    TPoint E = ReadPoint(FR, false);
    return {E.X, E.Y};
  }
  TRect Rect() override { return ReadRect(FR); }

 private:
  TByteReader& FR;
};

// Replays the records in order. Read checks the framing of each one and Dispatch interprets it,
// changing the device state in FB->S, filling an object slot or adding a drawing record. Drawing
// records are added through FB, so a state change affects just what comes after it. FIndex, FType,
// FOffset and FRecord describe the current record and are set before Dispatch. The state is not
// reset between calls, so a reader is used for one file.
class TEmfReader {
 public:
  TPicture Read(std::span<const uint8_t> Bytes);

 private:
  [[noreturn]] void Fail(const std::string& Why) const {
    throw EInvalidGraphic("The enhanced metafile is damaged: " + Why);
  }
  // Describes the current record for error messages, so it is meaningful only once Read has set
  // the index, type and offset.
  std::string Where() const {
    return FmtStr("record %s (type %s) at byte %s",
                  {IntToStr(FIndex), IntToStr(FType), IntToStr(static_cast<int64_t>(FOffset))});
  }
  TObject& Slot(uint32_t Index, bool Creating);
  void Poly(TByteReader& R, bool Short, bool Polygon);
  void PolyPoly(TByteReader& R, bool Short, bool Polygon);
  void Text(TByteReader& R, bool Wide);
  void Blit(TByteReader& R, uint32_t Type);
  void StretchDib(TByteReader& R);
  void Picture(std::span<const uint8_t> Record, uint32_t OffBmi, uint32_t CbBmi, uint32_t OffBits,
               uint32_t CbBits, const TRect& Dest, std::optional<TRect> Source, uint32_t Usage);
  void ClipRegion(TByteReader& R);
  void CombineClip(std::optional<QRegion> Region, uint32_t Mode);
  // Inside a path bracket drawing records shape the path instead of drawing; true when R was one.
  bool PathRecord(TByteReader& R);
  void SelectClipPath(uint32_t Mode);
  void SelectObject(uint32_t Index);
  void Dispatch(TByteReader& R);

  std::unique_ptr<TRecordBuilder> FB;
  std::vector<TObject> FObjects;
  int64_t FIndex = 0;
  uint32_t FType = 0;
  size_t FOffset = 0;
  std::span<const uint8_t> FRecord;
  // The path being defined (between EMR_BEGINPATH and EMR_ENDPATH) or defined last: its closed
  // figures in file device units, filled with the alternate rule.
  bool FInPath = false;
  std::vector<std::vector<TPoint>> FPath;
};

// Looks up an object index from the file and fails on one outside the table. Index 0 stands for
// the metafile itself and is refused as well. With Creating set, an occupied slot is allowed and
// its contents are replaced; otherwise the slot must hold an object.
TObject& TEmfReader::Slot(uint32_t Index, bool Creating) {
  if (Index == 0 || Index >= FObjects.size())
    Fail(FmtStr("%s uses object index %s, but the header declares %s handles",
                {Where(), IntToStr(Index), IntToStr(static_cast<int64_t>(FObjects.size()))}));
  TObject& O = FObjects[Index];
  if (!Creating && O.Kind == TObject::okNone)
    Fail(FmtStr("%s uses object %s, which does not exist", {Where(), IntToStr(Index)}));
  return O;
}

// Copies the object into the state instead of referring to it. A file may therefore delete or
// replace an object after selecting it, and what is drawn next still uses the selected values.
void TEmfReader::SelectObject(uint32_t Index) {
  if (Index & kStock) {
    switch (Index & ~kStock) {
      case WHITE_BRUSH:
        FB->S.Brush = {clWhite, bsSolid};
        break;
      case LTGRAY_BRUSH:
        FB->S.Brush = {clSilver, bsSolid};
        break;
      case GRAY_BRUSH:
        FB->S.Brush = {clGray, bsSolid};
        break;
      case DKGRAY_BRUSH:
        FB->S.Brush = {RGB(0x40, 0x40, 0x40), bsSolid};
        break;
      case BLACK_BRUSH:
        FB->S.Brush = {clBlack, bsSolid};
        break;
      case NULL_BRUSH:
        FB->S.Brush = {clWhite, bsClear};
        break;
      case WHITE_PEN:
        FB->S.Pen = {clWhite, 1, psSolid, pmCopy};
        break;
      case BLACK_PEN:
        FB->S.Pen = {clBlack, 1, psSolid, pmCopy};
        break;
      case NULL_PEN:
        FB->S.Pen = {clBlack, 1, psClear, pmCopy};
        break;
      case DC_BRUSH:
        FB->S.Brush = {clWhite, bsSolid};
        break;
      case DC_PEN:
        FB->S.Pen = {clBlack, 1, psSolid, pmCopy};
        break;
      default: {  // stock fonts and the palette
        TColor Color = FB->S.Font.Color;
        if ((Index & ~kStock) >= 10 && (Index & ~kStock) <= 17) {
          FB->S.Font = TFontData{};
          FB->S.Font.PixelsPerInch = FB->PixelsPerInch();
          FB->S.Font.Color = Color;
        }
        break;
      }
    }
    return;
  }
  const TObject& O = Slot(Index, false);
  switch (O.Kind) {
    case TObject::okPen:
      FB->S.Pen = O.Pen;
      break;
    case TObject::okBrush:
      FB->S.Brush = O.Brush;
      break;
    case TObject::okFont: {
      // Text colour belongs to the device context, not to the font, so it is carried across the
      // assignment. Without this a colour set before the font was selected would be lost.
      TColor Color = FB->S.Font.Color;
      FB->S.Font = O.Font;
      FB->S.Font.Color = Color;
      break;
    }
    default:
      break;
  }
}

void TEmfReader::Poly(TByteReader& R, bool Short, bool Polygon) {
  R.Skip(16);  // bounds
  uint32_t Count = R.U32();
  // Confirms that the record holds this many points, 4 or 8 bytes each, before memory is allocated
  // for them.
  R.Need(Count, Short ? 4 : 8);
  std::vector<TPoint> Points(Count);
  for (TPoint& P : Points) P = ReadPoint(R, Short);
  // A single point or none gives no line or area, so it is dropped without an error.
  if (Points.size() < 2) return;
  FB->Add(Polygon ? rkPolygon : rkPolyline).Points = std::move(Points);
}

void TEmfReader::PolyPoly(TByteReader& R, bool Short, bool Polygon) {
  ReadPolyFigures(R, Short, [&](std::vector<TPoint> Points) {
    if (Points.size() >= 2) FB->Add(Polygon ? rkPolygon : rkPolyline).Points = std::move(Points);
  });
}

void TEmfReader::Text(TByteReader& R, bool Wide) {
  R.Skip(16 + 12);  // bounds, graphics mode, scales
  TPoint At = ReadPoint(R, false);
  uint32_t Chars = R.U32(), OffString = R.U32(), Options = R.U32();
  TRect Opaque;
  if (!(Options & ETO_NO_RECT)) Opaque = ReadRect(R);
  // In 64 bits because Chars comes from the file: 0x80000000 wide characters would give a length
  // of 0 in 32 bits and pass the check below.
  uint64_t Bytes = uint64_t{Chars} * (Wide ? 2 : 1);
  // The offset counts from the start of the record, type and size included. It is checked first,
  // so the subtraction can't wrap below zero; adding the two values instead could overflow.
  if (OffString > FRecord.size() || Bytes > FRecord.size() - OffString)
    R.Fail("has a string that runs past the record's end");
  std::span<const uint8_t> S = FRecord.subspan(OffString, static_cast<size_t>(Bytes));
  std::string Text;
  if (Wide) {
    std::u16string U(Chars, u'\0');
    for (uint32_t I = 0; I < Chars; ++I)
      U[I] = static_cast<char16_t>(S[size_t{I} * 2] | (S[size_t{I} * 2 + 1] << 8));
    Text = Utf16ToUtf8(U);
  } else {
    Text = Cp1252ToUtf8(std::string(S.begin(), S.end()));
  }
  // The opaque rectangle becomes a fill of its own in the background colour, added before the text
  // so that the text lies on top. It is kept even when the string is empty, a common way of
  // painting a plain rectangle.
  if ((Options & ETO_OPAQUE) && !(Options & ETO_NO_RECT) && !Opaque.IsEmpty()) {
    TCanvasRecord& Fill = FB->Add(rkFillRect);
    Fill.Rect = Opaque;
    Fill.Brush = {FB->S.BkColor, bsSolid};
  }
  if (Text.empty()) return;
  TCanvasRecord& Rec = FB->Add(rkTextOut);
  Rec.At = At;
  Rec.Text = std::move(Text);
}

void TEmfReader::Picture(std::span<const uint8_t> Record, uint32_t OffBmi, uint32_t CbBmi, uint32_t OffBits,
                         uint32_t CbBits, const TRect& Dest, std::optional<TRect> Source, uint32_t Usage) {
  // Checks one part of the bitmap against the record by the same subtraction as in Text, so large
  // offsets and sizes can't wrap past the limit.
  auto Part = [&](uint32_t Off, uint32_t Cb) {
    if (Off > Record.size() || Cb > Record.size() - Off)
      Fail(FmtStr("%s has a bitmap that runs past the record's end", {Where()}));
    return Record.subspan(Off, Cb);
  };
  std::span<const uint8_t> Header = Part(OffBmi, CbBmi), Bits = Part(OffBits, CbBits);
  std::shared_ptr<TBitmap> B = DecodeDib(Header, Bits, Source, Usage == 1);
  // A bitmap that DecodeDib returns nothing for is left out, and the rest of the picture is still
  // read.
  if (!B) return;
  TCanvasRecord& Rec = FB->Add(rkStretchDraw);
  Rec.Rect = Dest;
  Rec.Graphic = std::move(B);
}

void TEmfReader::Blit(TByteReader& R, uint32_t Type) {
  R.Skip(16);
  int X = R.I32(), Y = R.I32(), CX = R.I32(), CY = R.I32();
  uint32_t Rop = R.U32();
  int XSrc = R.I32(), YSrc = R.I32();
  R.Skip(24 + 4);  // source transformation, source background
  uint32_t Usage = R.U32(), OffBmi = R.U32(), CbBmi = R.U32(), OffBits = R.U32(), CbBits = R.U32();
  // EMR_BITBLT does not scale and stores no source size, so it equals the destination's.
  // EMR_STRETCHBLT has the two extra values at its end.
  int CXSrc = CX, CYSrc = CY;
  if (Type == EMR_STRETCHBLT) {
    CXSrc = R.I32();
    CYSrc = R.I32();
  }
  TRect Dest = Span(X, Y, CX, CY);
  if (CbBmi == 0) {
    // No source: the brush alone, or plain black or white.
    if (Rop != PATCOPY && Rop != BLACKNESS && Rop != WHITENESS) return;
    TCanvasRecord& Rec = FB->Add(rkFillRect);
    Rec.Rect = Dest;
    // For PATCOPY the brush stays as Add set it; the two fixed colours ignore the selected brush
    // and replace it in this record alone.
    if (Rop != PATCOPY) Rec.Brush = {Rop == BLACKNESS ? clBlack : clWhite, bsSolid};
    return;
  }
  Picture(FRecord, OffBmi, CbBmi, OffBits, CbBits, Dest, Span(XSrc, YSrc, CXSrc, CYSrc), Usage);
}

void TEmfReader::StretchDib(TByteReader& R) {
  R.Skip(16);
  int X = R.I32(), Y = R.I32(), XSrc = R.I32(), YSrc = R.I32(), CXSrc = R.I32(), CYSrc = R.I32();
  uint32_t OffBmi = R.U32(), CbBmi = R.U32(), OffBits = R.U32(), CbBits = R.U32(), Usage = R.U32();
  R.U32();  // raster operation: pictures are copied
  int CX = R.I32(), CY = R.I32();
  Picture(FRecord, OffBmi, CbBmi, OffBits, CbBits, Span(X, Y, CX, CY), Span(XSrc, YSrc, CXSrc, CYSrc), Usage);
}

void TEmfReader::ClipRegion(TByteReader& R) {
  uint32_t Size = R.U32(), Mode = R.U32();
  // An empty optional means that the record has no region data, which is different from a region
  // without rectangles: with RGN_COPY the first removes the clip, while the second is passed on as
  // an empty area.
  std::optional<QRegion> Region;
  if (Size > 0) {
    TByteReader D(R.Take(Size), "The enhanced metafile is damaged: the region of " + Where());
    uint32_t HeaderSize = D.U32();
    D.U32();  // type
    uint32_t Count = D.U32();
    D.U32();     // size of the rectangles
    D.Skip(16);  // bounds
    if (HeaderSize < 32) D.Fail("has an invalid header size");
    // The rectangles start where the header says it ends, which may be beyond the 32 bytes read so
    // far; a smaller size would place them inside the header.
    D.Seek(HeaderSize);
    D.Need(Count, 16);
    std::vector<QRect> Rects;
    Rects.reserve(Count);
    // Stays true while the rectangles come in the order QRegion::setRects requires: bands from top
    // to bottom, and within a band from left to right without touching.
    bool Banded = true;
    for (uint32_t I = 0; I < Count; ++I) {
      TRect K = ReadRect(D);
      // Far beyond any device; keeps widths within an int.
      K = {std::clamp(K.Left, -(1 << 28), 1 << 28), std::clamp(K.Top, -(1 << 28), 1 << 28),
           std::clamp(K.Right, -(1 << 28), 1 << 28), std::clamp(K.Bottom, -(1 << 28), 1 << 28)};
      if (K.IsEmpty()) continue;
      QRect Q(K.Left, K.Top, K.Width(), K.Height());
      if (!Rects.empty()) {
        const QRect& P = Rects.back();
        bool SameBand = P.top() == Q.top() && P.bottom() == Q.bottom();
        // QRect::right is inclusive. If the last rectangle covers x 0 to 9, the next in its band
        // must start at 11 or later; one starting at 10 touches it and should have been merged, so
        // the list takes the slower path.
        Banded = Banded && (SameBand ? Q.left() > P.right() + 1 : Q.top() > P.bottom());
      }
      Rects.push_back(Q);
    }
    QRegion Rg;
    if (Banded) {
      Rg.setRects(Rects.data(), static_cast<int>(Rects.size()));
    } else {
      // Uniting one by one accepts any order and overlap, but costs more per rectangle, which is
      // why the sorted case is handled separately.
      for (const QRect& Q : Rects) Rg += Q;
    }
    Region = std::move(Rg);
  }
  CombineClip(std::move(Region), Mode);
}

// Combines a region with the current clip, where an empty optional on the clip's side means
// unclipped. Without a region just RGN_COPY has an effect: it removes the clip. RGN_AND without a
// clip gives the region itself, and RGN_OR without one changes nothing, since everything is
// already visible.
void TEmfReader::CombineClip(std::optional<QRegion> Region, uint32_t Mode) {
  const std::optional<QRegion>& Clip = FB->S.Clip;
  switch (Mode) {
    case RGN_COPY:
      FB->SetClip(std::move(Region));
      break;
    case RGN_AND:
      if (Region) FB->SetClip(Clip ? *Clip & *Region : *Region);
      break;
    case RGN_OR:
      if (Region && Clip) FB->SetClip(*Clip | *Region);
      break;
    case RGN_XOR:
      // Exclusive-or and difference need an actual area to work on, so ToRegion of a default clip
      // stands in when there is none.
      if (Region) FB->SetClip((Clip ? *Clip : ToRegion({})) ^ *Region);
      break;
    case RGN_DIFF:
      if (Region) FB->SetClip((Clip ? *Clip : ToRegion({})) - *Region);
      break;
    default:
      break;
  }
}

bool TEmfReader::PathRecord(TByteReader& R) {
  auto Figure = [&](std::vector<TPoint> Points) {
    // Mapped right away, because the mapping may change before the path is selected and the clip
    // is kept in device units.
    for (TPoint& P : Points) P = MapPoint(FB->Mapping(), P);
    // Fewer than three points enclose no area and would add nothing to the clip.
    if (Points.size() >= 3) FPath.push_back(std::move(Points));
  };
  switch (FType) {
    case EMR_POLYGON16:
    case EMR_POLYGON: {
      const bool Short = FType == EMR_POLYGON16;
      R.Skip(16);
      uint32_t Count = R.U32();
      R.Need(Count, Short ? 4 : 8);
      std::vector<TPoint> Points(Count);
      for (TPoint& P : Points) P = ReadPoint(R, Short);
      Figure(std::move(Points));
      return true;
    }
    case EMR_POLYPOLYGON16:
    case EMR_POLYPOLYGON:
      ReadPolyFigures(R, FType == EMR_POLYPOLYGON16, Figure);
      return true;
    case EMR_RECTANGLE: {
      TRect B = ReadRect(R);
      Figure({{B.Left, B.Top}, {B.Right, B.Top}, {B.Right, B.Bottom}, {B.Left, B.Bottom}});
      return true;
    }
    case EMR_ENDPATH:
      // Ends the bracket but keeps the figures, which EMR_SELECTCLIPPATH picks up later.
      // EMR_ABORTPATH below drops them.
      FInPath = false;
      return true;
    case EMR_ABORTPATH:
      FInPath = false;
      FPath.clear();
      return true;
    // Lines, curves and text shape a path only by their outlines, which a clip does not take;
    // none of them is drawn while the path is being defined.
    case EMR_POLYLINE16:
    case EMR_POLYLINE:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYLINE:
    case EMR_ELLIPSE:
    case EMR_ROUNDRECT:
    case EMR_ARC:
    case EMR_PIE:
    case EMR_LINETO:
    case EMR_EXTTEXTOUTW:
    case EMR_EXTTEXTOUTA:
    case EMR_CLOSEFIGURE:
      return true;
    default:
      // Not a drawing record: Dispatch goes on with it, so mapping changes, object records and
      // moves of the current position work inside a bracket as they do outside.
      return false;
  }
}

// Uses up the path in both branches, so a second selection can't apply the same figures again.
// WriteClip's polygon clips come back through the first branch.
void TEmfReader::SelectClipPath(uint32_t Mode) {
  // Intersecting with no clip gives the same result as replacing it, so both cases can keep the
  // polygon.
  if (FPath.size() == 1 && (Mode == RGN_COPY || (Mode == RGN_AND && !FB->S.Clip))) {
    // One polygon in place of the clip: kept as the polygon it is.
    FB->SetClipPolygon(std::move(FPath.front()));
    FPath.clear();
    return;
  }
  QRegion Region;
  for (const std::vector<TPoint>& F : FPath) {
    TClipRegion C;
    C.Kind = TClipRegion::ckPolygon;
    C.Points = F;
    // Exclusive-or over the figures gives the alternate rule: a point inside two of them is
    // outside the result, so a small square within a large one leaves a ring.
    Region ^= ToRegion(C);
  }
  FPath.clear();
  CombineClip(std::move(Region), Mode);
}

void TEmfReader::Dispatch(TByteReader& R) {
  TRecordBuilder::TState& S = FB->S;
  // Comes first because a polygon or rectangle inside a bracket must shape the path and not be
  // drawn by the cases below.
  if (FInPath && PathRecord(R)) return;
  // State records are looked up in the table and applied by the builder, with TEmfOperands
  // supplying their values in this format's layout. What remains for the switch is drawing,
  // objects and paths.
  if (std::optional<TStateRecord> State = FindStateRecord(kStateRecords, FType)) {
    TEmfOperands Operands(R);
    FB->ApplyState(*State, Operands);
    return;
  }
  switch (FType) {
    case EMR_BEGINPATH:
      // A new bracket discards figures left from an earlier path, so that they can't end up in
      // this one's clip.
      FInPath = true;
      FPath.clear();
      break;
    case EMR_ABORTPATH:
      FPath.clear();
      break;
    case EMR_SELECTCLIPPATH:
      SelectClipPath(R.U32());
      break;
    case EMR_FILLPATH:
    case EMR_STROKEPATH:
    case EMR_STROKEANDFILLPATH:
      // Drawing a path consumes it; the figures a clip path is made of are not drawn here.
      FPath.clear();
      break;
    case EMR_POLYLINE16:
      Poly(R, true, false);
      break;
    case EMR_POLYLINE:
      Poly(R, false, false);
      break;
    case EMR_POLYGON16:
      Poly(R, true, true);
      break;
    case EMR_POLYGON:
      Poly(R, false, true);
      break;
    case EMR_POLYPOLYLINE16:
      PolyPoly(R, true, false);
      break;
    case EMR_POLYPOLYLINE:
      PolyPoly(R, false, false);
      break;
    case EMR_POLYPOLYGON16:
      PolyPoly(R, true, true);
      break;
    case EMR_POLYPOLYGON:
      PolyPoly(R, false, true);
      break;
    case EMR_RECTANGLE:
      FB->Add(rkRectangle).Rect = ReadRect(R);
      break;
    case EMR_ELLIPSE:
      FB->Add(rkEllipse).Rect = ReadRect(R);
      break;
    case EMR_ROUNDRECT: {
      TRect Box = ReadRect(R);
      int CX = R.I32(), CY = R.I32();
      TCanvasRecord& Rec = FB->Add(rkRoundRect);
      Rec.Rect = Box;
      Rec.Corner = {CX, CY};
      break;
    }
    case EMR_ARC:
    case EMR_PIE: {
      TRect Box = ReadRect(R);
      TPoint A = ReadPoint(R, false), B = ReadPoint(R, false);
      TCanvasRecord& Rec = FB->Add(FType == EMR_ARC ? rkArc : rkPie);
      Rec.Rect = Box;
      Rec.Points = {A, B};
      break;
    }
    case EMR_MOVETOEX:
      S.Pos = ReadPoint(R, false);
      break;
    case EMR_LINETO: {
      TPoint P = ReadPoint(R, false);
      // The line starts at the current position, which the next statement moves to its end, so a
      // run of EMR_LINETO records draws a connected line as separate two-point polylines.
      FB->Add(rkPolyline).Points = {S.Pos, P};
      S.Pos = P;
      break;
    }
    case EMR_SETPIXELV: {
      TPoint P = ReadPoint(R, false);
      uint32_t C = R.U32();
      TCanvasRecord& Rec = FB->Add(rkSetPixel);
      Rec.At = P;
      Rec.Color = FromColorRef(C);
      break;
    }
    case EMR_EXTTEXTOUTW:
      Text(R, true);
      break;
    case EMR_EXTTEXTOUTA:
      Text(R, false);
      break;
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
      Blit(R, FType);
      break;
    case EMR_STRETCHDIBITS:
      StretchDib(R);
      break;
    case EMR_CREATEPEN: {
      TObject& O = Slot(R.U32(), true);
      uint32_t Style = R.U32();
      int Width = R.I32();
      R.I32();
      uint32_t Color = R.U32();
      O = {};
      O.Kind = TObject::okPen;
      // The low four bits hold the dash style. Values above PS_INSIDEFRAME, such as user-defined
      // dashes, have no counterpart and become solid. The width is limited at both ends because it
      // comes straight from the file.
      O.Pen = {FromColorRef(Color), std::clamp(Width, 0, kMaxPenWidth),
               (Style & 0xF) <= PS_INSIDEFRAME ? static_cast<TPenStyle>(Style & 0xF) : psSolid, pmCopy};
      break;
    }
    case EMR_EXTCREATEPEN: {
      TObject& O = Slot(R.U32(), true);
      R.Skip(16);
      uint32_t Style = R.U32(), Width = R.U32(), BrushStyle = R.U32(), Color = R.U32();
      O = {};
      O.Kind = TObject::okPen;
      TPenStyle PS = (Style & 0xF) <= PS_INSIDEFRAME ? static_cast<TPenStyle>(Style & 0xF) : psSolid;
      if (BrushStyle == BS_NULL) PS = psClear;
      // Width is unsigned here and is limited before the cast; a value above the int range would
      // otherwise turn negative.
      O.Pen = {FromColorRef(Color), static_cast<int>(std::min<uint32_t>(Width, kMaxPenWidth)), PS, pmCopy};
      break;
    }
    case EMR_CREATEBRUSHINDIRECT: {
      TObject& O = Slot(R.U32(), true);
      uint32_t Style = R.U32(), Color = R.U32(), Hatch = R.U32();
      O = {};
      O.Kind = TObject::okBrush;
      // A null brush becomes clear, hatches 0 to 5 map to the styles from bsHorizontal on, and
      // anything else, an unknown hatch included, is drawn solid in the given colour.
      O.Brush = {FromColorRef(Color), Style == BS_NULL ? bsClear
                                      : Style == BS_HATCHED && Hatch <= 5
                                          ? static_cast<TBrushStyle>(bsHorizontal + Hatch)
                                          : bsSolid};
      break;
    }
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: {
      // Pattern brushes are drawn as a plain grey: the closest our device comes.
      TObject& O = Slot(R.U32(), true);
      O = {};
      O.Kind = TObject::okBrush;
      O.Brush = {clGray, bsSolid};
      break;
    }
    case EMR_CREATEPALETTE: {
      TObject& O = Slot(R.U32(), true);
      O = {};
      O.Kind = TObject::okOther;
      break;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
      TObject& O = Slot(R.U32(), true);
      // The fixed part is enough: older or shorter forms of the record are accepted, and the
      // longer data the writer adds is left unread.
      if (R.Left() < kLogFontSize) R.Fail("is too short for a font");
      TLogFont L;
      L.Height = R.I32();
      L.Width = R.I32();
      L.Escapement = R.I32();
      L.Orientation = R.I32();
      L.Weight = R.I32();
      L.Italic = R.U8();
      L.Underline = R.U8();
      L.StrikeOut = R.U8();
      L.CharSet = R.U8();
      L.OutPrecision = R.U8();
      // Clip precision and quality are passed over, but their two bytes must be consumed for the
      // pitch and the face name to be read from the right place.
      R.Skip(2);
      L.PitchAndFamily = R.U8();
      std::u16string Face;
      for (int I = 0; I < kFontFaceChars; ++I) {
        char16_t C = R.U16();
        // The name ends at the first zero; bytes after it may be leftovers. The loop limit covers
        // a name that fills the field without a terminator.
        if (C == 0) break;
        Face.push_back(C);
      }
      O = {};
      O.Kind = TObject::okFont;
      O.Font = FontDataOf(L, Utf16ToUtf8(Face), FB->PixelsPerInch());
      break;
    }
    case EMR_SELECTOBJECT:
      SelectObject(R.U32());
      break;
    case EMR_DELETEOBJECT: {
      uint32_t Index = R.U32();
      // Deleting a stock object does nothing, as in the platform. For others the slot returns to
      // okNone, so deleting the object twice or selecting it afterwards is reported as an error.
      if (!(Index & kStock)) Slot(Index, false) = {};
      break;
    }
    case EMR_EXTSELECTCLIPRGN:
      ClipRegion(R);
      break;
    default:
      break;  // comments, colour management and the rest draw nothing we keep
  }
}

TPicture TEmfReader::Read(std::span<const uint8_t> Bytes) {
  if (Bytes.size() < kMinHeaderSize)
    throw EInvalidGraphic("The enhanced metafile is truncated: its header is incomplete");
  TByteReader H(Bytes, "The enhanced metafile is damaged: its header");
  uint32_t Type = H.U32(), Size = H.U32();
  // The signature's place behind type, size and the two rectangles. It is checked before the
  // sizes, so a file of another kind is reported as such and not as a damaged metafile.
  H.Seek(40);
  if (Type != EMR_HEADER || H.U32() != kSignature)
    throw EInvalidGraphic("This is not an enhanced metafile: the EMF signature is missing");
  if (Size < kMinHeaderSize || Size % 4 != 0 || Size > Bytes.size())
    Fail("the header record has an invalid size");
  H.Seek(8);
  TRect Bounds = ReadRect(H), Frame = ReadRect(H);
  H.Seek(48);
  uint32_t FileSize = H.U32();
  H.U32();  // record count: the records themselves tell
  uint32_t Handles = H.U16();
  H.Seek(72);
  // The order of the reads is guaranteed because these are braced lists, evaluated from left to
  // right; parentheses would not promise that.
  TSize DevicePx{H.I32(), H.I32()}, DeviceMM{H.I32(), H.I32()};
  double DeviceUMX = DeviceMM.cx * 1000.0, DeviceUMY = DeviceMM.cy * 1000.0;
  if (Size >= kHeaderSize) {
    H.Seek(100);
    int UMX = H.I32(), UMY = H.I32();
    if (UMX > 0 && UMY > 0) {
      DeviceUMX = UMX;
      DeviceUMY = UMY;
    }
  }
  if (FileSize > Bytes.size())
    throw EInvalidGraphic(
        FmtStr("The enhanced metafile is truncated: its header declares %s bytes, the file has %s",
               {IntToStr(FileSize), IntToStr(static_cast<int64_t>(Bytes.size()))}));
  // Bytes after the declared end are ignored. A declared size smaller than the header itself, such
  // as 0, can't be right, so the whole input is read and the end-of-file record decides.
  std::span<const uint8_t> Data = FileSize >= Size ? Bytes.first(FileSize) : Bytes;

  // The picture: the frame in device pixels, or the drawing's bounds when a writer left it empty.
  TPictureInfo Info;
  double PxPerUnitX = 0, PxPerUnitY = 0;  // device pixels per 0.01 mm
  if (DevicePx.cx > 0 && DevicePx.cy > 0 && DeviceUMX > 0 && DeviceUMY > 0) {
    // With 960 pixels on 254000 micrometres this is about 0.0378 pixels per unit, so a frame of
    // 25400 units is 960 pixels wide, and the resolution below comes out as 25400 * 960 / 254000 =
    // 96.
    PxPerUnitX = 10.0 * DevicePx.cx / DeviceUMX;
    PxPerUnitY = 10.0 * DevicePx.cy / DeviceUMY;
    Info.PixelsPerInch =
        static_cast<int>(std::lround(std::clamp(25400.0 * DevicePx.cy / DeviceUMY, 1.0, 100000.0)));
    Info.DeviceSize = DevicePx;
  }
  TPoint Origin;
  // Both corners are inclusive, hence the 1. The difference is taken in 64 bits because corners at
  // opposite ends of the int range would overflow.
  int64_t FW = int64_t{Frame.Right} - Frame.Left + 1, FH = int64_t{Frame.Bottom} - Frame.Top + 1;
  if (PxPerUnitX > 0 && FW > 0 && FH > 0) {
    auto Pixels = [](double V, double Lo, double Hi) {
      return static_cast<int>(std::lround(std::clamp(V, Lo, Hi)));
    };
    Origin = {Pixels(Frame.Left * PxPerUnitX, -kMaxPictureSide, kMaxPictureSide),
              Pixels(Frame.Top * PxPerUnitY, -kMaxPictureSide, kMaxPictureSide)};
    Info.Width = Pixels(FW * PxPerUnitX, 1, kMaxPictureSide);
    Info.Height = Pixels(FH * PxPerUnitY, 1, kMaxPictureSide);
  } else if (Bounds.Right >= Bounds.Left && Bounds.Bottom >= Bounds.Top) {
    Origin = {std::clamp(Bounds.Left, -kMaxPictureSide, kMaxPictureSide),
              std::clamp(Bounds.Top, -kMaxPictureSide, kMaxPictureSide)};
    Info.Width =
        static_cast<int>(std::min<int64_t>(int64_t{Bounds.Right} - Bounds.Left + 1, kMaxPictureSide));
    Info.Height =
        static_cast<int>(std::min<int64_t>(int64_t{Bounds.Bottom} - Bounds.Top + 1, kMaxPictureSide));
  }

  FB = std::make_unique<TRecordBuilder>(Info.PixelsPerInch, Origin);
  // Slot 0 exists even if the header declares no handles. The table does not grow later, so the
  // header's count is a hard limit on object indexes.
  FObjects.assign(std::max<uint32_t>(Handles, 1), TObject{});
  bool SawEof = false;
  // Walks the file by record size. FOffset is set before the checks so that their messages name
  // the right place, and reading stops at the end-of-file record, whatever follows it.
  for (size_t Off = 0; Off < Data.size() && !SawEof; ++FIndex) {
    FOffset = Off;
    if (Data.size() - Off < 8)
      Fail(FmtStr("the file ends inside the header of record %s", {IntToStr(FIndex)}));
    TByteReader Head(Data.subspan(Off, 8), "a record header");
    FType = Head.U32();
    uint32_t RecSize = Head.U32();
    // The minimum of 8 also guarantees progress: a size of 0 would keep the loop on the same
    // record forever.
    if (RecSize < 8 || RecSize % 4 != 0)
      Fail(FmtStr("%s has an invalid size of %s bytes", {Where(), IntToStr(RecSize)}));
    if (RecSize > Data.size() - Off)
      Fail(FmtStr("%s declares %s bytes and runs past the end of the file", {Where(), IntToStr(RecSize)}));
    // Holds in both directions: the first record must be the header, and a header further on is an
    // error.
    if ((Off == 0) != (FType == EMR_HEADER)) Fail(FmtStr("%s is out of place", {Where()}));
    // Includes the 8 bytes of type and size, because the string and bitmap offsets inside records
    // count from there.
    FRecord = Data.subspan(Off, RecSize);
    TByteReader R(FRecord, "The enhanced metafile is damaged: " + Where());
    R.Seek(8);
    if (FType == EMR_EOF)
      SawEof = true;
    else if (FType != EMR_HEADER)
      Dispatch(R);
    Off += RecSize;
  }
  // Running out of data exactly at a record boundary passes the checks above, so this is what
  // detects such a cut.
  if (!SawEof) Fail("the file ends without an end-of-file record (it may be truncated)");
  TPicture Out;
  Out.Records = FB->Take();
  Out.Info = Info;
  Out.Enhanced = true;
  return Out;
}

}  // namespace

// A fresh writer per call, since its mirrored state and handle table belong to one file.
std::vector<uint8_t> WriteEmf(const std::vector<TCanvasRecord>& Records, const TPictureInfo& Info) {
  return TEmfWriter(Info).Write(Records);
}

bool LooksLikeEmf(std::span<const uint8_t> Bytes) {
  // The header record's type; the reader checks the signature and says so when it is wrong.
  return Bytes.size() >= 4 && Bytes[0] == EMR_HEADER && Bytes[1] == 0 && Bytes[2] == 0 && Bytes[3] == 0;
}

// Damage found in the header or in the framing of records raises EInvalidGraphic; the picture is
// returned only after the end-of-file record was reached.
TPicture ReadEmf(std::span<const uint8_t> Bytes) {
  return TEmfReader().Read(Bytes);
}

}  // namespace vex::mf
