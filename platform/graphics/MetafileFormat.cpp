// What the EMF and WMF writers and readers share: bytes, placement geometry, regions, bitmaps,
// text encodings and the device-context model of the readers.
#include <QImage>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <numeric>

#include "platform/graphics/Bitmap_p.h"
#include "platform/graphics/MetafileFormat_p.h"

namespace vex::mf {

// ---- bytes ---------------------------------------------------------------------------------------

void TByteWriter::F32(float V) {
  // Copies the bit pattern instead of converting the value, so 1.0f is written as 0x3F800000.
  uint32_t Bits;
  std::memcpy(&Bits, &V, sizeof Bits);
  U32(Bits);
}

// Overwrites bytes written earlier, low byte first, for values known only later: 0x1234 becomes 34
// 12. Both bytes must already exist, as the buffer is not grown here; bits above the sixteenth are
// dropped.
void TByteWriter::PatchU16(size_t At, uint32_t V) {
  FBytes[At] = static_cast<uint8_t>(V);
  FBytes[At + 1] = static_cast<uint8_t>(V >> 8);
}

void TByteWriter::PatchU32(size_t At, uint32_t V) {
  PatchU16(At, V & 0xFFFF);
  PatchU16(At + 2, V >> 16);
}

// Always throws. FWhat is the subject of the sentence and Why its continuation, as in "a bitmap
// header" and "is too short", so new messages have to start with a verb.
void TByteReader::Fail(const std::string& Why) const {
  throw EInvalidGraphic(FWhat + " " + Why);
}

// A position equal to the size is allowed: the reader then stands at the end with nothing left,
// and the next read fails.
void TByteReader::Seek(size_t At) {
  if (At > FBytes.size()) Fail("points past its end");
  FPos = At;
}

// Compares N with what is left instead of adding it to the position, since a huge N could wrap the
// sum around and pass.
void TByteReader::Skip(size_t N) {
  if (N > Left()) Fail("is too short");
  FPos += N;
}

uint8_t TByteReader::U8() {
  if (Left() < 1) Fail("is too short");
  return FBytes[FPos++];
}

uint16_t TByteReader::U16() {
  if (Left() < 2) Fail("is too short");
  uint16_t V = static_cast<uint16_t>(FBytes[FPos] | (FBytes[FPos + 1] << 8));
  FPos += 2;
  return V;
}

// Two statements fix the order, low half first. In a single expression the compiler could call the
// two U16 reads in either order.
uint32_t TByteReader::U32() {
  uint32_t Lo = U16();
  return Lo | (uint32_t{U16()} << 16);
}

// Returns a view into the reader's bytes, not a copy, so it is valid only as long as the
// underlying buffer.
std::span<const uint8_t> TByteReader::Take(size_t N) {
  if (N > Left()) Fail("is too short for the data it declares");
  std::span<const uint8_t> Out = FBytes.subspan(FPos, N);
  FPos += N;
  return Out;
}

// Checks a declared count before its items are read and leaves the position alone. A table of 256
// colors of 4 bytes needs 1024 bytes left, for example.
void TByteReader::Need(uint64_t N, uint64_t ItemSize) const {
  // Both factors come from 32-bit fields, so the product cannot overflow 64 bits.
  if (N * ItemSize > Left())
    Fail(FmtStr("declares %s items, more than its remaining %s bytes hold",
                {IntToStr(static_cast<int64_t>(N)), IntToStr(static_cast<int64_t>(Left()))}));
}

// ---- placing a drawing -----------------------------------------------------------------------

namespace {

// Numerators and denominators held to 2^30 can be cast to int, as ComposeMapping does, and the
// product of two of them stays within 64 bits.
constexpr int64_t kExtentLimit = int64_t{1} << 30;

// Device coordinates the writers and regions work with stay within this, so that widths and
// heights of rectangles always fit an int.
constexpr int kCoordLimit = 1 << 29;

TRect ClampRect(const TRect& R) {
  auto C = [](int V) { return std::clamp(V, -kCoordLimit, kCoordLimit); };
  return {C(R.Left), C(R.Top), C(R.Right), C(R.Bottom)};
}

// Clamps before rounding, because lround has no defined result for values out of range. Halves go
// away from zero: 2.5 gives 3 and -2.5 gives -3. NaN gives 0.
int SaturateInt(double V) {
  if (std::isnan(V)) return 0;
  constexpr double Lo = std::numeric_limits<int>::min(), Hi = std::numeric_limits<int>::max();
  return static_cast<int>(std::lround(std::clamp(V, Lo, Hi)));
}

// Keeps a ratio within 32 bits: exact when it fits, the nearest ratio that does otherwise.
void Reduce(int64_t& Num, int64_t& Den) {
  // Keeps the sign in the numerator, so that the size comparison below can use the denominator as
  // it is. Den must not be 0; callers replace a zero extent by 1 first.
  if (Den < 0) {
    Num = -Num;
    Den = -Den;
  }
  int64_t G = std::gcd(Num < 0 ? -Num : Num, Den);
  if (G > 1) {
    Num /= G;
    Den /= G;
  }
  // Only ratios still too large after cancelling lose precision. 4294967297 / 1000 has no common
  // factor, so both are divided by about 4, giving 1073741824 / 250.
  int64_t Big = std::max(Num < 0 ? -Num : Num, Den);
  if (Big > kExtentLimit) {
    double F = static_cast<double>(Big) / static_cast<double>(kExtentLimit);
    Num = static_cast<int64_t>(std::llround(static_cast<double>(Num) / F));
    Den = std::max<int64_t>(1, std::llround(static_cast<double>(Den) / F));
    // A numerator gets here as 0 only by rounding, and leaving it would collapse the axis to a
    // single coordinate.
    if (Num == 0) Num = 1;
  }
}

}  // namespace

// Rounds once, after the offset is added: 3 at scale 1 / 2 with offset 0.25 is 1.75 and gives 2.
// Rounding the product first could end a pixel away.
int TAxisMap::Apply(int V) const {
  if (Num == Den && Offset == 0) return V;
  return SaturateInt(static_cast<double>(V) * static_cast<double>(Num) / static_cast<double>(Den) + Offset);
}

bool TPlaneMap::Identity() const {
  return X.Num == X.Den && Y.Num == Y.Den && X.Offset == 0 && Y.Offset == 0;
}

// Applies this map first and Outer second. With x * 2 + 10 followed by x * 3 + 5 the scale is 6
// and the offset 10 * 3 + 5 = 35, so 5 goes to 65, just as it does by way of 20.
TPlaneMap TPlaneMap::Then(const TPlaneMap& Outer) const {
  auto Compose = [](const TAxisMap& A, const TAxisMap& B) {
    TAxisMap C;
    C.Num = A.Num * B.Num;
    C.Den = A.Den * B.Den;
    Reduce(C.Num, C.Den);
    C.Offset = A.Offset * B.Scale() + B.Offset;
    return C;
  };
  return {Compose(X, Outer.X), Compose(Y, Outer.Y)};
}

TPlaneMap PlaneMapOf(const TMapping& M) {
  if (M.Mode == mmText) return {};
  // Rewrites (x - WOrg) * VExt / WExt + VOrg as a scale and an offset. With WOrg 100, WExt 200,
  // VOrg 0 and VExt 400 the scale is 2 and the offset -200, so 150 maps to 100. A window extent of
  // 0 counts as 1.
  auto Axis = [](int WOrg, int WExt, int VOrg, int VExt) {
    TAxisMap A;
    A.Num = VExt;
    A.Den = WExt == 0 ? 1 : WExt;
    Reduce(A.Num, A.Den);
    A.Offset = VOrg - static_cast<double>(WOrg) * A.Scale();
    return A;
  };
  return {Axis(M.WindowOrg.X, M.WindowExt.cx, M.ViewportOrg.X, M.ViewportExt.cx),
          Axis(M.WindowOrg.Y, M.WindowExt.cy, M.ViewportOrg.Y, M.ViewportExt.cy)};
}

TPlaneMap Translation(int DX, int DY) {
  TPlaneMap M;
  M.X.Offset = DX;
  M.Y.Offset = DY;
  return M;
}

// Gives one mapping equal to Inner followed by Outer. The window origin is kept, so the outer map
// goes entirely into the extents and the viewport origin.
TMapping ComposeMapping(const TMapping& Inner, const TPlaneMap& Outer) {
  if (Outer.Identity()) return Inner;
  TMapping In = Inner;
  // The text mode has no extents to multiply, so it is written out as a one-to-one mapping first.
  if (In.Mode == mmText) In = {mmAnisotropic, {0, 0}, {1, 1}, {0, 0}, {1, 1}};
  TMapping Out;
  Out.Mode = mmAnisotropic;
  Out.WindowOrg = In.WindowOrg;
  auto Axis = [](int WExt, int VOrg, int VExt, const TAxisMap& A, int& OutWExt, int& OutVOrg, int& OutVExt) {
    // (x - WOrg) * VExt / WExt + VOrg, then * Num / Den + Offset.
    int64_t N = int64_t{VExt} * A.Num, D = int64_t{WExt == 0 ? 1 : WExt} * A.Den;
    // The products need 64 bits; reducing them brings both within 2^30, so the casts below keep
    // their values. Extents 200 / 100 with an outer ratio of 3 / 2 become 600 / 200 and then 3 /
    // 1.
    Reduce(N, D);
    OutWExt = static_cast<int>(D);
    OutVExt = static_cast<int>(N);
    OutVOrg = SaturateInt(static_cast<double>(VOrg) * A.Scale() + A.Offset);
  };
  Axis(In.WindowExt.cx, In.ViewportOrg.X, In.ViewportExt.cx, Outer.X, Out.WindowExt.cx, Out.ViewportOrg.X,
       Out.ViewportExt.cx);
  Axis(In.WindowExt.cy, In.ViewportOrg.Y, In.ViewportExt.cy, Outer.Y, Out.WindowExt.cy, Out.ViewportOrg.Y,
       Out.ViewportExt.cy);
  // A result that moves nothing is returned as the default mapping, so equal mappings compare
  // equal and take the quick way through the mmText tests.
  if (Out.WindowExt == Out.ViewportExt && Out.WindowExt.cx == 1 && Out.WindowExt.cy == 1 &&
      Out.WindowOrg == Out.ViewportOrg)
    return {};
  return Out;
}

// Rounds the scaled distance first and adds the viewport origin afterwards, the order MapsSafely
// checks. The clamp keeps the difference of two mapped coordinates within an int; in mmText the
// point is returned as it is.
TPoint MapPoint(const TMapping& M, TPoint P) {
  if (M.Mode == mmText) return P;
  auto Map = [](int V, int WOrg, int WExt, int VOrg, int VExt) {
    double D = std::round((static_cast<double>(V) - WOrg) * VExt / (WExt == 0 ? 1 : WExt)) + VOrg;
    return static_cast<int>(std::clamp<double>(D, -kCoordLimit, kCoordLimit));
  };
  return {Map(P.X, M.WindowOrg.X, M.WindowExt.cx, M.ViewportOrg.X, M.ViewportExt.cx),
          Map(P.Y, M.WindowOrg.Y, M.WindowExt.cy, M.ViewportOrg.Y, M.ViewportExt.cy)};
}

// The corners are sorted because a negative extent, as in the modes whose y axis points up, swaps
// top and bottom.
TRect MapRect(const TMapping& M, const TRect& R) {
  TPoint A = MapPoint(M, R.TopLeft()), B = MapPoint(M, R.BottomRight());
  return {std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
}

namespace {

// Qt refuses (and leaks memory on) polygon regions more than 100000 pixels tall, so polygons are
// cut to this window first. It reaches far beyond any device.
constexpr int kClipWindow = 49152;

bool InsideWindow(const std::vector<TPoint>& P) {
  return std::all_of(P.begin(), P.end(), [](TPoint Q) {
    return Q.X >= -kClipWindow && Q.X <= kClipWindow && Q.Y >= -kClipWindow && Q.Y <= kClipWindow;
  });
}

// Sutherland-Hodgman against each side of the window. Cutting by a half-plane keeps the winding of
// every point inside it, so the alternate rule fills the same pixels within the window.
std::vector<TPoint> CutToWindow(const std::vector<TPoint>& In) {
  std::vector<TPoint> P = In, Out;
  // Sides 0 and 1 cut at the left and right limits, 2 and 3 at the top and bottom. Each pass works
  // on the result of the one before.
  for (int Side = 0; Side < 4; ++Side) {
    auto Value = [Side](TPoint Q) { return Side < 2 ? Q.X : Q.Y; };
    const int Limit = Side % 2 == 0 ? -kClipWindow : kClipWindow;
    auto Inside = [&](TPoint Q) { return Side % 2 == 0 ? Value(Q) >= Limit : Value(Q) <= Limit; };
    Out.clear();
    for (size_t I = 0; I < P.size(); ++I) {
      // The index wraps around, so the edge from the last point back to the first is cut too.
      TPoint A = P[I], B = P[(I + 1) % P.size()];
      bool InA = Inside(A), InB = Inside(B);
      if (InA) Out.push_back(A);
      if (InA != InB) {
        // A and B lie on different sides of the limit here, so the divisor is not 0. An edge from
        // x = 49052 to 49252 crosses 49152 at T = 0.5. The cut coordinate is then set to the limit
        // itself, whatever the rounding gave.
        double T = static_cast<double>(Limit - Value(A)) / (Value(B) - Value(A));
        TPoint C{SaturateInt(A.X + T * (B.X - A.X)), SaturateInt(A.Y + T * (B.Y - A.Y))};
        (Side < 2 ? C.X : C.Y) = Limit;
        Out.push_back(C);
      }
    }
    P.swap(Out);
  }
  return P;
}

}  // namespace

// The map may flip an axis, so a rectangle's corners are sorted again. Polygons keep their points
// unless one lies beyond the window, in which case the outline is cut and may gain or lose points.
TClipRegion MapClip(const TClipRegion& C, const TPlaneMap& Map) {
  if (Map.Identity() || C.Kind == TClipRegion::ckNone) return C;
  TClipRegion Out = C;
  if (C.Kind == TClipRegion::ckRect) {
    TPoint A = Map.Apply(C.Rect.TopLeft()), B = Map.Apply(C.Rect.BottomRight());
    Out.Rect = ClampRect({std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)});
  } else {
    for (TPoint& P : Out.Points) P = Map.Apply(P);
    if (!InsideWindow(Out.Points)) Out.Points = CutToWindow(Out.Points);
  }
  return Out;
}

// ---- clip regions ----------------------------------------------------------------------------

QRegion ToRegion(const TClipRegion& C) {
  switch (C.Kind) {
    case TClipRegion::ckRect: {
      // An empty rectangle means that nothing is visible. It must not fall through to the end,
      // where the absence of a clip becomes a region covering everything.
      if (C.Rect.IsEmpty()) return {};
      TRect R = ClampRect(C.Rect);
      return QRegion(QRect(R.Left, R.Top, R.Width(), R.Height()));
    }
    case TClipRegion::ckPolygon: {
      const std::vector<TPoint> Cut = InsideWindow(C.Points) ? C.Points : CutToWindow(C.Points);
      QPolygon Poly;
      Poly.reserve(static_cast<qsizetype>(Cut.size()));
      for (TPoint P : Cut) Poly << QPoint(P.X, P.Y);
      return QRegion(Poly, Qt::OddEvenFill);
    }
    case TClipRegion::ckNone:
      break;
  }
  // No clip is represented by a square reaching 2^28 to each side, which gives ExcludeClip
  // something to subtract from.
  return QRegion(QRect(-(1 << 28), -(1 << 28), 1 << 29, 1 << 29));
}

// Turns a region into a clip the canvas can take: a rectangle if one is enough, otherwise a
// polygon through all its rectangles. The result is never ckNone.
TClipRegion FromRegion(const QRegion& Whole) {
  TClipRegion C;
  C.Kind = TClipRegion::ckRect;
  // Only a region of several rectangles becomes a polygon, so only that one is held to the window
  // polygons have to fit.
  const QRegion R = Whole.rectCount() > 1
                        ? Whole & QRect(-kClipWindow, -kClipWindow, 2 * kClipWindow, 2 * kClipWindow)
                        : Whole;
  // An empty region leaves Rect at its default, an empty rectangle, and so still hides everything.
  if (R.rectCount() <= 1) {
    QRect B = R.boundingRect();
    if (!R.isEmpty()) C.Rect = {B.x(), B.y(), B.x() + B.width(), B.y() + B.height()};
    return C;
  }
  C.Kind = TClipRegion::ckPolygon;
  C.Points.reserve(static_cast<size_t>(R.rectCount()) * 6 + 1);
  bool First = true;
  TPoint Anchor;
  // Joins the rectangles into one closed outline. Each is walked around from its top left corner
  // and left for the anchor again, so the line between the two is passed once in each direction
  // and encloses nothing. Two rectangles take 2 * 6 + 1 = 13 points.
  for (const QRect& K : R) {
    int L = K.x(), T = K.y(), Rt = K.x() + K.width(), B = K.y() + K.height();
    if (First) {
      Anchor = {L, T};
      C.Points.push_back(Anchor);
      First = false;
    }
    C.Points.insert(C.Points.end(), {{L, T}, {Rt, T}, {Rt, B}, {L, B}, {L, T}, Anchor});
  }
  return C;
}

void ApplyClip(TCanvas& C, const TClipRegion& Clip) {
  switch (Clip.Kind) {
    case TClipRegion::ckNone:
      C.RemoveClip();
      break;
    case TClipRegion::ckRect:
      C.SetClipRect(Clip.Rect);
      break;
    case TClipRegion::ckPolygon:
      C.SetClipPolygon(Clip.Points);
      break;
  }
}

// ---- records ---------------------------------------------------------------------------------

namespace {

// Pictures inside pictures inside pictures: deeper nesting than this is not drawn.
constexpr int kMaxNesting = 16;

// True for whatever flattening can copy unchanged, which is more than bitmaps: records of other
// kinds and stretch draws without a graphic count as well.
bool IsBitmapDraw(const TCanvasRecord& R) {
  return R.Kind != rkStretchDraw || !R.Graphic || dynamic_cast<const TBitmap*>(R.Graphic.get()) != nullptr;
}

// Replaces each nested picture by the records it makes when drawn onto a scratch canvas, at the
// same place in the order. A list without nested pictures is returned at once, which is also where
// the recursion normally ends.
std::vector<TCanvasRecord> FlattenNested(const std::vector<TCanvasRecord>& In, int Depth) {
  if (std::all_of(In.begin(), In.end(), IsBitmapDraw)) return In;
  std::vector<TCanvasRecord> Out;
  Out.reserve(In.size());
  TClipRegion Clip;
  for (const TCanvasRecord& R : In) {
    // Clip records set the clip for what follows them, so the latest is remembered for the scratch
    // canvas, where a nested picture has to combine its own clips with it.
    if (R.Kind == rkClip) Clip = R.Clip;
    if (IsBitmapDraw(R)) {
      Out.push_back(R);
      continue;
    }
    if (Depth >= kMaxNesting) continue;
    // A recording canvas stands for the device in the state the record found it in.
    TRecordingCanvas Scratch;
    Scratch.Pen()->SetData(R.Pen);
    Scratch.Brush()->SetData(R.Brush);
    Scratch.Font()->SetData(R.Font);
    Scratch.SetBackColor(R.BackColor);
    Scratch.SetBackMode(R.BackMode);
    Scratch.SetTextAlign(R.TextAlign);
    Scratch.SetMapping(R.Mapping);
    if (Clip.Kind != TClipRegion::ckNone) ApplyClip(Scratch, Clip);
    // Comes after the setup and before Draw, so that the records taken below are those of the
    // nested picture and not traces of the setup.
    Scratch.Clear();
    R.Graphic->Draw(Scratch, R.Rect);
    // The nested picture may itself contain pictures, so its records go through the same step one
    // level deeper.
    std::vector<TCanvasRecord> Nested = FlattenNested(Scratch.TakeRecords(), Depth + 1);
    Out.insert(Out.end(), std::make_move_iterator(Nested.begin()), std::make_move_iterator(Nested.end()));
  }
  return Out;
}

double ScaleOf(int VExt, int WExt) {
  return WExt == 0 ? 1.0 : static_cast<double>(VExt) / WExt;
}

// A width of 0 or 1 is one pixel at any scale. Wider pens follow the horizontal scale but do not
// vanish: 3 at a scale of 0.1 rounds to 0 and is drawn as 1.
int DevicePenWidth(const TCanvasRecord& R) {
  if (R.Pen.Width <= 1) return 1;
  double S =
      R.Mapping.Mode == mmText ? 1.0 : std::fabs(ScaleOf(R.Mapping.ViewportExt.cx, R.Mapping.WindowExt.cx));
  return std::max(1, SaturateInt(R.Pen.Width * S));
}

TRect Inflate(const TRect& R, int D) {
  return {R.Left - D, R.Top - D, R.Right + D, R.Bottom + D};
}

TRect IntersectRect(const TRect& A, const TRect& B) {
  TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
  return R.IsEmpty() ? TRect{} : R;
}

// Measures the text with its font scaled to the device, places the cell around the reference point
// according to the alignment, turns it by the font's orientation and returns the upright box
// around it.
TRect TextExtentOnDevice(const TCanvasRecord& R) {
  double SY =
      R.Mapping.Mode == mmText ? 1.0 : std::fabs(ScaleOf(R.Mapping.ViewportExt.cy, R.Mapping.WindowExt.cy));
  TFontData F = R.Font;
  F.Height = SaturateInt(F.Height * SY);
  // A height that scales to 0 becomes 1 with the sign it had: -8 at a scale of 0.05 is -0.4,
  // rounds to 0 and is measured as -1.
  if (F.Height == 0) F.Height = R.Font.Height < 0 ? -1 : 1;
  TSize Ext = MeasureTextOnScreen(F, R.Text);
  int DX = 0;
  switch (R.TextAlign & TA_HORZMASK) {
    case TA_CENTER:
      DX = -Ext.cx / 2;
      break;
    case TA_RIGHT:
      DX = -Ext.cx;
      break;
    default:
      break;
  }
  // The cell above the reference point for bottom and baseline alignment; a baseline cell reaches
  // below it by the descent, which is less than half the cell.
  int Top = 0, Bottom = Ext.cy;
  switch (R.TextAlign & TA_VERTMASK) {
    case TA_BOTTOM:
      Top = -Ext.cy;
      Bottom = 0;
      break;
    case TA_BASELINE:
      Top = -Ext.cy;
      Bottom = (Ext.cy + 1) / 2;
      break;
    default:
      break;
  }
  TPoint At = MapPoint(R.Mapping, R.At);
  // Orientation is in tenths of a degree, so 900 is a quarter turn. The point (10, 0) then goes to
  // (0, -10), straight up on the screen.
  double A = R.Font.Orientation / 10.0 * std::numbers::pi / 180.0, C = std::cos(A), S = std::sin(A);
  const double Corners[4][2] = {{double(DX), double(Top)},
                                {double(DX + Ext.cx), double(Top)},
                                {double(DX), double(Bottom)},
                                {double(DX + Ext.cx), double(Bottom)}};
  double MinX = 1e300, MinY = 1e300, MaxX = -1e300, MaxY = -1e300;
  for (const auto& P : Corners) {
    // Counter-clockwise on a device whose y axis points down.
    double X = P[0] * C + P[1] * S, Y = -P[0] * S + P[1] * C;
    MinX = std::min(MinX, X);
    MaxX = std::max(MaxX, X);
    MinY = std::min(MinY, Y);
    MaxY = std::max(MaxY, Y);
  }
  // Rounds outward and adds 1 on the right and bottom, because those edges lie outside the
  // rectangle.
  return {At.X + SaturateInt(std::floor(MinX)), At.Y + SaturateInt(std::floor(MinY)),
          At.X + SaturateInt(std::ceil(MaxX)) + 1, At.Y + SaturateInt(std::ceil(MaxY)) + 1};
}

}  // namespace

std::vector<TCanvasRecord> Flatten(const std::vector<TCanvasRecord>& Records) {
  return FlattenNested(Records, 0);
}

// An empty rectangle does not count, so bounds that start out empty do not pull (0, 0) into the
// result.
TRect UnionRect(const TRect& A, const TRect& B) {
  if (A.IsEmpty()) return B;
  if (B.IsEmpty()) return A;
  return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
          std::max(A.Bottom, B.Bottom)};
}

