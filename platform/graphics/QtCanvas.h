// The device canvas on a Qt paint device: bitmaps, widgets, printers, SVG and PDF generators.
// Qt's types are only named here; the rest of the library reaches this canvas through TCanvas and
// PolylineTo.
#pragma once

#include <memory>

#include "platform/graphics/Canvas.h"

class QPaintDevice;
class QPainter;
class QImage;

namespace vex {

class TQtCanvas : public TCanvas {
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

  // Collecting LineTo calls: on raster devices, consecutive LineTo calls with the same solid
  // one-pixel pen are held back as one polyline and drawn when anything else draws, reads a pixel,
  // changes the clip or mapping, ends painting, or on Flush. The picture is the same as drawing
  // each call at once. It is on for widgets and off for images and pixmaps, whose pixels can be
  // read around the canvas: whoever turns it on there must call Flush before reading them.
  bool BatchLines() const;
  void SetBatchLines(bool Value);
  void Flush() override;
  // LineTo to each point in turn, in one call: what a run of LineTo calls draws, without a call
  // per point when the canvas collects them.
  void PolylineTo(std::span<const TPoint> Points);
  // Whether LineTo calls with the current pen are collected and thinned: of the points in a pixel
  // column that the line has left, only the first, the last and the extremes change the picture.
  bool ThinsColumns() const;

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
  // Whether LineTo calls with the current pen are collected.
  bool CollectsLines() const;
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// LineTo to each point in turn, from the pen position, leaving the pen at the last point. Canvases
// that collect lines take the whole run at once; any other canvas gets one LineTo per point, so
// that what it records is what separate calls record.
void PolylineTo(TCanvas& Canvas, std::span<const TPoint> Points);
// Whether Canvas thins what PolylineTo gives it (its logical pixels being its device pixels): then
// a caller may give every pixel column the line passes, but the one it ends in, as the column's
// first point, its two extremes in either order and its last point, for the same picture.
bool ThinsColumns(const TCanvas& Canvas);

}  // namespace vex
