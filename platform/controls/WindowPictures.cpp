/*
 * Renders a live widget into an image and, for whole windows, paints an imitation title bar and
 * border around it. Every picture starts in Grab; Framed adds the decoration where it is wanted,
 * and ToBitmap turns the result into the TBitmap handed to the caller. Forms are reached through
 * their existing widget, modal windows through QApplication's active modal widget, so nothing is
 * created or shown here.
 */
#include "platform/controls/WindowPictures.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "platform/controls/Forms.h"
#include "platform/controls/WidgetControl_p.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Bitmap_p.h"

namespace vex {

namespace {

std::unique_ptr<TBitmap> ToBitmap(const QImage& Image) {
  auto B = std::make_unique<TBitmap>(Image.width(), Image.height());
  QPainter P(&B->Impl().Image);
  P.drawImage(0, 0, Image);
  return B;
}

// A raised window frame of Border pixels with a caption bar of CaptionHeight pixels above the
// client picture, in the classic colours of the system scheme.
QImage Framed(const QImage& Client, const QString& Caption, int Border, int CaptionHeight, bool CloseBox) {
  // Client 200x100, Border 3 and CaptionHeight 19 give 206x125, with the client drawn at (3, 22).
  int W = Client.width() + 2 * Border, H = Client.height() + 2 * Border + CaptionHeight;
  QImage Out(W, H, QImage::Format_RGB32);
  QPainter P(&Out);
  P.fillRect(Out.rect(), ToQColor(clBtnFace));
  if (Border > 0) {
    auto Line = [&](TColor C, int X1, int Y1, int X2, int Y2) {
      P.setPen(ToQColor(C));
      P.drawLine(X1, Y1, X2, Y2);
    };
    // The two bevel rings take the outermost two pixels on each side; a Border of 3 leaves one
    // ring of button face inside them.
    Line(cl3DLight, 0, 0, W - 2, 0);
    Line(cl3DLight, 0, 0, 0, H - 2);
    Line(cl3DDkShadow, 0, H - 1, W - 1, H - 1);
    Line(cl3DDkShadow, W - 1, 0, W - 1, H - 1);
    Line(clBtnHighlight, 1, 1, W - 3, 1);
    Line(clBtnHighlight, 1, 1, 1, H - 3);
    Line(clBtnShadow, 1, H - 2, W - 2, H - 2);
    Line(clBtnShadow, W - 2, 1, W - 2, H - 2);
  }
  if (CaptionHeight > 0) {
    // One row less than CaptionHeight, so a line of button face stays between the bar and the
    // client.
    QRect Bar(Border, Border, W - 2 * Border, CaptionHeight - 1);
    QLinearGradient G(Bar.topLeft(), Bar.topRight());
    G.setColorAt(0, ToQColor(clActiveCaption));
    G.setColorAt(1, QColor(166, 202, 240));
    P.fillRect(Bar, G);
    QFont F = ToQFont(DefaultFormFontData());
    F.setBold(true);
    P.setFont(F);
    P.setPen(ToQColor(clCaptionText));
    int BoxSize = CaptionHeight - 5;
    // The right margin keeps a long caption clear of the close box: with CaptionHeight 19 the box
    // is 16 wide and the text ends 20 pixels before the bar does.
    QRect Text = Bar.adjusted(4, 0, CloseBox ? -(BoxSize + 6) : -4, 0);
    P.drawText(Text, Qt::AlignLeft | Qt::AlignVCenter, Caption);
    if (CloseBox) {
      QRect Box(Bar.right() - BoxSize - 1, Bar.top() + 2, BoxSize + 2, BoxSize);
      P.fillRect(Box, ToQColor(clBtnFace));
      P.setPen(ToQColor(clBtnHighlight));
      P.drawLine(Box.topLeft(), Box.topRight());
      P.drawLine(Box.topLeft(), Box.bottomLeft());
      P.setPen(ToQColor(cl3DDkShadow));
      P.drawLine(Box.bottomLeft(), Box.bottomRight());
      P.drawLine(Box.topRight(), Box.bottomRight());
      P.setPen(QPen(ToQColor(clBtnText), 1.5));
      QRect X = Box.adjusted(4, 3, -4, -3);
      P.setRenderHint(QPainter::Antialiasing);
      P.drawLine(X.topLeft(), X.bottomRight());
      P.drawLine(X.topRight(), X.bottomLeft());
      P.setRenderHint(QPainter::Antialiasing, false);
    }
  }
  P.drawImage(Border, Border + CaptionHeight, Client);
  return Out;
}

QImage Grab(QWidget* W) {
  return W->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

std::unique_ptr<TBitmap> ClientPicture(TCustomForm& Form) {
  QWidget* W = Form.ExistingWidget();
  // A form without a widget gives an empty bitmap, not nullptr, unlike ModalWindowPicture.
  if (!W) return std::make_unique<TBitmap>();
  return ToBitmap(Grab(W));
}

std::unique_ptr<TBitmap> WindowPicture(TCustomForm& Form) {
  QWidget* W = Form.ExistingWidget();
  if (!W) return std::make_unique<TBitmap>();
  bool CloseBox = Form.BorderIcons().Contains(biSystemMenu);
  return ToBitmap(
      Framed(Grab(W), ToQString(Form.Caption()), Form.FrameWidth(), Form.CaptionHeight(), CloseBox));
}

bool ModalWindowShown() {
  return QApplication::activeModalWidget() != nullptr;
}

std::unique_ptr<TBitmap> ModalWindowPicture() {
  QWidget* W = QApplication::activeModalWidget();
  if (!W) return nullptr;
  // A modal window is a plain Qt widget with no form to ask for its frame sizes, so they are
  // fixed: 6 pixels are added to the width and 25 to the height.
  return ToBitmap(Framed(Grab(W), W->windowTitle(), 3, 19, true));
}

// Since exec blocks its caller, this has to run from the dialog's own event loop, for example from
// a timer. Rejecting a dialog makes its exec return without acceptance; any other window gets a
// close request.
void CloseModalWindow() {
  QWidget* W = QApplication::activeModalWidget();
  if (auto* D = qobject_cast<QDialog*>(W))
    D->reject();
  else if (W)
    W->close();
}

}  // namespace vex
