// Every series type of the library in one include: line, point and area (with their pointer), bar
// and horizontal bar, pie (with its circled base), fast line, Gantt, arrow, bubble, shape, and the
// polar series (wind rose and clock).
#pragma once

#include "ArrowSeries.h"
#include "BarSeries.h"
#include "BubbleSeries.h"
#include "FastLineSeries.h"
#include "GanttSeries.h"
#include "LineSeries.h"
#include "PieSeries.h"
#include "PolarSeries.h"
#include "RoseSeries.h"
#include "ShapeSeries.h"