bool Drawable(const TCanvasRecord& R) {
  switch (R.Kind) {
    case rkPolyline:
    case rkPolygon:
    case rkArc:
    case rkPie:
      return R.Points.size() >= 2;
    case rkStretchDraw:
      return R.Graphic != nullptr;
    default:
      return true;
  }
}

TRect DeviceExtent(const TCanvasRecord& R) {
  // Half the pen's width, rounded up, lies outside the outline. Widths of 1 and 2 give 1, which
  // the tests below treat as nothing to add; a width of 3 gives 2 and grows the box by 2.
  int PenOut = R.Pen.Style == psClear ? 0 : (DevicePenWidth(R) + 1) / 2;
  switch (R.Kind) {
    case rkPolyline:
    case rkPolygon: {
      if (R.Points.empty()) return {};
      TPoint First = MapPoint(R.Mapping, R.Points.front());
      // The right and bottom edges are one past the last pixel, so even a level line has an area:
      // (0, 5) to (10, 5) gives 0, 5, 11, 6. An empty box would be ignored by UnionRect.
      TRect B{First.X, First.Y, First.X + 1, First.Y + 1};
      for (TPoint P : R.Points) {
        TPoint D = MapPoint(R.Mapping, P);
        B = {std::min(B.Left, D.X), std::min(B.Top, D.Y), std::max(B.Right, D.X + 1),
             std::max(B.Bottom, D.Y + 1)};
      }
      return PenOut > 1 ? Inflate(B, PenOut) : B;
    }
    case rkRectangle:
    case rkRoundRect:
    case rkEllipse:
    case rkArc:
    case rkPie: {
      TRect B = MapRect(R.Mapping, R.Rect);
      return PenOut > 1 ? Inflate(B, PenOut) : B;
    }
    case rkTextOut:
      return TextExtentOnDevice(R);
    case rkSetPixel: {
      TPoint D = MapPoint(R.Mapping, R.At);
      return {D.X, D.Y, D.X + 1, D.Y + 1};
    }
    case rkFillRect:
    case rkStretchDraw:
      return MapRect(R.Mapping, R.Rect);
    case rkClip:
      break;
  }
  return {};
}

