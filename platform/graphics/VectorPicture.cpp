#include "platform/graphics/VectorPicture.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <cstdio>
#include <filesystem>

#include "platform/graphics/Application.h"
#include "platform/graphics/Bitmap_p.h"
#include "platform/graphics/QtCanvas.h"

namespace vex {

namespace {
// Charts are laid out in screen pixels; documents keep that scale.
constexpr int kResolution = 96;
}  // namespace

struct TVectorPicture::TImpl {
  std::string FileName;
  std::string TempName;
  std::unique_ptr<QSvgGenerator> Svg;
  std::unique_ptr<QPdfWriter> Pdf;
  std::unique_ptr<TQtCanvas> Canvas;
  bool Closed = false;
};

TVectorPicture::TVectorPicture(TVectorFormat Format, const std::string& FileName, int Width, int Height)
    : FImpl(std::make_unique<TImpl>()) {
  EnsureGuiApplication();
  Width = std::max(Width, 1);
  Height = std::max(Height, 1);
  FImpl->FileName = FileName;
  FImpl->TempName = FileName + ".tmp";
  QString Temp = QString::fromStdString(FImpl->TempName);
  if (Format == vfSVG) {
    FImpl->Svg = std::make_unique<QSvgGenerator>();
    FImpl->Svg->setFileName(Temp);
    FImpl->Svg->setSize(QSize(Width, Height));
    FImpl->Svg->setViewBox(QRect(0, 0, Width, Height));
    FImpl->Svg->setResolution(kResolution);
    FImpl->Canvas = std::make_unique<TQtCanvas>(FImpl->Svg.get());
    // The SVG generator writes no clip paths: clip the geometry ourselves.
    FImpl->Canvas->SetEmulateClip(true);
  } else {
    FImpl->Pdf = std::make_unique<QPdfWriter>(Temp);
    FImpl->Pdf->setResolution(kResolution);
    // A page exactly the picture's size, without margins.
    QPageSize Page(QSizeF(Width * 72.0 / kResolution, Height * 72.0 / kResolution), QPageSize::Point,
                   QString(), QPageSize::ExactMatch);
    FImpl->Pdf->setPageLayout(QPageLayout(Page, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    FImpl->Canvas = std::make_unique<TQtCanvas>(FImpl->Pdf.get());
  }
}

TVectorPicture::~TVectorPicture() {
  if (!FImpl->Closed) {
    try {
      Close();
    } catch (...) {
      // A destructor cannot report; the temporary file is gone and the target untouched.
    }
  }
}

TCanvas* TVectorPicture::Canvas() {
  return FImpl->Canvas.get();
}

void TVectorPicture::Close() {
  if (FImpl->Closed) return;
  FImpl->Closed = true;
  FImpl->Canvas->End();
  FImpl->Svg.reset();
  FImpl->Pdf.reset();
  std::error_code Ec;
  if (!std::filesystem::exists(FImpl->TempName, Ec) || std::filesystem::file_size(FImpl->TempName, Ec) == 0) {
    std::filesystem::remove(FImpl->TempName, Ec);
    throw EInvalidGraphic(FmtStr("Cannot write the file %s", {FImpl->FileName}));
  }
  std::filesystem::rename(FImpl->TempName, FImpl->FileName, Ec);
  if (Ec) {
    std::filesystem::remove(FImpl->TempName, Ec);
    throw EInvalidGraphic(FmtStr("Cannot write the file %s", {FImpl->FileName}));
  }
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
