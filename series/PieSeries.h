// Series drawn inside a circle instead of against axes: their base (TCircledSeries: the circle's
// rectangle, centre and radii, rotation, angle and screen point conversions, and the chart's axes
// and walls switched off while it is shown) and the pie series with exploded slices, a grouped
// "Other" slice, hatch patterns, marks around the circle and clicks by angle.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "../engine/Series.h"

namespace vex {

// A series drawn in a circle instead of against axes (pies, polar series): the circle's size and
// place, its rotation in degrees, and the chart's axes and walls hidden while it is shown.
class VEX4C_EXPORT TCircledSeries : public TChartSeries {
  VEX_CLASS(TCircledSeries)
 public:
  explicit TCircledSeries(TComponent* AOwner);
  ~TCircledSeries() override;

  // ---- properties ----
  // The background of the circle (behind hatches); clDefaultColor: the chart's back colour.
  TColor CircleBackColor() const { return FData.CircleBackColor; }
  void SetCircleBackColor(TColor Value);
  // A true circle on screen. Circled and the custom radii are shared: setting them on one series
  // sets them on every circled series of the chart whose class is this one's or an ancestor.
  bool Circled() const { return FData.Circled; }
  void SetCircled(bool Value);
  int CustomXRadius() const { return FData.CustomXRadius; }  // pixels; 0: from the plot rectangle
  void SetCustomXRadius(int Value);
  int CustomYRadius() const { return FData.CustomYRadius; }  // pixels; 0: from the plot rectangle
  void SetCustomYRadius(int Value);
  // Degrees, counter-clockwise; stored modulo 360. Raises PieException below 0.
  int RotationAngle() const { return FData.RotationAngle; }
  void SetRotationAngle(int Value);
  double RotationRadians() const { return FData.RotationRadians; }
  // Turns by Angle degrees; raises PieException outside 0 .. 360.
  void Rotate(int Angle);

  // ---- the circle of the last drawing, in pixels ----
  int XRadius = 0, YRadius = 0;
  int CircleWidth = 0, CircleHeight = 0;
  int CircleCentreX = 0, CircleCentreY = 0;
  TRect CircleBounds;

  // The screen point at Angle (radians, counter-clockwise from 3 o'clock, before the rotation) on
  // the ellipse of the given radii around the centre.
  void AngleToPos(double Angle, double AXRadius, double AYRadius, int& X, int& Y) const;
  TPoint AngleToPos(double Angle, double AXRadius, double AYRadius) const;
  // The angle of a screen point seen from the centre, the rotation taken off, in 0 .. 2 pi.
  double AngleOfPoint(int X, int Y) const;
  // The colour behind hatched slices: CircleBackColor, else the chart's back colour, else the
  // chart's colour.
  TColor CalcCircleBackColor() const;

  // ---- overrides ----
  void DoBeforeDrawValues() override;
  void SetActive(bool Value) override;
  void SetParentChart(TCustomAxisPanel* Value) override;
  bool AssociatedToAxis(const TCustomChartAxis* /*Axis*/) const override { return true; }
  bool UseAxis() const override { return false; }
  void PrepareLegendCanvas(int ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) override;
  // Switches the chart's axes, clipping, walls, frame, zoom and panning on or off, and turns its
  // 3D view to the one circles are drawn in.
  void SetParentProperties(bool EnableParentProps) override;
  void Assign(const TPersistent* Source) override;

 protected:
  // An odd width or height loses a pixel, neither is below 4; the centre follows.
  void AdjustCircleRect();
  // The radii (the custom ones where set) and the bounds they give around the centre.
  void CalcRadius();
  // Shrinks the longer side so that the circle is round on the device.
  void MakeRound();

 private:
  // Applies a shared setting to the chart's circled series whose class this one's derives from;
  // whether any of them changed.
  template <class F>
  bool ShareWithCircledSeries(F Apply);
  // Another active circled series of the chart keeps the axes hidden.
  bool OtherCircledSeriesShown() const;

  // The settings Assign copies, in one piece.
  struct TData {
    TColor CircleBackColor = clDefaultColor;
    bool Circled = false;
    int CustomXRadius = 0;  // pixels
    int CustomYRadius = 0;  // pixels
    int RotationAngle = 0;  // degrees
    double RotationRadians = 0;
  };
  TData FData;
};

// ---- pie ----------------------------------------------------------------------------------------

// The angles of one slice, in radians, counter-clockwise from 3 o'clock before the rotation.
struct VEX4C_EXPORT TPieAngle {
  double StartAngle = 0;
  double MiddleAngle = 0;
  double EndAngle = 0;
};

// One entry per point, computed by every drawing.
class VEX4C_EXPORT TPieAngles {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EListError outside 0 .. Count - 1.
  const TPieAngle& Angle(int Index) const;
  TPieAngle& Angle(int Index);
  void SetCount(int Value) { FItems.resize(static_cast<size_t>(std::max(0, Value))); }
  void Clear() { FItems.clear(); }

 private:
  std::vector<TPieAngle> FItems;
};

// The explode percent of each slice, by point index. Reading past the end gives 0; writing past
// the end extends the list with zeros. A change repaints the owning series.
class VEX4C_EXPORT TExplodedSlices {
 public:
  explicit TExplodedSlices(TChartSeries* AOwner) : FOwner(AOwner) {}
  int Count() const { return static_cast<int>(FItems.size()); }
  int Value(int Index) const;
  // Raises EListError for a negative index.
  void SetValue(int Index, int Percent);
  // As SetValue without the repaint (for the drawing itself); whether the percent changed.
  bool Store(int Index, int Percent);
  void Clear() { FItems.clear(); }
  // A point was deleted at, or inserted before, Index: the percents stay with their slices.
  void Delete(int Index);
  void InsertEmpty(int Index);

