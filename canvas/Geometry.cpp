/*
 * Answers the hit tests of the chart and supplies small rectangle and angle helpers. The triangle
 * tests build three corners and hand them to IsPointInPolygon, while ellipse and segment have
 * formulas of their own. The functions keep no state; products and sums of far-off coordinates are
 * widened to 64 bits or floating point where they could overflow.
 */
#include "canvas/Geometry.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace vex {

void RectExtent(const TRect& R, int& Width, int& Height) {
  Width = R.Right - R.Left;
  Height = R.Bottom - R.Top;
}

void RectMidPoint(const TRect& R, int& X, int& Y) {
  // Sums in 64 bits: far off-screen rectangles must not overflow. C++ division truncates.
  X = static_cast<int>((static_cast<int64_t>(R.Left) + R.Right) / 2);
  Y = static_cast<int>((static_cast<int64_t>(R.Top) + R.Bottom) / 2);
}

void SineCosine(double Angle, double& Sine, double& Cosine) {
  Sine = std::sin(Angle);
  Cosine = std::cos(Angle);
}

double VectorAngle(double Y, double X) {
  return std::atan2(Y, X);
}

void ExchangeInts(int& A, int& B) {
  std::swap(A, B);
}
void ExchangeFloats(double& A, double& B) {
  std::swap(A, B);
}

bool IsPointInPolygon(TPoint P, std::span<const TPoint> Points, int LastIndex) {
  if (LastIndex < 0 || Points.empty()) return false;
  // An index past the end is cut to the last point, so the loop stays inside the span.
  if (static_cast<size_t>(LastIndex) >= Points.size()) LastIndex = static_cast<int>(Points.size()) - 1;
  bool Inside = false;
  // J starts at the last point, which makes the closing edge the first one tested.
  int J = LastIndex;
  for (int I = 0; I <= LastIndex; J = I++) {
    const TPoint& Pi = Points[static_cast<size_t>(I)];
    const TPoint& Pj = Points[static_cast<size_t>(J)];
    // The half-open range counts a vertex shared by two edges once and skips horizontal edges, so
    // the division below never has a zero divisor. In the square from (0, 0) to (10, 10), the
    // point (0, 5) is inside and (10, 5) is outside.
    if ((Pi.Y <= P.Y && P.Y < Pj.Y) || (Pj.Y <= P.Y && P.Y < Pi.Y)) {
      double Cross = static_cast<double>(Pj.X - Pi.X) * (P.Y - Pi.Y) / (Pj.Y - Pi.Y) + Pi.X;
      if (P.X < Cross) Inside = !Inside;
    }
  }
  return Inside;
}

bool IsPointInTriangle(TPoint P, int X0, int X1, int Y0, int Y1) {
  const TPoint Tri[3] = {{X0, Y0}, {(X0 + X1) / 2, Y1}, {X1, Y0}};
  return IsPointInPolygon(P, Tri, 2);
}

bool IsPointInSideTriangle(TPoint P, int Y0, int Y1, int X0, int X1) {
  const TPoint Tri[3] = {{X0, Y0}, {X1, (Y0 + Y1) / 2}, {X0, Y1}};
  return IsPointInPolygon(P, Tri, 2);
}

bool IsPointInEllipse(TPoint P, const TRect& R) {
  int CX, CY;
  RectMidPoint(R, CX, CY);
  // Squares in floating point: 32-bit squares overflow for points far off the screen.
  double A2 = static_cast<double>(CX - R.Left) * (CX - R.Left);
  double B2 = static_cast<double>(CY - R.Top) * (CY - R.Top);
  // Guards the divisions below. A width of 1 from Left = 0 is rejected as well, since its centre
  // truncates to 0.
  if (A2 == 0 || B2 == 0) return false;
  double DX = static_cast<double>(P.X) - CX, DY = static_cast<double>(P.Y) - CY;
  return DX * DX / A2 + DY * DY / B2 <= 1.0;
}

bool IsPointNearSegment(TPoint P, int X0, int Y0, int X1, int Y1) {
  int64_t Tolerance =
      std::max(std::llabs(static_cast<int64_t>(X1) - X0), std::llabs(static_cast<int64_t>(Y1) - Y0));
  // The cross product in 64 bits: off-screen points overflow 32 bits.
  int64_t Cross = (static_cast<int64_t>(P.X) - X0) * (static_cast<int64_t>(Y1) - Y0) -
                  (static_cast<int64_t>(P.Y) - Y0) * (static_cast<int64_t>(X1) - X0);
  // Cross / Tolerance is the offset from the line along the shorter direction. For (0, 0)-(10, 5)
  // and the point (5, 3), Cross is 25 - 30 = -5 and Tolerance 10: half a pixel, a hit. A segment
  // of zero length has Tolerance 0 and is never hit.
  if (std::llabs(Cross) >= Tolerance) return false;
  auto Beyond = [](int V, int A, int B) {
    // With A equal to B none of the cases holds, so a vertical or horizontal segment is limited by
    // its other coordinate alone.
    return (A < B && B < V) || (V < B && B < A) || (B < A && A < V) || (V < A && A < B);
  };
  // Beyond either end along X or along Y: X1 < X0 < X or X < X1 < X0 and so on.
  if (Beyond(P.X, X0, X1) || Beyond(P.Y, Y0, Y1)) return false;
  return true;
}

}  // namespace vex
