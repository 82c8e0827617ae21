// Private to the platform layer: what the EMF and WMF writers and readers share. Byte order helpers,
// the geometry of placing a recorded drawing, clip regions as Qt regions, device-independent
// bitmaps, text encodings, and the device-context model the readers turn into records.
#pragma once

#include <QRegion>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Metafile.h"

namespace vex::mf {

// What the file formats need to know of a picture besides its records.
struct TPictureInfo {
  int Width = 0;           // reference device pixels
  int Height = 0;          // reference device pixels
  int PixelsPerInch = 96;  // of the reference device
  TSize DeviceSize;        // the reference device, pixels
};

struct TPicture {
  std::vector<TCanvasRecord> Records;
  TPictureInfo Info;
  bool Enhanced = true;
};

std::vector<uint8_t> WriteEmf(const std::vector<TCanvasRecord>& Records, const TPictureInfo& Info);
std::vector<uint8_t> WriteWmf(const std::vector<TCanvasRecord>& Records, const TPictureInfo& Info);
bool LooksLikeEmf(std::span<const uint8_t> Bytes);
bool LooksLikeWmf(std::span<const uint8_t> Bytes);
// Both raise EInvalidGraphic for anything malformed.
TPicture ReadEmf(std::span<const uint8_t> Bytes);
TPicture ReadWmf(std::span<const uint8_t> Bytes);

// Limits on what untrusted files may ask for.
constexpr size_t kMaxSavedStates = 1024;             // nesting of save/restore records
constexpr int64_t kMaxDibPixels = int64_t{1} << 26;  // 64 Mpixel: 256 MB as an image
constexpr int kMaxPictureSide = 1 << 20;             // pixels
constexpr int kMaxPenWidth = 10000;                  // logical units: wider pens only stall the stroker
constexpr int kMaxFontHeight = 16384;                // logical units, either sign

// ---- little-endian bytes ---------------------------------------------------------------------

class TByteWriter {
 public:
  void U8(uint8_t V) { FBytes.push_back(V); }
  void U16(uint32_t V) {
    U8(static_cast<uint8_t>(V));
    U8(static_cast<uint8_t>(V >> 8));
  }
  void U32(uint32_t V) {
    U16(V & 0xFFFF);
    U16(V >> 16);
  }
  void I16(int V) { U16(static_cast<uint16_t>(static_cast<int16_t>(V))); }
  void I32(int32_t V) { U32(static_cast<uint32_t>(V)); }
  void F32(float V);
  void Append(std::span<const uint8_t> Bytes) { FBytes.insert(FBytes.end(), Bytes.begin(), Bytes.end()); }
  void Zeros(size_t N) { FBytes.insert(FBytes.end(), N, 0); }
  void PadTo4() { Zeros((4 - FBytes.size() % 4) % 4); }
  void PatchU16(size_t At, uint32_t V);
  void PatchU32(size_t At, uint32_t V);
  size_t Size() const { return FBytes.size(); }
  std::vector<uint8_t>& Bytes() { return FBytes; }

 private:
  std::vector<uint8_t> FBytes;
};

// Reads within one span; anything past its end raises EInvalidGraphic with What (which says what
// is damaged and where) followed by the fault.
class TByteReader {
 public:
  TByteReader(std::span<const uint8_t> Bytes, std::string What) : FBytes(Bytes), FWhat(std::move(What)) {}
  size_t Pos() const { return FPos; }
  size_t Left() const { return FBytes.size() - FPos; }
  size_t Size() const { return FBytes.size(); }
  void Seek(size_t At);
  void Skip(size_t N);
  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  std::span<const uint8_t> Take(size_t N);
  // Raises unless N items of ItemSize bytes remain: counts from a file are checked before use.
  void Need(uint64_t N, uint64_t ItemSize) const;
  [[noreturn]] void Fail(const std::string& Why) const;

