/*
 * Shows a chart on a scaled picture of the printer's sheet and lets the user change margins,
 * orientation and detail before printing. The page control converts between the chart's margins,
 * kept as whole percentages of the sheet, and pixel rectangles: MarginRect goes one way,
 * StoreMargins the other. A drag writes to the chart and then raises OnChangeMargins, which makes
 * the dialog refresh its edits; a typed number goes to the chart first and then repaints the page.
 * The flags FCreating and FChangingMargins keep the dialog's own updates of its controls from
 * being taken for user input. Changes go straight to the chart and the printer, so closing the
 * dialog does not undo them.
 */
#include "editors/ChartPreview.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "canvas/CanvasGuards.h"
#include "chart/Chart.h"
#include "panel/VexProcs.h"
#include "platform/classes/Properties.h"
#include "platform/controls/Cursors.h"
#include "platform/graphics/Metafile.h"
#include "platform/printers/Printers.h"

namespace vex {

VEX_IMPLEMENT_CLASS_NOPROPS(TVexPreviewPage, TCustomControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TChartPreview, TForm)

namespace {

// How close to a margin line a press grabs it, in pixels.
constexpr int GrabTolerance = 4;
// The sheet leaves 5 % of the client on the near side and 5 % on the far side along its long
// direction, so that its shadow and some background show around it.
constexpr int SheetBorderPercent = 5;
// Pixels of the shadow below and right of the sheet.
constexpr int ShadowOffset = 5, ShadowDepth = 4;

// The result holds percentages in the fields of a TRect, not pixels; it must not be mixed with the
// rectangles the page draws with.
TRect MarginsAsRect(const TPageMargins& M) {
  return {M.Left, M.Top, M.Right, M.Bottom};
}

bool SameMargins(const TPageMargins& M, const TRect& R) {
  return M.Left == R.Left && M.Top == R.Top && M.Right == R.Right && M.Bottom == R.Bottom;
}

// A whole number and nothing else (no sign, no spaces): what a margin edit may hold.
bool ParseMargin(const std::string& Text, int& Value) {
  // Parsing must also end at the end of the text, so "12a" fails although 12 was read, and a
  // number too large for int fails through Ec. A leading minus does parse, which is why
  // MarginEdited tests for negative values itself.
  auto [End, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return Ec == std::errc() && End == Text.data() + Text.size();
}

// The cursor that tells what a press would grab.
TCursor CursorOfZone(TPreviewDragMode Zone) {
  switch (Zone) {
    case pdLeft:
    case pdRight:
      return crHSplit;
    case pdTop:
    case pdBottom:
      return crVSplit;
    case pdMove:
      return crVexHand;
    case pdTopLeft:
    case pdBottomRight:
      return crSizeNWSE;
    case pdTopRight:
    case pdBottomLeft:
      return crSizeNESW;
    case pdNone:
      break;
  }
  return crDefault;
}

}  // namespace

// ---- TVexPreviewPage ----------------------------------------------------------------------------

TVexPreviewPage::TVexPreviewPage(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 200, 200);
}

TVexPreviewPage::~TVexPreviewPage() {
  // Without this the chart would go on holding a page that no longer exists and notify it when the
  // chart is destroyed.
  if (FChart) FChart->RemoveFreeNotification(this);
}

void TVexPreviewPage::SetAsBitmap(bool Value) {
  if (FAsBitmap == Value) return;
  FAsBitmap = Value;
  Invalidate();
}

void TVexPreviewPage::SetShowChart(bool Value) {
  if (FShowChart == Value) return;
  FShowChart = Value;
  Invalidate();
}

void TVexPreviewPage::SetShowMargins(bool Value) {
  if (FShowMargins == Value) return;
  FShowMargins = Value;
  Invalidate();
}

void TVexPreviewPage::SetChart(TCustomChart* Value) {
  if (FChart == Value) return;
  // The notification moves along with the pointer, so that only the chart now shown can reach
  // Notification. A drag in progress ends, because FMargin was measured for the previous chart.
  if (FChart) FChart->RemoveFreeNotification(this);
  FChart = Value;
  if (FChart) FChart->FreeNotification(this);
  FDragMode = pdNone;
  Invalidate();
}

void TVexPreviewPage::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // The chart is not owned here and may be destroyed first; dropping the pointer turns painting,
  // dragging and printing into work without a chart.
  if (Operation == opRemove && AComponent == FChart) {
    FChart = nullptr;
    FDragMode = pdNone;
    Invalidate();
  }
}

