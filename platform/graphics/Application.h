// Starts Qt on demand: everything that draws or measures text works without a display.
#pragma once

namespace vex {

// Makes sure a Qt GUI application object exists. When the host program has created none, one is
// created on the offscreen platform (unless a display is available and a platform was chosen).
void EnsureGuiApplication();

}  // namespace vex

#include <string>

namespace vex {

// Whether the system's primary user-interface language is Japanese.
bool SystemLanguageIsJapanese();
// The platform's default user-interface font: its face name and its height in pixels (negative:
// character height) at the screen's resolution.
std::string DefaultUIFontName();
int DefaultUIFontHeight();
// The screen's vertical resolution in pixels per inch (96 when there is no screen).
int ScreenPixelsPerInch();

}  // namespace vex
