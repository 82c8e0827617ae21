/*
 * Lets the user edit a pen live in a modal form. The caller sets ThePen and shows the form;
 * FormShow then copies the pen into FBackup and fills the controls. From there the click and
 * change handlers write straight into ThePen, so OK has nothing left to apply. A close without OK
 * goes through Restore, which copies the backup back, and FormClose then drops the backup. The pen
 * must outlive the modal call, as the form holds a bare pointer to it.
 */
#include "editors/PenDialog.h"

#include <algorithm>

#include "canvas/ChartPen.h"
#include "editors/Pickers.h"
#include "platform/classes/Properties.h"
#include "platform/controls/Cursors.h"

namespace vex {

VEX_IMPLEMENT_CLASS_NOPROPS(TPenDialog, TForm)

namespace {

// The styles the dialog offers, in the order of the pen's own styles.
const char* const PenStyleNames[] = {"Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot"};
// Index of the last entry of PenStyleNames, 4 for its 5 names; the two change together.
// RGStyleClick casts the item index straight to TPenStyle, so an entry's place in the list decides
// the style it sets.
constexpr int LastPenStyleItem = 4;

}  // namespace

// No pen is known yet, so the values given to the controls here are starting values that FormShow
// replaces.
TPenDialog::TPenDialog(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("Border Color Editor");
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetPosition(poScreenCenter);
  SetClientWidth(213);
  SetClientHeight(176);

  CBVisible = new TCheckBox(this);
  CBVisible->SetName("CBVisible");
  CBVisible->SetParent(this);
  CBVisible->SetBounds(14, 8, 64, 17);
  CBVisible->SetCaption("&Visible");
  CBVisible->SetHelpContext(680);
  CBVisible->OnClick = [this](TObject*) { CBVisibleClick(); };

  LWidth = new TLabel(this);
  LWidth->SetName("LWidth");
  LWidth->SetParent(this);
  LWidth->SetAlignment(taRightJustify);
  LWidth->SetBounds(87, 9, 66, 13);
  LWidth->SetCaption("&Width:");

  SEWidth = new TEdit(this);
  SEWidth->SetName("SEWidth");
  SEWidth->SetParent(this);
  SEWidth->SetBounds(157, 4, 33, 21);
  SEWidth->SetHelpContext(690);
  SEWidth->SetText("1");
  SEWidth->OnChange = [this](TObject*) { SEWidthChange(); };
  LWidth->SetFocusControl(SEWidth);

  UDWidth = new TUpDown(this);
  UDWidth->SetName("UDWidth");
  UDWidth->SetParent(this);
  UDWidth->SetMin(1);
  UDWidth->SetAssociate(SEWidth);
  UDWidth->SetPosition(1);

  RGStyle = new TRadioGroup(this);
  RGStyle->SetName("RGStyle");
  RGStyle->SetParent(this);
  RGStyle->SetBounds(5, 32, 100, 137);
  RGStyle->SetCaption("&Style:");
  RGStyle->SetHelpContext(445);
  for (const char* Name : PenStyleNames) RGStyle->Items().Add(Name);
  RGStyle->OnClick = [this](TObject*) { RGStyleClick(); };

  GroupBox1 = new TGroupBox(this);
  GroupBox1->SetName("GroupBox1");
  GroupBox1->SetParent(this);
  GroupBox1->SetBounds(112, 32, 94, 73);

  BColor = new TButton(this);
  BColor->SetName("BColor");
  BColor->SetParent(GroupBox1);
  BColor->SetBounds(9, 13, 75, 25);
  BColor->SetCaption("&Color...");
  BColor->SetHelpContext(161);
  BColor->OnClick = [this](TObject*) { BColorClick(); };

  SHColor = new TShape(this);
  SHColor->SetName("SHColor");
  SHColor->SetParent(GroupBox1);
  SHColor->SetBounds(31, 45, 28, 22);
  SHColor->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
    // A press that slides off the swatch before its release picks nothing.
    if (SHColor->ClientRect().Contains({X, Y})) BColorClick();
  };