void TVexPreviewPage::Print() {
  if (!FChart) return;
  Screen().SetCursor(crHourGlass);
  // The cursor is put back even when PrintChart throws; the exception travels on to BPrintClick,
  // which reports it.
  TScopeExit RestoreCursor([] { Screen().SetCursor(crDefault); });
  FChart->PrintChart();
}

// Fits the printer's page into the client, keeping the page's proportions. For a 400 x 400 client
// and a 2000 x 3000 page, M is 40, the sheet is 360 high and 360 * 2000 / 3000 = 240 wide, which
// gives the rectangle 80, 20, 320, 380. The printer is asked on each call, so a change of printer
// or orientation needs only a repaint.
TRect TVexPreviewPage::PaperRect() const {
  const int CW = ClientWidth(), CH = ClientHeight();
  const int W = Printer().PageWidth(), H = Printer().PageHeight();
  TRect R;
  if (W < H) {
    // Upright sheet: its height fills the client less the border, its width follows the paper.
    int M = RoundInt(CH * 2 * SheetBorderPercent * 0.01);
    int PaperWidth = H > 0 ? MulDiv(CH - M, W, H) : CW;
    R.Left = (CW - PaperWidth) / 2;
    R.Right = R.Left + PaperWidth;
    R.Top = RoundInt(CH * SheetBorderPercent * 0.01);
    R.Bottom = CH + R.Top - M;
  } else {
    // Square pages come here too, as does a page size of 0 x 0; the test on W then avoids a
    // division by zero and lets the sheet take the full client height.
    int M = RoundInt(CW * 2 * SheetBorderPercent * 0.01);
    int PaperHeight = W > 0 ? MulDiv(CW - M, H, W) : CH;
    R.Top = (CH - PaperHeight) / 2;
    R.Bottom = R.Top + PaperHeight;
    R.Left = RoundInt(CW * SheetBorderPercent * 0.01);
    R.Right = CW + R.Left - M;
  }
  return R;
}

// Left and right margins are percentages of the sheet's width, top and bottom of its height. On a
// sheet from 80 to 320, 15 % on both sides is 36 pixels each, so the printed area runs from 116 to
// 284.
TRect TVexPreviewPage::MarginRect() const {
  TRect P = PaperRect();
  if (!FChart) return P;
  const TPageMargins& M = FChart->PageMargins;
  int PW = P.Width(), PH = P.Height();
  return {P.Left + MulDiv(M.Left, PW, 100), P.Top + MulDiv(M.Top, PH, 100),
          P.Right - MulDiv(M.Right, PW, 100), P.Bottom - MulDiv(M.Bottom, PH, 100)};
}

bool TVexPreviewPage::EraseBackground(TCanvas&) {
  // Paint covers every pixel.
  return true;
}

