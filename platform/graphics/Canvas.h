// The device canvas: the abstract 2D drawing device with the conventions of the platform's graphics
// interface. Integer logical coordinates, aliased drawing, rectangles and ellipses that exclude their
// right and bottom edge, lines that exclude their end point, arcs and pies by bounding box and two
// radial points drawn counter-clockwise, clip regions in device units, and an optional anisotropic
// window/viewport mapping from logical to device units.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "../rtl/Types.h"
#include "Graphics.h"

namespace vex {

class TGraphic;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Text alignment flags: one horizontal and one vertical reference.
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;
constexpr unsigned TA_HORZMASK = 6;
constexpr unsigned TA_VERTMASK = 24;

// Mapping modes: text (1 logical unit = 1 device pixel) or anisotropic (window and viewport).
enum TMapMode { mmText, mmAnisotropic };

struct VEX4C_EXPORT TMapping {
  TMapMode Mode = mmText;
  TPoint WindowOrg;
  TSize WindowExt{1, 1};
  TPoint ViewportOrg;
  TSize ViewportExt{1, 1};
  friend bool operator==(const TMapping&, const TMapping&) = default;
};

// The clip region, in device units.
struct VEX4C_EXPORT TClipRegion {
  enum TKind { ckNone, ckRect, ckPolygon } Kind = ckNone;
  TRect Rect;                  // ckRect
  std::vector<TPoint> Points;  // ckPolygon, filled with the alternate rule
  friend bool operator==(const TClipRegion&, const TClipRegion&) = default;
};

class VEX4C_EXPORT TCanvas : public TPersistent {
  VEX_CLASS(TCanvas)
 public:
  TCanvas();
  ~TCanvas() override;

  TPen* Pen() const { return FPen.get(); }
  TBrush* Brush() const { return FBrush.get(); }
  TFont* Font() const { return FFont.get(); }
  void SetPen(const TPen& Value) { FPen->Assign(&Value); }
  void SetBrush(const TBrush& Value) { FBrush->Assign(&Value); }
  void SetFont(const TFont& Value) { FFont->Assign(&Value); }

  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint Value) { FPenPos = Value; }