 private:
  std::span<const uint8_t> FBytes;
  std::string FWhat;
  size_t FPos = 0;
};

// ---- placing a drawing -----------------------------------------------------------------------

// V * Num / Den + Offset along one axis (Den > 0).
struct TAxisMap {
  int64_t Num = 1;
  int64_t Den = 1;
  double Offset = 0;
  int Apply(int V) const;
  double Scale() const { return static_cast<double>(Num) / static_cast<double>(Den); }
};

struct TPlaneMap {
  TAxisMap X, Y;
  bool Identity() const;
  TPoint Apply(TPoint P) const { return {X.Apply(P.X), Y.Apply(P.Y)}; }
  // This map followed by Outer.
  TPlaneMap Then(const TPlaneMap& Outer) const;
};

TPlaneMap PlaneMapOf(const TMapping& M);
TPlaneMap Translation(int DX, int DY);
// Inner followed by Outer, as one window/viewport mapping (the identity comes out as mmText).
TMapping ComposeMapping(const TMapping& Inner, const TPlaneMap& Outer);
// TCanvas::LPtoDP for a mapping.
TPoint MapPoint(const TMapping& M, TPoint P);
// Both corners mapped, normalised so that Left <= Right and Top <= Bottom.
TRect MapRect(const TMapping& M, const TRect& R);
TClipRegion MapClip(const TClipRegion& C, const TPlaneMap& Map);

// ---- clip regions ----------------------------------------------------------------------------

// The pixels of a clip region, as the Qt canvas clips (alternate rule for polygons).
QRegion ToRegion(const TClipRegion& C);
// One rectangle stays a rectangle; several become one polygon that visits each rectangle from a
// common anchor and returns along the same edge, so that with the alternate rule exactly the
// rectangles' pixels are inside.
TClipRegion FromRegion(const QRegion& R);
void ApplyClip(TCanvas& C, const TClipRegion& Clip);

// ---- records ---------------------------------------------------------------------------------

// Stretch draws of anything but a bitmap (nested metafiles, pictures) expanded into their records,
// so that writers see only primitives and bitmaps.
std::vector<TCanvasRecord> Flatten(const std::vector<TCanvasRecord>& Records);
// Whether a record has what its kind needs (arcs and pies two radial points, lines two points);
// records handed in through TMetafile::SetRecords may not.
bool Drawable(const TCanvasRecord& R);
// The device pixels a drawing record may touch (exclusive right and bottom); empty for clip records.
TRect DeviceExtent(const TCanvasRecord& R);
// The union of the extents, each within the clip region in force. Empty when nothing is drawn.
TRect DrawingBounds(const std::vector<TCanvasRecord>& Records);
// Whether the canvas can map the record's coordinates with M without leaving the range of int.
bool MapsSafely(const TCanvasRecord& R, const TMapping& M);
// The record with its mapping folded into its geometry, pen width and font height (mmText).
TCanvasRecord ToDeviceUnits(const TCanvasRecord& R);
TRect UnionRect(const TRect& A, const TRect& B);

// ---- attributes ------------------------------------------------------------------------------

// A colour as the formats store it: RGB in the low three bytes.
uint32_t ColorRef(TColor C);
TColor FromColorRef(uint32_t V);
uint32_t Rop2Of(TPenMode Mode);
TPenMode PenModeOf(uint32_t Rop2);
// Pens and brushes as a format sees them: a clear pen or brush is clear whatever its colour.
bool SamePen(const TPenData& A, const TPenData& B);
bool SameBrush(const TBrushData& A, const TBrushData& B);
bool SameFont(const TFontData& A, const TFontData& B);

// Mapping modes and other numbers of the device context, shared by both formats.
constexpr uint32_t MM_TEXT = 1;
constexpr uint32_t MM_ISOTROPIC = 7;
constexpr uint32_t MM_ANISOTROPIC = 8;
constexpr uint32_t R2_COPYPEN = 13;
constexpr uint32_t PS_NULL = 5;
constexpr uint32_t PS_INSIDEFRAME = 6;
constexpr uint32_t BS_SOLID = 0;
constexpr uint32_t BS_NULL = 1;
constexpr uint32_t BS_HATCHED = 2;
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr uint32_t PATCOPY = 0x00F00021;
constexpr uint32_t BLACKNESS = 0x00000042;
constexpr uint32_t WHITENESS = 0x00FF0062;
constexpr uint32_t FW_BOLD = 700;
constexpr int kFontFaceChars = 32;  // with the terminating zero

// Font fields shared by LOGFONTW and the WMF font object.
struct TLogFont {
  int Height = 0, Width = 0, Escapement = 0, Orientation = 0, Weight = 400;
  uint8_t Italic = 0, Underline = 0, StrikeOut = 0, CharSet = 1, OutPrecision = 0, ClipPrecision = 0,
          Quality = 0, PitchAndFamily = 0;
};
TLogFont LogFontOf(const TFontData& F, uint8_t CharSet);
TFontData FontDataOf(const TLogFont& L, const std::string& Face, int PixelsPerInch);

// ---- text ------------------------------------------------------------------------------------

std::u16string Utf8ToUtf16(std::string_view S);
std::string Utf16ToUtf8(std::u16string_view S);
// Characters outside Windows-1252 become '?'.
std::string Utf8ToCp1252(std::string_view S);
std::string Cp1252ToUtf8(std::string_view S);
// The advance of each character of Text in the font's units, summing to the width of the whole
// text: one entry per UTF-16 code unit (0 for the second of a surrogate pair) when Utf16Units,
// one per character otherwise (Windows-1252 takes a byte a character).
std::vector<int> CharAdvances(const TFontData& F, const std::string& Text, bool Utf16Units);

// ---- device-independent bitmaps --------------------------------------------------------------

// BITMAPINFOHEADER (40 bytes) followed by 24-bit bottom-up rows.
std::vector<uint8_t> EncodeDib(const TBitmap& B);
constexpr size_t kDibHeaderSize = 40;
// Reads a DIB whose header (with colour table) and bits come from a file; Source selects the part
// to keep, in the DIB's own coordinates (for a bottom-up DIB, Y counts from the bottom row). Returns
// nullptr for valid but unsupported encodings (compressed bits, palette indexes); raises for
// inconsistent sizes.
std::shared_ptr<TBitmap> DecodeDib(std::span<const uint8_t> Header, std::span<const uint8_t> Bits,
                                   std::optional<TRect> Source, bool PaletteIndexes);

// ---- reading: the device context -------------------------------------------------------------

// The records of both formats that only change the state of the device context. A reader finds
// the kind of such a record in its own table, and TRecordBuilder::ApplyState does what the record
// asks, reading the operands through the reader's own encoding.
enum TStateRecord {
  srBkColor,
  srBkMode,
  srTextColor,
  srTextAlign,
  srRop2,
  srMapMode,
  srWindowOrg,
  srViewportOrg,
  srWindowExt,
  srViewportExt,
  srSaveDC,
  srRestoreDC,
  srIntersectClip,
  srExcludeClip
};

struct TStateRecordType {
  uint32_t Type;  // the record type or function number of the format
  TStateRecord Record;
};

inline std::optional<TStateRecord> FindStateRecord(std::span<const TStateRecordType> Table, uint32_t Type) {
  for (const TStateRecordType& T : Table)
    if (T.Type == Type) return T.Record;
  return std::nullopt;
}

// A format's encoding of the operands of a state record, each read from the record when asked.
class TStateOperands {
 public:
  virtual uint32_t Color() = 0;   // a colour reference
  virtual uint32_t Number() = 0;  // a mode, an alignment or a raster operation
  virtual int Level() = 0;        // a saved state, counted back when negative
  virtual TPoint Point() = 0;     // an origin
  virtual TSize Extent() = 0;     // a window or viewport extent
  virtual TRect Rect() = 0;       // a rectangle in logical units

