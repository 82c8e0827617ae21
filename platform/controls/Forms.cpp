/*
 * Runs forms on top of Qt windows: a form that stands alone gets a QDialog, one inside another
 * control a plain widget, and both pass their events back to the form until Release cuts the link.
 * Closing a modal form merely sets a result, which quits the loop in ShowModal; that then asks the
 * close handlers and either ends or starts a new loop. Form bounds include frame and caption while
 * the widget covers the client area, so geometry is converted in both directions. Handlers may
 * free the form, so Close and CloseModal check an alive flag between them.
 */
#include "platform/controls/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>

#include "platform/classes/Properties.h"
#include "platform/controls/Controls_p.h"
#include "platform/controls/Cursors.h"
#include "platform/controls/EventErrors.h"
#include "platform/controls/WidgetControl_p.h"

namespace vex {

VEX_DEFINE_ENUM(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow",
                "bsSizeToolWin")
VEX_DEFINE_ENUM(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter")

VEX_IMPLEMENT_CLASS_NOPROPS(TCustomForm, TWidgetControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TForm, TCustomForm)

namespace {

// Border and caption of the platform's windows at 96 pixels per inch.
constexpr int DialogFrame = 3, SizeableFrame = 4;
constexpr int CaptionBar = 19, ToolCaptionBar = 15;

// The window of a form that stands on its own. The close box and Escape go to the form.
class TFormWindow : public QDialog {
 public:
  explicit TFormWindow(TCustomForm* Form) : FForm(Form) {}
  // After this, events that Qt delivers while the widget is torn down find no form and are
  // dropped.
  void Release() { FForm = nullptr; }

 protected:
  // The event is refused whatever the form decides: hiding or freeing is up to Close and
  // ShowModal, and Qt must not hide the window on its own while OnCloseQuery may still say no.
  void closeEvent(QCloseEvent* Event) override {
    Event->ignore();
    if (FForm) CallFromEventLoop([&] { FForm->WindowCloseRequested(); });
  }
  // Escape (and nothing else: the form runs its own modal loop).
  void reject() override {
    // QDialog::reject is not called, so without an enabled Cancel button Escape leaves the dialog
    // open.
    if (FForm) CallFromEventLoop([&] { FForm->EscapePressed(); });
  }

 private:
  TCustomForm* FForm;
};

// The widget of a form inside another control: it tells the form when it shows and hides with its
// parent.
class TEmbeddedForm : public QWidget {
 public:
  TEmbeddedForm(QWidget* Parent, TCustomForm* Form) : QWidget(Parent), FForm(Form) {}
  void Release() { FForm = nullptr; }

 protected:
  void showEvent(QShowEvent* Event) override {
    // Spontaneous events come from the window system, as when the window is minimised; they do not
    // change whether the form is shown, so OnShow and OnHide stay quiet.
    if (FForm && !Event->spontaneous()) CallFromEventLoop([&] { FForm->WidgetShown(true); });
  }
  void hideEvent(QHideEvent* Event) override {
    if (FForm && !Event->spontaneous()) CallFromEventLoop([&] { FForm->WidgetShown(false); });
  }

 private:
  TCustomForm* FForm;
};

// Shows every key of a form's window to the form before the control that has the keyboard.
class TKeyPreviewFilter : public QObject {
 public:
  TKeyPreviewFilter(TCustomForm* Form, QWidget* Window, QObject* Parent)
      : QObject(Parent), FForm(Form), FWindow(Window) {}

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::KeyRelease) return false;
    auto* W = qobject_cast<QWidget*>(Watched);
    if (!W || !FWindow || W->window() != FWindow) return false;
    // A key travels from the focus widget up through its parents; the form sees it once.
    QWidget* Focus = QApplication::focusWidget();
    if (W != (Focus ? Focus : FWindow.data())) return false;
    auto* E = static_cast<QKeyEvent*>(Event);
    if (E->key() == Qt::Key_Tab || E->key() == Qt::Key_Backtab) return false;
    // The handlers below may free the form, and this filter with it; hence the guarded pointer and
    // the local copy of FForm.
    QPointer<TKeyPreviewFilter> Self(this);
    TCustomForm* Form = FForm;
    bool Down = Event->type() == QEvent::KeyPress;
    bool Used = false;
    if (std::optional<TKeyCode> Code = KeyCodeOf(E->key())) {
      TKeyCode K = *Code;
      TShiftState S = ShiftStateOf(E->modifiers(), QGuiApplication::mouseButtons());
      CallFromEventLoop([&] { Used = Form->PreviewKey(K, S, Down); });
    }
    if (Self.isNull()) return true;
    QString Text = E->text();
    // A character goes on to OnKeyPress if the key was not used up and it fits one byte: é (233)
    // passes, € (8364) does not.
    if (Down && !Used && Text.size() == 1 && Text[0].unicode() < 256) {
      char Ch = static_cast<char>(Text[0].unicode());
      CallFromEventLoop([&] { Used = Form->PreviewKeyPress(Ch); });
    }
    return Used || Self.isNull();
  }

 private:
  TCustomForm* FForm;
  QPointer<QWidget> FWindow;
};

// Searches depth first in the order of the controls. A hidden control takes its whole subtree out
// of the search, while a disabled Cancel button is passed over and the search goes on.
TButton* FindCancelButton(TWinControl* Root) {
  for (int i = 0; i < Root->ControlCount(); ++i) {
    TControl* C = Root->Controls(i);
    if (!C->Visible()) continue;
    if (auto* B = dynamic_cast<TButton*>(C); B && B->Cancel() && B->Enabled()) return B;
    if (auto* W = dynamic_cast<TWinControl*>(C))
      if (TButton* B = FindCancelButton(W)) return B;
  }
  return nullptr;
}

}  // namespace

