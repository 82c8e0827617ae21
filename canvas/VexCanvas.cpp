/*
 * Draws the chart's flat and 3D shapes by projecting plot coordinates to screen points and passing
 * these to an attached canvas. BeginDrawing picks the target, its own bitmap or the caller's
 * canvas, and sets up the view; PlaceProjection then fixes the centres that ProjectPoint uses for
 * the primitives. EndDrawing copies the bitmap out and attaches the default canvas. Solid shapes
 * are built from filled faces in darker shades of the current colour, painted over one another, so
 * the order of the fills matters. Dirty decides whether RepaintFromBuffer may show the bitmap
 * again.
 */
#include "canvas/VexCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "canvas/CanvasGuards.h"
#include "canvas/Geometry.h"
#include "platform/classes/Properties.h"
#include "platform/classes/Setter.h"

namespace vex {

VEX_DEFINE_ENUM(TGradientDirection, "gdTopBottom", "gdBottomTop", "gdLeftRight", "gdRightLeft",
                "gdFromCenter", "gdFromTopLeft", "gdFromBottomLeft")

VEX_IMPLEMENT_CLASS_NOPROPS(TVexCanvas, TPersistent)
VEX_IMPLEMENT_CLASS_NOPROPS(TCanvas3D, TVexCanvas)
VEX_IMPLEMENT_CLASS_NOPROPS(TVexCanvas3D, TCanvas3D)

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

// Projected coordinates are rounded into 32-bit positions; a zoomed axis can hand us values far
// beyond that range, so they are saturated well inside it first.
constexpr double kSafeCoordinate = 1e9;

int RoundSafe(double V) {
  // std::clamp passes NaN through, and NaN has no integer value to round to. The limit of 1e9 also
  // leaves room for the screen centre that ProjectPoint adds after rounding.
  if (std::isnan(V)) return 0;
  return RoundInt(std::clamp(V, -kSafeCoordinate, kSafeCoordinate));
}

int Channel(uint32_t RGBValue, int Shift) {
  return static_cast<int>((RGBValue >> Shift) & 0xFF);
}

// A + MulDiv(I, B - A, Divisor) per channel; a zero divisor gives A (MulDiv would give -1).
TColor BlendStep(TColor A, TColor B, int I, int Divisor) {
  // System colours are resolved to plain RGB before the channels are split. A channel going from
  // 200 to 100 gets 200 + 1 * (-100) / 4 = 175 at step 1 of 4.
  auto CA = static_cast<uint32_t>(ColorToRGB(A)), CB = static_cast<uint32_t>(ColorToRGB(B));
  auto Mix = [&](int Shift) {
    int From = Channel(CA, Shift), To = Channel(CB, Shift);
    int V = Divisor == 0 ? From : From + MulDiv(I, To - From, Divisor);
    return static_cast<uint8_t>(std::clamp(V, 0, 255));
  };
  return RGB(Mix(0), Mix(8), Mix(16));
}

// Fills the bands a gradient is made of, each a rectangle of one colour. Bands are filled rather
// than outlined with a pen: outlines leave gaps between them when the canvas maps the chart onto a
// larger device (scaled bitmaps, printers).
class TBandPainter {
 public:
  explicit TBandPainter(TCanvas& Canvas) : FCanvas(Canvas) {}
  void operator()(TColor C, const TRect& Q) const {
    // The brush is not put back, so after a gradient the canvas keeps the colour of the last band.
    FCanvas.Brush()->SetData({C, bsSolid});
    FCanvas.FillRect(Q);
  }

 private:
  TCanvas& FCanvas;
};

// Rows (or columns) from colour A at the start edge (top or left; with FromStart false the bottom
// or right) to colour B at the other. The last band reaches the far edge, also when rows or columns
// outnumber the 256 colours.
void LinearGradient(const TBandPainter& Band, const TRect& N, TColor A, TColor B, bool Rows, bool FromStart) {
  int Start = Rows ? N.Top : N.Left, End = Rows ? N.Bottom : N.Right;
  // For Top 0 and Bottom 1023, Count is 1024 and Bands 256, so band 1 covers rows 4 to 7. A
  // rectangle without extent in this direction gives one band, and the loop draws nothing.
  int Count = End - Start + 1, Bands = std::min(Count, 256);
  for (int i = 0; i <= Bands - 2; ++i) {
    int Near = MulDiv(i, Count, Bands), Far = i == Bands - 2 ? Count : MulDiv(i + 1, Count, Bands);
    // Without FromStart the same offsets are measured back from the far edge, so band 0 with
    // colour A lies at the bottom or right.
    int From = FromStart ? Start + Near : std::max(Start, End - Far);
    int To = FromStart ? std::min(End, Start + Far) : End - Near;
    TRect Q = Rows ? TRect{N.Left, From, N.Right, To} : TRect{From, N.Top, To, N.Bottom};
    Band(BlendStep(A, B, i, Bands - 1), Q);
  }
}

// Rings from colour A at the edge to colour B in the centre, each ring as four strips.
void CentreGradient(const TBandPainter& Band, const TRect& N, TColor A, TColor B) {
  int HW = N.Width() / 2, HH = N.Height() / 2;
  int I = 0, J = 0;
  do {
    TColor C = BlendStep(A, B, I, HW);
    int L = N.Left + I, T = N.Top + J, R = N.Right - I, Bo = N.Bottom - J;
    if (R > L && Bo > T) {
      Band(C, TRect{L, T, R, T + 1});
      Band(C, TRect{L, Bo - 1, R, Bo});
      Band(C, TRect{L, T, L + 1, Bo});
      Band(C, TRect{R - 1, T, R, Bo});
    }
    if (I < HW) ++I;
    if (J < HH) ++J;
  } while (I < HW || J < HH);
}

// Steps from colour A in the top-left (or bottom-left) corner outwards to colour B: each step a row
// from the left edge to the step's column and that column up (or down) to the corner's edge.
void CornerGradient(const TBandPainter& Band, const TRect& N, TColor A, TColor B, bool FromTop) {
  int W = N.Width(), H = N.Height();
  int I = 0, J = 0;
  do {
    TColor C = BlendStep(A, B, I, W);
    // J counts away from the corner's edge, downwards from the top or upwards from the bottom.
    // When the shorter side is used up, its counter stays there and the other goes on alone.
    int Y = FromTop ? N.Top + J : N.Bottom - J;
    int EndY = FromTop ? N.Top : N.Bottom;
    Band(C, TRect{N.Left, Y, N.Left + I + 1, Y + 1});
    Band(C, TRect{N.Left + I, std::min(Y, EndY), N.Left + I + 1, std::max(Y, EndY) + 1});
    if (I < W) ++I;
    if (J < H) ++J;
  } while (I < W || J < H);
}

}  // namespace