  // Background colour and mode of the device: the opaque mode paints the gaps of hatched brushes,
  // dashed pens and the cell behind text with the background colour.
  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor Value) { FBackColor = Value; }
  int BackMode() const { return FBackMode; }
  void SetBackMode(int Value) { FBackMode = Value == OPAQUE ? OPAQUE : TRANSPARENT; }
  unsigned TextAlign() const { return FTextAlign; }
  void SetTextAlign(unsigned Value) { FTextAlign = Value; }

  void MoveTo(int X, int Y) { FPenPos = {X, Y}; }
  // A line from the pen position to (X, Y), without the end point; the pen position moves there.
  void LineTo(int X, int Y);
  void Polyline(std::span<const TPoint> Points);
  // Filled with the brush (alternate rule) and outlined with the pen.
  void Polygon(std::span<const TPoint> Points);
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  // Corners rounded with ellipses of width X3 and height Y3.
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  // The arc of the ellipse bounded by (X1, Y1)-(X2, Y2), counter-clockwise from the ray towards
  // (X3, Y3) to the ray towards (X4, Y4). Pie closes it with two radii and fills it.
  void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  // Text at (X, Y) with the current alignment and font (rotated by the font's Orientation).
  void TextOut(int X, int Y, const std::string& Text);
  TSize TextExtent(const std::string& Text);
  int TextWidth(const std::string& Text) { return TextExtent(Text).cx; }
  int TextHeight(const std::string& Text) { return TextExtent(Text).cy; }
  void SetPixel(int X, int Y, TColor Color);
  // The RGB value of a device pixel, or clNone where the device cannot be read.
  TColor GetPixel(int X, int Y);
  // Fills with the brush, without an outline.
  void FillRect(const TRect& R);
  // Outlines with the brush colour, one pixel wide.
  void FrameRect(const TRect& R);
  // Draws a graphic at its own size, or scaled into a rectangle.
  void Draw(int X, int Y, const TGraphic& Graphic);
  void StretchDraw(const TRect& R, const TGraphic& Graphic);

  // Clip regions are given in device units, as the device keeps them.
  void SetClipRect(const TRect& DeviceRect);
  void SetClipPolygon(std::span<const TPoint> DevicePoints);
  void RemoveClip();
  const TClipRegion& ClipRegion() const { return FClip; }

  // Window/viewport mapping from logical to device units.
  const TMapping& Mapping() const { return FMapping; }
  void SetMapping(const TMapping& Value);
  TPoint LPtoDP(TPoint P) const;

  // Device size in device pixels and its resolution in pixels per inch.
  virtual int DeviceWidth() const = 0;
  virtual int DeviceHeight() const = 0;
  virtual int PixelsPerInch() const = 0;

  // Copies the current attributes and state to another canvas (used to replay recorded drawings).
  void CopyStateTo(TCanvas& Dest) const;

  // Draws whatever the device still holds back. Devices that collect consecutive LineTo calls
  // into one polyline draw it here at the latest; the others have nothing to do.
  virtual void Flush() {}

  // LineTo to each point in turn, from the pen position, leaving the pen at the last point: what a
  // run of LineTo calls draws, in one call. Canvases that collect lines take the whole run at once;
  // the others get one LineTo per point, so that what they record is what separate calls record.
  virtual void PolylineTo(std::span<const TPoint> Points);
  // Whether LineTo calls with the current pen are collected and thinned column by column: where
  // the canvas' logical pixels are its device pixels, or for smooth lines on a raster device under
  // any mapping (they are thinned again in device pixels). Then a caller may give every logical
  // pixel column the line passes, but the one it ends in, as the column's first point, its two
  // extremes in either order and its last point, for the same picture (for smooth lines, one that
  // looks the same). False for canvases that draw or record every call as it comes.
  virtual bool ThinsColumns() const { return false; }

  // Smooth drawing, off by default. Off, raster devices set exactly the pixels of the platform's
  // aliased rules. On, they blend the edges of lines, outlines and ellipses, arcs, pies and
  // polygons drawn in a copying pen mode (the combining modes, such as the xor of a zoom frame,
  // stay aliased); text is smooth either way, and axis-aligned rectangle fills are the same
  // pixels. Dense lines are still thinned by the device's pixel columns, under any mapping.
  // Vector devices and recording canvases ignore it. Whatever is held back is drawn first.
  bool Antialias() const { return FAntialias; }
  void SetAntialias(bool Value);

 protected:
  // The device primitives. Each reads the current pen, brush, font, background, alignment, clip and
  // mapping from this canvas.
  virtual void DoPolyline(std::span<const TPoint> Points) = 0;
  // One LineTo call: a polyline of two points unless the device collects them.
  virtual void DoLineTo(TPoint From, TPoint To);
  virtual void DoPolygon(std::span<const TPoint> Points) = 0;
  virtual void DoRectangle(const TRect& R) = 0;
  virtual void DoRoundRect(const TRect& R, int CornerWidth, int CornerHeight) = 0;
  virtual void DoEllipse(const TRect& R) = 0;
  // Pie is false for an arc.
  virtual void DoArc(const TRect& R, TPoint Start, TPoint End, bool Pie) = 0;
  virtual void DoTextOut(int X, int Y, const std::string& Text) = 0;
  virtual TSize DoTextExtent(const std::string& Text) = 0;
  virtual void DoSetPixel(int X, int Y, TColor Color) = 0;
  virtual TColor DoGetPixel(int X, int Y) = 0;
  virtual void DoFillRect(const TRect& R) = 0;
  virtual void DoStretchDraw(const TRect& R, const TGraphic& Graphic) = 0;
  virtual void DoClipChanged() = 0;
  virtual void DoMappingChanged() = 0;

 private:
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TFont> FFont;
  TPoint FPenPos;
  TColor FBackColor = clWhite;
  int FBackMode = OPAQUE;
  unsigned FTextAlign = TA_LEFT | TA_TOP;
  bool FAntialias = false;
  TClipRegion FClip;
  TMapping FMapping;
};

// The same two operations for callers that hold a canvas of any kind.
inline void PolylineTo(TCanvas& Canvas, std::span<const TPoint> Points) {
  Canvas.PolylineTo(Points);
}
inline bool ThinsColumns(const TCanvas& Canvas) {
  return Canvas.ThinsColumns();
}

// Anything that can be drawn onto a canvas at a size: bitmaps, metafiles, pictures.
class VEX4C_EXPORT TGraphic : public TPersistent {
  VEX_CLASS(TGraphic)
 public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const { return Width() <= 0 || Height() <= 0; }
  // Draws itself scaled into R on any canvas.
  virtual void Draw(TCanvas& ACanvas, const TRect& R) const = 0;
  // An independent copy, for recorded drawings that must outlive the original.
  virtual std::shared_ptr<TGraphic> Clone() const = 0;
  virtual void SaveToFile(const std::string& FileName) const = 0;
  virtual void LoadFromFile(const std::string& FileName) = 0;
};

// Raised when a picture cannot be read or written.
class VEX4C_EXPORT EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace vex
