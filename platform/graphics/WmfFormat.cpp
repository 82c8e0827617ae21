// Placeable Windows metafiles (WMF), written and read record by record from the published format
// description. All values are little-endian; a record is its size in 16-bit words (32 bits), its
// function (16 bits) and its parameters, most of them in reverse order of the call they stand for.
// Coordinates are 16 bits.
//
// Choices of the writer:
// - A WMF is placed by its player, which sets the viewport to the target rectangle; viewport records
//   in the file would override that. So the file sets only the window, once, to the frame
//   (0, 0, Width, Height), and drawings recorded under another mapping are converted to frame units
//   (coordinates, pen widths, font heights) as they are written.
// - Coordinates outside -32768..32767 saturate instead of wrapping round.
// - A filled rectangle without outline (FillRect) is a META_RECTANGLE one pixel larger with a null pen
//   (the device leaves the right and bottom edge out when there is no pen): every player has it.
// - Clipping is META_SAVEDC, then META_INTERSECTCLIPRECT with the clip's bounding rectangle and, for a
//   polygon, META_EXCLUDECLIPRECT for each scan-line rectangle of the bounding rectangle outside the
//   polygon; a new clip first returns to the unclipped state with META_RESTOREDC. Region objects
//   (META_CREATEREGION) are left alone because many players ignore them.
// - Polygons of more than 32767 points are filled as a poly-polygon of fans sharing the first point,
//   which the alternate rule fills exactly as the whole polygon, and outlined as polylines.
// - The object table reuses the lowest free slot, as players do when they rebuild it.
#include <QRegion>
#include <algorithm>
#include <cmath>

#include "platform/graphics/MetafileFormat_p.h"

namespace vex::mf {

namespace {

enum : uint16_t {
  META_EOF = 0x0000,
  META_SAVEDC = 0x001E,
  META_REALIZEPALETTE = 0x0035,
  META_CREATEPALETTE = 0x00F7,
  META_SETBKMODE = 0x0102,
  META_SETMAPMODE = 0x0103,
  META_SETROP2 = 0x0104,
  META_SETPOLYFILLMODE = 0x0106,
  META_RESTOREDC = 0x0127,
  META_SELECTCLIPREGION = 0x012C,
  META_SELECTOBJECT = 0x012D,
  META_SETTEXTALIGN = 0x012E,
  META_DIBCREATEPATTERNBRUSH = 0x0142,
  META_DELETEOBJECT = 0x01F0,
  META_CREATEPATTERNBRUSH = 0x01F9,
  META_SETBKCOLOR = 0x0201,
  META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B,
  META_SETWINDOWEXT = 0x020C,
  META_SETVIEWPORTORG = 0x020D,
  META_SETVIEWPORTEXT = 0x020E,
  META_LINETO = 0x0213,
  META_MOVETO = 0x0214,
  META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB,
  META_CREATEBRUSHINDIRECT = 0x02FC,
  META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325,
  META_EXCLUDECLIPRECT = 0x0415,
  META_INTERSECTCLIPRECT = 0x0416,
  META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B,
  META_SETPIXEL = 0x041F,
  META_TEXTOUT = 0x0521,
  META_POLYPOLYGON = 0x0538,
  META_ROUNDRECT = 0x061C,
  META_PATBLT = 0x061D,
  META_CREATEREGION = 0x06FF,
  META_ARC = 0x0817,
  META_PIE = 0x081A,
  META_DIBBITBLT = 0x0940,
  META_EXTTEXTOUT = 0x0A32,
  META_DIBSTRETCHBLT = 0x0B41,
  META_STRETCHDIB = 0x0F43,
};

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableSize = 22;
constexpr size_t kHeaderWords = 9;
constexpr uint16_t kVersion = 0x0300;
constexpr int kMaxPoints = 32767;  // a 16-bit count
constexpr uint32_t ANSI_CHARSET = 0;
constexpr uint32_t ALTERNATE = 1;
constexpr uint16_t ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004;

int Clamp16(int V) {
  return std::clamp(V, -32768, 32767);
}

// ---- writer ----------------------------------------------------------------------------------

class TWmfWriter {
 public:
  explicit TWmfWriter(const TPictureInfo& Info) : FInfo(Info) {}
  std::vector<uint8_t> Write(const std::vector<TCanvasRecord>& Records);

 private:
  size_t Begin(uint16_t Function) {
    size_t At = FOut.Size();
    FOut.U32(0);
    FOut.U16(Function);
    return At;
  }
  void End(size_t At) {
    if (FOut.Size() % 2) FOut.U8(0);
    auto Words = static_cast<uint32_t>((FOut.Size() - At) / 2);
    FOut.PatchU32(At, Words);
    FMaxRecord = std::max(FMaxRecord, Words);
  }
  // A record of 16-bit parameters, given in file order.
  void Record(uint16_t Function, std::initializer_list<int> Params) {
    size_t At = Begin(Function);
    for (int P : Params) FOut.I16(Clamp16(P));
    End(At);
  }
  void ColorRecord(uint16_t Function, TColor C, std::initializer_list<int> Params = {}) {
    size_t At = Begin(Function);
    FOut.U32(ColorRef(C));
    for (int P : Params) FOut.I16(Clamp16(P));
    End(At);
  }
  void SyncValue(std::optional<uint32_t>& Known, uint16_t Function, uint32_t Value) {
    if (Known == Value) return;
    if (Function == META_SETBKCOLOR || Function == META_SETTEXTCOLOR) {
      size_t At = Begin(Function);
      FOut.U32(Value);
      End(At);
    } else {
      Record(Function, {static_cast<int>(Value)});
    }
    Known = Value;
  }

  int NewSlot();
  void DeleteSlot(int Slot);
  void Select(int Slot) { Record(META_SELECTOBJECT, {Slot}); }
  int CreatePen(uint32_t Style, int Width, TColor Color);
  int CreateBrush(uint32_t Style, TColor Color, uint32_t Hatch);