TColor DarkenColor(TColor Color, int Quantity) {
  auto C = static_cast<uint32_t>(ColorToRGB(Color));
  auto Sub = [&](int Shift) {
    int V = Channel(C, Shift);
    // Stops at 0 instead of wrapping round in the 8-bit cast: with a Quantity of 64, a channel of
    // 100 becomes 36 and one of 50 becomes 0.
    return static_cast<uint8_t>(V <= Quantity ? 0 : V - Quantity);
  };
  return RGB(Sub(0), Sub(8), Sub(16));
}

// ---- TVexCanvas ---------------------------------------------------------------------------------

TVexCanvas* TVexCanvas::AttachCanvas(TCanvas* ACanvas) {
  // Null detaches the canvas. The state getters and setters and the text measuring check for that;
  // the drawing calls do not.
  FCanvas = ACanvas;
  return this;
}

void TVexCanvas::ResetCanvasState() {
  if (!FCanvas) return;
  // The pen's mode is carried over, while colour, width and style are reset.
  FCanvas->Pen()->SetData({clBlack, 1, psSolid, FCanvas->Pen()->Mode()});
  FCanvas->Brush()->SetData({clWhite, bsSolid});
  FCanvas->Font()->SetColor(clBlack);
  FCanvas->Font()->SetSize(10);
  SetBackColor(clWhite);
  SetBackMode(OPAQUE);
}

// A hidden pen changes the style alone, so the colour and width of the previous pen stay on the
// canvas. Code that draws with psClear must not rely on them.
void TVexCanvas::AssignVisiblePen(const TChartPen& APen) {
  if (!FCanvas) return;
  // The attributes straight: this runs for every point a series draws.
  if (APen.Visible())
    FCanvas->Pen()->SetData(APen.Data());
  else
    FCanvas->Pen()->SetStyle(psClear);
}

int TVexCanvas::TextWidth(const std::string& Text) {
  return FCanvas ? FCanvas->TextExtent(Text).cx : 0;
}
int TVexCanvas::TextHeight(const std::string& Text) {
  return FCanvas ? FCanvas->TextExtent(Text).cy : 0;
}

// ---- TVexCanvas3D: state and 2D operations ------------------------------------------------------

TVexCanvas3D::TVexCanvas3D() = default;
TVexCanvas3D::~TVexCanvas3D() = default;

// Without a canvas the getters report white, opaque and alignment 0.
TColor TVexCanvas3D::GetBackColor() const {
  return FCanvas ? FCanvas->BackColor() : clWhite;
}
int TVexCanvas3D::GetBackMode() const {
  return FCanvas ? FCanvas->BackMode() : OPAQUE;
}
unsigned TVexCanvas3D::GetTextAlign() const {
  return FCanvas ? FCanvas->TextAlign() : 0;
}
void TVexCanvas3D::SetBackColor(TColor Color) {
  if (FCanvas) FCanvas->SetBackColor(Color);
}
void TVexCanvas3D::SetBackMode(int Mode) {
  if (FCanvas) FCanvas->SetBackMode(Mode);
}
void TVexCanvas3D::SetTextAlign(unsigned Align) {
  if (FCanvas) FCanvas->SetTextAlign(Align);
}

void TVexCanvas3D::SetMonochrome(bool Value) {
  if (!SetField(FMonochrome, Value)) return;
  // The bitmap was made with the old setting, so it is dropped and BeginDrawing creates another.
  // This must not happen between BeginDrawing and EndDrawing, when FCanvas may be the canvas of
  // that very bitmap.
  FBitmap.reset();
  Dirty = true;
  if (View3DOptions) View3DOptions->Repaint();
}

void TVexCanvas3D::SetAntialias(bool Value) {
  if (!SetField(FAntialias, Value)) return;
  // The bitmap can stay, but its picture is out of date. The new setting reaches the canvas
  // through TakeDeviceAntialias in the next BeginDrawing.
  Dirty = true;
  if (View3DOptions) View3DOptions->Repaint();
}

// Switching on allocates nothing; BeginDrawing makes the bitmap when it first needs one. Switching
// off frees it at once, so this too belongs outside a drawing pass.
void TVexCanvas3D::SetBufferedDisplay(bool Value) {
  FUseBuffer = Value;
  if (!Value && FBitmap) {
    FBitmap.reset();
    Dirty = true;
  }
}

// From here on the drawing calls use FCanvas without a null check: a canvas must be attached
// first.
void TVexCanvas3D::SetPixel(int X, int Y, TColor Color) {
  FCanvas->SetPixel(X, Y, Color);
}
void TVexCanvas3D::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  FCanvas->Arc(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}
void TVexCanvas3D::DrawGraphic(int X, int Y, const TGraphic& Graphic) {
  FCanvas->Draw(X, Y, Graphic);
}
void TVexCanvas3D::Ellipse(int X1, int Y1, int X2, int Y2) {
  FCanvas->Ellipse(X1, Y1, X2, Y2);
}
void TVexCanvas3D::FillRect(const TRect& R) {
  FCanvas->FillRect(R);
}
void TVexCanvas3D::LineTo(int X, int Y) {
  FCanvas->LineTo(X, Y);
}
void TVexCanvas3D::MoveTo(int X, int Y) {
  FCanvas->MoveTo(X, Y);
}
void TVexCanvas3D::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  FCanvas->Pie(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}
void TVexCanvas3D::Rectangle(int X1, int Y1, int X2, int Y2) {
  FCanvas->Rectangle(X1, Y1, X2, Y2);
}
void TVexCanvas3D::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  FCanvas->RoundRect(X1, Y1, X2, Y2, X3, Y3);
}
void TVexCanvas3D::StretchDraw(const TRect& R, const TGraphic& Graphic) {
  FCanvas->StretchDraw(R, Graphic);
}

