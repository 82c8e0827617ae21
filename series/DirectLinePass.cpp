#include "series/DirectLinePass.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>

#include "canvas/Geometry.h"
#include "canvas/VexCanvas.h"
#include "panel/VexProcs.h"
#include "platform/graphics/Canvas.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vex {

bool ClipToSafeRange(int& X0, int& Y0, int& X1, int& Y1) {
  if (InSafeRange(X0, Y0) && InSafeRange(X1, Y1)) return true;
  TPoint A{X0, Y0}, B{X1, Y1};
  if (!ClipSegment(A, B, -kSafeCoord, -kSafeCoord, kSafeCoord, kSafeCoord)) return false;
  X0 = ClampSafe(A.X), Y0 = ClampSafe(A.Y), X1 = ClampSafe(B.X), Y1 = ClampSafe(B.Y);
  return true;
}

TColor DirectLineColour(const TDirectLineStyle& Style, int Index) {
  const std::span<const TColor> Colors = Style.PointColors;
  if (!Colors.empty() && Index >= static_cast<int>(Colors.size())) return Style.SeriesColor;
  const TColor C = Colors.empty() ? clDefaultColor : Colors[static_cast<size_t>(Index)];
  if (C != clDefaultColor) return C;
  if (!Style.ColorEachPoint) return Style.SeriesColor;
  if (Style.Palette.empty()) return PaletteColor(Index);
  return Style.Palette[static_cast<size_t>(Index) % Style.Palette.size()];
}

