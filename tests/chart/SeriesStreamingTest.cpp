// The series' own stream entries: several data sources by name, Identifier and Style, a function
// as the series' child; names resolved when loading ends, missing names skipped, and loops formed
// by names refused with a clear error instead of a recursion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/Chart.h"
#include "chart/SeriesTypes.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ObjectText.h"
#include "platform/classes/Properties.h"
#include "series/StandardSeries.h"
#include "support/ChartRoundTrip.h"

namespace vex {
namespace {

using test::ReadBackChart;

std::vector<double> Column(const TChartValueList* L) {
  std::vector<double> Out;
  for (int I = 0; I < L->Count(); ++I) Out.push_back(L->Value(I));
  return Out;
}

TChartSeries* Named(TChart& Chart, const std::string& Name) {
  for (TChartSeries* S : Chart.SeriesList())
    if (S->Name() == Name) return S;
  return nullptr;
}

// Reads the text form into a new chart owned by Form; errors go to Errors when given.
TChart* ReadText(const std::string& Text, TComponent& Form, std::vector<std::string>* Errors = nullptr) {
  TMemoryStream Bytes(ObjectTextToBinary(Text));
  auto* Chart = new TChart(&Form);
  TReaderError OnError;
  if (Errors)
    OnError = [Errors](TReader&, const std::string& Message, bool& Handled) {
      Errors->push_back(Message);
      Handled = true;
    };
  ReadComponent(Bytes, Chart, OnError);
  return Chart;
}

TEST(SeriesStreaming, SourcesIdentifierStyleAndFunctionComeBack) {
  TComponent Form(nullptr);
  TChart Chart(nullptr);
  TChartSeries* A = NewSeriesOfClass(nullptr, &Chart, &TLineSeries::StaticClass());
  TChartSeries* B = NewSeriesOfClass(nullptr, &Chart, &TLineSeries::StaticClass());
  for (int I = 0; I < 4; ++I) {
    A->AddXY(I, I * 10);
    B->AddXY(I, 1);
  }
  TChartSeries* Sum =
      NewSeriesOfClass(nullptr, &Chart, &TLineSeries::StaticClass(), &TAddVexFunction::StaticClass());
  Sum->SetDataSource(A);
  Sum->AddDataSource(B);
  Sum->SetIdentifier("sum of both");
  Sum->SetStyle({ssNoClone, ssNoDataSource});
  TChartSeries* Avg =
      NewSeriesOfClass(nullptr, &Chart, &TLineSeries::StaticClass(), &TAverageVexFunction::StaticClass());
  Avg->FunctionType()->SetPeriod(2);
  Avg->SetDataSource(A);

  const std::string Text = ComponentToText(Chart);
  EXPECT_NE(Text.find("DataSources = (\n"), std::string::npos) << Text;
  EXPECT_NE(Text.find("Identifier = 'sum of both'"), std::string::npos);
  EXPECT_NE(Text.find("Style = 40"), std::string::npos);  // bits 3 and 5

  TChart* Copy = ReadBackChart(Chart, Form);
  TChartSeries *A2 = Named(*Copy, A->Name()), *B2 = Named(*Copy, B->Name());
  TChartSeries *Sum2 = Named(*Copy, Sum->Name()), *Avg2 = Named(*Copy, Avg->Name());
  ASSERT_TRUE(A2 && B2 && Sum2 && Avg2);
  EXPECT_EQ(Sum2->DataSources(), (std::vector<TComponent*>{A2, B2}));
  EXPECT_EQ(Sum2->PendingSourceNames(), nullptr);
  EXPECT_EQ(Sum2->Identifier(), "sum of both");
  EXPECT_EQ(Sum2->Style(), (TChartSeriesStyle{ssNoClone, ssNoDataSource}));
  ASSERT_NE(dynamic_cast<TAddVexFunction*>(Sum2->FunctionType()), nullptr);
  EXPECT_EQ(Sum2->FunctionType()->ParentSeries(), Sum2);
  EXPECT_EQ(Avg2->DataSources(), (std::vector<TComponent*>{A2}));
  EXPECT_EQ(Avg2->FunctionType()->Period(), 2);
  // The points of the sources live elsewhere (chart files); once they come, the dependents follow.
  for (int I = 0; I < 4; ++I) {
    A2->AddXY(I, I * 10);
    B2->AddXY(I, 1);
  }
  A2->RefreshDependents();
  EXPECT_EQ(Column(Sum2->YValues()), (std::vector<double>{1, 11, 21, 31}));
  EXPECT_EQ(Column(Avg2->YValues()), (std::vector<double>{5, 25}));
}

TEST(SeriesStreaming, NamesThatFindNothingAreSkipped) {
  TComponent Form(nullptr);
  std::vector<std::string> Errors;
  TChart* Chart = ReadText(R"(object Chart1: TChart
  object A: TLineSeries
  end
  object D: TLineSeries
    DataSources = (
      'Missing'
      'A'
      '')
  end
end
)",
                           Form, &Errors);
  EXPECT_TRUE(Errors.empty());
  TChartSeries* A = Named(*Chart, "A");
  EXPECT_EQ(Named(*Chart, "D")->DataSources(), (std::vector<TComponent*>{A}));
  EXPECT_EQ(A->DependentSeries().size(), 1u);
}

// A loop of two and one of three: the link that would close each loop is dropped and reported.
TEST(SeriesStreaming, LoopsFormedByNamesAreRefusedWithAClearError) {
  const std::string TwoLoop = R"(object Chart1: TChart
  object A: TLineSeries
    DataSources = (
      'B'
      'C')
  end
  object B: TLineSeries
    DataSources = (
      'A'
      'C')
  end
  object C: TLineSeries
  end
end
)";
  const std::string ThreeLoop = R"(object Chart1: TChart
  object A: TLineSeries
    DataSources = (
      'C'
      'D')
  end
  object B: TLineSeries
    DataSources = (
      'A'
      'D')
  end
  object C: TLineSeries
    DataSources = (
      'B'
      'D')
  end
  object D: TLineSeries
  end
end
)";
  for (const std::string* Text : {&TwoLoop, &ThreeLoop}) {
    TComponent Form(nullptr);
    std::vector<std::string> Errors;
    TChart* Chart = ReadText(*Text, Form, &Errors);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("Circular Series dependences are not allowed"), std::string::npos) << Errors[0];
    // No series reaches itself through its sources, and notifications end.
    for (TChartSeries* S : Chart->SeriesList())
      for (TComponent* C : S->DataSources())
        EXPECT_FALSE(S->DependsOn(static_cast<TChartSeries*>(C))) << S->Name();
    TChartSeries* A = Named(*Chart, "A");
    A->AddXY(1, 1);
    A->RefreshDependents();
    Named(*Chart, "C")->AddXY(1, 2);

    // Without a handler the read fails with that message and leaves nothing half-read.
    TMemoryStream Bytes(ObjectTextToBinary(*Text));
    TChart Target(nullptr);
    try {
      ReadComponent(Bytes, &Target);
      ADD_FAILURE() << "no error";
    } catch (const EReadError& E) {
      EXPECT_NE(std::string(E.what()).find("Circular Series dependences are not allowed"), std::string::npos);
    }
    EXPECT_EQ(Target.SeriesCount(), 0);
  }
}

