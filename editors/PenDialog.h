// The pen dialog ("Border Color Editor"): a pen's visibility, width, style and colour, changed
// live so that the chart behind redraws as the user edits, and put back as it was unless the user
// confirms with OK.
#pragma once

#include <memory>

#include <vexplot/Vex4CExport.h>

#include "../platform/controls/ComCtrls.h"
#include "../platform/controls/ExtCtrls.h"
#include "../platform/controls/Forms.h"

namespace vex {

class TChartPen;
class TPen;

class VEX4C_EXPORT TPenDialog : public TForm {
  VEX_CLASS(TPenDialog)
 public:
  explicit TPenDialog(TComponent* AOwner);
  ~TPenDialog() override;

  // The pen being edited; set before ShowModal. A chart pen also shows its Visible flag.
  TPen* ThePen = nullptr;

  TCheckBox* CBVisible;
  TLabel* LWidth;
  TEdit* SEWidth;
  TUpDown* UDWidth;
  TRadioGroup* RGStyle;
  TGroupBox* GroupBox1;
  TButton* BColor;
  TShape* SHColor;
  TButton* Button1;
  TButton* Button3;

 private:
  void FormShow();
  void FormClose();
  void CBVisibleClick();
  void SEWidthChange();
  void RGStyleClick();
  void BColorClick();
  void Button3Click();
  // Puts the pen back as it was when the dialog opened, and tells its owner.
  void Restore();

  std::unique_ptr<TChartPen> FBackup;
  bool FLoading = true;  // set until the controls show the pen: the width handler waits
  bool FRestored = false;
};

// Edits Pen in a pen dialog owned by Owner; the pen is changed in place, or restored on Cancel.
VEX4C_EXPORT void EditChartPen(TComponent* Owner, TPen* Pen);

}  // namespace vex
