// SVG and PDF documents: written through a temporary file that replaces the target only when
// every byte is written, into devices and FIFOs in place, titled as asked, and SVG clipped by
// geometry because the SVG generator writes no clip paths.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/classes/Stream.h"
#include "platform/graphics/Application.h"
#include "platform/graphics/VectorPicture.h"
#include "support/FileSizeLimit.h"
#include "support/SpecialFiles.h"

namespace vex {
namespace {

namespace fs = std::filesystem;

fs::path TempFile(const std::string& Name) {
  fs::path Dir = fs::temp_directory_path() / "vexplot-vector-tests";
  fs::create_directories(Dir);
  return Dir / Name;
}

QImage RenderSvg(const fs::path& File, int W, int H) {
  QSvgRenderer R(QString::fromStdString(File.string()));
  QImage Img(W, H, QImage::Format_RGB32);
  Img.fill(Qt::white);
  QPainter P(&Img);
  R.render(&P, QRectF(0, 0, W, H));
  return Img;
}

TEST(GraphicsVectorPicture, SvgHonoursRectangularAndPolygonClips) {
  EnsureGuiApplication();
  fs::path File = TempFile("clip.svg");
  {
    TVectorPicture Doc(vfSVG, File.string(), 100, 100);
    TCanvas* C = Doc.Canvas();
    C->SetClipRect({0, 0, 50, 50});
    C->Brush()->SetColor(clRed);
    C->Pen()->SetStyle(psClear);
    C->FillRect({0, 0, 100, 100});
    C->Pen()->SetData({clBlue, 3, psSolid, pmCopy});
    C->MoveTo(0, 25);
    C->LineTo(100, 25);  // runs out of the clip
    const TPoint Tri[] = {{50, 50}, {100, 50}, {100, 100}};
    C->SetClipPolygon(Tri);
    C->Brush()->SetColor(clLime);
    C->Pen()->SetStyle(psClear);
    C->Ellipse(40, 40, 100, 100);
    C->RemoveClip();
    C->Brush()->SetColor(clBlack);
    C->FillRect({0, 95, 5, 100});
    Doc.Close();
  }
  QImage Img = RenderSvg(File, 100, 100);
  EXPECT_EQ(Img.pixel(10, 10), qRgb(255, 0, 0));
  EXPECT_EQ(Img.pixel(75, 10), qRgb(255, 255, 255));  // outside the first clip
  EXPECT_EQ(Img.pixel(10, 75), qRgb(255, 255, 255));
  EXPECT_EQ(Img.pixel(20, 25), qRgb(0, 0, 255));
  EXPECT_EQ(Img.pixel(80, 25), qRgb(255, 255, 255));  // the line stops at the clip
  EXPECT_EQ(Img.pixel(90, 70), qRgb(0, 255, 0));      // inside the triangle
  EXPECT_EQ(Img.pixel(60, 90), qRgb(255, 255, 255));  // inside the ellipse, outside the triangle
  EXPECT_EQ(Img.pixel(2, 97), qRgb(0, 0, 0));         // no clip any more
}

TEST(GraphicsVectorPicture, DocumentsReplaceTheTargetOnlyWhenComplete) {
  fs::path Pdf = TempFile("doc.pdf");
  {
    std::ofstream Old(Pdf);
    Old << "old";
  }
  {
    TVectorPicture Doc(vfPDF, Pdf.string(), 200, 100);
    Doc.Canvas()->Rectangle(10, 10, 190, 90);
    // Until closed the old file is still there.
    std::ifstream In(Pdf);
    std::string Head;
    In >> Head;
    EXPECT_EQ(Head, "old");
    Doc.Close();
  }
  std::ifstream In(Pdf, std::ios::binary);
  char Head[5] = {};
  In.read(Head, 5);
  EXPECT_EQ(std::string(Head, 5), "%PDF-");
  EXPECT_FALSE(fs::exists(Pdf.string() + ".tmp"));

  EXPECT_THROW(TVectorPicture(vfSVG, "/nonexistent-folder/x.svg", 10, 10), Exception);
}

std::string FileText(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// A fresh folder per test.
class VectorFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    Dir = fs::path(VEX_TEST_OUTPUT_DIR) / "vector-files" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  size_t FileCount() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()));
  }
  fs::path Dir;
};