 private:
  TChartSeries* FOwner;
  std::vector<int> FItems;
};

enum TPieOtherStyle { poNone, poBelowPercent, poBelowValue };
VEX_DECLARE_ENUM(TPieOtherStyle)

class TPieSeries;

// Gathers the pie's small slices into one. Points under the threshold Value are hidden and a single
// slice captioned Text shows their sum; Value is a share of the total in percent with poBelowPercent
// and a plain value with poBelowValue.
class VEX4C_EXPORT TPieOtherSlice : public TPersistent {
  VEX_CLASS(TPieOtherSlice)
 public:
  explicit TPieOtherSlice(TPieSeries* AOwner = nullptr) : FOwner(AOwner) {}

  TPieOtherStyle Style() const { return FStyle; }
  void SetStyle(TPieOtherStyle Value);
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  double Value() const { return FValue; }
  void SetValue(double Value);

  // Style, Text and Value from another Other slice.
  void Assign(const TPersistent* Source) override;

 protected:
  TPersistent* GetOwner() const override;

 private:
  void Changed();

  TPieSeries* FOwner;
  TPieOtherStyle FStyle = poNone;
  std::string FText = "Other";
  double FValue = 0;
};

// A pie: one slice a point, sized by its value; slices can be exploded (moved out, in percent of
// the radius) and the small ones grouped into one "Other" slice. Round, flat or 3D.
class VEX4C_EXPORT TPieSeries : public TCircledSeries {
  VEX_CLASS(TPieSeries)
 public:
  // The X value of the Other slice, which the pie appends to its points before each drawing.
  static constexpr double OtherSliceX = 2147483647;
  // The X value of a point hidden inside the Other slice.
  static constexpr double GroupedX = -1;

  explicit TPieSeries(TComponent* AOwner);
  ~TPieSeries() override;

  // ---- properties ----
  bool Dark3D() const { return FDark3D; }
  void SetDark3D(bool Value);
  // How far the biggest slice is pulled away from the centre, in percent of the radius (0 = not at all).
  int ExplodeBiggest() const { return FExplodeBiggest; }
  void SetExplodeBiggest(int Value);
  TPieOtherSlice* OtherSlice() const { return FOtherSlice.get(); }
  void SetOtherSlice(const TPieOtherSlice& Value) { FOtherSlice->Assign(&Value); }
  TChartPen* PiePen() const { return FPiePen.get(); }
  void SetPiePen(const TChartPen& Value) { FPiePen->Assign(&Value); }
  TChartValueList* PieValues() const { return YValues(); }
  bool UsePatterns() const { return FUsePatterns; }
  void SetUsePatterns(bool Value);

  const TPieAngles& Angles() const { return FAngles; }
  TExplodedSlices& ExplodedSlices() { return FExplodedSlices; }
  const TExplodedSlices& ExplodedSlices() const { return FExplodedSlices; }
  // Hidden inside the Other slice.
  bool IsGrouped(int ValueIndex) const;

  // The geometry of one slice: a 2D pie from the previous slice's end, or a 3D slice.
  virtual void DrawPie(int ValueIndex);

  // ---- overrides ----
  void DoBeforeDrawChart() override;
  void DrawAllValues() override;
  void DrawValue(int ValueIndex) override;
  void DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition& Position) override;
  int Clicked(int X, int Y) override;
  void ClearLists() override;
  void Delete(int ValueIndex) override;
  void NotifyNewValue(TChartSeries* Sender, int ValueIndex) override;
  void NotifyNewValues(int First, int Count) override;
  int CountLegendItems() const override;
  int LegendToValueIndex(int LegendIndex) const override;
  // The pie does not widen the axes: it reports their current range.
  double MaxXValue() const override;
  double MinXValue() const override;
  double MaxYValue() const override;
  double MinYValue() const override;
  int NumSampleValues() const override { return 8; }
  void FillSampleValues(int NumValues) override;
  void PrepareForGallery(bool IsEnabled) override;
  void PrepareLegendCanvas(int ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) override;
  std::string GetEditorClass() const override { return "TPieSeriesEditor"; }
  void Assign(const TPersistent* Source) override;

 private:
  // Gives the largest value's slice the ExplodeBiggest percent (Quietly: without a repaint).
  void MarkBiggestSlice(bool Quietly);
  void CalcAngles();
  // The Other slice of the previous drawing goes, the points are renumbered, and the small ones
  // are grouped again, all without events, notifications or repaint requests.
  void RebuildOtherSlice();
  void AddOtherSliceQuietly(double Sum);
  void DeletePointQuietly(int ValueIndex);

  bool FDark3D = true;
  int FExplodeBiggest = 0;
  std::unique_ptr<TPieOtherSlice> FOtherSlice;
  std::unique_ptr<TChartPen> FPiePen;
  bool FUsePatterns = false;
  TPieAngles FAngles;
  TExplodedSlices FExplodedSlices{this};
  // Drawing state: where the next 2D slice starts, and whether any slice is moved out.
  TPoint FNextStart;
  bool FIsExploded = false;
};

}  // namespace vex
