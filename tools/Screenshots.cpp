#include "tools/Screenshots.h"

#include <functional>
#include <memory>
#include <vector>

#include "canvas/ChartPen.h"
#include "chart/Chart.h"
#include "editors/BrushDialog.h"
#include "editors/ChartPreview.h"
#include "editors/Gallery.h"
#include "editors/PenDialog.h"
#include "editors/Pickers.h"
#include "platform/controls/Timers.h"
#include "platform/controls/WindowPictures.h"
#include "platform/graphics/Bitmap.h"
#include "storage/VexExport.h"
#include "tools/Output.h"
#include "tools/Samples.h"

namespace vex::tool {

namespace {

// Captions that did not fit, collected while the dialogs are open.
std::string* CaptionWarnings = nullptr;

void NoteClippedCaptions(TCustomForm& Form, std::string_view Shot) {
  if (!CaptionWarnings) return;
  for (const std::string& C : ClippedCaptions(&Form))
    *CaptionWarnings += std::string(Shot) + ": the caption of " + C + ": it does not fit\n";
}

// Runs Form modally and takes its window's picture as soon as it shows; then closes it as Cancel
// does, so that the chart behind is left as it was.
std::unique_ptr<TBitmap> PictureOfModal(TCustomForm& Form, std::string_view Shot) {
  std::unique_ptr<TBitmap> Picture;
  TTimer Timer(nullptr);
  Timer.SetInterval(1);
  Timer.OnTimer = [&](TObject*) {
    Timer.SetEnabled(false);
    Picture = WindowPicture(Form);
    NoteClippedCaptions(Form, Shot);
    Form.SetModalResult(mrCancel);
  };
  Form.ShowModal();
  return Picture;
}

// Runs Open, which shows one of the platform's common dialogs, and takes that dialog's picture.
std::unique_ptr<TBitmap> PictureOfCommonDialog(const std::function<void()>& Open) {
  std::unique_ptr<TBitmap> Picture;
  TTimer Timer(nullptr);
  Timer.SetInterval(1);
  Timer.OnTimer = [&](TObject*) {
    if (!ModalWindowShown()) return;
    Timer.SetEnabled(false);
    Picture = ModalWindowPicture();
    CloseModalWindow();
  };
  Open();
  return Picture;
}

// The chart a dialog edits, as a sample of the gallery builds it.
std::unique_ptr<TChart> ChartBehind(std::string_view Sample) {
  auto Chart = std::make_unique<TChart>(nullptr);
  BuildSampleChart(*FindSample(Sample), *Chart);
  return Chart;
}

// The dialog's window in the middle of the chart's picture, as a centred dialog opens over it.
void Compose(TBitmap& Out, TCustomChart* Chart, const TBitmap& Dialog) {
  if (!Chart) {
    Out.Assign(&Dialog);
    return;
  }
  std::unique_ptr<TBitmap> Behind = Chart->CreateChartBitmap();
  Out.Assign(Behind.get());
  int X = (Out.Width() - Dialog.Width()) / 2, Y = (Out.Height() - Dialog.Height()) / 2;
  // A plain shadow to the right and below lifts the window off the chart.
  TCanvas& C = *Out.Canvas();
  C.Brush()->SetData({RGB(96, 96, 96), bsSolid});
  C.FillRect({X + 4, Y + 4, X + Dialog.Width() + 4, Y + Dialog.Height() + 4});
  C.Draw(X, Y, Dialog);
}

void PenDialogShot(TBitmap& Out) {
  auto Chart = ChartBehind("chart-frame-2d");
  TPenDialog Dialog(nullptr);
  Dialog.ThePen = Chart->LeftAxis()->Grid();
  std::unique_ptr<TBitmap> P = PictureOfModal(Dialog, "pen-dialog");
  Compose(Out, Chart.get(), *P);
}

void PenDialogWideShot(TBitmap& Out) {
  auto Chart = ChartBehind("chart-frame-2d");
  TChartPen* Pen = Chart->LeftAxis()->Axis();
  Pen->SetColor(clNavy);
  TPenDialog Dialog(nullptr);
  Dialog.ThePen = Pen;
  std::unique_ptr<TBitmap> P = PictureOfModal(Dialog, "pen-dialog-wide");
  Compose(Out, Chart.get(), *P);
}

void BrushDialogShot(TBitmap& Out) {
  auto Chart = ChartBehind("chart-frame-2d");
  TBrush* Brush = Chart->BackWall()->Brush();
  Brush->SetColor(RGB(70, 112, 190));
  Brush->SetStyle(bsDiagCross);
  TBrushDialog Dialog(nullptr);
  Dialog.TheBrush = Brush;
  std::unique_ptr<TBitmap> P = PictureOfModal(Dialog, "brush-dialog");
  Compose(Out, Chart.get(), *P);
}

void BrushDialogSolidShot(TBitmap& Out) {
  auto Chart = ChartBehind("chart-frame-2d");
  TBrushDialog Dialog(nullptr);
  Dialog.TheBrush = Chart->Title()->Brush();
  std::unique_ptr<TBitmap> P = PictureOfModal(Dialog, "brush-dialog-solid");
  Compose(Out, Chart.get(), *P);
}

// The gallery as the editor opens it to add a series to the chart (or, with a reference series, to
// change the type of that one), on its page Page, with "3D" as given.
void GalleryShot(TBitmap& Out, int Page, bool View3D, bool ChangeMode, std::string_view Name) {
  auto Chart = ChartBehind("chart-frame-2d");
  TVexGallery Dialog(nullptr);
  Dialog.CB3D->SetChecked(View3D);
  if (ChangeMode) {
    Dialog.ChartGalleryPanel->SetReferenceSeries(Chart->GetSeries(0));
    Dialog.HideFunctions();
  }
  std::unique_ptr<TBitmap> Picture;
  TTimer Timer(nullptr);
  Timer.SetInterval(1);
  Timer.OnTimer = [&](TObject*) {
    Timer.SetEnabled(false);
    Dialog.ShowPage(Page);
    Picture = WindowPicture(Dialog);
    NoteClippedCaptions(Dialog, Name);
    Dialog.SetModalResult(mrCancel);
  };
  Dialog.ShowModal();
  Compose(Out, Chart.get(), *Picture);
}

void GalleryShot3D(TBitmap& Out) {
  GalleryShot(Out, 0, true, false, "gallery");
}
void GalleryShot2D(TBitmap& Out) {
  GalleryShot(Out, 0, false, false, "gallery-2d");
}
void GalleryFunctionsShot(TBitmap& Out) {
  GalleryShot(Out, 1, true, false, "gallery-functions");
}
void GalleryChangeShot(TBitmap& Out) {
  GalleryShot(Out, 0, true, true, "gallery-change");
}

void ExportDialogShot(TBitmap& Out) {
  auto Chart = ChartBehind("chart-frame-2d");
  TVexExportForm Dialog(nullptr);
  Dialog.SetPanel(Chart.get());
  std::unique_ptr<TBitmap> P = PictureOfModal(Dialog, "export-dialog");
  Compose(Out, Chart.get(), *P);
}

void ColorDialogShot(TBitmap& Out) {
  std::unique_ptr<TBitmap> P = PictureOfCommonDialog([] { PickColor(nullptr, RGB(70, 112, 190)); });
  Compose(Out, nullptr, *P);
}

void FontDialogShot(TBitmap& Out) {
  TFont F;
  F.SetName("Arial");
  F.SetSize(10);
  F.SetColor(clNavy);
  std::unique_ptr<TBitmap> P = PictureOfCommonDialog([&] { PickFont(nullptr, &F); });
  Compose(Out, nullptr, *P);
}

// The print preview of a chart, on the landscape sheet the dialog opens with, with margins of its own.
void PrintPreviewShot(TBitmap& Out) {
  auto Chart = ChartBehind("chart-frame-2d");
  Chart->PageMargins = {10, 12, 10, 12};
  TChartPreview Dialog(nullptr);
  Dialog.VexPreviewPage->SetChart(Chart.get());
  std::unique_ptr<TBitmap> P = PictureOfModal(Dialog, "print-preview");
  Compose(Out, nullptr, *P);
}

const TScreenshot Table[] = {
    {"pen-dialog", "the pen dialog over the chart whose grid pen it edits", PenDialogShot},
    {"pen-dialog-wide", "the pen dialog for a pen 2 pixels wide: the styles are off", PenDialogWideShot},
    {"brush-dialog", "the brush dialog over the chart whose hatched back wall it edits", BrushDialogShot},
    {"brush-dialog-solid", "the brush dialog for a solid brush: no colour to choose", BrushDialogSolidShot},
    {"gallery", "the gallery's page of standard series types, in 3D", GalleryShot3D},
    {"gallery-2d", "the same page in 2D", GalleryShot2D},
    {"gallery-functions", "the gallery's page of functions", GalleryFunctionsShot},
    {"gallery-change", "the gallery changing the type of a bar series: its type chosen, the unfit ones off",
     GalleryChangeShot},
    {"export-dialog", "the export dialog over the chart it copies or saves", ExportDialogShot},
    {"color-dialog", "the colour dialog the pickers open", ColorDialogShot},
    {"font-dialog", "the font dialog the pickers open, with its colour", FontDialogShot},
    {"print-preview", "the print preview: a chart on a landscape page inside its margins", PrintPreviewShot},
};

}  // namespace

std::span<const TScreenshot> Screenshots() {
  return Table;
}

std::string WriteScreenshot(const TScreenshot& Shot, const std::string& Dir, std::string& Warnings) {
  CaptionWarnings = &Warnings;
  TBitmap Picture;
  try {
    Shot.Take(Picture);
  } catch (...) {
    CaptionWarnings = nullptr;
    throw;
  }
  CaptionWarnings = nullptr;
  std::string Path = Dir + "/" + std::string(Shot.Name) + ".png";
  WritePicture([&](TCanvas& C) { C.Draw(0, 0, Picture); }, {Picture.Width(), Picture.Height()}, Path, ofPNG,
               1);
  return Path;
}

}  // namespace vex::tool
