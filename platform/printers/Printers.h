// The printer: the list of printers, the selected one with its orientation, page size and
// resolution, and print jobs (BeginDoc, pages, EndDoc or Abort) drawn through a device canvas.
//
// Besides the system's printers the list always ends with the PDF printer, which writes the job to
// a PDF file (PrinterSettings().PdfFileName). It is selected when the system has no printer, and
// every job goes there when PrinterSettings().AlwaysPdf is set. The page is always the whole
// sheet: device pixel (0, 0) is the sheet's top-left corner and PageWidth x PageHeight its size.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "../classes/TypeInfo.h"
#include "../dialogs/Dialogs.h"
#include "../rtl/SysUtils.h"

namespace vex {

class TCanvas;

enum TPrinterOrientation { poPortrait, poLandscape };
VEX_DECLARE_ENUM(TPrinterOrientation)

// Raised for misuse of the printer (a second BeginDoc, EndDoc without a job, a bad index) and for
// output that cannot be written. The printer stays usable.
class VEX4C_EXPORT EPrinter : public Exception {
 public:
  using Exception::Exception;
};

// Process-wide settings of the PDF printer.
struct VEX4C_EXPORT TPrinterSettings {
  // Where PDF jobs go. Starts as $VEXPLOT_PRINT_PDF when that is set, else "vexplot-print.pdf" in
  // the temporary folder. BeginDoc opens a new file of a random name beside it; EndDoc writes the
  // finished document there and only then puts it in place, so a failed or aborted job leaves the
  // old file as it was.
  std::string PdfFileName;
  // Send every job to the PDF file, whatever printer is selected. Starts true when
  // VEXPLOT_PRINT_PDF is set, so that a run can capture its printing without a dialog.
  bool AlwaysPdf = false;
  // Resolution of the PDF printer, in pixels per inch; values below 1 are ignored.
  int PdfResolution = 600;
};
// The settings as the process starts with them, from the environment as it is now.
VEX4C_EXPORT TPrinterSettings DefaultPrinterSettings();
// The process-wide settings, made from DefaultPrinterSettings on first use.
VEX4C_EXPORT TPrinterSettings& PrinterSettings();

// The name of the PDF printer in the printer list.
inline constexpr const char* kPdfPrinterName = "PDF file";

class VEX4C_EXPORT TPrinter {
 public:
  TPrinter();
  ~TPrinter();  // aborts a job still running
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // The system's printer names, then kPdfPrinterName.
  const std::vector<std::string>& Printers() const;
  // Reads the system's printer list again; the selection stays when that printer still exists.
  void Refresh();
  int PrinterIndex() const;
  // -1 selects the system's default printer (the PDF printer when there is none). Raises EPrinter
  // for an index outside the list or while printing.
  void SetPrinterIndex(int Value);
  // Whether jobs go to the PDF file.
  bool PrintsToPdf() const;

  TPrinterOrientation Orientation() const;
  // Raises EPrinter while printing: a job keeps its orientation.
  void SetOrientation(TPrinterOrientation Value);

  // The sheet in device pixels for the current orientation, and the device's pixels per inch.
  int PageWidth() const;
  int PageHeight() const;
  int XDpi() const;
  int YDpi() const;

  // The job's name in the print queue (the PDF's title).
  const std::string& Title() const;
  void SetTitle(const std::string& Value);

  // Starts a job on page 1. Raises EPrinter while a job runs or when the output cannot be written.
  void BeginDoc();
  // Finishes the job (a PDF job replaces the file only now). Raises EPrinter without a job.
  void EndDoc();
  // Drops the job: nothing reaches the printer or the PDF file. Does nothing without a job, so
  // that error handling may always call it.
  void Abort();
  // Raises EPrinter without a job.
  void NewPage();
  bool Printing() const;
  // Whether the last job was aborted; cleared by BeginDoc.
  bool Aborted() const;
  int PageNumber() const;  // 1-based page of the running job, 0 without a job
  // The job's canvas, on the current page. Raises EPrinter outside BeginDoc .. EndDoc.
  TCanvas* Canvas();

 private:
  friend class TPrinterSetupDialog;
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

VEX4C_EXPORT TPrinter& Printer();

// The page setup of the current printer (Printer()): its paper and orientation. The printer takes
// what the user confirmed; a cancelled dialog changes nothing. Raises EPrinter while printing.
class VEX4C_EXPORT TPrinterSetupDialog : public TCommonDialog {
  VEX_CLASS(TPrinterSetupDialog)
 public:
  using TCommonDialog::TCommonDialog;
  bool Execute() override;
};

}  // namespace vex
