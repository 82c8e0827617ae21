/*
 * Hosts a chart on a control: it lays out the plot area, draws through a replaceable 3D canvas and
 * sends the same picture to bitmaps, metafiles, SVG, PDF, the clipboard and the printer. Painting
 * and exporting both end in Draw, which fixes PictureBounds and PlotRect before it calls
 * DrawContents. Output that has to bypass the display buffer goes through DrawToMetafileCanvas,
 * and printing sets a mapping on the target canvas before that. These paths share the two
 * rectangles and the one 3D canvas, so a picture must be finished before the next one begins.
 */
#include "panel/VexPanel.h"

#include <algorithm>
#include <cmath>

#include "canvas/CanvasGuards.h"
#include "panel/ChartFont.h"
#include "panel/VexProcs.h"
#include "platform/classes/Properties.h"
#include "platform/clipbrd/Clipbrd.h"
#include "platform/controls/Cursors.h"
#include "platform/graphics/Application.h"
#include "platform/graphics/VectorPicture.h"
#include "platform/printers/Printers.h"

namespace vex {

bool ClipOnPrinter = true;
bool ClipOnMetafile = true;
// Shared by the whole process: the first panel constructed in a design environment clears it for
// the others too. While it is false, EraseBackground reports the work as done and leaves the
// pixels alone.
bool EraseChartBackground = false;
bool PrintChartBackground = false;

// ---- TZoomPanningRecord -------------------------------------------------------------------------

void TZoomPanningRecord::Start(int X, int Y) {
  // Both corners start at the same point, so a drag that never moves has an empty rectangle.
  StartX = EndX = X;
  StartY = EndY = Y;
  IsActive = true;
}

// Each axis is swapped on its own, so a drag from (50, 80) to (20, 90) becomes 20 to 50 across and
// 80 to 90 down.
void TZoomPanningRecord::Normalize() {
  if (StartX > EndX) std::swap(StartX, EndX);
  if (StartY > EndY) std::swap(StartY, EndY);
}

// ---- TChartFontObject ---------------------------------------------------------------------------

VEX_IMPLEMENT_CLASS(TChartFontObject, TPersistent)

void TChartFontObject::PublishProperties(TPropertyBuilder<TChartFontObject>& P) {
  P.Object("Font", &TChartFontObject::Font).Stored([](const TChartFontObject& O) {
    return O.FontIsCustom();
  });
}

TChartFontObject::TChartFontObject(TCustomVexPanel* APanel) : FPanel(APanel), FFont(NewChartDefaultFont()) {
  // Hooked up after the font has its defaults, so making the object does not notify the panel.
  // Later edits of the font reach Invalidate through CanvasChanged.
  FFont->OnChange = [this](TObject* Sender) {
    if (FPanel) FPanel->CanvasChanged(Sender);
  };
}

TChartFontObject::~TChartFontObject() = default;

bool TChartFontObject::FontIsCustom() const {
  return !IsChartDefaultFont(*FFont);
}

void TChartFontObject::Assign(const TPersistent* Source) {
  if (auto* O = dynamic_cast<const TChartFontObject*>(Source)) {
    // The contents are copied into the existing font object, so pointers to it stay valid; FPanel
    // is not taken over from the source.
    FFont->Assign(O->FFont.get());
    return;
  }
  TPersistent::Assign(Source);
}

TPersistent* TChartFontObject::GetOwner() const {
  return FPanel;
}

// ---- TCustomVexPanel: life cycle ------------------------------------------------------------------

VEX_IMPLEMENT_CLASS(TCustomVexPanel, TCustomPanel)

void TCustomVexPanel::PublishProperties(TPropertyBuilder<TCustomVexPanel>& P) {
  P.Integer("MarginBottom", &TCustomVexPanel::MarginBottom, &TCustomVexPanel::SetMarginBottom, 4);
  P.Integer("MarginLeft", &TCustomVexPanel::MarginLeft, &TCustomVexPanel::SetMarginLeft, 3);
  P.Integer("MarginRight", &TCustomVexPanel::MarginRight, &TCustomVexPanel::SetMarginRight, 3);
  P.Integer("MarginTop", &TCustomVexPanel::MarginTop, &TCustomVexPanel::SetMarginTop, 4);
  P.Boolean("Monochrome", &TCustomVexPanel::Monochrome, &TCustomVexPanel::SetMonochrome, false);
  P.Boolean("View3D", &TCustomVexPanel::View3D, &TCustomVexPanel::SetView3D, true);
  P.Object("View3DOptions", &TCustomVexPanel::View3DOptions);
}

TCustomVexPanel::TCustomVexPanel(TComponent* AOwner) : TCustomPanel(AOwner) {
  // The base constructor has run without a 3D canvas; Invalidate and SetBounds tolerate that.
  AutoRepaint = false;
  // AutoRepaint is still false here, so a change reported by the options during construction ends
  // at the first line of Invalidate.
  FView3DOptions = std::make_unique<TView3DOptions>(this, [this] { Invalidate(); });
  FCanvas3D = std::make_unique<TVexCanvas3D>();
  FCanvas3D->AttachCanvas(ControlCanvas());
  // A plain pointer: the panel keeps ownership of the options, and SetCanvas has to hand the same
  // pointer to each new canvas.
  FCanvas3D->View3DOptions = FView3DOptions.get();
  FZoom = std::make_unique<TZoomPanningRecord>();
  FPanning = std::make_unique<TZoomPanningRecord>();
  SavedCursor = Cursor();
  // A chart made on the main thread starts the library there, before any thread draws it.
  EnsureGuiApplication();
  RegisterVexHandCursor();
  // Inside a design environment the erase step only flickers: switch it off for everybody.
  if (EraseChartBackground && IsDesigning()) EraseChartBackground = false;
  AutoRepaint = true;
}

// Turning AutoRepaint off makes late calls of Invalidate harmless to the canvas, which is then
// freed explicitly, ahead of the view options it points to.
TCustomVexPanel::~TCustomVexPanel() {
  AutoRepaint = false;
  FCanvas3D.reset();
}

// Takes ownership of the new canvas; null is ignored, so the panel is never left without one. The
// monochrome and buffering settings are read from the old canvas before the move assignment
// destroys it.
void TCustomVexPanel::SetCanvas(std::unique_ptr<TVexCanvas3D> Value) {
  if (!Value) return;
  Value->SetMonochrome(FCanvas3D->GetMonochrome());
  Value->SetBufferedDisplay(FCanvas3D->GetBufferedDisplay());
  Value->AttachCanvas(ControlCanvas());
  Value->View3DOptions = FView3DOptions.get();
  FCanvas3D = std::move(Value);
  Invalidate();
}

void TCustomVexPanel::Loaded() {
  TCustomPanel::Loaded();
  // Loading may have changed the cursor since the constructor saved it, and MouseLeave must go
  // back to the loaded one.
  SavedCursor = Cursor();
}

void TCustomVexPanel::Invalidate() {
  if (!AutoRepaint) return;
  // The canvas is told as well as the control, because Paint first asks it to repaint from its
  // buffer and draws anew only if that fails.
  if (FCanvas3D) FCanvas3D->Invalidate();
  TCustomPanel::Invalidate();
}

void TCustomVexPanel::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FCanvas3D) {
    // A buffer of the old size must not be shown again: drop it; the next drawing makes a new one.
    if (FCanvas3D->GetBufferedDisplay()) {
      FCanvas3D->SetBufferedDisplay(false);
      FCanvas3D->SetBufferedDisplay(true);
    } else {
      FCanvas3D->Invalidate();
    }
  }
  TCustomPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomVexPanel::SetUseBuffer(bool Value) {
  FCanvas3D->SetBufferedDisplay(Value);
  Invalidate();
}

