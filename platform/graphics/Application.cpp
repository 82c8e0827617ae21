#include "platform/graphics/Application.h"

#include <QApplication>
#include <cstdlib>

namespace vex {

void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;
  // Without a display and without an explicit choice, Qt would fail to start: draw offscreen.
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int Argc = 1;
  static char Arg0[] = "vexplot";
  static char* Argv[] = {Arg0, nullptr};
  // Lives until the process ends; the host may have no event loop of its own.
  static QApplication* App = new QApplication(Argc, Argv);
  (void)App;
}

}  // namespace vex