  Button1 = new TButton(this);
  Button1->SetName("Button1");
  Button1->SetParent(this);
  Button1->SetBounds(122, 112, 75, 25);
  Button1->SetCaption("OK");
  Button1->SetDefault(true);
  Button1->SetModalResult(mrOk);

  Button3 = new TButton(this);
  Button3->SetName("Button3");
  Button3->SetParent(this);
  Button3->SetBounds(122, 143, 75, 25);
  Button3->SetCaption("Cancel");
  Button3->SetCancel(true);
  Button3->SetModalResult(mrCancel);
  Button3->OnClick = [this](TObject*) { Button3Click(); };

  SetActiveControl(CBVisible);
  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
  AfterConstruction();
}

TPenDialog::~TPenDialog() = default;

void TPenDialog::FormShow() {
  Screen().SetCursor(crDefault);
  if (!ThePen) return;
  // Moving UDWidth below can change the text of SEWidth and so fire SEWidthChange; the flag keeps
  // that from writing a width into the pen while the form is still being filled.
  FLoading = true;
  FRestored = false;
  FBackup = std::make_unique<TChartPen>();
  FBackup->Assign(ThePen);
  if (auto* ChartPen = dynamic_cast<TChartPen*>(ThePen)) {
    CBVisible->SetVisible(true);
    CBVisible->SetChecked(ChartPen->Visible());
  } else {
    CBVisible->SetVisible(false);
  }
  UDWidth->SetPosition(ThePen->Width());
  // The item of the pen's style; the styles past the last item (clear, inside frame) show it, and
  // its handler gives the pen that style.
  RGStyle->SetItemIndex(std::min(static_cast<int>(ThePen->Style()), LastPenStyleItem));
  // A width of 0 draws one pixel wide, as a width of 1 does: both take the dashed styles.
  RGStyle->SetEnabled(ThePen->Width() <= 1);
  BColor->SetEnabled(SHColor->Visible());
  SHColor->Brush()->SetColor(ThePen->Color());
  FLoading = false;
}

void TPenDialog::CBVisibleClick() {
  // The cast gives null for a plain TPen and for a null ThePen alike, so both are ignored without
  // a separate test.
  if (auto* ChartPen = dynamic_cast<TChartPen*>(ThePen)) ChartPen->SetVisible(CBVisible->Checked());
}

void TPenDialog::SEWidthChange() {
  if (FLoading || !ThePen) return;
  // The number comes from the associated up-down, not from parsing the text.
  ThePen->SetWidth(UDWidth->Position());
  RGStyle->SetEnabled(UDWidth->Position() <= 1);
}

void TPenDialog::RGStyleClick() {
  if (ThePen && RGStyle->ItemIndex() >= 0) ThePen->SetStyle(static_cast<TPenStyle>(RGStyle->ItemIndex()));
}

void TPenDialog::BColorClick() {
  if (!ThePen) return;
  // On cancel PickColor returns the colour it was given, so the pen keeps its colour.
  ThePen->SetColor(PickColor(this, ThePen->Color()));
  SHColor->Brush()->SetColor(ThePen->Color());
}

void TPenDialog::Button3Click() {
  Restore();
}

void TPenDialog::Restore() {
  if (!ThePen || !FBackup || FRestored) return;
  // Cancel asks for the restore twice, from its click handler and again from FormClose; the flag
  // lets the lines below run once per showing.
  FRestored = true;
  // A chart pen takes its Visible flag from the backup too.
  ThePen->Assign(FBackup.get());
  if (ThePen->OnChange) ThePen->OnChange(ThePen);
}

void TPenDialog::FormClose() {
  // Whatever closed the dialog without OK (Cancel, Escape, the close box) leaves the pen as it was.
  if (ModalResult() != mrOk) Restore();
  // Released after Restore has had its chance to read it; the next FormShow makes a fresh copy.
  FBackup.reset();
}

void EditChartPen(TComponent* Owner, TPen* Pen) {
  TPenDialog Dialog(Owner);
  // FormShow reads the pen, so it has to be set before ShowModal. With a null pen the form opens
  // but its handlers change nothing.
  Dialog.ThePen = Pen;
  Dialog.ShowModal();
}

}  // namespace vex