// Index 0 is left, 1 top, 2 right and 3 bottom, the order in which Draw reads them; each value is
// a percentage of the picture's width or height.
int TCustomVexPanel::Margin(int Index) const {
  if (Index < 0 || Index > 3) ListIndexError(Index);
  return FMargins[static_cast<size_t>(Index)];
}

void TCustomVexPanel::SetMargin(int Index, int Value) {
  if (Index < 0 || Index > 3) ListIndexError(Index);
  if (SetField(FMargins[static_cast<size_t>(Index)], Value)) Invalidate();
}

void TCustomVexPanel::Assign(const TPersistent* Source) {
  if (auto* P = dynamic_cast<const TCustomVexPanel*>(Source)) {
    SetUseBuffer(P->UseBuffer());
    // Margins and FView3D are written directly, without their setters; the repaint was already
    // requested by SetUseBuffer, which invalidates even when its value stays the same.
    FMargins = P->FMargins;
    SetMonochrome(P->Monochrome());
    FView3D = P->FView3D;
    FView3DOptions->Assign(P->FView3DOptions.get());
    return;
  }
  TCustomPanel::Assign(Source);
}

// ---- drawing ------------------------------------------------------------------------------------

void TCustomVexPanel::CanvasChanged(TObject*) {
  Invalidate();
}

