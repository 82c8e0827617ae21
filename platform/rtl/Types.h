// Basic geometric value types shared by every layer: integer points and rectangles in logical pixels.
#pragma once

#include <cstdint>

#include <vexplot/Vex4CExport.h>

namespace vex {

struct VEX4C_EXPORT TPoint {
  int X = 0;  // pixels
  int Y = 0;  // pixels
  constexpr TPoint() = default;
  constexpr TPoint(int AX, int AY) : X(AX), Y(AY) {}
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

// A rectangle whose right and bottom edges are exclusive, as the drawing device treats them.
struct VEX4C_EXPORT TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  constexpr TRect() = default;
  constexpr TRect(int L, int T, int R, int B) : Left(L), Top(T), Right(R), Bottom(B) {}
  constexpr TRect(TPoint TopLeft, TPoint BottomRight)
      : Left(TopLeft.X), Top(TopLeft.Y), Right(BottomRight.X), Bottom(BottomRight.Y) {}
  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool Contains(TPoint P) const { return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom; }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

struct VEX4C_EXPORT TSize {
  int cx = 0;
  int cy = 0;
  friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

constexpr TPoint Point(int X, int Y) {
  return {X, Y};
}
constexpr TRect Rect(int L, int T, int R, int B) {
  return {L, T, R, B};
}

// Cuts the segment A-B to the rectangle from (Left, Top) to (Right, Bottom), edges included
// (Liang-Barsky, in double precision so that far-off points cannot overflow); the ends move onto
// the rectangle's edges. False, with A and B unchanged, when no part of the segment is inside.
VEX4C_EXPORT bool ClipSegment(TPoint& A, TPoint& B, int64_t Left, int64_t Top, int64_t Right, int64_t Bottom);

}  // namespace vex