// Text gets the brush colour as an opaque background when the brush is solid. With any other style
// it is drawn transparently, and the background colour stays as it was.
void TVexCanvas3D::TextBackgroundFromBrush() {
  const TBrushData& B = FCanvas->Brush()->Data();
  if (B.Style == bsSolid) {
    FCanvas->SetBackColor(B.Color);
    FCanvas->SetBackMode(OPAQUE);
  } else {
    FCanvas->SetBackMode(TRANSPARENT);
  }
}

void TVexCanvas3D::TextOut(int X, int Y, const std::string& Text) {
  TextBackgroundFromBrush();
  FCanvas->TextOut(X, Y, Text);
}

void TVexCanvas3D::BevelFrame(const TRect& R, TColor TopColor, TColor BottomColor, int Width) {
  TRect Q = R;
  // Right and Bottom lie just outside the rectangle, so the lines run one pixel further in: a
  // width of 100 from 0 gives lines at 0 and 99. Each turn of the loop then moves all four sides
  // inwards by one. The pen keeps width 1 and the last colour set.
  --Q.Right;
  --Q.Bottom;
  FCanvas->Pen()->SetWidth(1);
  for (int i = 0; i < Width; ++i) {
    FCanvas->Pen()->SetColor(TopColor);
    const TPoint Top[3] = {{Q.Left, Q.Bottom}, {Q.Left, Q.Top}, {Q.Right, Q.Top}};
    FCanvas->Polyline(Top);
    FCanvas->Pen()->SetColor(BottomColor);
    const TPoint Bottom[3] = {{Q.Right, Q.Top}, {Q.Right, Q.Bottom}, {Q.Left - 1, Q.Bottom}};
    FCanvas->Polyline(Bottom);
    ++Q.Left;
    ++Q.Top;
    --Q.Right;
    --Q.Bottom;
  }
}

void TVexCanvas3D::ClipToRect(const TRect& R) {
  // SetClipRect works in device coordinates, so both corners are converted first.
  TPoint A = FCanvas->LPtoDP(R.TopLeft()), B = FCanvas->LPtoDP(R.BottomRight());
  FCanvas->SetClipRect({A, B});
}

void TVexCanvas3D::HorizLine2D(int X0, int X1, int Y) {
  FCanvas->MoveTo(X0, Y);
  FCanvas->LineTo(X1, Y);
}

void TVexCanvas3D::VertLine2D(int X, int Y0, int Y1) {
  FCanvas->MoveTo(X, Y0);
  FCanvas->LineTo(X, Y1);
}

void TVexCanvas3D::RectOutline2D(const TRect& R) {
  // Five points, because a polyline does not close itself. The inside is left unfilled.
  const TPoint Sides[5] = {
      {R.Left, R.Top}, {R.Right, R.Top}, {R.Right, R.Bottom}, {R.Left, R.Bottom}, {R.Left, R.Top}};
  FCanvas->Polyline(Sides);
}

void TVexCanvas3D::EraseRect(const TRect& R) {
  FillRect(R);
}

void TVexCanvas3D::Line(int X0, int Y0, int X1, int Y1) {
  FCanvas->MoveTo(X0, Y0);
  FCanvas->LineTo(X1, Y1);
}

void TVexCanvas3D::Polygon(std::span<const TPoint> Points, int LastIndex) {
  if (LastIndex < 0) return;
  // LastIndex is inclusive: 3 takes four points. A larger index than the span allows is cut to its
  // size.
  FCanvas->Polygon(Points.first(std::min(Points.size(), static_cast<size_t>(LastIndex) + 1)));
}

void TVexCanvas3D::RemoveClip() {
  // A metafile has no device surface of its own: clipping it to the reference screen's size would
  // cut large exports, so it gets no clip region at all.
  if (DrawingToMetafile)
    FCanvas->RemoveClip();
  else
    FCanvas->SetClipRect({0, 0, FCanvas->DeviceWidth(), FCanvas->DeviceHeight()});
}

void TVexCanvas3D::RotatedText(int X, int Y, const std::string& Text, int Angle) {
  // The clear brush makes TextBackgroundFromBrush choose a transparent background below. The brush
  // is not restored, whereas the font is put back by the guard.
  FCanvas->Brush()->SetStyle(bsClear);
  TFont* F = FCanvas->Font();
  TFontGuard Upright(*F);
  TFontData Rotated = Upright.Saved();
  // Angle is in degrees, while the font takes tenths of a degree: 90 becomes 900.
  Rotated.Orientation = Angle * 10;
  // Only outline fonts turn on every device.
  Rotated.OutPrecision = OUT_TT_ONLY_PRECIS;
  F->SetData(Rotated);
  // Comes after SetData, which would overwrite the height. Size 10 at zoom 1.5 and 96 pixels per
  // inch gives -(15 * 96 / 72) = -20; the size is held at 1 or more so that a small zoom cannot
  // make it 0.
  if (ZoomFactor != 1.0)
    F->SetHeight(-MulDiv(std::max(1, RoundInt(F->Size() * ZoomFactor)), F->PixelsPerInch(), 72));
  TextBackgroundFromBrush();
  FCanvas->TextOut(X, Y, Text);
}

