// Vector output of dense drawings: a run of LineTo calls becomes one path (SVG, PDF) or one polyline
// record (metafiles, EMF, WMF), thinned column by column where the picture is unscaled; SVG clips by
// geometry only what crosses the clip's edge; EMF clips are written in the forms players honour; fonts
// keep their output precision. Files are checked by a small record walker of the test's own.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "platform/graphics/Application.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/VectorPicture.h"

namespace vex {
namespace {

namespace fs = std::filesystem;

class GraphicsVectorOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    Dir = fs::path(VEX_TEST_OUTPUT_DIR) /
          (std::string("vector-output-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  fs::path Dir;
};

std::string ReadText(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

size_t Count(const std::string& Text, const std::string& What) {
  size_t N = 0;
  for (size_t At = Text.find(What); At != std::string::npos; At = Text.find(What, At + What.size())) ++N;
  return N;
}

// The points of every <polyline> element, in document order.
std::vector<std::vector<std::pair<double, double>>> Polylines(const std::string& Svg) {
  std::vector<std::vector<std::pair<double, double>>> Out;
  const std::regex Element(R"re(<polyline[^>]*points="([^"]*)")re"), Pair(R"((-?[0-9.]+),(-?[0-9.]+))");
  for (auto E = std::sregex_iterator(Svg.begin(), Svg.end(), Element); E != std::sregex_iterator(); ++E) {
    const std::string Points = (*E)[1];
    auto& Line = Out.emplace_back();
    for (auto P = std::sregex_iterator(Points.begin(), Points.end(), Pair); P != std::sregex_iterator(); ++P)
      Line.emplace_back(std::stod((*P)[1]), std::stod((*P)[2]));
  }
  return Out;
}

QImage RenderSvg(const fs::path& File, int W, int H) {
  QSvgRenderer R(QString::fromStdString(File.string()));
  QImage Img(W, H, QImage::Format_RGB32);
  Img.fill(Qt::white);
  QPainter P(&Img);
  R.render(&P, QRectF(0, 0, W, H));
  return Img;
}

constexpr int kW = 200, kH = 120;

// A noisy line of LineTo calls, several points to each pixel column, inside (4, 4)-(196, 116).
std::vector<TPoint> DenseLine(int PointsPerColumn) {
  std::vector<TPoint> Out;
  uint32_t Seed = 7;
  const int Columns = kW - 8;
  for (int I = 0; I < Columns * PointsPerColumn; ++I) {
    Seed = Seed * 1664525u + 1013904223u;
    Out.push_back({4 + I / PointsPerColumn, 10 + static_cast<int>((Seed >> 16) % (kH - 20))});
  }
  return Out;
}

void DrawLine(TCanvas& C, const std::vector<TPoint>& Points) {
  C.MoveTo(Points[0].X, Points[0].Y);
  for (size_t I = 1; I < Points.size(); ++I) C.LineTo(Points[I].X, Points[I].Y);
}

// The topmost and bottommost row of each column whose pixel is dark; -1 where none is.
std::vector<std::pair<int, int>> DarkSpans(const QImage& Img) {
  std::vector<std::pair<int, int>> Out(static_cast<size_t>(Img.width()), {-1, -1});
  for (int X = 0; X < Img.width(); ++X)
    for (int Y = 0; Y < Img.height(); ++Y)
      if (qGray(Img.pixel(X, Y)) < 160) {
        auto& [Top, Bottom] = Out[static_cast<size_t>(X)];
        if (Top < 0) Top = Y;
        Bottom = Y;
      }
  return Out;
}

// ---- SVG and PDF --------------------------------------------------------------------------------

TEST_F(GraphicsVectorOutput, ADenseLineIsOneThinnedPathThatCoversWhatTheBitmapCovers) {
  const std::vector<TPoint> Line = DenseLine(50);
  const fs::path Svg = Dir / "line.svg", Pdf = Dir / "line.pdf";
  for (TVectorFormat F : {vfSVG, vfPDF}) {
    TVectorPicture Doc(F, (F == vfSVG ? Svg : Pdf).string(), kW, kH);
    Doc.Canvas()->Pen()->SetColor(clBlack);
    DrawLine(*Doc.Canvas(), Line);
    Doc.Close();
  }
  const std::string Text = ReadText(Svg);
  auto Paths = Polylines(Text);
  ASSERT_EQ(Paths.size(), 1u);
  // Entry, the two extremes and exit of each column, at most.
  EXPECT_LE(Paths[0].size(), 4u * (kW - 8) + 1);
  EXPECT_GE(Paths[0].size(), 2u * (kW - 8));
  EXPECT_EQ(Count(Text, "<path"), 0u);
  EXPECT_FALSE(std::regex_search(Text, std::regex(R"(<g [^>]*>\s*</g>)"))) << "an empty group";
  // The PDF holds the same few points, not a path per call.
  EXPECT_LT(fs::file_size(Pdf), Line.size() * 4);

  // Rendered, every column is dark between the same rows as on the bitmap, within the pixel the
  // antialiased ends may take.
  TBitmap Direct(kW, kH);
  DrawLine(*Direct.Canvas(), Line);
  Direct.Canvas()->Flush();
  QImage Bitmap(kW, kH, QImage::Format_RGB32);
  for (int Y = 0; Y < kH; ++Y)
    for (int X = 0; X < kW; ++X) {
      auto V = static_cast<uint32_t>(ColorToRGB(Direct.Pixel(X, Y)));
      Bitmap.setPixel(X, Y, qRgb(GetRValue(V), GetGValue(V), GetBValue(V)));
    }
  auto Want = DarkSpans(Bitmap), Got = DarkSpans(RenderSvg(Svg, kW, kH));
  for (int X = 5; X < kW - 5; ++X) {
    SCOPED_TRACE("column " + std::to_string(X));
    EXPECT_NEAR(Got[static_cast<size_t>(X)].first, Want[static_cast<size_t>(X)].first, 1);
    EXPECT_NEAR(Got[static_cast<size_t>(X)].second, Want[static_cast<size_t>(X)].second, 1);
  }
}

TEST_F(GraphicsVectorOutput, AScaledPictureKeepsTheExactPathAndPenChangesEndARun) {
  const std::vector<TPoint> Line = DenseLine(5);
  const fs::path Svg = Dir / "scaled.svg";
  {
    TVectorPicture Doc(vfSVG, Svg.string(), kW, kH);
    TCanvas& C = *Doc.Canvas();
    // Two logical units to a pixel: the line is drawn at half its size, every point kept.
    C.SetMapping({mmAnisotropic, {0, 0}, {2, 2}, {0, 0}, {1, 1}});
    DrawLine(C, Line);
    C.SetMapping({});
    C.Pen()->SetColor(clRed);
    C.MoveTo(0, 0);
    C.LineTo(50, 0);
    C.LineTo(50, 50);
    C.Pen()->SetColor(clBlue);
    C.LineTo(0, 50);  // continues from the pen position, with another pen
    C.Pen()->SetStyle(psDot);
    C.LineTo(0, 0);  // dotted: drawn as it comes, its pattern starting afresh
    C.LineTo(9, 9);
    Doc.Close();
  }
  auto Paths = Polylines(ReadText(Svg));
  ASSERT_EQ(Paths.size(), 5u);
  ASSERT_EQ(Paths[0].size(), Line.size());
  for (size_t I = 0; I < Line.size(); ++I) {
    EXPECT_EQ(Paths[0][I].first, std::lround(Line[I].X / 2.0) + 0.5);
    EXPECT_EQ(Paths[0][I].second, std::lround(Line[I].Y / 2.0) + 0.5);
  }
  EXPECT_EQ(Paths[1].size(), 3u);
  EXPECT_EQ(Paths[2].size(), 2u);
  EXPECT_EQ(Paths[3].size(), 2u);
  EXPECT_EQ(Paths[4].size(), 2u);
}

TEST_F(GraphicsVectorOutput, SvgCutsOnlyTheShapesThatCrossAPolygonClip) {
  const fs::path Svg = Dir / "clip.svg";
  const TPoint Hexagon[] = {{40, 10}, {160, 10}, {190, 60}, {160, 110}, {40, 110}, {10, 60}};
  {
    TVectorPicture Doc(vfSVG, Svg.string(), kW, kH);
    TCanvas& C = *Doc.Canvas();
    C.SetClipPolygon(Hexagon);
    C.Pen()->SetStyle(psClear);
    C.Brush()->SetColor(clBlue);
    for (int I = 0; I < 10; ++I) C.FillRect({50 + I * 10, 40, 58 + I * 10, 80});  // inside
    C.Brush()->SetColor(clRed);
    C.FillRect({20, 20, 60, 50});      // across the upper left edge
    C.FillRect({180, 100, 200, 120});  // outside, below right
    C.Pen()->SetStyle(psSolid);
    C.Pen()->SetColor(clGreen);
    C.MoveTo(60, 20);
    C.LineTo(140, 20);   // inside
    C.LineTo(140, 118);  // crosses the bottom edge
    Doc.Close();
  }
  const std::string Text = ReadText(Svg);
  EXPECT_EQ(Count(Text, "<rect"), 10u);
  EXPECT_EQ(Count(Text, "<path"), 2u);  // the crossing rectangle and the crossing segment
  auto Paths = Polylines(Text);
  ASSERT_EQ(Paths.size(), 1u);
  EXPECT_EQ(Paths[0].size(), 2u);
  QImage Img = RenderSvg(Svg, kW, kH);
  EXPECT_EQ(Img.pixel(55, 60), qRgb(0, 0, 255));
  EXPECT_EQ(Img.pixel(45, 30), qRgb(255, 0, 0));      // inside the hexagon
  EXPECT_EQ(Img.pixel(22, 22), qRgb(255, 255, 255));  // the same rectangle, outside
  EXPECT_EQ(Img.pixel(190, 110), qRgb(255, 255, 255));
  EXPECT_EQ(Img.pixel(140, 100), qRgb(0, 128, 0));
  EXPECT_EQ(Img.pixel(140, 115), qRgb(255, 255, 255));  // the segment beyond the clip
}

// ---- metafiles ------------------------------------------------------------------------------------

struct TFileRecord {
  uint32_t Type = 0;
  std::vector<uint8_t> Bytes;
  uint32_t U32(size_t At) const {
    return Bytes.at(At) | (Bytes.at(At + 1) << 8) | (Bytes.at(At + 2) << 16) |
           (uint32_t{Bytes.at(At + 3)} << 24);
  }
  int16_t I16(size_t At) const { return static_cast<int16_t>(Bytes.at(At) | (Bytes.at(At + 1) << 8)); }
};

std::vector<TFileRecord> Walk(const std::vector<uint8_t>& B, bool Enhanced) {
  std::vector<TFileRecord> Out;
  auto U32 = [&](size_t At) {
    return B.at(At) | (B.at(At + 1) << 8) | (B.at(At + 2) << 16) | (uint32_t{B.at(At + 3)} << 24);
  };
  for (size_t Off = Enhanced ? 0 : 40; Off + 8 <= B.size();) {
    size_t Size = Enhanced ? U32(Off + 4) : size_t{U32(Off)} * 2;
    if (Size < 6 || Off + Size > B.size()) {
      ADD_FAILURE() << "bad record size " << Size << " at " << Off;
      break;
    }
    uint32_t Type = Enhanced ? U32(Off) : static_cast<uint32_t>(B.at(Off + 4) | (B.at(Off + 5) << 8));
    Out.push_back({Type, std::vector<uint8_t>(B.begin() + static_cast<long>(Off),
                                              B.begin() + static_cast<long>(Off + Size))});
    Off += Size;
    if (Type == (Enhanced ? 14u : 0u)) break;
  }
  return Out;
}

std::vector<TFileRecord> Of(const std::vector<TFileRecord>& Recs, uint32_t Type) {
  std::vector<TFileRecord> Out;
  std::copy_if(Recs.begin(), Recs.end(), std::back_inserter(Out),
               [&](const TFileRecord& R) { return R.Type == Type; });
  return Out;
}

std::vector<TColor> PixelsOf(const TBitmap& B) {
  std::vector<TColor> Out;
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) Out.push_back(B.Pixel(X, Y));
  return Out;
}

// A dense line, a second run with another colour, a dotted pair and a scaled run.
void DenseScene(TCanvas& C) {
  C.Pen()->SetColor(clNavy);
  DrawLine(C, DenseLine(30));
  C.Pen()->SetColor(clRed);
  C.LineTo(100, 5);
  C.LineTo(150, 30);
  C.Pen()->SetStyle(psDot);
  C.LineTo(20, 30);
  C.LineTo(20, 100);
  C.Pen()->SetStyle(psSolid);
  C.SetMapping({mmAnisotropic, {0, 0}, {3, 3}, {0, 0}, {1, 1}});
  C.MoveTo(0, 0);
  // Five points to each logical column, which would be thinned unscaled.
  for (int I = 1; I <= 90; ++I) C.LineTo(I / 5 * 6, (I % 7) * 30);
  C.SetMapping({});
}

TEST_F(GraphicsVectorOutput, MetafilesHoldARunOfLineToCallsAsOneThinnedPolyline) {
  TMetafile M;
  M.SetWidth(kW);
  M.SetHeight(kH);
  {
    TMetafileCanvas C(M, nullptr);
    DenseScene(C);
  }
  std::vector<const TCanvasRecord*> Lines;
  for (const TCanvasRecord& R : M.Records())
    if (R.Kind == rkPolyline) Lines.push_back(&R);
  ASSERT_EQ(Lines.size(), 5u);
  EXPECT_LE(Lines[0]->Points.size(), 4u * (kW - 8) + 1);
  EXPECT_EQ(Lines[0]->Pen.Color, clNavy);
  EXPECT_EQ(Lines[1]->Points.size(), 3u);  // from the end of the dense line, in red
  EXPECT_EQ(Lines[1]->Pen.Color, clRed);
  EXPECT_EQ(Lines[2]->Points.size(), 2u);  // dotted: one record a call
  EXPECT_EQ(Lines[3]->Points.size(), 2u);
  EXPECT_EQ(Lines[4]->Points.size(), 91u);  // scaled: every point
  EXPECT_EQ(Lines[4]->Mapping.WindowExt, (TSize{3, 3}));

  // The picture is the direct one, played back and read back from either file.
  TBitmap Direct(kW, kH);
  DenseScene(*Direct.Canvas());
  Direct.Canvas()->Flush();
  const std::vector<TColor> Want = PixelsOf(Direct);
  auto Played = [](const TMetafile& Picture) {
    TBitmap B(kW, kH);
    Picture.Draw(*B.Canvas(), {0, 0, kW, kH});
    B.Canvas()->Flush();
    return PixelsOf(B);
  };
  EXPECT_TRUE(Played(M) == Want);
  for (bool Enhanced : {true, false}) {
    SCOPED_TRACE(Enhanced ? "EMF" : "WMF");
    M.SetEnhanced(Enhanced);
    const std::vector<uint8_t> Bytes = M.SaveToBytes();
    // One polyline record for each record of the picture.
    EXPECT_EQ(Of(Walk(Bytes, Enhanced), Enhanced ? 87u : 0x0325u).size(), 5u);
    TMetafile Back;
    Back.LoadFromBytes(Bytes);
    EXPECT_TRUE(Played(Back) == Want);
  }
}

TEST_F(GraphicsVectorOutput, EmfClipsAreAClipPathOrAnIntersectedRectangleAndReadBackAsTheyWere) {
  const TPoint Diamond[] = {{75, 40}, {95, 60}, {75, 79}, {55, 60}};
  auto Scene = [](TCanvas& C) {
    const TPoint Shape[] = {{75, 40}, {95, 60}, {75, 79}, {55, 60}};
    C.SetClipPolygon(Shape);
    C.Brush()->SetColor(clTeal);
    C.FillRect({50, 40, 100, 80});
    C.SetClipRect({0, 0, 30, 20});
    C.FillRect({0, 0, 100, 80});
    C.RemoveClip();
    C.FillRect({0, 70, 5, 80});
  };
  TMetafile M;
  M.SetWidth(100);
  M.SetHeight(80);
  {
    TMetafileCanvas C(M, nullptr);
    Scene(C);
  }
  const std::vector<uint8_t> Bytes = M.SaveToBytes();
  std::vector<TFileRecord> Recs = Walk(Bytes, true);
  std::vector<uint32_t> Clipping;
  for (const TFileRecord& R : Recs)
    if (R.Type == 75 || R.Type == 30 || R.Type == 59 || R.Type == 86 || R.Type == 60 || R.Type == 67)
      Clipping.push_back(R.Type);
  // Reset, path of the polygon, select it; reset, rectangle; reset.
  EXPECT_EQ(Clipping, (std::vector<uint32_t>{75, 59, 86, 60, 67, 75, 30, 75}));
  for (const TFileRecord& R : Of(Recs, 75)) {
    EXPECT_EQ(R.U32(8), 0u);   // no region data
    EXPECT_EQ(R.U32(12), 5u);  // RGN_COPY
  }
  const TFileRecord Polygon = Of(Recs, 86).at(0);
  ASSERT_EQ(Polygon.U32(24), 4u);
  for (size_t I = 0; I < 4; ++I) {
    EXPECT_EQ(Polygon.I16(28 + I * 4), Diamond[I].X);
    EXPECT_EQ(Polygon.I16(30 + I * 4), Diamond[I].Y);
  }
  EXPECT_EQ(Of(Recs, 67).at(0).U32(8), 5u);  // the path replaces the clip
  const TFileRecord Rect = Of(Recs, 30).at(0);
  EXPECT_EQ((std::vector<uint32_t>{Rect.U32(8), Rect.U32(12), Rect.U32(16), Rect.U32(20)}),
            (std::vector<uint32_t>{0, 0, 30, 20}));

  TMetafile Back;
  Back.LoadFromBytes(Bytes);
  std::vector<TClipRegion> Clips;
  for (const TCanvasRecord& R : Back.Records())
    if (R.Kind == rkClip) Clips.push_back(R.Clip);
  ASSERT_EQ(Clips.size(), 3u);
  EXPECT_EQ(Clips[0].Kind, TClipRegion::ckPolygon);
  EXPECT_EQ(Clips[0].Points, std::vector<TPoint>(std::begin(Diamond), std::end(Diamond)));
  EXPECT_EQ(Clips[1].Kind, TClipRegion::ckRect);
  EXPECT_EQ(Clips[1].Rect, (TRect{0, 0, 30, 20}));
  EXPECT_EQ(Clips[2].Kind, TClipRegion::ckNone);
}

TEST_F(GraphicsVectorOutput, FontsKeepTheOutputPrecisionTheCanvasAskedFor) {
  TMetafile M;
  M.SetWidth(100);
  M.SetHeight(80);
  {
    TMetafileCanvas C(M, nullptr);
    C.TextOut(5, 5, "Plain");
    TFontData Rotated = C.Font()->Data();
    Rotated.Orientation = 900;
    Rotated.OutPrecision = OUT_TT_ONLY_PRECIS;
    C.Font()->SetData(Rotated);
    C.TextOut(20, 70, "Up");
  }
  for (bool Enhanced : {true, false}) {
    SCOPED_TRACE(Enhanced ? "EMF" : "WMF");
    M.SetEnhanced(Enhanced);
    const std::vector<uint8_t> Bytes = M.SaveToBytes();
    // The output precision follows height, width, escapement, orientation, weight, italic,
    // underline, strike-out and character set: 32-bit fields in EMF, 16-bit in WMF.
    std::vector<TFileRecord> Fonts = Of(Walk(Bytes, Enhanced), Enhanced ? 82u : 0x02FBu);
    ASSERT_EQ(Fonts.size(), 2u);
    const size_t At = Enhanced ? 12 + 20 + 4 : 6 + 10 + 4;
    EXPECT_EQ(Fonts[0].Bytes.at(At), OUT_DEFAULT_PRECIS);
    EXPECT_EQ(Fonts[1].Bytes.at(At), OUT_TT_ONLY_PRECIS);
    TMetafile Back;
    Back.LoadFromBytes(Bytes);
    std::vector<uint8_t> Read;
    for (const TCanvasRecord& R : Back.Records())
      if (R.Kind == rkTextOut) Read.push_back(R.Font.OutPrecision);
    EXPECT_EQ(Read, (std::vector<uint8_t>{OUT_DEFAULT_PRECIS, OUT_TT_ONLY_PRECIS}));
  }
}

}  // namespace
}  // namespace vex
