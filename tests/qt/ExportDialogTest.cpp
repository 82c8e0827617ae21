// The export dialog driven as a user drives it: every format to the clipboard and to a file chosen
// in the file dialog, read back and checked against the chart; the name and filter the file
// dialog proposes; writes that fail; and the ways the dialog closes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "platform/ModalTestSupport.h"
#include "platform/clipbrd/Clipbrd.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Metafile.h"
#include "series/LineSeries.h"
#include "storage/VexExport.h"
#include "support/FileSizeLimit.h"
#include "support/PixelDiff.h"

namespace vex {
namespace {

namespace fs = std::filesystem;
using test::Click;
using test::FormSteps;
using test::ItemButton;
using test::WhenModal;
using test::WidgetOf;

std::vector<uint8_t> ReadFile(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

std::string Text(const std::vector<uint8_t>& Bytes) {
  return {Bytes.begin(), Bytes.end()};
}

// A folder that takes no new files, for the administrator too: its write permission is taken
// away, and for root, whom permissions do not stop, it is made immutable. Undone when it goes.
class TLockedFolder {
 public:
  explicit TLockedFolder(const fs::path& P) : FPath(P) {
    fs::create_directories(P);
    FLocked = AsRoot() ? SetImmutable(P, true) : ::chmod(P.c_str(), 0555) == 0;
  }
  ~TLockedFolder() {
    if (!FLocked) return;
    if (AsRoot())
      SetImmutable(FPath, false);
    else
      ::chmod(FPath.c_str(), 0755);
  }
  TLockedFolder(const TLockedFolder&) = delete;
  TLockedFolder& operator=(const TLockedFolder&) = delete;
  bool Locked() const { return FLocked; }
  // What the system says when a file is created there.
  static std::string Reason() { return std::strerror(AsRoot() ? EPERM : EACCES); }
  static bool AsRoot() { return ::geteuid() == 0; }
  static bool SetImmutable(const fs::path& P, bool On) {
    int Fd = ::open(P.c_str(), O_RDONLY | O_DIRECTORY);
    if (Fd < 0) return false;
    int Flags = 0;
    bool Ok = ::ioctl(Fd, FS_IOC_GETFLAGS, &Flags) == 0;
    if (Ok) {
      Flags = On ? Flags | FS_IMMUTABLE_FL : Flags & ~FS_IMMUTABLE_FL;
      Ok = ::ioctl(Fd, FS_IOC_SETFLAGS, &Flags) == 0;
    }
    ::close(Fd);
    return Ok;
  }

 private:
  fs::path FPath;
  bool FLocked = false;
};

// A chart of a known size with a title, a legend and a line.
struct ExportDialog : ::testing::Test {
  void SetUp() override {
    EnsureGuiApplication();
    Chart = std::make_unique<TChart>(nullptr);
    Chart->SetBounds(0, 0, 320, 200);
    Chart->Title()->SetText({"Quarterly sales"});
    auto* Line = new TLineSeries(Chart.get());
    Line->SetParentChart(Chart.get());
    for (double Y : {3.0, 5.0, 2.0, 6.0, 4.0}) Line->Add(Y);
    Expected = Chart->CreateChartBitmap();
    Dir = fs::path(VEX_TEST_OUTPUT_DIR) / "export-dialog" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A run that crashed may have left its locked folder behind.
    TLockedFolder::SetImmutable(Dir / "locked", false);
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Clipboard().Clear();
  }
  size_t FileCount() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()));
  }

