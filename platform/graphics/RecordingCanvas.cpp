/*
 * Turns canvas calls into a list of records, each holding its geometry and a snapshot of the pen,
 * brush, font, background, text alignment and mapping then in force. The drawing overrides store
 * through Add, except that LineTo and PolylineTo may gather points in FLines, with FinishLines
 * turning them into one polyline record. Whatever reads, stores or empties the list calls
 * FinishLines first, which keeps records in drawing order. Replay walks the list and, for each
 * record other than a clip, sets the attributes on the target before repeating the call.
 */
#include "platform/graphics/RecordingCanvas.h"

#include <cmath>

#include "platform/classes/Properties.h"
#include "platform/graphics/LineThinning_p.h"

namespace vex {

VEX_IMPLEMENT_CLASS_NOPROPS(TRecordingCanvas, TCanvas)

// The line being collected: its points and the record it becomes.
struct TRecordingCanvas::TLines {
  lines::TLineCollector Points;
  // Snapshot taken when the line starts; its Points stay empty until FinishLines fills them.
  TCanvasRecord Record;
};

TRecordingCanvas::TRecordingCanvas(int AWidth, int AHeight, int APixelsPerInch)
    : FLines(std::make_unique<TLines>()),
      FWidth(AWidth),
      FHeight(AHeight),
      FPixelsPerInch(APixelsPerInch > 0 ? APixelsPerInch : 96) {
  Font()->SetPixelsPerInch(FPixelsPerInch);
}

TRecordingCanvas::~TRecordingCanvas() = default;

// The reference shows later drawing too, and the next record stored may move the elements, so
// don't keep pointers or iterators across drawing calls.
const std::vector<TCanvasRecord>& TRecordingCanvas::Records() const {
  FinishLines();
  return FRecords;
}

void TRecordingCanvas::Clear() {
  // Storing the held line first means it is cleared with the rest instead of turning up in the
  // list afterwards.
  FinishLines();
  FRecords.clear();
}

std::vector<TCanvasRecord> TRecordingCanvas::TakeRecords() {
  FinishLines();
  return std::exchange(FRecords, {});
}

void TRecordingCanvas::SetCollectLines(bool Value) {
  FinishLines();
  FCollectLines = Value;
}

void TRecordingCanvas::Flush() {
  FinishLines();
}

// Const because Records() must be able to call it; it does nothing when no line is pending. The
// record is moved out here, so HoldLinesFrom has to take a new snapshot before more points are
// added.
void TRecordingCanvas::FinishLines() const {
  if (!FLines->Points.Pending()) return;
  std::vector<TPoint>& Points = FLines->Points.Finish();
  FLines->Record.Points.assign(Points.begin(), Points.end());
  FRecords.push_back(std::move(FLines->Record));
}

bool TRecordingCanvas::CollectsLines() const {
  // Where one polyline draws what the separate lines draw: a one-pixel dashed pen starts its
  // pattern afresh with every call, and a clear or no-operation pen draws nothing to collect.
  const TPenData& PD = Pen()->Data();
  // A dashed pen of width 1 fails this test, while the same style at width 2 passes.
  return FCollectLines && PD.Style != psClear && PD.Mode != pmNop &&
         (PD.Width > 1 || PD.Style == psSolid || PD.Style == psInsideFrame);
}

bool TRecordingCanvas::ThinsColumns() const {
  return CollectsLines() && Mapping().Mode == mmText && lines::Idempotent(Pen()->Mode());
}

void TRecordingCanvas::HoldLinesFrom(TPoint Start) {
  TLines& L = *FLines;
  // The mapping is compared separately from the pen. Brush, font and background are not compared:
  // the record keeps those in force at its first point.
  if (L.Points.Continues(Start, Pen()->Data()) && L.Record.Mapping == Mapping()) return;
  FinishLines();
  L.Record = Snapshot(rkPolyline);
  L.Points.Start(Start, Pen()->Data(), ThinsColumns());
}

void TRecordingCanvas::DoLineTo(TPoint From, TPoint To) {
  if (!CollectsLines()) {
    TCanvas::DoLineTo(From, To);
    return;
  }
  HoldLinesFrom(From);
  FLines->Points.Add(To);
}

void TRecordingCanvas::PolylineTo(std::span<const TPoint> Points) {
  // Points.back() below needs at least one point.
  if (Points.empty()) return;
  if (!CollectsLines()) {
    TCanvas::PolylineTo(Points);
    return;
  }
  HoldLinesFrom(PenPos());
  FLines->Points.AddAll(Points, [](TPoint P) { return P; });
  // This path bypasses the base class, so the pen position is moved here for the next line to
  // continue from.
  SetPenPos(Points.back());
}

void TRecordingCanvas::SetDeviceSize(int AWidth, int AHeight) {
  FWidth = AWidth;
  FHeight = AHeight;
}

// The pointers lead into the stored list and hold only until it is next changed.
std::vector<const TCanvasRecord*> TRecordingCanvas::RecordsOf(TRecordKind Kind) const {
  std::vector<const TCanvasRecord*> Out;
  for (const TCanvasRecord& R : Records())
    if (R.Kind == Kind) Out.push_back(&R);
  return Out;
}

// The reference is for filling in at once; the next stored record may invalidate it.
TCanvasRecord& TRecordingCanvas::Add(TRecordKind Kind) {
  FinishLines();
  return FRecords.emplace_back(Snapshot(Kind));
}

TCanvasRecord TRecordingCanvas::Snapshot(TRecordKind Kind) const {
  TCanvasRecord R;
  R.Kind = Kind;
  R.Pen = Pen()->Data();
  R.Brush = Brush()->Data();
  R.Font = Font()->Data();
  R.BackColor = BackColor();
  R.BackMode = BackMode();
  R.TextAlign = TextAlign();
  R.Mapping = Mapping();
  return R;
}

void TRecordingCanvas::DoPolyline(std::span<const TPoint> Points) {
  Add(rkPolyline).Points.assign(Points.begin(), Points.end());
}

void TRecordingCanvas::DoPolygon(std::span<const TPoint> Points) {
  Add(rkPolygon).Points.assign(Points.begin(), Points.end());
}

void TRecordingCanvas::DoRectangle(const TRect& R) {
  Add(rkRectangle).Rect = R;
}

void TRecordingCanvas::DoRoundRect(const TRect& R, int CornerWidth, int CornerHeight) {
  TCanvasRecord& Rec = Add(rkRoundRect);
  Rec.Rect = R;
  Rec.Corner = {CornerWidth, CornerHeight};
}

void TRecordingCanvas::DoEllipse(const TRect& R) {
  Add(rkEllipse).Rect = R;
}

void TRecordingCanvas::DoArc(const TRect& R, TPoint Start, TPoint End, bool Pie) {
  TCanvasRecord& Rec = Add(Pie ? rkPie : rkArc);
  Rec.Rect = R;
  // Replay reads Points[0] as the start and Points[1] as the end without checking the size.
  Rec.Points = {Start, End};
}

void TRecordingCanvas::DoTextOut(int X, int Y, const std::string& Text) {
  TCanvasRecord& Rec = Add(rkTextOut);
  Rec.At = {X, Y};
  Rec.Text = Text;
}

TSize TRecordingCanvas::DoTextExtent(const std::string& Text) {
  const TFontData& F = Font()->Data();
  if (!FFixedFontMetrics) return MeasureTextOnScreen(F, Text);
  double Em = F.Height < 0 ? -F.Height : F.Height * 0.8;
  int CharWidth = std::max(1, RoundInt(0.6 * Em));
  int LineHeight = F.Height > 0 ? F.Height : RoundInt(1.25 * Em);
  // Characters, not bytes: continuation bytes of UTF-8 do not count.
  int Chars = 0;
  // "Zoë" is four bytes but counts as three: the last byte of ë has the top bits 10.
  for (char C : Text)
    if ((static_cast<unsigned char>(C) & 0xC0) != 0x80) ++Chars;
  return {Chars * CharWidth, LineHeight};
}

void TRecordingCanvas::DoSetPixel(int X, int Y, TColor Color) {
  TCanvasRecord& Rec = Add(rkSetPixel);
  Rec.At = {X, Y};
  Rec.Color = Color;
}

TColor TRecordingCanvas::DoGetPixel(int, int) {
  return clNone;
}

void TRecordingCanvas::DoFillRect(const TRect& R) {
  Add(rkFillRect).Rect = R;
}

void TRecordingCanvas::DoStretchDraw(const TRect& R, const TGraphic& Graphic) {
  TCanvasRecord& Rec = Add(rkStretchDraw);
  Rec.Rect = R;
  // The clone keeps the record valid if the caller later changes or frees the picture.
  Rec.Graphic = Graphic.Clone();
}

void TRecordingCanvas::DoClipChanged() {
  Add(rkClip).Clip = ClipRegion();
}

void TRecordingCanvas::Replay(TCanvas& Target) const {
  ReplayRecords(Records(), Target);
}

void TRecordingCanvas::ReplayRecords(const std::vector<TCanvasRecord>& Records, TCanvas& Target) {
  for (const TCanvasRecord& R : Records) ReplayRecord(R, Target);
}

void TRecordingCanvas::ReplayRecord(const TCanvasRecord& R, TCanvas& Target, const TMapping* Mapping) {
  // A clip record sets only the clip: the target's other attributes stay as they are, and the
  // Mapping argument is not applied to the region.
  if (R.Kind == rkClip) {
    switch (R.Clip.Kind) {
      case TClipRegion::ckNone:
        Target.RemoveClip();
        break;
      case TClipRegion::ckRect:
        Target.SetClipRect(R.Clip.Rect);
        break;
      case TClipRegion::ckPolygon:
        Target.SetClipPolygon(R.Clip.Points);
        break;
    }
    return;
  }
  Target.Pen()->SetData(R.Pen);
  Target.Brush()->SetData(R.Brush);
  TFontData F = R.Font;
  // Only the resolution comes from the target; the height is passed on as recorded.
  F.PixelsPerInch = Target.Font()->PixelsPerInch();
  Target.Font()->SetData(F);
  Target.SetBackColor(R.BackColor);
  Target.SetBackMode(R.BackMode);
  Target.SetTextAlign(R.TextAlign);
  // Must precede the drawing call, since the recorded coordinates are logical units.
  Target.SetMapping(Mapping ? *Mapping : R.Mapping);
  const TRect& B = R.Rect;
  switch (R.Kind) {
    case rkPolyline:
      Target.Polyline(R.Points);
      break;
    case rkPolygon:
      Target.Polygon(R.Points);
      break;
    case rkRectangle:
      Target.Rectangle(B);
      break;
    case rkRoundRect:
      Target.RoundRect(B.Left, B.Top, B.Right, B.Bottom, R.Corner.cx, R.Corner.cy);
      break;
    case rkEllipse:
      Target.Ellipse(B);
      break;
    case rkArc:
      Target.Arc(B.Left, B.Top, B.Right, B.Bottom, R.Points[0].X, R.Points[0].Y, R.Points[1].X,
                 R.Points[1].Y);
      break;
    case rkPie:
      Target.Pie(B.Left, B.Top, B.Right, B.Bottom, R.Points[0].X, R.Points[0].Y, R.Points[1].X,
                 R.Points[1].Y);
      break;
    case rkTextOut:
      Target.TextOut(R.At.X, R.At.Y, R.Text);
      break;
    case rkSetPixel:
      Target.SetPixel(R.At.X, R.At.Y, R.Color);
      break;
    case rkFillRect:
      Target.FillRect(B);
      break;
    case rkStretchDraw:
      if (R.Graphic) Target.StretchDraw(B, *R.Graphic);
      break;
    case rkClip:
      break;
  }
}

}  // namespace vex
