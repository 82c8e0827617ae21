// Antialiased drawing on raster canvases: smooth where asked, the aliased pixels everywhere else,
// and dense lines thinned column by column with the same look as drawn point by point.
#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/QtCanvas.h"

namespace vex {
namespace {

constexpr TColor kPaper = RGB(250, 250, 250);
constexpr TColor kInk = RGB(20, 60, 200);

std::unique_ptr<TBitmap> Paper(int W, int H) {
  auto B = std::make_unique<TBitmap>(W, H);
  B->Canvas()->Brush()->SetColor(kPaper);
  B->Canvas()->FillRect({0, 0, W, H});
  return B;
}

// A slanted line, a polygon, an ellipse, a pie and a rounded rectangle: what smoothing changes.
void Figures(TCanvas& C) {
  C.Pen()->SetColor(kInk);
  C.Brush()->SetColor(RGB(230, 120, 40));
  C.MoveTo(5, 5);
  C.LineTo(150, 47);
  const TPoint Triangle[] = {{10, 60}, {70, 75}, {30, 110}};
  C.Polygon(Triangle);
  C.Ellipse(80, 55, 150, 110);
  C.Pie(5, 115, 75, 175, 75, 145, 40, 115);
  C.RoundRect(85, 120, 150, 170, 20, 20);
  C.Flush();
}

std::set<TColor> Colours(const TBitmap& B) {
  std::set<TColor> Out;
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) Out.insert(B.Pixel(X, Y));
  return Out;
}

int Differences(const TBitmap& A, const TBitmap& B) {
  int N = 0;
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X) N += A.Pixel(X, Y) != B.Pixel(X, Y);
  return N;
}

TEST(GraphicsAntialias, OffByDefaultAndOffAgainDrawsTheAliasedPixels) {
  auto Plain = Paper(160, 180), Toggled = Paper(160, 180), Smooth = Paper(160, 180);
  EXPECT_FALSE(Plain->Canvas()->Antialias());
  Figures(*Plain->Canvas());
  Toggled->Canvas()->SetAntialias(true);
  Toggled->Canvas()->SetAntialias(false);
  Figures(*Toggled->Canvas());
  Smooth->Canvas()->SetAntialias(true);
  Figures(*Smooth->Canvas());

  EXPECT_EQ(Differences(*Plain, *Toggled), 0);
  // Aliased: the paper, the pen and the brush and nothing between; smooth: blended edges.
  EXPECT_EQ(Colours(*Plain).size(), 3u);
  EXPECT_GT(Colours(*Smooth).size(), 20u);
  // Smooth edges only: the shapes stand where they stood.
  EXPECT_LT(Differences(*Plain, *Smooth), 160 * 180 / 10);
}

TEST(GraphicsAntialias, CombiningPenModesStayAliased) {
  // A xor line drawn twice leaves no trace, as a zoom frame must; blended pixels would.
  auto Before = Paper(120, 80), After = Paper(120, 80);
  TCanvas& C = *After->Canvas();
  C.SetAntialias(true);
  C.Pen()->SetMode(pmNotXor);
  C.Pen()->SetColor(kInk);
  for (int Pass = 0; Pass < 2; ++Pass) {
    C.MoveTo(3, 4);
    C.LineTo(117, 71);
    C.Brush()->SetStyle(bsClear);
    C.Ellipse(10, 10, 100, 70);
  }
  C.Flush();
  EXPECT_EQ(Differences(*Before, *After), 0);
}

// A random walk of Count points across the width, many of them in each pixel column.
std::vector<TPoint> DenseWalk(int Count, int W, int H) {
  std::vector<TPoint> P(static_cast<size_t>(Count));
  uint64_t S = 88172645463325252ull;
  int Y = H / 2;
  for (int I = 0; I < Count; ++I) {
    S ^= S << 13;
    S ^= S >> 7;
    S ^= S << 17;
    Y = std::clamp(Y + static_cast<int>(S % 15) - 7, 2, H - 3);
    P[static_cast<size_t>(I)] = {static_cast<int>(int64_t{I} * (W - 1) / (Count - 1)), Y};
  }
  return P;
}