  // What each format holds, read back from its bytes: the signature, the size of the picture (the
  // chart's client area; a metafile's frame is one unit less, as the panel makes it) and, for
  // pictures of pixels, the pixels themselves.
  void CheckPicture(int Format, const std::vector<uint8_t>& Bytes) {
    SCOPED_TRACE(ExportFormatExtension(Format));
    ASSERT_GT(Bytes.size(), 8u);
    const std::string Head = Text(Bytes).substr(0, 64);
    switch (Format) {
      case efBitmap:
      case efPNG: {
        EXPECT_EQ(Head.substr(0, Format == efBitmap ? 2 : 4), Format == efBitmap ? "BM" : "\x89PNG");
        TBitmap Back;
        Back.LoadFromBytes(Bytes);
        ASSERT_EQ(Back.Width(), 320);
        ASSERT_EQ(Back.Height(), 200);
        EXPECT_EQ(test::DifferingPixels(Back, *Expected), 0);
        break;
      }
      case efMetafile:
      case efEnhancedMetafile: {
        if (Format == efMetafile)
          EXPECT_EQ(Head.substr(0, 4), std::string("\xD7\xCD\xC6\x9A", 4));  // the placeable header's key
        else
          EXPECT_EQ(Head.substr(40, 4), " EMF");
        TMetafile Back;
        Back.LoadFromBytes(Bytes);
        EXPECT_EQ(Back.Enhanced(), Format == efEnhancedMetafile);
        EXPECT_EQ(Back.Width(), 319);
        EXPECT_EQ(Back.Height(), 199);
        break;
      }
      case efSVG: {
        EXPECT_NE(Head.find("<?xml"), std::string::npos);
        QSvgRenderer Back(QByteArray(reinterpret_cast<const char*>(Bytes.data()), qsizetype(Bytes.size())));
        ASSERT_TRUE(Back.isValid());
        EXPECT_EQ(Back.viewBox(), QRect(0, 0, 320, 200));
        EXPECT_NE(Text(Bytes).find("Quarterly sales"), std::string::npos)
            << "the title is text in the drawing";
        break;
      }
      case efPDF: {
        EXPECT_EQ(Head.substr(0, 5), "%PDF-");
        // One page of the chart's size: 320 x 200 pixels at 96 per inch are 240 x 150 points.
        QRegularExpression Box(QStringLiteral("/MediaBox \\[\\s*0 0 ([0-9.]+) ([0-9.]+)\\s*\\]"));
        auto M = Box.match(QString::fromLatin1(Text(Bytes)));
        ASSERT_TRUE(M.hasMatch());
        EXPECT_NEAR(M.captured(1).toDouble(), 240, 0.01);
        EXPECT_NEAR(M.captured(2).toDouble(), 150, 0.01);
        const size_t End = Text(Bytes).rfind("%%EOF");
        ASSERT_NE(End, std::string::npos);
        EXPECT_GE(End + 8, Bytes.size()) << "a complete document";
        break;
      }
      default:
        ADD_FAILURE() << "no such format " << Format;
    }
  }

  // The bytes the clipboard holds for a format.
  std::vector<uint8_t> ClipboardBytes(int Format) {
    if (Format == efBitmap) {
      // The clipboard carries a bitmap as pixels: read back, they are saved as a BMP to check.
      TBitmap B;
      Clipboard().GetBitmap(B);
      return B.SaveToBytes(bfBMP);
    }
    static const int Kinds[] = {CF_BITMAP, CF_METAFILEPICT, CF_ENHMETAFILE, CF_PNG, CF_SVG, CF_PDF};
    return Clipboard().GetFormatData(Kinds[Format]);
  }

  // Answers the file dialog that the next save opens, after noting what it proposed: goes to the
  // folder of Path and types its name and Enter; an empty Path cancels.
  struct TProposal {
    QStringList Filters;
    QString Filter, Name;
  };
  void AnswerFileDialog(const fs::path& Path, TProposal* Seen = nullptr) {
    WhenModal<QFileDialog>([Path, Seen](QFileDialog* Q) {
      auto* Edit = Q->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(Edit, nullptr);
      if (Seen) *Seen = {Q->nameFilters(), Q->selectedNameFilter(), Edit->text()};
      if (Path.empty()) {
        Q->reject();
        return;
      }
      Q->setDirectory(QString::fromStdString(Path.parent_path().string()));
      Edit->clear();
      QTest::keyClicks(Edit, QString::fromStdString(Path.filename().string()));
      QTest::keyClick(Edit, Qt::Key_Return);
    });
  }
  // Answers the message boxes that come next, in turn, each with the button of its step.
  static void AnswerMessageBoxes(std::vector<std::function<void(QMessageBox*)>> Answers) {
    std::vector<std::function<void(QWidget*)>> Steps;
    for (auto& A : Answers) Steps.push_back([A](QWidget* W) { A(qobject_cast<QMessageBox*>(W)); });
    test::ModalSteps([](QWidget* W) { return qobject_cast<QMessageBox*>(W) != nullptr; }, std::move(Steps));
  }

  std::unique_ptr<TChart> Chart;
  std::unique_ptr<TBitmap> Expected;
  fs::path Dir;
};

TEST_F(ExportDialog, CopiesEveryFormatToTheClipboardAndStaysOpen) {
  TVexExportForm D(nullptr);
  D.SetPanel(Chart.get());
  std::vector<std::function<void()>> Steps;
  for (int Format = 0; Format < ExportFormatCount; ++Format)
    Steps.push_back([&, Format] {
      Click(ItemButton(D.RGFormat, Format));
      ASSERT_EQ(D.RGFormat->ItemIndex(), Format);
      Click(WidgetOf(D.Button1));
      EXPECT_TRUE(WidgetOf(&D)->isVisible()) << "the dialog stays open for the next export";
      CheckPicture(Format, ClipboardBytes(Format));
    });
  Steps.push_back([&] { Click(WidgetOf(D.Button3)); });
  FormSteps(D, Steps);
  EXPECT_EQ(D.ShowModal(), mrOk);
}

