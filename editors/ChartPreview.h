// The print preview: a page control that shows a chart on a picture of the printer's sheet, with
// its page margins as dotted lines the user drags (or drags the whole printed area), and the
// dialog around it that chooses the printer, the orientation, the margins and the detail, and
// prints. The margins are the chart's PageMargins and the detail its PrintScalePercent, so what
// the page shows is what PrintChart puts on paper.
#pragma once

#include <functional>

#include <vexplot/Vex4CExport.h>

#include "../platform/controls/ComCtrls.h"
#include "../platform/controls/ExtCtrls.h"
#include "../platform/controls/Forms.h"

namespace vex {

class TCustomChart;
class TPrinterSetupDialog;

// NewMargins: left, top, right and bottom margin in percent of the sheet.
using TOnChangeMarginsEvent = std::function<void(TObject* Sender, const TRect& NewMargins)>;

// What a press on the page grabs: an edge, a corner or the whole printed area.
enum TPreviewDragMode {
  pdNone,
  pdLeft,
  pdTop,
  pdRight,
  pdBottom,
  pdMove,
  pdTopLeft,
  pdTopRight,
  pdBottomLeft,
  pdBottomRight
};

class VEX4C_EXPORT TVexPreviewPage : public TCustomControl {
  VEX_CLASS(TVexPreviewPage)
 public:
  explicit TVexPreviewPage(TComponent* AOwner);
  ~TVexPreviewPage() override;

  // Draw the chart straight onto the page (true) or through a recorded picture laid out at the
  // printout's proportions (false, the default).
  bool AsBitmap() const { return FAsBitmap; }
  void SetAsBitmap(bool Value);
  bool ShowChart() const { return FShowChart; }
  void SetShowChart(bool Value);
  bool ShowMargins() const { return FShowMargins; }
  void SetShowMargins(bool Value);
  // The chart shown; the page lets go of it when the chart is freed.
  TCustomChart* Chart() const { return FChart; }
  void SetChart(TCustomChart* Value);

  // Fired after a drag changed the chart's margins.
  TOnChangeMarginsEvent OnChangeMargins;

  // Prints the chart inside its margins on the current printer (nothing without a chart).
  void Print();

  // The sheet inside the client area, and the printed area inside it, in client pixels, for the
  // current size, printer page and margins. Without a chart the printed area is the whole sheet.
  TRect PaperRect() const;
  TRect MarginRect() const;
  // What a press at (X, Y) would grab (pdNone outside the sheet or without a chart).
  TPreviewDragMode ZoneAt(int X, int Y) const;
  TPreviewDragMode DragMode() const { return FDragMode; }

 protected:
  void Paint() override;
  bool EraseBackground(TCanvas& ACanvas) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void PaintChart(TCanvas& C, const TRect& R);
  // Moves the edges of FMargin for a drag to (X, Y); true when something moved.
  bool DragTo(int X, int Y);
  // Turns FMargin into the chart's PageMargins and tells OnChangeMargins.
  void StoreMargins();

  TCustomChart* FChart = nullptr;
  bool FAsBitmap = false;
  bool FShowChart = true;
  bool FShowMargins = true;
  // Whether the chart stays drawn while the user drags (else it is hidden until the release).
  bool FChartWhileDragging = true;
  bool FSavedShowChart = true;
  TPreviewDragMode FDragMode = pdNone;
  TRect FMargin;         // the printed area during a drag, client pixels
  TRect FMoveStartRect;  // the printed area when a move began, client pixels
  TPoint FMoveStart{};   // the mouse when a move began, client pixels
};

class VEX4C_EXPORT TChartPreview : public TForm {
  VEX_CLASS(TChartPreview)
 public:
  explicit TChartPreview(TComponent* AOwner);
  ~TChartPreview() override;

  TPanel* Panel1;
  TLabel* Label1;
  TComboBox* Printers;
  TButton* BSetupPrinter;
  TButton* BPrint;
  TButton* BClose;
  TPanel* Panel2;
  TRadioGroup* RGOrient;
  TGroupBox* GBMargins;
  TEdit* SETopMa;
  TEdit* SELeftMa;
  TEdit* SEBotMa;
  TEdit* SERightMa;
  TUpDown* UDTopMa;
  TUpDown* UDLeftMa;
  TUpDown* UDBotMa;
  TUpDown* UDRightMa;
  TButton* BReset;
  TCheckBox* CBShowMargins;
  TGroupBox* GBDetail;
  TLabel* Label2;
  TLabel* Label3;
  TScrollBar* SBResolution;
  TPrinterSetupDialog* PrinterSetupDialog1;
  TVexPreviewPage* VexPreviewPage;

 private:
  void FormShow();
  // Shows the chart's margins in the edits; also the page's margin-change handler.
  void ChangeMargins(const TRect& R);
  // Repaints the page and enables Reset while the margins differ from those at opening.
  void ResetMargins();
  // A margin edit changed: Index 0 left, 1 top, 2 right, 3 bottom.
  void MarginEdited(int Index);
  void ShowOrientation();
  void PrintersChange();
  void RGOrientClick();
  void BSetupPrinterClick();
  void SBResolutionChange();
  void BPrintClick();
  void BResetClick();

  TRect FOldMargins;             // the chart's margins when the dialog opened
  bool FCreating = true;         // set until the dialog has shown the chart
  bool FChangingMargins = true;  // the dialog writes the edits itself
};

// Shows the print preview of Chart, modally, with Owner as the dialog's owner; the chart repaints
// afterwards, also when an error ends the dialog.
VEX4C_EXPORT void ChartPreview(TComponent* Owner, TCustomChart* Chart);

}  // namespace vex
