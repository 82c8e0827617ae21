// A canvas that records its drawing calls instead of drawing them. The records can be inspected
// (exact geometry in tests) and replayed onto any canvas; metafiles are built on them.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "Canvas.h"

namespace vex {

enum TRecordKind {
  rkPolyline,
  rkPolygon,
  rkRectangle,
  rkRoundRect,
  rkEllipse,
  rkArc,
  rkPie,
  rkTextOut,
  rkSetPixel,
  rkFillRect,
  rkStretchDraw,
  rkClip
};

// One drawing call with the attributes in force when it was made.
struct VEX4C_EXPORT TCanvasRecord {
  TRecordKind Kind = rkPolyline;
  std::vector<TPoint> Points;  // polyline, polygon; arc and pie: the start and end radial points
  TRect Rect;                  // rectangle, round rect, ellipse, arc and pie box, fill, picture
  TSize Corner;                // round rect: width and height of the corner ellipse
  TPoint At;                   // text position, pixel position
  std::string Text;
  TColor Color = clBlack;                   // set pixel
  std::shared_ptr<const TGraphic> Graphic;  // stretch draw: a copy of the picture
  TClipRegion Clip;                         // rkClip: the new clip region
  TPenData Pen;
  TBrushData Brush;
  TFontData Font;
  TColor BackColor = clWhite;
  int BackMode = OPAQUE;
  unsigned TextAlign = 0;
  TMapping Mapping;
};

class VEX4C_EXPORT TRecordingCanvas : public TCanvas {
  VEX_CLASS(TRecordingCanvas)
 public:
  // The reference device: its size in pixels and resolution, for callers that ask.
  explicit TRecordingCanvas(int AWidth = 0, int AHeight = 0, int APixelsPerInch = 96);
  ~TRecordingCanvas() override;

  // The records so far, a line still being collected included.
  const std::vector<TCanvasRecord>& Records() const;
  std::vector<const TCanvasRecord*> RecordsOf(TRecordKind Kind) const;
  void Clear();
  // Hands the records over and leaves the canvas with none (a metafile canvas gives them to its
  // metafile without copying).
  std::vector<TCanvasRecord> TakeRecords();

  // Collecting lines: consecutive LineTo calls with the same solid pen (and mapping) become one
  // polyline record instead of one record per call, drawing what the calls draw. Where logical units
  // are the reference device's pixels (no mapping) and the pen mode lets a pixel be drawn twice,
  // the points of each pixel column the line has left are thinned to the few that shape it, as the
  // device canvases thin them. Off by default, so that every call can be asserted; metafile
  // canvases turn it on.
  bool CollectLines() const { return FCollectLines; }
  void SetCollectLines(bool Value);
  void Flush() override;
  void PolylineTo(std::span<const TPoint> Points) override;
  bool ThinsColumns() const override;

  // Replays every record onto Target, with its attributes; Target's own state is left as the last
  // record set it.
  void Replay(TCanvas& Target) const;
  static void ReplayRecords(const std::vector<TCanvasRecord>& Records, TCanvas& Target);
  // Replays one record. A non-null Mapping stands in for the record's own (a metafile drawn into a
  // rectangle passes the record's mapping composed with its placement).
  static void ReplayRecord(const TCanvasRecord& R, TCanvas& Target, const TMapping* Mapping = nullptr);

  // With fixed metrics text is measured by a rule of its own instead of the installed fonts, so
  // layouts can be asserted exactly: for a font whose character height is E pixels (E = -Height,
  // or 4/5 of a positive Height) each character is Round(0.6 E) pixels wide (at least 1) and a line
  // is Round(1.25 E) pixels high (a positive Height is the line height itself).
  bool FixedFontMetrics() const { return FFixedFontMetrics; }
  void SetFixedFontMetrics(bool Value) { FFixedFontMetrics = Value; }

  void SetDeviceSize(int AWidth, int AHeight);
  int DeviceWidth() const override { return FWidth; }
  int DeviceHeight() const override { return FHeight; }
  int PixelsPerInch() const override { return FPixelsPerInch; }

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
  void DoMappingChanged() override {}

 private:
  TCanvasRecord& Add(TRecordKind Kind);
  // A record of the kind with the attributes in force, not yet stored.
  TCanvasRecord Snapshot(TRecordKind Kind) const;
  bool CollectsLines() const;
  // Stores the line being collected as its record.
  void FinishLines() const;
  void HoldLinesFrom(TPoint Start);

  // Mutable for the line being collected, which is a record already in all but storage: reading
  // the records stores it.
  mutable std::vector<TCanvasRecord> FRecords;
  struct TLines;
  std::unique_ptr<TLines> FLines;
  bool FCollectLines = false;
  int FWidth;
  int FHeight;
  int FPixelsPerInch;
  bool FFixedFontMetrics = false;
};

// Measures text as a 96-dpi screen would show it, with the installed fonts.
VEX4C_EXPORT TSize MeasureTextOnScreen(const TFontData& Font, const std::string& Text);

}  // namespace vex
