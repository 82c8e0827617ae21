// Helpers of the controls, printer and clipboard tests: a bounded event-loop pump.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "platform/graphics/Application.h"

namespace vex::test {

// Runs the event loop until Done() holds or TimeoutMs passes; returns whether Done() held.
template <class F>
bool PumpUntil(F&& Done, int TimeoutMs = 2000) {
  EnsureGuiApplication();
  QElapsedTimer Clock;
  Clock.start();
  while (!Done()) {
    if (Clock.elapsed() > TimeoutMs) return false;
    QEventLoop Loop;
    QTimer::singleShot(2, &Loop, &QEventLoop::quit);
    Loop.exec();
  }
  return true;
}

// Runs the event loop for about Ms milliseconds.
inline void PumpFor(int Ms) {
  PumpUntil([] { return false; }, Ms);
}

}  // namespace vex::test