// Joins the device extents of the records, each cut to the clip in force when it is drawn. Clip
// regions are already in device units and count by their bounding box, so with a polygon clip the
// result can be larger than what is visible.
TRect DrawingBounds(const std::vector<TCanvasRecord>& Records) {
  TRect Bounds;
  std::optional<TRect> Clip;
  for (const TCanvasRecord& R : Records) {
    if (R.Kind == rkClip) {
      if (R.Clip.Kind == TClipRegion::ckNone) {
        Clip.reset();
      } else {
        QRect B = ToRegion(R.Clip).boundingRect();
        Clip = TRect{B.x(), B.y(), B.x() + B.width(), B.y() + B.height()};
      }
      continue;
    }
    TRect E = DeviceExtent(R);
    if (Clip) E = IntersectRect(E, *Clip);
    Bounds = UnionRect(Bounds, E);
  }
  return Bounds;
}

// Returns the same drawing step with its mapping worked into the coordinates. Clip records come
// back unchanged, since their regions are in device units already.
TCanvasRecord ToDeviceUnits(const TCanvasRecord& R) {
  if (R.Mapping.Mode == mmText || R.Kind == rkClip) return R;
  const TMapping& M = R.Mapping;
  double SX = std::fabs(ScaleOf(M.ViewportExt.cx, M.WindowExt.cx)),
         SY = std::fabs(ScaleOf(M.ViewportExt.cy, M.WindowExt.cy));
  TCanvasRecord D = R;
  D.Mapping = {};
  for (TPoint& P : D.Points) P = MapPoint(M, P);
  D.Rect = MapRect(M, R.Rect);
  D.At = MapPoint(M, R.At);
  // Corner is a size and not a position, so it takes the scale without the origins and without a
  // sign.
  D.Corner = {SaturateInt(R.Corner.cx * SX), SaturateInt(R.Corner.cy * SY)};
  if (R.Pen.Width > 1) D.Pen.Width = DevicePenWidth(R);
  if (R.Font.Height != 0) {
    D.Font.Height = SaturateInt(R.Font.Height * SY);
    if (D.Font.Height == 0) D.Font.Height = R.Font.Height < 0 ? -1 : 1;
  }
  return D;
}

