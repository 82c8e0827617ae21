#include "platform/graphics/QtCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygon>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/classes/Properties.h"
#include "platform/graphics/Application.h"
#include "platform/graphics/Bitmap_p.h"
#include "platform/graphics/RecordingCanvas.h"

namespace vex {

VEX_IMPLEMENT_CLASS_NOPROPS(TQtCanvas, TCanvas)

namespace {

QColor ToQColor(TColor C) {
  auto RGBValue = static_cast<uint32_t>(ColorToRGB(C));
  return QColor(GetRValue(RGBValue), GetGValue(RGBValue), GetBValue(RGBValue));
}

// Dash patterns of one-pixel pens, in pixels on and off, as the device steps them.
std::span<const int> DashPattern(TPenStyle Style) {
  static const int Dash[] = {18, 6};
  static const int Dot[] = {3, 3};
  static const int DashDot[] = {9, 6, 3, 6};
  static const int DashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (Style) {
    case psDash:
      return Dash;
    case psDot:
      return Dot;
    case psDashDot:
      return DashDot;
    case psDashDotDot:
      return DashDotDot;
    default:
      return {};
  }
}

Qt::BrushStyle HatchStyle(TBrushStyle Style) {
  switch (Style) {
    case bsHorizontal:
      return Qt::HorPattern;
    case bsVertical:
      return Qt::VerPattern;
    case bsFDiagonal:
      return Qt::FDiagPattern;
    case bsBDiagonal:
      return Qt::BDiagPattern;
    case bsCross:
      return Qt::CrossPattern;
    case bsDiagCross:
      return Qt::DiagCrossPattern;
    default:
      return Qt::SolidPattern;
  }
}

bool IsHatch(TBrushStyle Style) {
  return Style >= bsHorizontal;
}

// How a pen mode combines with the device. Nop draws nothing; Black and White replace the colour.
struct TRop {
  bool Skip = false;
  std::optional<QColor> Color;
  QPainter::CompositionMode Mode = QPainter::CompositionMode_SourceOver;
};

TRop RopFor(TPenMode Mode, bool Raster) {
  TRop R;
  switch (Mode) {
    case pmNop:
      R.Skip = true;
      break;
    case pmBlack:
      R.Color = QColor(0, 0, 0);
      break;
    case pmWhite:
      R.Color = QColor(255, 255, 255);
      break;
    case pmCopy:
      break;
    case pmNot:
      R.Mode = QPainter::RasterOp_NotDestination;
      break;
    case pmNotCopy:
      R.Mode = QPainter::RasterOp_NotSource;
      break;
    case pmMergePenNot:
      R.Mode = QPainter::RasterOp_SourceOrNotDestination;
      break;
    case pmMaskPenNot:
      R.Mode = QPainter::RasterOp_SourceAndNotDestination;
      break;
    case pmMergeNotPen:
      R.Mode = QPainter::RasterOp_NotSourceOrDestination;
      break;
    case pmMaskNotPen:
      R.Mode = QPainter::RasterOp_NotSourceAndDestination;
      break;
    case pmMerge:
      R.Mode = QPainter::RasterOp_SourceOrDestination;
      break;
    case pmNotMerge:
      R.Mode = QPainter::RasterOp_NotSourceAndNotDestination;
      break;
    case pmMask:
      R.Mode = QPainter::RasterOp_SourceAndDestination;
      break;
    case pmNotMask:
      R.Mode = QPainter::RasterOp_NotSourceOrNotDestination;
      break;
    case pmXor:
      R.Mode = QPainter::RasterOp_SourceXorDestination;
      break;
    case pmNotXor:
      R.Mode = QPainter::RasterOp_NotSourceXorDestination;
      break;
  }
  // Vector devices (printers, SVG, PDF) cannot combine with what is below: they draw plainly.
  if (!Raster && R.Mode != QPainter::CompositionMode_SourceOver)
    R.Mode = QPainter::CompositionMode_SourceOver;
  return R;
}

// The pixels of a one-pixel line from A towards B, without B itself (integer Bresenham).
template <class Emit>
void StepLine(TPoint A, TPoint B, Emit&& Out) {
  int DX = std::abs(B.X - A.X), DY = std::abs(B.Y - A.Y);
  int SX = A.X < B.X ? 1 : -1, SY = A.Y < B.Y ? 1 : -1;
  int N = std::max(DX, DY);
  int X = A.X, Y = A.Y;
  if (DX >= DY) {
    int Err = 2 * DY - DX;
    for (int i = 0; i < N; ++i) {
      Out(X, Y);
      if (Err > 0) {
        Y += SY;
        Err -= 2 * DX;
      }
      Err += 2 * DY;
      X += SX;
    }
  } else {
    int Err = 2 * DX - DY;
    for (int i = 0; i < N; ++i) {
      Out(X, Y);
      if (Err > 0) {
        X += SX;
        Err -= 2 * DY;
      }
      Err += 2 * DX;
      Y += SY;
    }
  }
}

// Whether drawing a pixel twice in this mode leaves it as drawing it once: the modes whose result
// does not depend on what is below, and OR and AND. Only for these can a polyline be thinned to
// the pixels it covers.
bool Idempotent(TPenMode Mode) {
  switch (Mode) {
    case pmBlack:
    case pmWhite:
    case pmCopy:
    case pmNotCopy:
    case pmMerge:
    case pmMask:
      return true;
    default:
      return false;
  }
}

// Whether the last vertex of a run Dev[First..Last] within one column is drawn by the segments of
// the run: it is when some earlier segment starts on its row and moves, or crosses its row.
bool LastRowDrawn(const std::vector<TPoint>& Dev, size_t First, size_t Last) {
  const int Row = Dev[Last].Y;
  for (size_t k = First; k < Last; ++k) {
    int A = Dev[k].Y, B = Dev[k + 1].Y;
    if ((A == Row && B != A) || (A < Row && Row < B) || (B < Row && Row < A)) return true;
  }
  return false;
}

// Thinned runs keep at most this many points: entry, the two extremes and exit.
constexpr size_t kReducedRun = 4;

// Replaces every run of consecutive device points in one pixel column by at most four: entry,
// the two extremes and exit. The segments of such a run are vertical, without their end points;
// together they cover every row between the extremes except, possibly, the exit row, and the
// thinned run covers the same. The exit row matters only for the polyline's last run, since
// otherwise the segment out of the column starts there; for that run the order of the extremes is
// chosen so the exit row is drawn exactly when it was. Segments between columns keep their end
// points and so their pixels.
void ReduceColumns(std::vector<TPoint>& Dev) {
  const size_t N = Dev.size();
  size_t Out = 0;
  for (size_t First = 0; First < N;) {
    const int X = Dev[First].X;
    size_t Last = First, LoAt = First, HiAt = First;
    while (Last + 1 < N && Dev[Last + 1].X == X) {
      ++Last;
      if (Dev[Last].Y < Dev[LoAt].Y) LoAt = Last;
      if (Dev[Last].Y > Dev[HiAt].Y) HiAt = Last;
    }
    if (Last - First < kReducedRun) {
      for (size_t k = First; k <= Last; ++k) Dev[Out++] = Dev[k];
    } else {
      const int Entry = Dev[First].Y, Exit = Dev[Last].Y, Lo = Dev[LoAt].Y, Hi = Dev[HiAt].Y;
      bool LoFirst = LoAt < HiAt;
      if (Last == N - 1 && Lo != Hi) {
        // Going to the exit's extreme first draws its row; reaching it last leaves it out.
        bool Drawn = LastRowDrawn(Dev, First, Last);
        if (Exit == Lo)
          LoFirst = Drawn;
        else if (Exit == Hi)
          LoFirst = !Drawn;
      }
      Dev[Out++] = {X, Entry};
      Dev[Out++] = {X, LoFirst ? Lo : Hi};
      Dev[Out++] = {X, LoFirst ? Hi : Lo};
      Dev[Out++] = {X, Exit};
    }
    First = Last + 1;
  }
  Dev.resize(Out);
}

// One run of ReduceColumns built point by point, for lines that arrive one point at a time: the
// first points while the run is short, else entry, extremes (and which came first) and exit, and
// whether the run's own segments draw the exit row. EmitTo gives what ReduceColumns makes of the
// run; Final for the run that ends the polyline.
class TColumnRun {
 public:
  bool Empty() const { return FCount == 0; }
  int X() const { return FX; }
  TPoint Back() const { return {FX, FExit}; }
  void Start(TPoint P) {
    FX = P.X;
    FCount = 1;
    FFirst[0] = P;
    FEntry = FLo = FHi = FExit = P.Y;
    FLoAt = FHiAt = 0;
    FExitDrawn = false;
  }
  // The next point of the run, in the same column.
  void Add(int Y) {
    // The segments so far draw every row between the extremes except perhaps the exit row (the
    // line passes every such row, and leaves each one it stops on but the last); the new segment
    // ends at Y, which it leaves out.
    FExitDrawn = Y >= FLo && Y <= FHi && (Y != FExit || FExitDrawn);
    if (FCount < static_cast<int>(kReducedRun)) FFirst[FCount] = {FX, Y};
    if (Y < FLo) {
      FLo = Y;
      FLoAt = FCount;
    }
    if (Y > FHi) {
      FHi = Y;
      FHiAt = FCount;
    }
    FExit = Y;
    ++FCount;
  }
  void EmitTo(std::vector<TPoint>& Out, bool Final) const {
    if (FCount <= static_cast<int>(kReducedRun)) {
      Out.insert(Out.end(), FFirst, FFirst + FCount);
      return;
    }
    bool LoFirst = FLoAt < FHiAt;
    if (Final && FLo != FHi) {
      // Going to the exit's extreme first draws its row; reaching it last leaves it out.
      if (FExit == FLo)
        LoFirst = FExitDrawn;
      else if (FExit == FHi)
        LoFirst = !FExitDrawn;
    }
    Out.push_back({FX, FEntry});
    Out.push_back({FX, LoFirst ? FLo : FHi});
    Out.push_back({FX, LoFirst ? FHi : FLo});
    Out.push_back({FX, FExit});
  }

