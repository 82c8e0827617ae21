#include "platform/graphics/VectorPicture.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cstdio>
#include <filesystem>

#include "platform/graphics/Application.h"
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
    QPageSize Page(QSizeF(Width * 72.0 / kResolution, Height * 72.0 / kResolution), QPageSize::Point, QString(),
                   QPageSize::ExactMatch);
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

TCanvas* TVectorPicture::Canvas() { return FImpl->Canvas.get(); }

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

}  // namespace vex
