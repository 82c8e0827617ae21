// An axis copied with Assign takes every published setting of the other, nested pens, font and
// title included, except the two it leaves out on purpose (GridCentered, LabelsMultiLine): a
// setting that the axis' copy forgets shows up here without a list of settings to forget it in.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/AxisPanel.h"
#include "support/PropertySweep.h"
#include "support/TestChart.h"

namespace vex {
namespace {

TEST(AxisAssign, CopiesEveryPublishedSettingButGridCenteredAndLabelsMultiLine) {
  test::TTestChart Chart{nullptr};
  TChartAxis& Source = *Chart.BottomAxis();
  TChartAxis& Target = *Chart.LeftAxis();
  int Changed = 0;
  test::ForEachValueProperty(Source, "", [&](TPersistent& Obj, const TPropInfo& P, const std::string&) {
    if (P.ReadOnly()) return;
    const std::string Before = GetPropText(Obj, P.Name);
    try {
      SetPropText(Obj, P.Name, test::AnotherValue(Obj, P));
    } catch (const Exception&) {
      return;  // refused by a validating setter
    }
    Changed += GetPropText(Obj, P.Name) != Before;
  });
  EXPECT_GT(Changed, 40);
  // With automatic limits the copy's range comes from the data again; fixed limits are settings.
  Source.SetAutomaticMaximum(false);
  Source.SetAutomaticMinimum(false);

  Target.Assign(&Source);
  std::map<std::string, std::string> Want = test::PropertyTexts(Source), Got = test::PropertyTexts(Target);
  std::vector<std::string> Differences;
  for (const auto& [Path, Text] : Want)
    if (Got[Path] != Text) Differences.push_back(Path + ": " + Text + " became " + Got[Path]);
  const std::vector<std::string> Expected = {"GridCentered: True became False",
                                             "LabelsMultiLine: True became False"};
  EXPECT_EQ(Differences, Expected);
}

}  // namespace
}  // namespace vex