// Enough drawing to make a document of several hundred kilobytes.
void DrawMuch(TCanvas& C) {
  for (int I = 0; I < 3000; ++I) {
    C.Brush()->SetColor(static_cast<TColor>(static_cast<unsigned>(I) * 2654435761u & 0xFFFFFF));
    C.Rectangle(I % 190, I % 90, I % 190 + 10, I % 90 + 10);
  }
}

struct TFormatCase {
  TVectorFormat Format;
  const char* Name;
  const char* Head;
};
constexpr TFormatCase Formats[] = {{vfSVG, "doc.svg", "<?xml"}, {vfPDF, "doc.pdf", "%PDF-"}};

TEST_F(VectorFiles, AWriteThatFailsPartWayKeepsTheOldDocumentAndSaysWhy) {
  for (const TFormatCase& F : Formats) {
    SCOPED_TRACE(F.Name);
    const fs::path Target = Dir / F.Name;
    std::ofstream(Target) << "old";
    {
      // The limit lets the document begin and stops it half way.
      test::TFileSizeLimit Limit(16 * 1024);
      TVectorPicture Doc(F.Format, Target.string(), 200, 100);
      DrawMuch(*Doc.Canvas());
      try {
        Doc.Close();
        ADD_FAILURE() << "a truncated document was committed";
      } catch (const EWriteError& E) {
        EXPECT_EQ(E.Message(), "Cannot write file \"" + Target.string() + "\". File too large");
      }
    }
    EXPECT_EQ(FileText(Target), "old");
    EXPECT_EQ(FileCount(), 1u);  // no temporary left
    fs::remove(Target);
  }
}