TEST_F(ExportDialog, SavesEveryFormatUnderTheNameChosenInTheFileDialog) {
  const QStringList Filters{
      "Bitmap Files (*.BMP)",    "Metafile Files (*.WMF)",    "Enhanced Metafile Files (*.EMF)",
      "PNG Image Files (*.PNG)", "SVG Drawing Files (*.SVG)", "PDF Document Files (*.PDF)"};
  TVexExportForm D(nullptr);
  D.SetPanel(Chart.get());
  // The file dialog opens in the test's folder, not where the user's last one was.
  D.SaveDialog1->SetInitialDir(Dir.string());
  std::vector<std::function<void()>> Steps;
  // Cancelling the file dialog writes nothing and says nothing.
  Steps.push_back([&] {
    AnswerFileDialog({});
    Click(WidgetOf(D.Button2));
    EXPECT_EQ(FileCount(), 0u);
  });
  for (int Format = 0; Format < ExportFormatCount; ++Format)
    Steps.push_back([&, Format] {
      SCOPED_TRACE(Format);
      Click(ItemButton(D.RGFormat, Format));
      const std::string Ext = ExportFormatExtension(Format);
      // Typed without its extension: the format's own is added.
      TProposal Seen;
      AnswerFileDialog(Dir / ("sales-" + std::to_string(Format)), &Seen);
      Click(WidgetOf(D.Button2));
      EXPECT_EQ(Seen.Filters, Filters);
      EXPECT_EQ(Seen.Filter, Filters[Format]);
      EXPECT_EQ(Seen.Name.toStdString(), "Chart." + Ext);
      CheckPicture(Format, ReadFile(Dir / ("sales-" + std::to_string(Format) + "." + Ext)));
    });
  Steps.push_back([&] {
    EXPECT_EQ(FileCount(), size_t(ExportFormatCount));
    Click(WidgetOf(D.Button3));
  });
  FormSteps(D, Steps);
  EXPECT_EQ(D.ShowModal(), mrOk);
}

// Saves the chart in every format over an old file that Break keeps from being replaced; each
// failure must show a message box naming the file and Reason, keep the old file's bytes, leave no
// temporary file and keep the dialog open. Then a save elsewhere works.
void FailEverySave(ExportDialog& T, const fs::path& Folder,
                   const std::function<void(std::function<void()>)>& Break, const std::string& Reason) {
  TVexExportForm D(nullptr);
  D.SetPanel(T.Chart.get());
  D.SaveDialog1->SetInitialDir(T.Dir.string());
  std::vector<std::string> Messages;
  auto NoteTheError = [&](QMessageBox* B) {
    Messages.push_back(B->text().toStdString());
    EXPECT_EQ(B->icon(), QMessageBox::Critical);
    B->button(QMessageBox::Ok)->click();
  };
  std::vector<std::function<void()>> Steps;
  for (int Format = 0; Format < ExportFormatCount; ++Format)
    Steps.push_back([&, Format] {
      SCOPED_TRACE(Format);
      const fs::path Old = Folder / ("old." + ExportFormatExtension(Format));
      ASSERT_TRUE(fs::exists(Old));
      Click(ItemButton(D.RGFormat, Format));
      T.AnswerFileDialog(Old);
      // The file dialog asks before replacing the file; then the error is told.
      ExportDialog::AnswerMessageBoxes(
          {[](QMessageBox* B) { B->button(QMessageBox::Yes)->click(); }, NoteTheError});
      Break([&] { Click(WidgetOf(D.Button2)); });
      ASSERT_EQ(Messages.size(), size_t(Format + 1)) << "no error was shown";
      EXPECT_NE(Messages.back().find(Old.string()), std::string::npos) << Messages.back();
      EXPECT_NE(Messages.back().find(Reason), std::string::npos) << Messages.back();
      EXPECT_EQ(Text(ReadFile(Old)), "the picture of last week");
      EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), ExportFormatCount)
          << "no temporary file is left";
    });
  Steps.push_back([&] {
    T.AnswerFileDialog(T.Dir / "new.BMP");
    Click(ItemButton(D.RGFormat, efBitmap));
    Click(WidgetOf(D.Button2));
    T.CheckPicture(efBitmap, ReadFile(T.Dir / "new.BMP"));
    Click(WidgetOf(D.Button3));
  });
  FormSteps(D, Steps);
  EXPECT_EQ(D.ShowModal(), mrOk);
  EXPECT_EQ(Messages.size(), size_t(ExportFormatCount));
}

