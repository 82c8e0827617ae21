// Everything the engine offers, in one include: value lists, the series base and its marks, the
// axes, the axis panel (series list, axes and the drawing pipeline) and the engine's errors.
#pragma once

#include "engine/Axis.h"
#include "engine/AxisPanel.h"
#include "engine/ChartErrors.h"
#include "engine/Marks.h"
#include "engine/Series.h"
#include "engine/ValueList.h"
