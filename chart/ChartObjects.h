// The parts of a finished chart besides its legend: the background gradient, the walls, the title
// and foot text blocks, and the picture that holds a background image.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "../canvas/ChartPen.h"
#include "../canvas/VexCanvas.h"
#include "../panel/VexPanel.h"

namespace vex {

class TCustomChart;

// A replaceable picture (any graphic: bitmap, metafile); owners repaint on its change.
class VEX4C_EXPORT TPicture : public TPersistent {
  VEX_CLASS(TPicture)
 public:
  TNotifyEvent OnChange;
  const TGraphic* Graphic() const { return FGraphic.get(); }
  // Takes a copy of Value (nullptr empties the picture).
  void SetGraphic(const TGraphic* Value);
  bool Empty() const { return !FGraphic || FGraphic->Empty(); }
  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }
  // Reads a bitmap file (BMP or PNG).
  void LoadFromFile(const std::string& FileName);
  void Assign(const TPersistent* Source) override;

 private:
  std::shared_ptr<TGraphic> FGraphic;
};

class VEX4C_EXPORT TChartGradient : public TPersistent {
  VEX_CLASS(TChartGradient)
 public:
  explicit TChartGradient(TCustomChart* AChart) : FChart(AChart) {}
  TGradientDirection Direction() const { return FData.Direction; }
  void SetDirection(TGradientDirection Value);
  TColor EndColor() const { return FData.EndColor; }
  void SetEndColor(TColor Value);
  TColor StartColor() const { return FData.StartColor; }
  void SetStartColor(TColor Value);
  bool Visible() const { return FData.Visible; }
  void SetVisible(bool Value);
  void Assign(const TPersistent* Source) override;

 private:
  void Repaint();
  // All four settings, which Assign copies together.
  struct TData {
    TGradientDirection Direction = gdTopBottom;
    TColor EndColor = clYellow;
    TColor StartColor = clWhite;
    bool Visible = false;
    friend bool operator==(const TData&, const TData&) = default;
  };
  TCustomChart* FChart;
  TData FData;
};

class VEX4C_EXPORT TChartWall : public TPersistent {
  VEX_CLASS(TChartWall)
 public:
  // The wall's colour starts at DefaultColor, which is then not stored.
  TChartWall(TCustomChart* AChart, TColor ADefaultColor);
  ~TChartWall() override;
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(const TBrush& Value) { FBrush->Assign(&Value); }
  TColor Color() const { return FData.Color; }
  void SetColor(TColor Value);
  TColor DefaultColor() const { return FDefaultColor; }
  TChartPen* Pen() const { return FPen.get(); }
  void SetPen(const TChartPen& Value) { FPen->Assign(&Value); }
  int Size() const { return FData.Size; }  // pixels of thickness
  void SetSize(int Value);
  void Assign(const TPersistent* Source) override;

 private:
  void Repaint();
  // The wall's own values, copied together by Assign with its brush and pen.
  struct TData {
    TColor Color = clDefaultColor;  // the constructor sets the wall's own default
    int Size = 0;                   // pixels
    friend bool operator==(const TData&, const TData&) = default;
  };
  TCustomChart* FChart;
  TData FData;
  TColor FDefaultColor;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TChartPen> FPen;
};

// A block of text lines above (title) or below (foot) the plot.
class VEX4C_EXPORT TChartTitle : public TChartFontObject {
  VEX_CLASS(TChartTitle)
 public:
  explicit TChartTitle(TCustomChart* AChart);
  ~TChartTitle() override;
  bool AdjustFrame() const { return FData.AdjustFrame; }
  void SetAdjustFrame(bool Value);
  TAlignment Alignment() const { return FData.Alignment; }
  void SetAlignment(TAlignment Value);
  TChartBrush* Brush() const { return FBrush.get(); }
  void SetBrush(const TChartBrush& Value) { FBrush->Assign(&Value); }
  TChartHiddenPen* Frame() const { return FFrame.get(); }
  void SetFrame(const TChartHiddenPen& Value) { FFrame->Assign(&Value); }
  const std::vector<std::string>& Text() const { return FData.Text; }
  void SetText(const std::vector<std::string>& Value);
  // The lines joined with line breaks, as the property is streamed.
  std::string TextString() const;
  void SetTextString(const std::string& Value);
  bool Visible() const { return FData.Visible; }
  void SetVisible(bool Value);
  // The colour and style the font is compared with to decide whether it is stored.
  TColor DefaultFontColor = clBlue;
  TFontStyles DefaultFontStyle;
  bool TitleFontIsCustom() const;
  // Where the block was last drawn.
  TRect TitleRect;
  // Visible, and (X, Y) lies where the block was last drawn.
  bool IsClicked(int X, int Y) const { return FData.Visible && TitleRect.Contains({X, Y}); }
  void Assign(const TPersistent* Source) override;

 private:
  void Repaint();
  // The title's own values, copied together by Assign with its frame, brush and font.
  struct TData {
    bool AdjustFrame = true;
    TAlignment Alignment = taCenter;
    std::vector<std::string> Text;
    bool Visible = true;
    friend bool operator==(const TData&, const TData&) = default;
  };
  TCustomChart* FChart;
  TData FData;
  std::unique_ptr<TChartBrush> FBrush;
  std::unique_ptr<TChartHiddenPen> FFrame;
};

}  // namespace vex
