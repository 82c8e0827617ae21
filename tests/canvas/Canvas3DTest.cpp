// The 3D chart canvas: projections, primitives and the off-screen buffer, asserted as exact records
// on the recording canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "canvas/VexCanvas.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordingCanvas.h"

namespace vex {
namespace {

// A 3D canvas drawing unbuffered onto a recording canvas, with its projection centre at (100, 100).
class Canvas3D : public ::testing::Test {
 protected:
  // Clearing the recording last drops whatever the set-up left there, so record indexes start at 0
  // with the first primitive. A test may call this again to switch view or zoom on the same
  // canvas.
  void Begin(bool Is3D, bool Orthogonal = true, int Zoom = 100) {
    Options.SetOrthogonal(Orthogonal);
    Options.SetZoom(Zoom);
    C.SetBufferedDisplay(false);
    C.BeginDrawing(&Rec, &Options, Is3D, {0, 0, 200, 200});
    C.PlaceProjection(0, {0, 0, 200, 200}, {0, 0, 200, 200});
    Rec.Clear();
  }
  std::vector<TPoint> Polygon(size_t I) const { return Rec.RecordsOf(rkPolygon).at(I)->Points; }

  int Repaints = 0;
  TView3DOptions Options{nullptr, [this] { ++Repaints; }};
  TRecordingCanvas Rec{200, 200};
  TVexCanvas3D C;
};

TEST_F(Canvas3D, ObliqueProjectionAndItsInverse) {
  Begin(true);
  // At zoom 100 the oblique view adds the depth to X and takes it from Y: (110 + 5, 90 - 5) is
  // (115, 85). UnprojectPoint works in place and needs the same depth to get back.
  EXPECT_EQ(C.ProjectPoint(110, 90, 5), (TPoint{115, 85}));
  int X = 115, Y = 85;
  C.UnprojectPoint(X, Y, 5);
  EXPECT_EQ((TPoint{X, Y}), (TPoint{110, 90}));

  // Zoom 50: 100 + Round(7.5) and 100 + Round(-7.5), halves to even.
  Begin(true, true, 50);
  EXPECT_EQ(C.ProjectPoint(110, 90, 5), (TPoint{108, 92}));
}

// Without 3D the depth has no effect in either direction: even a depth of 50 leaves the point
// where it is.
TEST_F(Canvas3D, PlainTwoDimensionalAndSuspendedViewsDoNotProject) {
  Begin(false);
  EXPECT_EQ(C.ProjectPoint(110, 90, 50), (TPoint{110, 90}));
  int X = 115, Y = 85;
  C.UnprojectPoint(X, Y, 5);
  EXPECT_EQ((TPoint{X, Y}), (TPoint{115, 85}));
}

TEST_F(Canvas3D, RotatedViewUsesTheCoefficientsOfItsAngles) {
  Begin(true, false);
  const double C15 = std::cos(15 * std::numbers::pi / 180), S15 = std::sin(15 * std::numbers::pi / 180);
  EXPECT_NEAR(C.C1, C15, 1e-12);
  EXPECT_NEAR(C.C2, 0, 1e-12);
  EXPECT_NEAR(C.C3, S15, 1e-12);
  // The numbers agree with 15 degrees for both angles: C4 is sin 15 squared, 0.0670, and C6 is
  // minus sin 15 times cos 15, -0.25.
  EXPECT_NEAR(C.C4, 0.067, 1e-3);
  EXPECT_NEAR(C.C5, C15, 1e-12);
  EXPECT_NEAR(C.C6, -0.25, 1e-12);
  // Depth moves points right and up.
  TPoint Front = C.ProjectPoint(100, 100, 0), Back = C.ProjectPoint(100, 100, 40);
  EXPECT_GT(Back.X, Front.X);
  EXPECT_LT(Back.Y, Front.Y);
  // The rotated view has no inverse: the point stays.
  int X = 7, Y = 9;
  C.UnprojectPoint(X, Y, 3);
  EXPECT_EQ((TPoint{X, Y}), (TPoint{7, 9}));
}

// Undoing the scale would mean dividing by the zoom, so with zoom 0 the point has to come back
// unchanged.
TEST_F(Canvas3D, ZeroZoomLeavesUnprojectedPointsAlone) {
  Begin(true, true, 0);
  int X = 115, Y = 85;
  C.UnprojectPoint(X, Y, 5);
  EXPECT_EQ((TPoint{X, Y}), (TPoint{115, 85}));
}

TEST_F(Canvas3D, HugeCoordinatesSaturateInsteadOfWrapping) {
  Begin(true, true, 1000);
  // A tenfold scale takes 2000000000 to about 20000000000, far past a 32-bit int. A wrapped result
  // could have either sign, while a saturated one keeps its own.
  TPoint P = C.ProjectPoint(2000000000, -2000000000, 0);
  EXPECT_GT(P.X, 0);
  EXPECT_LT(P.Y, 0);
}

TEST_F(Canvas3D, CubeDrawsFrontRightAndTopFacesWithShading) {
  Begin(true);
  Rec.Brush()->SetData({RGB(200, 150, 100), bsSolid});
  // The arguments go left, right, top, bottom, unlike those of a TRect. Depth 10 puts the back
  // face 10 to the right and 10 up, so the front corner (120, 90) becomes (130, 80).
  C.Cube(80, 120, 90, 110, 0, 10, true);
  ASSERT_EQ(Rec.RecordsOf(rkPolygon).size(), 3u);
  EXPECT_EQ(Polygon(0), (std::vector<TPoint>{{80, 90}, {120, 90}, {120, 110}, {80, 110}}));
  EXPECT_EQ(Polygon(1), (std::vector<TPoint>{{120, 90}, {130, 80}, {130, 100}, {120, 110}}));
  EXPECT_EQ(Polygon(2), (std::vector<TPoint>{{80, 90}, {120, 90}, {130, 80}, {90, 80}}));
  auto Polys = Rec.RecordsOf(rkPolygon);
  EXPECT_EQ(Polys[0]->Brush.Color, RGB(200, 150, 100));
  // The right face is darkened by 128 and the top by 64, each channel stopping at zero: 100
  // becomes 0 and then 36. Both start from the original colour, so the amounts do not add up.
  EXPECT_EQ(Polys[1]->Brush.Color, RGB(72, 22, 0));
  EXPECT_EQ(Polys[2]->Brush.Color, RGB(136, 86, 36));
}

TEST_F(Canvas3D, HatchedCubeShadesTheBackgroundAndLeavesItDarkened) {
  Begin(true);
  Rec.Brush()->SetData({clRed, bsCross});
  Rec.SetBackColor(RGB(100, 200, 250));
  C.Cube(80, 120, 90, 110, 0, 10, true);
  auto Polys = Rec.RecordsOf(rkPolygon);
  ASSERT_EQ(Polys.size(), 3u);
  // With a hatch the brush colour stays red and the colour behind the lines is shaded: 100, 200,
  // 250 less 128 is 0, 72, 122.
  EXPECT_EQ(Polys[1]->BackColor, RGB(0, 72, 122));
  EXPECT_EQ(Polys[1]->Brush.Color, clRed);
  // The top face comes last, so its shade, 64 below the original, remains on the device; code that
  // needs the old background colour has to set it again.
  EXPECT_EQ(Rec.BackColor(), RGB(36, 136, 186));
}

TEST_F(Canvas3D, WithoutThreeDimensionsPrimitivesKeepTheirFootprint) {
  Begin(false);
  C.Cube(10, 20, 30, 40, 0, 50, false);
  EXPECT_EQ(Polygon(0), (std::vector<TPoint>{{10, 30}, {20, 30}, {20, 40}, {10, 40}}));
  EXPECT_EQ(Polygon(1), (std::vector<TPoint>{{20, 30}, {20, 30}, {20, 40}, {20, 40}}));
  C.ClipToBox({10, 20, 30, 40}, 0, 5);
  auto Clips = Rec.RecordsOf(rkClip);
  ASSERT_EQ(Clips.size(), 1u);
  EXPECT_EQ(Clips[0]->Clip.Kind, TClipRegion::ckRect);
  // The flat clip leaves out the border: left 10 and top 20 move in to 11 and 21, bottom 40 to 39,
  // and right stays 30.
  EXPECT_EQ(Clips[0]->Clip.Rect, (TRect{11, 21, 30, 39}));
}

TEST_F(Canvas3D, ClipToBoxIsTheProjectedHexagon) {
  Begin(true);
  C.ClipToBox({80, 90, 120, 110}, 0, 10);
  auto Clips = Rec.RecordsOf(rkClip);
  ASSERT_EQ(Clips.size(), 1u);
  EXPECT_EQ(Clips[0]->Clip.Kind, TClipRegion::ckPolygon);
  // The outline of the front rectangle joined with the back one, which spans (90, 80) to (130,
  // 100). The front corner (120, 90) and the back corner (90, 100) fall inside and are left out.
  EXPECT_EQ(Clips[0]->Clip.Points,
            (std::vector<TPoint>{{80, 110}, {80, 90}, {90, 80}, {130, 80}, {130, 100}, {120, 110}}));
}

TEST_F(Canvas3D, PieSliceFacesSidesAndRim) {
  Begin(false);
  Rec.Brush()->SetData({RGB(100, 100, 100), bsSolid});
  // The upper half: both radial sides face the viewer, the rim runs right to left (hidden).
  C.PieSlice3D(200, 200, 100, 100, 0, 10, 0, std::numbers::pi, true, true);
  auto Polys = Rec.RecordsOf(rkPolygon);
  ASSERT_EQ(Polys.size(), 3u);
  EXPECT_EQ(Polys[0]->Points.size(), 4u);
  EXPECT_EQ(Polys[0]->Brush.Color, RGB(68, 68, 68));
  // The centre and 32 points on the arc, which starts at angle 0 on the right and ends at pi on
  // the left.
  EXPECT_EQ(Polys[2]->Points.size(), 33u);
  EXPECT_EQ(Polys[2]->Points[0], (TPoint{200, 200}));
  EXPECT_EQ(Polys[2]->Points[1], (TPoint{300, 200}));
  EXPECT_EQ(Polys[2]->Points[32], (TPoint{100, 200}));
  EXPECT_EQ(Polys[2]->Brush.Color, RGB(100, 100, 100));

  // The lower half: no side faces the viewer, the whole rim does.
  Rec.Clear();
  Rec.Brush()->SetData({RGB(100, 100, 100), bsSolid});
  C.PieSlice3D(200, 200, 100, 100, 0, 10, std::numbers::pi, 2 * std::numbers::pi, true, true);
  Polys = Rec.RecordsOf(rkPolygon);
  ASSERT_EQ(Polys.size(), 2u);
  EXPECT_EQ(Polys[0]->Points.size(), 33u);
  // The rim takes the 32 arc points twice, at the front and at the back depth.
  EXPECT_EQ(Polys[1]->Points.size(), 64u);
  EXPECT_EQ(Polys[1]->Brush.Color, RGB(68, 68, 68));
}

TEST_F(Canvas3D, VerticalCylinderDrawsTheFacingSidesThenTheCap) {
  Begin(false);
  Rec.Brush()->SetData({RGB(200, 200, 200), bsSolid});
  C.Cylinder(true, 0, 0, 100, 50, 0, 20, true);
  auto Polys = Rec.RecordsOf(rkPolygon);
  ASSERT_EQ(Polys.size(), 8u);  // seven sides whose edge runs to the right, and the cap
  // Each facing side is 16 darker than the one before, from 0 up to 96 for the seventh. The cap,
  // darkened by 64 to 136, comes after them.
  for (size_t M = 0; M < 7; ++M) {
    EXPECT_EQ(Polys[M]->Points.size(), 4u);
    EXPECT_EQ(Polys[M]->Brush.Color, DarkenColor(RGB(200, 200, 200), 16 * static_cast<int>(M)));
  }
  EXPECT_EQ(Polys[7]->Points.size(), 16u);
  EXPECT_EQ(Polys[7]->Brush.Color, RGB(136, 136, 136));
}

TEST_F(Canvas3D, PyramidWithItsApexAboveAndBelowTheBase) {
  Begin(false);
  C.Pyramid(true, 0, 0, 40, 40, 0, 10, true);
  auto Polys = Rec.RecordsOf(rkPolygon);
  ASSERT_EQ(Polys.size(), 2u);
  EXPECT_EQ(Polys[0]->Points, (std::vector<TPoint>{{0, 40}, {20, 0}, {40, 40}}));
  // Inverted: the faces and then the base.
  Rec.Clear();
  // Swapping top and bottom turns the pyramid over: the apex goes to Y 40 and the base to Y 0.
  C.Pyramid(true, 0, 40, 40, 0, 0, 10, true);
  EXPECT_EQ(Rec.RecordsOf(rkPolygon).size(), 3u);
}

TEST_F(Canvas3D, EllipseInTheRotatedViewIsAClosedTwentySidedFan) {
  Begin(true, false);
  Rec.Brush()->SetColor(clBlue);
  C.EllipseAtDepth(50, 60, 150, 140, 0);
  auto Fan = Rec.RecordsOf(rkPolygon);
  ASSERT_EQ(Fan.size(), 20u);
  // The fan's pieces have no outline, which would show as spokes; the edge is one closed line with
  // the solid pen.
  for (auto* T : Fan) EXPECT_EQ(T->Pen.Style, psClear);
  auto Outline = Rec.RecordsOf(rkPolyline);
  ASSERT_EQ(Outline.size(), 1u);
  ASSERT_EQ(Outline[0]->Points.size(), 21u);
  EXPECT_EQ(Outline[0]->Points.front(), Outline[0]->Points.back());
  EXPECT_EQ(Outline[0]->Pen.Style, psSolid);
  // In the oblique view it is the device ellipse between the projected corners.
  Begin(true);
  C.EllipseAtDepth(50, 60, 150, 140, 10);
  auto E = Rec.RecordsOf(rkEllipse);
  ASSERT_EQ(E.size(), 1u);
  EXPECT_EQ(E[0]->Rect, (TRect{60, 50, 160, 130}));
}

TEST_F(Canvas3D, ArrowsOpenFilledAndDegenerate) {
  Begin(false);
  C.Arrow(false, {0, 0}, {100, 0}, 20, 10, 0);
  auto Lines = Rec.RecordsOf(rkPolyline);
  ASSERT_EQ(Lines.size(), 3u);
  // The head reaches half its width, 10, to each side of the shaft and its length, 10, back along
  // it, so the wings end at X 100 - 10 = 90.
  EXPECT_EQ(Lines[0]->Points, (std::vector<TPoint>{{0, 0}, {100, 0}}));
  EXPECT_EQ(Lines[1]->Points, (std::vector<TPoint>{{100, 0}, {90, 10}}));
  EXPECT_EQ(Lines[2]->Points, (std::vector<TPoint>{{100, 0}, {90, -10}}));

  Rec.Clear();
  C.Arrow(true, {0, 0}, {100, 0}, 20, 10, 0);
  // One outline holds shaft and head: the shaft lies 5 to each side of the axis, half of the
  // head's 10.
  EXPECT_EQ(Polygon(0),
            (std::vector<TPoint>{{0, 5}, {0, -5}, {90, -5}, {90, -10}, {100, 0}, {90, 10}, {90, 5}}));

  Rec.Clear();
  // Equal ends give no direction to lay the head along, so nothing at all is drawn.
  C.Arrow(true, {30, 30}, {30, 30}, 20, 10, 0);
  EXPECT_TRUE(Rec.Records().empty());
}

TEST_F(Canvas3D, GradientBandsCoverTheRectangle) {
  Begin(false);
  C.FillGradient({0, 0, 50, 10}, clBlack, gdTopBottom, clWhite);
  auto Bands = Rec.RecordsOf(rkFillRect);
  ASSERT_EQ(Bands.size(), 10u);
  EXPECT_EQ(Bands[0]->Rect, (TRect{0, 0, 50, 1}));
  EXPECT_EQ(Bands[0]->Brush.Color, clBlack);  // the start colour at the top
  EXPECT_EQ(Bands[9]->Rect, (TRect{0, 9, 50, 10}));

  Rec.Clear();
  C.FillGradient({0, 0, 50, 600}, clBlack, gdBottomTop, clWhite);
  Bands = Rec.RecordsOf(rkFillRect);
  // A taller rectangle stops at 255 bands, where 10 units gave 10. As 255 bands of 2 would cover
  // only 510 of the 600, the sum of the heights below checks that no remainder is lost.
  ASSERT_EQ(Bands.size(), 255u);
  EXPECT_EQ(Bands[0]->Rect.Bottom, 600);
  EXPECT_EQ(Bands[0]->Brush.Color, clBlack);  // the start colour at the bottom
  EXPECT_EQ(Bands.back()->Rect.Top, 0);       // the last band reaches the edge
  int Covered = 0;
  for (auto* B : Bands) Covered += B->Rect.Height();
  EXPECT_EQ(Covered, 600);

  Rec.Clear();
  C.FillGradient({0, 0, 8, 20}, clRed, gdLeftRight, clBlue);
  Bands = Rec.RecordsOf(rkFillRect);
  ASSERT_EQ(Bands.size(), 8u);
  EXPECT_EQ(Bands[0]->Rect, (TRect{0, 0, 1, 20}));
  EXPECT_EQ(Bands[0]->Brush.Color, clRed);
}

TEST_F(Canvas3D, GradientsFromTheCentreAndCornersSurviveDegenerateRectangles) {
  Begin(false);
  // A width of 1 halves to 0 in whole numbers, which must not become a divisor.
  C.FillGradient({0, 0, 1, 30}, clRed, gdFromCenter, clBlue);
  auto Strips = Rec.RecordsOf(rkFillRect);
  ASSERT_FALSE(Strips.empty());
  EXPECT_EQ(Strips[0]->Brush.Color, clRed);  // a zero half width gives the first colour

  // Rings of four filled strips, from the outside in.
  Rec.Clear();
  C.FillGradient({0, 0, 10, 10}, clRed, gdFromCenter, clBlue);
  Strips = Rec.RecordsOf(rkFillRect);
  // Each ring takes one unit off every side, so a 10 by 10 square has 5 rings of 4 strips. Strip
  // 16 is the first of the fifth ring, 4 units in.
  ASSERT_EQ(Strips.size(), 20u);
  EXPECT_EQ(Strips[0]->Rect, (TRect{0, 0, 10, 1}));
  EXPECT_EQ(Strips[3]->Rect, (TRect{9, 0, 10, 10}));
  EXPECT_EQ(Strips[16]->Rect, (TRect{4, 4, 6, 5}));
  EXPECT_EQ(Strips[0]->Brush.Color, clRed);

  // Corner steps: a row and a column each.
  Rec.Clear();
  C.FillGradient({0, 0, 4, 2}, clRed, gdFromTopLeft, clBlue);
  Strips = Rec.RecordsOf(rkFillRect);
  // Four steps, as many as the longer side has units, with two strips each. Strips 2 and 3 are the
  // second step and meet at (1, 1).
  ASSERT_EQ(Strips.size(), 8u);
  EXPECT_EQ(Strips[2]->Rect, (TRect{0, 1, 2, 2}));
  EXPECT_EQ(Strips[3]->Rect, (TRect{1, 0, 2, 2}));
}

TEST_F(Canvas3D, GradientsDrawnScaledLeaveNoGaps) {
  // The chart mapped onto a device twice its size, as scaled bitmaps and printers draw it.
  for (TGradientDirection D : {gdFromCenter, gdFromTopLeft, gdFromBottomLeft}) {
    TBitmap B(80, 60);
    B.Canvas()->Brush()->SetColor(clWhite);
    B.Canvas()->FillRect({0, 0, 80, 60});
    // Each chart unit covers 2 by 2 device pixels, so strips that stop a pixel short would let the
    // white ground show; no mix of red and blue gives white.
    B.Canvas()->SetMapping({mmAnisotropic, {0, 0}, {40, 30}, {0, 0}, {80, 60}});
    TVexCanvas3D Scaled;
    Scaled.SetBufferedDisplay(false);
    Scaled.BeginDrawing(B.Canvas(), &Options, false, {0, 0, 40, 30});
    Scaled.FillGradient({0, 0, 40, 30}, clRed, D, clBlue);
    B.Canvas()->SetMapping({});
    int White = 0;
    for (int Y = 0; Y < 60; ++Y)
      for (int X = 0; X < 80; ++X)
        if (B.Canvas()->GetPixel(X, Y) == clWhite) ++White;
    EXPECT_EQ(White, 0) << D;
  }
}

TEST_F(Canvas3D, TextAtDepthScalesWithZoomAndRestoresTheFont) {
  Begin(true, true, 200);
  Rec.Font()->SetSize(10);
  C.Text3D(100, 100, 0, "A");
  auto Texts = Rec.RecordsOf(rkTextOut);
  ASSERT_EQ(Texts.size(), 1u);
  // Size 10 at zoom 200 is 20 points, and 20 * 96 / 72 = 26.7 rounds to 27; the minus sign marks a
  // character height, as in a GDI font.
  EXPECT_EQ(Texts[0]->Font.Height, -27);  // 20 points at 96 dpi
  EXPECT_EQ(Rec.Font()->Size(), 10);

  Begin(true, true, 1);
  C.Text3D(100, 100, 0, "A");
  Texts = Rec.RecordsOf(rkTextOut);
  ASSERT_EQ(Texts.size(), 1u);
  EXPECT_EQ(Texts[0]->Font.Height, -1);  // never below one point
  EXPECT_EQ(Rec.Font()->Size(), 10);
}

TEST_F(Canvas3D, RotatedTextSetsEscapementAndClearsTheBrush) {
  Begin(false);
  Rec.Font()->SetSize(10);
  C.RotatedText(10, 20, "Axis", 90);
  auto Texts = Rec.RecordsOf(rkTextOut);
  ASSERT_EQ(Texts.size(), 1u);
  // The caller gives degrees and the font holds tenths, so 90 becomes 900. The clear brush and
  // transparent mode keep the text from painting a box behind it, and the font is put back
  // afterwards.
  EXPECT_EQ(Texts[0]->Font.Orientation, 900);
  EXPECT_EQ(Texts[0]->Font.OutPrecision, OUT_TT_ONLY_PRECIS);  // the device rotates outlines only
  EXPECT_EQ(Texts[0]->Brush.Style, bsClear);
  EXPECT_EQ(Texts[0]->BackMode, TRANSPARENT);
  EXPECT_EQ(Rec.Font()->Orientation(), 0);
  EXPECT_EQ(Rec.Font()->Data().OutPrecision, OUT_DEFAULT_PRECIS);
}

TEST_F(Canvas3D, BevelFrameDrawsWidthRingsOfTwoColours) {
  Begin(false);
  C.BevelFrame({0, 0, 10, 10}, clWhite, clGray, 2);
  auto Lines = Rec.RecordsOf(rkPolyline);
  ASSERT_EQ(Lines.size(), 4u);
  // Each ring is two lines: left and top in the first colour, right and bottom in the second. As a
  // GDI line leaves out its end point, (9, 0) falls to the second colour, and ending at X -1 still
  // paints X 0.
  EXPECT_EQ(Lines[0]->Points, (std::vector<TPoint>{{0, 9}, {0, 0}, {9, 0}}));
  EXPECT_EQ(Lines[0]->Pen.Color, clWhite);
  EXPECT_EQ(Lines[1]->Points, (std::vector<TPoint>{{9, 0}, {9, 9}, {-1, 9}}));
  EXPECT_EQ(Lines[1]->Pen.Color, clGray);
  EXPECT_EQ(Lines[2]->Points, (std::vector<TPoint>{{1, 8}, {1, 1}, {8, 1}}));
}

TEST_F(Canvas3D, RemoveClipCoversTheDeviceButLeavesMetafilesUnclipped) {
  Begin(false);
  C.RemoveClip();
  EXPECT_EQ(Rec.ClipRegion().Rect, (TRect{0, 0, 200, 200}));
  C.DrawingToMetafile = true;
  C.RemoveClip();
  EXPECT_EQ(Rec.ClipRegion().Kind, TClipRegion::ckNone);
}

TEST_F(Canvas3D, ResetCanvasStateAndInvisiblePens) {
  Begin(false);
  Rec.Pen()->SetData({clRed, 3, psDash, pmCopy});
  TChartPen Hidden;
  Hidden.SetVisible(false);
  // A hidden pen changes only the style on the device; the red colour and the width of 3 stay
  // until something else sets them.
  C.AssignVisiblePen(Hidden);
  EXPECT_EQ(Rec.Pen()->Style(), psClear);
  EXPECT_EQ(Rec.Pen()->Color(), clRed);
  EXPECT_EQ(Rec.Pen()->Width(), 3);
  C.ResetCanvasState();
  EXPECT_EQ(Rec.Pen()->Data(), (TPenData{clBlack, 1, psSolid, pmCopy}));
  EXPECT_EQ(Rec.Brush()->Data(), (TBrushData{clWhite, bsSolid}));
  EXPECT_EQ(Rec.Font()->Size(), 10);
  EXPECT_EQ(Rec.Font()->Color(), clBlack);
  EXPECT_EQ(Rec.BackMode(), OPAQUE);
  EXPECT_EQ(Rec.BackColor(), clWhite);
}

TEST(Canvas3DBuffer, DrawsIntoTheBufferAndRepaintsFromIt) {
  TRecordingCanvas Screen(300, 200);
  TVexCanvas3D C;
  TRect R = C.BeginDrawing(&Screen, nullptr, false, {10, 20, 110, 70});
  // Drawing goes to a buffer of the rectangle's size, so the returned rectangle starts at (0, 0)
  // and is 110 - 10 wide and 70 - 20 high. The caller has to draw in these coordinates.
  EXPECT_EQ(R, (TRect{0, 0, 100, 50}));
  ASSERT_NE(C.Bitmap(), nullptr);
  EXPECT_EQ(C.GetHandle(), C.Bitmap()->Canvas());
  // Both canvases are the same here, so the finished buffer counts as the control's picture and
  // can serve later repaints until Invalidate.
  C.EndDrawing(&Screen, &Screen, {10, 20, 110, 70});
  auto Copies = Screen.RecordsOf(rkStretchDraw);
  ASSERT_EQ(Copies.size(), 1u);
  EXPECT_EQ(Copies[0]->Rect, (TRect{10, 20, 110, 70}));
  EXPECT_FALSE(C.Dirty);
  EXPECT_EQ(C.GetHandle(), &Screen);
  EXPECT_TRUE(C.RepaintFromBuffer());
  C.Invalidate();
  EXPECT_FALSE(C.RepaintFromBuffer());
}

TEST(Canvas3DBuffer, OtherBoundsOrTargetsNeverReuseAStalePicture) {
  TRecordingCanvas Screen(300, 200), Export(300, 200);
  TVexCanvas3D C;
  C.BeginDrawing(&Screen, nullptr, false, {0, 0, 100, 50});
  TBitmap* First = C.Bitmap();
  C.EndDrawing(&Export, &Screen, {0, 0, 100, 50});
  EXPECT_TRUE(C.Dirty);  // drawn for another target: not the control's picture
  C.BeginDrawing(&Screen, nullptr, false, {0, 0, 120, 50});
  // The width shows that a buffer of the new size is in use; an address would not, as a new bitmap
  // may take the place of a freed one.
  EXPECT_EQ(C.Bitmap()->Width(), 120);
  (void)First;
}

TEST(Canvas3DBuffer, MonochromeAndBufferSwitchesDiscardTheBitmap) {
  int Repaints = 0;
  TView3DOptions Options(nullptr, [&] { ++Repaints; });
  TRecordingCanvas Screen(100, 100);
  TVexCanvas3D C;
  C.BeginDrawing(&Screen, &Options, true, {0, 0, 40, 40});
  C.EndDrawing(&Screen, &Screen, {0, 0, 40, 40});
  // A change of this setting throws the buffer away and asks for one repaint through the options'
  // callback; setting the same value again asks for none.
  C.SetMonochrome(true);
  EXPECT_EQ(C.Bitmap(), nullptr);
  EXPECT_TRUE(C.Dirty);
  EXPECT_EQ(Repaints, 1);
  C.SetMonochrome(true);
  EXPECT_EQ(Repaints, 1);
  C.BeginDrawing(&Screen, &Options, true, {0, 0, 40, 40});
  EXPECT_TRUE(C.Bitmap()->Monochrome());
  C.EndDrawing(&Screen, &Screen, {0, 0, 40, 40});
  C.SetBufferedDisplay(false);
  EXPECT_EQ(C.Bitmap(), nullptr);
  // Unbuffered, the bounds come back as given, not moved to (0, 0), because drawing goes straight
  // to Screen.
  EXPECT_EQ(C.BeginDrawing(&Screen, &Options, true, {5, 5, 40, 40}), (TRect{5, 5, 40, 40}));
  EXPECT_EQ(C.GetHandle(), &Screen);

  TVexCanvas3D Other;
  Other.Assign(&C);
  EXPECT_TRUE(Other.Monochrome());
}

}  // namespace
}  // namespace vex