struct TCustomForm::TModalRun {
  QEventLoop* Loop = nullptr;
};

// Climbs to the topmost parent before the cast, so a button on an embedded page gives its result
// to the dialog around it, not to the page.
TCustomForm* GetParentForm(TControl* Control) {
  if (!Control) return nullptr;
  while (Control->Parent()) Control = Control->Parent();
  return dynamic_cast<TCustomForm*>(Control);
}

TCustomForm::TCustomForm(TComponent* AOwner) : TWidgetControl(AOwner) {
  SetParentFont(false);
  SetTabStop(false);
  // A form opens only when it is shown.
  SetVisible(false);
  SetBounds(0, 0, 320, 240);
}

// The flag goes down first: ShowModal, once its loop has quit, sees it and leaves with mrCancel
// without touching the freed form. The widget is released last, after OnDestroy.
TCustomForm::~TCustomForm() {
  *FAlive = false;
  if (FRun && FRun->Loop) FRun->Loop->quit();
  if (OnDestroy) CallFromEventLoop([&] { OnDestroy(this); });
  ReleaseWidget();
}

void TCustomForm::ReleaseWidget() {
  if (QWidget* W = ExistingWidget()) {
    if (auto* F = dynamic_cast<TFormWindow*>(W)) F->Release();
    if (auto* F = dynamic_cast<TEmbeddedForm*>(W)) F->Release();
  }
}

void TCustomForm::WidgetDestroying() {
  // The widget hides as it goes: that is no hiding of the form.
  ReleaseWidget();
  TWidgetControl::WidgetDestroying();
}

void TCustomForm::AfterConstruction() {
  if (FCreated) return;
  FCreated = true;
  if (OnCreate) OnCreate(this);
}

void TCustomForm::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  if (QWidget* W = ExistingWidget()) W->setWindowTitle(ToQString(FCaption));
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  // The outer size stays; the client area changes with the frame.
  FBorderStyle = Value;
  ApplyWindowFlags();
  BoundsChanged();
  Realign();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  FBorderIcons = Value;
  ApplyWindowFlags();
}

int TCustomForm::FrameWidth() const {
  if (Parent()) return 0;
  switch (FBorderStyle) {
    case bsNone:
      return 0;
    case bsSizeable:
    case bsSizeToolWin:
      return SizeableFrame;
    default:
      return DialogFrame;
  }
}

