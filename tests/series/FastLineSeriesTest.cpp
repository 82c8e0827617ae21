// The fast line series: its pen and colour, the line it draws in 2D and 3D (one line call per point
// that leaves its pixel, scrolled data entering from outside, gaps at values that are not
// numbers), segments drawn on their own with AutoRepaint off, clicks, legend, marks, streaming,
// and the direct drawing pass checked against the point-by-point one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "platform/classes/ObjectText.h"
#include "platform/classes/Properties.h"
#include "platform/classes/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordingCanvas.h"
#include "series/FastLineSeries.h"
#include "support/SpyCanvas3D.h"

namespace vex {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr TColor kLineColor = clGreen;

// The same series, drawn point by point: a class of its own is never given the direct pass.
class TPointByPointFastLine : public TFastLineSeries {
 public:
  using TFastLineSeries::TFastLineSeries;
};

class FastLine : public ::testing::Test {
 protected:
  void SetUp() override {
    Chart.SetBounds(0, 0, 400, 250);
    Chart.SetView3D(false);
    Chart.Legend()->SetVisible(false);
    Series = AddSeries();
  }
  TFastLineSeries* AddSeries(TColor Color = kLineColor) {
    auto* S = new TFastLineSeries(nullptr);  // the chart frees it
    S->SetParentChart(&Chart);
    S->SetSeriesColor(Color);
    return S;
  }
  test::TSpyCanvas3D& Spy() {
    if (!FSpy) {
      Chart.SetCanvas(std::make_unique<test::TSpyCanvas3D>());
      FSpy = static_cast<test::TSpyCanvas3D*>(Chart.Canvas());
    }
    return *FSpy;
  }
  void Draw() {
    Spy().Reset();
    Chart.Draw(Bitmap.Canvas(), {0, 0, 400, 250});
  }
  // The line calls made with the series' pen, as "Op x y ..." texts.
  std::vector<std::string> LineCalls(TColor Color = kLineColor) {
    std::vector<std::string> Out;
    for (const test::TSpyCall& C : Spy().Calls) {
      static const std::vector<std::string> Ops{"MoveTo",   "LineTo",   "Line",
                                                "MoveTo3D", "LineTo3D", "LineAtDepth"};
      if (C.PenColor != Color || std::find(Ops.begin(), Ops.end(), C.Op) == Ops.end()) continue;
      std::string S = C.Op;
      for (int A : C.Args) S += " " + std::to_string(A);
      Out.push_back(S);
    }
    return Out;
  }
  std::string At(const char* Op, int Index, const TFastLineSeries* S = nullptr) {
    S = S ? S : Series;
    return std::string(Op) + " " + std::to_string(S->CalcXPos(Index)) + " " +
           std::to_string(S->CalcYPos(Index));
  }
  std::string At3D(const char* Op, int Index) {
    return At(Op, Index) + " " + std::to_string(Series->DepthMiddle);
  }

  TChart Chart{nullptr};
  TFastLineSeries* Series = nullptr;
  TBitmap Bitmap{400, 250};

