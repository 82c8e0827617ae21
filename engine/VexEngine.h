// The engine in one include: value lists, the series base with its marks, the axes and the axis
// panel that owns series and axes and runs the drawing, and the engine's error classes.
#pragma once

#include "engine/Axis.h"
#include "engine/AxisPanel.h"
#include "engine/ChartErrors.h"
#include "engine/Marks.h"
#include "engine/Series.h"
#include "engine/ValueList.h"