 protected:
  ~TStateOperands() = default;
};

// The drawing state as a file's records leave it, turned into records with the attributes in force.
class TRecordBuilder {
 public:
  TRecordBuilder(int PixelsPerInch, TPoint DeviceOffset);

  struct TState {
    TPenData Pen;
    TBrushData Brush;
    TFontData Font;  // its colour is the text colour
    TColor BkColor = clWhite;
    int BkMode = OPAQUE;
    uint32_t Rop2 = R2_COPYPEN;
    unsigned Align = 0;
    uint32_t MapMode = MM_TEXT;
    TPoint WindowOrg, ViewportOrg;
    TSize WindowExt{1, 1}, ViewportExt{1, 1};
    std::optional<QRegion> Clip;  // file device units; none: no clip
    // The polygon the clip was set to, when it was set as one (file device units), so that a clip
    // path read back is the polygon that was written.
    std::optional<std::vector<TPoint>> ClipPolygon;
    TPoint Pos;
  };
  TState S;

  // A drawing record with the attributes in force, after the clip record it needs.
  TCanvasRecord& Add(TRecordKind Kind);
  // Logical to file device units, as the state maps them now.
  TMapping Mapping() const;
  void SetClip(std::optional<QRegion> DeviceRegion);
  void SetClipPolygon(std::vector<TPoint> DevicePoints);
  void IntersectClip(const TRect& Logical);
  void ExcludeClip(const TRect& Logical);
  void SetMapMode(uint32_t Mode);
  void Save();
  // Negative: that many levels back; positive: that absolute level.
  void Restore(int Which);
  // A state record; values the state cannot take (an unknown background mode or raster operation,
  // an extent of 0) are ignored.
  void ApplyState(TStateRecord Record, TStateOperands& Operands);
  // The records, with coordinates and mappings limited to what the canvas can place.
  std::vector<TCanvasRecord> Take();
  int PixelsPerInch() const { return FPixelsPerInch; }

 private:
  void ClipChanged();
  std::vector<TCanvasRecord> FRecords;
  // Clip records are emitted when the next drawing needs them, and only when the region differs.
  bool FClipDirty = false;
  std::optional<QRegion> FEmittedClip;
  std::optional<std::vector<TPoint>> FEmittedPolygon;
  std::vector<TState> FSaved;
  int FPixelsPerInch;
  TPoint FOffset;  // file device units to picture pixels
};

}  // namespace vex::mf