// The line through every one of Device's points (device pixels), stroked as the smooth canvas
// strokes one-pixel lines, through the pixels' centres, but straight onto the bitmap's painter:
// nothing is thinned.
void StrokeEveryPoint(TBitmap& B, const std::vector<TPoint>& Device) {
  QPainter& P = *dynamic_cast<TQtCanvas&>(*B.Canvas()).Painter();
  P.save();
  P.setRenderHint(QPainter::Antialiasing, true);
  const auto Ink = static_cast<uint32_t>(kInk);
  P.setPen(QPen(QColor(GetRValue(Ink), GetGValue(Ink), GetBValue(Ink)), 1, Qt::SolidLine, Qt::FlatCap,
                Qt::MiterJoin));
  QPolygonF Line;
  for (TPoint D : Device) Line << QPointF(D.X + 0.5, D.Y + 0.5);
  P.drawPolyline(Line);
  P.restore();
}

TEST(GraphicsAntialias, ThinnedDenseLinesLookLikeEveryPointDrawn) {
  constexpr int W = 600, H = 300;
  // Thinned where logical units are device pixels, and under a mapping: one unit to one pixel,
  // and the chart's layout onto a bitmap of twice the pixels, as high-density exports draw.
  struct TCase {
    const char* Name;
    bool Mapped;
    int Scale;
  };
  const TCase Cases[] = {{"unmapped", false, 1}, {"mapped one to one", true, 1}, {"scaled twice", true, 2}};
  for (int Count : {100000, 1000000})
    for (const TCase& K : Cases) {
      SCOPED_TRACE(std::to_string(Count) + " points, " + K.Name);
      const std::vector<TPoint> Walk = DenseWalk(Count, W, H);
      const int DW = W * K.Scale, DH = H * K.Scale;
      const TMapping Mapping{mmAnisotropic, {0, 0}, {W, H}, {0, 0}, {DW, DH}};
      auto Exact = Paper(DW, DH);
      std::vector<TPoint> Device(Walk.size());
      Exact->Canvas()->SetMapping(Mapping);
      for (size_t I = 0; I < Walk.size(); ++I) Device[I] = Exact->Canvas()->LPtoDP(Walk[I]);
      Exact->Canvas()->SetMapping({});
      StrokeEveryPoint(*Exact, Device);
      // The same line as LineTo calls and as one polyline.
      for (bool AsPolyline : {false, true}) {
        auto Thinned = Paper(DW, DH);
        TCanvas& C = *Thinned->Canvas();
        C.SetAntialias(true);
        C.Pen()->SetColor(kInk);
        if (K.Mapped) C.SetMapping(Mapping);
        EXPECT_TRUE(C.ThinsColumns());
        if (AsPolyline) {
          C.Polyline(Walk);
        } else {
          C.MoveTo(Walk[0].X, Walk[0].Y);
          C.PolylineTo(std::span(Walk).subspan(1));
        }
        C.Flush();
        // Pixels that differ at all, and by more than a faint shade.
        int Any = 0, Visible = 0;
        for (int Y = 0; Y < DH; ++Y)
          for (int X = 0; X < DW; ++X) {
            const TColor PA = Thinned->Pixel(X, Y), PB = Exact->Pixel(X, Y);
            if (PA == PB) continue;
            const auto A = static_cast<uint32_t>(PA), B = static_cast<uint32_t>(PB);
            ++Any;
            int D = std::max({std::abs(GetRValue(A) - GetRValue(B)), std::abs(GetGValue(A) - GetGValue(B)),
                              std::abs(GetBValue(A) - GetBValue(B))});
            Visible += D > 64;
          }
        EXPECT_LT(Any, DW * DH / 50) << (AsPolyline ? "polyline" : "LineTo");
        EXPECT_LT(Visible, DW * DH / 1000) << (AsPolyline ? "polyline" : "LineTo");
      }
    }
}

}  // namespace
}  // namespace vex
