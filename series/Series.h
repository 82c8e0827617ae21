// The standard series types in one include: line, point and area (with their pointer), pie (with
// its circled base) and fast line.
#pragma once

#include "series/BarSeries.h"
#include "series/FastLineSeries.h"
#include "series/LineSeries.h"
#include "series/PieSeries.h"
