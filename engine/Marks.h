// Series marks: the labelled boxes next to the points, with an optional arrow, and the per-point
// positions they were last drawn at (or were pinned to by the application).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "../canvas/ChartPen.h"
#include "../platform/classes/Persistent.h"
#include "../platform/classes/TypeInfo.h"
#include "../platform/rtl/Types.h"

namespace vex {

class TChartSeries;

enum TSeriesMarksStyle {
  smsValue,
  smsPercent,
  smsLabel,
  smsLabelPercent,
  smsLabelValue,
  smsLegend,
  smsPercentTotal,
  smsLabelPercentTotal,
  smsXValue
};
VEX_DECLARE_ENUM(TSeriesMarksStyle)

// The lines of a mark text, split at the library's line separator (one line when there is none).
VEX4C_EXPORT std::vector<std::string> SplitMarkText(const std::string& Text);

class VEX4C_EXPORT TSeriesMarkPosition {
 public:
  TPoint ArrowStart;      // at the point
  TPoint ArrowEnd;        // at the box
  bool IsCustom = false;  // pinned by the application
  int Height = 0;         // pixels
  TPoint BoxTopLeft;
  int Width = 0;  // pixels
  // Every field but IsCustom.
  void Assign(const TSeriesMarkPosition& Source);
  TRect Bounds() const { return {BoxTopLeft.X, BoxTopLeft.Y, BoxTopLeft.X + Width, BoxTopLeft.Y + Height}; }
};

// Positions by point index; entries may be empty.
class VEX4C_EXPORT TSeriesMarksPositions {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // The entry at Index, or nullptr when it is empty or beyond the list.
  TSeriesMarkPosition* Position(int Index) const;
  // Pads with empty entries up to Index and stores a copy there.
  void SetPosition(int Index, const TSeriesMarkPosition& Value);
  // An empty entry at Index (a point was inserted there), when the list reaches that far.
  void InsertEmpty(int Index) {
    if (Index >= 0 && Index < Count()) InsertEmptyAt(Index);
  }
  // Removes the entry at Index (a point was deleted), when the list reaches that far.
  void Delete(int Index);
  void Clear() { FItems.clear(); }
  // The entry at Index, created empty (not custom) when missing.
  TSeriesMarkPosition& Ensure(int Index);

 private:
  void InsertEmptyAt(int Index);
  std::vector<std::unique_ptr<TSeriesMarkPosition>> FItems;
};

class VEX4C_EXPORT TSeriesMarks : public TPersistent {
  VEX_CLASS(TSeriesMarks)
 public:
  explicit TSeriesMarks(TChartSeries* AParent);
  ~TSeriesMarks() override;

  TChartArrowPen* Arrow() const { return FArrow.get(); }
  void SetArrow(const TChartArrowPen& Value) { FArrow->Assign(&Value); }
  int ArrowLength() const { return FData.ArrowLength; }
  void SetArrowLength(int Value);
  TColor BackColor() const { return FData.BackColor; }
  void SetBackColor(TColor Value);
  bool Transparent() const { return FData.Transparent; }
  void SetTransparent(bool Value);
  // The transparency a new series of the owner's type has its marks with. Transparent is stored
  // only when it differs, so that a series type with transparent marks reads its own streams back.
  bool DefaultTransparent() const { return FDefaultTransparent; }
  void SetDefaultTransparent(bool Value) { FDefaultTransparent = Value; }
  bool Clip() const { return FData.Clip; }
  void SetClip(bool Value);
  TChartPen* Frame() const { return FFrame.get(); }
  void SetFrame(const TChartPen& Value) { FFrame->Assign(&Value); }
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont& Value) { FFont->Assign(&Value); }
  TSeriesMarksStyle Style() const { return FData.Style; }
  void SetStyle(TSeriesMarksStyle Value);
  bool Visible() const { return FData.Visible; }
  void SetVisible(bool Value);
  TChartSeries* Parent() const { return FParent; }
  TSeriesMarksPositions& Positions() { return FPositions; }
  const TSeriesMarksPositions& Positions() const { return FPositions; }
  int DepthPosition = 0;  // depth of the marks in 3D, pixels

  // The pinned position replaces the computed one; otherwise the computed one is remembered.
  void ResolvePosition(int ValueIndex, TSeriesMarkPosition& Position);
  void ClearPositions() { FPositions.Clear(); }
  // Draws one mark on the chart's canvas: the arrow, the box and the text, centred line by line.
  // Position is first resolved against the stored one (a pinned position wins).
  void DrawMarkItem(int ValueIndex, TColor PointColor, TSeriesMarkPosition& Position,
                    const std::string& Text);
  // Takes over every setting of another marks object (visibility, font, text style, frame, arrow and
  // its length, clipping, background colour, transparency); the per-point positions stay.
  void Assign(const TPersistent* Source) override;

 protected:
  TPersistent* GetOwner() const override;

 private:
  void Changed();

  // The settings Assign copies together with the arrow, frame and font.
  struct TData {
    int ArrowLength = 8;  // pixels
    TColor BackColor = ColorValue(0x0080FFFF);
    bool Transparent = false;
    bool Clip = false;
    TSeriesMarksStyle Style = smsLabel;
    bool Visible = false;
    friend bool operator==(const TData&, const TData&) = default;
  };

  TChartSeries* FParent;
  TData FData;
  std::unique_ptr<TChartArrowPen> FArrow;
  // Belongs to the owner's type, not to the settings: a copy keeps its own.
  bool FDefaultTransparent = false;
  std::unique_ptr<TChartPen> FFrame;
  std::unique_ptr<TFont> FFont;
  TSeriesMarksPositions FPositions;
};

}  // namespace vex
