// The brush dialog ("Pattern Color Editor"): a brush's hatch style and colour, changed live, and
// put back as it was unless the user confirms with OK.
#pragma once

#include <memory>

#include <vexplot/Vex4CExport.h>

#include "../platform/controls/ExtCtrls.h"
#include "../platform/controls/Forms.h"
#include "../platform/graphics/Graphics.h"

namespace vex {

class TChartBrush;

// The brush style each item of the style group sets, in item order: "None" is a solid brush (the
// colour is the owner's), then the six hatches.
inline constexpr TBrushStyle BrushStyleOfItem[] = {bsSolid,     bsHorizontal, bsVertical, bsFDiagonal,
                                                   bsBDiagonal, bsCross,      bsDiagCross};
// The item that shows a brush style: solid and clear brushes show "None".
VEX4C_EXPORT int BrushStyleItem(TBrushStyle Style);

class VEX4C_EXPORT TBrushDialog : public TForm {
  VEX_CLASS(TBrushDialog)
 public:
  explicit TBrushDialog(TComponent* AOwner);
  ~TBrushDialog() override;

  // The brush being edited; set before ShowModal.
  TBrush* TheBrush = nullptr;

  TRadioGroup* RGStyle;
  TGroupBox* GroupBox1;
  TButton* BColor;
  TShape* SHColor;
  TButton* Button2;
  TButton* Button3;

 private:
  void FormShow();
  void FormClose();
  void RGStyleClick();
  void BColorClick();
  void Button3Click();
  void ShowColor();
  void Restore();

  std::unique_ptr<TChartBrush> FBackup;
  bool FRestored = false;
};

// Edits Brush in a brush dialog owned by Owner; the brush is changed in place, or restored on
// Cancel.
VEX4C_EXPORT void EditChartBrush(TComponent* Owner, TBrush* Brush);

}  // namespace vex
