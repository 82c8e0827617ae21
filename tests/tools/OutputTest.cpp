// Writing pictures: format names, the checks before writing, and files that read back as what
// they claim to be, at the asked scale.
#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"

#include <filesystem>
#include <fstream>

#include "chart/Chart.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/VectorPicture.h"
#include "tools/DemoSeries.h"
#include "tools/Output.h"

namespace vex::tool {
namespace {

namespace fs = std::filesystem;

class Output : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::path(VEX_TEST_OUTPUT_DIR) / "tools-output" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  std::string In(const std::string& Name) const { return (Dir / Name).string(); }
  static std::string ErrorOf(const std::function<void()>& F) {
    try {
      F();
    } catch (const EToolError& E) {
      return E.what();
    }
    return "";
  }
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
  EXPECT_NE(ErrorOf([&] { PrepareOutputFolder("/proc/vexplot-test/out"); }).find("cannot create the folder"),
            std::string::npos);
}

TEST_F(Output, ChartsAreWrittenInEveryFormatAndScaledPixelsOnlyForBitmaps) {
  TChart Chart{nullptr};
  Chart.SetBounds(0, 0, 300, 200);
  auto* S = new TDemoBarSeries(nullptr);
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

}  // namespace
}  // namespace vex::tool