void TVexCanvas3D::FillGradient(const TRect& R, TColor A, TGradientDirection Direction, TColor B) {
  // Swapped edges are put in order first, since the painters below count from Left and Top
  // upwards.
  TRect N{std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
          std::max(R.Top, R.Bottom)};
  const TBandPainter Band(*FCanvas);
  switch (Direction) {
    case gdTopBottom:
    case gdBottomTop:
    case gdLeftRight:
    case gdRightLeft:
      LinearGradient(Band, N, A, B, Direction == gdTopBottom || Direction == gdBottomTop,
                     Direction == gdTopBottom || Direction == gdLeftRight);
      break;
    case gdFromCenter:
      CentreGradient(Band, N, A, B);
      break;
    case gdFromTopLeft:
    case gdFromBottomLeft:
      CornerGradient(Band, N, A, B, Direction == gdFromTopLeft);
      break;
  }
}

// ---- projection ---------------------------------------------------------------------------------

TPoint TVexCanvas3D::ProjectPoint(int X, int Y, int Z) const {
  // The oblique view shifts a point right and up by its depth. With zoom 1 and all centres at 100,
  // the point (100, 100) at depth 10 lands on (110, 90).
  if (ObliqueView)
    return {RoundSafe((static_cast<double>(X) - CentreX + Z) * ZoomFactor) + ScreenCentreX,
            RoundSafe((static_cast<double>(Y) - CentreY - Z) * ZoomFactor) + ScreenCentreY};
  if (!Is3D) return {X, Y};
  // Distances from the centre are turned by the factors from BeginDrawing, C1 to C3 for the screen
  // X and C4 to C6 for the screen Y. Nothing is divided by depth, so parallel edges stay parallel.
  double DX = static_cast<double>(X) - CentreX, DY = static_cast<double>(Y) - CentreY,
         DZ = static_cast<double>(Z) - CentreZ;
  return {RoundSafe((DX * C1 + DY * C2 + DZ * C3) * ZoomFactor) + ScreenCentreX,
          RoundSafe((DX * C4 + DY * C5 + DZ * C6) * ZoomFactor) + ScreenCentreY};
}

void TVexCanvas3D::UnprojectPoint(int& X, int& Y, int Z) const {
  // A zoom of 0 has no inverse: leave the point where it is.
  if (!ObliqueView || ZoomFactor == 0) return;
  X = RoundSafe((X - ScreenCentreX) / ZoomFactor) + CentreX - Z;
  Y = RoundSafe((Y - ScreenCentreY) / ZoomFactor) + CentreY + Z;
}

TRect TVexCanvas3D::BeginDrawing(TCanvas* ACanvas, TView3DOptions* Options, bool AIs3D,
                                 const TRect& ABounds) {
  Bounds = ABounds;
  View3DOptions = Options;
  Is3D = AIs3D;
  // Reset on each pass, so that a flat picture does not inherit the oblique view or the zoom of
  // the one before.
  ObliqueView = false;
  ZoomFactor = 1.0;
  if (Is3D) {
    if (Options) {
      ObliqueView = Options->Orthogonal();
      ZoomFactor = Options->Zoom() * 0.01;
    }
    if (!ObliqueView) {
      // Without options all angles are 0, which gives C1 = C5 = 1 and 0 for the rest: depth has no
      // effect on the position.
      double R = Options ? Options->Rotation() * kDegToRad : 0,
             E = Options ? Options->Elevation() * kDegToRad : 0,
             T = Options ? Options->Tilt() * kDegToRad : 0;
      double SR = std::sin(R), CR = std::cos(R), SE = std::sin(E), CE = std::cos(E), ST = std::sin(T),
             CT = std::cos(T);
      // The products of the three turns, worked out once per picture rather than for each point.
      // With an elevation of 30 degrees alone, C6 is 0.5, so at zoom 1 a point 100 behind the
      // centre moves down by 50.
      C1 = SR * SE * ST + CR * CT;
      C2 = CE * ST;
      C3 = CR * SE * ST - SR * CT;
      C4 = SR * SE * CT - CR * ST;
      C5 = CE * CT;
      C6 = CR * SE * CT + SR * ST;
    }
  }
  // Unbuffered drawing goes straight to the caller's canvas and keeps the caller's coordinates.
  if (!FUseBuffer) {
    AttachCanvas(ACanvas);
    TakeDeviceAntialias();
    return ABounds;
  }
  int W = std::max(0, ABounds.Width()), H = std::max(0, ABounds.Height());
  // A buffer of another size would show a picture laid out for other bounds: make it anew.
  if (FBitmap && (FBitmap->Width() != W || FBitmap->Height() != H)) FBitmap.reset();
  if (!FBitmap) {
    FBitmap = std::make_unique<TBitmap>(W, H);
    FBitmap->SetMonochrome(FMonochrome);
  }
  // Attached before TakeDeviceAntialias, which reads and changes the setting of whatever FCanvas
  // is at that moment.
  AttachCanvas(FBitmap->Canvas());
  TakeDeviceAntialias();
  // The bitmap has its own origin, so the chart is laid out from (0, 0); EndDrawing moves the
  // picture to its place.
  return {0, 0, W, H};
}

void TVexCanvas3D::TakeDeviceAntialias() {
  if (!FCanvas) return;
  // The canvas' own setting is remembered here for EndDrawing to put back.
  FDeviceAntialias = FCanvas->Antialias();
  FCanvas->SetAntialias(FAntialias);
}

void TVexCanvas3D::AssignCanvas(const TCanvas3D& Other) {
  // Monochrome is the one setting taken from the other canvas; bitmap, view and attached canvas
  // stay as they are.
  SetMonochrome(Other.GetMonochrome());
}

void TVexCanvas3D::Assign(const TPersistent* Source) {
  if (auto* C = dynamic_cast<const TCanvas3D*>(Source)) {
    AssignCanvas(*C);
    return;
  }
  TCanvas3D::Assign(Source);
}

void TVexCanvas3D::PlaceProjection(int MaxDepth, const TRect&, const TRect& ChartRect) {
  // Needs the View3DOptions stored by BeginDrawing and must run before anything is projected. The
  // offsets move the screen centre alone, so the picture is shifted while it still turns about the
  // middle of ChartRect and half the depth.
  RectMidPoint(ChartRect, CentreX, CentreY);
  ScreenCentreX = CentreX;
  ScreenCentreY = CentreY;
  if (View3DOptions) {
    ScreenCentreX += View3DOptions->HorizOffset();
    ScreenCentreY += View3DOptions->VertOffset();
  }
  CentreZ = MaxDepth / 2;
}