// Draws from back to front: background, sheet, shadow, margin lines, chart. The order matters,
// since each step may cover what the earlier ones left.
void TVexPreviewPage::Paint() {
  TCanvas& C = *Canvas();
  const TRect Client = ClientRect();
  TRect Paper = PaperRect();
  // During a drag the printed area follows the mouse pixel by pixel; otherwise it comes from
  // the chart's margins.
  TRect Margin = FDragMode != pdNone ? FMargin : MarginRect();

  C.Pen()->SetStyle(psClear);
  C.Brush()->SetData({Color(), bsSolid});
  C.FillRect(Client);

  C.Pen()->SetData({clBlack, 1, psSolid, pmCopy});
  C.Brush()->SetData({clWhite, bsSolid});
  C.Rectangle(Paper.Left, Paper.Top, Paper.Right, Paper.Bottom);
  C.Brush()->SetData({clBlack, bsSolid});
  // Two filled strips make the shadow, one below the sheet and one to its right. Both start a
  // little way in from the sheet's corner and meet at the bottom right.
  C.FillRect(
      {Paper.Left + ShadowOffset, Paper.Bottom, Paper.Right + ShadowOffset, Paper.Bottom + ShadowDepth});
  C.FillRect({Paper.Right, Paper.Top + ShadowDepth, Paper.Right + ShadowOffset, Paper.Bottom + ShadowDepth});

  // Without a chart there are no margins to show.
  if (FShowMargins && FChart) {
    C.Pen()->SetData({clSilver, 0, psDot, pmCopy});
    C.Brush()->SetStyle(bsClear);
    C.SetBackMode(TRANSPARENT);
    // The lines run one pixel outside the printed area, where the chart drawn afterwards does not
    // cover them, and stop one pixel short of the sheet's edges to leave its frame whole.
    C.MoveTo(Margin.Left - 1, Paper.Top + 1);
    C.LineTo(Margin.Left - 1, Paper.Bottom - 1);
    C.MoveTo(Margin.Right + 1, Paper.Top + 1);
    C.LineTo(Margin.Right + 1, Paper.Bottom - 1);
    C.MoveTo(Paper.Left + 1, Margin.Top - 1);
    C.LineTo(Paper.Right - 1, Margin.Top - 1);
    C.MoveTo(Paper.Left + 1, Margin.Bottom + 1);
    C.LineTo(Paper.Right - 1, Margin.Bottom + 1);
  }

  if (FShowChart && FChart && Margin.Width() > 0 && Margin.Height() > 0) PaintChart(C, Margin);
}

void TVexPreviewPage::PaintChart(TCanvas& C, const TRect& R) {
  // The chart draws in print mode, and leaves it on every path: a chart stuck in print mode
  // would never repaint on screen again.
  FChart->Printing = true;
  TScopeExit EndPrinting([this] { FChart->Printing = false; });
  // In this mode the chart draws straight onto the page at the size of R, without the detail
  // scaling below.
  if (FAsBitmap) {
    FChart->Draw(&C, R);
    return;
  }
  // Laid out at the size PrintChartOnCanvas lays the printout out at (the chart's size on screen
  // scaled by the detail), then shrunk onto the page: text and lines keep the printout's
  // proportions.
  TRect Screen = FChart->GetChartRectangle();
  int CW = Screen.Width(), CH = Screen.Height();
  // A negative percentage enlarges the layout: for a chart 400 wide, -50 gives 400 + 200 = 600,
  // and shrinking that onto the page makes text and lines finer. At 0 the layout has the screen
  // size. A percentage of 100 or more would leave nothing, so the size is held at 1 or above.
  int P = std::max(1, CW - MulDiv(CW, FChart->PrintScalePercent, 100));
  int Q = std::max(1, CH - MulDiv(CH, FChart->PrintScalePercent, 100));
  std::unique_ptr<TMetafile> Picture = FChart->CreateChartMetafile(true, {0, 0, P, Q});
  // The picture's frame ends on its last pixel, so stretched it can reach a pixel past R: the
  // printed area is where it stops.
  C.SetClipRect(R);
  TScopeExit Unclip([&C] { C.RemoveClip(); });
  C.StretchDraw(R, *Picture);
}

// Tells which part of the printed area a point would grab. Edges are tested by one coordinate
// only, so a margin line can be taken anywhere along its length on the sheet, not just beside the
// printed area. With the left edge at 100, X from 96 to 104 is near it.
TPreviewDragMode TVexPreviewPage::ZoneAt(int X, int Y) const {
  if (!FChart) return pdNone;
  TRect Paper = PaperRect();
  if (X < Paper.Left || X > Paper.Right || Y < Paper.Top || Y > Paper.Bottom) return pdNone;
  TRect M = FDragMode != pdNone ? FMargin : MarginRect();
  bool NearLeft = std::abs(X - M.Left) <= GrabTolerance, NearRight = std::abs(X - M.Right) <= GrabTolerance;
  bool NearTop = std::abs(Y - M.Top) <= GrabTolerance, NearBottom = std::abs(Y - M.Bottom) <= GrabTolerance;
  // Corners come before single edges, because a point at a corner is near both of its edges and
  // would otherwise never drag the two together. When opposite edges lie so close that both are
  // near, left wins over right and top over bottom.
  if (NearLeft && NearTop) return pdTopLeft;
  if (NearLeft && NearBottom) return pdBottomLeft;
  if (NearRight && NearTop) return pdTopRight;
  if (NearRight && NearBottom) return pdBottomRight;
  if (!NearLeft && !NearRight && !NearTop && !NearBottom) return M.Contains({X, Y}) ? pdMove : pdNone;
  if (NearLeft) return pdLeft;
  if (NearRight) return pdRight;
  if (NearTop) return pdTop;
  return pdBottom;
}

