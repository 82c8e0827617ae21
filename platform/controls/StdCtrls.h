// The standard controls of dialogs: labels, buttons, check boxes and radio buttons, edits, memos,
// combo boxes, list boxes, group boxes and scroll bars.
//
// Setting a check box, a radio button, an edit, a memo or a scroll bar from code runs its change
// handler (OnClick or OnChange) just as the user's change does, once the value has been brought
// into the control's range; setting the selection of a combo box or a list box from code runs
// none. An unchanged value runs nothing. Dialog code relies on this.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "ModalResults.h"
#include "Strings.h"
#include "WidgetControl.h"

class QObject;

namespace vex {

class TBitmap;
class TUpDown;

enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollCode {
  scLineUp,
  scLineDown,
  scPageUp,
  scPageDown,
  scPosition,
  scTrack,
  scTop,
  scBottom,
  scEndScroll
};
enum TOwnerDrawStateItem { odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault };
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
VEX_DECLARE_ENUM(TCheckBoxState)

using TDrawItemEvent =
    std::function<void(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State)>;
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

// A caption. With a focus control, its accelerator ("&Width:", Alt+W) gives that control the
// keyboard. AutoSize (on by default) fits the box to the text: a right-justified label keeps its
// right edge, others their left one.
class VEX4C_EXPORT TLabel : public TWidgetControl {
  VEX_CLASS(TLabel)
 public:
  explicit TLabel(TComponent* AOwner);
  ~TLabel() override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  int CaptionWidth() override;

  // Platform only: the focus control's widget now exists.
  void FocusWidgetCreated();

 protected:
  QWidget* NewWidget(QWidget* ParentWidget) override;
  void BindWidget(QWidget* Widget, QObject* Context) override;
  void FontChanged() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void ShowCaption();
  void FitSize();
  std::string FCaption;
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FAutoSize = true;
  bool FWordWrap = false;
  TWinControl* FFocusControl = nullptr;
};

// A push button. Its click sets the form's ModalResult to the button's own (closing a modal
// form) and fires OnClick. Enter clicks the form's Default button (or a focused button), Escape its
// Cancel button.
class VEX4C_EXPORT TButton : public TWidgetControl {
  VEX_CLASS(TButton)
 public:
  explicit TButton(TComponent* AOwner);

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  // Acts as the user's click does.
  void Click() override;
  int CaptionWidth() override;

 protected:
  QWidget* NewWidget(QWidget* ParentWidget) override;
  void BindWidget(QWidget* Widget, QObject* Context) override;
  int ColorRole() const override;
  // The picture beside the caption; none for a plain button.
  virtual const TBitmap* ButtonGlyph() const { return nullptr; }
  // How many images the glyph holds side by side (normal, disabled, ...).
  virtual int GlyphCount() const { return 1; }
  void ShowGlyph();

 private:
  std::string FCaption;
  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = mrNone;
};

// A check box: OnClick fires for every change of State, from the user or from code.
class VEX4C_EXPORT TCheckBox : public TWidgetControl {
  VEX_CLASS(TCheckBox)
 public:
  explicit TCheckBox(TComponent* AOwner);

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return FState; }
  // cbGrayed needs AllowGrayed; without it, it counts as cbUnchecked.
  void SetState(TCheckBoxState Value);
  // Whether the user's clicks pass through the grayed state too.
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value);
  // taRightJustify (the default) puts the caption to the right of the box.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  int CaptionWidth() override;

 protected:
  QWidget* NewWidget(QWidget* ParentWidget) override;
  void BindWidget(QWidget* Widget, QObject* Context) override;

 private:
  void ShowState();
  std::string FCaption;
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
  TAlignment FAlignment = taRightJustify;
};

// A radio button: checking it unchecks the radio buttons beside it (those with the same parent)
// and fires OnClick; unchecking it fires nothing.
class VEX4C_EXPORT TRadioButton : public TWidgetControl {
  VEX_CLASS(TRadioButton)
 public:
  explicit TRadioButton(TComponent* AOwner);

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  int CaptionWidth() override;

 protected:
  QWidget* NewWidget(QWidget* ParentWidget) override;
  void BindWidget(QWidget* Widget, QObject* Context) override;

 private:
  void ShowChecked();
  std::string FCaption;
  bool FChecked = false;
};

