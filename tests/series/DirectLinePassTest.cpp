// The direct drawing pass of the line series and the fast line, checked against the
// point-by-point drawing of the same series (a class of its own, which never gets the pass): the
// same pixels on a bitmap, whose canvas thins pixel columns, and the same device calls on a canvas
// that records them, over data sets that exercise the pass' cases (null points and values that are
// not numbers, scrolled and zoomed ranges, inverted and logarithmic axes, clustered and equal X,
// values far outside the chart, colours of single points, pens, stairs). Then which drawings take
// the pass, and the events around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordingCanvas.h"
#include "series/DirectLinePass.h"
#include "series/FastLineSeries.h"
#include "series/LineSeries.h"
#include "support/SpyCanvas3D.h"

namespace vex {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kWidth = 500, kHeight = 300;

// The same series, drawn point by point: a class of its own is never given the direct pass.
class TPointByPointLine : public TLineSeries {
 public:
  using TLineSeries::TLineSeries;
};
class TPointByPointFastLine : public TFastLineSeries {
 public:
  using TFastLineSeries::TFastLineSeries;
};

uint32_t Hash(int I) {
  uint32_t H = static_cast<uint32_t>(I) * 2654435761u;
  return H ^ (H >> 15);
}
double Noise(int I, int Count) {
  return 500 + 400 * std::sin(I * 20.0 / Count) + (Hash(I) % 1000) * 0.08 - 40;
}

// Count points: X = I unless X says otherwise, Y from the generator; a point for which Null holds
// is added as a null point. Chart and Series adjust the chart and the series afterwards; data sets
// without Series options are drawn by the fast line too.
struct TDataSet {
  const char* Name;
  int Count;
  double (*Y)(int I, int Count);
  double (*X)(int I) = nullptr;
  bool (*Null)(int I) = nullptr;
  void (*Chart)(TChart& C) = nullptr;
  void (*Series)(TLineSeries& S) = nullptr;
};

void FixAxes(TChart& C, double X0, double X1, double Y0, double Y1) {
  C.BottomAxis()->SetMinMax(X0, X1);
  C.LeftAxis()->SetMinMax(Y0, Y1);
}

// A column of points whose lowest value comes twice, in the middle and as the last point before a
// gap: the device draws that row only for the first, a segment's start. Index 4096 is the last of
// the pass' first block (the line series' and the fast line's passes start at the second point).
double LowTwiceBeforeAGap(int I, int Count) {
  if (I == 100) return -300;  // so that the low row lies inside the chart
  if (I == 4094 || I == 4096) return 0;
  if (I == 4097) return kNaN;
  return 200 + Noise(I, Count) / 2;
}

const TDataSet kDataSets[] = {
    {"dense noise", 60000, Noise},
    {"sparse", 60, Noise},
    {"a few points to a column", 3000, Noise},
    {"null points", 40000, Noise, nullptr, [](int I) { return Hash(I) % 97 == 0; }},
    {"runs of null points", 40000, Noise, nullptr, [](int I) { return (I / 700) % 5 == 2; }},
    {"values that are not numbers", 40000,
     [](int I, int Count) { return Hash(I) % 89 == 0 ? kNaN : Noise(I, Count); }},
    {"not a number where a dense column ends", 20000, LowTwiceBeforeAGap},
    {"null point where a dense column ends", 20000,
     [](int I, int Count) { return I == 4097 ? 0.0 : LowTwiceBeforeAGap(I, Count); }, nullptr,
     [](int I) { return I == 4097; }},
    {"null points first, second and last", 30000, Noise, nullptr,
     [](int I) { return I == 0 || I == 1 || I == 29999 || I == 29997; }},
    {"plateaus and spikes", 40000,
     [](int I, int) { return Hash(I / 500) % 3 == 0 ? (Hash(I) % 50 == 0 ? 1000.0 : 300.0) : 600.0; }},
    {"zoomed in", 50000, Noise, nullptr, nullptr, [](TChart& C) { FixAxes(C, 20000, 23000, 450, 700); }},
    {"scrolled to a null point", 50000, Noise, nullptr, [](int I) { return I == 19999 || I == 20000; },
     [](TChart& C) { FixAxes(C, 20000, 23000, 450, 700); }},
    {"inverted axes", 50000, Noise, nullptr, nullptr,
     [](TChart& C) {
       C.BottomAxis()->SetInverted(true);
       C.LeftAxis()->SetInverted(true);
     }},
    {"inverted and scrolled", 50000, Noise, nullptr, nullptr,
     [](TChart& C) {
       C.BottomAxis()->SetInverted(true);
       FixAxes(C, 1000, 30000, 200, 800);
     }},
    {"logarithmic", 50000, Noise, nullptr, nullptr, [](TChart& C) { C.LeftAxis()->SetLogarithmic(true); }},
    // Values that are not positive all go to the axis' first pixel, out of the order of values
    // below the axis' minimum: a column's extreme values are not its extreme pixels.
    {"logarithmic through zero", 40000,
     [](int I, int Count) { return I % 50 == 7   ? 0.0
                                   : I % 37 == 5 ? 0.9
                                                 : Noise(I, Count); }, nullptr,
     nullptr,
     [](TChart& C) {
       C.LeftAxis()->SetLogarithmic(true);
       C.SetClipPoints(false);
     }},
    {"logarithmic X through zero", 20000, Noise,
     [](int I) { return I < 10   ? 0.0
                        : I < 13 ? 0.9
                                 : std::exp((I - 13) * 6.9 / 20000); }, nullptr,
     [](TChart& C) {
       // Unordered values are all drawn: the values below the axis' minimum too.
       C.GetSeries(0)->XValues()->SetOrder(loNone);
       C.BottomAxis()->SetLogarithmic(true);
       C.SetClipPoints(false);
     }},
    {"far outside the chart", 20000, [](int I, int Count) { return I % 1000 == 0 ? 1e12 : Noise(I, Count); },
     nullptr, nullptr, [](TChart& C) { C.LeftAxis()->SetMinMax(0, 1000); }},
    {"far outside, every few points", 20000,
     [](int I, int Count) { return Hash(I) % 7 == 0 ? -1e9 * (1 + I % 3) : Noise(I, Count); }, nullptr,
     nullptr, [](TChart& C) { C.LeftAxis()->SetMinMax(0, 1000); }},
    // Groups of 50 points a pixel column each, whose last lies far outside.
    {"far outside, last of each column", 20000,
     [](int I, int Count) { return I % 50 == 49 ? (I % 100 == 49 ? 1e12 : -1e12) : Noise(I, Count); },
     [](int I) { return I / 50 + (I % 50) * 0.001; }, nullptr,
     [](TChart& C) { C.LeftAxis()->SetMinMax(0, 1000); }},
    {"huge values", 20000,
     [](int I, int) { return (Hash(I) % 3 == 0 ? -1.0 : 1.0) * 1e300 * (Hash(I) % 10); }},
    {"ending on a peak inside", 50000,
     [](int I, int Count) { return I == Count - 1 || I == Count - 3 ? 1000.0 : Noise(I, Count); }, nullptr,
     nullptr, [](TChart& C) { FixAxes(C, -2500, 52500, -200, 1200); }},
    {"uneven X", 50000, Noise, [](int I) { return I + (Hash(I) % 1000) * 0.0009; }},
    {"clustered X", 50000, Noise, [](int I) { return (I / 5000) * 9000.0 + (I % 5000) * 0.3; }},
    {"equal X", 50000, Noise, [](int I) { return static_cast<double>(I / 400); }},
    {"X out of order", 30000, Noise, [](int I) { return I % 997 == 300 ? I + 3000.0 : I; }},
    {"multiplied values", 40000, Noise, nullptr, nullptr, nullptr,
     [](TLineSeries& S) {
       S.YValues()->SetMultiplier(-2.5);
       S.XValues()->SetMultiplier(0.5);
     }},
    {"colours of single points", 40000, Noise, nullptr, [](int I) { return I % 503 == 0; }, nullptr,
     [](TLineSeries& S) {
       for (int I = 11; I < S.Count(); I += 211) S.SetValueColor(I, clBlue);
     }},
    {"runs of colours", 40000, Noise, nullptr, nullptr, nullptr,
     [](TLineSeries& S) {
       for (int I = 0; I < S.Count(); ++I)
         if ((I / 3000) % 2 == 1) S.SetValueColor(I, (I / 6000) % 2 ? clBlue : clGreen);
     }},
    {"a colour for every point", 3000, Noise, nullptr, [](int I) { return I % 101 == 0; }, nullptr,
     [](TLineSeries& S) { S.SetColorEachPoint(true); }},
    {"dotted pen", 30000, Noise, nullptr, nullptr, nullptr,
     [](TLineSeries& S) { S.LinePen()->SetStyle(psDot); }},
    {"xor pen", 30000, Noise, nullptr, nullptr, nullptr, [](TLineSeries& S) { S.LinePen()->SetMode(pmXor); }},
    {"wide pen", 5000, Noise, nullptr, nullptr, nullptr, [](TLineSeries& S) { S.LinePen()->SetWidth(3); }},
};

const TLineSteps kSteps[] = {lsStraight, lsStairs, lsInvertedStairs};
const char* const kStepNames[] = {"", ", stairs", ", inverted stairs"};

template <class T>
T* Fill(TChart& Chart, const TDataSet& D) {
  Chart.SetBounds(0, 0, kWidth, kHeight);
  Chart.SetView3D(false);
  Chart.Legend()->SetVisible(false);
  auto* S = new T(nullptr);  // the chart frees it
  S->SetParentChart(&Chart);
  S->SetSeriesColor(clRed);
  for (int I = 0; I < D.Count; ++I) {
    const double X = D.X ? D.X(I) : I, Y = D.Y(I, D.Count);
    if (D.Null && D.Null(I))
      S->AddNullXY(X, Y);
    else
      S->AddXY(X, Y);
  }
  if (D.Chart) D.Chart(Chart);
  return S;
}

template <class T>
T* FillLine(TChart& Chart, const TDataSet& D, TLineSteps Steps) {
  T* S = Fill<T>(Chart, D);
  S->SetStairs(Steps != lsStraight);
  S->SetInvertedStairs(Steps == lsInvertedStairs);
  if (D.Series) D.Series(*S);
  return S;
}

// The number of pixels in which the two charts' pictures differ, and the first of them.
std::string PictureDifference(TChart& A, TChart& B) {
  TBitmap PA(kWidth, kHeight), PB(kWidth, kHeight);
  A.Draw(PA.Canvas(), {0, 0, kWidth, kHeight});
  B.Draw(PB.Canvas(), {0, 0, kWidth, kHeight});
  int Differences = 0, FirstX = -1, FirstY = -1;
  for (int Y = 0; Y < kHeight; ++Y)
    for (int X = 0; X < kWidth; ++X)
      if (PA.Pixel(X, Y) != PB.Pixel(X, Y) && Differences++ == 0) {
        FirstX = X;
        FirstY = Y;
      }
  if (Differences == 0) return {};
  return std::to_string(Differences) + " pixels, the first at " + std::to_string(FirstX) + "," +
         std::to_string(FirstY);
}

// The first record in which the two charts' drawings differ (empty when none does); Lines counts
// the polylines drawn in Colour.
std::string RecordDifference(TChart& A, TChart& B, TColor Colour, size_t& Lines) {
  TRecordingCanvas RA(kWidth, kHeight), RB(kWidth, kHeight);
  RA.SetFixedFontMetrics(true);
  RB.SetFixedFontMetrics(true);
  A.SetUseBuffer(false);
  B.SetUseBuffer(false);
  A.Draw(&RA, {0, 0, kWidth, kHeight});
  B.Draw(&RB, {0, 0, kWidth, kHeight});
  const std::vector<TCanvasRecord>&X = RA.Records(), &Y = RB.Records();
  Lines = 0;
  for (size_t I = 0; I < std::min(X.size(), Y.size()); ++I) {
    const TCanvasRecord &P = X[I], &Q = Y[I];
    if (P.Kind != Q.Kind || P.Points != Q.Points || P.Rect != Q.Rect || !(P.Pen == Q.Pen) ||
        !(P.Brush == Q.Brush) || P.Text != Q.Text || !(P.Clip == Q.Clip))
      return "record " + std::to_string(I);
    Lines += P.Kind == rkPolyline && P.Pen.Color == Colour;
  }
  if (X.size() != Y.size()) return std::to_string(X.size()) + " records against " + std::to_string(Y.size());
  return {};
}

TEST(LineSeriesDirectPass, DrawsWhatThePointByPointPassDraws) {
  for (const TDataSet& D : kDataSets)
    for (int K = 0; K < 3; ++K) {
      SCOPED_TRACE(std::string(D.Name) + kStepNames[K]);
      TChart Direct(nullptr), General(nullptr);
      FillLine<TLineSeries>(Direct, D, kSteps[K]);
      FillLine<TPointByPointLine>(General, D, kSteps[K]);
      const long Before = DirectLinePasses();
      EXPECT_EQ(PictureDifference(Direct, General), "");
      EXPECT_EQ(DirectLinePasses(), Before + 1);
    }
}

TEST(LineSeriesDirectPass, RecordsWhatThePointByPointPassRecords) {
  for (const TDataSet& D : kDataSets)
    for (int K = 0; K < 3; ++K) {
      SCOPED_TRACE(std::string(D.Name) + kStepNames[K]);
      TChart Direct(nullptr), General(nullptr);
      FillLine<TLineSeries>(Direct, D, kSteps[K]);
      FillLine<TPointByPointLine>(General, D, kSteps[K]);
      size_t Lines = 0;
      EXPECT_EQ(RecordDifference(Direct, General, clRed, Lines), "");
      EXPECT_GT(Lines, 10u);
    }
}

TEST(FastLineDirectPassDataSets, DrawAndRecordWhatThePointByPointPassDoes) {
  for (const TDataSet& D : kDataSets) {
    if (D.Series) continue;
    SCOPED_TRACE(D.Name);
    TChart Direct(nullptr), General(nullptr);
    Fill<TFastLineSeries>(Direct, D);
    Fill<TPointByPointFastLine>(General, D);
    EXPECT_EQ(PictureDifference(Direct, General), "");
    size_t Lines = 0;
    EXPECT_EQ(RecordDifference(Direct, General, clRed, Lines), "");
    EXPECT_GT(Lines, 10u);
  }
}

// ---- smooth lines under a mapping ----

// The pixels in which two pictures of one size differ at all, and by more than a faint shade.
struct TShadeDifference {
  int Any = 0, Visible = 0;
};
TShadeDifference ShadeDifference(const TBitmap& A, const TBitmap& B) {
  TShadeDifference D;
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X) {
      const auto P = static_cast<uint32_t>(A.Pixel(X, Y)), Q = static_cast<uint32_t>(B.Pixel(X, Y));
      if (P == Q) continue;
      ++D.Any;
      D.Visible += std::max({std::abs(GetRValue(P) - GetRValue(Q)), std::abs(GetGValue(P) - GetGValue(Q)),
                             std::abs(GetBValue(P) - GetBValue(Q))}) > 64;
    }
  return D;
}

