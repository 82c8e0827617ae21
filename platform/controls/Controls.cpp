#include "platform/controls/Controls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <algorithm>
#include <optional>
#include <utility>

#include "platform/classes/Properties.h"
#include "platform/classes/Setter.h"
#include "platform/controls/Controls_p.h"
#include "platform/controls/Cursors_p.h"
#include "platform/controls/EventErrors.h"
#include "platform/graphics/Application.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Bitmap_p.h"

namespace vex {

VEX_DEFINE_ENUM(TMouseButton, "mbLeft", "mbRight", "mbMiddle")
VEX_DEFINE_ENUM(TShiftStateItem, "ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble")
VEX_DEFINE_ENUM(TPanelBevel, "bvNone", "bvLowered", "bvRaised", "bvSpace")
VEX_DEFINE_ENUM(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient")
VEX_DEFINE_ENUM(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")

VEX_IMPLEMENT_CLASS(TControl, TComponent)
VEX_IMPLEMENT_CLASS_NOPROPS(TWinControl, TControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TCustomControl, TWinControl)
VEX_IMPLEMENT_CLASS(TCustomPanel, TCustomControl)

namespace {

QColor ToQColor(TColor C) {
  auto V = static_cast<uint32_t>(ColorToRGB(C));
  return QColor(GetRValue(V), GetGValue(V), GetBValue(V));
}

QRect ToQRect(const TRect& R) {
  return QRect(R.Left, R.Top, R.Width(), R.Height());
}

// Sets a flag for a scope and puts back its earlier value on every way out, exceptions included.
class TFlagScope {
 public:
  explicit TFlagScope(bool& Flag) : FFlag(Flag), FWas(std::exchange(Flag, true)) {}
  ~TFlagScope() { FFlag = FWas; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
  bool FWas;
};

}  // namespace

std::optional<TMouseButton> MouseButtonOf(Qt::MouseButton B) {
  switch (B) {
    case Qt::LeftButton:
      return mbLeft;
    case Qt::RightButton:
      return mbRight;
    case Qt::MiddleButton:
      return mbMiddle;
    default:
      return std::nullopt;
  }
}

std::optional<TKeyCode> KeyCodeOf(int Key) {
  if (Key >= Qt::Key_A && Key <= Qt::Key_Z) return static_cast<TKeyCode>('A' + (Key - Qt::Key_A));
  if (Key >= Qt::Key_0 && Key <= Qt::Key_9) return static_cast<TKeyCode>('0' + (Key - Qt::Key_0));
  if (Key >= Qt::Key_F1 && Key <= Qt::Key_F12) return static_cast<TKeyCode>(VK_F1 + (Key - Qt::Key_F1));
  switch (Key) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    default:
      return std::nullopt;
  }
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
  TShiftState S;
  if (Modifiers & Qt::ShiftModifier) S.Include(ssShift);
  if (Modifiers & Qt::AltModifier) S.Include(ssAlt);
  if (Modifiers & Qt::ControlModifier) S.Include(ssCtrl);
  if (Buttons & Qt::LeftButton) S.Include(ssLeft);
  if (Buttons & Qt::RightButton) S.Include(ssRight);
  if (Buttons & Qt::MiddleButton) S.Include(ssMiddle);
  return S;
}

namespace {

// The dynamic property of a widget that names the control it hosts.
constexpr const char* ControlProperty = "vexControl";

}  // namespace

TWinControl* ControlOfWidget(QWidget* Widget) {
  for (QWidget* W = Widget; W; W = W->parentWidget()) {
    QVariant V = W->property(ControlProperty);
    if (V.isValid()) return static_cast<TWinControl*>(V.value<void*>());
    if (W->isWindow()) break;
  }
  return nullptr;
}

void NotifyFocusChange(QWidget* Old, QWidget* New) {
  TWinControl* From = Old ? ControlOfWidget(Old) : nullptr;
  TWinControl* To = New ? ControlOfWidget(New) : nullptr;
  if (From == To) return;
  // The exit handler may free the control that is about to get the keyboard: ask again.
  if (From) CallFromEventLoop([&] { From->DoExit(); });
  if (To && New && ControlOfWidget(New) == To) CallFromEventLoop([&] { To->DoEnter(); });
}

namespace {

void TrackFocus() {
  static bool Tracking = false;
  if (Tracking || !qApp) return;
  Tracking = true;
  QObject::connect(qApp, &QApplication::focusChanged, qApp, &NotifyFocusChange);
}

}  // namespace

struct TWinControl::TImpl {
  QPointer<QWidget> Widget;         // gone with its parent widget too: then the control is headless
  QPointer<QWidget> ForeignParent;  // the host program's widget given to AttachToWidget
  bool Syncing = false;             // the widget's own geometry is being passed to the control
  bool Opened = false;              // Show has opened the top-level window
};

// ---- TControl -----------------------------------------------------------------------------------

void TControl::PublishProperties(TPropertyBuilder<TControl>& P) {
  P.Integer("Left", &TControl::Left, &TControl::SetLeft, 0).NoDefault();
  P.Integer("Top", &TControl::Top, &TControl::SetTop, 0).NoDefault();
  P.Integer("Width", &TControl::Width, &TControl::SetWidth, 0).NoDefault();
  P.Integer("Height", &TControl::Height, &TControl::SetHeight, 0).NoDefault();
  P.Integer("Color", &TControl::Color, &TControl::SetColor, clBtnFace, &ColorIdents());
  P.Integer("Cursor", &TControl::Cursor, &TControl::SetCursor, crDefault, &CursorIdents());
  P.Boolean("Enabled", &TControl::Enabled, &TControl::SetEnabled, true);
  P.Boolean("Visible", &TControl::Visible, &TControl::SetVisible, true);
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

TControl::~TControl() {
  // Leaving the parent lays out and repaints the controls that stay, which may fail; a destructor
  // cannot pass that on, so it goes to the application's handler. The parent's list drops this
  // control before any of that runs, so it keeps no pointer to it either way.
  CallFromEventLoop([&] { SetParent(nullptr); });
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  BoundsChanged();
  if (auto* Win = dynamic_cast<TWinControl*>(this)) Win->Realign();
  if (FAlign != alNone) RealignParent();
  // A headless parent paints its children into its own picture, which has now changed.
  if (FParent && FVisible && !FParent->HandleAllocated()) FParent->Invalidate();
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  FAlign = Value;
  RealignParent();
}

void TControl::RealignParent() {
  if (FParent) FParent->Realign();
}

TRect TControl::ClientRect() const {
  return {0, 0, FWidth, FHeight};
}

void TControl::SetColor(TColor Value) {
  if (!SetField(FColor, Value)) return;
  ColorChanged();
  Invalidate();
}

void TControl::SetCursor(TCursor Value) {
  if (SetField(FCursor, Value)) CursorChanged();
}

void TControl::SetVisible(bool Value) {
  if (!SetField(FVisible, Value)) return;
  VisibleChanged();
  if (FAlign != alNone) RealignParent();
  if (FParent && !FParent->HandleAllocated()) FParent->Invalidate();
}

void TControl::SetEnabled(bool Value) {
  if (SetField(FEnabled, Value)) EnabledChanged();
}

void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  for (TControl* P = AParent; P; P = P->FParent)
    if (P == this)
      throw EInvalidOperation(
          FmtStr("Control %s cannot be placed inside itself or one of its children", {Name()}));
  if (FParent) FParent->RemoveControl(this);
  FParent = AParent;
  if (AParent) AParent->InsertControl(this);
}

void TControl::Invalidate() {
  if (FParent) FParent->Invalidate();
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

TPoint TControl::ClientToScreen(TPoint P) const {
  if (auto* Win = dynamic_cast<const TWinControl*>(this); Win && Win->FImpl->Widget) {
    QPoint G = Win->FImpl->Widget->mapToGlobal(QPoint(P.X, P.Y));
    return {G.x(), G.y()};
  }
  TPoint InParent{P.X + FLeft, P.Y + FTop};
  return FParent ? FParent->ClientToScreen(InParent) : InParent;
}

TPoint TControl::ScreenToClient(TPoint P) const {
  TPoint Origin = ClientToScreen({0, 0});
  return {P.X - Origin.X, P.Y - Origin.Y};
}

void TControl::SendMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!AcceptsInput()) return;
  if (Button == mbLeft) FClicked = true;
  MouseDown(Button, Shift, X, Y);
}

void TControl::SendMouseDoubleClick(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!AcceptsInput()) return;
  // The second press of a double click does not click again when it is released.
  FClicked = false;
  if (Button == mbLeft) DblClick();
  MouseDown(Button, Shift + TShiftState{ssDouble}, X, Y);
}

void TControl::SendMouseMove(TShiftState Shift, int X, int Y) {
  if (!AcceptsInput()) return;
  MouseMove(Shift, X, Y);
}

void TControl::SendMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  bool DoClick = Button == mbLeft && FClicked && ClickOnMouseUp() && ClientRect().Contains({X, Y});
  if (Button == mbLeft) FClicked = false;
  if (!AcceptsInput()) return;
  MouseUp(Button, Shift, X, Y);
  // Last, so that a click handler may free the control.
  if (DoClick) Click();
}

