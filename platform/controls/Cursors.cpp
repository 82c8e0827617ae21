#include "platform/controls/Cursors.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

#include "platform/controls/Cursors_p.h"
#include "platform/graphics/Application.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Bitmap_p.h"

namespace vex {

namespace {

// The widget property that holds the cursor number a widget shows.
constexpr char kCursorProperty[] = "vexCursor";

std::optional<Qt::CursorShape> StandardShape(TCursor Index) {
  switch (Index) {
    case crDefault:
      return Qt::ArrowCursor;
    case crNone:
      return Qt::BlankCursor;
    case crArrow:
      return Qt::ArrowCursor;
    case crCross:
      return Qt::CrossCursor;
    case crIBeam:
      return Qt::IBeamCursor;
    case crSizeNESW:
      return Qt::SizeBDiagCursor;
    case crSizeNS:
      return Qt::SizeVerCursor;
    case crSizeNWSE:
      return Qt::SizeFDiagCursor;
    case crSizeWE:
      return Qt::SizeHorCursor;
    case crUpArrow:
      return Qt::UpArrowCursor;
    case crHourGlass:
      return Qt::WaitCursor;
    case crDrag:
      return Qt::DragMoveCursor;
    case crNoDrop:
      return Qt::ForbiddenCursor;
    case crHSplit:
      return Qt::SplitHCursor;
    case crVSplit:
      return Qt::SplitVCursor;
    case crMultiDrag:
      return Qt::DragCopyCursor;
    case crSQLWait:
      return Qt::WaitCursor;
    case crNo:
      return Qt::ForbiddenCursor;
    case crAppStart:
      return Qt::BusyCursor;
    case crHelp:
      return Qt::WhatsThisCursor;
    case crHandPoint:
      return Qt::PointingHandCursor;
    case crSizeAll:
      return Qt::SizeAllCursor;
    default:
      return std::nullopt;
  }
}

void CheckCursorImage(const TBitmap& Image, TPoint HotSpot) {
  if (Image.Empty()) throw EInvalidGraphic("A cursor needs an image of at least one pixel");
  if (HotSpot.X < 0 || HotSpot.Y < 0 || HotSpot.X >= Image.Width() || HotSpot.Y >= Image.Height())
    throw EInvalidGraphic(FmtStr(
        "The cursor hot spot (%d, %d) lies outside its %d x %d image",
        {IntToStr(HotSpot.X), IntToStr(HotSpot.Y), IntToStr(Image.Width()), IntToStr(Image.Height())}));
}

// A checked image as a window-system cursor; pixels of TransparentColor (unless clNone) vanish.
// GUI thread only: the cursor holds a pixmap.
QCursor CursorFromImage(const TBitmap& Image, TPoint HotSpot, TColor TransparentColor) {
  QImage Argb = Image.Impl().Current().convertToFormat(QImage::Format_ARGB32);
  if (TransparentColor != clNone) {
    auto Key = static_cast<uint32_t>(ColorToRGB(TransparentColor));
    QRgb See = qRgb(GetRValue(Key), GetGValue(Key), GetBValue(Key));
    for (int Y = 0; Y < Argb.height(); ++Y) {
      auto* Line = reinterpret_cast<QRgb*>(Argb.scanLine(Y));
      for (int X = 0; X < Argb.width(); ++X)
        if ((Line[X] & 0xFFFFFF) == (See & 0xFFFFFF)) Line[X] = 0;
    }
  }
  return QCursor(QPixmap::fromImage(Argb), HotSpot.X, HotSpot.Y);
}

// Whether the calling thread is the one the application object lives in. Without an application
// object there is no GUI thread yet, and no widget either.
bool OnGuiThread() {
  QCoreApplication* App = QCoreApplication::instance();
  return App && QThread::currentThread() == App->thread();
}

}  // namespace

TIdentMap& CursorIdents() {
  // crSizeAll comes before its alias so that the value reads back under the current name.
  static TIdentMap Map{
      {crDefault, "crDefault"},     {crNone, "crNone"},
      {crArrow, "crArrow"},         {crCross, "crCross"},
      {crIBeam, "crIBeam"},         {crSizeAll, "crSizeAll"},
      {crSize, "crSize"},           {crSizeNESW, "crSizeNESW"},
      {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},
      {crSizeWE, "crSizeWE"},       {crUpArrow, "crUpArrow"},
      {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
      {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},
      {crVSplit, "crVSplit"},       {crMultiDrag, "crMultiDrag"},
      {crSQLWait, "crSQLWait"},     {crNo, "crNo"},
      {crAppStart, "crAppStart"},   {crHelp, "crHelp"},
      {crHandPoint, "crHandPoint"},
  };
  return Map;
}

std::optional<std::string_view> CursorToIdent(TCursor Cursor) {
  return CursorIdents().ToIdent(Cursor);
}

std::optional<TCursor> IdentToCursor(std::string_view Ident) {
  std::optional<int64_t> V = CursorIdents().ToInt(Ident);
  if (!V) return std::nullopt;
  return static_cast<TCursor>(*V);
}

struct TScreen::TImpl {
  // A cursor registered with a painter and not drawn yet.
  struct TPending {
    TCursorPainter Paint;
    TColor TransparentColor = clNone;
    uint64_t Generation = 0;  // tells a later registration under the same number from this one
  };

  // Guards Custom, Pending and NextGeneration: charts register their cursors from whichever thread
  // creates them, while the GUI thread reads the table.
  mutable std::mutex Lock;
  std::map<TCursor, QCursor> Custom;
  std::map<TCursor, TPending> Pending;
  uint64_t NextGeneration = 0;
  bool Overriding = false;  // an application override cursor is pushed; GUI thread only

  // The custom cursor under Index, drawing a pending one first when called on the GUI thread.
  std::optional<QCursor> Find(TCursor Index) {
    TPending Job;
    {
      std::lock_guard<std::mutex> Hold(Lock);
      if (auto It = Custom.find(Index); It != Custom.end()) return It->second;
      auto It = Pending.find(Index);
      if (It == Pending.end() || !OnGuiThread()) return std::nullopt;
      Job = It->second;
    }
    // Painted without the lock: the painter may use anything, the screen included.
    QCursor Made(Qt::ArrowCursor);
    TBitmap Image;
    TPoint HotSpot = Job.Paint(Image);
    if (!Image.Empty() && HotSpot.X >= 0 && HotSpot.Y >= 0 && HotSpot.X < Image.Width() &&
        HotSpot.Y < Image.Height())
      Made = CursorFromImage(Image, HotSpot, Job.TransparentColor);
    std::lock_guard<std::mutex> Hold(Lock);
    auto It = Pending.find(Index);
    // Replaced or removed while it was painted: the newer state wins.
    if (It == Pending.end() || It->second.Generation != Job.Generation) {
      if (auto C = Custom.find(Index); C != Custom.end()) return C->second;
      return std::nullopt;
    }
    Pending.erase(It);
    Custom[Index] = Made;
    return Made;
  }

  // Every hosted widget that shows Index takes its current cursor again. Widgets live on the GUI
  // thread: from any other thread the refresh is handed to it.
  void Refresh(TCursor Index) {
    QCoreApplication* App = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(App)) return;
    if (!OnGuiThread()) {
      QMetaObject::invokeMethod(
          App, [this, Index] { Refresh(Index); }, Qt::QueuedConnection);
      return;
    }
    for (QWidget* W : QApplication::allWidgets()) {
      QVariant V = W->property(kCursorProperty);
      if (V.isValid() && V.toInt() == Index) ApplyCursor(W, Index);
    }
  }
};

TScreen::TScreen() : FImpl(std::make_unique<TImpl>()) {}
TScreen::~TScreen() = default;

QCursor TScreen::Cursors(TCursor Index) const {
  EnsureGuiApplication();
  if (std::optional<QCursor> C = FImpl->Find(Index)) return *C;
  return QCursor(StandardShape(Index).value_or(Qt::ArrowCursor));
}

bool TScreen::HasCustomCursor(TCursor Index) const {
  std::lock_guard<std::mutex> Hold(FImpl->Lock);
  return FImpl->Custom.count(Index) != 0 || FImpl->Pending.count(Index) != 0;
}

void TScreen::RegisterCursor(TCursor Index, TCursorPainter Paint, TColor TransparentColor) {
  {
    std::lock_guard<std::mutex> Hold(FImpl->Lock);
    FImpl->Custom.erase(Index);
    FImpl->Pending[Index] = {std::move(Paint), TransparentColor, ++FImpl->NextGeneration};
  }
  FImpl->Refresh(Index);
}

void TScreen::SetCursor(TCursor Index, const TBitmap& Image, TPoint HotSpot, TColor TransparentColor) {
  CheckCursorImage(Image, HotSpot);
  EnsureGuiApplication();
  QCursor Made = CursorFromImage(Image, HotSpot, TransparentColor);
  {
    std::lock_guard<std::mutex> Hold(FImpl->Lock);
    FImpl->Pending.erase(Index);
    FImpl->Custom[Index] = Made;
  }
  FImpl->Refresh(Index);
}

void TScreen::SetCursor(TCursor Index, const TBitmap& Image, const TBitmap& Mask, TPoint HotSpot) {
  CheckCursorImage(Image, HotSpot);
  if (Mask.Width() != Image.Width() || Mask.Height() != Image.Height())
    throw EInvalidGraphic(FmtStr("The cursor mask is %d x %d but its image is %d x %d",
                                 {IntToStr(Mask.Width()), IntToStr(Mask.Height()), IntToStr(Image.Width()),
                                  IntToStr(Image.Height())}));
  EnsureGuiApplication();
  QImage Argb = Image.Impl().Current().convertToFormat(QImage::Format_ARGB32);
  for (int Y = 0; Y < Argb.height(); ++Y) {
    auto* Line = reinterpret_cast<QRgb*>(Argb.scanLine(Y));
    for (int X = 0; X < Argb.width(); ++X)
      if (qGray(Mask.Impl().Current().pixel(X, Y)) >= 128) Line[X] = 0;
  }
  QCursor Made(QPixmap::fromImage(Argb), HotSpot.X, HotSpot.Y);
  {
    std::lock_guard<std::mutex> Hold(FImpl->Lock);
    FImpl->Pending.erase(Index);
    FImpl->Custom[Index] = Made;
  }
  FImpl->Refresh(Index);
}

void TScreen::RemoveCursor(TCursor Index) {
  {
    std::lock_guard<std::mutex> Hold(FImpl->Lock);
    size_t Gone = FImpl->Custom.erase(Index) + FImpl->Pending.erase(Index);
    if (Gone == 0) return;
  }
  FImpl->Refresh(Index);
}

void TScreen::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  EnsureGuiApplication();
  FCursor = Value;
  if (Value == crDefault) {
    if (FImpl->Overriding) QGuiApplication::restoreOverrideCursor();
    FImpl->Overriding = false;
  } else if (FImpl->Overriding) {
    QGuiApplication::changeOverrideCursor(Cursors(Value));
  } else {
    QGuiApplication::setOverrideCursor(Cursors(Value));
    FImpl->Overriding = true;
  }
}

