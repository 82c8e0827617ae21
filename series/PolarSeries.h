// The polar series base: points given by an angle (degrees, counter-clockwise from the 3 o'clock
// direction before the rotation) and a radius, drawn inside a circle with value circles, spokes at
// every angle step and a label at each step. The wind rose and the clock derive from it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "LineSeries.h"
#include "PieSeries.h"

namespace vex {

// The radius scale of one drawing: radius Minimum lies at the centre, Maximum on the rim, and a
// value circle is drawn every Step. Automatic, it runs from 0 (or the smallest radius when one is
// negative) to the largest radius rounded up to a whole step; a limit that is set on the series'
// vertical axis (SetMinMax, or its automatic minimum or maximum turned off) is used as it stands.
struct VEX4C_EXPORT TPolarRadiusScale {
  double Minimum = 0;
  double Maximum = 1;
  double Step = 0.2;
};

// Points given by an angle (degrees) and a radius, drawn in a circle with value circles, spokes
// and labels; the base of the wind rose and the clock.
class VEX4C_EXPORT TCustomPolarSeries : public TCircledSeries {
  VEX_CLASS(TCustomPolarSeries)
 public:
  explicit TCustomPolarSeries(TComponent* AOwner);
  ~TCustomPolarSeries() override;

  // Steps finer than this (in degrees) draw neither spokes nor circle labels.
  static constexpr double MinAngleIncrement = 0.5;
  // An explicit radius step that would give more value circles than this is replaced by the
  // automatic one.
  static constexpr int MaxValueCircles = 100;

  // ---- properties ----
  // Degrees between spokes and between circle labels; 0, negative or not a number: none.
  double AngleIncrement() const { return FAngleIncrement; }
  void SetAngleIncrement(double Value);
  TChartValueList* AngleValues() const { return XValues(); }
  // Fill of the figure the points enclose: solid in the series colour at creation (a colour of its
  // own replaces that; bsClear: no fill).
  TChartBrush* Brush() const { return FBrush.get(); }
  void SetBrush(const TChartBrush& Value) { FBrush->Assign(&Value); }
  bool CircleLabels() const { return FCircleLabels; }
  void SetCircleLabels(bool Value);
  TFont* CircleLabelsFont() const { return FCircleLabelsFont.get(); }
  void SetCircleLabelsFont(const TFont& Value) { FCircleLabelsFont->Assign(&Value); }
  // Labels turned along the circle instead of upright.
  bool CircleLabelsRotated() const { return FCircleLabelsRotated; }
  void SetCircleLabelsRotated(bool Value);
  // The rim, the value circles and the spokes; grey at creation.
  TChartPen* CirclePen() const { return FCirclePen.get(); }
  void SetCirclePen(const TChartPen& Value) { FCirclePen->Assign(&Value); }
  // Joins the last point to the first.
  bool CloseCircle() const { return FCloseCircle; }
  void SetCloseCircle(bool Value);
  // The line between the points; as a line series' line it takes the points' colours.
  TChartPen* Pen() const { return FPen.get(); }
  void SetPen(const TChartPen& Value) { FPen->Assign(&Value); }
  TSeriesPointer* Pointer() const { return FPointer.get(); }
  void SetPointer(const TSeriesPointer& Value) { FPointer->Assign(&Value); }
  // Radius units between value circles; 0 (or anything not above 0): automatic.
  double RadiusIncrement() const { return FRadiusIncrement; }
  void SetRadiusIncrement(double Value);
  TChartValueList* RadiusValues() const { return YValues(); }

  // Adds the point (Angle in degrees, Value) and returns its index.
  int AddPolar(double Angle, double Value, const std::string& ALabel = "", TColor AColor = clDefaultColor);

  // The label drawn at Angle (degrees) of the angle steps: the angle and a degree sign.
  virtual std::string GetCircleLabel(double Angle) const;

  // ---- the geometry of the last drawing ----
  const TPolarRadiusScale& RadiusScale() const { return FScale; }
  // The screen point of (Angle in degrees, Radius) in the last drawing's circle.
  TPoint PolarToPos(double Angle, double Radius) const;

  // ---- overrides ----
  // The circle leaves room around it for the circle labels; the radius scale is fixed.
  void DoBeforeDrawValues() override;
  // Background, fill, value circles, spokes, the line, the pointers, the circle labels.
  void DrawAllValues() override;
  // One point's pointer.
  void DrawValue(int ValueIndex) override;
  int CalcXPos(int ValueIndex) const override;
  int CalcYPos(int ValueIndex) const override;
  // The point whose pointer (or exact position) is under (X, Y), or -1.
  int Clicked(int X, int Y) override;
  void DrawLegendShape(int ValueIndex, const TRect& R) override;
  // Points spread evenly round the circle, with radii in a random walk.
  void FillSampleValues(int NumValues) override;
  void Assign(const TPersistent* Source) override;

 protected:
  // The depth at which the dial and the line are drawn.
  int DialDepth() const { return DepthMiddle; }
  // The parts of a drawing, for series that draw a dial of their own.
  void DrawCircleBackground();
  void DrawRim();
  void DrawValueCircles();
  void DrawSpokes();
  void DrawCircleLabels();
  // The angles (degrees) of the steps, 0 first; none when the increment is too fine or not set.
  std::vector<double> AngleSteps() const;
  // The ellipse of radii (RX, RY) around the centre at depth Z, with the canvas' pen and brush.
  void DrawCircleAt(double RX, double RY, int Z);

 private:
  bool IsValidPoint(int ValueIndex) const;
  void CalcRadiusScale();
  double RadiusFraction(double Radius) const;
  void FillFigure();
  void DrawLines();
  // The widest and the tallest circle label, in the canvas' current font.
  void MeasureCircleLabels(int& Width, int& Height);

  double FAngleIncrement = 45;
  std::unique_ptr<TChartBrush> FBrush;
  bool FCircleLabels = false;
  std::unique_ptr<TFont> FCircleLabelsFont;
  bool FCircleLabelsRotated = false;
  std::unique_ptr<TChartPen> FCirclePen;
  bool FCloseCircle = true;
  std::unique_ptr<TChartPen> FPen;
  std::unique_ptr<TSeriesPointer> FPointer;
  double FRadiusIncrement = 0;
  TPolarRadiusScale FScale;
};

}  // namespace vex