void TVexCanvas3D::EndDrawing(TCanvas* Target, TCanvas* DefaultCanvas, const TRect& TargetRect) {
  // Has to come before AttachCanvas below, while FCanvas is still the canvas whose setting was
  // saved.
  if (FCanvas) FCanvas->SetAntialias(FDeviceAntialias);
  if (FUseBuffer && FBitmap && Target) {
    Target->Draw(TargetRect.Left, TargetRect.Top, *FBitmap);
    // The buffer holds the control's picture only when it was drawn for the control; a picture
    // made for a bitmap, a printer or a metafile must not be shown on screen later.
    Dirty = Target != DefaultCanvas;
  }
  // Between pictures the default canvas stays attached, which is where RepaintFromBuffer draws.
  AttachCanvas(DefaultCanvas);
}

bool TVexCanvas3D::RepaintFromBuffer() {
  // False means that nothing was drawn and the caller has to paint the picture in full.
  if (Dirty || !FBitmap || !FCanvas) return false;
  FCanvas->Draw(0, 0, *FBitmap);
  return true;
}

void TVexCanvas3D::Suspend3D() {
  // There is room for one saved value, so calls must be paired and not nested: a second Suspend3D
  // would save false over the original state.
  Saved3D = Is3D;
  Is3D = false;
}

void TVexCanvas3D::Resume3D() {
  Is3D = Saved3D;
}

// ---- 3D primitives ------------------------------------------------------------------------------

TColor TVexCanvas3D::FaceColor() const {
  // With a brush that is not solid, the background colour stands for the face. SetFaceColor makes
  // the same choice, and the two must stay in step.
  return FCanvas->Brush()->Style() == bsSolid ? FCanvas->Brush()->Color() : FCanvas->BackColor();
}

void TVexCanvas3D::SetFaceColor(TColor Color) {
  if (FCanvas->Brush()->Style() == bsSolid)
    FCanvas->Brush()->SetColor(Color);
  else
    FCanvas->SetBackColor(Color);
}

void TVexCanvas3D::DarkenFace(TColor Face, int Quantity) {
  // Takes the undarkened colour from the caller, so shades do not add up from one face to the
  // next.
  SetFaceColor(DarkenColor(Face, Quantity));
}

void TVexCanvas3D::FillPolygon3D(std::span<const TPoint> Points) {
  FCanvas->Polygon(Points);
}

void TVexCanvas3D::Pixel3D(int X, int Y, int Z, TColor Color) {
  TPoint P = ProjectPoint(X, Y, Z);
  // With any other width the dot is a line of zero length, drawn in the pen's width and colour
  // rather than in Color.
  if (FCanvas->Pen()->Width() == 1) {
    FCanvas->SetPixel(P.X, P.Y, Color);
  } else {
    FCanvas->MoveTo(P.X, P.Y);
    FCanvas->LineTo(P.X, P.Y);
  }
}

void TVexCanvas3D::ClipToBox(const TRect& R, int Z0, int Z1) {
  if (!Is3D) {
    ClipToRect({R.Left + 1, R.Top + 1, R.Right, R.Bottom - 1});
    return;
  }
  // The outline of the box as six corners: up the left edge at Z0, back to Z1, along the top, down
  // the right edge and forward to Z0 again. They are projected first and then turned into device
  // coordinates for the clip.
  const TPoint Corners[6] = {ProjectPoint(R.Left, R.Bottom, Z0),  ProjectPoint(R.Left, R.Top, Z0),
                             ProjectPoint(R.Left, R.Top, Z1),     ProjectPoint(R.Right, R.Top, Z1),
                             ProjectPoint(R.Right, R.Bottom, Z1), ProjectPoint(R.Right, R.Bottom, Z0)};
  TPoint Device[6];
  for (int i = 0; i < 6; ++i) Device[i] = FCanvas->LPtoDP(Corners[i]);
  FCanvas->SetClipPolygon(Device);
}

void TVexCanvas3D::Cube(int Left, int Right, int Top, int Bottom, int Z0, int Z1, bool DarkSides) {
  // Read before any darkening. Front, right side and top are drawn, and with DarkSides the canvas
  // is left with the shade of the top face.
  TColor Face = FaceColor();
  RectAtDepth({Left, Top, Right, Bottom}, Z0);
  if (DarkSides) DarkenFace(Face, DarkColorQuantity);
  SideFace(Right, Top, Bottom, Z0, Z1);
  if (DarkSides) DarkenFace(Face, DarkerColorQuantity);
  HorizFace(Left, Top, Right, Z0, Z1);
}

