// Labels for logarithmic axes. An axis steps its labels linearly even when it maps values
// logarithmically, which crowds the labels at the top of a range over several decades; these
// labels step through 1, 2 and 5 times each power of ten instead, through the chart's own hook for
// custom labels.
#pragma once

#include "engine/AxisPanel.h"

namespace vex::tool {

// The next 1-2-5 value above Value (the first one at or above Value when First).
double NextLogLabel(double Value, bool First);

// Gives Axis of Chart 1-2-5 labels while it is logarithmic; other axes keep theirs.
void UseLogarithmicLabels(TCustomAxisPanel& Chart, TChartAxis* Axis);

}  // namespace vex::tool