void TControl::SendMouseLeave() {
  MouseLeave();
}

bool TControl::SendMouseWheel(TShiftState Shift, int WheelDelta, int X, int Y) {
  if (!AcceptsInput()) return false;
  return DoMouseWheel(Shift, WheelDelta, {X, Y});
}

void TControl::SendKeyDown(TKeyCode& Key, TShiftState Shift) {
  if (AcceptsInput()) KeyDown(Key, Shift);
}

void TControl::SendKeyUp(TKeyCode& Key, TShiftState Shift) {
  if (AcceptsInput()) KeyUp(Key, Shift);
}

void TControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool Handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, Handled);
  return Handled;
}

void TControl::KeyDown(TKeyCode& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TControl::KeyUp(TKeyCode& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

// ---- the host widget ----------------------------------------------------------------------------

namespace {

// Counts the host's event handlers in progress: a widget freed from inside one of them must
// outlive the handler.
class TEventScope {
 public:
  explicit TEventScope(int& Depth) : FDepth(Depth) { ++FDepth; }
  ~TEventScope() { --FDepth; }
  TEventScope(const TEventScope&) = delete;
  TEventScope& operator=(const TEventScope&) = delete;

 private:
  int& FDepth;
};

}  // namespace

TControlHost::TControlHost(TWinControl* Control, QWidget* Parent) : QWidget(Parent), FControl(Control) {
  // Moves without a pressed button reach the control too (the chart's cursor follows series).
  setMouseTracking(true);
  // The control paints every pixel itself; Qt need not clear the area first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  // A click gives the control the keyboard, so that it can take keys (the chart's undo key).
  setFocusPolicy(Qt::ClickFocus);
}

TControlHost::~TControlHost() {
  FControl = nullptr;
}

template <class F>
void TControlHost::Mouse(F&& Fn) {
  if (!FControl) return;
  {
    TEventScope Scope(FInEvent);
    CallFromEventLoop(Fn);
  }
  // Handlers draw on the control canvas outside Paint (the zoom frame): show it.
  if (FControl) update();
}

void TControlHost::paintEvent(QPaintEvent* Event) {
  if (!FControl) return;
  QRect R = Event->rect();
  TRect Area{R.left(), R.top(), R.left() + R.width(), R.top() + R.height()};
  TEventScope Scope(FInEvent);
  CallFromEventLoop([&] { FControl->PaintWidget(this, Area); });
}

void TControlHost::GeometryChanged() {
  if (!FControl) return;
  QRect G = geometry();
  TEventScope Scope(FInEvent);
  CallFromEventLoop([&] { FControl->WidgetResized(G.x(), G.y(), G.width(), G.height()); });
}

void TControlHost::resizeEvent(QResizeEvent*) {
  GeometryChanged();
}
void TControlHost::moveEvent(QMoveEvent*) {
  GeometryChanged();
}

void TControlHost::mousePressEvent(QMouseEvent* Event) {
  std::optional<TMouseButton> B = MouseButtonOf(Event->button());
  if (!B) return QWidget::mousePressEvent(Event);
  TShiftState S = ShiftStateOf(Event->modifiers(), Event->buttons());
  QPoint P = Event->position().toPoint();
  Mouse([&] { FControl->SendMouseDown(*B, S, P.x(), P.y()); });
}

void TControlHost::mouseDoubleClickEvent(QMouseEvent* Event) {
  std::optional<TMouseButton> B = MouseButtonOf(Event->button());
  if (!B) return QWidget::mouseDoubleClickEvent(Event);
  TShiftState S = ShiftStateOf(Event->modifiers(), Event->buttons());
  QPoint P = Event->position().toPoint();
  Mouse([&] { FControl->SendMouseDoubleClick(*B, S, P.x(), P.y()); });
}

void TControlHost::mouseMoveEvent(QMouseEvent* Event) {
  TShiftState S = ShiftStateOf(Event->modifiers(), Event->buttons());
  QPoint P = Event->position().toPoint();
  Mouse([&] { FControl->SendMouseMove(S, P.x(), P.y()); });
}

void TControlHost::mouseReleaseEvent(QMouseEvent* Event) {
  std::optional<TMouseButton> B = MouseButtonOf(Event->button());
  if (!B) return QWidget::mouseReleaseEvent(Event);
  TShiftState S = ShiftStateOf(Event->modifiers(), Event->buttons());
  QPoint P = Event->position().toPoint();
  Mouse([&] { FControl->SendMouseUp(*B, S, P.x(), P.y()); });
}

void TControlHost::leaveEvent(QEvent*) {
  Mouse([&] { FControl->SendMouseLeave(); });
}

void TControlHost::wheelEvent(QWheelEvent* Event) {
  // Wheels that turn sideways only (tilt) are the parent's to use.
  int Delta = Event->angleDelta().y();
  if (!FControl || Delta == 0) return QWidget::wheelEvent(Event);
  TShiftState S = ShiftStateOf(Event->modifiers(), Event->buttons());
  QPoint P = Event->position().toPoint();
  bool Used = false;
  Mouse([&] { Used = FControl->SendMouseWheel(S, Delta, P.x(), P.y()); });
  // An unused wheel goes on to the parent (a scrolling area around the control).
  Event->setAccepted(Used);
}

bool TControlHost::Key(QKeyEvent* Event, bool Down) {
  std::optional<TKeyCode> Code = KeyCodeOf(Event->key());
  if (!FControl || !Code) return false;
  TKeyCode K = *Code;
  TShiftState S = ShiftStateOf(Event->modifiers(), QGuiApplication::mouseButtons());
  Mouse([&] {
    if (Down)
      FControl->SendKeyDown(K, S);
    else
      FControl->SendKeyUp(K, S);
  });
  return K == 0;
}

void TControlHost::keyPressEvent(QKeyEvent* Event) {
  if (!Key(Event, true)) QWidget::keyPressEvent(Event);
}

void TControlHost::keyReleaseEvent(QKeyEvent* Event) {
  if (!Key(Event, false)) QWidget::keyReleaseEvent(Event);
}

void TControlHost::closeEvent(QCloseEvent* Event) {
  Event->accept();
  // Closing a top-level window hides the control; it stays alive for its owner to free.
  Mouse([&] { FControl->SetVisible(false); });
}

// ---- TWinControl --------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FImpl(std::make_unique<TImpl>()) {}

TWinControl::~TWinControl() {
  // The children may outlive this control (their owner frees them). Each one's leaving lays out
  // the rest again; should that fail, the error goes to the application's handler and the child is
  // let go all the same, so that it does not point at a freed parent.
  while (!FControls.empty()) {
    TControl* C = FControls.back();
    CallFromEventLoop([&] { C->SetParent(nullptr); });
    if (C->FParent == this) C->FParent = nullptr;
    if (!FControls.empty() && FControls.back() == C) FControls.pop_back();
  }
  // Only Qt's calls can fail here, when memory runs out.
  CallFromEventLoop([&] { DestroyWidget(); });
}

TControl* TWinControl::Controls(int Index) const {
  if (Index < 0 || Index >= ControlCount()) ListIndexError(Index);
  return FControls[static_cast<size_t>(Index)];
}

void TWinControl::InsertControl(TControl* AControl) {
  FControls.push_back(AControl);
  if (AControl->Align() != alNone) Realign();
  if (!HandleAllocated() && AControl->Visible()) Invalidate();
}

void TWinControl::RemoveControl(TControl* AControl) {
  auto It = std::find(FControls.begin(), FControls.end(), AControl);
  if (It == FControls.end()) return;
  FControls.erase(It);
  if (AControl->Align() != alNone) Realign();
  if (!HandleAllocated() && AControl->Visible()) Invalidate();
}

void TWinControl::AdjustClientRect(TRect&) const {}

void TWinControl::Realign() {
  if (FAligning) return;
  TFlagScope Aligning(FAligning);
  AlignControls();
}

void TWinControl::AlignControls() {
  TRect R = ClientRect();
  AdjustClientRect(R);
  for (TAlign A : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> Row;
    for (TControl* C : FControls)
      if (C->Align() == A && C->Visible()) Row.push_back(C);
    // Controls pressed against the same edge keep their order along it, nearest the edge first.
    std::stable_sort(Row.begin(), Row.end(), [A](const TControl* X, const TControl* Y) {
      switch (A) {
        case alTop:
          return X->Top() < Y->Top();
        case alBottom:
          return X->Top() + X->Height() > Y->Top() + Y->Height();
        case alLeft:
          return X->Left() < Y->Left();
        case alRight:
          return X->Left() + X->Width() > Y->Left() + Y->Width();
        default:
          return false;
      }
    });
    for (TControl* C : Row) {
      int W = std::max(0, R.Width()), H = std::max(0, R.Height());
      switch (A) {
        case alTop:
          C->SetBounds(R.Left, R.Top, W, C->Height());
          R.Top += C->Height();
          break;
        case alBottom:
          C->SetBounds(R.Left, R.Bottom - C->Height(), W, C->Height());
          R.Bottom -= C->Height();
          break;
        case alLeft:
          C->SetBounds(R.Left, R.Top, C->Width(), H);
          R.Left += C->Width();
          break;
        case alRight:
          C->SetBounds(R.Right - C->Width(), R.Top, C->Width(), H);
          R.Right -= C->Width();
          break;
        default:
          C->SetBounds(R.Left, R.Top, W, H);
          break;
      }
    }
  }
}

void TWinControl::SetFocus() {
  if (FImpl->Widget) FImpl->Widget->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const {
  QWidget* F = QApplication::focusWidget();
  return F && FImpl->Widget && ControlOfWidget(F) == this;
}

bool TWinControl::CanFocus() const {
  for (const TControl* C = this; C; C = C->Parent())
    if (!C->Visible() || !C->Enabled()) return false;
  return true;
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

bool TWinControl::HandleAllocated() const {
  return !FImpl->Widget.isNull();
}

bool TWinControl::Showing() const {
  return FImpl->Widget && FImpl->Widget->isVisible();
}

QWidget* TWinControl::HostWidget() {
  if (FImpl->Widget) return FImpl->Widget;
  EnsureGuiApplication();
  QWidget* ParentWidget = FParent ? FParent->HostWidget() : FImpl->ForeignParent.data();
  // Creating the parent's widget creates its children's, this one's among them.
  if (FImpl->Widget) return FImpl->Widget;
  QWidget* W = CreateWidget(ParentWidget);
  FImpl->Widget = W;
  W->setProperty(ControlProperty, QVariant::fromValue(static_cast<void*>(this)));
  TrackFocus();
  SyncWidget();
  // A top-level window opens only when Show asks for it.
  W->setVisible(Visible() && ParentWidget);
  WidgetCreated();
  for (TControl* C : FControls)
    if (auto* Win = dynamic_cast<TWinControl*>(C)) Win->HostWidget();
  return W;
}

QWidget* TWinControl::CreateWidget(QWidget* ParentWidget) {
  return new TControlHost(this, ParentWidget);
}

void TWinControl::SyncWidget() {
  QWidget* W = FImpl->Widget;
  if (!W) return;
  if (std::optional<TRect> G = WidgetGeometry()) {
    TFlagScope Syncing(FImpl->Syncing);
    W->setGeometry(ToQRect(*G));
  }
  W->setEnabled(Enabled());
  ApplyCursor(W, Cursor());
}

void TWinControl::AttachToWidget(QWidget* ParentWidget) {
  if (FParent)
    throw EInvalidOperation(
        FmtStr("Control %s lies inside another control, whose widget hosts it", {Name()}));
  FImpl->ForeignParent = ParentWidget;
  if (!FImpl->Widget) {
    HostWidget();
    return;
  }
  FImpl->Widget->setParent(ParentWidget);
  SyncWidget();
  FImpl->Widget->setVisible(Visible() && ParentWidget);
}

void TWinControl::DestroyWidget() {
  if (!FImpl->Widget) return;
  // Children first, so that each of them knows its widget is gone.
  for (TControl* C : FControls)
    if (auto* Win = dynamic_cast<TWinControl*>(C)) Win->DestroyWidget();
  WidgetDestroying();
  QWidget* W = FImpl->Widget;
  FImpl->Widget = nullptr;
  W->setProperty(ControlProperty, QVariant());
  auto* Host = dynamic_cast<TControlHost*>(W);
  if (Host) Host->Release();
  // Qt is still inside the widget's event handler when that handler frees the control. A
  // ready-made widget (a button whose click handler frees the form) cannot say whether it is, so
  // it always goes at the next pass of the event loop, hidden and out of its parent meanwhile.
  if (!Host || Host->InEvent()) {
    W->hide();
    if (!Host && !W->isWindow()) W->setParent(nullptr);
    W->deleteLater();
  } else {
    delete W;
  }
}

void TWinControl::Show() {
  SetVisible(true);
  if (FParent) {
    if (FParent->HandleAllocated()) HostWidget();
    return;
  }
  QWidget* W = HostWidget();
  FImpl->Opened = true;
  W->show();
  // The offscreen platform has no window stacking and says so on every call.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) W->raise();
}

void TWinControl::SetParent(TWinControl* AParent) {
  TControl::SetParent(AParent);
  if (AParent) FImpl->ForeignParent = nullptr;
  bool ParentHosted = AParent && AParent->HandleAllocated();
  if (!FImpl->Widget) {
    if (ParentHosted) HostWidget();
    return;
  }
  if (!ParentHosted) {
    // A headless parent paints its children into its own picture.
    DestroyWidget();
    return;
  }
  FImpl->Widget->setParent(AParent->HostWidget());
  SyncWidget();
  FImpl->Widget->setVisible(Visible());
}

void TWinControl::Invalidate() {
  if (FImpl->Widget) FImpl->Widget->update();
}

void TWinControl::Update() {
  if (FImpl->Widget && FImpl->Widget->isVisible()) FImpl->Widget->repaint();
}

void TWinControl::PaintWidget(QWidget* Widget, const TRect& Rect) {
  QPainter P(Widget);
  P.fillRect(ToQRect(Rect), ToQColor(Color()));
}

void TWinControl::VisibleChanged() {
  if (!FImpl->Widget) return;
  // A top-level window that was never opened stays closed until Show.
  FImpl->Widget->setVisible(Visible() && (FImpl->Widget->parentWidget() || FImpl->Opened));
}

void TWinControl::EnabledChanged() {
  if (FImpl->Widget) FImpl->Widget->setEnabled(Enabled());
}

void TWinControl::CursorChanged() {
  if (FImpl->Widget) ApplyCursor(FImpl->Widget, Cursor());
}

void TWinControl::BoundsChanged() {
  if (!FImpl->Widget || FImpl->Syncing) return;
  std::optional<TRect> G = WidgetGeometry();
  if (!G) return;
  TFlagScope Syncing(FImpl->Syncing);
  FImpl->Widget->setGeometry(ToQRect(*G));
}

void TWinControl::WidgetResized(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FImpl->Syncing) return;
  TRect B = BoundsOfWidget({ALeft, ATop, ALeft + AWidth, ATop + AHeight});
  if (BoundsRect() == B) return;
  TFlagScope Syncing(FImpl->Syncing);
  SetBounds(B.Left, B.Top, B.Width(), B.Height());
}

// ---- TCustomControl -----------------------------------------------------------------------------

namespace {

// The off-screen surface of a control is at most this large (256 MiB of pixels, 8192 x 8192 or a
// strip of 32768): bounds read from a file or set by mistake to millions of pixels would
// otherwise allocate and clear gigabytes. What lies beyond is clipped, as off the screen.
constexpr int kMaxSurfaceSide = 32768;
constexpr int64_t kMaxSurfacePixels = int64_t{8192} * 8192;

TPoint SurfaceSize(const TRect& Client) {
  const int W = std::min(Client.Width(), kMaxSurfaceSide);
  int H = std::min(Client.Height(), kMaxSurfaceSide);
  if (W > 0 && int64_t{W} * H > kMaxSurfacePixels) H = static_cast<int>(kMaxSurfacePixels / W);
  return {W, H};
}

}  // namespace

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), FSurface(std::make_unique<TBitmap>()) {}

TCustomControl::~TCustomControl() {
  // While this class's painting can still be reached by the widget.
  DestroyWidget();
}

TCanvas* TCustomControl::Canvas() {
  // Outside a paint, drawing goes to the surface and shows when the widget next blits it.
  if (!FPainting && HandleAllocated()) TWinControl::Invalidate();
  return FSurface->Canvas();
}

TBitmap* TCustomControl::Surface() {
  return FSurface.get();
}

void TCustomControl::Invalidate() {
  FDirty = true;
  // A headless parent shows this control inside its own picture.
  if (!HandleAllocated() && Parent() && Visible()) Parent()->Invalidate();
  TWinControl::Invalidate();
}

void TCustomControl::Update() {
  if (FDirty) PaintSurface();
  TWinControl::Update();
}

void TCustomControl::BoundsChanged() {
  TWinControl::BoundsChanged();
  const TPoint Size = SurfaceSize(ClientRect());
  if (FSurface->Width() == Size.X && FSurface->Height() == Size.Y) return;
  FSurface->SetSize(Size.X, Size.Y);
  // A new size needs a new picture; this is the window system's repaint, not an Invalidate call.
  FDirty = true;
  TWinControl::Invalidate();
}

void TCustomControl::EraseWithColor(TCanvas& ACanvas) {
  TBrushData Saved = ACanvas.Brush()->Data();
  ACanvas.Brush()->SetData({Color(), bsSolid});
  ACanvas.FillRect(ClientRect());
  ACanvas.Brush()->SetData(Saved);
}

bool TCustomControl::EraseBackground(TCanvas& ACanvas) {
  EraseWithColor(ACanvas);
  return true;
}

void TCustomControl::PaintSurface() {
  // A Paint that asks for Update must not paint itself again from inside.
  if (FPainting) return;
  TFlagScope Painting(FPainting);
  const TPoint Size = SurfaceSize(ClientRect());
  FSurface->SetSize(Size.X, Size.Y);
  TCanvas* C = FSurface->Canvas();
  // Cleared first, so that an Invalidate from inside Paint asks for one more pass.
  FDirty = false;
  if (FSurface->Empty()) return;
  try {
    // Every paint starts from a fresh device state, as a new paint context would.
    C->RemoveClip();
    C->SetMapping(TMapping{});
    if (!EraseBackground(*C)) EraseWithColor(*C);
    Paint();
    for (int i = 0; i < ControlCount(); ++i) {
      auto* Child = dynamic_cast<TCustomControl*>(Controls(i));
      if (Child && Child->Visible() && !Child->HandleAllocated())
        Child->PaintTo(*C, Child->Left(), Child->Top());
    }
  } catch (...) {
    FDirty = true;
    throw;
  }
}

void TCustomControl::PaintTo(TCanvas& Dest, int X, int Y) {
  PaintSurface();
  if (FSurface->Empty() || &Dest == FSurface->Canvas()) return;
  Dest.Draw(X, Y, *FSurface);
}

void TCustomControl::PaintWidget(QWidget* Widget, const TRect& Rect) {
  const TPoint Size = SurfaceSize(ClientRect());
  if (FDirty || FSurface->Width() != Size.X || FSurface->Height() != Size.Y) PaintSurface();
  QPainter P(Widget);
  P.drawImage(ToQRect(Rect), FSurface->Impl().Current(), ToQRect(Rect));
}

// ---- Frame3D and TCustomPanel -------------------------------------------------------------------

void Frame3D(TCanvas& ACanvas, TRect& Rect, TColor TopLeft, TColor BottomRight, int Width) {
  TBrushData Saved = ACanvas.Brush()->Data();
  for (int i = 0; i < Width && !Rect.IsEmpty(); ++i) {
    TRect& R = Rect;
    ACanvas.Brush()->SetData({TopLeft, bsSolid});
    ACanvas.FillRect({R.Left, R.Top, R.Right - 1, R.Top + 1});
    ACanvas.FillRect({R.Left, R.Top, R.Left + 1, R.Bottom - 1});
    ACanvas.Brush()->SetData({BottomRight, bsSolid});
    ACanvas.FillRect({R.Left, R.Bottom - 1, R.Right, R.Bottom});
    ACanvas.FillRect({R.Right - 1, R.Top, R.Right, R.Bottom});
    R = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  }
  ACanvas.Brush()->SetData(Saved);
}

void TCustomPanel::PublishProperties(TPropertyBuilder<TCustomPanel>& P) {
  P.Enum("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner, bvNone);
  P.Enum("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter, bvRaised);
  P.Integer("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth, 1);
  P.Integer("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth, 0);
}

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {}

void TCustomPanel::SetBevelInner(TPanelBevel Value) {
  if (SetField(FBevelInner, Value)) Invalidate();
}

void TCustomPanel::SetBevelOuter(TPanelBevel Value) {
  if (SetField(FBevelOuter, Value)) Invalidate();
}

void TCustomPanel::SetBevelWidth(int Value) {
  if (Value < 1) throw EInvalidOperation(FmtStr("BevelWidth %d is below 1", {IntToStr(Value)}));
  if (SetField(FBevelWidth, Value)) Invalidate();
}

void TCustomPanel::SetBorderWidth(int Value) {
  if (Value < 0) throw EInvalidOperation(FmtStr("BorderWidth %d is negative", {IntToStr(Value)}));
  if (SetField(FBorderWidth, Value)) Invalidate();
}

void TCustomPanel::AdjustClientRect(TRect& Rect) const {
  int Inset =
      FBorderWidth + (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
  Rect = {Rect.Left + Inset, Rect.Top + Inset, Rect.Right - Inset, Rect.Bottom - Inset};
}

void TCustomPanel::Paint() {
  TCanvas& C = *Canvas();
  TRect R = ClientRect();
  auto Bevel = [&](TPanelBevel B) {
    switch (B) {
      case bvNone:
        return;
      case bvLowered:
        Frame3D(C, R, clBtnShadow, clBtnHighlight, FBevelWidth);
        return;
      case bvRaised:
        Frame3D(C, R, clBtnHighlight, clBtnShadow, FBevelWidth);
        return;
      case bvSpace:
        Frame3D(C, R, Color(), Color(), FBevelWidth);
        return;
    }
  };
  Bevel(FBevelOuter);
  Frame3D(C, R, Color(), Color(), FBorderWidth);
  Bevel(FBevelInner);
  if (R.IsEmpty()) return;
  TBrushData Saved = C.Brush()->Data();
  C.Brush()->SetData({Color(), bsSolid});
  C.FillRect(R);
  C.Brush()->SetData(Saved);
}

}  // namespace vex