// A one-line text. OnChange fires for every change of Text, typed or set.
class VEX4C_EXPORT TEdit : public TWidgetControl {
  VEX_CLASS(TEdit)
 public:
  explicit TEdit(TComponent* AOwner);
  ~TEdit() override;

  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  // Characters the user may type; 0 for no limit. Text set from code is not cut.
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // Selects the whole text.
  void SelectAll();

  TNotifyEvent OnChange;

  // Platform only: the up-down joined to the edit, told of each text change before OnChange.
  void SetUpDown(TUpDown* Value) { FUpDown = Value; }

 protected:
  QWidget* NewWidget(QWidget* ParentWidget) override;
  void BindWidget(QWidget* Widget, QObject* Context) override;
  int ColorRole() const override;
  TColor DefaultColor() const override { return clWindow; }
  void KeyDown(TKeyCode& Key, TShiftState Shift) override;
  virtual void Change();

 private:
  std::string FText;
  int FMaxLength = 0;
  bool FReadOnly = false;
  TAlignment FAlignment = taLeftJustify;
  TUpDown* FUpDown = nullptr;
};

// Several lines of text. OnChange fires for every change of the text, typed or set (each change
// of Lines from code is one).
class VEX4C_EXPORT TMemo : public TWidgetControl {
  VEX_CLASS(TMemo)
 public:
  explicit TMemo(TComponent* AOwner);
  ~TMemo() override;

  TStrings& Lines() { return FLines; }
  const TStrings& Lines() const { return FLines; }
  void SetLines(const TStrings& Value) { FLines.Assign(Value); }
  // The lines joined with "\n" (no line break after the last).
  std::string Text() const;
  void SetText(const std::string& Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // Whether Tab types a tab into the memo instead of moving to the next control.
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);

  TNotifyEvent OnChange;

 protected:
  QWidget* NewWidget(QWidget* ParentWidget) override;
  QWidget* MouseWidget(QWidget* Widget) override;
  void BindWidget(QWidget* Widget, QObject* Context) override;
  int ColorRole() const override;
  TColor DefaultColor() const override { return clWindow; }

 private:
  void ShowText();
  void ShowOptions();
  TStrings FLines;
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = true;
  bool FWantTabs = false;
  bool FReadOnly = false;
  bool FTaking = false;  // the lines are being taken from the widget
};

// A drop-down list, with an edit above it unless its style is csDropDownList. Choosing an item
// fires OnClick and then OnSelect (or, without one, OnChange); typing fires OnChange. ItemIndex
// and Text set from code fire nothing.
class VEX4C_EXPORT TComboBox : public TWidgetControl {
  VEX_CLASS(TComboBox)
 public:
  explicit TComboBox(TComponent* AOwner);
  ~TComboBox() override;

  TStrings& Items() { return FItems; }
  const TStrings& Items() const { return FItems; }
  void SetItems(const TStrings& Value) { FItems.Assign(Value); }
  // -1 for none; a value outside the items becomes -1.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  // The edit's text (csDropDownList: the chosen item's).
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value);
  bool Sorted() const { return FSorted; }
  // Sorts the items now and keeps them sorted (compared without case).
  void SetSorted(bool Value);

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;

 protected:
  QWidget* NewWidget(QWidget* ParentWidget) override;
  void BindWidget(QWidget* Widget, QObject* Context) override;
  int ColorRole() const override;
  TColor DefaultColor() const override { return clWindow; }

 private:
  void ItemsChanged(const TStringsChange& C);
  void ShowItems();
  void ShowSelection();
  void Sort();
  TStrings FItems;
  int FItemIndex = -1;
  std::string FText;
  TComboBoxStyle FStyle = csDropDown;
  int FDropDownCount = 8;
  bool FSorted = false;
  bool FSorting = false;
};

// A list of items, optionally with several selected and optionally drawn by OnDrawItem on
// Canvas. A change of selection by the user fires OnClick; ItemIndex and Selected set from code
// fire nothing.
class VEX4C_EXPORT TListBox : public TWidgetControl {
  VEX_CLASS(TListBox)
 public:
  explicit TListBox(TComponent* AOwner);
  ~TListBox() override;