namespace {

#if defined(__SSE2__)
inline __m128d Load(const double* P) {
  return _mm_loadu_pd(P);
}
#endif

// Whether Values[0 .. Count) never decrease (which a value that is not a number breaks).
bool Ascending(const double* Values, int Count) {
  int I = 1;
#if defined(__SSE2__)
  // Four comparisons a step, in two running results, so that the loop is not held up by its own
  // results.
  __m128d Fails = _mm_setzero_pd(), Fails2 = Fails;
  for (; I + 4 <= Count; I += 4) {
    Fails = _mm_or_pd(Fails, _mm_cmpnle_pd(Load(Values + I - 1), Load(Values + I)));
    Fails2 = _mm_or_pd(Fails2, _mm_cmpnle_pd(Load(Values + I + 1), Load(Values + I + 2)));
  }
  if (_mm_movemask_pd(_mm_or_pd(Fails, Fails2)) != 0) return false;
#endif
  for (; I < Count; ++I)
    if (!(Values[I - 1] <= Values[I])) return false;
  return true;
}

// The smallest and largest of Values[0 .. Count) times Multiplier; false when one of them is not
// finite.
bool FiniteExtremes(const double* Values, int Count, double Multiplier, double& Min, double& Max) {
  int I = 0;
  double Lo = Values[0] * Multiplier, Hi = Lo;
  bool Finite = true;
#if defined(__SSE2__)
  if (Count >= 4) {
    // Four values a step in two sets of running extremes, for the same reason.
    const __m128d Mul = _mm_set1_pd(Multiplier);
    __m128d L = _mm_set1_pd(Lo), H = L, L2 = L, H2 = L, Bad = _mm_setzero_pd();
    for (; I + 4 <= Count; I += 4) {
      const __m128d V = _mm_mul_pd(Load(Values + I), Mul), W = _mm_mul_pd(Load(Values + I + 2), Mul);
      // V - V is 0, or not a number for a value that is not finite.
      const __m128d D = _mm_sub_pd(V, V), E = _mm_sub_pd(W, W);
      Bad = _mm_or_pd(Bad, _mm_cmpunord_pd(D, E));
      L = _mm_min_pd(L, V);
      H = _mm_max_pd(H, V);
      L2 = _mm_min_pd(L2, W);
      H2 = _mm_max_pd(H2, W);
    }
    L = _mm_min_pd(L, L2);
    H = _mm_max_pd(H, H2);
    Finite = _mm_movemask_pd(Bad) == 0;
    Lo = std::min(_mm_cvtsd_f64(L), _mm_cvtsd_f64(_mm_unpackhi_pd(L, L)));
    Hi = std::max(_mm_cvtsd_f64(H), _mm_cvtsd_f64(_mm_unpackhi_pd(H, H)));
  }
#endif
  for (; I < Count; ++I) {
    const double V = Values[I] * Multiplier;
    Finite = Finite && std::isfinite(V);
    Lo = std::min(Lo, V);
    Hi = std::max(Hi, V);
  }
  Min = Lo;
  Max = Hi;
  return Finite;
}

// Whether every one of Pixels[0 .. Count) lies in the device's coordinate range.
bool AllInSafeRange(const int* Pixels, int Count) {
  // One comparison a pixel without a branch, so that the loop runs several at a time. The pixels
  // are within about 1e9, so the sum does not overflow.
  unsigned Out = 0;
  for (int K = 0; K < Count; ++K)
    Out |= static_cast<unsigned>(Pixels[K] + kSafeCoord) > static_cast<unsigned>(2 * kSafeCoord);
  return Out == 0;
}

// Whether the device thins the pixel columns of the series' line. That depends on the pen it
// draws with: the line series sets its pen up only for its first segment, so the device is asked
// with that pen in place, and its pen and brush are put back (a pen or brush set and put back
// leaves no trace in any drawing).
bool Thins(const TDirectLineStyle& S, TCanvas& Device) {
  if (!S.ByPointColour) return ThinsColumns(Device);
  const TPenData Pen = Device.Pen()->Data();
  const TBrushData Brush = Device.Brush()->Data();
  S.PrepareColour(S.SeriesColor);
  const bool Thin = ThinsColumns(Device);
  Device.Pen()->SetData(Pen);
  Device.Brush()->SetData(Brush);
  return Thin;
}

// The points after the first visible one, drawn as the point-by-point pass of the series draws
// them onto a chart canvas that is the plain 3D canvas: positions a block at a time, and the
// points that leave their pixel handed to the device together (in 2D that is all the line
// operations of the chart canvas do; in 3D each point is projected first). On a device that thins
// pixel columns, a dense column is given as its first and last points and its extremes only (see
// Extremes), which the device would have kept of it anyway; the pass then reads each value once
// and converts a few per column.
//
// The line series' drawing (ByPointColour) differs from the fast line's in three ways the pass
// follows: null points, not values without a position, break the line (and no segment runs into
// the point after one); the pen takes the colour of the point each segment runs into; and a
// segment with an end beyond the device's coordinate range is cut to it. Each segment of the line
// series is a line of its own, from the point before: the device sees the same LineTo calls from
// the same pen positions when the pass moves the pen only where the line does not go on from
// where it stands.
class TDirectPass {
 public:
  TDirectPass(const TDirectLineStyle& S, TVexCanvas3D& Canvas, TCanvas& Device, int LastIndex,
              const TDirectLineState& State)
      : FStyle(S),
        FCanvas(Canvas),
        FDevice(Device),
        FXMap(S.XMap),
        FYMap(S.YMap),
        FXs(S.Xs),
        FYs(S.Ys),
        FXMul(S.XMul),
        FYMul(S.YMul),
        FSeries(S.ByPointColour),
        FIs3D(!FSeries && S.Is3D),
        FZ(S.Z),
        FSteps(FSeries ? S.Steps : lsStraight),
        FThin(!FIs3D && Thins(S, Device)),
        FColours(S.PointColors.data()),
        FColourCount(S.PointColors.empty() ? INT_MAX : static_cast<int>(S.PointColors.size())),
        FLastIndex(LastIndex),
        FLastX(State.LastX),
        FLastY(State.LastY),
        FBroken(State.Broken) {}

  void Run(int From, int To) {
    for (int Start = From; Start <= To;) {
      bool Plain;
      const int End = ColourSpan(Start, std::min(To + 1, Start + kBlock), Plain);
      if (FThin && Plain && DenseAscending(Start, End))
        Columns(Start, End);
      else
        Points(Start, End, Plain);
      Start = End;
    }
    Emit();
  }
  TDirectLineState State() const { return {FLastX, FLastY, FBroken}; }

