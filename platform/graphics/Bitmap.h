// Bitmaps: a picture in memory with its own canvas, saved and loaded as Windows BMP or PNG.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "Canvas.h"

namespace vex {

enum TBitmapFormat { bfBMP, bfPNG };

class VEX4C_EXPORT TBitmap : public TGraphic {
  VEX_CLASS(TBitmap)
 public:
  TBitmap();
  TBitmap(int AWidth, int AHeight);
  ~TBitmap() override;

  int Width() const override;
  int Height() const override;
  void SetWidth(int Value) { SetSize(Value, Height()); }
  void SetHeight(int Value) { SetSize(Width(), Value); }
  // Resizes the picture; kept pixels stay, new ones are white. Negative sizes count as 0.
  void SetSize(int AWidth, int AHeight);

  // A monochrome bitmap holds only black and white: what is drawn on it is reduced to the nearer
  // of the two when read or saved.
  bool Monochrome() const { return FMonochrome; }
  void SetMonochrome(bool Value);

  // Its canvas, created on first use and valid until the bitmap is freed.
  TCanvas* Canvas();
  // Whether ACanvas is that canvas; asking creates none and starts no painting.
  bool IsOwnCanvas(const TCanvas* ACanvas) const;

  void Draw(TCanvas& ACanvas, const TRect& R) const override;
  std::shared_ptr<TGraphic> Clone() const override;
  void Assign(const TPersistent* Source) override;

  // The format follows the file name's extension (.png, otherwise BMP).
  void SaveToFile(const std::string& FileName) const override;
  // The format is recognised from the contents; raises EInvalidGraphic for anything else.
  void LoadFromFile(const std::string& FileName) override;
  std::vector<uint8_t> SaveToBytes(TBitmapFormat Format) const;
  void LoadFromBytes(const std::vector<uint8_t>& Bytes);

  // The RGB value of a pixel, or clNone outside the picture.
  TColor Pixel(int X, int Y) const;

  struct TImpl;
  TImpl& Impl() const { return *FImpl; }

 private:
  std::unique_ptr<TImpl> FImpl;
  bool FMonochrome = false;
};

}  // namespace vex