  void SyncPen(const TPenData& P);
  void SyncBrush(const TBrushData& B);
  void SyncFont(const TFontData& F);
  void SyncBackground(const TCanvasRecord& R) {
    SyncValue(FS.BkColor, META_SETBKCOLOR, ColorRef(R.BackColor));
    SyncValue(FS.BkMode, META_SETBKMODE, static_cast<uint32_t>(R.BackMode));
  }
  void SyncOutline(const TCanvasRecord& R) {
    SyncPen(R.Pen);
    SyncValue(FS.Rop2, META_SETROP2, Rop2Of(R.Pen.Mode));
    SyncBackground(R);
  }

  void Points(uint16_t Function, std::span<const TPoint> Pts);
  void Polyline(std::span<const TPoint> Pts);
  void Polygon(const TCanvasRecord& R);
  void Box(uint16_t Function, const TRect& B, std::initializer_list<int> Before = {});
  void Text(const TCanvasRecord& R);
  void Bitmap(const TCanvasRecord& R, const TBitmap& B);
  void Clip(const TClipRegion& C);
  void RestoreClipState();
  void WriteRecord(const TCanvasRecord& R);

  const TPictureInfo& FInfo;
  TByteWriter FOut;
  uint32_t FMaxRecord = kHeaderWords;
  std::vector<bool> FSlots;
  // What the device context holds. A clear pen or brush is an object of its own that lives to the
  // end, so that switching between it and the last real one costs only a select.
  struct TState {
    int SelectedPen = -1, SelectedBrush = -1, SelectedFont = -1;
    std::optional<TPenData> Pen;
    int PenSlot = -1;
    std::optional<TBrushData> Brush;
    int BrushSlot = -1;
    std::optional<TFontData> Font;
    int FontSlot = -1;
    std::optional<uint32_t> BkColor, BkMode, TextColor, TextAlign, Rop2;
  };
  TState FS;
  // The state saved by META_SAVEDC while a clip is in force: its objects must outlive the clip,
  // since META_RESTOREDC selects them again.
  std::optional<TState> FSaved;
  int FNullPen = -1, FNullBrush = -1;
};

int TWmfWriter::NewSlot() {
  auto Free = std::find(FSlots.begin(), FSlots.end(), false);
  auto I = static_cast<int>(Free - FSlots.begin());
  if (Free == FSlots.end())
    FSlots.push_back(true);
  else
    *Free = true;
  return I;
}

void TWmfWriter::DeleteSlot(int Slot) {
  Record(META_DELETEOBJECT, {Slot});
  FSlots[static_cast<size_t>(Slot)] = false;
}

int TWmfWriter::CreatePen(uint32_t Style, int Width, TColor Color) {
  int Slot = NewSlot();
  size_t At = Begin(META_CREATEPENINDIRECT);
  FOut.U16(Style);
  FOut.I16(Clamp16(Width));
  FOut.I16(0);
  FOut.U32(ColorRef(Color));
  End(At);
  return Slot;
}

int TWmfWriter::CreateBrush(uint32_t Style, TColor Color, uint32_t Hatch) {
  int Slot = NewSlot();
  size_t At = Begin(META_CREATEBRUSHINDIRECT);
  FOut.U16(Style);
  FOut.U32(ColorRef(Color));
  FOut.U16(Hatch);
  End(At);
  return Slot;
}

void TWmfWriter::SyncPen(const TPenData& P) {
  if (P.Style == psClear) {
    if (FNullPen < 0) FNullPen = CreatePen(PS_NULL, 0, clBlack);
    if (FS.SelectedPen != FNullPen) Select(FNullPen);
    FS.SelectedPen = FNullPen;
    return;
  }
  if (FS.Pen && SamePen(*FS.Pen, P)) {
    if (FS.SelectedPen != FS.PenSlot) Select(FS.PenSlot);
    FS.SelectedPen = FS.PenSlot;
    return;
  }
  // Wide pens draw solid on our device, as a geometric pen would.
  uint32_t Style =
      P.Width > 1 ? (P.Style == psInsideFrame ? PS_INSIDEFRAME : 0) : static_cast<uint32_t>(P.Style);
  int Slot = CreatePen(Style, std::max(P.Width, 0), P.Color);
  Select(Slot);
  int Old = FS.PenSlot;
  FS.Pen = P;
  FS.PenSlot = FS.SelectedPen = Slot;
  if (Old >= 0 && !(FSaved && FSaved->PenSlot == Old)) DeleteSlot(Old);
}

void TWmfWriter::SyncBrush(const TBrushData& B) {
  if (B.Style == bsClear) {
    if (FNullBrush < 0) FNullBrush = CreateBrush(BS_NULL, clWhite, 0);
    if (FS.SelectedBrush != FNullBrush) Select(FNullBrush);
    FS.SelectedBrush = FNullBrush;
    return;
  }
  if (FS.Brush && SameBrush(*FS.Brush, B)) {
    if (FS.SelectedBrush != FS.BrushSlot) Select(FS.BrushSlot);
    FS.SelectedBrush = FS.BrushSlot;
    return;
  }
  bool Hatch = B.Style >= bsHorizontal;
  int Slot = CreateBrush(Hatch ? BS_HATCHED : BS_SOLID, B.Color,
                         Hatch ? static_cast<uint32_t>(B.Style - bsHorizontal) : 0);
  Select(Slot);
  int Old = FS.BrushSlot;
  FS.Brush = B;
  FS.BrushSlot = FS.SelectedBrush = Slot;
  if (Old >= 0 && !(FSaved && FSaved->BrushSlot == Old)) DeleteSlot(Old);
}

void TWmfWriter::SyncFont(const TFontData& F) {
  if (FS.Font && SameFont(*FS.Font, F)) {
    if (FS.SelectedFont != FS.FontSlot) Select(FS.FontSlot);
    FS.SelectedFont = FS.FontSlot;
    return;
  }
  TLogFont L = LogFontOf(F, ANSI_CHARSET);
  int Slot = NewSlot();
  size_t At = Begin(META_CREATEFONTINDIRECT);
  for (int V : {L.Height, L.Width, L.Escapement, L.Orientation, L.Weight}) FOut.I16(Clamp16(V));
  for (uint8_t V : {L.Italic, L.Underline, L.StrikeOut, L.CharSet, L.OutPrecision, L.ClipPrecision, L.Quality,
                    L.PitchAndFamily})
    FOut.U8(V);
  std::string Face = Utf8ToCp1252(F.Name).substr(0, kFontFaceChars - 1);
  for (char C : Face) FOut.U8(static_cast<uint8_t>(C));
  FOut.Zeros(kFontFaceChars - Face.size());
  End(At);
  Select(Slot);
  int Old = FS.FontSlot;
  FS.Font = F;
  FS.FontSlot = FS.SelectedFont = Slot;
  if (Old >= 0 && !(FSaved && FSaved->FontSlot == Old)) DeleteSlot(Old);
}

void TWmfWriter::Points(uint16_t Function, std::span<const TPoint> Pts) {
  size_t At = Begin(Function);
  FOut.I16(static_cast<int>(Pts.size()));
  for (TPoint P : Pts) {
    FOut.I16(Clamp16(P.X));
    FOut.I16(Clamp16(P.Y));
  }
  End(At);
}

void TWmfWriter::Polyline(std::span<const TPoint> Pts) {
  // Pieces of at most 32767 points, each starting where the last one ended: the device leaves out
  // only the very last point, as for the whole line.
  for (size_t First = 0; First + 1 < Pts.size(); First += kMaxPoints - 1)
    Points(META_POLYLINE, Pts.subspan(First, std::min<size_t>(kMaxPoints, Pts.size() - First)));
}

void TWmfWriter::Polygon(const TCanvasRecord& R) {
  const std::vector<TPoint>& P = R.Points;
  if (P.size() <= kMaxPoints) {
    SyncOutline(R);
    SyncBrush(R.Brush);
    Points(META_POLYGON, P);
    return;
  }
  if (R.Brush.Style != bsClear) {
    TCanvasRecord Fill = R;
    Fill.Pen.Style = psClear;
    SyncOutline(Fill);
    SyncBrush(R.Brush);
    // Fans (P0, Pa .. Pb) with consecutive fans sharing an end point: each chord from P0 is an edge
    // of two fans, so with the alternate rule the fans fill exactly what the polygon fills.
    std::vector<std::pair<size_t, size_t>> Fans;
    for (size_t A = 1; A + 1 < P.size(); A += kMaxPoints - 2)
      Fans.emplace_back(A, std::min(A + kMaxPoints - 2, P.size() - 1));
    size_t At = Begin(META_POLYPOLYGON);
    FOut.U16(static_cast<uint32_t>(Fans.size()));
    for (auto [A, B] : Fans) FOut.U16(static_cast<uint32_t>(B - A + 2));
    auto Put = [&](TPoint Q) {
      FOut.I16(Clamp16(Q.X));
      FOut.I16(Clamp16(Q.Y));
    };
    for (auto [A, B] : Fans) {
      Put(P.front());
      for (size_t I = A; I <= B; ++I) Put(P[I]);
    }
    End(At);
  }
  if (R.Pen.Style != psClear) {
    SyncOutline(R);
    std::vector<TPoint> Closed = P;
    Closed.push_back(P.front());
    Polyline(Closed);
  }
}

void TWmfWriter::Box(uint16_t Function, const TRect& B, std::initializer_list<int> Before) {
  size_t At = Begin(Function);
  for (int V : Before) FOut.I16(Clamp16(V));
  for (int V : {B.Bottom, B.Right, B.Top, B.Left}) FOut.I16(Clamp16(V));
  End(At);
}

void TWmfWriter::Text(const TCanvasRecord& R) {
  std::string Bytes = Utf8ToCp1252(R.Text).substr(0, kMaxPoints);
  std::vector<int> Dx = CharAdvances(R.Font, R.Text, false);
  Dx.resize(Bytes.size(), 0);
  size_t At = Begin(META_EXTTEXTOUT);
  FOut.I16(Clamp16(R.At.Y));
  FOut.I16(Clamp16(R.At.X));
  FOut.I16(static_cast<int>(Bytes.size()));
  FOut.U16(0);  // no options: the background mode decides whether the cell is painted
  for (char C : Bytes) FOut.U8(static_cast<uint8_t>(C));
  if (Bytes.size() % 2) FOut.U8(0);
  for (int D : Dx) FOut.I16(Clamp16(D));
  End(At);
}

void TWmfWriter::Bitmap(const TCanvasRecord& R, const TBitmap& B) {
  if (B.Empty() || B.Width() > 32767 || B.Height() > 32767) return;
  std::vector<uint8_t> Dib = EncodeDib(B);
  size_t At = Begin(META_STRETCHDIB);
  FOut.U32(SRCCOPY);
  FOut.U16(0);  // DIB_RGB_COLORS
  for (int V : {B.Height(), B.Width(), 0, 0, R.Rect.Height(), R.Rect.Width(), R.Rect.Top, R.Rect.Left})
    FOut.I16(Clamp16(V));
  FOut.Append(Dib);
  End(At);
}

void TWmfWriter::RestoreClipState() {
  Record(META_RESTOREDC, {-1});
  TState Current = FS;
  FS = *FSaved;
  FSaved.reset();
  // Objects made while the clip was in force are no longer selected: free their slots.
  if (Current.PenSlot >= 0 && Current.PenSlot != FS.PenSlot) DeleteSlot(Current.PenSlot);
  if (Current.BrushSlot >= 0 && Current.BrushSlot != FS.BrushSlot) DeleteSlot(Current.BrushSlot);
  if (Current.FontSlot >= 0 && Current.FontSlot != FS.FontSlot) DeleteSlot(Current.FontSlot);
}

void TWmfWriter::Clip(const TClipRegion& C) {
  if (FSaved) RestoreClipState();
  if (C.Kind == TClipRegion::ckNone) return;
  Record(META_SAVEDC, {});
  FSaved = FS;
  QRegion Region = ToRegion(C);
  if (Region.isEmpty()) {
    Box(META_INTERSECTCLIPRECT, {});
    return;
  }
  QRect B = Region.boundingRect();
  TRect Bounds{B.x(), B.y(), B.x() + B.width(), B.y() + B.height()};
  Box(META_INTERSECTCLIPRECT, Bounds);
  for (const QRect& K : QRegion(B) - Region)
    Box(META_EXCLUDECLIPRECT, {K.x(), K.y(), K.x() + K.width(), K.y() + K.height()});
}

void TWmfWriter::WriteRecord(const TCanvasRecord& Recorded) {
  if (Recorded.Kind == rkClip) {
    Clip(Recorded.Clip);
    return;
  }
  if (!Drawable(Recorded)) return;
  const TCanvasRecord R = ToDeviceUnits(Recorded);
  const TRect& B = R.Rect;
  switch (R.Kind) {
    case rkPolyline:
      SyncOutline(R);
      Polyline(R.Points);
      break;
    case rkPolygon:
      Polygon(R);
      break;
    case rkRectangle:
    case rkEllipse:
      SyncOutline(R);
      SyncBrush(R.Brush);
      Box(R.Kind == rkRectangle ? META_RECTANGLE : META_ELLIPSE, B);
      break;
    case rkRoundRect:
      SyncOutline(R);
      SyncBrush(R.Brush);
      Box(META_ROUNDRECT, B, {R.Corner.cy, R.Corner.cx});
      break;
    case rkArc:
    case rkPie:
      SyncOutline(R);
      if (R.Kind == rkPie) SyncBrush(R.Brush);
      Box(R.Kind == rkArc ? META_ARC : META_PIE, B,
          {R.Points[1].Y, R.Points[1].X, R.Points[0].Y, R.Points[0].X});
      break;
    case rkTextOut:
      SyncFont(R.Font);
      SyncValue(FS.TextColor, META_SETTEXTCOLOR, ColorRef(R.Font.Color));
      SyncValue(FS.TextAlign, META_SETTEXTALIGN, R.TextAlign);
      SyncBackground(R);
      Text(R);
      break;
    case rkSetPixel:
      ColorRecord(META_SETPIXEL, R.Color, {R.At.Y, R.At.X});
      break;
    case rkFillRect: {
      if (R.Brush.Style == bsClear) break;
      TCanvasRecord Fill = R;
      Fill.Pen = {clBlack, 1, psClear, pmCopy};
      SyncOutline(Fill);
      SyncBrush(R.Brush);
      Box(META_RECTANGLE, {B.Left, B.Top, B.Right + 1, B.Bottom + 1});
      break;
    }
    case rkStretchDraw:
      if (auto* Bmp = dynamic_cast<const TBitmap*>(R.Graphic.get())) Bitmap(R, *Bmp);
      break;
    case rkClip:
      break;
  }
}

std::vector<uint8_t> TWmfWriter::Write(const std::vector<TCanvasRecord>& Records) {
  const int W = Clamp16(std::max(FInfo.Width, 1)), H = Clamp16(std::max(FInfo.Height, 1));
  // The placeable header.
  FOut.U32(kPlaceableKey);
  FOut.U16(0);
  for (int V : {0, 0, W, H}) FOut.I16(V);
  FOut.U16(static_cast<uint32_t>(std::clamp(FInfo.PixelsPerInch, 1, 65535)));
  FOut.U32(0);
  uint32_t Sum = 0;
  for (size_t I = 0; I < 20; I += 2)
    Sum ^= static_cast<uint32_t>(FOut.Bytes()[I] | (FOut.Bytes()[I + 1] << 8));
  FOut.U16(Sum);
  // The metafile header, completed at the end.
  FOut.U16(1);  // in memory
  FOut.U16(kHeaderWords);
  FOut.U16(kVersion);
  FOut.Zeros(12);

  Record(META_SETMAPMODE, {static_cast<int>(MM_ANISOTROPIC)});
  Record(META_SETWINDOWORG, {0, 0});
  Record(META_SETWINDOWEXT, {H, W});
  Record(META_SETPOLYFILLMODE, {static_cast<int>(ALTERNATE)});
  for (const TCanvasRecord& R : Records) WriteRecord(R);
  if (FSaved) RestoreClipState();
  Record(META_EOF, {});

  constexpr size_t kHeader = kPlaceableSize;
  FOut.PatchU32(kHeader + 6, static_cast<uint32_t>((FOut.Size() - kHeader) / 2));
  FOut.PatchU16(kHeader + 10, static_cast<uint32_t>(FSlots.size()));
  FOut.PatchU32(kHeader + 12, FMaxRecord);
  FOut.PatchU16(kHeader + 16, 0);
  return std::move(FOut.Bytes());
}

// ---- reader ----------------------------------------------------------------------------------

struct TObject {
  enum TKind { okNone, okPen, okBrush, okFont, okRegion, okOther } Kind = okNone;
  TPenData Pen;
  TBrushData Brush;
  TFontData Font;
  QRegion Region;  // logical units
  // Field by field: assigning a braced temporary trips a false uninitialised-use warning of GCC 12.
  void Reset(TKind K = okNone) {
    Kind = K;
    Pen = TPenData();
    Brush = TBrushData();
    Font = TFontData();
    Region = QRegion();
  }
};

// The records that only change the device context's state.
constexpr TStateRecordType kStateRecords[] = {
    {META_SETBKCOLOR, srBkColor},
    {META_SETBKMODE, srBkMode},
    {META_SETTEXTCOLOR, srTextColor},
    {META_SETTEXTALIGN, srTextAlign},
    {META_SETROP2, srRop2},
    {META_SETMAPMODE, srMapMode},
    {META_SETWINDOWORG, srWindowOrg},
    {META_SETVIEWPORTORG, srViewportOrg},
    {META_SETWINDOWEXT, srWindowExt},
    {META_SETVIEWPORTEXT, srViewportExt},
    {META_SAVEDC, srSaveDC},
    {META_RESTOREDC, srRestoreDC},
    {META_INTERSECTCLIPRECT, srIntersectClip},
    {META_EXCLUDECLIPRECT, srExcludeClip},
};

// A point and a rectangle as the records store them: parameters in reverse order, so Y before X
// and the edges from the bottom round.
TPoint ReadYX(TByteReader& R) {
  int Y = R.I16();
  int X = R.I16();
  return {X, Y};
}

TRect ReadBox(TByteReader& R) {
  int B = R.I16(), Rt = R.I16(), T = R.I16(), L = R.I16();
  return {L, T, Rt, B};
}

// Their operands as Windows metafiles store them: colours in 32 bits, everything else in 16.
class TWmfOperands final : public TStateOperands {
 public:
  explicit TWmfOperands(TByteReader& R) : FR(R) {}
  uint32_t Color() override { return FR.U32(); }
  uint32_t Number() override { return FR.U16(); }
  int Level() override { return FR.I16(); }
  TPoint Point() override { return ReadYX(FR); }
  TSize Extent() override {
    TPoint E = ReadYX(FR);
    return {E.X, E.Y};
  }
  TRect Rect() override { return ReadBox(FR); }

