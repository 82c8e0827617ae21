#include "platform/controls/Cursors.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <map>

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
  std::map<TCursor, QCursor> Custom;
  bool Overriding = false;  // an application override cursor is pushed

  // Every hosted widget that shows Index takes its current cursor again.
  void Refresh(TCursor Index) const {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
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
  auto It = FImpl->Custom.find(Index);
  if (It != FImpl->Custom.end()) return It->second;
  return QCursor(StandardShape(Index).value_or(Qt::ArrowCursor));
}

bool TScreen::HasCustomCursor(TCursor Index) const {
  return FImpl->Custom.count(Index) != 0;
}

void TScreen::SetCursor(TCursor Index, const TBitmap& Image, TPoint HotSpot, TColor TransparentColor) {
  CheckCursorImage(Image, HotSpot);
  EnsureGuiApplication();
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
  FImpl->Custom[Index] = QCursor(QPixmap::fromImage(Argb), HotSpot.X, HotSpot.Y);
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
  FImpl->Custom[Index] = QCursor(QPixmap::fromImage(Argb), HotSpot.X, HotSpot.Y);
  FImpl->Refresh(Index);
}

void TScreen::RemoveCursor(TCursor Index) {
  if (FImpl->Custom.erase(Index) == 0) return;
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
  return S && S->logicalDotsPerInchY() > 0 ? static_cast<int>(S->logicalDotsPerInchY() + 0.5) : 96;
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