 private:
  test::TSpyCanvas3D* FSpy = nullptr;
};

// ---- the series itself ----

TEST_F(FastLine, StartsAsALineSeriesDoesAndIsCreatedByName) {
  EXPECT_TRUE(Series->KeepPointBeyondEdge);
  EXPECT_FALSE(Series->FunctionResultAsPoint);
  EXPECT_TRUE(Series->AutoRepaint());
  EXPECT_EQ(Series->GetEditorClass(), "TFastLineSeriesEditor");
  const TClassInfo* Class = GetClass("TFastLineSeries");
  ASSERT_NE(Class, nullptr);
  std::unique_ptr<TComponent> Made(Class->CreateComponent(nullptr));
  EXPECT_NE(dynamic_cast<TFastLineSeries*>(Made.get()), nullptr);
}

TEST_F(FastLine, PublishesItsPropertiesAndStreamsThem) {
  std::vector<std::string> Names;
  for (const TPropInfo& P : TFastLineSeries::StaticClass().OwnProperties()) Names.push_back(P.Name);
  EXPECT_EQ(Names, (std::vector<std::string>{"AutoRepaint", "HorizAxis", "LinePen", "SeriesColor", "VertAxis",
                                             "XValues", "YValues"}));
  TFastLineSeries S(nullptr);
  S.SetName("Line1");
  // The series colour is always written; everything else only when it differs from its default.
  std::string Text = ComponentToText(S);
  EXPECT_NE(Text.find("SeriesColor = "), std::string::npos) << Text;
  for (const char* Absent : {"AutoRepaint", "HorizAxis", "VertAxis", "LinePen"})
    EXPECT_EQ(Text.find(Absent), std::string::npos) << Absent << " in " << Text;

  S.SetAutoRepaint(false);
  S.SetHorizAxis(aTopAxis);
  S.SetVertAxis(aRightAxis);
  S.LinePen()->SetWidth(3);
  S.SetSeriesColor(clNavy);
  TMemoryStream Stream(ObjectTextToBinary(ComponentToText(S)));
  TFastLineSeries Read(nullptr);
  ReadComponent(Stream, &Read);
  EXPECT_FALSE(Read.AutoRepaint());
  EXPECT_EQ(Read.HorizAxis(), aTopAxis);
  EXPECT_EQ(Read.VertAxis(), aRightAxis);
  EXPECT_EQ(Read.LinePen()->Width(), 3);
  EXPECT_EQ(Read.SeriesColor(), clNavy);
  EXPECT_EQ(Read.LinePen()->Color(), clNavy);
}

TEST_F(FastLine, LinePenAndSeriesColourStayEqual) {
  Series->SetSeriesColor(clRed);
  EXPECT_EQ(Series->LinePen()->Color(), clRed);
  TChartPen Pen;
  Pen.SetColor(clBlue);
  Pen.SetWidth(2);
  Series->SetLinePen(Pen);
  EXPECT_EQ(Series->SeriesColor(), clBlue);
  EXPECT_EQ(Series->LinePen()->Width(), 2);
  // The pen is copied, not taken over.
  Pen.SetColor(clYellow);
  EXPECT_EQ(Series->LinePen()->Color(), clBlue);
  // A pen of the series' colour changes only the pen.
  Pen.SetColor(clBlue);
  Pen.SetWidth(4);
  Series->SetLinePen(Pen);
  EXPECT_EQ(Series->LinePen()->Width(), 4);
  EXPECT_EQ(Series->SeriesColor(), clBlue);
}

TEST_F(FastLine, AssignCopiesTheLinePenAndAutoRepaint) {
  TFastLineSeries Source(nullptr);
  Source.LinePen()->SetWidth(5);
  Source.LinePen()->SetStyle(psDash);
  Source.SetAutoRepaint(false);
  Source.AddXY(1, 2);
  Source.AddXY(2, 3);
  TFastLineSeries Copy(nullptr);
  Copy.Assign(&Source);
  EXPECT_EQ(Copy.Count(), 2);  // the base copies the points
  EXPECT_EQ(Copy.LinePen()->Width(), 5);
  EXPECT_EQ(Copy.LinePen()->Style(), psDash);
  EXPECT_FALSE(Copy.AutoRepaint());
  TChartPen NotASeries;
  EXPECT_THROW(Copy.Assign(&NotASeries), EConvertError);
}

// ---- the line ----

TEST_F(FastLine, DrawsOneLinePerPointWithTheLinePenAndNoFill) {
  for (double Y : {10, 40, 25, 60, 30}) Series->Add(Y);
  Draw();
  EXPECT_EQ(LineCalls(), (std::vector<std::string>{At("MoveTo", 0), At("LineTo", 1), At("LineTo", 2),
                                                   At("LineTo", 3), At("LineTo", 4)}));
  for (const test::TSpyCall& C : Spy().Calls)
    if (C.PenColor == kLineColor && C.Op == "LineTo") {
      EXPECT_EQ(C.BrushStyle, bsClear);
    }
}

TEST_F(FastLine, PointsOnThePixelOfTheLastOneDrawnAreSkipped) {
  // Points 1 and 2 lie on the pixel of point 0, point 4 on that of point 3: three lines, not five.
  Series->XValues()->SetOrder(loNone);
  const double Xs[] = {0, 1e-9, 2e-9, 5, 5 + 1e-9, 10};
  for (double X : Xs) Series->AddXY(X, X < 4 ? 10 : 20);
  Draw();
  ASSERT_EQ(Series->CalcXPos(0), Series->CalcXPos(2));
  EXPECT_EQ(LineCalls(), (std::vector<std::string>{At("MoveTo", 0), At("LineTo", 3), At("LineTo", 5)}));
}

TEST_F(FastLine, ScrolledDataEntersFromThePointBeforeTheFirstVisibleOne) {
  for (int I = 0; I < 10; ++I) Series->AddXY(I, I % 3 * 10);
  Chart.BottomAxis()->SetMinMax(2.5, 6.5);
  Draw();
  ASSERT_EQ(Series->FirstVisibleIndex, 3);
  ASSERT_EQ(Series->LastVisibleIndex, 7);  // the point beyond the far edge is drawn to
  std::string Entry = "Line " + std::to_string(Series->CalcXPos(2)) + " " +
                      std::to_string(Series->CalcYPos(2)) + " " + std::to_string(Series->CalcXPos(3)) + " " +
                      std::to_string(Series->CalcYPos(3));
  EXPECT_EQ(LineCalls(), (std::vector<std::string>{Entry, At("LineTo", 4), At("LineTo", 5), At("LineTo", 6),
                                                   At("LineTo", 7)}));
}

TEST_F(FastLine, In3DTheLineLiesFlatAtTheMiddleDepth) {
  Chart.SetView3D(true);
  for (int I = 0; I < 6; ++I) Series->AddXY(I, I * I);
  Draw();
  ASSERT_GT(Series->DepthMiddle, 0);
  EXPECT_EQ(LineCalls(),
            (std::vector<std::string>{At3D("MoveTo3D", 0), At3D("LineTo3D", 1), At3D("LineTo3D", 2),
                                      At3D("LineTo3D", 3), At3D("LineTo3D", 4), At3D("LineTo3D", 5)}));
  Chart.BottomAxis()->SetMinMax(1.5, 3.5);
  Draw();
  std::string Entry = "LineAtDepth " + std::to_string(Series->CalcXPos(1)) + " " +
                      std::to_string(Series->CalcYPos(1)) + " " + std::to_string(Series->CalcXPos(2)) + " " +
                      std::to_string(Series->CalcYPos(2)) + " " + std::to_string(Series->DepthMiddle);
  EXPECT_EQ(LineCalls(), (std::vector<std::string>{Entry, At3D("LineTo3D", 3), At3D("LineTo3D", 4)}));
}

TEST_F(FastLine, AValueThatIsNotANumberBreaksTheLine) {
  // Drawn to it, the point would send the line to the axis' edge and back.
  const double Ys[] = {10, 20, kNaN, 40, 50};
  for (double Y : Ys) Series->Add(Y);
  Draw();
  EXPECT_EQ(LineCalls(),
            (std::vector<std::string>{At("MoveTo", 0), At("LineTo", 1), At("MoveTo", 3), At("LineTo", 4)}));
  // Nor can the gap be clicked.
  TPoint A{Series->CalcXPos(1), Series->CalcYPos(1)}, B{Series->CalcXPos(3), Series->CalcYPos(3)};
  EXPECT_EQ(Series->Clicked((A.X + B.X) / 2, (A.Y + B.Y) / 2), -1);
}

TEST_F(FastLine, SeriesSharingADepthSlotEachContinueTheirOwnLine) {
  // Without Z order every series shares one slot, and the chart draws them value by value in turn.
  Chart.SetView3D(true);
  Chart.UseZOrder = false;
  TFastLineSeries* Other = AddSeries(clMaroon);
  for (int I = 0; I < 5; ++I) {
    Series->AddXY(I, 10 + I);
    Other->AddXY(I, 50 - 3 * I);
  }
  Draw();
  for (TFastLineSeries* S : {Series, Other}) {
    std::vector<std::string> Calls = LineCalls(S->SeriesColor());
    ASSERT_EQ(Calls.size(), 9u) << S->SeriesColor();
    auto At3DOf = [&](const char* Op, int I) { return At(Op, I, S) + " " + std::to_string(S->DepthMiddle); };
    EXPECT_EQ(Calls[0], At3DOf("MoveTo3D", 0));
    for (int I = 1; I < 5; ++I) {
      EXPECT_EQ(Calls[static_cast<size_t>(2 * I - 1)], At3DOf("MoveTo3D", I - 1));
      EXPECT_EQ(Calls[static_cast<size_t>(2 * I)], At3DOf("LineTo3D", I));
    }
  }
}

// ---- AutoRepaint off ----

class FastLineAdding : public FastLine {
 protected:
  void SetUp() override {
    FastLine::SetUp();
    Spy();
    for (int I = 0; I < 10; ++I) Series->AddXY(I, 100 + I);
    // Drawn for the control, the chart would repaint from its buffer until something invalidates it.
    Chart.Draw(Chart.ControlCanvas(), Chart.ClientRect());
    Series->SetAutoRepaint(false);
    Spy().Reset();
  }
  bool Invalidated() { return Chart.Canvas()->Dirty; }
};

TEST_F(FastLineAdding, EachPointDrawsItsSegmentAndTheChartIsNotRepainted) {
  ASSERT_FALSE(Invalidated());
  const double MaxX = Chart.BottomAxis()->MaxValue;
  for (int I = 10; I < 1010; ++I) {
    Series->AddXY(I, 100 + I % 37);
    std::vector<std::string> Calls = LineCalls();
    ASSERT_EQ(Calls, (std::vector<std::string>{At("MoveTo", I - 1), At("LineTo", I)})) << "point " << I;
    Spy().Reset();
  }
  EXPECT_FALSE(Invalidated());
  // The axes keep their range (the new points run off the chart) until the next drawing.
  EXPECT_EQ(Chart.BottomAxis()->MaxValue, MaxX);
  Draw();
  EXPECT_EQ(Chart.BottomAxis()->MaxValue, 1009);
  // A point on the pixel of the last one drawn draws nothing.
  Spy().Reset();
  Series->AddXY(1009 + 1e-9, 100 + 1009 % 37);
  EXPECT_EQ(LineCalls(), (std::vector<std::string>{At("MoveTo", 1009)}));
}

TEST_F(FastLineAdding, TheSegmentIsDrawnOnTheControlsPicture) {
  // Axes with room for the new points, fixed by a drawing for the control.
  Chart.BottomAxis()->SetMinMax(0, 20);
  Chart.LeftAxis()->SetMinMax(90, 130);
  Chart.Draw(Chart.ControlCanvas(), Chart.ClientRect());
  // The pixels of the line between the last point and the new one, on the control's picture.
  auto LinePixels = [&](TPoint A, TPoint B) {
    int N = 0;
    for (int X = std::min(A.X, B.X) + 1; X < std::max(A.X, B.X); ++X)
      for (int Y = std::min(A.Y, B.Y); Y <= std::max(A.Y, B.Y); ++Y)
        N += Chart.Surface()->Pixel(X, Y) == kLineColor;
    return N;
  };
  TPoint A{Series->CalcXPos(9), Series->CalcYPos(9)};
  TPoint B{Chart.BottomAxis()->CalcPosValue(15), Chart.LeftAxis()->CalcPosValue(125)};
  ASSERT_EQ(LinePixels(A, B), 0);
  Series->AddXY(15, 125);
  ASSERT_EQ((TPoint{Series->CalcXPos(10), Series->CalcYPos(10)}), B);
  EXPECT_GE(LinePixels(A, B), std::max(B.X - A.X, A.Y - B.Y) - 1);
}

TEST_F(FastLineAdding, EveryPointIsReportedButDrawnOnlyWhenItCanBe) {
  int Reported = 0;
  Series->OnAfterAdd = [&](TChartSeries*, int) { ++Reported; };
  auto* Copy = new TFastLineSeries(nullptr);
  Copy->SetParentChart(&Chart);
  Copy->SetDataSource(Series);
  ASSERT_EQ(Copy->Count(), 10);

  Series->AddXY(10, 5);
  EXPECT_EQ(Reported, 1);
  EXPECT_EQ(Copy->Count(), 11);
  EXPECT_EQ(LineCalls().size(), 2u);

  // Hidden, or being read from a stream: told, not drawn.
  Spy().Reset();
  Series->SetActive(false);
  Series->AddXY(11, 5);
  Series->SetActive(true);
  Series->SetComponentStateFlag(csLoading, true);
  Series->AddXY(12, 5);
  Series->SetComponentStateFlag(csLoading, false);
  EXPECT_EQ(Reported, 3);
  EXPECT_EQ(Copy->Count(), 13);
  EXPECT_TRUE(LineCalls().empty());

  // Outside a chart there is nothing to draw on.
  TFastLineSeries Alone(nullptr);
  Alone.SetAutoRepaint(false);
  int AloneReported = 0;
  Alone.OnAfterAdd = [&](TChartSeries*, int) { ++AloneReported; };
  Alone.AddXY(1, 1);
  Alone.AddXY(2, 2);
  EXPECT_EQ(AloneReported, 2);
}

TEST_F(FastLineAdding, APointWithoutAPositionLeavesAGap) {
  Series->AddXY(10, kNaN);
  EXPECT_EQ(LineCalls(), (std::vector<std::string>{At("MoveTo", 9)}));
  Spy().Reset();
  Series->AddXY(11, 105);
  EXPECT_EQ(LineCalls(), (std::vector<std::string>{At("MoveTo", 11)}));
}

TEST_F(FastLineAdding, ASeriesClassOfItsOwnDrawsTheSameSegments) {
  auto* Own = new TPointByPointFastLine(nullptr);
  Own->SetParentChart(&Chart);
  Own->SetSeriesColor(clMaroon);
  for (int I = 0; I < 10; ++I) Own->AddXY(I, 100 + I);
  Chart.Draw(Chart.ControlCanvas(), Chart.ClientRect());
  Own->SetAutoRepaint(false);
  const double Ys[] = {101, kNaN, 103, 103, 150, 90};
  for (int I = 0; I < 6; ++I) {
    Spy().Reset();
    Series->AddXY(10 + I, Ys[I]);
    std::vector<std::string> Mine = LineCalls();
    Spy().Reset();
    Own->AddXY(10 + I, Ys[I]);
    EXPECT_EQ(LineCalls(clMaroon), Mine) << "point " << I;
  }
}

// ---- clicks, legend and marks ----

TEST_F(FastLine, ClicksFindAPointOrTheSegmentThatPassesUnderTheMouse) {
  EXPECT_EQ(Series->Clicked(10, 10), -1);  // never drawn
  for (double Y : {10, 40, 20}) Series->Add(Y);
  Draw();
  TPoint P0{Series->CalcXPos(0), Series->CalcYPos(0)}, P1{Series->CalcXPos(1), Series->CalcYPos(1)};
  TPoint P2{Series->CalcXPos(2), Series->CalcYPos(2)};
  struct TCase {
    TPoint At;
    int Expected;
  };
  const TCase Cases[] = {
      {P1, 1},
      {P2, 2},
      {{(P0.X + P1.X) / 2, (P0.Y + P1.Y) / 2}, 0},  // on the first segment
      {{(P1.X + P2.X) / 2, (P1.Y + P2.Y) / 2}, 1},
      {{P1.X, P1.Y + 30}, -1},
      {{P2.X + 20, P2.Y}, -1},  // beyond the last point
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(Series->Clicked(C.At.X, C.At.Y), C.Expected) << C.At.X << "," << C.At.Y;
  Series->Clear();
  EXPECT_EQ(Series->Clicked(P1.X, P1.Y), -1);
}

TEST_F(FastLine, TheLegendSymbolIsALineAcrossTheMiddle) {
  Series->Add(1);
  Draw();
  Spy().Reset();
  Series->DrawLegendShape(0, {10, 20, 40, 31});
  ASSERT_EQ(Spy().Calls.size(), 1u);
  const test::TSpyCall& C = Spy().Calls[0];
  EXPECT_EQ(C.Op, "HorizLine2D");
  EXPECT_EQ(C.Args, (std::vector<int>{10, 40, 25}));
  EXPECT_EQ(C.PenColor, kLineColor);
}

TEST_F(FastLine, MarksStandAboveTheirPointOnAVerticalArrow) {
  Series->Add(10);
  Draw();
  Series->Marks()->SetArrowLength(12);
  TSeriesMarkPosition Position;
  Position.ArrowStart = Position.ArrowEnd = {50, 60};
  Position.BoxTopLeft = {40, 45};
  Position.Width = 20;
  Position.Height = 16;
  Spy().Reset();
  Series->DrawMark(0, "10", Position);
  std::vector<std::string> Drawn;
  for (const test::TSpyCall& C : Spy().Calls) {
    std::string S = C.Op;
    for (int A : C.Args) S += " " + std::to_string(A);
    Drawn.push_back(S);
  }
  // The arrow from the point up to the box, and the box moved up by the arrow's length.
  EXPECT_EQ(Drawn, (std::vector<std::string>{"MoveTo 50 60", "LineTo 50 48", "Rectangle 40 33 60 49"}));
}

// ---- the direct pass ----

// Data for comparing the two passes: Count points from a generator, X = 0, 1, 2, ... unless the
// data set says otherwise.
struct TDataSet {
  const char* Name;
  int Count;
  double (*Y)(int I, int Count);
  void (*Options)(TChart& Chart, TFastLineSeries& S);
  double (*X)(int I) = nullptr;
};

uint32_t Hash(int I) {
  uint32_t H = static_cast<uint32_t>(I) * 2654435761u;
  return H ^ (H >> 15);
}
double Noise(int I, int Count) {
  return 500 + 400 * std::sin(I * 20.0 / Count) + (Hash(I) % 1000) * 0.08 - 40;
}
void NoOptions(TChart&, TFastLineSeries&) {}

const TDataSet kDataSets[] = {
    {"dense noise", 200000, Noise, NoOptions},
    {"sparse", 60, Noise, NoOptions},
    {"a few points to a column", 3000, Noise, NoOptions},
    {"gaps", 50000, [](int I, int Count) { return Hash(I) % 97 == 0 ? kNaN : Noise(I, Count); }, NoOptions},
    {"plateaus and spikes", 40000,
     [](int I, int) { return Hash(I / 500) % 3 == 0 ? (Hash(I) % 50 == 0 ? 1000.0 : 300.0) : 600.0; },
     NoOptions},
    {"zoomed in", 100000, Noise,
     [](TChart& C, TFastLineSeries&) {
       C.BottomAxis()->SetMinMax(20000, 23000);
       C.LeftAxis()->SetMinMax(450, 700);
     }},
    {"inverted axes", 100000, Noise,
     [](TChart& C, TFastLineSeries&) {
       C.BottomAxis()->SetInverted(true);
       C.LeftAxis()->SetInverted(true);
     }},
    {"logarithmic", 100000, Noise, [](TChart& C, TFastLineSeries&) { C.LeftAxis()->SetLogarithmic(true); }},
    {"multiplied values", 100000, Noise,
     [](TChart&, TFastLineSeries& S) { S.YValues()->SetMultiplier(-2.5); }},
    {"far outside the chart", 20000, [](int I, int Count) { return I % 1000 == 0 ? 1e12 : Noise(I, Count); },
     [](TChart& C, TFastLineSeries&) { C.LeftAxis()->SetMinMax(0, 1000); }},
    // The column the line ends in lies inside the chart, and the line comes back to the
    // column's extreme at its end: the column whose last row depends on every point of it.
    {"ending on a peak inside", 100000,
     [](int I, int Count) { return I == Count - 1 || I == Count - 3 ? 1000.0 : Noise(I, Count); },
     [](TChart& C, TFastLineSeries&) {
       C.BottomAxis()->SetMinMax(-5000, 105000);
       C.LeftAxis()->SetMinMax(-200, 1200);
     }},
    {"ending in a dip inside", 100000,
     [](int I, int Count) { return I == Count - 1 || I == Count - 3 ? 0.0 : Noise(I, Count); },
     [](TChart& C, TFastLineSeries&) {
       C.BottomAxis()->SetMinMax(-5000, 105000);
       C.LeftAxis()->SetMinMax(-200, 1200);
     }},
    {"uneven X", 100000, Noise, NoOptions, [](int I) { return I + (Hash(I) % 1000) * 0.0009; }},
    {"clustered X", 100000, Noise, NoOptions, [](int I) { return (I / 5000) * 9000.0 + (I % 5000) * 0.3; }},
    // Values written after they were added are not put back in order.
    {"X written out of order", 50000, Noise,
     [](TChart&, TFastLineSeries& S) {
       for (int I = 300; I < 50000; I += 997) S.XValues()->SetValue(I, I + 3000);
     }},
    {"xor pen", 50000, Noise, [](TChart&, TFastLineSeries& S) { S.LinePen()->SetMode(pmXor); }},
    {"dotted pen", 50000, Noise, [](TChart&, TFastLineSeries& S) { S.LinePen()->SetStyle(psDot); }},
};

template <class T>
T* Fill(TChart& Chart, const TDataSet& D, bool View3D) {
  Chart.SetBounds(0, 0, 500, 300);
  Chart.SetView3D(View3D);
  Chart.Legend()->SetVisible(false);
  auto* S = new T(nullptr);
  S->SetParentChart(&Chart);
  S->SetSeriesColor(clRed);
  for (int I = 0; I < D.Count; ++I) S->AddXY(D.X ? D.X(I) : I, D.Y(I, D.Count));
  D.Options(Chart, *S);
  return S;
}

TEST(FastLineDirectPass, DrawsWhatThePointByPointPassDraws) {
  for (const TDataSet& D : kDataSets)
    for (bool View3D : {false, true}) {
      SCOPED_TRACE(std::string(D.Name) + (View3D ? " in 3D" : " in 2D"));
      TChart Direct(nullptr), General(nullptr);
      Fill<TFastLineSeries>(Direct, D, View3D);
      Fill<TPointByPointFastLine>(General, D, View3D);
      TBitmap A(500, 300), B(500, 300);
      Direct.Draw(A.Canvas(), {0, 0, 500, 300});
      General.Draw(B.Canvas(), {0, 0, 500, 300});
      int Differences = 0, FirstX = -1, FirstY = -1;
      for (int Y = 0; Y < 300; ++Y)
        for (int X = 0; X < 500; ++X)
          if (A.Pixel(X, Y) != B.Pixel(X, Y) && Differences++ == 0) {
            FirstX = X;
            FirstY = Y;
          }
      EXPECT_EQ(Differences, 0) << "first at " << FirstX << "," << FirstY;
    }
}

// On a canvas that records, the direct pass makes the very calls of the point-by-point one.
TEST(FastLineDirectPass, RecordsWhatThePointByPointPassRecords) {
  for (const TDataSet& D : {kDataSets[2], kDataSets[3], kDataSets[5]}) {
    SCOPED_TRACE(D.Name);
    TChart Direct(nullptr), General(nullptr);
    Fill<TFastLineSeries>(Direct, D, false);
    Fill<TPointByPointFastLine>(General, D, false);
    TRecordingCanvas A(500, 300), B(500, 300);
    A.SetFixedFontMetrics(true);
    B.SetFixedFontMetrics(true);
    Direct.SetUseBuffer(false);
    General.SetUseBuffer(false);
    Direct.Draw(&A, {0, 0, 500, 300});
    General.Draw(&B, {0, 0, 500, 300});
    ASSERT_EQ(A.Records().size(), B.Records().size());
    size_t Lines = 0;
    for (size_t I = 0; I < A.Records().size(); ++I) {
      const TCanvasRecord &RA = A.Records()[I], &RB = B.Records()[I];
      ASSERT_EQ(RA.Kind, RB.Kind) << "record " << I;
      ASSERT_EQ(RA.Points, RB.Points) << "record " << I;
      ASSERT_EQ(RA.Pen, RB.Pen) << "record " << I;
      Lines += RA.Kind == rkPolyline && RA.Pen.Color == clRed;
    }
    EXPECT_GT(Lines, 100u);
  }
}

}  // namespace
}  // namespace vex