void TVexCanvas3D::Cylinder(bool Vertical, int Left, int Top, int Right, int Bottom, int Z0, int Z1,
                            bool DarkCover) {
  constexpr int kRing = 16;
  TColor Face = FaceColor();
  int HZ = (Z1 - Z0) / 2, ZM = (Z1 + Z0) / 2;
  TPoint First[kRing + 1], Other[kRing + 1];  // 1-based projected rings
  for (int K = 1; K <= kRing; ++K) {
    // Sixteen points at steps of 22.5 degrees. First holds the ring at the upper or right end,
    // Other the same points at the opposite end.
    double A = (Vertical ? K - 4 : K + 5) * std::numbers::pi / 8;
    double S = std::sin(A), C = std::cos(A);
    // The cosine sets the depth: 1 lies at the near side, ZM - HZ, and -1 at the far side.
    int Z = ZM - RoundInt(C * HZ);
    if (Vertical) {
      int X = (Left + Right) / 2 + RoundInt(S * ((Right - Left) / 2));
      int Y = std::min(Top, Bottom);
      First[K] = ProjectPoint(X, Y, Z);
      Other[K] = ProjectPoint(X, Y + std::abs(Bottom - Top), Z);
    } else {
      int X = std::max(Left, Right);
      int Y = (Top + Bottom) / 2 + RoundInt(S * ((Bottom - Top) / 2));
      First[K] = ProjectPoint(X, Y, Z);
      Other[K] = ProjectPoint(X - std::abs(Right - Left), Y, Z);
    }
  }
  int Pairs = Vertical ? 15 : 13;
  int Drawn = 0;
  for (int K = 1; K <= Pairs; ++K) {
    // The order of two neighbouring projected points tells whether their strip faces the viewer:
    // left to right for an upright cylinder, downwards for a lying one.
    bool Facing = Vertical ? First[K + 1].X > First[K].X : First[K + 1].Y > First[K].Y;
    if (!Facing) continue;
    // Counts the strips drawn, not K, so the first visible one keeps the plain colour and the next
    // ones are darkened by 16, 32 and so on.
    if (DarkCover) DarkenFace(Face, 16 * Drawn);
    const TPoint Quad[4] = {First[K], First[K + 1], Other[K + 1], Other[K]};
    FillPolygon3D(Quad);
    ++Drawn;
  }
  if (DarkCover) DarkenFace(Face, DarkerColorQuantity);
  // The end cap goes last, over the strips. Index 0 of the ring is unused, hence First + 1.
  FillPolygon3D(std::span<const TPoint>(First + 1, kRing));
}

void TVexCanvas3D::HorizLineAtDepth(int Left, int Right, int Y, int Z) {
  TPoint A = ProjectPoint(Left, Y, Z), B = ProjectPoint(Right, Y, Z);
  FCanvas->MoveTo(A.X, A.Y);
  FCanvas->LineTo(B.X, B.Y);
}

void TVexCanvas3D::VertLineAtDepth(int X, int Top, int Bottom, int Z) {
  TPoint A = ProjectPoint(X, Top, Z), B = ProjectPoint(X, Bottom, Z);
  FCanvas->MoveTo(A.X, A.Y);
  FCanvas->LineTo(B.X, B.Y);
}

void TVexCanvas3D::DepthLine(int X, int Y, int Z0, int Z1) {
  TPoint A = ProjectPoint(X, Y, Z0), B = ProjectPoint(X, Y, Z1);
  FCanvas->MoveTo(A.X, A.Y);
  FCanvas->LineTo(B.X, B.Y);
}

void TVexCanvas3D::LineAtDepth(int X0, int Y0, int X1, int Y1, int Z) {
  TPoint A = ProjectPoint(X0, Y0, Z), B = ProjectPoint(X1, Y1, Z);
  FCanvas->MoveTo(A.X, A.Y);
  FCanvas->LineTo(B.X, B.Y);
}

void TVexCanvas3D::MoveTo3D(int X, int Y, int Z) {
  // The canvas keeps the projected point as its current position, from which LineTo3D goes on.
  TPoint P = ProjectPoint(X, Y, Z);
  FCanvas->MoveTo(P.X, P.Y);
}

void TVexCanvas3D::LineTo3D(int X, int Y, int Z) {
  TPoint P = ProjectPoint(X, Y, Z);
  FCanvas->LineTo(P.X, P.Y);
}

void TVexCanvas3D::EllipseAtDepth(int X1, int Y1, int X2, int Y2, int Z) {
  if (!Is3D) {
    FCanvas->Ellipse(X1, Y1, X2, Y2);
    return;
  }
  if (ObliqueView) {
    // This view only shifts and scales, so an ellipse keeps its shape and two projected corners
    // are enough.
    TPoint A = ProjectPoint(X1, Y1, Z), B = ProjectPoint(X2, Y2, Z);
    FCanvas->Ellipse(A.X, A.Y, B.X, B.Y);
    return;
  }
  constexpr int kSides = 20;
  int XC = (X1 + X2) / 2, YC = (Y1 + Y2) / 2, RX = (X2 - X1) / 2, RY = (Y2 - Y1) / 2;
  // One vertex more than sides: the outline closes on its first vertex.
  TPoint Ring[kSides + 1];
  for (int K = 0; K < kSides; ++K) {
    // Steps of 18 degrees, starting at the lowest point, where the sine is 0 and the cosine 1.
    double A = K * std::numbers::pi / 10;
    Ring[K] = ProjectPoint(XC + TruncInt(std::sin(A) * RX), YC + TruncInt(std::cos(A) * RY), Z);
  }
  Ring[kSides] = Ring[0];
  if (FCanvas->Brush()->Style() != bsClear) {
    // The fill without outlines: the ring is outlined once below.
    TPenGuard Outline(*FCanvas->Pen());
    // Otherwise the pen would draw the spokes between the triangles. The guard restores the style
    // at the end of this block, before the pen is tested for the outline.
    FCanvas->Pen()->SetStyle(psClear);
    TPoint Centre = ProjectPoint(XC, YC, Z);
    for (int K = 0; K < kSides; ++K) {
      const TPoint Tri[3] = {Centre, Ring[K], Ring[K + 1]};
      FCanvas->Polygon(Tri);
    }
  }
  if (FCanvas->Pen()->Style() != psClear) FCanvas->Polyline(Ring);
}

