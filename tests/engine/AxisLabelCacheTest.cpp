// Axes keep their label texts and sizes from one drawing to the next. Whatever the labels depend
// on, changing it between two drawings must give the picture a chart gets that never saw the old
// setting: the kept texts and sizes must not survive the change.
#include <gtest/gtest.h>

#include "support/TestChart.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/AxisPanel.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

namespace vex {
namespace {

// The axes of a chart on a white background, drawn through the chart's off-screen buffer.
class TLabelChart : public test::TTestChart {
 public:
  using TTestChart::TTestChart;
  void DrawBackground(const TRect& R) override {
    Canvas()->Brush()->SetData({clWhite, bsSolid});
    Canvas()->FillRect(R);
  }
};

using TPicture = std::vector<TColor>;

// What the host's label events answer; the cases change it between drawings.
struct THost {
  int Generation = 0;
  std::vector<double> NextValues{10, 35, 60, 85};
};

struct TCase {
  const char* Name;
  std::function<void(TLabelChart&, THost&)> Setup;   // before the first drawing
  std::function<void(TLabelChart&, THost&)> Change;  // between drawings
  TSize Size{320, 220};                              // of the drawings after the change
};

class AxisLabelCache : public ::testing::Test {
 protected:
  static void Build(TLabelChart& Chart, THost& Host, const TCase& C) {
    Chart.SetView3D(false);
    Chart.SetBounds(0, 0, 320, 220);
    auto* S = new TChartSeries(nullptr);  // the chart frees it
    S->SetParentChart(&Chart);
    for (int I = 0; I <= 10; ++I) S->AddXY(I * 10, 100 + I * I * 7.5);
    Chart.LeftAxis()->Title()->SetCaption("Sales");
    if (C.Setup) C.Setup(Chart, Host);
  }
  // The layout of a drawing starts from the axis lengths of the one before: a few drawings let it
  // settle, so that two charts with different histories can be compared.
  static TPicture Draw(TLabelChart& Chart, TSize Size, int Times = 3) {
    TBitmap B(Size.cx, Size.cy);
    for (int I = 0; I < Times; ++I) Chart.Draw(B.Canvas(), {0, 0, Size.cx, Size.cy});
    B.Canvas()->Flush();
    TPicture P;
    P.reserve(static_cast<size_t>(Size.cx) * static_cast<size_t>(Size.cy));
    for (int Y = 0; Y < Size.cy; ++Y)
      for (int X = 0; X < Size.cx; ++X) P.push_back(B.Pixel(X, Y));
    return P;
  }
};

TEST_F(AxisLabelCache, EveryInputOfTheLabelsRenewsThem) {
  using TChart = TLabelChart;
  auto DateTimeX = [](TChart& Chart, double From, double To) {
    Chart.SeriesList().front()->XValues()->SetDateTime(true);
    Chart.BottomAxis()->SetMinMax(From, To);
  };
  const double Jan1 = EncodeDate(2024, 1, 1);
  const std::vector<TCase> Cases = {
      {"range", nullptr, [](TChart& Chart, THost&) { Chart.LeftAxis()->SetMinMax(-40, 260); }},
      {"data range", nullptr, [](TChart& Chart, THost&) { Chart.SeriesList().front()->AddXY(140, 2400); }},
      {"increment", nullptr, [](TChart& Chart, THost&) { Chart.LeftAxis()->SetIncrement(250); }},
      {"values format", nullptr,
       [](TChart& Chart, THost&) { Chart.LeftAxis()->SetAxisValuesFormat("0.00"); }},
      {"labels font size", nullptr,
       [](TChart& Chart, THost&) { Chart.LeftAxis()->LabelsFont()->SetSize(13); }},
      {"labels font name", nullptr,
       [](TChart& Chart, THost&) { Chart.BottomAxis()->LabelsFont()->SetName("Liberation Mono"); }},
      {"labels font style", nullptr,
       [](TChart& Chart, THost&) { Chart.LeftAxis()->LabelsFont()->SetStyle(TFontStyles{fsBold}); }},
      {"labels font colour", nullptr,
       [](TChart& Chart, THost&) { Chart.BottomAxis()->LabelsFont()->SetColor(clRed); }},
      {"title font", nullptr, [](TChart& Chart, THost&) { Chart.LeftAxis()->Title()->Font()->SetSize(15); }},
      {"title caption", nullptr,
       [](TChart& Chart, THost&) { Chart.LeftAxis()->Title()->SetCaption("Sales in thousands"); }},
      {"chart size", nullptr, nullptr, {420, 180}},
      {"labels angle", nullptr, [](TChart& Chart, THost&) { Chart.BottomAxis()->SetLabelsAngle(90); }},
      {"labels separation", nullptr,
       [](TChart& Chart, THost&) { Chart.LeftAxis()->SetLabelsSeparation(150); }},
      {"labels size", nullptr, [](TChart& Chart, THost&) { Chart.LeftAxis()->SetLabelsSize(45); }},
      {"label style", nullptr, [](TChart& Chart, THost&) { Chart.BottomAxis()->SetLabelStyle(talMark); }},
      {"labels hidden", nullptr, [](TChart& Chart, THost&) { Chart.LeftAxis()->SetLabels(false); }},
      {"labels on axis", nullptr, [](TChart& Chart, THost&) { Chart.LeftAxis()->SetLabelsOnAxis(false); }},
      {"round first label", [](TChart& Chart, THost&) { Chart.LeftAxis()->SetMinMax(3, 253); },
       [](TChart& Chart, THost&) { Chart.LeftAxis()->SetRoundFirstLabel(false); }},
      {"inverted", nullptr, [](TChart& Chart, THost&) { Chart.LeftAxis()->SetInverted(true); }},
      {"logarithmic", nullptr, [](TChart& Chart, THost&) { Chart.LeftAxis()->SetLogarithmic(true); }},
      {"date-time values", nullptr,
       [](TChart& Chart, THost&) { Chart.SeriesList().front()->XValues()->SetDateTime(true); }},
      {"date-time format", [&](TChart& Chart, THost&) { DateTimeX(Chart, Jan1, Jan1 + 182); },
       [](TChart& Chart, THost&) { Chart.BottomAxis()->SetDateTimeFormat("mmm yy"); }},
      {"date range picks the default format",
       [&](TChart& Chart, THost&) { DateTimeX(Chart, Jan1, Jan1 + 0.9); },
       [&](TChart& Chart, THost&) { Chart.BottomAxis()->SetMinMax(Jan1, Jan1 + 8); }},
      {"short date format", [&](TChart& Chart, THost&) { DateTimeX(Chart, Jan1, Jan1 + 182); },
       [](TChart&, THost&) { FormatSettings().ShortDateFormat = "yyyy-mm-dd"; }},
      {"multi-line labels", [](TChart& Chart, THost&) { Chart.BottomAxis()->SetAxisValuesFormat("0 'kg'"); },
       [](TChart& Chart, THost&) { Chart.BottomAxis()->SetLabelsMultiLine(true); }},
      {"decimal separator", [](TChart& Chart, THost&) { Chart.LeftAxis()->SetAxisValuesFormat("0.0"); },
       [](TChart&, THost&) { FormatSettings().DecimalSeparator = ","; }},
      {"thousands separator", [](TChart& Chart, THost&) { Chart.LeftAxis()->SetMinMax(0, 25000); },
       [](TChart&, THost&) { FormatSettings().ThousandSeparator = "."; }},
      {"label handler answers anew",
       [](TChart& Chart, THost& Host) {
         Chart.OnGetAxisLabel = [&Host](TChartAxis*, TChartSeries*, int, std::string& Text) {
           Text += "/" + std::to_string(Host.Generation);
         };
       },
       [](TChart&, THost& Host) { ++Host.Generation; }},
      {"label handler set", nullptr,
       [](TChart& Chart, THost&) {
         Chart.OnGetAxisLabel = [](TChartAxis*, TChartSeries*, int, std::string& Text) {
           Text = "<" + Text + ">";
         };
       }},
      {"next-label handler answers anew",
       [](TChart& Chart, THost& Host) {
         Chart.OnGetNextAxisLabel = [&Chart, &Host](TChartAxis* A, int I, double& V, bool& Stop) {
           Stop = A != Chart.BottomAxis() || I >= static_cast<int>(Host.NextValues.size());
           if (!Stop) V = Host.NextValues[static_cast<size_t>(I)];
         };
       },
       [](TChart&, THost& Host) {
         Host.NextValues = {5, 50, 95};
       }},
  };
  const TSize Start{320, 220};

  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Every case starts from the process' own notation and leaves it so.
    TFormatSettingsOverride Notation;
    THost KeptHost, FreshHost;
    TLabelChart Kept(nullptr), Fresh(nullptr);
    Build(Kept, KeptHost, C);
    TPicture Before = Draw(Kept, Start);
    if (C.Change) C.Change(Kept, KeptHost);
    TPicture After = Draw(Kept, C.Size);

    Build(Fresh, FreshHost, C);
    if (C.Change) C.Change(Fresh, FreshHost);
    EXPECT_TRUE(After == Draw(Fresh, C.Size)) << "the labels differ from a chart drawn afresh";
    // Each change shows, so a picture drawn from stale texts or sizes would be caught.
    EXPECT_FALSE(After == Before) << "the change does not show in the picture";
  }
}

// Drawings on other canvases than the off-screen buffer measure on their own device: a chart
// drawn on screen before prints, exports and direct drawings the same as one that never was, and
// its screen picture stays as it was.
TEST_F(AxisLabelCache, OtherCanvasesMeasureTheirOwnTexts) {
  const TSize Size{320, 220};
  const TRect Bounds{0, 0, Size.cx, Size.cy};
  // Texts and where they stand on a recording canvas whose characters are 5 pixels wide: far from
  // what the buffer's font measures.
  auto Recorded = [&](TLabelChart& Chart) {
    TRecordingCanvas Rec(Size.cx, Size.cy);
    Rec.SetFixedFontMetrics(true);
    Chart.SetUseBuffer(false);
    for (int I = 0; I < 3; ++I) {
      Rec.Clear();
      Chart.Draw(&Rec, Bounds);
    }
    Chart.SetUseBuffer(true);
    std::vector<std::pair<std::string, TPoint>> Texts;
    for (const TCanvasRecord* T : Rec.RecordsOf(rkTextOut)) Texts.emplace_back(T->Text, T->At);
    return Texts;
  };
  auto Scaled = [](TLabelChart& Chart) {
    std::unique_ptr<TBitmap> B;
    for (int I = 0; I < 3; ++I) B = Chart.CreateChartBitmap(2.0);
    TPicture P;
    for (int Y = 0; Y < B->Height(); ++Y)
      for (int X = 0; X < B->Width(); ++X) P.push_back(B->Pixel(X, Y));
    return P;
  };
  THost Host;
  TLabelChart Shown(nullptr), Recorder(nullptr), Exporter(nullptr);
  for (TLabelChart* C : {&Shown, &Recorder, &Exporter}) Build(*C, Host, {"", nullptr, nullptr});
  const TPicture OnScreen = Draw(Shown, Size);
  const auto Texts = Recorded(Shown);
  ASSERT_FALSE(Texts.empty());
  EXPECT_EQ(Texts, Recorded(Recorder));
  EXPECT_TRUE(Scaled(Shown) == Scaled(Exporter));
  EXPECT_TRUE(Draw(Shown, Size) == OnScreen);
}

}  // namespace
}  // namespace vex
