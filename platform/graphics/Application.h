// Starts Qt on demand: everything that draws or measures text works without a display.
//
// Threads. The library is started once per process: by the host's own QApplication, or else by
// EnsureGuiApplication, which every chart's constructor and every bitmap calls. The thread that
// starts it is the GUI thread from then on, so start it on the main thread, before other threads
// use the library: create the host's application object there, or call EnsureGuiApplication (or
// create a first chart) there. Only when the very first use comes from another thread is the
// application object made on that thread, which then is the GUI thread.
// Once started, separate charts may draw into separate bitmaps (or metafiles, or vector pictures)
// from separate threads at the same time; one chart, and anything hosted in a widget (controls,
// forms, cursors, the clipboard, printing), belongs to one thread at a time, widgets to the GUI
// thread only.
#pragma once

#include <vexplot/Vex4CExport.h>

namespace vex {

// Makes sure a Qt GUI application object exists. When the host program has created none, one is
// created on the offscreen platform (unless a display is available and a platform was chosen).
// Safe from any thread: the first call does the work, and calls on other threads meanwhile wait
// for it to finish. An application object made here lives until the process ends.
VEX4C_EXPORT void EnsureGuiApplication();

}  // namespace vex

#include <string>

namespace vex {

// Whether the system's primary user-interface language is Japanese.
VEX4C_EXPORT bool SystemLanguageIsJapanese();
// The platform's default user-interface font: its face name and its height in pixels (negative:
// character height) at the screen's resolution.
VEX4C_EXPORT std::string DefaultUIFontName();
VEX4C_EXPORT int DefaultUIFontHeight();
// The screen's vertical resolution in pixels per inch (96 when there is no screen).
VEX4C_EXPORT int ScreenPixelsPerInch();

}  // namespace vex
