#include "platform/printers/Printers.h"

#include <unistd.h>
#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/graphics/Application.h"
#include "platform/graphics/QtCanvas.h"

namespace vex {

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
  std::string PartFile;  // the PDF being written; renamed over the target at EndDoc
  std::string Target;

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

  void RemovePartFile() {
    if (PartFile.empty()) return;
    std::error_code Ignored;
    std::filesystem::remove(PartFile, Ignored);
    PartFile.clear();
  }

  void EndJob() {
    if (Canvas) Canvas->End();
    Canvas.reset();
    Printing = false;
    Page = 0;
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
  if (FImpl->DeviceIsPdf) {
    std::string Target = PrinterSettings().PdfFileName;
    if (Target.empty()) throw EPrinter("No PDF file is set for printing");
    std::error_code Ec;
    if (std::filesystem::is_directory(Target, Ec))
      throw EPrinter(FmtStr("Cannot write the print file %s: it is a folder", {Target}));
    std::string Part = Target + ".part" + IntToStr(getpid());
    // Creating the file ourselves gives a clear message where Qt would only refuse to begin.
    if (!std::ofstream(Part, std::ios::binary | std::ios::trunc))
      throw EPrinter(FmtStr("Cannot write the print file %s", {Target}));
    FImpl->PartFile = Part;
    FImpl->Target = Target;
    P.setOutputFileName(QString::fromStdString(Part));
    // A file name without the .pdf suffix leaves the format as it is; say it again all the same.
    P.setOutputFormat(QPrinter::PdfFormat);
  }
  try {
    FImpl->Canvas = std::make_unique<TQtCanvas>(&P);
  } catch (const std::exception&) {
    FImpl->Canvas.reset();
    FImpl->RemovePartFile();
    throw EPrinter(FmtStr("Cannot start printing on %s", {FImpl->Names[static_cast<size_t>(FImpl->Index)]}));
  }
  FImpl->Printing = true;
  FImpl->Page = 1;
}

void TPrinter::EndDoc() {
  if (!FImpl->Printing) throw EPrinter("EndDoc without BeginDoc: no print job is running");
  FImpl->EndJob();
  if (FImpl->PartFile.empty()) return;
  std::error_code Ec;
  std::filesystem::rename(FImpl->PartFile, FImpl->Target, Ec);
  if (Ec) {
    FImpl->RemovePartFile();
    throw EPrinter(FmtStr("Cannot write the print file %s: %s", {FImpl->Target, Ec.message()}));
  }
  FImpl->PartFile.clear();
}

void TPrinter::Abort() {
  if (!FImpl->Printing) return;
  if (!FImpl->DeviceIsPdf && FImpl->Device) FImpl->Device->abort();
  FImpl->EndJob();
  FImpl->RemovePartFile();
  FImpl->Aborted = true;
}

void TPrinter::NewPage() {
  if (!FImpl->Printing) throw EPrinter("NewPage without BeginDoc: no print job is running");
  if (!FImpl->Device->newPage()) throw EPrinter("The printer could not start a new page");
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

}  // namespace vex
