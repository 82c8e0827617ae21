/*
 * Paints two demonstration pictures in fixed logical pixels: six panels in a grid for the plain
 * canvas, and one scene shown twice side by side for the 3D canvas. A picture starts with Title,
 * which fills the whole area with white and so has to run before anything else is drawn. A panel
 * then takes its rectangle, calls Frame to fill it and Caption to head it, and draws its samples
 * at offsets from the rectangle's edges. Pen, brush, font, alignment and background mode belong to
 * the canvas and carry over from one panel to the next, so a panel sets what it depends on.
 */
#include "tools/CanvasPictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "canvas/VexCanvas.h"
#include "panel/VexProcs.h"
#include "panel/VexVersion.h"

namespace vex::tool {

namespace {

// Leaves the font navy and 13 high, the background transparent and text placed by its top left
// corner. A panel that writes more text afterwards has to set its own height and colour.
void Caption(TCanvas& C, int X, int Y, const std::string& Text) {
  C.Font()->SetHeight(-13);
  C.Font()->SetStyle({fsBold});
  C.Font()->SetColor(clNavy);
  C.SetBackMode(TRANSPARENT);
  C.SetTextAlign(TA_LEFT | TA_TOP);
  C.TextOut(X, Y, Text);
  C.Font()->SetStyle({});
}

// Fills the panel as well as outlining it, so it has to come before the panel's content. It
// changes both pen and brush, which callers set again before drawing.
void Frame(TCanvas& C, const TRect& R) {
  C.Pen()->SetData({clGray, 1, psSolid, pmCopy});
  C.Brush()->SetData({RGB(250, 250, 245), bsSolid});
  C.Rectangle(R);
}

void PenStyles(TCanvas& C, const TRect& R) {
  Frame(C, R);
  Caption(C, R.Left + 8, R.Top + 6, "Pens");
  const TPenStyle Styles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot};
  int Y = R.Top + 34;
  for (TPenStyle S : Styles) {
    C.Pen()->SetData({clBlack, 1, S, pmCopy});
    C.MoveTo(R.Left + 12, Y);
    C.LineTo(R.Right - 12, Y);
    // Five styles 12 apart put the lines at 34 to 82 below the top; the thick lines carry on from
    // 94 with the same Y.
    Y += 12;
  }
  for (int W : {2, 4, 7}) {
    C.Pen()->SetData({clTeal, W, psSolid, pmCopy});
    C.MoveTo(R.Left + 12, Y);
    C.LineTo(R.Right - 12, Y);
    Y += 14;
  }
  // A fan of one-pixel lines shows the stepping in every direction.
  int CX = (R.Left + R.Right) / 2, CY = R.Bottom - 50;
  C.Pen()->SetData({clMaroon, 1, psSolid, pmCopy});
  // Steps of 15 degrees give 24 lines from one centre.
  for (int A = 0; A < 360; A += 15) {
    double Rad = A * std::numbers::pi / 180.0;
    C.MoveTo(CX, CY);
    // Y is subtracted because it grows downwards on the canvas while the angle turns
    // counter-clockwise. At 30 degrees the end is 35 right of the centre and 20 above it.
    C.LineTo(CX + static_cast<int>(std::lround(40 * std::cos(Rad))),
             CY - static_cast<int>(std::lround(40 * std::sin(Rad))));
  }
}

void Brushes(TCanvas& C, const TRect& R) {
  Frame(C, R);
  Caption(C, R.Left + 8, R.Top + 6, "Brushes");
  const TBrushStyle Styles[] = {bsSolid,     bsHorizontal, bsVertical, bsFDiagonal,
                                bsBDiagonal, bsCross,      bsDiagCross};
  const TColor Colors[] = {clRed, clGreen, clBlue, clPurple, clOlive, clTeal, clMaroon};
  int X = R.Left + 12, Y = R.Top + 32;
  // This colour shows in the gaps of a hatched brush while the mode is OPAQUE. The solid brush has
  // no gaps, so its two boxes look alike.
  C.SetBackColor(clYellow);
  for (int i = 0; i < 7; ++i) {
    C.Pen()->SetData({clBlack, 1, psSolid, pmCopy});
    C.Brush()->SetData({Colors[i], Styles[i]});
    C.SetBackMode(OPAQUE);
    C.Rectangle(X, Y, X + 34, Y + 34);
    C.SetBackMode(TRANSPARENT);
    C.Rectangle(X, Y + 42, X + 34, Y + 76);
    // Boxes 34 wide at a step of 40: the seventh ends 286 from the left edge, inside the panel of
    // 310.
    X += 40;
  }
  // Caption left the font navy and larger. Its alignment still holds, and the last pass of the
  // loop left the background transparent.
  C.Font()->SetHeight(-11);
  C.Font()->SetColor(clBlack);
  C.TextOut(R.Left + 12, Y + 82, "opaque (top) and transparent (bottom) background");
}

void Shapes(TCanvas& C, const TRect& R) {
  Frame(C, R);
  Caption(C, R.Left + 8, R.Top + 6, "Shapes");
  int L = R.Left + 14, T = R.Top + 34;
  C.Pen()->SetData({clNavy, 1, psSolid, pmCopy});
  C.Brush()->SetData({clSkyBlue, bsSolid});
  C.RoundRect(L, T, L + 90, T + 60, 20, 20);
  C.Brush()->SetData({clMoneyGreen, bsSolid});
  C.Ellipse(L + 100, T, L + 190, T + 60);
  // Outer and inner corners alternate, five of each; Polygon joins the last one back to the first.
  const TPoint Star[] = {{L + 235, T},      {L + 247, T + 22}, {L + 272, T + 24}, {L + 253, T + 40},
                         {L + 260, T + 62}, {L + 235, T + 50}, {L + 210, T + 62}, {L + 217, T + 40},
                         {L + 198, T + 24}, {L + 223, T + 22}};
  C.Brush()->SetData({clYellow, bsSolid});
  C.Polygon(Star);

  // Pie slices by radial points, counter-clockwise, as a chart's pie draws them.
  const double Values[] = {30, 20, 25, 15, 10};
  const TColor Colors[] = {clRed, clGreen, clYellow, clBlue, clFuchsia};
  TRect Box{L + 20, T + 80, L + 150, T + 190};
  int CX = (Box.Left + Box.Right) / 2, CY = (Box.Top + Box.Bottom) / 2;
  double Start = 0;
  C.Pen()->SetData({clBlack, 1, psSolid, pmCopy});
  for (int i = 0; i < 5; ++i) {
    // The values add up to 100, so one unit is 3.6 degrees: 30 ends at 108, and the last slice
    // closes the circle at 360.
    double End = Start + Values[i] * 3.6;
    // These points give a direction, not a place on the edge. A radius of 100 lies outside the box
    // (half sizes 65 and 55), which also keeps the rounding error of the angle small.
    auto RX = [&](double Deg) {
      return CX + static_cast<int>(std::lround(100 * std::cos(Deg * std::numbers::pi / 180)));
    };
    auto RY = [&](double Deg) {
      return CY - static_cast<int>(std::lround(100 * std::sin(Deg * std::numbers::pi / 180)));
    };
    C.Brush()->SetData({Colors[i], bsSolid});
    C.Pie(Box.Left, Box.Top, Box.Right, Box.Bottom, RX(Start), RY(Start), RX(End), RY(End));
    Start = End;
  }
  C.Pen()->SetData({clRed, 3, psSolid, pmCopy});
  // From the rightmost point counter-clockwise to the leftmost: the upper half of a circle 100
  // across.
  C.Arc(L + 170, T + 90, L + 270, T + 190, L + 270, T + 140, L + 170, T + 140);
}

void Texts(TCanvas& C, const TRect& R) {
  Frame(C, R);
  Caption(C, R.Left + 8, R.Top + 6, "Text");
  int CX = R.Left + 90, CY = R.Top + 120;
  C.Font()->SetHeight(-12);
  C.Font()->SetColor(clBlack);
  C.SetBackMode(TRANSPARENT);
  // Text is placed by its baseline while it turns, so the eight directions share one pivot; the
  // leading spaces keep the words clear of it.
  C.SetTextAlign(TA_LEFT | TA_BASELINE);
  for (int A = 0; A < 360; A += 45) {
    // Orientation is in tenths of a degree: 45 degrees is 450.
    C.Font()->SetOrientation(A * 10);
    C.TextOut(CX, CY, "   rotated");
  }
  // Back to level text; otherwise the samples on the right would stay tilted by the last angle,
  // 315 degrees.
  C.Font()->SetOrientation(0);
  C.SetTextAlign(TA_LEFT | TA_TOP);
  int Y = R.Top + 34;
  const TFontStyles Styles[] = {{}, {fsBold}, {fsItalic}, {fsUnderline}, {fsBold, fsItalic}};
  for (const TFontStyles& S : Styles) {
    C.Font()->SetStyle(S);
    C.TextOut(R.Left + 190, Y, "Arial 9 pt");
    Y += 18;
  }
  C.Font()->SetStyle({});
  C.Font()->SetHeight(-20);
  C.SetBackMode(OPAQUE);
  C.SetBackColor(clCream);
  C.TextOut(R.Left + 190, Y + 6, "Opaque");
  // Ends the filled text background, which would otherwise stay on for whatever is drawn next on
  // this canvas.
  C.SetBackMode(TRANSPARENT);
}

void Clipping(TCanvas& C, const TRect& R) {
  Frame(C, R);
  Caption(C, R.Left + 8, R.Top + 6, "Clipping and raster operations");
  // Stripes clipped to a diamond. Clip regions are in device units, so the corners are mapped first:
  // the picture may be drawn scaled.
  int CX = R.Left + 80, CY = R.Top + 110;
  const TPoint Diamond[] = {C.LPtoDP({CX, CY - 70}), C.LPtoDP({CX + 60, CY}), C.LPtoDP({CX, CY + 70}),
                            C.LPtoDP({CX - 60, CY})};
  C.SetClipPolygon(Diamond);
  // Fourteen stripes of 10 cover the diamond's height of 140 exactly. The colour stays within a
  // byte: the last stripe has red 60 and green 234.
  for (int i = 0; i < 14; ++i) {
    C.Brush()->SetData({RGB(static_cast<uint8_t>(255 - i * 15), static_cast<uint8_t>(i * 18), 160), bsSolid});
    C.FillRect({CX - 60, CY - 70 + i * 10, CX + 60, CY - 60 + i * 10});
  }
  // The clip has to go before the rectangles, which lie outside the diamond and would not appear.
  C.RemoveClip();
  // Xor rectangles: each combines with what is below it, so drawing one twice would remove it.
  C.Pen()->SetData({clWhite, 1, psSolid, pmXor});
  C.Brush()->SetData({clAqua, bsSolid});
  // Hides the outline but keeps the pen's xor mode, which also governs how the brush fill is
  // combined.
  C.Pen()->SetStyle(psClear);
  C.Rectangle(R.Left + 170, R.Top + 50, R.Left + 260, R.Top + 140);
  C.Brush()->SetColor(clYellow);
  // The overlap shows both steps: the panel colour (250, 250, 245) becomes (250, 5, 10) under
  // aqua, then (5, 250, 10) under yellow.
  C.Rectangle(R.Left + 210, R.Top + 90, R.Left + 300, R.Top + 180);
  // A copying pen again, so that later drawing does not combine with what is below it.
  C.Pen()->SetData({clBlack, 1, psSolid, pmCopy});
}

// The 3D canvas: walls, bars as cubes and a pie of 3D slices, in the oblique and the rotated view.
void Canvas3DScene(TCanvas& D, bool Orthogonal, int OriginX) {
  TView3DOptions Options(nullptr, nullptr);
  Options.SetOrthogonal(Orthogonal);
  // Angles in degrees: 335 and 340 are the same turns as -25 and -20.
  Options.SetRotation(335);
  Options.SetElevation(340);
  TVexCanvas3D C;
  C.SetBufferedDisplay(false);
  TRect Cell{OriginX, 40, OriginX + 470, 620};
  // The faces below go through C, while their pen and brush are set on D, the canvas handed over
  // here. The projection is placed next, before any face is drawn.
  C.BeginDrawing(&D, &Options, true, Cell);
  TRect Plot{OriginX + 60, 90, OriginX + 380, 330};
  C.PlaceProjection(40, Cell, Plot);
  // Walls: back, left and floor.
  D.Pen()->SetData({clGray, 1, psSolid, pmCopy});
  D.Brush()->SetData({RGB(235, 235, 245), bsSolid});
  // The back wall stands at the far depth, 40. Walls come before bars because later faces paint
  // over earlier ones.
  C.RectAtDepth(Plot, 40);
  D.Brush()->SetData({RGB(220, 220, 232), bsSolid});
  C.SideFace(Plot.Left, Plot.Top, Plot.Bottom, 0, 40);
  C.HorizFace(Plot.Left, Plot.Bottom, Plot.Right, 0, 40);
  // Bars.
  const int Heights[] = {120, 180, 90, 210, 150};
  const TColor Colors[] = {clRed, clGreen, clYellow, clBlue, clFuchsia};
  D.Pen()->SetData({clBlack, 1, psSolid, pmCopy});
  for (int i = 0; i < 5; ++i) {
    int L = Plot.Left + 20 + i * 60;
    D.Brush()->SetData({Colors[i], bsSolid});
    // Depths 10 to 30 leave a margin of floor in front of and behind the bars. The fifth bar ends
    // 296 from the left of a plot 320 wide.
    C.Cube(L, L + 36, Plot.Bottom - Heights[i], Plot.Bottom, 10, 30, true);
  }
  // A pie of five slices below.
  // Slices further back (their middle towards the top) are drawn first, so nearer sides cover them.
  const double Shares[] = {0.30, 0.20, 0.25, 0.15, 0.10};
  struct TSlice {
    double Start, End;
    TColor Color;
  };
  std::vector<TSlice> Slices;
  double Start = 0.3;
  for (int i = 0; i < 5; ++i) {
    // Angles are in radians here: a share of 0.30 spans about 1.885, so the first slice runs from
    // 0.3 to about 2.185.
    double End = Start + Shares[i] * 2 * std::numbers::pi;
    Slices.push_back({Start, End, Colors[i]});
    Start = End;
  }
  // The sine of a slice's middle angle measures how far back it lies. The order becomes red,
  // green, fuchsia, blue, yellow, which is why the colour travels with the slice.
  std::sort(Slices.begin(), Slices.end(), [](const TSlice& A, const TSlice& B) {
    return std::sin((A.Start + A.End) / 2) > std::sin((B.Start + B.End) / 2);
  });
  for (const TSlice& S : Slices) {
    D.Brush()->SetData({S.Color, bsSolid});
    C.PieSlice3D(Plot.Left + 160, 470, 120, 70, 0, 25, S.Start, S.End, true, true);
  }
  D.Font()->SetHeight(-14);
  D.Font()->SetStyle({fsBold});
  D.Font()->SetColor(clNavy);
  D.SetBackMode(TRANSPARENT);
  D.SetTextAlign(TA_LEFT | TA_TOP);
  D.TextOut(OriginX + 10, 50, Orthogonal ? "Oblique view" : "Rotated view");
}

void Palette(TCanvas& C, const TRect& R) {
  Frame(C, R);
  Caption(C, R.Left + 8, R.Top + 6, "Series palette");
  // New series take these colours in turn.
  C.Font()->SetHeight(-11);
  C.Font()->SetColor(clBlack);
  C.SetBackMode(TRANSPARENT);
  C.SetTextAlign(TA_LEFT | TA_TOP);
  for (int I = 0; I < static_cast<int>(ChartPalette.size()); ++I) {
    // Four to a row: index 5 goes to column 1 of row 1, 70 to the right and 58 down from the first
    // box. The label counts from 1.
    int X = R.Left + 14 + (I % 4) * 70, Y = R.Top + 34 + (I / 4) * 58;
    C.Pen()->SetData({clBlack, 1, psSolid, pmCopy});
    C.Brush()->SetData({ChartPalette[static_cast<size_t>(I)], bsSolid});
    C.Rectangle(X, Y, X + 56, Y + 36);
    C.TextOut(X, Y + 39, std::to_string(I + 1));
  }
}

void Title(TCanvas& C, const std::string& Text) {
  C.Brush()->SetData({clWhite, bsSolid});
  // Covers the whole picture, so anything painted earlier would be lost.
  C.FillRect({0, 0, CanvasPictureSize.cx, CanvasPictureSize.cy});
  C.Font()->SetHeight(-22);
  C.Font()->SetStyle({fsBold});
  C.Font()->SetColor(clBlack);
  C.SetBackMode(TRANSPARENT);
  C.SetTextAlign(TA_LEFT | TA_TOP);
  C.TextOut(16, 10, std::string(VexPlotTitle()) + " - " + Text);
  C.Font()->SetStyle({});
}

}  // namespace

void PaintCanvasPicture(TCanvas& C) {
  Title(C, "platform canvas");
  // Columns and rows are 10 apart, and the outer panels keep 16 free at the left and right of the
  // 960 pixels.
  PenStyles(C, {16, 50, 316, 340});
  Brushes(C, {326, 50, 636, 340});
  Shapes(C, {646, 50, 944, 340});
  Texts(C, {16, 350, 316, 630});
  Clipping(C, {326, 350, 636, 630});
  Palette(C, {646, 350, 944, 630});
}

void PaintCanvas3DPicture(TCanvas& C) {
  Title(C, "3D canvas");
  // A scene is 470 wide, so the two take 10 to 480 and 485 to 955 without touching.
  Canvas3DScene(C, true, 10);
  Canvas3DScene(C, false, 485);
}

}  // namespace vex::tool