void TVexCanvas3D::PieSlice3D(int XCentre, int YCentre, int XRadius, int YRadius, int Z0, int Z1,
                              double StartAngle, double EndAngle, bool DarkSides, bool DrawSides) {
  constexpr int kPoints = 32;
  TColor Face = FaceColor();
  TPoint FrontCentre = ProjectPoint(XCentre, YCentre, Z1), BackCentre = ProjectPoint(XCentre, YCentre, Z0);
  TPoint F[kPoints + 1], B[kPoints + 1];  // 1-based front and back arc points
  // 32 points enclose 31 steps. Angles are in radians and run counterclockwise from the right,
  // since the sine is subtracted from a Y that grows downwards.
  double Step = (EndAngle - StartAngle) / (kPoints - 1);
  for (int K = 1; K <= kPoints; ++K) {
    double A = StartAngle + (K - 1) * Step;
    int X = XCentre + RoundInt(XRadius * std::cos(A)), Y = YCentre - RoundInt(YRadius * std::sin(A));
    F[K] = ProjectPoint(X, Y, Z1);
    B[K] = ProjectPoint(X, Y, Z0);
  }
  if (DrawSides) {
    // The cut at the end angle is drawn when its outer point lies left of the centre, the one at
    // the start angle when it lies to the right. Both come before the face, which is painted over
    // them.
    if (F[kPoints].X < XCentre) {
      if (DarkSides) DarkenFace(Face, 32);
      const TPoint Side[4] = {FrontCentre, F[kPoints], B[kPoints], BackCentre};
      FillPolygon3D(Side);
    }
    if (XCentre < F[1].X) {
      if (DarkSides) DarkenFace(Face, 32);
      const TPoint Side[4] = {FrontCentre, F[1], B[1], BackCentre};
      FillPolygon3D(Side);
    }
  }
  // The sides may have left a darker shade behind.
  SetFaceColor(Face);
  std::vector<TPoint> FacePoly;
  FacePoly.reserve(kPoints + 1);
  FacePoly.push_back(FrontCentre);
  for (int K = 1; K <= kPoints; ++K) FacePoly.push_back(F[K]);
  FillPolygon3D(FacePoly);

  // The rim: only the runs whose front edge runs left to right face the viewer.
  auto FillRun = [&](int S, int E) {
    // Goes along the front edge and returns along the back one, so that the strip is a single
    // polygon that does not cross itself.
    std::vector<TPoint> Run;
    for (int K = S; K <= E; ++K) Run.push_back(F[K]);
    for (int K = E; K >= S; --K) Run.push_back(B[K]);
    if (DarkSides) DarkenFace(Face, 32);
    FillPolygon3D(Run);
  };
  int K = 2;
  while (K <= kPoints && !(F[K].X > F[K - 1].X)) ++K;
  // No step runs left to right, so there is no rim to show, as for a slice from 0 to pi seen
  // without rotation.
  if (K > kPoints) return;
  int S = K - 1, E = -1;
  // The run ends where X first falls again; if it does not fall, the next test extends it to the
  // last point.
  for (int I = K + 1; I <= kPoints - 1; ++I)
    if (F[I + 1].X < F[I].X) {
      E = I;
      break;
    }
  if (E < 0 && F[kPoints - 1].X <= F[kPoints].X) E = kPoints;
  if (E > 0) FillRun(S, E);
  if (E != kPoints && F[kPoints - 1].X < F[kPoints].X) {
    // A wide slice can have a second run at its end. From 1.5 pi to 3.25 pi, X rises, falls across
    // the top and rises again; this walks back from the last point to where that second rise
    // began.
    int S2 = kPoints - 1;
    while (S2 > 1 && F[S2 - 1].X < F[S2].X) --S2;
    if (S2 > 1) FillRun(S2, kPoints);
  }
}

void TVexCanvas3D::DepthPlane(TPoint A, TPoint B, int Z0, int Z1) {
  // The corners go round the edge, out along Z0 and back along Z1; another order would make the
  // polygon cross itself.
  const TPoint P[4] = {ProjectPoint(A.X, A.Y, Z0), ProjectPoint(B.X, B.Y, Z0), ProjectPoint(B.X, B.Y, Z1),
                       ProjectPoint(A.X, A.Y, Z1)};
  FillPolygon3D(P);
}

void TVexCanvas3D::QuadAtDepth(TPoint P1, TPoint P2, TPoint P3, TPoint P4, int Z) {
  const TPoint P[4] = {ProjectPoint(P1.X, P1.Y, Z), ProjectPoint(P2.X, P2.Y, Z), ProjectPoint(P3.X, P3.Y, Z),
                       ProjectPoint(P4.X, P4.Y, Z)};
  FillPolygon3D(P);
}

void TVexCanvas3D::QuadAcrossDepth(TPoint P1, TPoint P2, TPoint P3, TPoint P4, int Z0, int Z1) {
  // The first two points lie at Z0 and the last two at Z1, so the face can slope through the
  // depth.
  const TPoint P[4] = {ProjectPoint(P1.X, P1.Y, Z0), ProjectPoint(P2.X, P2.Y, Z0),
                       ProjectPoint(P3.X, P3.Y, Z1), ProjectPoint(P4.X, P4.Y, Z1)};
  FillPolygon3D(P);
}

void TVexCanvas3D::TriangleAtDepth(TPoint P1, TPoint P2, TPoint P3, int Z) {
  const TPoint P[3] = {ProjectPoint(P1.X, P1.Y, Z), ProjectPoint(P2.X, P2.Y, Z), ProjectPoint(P3.X, P3.Y, Z)};
  FillPolygon3D(P);
}

void TVexCanvas3D::RectAtDepth(const TRect& R, int Z) {
  const TPoint P[4] = {ProjectPoint(R.Left, R.Top, Z), ProjectPoint(R.Right, R.Top, Z),
                       ProjectPoint(R.Right, R.Bottom, Z), ProjectPoint(R.Left, R.Bottom, Z)};
  FillPolygon3D(P);
}

void TVexCanvas3D::HorizFace(int Left, int Y, int Right, int Z0, int Z1) {
  const TPoint P[4] = {ProjectPoint(Left, Y, Z0), ProjectPoint(Right, Y, Z0), ProjectPoint(Right, Y, Z1),
                       ProjectPoint(Left, Y, Z1)};
  FillPolygon3D(P);
}

void TVexCanvas3D::SideFace(int X, int Top, int Bottom, int Z0, int Z1) {
  const TPoint P[4] = {ProjectPoint(X, Top, Z0), ProjectPoint(X, Top, Z1), ProjectPoint(X, Bottom, Z1),
                       ProjectPoint(X, Bottom, Z0)};
  FillPolygon3D(P);
}