 private:
  static constexpr int kBlock = 4096;
  // Room for a block of steps (two points a point) and a column's few.
  static constexpr int kOut = 2 * kBlock + 8;
  // Points per pixel column above which a column is given by its extremes.
  static constexpr int kDense = 8;

  double X(int I) const { return FXs[I] * FXMul; }
  double Y(int I) const { return FYs[I] * FYMul; }
  TColor Colour(int I) const { return DirectLineColour(FStyle, I); }

  // The end of the run of points from Start (before End) that all have the series' own colour
  // (Plain), or that all have another (a null point among them); the fast line's points are
  // all plain.
  int ColourSpan(int Start, int End, bool& Plain) const {
    Plain = true;
    if (!FSeries || Start >= FColourCount) return End;
    if (FStyle.PointColors.empty()) {
      Plain = !FStyle.ColorEachPoint;
      return End;
    }
    const int Stop = std::min(End, FColourCount);
    if (FStyle.ColorEachPoint) {
      Plain = false;
      return Stop;
    }
    Plain = FColours[Start] == clDefaultColor;
    int I = Start + 1;
#if defined(__SSE2__)
    // Four colours a step up to the four that hold the change.
    const __m128i Default = _mm_set1_epi32(clDefaultColor);
    const int Same = Plain ? 0xF : 0;
    for (; I + 4 <= Stop; I += 4) {
      const __m128i C = _mm_loadu_si128(reinterpret_cast<const __m128i*>(FColours + I));
      if (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(C, Default))) != Same) break;
    }
#endif
    while (I < Stop && (FColours[I] == clDefaultColor) == Plain) ++I;
    // Points beyond the list of colours have the series' colour too.
    return I == Stop && Plain ? End : I;
  }

  // Ascending finite X values with several points to a column on average.
  bool DenseAscending(int Start, int End) const {
    if (End - Start < 2 * kDense || !std::isfinite(X(Start)) || !std::isfinite(X(End - 1))) return false;
    // On a logarithmic axis values that are not positive all go to one pixel, out of the order
    // of the others' columns.
    if (FXMap.Kind() == TAxisPixelMap::pkLogarithmic && !(std::min(X(Start), X(End - 1)) > 0)) return false;
    int64_t Columns = std::abs(static_cast<int64_t>(FXMap(X(End - 1))) - FXMap(X(Start))) + 1;
    // With a finite first and last value, ascending values are all finite (and so are their
    // products with the multiplier, which lie between those of the ends).
    return Columns * kDense <= End - Start && Ascending(FXs + Start, End - Start);
  }

  // Points Start .. End-1, all plain, whose X values ascend: column by column.
  void Columns(int Start, int End) {
    for (int I = Start; I < End;) {
      const int Column = FXMap(X(I));
      const int RunEnd = ColumnEnd(I, End, Column);
      if (RunEnd - I < kDense)
        Points(I, RunEnd, true);
      else
        Extremes(I, RunEnd, Column);
      I = RunEnd;
    }
  }

  // The first index after I, below End, whose X is in another column than Column (End when none
  // is). Searched by doubling steps, then a bisection, as the columns of ascending values never
  // go back.
  int ColumnEnd(int I, int End, int Column) {
    // Evenly spaced values put as many points in each column as in the one before: try that first.
    const int Guess = I + FLastRun;
    if (FLastRun > 1 && Guess < End && FXMap(X(Guess - 1)) == Column && FXMap(X(Guess)) != Column)
      return Guess;
    const int Found = SearchColumnEnd(I, End, Column);
    if (Found < End) FLastRun = Found - I;
    return Found;
  }
  int SearchColumnEnd(int I, int End, int Column) const {
    int Low = I + 1, Step = 1;
    while (Low + Step < End && FXMap(X(Low + Step - 1)) == Column) {
      Low += Step;
      Step *= 2;
    }
    int High = std::min(End, Low + Step);
    while (Low < High) {
      int Mid = Low + (High - Low) / 2;
      if (FXMap(X(Mid)) == Column)
        Low = Mid + 1;
      else
        High = Mid;
    }
    return Low;
  }

  // Whether the line goes on from the pixel (Column, ExitY) of point I-1, the last of a column,
  // with a segment to point I.
  bool Continues(int I, int Column, int ExitY) const {
    if (I > FLastIndex) return false;
    const double XV = X(I), YV = Y(I);
    if (FSeries ? Colour(I) != FStyle.SeriesColor : !std::isfinite(XV) || !std::isfinite(YV)) return false;
    const int PX = FXMap(XV), PY = FYMap(YV);
    if (FSeries && !InSafeRange(PX, PY)) return false;
    return PX != Column || PY != ExitY;
  }

  // A dense column: its first point, the extremes of the points before its last, and its last
  // point (after the step into the column, for stairs). Within a column the line runs up and
  // down, and every segment covers its pixels but its last: so a run covers every pixel between
  // its extremes, and its last point's too once another segment goes on from there. Where the
  // line goes on from the column, those few points draw what all of them draw; where it ends in
  // the column (at its end, at a break, or where its colour changes), so do they for the points
  // before the last, and the last segment is given as it is.
  void Extremes(int Start, int End, int Column) {
    // (The values are read in their order, so that each is read from memory once and in turn.)
    double Min, Max;
    const bool Finite = FiniteExtremes(FYs + Start, End - 1 - Start, FYMul, Min, Max);
    const double LastY = Y(End - 1);
    const int Exit = FYMap(LastY);
    int Stop = End;  // the points given by their extremes and the last of them: Start .. Stop-1
    if (!Continues(End, Column, Exit)) {
      // The last segment must run within the column from the point before.
      if (FYMap(Y(End - 2)) == Exit) {
        Points(Start, End, true);
        return;
      }
      Stop = End - 1;
    }
    // On a logarithmic axis a value that is not positive is not placed in the order of the others.
    if (!Finite || !std::isfinite(LastY) || (FYMap.Kind() == TAxisPixelMap::pkLogarithmic && !(Min > 0))) {
      Points(Start, End, true);
      return;
    }
    const int Entry = FYMap(Y(Start)), Before = FYMap(Y(Stop - 1));
    const int A = FYMap(Min), B = FYMap(Max);
    // Every pixel of the column's points but the last lies between A and B.
    if (FSeries && (!InSafeRange(Column, A) || !InSafeRange(Column, B) || !InSafeRange(Column, Exit) ||
                    (!FBroken && !InSafeRange(FLastX, FLastY)))) {
      Points(Start, End, true);
      return;
    }
    if (FBroken) {
      // The column's first point starts the line again.
      if (FSeries) {
        UseColour(FStyle.SeriesColor);
        StartAt(Column, Entry);
      } else {
        Emit();
        FCanvas.MoveTo(Column, Entry);
      }
      FBroken = false;
      Add({Column, Entry});
    } else {
      if (FSeries) {
        UseColour(FStyle.SeriesColor);
        PenAtLast();
      }
      Step(Column, Entry);
    }
    Add({Column, std::min(A, B)});
    Add({Column, std::max(A, B)});
    Add({Column, Before});
    FLastX = FPenX = Column;
    FLastY = FPenY = Before;
    if (Stop < End) {
      Step(Column, Exit);
      FLastY = FPenY = Exit;
    }
  }
  // The points of a segment from the last point to (X, Y), as the series joins its points.
  void Step(int X, int Y) {
    Reserve(2);
    if (FSteps == lsStairs)
      FOut[FCount++] = {X, FLastY};
    else if (FSteps == lsInvertedStairs)
      FOut[FCount++] = {FLastX, Y};
    FOut[FCount++] = {X, Y};
  }

  // Points Start .. End-1 one by one, as the series' DrawValue draws each. Plain: they all have
  // the series' own colour.
  void Points(int Start, int End, bool Plain) {
    int PX[kBlock], PY[kBlock];
    const int N = End - Start;
    // Both blocks are converted whatever the first one holds.
    const bool XFinite = FXMap.MapBlock(FXs + Start, FXMul, N, PX);
    const bool Finite = FYMap.MapBlock(FYs + Start, FYMul, N, PY) && XFinite;
    if (!FSeries) {
      if (Finite && !FBroken && !FIs3D)
        Joined(PX, PY, N);
      else
        FastLinePoints(Start, PX, PY, N, Finite);
      return;
    }
    int K = 0;
    if (Plain) {
      if (FBroken) {
        // After a null point: no segment runs into the first point.
        FBroken = false;
        FLastX = PX[0];
        FLastY = PY[0];
        K = 1;
      }
      if (InSafeRange(FLastX, FLastY) && AllInSafeRange(PX + K, N - K) && AllInSafeRange(PY + K, N - K)) {
        if (K < N) {
          UseColour(FStyle.SeriesColor);
          PenAtLast();
          Joined(PX + K, PY + K, N - K);
          FPenX = FLastX;
          FPenY = FLastY;
        }
        return;
      }
    }
    SeriesPoints(Start, K, PX, PY, N);
  }

  // The common case, Count points in a row without a break: the last point is always the one
  // before (a point on its pixel is that pixel), so the comparison needs no branch.
  void Joined(const int* PX, const int* PY, int Count) {
    switch (FSteps) {
      case lsStraight:
        Reserve(Count);
        for (int K = 0; K < Count; ++K) {
          const int X = PX[K], Y = PY[K];
          FOut[FCount] = {X, Y};
          FCount += X != FLastX || Y != FLastY;
          FLastX = X;
          FLastY = Y;
        }
        break;
      case lsStairs:
        Reserve(2 * Count);
        for (int K = 0; K < Count; ++K) {
          const int X = PX[K], Y = PY[K];
          FOut[FCount] = {X, FLastY};
          FOut[FCount + 1] = {X, Y};
          FCount += 2 * (X != FLastX || Y != FLastY);
          FLastX = X;
          FLastY = Y;
        }
        break;
      case lsInvertedStairs:
        Reserve(2 * Count);
        for (int K = 0; K < Count; ++K) {
          const int X = PX[K], Y = PY[K];
          FOut[FCount] = {FLastX, Y};
          FOut[FCount + 1] = {X, Y};
          FCount += 2 * (X != FLastX || Y != FLastY);
          FLastX = X;
          FLastY = Y;
        }
        break;
    }
  }

  // The fast line's points: a point without a position breaks the line, the next one is moved
  // to, and a point on the pixel of the one before is skipped.
  void FastLinePoints(int Start, const int* PX, const int* PY, int N, bool Finite) {
    for (int K = 0; K < N; ++K) {
      const int X = PX[K], Y = PY[K];
      if (!Finite && (!std::isfinite(this->X(Start + K)) || !std::isfinite(this->Y(Start + K)))) {
        FBroken = true;
        continue;
      }
      if (FBroken) {
        Emit();
        if (FIs3D)
          FCanvas.MoveTo3D(X, Y, FZ);
        else
          FCanvas.MoveTo(X, Y);
        FBroken = false;
      } else {
        if (X == FLastX && Y == FLastY) continue;
        Add(FIs3D ? FCanvas.TVexCanvas3D::ProjectPoint(X, Y, FZ) : TPoint{X, Y});
      }
      FLastX = X;
      FLastY = Y;
    }
  }

  // The line series' points from K on: a null point breaks the line and no segment runs into the
  // point after it; a point on the pixel of the one before is skipped; any other is joined to
  // the one before in its own colour.
  void SeriesPoints(int Start, int K, const int* PX, const int* PY, int N) {
    for (; K < N; ++K) {
      const int X = PX[K], Y = PY[K];
      const TColor C = Colour(Start + K);
      if (C == clNone || FBroken) {
        FBroken = C == clNone;
      } else {
        if (X == FLastX && Y == FLastY) continue;
        Segment(FLastX, FLastY, X, Y, C);
      }
      FLastX = X;
      FLastY = Y;
    }
  }

  // The segment from (AX, AY) to (BX, BY) in Colour, cut to the device's coordinate range.
  void Segment(int AX, int AY, int BX, int BY, TColor Colour) {
    if (!ClipToSafeRange(AX, AY, BX, BY)) return;
    UseColour(Colour);
    if (!(FPenKnown && FPenX == AX && FPenY == AY)) StartAt(AX, AY);
    Reserve(2);
    if (FSteps == lsStairs)
      FOut[FCount++] = {BX, AY};
    else if (FSteps == lsInvertedStairs)
      FOut[FCount++] = {AX, BY};
    FOut[FCount++] = {BX, BY};
    FPenX = BX;
    FPenY = BY;
  }

  // ---- the points held for the device ----

  // The points that follow are drawn in Colour (line series).
  void UseColour(TColor Colour) {
    if (FCount > 0 && Colour != FOutColour) Emit();
    FOutColour = Colour;
  }
  // The points that follow start at (X, Y): the pen moves there when they are drawn.
  void StartAt(int X, int Y) {
    Emit();
    FHasStart = true;
    FStartX = FPenX = X;
    FStartY = FPenY = Y;
    FPenKnown = true;
  }
  // The points that follow go on from the last point (line series).
  void PenAtLast() {
    if (!(FPenKnown && FPenX == FLastX && FPenY == FLastY)) StartAt(FLastX, FLastY);
  }
  void Add(TPoint P) {
    Reserve(1);
    FOut[FCount++] = P;
  }
  // Room for N more points, handing the ones held to the device first when needed.
  void Reserve(int N) {
    if (FCount + N > kOut) Emit();
  }
  void Emit() {
    if (FCount > 0) {
      if (FHasStart) FCanvas.MoveTo(FStartX, FStartY);
      if (FSeries && (!FPrepared || FPreparedColour != FOutColour)) {
        FStyle.PrepareColour(FOutColour);
        FPrepared = true;
        FPreparedColour = FOutColour;
      }
      PolylineTo(FDevice, std::span<const TPoint>(FOut, static_cast<size_t>(FCount)));
    }
    FHasStart = false;
    FCount = 0;
  }

  const TDirectLineStyle& FStyle;
  TVexCanvas3D& FCanvas;
  TCanvas& FDevice;
  const TAxisPixelMap FXMap, FYMap;
  const double *FXs, *FYs;
  const double FXMul, FYMul;
  const bool FSeries;
  const bool FIs3D;
  const int FZ;
  const TLineSteps FSteps;
  const bool FThin;
  const TColor* FColours;
  const int FColourCount;  // INT_MAX without a list of colours
  const int FLastIndex;
  int FLastX, FLastY;  // pixels
  bool FBroken;
  int FLastRun = 0;  // points in the last column found whole
  // Line series: where the pen stands once the held points are drawn (pixels), where they start
  // when the pen is to move there first, their colour and the colour the canvas was last set up
  // for.
  bool FPenKnown = false;
  int FPenX = 0, FPenY = 0;
  bool FHasStart = false;
  int FStartX = 0, FStartY = 0;
  TColor FOutColour = clNone;
  bool FPrepared = false;
  TColor FPreparedColour = clNone;
  TPoint FOut[kOut];
  int FCount = 0;
};

}  // namespace

namespace {
std::atomic<long> PassCount{0};
}  // namespace

long DirectLinePasses() {
  return PassCount.load(std::memory_order_relaxed);
}

void DrawDirectLine(const TDirectLineStyle& Style, TVexCanvas3D& Canvas, TCanvas& Device, int From, int To,
                    int LastIndex, TDirectLineState& State) {
  if (To < From) return;
  PassCount.fetch_add(1, std::memory_order_relaxed);
  // The pass holds a block of points for the device: too large for the stack.
  auto Pass = std::make_unique<TDirectPass>(Style, Canvas, Device, LastIndex, State);
  Pass->Run(From, To);
  State = Pass->State();
}

}  // namespace vex
