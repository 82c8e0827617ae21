// Controls: the visual components. A control has bounds, a colour, a cursor, visibility and the
// mouse protocol; a windowed control holds child controls and, once shown, a window-system widget;
// a custom control paints itself through its canvas; the custom panel adds bevels and a border.
//
// Headless first: a custom control that is not shown paints onto an off-screen surface of its
// client size, and its canvas draws there, so everything that draws runs without a display. A
// shown control is hosted in a QWidget that shows that surface and brings in paint requests,
// resizes and the mouse. This header hosts widgets: QWidget appears here by declaration only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "../classes/Component.h"
#include "../graphics/Canvas.h"
#include "../graphics/Color.h"
#include "../rtl/Types.h"
#include "Cursors.h"

class QWidget;

namespace vex {

class TBitmap;
class TWinControl;
class TControlHost;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;
enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
// Where a control sits in its parent: placed by its own bounds, or pressed against an edge of what
// its aligned siblings leave free (top and bottom take the full width, left and right the height
// between them, client the rest).
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
// Horizontal placement of a text in its box.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

VEX_DECLARE_ENUM(TMouseButton)
VEX_DECLARE_ENUM(TShiftStateItem)
VEX_DECLARE_ENUM(TPanelBevel)
VEX_DECLARE_ENUM(TAlign)
VEX_DECLARE_ENUM(TAlignment)

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// WheelDelta: 120 for each notch turned away from the user, negative toward the user. MousePos is
// in client pixels. A handler that sets Handled keeps the wheel from reaching the parent widget.
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;

// Virtual-key codes of the keys the window system passes to controls; letters and digits are their
// upper-case character codes ('A' .. 'Z', '0' .. '9'). A key handler that sets Key to 0 has used
// the key, which then goes no further.
using TKeyCode = uint16_t;
constexpr TKeyCode VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_SPACE = 0x20;
constexpr TKeyCode VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24;
constexpr TKeyCode VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28;
constexpr TKeyCode VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70, VK_F12 = 0x7B;
using TKeyEvent = std::function<void(TObject* Sender, TKeyCode& Key, TShiftState Shift)>;

// Misuse of a control: a parent loop, an out-of-range child index, a property outside its range.
class VEX4C_EXPORT EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

class VEX4C_EXPORT TControl : public TComponent {
  VEX_CLASS(TControl)
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // Position in the parent's client area (or on the screen for a top-level window) and size, in
  // pixels. Negative sizes count as 0.
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  // Every change of position or size goes through here, also when the window system resizes a
  // shown control; an unchanged rectangle does nothing.
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  // (0, 0, Width, Height).
  virtual TRect ClientRect() const;
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Makes the control visible; a parentless windowed control also opens as a top-level window.
  virtual void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // A disabled or hidden control receives no mouse input.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // An aligned control is placed by its parent whenever the parent's client area or an aligned
  // sibling changes; its own size along the edge it is pressed against is kept.
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  // The topic the help system shows for the control; 0 for none.
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }

  TWinControl* Parent() const { return FParent; }
  // Raises EInvalidOperation when the control would become its own ancestor.
  virtual void SetParent(TWinControl* AParent);

  // Asks for a repaint; it happens at the next Update or, when shown, from the event loop.
  virtual void Invalidate();
  // Carries out a pending repaint now.
  virtual void Update();
  // Invalidate and Update.
  virtual void Repaint();

  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;

  // Mouse input as the window system delivers it, in client coordinates. A hosted control's widget
  // calls these; headless code and tests call them to drive the control as a user would. Each
  // calls the protected virtual of the same name (a left press and release over the control also
  // calls Click; a double click calls DblClick and then MouseDown with ssDouble).
  void SendMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void SendMouseDoubleClick(TMouseButton Button, TShiftState Shift, int X, int Y);
  void SendMouseMove(TShiftState Shift, int X, int Y);
  void SendMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void SendMouseLeave();
  // The wheel turned over the control; returns whether the control used it.
  bool SendMouseWheel(TShiftState Shift, int WheelDelta, int X, int Y);
  // A key went down or up while the control had the keyboard; Key is 0 afterwards when it was used.
  void SendKeyDown(TKeyCode& Key, TShiftState Shift);
  void SendKeyUp(TKeyCode& Key, TShiftState Shift);

  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnMouseLeave;
  TMouseWheelEvent OnMouseWheel;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;

