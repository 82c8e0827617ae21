// Helpers of the form and dialog tests: act on a modal window once its event loop runs, and find
// the widgets of controls, as a user's clicks and keys reach them.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/WidgetControl.h"
#include "platform/graphics/Application.h"

namespace vex::test {

// Runs the steps one after another while the modal window in front is one that Ready accepts,
// each from its own pass of the event loop, so that whatever one step closes (a dialog it opened
// on top, or the window itself) has closed, or refused to, before the next one runs. When a step
// leaves the window open longer than TimeoutMs, or no such window appears, the test fails and every
// modal window is closed, so that a broken dialog cannot hang the test run.
inline void ModalSteps(std::function<bool(QWidget*)> Ready, std::vector<std::function<void(QWidget*)>> Steps,
                       int TimeoutMs = 5000) {
  EnsureGuiApplication();
  struct TRun {
    std::function<bool(QWidget*)> Ready;
    std::vector<std::function<void(QWidget*)>> Steps;
    size_t Next = 0;
    bool Failed = false;
    QElapsedTimer Clock;
  };
  auto Run = std::make_shared<TRun>();
  Run->Ready = std::move(Ready);
  Run->Steps = std::move(Steps);
  Run->Clock.start();
  auto* Timer = new QTimer(qApp);
  Timer->setInterval(1);
  QObject::connect(Timer, &QTimer::timeout, Timer, [Timer, Run, TimeoutMs] {
    QWidget* Front = QApplication::activeModalWidget();
    // A window that has just opened gets the keyboard a moment later: the first step waits for
    // that (for a little while), as a user would. (The offscreen platform gives it back to no
    // window when a dialog opened on top closes, so later steps cannot wait for it.)
    bool Settled = Front && (Run->Next > 0 || Front->isActiveWindow() || Run->Clock.elapsed() > 500);
    if (Front && Settled && Run->Next < Run->Steps.size() && Run->Ready(Front)) {
      Run->Clock.restart();
      Run->Steps[Run->Next++](Front);
      return;
    }
    if (!Front && Run->Next == Run->Steps.size()) {
      Timer->stop();
      Timer->deleteLater();
      return;
    }
    if (Run->Clock.elapsed() > TimeoutMs) {
      if (!Run->Failed)
        ADD_FAILURE() << (Run->Next == 0 ? "no modal window of the expected kind appeared"
                                         : "the modal window stayed open after the last step");
      Run->Failed = true;
      // Closed as its close box closes it; the next ticks close whatever is left, until nothing is.
      if (Front) {
        Front->close();
      } else {
        Timer->stop();
        Timer->deleteLater();
      }
    }
  });
  Timer->start();
}

// Runs the steps while the window of Form is the modal window in front (not a dialog it opened).
inline void FormSteps(TWidgetControl& Form, std::vector<std::function<void()>> Actions) {
  std::vector<std::function<void(QWidget*)>> Steps;
  for (auto& A : Actions) Steps.push_back([A](QWidget*) { A(); });
  ModalSteps([&Form](QWidget* Front) { return Front == Form.ExistingWidget(); }, std::move(Steps));
}

// Runs Action once, when a modal window of kind W is in front.
template <class W = QDialog>
void WhenModal(std::function<void(W*)> Action, int TimeoutMs = 5000) {
  ModalSteps([](QWidget* Front) { return qobject_cast<W*>(Front) != nullptr; },
             {[Action](QWidget* Front) { Action(qobject_cast<W*>(Front)); }}, TimeoutMs);
}

// Runs the actions one by one, each in its own pass of the next modal run's event loop.
inline void WhenShown(std::vector<std::function<void()>> Actions) {
  std::vector<std::function<void(QWidget*)>> Steps;
  for (auto& A : Actions) Steps.push_back([A](QWidget*) { A(); });
  ModalSteps([](QWidget*) { return true; }, std::move(Steps));
}
inline void WhenShown(std::function<void()> Action) {
  WhenShown(std::vector<std::function<void()>>{std::move(Action)});
}

// The widget of a control; it exists once the control's form has been shown.
inline QWidget* WidgetOf(TWidgetControl* C) {
  QWidget* W = C->ExistingWidget();
  EXPECT_NE(W, nullptr) << C->Name() << " has no widget";
  return W;
}

// The radio button of item Index of a radio group.
inline QAbstractButton* ItemButton(TRadioGroup* G, int Index) {
  auto* Group = WidgetOf(G)->findChild<QButtonGroup*>(QStringLiteral("vexItems"));
  return Group ? Group->button(Index) : nullptr;
}

// A left click in the middle of the widget, or on the box of a check box or radio button (the
// only part of them that answers wherever the caption ends).
inline void Click(QWidget* W, QPoint At = QPoint()) {
  if (At.isNull())
    At = W->inherits("QCheckBox") || W->inherits("QRadioButton") ? QPoint(6, W->height() / 2)
                                                                 : W->rect().center();
  QTest::mouseClick(W, Qt::LeftButton, Qt::NoModifier, At);
}

}  // namespace vex::test
