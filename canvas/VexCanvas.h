// The chart canvas wraps a device canvas. Chart positions are pixels across and down plus a depth in
// pixels (front = 0); the wrapper maps them to the device flat, at an oblique 45-degree slant or
// through a full rotation, and adds 3D shapes and an off-screen buffer on top of the device calls.
#pragma once

#include <memory>
#include <span>
#include <string>

#include <vexplot/Vex4CExport.h>

#include "../platform/graphics/Bitmap.h"
#include "../platform/graphics/Canvas.h"
#include "ChartPen.h"
#include "View3DOptions.h"

namespace vex {

enum TGradientDirection {
  gdTopBottom,
  gdBottomTop,
  gdLeftRight,
  gdRightLeft,
  gdFromCenter,
  gdFromTopLeft,
  gdFromBottomLeft
};
VEX_DECLARE_ENUM(TGradientDirection)

// Amounts subtracted from each colour channel to shade the faces of 3D primitives.
constexpr int DarkColorQuantity = 128;
constexpr int DarkerColorQuantity = 64;

// The colour resolved to RGB with Quantity subtracted from each channel (never below 0).
VEX4C_EXPORT TColor DarkenColor(TColor Color, int Quantity);

// The abstract chart canvas: the 2D operations every drawing routine calls.
class VEX4C_EXPORT TVexCanvas : public TPersistent {
  VEX_CLASS(TVexCanvas)
 public:
  // Attaches to a platform canvas; the wrapper's Font, Pen and Brush are that canvas's own.
  TVexCanvas* AttachCanvas(TCanvas* ACanvas);
  TCanvas* ReferenceCanvas() const { return FCanvas; }
  TFont* Font() const { return FCanvas ? FCanvas->Font() : nullptr; }
  TPen* Pen() const { return FCanvas ? FCanvas->Pen() : nullptr; }
  TBrush* Brush() const { return FCanvas ? FCanvas->Brush() : nullptr; }

  // True while the panel renders into a metafile.
  bool DrawingToMetafile = false;

  // Black one-pixel solid pen, white solid brush, black 10-point font, white opaque background.
  void ResetCanvasState();
  // A visible pen is copied to the canvas pen; an invisible one only clears the canvas pen's style.
  void AssignVisiblePen(const TChartPen& APen);
  int FontHeight() { return TextHeight("W"); }

  // Device state and the flat drawing operations every chart canvas offers.
  virtual TColor GetBackColor() const = 0;
  virtual int GetBackMode() const = 0;
  virtual TCanvas* GetHandle() const = 0;
  virtual bool GetMonochrome() const = 0;
  virtual unsigned GetTextAlign() const = 0;
  virtual bool GetBufferedDisplay() const = 0;
  virtual void SetBackColor(TColor Color) = 0;
  virtual void SetBackMode(int Mode) = 0;
  virtual void SetMonochrome(bool Value) = 0;
  virtual void SetPixel(int X, int Y, TColor Color) = 0;
  virtual void SetTextAlign(unsigned Align) = 0;
  virtual void SetBufferedDisplay(bool Value) = 0;
  virtual void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) = 0;
  virtual void DrawGraphic(int X, int Y, const TGraphic& Graphic) = 0;
  virtual void Ellipse(int X1, int Y1, int X2, int Y2) = 0;
  virtual void FillRect(const TRect& R) = 0;
  virtual void BevelFrame(const TRect& R, TColor TopColor, TColor BottomColor, int Width) = 0;
  virtual void LineTo(int X, int Y) = 0;
  virtual void MoveTo(int X, int Y) = 0;
  virtual void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) = 0;
  virtual void Rectangle(int X1, int Y1, int X2, int Y2) = 0;
  virtual void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) = 0;
  virtual void StretchDraw(const TRect& R, const TGraphic& Graphic) = 0;
  virtual void TextOut(int X, int Y, const std::string& Text) = 0;
  virtual int TextWidth(const std::string& Text);
  virtual int TextHeight(const std::string& Text);
  virtual void ClipToRect(const TRect& R) = 0;
  virtual void HorizLine2D(int X0, int X1, int Y) = 0;
  virtual void RectOutline2D(const TRect& R) = 0;
  virtual void VertLine2D(int X, int Y0, int Y1) = 0;
  virtual void EraseRect(const TRect& R) = 0;
  virtual void FillGradient(const TRect& R, TColor A, TGradientDirection Direction, TColor B) = 0;
  virtual void Invalidate() = 0;
  virtual void Line(int X0, int Y0, int X1, int Y1) = 0;
  // Points[0 .. LastIndex], filled with the brush and outlined with the pen.
  virtual void Polygon(std::span<const TPoint> Points, int LastIndex) = 0;
  virtual void RotatedText(int X, int Y, const std::string& Text, int Angle) = 0;
  virtual void RemoveClip() = 0;

  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void Polygon(std::span<const TPoint> Points) { Polygon(Points, static_cast<int>(Points.size()) - 1); }

 protected:
  TCanvas* FCanvas = nullptr;
};

