#include "platform/graphics/QtCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygon>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/classes/Properties.h"
#include "platform/graphics/Application.h"
#include "platform/graphics/Bitmap_p.h"
#include "platform/graphics/LineThinning_p.h"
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

// Whether the canvas draws smoothly with a pen in Mode: antialiasing asked for, on a raster device
// (vector devices have no pixels to blend), and a mode that paints over what is below. A blended
// edge pixel means nothing to the modes that combine with the device, so they stay aliased.
bool Smooth(const TCanvas& C, bool Raster, TPenMode Mode) {
  if (!C.Antialias() || !Raster) return false;
  TRop R = RopFor(Mode, true);
  return !R.Skip && R.Mode == QPainter::CompositionMode_SourceOver;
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
  if (Reduce && Pattern.empty()) lines::ReduceColumns(Dev);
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

// Restores the painter's state on every path out of a primitive. Raster engines get save and
// restore. The vector engines hand every state they are given to the document at once, and
// QSvgGenerator writes each one as a group of its own: restore would leave an empty group behind
// every primitive. There the pen, brush, composition mode, transformation and font are put back
// through the setters instead, which reach the engine only with the next drawing.
class TPainterGuard {
 public:
  explicit TPainterGuard(QPainter& P) : FP(P), FSaves(P.paintEngine() && P.paintEngine()->isExtended()) {
    if (FSaves) {
      FP.save();
      return;
    }
    FPen = FP.pen();
    FBrush = FP.brush();
    FMode = FP.compositionMode();
    FTransform = FP.worldTransform();
    FFont = FP.font();
  }
  ~TPainterGuard() {
    if (FSaves) {
      FP.restore();
    } else {
      FP.setPen(FPen);
      FP.setBrush(FBrush);
      if (FP.compositionMode() != FMode) FP.setCompositionMode(FMode);
      if (FP.worldTransform() != FTransform) FP.setWorldTransform(FTransform);
      if (FP.font() != FFont) FP.setFont(FFont);
    }
    ClearUpperVectorState();
  }
  TPainterGuard(const TPainterGuard&) = delete;
  TPainterGuard& operator=(const TPainterGuard&) = delete;

 private:
  QPainter& FP;
  bool FSaves;
  QPen FPen;
  QBrush FBrush;
  QPainter::CompositionMode FMode = QPainter::CompositionMode_SourceOver;
  QTransform FTransform;
  QFont FFont;
};

// Where a shape lies against the clip of a device that cannot clip by itself.
enum TClipFit { cfInside, cfCrossing, cfOutside };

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

struct TQtCanvas::TImpl {
  QPaintDevice* Device = nullptr;
  std::unique_ptr<QPainter> Painter;
  QImage* Image = nullptr;  // the device when it is an image, for reading pixels
  bool Raster = false;      // pixel-exact one-pixel lines
  std::optional<TRect> DeviceClip;
  // Devices that ignore clip regions (SVG) get the clip applied to the geometry instead.
  bool EmulateClip = false;
  bool HasClip = false;
  // The clip of vector devices, device units: the clip polygon itself (alternate rule) or its
  // rectangle, within the device clip. Raster devices clip to the pixels of its region instead.
  QPainterPath ClipPath;
  QRectF ClipBounds;        // of ClipPath
  bool ClipIsRect = false;  // ClipPath is ClipBounds
  bool Clipping() const { return EmulateClip && HasClip; }
  // Whether a shape within Bounds (device units, the pen's reach included) is inside, outside or
  // across the emulated clip. Without an emulated clip everything is inside.
  TClipFit Fit(const QRectF& Bounds) const {
    if (!Clipping()) return cfInside;
    if (!ClipBounds.intersects(Bounds)) return cfOutside;
    if (ClipBounds.contains(Bounds)) {
      if (ClipIsRect || ClipPath.contains(Bounds)) return cfInside;
    }
    return cfCrossing;
  }
  // For a shape within Bounds: nullptr when it is drawn as it is, the clip to cut it by when it
  // crosses the clip's edge. Outside tells that it is not drawn at all.
  const QPainterPath* ClipFor(const QRectF& Bounds, bool& Outside) const {
    const TClipFit F = Fit(Bounds);
    Outside = F == cfOutside;
    return F == cfCrossing ? &ClipPath : nullptr;
  }
  // LineTo calls held back as one polyline in device units, with the pen they were made with and
  // its width on the device then.
  std::optional<bool> BatchChoice;  // set by SetBatchLines; otherwise by the kind of device
  bool Batch = false;
  lines::TLineCollector Lines;
  int LinesWidth = 1;        // device pixels
  bool LinesSmooth = false;  // drawn antialiased, as vector devices draw them
  void FlushLines();
  // A solid or dashed line in device units on a vector device, clipped by geometry where the
  // device cannot clip: runs of segments inside the clip go to the device as one polyline, each
  // segment across its edge is cut by the clip, and the segments outside are left out.
  void VectorLine(std::vector<TPoint>& Dev, const QColor& Color, int Width, std::span<const int> Dashes);
};

void TQtCanvas::TImpl::FlushLines() {
  if (!Lines.Pending()) return;
  std::vector<TPoint>& Dev = Lines.Finish();
  if (Dev.size() < 2 || !Painter) return;
  TRop Rop = RopFor(Lines.Pen().Mode, Raster);
  QColor Color = Rop.Color.value_or(ToQColor(Lines.Pen().Color));
  TPainterGuard Guard(*Painter);
  Painter->setCompositionMode(Rop.Mode);
  if (!Raster || LinesSmooth) {
    if (LinesSmooth) Painter->setRenderHint(QPainter::Antialiasing, true);
    VectorLine(Dev, Color, LinesWidth, {});
    return;
  }
  // Only solid one-pixel pens are held back on raster devices (see CollectsLines); the points are
  // thinned already.
  StepThinPolyline(*Painter, Dev, {}, Color, std::nullopt, false,
                   PixelTarget(*Painter, Image, Rop.Mode, Color));
}

void TQtCanvas::TImpl::VectorLine(std::vector<TPoint>& Dev, const QColor& Color, int Width,
                                  std::span<const int> Dashes) {
  QPainter& P = *Painter;
  const bool Wide = Width > 1;
  QPen Pen(Color, Width, Qt::SolidLine, Wide ? Qt::RoundCap : Qt::FlatCap,
           Wide ? Qt::RoundJoin : Qt::MiterJoin);
  if (!Wide && !Dashes.empty()) Pen.setDashPattern(QList<qreal>(Dashes.begin(), Dashes.end()));
  // Lines stand for the pixels the raster device would set: a line of odd width is centred on its
  // pixels' centres, one of even width on the pixel edge that the raster device centres it on.
  const double Centre = Width % 2 == 1 ? 0.5 : 0.0;
  auto At = [Centre](TPoint D) { return QPointF(D.X + Centre, D.Y + Centre); };
  P.setPen(Pen);
  P.setBrush(Qt::NoBrush);
  if (Dev.size() == 2 && Dev[0] == Dev[1]) {
    // A line of no length with a wide pen is a dot of the pen's width; a thin one draws nothing.
    if (Wide && Fit(QRectF(At(Dev[0]), QSizeF()).adjusted(-Width, -Width, Width, Width)) != cfOutside)
      P.drawPoint(At(Dev[0]));
    return;
  }
  // Qt strokes long noisy wide lines slowly where it strokes them itself, so wide lines go to the
  // device in short overlapping pieces; their round ends make the joins between pieces look like
  // any other join.
  const qsizetype Piece = Wide ? 32 : std::numeric_limits<int>::max() / 2;
  // How far the stroke reaches beyond the points: half its width with round ends, the pen's width
  // at a mitred join of a thin line.
  const double Reach = Wide ? Width / 2.0 : 1.0;
  QPolygonF Run;
  // Smooth outlines of closed figures are joined all round, so that no corner shows two line ends.
  const bool Joined = P.testRenderHint(QPainter::Antialiasing);
  auto DrawRun = [&] {
    if (Joined && Run.size() > 3 && Run.size() <= Piece && Run.front() == Run.back()) {
      P.drawPolygon(Run.constData(), static_cast<int>(Run.size() - 1));
      Run.clear();
      return;
    }
    for (qsizetype First = 0; First + 1 < Run.size(); First += Piece) {
      qsizetype Count = std::min<qsizetype>(Piece + 1, Run.size() - First);
      P.drawPolyline(Run.constData() + First, static_cast<int>(Count));
    }
    Run.clear();
  };
  for (TPoint D : Dev) Run << At(D);
  switch (Fit(Run.boundingRect().adjusted(-Reach, -Reach, Reach, Reach))) {
    case cfInside:
      DrawRun();
      return;
    case cfOutside:
      return;
    case cfCrossing:
      break;
  }
  if (!Dashes.empty()) {
    // A dashed line keeps its pattern along the whole line, so it is cut as one shape.
    QPainterPath Line;
    Line.addPolygon(Run);
    StrokeShape(P, &ClipPath, Line, Pen);
    return;
  }
  Run.clear();
  for (size_t I = 1; I < Dev.size(); ++I) {
    QPointF A = At(Dev[I - 1]), B = At(Dev[I]);
    QRectF Bounds = QRectF(A, B).normalized().adjusted(-Reach, -Reach, Reach, Reach);
    switch (Fit(Bounds)) {
      case cfInside:
        if (Run.isEmpty()) Run << A;
        Run << B;
        break;
      case cfCrossing: {
        DrawRun();
        QPainterPath Segment;
        Segment.moveTo(A);
        Segment.lineTo(B);
        StrokeShape(P, &ClipPath, Segment, Pen);
        break;
      }
      case cfOutside:
        DrawRun();
        break;
    }
  }
  DrawRun();
}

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
  // Vector devices cannot be read back, so nothing can see a line held back there.
  FImpl->Batch =
      FImpl->BatchChoice.value_or(Type == QInternal::Widget || Type == QInternal::Image || !FImpl->Raster);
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

  std::span<const int> Pattern = DashPattern(Pen()->Style());
  // Smooth dashes have no gaps to paint: dashed lines in the opaque mode stay aliased.
  const bool Soft = Smooth(*this, FImpl->Raster, Pen()->Mode()) && (Pattern.empty() || BackMode() != OPAQUE);
  if (Soft) {
    // Drawn as on a vector device, antialiased; a dense solid line is thinned as collected lines
    // are, in device pixels whatever the mapping.
    P->setRenderHint(QPainter::Antialiasing, true);
    if (Pattern.empty()) lines::ReduceColumns(Dev);
  }
  if (!FImpl->Raster || FImpl->Clipping() || Soft) {
    // Vector output: true lines centred on the pixels they stand for.
    FImpl->VectorLine(Dev, PenColor, W, Pattern);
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

  // Raster output: step every pixel ourselves, as the device does.
  std::optional<QColor> Gaps;
  if (BackMode() == OPAQUE) Gaps = ToQColor(BackColor());
  StepThinPolyline(*P, Dev, Pattern, PenColor, Gaps, lines::Idempotent(Pen()->Mode()),
                   PixelTarget(*P, FImpl->Image, Rop.Mode, PenColor));
}

void TQtCanvas::DoLineTo(TPoint From, TPoint To) {
  if (!CollectsLines()) {
    TCanvas::DoLineTo(From, To);
    return;
  }
  HoldLinesFrom(LPtoDP(From));
  FImpl->Lines.Add(LPtoDP(To));
}

void TQtCanvas::HoldLinesFrom(TPoint DeviceStart) {
  TImpl& I = *FImpl;
  const TPenData& PD = Pen()->Data();
  if (I.Lines.Continues(DeviceStart, PD)) return;
  I.FlushLines();
  I.Lines.Start(DeviceStart, PD, ThinsLines());
  I.LinesWidth = DevicePenWidth(*this);
  I.LinesSmooth = Smooth(*this, I.Raster, PD.Mode);
}

bool TQtCanvas::CollectsLines() const {
  // Only where one polyline draws what separate lines do: lines without dashes (each LineTo call
  // starts its dash pattern afresh). On raster devices only one-pixel lines, without emulated
  // clipping: wide ones are stroked by Qt, whose pixels along a joined line differ from those of
  // separate pieces. On vector devices wide lines too: round ends and round joins cover the same;
  // and so on raster devices drawing smoothly, which stroke lines as vector devices do.
  const TPenData& PD = Pen()->Data();
  if (!FImpl->Batch || !FImpl->Painter || PD.Style == psClear || PD.Mode == pmNop ||
      !DashPattern(PD.Style).empty())
    return false;
  return !FImpl->Raster || Smooth(*this, true, PD.Mode) || (!FImpl->Clipping() && PD.Width <= 1);
}

bool TQtCanvas::ThinsLines() const {
  // On raster devices only where a pixel drawn twice looks as drawn once, in device pixels whatever
  // the mapping. Smooth lines on raster devices are stroked as on a vector device, where the points
  // of a column cover one strip of it, which the thinned points cover as well; the strip is one of
  // the bitmap's own pixel columns whatever the mapping, so a scaled picture is thinned too (a
  // bitmap of twice the pixels would otherwise stroke every point of a dense line, many times
  // slower). Vector devices keep the exact path of a picture drawn scaled: their device
  // units are no pixels a reader sees.
  if (FImpl->Raster) return Smooth(*this, true, Pen()->Mode()) || lines::Idempotent(Pen()->Mode());
  return Mapping().Mode == mmText;
}

bool TQtCanvas::ThinsColumns() const {
  // Logical columns thinned by the caller are device columns, or parts of one, once mapped: for
  // smooth lines on raster devices, which thin again in device pixels, the caller's thinning keeps
  // what the device keeps. The aliased device promises exact pixels, which holds for logical
  // pixels that are device pixels only.
  if (!CollectsLines() || !ThinsLines()) return false;
  return Mapping().Mode == mmText || (FImpl->Raster && Smooth(*this, true, Pen()->Mode()));
}

void TQtCanvas::PolylineTo(std::span<const TPoint> Points) {
  if (Points.empty()) return;
  if (!CollectsLines()) {
    TCanvas::PolylineTo(Points);
    return;
  }
  HoldLinesFrom(LPtoDP(PenPos()));
  if (Mapping().Mode == mmText)
    FImpl->Lines.AddAll(Points, [](TPoint P) { return P; });
  else
    FImpl->Lines.AddAll(Points, [this](TPoint P) { return LPtoDP(P); });
  SetPenPos(Points.back());
}

namespace {

// The box Qt draws an ellipse, arc, pie or rounded rectangle in for the device rectangle D, which
// excludes its right and bottom edge. Aliased, Qt sets the pixels on its edges; smooth, its outline
// runs through those pixels' centres.
QRectF SmoothBox(const TRect& D, bool Soft) {
  const double Centre = Soft ? 0.5 : 0.0;
  return QRectF(D.Left + Centre, D.Top + Centre, D.Width() - 1, D.Height() - 1);
}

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
  // A smooth fill runs through the pixel centres, where its smooth outline runs.
  const bool Soft = Smooth(*this, FImpl->Raster, Pen()->Mode());
  const double Centre = Soft ? 0.5 : 0.0;
  // Aliased fills keep Qt's integer polygon, whose pixels are the platform's.
  QPolygon Poly;
  QPolygonF SoftPoly;
  Poly.reserve(static_cast<int>(Points.size()));
  for (TPoint Pt : Points) {
    TPoint D = LPtoDP(Pt);
    Poly << QPoint(D.X, D.Y);
    if (Soft) SoftPoly << QPointF(D.X + Centre, D.Y + Centre);
  }
  {
    TPainterGuard Guard(*P);
    P->setCompositionMode(S.Rop.Mode);
    P->setRenderHint(QPainter::Antialiasing, Soft);
    P->setPen(Qt::NoPen);
    bool Outside = false;
    QPolygonF Area = Soft ? SoftPoly : QPolygonF(Poly);
    const QPainterPath* Clip = FImpl->ClipFor(Area.boundingRect(), Outside);
    if (Outside) {
      // Only the outline may still reach into the clip.
    } else if (Clip) {
      QPainterPath Shape;
      Shape.setFillRule(Qt::OddEvenFill);
      Shape.addPolygon(Area);
      Shape.closeSubpath();
      if (S.FillBackground) FillShape(*P, Clip, Shape, S.Background);
      if (S.Fill) FillShape(*P, Clip, Shape, S.Brush);
    } else {
      if (S.FillBackground) {
        P->setBrush(S.Background);
        Soft ? P->drawPolygon(SoftPoly, Qt::OddEvenFill) : P->drawPolygon(Poly, Qt::OddEvenFill);
      }
      if (S.Fill) {
        P->setBrush(S.Brush);
        Soft ? P->drawPolygon(SoftPoly, Qt::OddEvenFill) : P->drawPolygon(Poly, Qt::OddEvenFill);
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
  bool Outside = false;
  // A one-pixel outline stays within the rectangle; a wide one reaches out by half its width.
  const double Reach = S.Outline && W > 1 ? W / 2.0 : 0.0;
  const QPainterPath* Clip = FImpl->ClipFor(
      QRectF(D.Left, D.Top, D.Width(), D.Height()).adjusted(-Reach, -Reach, Reach, Reach), Outside);
  if (Outside) return;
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
  const bool Soft = Smooth(*this, FImpl->Raster, Pen()->Mode());
  QRectF Box = SmoothBox(D, Soft);
  bool Outside = false;
  const double Reach = S.Outline ? std::max(S.Pen.widthF(), 1.0) / 2 : 0.0;
  const QPainterPath* Clip = FImpl->ClipFor(QRectF(Box).adjusted(-Reach, -Reach, Reach, Reach), Outside);
  if (Outside) return;
  TPainterGuard Guard(*P);
  P->setCompositionMode(S.Rop.Mode);
  P->setRenderHint(QPainter::Antialiasing, Soft);
  PaintFigure(
      *P, S, Clip, true,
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
  const bool Soft = Smooth(*this, FImpl->Raster, Pen()->Mode());
  QRectF Box = SmoothBox(D, Soft);
  bool Outside = false;
  const double Reach = S.Outline ? std::max(S.Pen.widthF(), 1.0) / 2 : 0.0;
  const QPainterPath* Clip = FImpl->ClipFor(QRectF(Box).adjusted(-Reach, -Reach, Reach, Reach), Outside);
  if (Outside) return;
  TPainterGuard Guard(*P);
  P->setCompositionMode(S.Rop.Mode);
  P->setRenderHint(QPainter::Antialiasing, Soft);
  PaintFigure(
      *P, S, Clip, true,
      [&] {
        QPainterPath Shape;
        Shape.addEllipse(Box);
        return Shape;
      },
      [&] { Soft ? P->drawEllipse(Box) : P->drawEllipse(Box.toRect()); });
}

void TQtCanvas::DoArc(const TRect& R, TPoint Start, TPoint End, bool Pie) {
  FImpl->FlushLines();
  QPainter* P = FImpl->Painter.get();
  if (!P) return;
  TFigureStyle S = FigureStyle(*this, FImpl->Raster);
  if (S.Rop.Skip) return;
  TRect D = DeviceRect(*this, R);
  if (D.Width() < 2 || D.Height() < 2) return;
  const bool Soft = Smooth(*this, FImpl->Raster, Pen()->Mode());
  QRectF Box = SmoothBox(D, Soft);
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
  bool Outside = false;
  const double Reach = S.Outline ? std::max(S.Pen.widthF(), 1.0) / 2 : 0.0;
  const QPainterPath* Clip = FImpl->ClipFor(QRectF(Box).adjusted(-Reach, -Reach, Reach, Reach), Outside);
  if (Outside) return;
  TPainterGuard Guard(*P);
  P->setCompositionMode(S.Rop.Mode);
  P->setRenderHint(QPainter::Antialiasing, Soft);
  if (!Pie && !S.Outline) return;
  PaintFigure(
      *P, S, Clip, Pie,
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
  bool Outside = false;
  const QPainterPath* DeviceClip = FImpl->ClipFor(P->transform().mapRect(QRectF(DX, Top, W, H)), Outside);
  if (Outside) return;
  if (DeviceClip) {
    // The clip is in device units; the text is laid out in its own rotated frame.
    QPainterPath Clip = P->transform().inverted().map(*DeviceClip);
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
  bool Outside = false;
  if (const QPainterPath* Clip = FImpl->ClipFor(QRectF(Q), Outside)) {
    QPainterPath Shape;
    Shape.addRect(Q);
    if (IsHatch(B.Style) && BackMode() == OPAQUE) FillShape(*P, Clip, Shape, ToQColor(BackColor()));
    FillShape(*P, Clip, Shape, Fill);
    return;
  }
  if (Outside) return;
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
    bool Outside = false;
    if (FImpl->ClipFor(Target, Outside)) {
      // Only the part inside the clip's bounds is drawn (exact for rectangular clips).
      QRectF Part = Target.intersected(FImpl->ClipBounds);
      if (Part.isEmpty()) return;
      double SX = Image.width() / Target.width(), SY = Image.height() / Target.height();
      QRectF Source((Part.left() - Target.left()) * SX, (Part.top() - Target.top()) * SY, Part.width() * SX,
                    Part.height() * SY);
      P->drawImage(Part, Image, Source);
      return;
    }
    if (Outside) return;
    P->drawImage(Target, Image);
    return;
  }
  Graphic.Draw(*this, R);
}

void TQtCanvas::DoClipChanged() {
  FImpl->FlushLines();
  QPainter* P = FImpl->Painter.get();
  if (!P) return;
  TImpl& I = *FImpl;
  const TClipRegion& C = ClipRegion();
  const std::optional<TRect>& DC = I.DeviceClip;
  I.HasClip = C.Kind != TClipRegion::ckNone || DC;
  I.ClipPath = QPainterPath();
  I.ClipIsRect = false;
  // Clip regions are in device units: set them with no transformation in force.
  P->resetTransform();
  if (I.Raster) {
    // The pixels of the region, exactly as the platform's device clips.
    std::optional<QRegion> Region;
    if (C.Kind == TClipRegion::ckRect) {
      Region = QRegion(QRect(C.Rect.Left, C.Rect.Top, C.Rect.Width(), C.Rect.Height()));
    } else if (C.Kind == TClipRegion::ckPolygon) {
      QPolygon Poly;
      for (TPoint Pt : C.Points) Poly << QPoint(Pt.X, Pt.Y);
      Region = QRegion(Poly, Qt::OddEvenFill);
    }
    if (DC) {
      QRegion Outer(QRect(DC->Left, DC->Top, DC->Width(), DC->Height()));
      Region = Region ? Region->intersected(Outer) : Outer;
    }
    if (Region) {
      I.ClipPath.addRegion(*Region);
      I.ClipIsRect = Region->rectCount() <= 1;
    }
    I.ClipBounds = I.ClipPath.boundingRect();
    if (Region && !I.EmulateClip)
      P->setClipRegion(*Region);
    else
      P->setClipping(false);
    return;
  }
  // Vector devices clip to the geometry itself: the polygon, or the rectangle, within the device
  // clip. A region would be a path of one rectangle per scan line, which every shape crossing it
  // would be cut by.
  auto RectOf = [](const TRect& R) {
    return QRectF(R.Left, R.Top, std::max(0, R.Width()), std::max(0, R.Height()));
  };
  if (C.Kind == TClipRegion::ckRect) {
    I.ClipBounds = RectOf(C.Rect);
    I.ClipIsRect = true;
  } else if (C.Kind == TClipRegion::ckPolygon) {
    QPolygonF Poly;
    for (TPoint Pt : C.Points) Poly << QPointF(Pt.X, Pt.Y);
    I.ClipPath.setFillRule(Qt::OddEvenFill);
    I.ClipPath.addPolygon(Poly);
    I.ClipPath.closeSubpath();
  }
  if (DC) {
    if (C.Kind == TClipRegion::ckPolygon) {
      QPainterPath Outer;
      Outer.addRect(RectOf(*DC));
      I.ClipPath = I.ClipPath.intersected(Outer);
    } else {
      I.ClipBounds = C.Kind == TClipRegion::ckRect ? I.ClipBounds.intersected(RectOf(*DC)) : RectOf(*DC);
      I.ClipIsRect = true;
    }
  }
  if (I.ClipIsRect)
    I.ClipPath.addRect(I.ClipBounds);
  else
    I.ClipBounds = I.ClipPath.boundingRect();
  if (I.HasClip && !I.EmulateClip)
    P->setClipPath(I.ClipPath);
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
