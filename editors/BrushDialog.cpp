/*
 * Edits a brush in place through a modal dialog: each pick of a style or colour is written to the
 * brush at once, and ShowColor then brings the colour controls into line with it. FormShow copies
 * the brush before anything can change it, and FormClose puts that copy back through Restore for
 * every result but mrOk. TheBrush must be set before the dialog is shown and must outlive it.
 */
#include "editors/BrushDialog.h"

#include "canvas/ChartPen.h"
#include "editors/Pickers.h"
#include "platform/classes/Properties.h"
#include "platform/controls/Cursors.h"

namespace vex {

VEX_IMPLEMENT_CLASS_NOPROPS(TBrushDialog, TForm)

int BrushStyleItem(TBrushStyle Style) {
  for (int i = 0; i < static_cast<int>(std::size(BrushStyleOfItem)); ++i)
    if (BrushStyleOfItem[i] == Style) return i;
  // The clear brush has no item of its own.
  return 0;
}

TBrushDialog::TBrushDialog(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("Pattern Color Editor");
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetPosition(poScreenCenter);
  SetClientWidth(243);
  SetClientHeight(161);

  RGStyle = new TRadioGroup(this);
  RGStyle->SetName("RGStyle");
  RGStyle->SetParent(this);
  RGStyle->SetBounds(5, 4, 96, 153);
  RGStyle->SetCaption("&Style:");
  RGStyle->SetHelpContext(444);
  // The captions must stay in the order of BrushStyleOfItem, because the item index alone picks
  // the style: item 3, "Diagonal", sets bsFDiagonal.
  for (const char* Name : {"None", "Horizontal", "Vertical", "Diagonal", "B.Diagonal", "Cross", "Diag.Cross"})
    RGStyle->Items().Add(Name);
  RGStyle->OnClick = [this](TObject*) { RGStyleClick(); };

  GroupBox1 = new TGroupBox(this);
  GroupBox1->SetName("GroupBox1");
  GroupBox1->SetParent(this);
  GroupBox1->SetBounds(108, 4, 129, 57);

  BColor = new TButton(this);
  BColor->SetName("BColor");
  BColor->SetParent(GroupBox1);
  BColor->SetBounds(9, 16, 72, 25);
  BColor->SetCaption("&Color...");
  BColor->SetHelpContext(428);
  BColor->OnClick = [this](TObject*) { BColorClick(); };

  SHColor = new TShape(this);
  SHColor->SetName("SHColor");
  SHColor->SetParent(GroupBox1);
  SHColor->SetBounds(89, 18, 28, 23);
  // A click counts only when the button is released inside the shape; dragging off it first opens
  // no colour picker.
  SHColor->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
    if (SHColor->ClientRect().Contains({X, Y})) BColorClick();
  };

  Button2 = new TButton(this);
  Button2->SetName("Button2");
  Button2->SetParent(this);
  Button2->SetBounds(160, 96, 75, 25);
  Button2->SetCaption("OK");
  Button2->SetDefault(true);
  Button2->SetModalResult(mrOk);

  Button3 = new TButton(this);
  Button3->SetName("Button3");
  Button3->SetParent(this);
  Button3->SetBounds(160, 128, 75, 25);
  Button3->SetCaption("Cancel");
  Button3->SetCancel(true);
  Button3->SetModalResult(mrCancel);
  Button3->OnClick = [this](TObject*) { Button3Click(); };

  SetActiveControl(RGStyle);
  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
  AfterConstruction();
}

TBrushDialog::~TBrushDialog() = default;

void TBrushDialog::FormShow() {
  Screen().SetCursor(crDefault);
  if (!TheBrush) return;
  FRestored = false;
  FBackup = std::make_unique<TChartBrush>();
  // The copy has to precede SetItemIndex below, whose handler can already change the style; taken
  // later, it could not bring a clear brush back.
  FBackup->Assign(TheBrush);
  // Selecting the item runs its handler: a clear brush turns solid here.
  RGStyle->SetItemIndex(BrushStyleItem(TheBrush->Style()));
  ShowColor();
}

void TBrushDialog::ShowColor() {
  if (!TheBrush) return;
  // A solid brush offers no colour here, so the button and the swatch are available for the
  // hatches only.
  BColor->SetEnabled(TheBrush->Style() != bsSolid);
  SHColor->Brush()->SetColor(TheBrush->Color());
  SHColor->SetVisible(BColor->Enabled());
}

void TBrushDialog::RGStyleClick() {
  int Item = RGStyle->ItemIndex();
  if (!TheBrush || Item < 0) return;
  TheBrush->SetStyle(BrushStyleOfItem[Item]);
  ShowColor();
}

void TBrushDialog::BColorClick() {
  if (!TheBrush) return;
  TheBrush->SetColor(PickColor(this, TheBrush->Color()));
  ShowColor();
}

void TBrushDialog::Button3Click() {
  Restore();
}

void TBrushDialog::Restore() {
  // Cancel gets here twice, from its click and again from FormClose; FRestored lets only the first
  // call assign.
  if (!TheBrush || !FBackup || FRestored) return;
  FRestored = true;
  TheBrush->Assign(FBackup.get());
}

void TBrushDialog::FormClose() {
  // Whatever closed the dialog without OK (Cancel, Escape, the close box) leaves the brush as it
  // was.
  if (ModalResult() != mrOk) Restore();
  FBackup.reset();
}

void EditChartBrush(TComponent* Owner, TBrush* Brush) {
  TBrushDialog Dialog(Owner);
  Dialog.TheBrush = Brush;
  Dialog.ShowModal();
}

}  // namespace vex
