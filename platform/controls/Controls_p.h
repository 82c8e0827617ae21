// Private to the platform layer: the QWidget that hosts a shown windowed control. It brings the
// window system's paint requests, resizes, moves and mouse input to the control, and nothing else.
#pragma once

#include <QWidget>
#include <optional>

#include "platform/controls/Controls.h"

namespace vex {

// The shift state of a mouse event: keyboard modifiers and the buttons held after the event.
TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons);
// The mouse button of a Qt button; none for buttons the platform does not pass on.
std::optional<TMouseButton> MouseButtonOf(Qt::MouseButton B);
// The virtual-key code of a Qt key; none for keys the platform does not pass on.
std::optional<TKeyCode> KeyCodeOf(int Key);
// The control whose widget is Widget or holds it (within one window), or nullptr. Exported for the
// tests that reach a dialog through its window.
VEX4C_EXPORT TWinControl* ControlOfWidget(QWidget* Widget);
// The application's keyboard moved from Old to New: fires OnExit and OnEnter of their controls.
void NotifyFocusChange(QWidget* Old, QWidget* New);

class TControlHost : public QWidget {
 public:
  TControlHost(TWinControl* Control, QWidget* Parent);
  ~TControlHost() override;
  TWinControl* Control() const { return FControl; }
  // The control is going away first: the widget must not call it any more.
  void Release() { FControl = nullptr; }
  // Whether one of this widget's event handlers is running.
  bool InEvent() const { return FInEvent > 0; }

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void moveEvent(QMoveEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

 private:
  void GeometryChanged();
  // Passes a key to the control; returns whether the control used it.
  bool Key(QKeyEvent* Event, bool Down);
  // Runs a mouse handler, then shows what it drew on the control canvas.
  template <class F>
  void Mouse(F&& Fn);

  TWinControl* FControl;
  int FInEvent = 0;
};

}  // namespace vex