void TVexPreviewPage::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || FDragMode != pdNone) return;
  TPreviewDragMode Zone = ZoneAt(X, Y);
  if (Zone == pdNone) return;
  // FMargin must be filled before FDragMode changes, since from then on Paint takes the printed
  // area from FMargin instead of the chart.
  FMargin = MarginRect();
  FDragMode = Zone;
  FMoveStart = {X, Y};
  // A move of the whole area is measured from this rectangle and the press point, not from the
  // previous step.
  FMoveStartRect = FMargin;
  // Saved before SetShowChart can hide the chart for the drag; MouseUp puts it back.
  FSavedShowChart = FShowChart;
  if (!FChartWhileDragging) SetShowChart(false);
}

void TVexPreviewPage::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FDragMode == pdNone) {
    SetCursor(CursorOfZone(ZoneAt(X, Y)));
    return;
  }
  // The chart is written and the page redrawn only for a mouse step that changed the rectangle.
  // Repaint instead of Invalidate shows the step at once.
  if (DragTo(X, Y)) {
    StoreMargins();
    Repaint();
  }
}

void TVexPreviewPage::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || FDragMode == pdNone) return;
  FDragMode = pdNone;
  FShowChart = FSavedShowChart;
  // Needed even when the chart was visible throughout: the printed area now comes from the whole
  // percentages again and can lie a few pixels away from where the drag ended.
  Invalidate();
}

// Moves the dragged edges of FMargin to the mouse and returns whether anything changed. The work
// is done on a copy, so the old rectangle is still there to compare with.
bool TVexPreviewPage::DragTo(int X, int Y) {
  const TRect Paper = PaperRect();
  TRect M = FMargin;
  // Each edge follows the mouse while it stays on the sheet and short of the opposite edge.
  auto MoveLeft = [&] {
    // A position out of range is ignored, not clamped: the edge stays at the last place accepted.
    // The strict comparison with the opposite edge keeps the area at least one pixel wide.
    if (X >= Paper.Left && X < M.Right) M.Left = X;
  };
  auto MoveRight = [&] {
    if (X <= Paper.Right && X > M.Left) M.Right = X;
  };
  auto MoveTop = [&] {
    if (Y >= Paper.Top && Y < M.Bottom) M.Top = Y;
  };
  auto MoveBottom = [&] {
    if (Y <= Paper.Bottom && Y > M.Top) M.Bottom = Y;
  };
  switch (FDragMode) {
    case pdLeft:
      MoveLeft();
      break;
    case pdTop:
      MoveTop();
      break;
    case pdRight:
      MoveRight();
      break;
    case pdBottom:
      MoveBottom();
      break;
    case pdTopLeft:
      // The two edges of a corner are judged separately, so one can go on following the mouse
      // while the other is held at its limit.
      MoveLeft();
      MoveTop();
      break;
    case pdTopRight:
      MoveRight();
      MoveTop();
      break;
    case pdBottomLeft:
      MoveLeft();
      MoveBottom();
      break;
    case pdBottomRight:
      MoveRight();
      MoveBottom();
      break;
    case pdMove: {
      // Measuring from the press point means refused steps do not add up; once the mouse is back
      // in range, the area sits under it as it did at the start.
      const int DX = X - FMoveStart.X, DY = Y - FMoveStart.Y;
      const TRect Moved{FMoveStartRect.Left + DX, FMoveStartRect.Top + DY, FMoveStartRect.Right + DX,
                        FMoveStartRect.Bottom + DY};
      // The whole area moves, or nothing does: it never leaves the sheet.
      if (Moved.Left >= Paper.Left && Moved.Top >= Paper.Top && Moved.Right <= Paper.Right &&
          Moved.Bottom <= Paper.Bottom)
        M = Moved;
      break;
    }
    case pdNone:
      break;
  }
  if (M == FMargin) return false;
  FMargin = M;
  return true;
}