// ---- attributes ------------------------------------------------------------------------------

uint32_t ColorRef(TColor C) {
  return static_cast<uint32_t>(ColorToRGB(C)) & 0xFFFFFF;
}
// Keeps the low 24 bits, so a top byte found in a file has no influence on the color.
TColor FromColorRef(uint32_t V) {
  return static_cast<TColor>(V & 0xFFFFFF);
}

namespace {
// The binary raster operation of each pen mode, in TPenMode order.
constexpr uint32_t kRop2[] = {1, 16, 11, 6, 13, 4, 14, 5, 12, 3, 15, 2, 9, 8, 7, 10};
}  // namespace

// The table is indexed by the mode's position in TPenMode, so the two orders have to stay in step.
// A mode beyond its end is written as a plain copy.
uint32_t Rop2Of(TPenMode Mode) {
  auto I = static_cast<size_t>(Mode);
  return I < std::size(kRop2) ? kRop2[I] : R2_COPYPEN;
}

// The reverse lookup in the same table; a code it does not contain gives pmCopy.
TPenMode PenModeOf(uint32_t Rop2) {
  for (size_t I = 0; I < std::size(kRop2); ++I)
    if (kRop2[I] == Rop2) return static_cast<TPenMode>(I);
  return pmCopy;
}

// Two clear pens are the same whatever their width and color, as neither draws. Colors are
// compared after conversion, so different names for one RGB value are equal. The pen's mode is not
// compared.
bool SamePen(const TPenData& A, const TPenData& B) {
  if (A.Style == psClear || B.Style == psClear) return A.Style == B.Style;
  return A.Style == B.Style && A.Width == B.Width && ColorRef(A.Color) == ColorRef(B.Color);
}

bool SameBrush(const TBrushData& A, const TBrushData& B) {
  if (A.Style == bsClear || B.Style == bsClear) return A.Style == B.Style;
  return A.Style == B.Style && ColorRef(A.Color) == ColorRef(B.Color);
}

// Leaves out the color and the resolution, which LogFontOf does not carry either, so a change of
// text color alone does not count as another font.
bool SameFont(const TFontData& A, const TFontData& B) {
  return A.Name == B.Name && A.Height == B.Height && A.Style == B.Style && A.Pitch == B.Pitch &&
         A.Orientation == B.Orientation && A.OutPrecision == B.OutPrecision;
}