 protected:
  // The mouse protocol. Descendants override and call the inherited one, which fires the event.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void Click();
  virtual void DblClick();
  // The mouse has left the control; fires OnMouseLeave.
  virtual void MouseLeave();
  // Fires OnMouseWheel; returns whether the wheel was used.
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  // Fire OnKeyDown and OnKeyUp.
  virtual void KeyDown(TKeyCode& Key, TShiftState Shift);
  virtual void KeyUp(TKeyCode& Key, TShiftState Shift);

  // Told after the property changed, so that windowed controls can pass it to their widget.
  virtual void VisibleChanged() {}
  virtual void EnabledChanged() {}
  virtual void CursorChanged() {}
  virtual void BoundsChanged() {}
  virtual void ColorChanged() {}

  bool AcceptsInput() const { return FVisible && FEnabled; }
  // Whether a left press and release over the control clicks it. Controls over a window-system
  // widget that clicks by itself (buttons, check boxes: also from the keyboard) answer false.
  virtual bool ClickOnMouseUp() const { return true; }

 private:
  friend class TWinControl;
  // Asks the parent to place its aligned children again.
  void RealignParent();
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;  // pixels
  TColor FColor = clBtnFace;
  TCursor FCursor = crDefault;
  TAlign FAlign = alNone;
  int FHelpContext = 0;
  bool FVisible = true;
  bool FEnabled = true;
  bool FClicked = false;  // a left press started on this control; its release clicks
  TWinControl* FParent = nullptr;
};

class VEX4C_EXPORT TWinControl : public TControl {
  VEX_CLASS(TWinControl)
 public:
  explicit TWinControl(TComponent* AOwner);
  // Child controls are set free (parentless), not freed: their owner frees them.
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(FControls.size()); }
  // Raises EListError for an index outside 0 .. ControlCount - 1.
  TControl* Controls(int Index) const;

  // Whether a widget exists for the control.
  bool HandleAllocated() const;
  // Whether the control is on screen: it has a widget and it and all its parents are visible.
  bool Showing() const;

  // Platform only. The widget that hosts the control, created on first request: inside the
  // parent's widget when there is a parent, otherwise as a top-level window (shown when the control
  // is visible and Show or SetVisible asks for it).
  QWidget* HostWidget();
  // Platform only. Hosts the control inside a widget of the host program (or moves it there).
  // Raises EInvalidOperation for a control that has a parent control: that one hosts it.
  void AttachToWidget(QWidget* ParentWidget);
  // Destroys the widget; the control goes back to headless painting.
  void DestroyWidget();

  void Show() override;
  void SetParent(TWinControl* AParent) override;
  void Invalidate() override;
  void Update() override;

  // The keyboard. SetFocus gives the control's widget the keyboard (when it has no widget yet,
  // nothing happens: a form remembers the control it should focus instead). OnEnter and OnExit
  // fire when the keyboard arrives at the control's widget and when it leaves.
  virtual void SetFocus();
  bool Focused() const;
  // Whether the control and all its parents are visible and enabled.
  bool CanFocus() const;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // The area inside which aligned children are placed, in client coordinates: the client
  // rectangle less the control's own frame (a group box's caption, a page control's tabs).
  virtual void AdjustClientRect(TRect& Rect) const;
  // Places the aligned children again (done by itself when the client area changes).
  void Realign();

 protected:
  // Creates the widget of this control inside ParentWidget (nullptr for a top-level window). The
  // default is a host widget that brings in painting, resizing and the mouse.
  virtual QWidget* CreateWidget(QWidget* ParentWidget);
  // Paints the widget area Rect; called by the host widget's paint event with a painter on it.
  // The default fills with the control's colour.
  virtual void PaintWidget(QWidget* Widget, const TRect& Rect);
  // The widget has been created or is about to be destroyed.
  virtual void WidgetCreated() {}
  virtual void WidgetDestroying() {}
  // Where the widget goes for the control's bounds, in its parent widget's coordinates (a window's
  // client area lies inside its frame); nothing when the widget's geometry is not the control's to
  // set (a page whose tab widget places it).
  virtual std::optional<TRect> WidgetGeometry() const { return BoundsRect(); }
  // The bounds for a widget the window system placed at G (the inverse of WidgetGeometry).
  virtual TRect BoundsOfWidget(const TRect& G) const { return G; }
  // The keyboard arrived at the control or left it; fire OnEnter and OnExit.
  virtual void DoEnter();
  virtual void DoExit();
  // Places the aligned children inside AdjustClientRect's area.
  virtual void AlignControls();
  // The widget passes on a change of its own geometry (the window system moved or resized it).
  void WidgetResized(int ALeft, int ATop, int AWidth, int AHeight);

  void VisibleChanged() override;
  void EnabledChanged() override;
  void CursorChanged() override;
  void BoundsChanged() override;

 private:
  friend class TControl;
  friend class TControlHost;
  friend void NotifyFocusChange(QWidget*, QWidget*);
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  // Copies position, size, cursor, enabled state and visibility to the widget.
  void SyncWidget();

  std::vector<TControl*> FControls;
  bool FAligning = false;  // AlignControls is running: the children's moves need no new pass
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// A windowed control that paints itself: Paint draws on Canvas(), after EraseBackground.
class VEX4C_EXPORT TCustomControl : public TWinControl {
  VEX_CLASS(TCustomControl)
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;

