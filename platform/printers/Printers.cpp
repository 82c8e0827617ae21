#include "platform/printers/Printers.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdlib>

#include "platform/classes/Properties.h"
#include "platform/classes/Stream.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Application.h"
#include "platform/graphics/QtCanvas.h"

namespace vex {

namespace {

// "Cannot write the print file NAME: WHY", with the system's reason when the stream knows it.
EPrinter PrintFileError(const std::string& FileName, const Exception& E) {
  const auto* S = dynamic_cast<const EStreamError*>(&E);
  std::string Why = S && !S->Reason().empty() ? S->Reason() : std::string(E.what());
  return EPrinter(FmtStr("Cannot write the print file %s: %s", {FileName, Why}));
}

}  // namespace

VEX_DEFINE_ENUM(TPrinterOrientation, "poPortrait", "poLandscape")

TPrinterSettings DefaultPrinterSettings() {
  TPrinterSettings S;
  const char* Env = std::getenv("VEXPLOT_PRINT_PDF");
  if (Env && *Env) {
    S.PdfFileName = Env;
    S.AlwaysPdf = true;
  } else {
    S.PdfFileName = QDir(QDir::tempPath()).filePath("vexplot-print.pdf").toStdString();
  }
  return S;
}

TPrinterSettings& PrinterSettings() {
  static TPrinterSettings Settings = DefaultPrinterSettings();
  return Settings;
}

struct TPrinter::TImpl {
  std::vector<std::string> Names;  // system printers, then the PDF printer
  int Index = 0;
  TPrinterOrientation Orientation = poPortrait;
  std::string Title;

  // The device of the selection, kept between jobs so that page metrics need no job.
  std::unique_ptr<QPrinter> Device;
  bool DeviceIsPdf = false;
  int DeviceIndex = -1;

  std::unique_ptr<TQtCanvas> Canvas;
  bool Printing = false;
  bool Aborted = false;
  int Page = 0;

  // A PDF job is drawn into memory and written at EndDoc through a replacing stream, opened at
  // BeginDoc so that an unwritable place fails before any drawing. Its temporary file is made
  // exclusively under a random name beside the target, and the old file stays until the new one
  // is complete.
  std::unique_ptr<TReplaceFileStream> PdfFile;
  QByteArray PdfBytes;
  std::unique_ptr<QBuffer> PdfBuffer;
  std::unique_ptr<QPdfWriter> PdfWriter;

  int PdfIndex() const { return static_cast<int>(Names.size()) - 1; }
  bool ToPdf() const { return PrinterSettings().AlwaysPdf || Index == PdfIndex(); }

  void ReadNames() {
    Names.clear();
    for (const QString& N : QPrinterInfo::availablePrinterNames()) Names.push_back(N.toStdString());
    Names.emplace_back(kPdfPrinterName);
  }

  int DefaultIndex() const {
    std::string Def = QPrinterInfo::defaultPrinterName().toStdString();
    for (int i = 0; i < PdfIndex(); ++i)
      if (Names[static_cast<size_t>(i)] == Def) return i;
    return PdfIndex();
  }

