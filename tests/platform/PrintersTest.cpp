// The printer on its PDF output: jobs, pages, page size and resolution, misuse and failed output.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "platform/graphics/Canvas.h"
#include "platform/printers/Printers.h"
#include "support/FileSizeLimit.h"
#include "support/ScopedSetting.h"

namespace vex {
namespace {

namespace fs = std::filesystem;

// Runs print jobs through the one shared printer with its output sent to PDF, then reads the
// resulting file back as raw bytes and looks for PDF markers, page boxes and messages in it. A job
// goes from BeginDoc through drawing on Canvas and optional NewPage calls to EndDoc, which puts
// the file in place, or to Abort, which drops it. The printer and its settings outlive a single
// test, so the fixture points them at a new folder first and puts them back afterwards. The last
// test needs no printer and looks only at how default settings follow the environment.
std::string ReadAll(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

// Each test prints into a folder of its own, with every job going to the PDF printer.
class PrintersPdf : public ::testing::Test {
 protected:
  // mkdtemp replaces the X's inside the string it is given, so Pattern holds the real folder name
  // only after the call. The settings are copied before they are changed, since TearDown writes
  // that copy back.
  void SetUp() override {
    std::string Pattern = (fs::temp_directory_path() / "vexplot-printers-XXXXXX").string();
    ASSERT_NE(mkdtemp(Pattern.data()), nullptr);
    Dir = Pattern;
    Out = Dir / "out.pdf";
    Saved = PrinterSettings();
    PrinterSettings().PdfFileName = Out.string();
    PrinterSettings().AlwaysPdf = true;
    Printer().SetOrientation(poPortrait);
  }
  // Abort comes first: a test that stopped early may leave a job open, and SetOrientation raises
  // while one is running. The folder goes last, once no job can still be using it.
  void TearDown() override {
    Printer().Abort();
    Printer().SetOrientation(poPortrait);
    PrinterSettings() = Saved;
    fs::remove_all(Dir);
  }
  // Lists temporary files too, so comparing with the one expected name also proves that nothing
  // was left behind. The iteration order is unspecified; a test expecting several names would have
  // to sort them.
  std::vector<std::string> FilesInDir() const {
    std::vector<std::string> Names;
    for (const auto& E : fs::directory_iterator(Dir)) Names.push_back(E.path().filename().string());
    return Names;
  }
  // The page sizes of the PDF in points.
  static std::vector<std::pair<double, double>> MediaBoxes(const std::string& Pdf) {
    std::vector<std::pair<double, double>> Boxes;
    // Matches only boxes that start at 0 0 and stand as plain text in the file. "/MediaBox [0 0
    // 612 792]" gives the pair (612, 792), and pages come out in file order.
    std::regex Box(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])");
    for (auto It = std::sregex_iterator(Pdf.begin(), Pdf.end(), Box); It != std::sregex_iterator(); ++It)
      Boxes.emplace_back(std::stod((*It)[1]), std::stod((*It)[2]));
    return Boxes;
  }
  // Catches nothing, so an EPrinter from BeginDoc or EndDoc reaches the caller; the test of a
  // failing write relies on that.
  void PrintOnePage() {
    Printer().BeginDoc();
    TCanvas* C = Printer().Canvas();
    C->Rectangle(100, 100, 2000, 1000);
    C->TextOut(200, 200, "Hello");
    Printer().EndDoc();
  }

  fs::path Dir, Out;
  TPrinterSettings Saved;
};

TEST_F(PrintersPdf, AJobDrawsARectangleAndTextIntoAPdfFile) {
  Printer().SetTitle("Sales 2024");
  Printer().BeginDoc();
  EXPECT_TRUE(Printer().Printing());
  EXPECT_EQ(Printer().PageNumber(), 1);
  TCanvas* C = Printer().Canvas();
  C->Rectangle(100, 100, 2000, 1000);
  C->TextOut(200, 200, "Hello");
  EXPECT_FALSE(fs::exists(Out));  // the file appears only when the job is complete
  Printer().EndDoc();
  EXPECT_FALSE(Printer().Printing());
  EXPECT_EQ(Printer().PageNumber(), 0);

  std::string Pdf = ReadAll(Out);
  EXPECT_EQ(Pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(Pdf.rfind("%%EOF"), std::string::npos);
  EXPECT_NE(Pdf.find("/Count 1"), std::string::npos);
  // The job title is the document's title (UTF-16 with a byte-order mark).
  std::string Title("\xFE\xFF", 2);
  // Each ASCII character becomes a zero byte and itself, so "S" turns into 00 53. The zero is
  // built with a count because a plain "\0" literal would append nothing.
  for (char Ch : std::string("Sales 2024")) Title += std::string(1, '\0') + Ch;
  EXPECT_NE(Pdf.find("/Title (" + Title + ")"), std::string::npos);
  EXPECT_EQ(FilesInDir(), std::vector<std::string>{"out.pdf"});
}

TEST_F(PrintersPdf, ThePageIsTheWholeSheetAtThePrintersResolution) {
  struct Case {
    TPrinterOrientation Orientation;
    int Dpi;
  };
  for (Case K : {Case{poPortrait, 600}, Case{poLandscape, 600}, Case{poPortrait, 300}}) {
    SCOPED_TRACE(testing::Message() << K.Orientation << " " << K.Dpi);
    // Both settings change between jobs, as the orientation is refused during one. The resolution
    // must show in XDpi and the page size at once, before any BeginDoc.
    PrinterSettings().PdfResolution = K.Dpi;
    Printer().SetOrientation(K.Orientation);
    EXPECT_EQ(Printer().XDpi(), K.Dpi);
    EXPECT_EQ(Printer().YDpi(), K.Dpi);
    // Sorting the sides lets one size check serve both orientations. Either A4 or Letter passes,
    // within 0.02 inch, which is 12 pixels at 600 dpi.
    double Short = std::min(Printer().PageWidth(), Printer().PageHeight()) / double(K.Dpi);
    double Long = std::max(Printer().PageWidth(), Printer().PageHeight()) / double(K.Dpi);
    bool A4 = std::abs(Short - 8.27) < 0.02 && std::abs(Long - 11.69) < 0.02;
    bool Letter = std::abs(Short - 8.5) < 0.02 && std::abs(Long - 11.0) < 0.02;
    EXPECT_TRUE(A4 || Letter) << Short << " x " << Long << " inches";
    EXPECT_EQ(Printer().PageWidth() > Printer().PageHeight(), K.Orientation == poLandscape);

    Printer().BeginDoc();
    // No hidden margins: the canvas covers the sheet, at the same resolution.
    EXPECT_EQ(Printer().Canvas()->DeviceWidth(), Printer().PageWidth());
    EXPECT_EQ(Printer().Canvas()->DeviceHeight(), Printer().PageHeight());
    EXPECT_EQ(Printer().Canvas()->PixelsPerInch(), K.Dpi);
    Printer().EndDoc();
    auto Boxes = MediaBoxes(ReadAll(Out));
    ASSERT_EQ(Boxes.size(), 1u);
    // A point is 1/72 inch: a box 612 points wide at 600 dpi is 612 / 72 * 600 = 5100 pixels. One
    // pixel of rounding is allowed.
    EXPECT_NEAR(Boxes[0].first / 72.0 * K.Dpi, Printer().PageWidth(), 1.0);
    EXPECT_NEAR(Boxes[0].second / 72.0 * K.Dpi, Printer().PageHeight(), 1.0);
  }
}

TEST_F(PrintersPdf, NewPageAddsPages) {
  Printer().BeginDoc();
  Printer().NewPage();
  Printer().NewPage();
  // BeginDoc already opens page 1, so two NewPage calls lead to page 3.
  EXPECT_EQ(Printer().PageNumber(), 3);
  Printer().EndDoc();
  std::string Pdf = ReadAll(Out);
  EXPECT_NE(Pdf.find("/Count 3"), std::string::npos);
  EXPECT_EQ(MediaBoxes(Pdf).size(), 3u);
}

TEST_F(PrintersPdf, MisuseRaisesAndLeavesThePrinterUsable) {
  struct Case {
    const char* Name;
    std::function<void()> Call;
  };
  // These calls are wrong while no job is open. The index cases sit just past each end of the
  // range: the list size is one more than the last index, and -2 is one below -1, which is
  // accepted.
  const Case Outside[] = {
      {"EndDoc", [] { Printer().EndDoc(); }},
      {"NewPage", [] { Printer().NewPage(); }},
      {"Canvas", [] { Printer().Canvas(); }},
      {"index past the list",
       [] { Printer().SetPrinterIndex(static_cast<int>(Printer().Printers().size())); }},
      {"index below -1", [] { Printer().SetPrinterIndex(-2); }},
  };
  int Index = Printer().PrinterIndex();
  for (const Case& C : Outside) {
    SCOPED_TRACE(C.Name);
    EXPECT_THROW(C.Call(), EPrinter);
    EXPECT_FALSE(Printer().Printing());
    EXPECT_EQ(Printer().PrinterIndex(), Index);
  }
  // Fine between jobs but refused during one. Index 0 is a valid printer, so it is the open job
  // that makes that call raise.
  const Case Inside[] = {
      {"BeginDoc twice", [] { Printer().BeginDoc(); }},
      {"orientation", [] { Printer().SetOrientation(poLandscape); }},
      {"printer", [] { Printer().SetPrinterIndex(0); }},
      {"printer list", [] { Printer().Refresh(); }},
  };
  Printer().BeginDoc();
  for (const Case& C : Inside) {
    SCOPED_TRACE(C.Name);
    EXPECT_THROW(C.Call(), EPrinter);
    EXPECT_TRUE(Printer().Printing());
  }
  // The refused calls must not have changed the job: it is still portrait, still takes drawing and
  // still ends in a PDF.
  EXPECT_EQ(Printer().Orientation(), poPortrait);
  Printer().Canvas()->Rectangle(10, 10, 50, 50);
  Printer().EndDoc();
  EXPECT_EQ(ReadAll(Out).substr(0, 5), "%PDF-");
}

TEST_F(PrintersPdf, OutputThatCannotBeWrittenRaisesAndTheNextJobWorks) {
  struct Case {
    const char* Name;
    std::string File;
  };
  const Case Cases[] = {
      {"missing folder", (Dir / "missing" / "out.pdf").string()},
      {"a folder", Dir.string()},
      {"no name", ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    PrinterSettings().PdfFileName = C.File;
    try {
      // An unusable target has to be reported here, before anything is drawn, and must not leave a
      // job open.
      Printer().BeginDoc();
      ADD_FAILURE() << "BeginDoc did not raise";
    } catch (const EPrinter& E) {
      if (!C.File.empty()) {
        EXPECT_NE(std::string(E.what()).find(C.File), std::string::npos) << E.what();
      }
    }
    EXPECT_FALSE(Printer().Printing());
  }
  // The failed attempts left no temporary file in the folder either.
  EXPECT_TRUE(FilesInDir().empty());
  PrinterSettings().PdfFileName = Out.string();
  PrintOnePage();
  EXPECT_EQ(ReadAll(Out).substr(0, 5), "%PDF-");
}

TEST_F(PrintersPdf, AbortLeavesNoHalfWrittenJobAndKeepsTheEarlierFile) {
  // The unnamed stream closes at the end of this statement, so the text is on disk before the job
  // starts.
  std::ofstream(Out) << "earlier output";
  Printer().BeginDoc();
  Printer().Canvas()->Rectangle(100, 100, 2000, 1000);
  Printer().NewPage();
  Printer().Abort();
  EXPECT_FALSE(Printer().Printing());
  EXPECT_TRUE(Printer().Aborted());
  EXPECT_EQ(ReadAll(Out), "earlier output");
  EXPECT_EQ(FilesInDir(), std::vector<std::string>{"out.pdf"});
  Printer().Abort();  // nothing to abort: harmless, as error handling may call it anyway
  EXPECT_THROW(Printer().EndDoc(), EPrinter);

  Printer().BeginDoc();
  // Aborted stays set after the job is gone; the next BeginDoc clears it.
  EXPECT_FALSE(Printer().Aborted());
  Printer().EndDoc();
  EXPECT_EQ(ReadAll(Out).substr(0, 5), "%PDF-");
}

TEST_F(PrintersPdf, AWriteThatFailsAtTheEndKeepsTheEarlierFileAndSaysWhy) {
  std::ofstream(Out) << "earlier output";
  {
    // Far less than a page of PDF: the write of the finished job fails after the drawing worked.
    test::TFileSizeLimit Limit(64);
    try {
      PrintOnePage();
      ADD_FAILURE() << "a job past the size limit reported success";
    } catch (const EPrinter& E) {
      // The whole message is compared: it must name the target file and carry the system's reason.
      EXPECT_EQ(std::string(E.what()), "Cannot write the print file " + Out.string() + ": File too large");
    }
  }
  // A failing EndDoc still ends the job, so the next one can begin without an Abort. That job runs
  // after the size limit has gone out of scope.
  EXPECT_FALSE(Printer().Printing());
  EXPECT_EQ(ReadAll(Out), "earlier output");
  EXPECT_EQ(FilesInDir(), std::vector<std::string>{"out.pdf"});
  PrintOnePage();
  EXPECT_EQ(ReadAll(Out).substr(0, 5), "%PDF-");
}

TEST_F(PrintersPdf, AFileWaitingAtAGuessableTemporaryNameIsLeftAlone) {
  // Someone who can write the folder plants a link where a job with a fixed temporary name would
  // write: the job must neither follow it nor remove it.
  const fs::path Victim = Dir / "victim.txt";
  std::ofstream(Victim) << "not yours";
  // The process id makes this the exact name such a scheme would pick, for example
  // out.pdf.part4711.
  const fs::path Planted = Out.string() + ".part" + std::to_string(getpid());
  fs::create_symlink(Victim, Planted);
  PrintOnePage();
  EXPECT_EQ(ReadAll(Out).substr(0, 5), "%PDF-");
  EXPECT_EQ(ReadAll(Victim), "not yours");
  // is_symlink looks at the link itself, so this fails if the job removed it or put a regular file
  // there.
  EXPECT_TRUE(fs::is_symlink(Planted));
}

TEST_F(PrintersPdf, ThePrinterListEndsWithThePdfPrinter) {
  const auto& Names = Printer().Printers();
  ASSERT_FALSE(Names.empty());
  EXPECT_EQ(Names.back(), kPdfPrinterName);
  // With AlwaysPdf off, PrintsToPdf can be true only because of the chosen printer.
  PrinterSettings().AlwaysPdf = false;
  Printer().SetPrinterIndex(static_cast<int>(Names.size()) - 1);
  EXPECT_TRUE(Printer().PrintsToPdf());
  // -1 is a request, not a stored value: PrinterIndex afterwards gives a real position in the
  // list.
  Printer().SetPrinterIndex(-1);
  EXPECT_GE(Printer().PrinterIndex(), 0);
  EXPECT_LT(Printer().PrinterIndex(), static_cast<int>(Names.size()));
}

TEST(PrintersSettings, TheEnvironmentNamesThePdfFileAndSendsEveryJobThere) {
  TScopedEnvironment Env;
  Env.Set("VEXPLOT_PRINT_PDF", "/somewhere/run.pdf");
  TPrinterSettings S = DefaultPrinterSettings();
  EXPECT_EQ(S.PdfFileName, "/somewhere/run.pdf");
  EXPECT_TRUE(S.AlwaysPdf);
  Env.Set("VEXPLOT_PRINT_PDF", nullptr);
  // The settings are built again because S keeps what the environment said at the earlier call.
  // Only the file name and an absolute path are checked, as the folder may differ between
  // machines.
  S = DefaultPrinterSettings();
  EXPECT_EQ(fs::path(S.PdfFileName).filename(), "vexplot-print.pdf");
  EXPECT_TRUE(fs::path(S.PdfFileName).is_absolute());
  EXPECT_FALSE(S.AlwaysPdf);
}

}  // namespace
}  // namespace vex