TEST_F(VectorFiles, AnAbandonedDocumentLeavesTheTargetAlone) {
  const fs::path Target = Dir / "doc.svg";
  std::ofstream(Target) << "old";
  try {
    TVectorPicture Doc(vfSVG, Target.string(), 200, 100);
    DrawMuch(*Doc.Canvas());
    throw std::runtime_error("drawing failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(FileText(Target), "old");
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(VectorFiles, DocumentsKeepTheOldPermissionsAndCarryTheirTitle) {
  for (const TFormatCase& F : Formats) {
    SCOPED_TRACE(F.Name);
    const fs::path Target = Dir / F.Name;
    std::ofstream(Target) << "old";
    ::chmod(Target.c_str(), 0444);
    {
      TVectorPicture Doc(F.Format, Target.string(), 200, 100, {"Sales & <costs>", "VexPlot"});
      Doc.Canvas()->Rectangle(10, 10, 190, 90);
      Doc.Close();
    }
    struct stat St;
    ASSERT_EQ(::stat(Target.c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 07777, 0444u);
    std::string Text = FileText(Target);
    EXPECT_EQ(Text.substr(0, 5), F.Head);
    if (F.Format == vfSVG) {
      // Markup in the title stays text: the document is still one an SVG reader opens.
      EXPECT_TRUE(QSvgRenderer(QByteArray::fromStdString(Text)).isValid());
      EXPECT_NE(Text.find("<title>Sales &amp; &lt;costs&gt;</title>"), std::string::npos);
      EXPECT_NE(Text.find("<desc>VexPlot</desc>"), std::string::npos);
    } else {
      // PDF texts are UTF-16, big-endian, after a byte order mark.
      auto Utf16 = [](std::string_view S) {
        std::string Out = "\xFE\xFF";
        for (char C : S) Out += std::string(1, '\0') + C;
        return Out;
      };
      EXPECT_NE(Text.find("/Title (" + Utf16("Sales & <costs>") + ")"), std::string::npos);
      EXPECT_NE(Text.find("/Creator (" + Utf16("VexPlot") + ")"), std::string::npos);
    }
    EXPECT_EQ(FileCount(), 1u);
    fs::remove(Target);
  }
  // Without a title nothing names the toolkit in its place.
  {
    TVectorPicture Doc(vfSVG, (Dir / "plain.svg").string(), 10, 10);
    Doc.Close();
  }
  EXPECT_EQ(FileText(Dir / "plain.svg").find("<title>"), std::string::npos);
}

TEST_F(VectorFiles, DocumentsGoIntoFifosAndDevicesInPlace) {
  for (const TFormatCase& F : Formats) {
    SCOPED_TRACE(F.Name);
    const fs::path Fifo = Dir / "fifo";
    test::TFifoReader Reader(Fifo.string());
    {
      TVectorPicture Doc(F.Format, Fifo.string(), 200, 100);
      DrawMuch(*Doc.Canvas());
      Doc.Close();
    }
    const std::string& Got = Reader.Received();
    EXPECT_EQ(Got.substr(0, 5), F.Head);
    EXPECT_GT(Got.size(), 64u * 1024);  // more than one block went through
    EXPECT_NE(Got.find(F.Format == vfSVG ? "</svg>" : "%%EOF"), std::string::npos);
    struct stat St;
    ASSERT_EQ(::lstat(Fifo.c_str(), &St), 0);
    EXPECT_TRUE(S_ISFIFO(St.st_mode));
    fs::remove(Fifo);
  }
  const fs::path Device = Dir / "full";
  if (!test::MakeFullDevice(Device.string())) GTEST_SKIP() << "making a device node needs root";
  for (const TFormatCase& F : Formats) {
    TVectorPicture Doc(F.Format, Device.string(), 200, 100);
    DrawMuch(*Doc.Canvas());
    EXPECT_THROW(Doc.Close(), EWriteError) << F.Name;
  }
  struct stat St;
  ASSERT_EQ(::lstat(Device.c_str(), &St), 0);
  EXPECT_TRUE(S_ISCHR(St.st_mode));
  EXPECT_EQ(FileCount(), 1u);
}

// A stream that takes the first Room bytes and refuses the rest, as a full device does.
class TShortStream : public TMemoryStream {
 public:
  explicit TShortStream(size_t Room) : FRoom(Room) {}
  size_t Write(const void* Buffer, size_t Count) override {
    size_t N = std::min(Count, FRoom);
    FRoom -= N;
    return TMemoryStream::Write(Buffer, N);
  }

 private:
  size_t FRoom;
};

TEST_F(VectorFiles, DocumentsInAStreamAreWholeAndAFailedWriteIsRaised) {
  for (const TFormatCase& F : Formats) {
    SCOPED_TRACE(F.Name);
    TMemoryStream Memory;
    {
      TVectorPicture Doc(F.Format, Memory, 200, 100);
      DrawMuch(*Doc.Canvas());
      Doc.Close();
    }
    const std::string Got = Memory.ToString();
    EXPECT_EQ(Got.substr(0, 5), F.Head);
    EXPECT_GT(Got.size(), 64u * 1024);  // more than one block went through
    EXPECT_NE(Got.find(F.Format == vfSVG ? "</svg>" : "%%EOF"), std::string::npos);
    if (F.Format == vfSVG) {
      EXPECT_TRUE(QSvgRenderer(QByteArray::fromStdString(Got)).isValid());
    }

    TShortStream Short(1000);
    TVectorPicture Doc(F.Format, Short, 200, 100);
    DrawMuch(*Doc.Canvas());
    EXPECT_THROW(Doc.Close(), EWriteError);
  }
  EXPECT_EQ(FileCount(), 0u);  // nothing went to disk
}

}  // namespace
}  // namespace vex