// Lays out and draws one picture. BeginDrawing decides the bounds, which need not equal R, and the
// margins are taken from those: in a picture 640 wide without a border, margins of 3 give
// MulDiv(3, 640, 100) = 19, so the plot runs from 19 to 621.
void TCustomVexPanel::Draw(TCanvas* ACanvas, const TRect& R) {
  PictureBounds = FCanvas3D->BeginDrawing(ACanvas, FView3DOptions.get(), FView3D, R);
  int W = PictureBounds.Width(), H = PictureBounds.Height(), B = BorderWidth();
  PlotRect = {PictureBounds.Left + B + MulDiv(FMargins[0], W, 100),
              PictureBounds.Top + B + MulDiv(FMargins[1], H, 100),
              PictureBounds.Right - B - MulDiv(FMargins[2], W, 100),
              PictureBounds.Bottom - B - MulDiv(FMargins[3], H, 100)};
  NormalizePlotRect();
  // The canvas must never stay attached to a finished picture's buffer, also when drawing fails.
  TScopeExit Finish([&] { FCanvas3D->EndDrawing(ACanvas, ControlCanvas(), R); });
  DrawContents(PictureBounds);
}

// Repairs a plot area that the margins have used up. With left and right margins of 60 in a
// picture 100 wide, Left is 60 and Right 40, so Right becomes 61; if the edges meet exactly, the
// control's own width is used instead. The plot sizes and centres are derived last and must be
// recomputed whenever PlotRect changes.
void TCustomVexPanel::NormalizePlotRect() {
  PlotRect.Left = std::max(PlotRect.Left, PictureBounds.Left);
  PlotRect.Top = std::max(PlotRect.Top, PictureBounds.Top);
  if (PlotRect.Right < PlotRect.Left)
    PlotRect.Right = PlotRect.Left + 1;
  else if (PlotRect.Right == PlotRect.Left)
    PlotRect.Right = PlotRect.Left + Width();
  if (PlotRect.Bottom < PlotRect.Top)
    PlotRect.Bottom = PlotRect.Top + 1;
  else if (PlotRect.Bottom == PlotRect.Top)
    PlotRect.Bottom = PlotRect.Top + Height();
  PlotWidth = PlotRect.Width();
  PlotHeight = PlotRect.Height();
  PlotCentreX = (PlotRect.Left + PlotRect.Right) / 2;
  PlotCentreY = (PlotRect.Top + PlotRect.Bottom) / 2;
}

void TCustomVexPanel::AssignCanvasFont(const TFont& Font) {
  TFont* Target = FCanvas3D->Font();
  if (!Target) return;
  // The height travels unchanged in logical units: the chart is laid out in screen pixels, and
  // printers and metafiles map those onto the device. The caller's font is left as it is.
  TFontData D = Font.Data();
  // A height of -11 from a 96 ppi font therefore stays -11 on a 600 ppi target.
  D.PixelsPerInch = Target->PixelsPerInch();
  Target->SetData(D);
}

