// The standard series types as the gallery and the editor offer them, in their order on the
// "Standard" page.
#include "chart/SeriesTypes.h"
#include "series/ArrowSeries.h"
#include "series/BarSeries.h"
#include "series/BubbleSeries.h"
#include "series/FastLineSeries.h"
#include "series/GanttSeries.h"
#include "series/LineSeries.h"
#include "series/PieSeries.h"
#include "series/ShapeSeries.h"

namespace vex {

namespace {

struct TStandardSeries {
  TChartSeriesClass Class;
  const char* Caption;
  int SampleSeriesCount;
};

// The lambda is called on the spot, so the registration runs while this constant is initialised. A
// new type needs its header above and a row in the table, whose place decides the order of
// registration.
const bool StandardSeriesRegistered = [] {
  const TStandardSeries Table[] = {
      {&TLineSeries::StaticClass(), "Line", 2},           {&TBarSeries::StaticClass(), "Bar", 2},
      {&THorizBarSeries::StaticClass(), "Horiz. Bar", 2}, {&TAreaSeries::StaticClass(), "Area", 2},
      {&TPointSeries::StaticClass(), "Point", 2},         {&TPieSeries::StaticClass(), "Pie", 1},
      {&TFastLineSeries::StaticClass(), "Fast Line", 2},  {&TChartShape::StaticClass(), "Shape", 2},
      {&TGanttSeries::StaticClass(), "Gantt", 1},         {&TArrowSeries::StaticClass(), "Arrow", 2},
      {&TBubbleSeries::StaticClass(), "Bubble", 2},
  };
  // All rows go to the same page; the count passed last is 1 for Pie and Gantt and 2 for the
  // others.
  for (const TStandardSeries& S : Table)
    RegisterVexSeries(S.Class, S.Caption, "Standard", S.SampleSeriesCount);
  return true;
}();

}  // namespace

}  // namespace vex
