// Every series type of the library in one include: line, point and area (with their pointer), bar
// and horizontal bar, pie (with its circled base), fast line, Gantt, arrow, bubble, shape, and the
// polar series (wind rose and clock).
#pragma once

#include "series/ArrowSeries.h"
#include "series/BarSeries.h"
#include "series/BubbleSeries.h"
#include "series/FastLineSeries.h"
#include "series/GanttSeries.h"
#include "series/LineSeries.h"
#include "series/PieSeries.h"
#include "series/PolarSeries.h"
#include "series/RoseSeries.h"
#include "series/ShapeSeries.h"