// The canvas that projects chart positions with depth: view set-up, projection and the 3D shapes.
class VEX4C_EXPORT TCanvas3D : public TVexCanvas {
  VEX_CLASS(TCanvas3D)
 public:
  TView3DOptions* View3DOptions = nullptr;  // the panel's, not owned; may be absent
  bool ObliqueView = false;

  virtual void Pixel3D(int X, int Y, int Z, TColor Color) = 0;
  virtual bool CanRotateFully() const = 0;
  virtual bool CanDrawText3D() const = 0;
  virtual void UnprojectPoint(int& X, int& Y, int Z) const = 0;
  virtual TPoint ProjectPoint(int X, int Y, int Z) const = 0;
  virtual TRect BeginDrawing(TCanvas* ACanvas, TView3DOptions* Options, bool AIs3D, const TRect& ABounds) = 0;
  virtual void AssignCanvas(const TCanvas3D& Other) = 0;
  virtual void PlaceProjection(int MaxDepth, const TRect& ABounds, const TRect& ChartRect) = 0;
  virtual void EndDrawing(TCanvas* Target, TCanvas* DefaultCanvas, const TRect& TargetRect) = 0;
  virtual bool RepaintFromBuffer() = 0;
  virtual void Arrow(bool Filled, TPoint From, TPoint To, int HeadWidth, int HeadLength, int Z) = 0;
  virtual void ClipToBox(const TRect& R, int Z0, int Z1) = 0;
  virtual void Cube(int Left, int Right, int Top, int Bottom, int Z0, int Z1, bool DarkSides) = 0;
  virtual void Cylinder(bool Vertical, int Left, int Top, int Right, int Bottom, int Z0, int Z1,
                        bool DarkCover) = 0;
  virtual void HorizLineAtDepth(int Left, int Right, int Y, int Z) = 0;
  virtual void VertLineAtDepth(int X, int Top, int Bottom, int Z) = 0;
  virtual void DepthLine(int X, int Y, int Z0, int Z1) = 0;
  virtual void EllipseAtDepth(int X1, int Y1, int X2, int Y2, int Z) = 0;
  virtual void Suspend3D() = 0;
  virtual void Resume3D() = 0;
  virtual void LineAtDepth(int X0, int Y0, int X1, int Y1, int Z) = 0;
  virtual void MoveTo3D(int X, int Y, int Z) = 0;
  virtual void LineTo3D(int X, int Y, int Z) = 0;
  virtual void PieSlice3D(int XCentre, int YCentre, int XRadius, int YRadius, int Z0, int Z1,
                          double StartAngle, double EndAngle, bool DarkSides, bool DrawSides) = 0;
  virtual void DepthPlane(TPoint A, TPoint B, int Z0, int Z1) = 0;
  virtual void QuadAtDepth(TPoint P1, TPoint P2, TPoint P3, TPoint P4, int Z) = 0;
  virtual void QuadAcrossDepth(TPoint P1, TPoint P2, TPoint P3, TPoint P4, int Z0, int Z1) = 0;
  virtual void Pyramid(bool Vertical, int Left, int Top, int Right, int Bottom, int Z0, int Z1,
                       bool DarkSides) = 0;
  virtual void RectAtDepth(const TRect& R, int Z) = 0;
  virtual void HorizFace(int Left, int Y, int Right, int Z0, int Z1) = 0;
  virtual void SideFace(int X, int Top, int Bottom, int Z0, int Z1) = 0;
  virtual void RotatedText3D(int X, int Y, int Z, const std::string& Text, int Angle) = 0;
  virtual void Text3D(int X, int Y, int Z, const std::string& Text) = 0;
  virtual void TriangleAtDepth(TPoint P1, TPoint P2, TPoint P3, int Z) = 0;
};

