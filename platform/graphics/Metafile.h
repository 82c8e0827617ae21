// Metafiles: a recorded drawing that plays back onto any canvas at any size, saved and loaded as an
// enhanced metafile (EMF) or a placeable Windows metafile (WMF), and the canvas that records one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "RecordingCanvas.h"

namespace vex {

class VEX4C_EXPORT TMetafile : public TGraphic {
  VEX_CLASS(TMetafile)
 public:
  TMetafile();
  ~TMetafile() override;

  // Saved as an enhanced metafile (true, the default) or as a placeable Windows metafile.
  bool Enhanced() const { return FEnhanced; }
  void SetEnhanced(bool Value) { FEnhanced = Value; }

  // The picture's size in pixels of its reference device (96 pixels per inch unless a metafile
  // canvas with another reference device made it). Negative sizes count as 0.
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  void SetWidth(int Value);
  void SetHeight(int Value);
  // The same size in hundredths of a millimetre.
  int MMWidth() const;
  int MMHeight() const;
  int PixelsPerInch() const { return FPixelsPerInch; }

  // Removes the picture: no drawing and a size of 0 x 0.
  void Clear();

  // The recorded drawing, in the reference device's pixels with the frame at (0, 0).
  const std::vector<TCanvasRecord>& Records() const;
  void SetRecords(std::vector<TCanvasRecord> Value);

  // Plays the drawing back scaled from the frame (0, 0, Width, Height) into R, which is in the
  // canvas's logical units. The canvas's attributes, mapping and clip region are restored afterwards,
  // and the picture's own clip regions stay within the clip region the canvas had.
  void Draw(TCanvas& ACanvas, const TRect& R) const override;
  std::shared_ptr<TGraphic> Clone() const override;
  void Assign(const TPersistent* Source) override;

  // Writes an EMF when Enhanced, a placeable WMF otherwise. The file is written under a temporary
  // name in the same folder and renamed over the target, so a failure never loses an old file.
  void SaveToFile(const std::string& FileName) const override;
  std::vector<uint8_t> SaveToBytes() const;
  // Reads an EMF or a WMF (recognised from the contents; Enhanced follows the file). Raises
  // EInvalidGraphic for anything malformed and then keeps the picture it had.
  void LoadFromFile(const std::string& FileName) override;
  void LoadFromBytes(const std::vector<uint8_t>& Bytes);

 private:
  friend class TMetafileCanvas;

  bool FEnhanced = true;
  int FWidth = 0;           // reference device pixels
  int FHeight = 0;          // reference device pixels
  int FPixelsPerInch = 96;  // of the reference device
  TSize FDeviceSize;        // the reference device's size in pixels (0 x 0: the screen's)
  std::shared_ptr<const std::vector<TCanvasRecord>> FRecords;  // shared by clones; never null
};

// A canvas that records onto a metafile. It measures and reports sizes as its reference device does;
// what is drawn becomes the metafile's picture when Close is called or the canvas is destroyed,
// whichever comes first. Drawing after that is ignored. A metafile that has no size yet takes the
// extent of the drawing, measured from (0, 0). It collects lines (see TRecordingCanvas): a run of
// LineTo calls is one polyline record, thinned to the picture's pixels where it is drawn unscaled.
class VEX4C_EXPORT TMetafileCanvas : public TRecordingCanvas {
  VEX_CLASS(TMetafileCanvas)
 public:
  // ReferenceDevice nullptr is the 96-dpi screen. The metafile must outlive the canvas.
  TMetafileCanvas(TMetafile& Target, TCanvas* ReferenceDevice);
  ~TMetafileCanvas() override;
  TMetafileCanvas(const TMetafileCanvas&) = delete;
  TMetafileCanvas& operator=(const TMetafileCanvas&) = delete;

  void Close();
  bool Closed() const { return FClosed; }

 protected:
  void DoPolyline(std::span<const TPoint> Points) override;
  void DoLineTo(TPoint From, TPoint To) override;
  void DoPolygon(std::span<const TPoint> Points) override;
  void DoRectangle(const TRect& R) override;
  void DoRoundRect(const TRect& R, int CornerWidth, int CornerHeight) override;
  void DoEllipse(const TRect& R) override;
  void DoArc(const TRect& R, TPoint Start, TPoint End, bool Pie) override;
  void DoTextOut(int X, int Y, const std::string& Text) override;
  void DoSetPixel(int X, int Y, TColor Color) override;
  void DoFillRect(const TRect& R) override;
  void DoStretchDraw(const TRect& R, const TGraphic& Graphic) override;
  void DoClipChanged() override;

 private:
  TMetafile* FTarget;
  bool FClosed = false;
};

}  // namespace vex