TRect TCustomVexPanel::GetChartRectangle() const {
  return ClientRect();
}

void TCustomVexPanel::Paint() {
  // A paint in the middle of a print job would overwrite the layout and reattach the canvas that
  // the job is using.
  if (Printing) return;
  if (FCanvas3D->RepaintFromBuffer()) return;
  Draw(ControlCanvas(), ClientRect());
}

bool TCustomVexPanel::EraseBackground(TCanvas& ACanvas) {
  // The chart paints its whole area: skipping the erase avoids flicker.
  if (!EraseChartBackground) return true;
  return TCustomPanel::EraseBackground(ACanvas);
}

void TCustomVexPanel::MouseLeave() {
  SetCursor(SavedCursor);
  TCustomPanel::MouseLeave();
}

// A pattern in its own background colour would be invisible, so it turns black, or white on black.
// Patterns need the opaque mode to have their gaps filled with BackColor; a solid brush has no
// gaps and resets the mode to transparent.
void TCustomVexPanel::SetFillBrush(TColor Color, TBrushStyle Style, TColor BackColor) {
  if (Style != bsSolid && Color == BackColor) Color = BackColor == clBlack ? clWhite : clBlack;
  TVexCanvas3D& C = *FCanvas3D;
  C.Brush()->SetData({Color, Style});
  if (Style != bsSolid) {
    C.SetBackMode(OPAQUE);
    C.SetBackColor(ColorToRGB(BackColor));
  } else {
    C.SetBackMode(TRANSPARENT);
  }
}

void TCustomVexPanel::AdjustPenForPrinter(TPen& Pen) const {
  // Under the print mapping one logical unit can cover several device pixels; by GDI convention
  // width 0 means a single device pixel whatever the mapping.
  if (Printing && Pen.Style() != psSolid && Pen.Width() == 1) Pen.SetWidth(0);
}

void TCustomVexPanel::DrawBevels(const TRect& R) {
  TCanvas* C = FCanvas3D->ReferenceCanvas();
  if (!C) return;
  // A working copy, used for the frames from the outside in: outer bevel, border in the panel's
  // colour, inner bevel.
  TRect Q = R;
  auto Bevel = [&](TPanelBevel B) {
    if (B == bvNone) return;
    TColor TopLeft = B == bvLowered ? clBtnShadow : clBtnHighlight;
    TColor BottomRight = B == bvLowered ? clBtnHighlight : clBtnShadow;
    Frame3D(*C, Q, TopLeft, BottomRight, BevelWidth());
  };
  Bevel(BevelOuter());
  if (BorderWidth() > 0) Frame3D(*C, Q, Color(), Color(), BorderWidth());
  Bevel(BevelInner());
}

void TCustomVexPanel::DrawZoomFrame() {
  TCanvas* C = FCanvas3D->ReferenceCanvas();
  if (!C) return;
  TColor PenColor = ColorToRGB(Color());
  // NotXor combines as NOT (screen XOR pen), which gives back the screen unchanged for a white
  // pen, so red replaces it. With any pen, drawing the same frame a second time restores the
  // pixels.
  if (PenColor == clWhite) PenColor = clRed;
  C->Pen()->SetData({PenColor, 1, psSolid, pmNotXor});
  C->Brush()->SetStyle(bsClear);
  C->Rectangle(FZoom->StartX, FZoom->StartY, FZoom->EndX, FZoom->EndY);
}

// ---- exports ------------------------------------------------------------------------------------

std::unique_ptr<TBitmap> TCustomVexPanel::CreateChartBitmap() {
  TRect R = GetChartRectangle();
  auto B = std::make_unique<TBitmap>(R.Width(), R.Height());
  Draw(B->Canvas(), R);
  return B;
}

