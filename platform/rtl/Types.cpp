/*
 * Clips a segment by writing it as A + T * (B - A) and narrowing the range T0 to T1 against the
 * four edges in turn.
 */
#include "platform/rtl/Types.h"

#include <algorithm>
#include <cmath>

namespace vex {

bool ClipSegment(TPoint& A, TPoint& B, int64_t Left, int64_t Top, int64_t Right, int64_t Bottom) {
  double X0 = A.X, Y0 = A.Y, DX = double(B.X) - A.X, DY = double(B.Y) - A.Y;
  double T0 = 0, T1 = 1;
  auto Edge = [&](double P, double Q) {
    if (P == 0) return Q >= 0;
    double R = Q / P;
    // Negative P enters at this edge, positive P leaves: from (0, 0) to (10, 0) with Left 2 and
    // Right 5, T0 becomes 0.2 and T1 0.5.
    if (P < 0) {
      if (R > T1) return false;
      T0 = std::max(T0, R);
    } else {
      if (R < T0) return false;
      T1 = std::min(T1, R);
    }
    return true;
  };
  if (!Edge(-DX, X0 - double(Left)) || !Edge(DX, double(Right) - X0) || !Edge(-DY, Y0 - double(Top)) ||
      !Edge(DY, double(Bottom) - Y0))
    return false;
  TPoint NA{static_cast<int>(std::lround(X0 + T0 * DX)), static_cast<int>(std::lround(Y0 + T0 * DY))};
  TPoint NB{static_cast<int>(std::lround(X0 + T1 * DX)), static_cast<int>(std::lround(Y0 + T1 * DY))};
  A = NA;
  B = NB;
  return true;
}

}  // namespace vex