  // The control canvas: always the surface below, so drawing on it outside Paint works too (and
  // shows on screen at the next Update or event-loop pass when the control is shown).
  TCanvas* Canvas();
  // The off-screen picture of the control at its client size, as last painted. Tests read it back.
  TBitmap* Surface();
  // Paints the control afresh (erase, Paint, children when headless) and draws the picture onto
  // Dest with its top-left corner at (X, Y).
  void PaintTo(TCanvas& Dest, int X, int Y);

  void Invalidate() override;
  void Update() override;

 protected:
  virtual void Paint() {}
  // Asked before Paint. Returns whether the request was handled; when it was not, the platform
  // erases with the control's colour. The default erases with the colour and answers handled.
  virtual bool EraseBackground(TCanvas& ACanvas);

  void PaintWidget(QWidget* Widget, const TRect& Rect) override;
  void BoundsChanged() override;

 private:
  // Runs the paint protocol on the surface.
  void PaintSurface();
  void EraseWithColor(TCanvas& ACanvas);

  std::unique_ptr<TBitmap> FSurface;
  bool FDirty = true;  // the surface no longer shows the control
  bool FPainting = false;
};

// Draws Width nested frames inside Rect, each with TopLeft on its top and left edges and
// BottomRight on its bottom and right edges (which own the top-right and bottom-left corners),
// and shrinks Rect by Width on every side.
VEX4C_EXPORT void Frame3D(TCanvas& ACanvas, TRect& Rect, TColor TopLeft, TColor BottomRight, int Width);

class VEX4C_EXPORT TCustomPanel : public TCustomControl {
  VEX_CLASS(TCustomPanel)
 public:
  explicit TCustomPanel(TComponent* AOwner);

  TPanelBevel BevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel Value);
  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel Value);
  // Pixels; at least 1 (EInvalidOperation otherwise, the old value stays).
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value);
  // Pixels of panel colour between the bevels; at least 0.
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);

  // Inside the bevels and the border.
  void AdjustClientRect(TRect& Rect) const override;

 protected:
  // The outer bevel, a frame of BorderWidth in the panel colour, the inner bevel, then the rest
  // filled with the panel colour.
  void Paint() override;

 private:
  TPanelBevel FBevelInner = bvNone;
  TPanelBevel FBevelOuter = bvRaised;
  int FBevelWidth = 1;   // pixels
  int FBorderWidth = 0;  // pixels
};

}  // namespace vex
