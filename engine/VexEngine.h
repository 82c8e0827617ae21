// Everything the engine offers, in one include: value lists, the series base and its marks, the
// axes, the axis panel (series list, axes and the drawing pipeline) and the engine's errors.
#pragma once

#include "Axis.h"
#include "AxisPanel.h"
#include "ChartErrors.h"
#include "Marks.h"
#include "Series.h"
#include "ValueList.h"
