// SVG and PDF documents: written through a temporary file, and SVG clipped by geometry because the
// SVG generator writes no clip paths.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <filesystem>
#include <fstream>

#include "platform/graphics/Application.h"
#include "platform/graphics/VectorPicture.h"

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

}  // namespace
}  // namespace vex
