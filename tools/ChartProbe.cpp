#include "tools/ChartProbe.h"

#include "platform/rtl/FormatFloat.h"

namespace vex::tool {

namespace {

std::string ValueText(const TChartSeries& S, double Value) {
  return FormatFloat(S.ValueFormat(), Value);
}

// The value of an axis at a pixel, as the axis labels it.
std::string AxisValueText(const TCustomChartAxis& Axis, int Pixel) {
  return Axis.LabelText(Axis.PixelToValue(Pixel));
}

// The point's label, or its position as its axis labels it, and its value: Y, or X for a series
// whose values are X (horizontal bars).
std::string PointText(const TChartSeries& S, int Index) {
  std::string Label = S.PointLabel(Index);
  if (Label.empty()) {
    const TChartAxis* Along = S.IsYMandatory() ? S.HorizChartAxis() : S.VertChartAxis();
    double Position = S.PositionValueList()->Value(Index);
    Label = Along ? Along->LabelText(Position) : ValueText(S, Position);
  }
  return S.Title() + ": " + Label + " = " + ValueText(S, S.MandatoryValueList()->Value(Index));
}

}  // namespace

std::string DescribeChartPoint(TCustomChart& Chart, int X, int Y) {
  // Series first, the last drawn (the topmost) first; each is asked in the plane of the front of
  // its depth slot.
  const auto& List = Chart.SeriesList();
  for (auto It = List.rbegin(); It != List.rend(); ++It) {
    TChartSeries& S = **It;
    if (!S.Active()) continue;
    int SX = X, SY = Y;
    if (Chart.View3D()) Chart.Canvas()->UnprojectPoint(SX, SY, S.DepthStart);
    int Index = S.Clicked(SX, SY);
    if (Index >= 0 && Index < S.Count()) return PointText(S, Index);
  }
  for (TCustomChartAxis* Axis : Chart.AllAxes())
    if (Axis->AxisClicked(X, Y))
      return Chart.AxisDisplayName(Axis) + ": " + AxisValueText(*Axis, Axis->Horizontal() ? X : Y);
  if (Chart.Title()->IsClicked(X, Y)) return "Title";
  if (Chart.Foot()->IsClicked(X, Y)) return "Foot";
  if (Chart.PlotRect.Contains({X, Y}) && Chart.ActiveSeriesCount() > 0)
    return "Plot: " + AxisValueText(*Chart.BottomAxis(), X) + ", " + AxisValueText(*Chart.LeftAxis(), Y);
  TChartLegend& Legend = *Chart.Legend();
  if (Legend.Visible() && Chart.ActiveSeriesCount() > 0) {
    int Row = Legend.ClickedItem(X, Y);
    // Rows stand for items only in a legend beside the chart; above or below it lists them across.
    if (Row >= 0 && Legend.IsVertical()) return "Legend: " + Legend.LegendItemText(Legend.FirstValue() + Row);
    if (Row >= 0) return "Legend";
  }
  return {};
}

}  // namespace vex::tool