// A single source in the published DataSource that loops with another series' is refused as the
// reference is resolved.
TEST(SeriesStreaming, ALoopThroughTheDataSourcePropertyIsRefusedToo) {
  TComponent Form(nullptr);
  std::vector<std::string> Errors;
  TChart* Chart = ReadText(R"(object Chart1: TChart
  object A: TLineSeries
    DataSource = B
  end
  object B: TLineSeries
    DataSource = A
  end
end
)",
                           Form, &Errors);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors[0].find("Circular Series dependences are not allowed"), std::string::npos);
  int Links = 0;
  for (TChartSeries* S : Chart->SeriesList()) Links += static_cast<int>(S->DataSources().size());
  EXPECT_EQ(Links, 1);
}

// A series type whose own published Style is an enumeration: the base's integer "Style" entry
// and the type's identifier are told apart by the kind of value.
enum TTestShapeStyle { tssRectangle, tssCircle };

}  // namespace

template <>
const TEnumInfo& EnumInfo<TTestShapeStyle>() {
  static const TEnumInfo Info("TTestShapeStyle", {"tssRectangle", "tssCircle"});
  return Info;
}

namespace {

class TStyledTestSeries : public TChartSeries {
  VEX_CLASS(TStyledTestSeries)
 public:
  using TChartSeries::TChartSeries;
  TTestShapeStyle ShapeStyle() const { return FShapeStyle; }
  void SetShapeStyle(TTestShapeStyle Value) { FShapeStyle = Value; }

 private:
  TTestShapeStyle FShapeStyle = tssRectangle;
};

}  // namespace

VEX_IMPLEMENT_CLASS(TStyledTestSeries, TChartSeries)

void TStyledTestSeries::PublishProperties(TPropertyBuilder<TStyledTestSeries>& P) {
  P.Enum("Style", &TStyledTestSeries::ShapeStyle, &TStyledTestSeries::SetShapeStyle, tssRectangle);
}

namespace {

TEST(SeriesStreaming, TheStyleEntryIsToldApartFromAPublishedStyleByKind) {
  RegisterClass(TStyledTestSeries::StaticClass());
  TChart Chart(nullptr);
  auto* S = new TStyledTestSeries(nullptr);
  S->SetName("Shape1");
  S->SetParentChart(&Chart);
  S->SetShapeStyle(tssCircle);
  S->SetStyle({ssTemplate, ssNoTypeChange});
  TComponent Form(nullptr);
  TChart* Copy = ReadBackChart(Chart, Form);
  auto* S2 = dynamic_cast<TStyledTestSeries*>(Named(*Copy, "Shape1"));
  ASSERT_NE(S2, nullptr);
  EXPECT_EQ(S2->ShapeStyle(), tssCircle);
  EXPECT_EQ(S2->Style(), (TChartSeriesStyle{ssTemplate, ssNoTypeChange}));
  // Bits beyond the six flags are ignored.
  std::vector<std::string> Errors;
  TChart* Read = ReadText(R"(object Chart1: TChart
  object S: TLineSeries
    Style = 255
  end
end
)",
                          Form, &Errors);
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(Named(*Read, "S")->Style().Bits(), 0x3Fu);
  UnRegisterClass(TStyledTestSeries::StaticClass());
}

}  // namespace
}  // namespace vex
