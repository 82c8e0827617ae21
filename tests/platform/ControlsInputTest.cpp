// The wheel, the keyboard and the mouse leaving, as the hosting widget passes them to a control:
// what reaches the control's events, and what the widget hands on to its parent when the control
// leaves it unused.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "ControlsProbe.h"
#include "ControlsTestSupport.h"
#include "platform/controls/Controls.h"

namespace vex {
namespace {

using test::PumpUntil;
using test::ShiftText;
using test::TProbePanel;

// Counts the key presses that reach the host program's widget around the control.
class TParentWidget : public QWidget {
 public:
  int Keys = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++Keys; }
};

class ControlsInput : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    Host = std::make_unique<TParentWidget>();
    Host->resize(200, 150);
    Panel = std::make_unique<TProbePanel>(nullptr);
    Panel->SetBounds(10, 10, 100, 80);
    Panel->AttachToWidget(Host.get());
    Host->show();
    W = Panel->HostWidget();
    ASSERT_TRUE(PumpUntil([&] { return Panel->Paints > 0; }));
  }
  void TearDown() override {
    Panel.reset();
    Host.reset();
  }
  // Whether the widget kept the turn; one it does not keep, Qt offers to the parent widgets.
  bool Wheel(QPoint At, QPoint Angle, Qt::KeyboardModifiers Mods = {}) {
    QWheelEvent E(QPointF(At), W->mapToGlobal(QPointF(At)), QPoint(), Angle, Qt::NoButton, Mods,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(W, &E);
    return E.isAccepted();
  }
  void Key(QEvent::Type Type, int K, Qt::KeyboardModifiers Mods = {}) {
    QKeyEvent E(Type, K, Mods);
    QCoreApplication::sendEvent(W, &E);
  }

  std::unique_ptr<TParentWidget> Host;
  std::unique_ptr<TProbePanel> Panel;
  QWidget* W = nullptr;
};

TEST_F(ControlsInput, TheWheelReachesTheControlAndAnUnusedTurnGoesToTheParent) {
  std::vector<std::string> Log;
  bool Use = false;
  Panel->OnMouseWheel = [&](TObject*, TShiftState S, int Delta, TPoint At, bool& Handled) {
    Log.push_back(std::to_string(Delta) + " at " + std::to_string(At.X) + "," + std::to_string(At.Y) + " " +
                  ShiftText(S));
    Handled = Use;
  };
  EXPECT_FALSE(Wheel({30, 40}, {0, 240}, Qt::ControlModifier));
  Use = true;
  EXPECT_TRUE(Wheel({31, 41}, {0, -120}));
  // A sideways tilt is not a turn: the control does not hear it.
  EXPECT_FALSE(Wheel({31, 41}, {120, 0}));
  EXPECT_EQ(Log, (std::vector<std::string>{"240 at 30,40 [ssCtrl]", "-120 at 31,41 []"}));
  Panel->SetEnabled(false);
  Wheel({31, 41}, {0, 120});
  EXPECT_EQ(Log.size(), 2u);
}

TEST_F(ControlsInput, KeysArriveAsVirtualKeyCodesAndOnlyUnusedOnesGoOn) {
  struct Case {
    int QtKey;
    TKeyCode Code;
  };
  const Case Cases[] = {
      {Qt::Key_Escape, VK_ESCAPE},
      {Qt::Key_Return, VK_RETURN},
      {Qt::Key_Enter, VK_RETURN},
      {Qt::Key_Left, VK_LEFT},
      {Qt::Key_PageDown, VK_NEXT},
      {Qt::Key_Delete, VK_DELETE},
      {Qt::Key_F1, VK_F1},
      {Qt::Key_F12, VK_F12},
      {Qt::Key_A, 'A'},
      {Qt::Key_Z, 'Z'},
      {Qt::Key_0, '0'},
      {Qt::Key_9, '9'},
  };
  std::vector<TKeyCode> Down, Up;
  TShiftState LastShift;
  bool Use = true;
  Panel->OnKeyDown = [&](TObject*, TKeyCode& K, TShiftState S) {
    Down.push_back(K);
    LastShift = S;
    if (Use) K = 0;
  };
  Panel->OnKeyUp = [&](TObject*, TKeyCode& K, TShiftState) { Up.push_back(K); };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.QtKey);
    Down.clear();
    Up.clear();
    Key(QEvent::KeyPress, C.QtKey, Qt::ShiftModifier);
    Key(QEvent::KeyRelease, C.QtKey);
    EXPECT_EQ(Down, std::vector<TKeyCode>{C.Code});
    EXPECT_EQ(Up, std::vector<TKeyCode>{C.Code});
    EXPECT_EQ(LastShift, TShiftState{ssShift});
  }
  EXPECT_EQ(Host->Keys, 0);
  // A key the control leaves alone, and one the platform does not pass on, reach the parent.
  Use = false;
  Down.clear();
  Key(QEvent::KeyPress, Qt::Key_Escape);
  Key(QEvent::KeyPress, Qt::Key_VolumeUp);
  EXPECT_EQ(Down, std::vector<TKeyCode>{VK_ESCAPE});
  EXPECT_EQ(Host->Keys, 2);
  // A click gives the control the keyboard.
  EXPECT_EQ(W->focusPolicy(), Qt::ClickFocus);
}

TEST_F(ControlsInput, LeavingTheWidgetTellsTheControl) {
  int Left = 0;
  Panel->OnMouseLeave = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Panel.get());
    ++Left;
  };
  QEvent Leave(QEvent::Leave);
  QCoreApplication::sendEvent(W, &Leave);
  EXPECT_EQ(Left, 1);
}

}  // namespace
}  // namespace vex