// Turns the dragged rectangle back into percentages, the reverse of MarginRect. On a sheet 240
// wide, a left edge 36 pixels in gives 36 * 100 / 240 = 15, and 37 pixels still gives 15. FMargin
// itself is not rounded, so the drag stays smooth.
void TVexPreviewPage::StoreMargins() {
  if (!FChart) return;
  const TRect P = PaperRect();
  // A sheet without width or height must not become a divisor of zero.
  int PW = std::max(1, P.Width()), PH = std::max(1, P.Height());
  TPageMargins N;
  N.Left = MulDiv(FMargin.Left - P.Left, 100, PW);
  N.Right = MulDiv(P.Right - FMargin.Right, 100, PW);
  N.Top = MulDiv(FMargin.Top - P.Top, 100, PH);
  N.Bottom = MulDiv(P.Bottom - FMargin.Bottom, 100, PH);
  // Rounding can bring a pair of margins to 100 % when its edges are a pixel apart; the dialog's
  // edits refuse that, and the printout would be empty. The edge being dragged gives way.
  bool MovedRight = FDragMode == pdRight || FDragMode == pdTopRight || FDragMode == pdBottomRight;
  // Moving the whole area sets neither flag, so in that case the left and top margins are the ones
  // that give way.
  bool MovedBottom = FDragMode == pdBottom || FDragMode == pdBottomLeft || FDragMode == pdBottomRight;
  auto Fit = [](int& Moved, int& Other) {
    // With the right edge dragged to 40 against a left margin of 60, the right margin becomes 39
    // and the sum 99.
    if (Moved + Other > 99) Moved = std::max(0, 99 - Other);
    // Reached only when the other margin alone exceeds 99: at 100 the moved one has become 0 and
    // the other is cut to 99.
    if (Moved + Other > 99) Other = 99 - Moved;
  };
  if (MovedRight)
    Fit(N.Right, N.Left);
  else
    Fit(N.Left, N.Right);
  if (MovedBottom)
    Fit(N.Bottom, N.Top);
  else
    Fit(N.Top, N.Bottom);
  // The chart must have the new margins before the event is raised, because the dialog's handler
  // reads them from the chart and not from the rectangle passed.
  FChart->PageMargins = N;
  if (OnChangeMargins) OnChangeMargins(this, MarginsAsRect(N));
}

// ---- TChartPreview ------------------------------------------------------------------------------

