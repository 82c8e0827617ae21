/*
 * Keeps a recorded drawing as a shared, unchanging list of canvas records together with its size
 * and reference device. Playing it back composes each record's mapping with one map from the
 * picture's frame to the target canvas, and cuts the recorded clip regions to the clip the canvas
 * had. Saving flattens nested pictures and hands the records to the EMF or WMF writer; loading
 * reads into a separate picture first and then takes it over. The recording canvas gathers records
 * of its own and gives them to its target once, in Close, which its destructor also calls.
 */
#include "platform/graphics/Metafile.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#include "platform/classes/Properties.h"
#include "platform/classes/Stream.h"
#include "platform/graphics/Application.h"
#include "platform/graphics/MetafileFormat_p.h"

namespace vex {

VEX_IMPLEMENT_CLASS_NOPROPS(TMetafile, TGraphic)
VEX_IMPLEMENT_CLASS_NOPROPS(TMetafileCanvas, TRecordingCanvas)

namespace {

// One static empty list stands in for every picture without records, so FRecords can be
// dereferenced without a null check, as Draw, Records and SaveToBytes do.
const std::shared_ptr<const std::vector<TCanvasRecord>>& NoRecords() {
  static const auto None = std::make_shared<const std::vector<TCanvasRecord>>();
  return None;
}

// The screen as a reference device: its size in pixels, at 96 pixels per inch.
TSize ScreenSize() {
  // QGuiApplication has to exist before its primary screen can be asked for.
  EnsureGuiApplication();
  if (QScreen* S = QGuiApplication::primaryScreen()) {
    QSize Size = S->size();
    if (Size.width() > 0 && Size.height() > 0) return {Size.width(), Size.height()};
  }
  // Used when there is no screen or it reports an empty size, so callers get a positive width and
  // height either way.
  return {1024, 768};
}

// Keeps a canvas's attributes, mapping and clip region, and puts them back on every way out.
class TCanvasStateGuard {
 public:
  explicit TCanvasStateGuard(TCanvas& C) : FCanvas(C) { C.CopyStateTo(FSaved); }
  ~TCanvasStateGuard() { FSaved.CopyStateTo(FCanvas); }
  TCanvasStateGuard(const TCanvasStateGuard&) = delete;
  TCanvasStateGuard& operator=(const TCanvasStateGuard&) = delete;
  const TClipRegion& Clip() const { return FSaved.ClipRegion(); }