 private:
  int FX = 0, FCount = 0;
  TPoint FFirst[kReducedRun];
  int FEntry = 0, FLo = 0, FHi = 0, FExit = 0;  // rows
  int FLoAt = 0, FHiAt = 0;                     // where in the run each extreme is first reached
  bool FExitDrawn = false;
};

// An image whose pixels a one-pixel line in an opaque colour (and its gaps), copied onto it, may
// be written directly: the painter would set exactly these pixels, one point at a time.
struct TPixelTarget {
  uint32_t* Bits = nullptr;
  qsizetype Stride = 0;  // pixels per row
  QRect Bounds;          // the image within the clip rectangle, device pixels
  uint32_t Value = 0;    // the pen colour as the image stores it
};

// The target for lines drawn with Painter in composition mode Mode and colour Color onto Image,
// when nothing stands in the way of writing the pixels: the copying mode, a plain 32-bit format,
// no transformation, and no clip but a rectangle.
std::optional<TPixelTarget> PixelTarget(QPainter& Painter, QImage* Image, QPainter::CompositionMode Mode,
                                        const QColor& Color) {
  if (!Image || Mode != QPainter::CompositionMode_SourceOver || Color.alpha() != 255) return std::nullopt;
  QImage::Format F = Image->format();
  if (F != QImage::Format_RGB32 && F != QImage::Format_ARGB32 && F != QImage::Format_ARGB32_Premultiplied)
    return std::nullopt;
  // Writing into pixels shared with a copy would detach the image from the painter.
  if (!Image->isDetached() || !Painter.transform().isIdentity()) return std::nullopt;
  TPixelTarget T;
  T.Bounds = Image->rect();
  if (Painter.hasClipping()) {
    QRegion Clip = Painter.clipRegion();
    if (Clip.rectCount() > 1) return std::nullopt;
    T.Bounds = T.Bounds.intersected(Clip.boundingRect());
  }
  T.Bits = reinterpret_cast<uint32_t*>(Image->bits());
  T.Stride = Image->bytesPerLine() / 4;
  T.Value = Color.rgba();
  return T;
}

// Steps a one-pixel polyline in device units: every pixel once per segment, without each
// segment's end point, so that shared vertices are set once and xor modes undo themselves when
// drawn twice. Dashes continue along the whole polyline; in opaque mode their gaps take GapColor.
// The caller has set the composition mode. With a Target the pixels are written straight into it.
void StepThinPolyline(QPainter& P, std::vector<TPoint>& Dev, std::span<const int> Pattern,
                      const QColor& PenColor, const std::optional<QColor>& GapColor, bool Reduce,
                      const std::optional<TPixelTarget>& Target = std::nullopt) {
  if (Reduce && Pattern.empty()) ReduceColumns(Dev);
  std::vector<QPoint> On, Off;
  int PatternIndex = 0, PatternLeft = Pattern.empty() ? 0 : Pattern[0];
  bool PatternOn = true;
  const bool Direct = Target.has_value();
  const TPixelTarget T = Direct ? *Target : TPixelTarget{};
  const uint32_t GapValue = GapColor ? GapColor->rgba() : 0;
  // Written directly, the dashes' pixels wait until the gaps are written, so that a pixel in both
  // ends up in the pen's colour, as when the painter draws the gaps first.
  std::vector<uint32_t*> OnPixels;
  auto Pixel = [&](int X, int Y) -> uint32_t* {
    if (static_cast<unsigned>(X - T.Bounds.left()) >= static_cast<unsigned>(T.Bounds.width()) ||
        static_cast<unsigned>(Y - T.Bounds.top()) >= static_cast<unsigned>(T.Bounds.height()))
      return nullptr;
    return T.Bits + Y * T.Stride + X;
  };
  auto Emit = [&](int X, int Y) {
    if (Pattern.empty()) {
      if (!Direct)
        On.emplace_back(X, Y);
      else if (uint32_t* At = Pixel(X, Y))
        *At = T.Value;
      return;
    }
    if (!Direct) {
      (PatternOn ? On : Off).emplace_back(X, Y);
    } else if (uint32_t* At = Pixel(X, Y)) {
      if (PatternOn)
        OnPixels.push_back(At);
      else if (GapColor)
        *At = GapValue;
    }
    if (--PatternLeft == 0) {
      PatternIndex = (PatternIndex + 1) % static_cast<int>(Pattern.size());
      PatternLeft = Pattern[static_cast<size_t>(PatternIndex)];
      PatternOn = !PatternOn;
    }
  };
  // A segment far longer than the device (a zoomed axis puts points far outside) would be stepped
  // pixel by pixel for seconds: it is cut to the device, with a margin, before stepping. Segments of
  // ordinary length are stepped whole, so their pixels are exactly the device's.
  QPaintDevice* Device = P.device();
  const int64_t W = Device ? Device->width() : 0, H = Device ? Device->height() : 0;
  const int64_t Limit = 4 * (W + H) + 64;
  for (size_t i = 1; i < Dev.size(); ++i) {
    TPoint A = Dev[i - 1], B = Dev[i];
    int64_t Span = std::max(std::llabs(int64_t{B.X} - A.X), std::llabs(int64_t{B.Y} - A.Y));
    if (Span > Limit && !ClipSegment(A, B, -2, -2, W + 2, H + 2)) continue;
    if (Direct && Pattern.empty() && A.X == B.X && A.Y != B.Y) {
      // A vertical segment (what thinned columns are made of): its rows from A.Y towards B.Y,
      // without B.Y, as StepLine steps them, cut to the target at once.
      if (A.X < T.Bounds.left() || A.X > T.Bounds.right()) continue;
      int Y0 = A.Y < B.Y ? A.Y : B.Y + 1, Y1 = A.Y < B.Y ? B.Y - 1 : A.Y;
      Y0 = std::max(Y0, T.Bounds.top());
      Y1 = std::min(Y1, T.Bounds.bottom());
      for (uint32_t* At = T.Bits + Y0 * T.Stride + A.X; Y0 <= Y1; ++Y0, At += T.Stride) *At = T.Value;
      continue;
    }
    if (Direct && Pattern.empty()) {
      StepLine(A, B, [&](int X, int Y) {
        if (uint32_t* At = Pixel(X, Y)) *At = T.Value;
      });
      continue;
    }
    StepLine(A, B, Emit);
  }
  for (uint32_t* At : OnPixels) *At = T.Value;
  if (!Off.empty() && GapColor) {
    P.setPen(QPen(*GapColor, 0));
    P.drawPoints(Off.data(), static_cast<int>(Off.size()));
  }
  if (!On.empty()) {
    P.setPen(QPen(PenColor, 0));
    P.drawPoints(On.data(), static_cast<int>(On.size()));
  }
}

// Qt's raster routines for processors with wide vectors (fills and blits, for one) can return
// with the upper halves of the vector registers still in use. Until something clears them, every
// plain SSE instruction after them runs several times slower on some processors: the library's
// own number crunching after a fill was measured 6 times slower. Cleared after each primitive.
void ClearUpperVectorState() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  static const bool HasAvx = __builtin_cpu_supports("avx");
  if (HasAvx) __asm__ volatile("vzeroupper");
#endif
}

// Restores the painter's pen, brush and composition mode on every path out of a primitive.
class TPainterGuard {
 public:
  explicit TPainterGuard(QPainter& P) : FP(P) { FP.save(); }
  ~TPainterGuard() {
    FP.restore();
    ClearUpperVectorState();
  }
  TPainterGuard(const TPainterGuard&) = delete;
  TPainterGuard& operator=(const TPainterGuard&) = delete;