void TVexCanvas3D::Pyramid(bool Vertical, int Left, int Top, int Right, int Bottom, int Z0, int Z1,
                           bool DarkSides) {
  TColor Face = FaceColor();
  int ZM = (Z0 + Z1) / 2;
  if (Vertical) {
    TPoint Apex = ProjectPoint((Left + Right) / 2, Top, ZM);
    TPoint BackLeft = ProjectPoint(Left, Bottom, Z1);
    // Y grows downwards: Top 50 and Bottom 200 put the apex above the base, while Top 200 and
    // Bottom 50 make the pyramid hang from it.
    bool ApexAbove = Top < Bottom;
    // A far base corner projected higher than the apex means a view steeply from above, which
    // brings the left and back faces into sight.
    bool BackVisible = ApexAbove && BackLeft.Y < Apex.Y;
    if (Top != Bottom) {
      const TPoint Front[3] = {ProjectPoint(Left, Bottom, Z0), Apex, ProjectPoint(Right, Bottom, Z0)};
      FillPolygon3D(Front);
      if (BackVisible) {
        const TPoint LeftTri[3] = {ProjectPoint(Left, Bottom, Z0), Apex, BackLeft};
        FillPolygon3D(LeftTri);
      }
      if (DarkSides) DarkenFace(Face, DarkColorQuantity);
      const TPoint RightTri[3] = {ProjectPoint(Right, Bottom, Z0), Apex, ProjectPoint(Right, Bottom, Z1)};
      FillPolygon3D(RightTri);
      if (BackVisible) {
        const TPoint Back[3] = {Apex, BackLeft, ProjectPoint(Right, Bottom, Z1)};
        FillPolygon3D(Back);
      }
    }
    // The base shows when the pyramid hangs. With Top equal to Bottom there are no slopes, and the
    // base is all that is drawn.
    if (!ApexAbove) {
      if (DarkSides) DarkenFace(Face, DarkerColorQuantity);
      HorizFace(Left, Bottom, Right, Z0, Z1);
    }
    return;
  }
  TPoint Apex = ProjectPoint(Right, (Top + Bottom) / 2, ZM);
  if (Left != Right) {
    const TPoint Front[3] = {ProjectPoint(Left, Top, Z0), Apex, ProjectPoint(Left, Bottom, Z0)};
    FillPolygon3D(Front);
    if (DarkSides) DarkenFace(Face, DarkerColorQuantity);
    const TPoint TopTri[3] = {ProjectPoint(Left, Top, Z0), Apex, ProjectPoint(Left, Top, Z1)};
    FillPolygon3D(TopTri);
  }
  // A lying pyramid has its base at Left. It is drawn when the apex points left or the length is
  // 0.
  if (Right <= Left) {
    if (DarkSides) DarkenFace(Face, DarkColorQuantity);
    SideFace(Left, Top, Bottom, Z0, Z1);
  }
}

void TVexCanvas3D::Arrow(bool Filled, TPoint From, TPoint To, int HeadWidth, int HeadLength, int Z) {
  double DX = static_cast<double>(To.X) - From.X, DY = static_cast<double>(From.Y) - To.Y;
  double Len = std::sqrt(DX * DX + DY * DY);
  // Without a length there is no direction, and the divisions below would be by zero.
  if (Len == 0) return;
  // The head is never longer than the arrow itself.
  double H = std::min<double>(RoundInt(Len), HeadLength);
  double Cos = DX / Len, Sin = DY / Len;
  // Points in the arrow's own frame: A along the arrow, B across it.
  auto At = [&](double A, double B) {
    return ProjectPoint(RoundInt(A * Cos + B * Sin), RoundInt(-A * Sin + B * Cos), Z);
  };
  // The tip in the arrow's frame. From (10, 50) to (110, 50), Cos is 1 and Sin 0, so AT is 110 and
  // B0 is 50; a head 8 wide and 20 long has its corners at (90, 54) and (90, 46).
  double AT = To.X * Cos - To.Y * Sin, B0 = To.X * Sin + To.Y * Cos;
  double Half = HeadWidth / 2.0;
  if (!Filled) {
    TPoint F = ProjectPoint(From.X, From.Y, Z), T = ProjectPoint(To.X, To.Y, Z);
    FCanvas->MoveTo(F.X, F.Y);
    FCanvas->LineTo(T.X, T.Y);
    TPoint H1 = At(AT - H, B0 + Half);
    FCanvas->LineTo(H1.X, H1.Y);
    FCanvas->MoveTo(T.X, T.Y);
    TPoint H2 = At(AT - H, B0 - Half);
    FCanvas->LineTo(H2.X, H2.Y);
    return;
  }
  double AF = From.X * Cos - From.Y * Sin, Body = HeadWidth * 0.25;
  // One outline round shaft and head: the tail, one side of the shaft, the wing, the tip and back
  // along the other side. The shaft is half as wide as the head.
  const TPoint P[7] = {At(AF, B0 + Body),     At(AF, B0 - Body),           At(AT - H, B0 - Body),
                       At(AT - H, B0 - Half), ProjectPoint(To.X, To.Y, Z), At(AT - H, B0 + Half),
                       At(AT - H, B0 + Body)};
  FillPolygon3D(P);
}

void TVexCanvas3D::RotatedText3D(int X, int Y, int Z, const std::string& Text, int Angle) {
  // Only the anchor is projected; the letters are scaled by the zoom in RotatedText but not tilted
  // with the view.
  TPoint P = ProjectPoint(X, Y, Z);
  RotatedText(P.X, P.Y, Text, Angle);
}

void TVexCanvas3D::Text3D(int X, int Y, int Z, const std::string& Text) {
  TPoint P = ProjectPoint(X, Y, Z);
  TFont* F = FCanvas->Font();
  TFontGuard Unzoomed(*F);
  // At least 1, so that a small zoom cannot ask for size 0: size 10 at zoom 0.02 would round to 0.
  // The guard puts the unscaled size back for the next text.
  if (ZoomFactor != 1.0) F->SetSize(std::max(1, RoundInt(F->Size() * ZoomFactor)));
  TextBackgroundFromBrush();
  FCanvas->TextOut(P.X, P.Y, Text);
}

}  // namespace vex
