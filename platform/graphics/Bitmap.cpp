/*
 * Holds a picture in a 32-bit QImage and lets one canvas paint on that same image. Reads go
 * through Current or Visible, which first draw the lines the canvas still holds back, so pixel
 * reads, copies and saved files see the finished drawing. Code that replaces the image keeps one
 * order: end the canvas if it is painting, swap the image, then begin again on the same member, so
 * a canvas pointer handed out earlier stays usable. The file methods leave the coding to
 * SaveToBytes and LoadFromBytes.
 */
#include "platform/graphics/Bitmap.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <fstream>
#include <iterator>

#include "platform/classes/Properties.h"
#include "platform/classes/Setter.h"
#include "platform/classes/Stream.h"
#include "platform/graphics/Application.h"
#include "platform/graphics/Bitmap_p.h"

namespace vex {

VEX_IMPLEMENT_CLASS_NOPROPS(TBitmap, TGraphic)

namespace {

// 96 pixels per inch, in the unit Qt keeps image resolution in.
constexpr int kDotsPerMeter96 = 3780;

QImage NewImage(int W, int H) {
  QImage Img(std::max(W, 0), std::max(H, 0), QImage::Format_RGB32);
  Img.fill(Qt::white);
  Img.setDotsPerMeterX(kDotsPerMeter96);
  Img.setDotsPerMeterY(kDotsPerMeter96);
  return Img;
}

// Qt's grey weighs red, green and blue 11, 16 and 5 out of 32: pure red gives 87 and turns black,
// yellow gives 215 and turns white.
QRgb ReduceToMono(QRgb P) {
  return qGray(P) < 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
}

}  // namespace

// Reduces a copy, so the painted image keeps its colours. The result lives in Reduced and is
// overwritten by the next monochrome call; reading a scan line as QRgb needs the four bytes per
// pixel of RGB32.
const QImage& TBitmap::TImpl::Visible(bool Monochrome) {
  if (!Monochrome) return Current();
  Reduced = Current().copy();
  for (int Y = 0; Y < Reduced.height(); ++Y) {
    auto* Line = reinterpret_cast<QRgb*>(Reduced.scanLine(Y));
    for (int X = 0; X < Reduced.width(); ++X) Line[X] = ReduceToMono(Line[X]);
  }
  return Reduced;
}

TBitmap::TBitmap() : TBitmap(0, 0) {}

TBitmap::TBitmap(int AWidth, int AHeight) : FImpl(std::make_unique<TImpl>()) {
  EnsureGuiApplication();
  FImpl->Image = NewImage(AWidth, AHeight);
}

TBitmap::~TBitmap() {
  // The painter must end before its image goes.
  if (FImpl->Canvas) FImpl->Canvas->End();
}

int TBitmap::Width() const {
  return FImpl->Image.width();
}
int TBitmap::Height() const {
  return FImpl->Image.height();
}

void TBitmap::SetSize(int AWidth, int AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (AWidth == Width() && AHeight == Height()) return;
  bool HadCanvas = FImpl->Canvas && FImpl->Canvas->Active();
  if (HadCanvas) FImpl->Canvas->End();
  QImage Next = NewImage(AWidth, AHeight);
  if (!FImpl->Image.isNull() && AWidth > 0 && AHeight > 0) {
    // Lives only in this block, so that painting on Next has ended before it is moved away.
    QPainter P(&Next);
    P.drawImage(0, 0, FImpl->Image);
  }
  FImpl->Image = std::move(Next);
  if (HadCanvas && AWidth > 0 && AHeight > 0) FImpl->Canvas->Begin(&FImpl->Image);
}

// Turning the flag off leaves the pixels as they are: colours already reduced to black and white
// do not come back.
void TBitmap::SetMonochrome(bool Value) {
  if (!SetField(FMonochrome, Value)) return;
  if (Value) {
    // Reduce what is there now, so that later reads agree with what a saved file holds.
    bool HadCanvas = FImpl->Canvas && FImpl->Canvas->Active();
    if (HadCanvas) FImpl->Canvas->End();
    FImpl->Image = FImpl->Visible(true);
    // Not shared with the copy Visible keeps, so that the painter need not copy it again.
    FImpl->Reduced = QImage();
    if (HadCanvas) FImpl->Canvas->Begin(&FImpl->Image);
  }
}

TCanvas* TBitmap::Canvas() {
  if (!FImpl->Canvas) {
    // A painter cannot begin on an empty image; give the canvas at least one pixel to stand on.
    if (FImpl->Image.isNull()) FImpl->Image = NewImage(0, 0);
    FImpl->Canvas = std::make_unique<TQtCanvas>(FImpl->Image.isNull() ? nullptr : &FImpl->Image);
  } else if (!FImpl->Canvas->Active() && !FImpl->Image.isNull()) {
    // Reached when painting had stopped, for instance after SetSize(0, 0) and then a real size:
    // SetSize restarts only a canvas that was active.
    FImpl->Canvas->Begin(&FImpl->Image);
  }
  return FImpl->Canvas.get();
}

bool TBitmap::IsOwnCanvas(const TCanvas* ACanvas) const {
  // Without the null test, a null argument would match a bitmap that has made no canvas yet.
  return ACanvas && ACanvas == FImpl->Canvas.get();
}

void TBitmap::Draw(TCanvas& ACanvas, const TRect& R) const {
  ACanvas.StretchDraw(R, *this);
}

std::shared_ptr<TGraphic> TBitmap::Clone() const {
  auto Copy = std::make_shared<TBitmap>();
  Copy->FImpl->Image = FImpl->Current().copy();
  Copy->FMonochrome = FMonochrome;
  return Copy;
}

void TBitmap::Assign(const TPersistent* Source) {
  if (auto* B = dynamic_cast<const TBitmap*>(Source)) {
    if (B == this) return;
    bool HadCanvas = FImpl->Canvas && FImpl->Canvas->Active();
    if (HadCanvas) FImpl->Canvas->End();
    FImpl->Image = B->FImpl->Current().copy();
    FMonochrome = B->FMonochrome;
    if (HadCanvas && !FImpl->Image.isNull()) FImpl->Canvas->Begin(&FImpl->Image);
    return;
  }
  TGraphic::Assign(Source);
}

TColor TBitmap::Pixel(int X, int Y) const {
  const QImage& Img = FImpl->Current();
  if (X < 0 || Y < 0 || X >= Img.width() || Y >= Img.height()) return clNone;
  QRgb P = Img.pixel(X, Y);
  if (FMonochrome) P = ReduceToMono(P);
  return RGB(static_cast<uint8_t>(qRed(P)), static_cast<uint8_t>(qGreen(P)), static_cast<uint8_t>(qBlue(P)));
}

std::vector<uint8_t> TBitmap::SaveToBytes(TBitmapFormat Format) const {
  QImage Out = FImpl->Visible(FMonochrome);
  // The pixels are pure black or white by now, so the threshold changes none; the one-bit depth is
  // what LoadFromBytes later recognises as monochrome.
  if (FMonochrome) Out = Out.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  if (Out.isNull() || !Out.save(&Buffer, Format == bfPNG ? "PNG" : "BMP"))
    throw EInvalidGraphic("The bitmap could not be written");
  return std::vector<uint8_t>(Bytes.begin(), Bytes.end());
}

void TBitmap::LoadFromBytes(const std::vector<uint8_t>& Bytes) {
  static const uint8_t PngSignature[] = {0x89, 'P', 'N', 'G'};
  const char* Format = nullptr;
  if (Bytes.size() >= 2 && Bytes[0] == 'B' && Bytes[1] == 'M')
    Format = "BMP";
  else if (Bytes.size() >= 4 && std::equal(std::begin(PngSignature), std::end(PngSignature), Bytes.begin()))
    Format = "PNG";
  if (!Format) throw EInvalidGraphic("Unknown picture file format");
  QImage Loaded;
  // Decodes into a local image, so bad data throws before the bitmap or its canvas is touched.
  if (!Loaded.loadFromData(Bytes.data(), static_cast<int>(Bytes.size()), Format))
    throw EInvalidGraphic("The bitmap image is not valid");
  bool Mono = Loaded.depth() == 1;
  bool HadCanvas = FImpl->Canvas && FImpl->Canvas->Active();
  if (HadCanvas) FImpl->Canvas->End();
  FImpl->Image = Loaded.convertToFormat(QImage::Format_RGB32);
  FMonochrome = Mono;
  if (HadCanvas && !FImpl->Image.isNull()) FImpl->Canvas->Begin(&FImpl->Image);
}

void TBitmap::SaveToFile(const std::string& FileName) const {
  // The length is tested first: for a three-letter name size() - 4 would wrap round to a huge
  // offset and substr would throw.
  bool Png = FileName.size() >= 4 && SameText(std::string_view(FileName).substr(FileName.size() - 4), ".png");
  std::vector<uint8_t> Bytes = SaveToBytes(Png ? bfPNG : bfBMP);
  // Written beside the target and renamed over it: a failed save keeps the old picture.
  try {
    ReplaceFileContents(FileName, Bytes);
  } catch (const EStreamError& E) {
    throw EInvalidGraphic(E.Message());
  }
}

void TBitmap::LoadFromFile(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  if (!In) throw EInvalidGraphic(FmtStr("Cannot open the file %s", {FileName}));
  // The extra parentheses keep this line from being read as a function declaration. An empty file
  // gives no bytes and is refused as an unknown format.
  std::vector<uint8_t> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  LoadFromBytes(Bytes);
}

}  // namespace vex