// The face name is not part of the result and has to be written separately. The single orientation
// is stored as both escapement and orientation.
TLogFont LogFontOf(const TFontData& F, uint8_t CharSet) {
  TLogFont L;
  L.Height = F.Height;
  L.Escapement = L.Orientation = F.Orientation;
  L.Weight = F.Style.Contains(fsBold) ? FW_BOLD : 400;
  L.Italic = F.Style.Contains(fsItalic);
  L.Underline = F.Style.Contains(fsUnderline);
  L.StrikeOut = F.Style.Contains(fsStrikeOut);
  L.CharSet = CharSet;
  L.PitchAndFamily = F.Pitch == fpFixed ? 1 : F.Pitch == fpVariable ? 2 : 0;
  L.OutPrecision = F.OutPrecision;
  return L;
}

// The reverse of LogFontOf for values from a file. A height of 0 or a missing face keeps the
// default, and the height is limited in both directions. The angle is reduced to less than a full
// turn: 4500 becomes 900.
TFontData FontDataOf(const TLogFont& L, const std::string& Face, int PixelsPerInch) {
  TFontData F;
  if (!Face.empty()) F.Name = Face;
  if (L.Height != 0) F.Height = std::clamp(L.Height, -kMaxFontHeight, kMaxFontHeight);
  F.Orientation = L.Escapement % 3600;
  // Weights between the usual steps have to become bold or not: 500 stays regular, 600 is bold.
  if (L.Weight >= 600) F.Style.Include(fsBold);
  if (L.Italic) F.Style.Include(fsItalic);
  if (L.Underline) F.Style.Include(fsUnderline);
  if (L.StrikeOut) F.Style.Include(fsStrikeOut);
  switch (L.PitchAndFamily & 3) {
    case 1:
      F.Pitch = fpFixed;
      break;
    case 2:
      F.Pitch = fpVariable;
      break;
    default:
      F.Pitch = fpDefault;
      break;
  }
  F.PixelsPerInch = PixelsPerInch;
  F.OutPrecision = L.OutPrecision;
  return F;
}

// ---- text ------------------------------------------------------------------------------------

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes UTF-8; malformed sequences become U+FFFD, one per offending byte.
std::u32string DecodeUtf8(std::string_view S) {
  // The smallest code point each sequence length may encode, indexed by the number of following
  // bytes. A longer form of a smaller value, such as C0 80 for 0, is rejected by it.
  static const char32_t Min[] = {0, 0x80, 0x800, 0x10000};
  std::u32string Out;
  Out.reserve(S.size());
  for (size_t I = 0; I < S.size();) {
    auto C = static_cast<unsigned char>(S[I]);
    if (C < 0x80) {
      Out.push_back(C);
      ++I;
      continue;
    }
    // The leading bits give the number of following bytes: 0xE2 starts with 1110 and has two. A
    // continuation byte or any other start gives 0 and counts as malformed.
    int N = (C >> 5) == 6 ? 1 : (C >> 4) == 14 ? 2 : (C >> 3) == 30 ? 3 : 0;
    bool Ok = N > 0 && I + static_cast<size_t>(N) < S.size();
    char32_t V = N == 1 ? C & 0x1F : N == 2 ? C & 0x0F : C & 0x07;
    for (int K = 1; Ok && K <= N; ++K) {
      auto D = static_cast<unsigned char>(S[I + static_cast<size_t>(K)]);
      Ok = (D & 0xC0) == 0x80;
      V = (V << 6) | (D & 0x3F);
    }
    // Only one byte is skipped after an error, so decoding resumes at the next one: a string
    // ending in E2 82 gives two replacement characters. Encoded surrogates and values above
    // 0x10FFFF are refused too.
    if (!Ok || V < Min[N] || V > 0x10FFFF || (V >= 0xD800 && V <= 0xDFFF)) {
      Out.push_back(kReplacement);
      ++I;
      continue;
    }
    Out.push_back(V);
    I += static_cast<size_t>(N) + 1;
  }
  return Out;
}