std::unique_ptr<TBitmap> TCustomVexPanel::CreateChartBitmap(double Scale) {
  // Written as a negated comparison so that NaN is refused along with zero and negative scales.
  if (!(Scale > 0) || !std::isfinite(Scale)) throw Exception("The scale of a chart bitmap must be above 0");
  TRect R = GetChartRectangle();
  // At scale 2 a 640 by 400 chart gives 1280 by 800; at 0.001 the height would round to 0, and the
  // lower limit keeps it at 1.
  int W = std::max(1, RoundInt(R.Width() * Scale)), H = std::max(1, RoundInt(R.Height() * Scale));
  auto B = std::make_unique<TBitmap>(W, H);
  TCanvas* C = B->Canvas();
  // The chart is laid out in its own pixels and mapped onto the larger bitmap, unbuffered so that
  // lines and text are drawn at the bitmap's resolution.
  C->SetMapping({mmAnisotropic, {0, 0}, {std::max(1, R.Width()), std::max(1, R.Height())}, {0, 0}, {W, H}});
  DrawToMetafileCanvas(C, {0, 0, R.Width(), R.Height()});
  // The caller gets a canvas that counts in bitmap pixels again.
  C->SetMapping({});
  return B;
}

void TCustomVexPanel::SaveChartToBitmapFile(const std::string& FileName) {
  CreateChartBitmap()->SaveToFile(FileName);
}

void TCustomVexPanel::CopyChartToClipboardBitmap() {
  Clipboard().Assign(*CreateChartBitmap());
}

std::unique_ptr<TMetafile> TCustomVexPanel::CreateChartMetafile(bool Enhanced, const TRect& R) {
  auto M = std::make_unique<TMetafile>();
  M->SetEnhanced(Enhanced);
  // One less than the rectangle in each direction, but at least 1: 640 by 400 is recorded as 639
  // by 399.
  M->SetWidth(std::max(1, R.Right - R.Left - 1));
  M->SetHeight(std::max(1, R.Bottom - R.Top - 1));
  TMetafileCanvas MC(*M, nullptr);
  DrawToMetafileCanvas(&MC, R);
  // Closed while M is still owned here. If drawing throws, MC is destroyed before M, which it
  // refers to.
  MC.Close();
  return M;
}

void TCustomVexPanel::SaveChartToMetafile(const std::string& FileName) {
  SaveChartToMetafileRect(false, FileName, GetChartRectangle());
}

void TCustomVexPanel::SaveChartToEnhancedMetafile(const std::string& FileName) {
  SaveChartToMetafileRect(true, FileName, GetChartRectangle());
}

void TCustomVexPanel::SaveChartToMetafileRect(bool Enhanced, const std::string& FileName, const TRect& R) {
  CreateChartMetafile(Enhanced, R)->SaveToFile(FileName);
}

void TCustomVexPanel::CopyChartToClipboardMetafile(bool Enhanced) {
  auto M = CreateChartMetafile(Enhanced, GetChartRectangle());
  Clipboard().SetFormatData(Enhanced ? CF_ENHMETAFILE : CF_METAFILEPICT, M->SaveToBytes());
}

// Draws straight onto the given canvas, with no display buffer in between. The guard puts
// buffering and the metafile flag back even when drawing throws, so the screen display carries on
// as before.
void TCustomVexPanel::DrawToMetafileCanvas(TCanvas* ACanvas, const TRect& R) {
  bool WasBuffered = FCanvas3D->GetBufferedDisplay();
  FCanvas3D->DrawingToMetafile = true;
  FCanvas3D->SetBufferedDisplay(false);
  TScopeExit Restore([&] {
    FCanvas3D->SetBufferedDisplay(WasBuffered);
    FCanvas3D->DrawingToMetafile = false;
  });
  Draw(ACanvas, R);
}

void TCustomVexPanel::SaveChartToSVG(const std::string& FileName) {
  TRect R = GetChartRectangle();
  TVectorPicture Doc(vfSVG, FileName, R.Width(), R.Height());
  DrawToMetafileCanvas(Doc.Canvas(), R);
  Doc.Close();
}

