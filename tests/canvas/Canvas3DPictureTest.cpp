// Every 3D primitive drawn on a real bitmap in the oblique and the rotated view: the expected face
// and shading colours appear, and nothing is drawn outside the primitive's projected geometry.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <numbers>
#include <set>

#include "canvas/VexCanvas.h"
#include "platform/graphics/RecordingCanvas.h"

namespace vex {
namespace {

constexpr int kCell = 160;  // pixels per primitive
constexpr TColor kPaper = clWhite;
// Darkening takes the amount off each channel and stops at zero. Amounts 32, 64 and 128 bring the
// strongest channel, 208, to 176, 144 and 80, so shaded faces stay distinct from each other and
// from the plain one.
constexpr TColor kFace = ColorValue(0x3070D0);  // a face colour with room to darken in every channel

struct TPrimitive {
  const char* Name;
  std::function<void(TVexCanvas3D&)> Draw;
  // An amount of 0 stands for the undarkened face colour; colours that are not listed, such as the
  // black outline, do not fail the test.
  std::vector<int> Shades;  // darkening amounts whose colours must appear
};

std::vector<TPrimitive> Primitives() {
  const double Pi = std::numbers::pi;
  return {
      {"Cube", [](TVexCanvas3D& C) { C.Cube(50, 110, 50, 110, 0, 30, true); }, {0, 128, 64}},
      {"Cylinder", [](TVexCanvas3D& C) { C.Cylinder(true, 50, 40, 110, 110, 0, 30, true); }, {0, 64}},
      {"HorizontalCylinder", [](TVexCanvas3D& C) { C.Cylinder(false, 40, 50, 110, 110, 0, 30, true); }, {64}},
      {"Pyramid", [](TVexCanvas3D& C) { C.Pyramid(true, 50, 40, 110, 110, 0, 30, true); }, {0, 128}},
      {"SidePyramid", [](TVexCanvas3D& C) { C.Pyramid(false, 40, 50, 110, 110, 0, 30, true); }, {0, 64}},
      {"PieSlice",
       [Pi](TVexCanvas3D& C) { C.PieSlice3D(80, 80, 50, 40, 0, 25, Pi, 2.4 * Pi, true, true); },
       {0, 32}},
      {"Ellipse", [](TVexCanvas3D& C) { C.EllipseAtDepth(40, 50, 120, 110, 10); }, {0}},
      {"Arrow",
       [](TVexCanvas3D& C) {
         C.Arrow(true, {30, 120}, {120, 40}, 24, 20, 10);
       },
       {0}},
      {"Planes",
       [](TVexCanvas3D& C) {
         C.RectAtDepth({40, 40, 100, 100}, 30);
         C.HorizFace(40, 110, 110, 0, 30);
         C.SideFace(115, 40, 110, 0, 30);
       },
       {0}},
  };
}

// The bounding box of everything a recording holds, in device pixels.
TRect RecordedBounds(const TRecordingCanvas& Rec) {
  // Starts inside out, so the first point taken sets all four sides. A recording without points
  // leaves it so, and then every inked pixel counts as outside.
  TRect B{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  auto Take = [&](TPoint P) {
    B.Left = std::min(B.Left, P.X);
    B.Top = std::min(B.Top, P.Y);
    B.Right = std::max(B.Right, P.X);
    B.Bottom = std::max(B.Bottom, P.Y);
  };
  for (const TCanvasRecord& R : Rec.Records()) {
    for (TPoint P : R.Points) Take(P);
    // These kinds have their extent in Rect, so both corners count; for the others only Points are
    // used.
    if (R.Kind == rkEllipse || R.Kind == rkRectangle || R.Kind == rkFillRect) {
      Take(R.Rect.TopLeft());
      Take(R.Rect.BottomRight());
    }
  }
  return B;
}

// With the buffer off, the primitives reach Device at once. Its brush and pen are set last, so
// nothing in the set-up can change the colours the test looks for.
void Begin(TVexCanvas3D& C, TCanvas& Device, TView3DOptions& Options, int OriginX, int OriginY) {
  C.SetBufferedDisplay(false);
  C.BeginDrawing(&Device, &Options, true, {OriginX, OriginY, OriginX + kCell, OriginY + kCell});
  // The primitives are laid out around (80, 80); the cell's centre is where that point appears.
  C.PlaceProjection(30, {0, 0, kCell, kCell}, {0, 0, kCell, kCell});
  // Shifting the centre after placing the projection moves the whole picture, so Draw keeps its
  // cell coordinates: with origin (320, 160), what the first cell shows at (80, 80) appears at
  // (400, 240).
  C.ScreenCentreX += OriginX;
  C.ScreenCentreY += OriginY;
  Device.Brush()->SetData({kFace, bsSolid});
  Device.Pen()->SetData({clBlack, 1, psSolid, pmCopy});
}

// Each primitive is drawn three times with the same options: on a recording canvas for its bounds,
// alone on a bitmap for the pixel checks, and into its cell of the sheet that is saved.
TEST(Canvas3DPicture, EveryPrimitiveInBothViews) {
  auto List = Primitives();
  TBitmap Sheet(kCell * static_cast<int>(List.size()), kCell * 2);
  Sheet.Canvas()->Brush()->SetData({kPaper, bsSolid});
  Sheet.Canvas()->FillRect({0, 0, Sheet.Width(), Sheet.Height()});
  for (int View = 0; View < 2; ++View) {
    TView3DOptions Options(nullptr, nullptr);
    Options.SetOrthogonal(View == 0);
    Options.SetRotation(330);
    Options.SetElevation(340);
    for (size_t I = 0; I < List.size(); ++I) {
      const TPrimitive& Prim = List[I];
      SCOPED_TRACE(std::string(Prim.Name) + (View == 0 ? " oblique" : " rotated"));
      TRecordingCanvas Rec(kCell, kCell);
      TVexCanvas3D RC;
      Begin(RC, Rec, Options, 0, 0);
      Prim.Draw(RC);
      TRect Bounds = RecordedBounds(Rec);

      TBitmap Alone(kCell, kCell);
      Alone.Canvas()->Brush()->SetData({kPaper, bsSolid});
      Alone.Canvas()->FillRect({0, 0, kCell, kCell});
      TVexCanvas3D C;
      Begin(C, *Alone.Canvas(), Options, 0, 0);
      Prim.Draw(C);
      std::set<TColor> Seen;
      int Inked = 0, Outside = 0;
      for (int Y = 0; Y < kCell; ++Y)
        for (int X = 0; X < kCell; ++X) {
          TColor P = Alone.Pixel(X, Y);
          if (P == kPaper) continue;
          ++Inked;
          Seen.insert(P);
          // One pixel of slack on each side allows for the outline pen and for rounding.
          if (X < Bounds.Left - 1 || X > Bounds.Right + 1 || Y < Bounds.Top - 1 || Y > Bounds.Bottom + 1)
            ++Outside;
        }
      // Needed beside the next check: an empty picture would have nothing outside either.
      EXPECT_GT(Inked, 200);
      EXPECT_EQ(Outside, 0);
      for (int Shade : Prim.Shades)
        EXPECT_TRUE(Seen.count(DarkenColor(kFace, Shade))) << "shade " << Shade << " missing";

      TVexCanvas3D SC;
      // Columns are primitives and rows are views: the third primitive in the rotated view begins
      // at (320, 160).
      Begin(SC, *Sheet.Canvas(), Options, static_cast<int>(I) * kCell, View * kCell);
      Prim.Draw(SC);
    }
  }
  std::filesystem::create_directories(VEX_TEST_OUTPUT_DIR);
  Sheet.SaveToFile(std::string(VEX_TEST_OUTPUT_DIR) + "/canvas3d-primitives.png");
}

}  // namespace
}  // namespace vex
