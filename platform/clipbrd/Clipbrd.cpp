/*
 * Puts pictures and raw document bytes on the system clipboard through Qt and reads them back.
 * Bitmaps travel as an image, the other formats as bytes under the MIME type that RawDataMime
 * picks, and a format without one is refused before the clipboard is touched. TClipboard keeps no
 * copy of its own, so a query sees what the clipboard holds at that moment, whichever program put
 * it there.
 */
#include "platform/clipbrd/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/graphics/Application.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Bitmap_p.h"

namespace vex {

namespace {

QClipboard& System() {
  // Qt's clipboard belongs to the application object, which therefore has to exist before it is
  // asked for.
  EnsureGuiApplication();
  return *QGuiApplication::clipboard();
}

// The MIME type that holds a format of raw bytes, or nullptr for any other format.
const char* RawDataMime(int Format) {
  switch (Format) {
    case CF_METAFILEPICT:
      return "image/x-wmf";
    case CF_ENHMETAFILE:
      return "image/x-emf";
    case CF_PNG:
      return "image/png";
    case CF_SVG:
      return "image/svg+xml";
    case CF_PDF:
      return "application/pdf";
    default:
      return nullptr;
  }
}

[[noreturn]] void Unsupported(int Format, const char* What) {
  throw EClipboard(FmtStr("Clipboard format %d is not supported %s", {IntToStr(Format), What}));
}

}  // namespace

void TClipboard::Assign(const TBitmap& Bitmap) {
  if (Bitmap.Empty()) throw EClipboard("An empty bitmap cannot be put on the clipboard");
  auto* Data = new QMimeData();
  Data->setImageData(Bitmap.Impl().Visible(Bitmap.Monochrome()));
  System().setMimeData(Data);  // the clipboard takes it over
}

bool TClipboard::HasFormat(int Format) const {
  const QMimeData* Data = System().mimeData();
  if (!Data) return false;
  if (Format == CF_BITMAP) return Data->hasImage();
  const char* Mime = RawDataMime(Format);
  return Mime && Data->hasFormat(Mime);
}

void TClipboard::GetBitmap(TBitmap& Dest) const {
  const QMimeData* Data = System().mimeData();
  // The image stays null both when there is no picture and when it cannot be converted, so one
  // test covers both before Dest is touched.
  QImage Image;
  if (Data && Data->hasImage()) Image = qvariant_cast<QImage>(Data->imageData());
  if (Image.isNull()) throw EClipboard("The clipboard holds no picture");
  TBitmap Copy(Image.width(), Image.height());
  // RGB32 has no alpha channel, so transparency in the picture is dropped here.
  Copy.Impl().Image = Image.convertToFormat(QImage::Format_RGB32);
  Dest.Assign(&Copy);
}

void TClipboard::Clear() {
  System().clear();
}

void TClipboard::SetFormatData(int Format, const std::vector<uint8_t>& Bytes) {
  const char* Mime = RawDataMime(Format);
  // Unsupported throws and does not return, so Mime is not null below.
  if (!Mime) Unsupported(Format, "for raw data (use Assign for bitmaps)");
  if (Bytes.empty()) throw EClipboard("Empty data cannot be put on the clipboard");
  auto* Data = new QMimeData();
  Data->setData(
      Mime, QByteArray(reinterpret_cast<const char*>(Bytes.data()), static_cast<qsizetype>(Bytes.size())));
  System().setMimeData(Data);
}

std::vector<uint8_t> TClipboard::GetFormatData(int Format) const {
  const char* Mime = RawDataMime(Format);
  if (!Mime) Unsupported(Format, "for raw data (use GetBitmap for bitmaps)");
  const QMimeData* Data = System().mimeData();
  if (!Data || !Data->hasFormat(Mime))
    throw EClipboard(FmtStr("The clipboard holds no data of format %d", {IntToStr(Format)}));
  QByteArray Bytes = Data->data(Mime);
  return std::vector<uint8_t>(Bytes.begin(), Bytes.end());
}

TClipboard& Clipboard() {
  static TClipboard Instance;
  return Instance;
}

}  // namespace vex
