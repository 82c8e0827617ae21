// What the tests of the Gantt, arrow, bubble, shape and polar series share: a chart drawn into a
// bitmap through a spy canvas that also writes down arrows, rounded rectangles and text, and axes
// fixed to known pixel ranges.
#pragma once

#include <gtest/gtest.h>

#include "support/SpyCanvas3D.h"

#include <memory>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "platform/graphics/Bitmap.h"

namespace vex::test {

struct TSpyText {
  TPoint At;
  int Z = 0;
  std::string Text;
  int Angle = 0;  // degrees; 0 for upright text
  TColor FontColor = clBlack;
};

class TMoreSpyCanvas : public TSpyCanvas3D {
 public:
  std::vector<TSpyText> Texts;

  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) override {
    if (Recording) Record("RoundRect", {X1, Y1, X2, Y2, X3, Y3});
    TSpyCanvas3D::RoundRect(X1, Y1, X2, Y2, X3, Y3);
  }
  void Text3D(int X, int Y, int Z, const std::string& Text) override {
    if (Recording) Texts.push_back({{X, Y}, Z, Text, 0, Font()->Color()});
    TSpyCanvas3D::Text3D(X, Y, Z, Text);
  }
  void RotatedText3D(int X, int Y, int Z, const std::string& Text, int Angle) override {
    if (Recording) Texts.push_back({{X, Y}, Z, Text, Angle, Font()->Color()});
    TSpyCanvas3D::RotatedText3D(X, Y, Z, Text, Angle);
  }
  std::vector<std::string> TextsDrawn() const {
    std::vector<std::string> R;
    for (const TSpyText& T : Texts) R.push_back(T.Text);
    return R;
  }

 private:
  void Record(const char* Op, std::vector<int> Args) {
    TSpyCall Call{Op, std::move(Args), {}, clBlack, true, clWhite, bsSolid};
    Call.PenColor = Pen()->Color();
    Call.PenVisible = Pen()->Style() != psClear;
    Call.BrushColor = Brush()->Color();
    Call.BrushStyle = Brush()->Style();
    Calls.push_back(std::move(Call));
  }
};

// A 2D chart of 400 x 300 pixels without legend, titles or buffer, whose series it frees.
class MoreSeriesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Chart.SetView3D(false);
    Chart.SetUseBuffer(false);
    Chart.Legend()->SetVisible(false);
    Chart.Title()->SetText({});
    Chart.SetCanvas(std::make_unique<TMoreSpyCanvas>());
  }
  TMoreSpyCanvas& Spy() { return *static_cast<TMoreSpyCanvas*>(Chart.Canvas()); }

  template <class T>
  T* Add() {
    auto* S = new T(nullptr);
    Owned.emplace_back(S);
    S->SetParentChart(&Chart);
    return S;
  }
  void FixAxes(double X0, double X1, double Y0, double Y1) {
    Chart.BottomAxis()->SetMinMax(X0, X1);
    Chart.LeftAxis()->SetMinMax(Y0, Y1);
  }
  // Draws the chart; the spy keeps only what the series drew.
  void Draw() {
    Chart.OnBeforeDrawSeries = [this](TObject*) {
      Spy().Reset();
      Spy().Texts.clear();
    };
    Chart.OnAfterDraw = [this](TObject*) { Spy().Recording = false; };
    Spy().Recording = true;
    Chart.Draw(Bitmap.Canvas(), {0, 0, 400, 300});
    Spy().Recording = true;
  }
  std::vector<TSpyCall> Calls(const char* Op) const {
    return static_cast<TSpyCanvas3D*>(Chart.Canvas())->Of(Op);
  }

  TChart Chart{nullptr};
  TBitmap Bitmap{400, 300};
  std::vector<std::unique_ptr<TChartSeries>> Owned;
};

}  // namespace vex::test
