// The device canvas on a Qt paint device: bitmaps, widgets, printers, SVG and PDF generators.
// Qt's types are only named here; the rest of the library reaches this canvas through TCanvas.
#pragma once

#include <memory>

#include <vexplot/Vex4CExport.h>

#include "Canvas.h"

class QPaintDevice;
class QPainter;
class QImage;

namespace vex {

class VEX4C_EXPORT TQtCanvas : public TCanvas {
  VEX_CLASS(TQtCanvas)
 public:
  // Paints on Device from now until End() or destruction. Raster devices (images, widgets) draw
  // one-pixel lines exactly as the platform's device does; vector devices get true lines.
  explicit TQtCanvas(QPaintDevice* Device);
  ~TQtCanvas() override;

  // Ends painting; the canvas draws nothing afterwards until Begin is called again.
  void End();
  void Begin(QPaintDevice* Device);
  bool Active() const;
  QPainter* Painter() const;
  // Adds an inner clip in device units that every clip region is intersected with (used where
  // the device itself cannot clip, and for drawing into part of a device).
  void SetDeviceClip(const TRect* DeviceRect);
  // For devices that ignore clip regions (SVG): clip the geometry of every primitive instead.
  void SetEmulateClip(bool Value);

  // Collecting LineTo calls: consecutive LineTo calls with the same solid pen are held back as one
  // polyline and drawn when anything else draws, reads a pixel, changes the clip or mapping, ends
  // painting, or on Flush. On raster devices (one-pixel pens only) the picture is the same as drawing
  // each call at once; on vector devices (SVG, PDF, printers: pens of any width) the document gets
  // one path per run instead of one per call, and where logical units are device pixels the points
  // of each pixel column are thinned to the few that shape it (the same covered strip), while a
  // scaled picture keeps every point. Smooth lines on raster devices are stroked as on vector
  // devices and thinned by the bitmap's pixel columns, scaled or not. It is on for widgets, images (a bitmap
  // draws what its canvas holds back before its pixels are read) and vector devices, and off for pixmaps,
  // whose pixels can be read around the canvas: whoever turns it on there must call Flush before reading
  // them.
  bool BatchLines() const;
  void SetBatchLines(bool Value);
  void Flush() override;
  void PolylineTo(std::span<const TPoint> Points) override;
  bool ThinsColumns() const override;

  int DeviceWidth() const override;
  int DeviceHeight() const override;
  int PixelsPerInch() const override;

 protected:
  void DoPolyline(std::span<const TPoint> Points) override;
  void DoLineTo(TPoint From, TPoint To) override;
  void DoPolygon(std::span<const TPoint> Points) override;
  void DoRectangle(const TRect& R) override;
  void DoRoundRect(const TRect& R, int CornerWidth, int CornerHeight) override;
  void DoEllipse(const TRect& R) override;
  void DoArc(const TRect& R, TPoint Start, TPoint End, bool Pie) override;
  void DoTextOut(int X, int Y, const std::string& Text) override;
  TSize DoTextExtent(const std::string& Text) override;
  void DoSetPixel(int X, int Y, TColor Color) override;
  TColor DoGetPixel(int X, int Y) override;
  void DoFillRect(const TRect& R) override;
  void DoStretchDraw(const TRect& R, const TGraphic& Graphic) override;
  void DoClipChanged() override;
  void DoMappingChanged() override;

 private:
  // Whether LineTo calls with the current pen are collected, and whether their columns are thinned.
  bool CollectsLines() const;
  bool ThinsLines() const;
  // Continues the polyline held back when it ends at DeviceStart with the current pen; otherwise
  // draws that one and starts another there.
  void HoldLinesFrom(TPoint DeviceStart);
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace vex