  // The device for the current selection and settings, made anew when they changed.
  QPrinter& Dev() {
    // A running job keeps its device exactly as it began.
    if (Printing) return *Device;
    bool Pdf = ToPdf();
    if (!Device || DeviceIsPdf != Pdf || DeviceIndex != Index) {
      if (Pdf) {
        Device = std::make_unique<QPrinter>(QPrinter::HighResolution);
        Device->setOutputFormat(QPrinter::PdfFormat);
      } else {
        QPrinterInfo Info =
            QPrinterInfo::printerInfo(QString::fromStdString(Names[static_cast<size_t>(Index)]));
        Device = std::make_unique<QPrinter>(Info, QPrinter::HighResolution);
      }
      // The whole sheet is the page: Qt's default margins would otherwise shift the origin and
      // shrink the page behind the caller's back.
      Device->setFullPage(true);
      DeviceIsPdf = Pdf;
      DeviceIndex = Index;
    }
    if (Pdf && Device->resolution() != PrinterSettings().PdfResolution && PrinterSettings().PdfResolution > 0)
      Device->setResolution(PrinterSettings().PdfResolution);
    Device->setPageOrientation(Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return *Device;
  }

  // Ends the painter, which writes the last bytes of a PDF job into memory.
  void EndJob() {
    if (Canvas) Canvas->End();
    Canvas.reset();
    PdfWriter.reset();
    PdfBuffer.reset();
    Printing = false;
    Page = 0;
  }

  // Drops what a PDF job wrote: an uncommitted stream removes its temporary file.
  void DropPdf() {
    PdfFile.reset();
    PdfBytes.clear();
  }
};

TPrinter::TPrinter() : FImpl(std::make_unique<TImpl>()) {
  EnsureGuiApplication();
  FImpl->ReadNames();
  FImpl->Index = FImpl->DefaultIndex();
}

TPrinter::~TPrinter() {
  Abort();
}

const std::vector<std::string>& TPrinter::Printers() const {
  return FImpl->Names;
}

void TPrinter::Refresh() {
  if (FImpl->Printing) throw EPrinter("The printer list cannot be read again while printing");
  std::string Current = FImpl->Names[static_cast<size_t>(FImpl->Index)];
  FImpl->ReadNames();
  FImpl->Index = FImpl->DefaultIndex();
  for (size_t i = 0; i < FImpl->Names.size(); ++i)
    if (FImpl->Names[i] == Current) FImpl->Index = static_cast<int>(i);
  FImpl->Device.reset();
}

int TPrinter::PrinterIndex() const {
  return FImpl->Index;
}

void TPrinter::SetPrinterIndex(int Value) {
  if (FImpl->Printing) throw EPrinter("The printer cannot be changed while printing");
  int Count = static_cast<int>(FImpl->Names.size());
  if (Value < -1 || Value >= Count)
    throw EPrinter(FmtStr("Printer index %d is not in the printer list (0 .. %d)",
                          {IntToStr(Value), IntToStr(Count - 1)}));
  FImpl->Index = Value == -1 ? FImpl->DefaultIndex() : Value;
}

bool TPrinter::PrintsToPdf() const {
  return FImpl->ToPdf();
}

TPrinterOrientation TPrinter::Orientation() const {
  return FImpl->Orientation;
}

void TPrinter::SetOrientation(TPrinterOrientation Value) {
  if (Value == FImpl->Orientation) return;
  if (FImpl->Printing) throw EPrinter("The orientation cannot be changed while printing");
  FImpl->Orientation = Value;
}

int TPrinter::PageWidth() const {
  QPrinter& P = FImpl->Dev();
  return P.pageLayout().fullRectPixels(P.resolution()).width();
}

int TPrinter::PageHeight() const {
  QPrinter& P = FImpl->Dev();
  return P.pageLayout().fullRectPixels(P.resolution()).height();
}

int TPrinter::XDpi() const {
  return FImpl->Dev().logicalDpiX();
}
int TPrinter::YDpi() const {
  return FImpl->Dev().logicalDpiY();
}

const std::string& TPrinter::Title() const {
  return FImpl->Title;
}
void TPrinter::SetTitle(const std::string& Value) {
  FImpl->Title = Value;
}

void TPrinter::BeginDoc() {
  if (FImpl->Printing) throw EPrinter("A print job is already running: EndDoc or Abort it first");
  QPrinter& P = FImpl->Dev();
  P.setDocName(QString::fromStdString(FImpl->Title));
  FImpl->Aborted = false;
  QPaintDevice* Target = &P;
  if (FImpl->DeviceIsPdf) {
    const std::string FileName = PrinterSettings().PdfFileName;
    if (FileName.empty()) throw EPrinter("No PDF file is set for printing");
    try {
      FImpl->PdfFile = std::make_unique<TReplaceFileStream>(FileName);
    } catch (const Exception& E) {
      throw PrintFileError(FileName, E);
    }
    FImpl->PdfBytes.clear();
    FImpl->PdfBuffer = std::make_unique<QBuffer>(&FImpl->PdfBytes);
    FImpl->PdfBuffer->open(QIODevice::WriteOnly);
    FImpl->PdfWriter = std::make_unique<QPdfWriter>(FImpl->PdfBuffer.get());
    FImpl->PdfWriter->setTitle(QString::fromStdString(FImpl->Title));
    FImpl->PdfWriter->setResolution(P.resolution());
    // The printer's sheet without margins: device pixel (0, 0) is the sheet's corner, as on paper.
    QPageLayout Sheet = P.pageLayout();
    FImpl->PdfWriter->setPageLayout(
        QPageLayout(Sheet.pageSize(), Sheet.orientation(), QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    Target = FImpl->PdfWriter.get();
  }
  try {
    FImpl->Canvas = std::make_unique<TQtCanvas>(Target);
  } catch (const std::exception&) {
    FImpl->EndJob();
    FImpl->DropPdf();
    throw EPrinter(FmtStr("Cannot start printing on %s", {FImpl->Names[static_cast<size_t>(FImpl->Index)]}));
  }
  FImpl->Printing = true;
  FImpl->Page = 1;
}

void TPrinter::EndDoc() {
  if (!FImpl->Printing) throw EPrinter("EndDoc without BeginDoc: no print job is running");
  FImpl->EndJob();
  if (!FImpl->PdfFile) return;
  std::unique_ptr<TReplaceFileStream> File = std::move(FImpl->PdfFile);
  QByteArray Bytes = std::move(FImpl->PdfBytes);
  FImpl->PdfBytes.clear();
  try {
    File->WriteBuffer(Bytes.constData(), static_cast<size_t>(Bytes.size()));
    File->Commit();
  } catch (const Exception& E) {
    // The stream goes out of scope uncommitted and takes its temporary file with it.
    throw PrintFileError(File->TargetName(), E);
  }
}

void TPrinter::Abort() {
  if (!FImpl->Printing) return;
  if (!FImpl->DeviceIsPdf && FImpl->Device) FImpl->Device->abort();
  FImpl->EndJob();
  FImpl->DropPdf();
  FImpl->Aborted = true;
}

void TPrinter::NewPage() {
  if (!FImpl->Printing) throw EPrinter("NewPage without BeginDoc: no print job is running");
  bool Started = FImpl->PdfWriter ? FImpl->PdfWriter->newPage() : FImpl->Device->newPage();
  if (!Started) throw EPrinter("The printer could not start a new page");
  ++FImpl->Page;
}

bool TPrinter::Printing() const {
  return FImpl->Printing;
}
bool TPrinter::Aborted() const {
  return FImpl->Aborted;
}
int TPrinter::PageNumber() const {
  return FImpl->Page;
}

TCanvas* TPrinter::Canvas() {
  if (!FImpl->Printing) throw EPrinter("The printer canvas exists only between BeginDoc and EndDoc");
  return FImpl->Canvas.get();
}

TPrinter& Printer() {
  static TPrinter Instance;
  return Instance;
}

VEX_IMPLEMENT_CLASS_NOPROPS(TPrinterSetupDialog, TCommonDialog)

bool TPrinterSetupDialog::Execute() {
  TPrinter& P = Printer();
  if (P.Printing()) throw EPrinter("The printer cannot be set up while printing");
  QPrinter& Device = P.FImpl->Dev();
  // Over the shown form of the owner, else over whatever window is in front.
  QWidget* Parent = nullptr;
  for (TComponent* C = Owner(); C && !Parent; C = C->Owner())
    if (auto* Control = dynamic_cast<TControl*>(C))
      if (TCustomForm* F = GetParentForm(Control); F && F->Showing()) Parent = F->ExistingWidget()->window();
  if (!Parent)
    Parent =
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
  QPageSetupDialog D(&Device, Parent);
  if (!Title().empty()) D.setWindowTitle(QString::fromStdString(Title()));
  if (D.exec() != QDialog::Accepted) return false;
  // The device keeps the chosen paper; the orientation is the printer's own setting.
  P.FImpl->Orientation =
      Device.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
  return true;
}

}  // namespace vex
