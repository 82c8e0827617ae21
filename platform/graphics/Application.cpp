#include "platform/graphics/Application.h"

#include <unistd.h>
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

namespace vex {

namespace {

void StartGuiApplication() {
  if (QCoreApplication::instance()) return;
  // Without a display and without an explicit choice, Qt would fail to start: draw offscreen.
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Qt wants a private runtime folder and complains on every start without one (batch jobs, CI).
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    auto Name = "vexplot-runtime-" + std::to_string(getuid());
    std::string Dir = (std::filesystem::temp_directory_path() / Name).string();
    std::error_code Ec;
    std::filesystem::create_directories(Dir, Ec);
    std::filesystem::permissions(Dir, std::filesystem::perms::owner_all, Ec);
    if (!Ec) setenv("XDG_RUNTIME_DIR", Dir.c_str(), 1);
  }
  static int Argc = 1;
  static char Arg0[] = "vexplot";
  static char* Argv[] = {Arg0, nullptr};
  // Lives until the process ends (Qt keeps the pointer); the host may have no event loop of its own.
  new QApplication(Argc, Argv);
}

}  // namespace

void EnsureGuiApplication() {
  // Qt publishes the application object while its constructor still runs: a second thread that
  // merely tested for it could use it half made. Every caller waits for the one start instead.
  static std::once_flag Started;
  std::call_once(Started, StartGuiApplication);
}

}  // namespace vex

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

namespace vex {

bool SystemLanguageIsJapanese() {
  return QLocale::system().language() == QLocale::Japanese;
}

std::string DefaultUIFontName() {
  EnsureGuiApplication();
  return QGuiApplication::font().family().toStdString();
}

int DefaultUIFontHeight() {
  EnsureGuiApplication();
  QFont F = QGuiApplication::font();
  if (F.pixelSize() > 0) return -F.pixelSize();
  return -static_cast<int>(F.pointSizeF() * ScreenPixelsPerInch() / 72.0 + 0.5);
}

int ScreenPixelsPerInch() {
  EnsureGuiApplication();
  QScreen* S = QGuiApplication::primaryScreen();
  int Dpi = S ? static_cast<int>(S->logicalDotsPerInchY() + 0.5) : 96;
  return Dpi > 0 ? Dpi : 96;
}

}  // namespace vex