// The chart's drawing surface: TCanvas3D over a device canvas (a bitmap, widget, printer,
// metafile, SVG or PDF), projecting positions with a depth in pixels in the oblique or the rotated
// 3D view. The chart panel owns it; series draw through it while the chart draws.
class VEX4C_EXPORT TVexCanvas3D : public TCanvas3D {
  VEX_CLASS(TVexCanvas3D)
 public:
  TVexCanvas3D();
  ~TVexCanvas3D() override;

  // The projection centre in chart coordinates and the screen point it projects onto.
  int CentreX = 0, CentreY = 0, CentreZ = 0;
  int ScreenCentreX = 0, ScreenCentreY = 0;
  double ZoomFactor = 1.0;
  // Coefficients of the rotated projection.
  double C1 = 1, C2 = 0, C3 = 0, C4 = 0, C5 = 1, C6 = 0;
  bool Saved3D = false;
  bool Is3D = true;
  bool Dirty = true;
  TRect Bounds;

  TBitmap* Bitmap() const { return FBitmap.get(); }
  bool UseBuffer() const { return FUseBuffer; }
  bool Monochrome() const { return FMonochrome; }
  // Smooth lines and edges on the device each drawing goes to (TCanvas::SetAntialias); off by
  // default, which keeps the aliased pixels. The device gets the setting for the drawing and has
  // its own back when the drawing ends.
  bool Antialias() const { return FAntialias; }
  void SetAntialias(bool Value);

