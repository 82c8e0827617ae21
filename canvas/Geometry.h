// Geometry routines of hit testing and drawing, in integer logical pixels.
#pragma once

#include <span>

#include <vexplot/Vex4CExport.h>

#include "../platform/rtl/Types.h"

namespace vex {

// Width and height (Right - Left, Bottom - Top; either may be negative).
VEX4C_EXPORT void RectExtent(const TRect& R, int& Width, int& Height);
// The centre, halving with truncation toward zero.
VEX4C_EXPORT void RectMidPoint(const TRect& R, int& X, int& Y);
VEX4C_EXPORT void SineCosine(double Angle, double& Sine, double& Cosine);
VEX4C_EXPORT double VectorAngle(double Y, double X);
inline int LargerInt(int A, int B) {
  return A > B ? A : B;
}
inline int SmallerInt(int A, int B) {
  return A < B ? A : B;
}
inline double LargerFloat(double A, double B) {
  return A > B ? A : B;
}
inline double SmallerFloat(double A, double B) {
  return A < B ? A : B;
}
VEX4C_EXPORT void ExchangeInts(int& A, int& B);
VEX4C_EXPORT void ExchangeFloats(double& A, double& B);

// Even-odd rule over Points[0 .. LastIndex]; a LastIndex below 0 gives false. A point exactly on a
// vertex or a left edge is decided by the strict crossing test.
VEX4C_EXPORT bool IsPointInPolygon(TPoint P, std::span<const TPoint> Points, int LastIndex);
// Upright triangle: base corners at (X0, Y0) and (X1, Y0), apex halfway between them at height Y1.
VEX4C_EXPORT bool IsPointInTriangle(TPoint P, int X0, int X1, int Y0, int Y1);
// Sideways triangle: base corners at (X0, Y0) and (X0, Y1), apex at X1, halfway between Y0 and Y1.
VEX4C_EXPORT bool IsPointInSideTriangle(TPoint P, int Y0, int Y1, int X0, int X1);
// The ellipse inscribed in R; false for a rectangle of zero width or height.
VEX4C_EXPORT bool IsPointInEllipse(TPoint P, const TRect& R);
// Within one pixel of the segment (X0, Y0)-(X1, Y1) and not beyond its ends.
VEX4C_EXPORT bool IsPointNearSegment(TPoint P, int X0, int Y0, int X1, int Y1);

}  // namespace vex