TChartPreview::TChartPreview(TComponent* AOwner) : TForm(AOwner) {
  // Both flags are up while the controls are built, so that change handlers set off by their
  // initial values do nothing. FormShow lowers them once the controls hold the chart's values.
  FCreating = true;
  FChangingMargins = true;
  SetCaption("VexPlot Print Preview");
  SetPosition(poScreenCenter);
  SetClientWidth(608);
  SetClientHeight(427);
  SetKeyPreview(true);

  Panel1 = new TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetParent(this);
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(38);

  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(Panel1);
  Label1->SetBounds(10, 12, 40, 13);
  Label1->SetCaption("P&rinter:");

  Printers = new TComboBox(this);
  Printers->SetName("Printers");
  Printers->SetParent(Panel1);
  Printers->SetStyle(csDropDownList);
  Printers->SetBounds(54, 8, 210, 21);
  Printers->OnChange = [this](TObject*) { PrintersChange(); };
  Label1->SetFocusControl(Printers);

  BSetupPrinter = new TButton(this);
  BSetupPrinter->SetName("BSetupPrinter");
  BSetupPrinter->SetParent(Panel1);
  BSetupPrinter->SetBounds(274, 7, 104, 25);
  BSetupPrinter->SetCaption("Printer &Setup...");
  BSetupPrinter->OnClick = [this](TObject*) { BSetupPrinterClick(); };

  BPrint = new TButton(this);
  BPrint->SetName("BPrint");
  BPrint->SetParent(Panel1);
  BPrint->SetBounds(442, 7, 75, 25);
  BPrint->SetCaption("&Print");
  BPrint->OnClick = [this](TObject*) { BPrintClick(); };

  BClose = new TButton(this);
  BClose->SetName("BClose");
  BClose->SetParent(Panel1);
  BClose->SetBounds(524, 7, 75, 25);
  BClose->SetCaption("Close");
  BClose->SetDefault(true);
  BClose->SetCancel(true);
  BClose->SetModalResult(mrCancel);

  Panel2 = new TPanel(this);
  Panel2->SetName("Panel2");
  Panel2->SetParent(this);
  Panel2->SetAlign(alLeft);
  Panel2->SetWidth(112);

  RGOrient = new TRadioGroup(this);
  RGOrient->SetName("RGOrient");
  RGOrient->SetParent(Panel2);
  RGOrient->SetBounds(3, 4, 106, 62);
  RGOrient->SetCaption("Paper Orientation:");
  RGOrient->Items().Add("P&ortrait");
  RGOrient->Items().Add("&Landscape");
  RGOrient->SetItemIndex(1);
  // Attached after the initial item is set, so building the dialog does not touch the printer's
  // orientation.
  RGOrient->OnClick = [this](TObject*) { RGOrientClick(); };

  GBMargins = new TGroupBox(this);
  GBMargins->SetName("GBMargins");
  GBMargins->SetParent(Panel2);
  GBMargins->SetBounds(3, 70, 106, 100);
  GBMargins->SetCaption("Margins (%)");

  // Top above, left and right beside each other, bottom below: as the edges of a page.
  auto MarginEdit = [this](const char* Name, const char* UpDownName, int X, int Y, int Index, TUpDown*& UD) {
    auto* E = new TEdit(this);
    E->SetName(Name);
    E->SetParent(GBMargins);
    E->SetBounds(X, Y, 28, 21);
    E->SetText("0");
    UD = new TUpDown(this);
    UD->SetName(UpDownName);
    UD->SetParent(GBMargins);
    UD->SetMin(0);
    UD->SetMax(100);
    UD->SetThousands(false);
    UD->SetAssociate(E);
    // Index names the side: 0 left, 1 top, 2 right, 3 bottom. MarginEdited relies on this order to
    // find the opposite side two places on.
    E->OnChange = [this, Index](TObject*) { MarginEdited(Index); };
    return E;
  };
  SETopMa = MarginEdit("SETopMa", "UDTopMa", 31, 18, 1, UDTopMa);
  SELeftMa = MarginEdit("SELeftMa", "UDLeftMa", 5, 44, 0, UDLeftMa);
  SERightMa = MarginEdit("SERightMa", "UDRightMa", 57, 44, 2, UDRightMa);
  SEBotMa = MarginEdit("SEBotMa", "UDBotMa", 31, 70, 3, UDBotMa);

  BReset = new TButton(this);
  BReset->SetName("BReset");
  BReset->SetParent(Panel2);
  BReset->SetBounds(3, 176, 106, 25);
  BReset->SetCaption("Reset &Margins");
  BReset->SetEnabled(false);
  BReset->OnClick = [this](TObject*) { BResetClick(); };

  CBShowMargins = new TCheckBox(this);
  CBShowMargins->SetName("CBShowMargins");
  CBShowMargins->SetParent(Panel2);
  CBShowMargins->SetBounds(8, 208, 100, 17);
  CBShowMargins->SetCaption("&View Margins");
  CBShowMargins->SetChecked(true);
  // The page is created further down; the handler is attached after SetChecked, which therefore
  // cannot run it while the page does not exist yet.
  CBShowMargins->OnClick = [this](TObject*) { VexPreviewPage->SetShowMargins(CBShowMargins->Checked()); };

  GBDetail = new TGroupBox(this);
  GBDetail->SetName("GBDetail");
  GBDetail->SetParent(Panel2);
  GBDetail->SetBounds(3, 232, 106, 62);
  GBDetail->SetCaption("Chart Detail:");

  Label2 = new TLabel(this);
  Label2->SetName("Label2");
  Label2->SetParent(GBDetail);
  Label2->SetBounds(6, 18, 40, 13);
  Label2->SetCaption("More");

  Label3 = new TLabel(this);
  Label3->SetName("Label3");
  Label3->SetParent(GBDetail);
  Label3->SetAlignment(taRightJustify);
  Label3->SetBounds(52, 18, 46, 13);
  Label3->SetCaption("Normal");

  SBResolution = new TScrollBar(this);
  SBResolution->SetName("SBResolution");
  SBResolution->SetParent(GBDetail);
  SBResolution->SetBounds(6, 36, 92, 16);
  SBResolution->SetParams(0, -100, 0);
  SBResolution->SetLargeChange(10);
  SBResolution->OnChange = [this](TObject*) { SBResolutionChange(); };

  PrinterSetupDialog1 = new TPrinterSetupDialog(this);
  PrinterSetupDialog1->SetName("PrinterSetupDialog1");

  VexPreviewPage = new TVexPreviewPage(this);
  VexPreviewPage->SetName("VexPreviewPage");
  VexPreviewPage->SetParent(this);
  VexPreviewPage->SetAlign(alClient);
  VexPreviewPage->OnChangeMargins = [this](TObject*, const TRect& R) { ChangeMargins(R); };

  SetActiveControl(BClose);
  OnShow = [this](TObject*) { FormShow(); };
  AfterConstruction();
}