// Antialiased charts drawn onto a bitmap of twice the pixels, as high-density exports draw them:
// the device thins smooth lines under the mapping too, so the pass gives it a dense line's pixel
// columns by their ends and extremes, and the picture looks as the point-by-point drawing's does.
TEST(DirectPassAntialiased, ScaledPicturesLookAsDrawnPointByPoint) {
  const std::set<std::string> Chosen = {
      "dense noise",    "null points",     "values that are not numbers",
      "inverted axes",  "logarithmic",     "far outside, last of each column",
      "X out of order", "runs of colours", "wide pen"};
  for (const TDataSet& D : kDataSets) {
    if (!Chosen.count(D.Name)) continue;
    for (bool Fast : {false, true}) {
      if (Fast && D.Series) continue;
      SCOPED_TRACE(std::string(D.Name) + (Fast ? ", fast line" : ", line series"));
      TChart Direct(nullptr), General(nullptr);
      if (Fast) {
        Fill<TFastLineSeries>(Direct, D);
        Fill<TPointByPointFastLine>(General, D);
      } else {
        FillLine<TLineSeries>(Direct, D, lsStraight);
        FillLine<TPointByPointLine>(General, D, lsStraight);
      }
      Direct.Canvas()->SetAntialias(true);
      General.Canvas()->SetAntialias(true);
      const long Before = DirectLinePasses();
      const std::unique_ptr<TBitmap> A = Direct.CreateChartBitmap(2), B = General.CreateChartBitmap(2);
      EXPECT_EQ(DirectLinePasses(), Before + 1);
      const TShadeDifference Diff = ShadeDifference(*A, *B);
      const int Pixels = A->Width() * A->Height();
      // A few edge pixels at most: a wide smooth line goes to the device in short overlapping
      // pieces, which begin elsewhere along a thinned line, and blend twice where they overlap.
      EXPECT_LT(Diff.Any, Pixels / 1000) << Diff.Any << " of " << Pixels;
      EXPECT_LT(Diff.Visible, Pixels / 2000) << Diff.Visible << " of " << Pixels;
    }
  }
}