int TCustomForm::CaptionHeight() const {
  if (Parent()) return 0;
  switch (FBorderStyle) {
    case bsNone:
      return 0;
    case bsToolWindow:
    case bsSizeToolWin:
      return ToolCaptionBar;
    default:
      return CaptionBar;
  }
}

// Clamped at zero for a form smaller than its frame. A sizeable form 320 wide and 240 high has 320
// - 8 = 312 by 240 - 8 - 19 = 213 pixels inside.
TRect TCustomForm::ClientRect() const {
  int B = FrameWidth(), C = CaptionHeight();
  return {0, 0, std::max(0, Width() - 2 * B), std::max(0, Height() - 2 * B - C)};
}

void TCustomForm::SetClientWidth(int Value) {
  SetWidth(Value + 2 * FrameWidth());
}

void TCustomForm::SetClientHeight(int Value) {
  SetHeight(Value + 2 * FrameWidth() + CaptionHeight());
}

// Qt places a window by its client area, without the frame: a sizeable form at Left 100, Top 50
// puts its widget at 104, 50 + 4 + 19 = 73. BoundsOfWidget goes the way back.
std::optional<TRect> TCustomForm::WidgetGeometry() const {
  if (Parent()) return BoundsRect();
  TRect C = ClientRect();
  int L = Left() + FrameWidth(), T = Top() + FrameWidth() + CaptionHeight();
  return TRect{L, T, L + C.Width(), T + C.Height()};
}

TRect TCustomForm::BoundsOfWidget(const TRect& G) const {
  if (Parent()) return G;
  int B = FrameWidth(), C = CaptionHeight();
  return {G.Left - B, G.Top - B - C, G.Right + B, G.Bottom + B};
}

void TCustomForm::SetActiveControl(TWinControl* Value) {
  if (FActiveControl != Value) {
    if (FActiveControl) FActiveControl->RemoveFreeNotification(this);
    FActiveControl = Value;
    if (FActiveControl) FActiveControl->FreeNotification(this);
  }
  // The keyboard moves at once only if the form is showing and the control has a widget; otherwise
  // the choice waits for FocusActiveControl in Show.
  if (Value && Value->HandleAllocated() && Showing() && Value->CanFocus()) Value->SetFocus();
}

// Keeps the choice in step with a keyboard move that has already happened, so it sets no focus.
// The form itself is ignored, or focus on the bare window would wipe out the remembered control.
void TCustomForm::ControlFocused(TWinControl* Control) {
  if (Control == this || Control == FActiveControl) return;
  if (FActiveControl) FActiveControl->RemoveFreeNotification(this);
  FActiveControl = Control;
  if (FActiveControl) FActiveControl->FreeNotification(this);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWidgetControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActiveControl) FActiveControl = nullptr;
}

void TCustomForm::SetKeyPreview(bool Value) {
  if (FKeyPreview == Value) return;
  FKeyPreview = Value;
  if (QWidget* W = ExistingWidget()) BindWidget(W, Link());
}

bool TCustomForm::PreviewKey(TKeyCode& Key, TShiftState Shift, bool Down) {
  if (!FKeyPreview) return false;
  if (Down)
    SendKeyDown(Key, Shift);
  else
    SendKeyUp(Key, Shift);
  return Key == 0;
}

bool TCustomForm::PreviewKeyPress(char& Key) {
  if (!FKeyPreview) return false;
  return SendKeyPress(Key);
}

QWidget* TCustomForm::NewWidget(QWidget* ParentWidget) {
  if (ParentWidget) return new TEmbeddedForm(ParentWidget, this);
  return new TFormWindow(this);
}