 private:
  QPainter& FP;
};

}  // namespace

struct TQtCanvas::TImpl {
  QPaintDevice* Device = nullptr;
  std::unique_ptr<QPainter> Painter;
  QImage* Image = nullptr;  // the device when it is an image, for reading pixels
  bool Raster = false;      // pixel-exact one-pixel lines
  std::optional<TRect> DeviceClip;
  // Devices that ignore clip regions (SVG) get the clip applied to the geometry instead.
  bool EmulateClip = false;
  bool HasClip = false;
  QPainterPath ClipPath;  // device units
  bool Clipping() const { return EmulateClip && HasClip; }
  // LineTo calls held back as one polyline in device units, with the pen they were made with.
  std::optional<bool> BatchChoice;  // set by SetBatchLines; otherwise by the kind of device
  bool Batch = false;
  // Columns the polyline has left are thinned at once (ReduceColumns), so a million points held
  // back take the room of a few per column; the open column waits in Run until the line leaves it
  // or is drawn. Lines whose pen mode forbids thinning keep every point.
  bool HasPending = false;
  std::vector<TPoint> Pending;
  TColumnRun Run;
  bool ThinRuns = false;
  TPenData PendingPen;
  TPoint PendingBack() const { return ThinRuns ? Run.Back() : Pending.back(); }
  // Starts a pending polyline at A with the pen PD, or continues the one held back when it ends at
  // A with the same pen; otherwise draws that one first.
  void StartPending(TPoint A, const TPenData& PD) {
    if (HasPending && (PendingBack() != A || !(PendingPen == PD))) FlushLines();
    if (HasPending) return;
    HasPending = true;
    PendingPen = PD;
    ThinRuns = Idempotent(PD.Mode);
    Pending.clear();
    if (ThinRuns)
      Run.Start(A);
    else
      Pending.push_back(A);
  }
  void AppendPending(TPoint B) {
    if (!ThinRuns) {
      Pending.push_back(B);
    } else if (B.X == Run.X()) {
      Run.Add(B.Y);
    } else {
      Run.EmitTo(Pending, false);
      Run.Start(B);
    }
  }
  void FlushLines();
};

