// The chart panel: the visual base of every chart. It owns the 3D canvas and the view options, keeps
// the margins, the picture bounds and the plot rectangle, and turns every paint, print, bitmap,
// metafile and clipboard request into one call of its drawing entry Draw.
#pragma once

#include <array>
#include <memory>
#include <string>

#include <vexplot/Vex4CExport.h>

#include "../canvas/VexCanvas.h"
#include "../platform/classes/Setter.h"
#include "../platform/controls/Controls.h"
#include "../platform/graphics/Metafile.h"

namespace vex {

class TCustomVexPanel;

// Library-wide drawing settings, process-wide with these start values.
extern VEX4C_EXPORT bool ClipOnPrinter;         // clip series to the chart rectangle when printing
extern VEX4C_EXPORT bool ClipOnMetafile;        // and when drawing into metafiles
extern VEX4C_EXPORT bool EraseChartBackground;  // let the platform erase before painting (flickers)
extern VEX4C_EXPORT bool PrintChartBackground;  // print the panel background, colour fill and bevels

// The rectangle of a zoom or panning drag, in client pixels.
class VEX4C_EXPORT TZoomPanningRecord {
 public:
  int StartX = 0, StartY = 0, EndX = 0, EndY = 0;
  bool IsActive = false;
  // Both corners at (X, Y), and active.
  void Start(int X, int Y);
  // Start <= End on both axes.
  void Normalize();
};

// Base of chart objects that carry a font (legend, titles, axis titles). Any change of the font
// repaints the panel; the font is stored only when it differs from the default chart font.
class VEX4C_EXPORT TChartFontObject : public TPersistent {
  VEX_CLASS(TChartFontObject)
 public:
  explicit TChartFontObject(TCustomVexPanel* APanel);
  ~TChartFontObject() override;
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont& Value) { FFont->Assign(&Value); }
  bool FontIsCustom() const;
  TCustomVexPanel* ParentChart() const { return FPanel; }
  void Assign(const TPersistent* Source) override;

 protected:
  TPersistent* GetOwner() const override;

 private:
  TCustomVexPanel* FPanel;
  std::unique_ptr<TFont> FFont;
};

// The bounds of a page in percent of its width (left, right) or height (top, bottom).
struct VEX4C_EXPORT TPageMargins {
  int Left = 15, Top = 15, Right = 15, Bottom = 15;
};

class VEX4C_EXPORT TCustomVexPanel : public TCustomPanel {
  VEX_CLASS(TCustomVexPanel)
 public:
  explicit TCustomVexPanel(TComponent* AOwner);
  ~TCustomVexPanel() override;

  // ---- fields of the drawing, public as the drawing steps use them ----
  bool UseZOrder = true;
  bool AutoRepaint = false;              // false while being built; when false, Invalidate does nothing
  TRect PictureBounds;                   // the rectangle of the current drawing
  TRect PlotRect;                        // the plotting rectangle inside the margins
  int PlotWidth = 0, PlotHeight = 0;     // pixels
  int PlotCentreX = 0, PlotCentreY = 0;  // pixels
  int DepthHeight = 0;                   // vertical extent of the chart depth, pixels
  int DepthWidth = 0;                    // depth of the chart, pixels
  TCursor SavedCursor = 0;
  bool Printing = false;  // a print job is drawing the chart
  int PrintScalePercent = 0;
  TPageMargins PageMargins;
  TZoomPanningRecord& Zoom() { return *FZoom; }
  TZoomPanningRecord& Panning() { return *FPanning; }

  // The chart canvas every drawing step uses. (The control's own canvas is ControlCanvas.)
  TVexCanvas3D* Canvas() const { return FCanvas3D.get(); }
  // Puts another chart canvas in place of the panel's (a canvas that draws differently, or one
  // that observes the drawing); it takes over the old one's monochrome and buffer settings.
  void SetCanvas(std::unique_ptr<TVexCanvas3D> Value);
  TCanvas* ControlCanvas() { return TCustomPanel::Canvas(); }
  TView3DOptions* View3DOptions() const { return FView3DOptions.get(); }
  void SetView3DOptions(const TView3DOptions& Value) { FView3DOptions->Assign(&Value); }

  bool View3D() const { return FView3D; }
  void SetView3D(bool Value) {
    if (SetField(FView3D, Value)) Invalidate();
  }
  bool Monochrome() const { return FCanvas3D->GetMonochrome(); }
  void SetMonochrome(bool Value) { FCanvas3D->SetMonochrome(Value); }
  bool UseBuffer() const { return FCanvas3D->GetBufferedDisplay(); }
  void SetUseBuffer(bool Value);

