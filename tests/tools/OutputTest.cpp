// Writing pictures: format names, the checks before writing, and files that read back as what
// they claim to be, at the asked scale.
#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"
#include "support/SpecialFiles.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "chart/Chart.h"
#include "panel/VexVersion.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/VectorPicture.h"
#include "series/BarSeries.h"
#include "tools/Output.h"

namespace vex::tool {
namespace {

namespace fs = std::filesystem;

// Writes charts and pictures to disk and checks what arrives there, both when the write succeeds
// and when it fails. Before each test the fixture empties a folder named after that test, and the
// tests work inside it; several of them count its entries to show that no stray file stays behind.
// Files written with success are loaded again or matched by their first bytes. Failures are caught
// as EToolError and compared by message, in some tests together with the state of the file that
// stood there before.
class Output : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::path(VEX_TEST_OUTPUT_DIR) / "tools-output" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  std::string In(const std::string& Name) const { return (Dir / Name).string(); }
  // Returns the message of an EToolError, or an empty string when F succeeds. Another kind of
  // exception passes through and fails the test.
  static std::string ErrorOf(const std::function<void()>& F) {
    try {
      F();
    } catch (const EToolError& E) {
      return E.what();
    }
    return "";
  }
  // Returns at most N bytes. gcount cuts the string to what was read, so a shorter file gives all
  // it has and a file that cannot be opened gives an empty string.
  static std::string Head(const std::string& Path, size_t N) {
    std::ifstream F(Path, std::ios::binary);
    std::string S(N, '\0');
    F.read(S.data(), static_cast<std::streamsize>(N));
    S.resize(static_cast<size_t>(F.gcount()));
    return S;
  }
  fs::path Dir;
};

TEST_F(Output, FormatsByNameAndByExtension) {
  EXPECT_EQ(FormatFromName("PNG"), ofPNG);
  EXPECT_EQ(FormatFromName("wmf"), ofWMF);
  EXPECT_EQ(FormatFromName("gif"), std::nullopt);
  // Only the text after the last dot of the file name counts, in either letter case. A dot in a
  // folder's name, or one with nothing after it, gives no format.
  EXPECT_EQ(FormatFromPath("a/b.chart.Svg"), ofSVG);
  EXPECT_EQ(FormatFromPath("a.b/picture"), std::nullopt);
  EXPECT_EQ(FormatFromPath("picture."), std::nullopt);
  EXPECT_EQ(FormatExtension(ofEMF), ".emf");
  EXPECT_EQ(FormatList(), "png, svg, pdf, emf, wmf, bmp");
  EXPECT_TRUE(IsRasterFormat(ofBMP));
  EXPECT_FALSE(IsRasterFormat(ofPDF));
}

TEST_F(Output, PlacesThatCannotTakeAFileAreNamed) {
  std::ofstream(In("file")) << "x";
  EXPECT_EQ(ErrorOf([&] { CheckOutputFile(In("missing/a.png")); }),
            "cannot write " + In("missing/a.png") + ": the folder " + In("missing") + " does not exist");
  EXPECT_EQ(ErrorOf([&] { CheckOutputFile(In("file/a.png")); }),
            "cannot write " + In("file/a.png") + ": " + In("file") + " is not a folder");
  EXPECT_EQ(ErrorOf([&] { CheckOutputFile(Dir.string()); }),
            "cannot write " + Dir.string() + ": it is a folder");
  EXPECT_EQ(ErrorOf([&] { CheckOutputFile(In("ok.png")); }), "");
  EXPECT_EQ(ErrorOf([&] { CheckOutputFile("relative.png"); }), "");

  EXPECT_EQ(ErrorOf([&] { PrepareOutputFolder(In("file")); }),
            "cannot write into " + In("file") + ": it is a file, not a folder");
  EXPECT_EQ(ErrorOf([&] { PrepareOutputFolder(In("new/deeper")); }), "");
  EXPECT_TRUE(fs::is_directory(In("new/deeper")));
  // /proc takes no new folders, not even from root, so this fails whoever runs the test.
  EXPECT_NE(ErrorOf([&] { PrepareOutputFolder("/proc/vexplot-test/out"); }).find("cannot create the folder"),
            std::string::npos);
}

TEST_F(Output, ChartsAreWrittenInEveryFormatAndScaledPixelsOnlyForBitmaps) {
  TChart Chart{nullptr};
  Chart.SetBounds(0, 0, 300, 200);
  auto* S = new TBarSeries(nullptr);
  S->SetParentChart(&Chart);
  S->AddXY(1, 5);
  S->AddXY(2, 7);
  WriteChart(Chart, In("c.png"), ofPNG, 2);
  TBitmap B;
  B.LoadFromFile(In("c.png"));
  EXPECT_EQ(B.Width(), 600);
  EXPECT_EQ(B.Height(), 400);
  WriteChart(Chart, In("c.bmp"), ofBMP, 1);
  EXPECT_EQ(Head(In("c.bmp"), 2), "BM");
  WriteChart(Chart, In("c.emf"), ofEMF, 1);
  WriteChart(Chart, In("c.wmf"), ofWMF, 1);
  for (const char* Name : {"c.emf", "c.wmf"}) {
    TMetafile M;
    M.LoadFromFile(In(Name));
    EXPECT_EQ(M.Enhanced(), std::string(Name) == "c.emf");
    EXPECT_GT(M.Records().size(), 10u);
  }
  WriteChart(Chart, In("c.pdf"), ofPDF, 1);
  EXPECT_EQ(Head(In("c.pdf"), 5), "%PDF-");
  WriteChart(Chart, In("c.svg"), ofSVG, 1);
  TBitmap Back(300, 200);
  RenderSvgFile(In("c.svg"), Back);
  EXPECT_EQ(ErrorOf([&] { WriteChart(Chart, In("d.svg"), ofSVG, 2); }),
            "a scale of 2 needs a pixel format (png or bmp); svg pictures scale by themselves");
  EXPECT_FALSE(fs::exists(In("d.svg")));
}

TEST_F(Output, PicturesAreDrawnAtTheScaleInTheirOwnCoordinates) {
  // A red square in the picture's own pixels lands twice as large at scale 2.
  auto Paint = [](TCanvas& C) {
    C.Brush()->SetData({clWhite, bsSolid});
    C.FillRect({0, 0, 40, 30});
    C.Brush()->SetColor(clRed);
    C.FillRect({10, 10, 20, 20});
  };
  WritePicture(Paint, {40, 30}, In("p.png"), ofPNG, 2);
  TBitmap B;
  B.LoadFromFile(In("p.png"));
  ASSERT_EQ(B.Width(), 80);
  // FillRect leaves out the right and bottom edges, so the square covers 10 to 19 in each
  // direction, which becomes pixels 20 to 39 at scale 2. The four probes sit on either side of two
  // opposite corners.
  EXPECT_EQ(B.Pixel(20, 20), clRed);
  EXPECT_EQ(B.Pixel(39, 39), clRed);
  EXPECT_EQ(B.Pixel(40, 40), clWhite);
  EXPECT_EQ(B.Pixel(19, 19), clWhite);
  WritePicture(Paint, {40, 30}, In("p.wmf"), ofWMF, 1);
  TMetafile M;
  M.LoadFromFile(In("p.wmf"));
  EXPECT_EQ(M.Width(), 40);
  EXPECT_FALSE(M.Enhanced());
}

TEST_F(Output, AFailedWriteKeepsTheOldFile) {
  std::ofstream(In("old.png")) << "old";
  auto Paint = [](TCanvas& C) {
    C.Brush()->SetColor(clRed);
    C.FillRect({0, 0, 50, 50});
  };
  std::string Message;
  {
    // The write fails half way, after every check has passed.
    test::TFileSizeLimit Limit(32);
    Message = ErrorOf([&] { WritePicture(Paint, {50, 50}, In("old.png"), ofPNG, 1); });
  }
  EXPECT_EQ(Message.rfind("cannot write " + In("old.png") + ": ", 0), 0u) << Message;
  EXPECT_EQ(Head(In("old.png"), 10), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);  // no temporary left
}

// A small chart titled on two lines.
class SmallChart {
 public:
  SmallChart() {
    Chart.SetBounds(0, 0, 300, 200);
    // The two lines come out joined by a space in an SVG title, as "Quarterly sales" below.
    Chart.Title()->SetText({"Quarterly", "sales"});
    auto* S = new TBarSeries(nullptr);
    S->SetParentChart(&Chart);
    S->AddXY(1, 5);
    S->AddXY(2, 7);
  }
  TChart Chart{nullptr};
};

using namespace std::string_view_literals;

struct TFormatCase {
  TOutputFormat Format;
  std::string_view Head;  // how a file of the format begins
  // Where this is empty the search for it matches at position 0, so only the head is checked.
  std::string_view Tail;  // a text near its end, or ""
};
// The sv suffix keeps the zero bytes: the EMF head is four characters long, where a plain C string
// would end after the first.
constexpr TFormatCase AllFormats[] = {
    {ofPNG, "\x89PNG"sv, "IEND"sv},      {ofSVG, "<?xml"sv, "</svg>"sv},      {ofPDF, "%PDF-"sv, "%%EOF"sv},
    {ofEMF, "\x01\x00\x00\x00"sv, ""sv}, {ofWMF, "\xD7\xCD\xC6\x9A"sv, ""sv}, {ofBMP, "BM"sv, ""sv}};

// lstat looks at the link itself and not at its target, which lets the tests tell a kept link from
// a file put in its place. A path that does not exist gives false.
bool IsA(const std::string& Path, mode_t Type) {
  struct stat St;
  return ::lstat(Path.c_str(), &St) == 0 && (St.st_mode & S_IFMT) == Type;
}

TEST_F(Output, FifosGetThePictureAndLinksAreWrittenThrough) {
  SmallChart C;
  for (const TFormatCase& F : AllFormats) {
    SCOPED_TRACE(FormatName(F.Format));
    {
      // Opening a FIFO for writing waits for a reader, so the reader has to be there before
      // WriteChart runs.
      test::TFifoReader Reader(In("fifo"));
      WriteChart(C.Chart, In("fifo"), F.Format, 1);
      const std::string& Got = Reader.Received();
      EXPECT_EQ(Got.substr(0, F.Head.size()), F.Head);
      EXPECT_NE(Got.find(F.Tail), std::string::npos);
    }
    EXPECT_TRUE(IsA(In("fifo"), S_IFIFO));
    fs::remove(In("fifo"));

    std::ofstream(In("real")) << "old";
    fs::create_symlink("real", In("link"));
    WriteChart(C.Chart, In("link"), F.Format, 1);
    EXPECT_TRUE(IsA(In("link"), S_IFLNK));
    EXPECT_EQ(Head(In("real"), F.Head.size()), F.Head);
    // The two entries are the link and its target. The count relies on the FIFO above, and the
    // files of the format before, having been removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 2);
    fs::remove(In("link"));
    fs::remove(In("real"));
  }
}

TEST_F(Output, AFullDeviceIsAnErrorAndStaysADevice) {
  if (!test::MakeFullDevice(In("full"))) GTEST_SKIP() << "making a device node needs root";
  SmallChart C;
  for (const TFormatCase& F : AllFormats) {
    SCOPED_TRACE(FormatName(F.Format));
    EXPECT_EQ(ErrorOf([&] { WriteChart(C.Chart, In("full"), F.Format, 1); }),
              "cannot write " + In("full") + ": No space left on device");
  }
  // Still a character device: the failed writes neither removed it nor put an ordinary file in its
  // place.
  EXPECT_TRUE(IsA(In("full"), S_IFCHR));
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST_F(Output, WritesThatFailPartWaySayWhyAndKeepTheOldFile) {
  SmallChart C;
  for (const TFormatCase& F : AllFormats) {
    SCOPED_TRACE(FormatName(F.Format));
    const std::string Path = In(std::string("old") + FormatExtension(F.Format));
    std::ofstream(Path) << "old";
    std::string Message;
    {
      test::TFileSizeLimit Limit(64);
      Message = ErrorOf([&] { WriteChart(C.Chart, Path, F.Format, 1); });
    }
    EXPECT_EQ(Message, "cannot write " + Path + ": File too large");
    EXPECT_EQ(Head(Path, 10), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);  // no temporary
    fs::remove(Path);
  }
  // A folder that takes no new file names it.
  fs::create_directories(Dir / "locked");
  ::chmod((Dir / "locked").c_str(), 0555);
  // Root is not held back by permission bits, so the refusal can only be seen as another user.
  if (::geteuid() != 0) {
    EXPECT_EQ(ErrorOf([&] { WriteChart(C.Chart, In("locked/x.svg"), ofSVG, 1); }),
              "cannot write " + In("locked/x.svg") + ": Permission denied");
  }
}

TEST_F(Output, VectorDocumentsAreTitledWithTheChartAndTheLibrary) {
  SmallChart C;
  WriteChart(C.Chart, In("c.svg"), ofSVG, 1);
  std::string Svg = Head(In("c.svg"), 4096);
  EXPECT_NE(Svg.find("<title>Quarterly sales</title>"), std::string::npos) << Svg;
  EXPECT_NE(Svg.find(std::string("<desc>") + VexPlotTitle() + "</desc>"), std::string::npos);
  WritePicture([](TCanvas& Canvas) { Canvas.Rectangle(1, 1, 9, 9); }, {10, 10}, In("p.pdf"), ofPDF, 1,
               "Picture");
  std::ifstream F(In("p.pdf"), std::ios::binary);
  std::string Pdf(std::istreambuf_iterator<char>(F), {});
  // Builds a PDF text string by hand: the byte order mark, then a zero byte before each character,
  // so "Pi" becomes FE FF 00 50 00 69. This holds for ASCII only.
  auto Utf16 = [](std::string_view S) {
    std::string Out = "\xFE\xFF";
    for (char Ch : S) Out += std::string(1, '\0') + Ch;
    return Out;
  };
  EXPECT_NE(Pdf.find("/Title (" + Utf16("Picture") + ")"), std::string::npos);
  EXPECT_NE(Pdf.find("/Creator (" + Utf16(VexPlotTitle()) + ")"), std::string::npos);
}

}  // namespace
}  // namespace vex::tool