void PutOldFiles(const fs::path& Folder) {
  fs::create_directories(Folder);
  for (int Format = 0; Format < ExportFormatCount; ++Format)
    std::ofstream(Folder / ("old." + ExportFormatExtension(Format))) << "the picture of last week";
}

TEST_F(ExportDialog, AWriteThatFailsPartWaySaysWhyAndKeepsTheOldFile) {
  PutOldFiles(Dir / "full");
  // A disk that fills up: each format stops at 64 bytes, after its file was opened.
  FailEverySave(
      *this, Dir / "full",
      [](std::function<void()> Save) {
        test::TFileSizeLimit Limit(64);
        Save();
      },
      std::strerror(EFBIG));
}

TEST_F(ExportDialog, AnUnwritableFolderIsNamedInTheErrorAndItsFileKept) {
  PutOldFiles(Dir / "locked");
  TLockedFolder Lock(Dir / "locked");
  if (!Lock.Locked()) GTEST_SKIP() << "this file system cannot lock a folder against root";
  FailEverySave(
      *this, Dir / "locked", [](std::function<void()> Save) { Save(); }, TLockedFolder::Reason());
}

TEST_F(ExportDialog, AFailedCopyIsShownAndTheClipboardKeepsWhatItHad) {
  // A chart with no area has no bitmap to give.
  Chart->SetBounds(0, 0, 0, 0);
  Clipboard().SetFormatData(CF_SVG, {'<', 's', 'v', 'g', '>'});
  TVexExportForm D(nullptr);
  D.SetPanel(Chart.get());
  std::string Message;
  FormSteps(D, {[&] {
              WhenModal<QMessageBox>([&](QMessageBox* B) {
                Message = B->text().toStdString();
                B->button(QMessageBox::Ok)->click();
              });
              Click(WidgetOf(D.Button1));
              EXPECT_FALSE(Message.empty());
              EXPECT_EQ(Clipboard().GetFormatData(CF_SVG), (std::vector<uint8_t>{'<', 's', 'v', 'g', '>'}));
              Click(WidgetOf(D.Button3));
            }});
  EXPECT_EQ(D.ShowModal(), mrOk);
}

TEST_F(ExportDialog, ClosesWithTheCloseButtonOrEscapeAndIsFreedByShowExportDialog) {
  struct TCase {
    const char* Way;
    std::function<void(TVexExportForm&)> Close;
    TModalResult Result;
  };
  const TCase Cases[] = {
      {"Close", [](TVexExportForm& D) { Click(WidgetOf(D.Button3)); }, mrOk},
      {"Escape", [](TVexExportForm& D) { QTest::keyClick(WidgetOf(D.RGFormat), Qt::Key_Escape); }, mrOk},
      {"the close box", [](TVexExportForm& D) { WidgetOf(&D)->close(); }, mrCancel},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Way);
    TVexExportForm D(nullptr);
    D.SetPanel(Chart.get());
    FormSteps(D, {[&] {
                EXPECT_EQ(WidgetOf(&D)->windowTitle().toStdString(), "VexPlot Export");
                EXPECT_EQ(D.RGFormat->ItemIndex(), efBitmap);
                EXPECT_TRUE(WidgetOf(D.RGFormat)->isAncestorOf(QApplication::focusWidget()));
                C.Close(D);
              }});
    EXPECT_EQ(D.ShowModal(), C.Result);
  }

  TComponent Owner(nullptr);
  TVexExportForm* Shown = nullptr;
  test::WhenShown([&] {
    Shown = dynamic_cast<TVexExportForm*>(Owner.Components(0));
    ASSERT_NE(Shown, nullptr);
    EXPECT_EQ(Shown->Panel(), Chart.get());
    Click(WidgetOf(Shown->Button3));
  });
  ShowExportDialog(&Owner, Chart.get());
  EXPECT_NE(Shown, nullptr);
  EXPECT_EQ(Owner.ComponentCount(), 0) << "the dialog is freed when it closes";
}

TEST_F(ExportDialog, LetsGoOfAChartDestroyedWhileItIsOpen) {
  TVexExportForm D(nullptr);
  D.SetPanel(Chart.get());
  EXPECT_TRUE(D.Button1->Enabled());
  Chart.reset();
  EXPECT_EQ(D.Panel(), nullptr);
  EXPECT_FALSE(D.Button1->Enabled());
  EXPECT_FALSE(D.Button2->Enabled());
  FormSteps(D, {[&] {
              D.Button1->Click();  // nothing to export: nothing happens, nothing is shown
              Click(WidgetOf(D.Button3));
            }});
  EXPECT_EQ(D.ShowModal(), mrOk);
}

}  // namespace
}  // namespace vex
