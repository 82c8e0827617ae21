// The chart legend: a box beside the plot listing either the series or the points of one series,
// each with a coloured symbol. The legend claims its room first; the plot rectangle that remains is
// what axes and series share. It also tells which entry lies under a mouse position.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <vexplot/Vex4CExport.h>

#include "../canvas/ChartPen.h"
#include "../engine/AxisPanel.h"

namespace vex {

class TCustomChart;

enum TLegendStyle { lsAuto, lsSeries, lsValues, lsLastValues };
enum TLegendAlignment { laLeft, laRight, laTop, laBottom };
VEX_DECLARE_ENUM(TLegendStyle)
VEX_DECLARE_ENUM(TLegendAlignment)

using TOnGetLegendText = std::function<void(TCustomAxisPanel* Sender, TLegendStyle LegendStyle, int Index,
                                            std::string& LegendText)>;
using TOnGetLegendPos = std::function<void(TCustomChart* Sender, int Index, int& X, int& Y, int& XColor)>;
using TOnGetLegendRect = std::function<void(TCustomChart* Sender, TRect& Rect)>;

// The chart's legend: a box beside or above the plot listing the series (or the points of the
// first series), each row with a colour box and a text. Owned by its chart (TCustomChart::Legend).
class VEX4C_EXPORT TCustomChartLegend : public TChartFontObject {
  VEX_CLASS(TCustomChartLegend)
 public:
  explicit TCustomChartLegend(TCustomChart* AChart);
  ~TCustomChartLegend() override;

  TCustomChart* Chart() const { return FChart; }

  // ---- properties ----
  TLegendAlignment Alignment() const { return FData.Alignment; }
  // Puts the legend at the left, right (laRight, the default), top or bottom of the chart.
  void SetAlignment(TLegendAlignment Value);
  TChartBrush* Brush() const { return FBrush.get(); }
  void SetBrush(const TChartBrush& Value) { FBrush->Assign(&Value); }
  TColor Color() const { return FData.Color; }
  void SetColor(TColor Value);
  // Width of the colour boxes in percent of the text width. Raises LegendException outside 0 .. 100.
  int ColorWidth() const { return FData.ColorWidth; }
  void SetColorWidth(int Value);
  TChartHiddenPen* DividingLines() const { return FDividingLines.get(); }
  void SetDividingLines(const TChartHiddenPen& Value) { FDividingLines->Assign(&Value); }
  // Leading items skipped. Raises LegendException below 0.
  int FirstValue() const { return FData.FirstValue; }
  void SetFirstValue(int Value);
  TChartPen* Frame() const { return FFrame.get(); }
  void SetFrame(const TChartPen& Value) { FFrame->Assign(&Value); }
  // Pixels between a left or right legend and the plot; 0 means 3 % of the plot width.
  int HorizMargin() const { return FData.HorizMargin; }
  void SetHorizMargin(int Value);
  bool Inverted() const { return FData.Inverted; }
  void SetInverted(bool Value);
  TLegendStyle LegendStyle() const { return FData.LegendStyle; }
  void SetLegendStyle(TLegendStyle Value);
  int MaxNumRows() const { return FData.MaxNumRows; }
  void SetMaxNumRows(int Value);
  bool ResizeChart() const { return FData.ResizeChart; }
  void SetResizeChart(bool Value);
  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor Value);
  int ShadowSize() const { return FShadowSize; }  // pixels
  void SetShadowSize(int Value);
  TLegendTextStyle TextStyle() const { return FData.TextStyle; }
  void SetTextStyle(TLegendTextStyle Value);
  // Position along the side, in percent. Raises LegendException outside 0 .. 100.
  int TopPos() const { return FData.TopPos; }
  void SetTopPos(int Value);
  // Pixels between a top or bottom legend and the plot; 0 means 4 % of the plot height.
  int VertMargin() const { return FData.VertMargin; }
  void SetVertMargin(int Value);
  bool Visible() const { return FData.Visible; }
  // Shows or hides the legend; a hidden legend leaves its room to the plot.
  void SetVisible(bool Value);

  // ---- state of the last drawing ----
  TRect LegendRect;       // where the box was placed
  int ColorBoxWidth = 0;  // pixels
  TLegendStyle ResolvedLegendStyle = lsAuto;

  // ---- operations ----
  void Assign(const TPersistent* Source) override;
  bool IsVertical() const { return FData.Alignment == laLeft || FData.Alignment == laRight; }
  // lsAuto lists the values of a lone active series, the series otherwise.
  void ResolveLegendStyle();
  int ItemCount() const;
  std::string LegendItemText(int Index) const;
  // The text of a point as the legend shows it, on one line.
  std::string LegendValueText(const TChartSeries* Series, int ValueIndex) const;
  // The widest item text of N items from FirstValue (-1: all) in the canvas' current font, pixels.
  int MaxItemTextWidth(int N) const;
  // How many items of Size pixels fit from Start to the plot's bottom (vertical) or across the
  // plot's width (horizontal); never more than ItemCount.
  virtual int MaxItemsFit(int Start, int Size) const;
  // Places the box, draws it with its items and takes its room from the plot rectangle.
  virtual void Draw();
  // The row under (X, Y), or -1. Only the top half of a row answers.
  int ClickedItem(int X, int Y) const;

 private:
  TLegendStyle EffectiveStyle() const;
  void Repaint();
  void DrawBox();
  void DrawItem(int Cell, int Index, int X, int Columns, int TextWidth, int FontHeight);

  // The settings Assign copies, in one piece; the shadow and the dividing lines are left out of
  // a copy and stay beside it.
  struct TData {
    TLegendAlignment Alignment = laRight;
    TColor Color = clWhite;
    int ColorWidth = 12;  // percent of the text width
    int FirstValue = 0;
    int HorizMargin = 0;  // pixels
    bool Inverted = false;
    TLegendStyle LegendStyle = lsAuto;
    int MaxNumRows = 10;
    bool ResizeChart = true;
    TLegendTextStyle TextStyle = ltsLeftValue;
    int TopPos = 10;     // percent
    int VertMargin = 0;  // pixels
    bool Visible = true;
    friend bool operator==(const TData&, const TData&) = default;
  };

  TCustomChart* FChart;
  TData FData;
  std::unique_ptr<TChartBrush> FBrush;
  std::unique_ptr<TChartHiddenPen> FDividingLines;
  std::unique_ptr<TChartPen> FFrame;
  TColor FShadowColor = clBlack;
  int FShadowSize = 3;  // pixels
};

class VEX4C_EXPORT TChartLegend : public TCustomChartLegend {
  VEX_CLASS(TChartLegend)
 public:
  using TCustomChartLegend::TCustomChartLegend;
};

}  // namespace vex
