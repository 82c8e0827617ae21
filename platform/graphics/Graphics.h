// Pens, brushes and fonts: persistent drawing attributes that report every change to their owner.
#pragma once

#include <cstdint>
#include <string>

#include <vexplot/Vex4CExport.h>

#include "../classes/Persistent.h"
#include "../classes/Set.h"
#include "../classes/TypeInfo.h"
#include "Color.h"

namespace vex {

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};
enum TBrushStyle {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };

VEX_DECLARE_ENUM(TPenStyle)
VEX_DECLARE_ENUM(TPenMode)
VEX_DECLARE_ENUM(TBrushStyle)
VEX_DECLARE_ENUM(TFontStyle)
VEX_DECLARE_ENUM(TFontPitch)

// Plain values of the attributes, as canvases and recorded drawings keep them.
struct VEX4C_EXPORT TPenData {
  TColor Color = clBlack;
  int Width = 1;  // pixels
  TPenStyle Style = psSolid;
  TPenMode Mode = pmCopy;
  friend bool operator==(const TPenData&, const TPenData&) = default;
};

struct VEX4C_EXPORT TBrushData {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
  friend bool operator==(const TBrushData&, const TBrushData&) = default;
};

// Output precisions of a font, as the platform's device takes them: any matching font, or only
// TrueType outlines (which every device can rotate).
constexpr uint8_t OUT_DEFAULT_PRECIS = 0;
constexpr uint8_t OUT_TT_ONLY_PRECIS = 7;

struct VEX4C_EXPORT TFontData {
  std::string Name = "Arial";
  int Height = -11;  // pixels at PixelsPerInch; negative: character height without internal leading
  TColor Color = clWindowText;
  TFontStyles Style;
  TFontPitch Pitch = fpDefault;
  int Orientation = 0;  // escapement in tenths of a degree, counter-clockwise
  int PixelsPerInch = 96;
  uint8_t OutPrecision = OUT_DEFAULT_PRECIS;  // what the font asks of the device's font matching
  friend bool operator==(const TFontData&, const TFontData&) = default;
};

// Base of the drawing attributes: Changed() fires OnChange, which owners use to repaint.
class VEX4C_EXPORT TGraphicsObject : public TPersistent {
  VEX_CLASS(TGraphicsObject)
 public:
  TNotifyEvent OnChange;

 protected:
  virtual void Changed();
};

class VEX4C_EXPORT TPen : public TGraphicsObject {
  VEX_CLASS(TPen)
 public:
  TPen() = default;
  explicit TPen(const TPenData& Data) : FData(Data) {}
  TColor Color() const { return FData.Color; }
  void SetColor(TColor Value);
  int Width() const { return FData.Width; }
  void SetWidth(int Value);  // pixels; a negative width becomes 0, which draws as 1 pixel
  TPenStyle Style() const { return FData.Style; }
  void SetStyle(TPenStyle Value);
  TPenMode Mode() const { return FData.Mode; }
  void SetMode(TPenMode Value);
  const TPenData& Data() const { return FData; }
  void SetData(const TPenData& Value);
  void Assign(const TPersistent* Source) override;

 private:
  TPenData FData;
};

class VEX4C_EXPORT TBrush : public TGraphicsObject {
  VEX_CLASS(TBrush)
 public:
  TBrush() = default;
  explicit TBrush(const TBrushData& Data) : FData(Data) {}
  TColor Color() const { return FData.Color; }
  // Setting a colour on a clear brush makes it solid, as the device does.
  void SetColor(TColor Value);
  TBrushStyle Style() const { return FData.Style; }
  void SetStyle(TBrushStyle Value);
  const TBrushData& Data() const { return FData; }
  void SetData(const TBrushData& Value);
  void Assign(const TPersistent* Source) override;

 private:
  TBrushData FData;
};

class VEX4C_EXPORT TFont : public TGraphicsObject {
  VEX_CLASS(TFont)
 public:
  TFont() = default;
  explicit TFont(const TFontData& Data) : FData(Data) {}
  const std::string& Name() const { return FData.Name; }
  void SetName(const std::string& Value);
  // Size in points at PixelsPerInch; a negative size is a height in pixels including leading.
  int Size() const;
  void SetSize(int Value);
  int Height() const { return FData.Height; }
  void SetHeight(int Value);
  TColor Color() const { return FData.Color; }
  void SetColor(TColor Value);
  TFontStyles Style() const { return FData.Style; }
  void SetStyle(TFontStyles Value);
  TFontPitch Pitch() const { return FData.Pitch; }
  void SetPitch(TFontPitch Value);
  int Orientation() const { return FData.Orientation; }
  void SetOrientation(int Value);
  // The resolution that Height refers to. Changing it keeps Height (the pixel size) and so changes
  // Size; a canvas sets it to its device's resolution.
  int PixelsPerInch() const { return FData.PixelsPerInch; }
  void SetPixelsPerInch(int Value);
  const TFontData& Data() const { return FData; }
  void SetData(const TFontData& Value);
  // Copies another font. From a font of another resolution the height is set from the source's
  // point size at this font's resolution, so a 10-point font stays 10 points on a printer.
  void Assign(const TPersistent* Source) override;

 private:
  TFontData FData;
};

}  // namespace vex
