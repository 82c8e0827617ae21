#include "platform/graphics/VectorPicture.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <exception>

#include "platform/classes/Stream.h"
#include "platform/graphics/Application.h"
#include "platform/graphics/Bitmap_p.h"
#include "platform/graphics/QtCanvas.h"

namespace vex {

namespace {

// Charts are laid out in screen pixels; documents keep that scale.
constexpr int kResolution = 96;
// Bytes gathered before they go to the file: the PDF writer hands over many small pieces.
constexpr qint64 kBlockSize = 64 * 1024;

// The generators' output device: it passes the bytes on to a stream in blocks and keeps the first
// failure, which the generators themselves would ignore (they carry on drawing into a device that
// no longer takes anything). No exception may pass through Qt's frames, so the error waits here
// until Finish.
class TStreamDevice : public QIODevice {
 public:
  explicit TStreamDevice(TStream& Stream) : FStream(Stream) { open(QIODevice::WriteOnly); }
  bool isSequential() const override { return true; }
  // Writes what is gathered; raises the first failure of any write.
  void Finish() {
    Drain();
    if (FError) std::rethrow_exception(FError);
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* Data, qint64 Count) override {
    if (FError) return -1;
    FBuffer.append(Data, Count);
    if (FBuffer.size() >= kBlockSize) Drain();
    return FError ? -1 : Count;
  }

 private:
  void Drain() {
    if (FError || FBuffer.isEmpty()) return;
    try {
      FStream.WriteBuffer(FBuffer.constData(), static_cast<size_t>(FBuffer.size()));
    } catch (...) {
      FError = std::current_exception();
    }
    FBuffer.clear();
  }

  TStream& FStream;
  QByteArray FBuffer;
  std::exception_ptr FError;
};

// Text for the SVG document's title and description, which the generator writes as it gets it:
// markup characters are escaped, and characters XML cannot hold at all are left out.
QString XmlText(const std::string& Text) {
  QString Out;
  for (QChar C : QString::fromStdString(Text)) {
    if (C.unicode() < 0x20 && C != u'\t' && C != u'\n' && C != u'\r') continue;
    if (C == u'&')
      Out += u"&amp;";
    else if (C == u'<')
      Out += u"&lt;";
    else if (C == u'>')
      Out += u"&gt;";
    else
      Out += C;
  }
  return Out;
}

}  // namespace

struct TVectorPicture::TImpl {
  std::unique_ptr<TReplaceFileStream> File;  // none when the picture writes into a caller's stream
  std::unique_ptr<TStreamDevice> Device;
  std::unique_ptr<QSvgGenerator> Svg;
  std::unique_ptr<QPdfWriter> Pdf;
  std::unique_ptr<TQtCanvas> Canvas;
  bool Closed = false;

  // Ends the painter and the generator, which write the document's last bytes into the device.
  void EndDocument() {
    if (Canvas) Canvas->End();
    Svg.reset();
    Pdf.reset();
  }
};

TVectorPicture::TVectorPicture(TVectorFormat Format, const std::string& FileName, int Width, int Height,
                               const TVectorDocumentInfo& Info)
    : FImpl(std::make_unique<TImpl>()) {
  FImpl->File = std::make_unique<TReplaceFileStream>(FileName);
  Open(Format, *FImpl->File, Width, Height, Info);
}

TVectorPicture::TVectorPicture(TVectorFormat Format, TStream& Target, int Width, int Height,
                               const TVectorDocumentInfo& Info)
    : FImpl(std::make_unique<TImpl>()) {
  Open(Format, Target, Width, Height, Info);
}

void TVectorPicture::Open(TVectorFormat Format, TStream& Target, int Width, int Height,
                          const TVectorDocumentInfo& Info) {
  EnsureGuiApplication();
  Width = std::max(Width, 1);
  Height = std::max(Height, 1);
  FImpl->Device = std::make_unique<TStreamDevice>(Target);
  if (Format == vfSVG) {
    FImpl->Svg = std::make_unique<QSvgGenerator>();
    FImpl->Svg->setOutputDevice(FImpl->Device.get());
    // Set even when empty: the generator otherwise names itself in the document.
    FImpl->Svg->setTitle(XmlText(Info.Title));
    FImpl->Svg->setDescription(XmlText(Info.Creator));
    FImpl->Svg->setSize(QSize(Width, Height));
    FImpl->Svg->setViewBox(QRect(0, 0, Width, Height));
    FImpl->Svg->setResolution(kResolution);
    FImpl->Canvas = std::make_unique<TQtCanvas>(FImpl->Svg.get());
    // The SVG generator writes no clip paths: clip the geometry ourselves.
    FImpl->Canvas->SetEmulateClip(true);
  } else {
    FImpl->Pdf = std::make_unique<QPdfWriter>(FImpl->Device.get());
    FImpl->Pdf->setTitle(QString::fromStdString(Info.Title));
    FImpl->Pdf->setCreator(QString::fromStdString(Info.Creator));
    FImpl->Pdf->setResolution(kResolution);
    // A page exactly the picture's size, without margins.
    QPageSize Page(QSizeF(Width * 72.0 / kResolution, Height * 72.0 / kResolution), QPageSize::Point,
                   QString(), QPageSize::ExactMatch);
    FImpl->Pdf->setPageLayout(QPageLayout(Page, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    FImpl->Canvas = std::make_unique<TQtCanvas>(FImpl->Pdf.get());
  }
}

TVectorPicture::~TVectorPicture() {
  if (FImpl->Closed) return;
  // Abandoned: the generators finish into the device, and the file stream, never committed,
  // removes its temporary.
  FImpl->EndDocument();
}

TCanvas* TVectorPicture::Canvas() {
  return FImpl->Canvas.get();
}

void TVectorPicture::Close() {
  if (FImpl->Closed) return;
  FImpl->Closed = true;
  FImpl->EndDocument();
  // On failure the stream goes with the picture and takes its temporary file with it.
  FImpl->Device->Finish();
  if (FImpl->File) FImpl->File->Commit();
}

void RenderSvgFile(const std::string& FileName, TBitmap& Bitmap) {
  EnsureGuiApplication();
  QSvgRenderer Renderer(QString::fromStdString(FileName));
  if (!Renderer.isValid()) throw EInvalidGraphic(FmtStr("%s is not a readable SVG document", {FileName}));
  QImage Image(std::max(1, Bitmap.Width()), std::max(1, Bitmap.Height()), QImage::Format_RGB32);
  Image.fill(Qt::white);
  {
    QPainter P(&Image);
    Renderer.render(&P, QRectF(0, 0, Image.width(), Image.height()));
  }
  Image.setDotsPerMeterX(3780);  // 96 pixels per inch, as every bitmap of the library
  Image.setDotsPerMeterY(3780);
  // Assign takes care of a canvas that is open on the target.
  TBitmap Rendered;
  Rendered.Impl().Image = std::move(Image);
  Bitmap.Assign(&Rendered);
}

}  // namespace vex