void TQtCanvas::TImpl::FlushLines() {
  if (!HasPending) return;
  HasPending = false;
  if (ThinRuns) Run.EmitTo(Pending, true);
  if (Pending.size() >= 2 && Painter) {
    // Only solid one-pixel pens on raster devices are held back (see CollectsLines); the points
    // are thinned already.
    TRop Rop = RopFor(PendingPen.Mode, true);
    QColor Color = Rop.Color.value_or(ToQColor(PendingPen.Color));
    TPainterGuard Guard(*Painter);
    Painter->setCompositionMode(Rop.Mode);
    StepThinPolyline(*Painter, Pending, {}, Color, std::nullopt, false,
                     PixelTarget(*Painter, Image, Rop.Mode, Color));
  }
  Pending.clear();
}

namespace {

// Fills Shape, or only its part inside Clip when there is one.
void FillShape(QPainter& P, const QPainterPath* Clip, const QPainterPath& Shape, const QBrush& B) {
  P.fillPath(Clip ? Shape.intersected(*Clip) : Shape, B);
}

// Strokes Line as a filled outline, so that the clip can be applied to it.
void StrokeShape(QPainter& P, const QPainterPath* Clip, const QPainterPath& Line, QPen Pen) {
  if (Pen.style() == Qt::NoPen) return;
  if (Pen.widthF() <= 0) Pen.setWidthF(1);
  QPainterPathStroker Stroker(Pen);
  FillShape(P, Clip, Stroker.createStroke(Line), Pen.brush());
}

}  // namespace

TQtCanvas::TQtCanvas(QPaintDevice* Device) : FImpl(std::make_unique<TImpl>()) {
  Begin(Device);
}

TQtCanvas::~TQtCanvas() {
  End();
}

void TQtCanvas::Begin(QPaintDevice* Device) {
  End();
  if (!Device) return;
  EnsureGuiApplication();
  FImpl->Device = Device;
  FImpl->Painter = std::make_unique<QPainter>();
  if (!FImpl->Painter->begin(Device)) {
    FImpl->Painter.reset();
    FImpl->Device = nullptr;
    throw Exception("Cannot draw on this device");
  }
  int Type = Device->devType();
  FImpl->Raster = Type == QInternal::Image || Type == QInternal::Pixmap || Type == QInternal::Widget;
  FImpl->Image = Type == QInternal::Image ? static_cast<QImage*>(Device) : nullptr;
  FImpl->Batch = FImpl->BatchChoice.value_or(Type == QInternal::Widget || Type == QInternal::Image);
  FImpl->Painter->setRenderHint(QPainter::Antialiasing, false);
  FImpl->Painter->setRenderHint(QPainter::TextAntialiasing, true);
  FImpl->Painter->setBackgroundMode(Qt::TransparentMode);
  Font()->SetPixelsPerInch(Device->logicalDpiY() > 0 ? Device->logicalDpiY() : 96);
  DoClipChanged();
}

void TQtCanvas::End() {
  FImpl->FlushLines();
  if (FImpl->Painter) {
    if (FImpl->Painter->isActive()) FImpl->Painter->end();
    FImpl->Painter.reset();
  }
  FImpl->Device = nullptr;
  FImpl->Image = nullptr;
}

bool TQtCanvas::Active() const {
  return FImpl->Painter != nullptr;
}
QPainter* TQtCanvas::Painter() const {
  // Whoever paints on the device directly comes after the lines drawn so far.
  FImpl->FlushLines();
  return FImpl->Painter.get();
}

bool TQtCanvas::BatchLines() const {
  return FImpl->Batch;
}

void TQtCanvas::SetBatchLines(bool Value) {
  FImpl->FlushLines();
  FImpl->BatchChoice = Value;
  FImpl->Batch = Value;
}

void TQtCanvas::Flush() {
  FImpl->FlushLines();
}

void TQtCanvas::SetEmulateClip(bool Value) {
  FImpl->EmulateClip = Value;
  DoClipChanged();
}

void TQtCanvas::SetDeviceClip(const TRect* DeviceRect) {
  FImpl->DeviceClip = DeviceRect ? std::optional<TRect>(*DeviceRect) : std::nullopt;
  DoClipChanged();
}

int TQtCanvas::DeviceWidth() const {
  return FImpl->Device ? FImpl->Device->width() : 0;
}
int TQtCanvas::DeviceHeight() const {
  return FImpl->Device ? FImpl->Device->height() : 0;
}
int TQtCanvas::PixelsPerInch() const {
  return FImpl->Device && FImpl->Device->logicalDpiY() > 0 ? FImpl->Device->logicalDpiY() : 96;
}

// ---- helpers over the current state ------------------------------------------------------------