 private:
  // Held by reference and written to in the destructor, so the canvas has to outlive the guard.
  TCanvas& FCanvas;
  TRecordingCanvas FSaved;
};

}  // namespace

// ---- TMetafile ---------------------------------------------------------------------------------

TMetafile::TMetafile() : FRecords(NoRecords()) {}

TMetafile::~TMetafile() = default;

// A size left at 0 has a meaning later: TMetafileCanvas::Close then measures the drawing and sets
// both dimensions itself.
void TMetafile::SetWidth(int Value) {
  FWidth = std::max(Value, 0);
}
void TMetafile::SetHeight(int Value) {
  FHeight = std::max(Value, 0);
}
// An inch is 2540 hundredths of a millimetre: 48 pixels at 96 per inch give 48 * 2540 / 96 = 1270,
// which is 12.7 mm.
int TMetafile::MMWidth() const {
  return MulDiv(FWidth, 2540, FPixelsPerInch);
}
int TMetafile::MMHeight() const {
  return MulDiv(FHeight, 2540, FPixelsPerInch);
}

// Swaps the pointer instead of emptying the list, because clones may share it. The file kind,
// resolution and device size stay as they were.
void TMetafile::Clear() {
  FRecords = NoRecords();
  FWidth = FHeight = 0;
}

const std::vector<TCanvasRecord>& TMetafile::Records() const {
  return *FRecords;
}

// Makes a new list, so clones that share the old one keep their drawing. The picture's size is not
// adjusted here; callers set it themselves.
void TMetafile::SetRecords(std::vector<TCanvasRecord> Value) {
  FRecords = std::make_shared<const std::vector<TCanvasRecord>>(std::move(Value));
}

void TMetafile::Draw(TCanvas& ACanvas, const TRect& R) const {
  // Leaves before the state is saved and before FWidth and FHeight become divisors. Only an R
  // width or height of exactly 0 stops here; a negative one goes on as a negative scale.
  if (Empty() || R.Width() == 0 || R.Height() == 0 || FRecords->empty()) return;
  TCanvasStateGuard Guard(ACanvas);
  // Reference device pixels to R, then R's logical units to the canvas's device: one map that each
  // record's own mapping is composed with, and that carries the device-unit clip regions.
  mf::TPlaneMap Placement;
  // For example a picture 100 wide drawn into R from 50 to 250 gets 200 / 100 and offset 50, so
  // its pixel 25 lands on 25 * 2 + 50 = 100.
  Placement.X = {R.Width(), FWidth, static_cast<double>(R.Left)};
  Placement.Y = {R.Height(), FHeight, static_cast<double>(R.Top)};
  const mf::TPlaneMap ToDevice = Placement.Then(mf::PlaneMapOf(ACanvas.Mapping()));
  const TClipRegion Outer = Guard.Clip();
  // Built once, before the loop, since every clip record of the picture has to be cut to it.
  // Without an outer clip it stays empty and the mapped clip is applied in its own shape.
  const std::optional<QRegion> OuterRegion =
      Outer.Kind == TClipRegion::ckNone ? std::nullopt : std::optional<QRegion>(mf::ToRegion(Outer));

  // The composed mapping is reused while consecutive records share a mapping. Last points into the
  // record list, which stays unchanged during the loop.
  const TMapping* Last = nullptr;
  TMapping Composed;
  for (const TCanvasRecord& Rec : *FRecords) {
    if (Rec.Kind == rkClip) {
      // The picture clips within the clip region the canvas had; removing its clip returns to that.
      if (Rec.Clip.Kind == TClipRegion::ckNone) {
        mf::ApplyClip(ACanvas, Outer);
      } else {
        TClipRegion Mapped = mf::MapClip(Rec.Clip, ToDevice);
        mf::ApplyClip(ACanvas, OuterRegion ? mf::FromRegion(mf::ToRegion(Mapped) & *OuterRegion) : Mapped);
      }
      continue;
    }
    if (!mf::Drawable(Rec)) continue;
    if (!Last || !(*Last == Rec.Mapping)) {
      Composed = mf::ComposeMapping(Rec.Mapping, ToDevice);
      Last = &Rec.Mapping;
    }
    // Coordinates the device could not even compute (far beyond any device) are not drawn.
    if (!mf::MapsSafely(Rec, Composed)) continue;
    TRecordingCanvas::ReplayRecord(Rec, ACanvas, &Composed);
  }
}

// Goes through Assign, so the copy shares the record list and costs the same however long the
// drawing is.
std::shared_ptr<TGraphic> TMetafile::Clone() const {
  auto Copy = std::make_shared<TMetafile>();
  Copy->Assign(this);
  return Copy;
}

void TMetafile::Assign(const TPersistent* Source) {
  if (auto* M = dynamic_cast<const TMetafile*>(Source)) {
    FEnhanced = M->FEnhanced;
    FWidth = M->FWidth;
    FHeight = M->FHeight;
    FPixelsPerInch = M->FPixelsPerInch;
    FDeviceSize = M->FDeviceSize;
    FRecords = M->FRecords;  // the drawing never changes in place: sharing it is safe
    return;
  }
  TGraphic::Assign(Source);
}

// Nested pictures are flattened first, so the only graphics the writers meet are bitmaps. A device
// size that was never set is replaced by the screen's.
std::vector<uint8_t> TMetafile::SaveToBytes() const {
  mf::TPictureInfo Info;
  Info.Width = FWidth;
  Info.Height = FHeight;
  Info.PixelsPerInch = FPixelsPerInch;
  Info.DeviceSize = FDeviceSize.cx > 0 && FDeviceSize.cy > 0 ? FDeviceSize : ScreenSize();
  std::vector<TCanvasRecord> Flat = mf::Flatten(*FRecords);
  return FEnhanced ? mf::WriteEmf(Flat, Info) : mf::WriteWmf(Flat, Info);
}

// The bytes are complete before the file is touched. Stream errors are turned into
// EInvalidGraphic, the exception the load methods raise too.
void TMetafile::SaveToFile(const std::string& FileName) const {
  std::vector<uint8_t> Bytes = SaveToBytes();
  // Written beside the target and renamed over it: a failed save keeps the old picture.
  try {
    ReplaceFileContents(FileName, Bytes);
  } catch (const EStreamError& E) {
    throw EInvalidGraphic(E.Message());
  }
}

// The kind is decided from the contents, with EMF tried first. The resolution and device size come
// from the file as well, so saving again passes the same reference device to the writer.
void TMetafile::LoadFromBytes(const std::vector<uint8_t>& Bytes) {
  std::span<const uint8_t> Data(Bytes);
  mf::TPicture Picture;
  if (mf::LooksLikeEmf(Data))
    Picture = mf::ReadEmf(Data);
  else if (mf::LooksLikeWmf(Data))
    Picture = mf::ReadWmf(Data);
  else
    throw EInvalidGraphic("Unknown metafile format: neither an enhanced nor a Windows metafile");
  // Only a complete read replaces the picture.
  FEnhanced = Picture.Enhanced;
  FWidth = Picture.Info.Width;
  FHeight = Picture.Info.Height;
  FPixelsPerInch = Picture.Info.PixelsPerInch;
  FDeviceSize = Picture.Info.DeviceSize;
  SetRecords(std::move(Picture.Records));
}

void TMetafile::LoadFromFile(const std::string& FileName) {
  QFile In(QString::fromStdString(FileName));
  if (!In.open(QIODevice::ReadOnly)) throw EInvalidGraphic(FmtStr("Cannot open the file %s", {FileName}));
  QByteArray Data = In.readAll();
  // readAll returns whatever it got and cannot report a failure itself, so a read that broke off
  // shows up only in error().
  if (In.error() != QFileDevice::NoError)
    throw EInvalidGraphic(FmtStr("Cannot read the file %s", {FileName}));
  LoadFromBytes(std::vector<uint8_t>(Data.begin(), Data.end()));
}

// ---- TMetafileCanvas ---------------------------------------------------------------------------

namespace {

TSize ReferenceSize(TCanvas* Device) {
  return Device ? TSize{Device->DeviceWidth(), Device->DeviceHeight()} : ScreenSize();
}

}  // namespace

// The target is only remembered here; its old picture stays until Close replaces it.
TMetafileCanvas::TMetafileCanvas(TMetafile& Target, TCanvas* ReferenceDevice)
    : TRecordingCanvas(ReferenceSize(ReferenceDevice).cx, ReferenceSize(ReferenceDevice).cy,
                       ReferenceDevice ? ReferenceDevice->PixelsPerInch() : 96),
      FTarget(&Target) {
  // A dense line becomes one record per pen run, thinned to the picture's pixels, instead of a
  // record per point.
  SetCollectLines(true);
}

TMetafileCanvas::~TMetafileCanvas() {
  Close();
}

// Runs once: the flag goes up first, so the call from the destructor after an explicit Close does
// nothing and cannot overwrite the target again.
void TMetafileCanvas::Close() {
  if (FClosed) return;
  FClosed = true;
  std::vector<TCanvasRecord> Records = TakeRecords();
  SetCollectLines(false);
  // If either dimension is missing, both are measured. The size is the right and bottom edge, not
  // the extent's width: a drawing from x = 10 to 110 gives a width of 110, which keeps its
  // distance from (0, 0).
  if (FTarget->FWidth <= 0 || FTarget->FHeight <= 0) {
    TRect B = mf::DrawingBounds(Records);
    FTarget->FWidth = std::max(B.Right, 0);
    FTarget->FHeight = std::max(B.Bottom, 0);
  }
  FTarget->FPixelsPerInch = PixelsPerInch();
  FTarget->FDeviceSize = {DeviceWidth(), DeviceHeight()};
  FTarget->SetRecords(std::move(Records));
}

// Once closed, the picture is the metafile's: later drawing goes nowhere.
void TMetafileCanvas::DoPolyline(std::span<const TPoint> Points) {
  if (!FClosed) TRecordingCanvas::DoPolyline(Points);
}
void TMetafileCanvas::DoLineTo(TPoint From, TPoint To) {
  if (!FClosed) TRecordingCanvas::DoLineTo(From, To);
}
void TMetafileCanvas::DoPolygon(std::span<const TPoint> Points) {
  if (!FClosed) TRecordingCanvas::DoPolygon(Points);
}
void TMetafileCanvas::DoRectangle(const TRect& R) {
  if (!FClosed) TRecordingCanvas::DoRectangle(R);
}
void TMetafileCanvas::DoRoundRect(const TRect& R, int CornerWidth, int CornerHeight) {
  if (!FClosed) TRecordingCanvas::DoRoundRect(R, CornerWidth, CornerHeight);
}
void TMetafileCanvas::DoEllipse(const TRect& R) {
  if (!FClosed) TRecordingCanvas::DoEllipse(R);
}
void TMetafileCanvas::DoArc(const TRect& R, TPoint Start, TPoint End, bool Pie) {
  if (!FClosed) TRecordingCanvas::DoArc(R, Start, End, Pie);
}
void TMetafileCanvas::DoTextOut(int X, int Y, const std::string& Text) {
  if (!FClosed) TRecordingCanvas::DoTextOut(X, Y, Text);
}
void TMetafileCanvas::DoSetPixel(int X, int Y, TColor Color) {
  if (!FClosed) TRecordingCanvas::DoSetPixel(X, Y, Color);
}
void TMetafileCanvas::DoFillRect(const TRect& R) {
  if (!FClosed) TRecordingCanvas::DoFillRect(R);
}
void TMetafileCanvas::DoStretchDraw(const TRect& R, const TGraphic& Graphic) {
  if (!FClosed) TRecordingCanvas::DoStretchDraw(R, Graphic);
}
void TMetafileCanvas::DoClipChanged() {
  if (!FClosed) TRecordingCanvas::DoClipChanged();
}

}  // namespace vex
