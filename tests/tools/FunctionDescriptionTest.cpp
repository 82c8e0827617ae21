// Chart descriptions with function series: the "function:" key read into the model, the chart it
// builds (sources found by title, in any order), and every mistake reported with its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Functions.h"
#include "tools/ChartDescription.h"
#include "tools/DescriptionTestSupport.h"

namespace vex::tool {
namespace {

std::string Head(const std::string& Rest) {
  return test::Described(Rest);
}

std::string ErrorOf(const std::string& Text) {
  return test::DescriptionError(Text, "f.vexplot", true);
}

// Copies the values out so that one EXPECT_EQ checks both their number and their order.
std::vector<double> Column(const TChartValueList* L) {
  std::vector<double> Out;
  for (int I = 0; I < L->Count(); ++I) Out.push_back(L->Value(I));
  return Out;
}

// The average stands before its source and Sum before Offsets, so titles must be resolved after
// all series are read. Offsets has two points against four in its partner, which exercises adding
// sources of unequal length.
const char* const Text = R"(vexplot-chart: 1
series: line "Average"
function: average 2 "Daily output"
series: point "Daily output"
point: 1 10
point: 2 20
point: 3 30
point: 4 50
series: line Sum
function: add "Daily output" Offsets
series: line Offsets
point: 1 1
point: 2 2
)";

TEST(FunctionDescription, ReadsTheFunctionItsPeriodAndItsSources) {
  TChartDescription D = ParseChartDescription(Text, "f.vexplot");
  ASSERT_EQ(D.Series.size(), 4u);
  // Fatal on failure, because the lines below dereference the optional.
  ASSERT_TRUE(D.Series[0].Function.has_value());
  EXPECT_EQ(D.Series[0].Function->Kind, "average");
  EXPECT_EQ(D.Series[0].Function->Period, 2);
  EXPECT_EQ(D.Series[0].Function->Sources, std::vector<std::string>{"Daily output"});
  EXPECT_EQ(D.Series[0].Function->Line, 3);
  // The add line gives no period, which reads as 0.
  EXPECT_EQ(D.Series[2].Function->Period, 0);
  EXPECT_EQ(D.Series[2].Function->Sources, (std::vector<std::string>{"Daily output", "Offsets"}));
  EXPECT_FALSE(D.Series[1].Function.has_value());
}

TEST(FunctionDescription, BuildsSeriesComputedFromTheirSources) {
  TChart Chart{nullptr};
  BuildChart(ParseChartDescription(Text, "f.vexplot"), Chart, "f.vexplot");
  ASSERT_EQ(Chart.SeriesCount(), 4);
  TChartSeries* Average = Chart.GetSeries(0);
  TChartSeries* Daily = Chart.GetSeries(1);
  TChartSeries* Sum = Chart.GetSeries(2);
  ASSERT_NE(dynamic_cast<TAverageVexFunction*>(Average->FunctionType()), nullptr);
  EXPECT_EQ(Average->DataSource(), Daily);
  // Period 2 groups the source in pairs: (10 + 20) / 2 = 15 and (30 + 50) / 2 = 40.
  EXPECT_EQ(Column(Average->YValues()), (std::vector<double>{15, 40}));
  // Points are added by position, and a source that has run out adds nothing: 10 + 1, 20 + 2, then
  // 30 and 50 alone.
  EXPECT_EQ(Column(Sum->YValues()), (std::vector<double>{11, 22, 30, 50}));
  // The computed series follow their source afterwards.
  Daily->SetYValue(0, 30);
  // Only the first pair changed: (30 + 20) / 2 = 25.
  EXPECT_EQ(Column(Average->YValues()), (std::vector<double>{25, 40}));
}

// In the limit case, 60000 points and their 6000 averages make only 66000, so the expected refusal
// needs the function series to count for more than its results. In the logarithmic case 1 - 5 = -4
// has no logarithm, and that message carries no line number.
TEST(FunctionDescription, MistakesAreReportedWithTheirLine) {
  const struct {
    const char* Name;
    std::string Text;
    const char* Message;
  } Cases[] = {
      {"no kind", Head("series: line\nfunction:\n"), ":3: function: needs a kind (add, subtract, multiply"},
      {"unknown kind", Head("series: line\nfunction: median A\n"), ":3: unknown function 'median'"},
      {"no source", Head("series: line\nfunction: high 3\n"),
       ":3: function: high needs the title of at least one"},
      {"negative period", Head("series: line\nfunction: average -2 A\n"),
       ":3: the period of a function is a whole"},
      {"period not whole", Head("series: line\nfunction: average 2.5 A\n"),
       ":3: the period of a function is a whole number of 0 or more, found '2.5'"},
      {"before any series", Head("function: add A\n"), ":2: function: comes before any series: line"},
      {"twice", Head("series: line \"A\"\npoint: 1 1\nseries: line\nfunction: add A\nfunction: add A\n"),
       ":6: function is given twice for this series"},
      {"unknown source", Head("series: line\nfunction: add \"Nobody\"\n"),
       ":3: no series is titled 'Nobody'"},
      {"ambiguous source",
       Head("series: bar \"A\"\npoint: 1 1\nseries: bar \"A\"\npoint: 1 2\nseries: line\nfunction: add A\n"),
       ":7: several series are titled 'A'"},
      {"itself", Head("series: line \"Me\"\nfunction: add Me\n"),
       ":3: the series 'Me' cannot be computed from itself"},
      {"points as well", Head("series: bar \"A\"\npoint: 1 1\nseries: line\nfunction: add A\npoint: 1 2\n"),
       ":5: the series '' is computed by its function: it takes no point: or sample-values: lines"},
      {"a loop of two", Head("series: line \"A\"\nfunction: add B\nseries: line \"B\"\nfunction: add A\n"),
       ":5: 'B' cannot be computed from 'A': Circular Series dependences are not allowed"},
      {"points through functions over the limit",
       Head("series: line \"A\"\nsample-values: 60000\nseries: line\nfunction: average 10 A\n"),
       ":5: too many points: a description holds at most 100000 in all series (a function series counts"},
      {"a difference on a logarithmic axis",
       Head("y-log: yes\nseries: line \"A\"\npoint: 1 1\nseries: line "
            "\"B\"\npoint: 1 5\nseries: line\nfunction: subtract A B\n"),
       "f.vexplot: y-log: the computed values do not suit a logarithmic axis"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::string Message = ErrorOf(C.Text);
    // A substring match lets a case give just the telling part of a long message.
    EXPECT_NE(Message.find(C.Message), std::string::npos) << Message;
  }
}

}  // namespace
}  // namespace vex::tool