 private:
  TByteReader& FR;
};

class TWmfReader {
 public:
  TPicture Read(std::span<const uint8_t> Bytes);

 private:
  [[noreturn]] void Fail(const std::string& Why) const {
    throw EInvalidGraphic("The Windows metafile is damaged: " + Why);
  }
  std::string Where() const {
    return FmtStr("record %s (function 0x%s) at byte %s",
                  {IntToStr(FIndex), Hex(FFunction), IntToStr(static_cast<int64_t>(FOffset))});
  }
  static std::string Hex(uint32_t V) {
    static const char Digits[] = "0123456789ABCDEF";
    std::string S(4, '0');
    for (int I = 3; I >= 0; --I, V >>= 4) S[static_cast<size_t>(I)] = Digits[V & 15];
    return S;
  }
  TObject& Create(TObject::TKind Kind);
  TObject& Existing(uint16_t Index);
  std::vector<TPoint> ReadPoints(TByteReader& R, size_t Count) {
    R.Need(Count, 4);
    std::vector<TPoint> P(Count);
    for (TPoint& Q : P) {
      Q.X = R.I16();
      Q.Y = R.I16();
    }
    return P;
  }
  void PolyPolygon(TByteReader& R);
  void Text(TByteReader& R, bool Extended);
  void Dib(TByteReader& R, uint16_t Function);
  void CreateRegion(TByteReader& R);
  void Dispatch(TByteReader& R);

