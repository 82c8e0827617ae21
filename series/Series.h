// The standard series types in one include: line, point and area (with their pointer), pie (with
// its circled base) and fast line.
#pragma once

#include "series/ArrowSeries.h"
#include "series/BubbleSeries.h"
#include "series/FastLineSeries.h"
#include "series/GanttSeries.h"
#include "series/LineSeries.h"
#include "series/PieSeries.h"
#include "series/PolarSeries.h"
#include "series/RoseSeries.h"
#include "series/ShapeSeries.h"
