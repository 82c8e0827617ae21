// Forms: the windows of dialogs, and the borderless forms that one form embeds in another (the
// pages of an editor). A dialog is modal: its caller creates it, fills it, runs ShowModal (which
// returns once a button or Close has set ModalResult) and frees it.
//
// Sizes follow the platform: Width and Height are the outer size of the window, its frame and
// caption included; ClientWidth and ClientHeight are the area inside, where the controls are laid
// out in pixels. The window system draws the frame; the widget's size is the client area.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <vexplot/Vex4CExport.h>

#include "../classes/Set.h"
#include "StdCtrls.h"
#include "WidgetControl.h"

namespace vex {

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TCloseAction { caNone, caHide, caFree, caMinimize };
VEX_DECLARE_ENUM(TFormBorderStyle)
VEX_DECLARE_ENUM(TPosition)

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class VEX4C_EXPORT TCustomForm : public TWidgetControl {
  VEX_CLASS(TCustomForm)
 public:
  explicit TCustomForm(TComponent* AOwner);
  // Fires OnDestroy first (the form's controls still exist then; a descendant's own members do
  // not).
  ~TCustomForm() override;

  // The end of construction: fires OnCreate, once. A form class calls it last in its constructor,
  // when its controls exist; code that builds a plain TForm calls it once the form is built.
  void AfterConstruction();

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }

  // The client area: (0, 0, ClientWidth, ClientHeight).
  TRect ClientRect() const override;
  void SetClientWidth(int Value);
  void SetClientHeight(int Value);
  // The frame and caption around the client area, in pixels, for this border style: a form
  // inside another control has none.
  int FrameWidth() const;
  int CaptionHeight() const;

  // The control that has (or, before the form is shown, will get) the keyboard; nullptr lets the
  // first control that takes the keyboard have it. It follows the keyboard while the form is shown.
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Value);
  // Whether the form sees every key before the control that has the keyboard does (its OnKeyDown
  // and OnKeyPress; a handler that zeroes the key keeps it from the control).
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value);

  // Shows the form and runs the event loop until ModalResult is set (by a button, Close or the
  // window's close box) and the form agrees to close; then hides it and returns the result.
  // Raises EInvalidOperation for a form that is visible already or lies inside another control.
  TModalResult ShowModal();
  bool Modal() const { return FModal; }
  // Setting a result other than mrNone ends ShowModal.
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value);
  // Shows the form without waiting: a window of its own, or inside its parent control.
  void Show() override;
  // A modal form closes with mrCancel. Any other asks OnCloseQuery, then OnClose (whose action
  // may keep it open, hide it or free it at the next pass of the event loop).
  void Close();

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnDestroy;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  // Platform only: the window system asked to close the window; Escape was pressed in it.
  void WindowCloseRequested();
  void EscapePressed();
  // Platform only: the embedded form's widget was shown or hidden with its parent.
  void WidgetShown(bool Shown);
  // Platform only: a key reached a control of this form's window (before that control).
  bool PreviewKey(TKeyCode& Key, TShiftState Shift, bool Down);
  bool PreviewKeyPress(char& Key);
  // Platform only: the keyboard arrived at Control, inside this form's window.
  void ControlFocused(TWinControl* Control);

 protected:
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  // Asks OnCloseQuery; true lets the form close.
  virtual bool CloseQuery();

  QWidget* NewWidget(QWidget* ParentWidget) override;
  void BindWidget(QWidget* Widget, QObject* Context) override;
  std::optional<TRect> WidgetGeometry() const override;
  TRect BoundsOfWidget(const TRect& G) const override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WidgetDestroying() override;

 private:
  // The widget stops telling the form of its events.
  void ReleaseWidget();
  void PlaceOnScreen();
  void FocusActiveControl();
  void ApplyWindowFlags();
  // Runs OnCloseQuery and OnClose for the end of a modal run; false keeps the form open.
  bool CloseModal();

  std::string FCaption;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TPosition FPosition = poDesigned;
  TWinControl* FActiveControl = nullptr;
  bool FKeyPreview = false;
  bool FModal = false;
  bool FCreated = false;
  TModalResult FModalResult = mrNone;
  struct TModalRun;
  TModalRun* FRun = nullptr;  // the modal loop in progress
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

class VEX4C_EXPORT TForm : public TCustomForm {
  VEX_CLASS(TForm)
 public:
  using TCustomForm::TCustomForm;
};

// The outermost form that Control lies in (Control itself when it is one), or nullptr.
VEX4C_EXPORT TCustomForm* GetParentForm(TControl* Control);

}  // namespace vex