TChartPreview::~TChartPreview() = default;

void TChartPreview::FormShow() {
  Screen().SetCursor(crDefault);
  // Raised again for each showing, so that loading the controls writes nothing to the chart. In
  // particular, a print scale of 20 would otherwise be replaced by the bar's end position.
  FCreating = true;
  TCustomChart* Chart = VexPreviewPage->Chart();
  TPrinter& P = Printer();
  Printers->Items().Clear();
  for (const std::string& Name : P.Printers()) Printers->Items().Add(Name);
  Printers->SetItemIndex(P.PrinterIndex());
  // Each showing starts in landscape, whatever the printer was set to; this comes after the
  // printer list is read and before ShowOrientation copies the setting to the radio group.
  P.SetOrientation(poLandscape);
  if (Chart) {
    // These are the margins Reset returns to, so they have to be taken before the user can change
    // any.
    FOldMargins = MarginsAsRect(Chart->PageMargins);
    // The bar reaches -100 .. 0 only; a chart's larger print scale stays until the user moves it.
    SBResolution->SetPosition(Chart->PrintScalePercent);
  }
  ShowOrientation();
  ChangeMargins(FOldMargins);
  FCreating = false;
}

// Loads the edits from the chart; the rectangle passed in is not used. It serves both as the
// page's drag handler and as the dialog's own refresh.
void TChartPreview::ChangeMargins(const TRect&) {
  FChangingMargins = true;
  {
    // The inner block ends before ResetMargins is called, because that returns at once while the
    // flag is still up.
    TScopeExit Done([this] { FChangingMargins = false; });
    if (TCustomChart* Chart = VexPreviewPage->Chart()) {
      const TPageMargins& M = Chart->PageMargins;
      UDLeftMa->SetPosition(M.Left);
      UDRightMa->SetPosition(M.Right);
      UDTopMa->SetPosition(M.Top);
      UDBotMa->SetPosition(M.Bottom);
    }
  }
  ResetMargins();
}

// Changes no margin itself: it redraws the page and enables the Reset button only while the
// chart's margins differ from those at showing time.
void TChartPreview::ResetMargins() {
  if (FChangingMargins) return;
  VexPreviewPage->Invalidate();
  TCustomChart* Chart = VexPreviewPage->Chart();
  BReset->SetEnabled(Chart && !SameMargins(Chart->PageMargins, FOldMargins));
}