  // Margins in percent of the picture: index 0 left, 1 top, 2 right, 3 bottom.
  int Margin(int Index) const;
  void SetMargin(int Index, int Value);
  int MarginLeft() const { return FMargins[0]; }
  int MarginTop() const { return FMargins[1]; }
  int MarginRight() const { return FMargins[2]; }
  int MarginBottom() const { return FMargins[3]; }
  void SetMarginLeft(int Value) { SetMargin(0, Value); }
  void SetMarginTop(int Value) { SetMargin(1, Value); }
  void SetMarginRight(int Value) { SetMargin(2, Value); }
  void SetMarginBottom(int Value) { SetMargin(3, Value); }

  // ---- the drawing entry ----
  // Draws the chart contents inside Bounds; the draw pipeline.
  virtual void DrawContents(const TRect& Bounds) = 0;
  // The change handler of the fonts, pens, brushes and pictures of chart-level objects.
  virtual void CanvasChanged(TObject* Sender);
  // Every picture of the chart is made here: begin the 3D canvas, lay out the plot rectangle,
  // DrawContents, and end the canvas (copying its buffer to ACanvas at R's top-left corner).
  virtual void Draw(TCanvas* ACanvas, const TRect& R);
  // Copies Font into the canvas font at the canvas's resolution, keeping its height in logical
  // units, so that text keeps its proportion to the chart on printers and metafiles.
  virtual void AssignCanvasFont(const TFont& Font);
  // The default area of exports and metafiles: the client rectangle.
  virtual TRect GetChartRectangle() const;

  // ---- helpers of the drawing steps ----
  // Hatched fills whose colour equals the background use white on black and black otherwise.
  void SetFillBrush(TColor Color, TBrushStyle Style, TColor BackColor);
  // While printing, dashed and dotted one-pixel pens get width 0: the finest the device draws.
  void AdjustPenForPrinter(TPen& Pen) const;
  void DrawBevels(const TRect& R);
  void NormalizePlotRect();
  // The zoom rectangle in a not-xor outline: drawing it twice erases it.
  void DrawZoomFrame();

  // ---- exports ----
  std::unique_ptr<TBitmap> CreateChartBitmap();
  // A bitmap Scale times the chart's pixel size, laid out as the chart itself: a crisp copy for
  // high-resolution screens and documents.
  std::unique_ptr<TBitmap> CreateChartBitmap(double Scale);
  void SaveChartToBitmapFile(const std::string& FileName);
  void CopyChartToClipboardBitmap();
  std::unique_ptr<TMetafile> CreateChartMetafile(bool Enhanced, const TRect& R);
  void SaveChartToMetafile(const std::string& FileName);
  void SaveChartToEnhancedMetafile(const std::string& FileName);
  void SaveChartToMetafileRect(bool Enhanced, const std::string& FileName, const TRect& R);
  void CopyChartToClipboardMetafile(bool Enhanced);
  // Draws unbuffered onto a vector canvas (metafiles, printers, SVG, PDF), flagging the drawing as
  // metafile output; UseBuffer and the flag are restored on every path.
  void DrawToMetafileCanvas(TCanvas* ACanvas, const TRect& R);
  // Vector documents of the chart as shown, written through a temporary file.
  void SaveChartToSVG(const std::string& FileName);
  void SaveChartToPDF(const std::string& FileName);

  // ---- printing ----
  // The page less PageMargins, in printer pixels.
  TRect PrinterPageRect() const;
  void PrintChart();
  // Prints on one page of a job titled with the component's name; any error aborts the job.
  void PrintChartRect(const TRect& R);
  // Lays the chart out as it is on screen (scaled by PrintScalePercent) and stretches it onto R.
  void PrintChartOnCanvas(TCanvas* ACanvas, const TRect& R);

  // The mouse position in client coordinates.
  TPoint GetCursorPos() const;

  void Assign(const TPersistent* Source) override;
  void Invalidate() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Loaded() override;

 protected:
  void Paint() override;
  bool EraseBackground(TCanvas& ACanvas) override;
  void MouseLeave() override;

 private:
  std::unique_ptr<TView3DOptions> FView3DOptions;
  std::unique_ptr<TVexCanvas3D> FCanvas3D;
  std::unique_ptr<TZoomPanningRecord> FZoom;
  std::unique_ptr<TZoomPanningRecord> FPanning;
  std::array<int, 4> FMargins = {3, 4, 3, 4};
  bool FView3D = true;
};

}  // namespace vex