void TCustomForm::ApplyWindowFlags() {
  QWidget* W = ExistingWidget();
  if (!W || !W->isWindow()) return;
  Qt::WindowFlags F;
  // The offscreen platform draws no frames, and complains of the raising Qt gives tool windows.
  bool Tool = (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) &&
              QGuiApplication::platformName() != QLatin1String("offscreen");
  F = Tool ? Qt::Tool : Qt::Dialog;
  if (FBorderStyle == bsNone) {
    F |= Qt::FramelessWindowHint;
  } else {
    // CustomizeWindowHint switches off Qt's default title bar buttons, so that just the ones asked
    // for below appear.
    F |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (FBorderIcons.Contains(biSystemMenu)) F |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    bool Plain = FBorderStyle == bsSingle || FBorderStyle == bsSizeable;
    if (Plain && FBorderIcons.Contains(biMinimize)) F |= Qt::WindowMinimizeButtonHint;
    if (Plain && FBorderIcons.Contains(biMaximize)) F |= Qt::WindowMaximizeButtonHint;
    if (FBorderStyle == bsDialog && FBorderIcons.Contains(biHelp)) F |= Qt::WindowContextHelpButtonHint;
  }
  if (W->windowFlags() == F) return;
  // Qt hides a window whose flags change.
  bool WasVisible = W->isVisible();
  W->setWindowFlags(F);
  if (WasVisible) W->show();
}

void TCustomForm::BindWidget(QWidget* Widget, QObject* Context) {
  Widget->setWindowTitle(ToQString(FCaption));
  ApplyWindowFlags();
  // The keyboard's way through the window is the form's active control.
  static const char* FocusLink = "vexFormFocusLink";
  // SetKeyPreview binds the same widget again; the mark on Context keeps the focus signal from
  // being connected twice.
  if (!Context->property(FocusLink).isValid()) {
    Context->setProperty(FocusLink, true);
    QObject::connect(qApp, &QApplication::focusChanged, Context, [this, Widget](QWidget*, QWidget* New) {
      if (!New || New->window() != Widget->window() || GetParentForm(this) != this) return;
      if (TWinControl* C = ControlOfWidget(New)) ControlFocused(C);
    });
  }
  // The filter is a child of Context, which is how a later call finds it and what frees it.
  TKeyPreviewFilter* Filter = Context->findChild<TKeyPreviewFilter*>(QString(), Qt::FindDirectChildrenOnly);
  if (FKeyPreview && !Filter && !Parent())
    qApp->installEventFilter(new TKeyPreviewFilter(this, Widget, Context));
  else if (!FKeyPreview && Filter)
    delete Filter;
}

void TCustomForm::PlaceOnScreen() {
  int L = Left(), T = Top();
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
    case poMainFormCenter:
      L = (Screen().Width() - Width()) / 2;
      T = (Screen().Height() - Height()) / 2;
      break;
    case poOwnerFormCenter: {
      auto* O = dynamic_cast<TCustomForm*>(Owner());
      if (O && O->Showing()) {
        L = O->Left() + (O->Width() - Width()) / 2;
        T = O->Top() + (O->Height() - Height()) / 2;
      } else {
        L = (Screen().Width() - Width()) / 2;
        T = (Screen().Height() - Height()) / 2;
      }
      break;
    }
    default:
      break;
  }
  // A form larger than the screen would get a negative corner; zero keeps its caption within
  // reach.
  SetBounds(std::max(0, L), std::max(0, T), Width(), Height());
}

void TCustomForm::FocusActiveControl() {
  if (FActiveControl && FActiveControl->CanFocus()) {
    FActiveControl->HostWidget();
    FActiveControl->SetFocus();
  }
}

void TCustomForm::Show() {
  if (Parent()) {
    TWidgetControl::Show();
    return;
  }
  // A second Show on a visible form just brings it to the front: it is neither placed again nor is
  // OnShow fired.
  bool WasShowing = Showing();
  QWidget* W = HostWidget();
  ApplyWindowFlags();
  if (!WasShowing) {
    PlaceOnScreen();
    DoShow();
  }
  TWidgetControl::Show();
  W->activateWindow();
  FocusActiveControl();
}