int TScreen::Width() const {
  EnsureGuiApplication();
  QScreen* S = QGuiApplication::primaryScreen();
  return S ? S->geometry().width() : 0;
}

int TScreen::Height() const {
  EnsureGuiApplication();
  QScreen* S = QGuiApplication::primaryScreen();
  return S ? S->geometry().height() : 0;
}

int TScreen::PixelsPerInch() const {
  EnsureGuiApplication();
  QScreen* S = QGuiApplication::primaryScreen();
  // Without a screen the drawing code still needs a resolution: the usual 96.
  return S && S->logicalDotsPerInchY() > 0 ? static_cast<int>(std::lround(S->logicalDotsPerInchY())) : 96;
}

TPoint TScreen::CursorPos() const {
  EnsureGuiApplication();
  QPoint P = QCursor::pos();
  return {P.x(), P.y()};
}

TScreen& Screen() {
  static TScreen Instance;
  return Instance;
}

void ApplyCursor(QWidget* Widget, TCursor Cursor) {
  Widget->setProperty(kCursorProperty, Cursor);
  // The default cursor means "no cursor of its own": the widget shows whatever its parent shows.
  if (Cursor == crDefault)
    Widget->unsetCursor();
  else
    Widget->setCursor(Screen().Cursors(Cursor));
}

}  // namespace vex
