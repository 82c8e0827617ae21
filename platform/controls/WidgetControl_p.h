// Private to the platform layer: the object that ties a standard control to its widget, and the
// conversions the standard controls share.
#pragma once

#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QIcon>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QRect>
#include <QString>
#include <string>

#include "platform/controls/WidgetControl.h"

class QEvent;
class QImage;

namespace vex {

// Lives exactly as long as the control's widget (and is freed first): it passes the widget's
// mouse, keys and geometry to the control, and it is the receiver of every signal connection the
// control makes, so that no signal reaches a control after its widget has gone.
class TWidgetLink : public QObject {
 public:
  TWidgetLink(TWidgetControl* Control, QWidget* Widget, QWidget* MouseWidget);
  TWidgetControl* Control() const { return FControl; }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  bool Mouse(QEvent* Event);
  bool Key(QEvent* Event);
  TWidgetControl* FControl;
  QPointer<QWidget> FWidget;
  QPointer<QWidget> FMouseWidget;
};

// A group box drawn as the platform draws it: an etched frame whose top line runs through the
// middle of the caption, so that the children's places (from the box's top-left corner) leave the
// same room above the first of them as on the platform.
class TClassicGroupBox : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent* Event) override;
};

QString ToQString(const std::string& S);
std::string FromQString(const QString& S);
QColor ToQColor(TColor C);
TColor FromQColor(const QColor& C);
QRect ToQRect(const TRect& R);
// The Qt font that shows a platform font on a screen of 96 pixels per inch: "MS Sans Serif" is
// drawn with the metric-compatible Liberation Sans at the same character height.
QFont ToQFont(const TFontData& F);
// The platform font data of a Qt font (a font picked in Qt's font dialog).
TFontData FromQFont(const QFont& F, TColor Color);
// The colours of the platform's classic scheme (the system colours) as a Qt palette: the standard
// controls look like the charts' panels they sit beside.
QPalette ClassicPalette();
// The picture of a bitmap as Qt holds it.
const QImage& BitmapImage(const TBitmap& Bitmap);
// The icon of a glyph bitmap that holds Count images side by side (normal, disabled, clicked,
// down), where the colour of the bitmap's bottom-left pixel is transparent; Size takes one image's size. An
// empty bitmap gives no icon.
QIcon GlyphIcon(const TBitmap& Glyph, int Count, QSize& Size);

}  // namespace vex
