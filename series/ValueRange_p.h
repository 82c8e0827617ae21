// Helpers of the series whose extra value lists widen the axes (Gantt ends, arrow ends, bubble
// radii): a list's statistics read 0 when it holds no number at all, and that 0 must not pull an
// axis to the origin.
#pragma once

#include <cmath>

#include "engine/ValueList.h"

namespace vex::detail {

// Whether the list holds at least one finite value (multiplier applied). Cheap in the usual case:
// non-zero statistics already prove it; otherwise the scan stops at the first finite value.
inline bool HasFiniteValue(const TChartValueList& L) {
  if (L.MinValue() != 0 || L.MaxValue() != 0) return true;
  const double M = L.Multiplier();
  for (double Raw : L.RawValues())
    if (std::isfinite(Raw * M)) return true;
  return false;
}

}  // namespace vex::detail