  TColor GetBackColor() const override;
  int GetBackMode() const override;
  TCanvas* GetHandle() const override { return FCanvas; }
  bool GetMonochrome() const override { return FMonochrome; }
  unsigned GetTextAlign() const override;
  bool GetBufferedDisplay() const override { return FUseBuffer; }
  void SetBackColor(TColor Color) override;
  void SetBackMode(int Mode) override;
  void SetMonochrome(bool Value) override;
  void SetPixel(int X, int Y, TColor Color) override;
  void SetTextAlign(unsigned Align) override;
  void SetBufferedDisplay(bool Value) override;
  void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
  void DrawGraphic(int X, int Y, const TGraphic& Graphic) override;
  void Ellipse(int X1, int Y1, int X2, int Y2) override;
  void FillRect(const TRect& R) override;
  void BevelFrame(const TRect& R, TColor TopColor, TColor BottomColor, int Width) override;
  void LineTo(int X, int Y) override;
  void MoveTo(int X, int Y) override;
  void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
  using TVexCanvas::Rectangle;
  void Rectangle(int X1, int Y1, int X2, int Y2) override;
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) override;
  void StretchDraw(const TRect& R, const TGraphic& Graphic) override;
  // Text drawn with a clear or hatched brush is transparent; with a solid brush its cell is filled
  // with the brush colour.
  void TextOut(int X, int Y, const std::string& Text) override;
  void ClipToRect(const TRect& R) override;
  void HorizLine2D(int X0, int X1, int Y) override;
  void RectOutline2D(const TRect& R) override;
  void VertLine2D(int X, int Y0, int Y1) override;
  void EraseRect(const TRect& R) override;
  void FillGradient(const TRect& R, TColor A, TGradientDirection Direction, TColor B) override;
  void Invalidate() override { Dirty = true; }
  void Line(int X0, int Y0, int X1, int Y1) override;
  using TVexCanvas::Polygon;
  void Polygon(std::span<const TPoint> Points, int LastIndex) override;
  void RotatedText(int X, int Y, const std::string& Text, int Angle) override;
  void RemoveClip() override;

  void Pixel3D(int X, int Y, int Z, TColor Color) override;
  bool CanRotateFully() const override { return false; }
  bool CanDrawText3D() const override { return false; }
  void UnprojectPoint(int& X, int& Y, int Z) const override;
  TPoint ProjectPoint(int X, int Y, int Z) const override;
  TRect BeginDrawing(TCanvas* ACanvas, TView3DOptions* Options, bool AIs3D, const TRect& ABounds) override;
  void AssignCanvas(const TCanvas3D& Other) override;
  // From another 3D canvas: its Monochrome setting, through the setter.
  void Assign(const TPersistent* Source) override;
  void PlaceProjection(int MaxDepth, const TRect& ABounds, const TRect& ChartRect) override;
  void EndDrawing(TCanvas* Target, TCanvas* DefaultCanvas, const TRect& TargetRect) override;
  bool RepaintFromBuffer() override;
  void Arrow(bool Filled, TPoint From, TPoint To, int HeadWidth, int HeadLength, int Z) override;
  void ClipToBox(const TRect& R, int Z0, int Z1) override;
  void Cube(int Left, int Right, int Top, int Bottom, int Z0, int Z1, bool DarkSides) override;
  void Cylinder(bool Vertical, int Left, int Top, int Right, int Bottom, int Z0, int Z1,
                bool DarkCover) override;
  void HorizLineAtDepth(int Left, int Right, int Y, int Z) override;
  void VertLineAtDepth(int X, int Top, int Bottom, int Z) override;
  void DepthLine(int X, int Y, int Z0, int Z1) override;
  void EllipseAtDepth(int X1, int Y1, int X2, int Y2, int Z) override;
  void Suspend3D() override;
  void Resume3D() override;
  void LineAtDepth(int X0, int Y0, int X1, int Y1, int Z) override;
  void MoveTo3D(int X, int Y, int Z) override;
  void LineTo3D(int X, int Y, int Z) override;
  void PieSlice3D(int XCentre, int YCentre, int XRadius, int YRadius, int Z0, int Z1, double StartAngle,
                  double EndAngle, bool DarkSides, bool DrawSides) override;
  void DepthPlane(TPoint A, TPoint B, int Z0, int Z1) override;
  void QuadAtDepth(TPoint P1, TPoint P2, TPoint P3, TPoint P4, int Z) override;
  void QuadAcrossDepth(TPoint P1, TPoint P2, TPoint P3, TPoint P4, int Z0, int Z1) override;
  void Pyramid(bool Vertical, int Left, int Top, int Right, int Bottom, int Z0, int Z1,
               bool DarkSides) override;
  void RectAtDepth(const TRect& R, int Z) override;
  void HorizFace(int Left, int Y, int Right, int Z0, int Z1) override;
  void SideFace(int X, int Top, int Bottom, int Z0, int Z1) override;
  void RotatedText3D(int X, int Y, int Z, const std::string& Text, int Angle) override;
  void Text3D(int X, int Y, int Z, const std::string& Text) override;
  void TriangleAtDepth(TPoint P1, TPoint P2, TPoint P3, int Z) override;

 private:
  // The colour faces are shaded from: the brush colour for a solid brush, else the background.
  TColor FaceColor() const;
  void SetFaceColor(TColor Color);
  void DarkenFace(TColor Face, int Quantity);
  void FillPolygon3D(std::span<const TPoint> Points);
  void TextBackgroundFromBrush();
  // Hands the device just attached this canvas' antialiasing, keeping the device's own.
  void TakeDeviceAntialias();

  std::unique_ptr<TBitmap> FBitmap;
  bool FUseBuffer = true;
  bool FMonochrome = false;
  bool FAntialias = false;
  bool FDeviceAntialias = false;  // the device's own setting while a drawing runs
};

}  // namespace vex