// Appends one to four bytes without checking V, so callers replace surrogates beforehand, as both
// decoders in this section do.
void EncodeUtf8(char32_t V, std::string& Out) {
  if (V < 0x80) {
    Out.push_back(static_cast<char>(V));
  } else if (V < 0x800) {
    Out.push_back(static_cast<char>(0xC0 | (V >> 6)));
    Out.push_back(static_cast<char>(0x80 | (V & 0x3F)));
  } else if (V < 0x10000) {
    Out.push_back(static_cast<char>(0xE0 | (V >> 12)));
    Out.push_back(static_cast<char>(0x80 | ((V >> 6) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | (V & 0x3F)));
  } else {
    Out.push_back(static_cast<char>(0xF0 | (V >> 18)));
    Out.push_back(static_cast<char>(0x80 | ((V >> 12) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | ((V >> 6) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | (V & 0x3F)));
  }
}

// Windows-1252 bytes 0x80..0x9F; the five unassigned ones map to the C1 controls, as Windows does.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

std::u16string Utf8ToUtf16(std::string_view S) {
  std::u16string Out;
  for (char32_t V : DecodeUtf8(S)) {
    if (V >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600; its upper ten bits give D83D and its lower ten DE00. The
      // decoder returns no surrogates, so those written here come in matching pairs.
      V -= 0x10000;
      Out.push_back(static_cast<char16_t>(0xD800 + (V >> 10)));
      Out.push_back(static_cast<char16_t>(0xDC00 + (V & 0x3FF)));
    } else {
      Out.push_back(static_cast<char16_t>(V));
    }
  }
  return Out;
}

std::string Utf16ToUtf8(std::u16string_view S) {
  std::string Out;
  for (size_t I = 0; I < S.size(); ++I) {
    char32_t V = S[I];
    // Joins a high surrogate with the low one after it and skips both. A surrogate without its
    // partner becomes U+FFFD.
    if (V >= 0xD800 && V <= 0xDBFF && I + 1 < S.size() && S[I + 1] >= 0xDC00 && S[I + 1] <= 0xDFFF) {
      V = 0x10000 + ((V - 0xD800) << 10) + (S[I + 1] - 0xDC00);
      ++I;
    } else if (V >= 0xD800 && V <= 0xDFFF) {
      V = kReplacement;
    }
    EncodeUtf8(V, Out);
  }
  return Out;
}

// Gives one byte per decoded character, with a question mark for those the code page lacks. ASCII
// and 0xA0 to 0xFF keep their value; the range between goes through the table.
std::string Utf8ToCp1252(std::string_view S) {
  std::string Out;
  for (char32_t V : DecodeUtf8(S)) {
    if (V < 0x80 || (V >= 0xA0 && V <= 0xFF)) {
      Out.push_back(static_cast<char>(V));
      continue;
    }
    const char16_t* Hit = std::find(std::begin(kCp1252High), std::end(kCp1252High), V);
    Out.push_back(Hit != std::end(kCp1252High) ? static_cast<char>(0x80 + (Hit - std::begin(kCp1252High)))
                                               : '?');
  }
  return Out;
}

std::string Cp1252ToUtf8(std::string_view S) {
  std::string Out;
  for (char C : S) {
    // char may be signed, and a negative value would fail the range test and the table index. As
    // an example, byte 0x93 reads entry 0x13 and gives U+201C.
    auto B = static_cast<unsigned char>(C);
    EncodeUtf8(B >= 0x80 && B < 0xA0 ? kCp1252High[B - 0x80] : B, Out);
  }
  return Out;
}

// Returns one advance per character, which add up to the width of the whole text. With Utf16Units
// a character beyond U+FFFF gets a second entry of 0, so that the list matches the surrogate
// pairs.
std::vector<int> CharAdvances(const TFontData& F, const std::string& Text, bool Utf16Units) {
  // Up to this many characters each prefix is measured, so kerning and rounding add up exactly as
  // the device lays the text out; longer texts share their width evenly.
  constexpr size_t kMeasuredChars = 256;
  std::u32string Chars = DecodeUtf8(Text);
  std::vector<int> Out;
  Out.reserve(Chars.size() * 2);
  int Total = 0;
  std::string Prefix;
  auto Push = [&](char32_t V, int Advance) {
    Out.push_back(Advance);
    if (Utf16Units && V >= 0x10000) Out.push_back(0);
  };
  if (Chars.size() <= kMeasuredChars) {
    for (char32_t V : Chars) {
      EncodeUtf8(V, Prefix);
      int Width = MeasureTextOnScreen(F, Prefix).cx;
      // The advance is the growth of the measured prefix: if "A" is 7 wide and "AV" 13, the second
      // character gets 6, kerning included.
      Push(V, Width - Total);
      Total = Width;
    }
    return Out;
  }
  int Width = MeasureTextOnScreen(F, Text).cx;
  auto N = static_cast<int64_t>(Chars.size());
  // Taking differences of rounded-down running totals loses no pixel: a width of 1000 over 300
  // characters gives 3, 3, 4 and so on, and ends at exactly 1000. N is 64 bits wide, so the
  // product does not overflow an int.
  for (int64_t I = 0; I < N; ++I)
    Push(Chars[static_cast<size_t>(I)], static_cast<int>(Width * (I + 1) / N - Width * I / N));
  return Out;
}

// ---- device-independent bitmaps --------------------------------------------------------------

std::vector<uint8_t> EncodeDib(const TBitmap& B) {
  // Converted to RGB32 whatever the bitmap's own format, so that the scan lines can be read as
  // QRgb below.
  QImage Img = B.Impl().Visible(B.Monochrome()).convertToFormat(QImage::Format_RGB32);
  const int W = Img.width(), H = Img.height();
  // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a stride of 16.
  const size_t Stride = (static_cast<size_t>(W) * 3 + 3) / 4 * 4;
  TByteWriter Out;
  Out.U32(kDibHeaderSize);
  Out.I32(W);
  Out.I32(H);  // positive: bottom-up rows
  Out.U16(1);
  Out.U16(24);
  Out.U32(0);  // BI_RGB
  Out.U32(static_cast<uint32_t>(Stride * static_cast<size_t>(H)));
  Out.U32(3780);  // 96 dpi in pixels per metre
  Out.U32(3780);
  Out.U32(0);
  Out.U32(0);
  // The pixels go straight into the writer's own buffer, behind the header. The reference stays
  // valid throughout, and Zeros appends the padding to the same bytes.
  std::vector<uint8_t>& Bytes = Out.Bytes();
  Bytes.reserve(kDibHeaderSize + Stride * static_cast<size_t>(H));
  for (int Y = H - 1; Y >= 0; --Y) {
    auto* Line = reinterpret_cast<const QRgb*>(Img.constScanLine(Y));
    for (int X = 0; X < W; ++X) {
      Bytes.push_back(static_cast<uint8_t>(qBlue(Line[X])));
      Bytes.push_back(static_cast<uint8_t>(qGreen(Line[X])));
      Bytes.push_back(static_cast<uint8_t>(qRed(Line[X])));
    }
    Out.Zeros(Stride - static_cast<size_t>(W) * 3);
  }
  // Bytes is a reference into the writer, so without the move the whole picture would be copied.
  return std::move(Bytes);
}

// Header holds the bitmap header and color table, Bits the pixels. Two outcomes besides a bitmap
// are kept apart: nullptr for a form that is not supported or a source outside the picture, and an
// exception for damaged data.
std::shared_ptr<TBitmap> DecodeDib(std::span<const uint8_t> Header, std::span<const uint8_t> Bits,
                                   std::optional<TRect> Source, bool PaletteIndexes) {
  TByteReader R(Header, "The metafile is damaged: a bitmap header");
  uint32_t HeaderSize = R.U32();
  if (HeaderSize == 12) return nullptr;  // the old core header: not written by anything we read
  if (HeaderSize < kDibHeaderSize || HeaderSize > Header.size()) R.Fail("has an invalid size");
  int32_t W = R.I32(), H = R.I32();
  uint16_t Planes = R.U16(), BitCount = R.U16();
  uint32_t Compression = R.U32();
  // Passes over the image size and the two resolutions. The size is worked out from the dimensions
  // below instead.
  R.Skip(12);
  uint32_t ColorsUsed = R.U32();
  // A negative height is valid and means that the rows run from top to bottom, so only 0 and the
  // lowest int are refused, along with a width below 1.
  if (W <= 0 || H == 0 || H == std::numeric_limits<int32_t>::min() || Planes != 1)
    R.Fail("describes a picture without pixels");
  const bool BottomUp = H > 0;
  const int64_t Rows = BottomUp ? H : -int64_t{H};
  // Checked before the image is allocated, and with a 64-bit product, since width and height alone
  // can each be near the int limit.
  if (int64_t{W} * Rows > kMaxDibPixels) R.Fail("describes a picture too large to read");
  if (BitCount != 1 && BitCount != 4 && BitCount != 8 && BitCount != 16 && BitCount != 24 && BitCount != 32) {
    if (BitCount == 0) return nullptr;  // JPEG or PNG inside: not supported
    R.Fail("has an invalid number of bits per pixel");
  }
  if (Compression != 0 || (PaletteIndexes && BitCount <= 8)) return nullptr;
  std::vector<QRgb> Palette;
  if (BitCount <= 8) {
    // A count of 0 stands for the full table, and one too large is cut to it: 4 bits per pixel
    // have at most 16 colors.
    uint32_t Max = 1u << BitCount, N = ColorsUsed == 0 || ColorsUsed > Max ? Max : ColorsUsed;
    // The table follows the header, whose own size decides where that is, as it may be longer than
    // the fields read above.
    R.Seek(HeaderSize);
    R.Need(N, 4);
    for (uint32_t I = 0; I < N; ++I) {
      // Colors are stored as blue, green, red and an unused byte. Declarators are evaluated from
      // left to right, so the three reads happen in that order.
      uint8_t B = R.U8(), G = R.U8(), Rd = R.U8();
      R.U8();
      Palette.push_back(qRgb(Rd, G, B));
    }
  }
  // Rows are rounded up to 32 bits: 10 pixels of 1 bit give (10 + 31) / 32 * 4 = 4 bytes. The
  // check below covers all rows at once, so the loop can index them without further tests.
  const int64_t Stride = (int64_t{W} * BitCount + 31) / 32 * 4;
  if (Stride * Rows > static_cast<int64_t>(Bits.size())) R.Fail("has fewer bits than its size needs");
  QImage Img(W, static_cast<int>(Rows), QImage::Format_RGB32);
  if (Img.isNull()) R.Fail("describes a picture too large to read");
  for (int64_t Y = 0; Y < Rows; ++Y) {
    // In a bottom-up bitmap the first stored row is the lowest, so image row 0 is read from the
    // last one.
    const uint8_t* Row = Bits.data() + Stride * (BottomUp ? Rows - 1 - Y : Y);
    auto* Line = reinterpret_cast<QRgb*>(Img.scanLine(static_cast<int>(Y)));
    for (int32_t X = 0; X < W; ++X) {
      QRgb P = 0;
      switch (BitCount) {
        case 1:
        case 4:
        case 8: {
          int PerByte = 8 / BitCount;
          uint32_t Byte = Row[X / PerByte];
          // The leftmost pixel sits in the highest bits: with 4 bits per pixel, X = 0 shifts by 4
          // and X = 1 by 0. An index beyond a shortened color table gives black.
          uint32_t Shift = static_cast<uint32_t>((PerByte - 1 - X % PerByte) * BitCount);
          uint32_t Index = (Byte >> Shift) & ((1u << BitCount) - 1);
          P = Index < Palette.size() ? Palette[Index] : qRgb(0, 0, 0);
          break;
        }
        case 16: {
          // Five bits per channel, with the top bit unused. Each is stretched so that 31 becomes
          // 255; 16 gives 131.
          uint32_t V = Row[ptrdiff_t{X} * 2] | (Row[ptrdiff_t{X} * 2 + 1] << 8);
          P = qRgb(static_cast<int>(((V >> 10) & 31) * 255 / 31),
                   static_cast<int>(((V >> 5) & 31) * 255 / 31), static_cast<int>((V & 31) * 255 / 31));
          break;
        }
        case 24:
          P = qRgb(Row[ptrdiff_t{X} * 3 + 2], Row[ptrdiff_t{X} * 3 + 1], Row[ptrdiff_t{X} * 3]);
          break;
        case 32:
          P = qRgb(Row[ptrdiff_t{X} * 4 + 2], Row[ptrdiff_t{X} * 4 + 1], Row[ptrdiff_t{X} * 4]);
          break;
      }
      Line[X] = P;
    }
  }
  if (Source) {
    // The part the record draws; a bottom-up DIB counts its source rows from the bottom.
    int64_t SX = Source->Left, SW = int64_t{Source->Right} - Source->Left,
            SH = int64_t{Source->Bottom} - Source->Top;
    // Converts to rows counted from the top: with 100 rows, a source top of 10 and a height of 20,
    // the part starts at 100 - 30 = 70.
    int64_t SY = BottomUp ? Rows - (int64_t{Source->Top} + SH) : Source->Top;
    int64_t L = std::max<int64_t>(0, SX), T = std::max<int64_t>(0, SY);
    int64_t Rt = std::min<int64_t>(W, SX + SW), B = std::min<int64_t>(Rows, SY + SH);
    // What lies outside the bitmap is cut off, and a source that misses it completely leaves
    // nothing to draw.
    if (Rt <= L || B <= T) return nullptr;
    if (L != 0 || T != 0 || Rt != W || B != Rows)
      Img = Img.copy(static_cast<int>(L), static_cast<int>(T), static_cast<int>(Rt - L),
                     static_cast<int>(B - T));
  }
  Img.setDotsPerMeterX(3780);
  Img.setDotsPerMeterY(3780);
  auto Out = std::make_shared<TBitmap>();
  Out->Impl().Image = std::move(Img);
  return Out;
}

// ---- reading: the device context -------------------------------------------------------------

TRecordBuilder::TRecordBuilder(int PixelsPerInch, TPoint DeviceOffset)
    : FPixelsPerInch(PixelsPerInch), FOffset(DeviceOffset) {
  S.Font.PixelsPerInch = PixelsPerInch;
  S.Font.Color = clBlack;
}

// Expresses the device context's map mode as a canvas mapping. The metric modes put one inch of
// units on one inch of pixels: in mode 2 at 96 pixels per inch, 254 units to the right are 96
// pixels, and 254 units of y go 96 pixels up.
TMapping TRecordBuilder::Mapping() const {
  // Units per inch of the metric modes (their y axis points up).
  auto Metric = [this](int UnitsPerInch) {
    return TMapping{mmAnisotropic,
                    S.WindowOrg,
                    {UnitsPerInch, UnitsPerInch},
                    S.ViewportOrg,
                    {FPixelsPerInch, -FPixelsPerInch}};
  };
  switch (S.MapMode) {
    case 2:
      return Metric(254);  // MM_LOMETRIC: 0.1 mm
    case 3:
      return Metric(2540);  // MM_HIMETRIC: 0.01 mm
    case 4:
      return Metric(100);  // MM_LOENGLISH: 0.01 inch
    case 5:
      return Metric(1000);  // MM_HIENGLISH: 0.001 inch
    case 6:
      return Metric(1440);  // MM_TWIPS
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC: {
      auto NonZero = [](TSize E) { return TSize{E.cx == 0 ? 1 : E.cx, E.cy == 0 ? 1 : E.cy}; };
      return {mmAnisotropic, S.WindowOrg, NonZero(S.WindowExt), S.ViewportOrg, NonZero(S.ViewportExt)};
    }
    default:
      // The default mapping cannot carry origins, so as soon as one is set, a one-to-one scalable
      // mapping takes its place.
      if (S.WindowOrg == TPoint{} && S.ViewportOrg == TPoint{}) return {};
      return {mmAnisotropic, S.WindowOrg, {1, 1}, S.ViewportOrg, {1, 1}};
  }
}

namespace {

// What a file may place: coordinates within +-2^21 logical units and at most 256 pixels to a
// logical unit, so that the canvas's integer arithmetic stays in range when the picture is drawn
// at sizes up to a few times its own.
constexpr int kMaxFileCoord = 1 << 21;
constexpr int64_t kMaxFileScale = 256;

int FileCoord(int V) {
  return std::clamp(V, -kMaxFileCoord, kMaxFileCoord);
}
TPoint FileCoord(TPoint P) {
  return {FileCoord(P.X), FileCoord(P.Y)};
}
TRect FileCoord(const TRect& R) {
  return {FileCoord(R.Left), FileCoord(R.Top), FileCoord(R.Right), FileCoord(R.Bottom)};
}

// Halves both extents together, which keeps their ratio, until the larger fits: 2^22 to 2^20
// becomes 2^21 to 2^19. After that only the viewport extent is limited, so a window of 10 allows
// at most 2560.
void FileExtents(int& WExt, int& VExt) {
  int64_t W = WExt == 0 ? 1 : WExt, V = VExt;
  while (std::max(W < 0 ? -W : W, V < 0 ? -V : V) > kMaxFileCoord) {
    W /= 2;
    V /= 2;
  }
  // Halving can bring a small window extent down to 0, and it is a divisor wherever the mapping is
  // used.
  if (W == 0) W = 1;
  int64_t Limit = (W < 0 ? -W : W) * kMaxFileScale;
  V = std::clamp(V, -Limit, Limit);
  WExt = static_cast<int>(W);
  VExt = static_cast<int>(V == 0 ? 1 : V);
}

void Sanitize(TCanvasRecord& R) {
  for (TPoint& P : R.Points) P = FileCoord(P);
  R.Rect = FileCoord(R.Rect);
  R.At = FileCoord(R.At);
  R.Corner = {FileCoord(R.Corner.cx), FileCoord(R.Corner.cy)};
  R.Clip.Rect = FileCoord(R.Clip.Rect);
  for (TPoint& P : R.Clip.Points) P = FileCoord(P);
  TMapping& M = R.Mapping;
  if (M.Mode == mmText) return;
  M.WindowOrg = FileCoord(M.WindowOrg);
  M.ViewportOrg = FileCoord(M.ViewportOrg);
  FileExtents(M.WindowExt.cx, M.ViewportExt.cx);
  FileExtents(M.WindowExt.cy, M.ViewportExt.cy);
}

}  // namespace

// The limits are applied here and not in Add, because Add returns a record whose coordinates its
// caller still has to fill in. The list is moved out, so this is the builder's last step.
std::vector<TCanvasRecord> TRecordBuilder::Take() {
  for (TCanvasRecord& R : FRecords) Sanitize(R);
  return std::move(FRecords);
}

// Follows the calculation in double and compares each intermediate result with the int range. One
// point that does not fit is enough to reject the record: 2^21 at a scale of 2000 is already
// beyond it.
bool MapsSafely(const TCanvasRecord& R, const TMapping& M) {
  if (M.Mode == mmText) return true;
  // As TCanvas::LPtoDP computes it, in int: the difference, the rounded product and the sum.
  constexpr double Lo = std::numeric_limits<int>::min(), Hi = std::numeric_limits<int>::max();
  auto Fits = [&](int V, int WOrg, int WExt, int VOrg, int VExt) {
    double D = static_cast<double>(V) - WOrg;
    double S = std::round(D * VExt / (WExt == 0 ? 1 : WExt));
    return D >= Lo && D <= Hi && S >= Lo && S <= Hi && S + VOrg >= Lo && S + VOrg <= Hi;
  };
  auto Point = [&](TPoint P) {
    return Fits(P.X, M.WindowOrg.X, M.WindowExt.cx, M.ViewportOrg.X, M.ViewportExt.cx) &&
           Fits(P.Y, M.WindowOrg.Y, M.WindowExt.cy, M.ViewportOrg.Y, M.ViewportExt.cy);
  };
  return std::all_of(R.Points.begin(), R.Points.end(), Point) && Point(R.Rect.TopLeft()) &&
         Point(R.Rect.BottomRight()) && Point(R.At);
}

// Appends a record with the current state of the device context and returns it for its geometry.
// The reference lasts only until the next Add, which may move the list.
TCanvasRecord& TRecordBuilder::Add(TRecordKind Kind) {
  if (FClipDirty) {
    // A run of clip records (a rectangle and the rectangles cut from it) becomes one clip change.
    FClipDirty = false;
    // A clip that was changed and then put back, for instance by saving and restoring, is equal to
    // the one last written and makes no record. The flag is lowered before this, since Add(rkClip)
    // enters the same function again.
    if (S.Clip != FEmittedClip || S.ClipPolygon != FEmittedPolygon) {
      FEmittedClip = S.Clip;
      FEmittedPolygon = S.ClipPolygon;
      TCanvasRecord& Clip = Add(rkClip);
      if (S.ClipPolygon) {
        Clip.Clip.Kind = TClipRegion::ckPolygon;
        // A polygon clip is passed on with its own points, not as the rectangles of its region. If
        // neither form is set, the record keeps its default clip, which removes clipping.
        for (TPoint P : *S.ClipPolygon) Clip.Clip.Points.push_back({P.X - FOffset.X, P.Y - FOffset.Y});
      } else if (S.Clip) {
        Clip.Clip = FromRegion(S.Clip->translated(-FOffset.X, -FOffset.Y));
      }
    }
  }
  TCanvasRecord& R = FRecords.emplace_back();
  R.Kind = Kind;
  R.Pen = S.Pen;
  R.Pen.Mode = PenModeOf(S.Rop2);
  R.Brush = S.Brush;
  R.Font = S.Font;
  R.BackColor = S.BkColor;
  R.BackMode = S.BkMode;
  R.TextAlign = S.Align;
  // Moves device coordinates so that the offset becomes (0, 0): with an offset of (10, 20), device
  // point (15, 25) ends at (5, 5). The clip above is shifted by the same amount.
  R.Mapping = ComposeMapping(Mapping(), Translation(-FOffset.X, -FOffset.Y));
  return R;
}

void TRecordBuilder::ClipChanged() {
  FClipDirty = true;
}

void TRecordBuilder::SetClipPolygon(std::vector<TPoint> DevicePoints) {
  TClipRegion C;
  C.Kind = TClipRegion::ckPolygon;
  C.Points = std::move(DevicePoints);
  // Both forms are kept: the region for later intersections and exclusions, the points for the
  // record. The region has to be built before the points are moved out of C.
  S.Clip = ToRegion(C);
  S.ClipPolygon = std::move(C.Points);
  ClipChanged();
}

// The polygon is forgotten because its outline no longer describes the new region. No value
// removes the clip, while an empty region hides everything.
void TRecordBuilder::SetClip(std::optional<QRegion> DeviceRegion) {
  S.Clip = std::move(DeviceRegion);
  S.ClipPolygon.reset();
  ClipChanged();
}

// The rectangle is mapped with the mapping in force now, and the clip stays in device pixels when
// the mapping changes later. An empty rectangle leaves an empty region, so nothing is visible.
void TRecordBuilder::IntersectClip(const TRect& Logical) {
  TRect D = MapRect(Mapping(), Logical);
  QRegion Rect = D.IsEmpty() ? QRegion() : QRegion(QRect(D.Left, D.Top, D.Width(), D.Height()));
  SetClip(S.Clip ? *S.Clip & Rect : Rect);
}

void TRecordBuilder::ExcludeClip(const TRect& Logical) {
  TRect D = MapRect(Mapping(), Logical);
  if (D.IsEmpty()) return;
  // Without a clip the rectangle is cut out of the region that stands for everything. An empty
  // rectangle has already left above, as it excludes nothing.
  QRegion Base = S.Clip ? *S.Clip : ToRegion(TClipRegion{});
  SetClip(Base - QRegion(QRect(D.Left, D.Top, D.Width(), D.Height())));
}

void TRecordBuilder::SetMapMode(uint32_t Mode) {
  // An unknown mode is ignored and the current one stays in force.
  if (Mode < MM_TEXT || Mode > MM_ANISOTROPIC) return;
  S.MapMode = Mode;
  // Leaving the scalable modes resets the extents, as the device does.
  if (Mode != MM_ISOTROPIC && Mode != MM_ANISOTROPIC) S.WindowExt = S.ViewportExt = {1, 1};
}

void TRecordBuilder::Save() {
  // The limit bounds the memory a file can claim by saving again and again without restoring.
  if (FSaved.size() >= kMaxSavedStates)
    throw EInvalidGraphic(
        FmtStr("The metafile is damaged: it saves the device state more than %s times in a row",
               {IntToStr(static_cast<int64_t>(kMaxSavedStates))}));
  FSaved.push_back(S);
}

// Negative values count back from the latest saved state, positive ones name a level from 1. With
// three states saved, -1 returns to the third and 2 to the second. The chosen state and those
// saved after it are dropped; 0 and levels that do not exist change nothing.
void TRecordBuilder::Restore(int Which) {
  size_t Keep;
  if (Which < 0) {
    // Widened before the sign is changed, since the lowest int has no positive counterpart.
    auto Back = static_cast<size_t>(-static_cast<int64_t>(Which));
    if (Back > FSaved.size()) return;  // the device refuses it
    Keep = FSaved.size() - Back;
  } else {
    if (Which == 0 || static_cast<size_t>(Which) > FSaved.size()) return;
    Keep = static_cast<size_t>(Which) - 1;
  }
  // The clips have to be compared before S is overwritten, and S copied before the saved states
  // are cut off.
  bool ClipDiffers = FSaved[Keep].Clip != S.Clip || FSaved[Keep].ClipPolygon != S.ClipPolygon;
  S = FSaved[Keep];
  FSaved.resize(Keep);
  if (ClipDiffers) ClipChanged();
}

// Carries out one state change on the device context. Each case asks Operands for just the values
// it needs, and values it cannot use leave the previous state in force.
void TRecordBuilder::ApplyState(TStateRecord Record, TStateOperands& Operands) {
  switch (Record) {
    case srBkColor:
      S.BkColor = FromColorRef(Operands.Color());
      break;
    case srBkMode: {
      uint32_t M = Operands.Number();
      if (M == TRANSPARENT || M == OPAQUE) S.BkMode = static_cast<int>(M);
      break;
    }
    case srTextColor:
      S.Font.Color = FromColorRef(Operands.Color());
      break;
    case srTextAlign:
      // Keeps the horizontal and vertical alignment and drops the other flag bits.
      S.Align = Operands.Number() & (TA_HORZMASK | TA_VERTMASK);
      break;
    case srRop2: {
      uint32_t Rop = Operands.Number();
      if (Rop >= 1 && Rop <= 16) S.Rop2 = Rop;
      break;
    }
    case srMapMode:
      SetMapMode(Operands.Number());
      break;
    case srWindowOrg:
      S.WindowOrg = Operands.Point();
      break;
    case srViewportOrg:
      S.ViewportOrg = Operands.Point();
      break;
    case srWindowExt:
    case srViewportExt: {
      TSize E = Operands.Extent();
      // A zero in either direction rejects the whole extent, so the two axes are not taken from
      // different records.
      if (E.cx != 0 && E.cy != 0) (Record == srWindowExt ? S.WindowExt : S.ViewportExt) = E;
      break;
    }
    case srSaveDC:
      Save();
      break;
    case srRestoreDC:
      Restore(Operands.Level());
      break;
    case srIntersectClip:
      IntersectClip(Operands.Rect());
      break;
    case srExcludeClip:
      ExcludeClip(Operands.Rect());
      break;
  }
}

}  // namespace vex::mf