void TCustomVexPanel::SaveChartToPDF(const std::string& FileName) {
  TRect R = GetChartRectangle();
  TVectorPicture Doc(vfPDF, FileName, R.Width(), R.Height());
  DrawToMetafileCanvas(Doc.Canvas(), R);
  Doc.Close();
}

// ---- printing -----------------------------------------------------------------------------------

TRect TCustomVexPanel::PrinterPageRect() const {
  TPrinter& P = Printer();
  double DX = P.XDpi(), DY = P.YDpi();
  int W = P.PageWidth(), H = P.PageHeight();
  // Each margin is that percentage of the page; a printer reporting no resolution still has a page.
  auto Part = [](double Dpi, int Percent, int Size) {
    // The resolution cancels out: 15 percent of a page 4800 wide at 600 dpi is 600 * 15 * (8 *
    // 0.01) = 720. The test avoids dividing by a resolution of zero.
    return Dpi > 0 ? RoundInt(Dpi * Percent * (Size / Dpi * 0.01)) : RoundInt(Percent * Size * 0.01);
  };
  return {Part(DX, PageMargins.Left, W), Part(DY, PageMargins.Top, H), W - Part(DX, PageMargins.Right, W),
          H - Part(DY, PageMargins.Bottom, H)};
}

void TCustomVexPanel::PrintChart() {
  PrintChartRect(PrinterPageRect());
}

void TCustomVexPanel::PrintChartRect(const TRect& R) {
  TPrinter& P = Printer();
  P.SetTitle(Name());
  P.BeginDoc();
  // A job that fails half-way is abandoned, not printed.
  TScopeExit AbortOnFailure([&] { P.Abort(); });
  PrintChartOnCanvas(P.Canvas(), R);
  // Disarmed once the page is drawn, since the guard would otherwise abort the finished job on
  // leaving the function.
  AbortOnFailure.Release();
  P.EndDoc();
}

// Prints through a mapping that stretches P by Q logical units over the W by H device rectangle. A
// higher PrintScalePercent lays the chart out on fewer units, so text and lines come out larger:
// at 50, a chart 640 wide is laid out on 320.
void TCustomVexPanel::PrintChartOnCanvas(TCanvas* ACanvas, const TRect& Rect) {
  TRect R = Rect;
  if (R.Left > R.Right) std::swap(R.Left, R.Right);
  if (R.Top > R.Bottom) std::swap(R.Top, R.Bottom);
  int W = R.Width(), H = R.Height();
  // Nothing to print on an empty rectangle.
  if (W <= 0 || H <= 0) return;
  TRect Chart = GetChartRectangle();
  int CW = Chart.Width(), CH = Chart.Height();
  // The chart is laid out as P x Q screen pixels; a scale of 100 % or more would leave nothing.
  int P = std::max(1, CW - MulDiv(CW, PrintScalePercent, 100));
  int Q = std::max(1, CH - MulDiv(CH, PrintScalePercent, 100));
  // The target rectangle in logical units: with P = 640, device edges 720 and 4080 (W = 3360)
  // become 137 and 777, again 640 apart.
  TRect Logical{MulDiv(R.Left, P, W), MulDiv(R.Top, Q, H), MulDiv(R.Right, P, W), MulDiv(R.Bottom, Q, H)};
  TMapping SavedMapping = ACanvas->Mapping();
  ACanvas->SetMapping({mmAnisotropic, {0, 0}, {P, Q}, {0, 0}, {W, H}});
  // Keeps Paint away and lets AdjustPenForPrinter act; the guard below clears it and restores the
  // caller's mapping, also after a failure.
  Printing = true;
  TScopeExit Restore([&] {
    Printing = false;
    ACanvas->SetMapping(SavedMapping);
  });
  DrawToMetafileCanvas(ACanvas, Logical);
}

TPoint TCustomVexPanel::GetCursorPos() const {
  return ScreenToClient(Screen().CursorPos());
}

}  // namespace vex