  std::unique_ptr<TRecordBuilder> FB;
  std::vector<TObject> FObjects;
  int64_t FIndex = 0;
  uint16_t FFunction = 0;
  size_t FOffset = 0;
};

TObject& TWmfReader::Create(TObject::TKind Kind) {
  // The lowest free slot, as the object table is filled when the metafile is played.
  auto Free = std::find_if(FObjects.begin(), FObjects.end(),
                           [](const TObject& O) { return O.Kind == TObject::okNone; });
  if (Free == FObjects.end())
    Fail(FmtStr("%s creates more objects than the %s the header declares",
                {Where(), IntToStr(static_cast<int64_t>(FObjects.size()))}));
  Free->Reset(Kind);
  return *Free;
}

TObject& TWmfReader::Existing(uint16_t Index) {
  if (Index >= FObjects.size() || FObjects[Index].Kind == TObject::okNone)
    Fail(FmtStr("%s uses object %s, which does not exist", {Where(), IntToStr(Index)}));
  return FObjects[Index];
}

void TWmfReader::PolyPolygon(TByteReader& R) {
  uint16_t Polys = R.U16();
  R.Need(Polys, 2);
  std::vector<uint16_t> Counts(Polys);
  uint64_t Total = 0;
  for (uint16_t& C : Counts) Total += (C = R.U16());
  R.Need(Total, 4);
  std::vector<std::vector<TPoint>> Rings;
  Rings.reserve(Polys);
  for (uint16_t C : Counts) Rings.push_back(ReadPoints(R, C));
  // The fill of all rings at once under the alternate rule: one polygon that visits each ring from
  // a common anchor and returns along the same edge. Then each ring's outline.
  std::vector<TPoint> Joined;
  for (const auto& Ring : Rings) {
    if (Ring.empty()) continue;
    TPoint Anchor = Joined.empty() ? Ring.front() : Joined.front();
    Joined.insert(Joined.end(), Ring.begin(), Ring.end());
    Joined.push_back(Ring.front());
    Joined.push_back(Anchor);
  }
  if (Joined.size() >= 3 && FB->S.Brush.Style != bsClear) {
    TCanvasRecord& Fill = FB->Add(rkPolygon);
    Fill.Points = std::move(Joined);
    Fill.Pen.Style = psClear;
  }
  if (FB->S.Pen.Style == psClear) return;
  for (auto& Ring : Rings) {
    if (Ring.size() < 2) continue;
    Ring.push_back(Ring.front());
    FB->Add(rkPolyline).Points = std::move(Ring);
  }
}

void TWmfReader::Text(TByteReader& R, bool Extended) {
  TPoint At;
  int Length;
  uint16_t Options = 0;
  TRect Opaque;
  std::span<const uint8_t> Bytes;
  if (Extended) {
    At = ReadYX(R);
    Length = R.I16();
    Options = R.U16();
    if (Length < 0) R.Fail("has a negative string length");
    if (Options & (ETO_OPAQUE | ETO_CLIPPED)) {
      int L = R.I16(), T = R.I16(), Rt = R.I16(), B = R.I16();
      Opaque = {L, T, Rt, B};
    }
    Bytes = R.Take(static_cast<size_t>(Length));
  } else {
    Length = R.I16();
    if (Length < 0) R.Fail("has a negative string length");
    Bytes = R.Take(static_cast<size_t>(Length));
    if (Length % 2) R.Skip(1);
    At = ReadYX(R);
  }
  if ((Options & ETO_OPAQUE) && !Opaque.IsEmpty()) {
    TCanvasRecord& Fill = FB->Add(rkFillRect);
    Fill.Rect = Opaque;
    Fill.Brush = {FB->S.BkColor, bsSolid};
  }
  if (Bytes.empty()) return;
  TCanvasRecord& Rec = FB->Add(rkTextOut);
  Rec.At = At;
  Rec.Text = Cp1252ToUtf8(std::string(Bytes.begin(), Bytes.end()));
}

void TWmfReader::Dib(TByteReader& R, uint16_t Function) {
  uint32_t Rop = R.U32();
  uint16_t Usage = 0;
  int SrcH, SrcW, YSrc, XSrc, DestH, DestW, YDest, XDest;
  if (Function == META_STRETCHDIB) Usage = R.U16();
  if (Function == META_DIBBITBLT) {
    YSrc = R.I16();
    XSrc = R.I16();
    if (R.Left() == 10) R.Skip(2);  // the form without a bitmap has a reserved word here
    DestH = SrcH = R.I16();
    DestW = SrcW = R.I16();
  } else {
    SrcH = R.I16();
    SrcW = R.I16();
    YSrc = R.I16();
    XSrc = R.I16();
    if (Function == META_DIBSTRETCHBLT && R.Left() == 10) R.Skip(2);
    DestH = R.I16();
    DestW = R.I16();
  }
  YDest = R.I16();
  XDest = R.I16();
  TRect Dest{XDest, YDest, XDest + DestW, YDest + DestH};
  if (R.Left() == 0) {
    // No bitmap: a pattern or plain black or white.
    if (Rop != PATCOPY && Rop != BLACKNESS && Rop != WHITENESS) return;
    TCanvasRecord& Rec = FB->Add(rkFillRect);
    Rec.Rect = Dest;
    if (Rop != PATCOPY) Rec.Brush = {Rop == BLACKNESS ? clBlack : clWhite, bsSolid};
    return;
  }
  // A packed DIB: the header and colour table, then the bits.
  std::span<const uint8_t> Packed = R.Take(R.Left());
  TByteReader H(Packed, "The Windows metafile is damaged: the bitmap of " + Where());
  uint32_t HeaderSize = H.U32();
  if (HeaderSize < kDibHeaderSize || HeaderSize > Packed.size()) {
    if (HeaderSize == 12) return;
    H.Fail("has an invalid size");
  }
  H.Seek(14);
  uint16_t BitCount = H.U16();
  H.Seek(32);
  uint32_t Used = H.U32();
  uint64_t Entries = BitCount <= 8 ? (Used == 0 || Used > (1u << BitCount) ? (1u << BitCount) : Used) : 0;
  uint64_t HeadBytes = HeaderSize + Entries * (Usage == 1 ? 2 : 4);
  if (HeadBytes > Packed.size()) H.Fail("has a colour table that runs past the record's end");
  std::shared_ptr<TBitmap> B =
      DecodeDib(Packed.first(static_cast<size_t>(HeadBytes)), Packed.subspan(static_cast<size_t>(HeadBytes)),
                TRect{XSrc, YSrc, XSrc + SrcW, YSrc + SrcH}, Usage == 1);
  if (!B) return;
  TCanvasRecord& Rec = FB->Add(rkStretchDraw);
  Rec.Rect = Dest;
  Rec.Graphic = std::move(B);
}

void TWmfReader::CreateRegion(TByteReader& R) {
  TObject& O = Create(TObject::okRegion);
  R.Skip(2 + 2 + 4 + 2);  // next in chain, object type, object count, region size
  int16_t Scans = R.I16();
  R.Skip(2 + 8);  // largest scan, bounds
  if (Scans < 0) R.Fail("has a negative scan count");
  for (int16_t I = 0; I < Scans; ++I) {
    uint16_t Count = R.U16();
    int Top = R.I16(), Bottom = R.I16();
    R.Need(Count / 2, 4);
    for (uint16_t K = 0; K < Count / 2; ++K) {
      int L = R.I16(), Rt = R.I16();
      if (Rt > L && Bottom > Top) O.Region += QRect(L, Top, Rt - L, Bottom - Top);
    }
    R.U16();  // the count again
  }
}

void TWmfReader::Dispatch(TByteReader& R) {
  TRecordBuilder::TState& S = FB->S;
  if (std::optional<TStateRecord> State = FindStateRecord(kStateRecords, FFunction)) {
    TWmfOperands Operands(R);
    FB->ApplyState(*State, Operands);
    return;
  }
  switch (FFunction) {
    case META_POLYLINE:
    case META_POLYGON: {
      int16_t Count = R.I16();
      if (Count < 0) R.Fail("has a negative point count");
      std::vector<TPoint> P = ReadPoints(R, static_cast<size_t>(Count));
      if (P.size() >= 2) FB->Add(FFunction == META_POLYGON ? rkPolygon : rkPolyline).Points = std::move(P);
      break;
    }
    case META_POLYPOLYGON:
      PolyPolygon(R);
      break;
    case META_MOVETO:
      S.Pos = ReadYX(R);
      break;
    case META_LINETO: {
      TPoint P = ReadYX(R);
      FB->Add(rkPolyline).Points = {S.Pos, P};
      S.Pos = P;
      break;
    }
    case META_RECTANGLE:
      FB->Add(rkRectangle).Rect = ReadBox(R);
      break;
    case META_ELLIPSE:
      FB->Add(rkEllipse).Rect = ReadBox(R);
      break;
    case META_ROUNDRECT: {
      int CY = R.I16(), CX = R.I16();
      TCanvasRecord& Rec = FB->Add(rkRoundRect);
      Rec.Rect = ReadBox(R);
      Rec.Corner = {CX, CY};
      break;
    }
    case META_ARC:
    case META_PIE: {
      TPoint End = ReadYX(R), Start = ReadYX(R);
      TRect B = ReadBox(R);
      TCanvasRecord& Rec = FB->Add(FFunction == META_ARC ? rkArc : rkPie);
      Rec.Rect = B;
      Rec.Points = {Start, End};
      break;
    }
    case META_SETPIXEL: {
      uint32_t C = R.U32();
      TPoint P = ReadYX(R);
      TCanvasRecord& Rec = FB->Add(rkSetPixel);
      Rec.At = P;
      Rec.Color = FromColorRef(C);
      break;
    }
    case META_EXTTEXTOUT:
      Text(R, true);
      break;
    case META_TEXTOUT:
      Text(R, false);
      break;
    case META_PATBLT: {
      uint32_t Rop = R.U32();
      int H = R.I16(), W = R.I16();
      TPoint P = ReadYX(R);
      if (Rop != PATCOPY && Rop != BLACKNESS && Rop != WHITENESS) break;
      TCanvasRecord& Rec = FB->Add(rkFillRect);
      Rec.Rect = {P.X, P.Y, P.X + W, P.Y + H};
      if (Rop != PATCOPY) Rec.Brush = {Rop == BLACKNESS ? clBlack : clWhite, bsSolid};
      break;
    }
    case META_STRETCHDIB:
    case META_DIBSTRETCHBLT:
    case META_DIBBITBLT:
      Dib(R, FFunction);
      break;
    case META_CREATEPENINDIRECT: {
      uint16_t Style = R.U16();
      int Width = R.I16();
      R.I16();
      uint32_t Color = R.U32();
      TObject& O = Create(TObject::okPen);
      O.Pen = {FromColorRef(Color), std::clamp(Width, 0, kMaxPenWidth),
               (Style & 0xF) <= PS_INSIDEFRAME ? static_cast<TPenStyle>(Style & 0xF) : psSolid, pmCopy};
      break;
    }
    case META_CREATEBRUSHINDIRECT: {
      uint16_t Style = R.U16();
      uint32_t Color = R.U32();
      uint16_t Hatch = R.U16();
      TObject& O = Create(TObject::okBrush);
      O.Brush = {FromColorRef(Color), Style == BS_NULL ? bsClear
                                      : Style == BS_HATCHED && Hatch <= 5
                                          ? static_cast<TBrushStyle>(bsHorizontal + Hatch)
                                          : bsSolid};
      break;
    }
    case META_CREATEPATTERNBRUSH:
    case META_DIBCREATEPATTERNBRUSH:
      Create(TObject::okBrush).Brush = {clGray, bsSolid};
      break;
    case META_CREATEPALETTE:
      Create(TObject::okOther);
      break;
    case META_CREATEREGION:
      CreateRegion(R);
      break;
    case META_CREATEFONTINDIRECT: {
      TLogFont L;
      L.Height = R.I16();
      L.Width = R.I16();
      L.Escapement = R.I16();
      L.Orientation = R.I16();
      L.Weight = R.I16();
      L.Italic = R.U8();
      L.Underline = R.U8();
      L.StrikeOut = R.U8();
      L.CharSet = R.U8();
      L.OutPrecision = R.U8();
      R.Skip(2);
      L.PitchAndFamily = R.U8();
      std::string Face;
      while (R.Left() > 0 && Face.size() < kFontFaceChars) {
        char C = static_cast<char>(R.U8());
        if (C == 0) break;
        Face.push_back(C);
      }
      TObject& O = Create(TObject::okFont);
      O.Font = FontDataOf(L, Cp1252ToUtf8(Face), FB->PixelsPerInch());
      break;
    }
    case META_SELECTOBJECT: {
      const TObject& O = Existing(R.U16());
      if (O.Kind == TObject::okPen) S.Pen = O.Pen;
      if (O.Kind == TObject::okBrush) S.Brush = O.Brush;
      if (O.Kind == TObject::okFont) {
        TColor Color = S.Font.Color;
        S.Font = O.Font;
        S.Font.Color = Color;
      }
      break;
    }
    case META_SELECTCLIPREGION: {
      uint16_t Index = R.U16();
      // Anything but a region object selects no clip region.
      if (Index < FObjects.size() && FObjects[Index].Kind == TObject::okRegion) {
        QRegion Device;
        for (const QRect& K : FObjects[Index].Region) {
          TRect D = MapRect(FB->Mapping(), {K.x(), K.y(), K.x() + K.width(), K.y() + K.height()});
          if (!D.IsEmpty()) Device += QRect(D.Left, D.Top, D.Width(), D.Height());
        }
        FB->SetClip(Device);
      } else {
        FB->SetClip(std::nullopt);
      }
      break;
    }
    case META_DELETEOBJECT:
      Existing(R.U16()).Reset();
      break;
    default:
      break;  // escapes, palettes and the rest draw nothing we keep
  }
}

TPicture TWmfReader::Read(std::span<const uint8_t> Bytes) {
  TByteReader File(Bytes, "The Windows metafile is damaged: its header");
  TPicture Out;
  Out.Enhanced = false;
  std::optional<TRect> Frame;
  int UnitsPerInch = 96;
  if (Bytes.size() >= 4 && File.U32() == kPlaceableKey) {
    if (Bytes.size() < kPlaceableSize)
      throw EInvalidGraphic("The Windows metafile is truncated: its placeable header is incomplete");
    File.U16();
    int L = File.I16(), T = File.I16(), Rt = File.I16(), B = File.I16();
    UnitsPerInch = File.U16();
    File.U32();
    uint32_t Sum = 0;
    for (size_t I = 0; I < 20; I += 2) Sum ^= static_cast<uint32_t>(Bytes[I] | (Bytes[I + 1] << 8));
    if (Sum != File.U16()) Fail("the checksum of the placeable header is wrong");
    if (UnitsPerInch == 0) Fail("the placeable header gives 0 units per inch");
    Frame = TRect{L, T, Rt, B};
  } else {
    File.Seek(0);
  }
  const size_t HeaderAt = File.Pos();
  if (Bytes.size() - HeaderAt < kHeaderWords * 2)
    throw EInvalidGraphic("The Windows metafile is truncated: its header is incomplete");
  uint16_t Type = File.U16(), HeaderWords = File.U16(), Version = File.U16();
  if ((Type != 1 && Type != 2) || HeaderWords != kHeaderWords || (Version != 0x0100 && Version != kVersion))
    throw EInvalidGraphic("This is not a Windows metafile: the metafile header is missing");
  uint64_t SizeBytes = uint64_t{File.U32()} * 2;
  uint16_t Objects = File.U16();
  if (SizeBytes > Bytes.size() - HeaderAt)
    throw EInvalidGraphic(
        FmtStr("The Windows metafile is truncated: its header declares %s bytes, the file has %s",
               {IntToStr(static_cast<int64_t>(SizeBytes)),
                IntToStr(static_cast<int64_t>(Bytes.size() - HeaderAt))}));
  std::span<const uint8_t> Data = Bytes.subspan(
      HeaderAt, SizeBytes >= kHeaderWords * 2 ? static_cast<size_t>(SizeBytes) : Bytes.size() - HeaderAt);

  // Every record is checked against what remains before it is read; Visit sees each in turn.
  auto Walk = [&](auto&& Visit) {
    bool SawEof = false;
    FIndex = 0;
    for (size_t Off = kHeaderWords * 2; Off < Data.size() && !SawEof; ++FIndex) {
      FOffset = HeaderAt + Off;
      if (Data.size() - Off < 6)
        Fail(FmtStr("the file ends inside the header of record %s", {IntToStr(FIndex)}));
      TByteReader Head(Data.subspan(Off, 6), "a record header");
      uint64_t Size = uint64_t{Head.U32()} * 2;
      FFunction = Head.U16();
      if (Size < 6)
        Fail(FmtStr("%s has an invalid size of %s words",
                    {Where(), IntToStr(static_cast<int64_t>(Size / 2))}));
      if (Size > Data.size() - Off)
        Fail(FmtStr("%s declares %s words and runs past the end of the file",
                    {Where(), IntToStr(static_cast<int64_t>(Size / 2))}));
      TByteReader R(Data.subspan(Off, static_cast<size_t>(Size)),
                    "The Windows metafile is damaged: " + Where());
      R.Seek(6);
      Visit(R);
      SawEof = FFunction == META_EOF;
      Off += static_cast<size_t>(Size);
    }
    if (!SawEof) Fail("the file ends without an end-of-file record (it may be truncated)");
  };
  if (!Frame) {
    // Without a placeable header the window the metafile sets is its frame, in pixels.
    TPoint Org;
    Walk([&](TByteReader& R) {
      if (FFunction == META_SETWINDOWORG) Org = ReadYX(R);
      if (FFunction == META_SETWINDOWEXT && !Frame) {
        TPoint E = ReadYX(R);
        Frame = TRect{Org.X, Org.Y, Org.X + E.X, Org.Y + E.Y};
      }
    });
    if (!Frame)
      throw EInvalidGraphic(
          "The Windows metafile has no placeable header and sets no window: its size is unknown");
  }
  auto Pixels = [&](int64_t Units) {
    return static_cast<int>(
        std::clamp<int64_t>((std::llabs(Units) * 96 + UnitsPerInch / 2) / UnitsPerInch, 1, kMaxPictureSide));
  };
  Out.Info.Width = Pixels(int64_t{Frame->Right} - Frame->Left);
  Out.Info.Height = Pixels(int64_t{Frame->Bottom} - Frame->Top);
  Out.Info.PixelsPerInch = 96;

  // The player's placement: the frame onto the picture's pixels.
  FB = std::make_unique<TRecordBuilder>(96, TPoint{});
  FB->S.MapMode = MM_ANISOTROPIC;
  FB->S.WindowOrg = Frame->TopLeft();
  FB->S.WindowExt = {Frame->Width() == 0 ? 1 : Frame->Width(), Frame->Height() == 0 ? 1 : Frame->Height()};
  FB->S.ViewportExt = {Out.Info.Width, Out.Info.Height};
  FObjects.clear();
  FObjects.resize(Objects);
  Walk([&](TByteReader& R) { Dispatch(R); });
  Out.Records = FB->Take();
  return Out;
}

}  // namespace

std::vector<uint8_t> WriteWmf(const std::vector<TCanvasRecord>& Records, const TPictureInfo& Info) {
  return TWmfWriter(Info).Write(Records);
}

bool LooksLikeWmf(std::span<const uint8_t> Bytes) {
  if (Bytes.size() >= 4 && Bytes[0] == 0xD7 && Bytes[1] == 0xCD && Bytes[2] == 0xC6 && Bytes[3] == 0x9A)
    return true;
  // A metafile header without the placeable one: type 1 or 2, nine words, version 1 or 3.
  return Bytes.size() >= 6 && (Bytes[0] == 1 || Bytes[0] == 2) && Bytes[1] == 0 && Bytes[2] == 9 &&
         Bytes[3] == 0 && (Bytes[5] == 1 || Bytes[5] == 3) && Bytes[4] == 0;
}

TPicture ReadWmf(std::span<const uint8_t> Bytes) {
  return TWmfReader().Read(Bytes);
}

}  // namespace vex::mf
