// Collected LineTo calls and thinned polylines on raster devices draw exactly the pixels of the
// same lines drawn one segment at a time. The reference is a bitmap canvas that draws every
// segment as its own two-point line (no collecting, nothing to thin).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/QtCanvas.h"
#include "platform/graphics/RecordingCanvas.h"

namespace vex {
namespace {

// A small deterministic generator, so failures reproduce.
struct TRng {
  uint64_t S;
  explicit TRng(uint64_t Seed) : S(Seed * 2654435761u + 1) {}
  uint32_t Next() {
    S ^= S << 13;
    S ^= S >> 7;
    S ^= S << 17;
    return static_cast<uint32_t>(S >> 16);
  }
  int In(int Lo, int Hi) { return Lo + static_cast<int>(Next() % static_cast<uint32_t>(Hi - Lo + 1)); }
};

using TPoints = std::vector<TPoint>;

// A random walk of Count points spread evenly across Width columns, so that many share a column.
TPoints RandomWalk(int Count, int Width, int Height, uint64_t Seed) {
  TRng R(Seed);
  TPoints P(static_cast<size_t>(Count));
  int Y = Height / 2;
  for (int i = 0; i < Count; ++i) {
    Y = std::clamp(Y + R.In(-9, 9), 0, Height - 1);
    P[static_cast<size_t>(i)] = {static_cast<int>(static_cast<int64_t>(i) * (Width - 1) / (Count - 1)), Y};
  }
  return P;
}

// Data that stresses the column runs: spikes to both edges, vertical runs up and down, repeated
// points, long horizontal runs, excursions far outside the device, and runs ending the line.
struct TDataSet {
  std::string Name;
  std::function<TPoints(int W, int H)> Make;
};

const TDataSet kAdversarial[] = {
    {"spikes",
     [](int W, int H) {
       TPoints P;
       TRng R(7);
       for (int X = 0; X < W; ++X) {
         P.push_back({X, H / 2});
         for (int k = R.In(0, 6); k > 0; --k) P.push_back({X, R.In(0, 1) ? 0 : H - 1});
         P.push_back({X, R.In(0, H - 1)});
       }
       return P;
     }},
    {"vertical runs",
     [](int W, int H) {
       TPoints P;
       for (int X = 0; X < W; X += 3)
         for (int Y : {H / 2, 2, H - 3, H / 3, H / 3, H - 3, H / 2 + 1}) P.push_back({X, Y});
       P.push_back({W - 1, H - 1});
       for (int Y = H - 1; Y >= 0; Y -= 5) P.push_back({W - 1, Y});  // the line ends inside a run
       return P;
     }},
    {"repeated points",
     [](int W, int H) {
       TPoints P;
       TRng R(11);
       for (int i = 0; i < 4 * W; ++i) {
         TPoint Q{R.In(0, W - 1) / 4 * 4, R.In(0, H - 1)};
         for (int k = R.In(1, 4); k > 0; --k) P.push_back(Q);
         P.push_back({Q.X, R.In(0, H - 1)});
       }
       return P;
     }},
    {"horizontal runs",
     [](int W, int H) {
       TPoints P;
       for (int Y = 1; Y < H; Y += 7) {
         P.push_back({0, Y});
         P.push_back({W - 1, Y});
         P.push_back({W - 1, Y + 3});
         P.push_back({0, Y + 3});
       }
       return P;
     }},
    {"leaving and re-entering the device",
     [](int W, int H) {
       TPoints P;
       TRng R(13);
       for (int i = 0; i < 120; ++i) {
         int X = R.In(-2 * W, 3 * W);
         P.push_back({X, R.In(-2 * H, 3 * H)});
         P.push_back({X, R.In(-2 * H, 3 * H)});
         P.push_back({X, R.In(0, H - 1)});
         P.push_back({X, R.In(-2 * H, 3 * H)});
         P.push_back({X, R.In(-2 * H, 3 * H)});
       }
       P.push_back({-30000, H / 2});
       P.push_back({100000, H / 3});
       P.push_back({W / 2, -30000});
       P.push_back({W / 2, 30000});
       P.push_back({W / 2, H / 2});
       return P;
     }},
};

// How a line is drawn: pen mode and style, background mode, and whether a clip rectangle is set.
struct TStyle {
  TPenMode Mode;
  TPenStyle Pen;
  int BackMode;
  bool Clip;
};

std::string Describe(const TStyle& S) {
  return "mode " + std::to_string(S.Mode) + " pen " + std::to_string(S.Pen) + " back " +
         std::to_string(S.BackMode) + (S.Clip ? " clipped" : "");
}

// A bitmap with a background of many colours, so that wrong raster operations show.
std::unique_ptr<TBitmap> Paper(int W, int H) {
  auto B = std::make_unique<TBitmap>(W, H);
  TCanvas* C = B->Canvas();
  for (int Y = 0; Y < H; Y += 16)
    for (int X = 0; X < W; X += 16) {
      C->Brush()->SetColor(
          RGB(static_cast<uint8_t>(X * 7), static_cast<uint8_t>(Y * 5), static_cast<uint8_t>((X + Y) * 3)));
      C->FillRect({X, Y, X + 16, Y + 16});
    }
  return B;
}

TQtCanvas* Prepare(TBitmap& B, const TStyle& S, bool Batch) {
  auto* C = dynamic_cast<TQtCanvas*>(B.Canvas());
  C->SetBatchLines(Batch);
  C->Pen()->SetColor(RGB(200, 60, 30));
  C->Pen()->SetMode(S.Mode);
  C->Pen()->SetStyle(S.Pen);
  C->SetBackMode(S.BackMode);
  C->SetBackColor(RGB(20, 220, 90));
  if (S.Clip) C->SetClipRect({B.Width() / 5, B.Height() / 6, B.Width() * 3 / 4, B.Height() * 5 / 6});
  return C;
}

// The number of pixels that differ, with the first of them described in Where.
int Differences(const TBitmap& A, const TBitmap& B, std::string& Where) {
  int N = 0;
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X)
      if (A.Pixel(X, Y) != B.Pixel(X, Y) && N++ == 0)
        Where = "first at " + std::to_string(X) + "," + std::to_string(Y);
  return N;
}

// Draws Pts three ways and expects the same pixels: every segment on its own, collected LineTo
// calls, and, for solid pens, one thinned polyline (a dash pattern runs on along a polyline but
// starts afresh with every LineTo call, so dashed polylines differ by design).
void ExpectSamePixels(const TPoints& Pts, int W, int H, const TStyle& S) {
  auto Reference = Paper(W, H), Collected = Paper(W, H), Whole = Paper(W, H);
  TQtCanvas* R = Prepare(*Reference, S, false);
  for (size_t i = 1; i < Pts.size(); ++i) {
    R->MoveTo(Pts[i - 1].X, Pts[i - 1].Y);
    R->LineTo(Pts[i].X, Pts[i].Y);
  }
  TQtCanvas* L = Prepare(*Collected, S, true);
  L->MoveTo(Pts[0].X, Pts[0].Y);
  for (size_t i = 1; i < Pts.size(); ++i) L->LineTo(Pts[i].X, Pts[i].Y);
  EXPECT_EQ(L->PenPos(), Pts.back());
  L->Flush();
  std::string Where;
  EXPECT_EQ(Differences(*Reference, *Collected, Where), 0) << "collected LineTo, " << Where;
  if (S.Pen != psSolid) return;
  Prepare(*Whole, S, false)->Polyline(Pts);
  EXPECT_EQ(Differences(*Reference, *Whole, Where), 0) << "polyline, " << Where;
}

TEST(GraphicsLineReduction, RandomWalksMatchSegmentBySegment) {
  const TStyle Styles[] = {
      {pmCopy, psSolid, OPAQUE, false}, {pmCopy, psSolid, TRANSPARENT, true}, {pmXor, psSolid, OPAQUE, false},
      {pmXor, psSolid, OPAQUE, true},   {pmCopy, psDot, OPAQUE, false},
  };
  struct Size {
    int W, H;
  };
  for (Size Sz : {Size{200, 150}, Size{1000, 300}}) {
    TPoints Pts = RandomWalk(100000, Sz.W, Sz.H, static_cast<uint64_t>(Sz.W));
    for (const TStyle& S : Styles) {
      SCOPED_TRACE(std::to_string(Sz.W) + "x" + std::to_string(Sz.H) + ", " + Describe(S));
      ExpectSamePixels(Pts, Sz.W, Sz.H, S);
    }
  }
}

TEST(GraphicsLineReduction, AdversarialDataMatchesSegmentBySegment) {
  // The background mode matters only for the gaps of dashed pens.
  std::vector<TStyle> Styles;
  for (bool Clip : {false, true}) {
    for (TPenMode M : {pmCopy, pmXor, pmNotXor, pmMerge, pmBlack})
      Styles.push_back({M, psSolid, OPAQUE, Clip});
    for (TPenMode M : {pmCopy, pmXor})
      for (int B : {OPAQUE, TRANSPARENT}) Styles.push_back({M, psDot, B, Clip});
  }
  struct Size {
    int W, H;
  };
  for (Size Sz : {Size{37, 23}, Size{200, 150}, Size{640, 97}})
    for (const TDataSet& D : kAdversarial) {
      TPoints Pts = D.Make(Sz.W, Sz.H);
      for (const TStyle& S : Styles) {
        SCOPED_TRACE(D.Name + ", " + std::to_string(Sz.W) + "x" + std::to_string(Sz.H) + ", " + Describe(S));
        ExpectSamePixels(Pts, Sz.W, Sz.H, S);
      }
    }
}

// Short lines in a few columns and rows, each on a fresh device, so that the pixel a line leaves
// out at its end cannot hide under another line: the case where thinning must choose the order
// of the extremes.
TEST(GraphicsLineReduction, ShortLinesEndingInAColumnRunMatchSegmentBySegment) {
  TRng R(99);
  for (int Case = 0; Case < 1500; ++Case) {
    TPoints Pts;
    for (int k = R.In(2, 12); k > 0; --k) Pts.push_back({R.In(1, 3), R.In(1, 6)});
    SCOPED_TRACE("case " + std::to_string(Case));
    ExpectSamePixels(Pts, 6, 9, {pmCopy, psSolid, TRANSPARENT, false});
    if (testing::Test::HasFailure()) return;
  }
}

// Collected lines are drawn before anything that comes after them: other primitives, pixel
// reads, pen, clip and mapping changes. A random sequence of such calls gives the same picture,
// pixel reads and pen position as on a canvas that draws every LineTo at once.
TEST(GraphicsLineReduction, CollectedLinesKeepTheirPlaceAmongOtherCalls) {
  for (uint64_t Seed = 1; Seed <= 20; ++Seed) {
    SCOPED_TRACE("seed " + std::to_string(Seed));
    auto A = Paper(120, 80), B = Paper(120, 80);
    TQtCanvas* CA = Prepare(*A, {pmCopy, psSolid, OPAQUE, false}, false);
    TQtCanvas* CB = Prepare(*B, {pmCopy, psSolid, OPAQUE, false}, true);
    TRng R(Seed);
    for (int Step = 0; Step < 400; ++Step) {
      int Op = R.In(0, 19);
      int X = R.In(-10, 130), Y = R.In(-10, 90);
      TColor Colour = RGB(static_cast<uint8_t>(R.In(0, 255)), static_cast<uint8_t>(R.In(0, 255)), 40);
      for (TQtCanvas* C : {CA, CB}) {
        switch (Op) {
          case 0:
            C->MoveTo(X, Y);
            break;
          case 1:
            C->Pen()->SetColor(Colour);
            break;
          case 2:
            C->Pen()->SetMode(X % 2 ? pmXor : pmCopy);
            break;
          case 3:
            C->Pen()->SetStyle(Y % 3 == 0 ? psDot : psSolid);
            break;
          case 4:
            C->Pen()->SetWidth(X % 4 == 0 ? 3 : 1);
            break;
          case 5:
            C->Brush()->SetColor(Colour);
            C->FillRect({X, Y, X + 15, Y + 10});
            break;
          case 6:
            C->SetPixel(X, Y, Colour);
            break;
          case 7:
            EXPECT_EQ(CA->GetPixel(X, Y), CB->GetPixel(X, Y));
            break;
          case 8:
            if (X % 2)
              C->SetClipRect({X / 2, Y / 2, X / 2 + 60, Y / 2 + 40});
            else
              C->RemoveClip();
            break;
          case 9:
            if (Y % 2)
              C->SetMapping({mmAnisotropic, {0, 0}, {2, 3}, {5, -4}, {3, 4}});
            else
              C->SetMapping({});
            break;
          case 10:
            C->Brush()->SetStyle(bsClear);
            C->Rectangle(X, Y, X + 20, Y + 12);
            break;
          default:
            C->LineTo(X, Y);
            break;
        }
      }
      if (Op == 7) continue;
      ASSERT_EQ(CA->PenPos(), CB->PenPos());
    }
    // Ending the canvas draws what is still collected.
    CB->End();
    std::string Where;
    EXPECT_EQ(Differences(*A, *B, Where), 0) << Where;
  }
}

// PolylineTo is a run of LineTo calls in one: the same pixels, pen position and records, whether
// the canvas collects lines or not, and whatever the pen.
TEST(GraphicsLineReduction, PolylineToDrawsWhatLineToCallsDraw) {
  TPoints Pts = RandomWalk(20000, 300, 120, 5);
  for (const TStyle& S : {TStyle{pmCopy, psSolid, OPAQUE, false}, TStyle{pmXor, psSolid, OPAQUE, true},
                          TStyle{pmCopy, psDot, OPAQUE, false}})
    for (bool Batch : {true, false}) {
      SCOPED_TRACE(Describe(S) + (Batch ? ", collected" : ", at once"));
      auto A = Paper(300, 120), B = Paper(300, 120);
      TQtCanvas* CA = Prepare(*A, S, Batch);
      TQtCanvas* CB = Prepare(*B, S, Batch);
      CA->MoveTo(Pts[0].X, Pts[0].Y);
      CB->MoveTo(Pts[0].X, Pts[0].Y);
      for (size_t i = 1; i < Pts.size(); ++i) CA->LineTo(Pts[i].X, Pts[i].Y);
      // In pieces of every size, as callers hand over what they have.
      for (size_t i = 1, Piece = 1; i < Pts.size(); i += Piece, Piece = Piece % 700 + 1)
        PolylineTo(*CB, std::span<const TPoint>(Pts).subspan(i, std::min(Piece, Pts.size() - i)));
      EXPECT_EQ(CB->PenPos(), Pts.back());
      CA->Flush();
      CB->Flush();
      std::string Where;
      EXPECT_EQ(Differences(*A, *B, Where), 0) << Where;
    }
  TRecordingCanvas Rec(300, 120);
  Rec.MoveTo(Pts[0].X, Pts[0].Y);
  PolylineTo(Rec, std::span<const TPoint>(Pts).subspan(1, 50));
  ASSERT_EQ(Rec.Records().size(), 50u);
  EXPECT_EQ(Rec.Records()[7].Points, (std::vector<TPoint>{Pts[7], Pts[8]}));
  EXPECT_FALSE(ThinsColumns(Rec));
}

// The promise ThinsColumns makes: of every column but the last, the first and last points and the
// extremes (in either order) draw what all its points draw.
TEST(GraphicsLineReduction, AColumnGivenByItsEndsAndExtremesDrawsAsAllItsPoints) {
  TRng R(3);
  for (int Case = 0; Case < 40; ++Case) {
    SCOPED_TRACE("case " + std::to_string(Case));
    TPoints Pts = RandomWalk(R.In(500, 20000), R.In(5, 200), R.In(5, 90), static_cast<uint64_t>(Case));
    TPoints Summary{Pts[0]};
    size_t First = 0;
    const int LastColumn = Pts.back().X;
    while (First < Pts.size()) {
      size_t Last = First;
      while (Last + 1 < Pts.size() && Pts[Last + 1].X == Pts[First].X) ++Last;
      if (Pts[First].X == LastColumn) {
        Summary.insert(Summary.end(), Pts.begin() + static_cast<std::ptrdiff_t>(First), Pts.end());
        break;
      }
      auto [Lo, Hi] = std::minmax_element(Pts.begin() + static_cast<std::ptrdiff_t>(First),
                                          Pts.begin() + static_cast<std::ptrdiff_t>(Last) + 1,
                                          [](TPoint A, TPoint B) { return A.Y < B.Y; });
      bool LoFirst = R.In(0, 1) == 1;
      Summary.insert(Summary.end(), {Pts[First], LoFirst ? *Lo : *Hi, LoFirst ? *Hi : *Lo, Pts[Last]});
      First = Last + 1;
    }
    const int W = 200, H = 90;
    auto A = Paper(W, H), B = Paper(W, H);
    TQtCanvas* CA = Prepare(*A, {pmCopy, psSolid, OPAQUE, Case % 2 == 0}, false);
    TQtCanvas* CB = Prepare(*B, {pmCopy, psSolid, OPAQUE, Case % 2 == 0}, true);
    ASSERT_TRUE(ThinsColumns(*CB));
    CA->Polyline(Pts);
    CB->MoveTo(Summary[0].X, Summary[0].Y);
    PolylineTo(*CB, std::span<const TPoint>(Summary).subspan(1));
    CB->Flush();
    std::string Where;
    EXPECT_EQ(Differences(*A, *B, Where), 0) << Where;
  }
}

TEST(GraphicsLineReduction, OnlySolidOnePixelLinesCopiedOrCombinedAlikeAreThinned) {
  TBitmap B(50, 50);
  auto* C = dynamic_cast<TQtCanvas*>(B.Canvas());
  C->SetBatchLines(true);
  EXPECT_TRUE(ThinsColumns(*C));
  struct TCase {
    const char* What;
    std::function<void(TQtCanvas&)> Change;
  };
  const TCase Cases[] = {
      {"dotted", [](TQtCanvas& Q) { Q.Pen()->SetStyle(psDot); }},
      {"wide", [](TQtCanvas& Q) { Q.Pen()->SetWidth(2); }},
      {"xor", [](TQtCanvas& Q) { Q.Pen()->SetMode(pmXor); }},
      {"mapped",
       [](TQtCanvas& Q) {
         Q.SetMapping({mmAnisotropic, {0, 0}, {2, 2}, {0, 0}, {1, 1}});
       }},
      {"drawn at once", [](TQtCanvas& Q) { Q.SetBatchLines(false); }},
  };
  for (const TCase& K : Cases) {
    TBitmap Other(50, 50);
    auto* Q = dynamic_cast<TQtCanvas*>(Other.Canvas());
    Q->SetBatchLines(true);
    K.Change(*Q);
    EXPECT_FALSE(ThinsColumns(*Q)) << K.What;
  }
}

// Lines copied onto a bitmap are written into its pixels directly, unless the clip is more than a
// rectangle: then the painter sets them point by point. With the clip rectangle given as a polygon
// with a notch of one pixel, both ways must give the same picture outside the notch: dashes, their
// gaps in opaque mode, clipped or not, up to the end point each line leaves out.
TEST(GraphicsLineReduction, PixelsWrittenDirectlyAreThoseThePainterSets) {
  std::vector<TPoints> Lines{RandomWalk(5000, 240, 160, 17)};
  Lines[0].insert(Lines[0].end(), {{-500, 80}, {900, 20}, {120, -300}, {120, 400}, {120, 60}});
  // Lines that end going down, up, sideways and aslant inside the bitmap.
  Lines.push_back({{10, 10}, {10, 50}});
  Lines.push_back({{10, 50}, {10, 10}});
  Lines.push_back({{20, 30}, {20, 90}, {20, 40}, {20, 70}, {20, 35}, {20, 36}});
  Lines.push_back({{5, 100}, {90, 100}});
  Lines.push_back({{5, 100}, {90, 130}, {91, 20}});
  const TColor Pen = RGB(200, 60, 30);
  struct TPenCase {
    TPenStyle Style;
    int BackMode;
  };
  for (TPenCase PC : {TPenCase{psSolid, OPAQUE}, TPenCase{psDot, TRANSPARENT}, TPenCase{psDashDot, OPAQUE}})
    for (size_t L = 0; L < Lines.size(); ++L)
      for (bool Clip : {false, true})
        for (bool Batch : {false, true}) {
          // Dashed lines are not collected: one polyline is the case for them.
          if (Batch && PC.Style != psSolid) continue;
          const TPoints& Pts = Lines[L];
          SCOPED_TRACE("pen " + std::to_string(PC.Style) + ", line " + std::to_string(L) +
                       (Clip ? ", clipped" : "") + (Batch ? ", collected" : ""));
          const TRect R = Clip ? TRect{8, 20, 200, 130} : TRect{0, 0, 240, 160};
          const TPoint Notch{R.Right - 1, R.Bottom - 1};
          const TPoint Notched[] = {{R.Left, R.Top},    {R.Right, R.Top},    {R.Right, Notch.Y},
                                    {Notch.X, Notch.Y}, {Notch.X, R.Bottom}, {R.Left, R.Bottom}};
          auto Direct = Paper(240, 160), Painted = Paper(240, 160);
          for (TBitmap* Bmp : {Direct.get(), Painted.get()}) {
            auto* C = dynamic_cast<TQtCanvas*>(Bmp->Canvas());
            C->SetBatchLines(Batch);
            C->Pen()->SetColor(Pen);
            C->Pen()->SetStyle(PC.Style);
            C->SetBackMode(PC.BackMode);
            C->SetBackColor(RGB(20, 220, 90));
            if (Bmp == Painted.get())
              C->SetClipPolygon(Notched);
            else if (Clip)
              C->SetClipRect(R);
            if (Batch) {
              C->MoveTo(Pts[0].X, Pts[0].Y);
              for (size_t i = 1; i < Pts.size(); ++i) C->LineTo(Pts[i].X, Pts[i].Y);
              C->Flush();
            } else {
              C->Polyline(Pts);
            }
          }
          int Marked = 0, Differ = 0;
          for (int Y = 0; Y < 160; ++Y)
            for (int X = 0; X < 240; ++X) {
              if (TPoint{X, Y} == Notch) continue;
              Marked += Direct->Pixel(X, Y) == Pen;
              Differ += Direct->Pixel(X, Y) != Painted->Pixel(X, Y);
            }
          EXPECT_GT(Marked, 5);
          EXPECT_EQ(Differ, 0);
          // Lines 1, 2, 4 and 5 pass their end point nowhere else.
          if (PC.Style == psSolid && (L == 1 || L == 2 || L == 4 || L == 5)) {
            EXPECT_NE(Direct->Pixel(Pts.back().X, Pts.back().Y), Pen);
          }
        }
}

}  // namespace
}  // namespace vex