namespace {

struct TDeviceState {
  double ScaleX = 1.0;  // device pixels per logical unit
  double ScaleY = 1.0;
};

TDeviceState ScalesOf(const TMapping& M) {
  if (M.Mode == mmText) return {};
  return {static_cast<double>(M.ViewportExt.cx) / M.WindowExt.cx,
          static_cast<double>(M.ViewportExt.cy) / M.WindowExt.cy};
}

// A rectangle given by two corners, mapped to the device and normalised so Left <= Right.
TRect DeviceRect(const TCanvas& C, const TRect& R) {
  TPoint A = C.LPtoDP(R.TopLeft()), B = C.LPtoDP(R.BottomRight());
  return {std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
}

// The width of the pen on the device; 1 for the thin pens that draw pixel by pixel.
int DevicePenWidth(const TCanvas& C) {
  int W = C.Pen()->Width();
  if (W <= 1) return 1;
  TDeviceState S = ScalesOf(C.Mapping());
  return std::max(1, static_cast<int>(std::lround(W * std::fabs(S.ScaleX))));
}

QFont MakeFont(const TFontData& F, double ScaleY, QPaintDevice* Device) {
  QFont Q(QString::fromStdString(F.Name));
  Q.setBold(F.Style.Contains(fsBold));
  Q.setItalic(F.Style.Contains(fsItalic));
  Q.setUnderline(F.Style.Contains(fsUnderline));
  Q.setStrikeOut(F.Style.Contains(fsStrikeOut));
  if (F.Pitch == fpFixed) Q.setStyleHint(QFont::Monospace);
  // A negative height is the character height, which is Qt's pixel size; a positive one is the
  // whole cell (ascent + descent), so scale by the face's own proportions.
  double Px = std::fabs(F.Height * ScaleY);
  if (F.Height > 0) {
    QFont Probe = Q;
    Probe.setPixelSize(100);
    QFontMetricsF M(Probe, Device);
    if (M.height() > 0) Px = Px * 100.0 / M.height();
  }
  Q.setPixelSize(std::max(1, static_cast<int>(std::lround(Px))));
  return Q;
}

}  // namespace

// ---- primitives ---------------------------------------------------------------------------------

void TQtCanvas::DoPolyline(std::span<const TPoint> Points) {
  FImpl->FlushLines();
  QPainter* P = FImpl->Painter.get();
  if (!P || Pen()->Style() == psClear) return;
  TRop Rop = RopFor(Pen()->Mode(), FImpl->Raster);
  if (Rop.Skip) return;
  TPainterGuard Guard(*P);
  P->setCompositionMode(Rop.Mode);
  QColor PenColor = Rop.Color.value_or(ToQColor(Pen()->Color()));
  int W = DevicePenWidth(*this);

  std::vector<TPoint> Dev(Points.size());
  for (size_t i = 0; i < Points.size(); ++i) Dev[i] = LPtoDP(Points[i]);

  if (FImpl->Clipping()) {
    QPainterPath Line;
    Line.moveTo(Dev[0].X + 0.5, Dev[0].Y + 0.5);
    for (size_t i = 1; i < Dev.size(); ++i) Line.lineTo(Dev[i].X + 0.5, Dev[i].Y + 0.5);
    QPen QP(PenColor, W, Qt::SolidLine, W > 1 ? Qt::RoundCap : Qt::FlatCap,
            W > 1 ? Qt::RoundJoin : Qt::MiterJoin);
    std::span<const int> Dashes = DashPattern(Pen()->Style());
    if (W <= 1 && !Dashes.empty()) QP.setDashPattern(QList<qreal>(Dashes.begin(), Dashes.end()));
    StrokeShape(*P, &FImpl->ClipPath, Line, QP);
    return;
  }
  if (W > 1) {
    // Wide pens are solid with round ends and joins, as the device draws geometric pens. Qt's
    // stroker slows down sharply on long noisy paths, so the line goes in short overlapping
    // pieces; the round caps make the joins between pieces look like any other join.
    QPen QP(PenColor, W, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    P->setPen(QP);
    P->setBrush(Qt::NoBrush);
    if (Dev.size() == 2 && Dev[0] == Dev[1]) {
      // A line of no length with a wide pen is a dot of the pen's width.
      P->drawPoint(QPoint(Dev[0].X, Dev[0].Y));
      return;
    }
    constexpr size_t kPiece = 32;
    QPolygon Poly;
    for (size_t First = 0; First + 1 < Dev.size(); First += kPiece) {
      size_t Last = std::min(First + kPiece, Dev.size() - 1);
      Poly.clear();
      for (size_t i = First; i <= Last; ++i) Poly << QPoint(Dev[i].X, Dev[i].Y);
      P->drawPolyline(Poly);
    }
    return;
  }

  std::span<const int> Pattern = DashPattern(Pen()->Style());
  if (!FImpl->Raster) {
    // Vector output: true lines centred on the pixels they stand for.
    QPen QP(PenColor, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (!Pattern.empty()) QP.setDashPattern(QList<qreal>(Pattern.begin(), Pattern.end()));
    P->setPen(QP);
    P->setBrush(Qt::NoBrush);
    P->translate(0.5, 0.5);
    QPolygon Poly;
    for (TPoint D : Dev) Poly << QPoint(D.X, D.Y);
    P->drawPolyline(Poly);
    return;
  }

  // Raster output: step every pixel ourselves, as the device does.
  std::optional<QColor> Gaps;
  if (BackMode() == OPAQUE) Gaps = ToQColor(BackColor());
  StepThinPolyline(*P, Dev, Pattern, PenColor, Gaps, Idempotent(Pen()->Mode()),
                   PixelTarget(*P, FImpl->Image, Rop.Mode, PenColor));
}

void TQtCanvas::DoLineTo(TPoint From, TPoint To) {
  if (!CollectsLines()) {
    TCanvas::DoLineTo(From, To);
    return;
  }
  FImpl->StartPending(LPtoDP(From), Pen()->Data());
  FImpl->AppendPending(LPtoDP(To));
}

bool TQtCanvas::CollectsLines() const {
  // Only where one polyline draws exactly what separate lines do: one-pixel raster lines without
  // dashes (each LineTo call starts its dash pattern afresh), and without emulated clipping.
  const TPenData& PD = Pen()->Data();
  return FImpl->Batch && FImpl->Painter && FImpl->Raster && !FImpl->Clipping() && PD.Width <= 1 &&
         PD.Style != psClear && PD.Mode != pmNop && DashPattern(PD.Style).empty();
}

bool TQtCanvas::ThinsColumns() const {
  return CollectsLines() && Idempotent(Pen()->Mode()) && Mapping().Mode == mmText;
}

void TQtCanvas::PolylineTo(std::span<const TPoint> Points) {
  if (Points.empty()) return;
  if (!CollectsLines()) {
    for (TPoint P : Points) LineTo(P.X, P.Y);
    return;
  }
  TImpl& I = *FImpl;
  I.StartPending(LPtoDP(PenPos()), Pen()->Data());
  const bool Identity = Mapping().Mode == mmText;
  if (!I.ThinRuns) {
    for (TPoint P : Points) I.Pending.push_back(Identity ? P : LPtoDP(P));
  } else {
    // The open run works on a copy, so that its state stays in registers over the whole call.
    TColumnRun Run = I.Run;
    for (TPoint P : Points) {
      if (!Identity) P = LPtoDP(P);
      if (P.X == Run.X()) {
        Run.Add(P.Y);
      } else {
        Run.EmitTo(I.Pending, false);
        Run.Start(P);
      }
    }
    I.Run = Run;
  }
  SetPenPos(Points.back());
}

void PolylineTo(TCanvas& Canvas, std::span<const TPoint> Points) {
  if (auto* Q = dynamic_cast<TQtCanvas*>(&Canvas)) {
    Q->PolylineTo(Points);
    return;
  }
  for (TPoint P : Points) Canvas.LineTo(P.X, P.Y);
}

bool ThinsColumns(const TCanvas& Canvas) {
  auto* Q = dynamic_cast<const TQtCanvas*>(&Canvas);
  return Q && Q->ThinsColumns();
}

namespace {

// Applies brush and pen for a closed figure. Returns false when the pen mode draws nothing.
struct TFigureStyle {
  bool Fill = false;
  bool Outline = false;
  QBrush Brush;
  QBrush Background;  // the gaps of a hatch in opaque mode
  bool FillBackground = false;
  QPen Pen;
  TRop Rop;
};

TFigureStyle FigureStyle(const TCanvas& C, bool Raster) {
  TFigureStyle S;
  S.Rop = RopFor(C.Pen()->Mode(), Raster);
  const TBrushData& B = C.Brush()->Data();
  if (B.Style != bsClear) {
    S.Fill = true;
    QColor BC = S.Rop.Color.value_or(ToQColor(B.Color));
    S.Brush = QBrush(BC, HatchStyle(B.Style));
    if (IsHatch(B.Style) && C.BackMode() == OPAQUE) {
      S.FillBackground = true;
      S.Background = QBrush(ToQColor(C.BackColor()));
    }
  }
  if (C.Pen()->Style() != psClear) {
    S.Outline = true;
    QColor PC = S.Rop.Color.value_or(ToQColor(C.Pen()->Color()));
    int W = DevicePenWidth(C);
    S.Pen = QPen(PC, W > 1 ? W : 0, Qt::SolidLine, W > 1 ? Qt::RoundCap : Qt::FlatCap,
                 W > 1 ? Qt::RoundJoin : Qt::MiterJoin);
    std::span<const int> Pattern = DashPattern(C.Pen()->Style());
    if (W <= 1 && !Pattern.empty()) S.Pen.setDashPattern(QList<qreal>(Pattern.begin(), Pattern.end()));
  }
  return S;
}

// Paints a closed figure: the background of an opaque hatch, the brush, then the outline. Devices
// that clip get the native drawing; for the others the figure's path is clipped by hand.
template <class BuildFn, class DrawFn>
void PaintFigure(QPainter& P, const TFigureStyle& S, const QPainterPath* Clip, bool Filled, BuildFn Build,
                 DrawFn Draw) {
  if (Clip) {
    QPainterPath Shape = Build();
    if (Filled && S.FillBackground) FillShape(P, Clip, Shape, S.Background);
    if (Filled && S.Fill) FillShape(P, Clip, Shape, S.Brush);
    if (S.Outline) StrokeShape(P, Clip, Shape, S.Pen);
    return;
  }
  if (Filled && S.FillBackground) {
    P.setPen(Qt::NoPen);
    P.setBrush(S.Background);
    Draw();
  }
  P.setPen(S.Outline ? S.Pen : QPen(Qt::NoPen));
  P.setBrush(Filled && S.Fill ? S.Brush : QBrush(Qt::NoBrush));
  Draw();
}

}  // namespace

void TQtCanvas::DoPolygon(std::span<const TPoint> Points) {
  FImpl->FlushLines();
  QPainter* P = FImpl->Painter.get();
  if (!P) return;
  TFigureStyle S = FigureStyle(*this, FImpl->Raster);
  if (S.Rop.Skip) return;
  QPolygon Poly;
  Poly.reserve(static_cast<int>(Points.size()));
  for (TPoint Pt : Points) {
    TPoint D = LPtoDP(Pt);
    Poly << QPoint(D.X, D.Y);
  }
  {
    TPainterGuard Guard(*P);
    P->setCompositionMode(S.Rop.Mode);
    P->setPen(Qt::NoPen);
    if (FImpl->Clipping()) {
      QPainterPath Shape;
      Shape.setFillRule(Qt::OddEvenFill);
      Shape.addPolygon(Poly);
      Shape.closeSubpath();
      if (S.FillBackground) FillShape(*P, &FImpl->ClipPath, Shape, S.Background);
      if (S.Fill) FillShape(*P, &FImpl->ClipPath, Shape, S.Brush);
    } else {
      if (S.FillBackground) {
        P->setBrush(S.Background);
        P->drawPolygon(Poly, Qt::OddEvenFill);
      }
      if (S.Fill) {
        P->setBrush(S.Brush);
        P->drawPolygon(Poly, Qt::OddEvenFill);
      }
    }
  }
  if (!S.Outline) return;
  // The outline is the closed polyline, drawn with the same stepping as lines.
  std::vector<TPoint> Closed(Points.begin(), Points.end());
  Closed.push_back(Points.front());
  DoPolyline(Closed);
}

void TQtCanvas::DoRectangle(const TRect& R) {
  FImpl->FlushLines();
  QPainter* P = FImpl->Painter.get();
  if (!P) return;
  TFigureStyle S = FigureStyle(*this, FImpl->Raster);
  if (S.Rop.Skip) return;
  TRect D = DeviceRect(*this, R);
  int W = DevicePenWidth(*this);
  if (S.Outline && W > 1 && Pen()->Style() == psInsideFrame) {
    // An inside-frame pen keeps the whole outline within the rectangle.
    int Half = W / 2;
    D = {D.Left + Half, D.Top + Half, D.Right - (W - Half) + 1, D.Bottom - (W - Half) + 1};
  }
  if (D.IsEmpty()) return;
  TPainterGuard Guard(*P);
  P->setCompositionMode(S.Rop.Mode);
  // Without an outline the device fills one pixel less to the right and bottom; with a one-pixel
  // outline the fill stays inside it, so that xor modes do not touch the edge twice.
  QRect Fill = !S.Outline ? QRect(D.Left, D.Top, D.Width() - 1, D.Height() - 1)
               : W <= 1   ? QRect(D.Left + 1, D.Top + 1, D.Width() - 2, D.Height() - 2)
                          : QRect(D.Left, D.Top, D.Width(), D.Height());
  const QPainterPath* Clip = FImpl->Clipping() ? &FImpl->ClipPath : nullptr;
  if (Fill.width() > 0 && Fill.height() > 0) {
    QPainterPath Shape;
    if (Clip) Shape.addRect(Fill);
    if (S.FillBackground) Clip ? FillShape(*P, Clip, Shape, S.Background) : P->fillRect(Fill, S.Background);
    if (S.Fill) Clip ? FillShape(*P, Clip, Shape, S.Brush) : P->fillRect(Fill, S.Brush);
  }
  if (!S.Outline) return;
  if (W > 1) {
    QRectF Edge(D.Left + 0.5, D.Top + 0.5, D.Width() - 1, D.Height() - 1);
    if (Clip) {
      QPainterPath Line;
      Line.addRect(Edge);
      StrokeShape(*P, Clip, Line, S.Pen);
      return;
    }
    P->setPen(S.Pen);
    P->setBrush(Qt::NoBrush);
    P->drawRect(Edge);
    return;
  }
  // One-pixel outline: the four sides through the device's own line stepping.
  TMapping Saved = Mapping();
  SetMapping({});
  const TPoint Corners[5] = {{D.Left, D.Top},
                             {D.Right - 1, D.Top},
                             {D.Right - 1, D.Bottom - 1},
                             {D.Left, D.Bottom - 1},
                             {D.Left, D.Top}};
  if (D.Width() == 1 || D.Height() == 1) {
    // A degenerate rectangle is a single line, including its last pixel.
    const TPoint Line[2] = {{D.Left, D.Top},
                            {D.Right - 1 + (D.Height() == 1), D.Bottom - 1 + (D.Width() == 1)}};
    DoPolyline(Line);
  } else {
    DoPolyline(Corners);
  }
  SetMapping(Saved);
}

void TQtCanvas::DoRoundRect(const TRect& R, int CornerWidth, int CornerHeight) {
  FImpl->FlushLines();
  QPainter* P = FImpl->Painter.get();
  if (!P) return;
  TFigureStyle S = FigureStyle(*this, FImpl->Raster);
  if (S.Rop.Skip) return;
  TRect D = DeviceRect(*this, R);
  if (D.IsEmpty()) return;
  TDeviceState Sc = ScalesOf(Mapping());
  double RX = std::fabs(CornerWidth * Sc.ScaleX) / 2.0, RY = std::fabs(CornerHeight * Sc.ScaleY) / 2.0;
  QRectF Box(D.Left, D.Top, D.Width() - 1, D.Height() - 1);
  TPainterGuard Guard(*P);
  P->setCompositionMode(S.Rop.Mode);
  PaintFigure(
      *P, S, FImpl->Clipping() ? &FImpl->ClipPath : nullptr, true,
      [&] {
        QPainterPath Shape;
        Shape.addRoundedRect(Box, RX, RY);
        return Shape;
      },
      [&] { P->drawRoundedRect(Box, RX, RY); });
}

void TQtCanvas::DoEllipse(const TRect& R) {
  FImpl->FlushLines();
  QPainter* P = FImpl->Painter.get();
  if (!P) return;
  TFigureStyle S = FigureStyle(*this, FImpl->Raster);
  if (S.Rop.Skip) return;
  TRect D = DeviceRect(*this, R);
  if (D.IsEmpty()) return;
  QRect Box(D.Left, D.Top, D.Width() - 1, D.Height() - 1);
  TPainterGuard Guard(*P);
  P->setCompositionMode(S.Rop.Mode);
  PaintFigure(
      *P, S, FImpl->Clipping() ? &FImpl->ClipPath : nullptr, true,
      [&] {
        QPainterPath Shape;
        Shape.addEllipse(QRectF(Box));
        return Shape;
      },
      [&] { P->drawEllipse(Box); });
}

void TQtCanvas::DoArc(const TRect& R, TPoint Start, TPoint End, bool Pie) {
  FImpl->FlushLines();
  QPainter* P = FImpl->Painter.get();
  if (!P) return;
  TFigureStyle S = FigureStyle(*this, FImpl->Raster);
  if (S.Rop.Skip) return;
  TRect D = DeviceRect(*this, R);
  if (D.Width() < 2 || D.Height() < 2) return;
  QRectF Box(D.Left, D.Top, D.Width() - 1, D.Height() - 1);
  double CX = Box.center().x(), CY = Box.center().y();
  double A = Box.width() / 2.0, B = Box.height() / 2.0;
  TPoint S0 = LPtoDP(Start), E0 = LPtoDP(End);
  // Qt measures ellipse angles parametrically; the device takes the point where the ray towards
  // each radial point meets the ellipse, which has this parametric angle.
  auto Angle = [&](TPoint Q) {
    double Deg = std::atan2(-(Q.Y - CY) / B, (Q.X - CX) / A) * 180.0 / std::numbers::pi;
    return Deg < 0 ? Deg + 360.0 : Deg;
  };
  double StartDeg = Angle(S0), EndDeg = Angle(E0);
  double Span = std::fmod(EndDeg - StartDeg + 360.0, 360.0);
  if (Span <= 0) Span = 360.0;  // coinciding rays give the full ellipse
  int Start16 = static_cast<int>(std::lround(StartDeg * 16)),
      Span16 = static_cast<int>(std::lround(Span * 16));
  TPainterGuard Guard(*P);
  P->setCompositionMode(S.Rop.Mode);
  if (!Pie && !S.Outline) return;
  PaintFigure(
      *P, S, FImpl->Clipping() ? &FImpl->ClipPath : nullptr, Pie,
      [&] {
        QPainterPath Shape;
        if (Pie) {
          Shape.moveTo(Box.center());
          Shape.arcTo(Box, Start16 / 16.0, Span16 / 16.0);
          Shape.closeSubpath();
        } else {
          Shape.arcMoveTo(Box, Start16 / 16.0);
          Shape.arcTo(Box, Start16 / 16.0, Span16 / 16.0);
        }
        return Shape;
      },
      [&] { Pie ? P->drawPie(Box, Start16, Span16) : P->drawArc(Box, Start16, Span16); });
}

void TQtCanvas::DoTextOut(int X, int Y, const std::string& Text) {
  FImpl->FlushLines();
  QPainter* P = FImpl->Painter.get();
  if (!P) return;
  TDeviceState Sc = ScalesOf(Mapping());
  QFont F = MakeFont(Font()->Data(), Sc.ScaleY, FImpl->Device);
  QFontMetrics M(F, FImpl->Device);
  QString S = QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
  int W = M.horizontalAdvance(S), H = M.height();
  unsigned Align = TextAlign();
  int DX = 0;
  switch (Align & TA_HORZMASK) {
    case TA_CENTER:
      DX = -W / 2;
      break;
    case TA_RIGHT:
      DX = -W;
      break;
    default:
      break;
  }
  int Top = 0;  // the cell's top relative to the reference point
  switch (Align & TA_VERTMASK) {
    case TA_BASELINE:
      Top = -M.ascent();
      break;
    case TA_BOTTOM:
      Top = -H;
      break;
    default:
      break;
  }
  TPoint D = LPtoDP({X, Y});
  TPainterGuard Guard(*P);
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  P->translate(D.X, D.Y);
  if (int O = Font()->Orientation(); O % 3600 != 0) P->rotate(-O / 10.0);
  if (FImpl->Clipping()) {
    // The clip is in device units; the text is laid out in its own rotated frame.
    QPainterPath Clip = P->transform().inverted().map(FImpl->ClipPath);
    QPainterPath Cell, Glyphs;
    Cell.addRect(QRectF(DX, Top, W, H));
    if (BackMode() == OPAQUE) FillShape(*P, &Clip, Cell, ToQColor(BackColor()));
    if (Clip.contains(Cell.boundingRect())) {
      P->setFont(F);
      P->setPen(ToQColor(Font()->Color()));
      P->drawText(QPoint(DX, Top + M.ascent()), S);
    } else {
      Glyphs.addText(QPointF(DX, Top + M.ascent()), F, S);
      FillShape(*P, &Clip, Glyphs, ToQColor(Font()->Color()));
    }
    return;
  }
  if (BackMode() == OPAQUE) P->fillRect(QRect(DX, Top, W, H), ToQColor(BackColor()));
  P->setFont(F);
  P->setPen(ToQColor(Font()->Color()));
  P->drawText(QPoint(DX, Top + M.ascent()), S);
}

TSize TQtCanvas::DoTextExtent(const std::string& Text) {
  TDeviceState Sc = ScalesOf(Mapping());
  EnsureGuiApplication();
  QFont F = MakeFont(Font()->Data(), Sc.ScaleY, FImpl->Device);
  QFontMetrics M = FImpl->Device ? QFontMetrics(F, FImpl->Device) : QFontMetrics(F);
  QString S = QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
  int W = M.horizontalAdvance(S), H = M.height();
  // Back to logical units.
  return {static_cast<int>(std::lround(W / std::fabs(Sc.ScaleX))),
          static_cast<int>(std::lround(H / std::fabs(Sc.ScaleY)))};
}

void TQtCanvas::DoSetPixel(int X, int Y, TColor Color) {
  FImpl->FlushLines();
  QPainter* P = FImpl->Painter.get();
  if (!P) return;
  TPoint D = LPtoDP({X, Y});
  TPainterGuard Guard(*P);
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  P->fillRect(QRect(D.X, D.Y, 1, 1), ToQColor(Color));
}

TColor TQtCanvas::DoGetPixel(int X, int Y) {
  FImpl->FlushLines();
  if (!FImpl->Image) return clNone;
  TPoint D = LPtoDP({X, Y});
  if (D.X < 0 || D.Y < 0 || D.X >= FImpl->Image->width() || D.Y >= FImpl->Image->height()) return clNone;
  QRgb V = FImpl->Image->pixel(D.X, D.Y);
  return RGB(static_cast<uint8_t>(qRed(V)), static_cast<uint8_t>(qGreen(V)), static_cast<uint8_t>(qBlue(V)));
}

void TQtCanvas::DoFillRect(const TRect& R) {
  FImpl->FlushLines();
  QPainter* P = FImpl->Painter.get();
  if (!P || Brush()->Style() == bsClear) return;
  TRect D = DeviceRect(*this, R);
  if (D.IsEmpty()) return;
  QRect Q(D.Left, D.Top, D.Width(), D.Height());
  TPainterGuard Guard(*P);
  // Filling takes no pen mode: it copies the brush.
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  const TBrushData& B = Brush()->Data();
  QBrush Fill(ToQColor(B.Color), HatchStyle(B.Style));
  if (FImpl->Clipping()) {
    QPainterPath Shape;
    Shape.addRect(Q);
    if (IsHatch(B.Style) && BackMode() == OPAQUE)
      FillShape(*P, &FImpl->ClipPath, Shape, ToQColor(BackColor()));
    FillShape(*P, &FImpl->ClipPath, Shape, Fill);
    return;
  }
  if (IsHatch(B.Style) && BackMode() == OPAQUE) P->fillRect(Q, ToQColor(BackColor()));
  P->fillRect(Q, Fill);
}

void TQtCanvas::DoStretchDraw(const TRect& R, const TGraphic& Graphic) {
  FImpl->FlushLines();
  QPainter* P = FImpl->Painter.get();
  if (!P) return;
  if (auto* Bmp = dynamic_cast<const TBitmap*>(&Graphic)) {
    TRect D = DeviceRect(*this, R);
    if (D.IsEmpty()) return;
    TPainterGuard Guard(*P);
    P->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Drawn from the bitmap's own pixels; only a bitmap drawn onto itself needs a copy to read from.
    const QImage& Shown = Bmp->Impl().Visible(Bmp->Monochrome());
    QImage Own;
    if (static_cast<const QPaintDevice*>(&Shown) == FImpl->Device) Own = Shown.copy();
    const QImage& Image = Own.isNull() ? Shown : Own;
    QRectF Target(D.Left, D.Top, D.Width(), D.Height());
    if (FImpl->Clipping()) {
      // Only the part inside the clip's bounds is drawn (exact for rectangular clips).
      QRectF Shown = Target.intersected(FImpl->ClipPath.boundingRect());
      if (Shown.isEmpty()) return;
      double SX = Image.width() / Target.width(), SY = Image.height() / Target.height();
      QRectF Source((Shown.left() - Target.left()) * SX, (Shown.top() - Target.top()) * SY,
                    Shown.width() * SX, Shown.height() * SY);
      P->drawImage(Shown, Image, Source);
      return;
    }
    P->drawImage(Target, Image);
    return;
  }
  Graphic.Draw(*this, R);
}

void TQtCanvas::DoClipChanged() {
  FImpl->FlushLines();
  QPainter* P = FImpl->Painter.get();
  if (!P) return;
  const TClipRegion& C = ClipRegion();
  std::optional<QRegion> Region;
  if (C.Kind == TClipRegion::ckRect) {
    Region = QRegion(QRect(C.Rect.Left, C.Rect.Top, C.Rect.Width(), C.Rect.Height()));
  } else if (C.Kind == TClipRegion::ckPolygon) {
    QPolygon Poly;
    for (TPoint Pt : C.Points) Poly << QPoint(Pt.X, Pt.Y);
    Region = QRegion(Poly, Qt::OddEvenFill);
  }
  if (FImpl->DeviceClip) {
    const TRect& DC = *FImpl->DeviceClip;
    QRegion Outer(QRect(DC.Left, DC.Top, DC.Width(), DC.Height()));
    Region = Region ? Region->intersected(Outer) : Outer;
  }
  FImpl->HasClip = Region.has_value();
  FImpl->ClipPath = QPainterPath();
  if (Region) FImpl->ClipPath.addRegion(*Region);
  // Clip regions are in device units: set them with no transformation in force.
  P->resetTransform();
  if (Region && !FImpl->EmulateClip)
    P->setClipRegion(*Region);
  else
    P->setClipping(false);
}

void TQtCanvas::DoMappingChanged() {
  FImpl->FlushLines();
  // Coordinates are mapped to the device by each primitive itself (LPtoDP), so the painter keeps
  // an identity transformation and clip regions stay in device units.
}

}  // namespace vex

namespace vex {

TSize MeasureTextOnScreen(const TFontData& Font, const std::string& Text) {
  EnsureGuiApplication();
  // A 96-dpi image stands for the screen, whatever the offscreen platform reports.
  static QImage Reference = [] {
    QImage I(1, 1, QImage::Format_RGB32);
    I.setDotsPerMeterX(3780);
    I.setDotsPerMeterY(3780);
    return I;
  }();
  QFont F = MakeFont(Font, 1.0, &Reference);
  QFontMetrics M(F, &Reference);
  QString S = QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
  return {M.horizontalAdvance(S), M.height()};
}

}  // namespace vex