// ---- which drawings take the pass ----

class LineDirectPass : public ::testing::Test {
 protected:
  void SetUp() override {
    Chart.SetBounds(0, 0, kWidth, kHeight);
    Chart.SetView3D(false);
    Chart.Legend()->SetVisible(false);
    Series = Add<TLineSeries>();
  }
  template <class T>
  T* Add() {
    auto* S = new T(nullptr);  // the chart frees it
    S->SetParentChart(&Chart);
    S->SetSeriesColor(clRed);
    for (int I = 0; I < 200; ++I) S->AddXY(I, Noise(I, 200));
    return S;
  }
  // Whether a drawing of the chart took the direct pass.
  bool Direct() {
    const long Before = DirectLinePasses();
    Chart.Draw(Bitmap.Canvas(), {0, 0, kWidth, kHeight});
    return DirectLinePasses() > Before;
  }

  TChart Chart{nullptr};
  TLineSeries* Series = nullptr;
  TBitmap Bitmap{kWidth, kHeight};
};

TEST_F(LineDirectPass, IsTakenOnlyWhereTheDrawingIsAPlainLineIn2D) {
  struct TCase {
    const char* Name;
    void (*Change)(TChart& C, TLineSeries& S);
    bool Direct;
  };
  const TCase Cases[] = {
      {"plain", [](TChart&, TLineSeries&) {}, true},
      {"stairs", [](TChart&, TLineSeries& S) { S.SetStairs(true); }, true},
      {"colours of points", [](TChart&, TLineSeries& S) { S.SetValueColor(5, clBlue); }, true},
      {"a null point", [](TChart&, TLineSeries& S) { S.AddNullXY(300, 1); }, true},
      {"dotted pen", [](TChart&, TLineSeries& S) { S.LinePen()->SetStyle(psDot); }, true},
      {"visible pointer", [](TChart&, TLineSeries& S) { S.Pointer()->SetVisible(true); }, false},
      {"hidden line pen", [](TChart&, TLineSeries& S) { S.LinePen()->SetVisible(false); }, false},
      {"3D", [](TChart& C, TLineSeries&) { C.SetView3D(true); }, false},
      {"area", [](TChart&, TLineSeries& S) { S.SetDrawArea(true); }, false},
      {"series colour clNone", [](TChart&, TLineSeries& S) { S.SetSeriesColor(clNone); }, false},
      {"a chart canvas of another class",
       [](TChart& C, TLineSeries&) { C.SetCanvas(std::make_unique<test::TSpyCanvas3D>()); }, false},
      {"two points", [](TChart&, TLineSeries& S) { S.Clear(), S.AddXY(0, 1), S.AddXY(1, 2); }, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TChart Fresh(nullptr);
    Fresh.SetBounds(0, 0, kWidth, kHeight);
    Fresh.SetView3D(false);
    auto* S = new TLineSeries(nullptr);
    S->SetParentChart(&Fresh);
    for (int I = 0; I < 200; ++I) S->AddXY(I, Noise(I, 200));
    C.Change(Fresh, *S);
    const long Before = DirectLinePasses();
    Fresh.Draw(Bitmap.Canvas(), {0, 0, kWidth, kHeight});
    EXPECT_EQ(DirectLinePasses() > Before, C.Direct);
  }
  EXPECT_TRUE(Direct());
  auto* Derived = Add<TPointByPointLine>();
  Series->SetActive(false);
  EXPECT_FALSE(Direct()) << "a class derived from the line series";
  Derived->SetActive(false);
  Series->SetActive(true);
  EXPECT_TRUE(Direct());
}

// The events around the drawing of the values still bracket it; a pointer style handler is asked
// for every marker, which takes the point-by-point pass, and never while the pointer is hidden.
TEST_F(LineDirectPass, TheDrawingEventsFireAsBefore) {
  TRecordingCanvas Recorder(kWidth, kHeight);
  Chart.SetUseBuffer(false);
  std::vector<std::string> Events;
  size_t LinesAtStart = 0, LinesAtEnd = 0;
  auto LinesSoFar = [&] {
    size_t N = 0;
    for (const TCanvasRecord& R : Recorder.Records()) N += R.Kind == rkPolyline && R.Pen.Color == clRed;
    return N;
  };
  Series->BeforeDrawValues = [&](TObject*) {
    Events.push_back("before");
    LinesAtStart = LinesSoFar();
  };
  Series->AfterDrawValues = [&](TObject*) {
    Events.push_back("after");
    LinesAtEnd = LinesSoFar();
  };
  int StylesAsked = 0;
  Series->OnGetPointerStyle = [&](TChartSeries*, int) {
    ++StylesAsked;
    return psCircle;
  };
  const long Before = DirectLinePasses();
  Chart.Draw(&Recorder, {0, 0, kWidth, kHeight});
  EXPECT_EQ(DirectLinePasses(), Before + 1);
  EXPECT_EQ(Events, (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(LinesAtStart, 0u);
  EXPECT_GT(LinesAtEnd, 100u);
  EXPECT_EQ(LinesAtEnd, LinesSoFar());
  EXPECT_EQ(StylesAsked, 0);

  Series->Pointer()->SetVisible(true);
  Events.clear();
  Recorder.Clear();
  Chart.Draw(&Recorder, {0, 0, kWidth, kHeight});
  EXPECT_EQ(DirectLinePasses(), Before + 1);
  EXPECT_EQ(Events, (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(StylesAsked, Series->LastVisibleIndex - Series->FirstVisibleIndex + 1);
}

}  // namespace
}  // namespace vex