  TStrings& Items() { return FItems; }
  const TStrings& Items() const { return FItems; }
  void SetItems(const TStrings& Value) { FItems.Assign(Value); }
  // The current item, -1 for none; a value outside the items becomes -1. Setting it selects that
  // item alone (also with MultiSelect).
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  // With MultiSelect: Shift and Ctrl extend the selection (true, the default), or each click
  // toggles one item (false).
  bool ExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool Value);
  // Raise EListError for an index outside the items.
  bool Selected(int Index) const;
  void SetSelected(int Index, bool Value);
  int SelCount() const;
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  // Pixels of an owner-drawn item.
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  // The first item shown.
  int TopIndex() const;
  void SetTopIndex(int Value);
  // The item under a point of the client area; with Existing false, a point below the last item
  // gives Count.
  int ItemAtPos(TPoint Pos, bool Existing) const;
  // The item's box in client pixels (empty when it is not shown).
  TRect ItemRect(int Index) const;
  void Clear() { FItems.Clear(); }

  // The canvas OnDrawItem draws on, in client pixels; set up with the list's font and a brush of
  // its colour (or the highlight colour for a selected item) before each item.
  TCanvas* Canvas();

  TDrawItemEvent OnDrawItem;

  // Platform only: paints one item onto the list's canvas, as the widget asks for it, and returns
  // the picture it is in.
  const TBitmap& DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);

 protected:
  QWidget* NewWidget(QWidget* ParentWidget) override;
  QWidget* MouseWidget(QWidget* Widget) override;
  void BindWidget(QWidget* Widget, QObject* Context) override;
  int ColorRole() const override;
  TColor DefaultColor() const override { return clWindow; }

 private:
  void ItemsChanged(const TStringsChange& C);
  void ShowItems();
  void ShowSelection();
  void ShowMode();
  void TakeSelection();
  void Sort();
  TStrings FItems;
  std::vector<bool> FSelected;
  int FItemIndex = -1;
  bool FMultiSelect = false;
  bool FExtendedSelect = true;
  TListBoxStyle FStyle = lbStandard;
  int FItemHeight = 13;
  bool FSorted = false;
  bool FSorting = false;
  int FTopIndex = 0;
  std::unique_ptr<TBitmap> FCanvasBitmap;
};

// A framed box with a caption; its children sit inside, placed from its top-left corner.
class VEX4C_EXPORT TGroupBox : public TWidgetControl {
  VEX_CLASS(TGroupBox)
 public:
  explicit TGroupBox(TComponent* AOwner);

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  void AdjustClientRect(TRect& Rect) const override;
  int CaptionWidth() override;

 protected:
  QWidget* NewWidget(QWidget* ParentWidget) override;
  void BindWidget(QWidget* Widget, QObject* Context) override;

 private:
  std::string FCaption;
};

// A scroll bar. Position runs from Min to Max less what a page beyond the first takes
// (Max - PageSize + 1 with a page); OnChange fires for every change of it, from the user or from
// code; OnScroll tells how the user moved the thumb.
class VEX4C_EXPORT TScrollBar : public TWidgetControl {
  VEX_CLASS(TScrollBar)
 public:
  explicit TScrollBar(TComponent* AOwner);

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int Position() const { return FPosition; }
  int PageSize() const { return FPageSize; }
  // Raises EInvalidOperation when Max is below Min or PageSize is not within 0 .. Max - Min + 1;
  // the bar keeps its range then. The position is brought into the new range.
  void SetParams(int APosition, int AMin, int AMax);
  void SetMin(int Value) { SetParams(FPosition, Value, FMax); }
  void SetMax(int Value) { SetParams(FPosition, FMin, Value); }
  void SetPosition(int Value) { SetParams(Value, FMin, FMax); }
  void SetPageSize(int Value);
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int Value);
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int Value);

  TNotifyEvent OnChange;
  TScrollEvent OnScroll;

 protected:
  QWidget* NewWidget(QWidget* ParentWidget) override;
  void BindWidget(QWidget* Widget, QObject* Context) override;

 private:
  int LastPosition() const;
  void ShowRange();
  void UserMoved(TScrollCode Code, int Pos);
  TScrollBarKind FKind = sbHorizontal;
  int FMin = 0, FMax = 100, FPosition = 0, FPageSize = 0;
  int FSmallChange = 1, FLargeChange = 1;
};

}  // namespace vex
