// Every setter asks for one repaint when its value changes and none when the value is the one it
// holds: a table of setters from each layer (3D view and chart pens, panel, axes, marks and value
// lists, chart frame objects, series, fonts and brushes), each set twice through the property
// table; and then every published property of a chart and its series set twice to the same value.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "platform/classes/Properties.h"
#include "series/StandardSeries.h"
#include "support/PropertySweep.h"

namespace vex {
namespace {

class TCountingChart : public TChart {
 public:
  using TChart::TChart;
  int Repaints = 0;
  void Invalidate() override {
    ++Repaints;
    TChart::Invalidate();
  }
};

class OneRepaint : public ::testing::Test {
 protected:
  void SetUp() override {
    Add(std::make_unique<TLineSeries>(nullptr), "Line");
    Add(std::make_unique<TAreaSeries>(nullptr), "Area");
    Add(std::make_unique<TPieSeries>(nullptr), "Pie");
    Add(std::make_unique<TFastLineSeries>(nullptr), "FastLine");
  }
  void Add(std::unique_ptr<TChartSeries> S, const char* Name) {
    S->SetName(Name);
    S->SetParentChart(&Chart);
    for (double V : {3.0, 1.0, 4.0, 1.5}) S->Add(V);
    Owned.push_back(std::move(S));
  }
  // The object a table row names: the chart or one of its series.
  TPersistent& Object(const std::string& Name) {
    for (const auto& S : Owned)
      if (S->Name() == Name) return *S;
    return Chart;
  }

  TCountingChart Chart{nullptr};
  std::vector<std::unique_ptr<TChartSeries>> Owned;
};

struct TRepaintCase {
  const char* Object;  // "Chart" or a series' name
  const char* Path;
  const char* Value;  // differs from the property's value in a new chart
};

const TRepaintCase kCases[] = {
    // 3D view options and chart pens
    {"Chart", "View3DOptions.Rotation", "20"},
    {"Chart", "View3DOptions.Orthogonal", "True"},
    {"Chart", "Frame.Visible", "True"},
    // the panel
    {"Chart", "MarginTop", "9"},
    {"Chart", "View3D", "False"},
    {"Chart", "Monochrome", "True"},
    // axes, the axis panel, marks and value lists
    {"Chart", "BottomAxis.TickLength", "7"},
    {"Chart", "LeftAxis.Increment", "2.5"},
    {"Chart", "LeftAxis.Title.Caption", "Sales"},
    {"Chart", "TopAxis.Automatic", "False"},
    {"Chart", "Chart3DPercent", "40"},
    {"Chart", "AxisVisible", "True"},
    {"Line", "Marks.Style", "smsValue"},
    {"Line", "Marks.Visible", "True"},
    {"Line", "XValues.DateTime", "True"},
    {"Line", "YValues.Multiplier", "nan"},  // NaN twice is one change
    // the chart's frame objects
    {"Chart", "Legend.Alignment", "laTop"},
    {"Chart", "Legend.ShadowSize", "5"},
    {"Chart", "Title.Alignment", "taLeftJustify"},
    {"Chart", "Gradient.Visible", "True"},
    {"Chart", "BackWall.Size", "4"},
    {"Chart", "AnimatedZoom", "True"},
    // series
    {"Line", "Stairs", "True"},
    {"Line", "Pointer.Style", "psCircle"},
    {"Line", "Title", "Trend"},
    {"Area", "MultiArea", "maStacked"},
    {"Pie", "RotationAngle", "30"},
    {"Pie", "Circled", "True"},
    {"Pie", "OtherSlice.Value", "nan"},
    {"FastLine", "SeriesColor", "clRed"},
    {"FastLine", "LinePen.Width", "3"},
    // platform attributes: fonts, pens and brushes
    {"Chart", "Legend.Font.Height", "-14"},
    {"Chart", "Legend.Brush.Style", "bsCross"},
    {"Line", "LinePen.Style", "psDash"},
};

TEST_F(OneRepaint, ASetterCalledTwiceWithTheSameValueRepaintsOnce) {
  for (const TRepaintCase& C : kCases) {
    SCOPED_TRACE(std::string(C.Object) + "." + C.Path + " := " + C.Value);
    TPersistent& O = Object(C.Object);
    const std::string Before = GetPropText(O, C.Path);
    Chart.Repaints = 0;
    SetPropText(O, C.Path, C.Value);
    ASSERT_NE(GetPropText(O, C.Path), Before) << "the value did not change";
    EXPECT_EQ(Chart.Repaints, 1);
    SetPropText(O, C.Path, C.Value);
    EXPECT_EQ(Chart.Repaints, 1);
  }
}

// Every settable property of a chart and its series is set to a new value and then to the same
// value again: the second time asks for no repaint.
TEST_F(OneRepaint, NoPublishedPropertyRepaintsForTheValueItHolds) {
  std::vector<std::string> Repainted;
  int Tried = 0;
  auto SetTwice = [&](TPersistent& Obj, const TPropInfo& P, const std::string& Path) {
    if (P.ReadOnly() || P.Name == "Name") return;
    const std::string Text = test::AnotherValue(Obj, P);
    try {
      SetPropText(Obj, P.Name, Text);
    } catch (const Exception&) {
      return;  // a validating setter refused the value
    }
    const int Before = Chart.Repaints;
    SetPropText(Obj, P.Name, Text);
    ++Tried;
    if (Chart.Repaints != Before) Repainted.push_back(Path);
  };
  test::ForEachValueProperty(Chart, "", SetTwice);
  for (const auto& S : Owned) test::ForEachValueProperty(*S, S->Name() + ".", SetTwice);
  EXPECT_GT(Tried, 150);
  EXPECT_EQ(Repainted, std::vector<std::string>{});
}

}  // namespace
}  // namespace vex