// Takes over a typed or stepped margin if it leaves room for the opposite one. With 15 on the
// other side, 84 is accepted and 85 refused, since the sum must stay below 100.
void TChartPreview::MarginEdited(int Index) {
  if (FCreating || FChangingMargins) return;
  TCustomChart* Chart = VexPreviewPage->Chart();
  if (!Chart) return;
  TPageMargins& M = Chart->PageMargins;
  int* Margin[4] = {&M.Left, &M.Top, &M.Right, &M.Bottom};
  TEdit* Edits[4] = {SELeftMa, SETopMa, SERightMa, SEBotMa};
  TUpDown* UpDowns[4] = {UDLeftMa, UDTopMa, UDRightMa, UDBotMa};
  const std::string& Text = Edits[Index]->Text();
  // An emptied edit is the user on the way to a new number.
  if (Text.empty()) return;
  int Value = 0;
  bool Number = ParseMargin(Text, Value);
  // Index 0 (left) pairs with 2 (right), and 3 (bottom) with (3 + 2) % 4 = 1 (top).
  int Opposite = *Margin[(Index + 2) % 4];
  if (!Number || Value < 0 || Value + Opposite >= 100) {
    // Refused: the edit shows the margin the chart keeps.
    int Old = *Margin[Index];
    // Setting the position and text below can call this method again; the flag makes that call
    // return at once.
    FChangingMargins = true;
    TScopeExit Done([this] { FChangingMargins = false; });
    UpDowns[Index]->SetPosition(Old);
    Edits[Index]->SetText(IntToStr(Old));
    return;
  }
  // Text such as "015" for a margin of 15 changes nothing and needs no redraw.
  if (*Margin[Index] == Value) return;
  *Margin[Index] = Value;
  ResetMargins();
}

void TChartPreview::ShowOrientation() {
  RGOrient->SetItemIndex(Printer().Orientation() == poPortrait ? 0 : 1);
}

void TChartPreview::PrintersChange() {
  if (Printers->ItemIndex() < 0) return;
  Printer().SetPrinterIndex(Printers->ItemIndex());
  // The group takes on the selected printer's orientation first; RGOrientClick then writes back
  // that same value, not the previous printer's, and redraws the sheet for the new paper.
  ShowOrientation();
  RGOrientClick();
}

void TChartPreview::RGOrientClick() {
  if (RGOrient->ItemIndex() < 0) return;
  Printer().SetOrientation(RGOrient->ItemIndex() == 0 ? poPortrait : poLandscape);
  VexPreviewPage->Invalidate();
}

void TChartPreview::BSetupPrinterClick() {
  // The result is not looked at: orientation and page are read afresh from the printer whether or
  // not the dialog was confirmed.
  PrinterSetupDialog1->Execute();
  ShowOrientation();
  VexPreviewPage->Invalidate();
}

void TChartPreview::SBResolutionChange() {
  // While FormShow loads the bar, the chart's own scale has to stay as it is.
  if (FCreating) return;
  if (TCustomChart* Chart = VexPreviewPage->Chart()) Chart->PrintScalePercent = SBResolution->Position();
  VexPreviewPage->Invalidate();
  ShowOrientation();
}

void TChartPreview::BPrintClick() {
  try {
    VexPreviewPage->Print();
  } catch (const std::exception& E) {
    // The printing has been abandoned; the user learns why and the dialog stays open.
    MessageDlg(E.what(), mtError, {mbOK});
  }
}

void TChartPreview::BResetClick() {
  if (TCustomChart* Chart = VexPreviewPage->Chart()) {
    Chart->PageMargins = {FOldMargins.Left, FOldMargins.Top, FOldMargins.Right, FOldMargins.Bottom};
    // The chart already has the old margins at this point, so this call loads them into the edits
    // and disables the button again.
    ChangeMargins(FOldMargins);
  }
}

void ChartPreview(TComponent* Owner, TCustomChart* Chart) {
  // The chart repaints whatever ends the dialog: it may have drawn in print mode for the page.
  TScopeExit RepaintChart([Chart] {
    if (Chart) Chart->Repaint();
  });
  // Declared after RepaintChart and so destroyed before it: the page has let go of the chart by
  // the time it repaints, also when an exception ends the dialog.
  TChartPreview Dialog(Owner);
  Dialog.VexPreviewPage->SetChart(Chart);
  Dialog.ShowModal();
}

}  // namespace vex