TModalResult TCustomForm::ShowModal() {
  if (Parent())
    throw EInvalidOperation(
        FmtStr("Form %s lies inside another control and cannot be shown modally", {Name()}));
  if (FModal || Showing()) throw EInvalidOperation("Cannot make a visible window modal");
  // This copy of the pointer outlives the form, so the flag can be read after a handler has freed
  // it.
  std::shared_ptr<bool> Alive = FAlive;
  FModalResult = mrNone;
  FModal = true;
  QWidget* W = HostWidget();
  // Qt takes up a change of modality when a window is shown, so it is set before Show.
  W->setWindowModality(Qt::ApplicationModal);
  TModalRun Run;
  FRun = &Run;
  auto End = [&] {
    FRun = nullptr;
    FModal = false;
    SetVisible(false);
    if (QWidget* X = ExistingWidget()) X->setWindowModality(Qt::NonModal);
  };
  try {
    Show();
  } catch (...) {
    End();
    throw;
  }
  for (;;) {
    // OnShow may have set a result already; then no loop runs and the form goes straight to
    // closing.
    if (FModalResult == mrNone) {
      QEventLoop Loop;
      Run.Loop = &Loop;
      Loop.exec(QEventLoop::DialogExec);
      // Freed by a handler while it ran: nothing of the form may be touched any more.
      if (!*Alive) return mrCancel;
      Run.Loop = nullptr;
    }
    if (FModalResult != mrNone && CloseModal()) break;
    if (!*Alive) return mrCancel;
  }
  // Taken before OnHide runs, so that a handler cannot change what the caller gets.
  TModalResult Result = FModalResult;
  End();
  if (*Alive) DoHide();
  return Result;
}

// Actions other than caNone just end the run here: freeing a modal form is left to the caller of
// ShowModal. An exception in a handler is reported and counts as a refusal.
bool TCustomForm::CloseModal() {
  auto A = Alive();
  try {
    TCloseAction Action = caNone;
    if (CloseQuery()) {
      Action = caHide;
      if (*A) DoClose(Action);
    }
    if (!*A) return true;
    if (Action == caNone) {
      FModalResult = mrNone;
      return false;
    }
    return true;
  } catch (const std::exception& E) {
    if (*A) FModalResult = mrNone;
    HandleEventException(E);
    return !*A;
  }
}

// A click handler can take back the result of its button by setting mrNone: the loop still quits,
// but ShowModal finds no result and waits again.
void TCustomForm::SetModalResult(TModalResult Value) {
  FModalResult = Value;
  if (Value != mrNone && FRun && FRun->Loop) FRun->Loop->quit();
}

void TCustomForm::Close() {
  if (FModal) {
    // The close handlers are not asked here, since ShowModal asks them through CloseModal when its
    // loop has ended.
    SetModalResult(mrCancel);
    return;
  }
  auto A = Alive();
  if (!CloseQuery() || !*A) return;
  TCloseAction Action = caHide;
  DoClose(Action);
  if (!*A) return;
  switch (Action) {
    case caNone:
      return;
    case caMinimize:
      if (QWidget* W = ExistingWidget(); W && W->isWindow()) W->showMinimized();
      return;
    case caFree: {
      SetVisible(false);
      DoHide();
      // Freed once the handler that closed it has returned.
      std::shared_ptr<bool> Token = FAlive;
      QTimer::singleShot(0, qApp, [this, Token] {
        if (*Token) delete this;
      });
      return;
    }
    default:
      SetVisible(false);
      // An embedded form fires OnHide from its widget's hide event; doing it here too would fire
      // it twice.
      if (!Parent()) DoHide();
      return;
  }
}

void TCustomForm::WindowCloseRequested() {
  Close();
}

void TCustomForm::EscapePressed() {
  if (TButton* B = FindCancelButton(this)) B->Click();
}

void TCustomForm::WidgetShown(bool Shown) {
  // A window of its own fires OnShow and OnHide from Show, Close and ShowModal instead.
  if (!Parent()) return;
  if (Shown)
    DoShow();
  else
    DoHide();
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

bool TCustomForm::CloseQuery() {
  bool CanClose = true;
  if (OnCloseQuery) OnCloseQuery(this, CanClose);
  return CanClose;
}

}  // namespace vex
