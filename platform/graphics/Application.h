// Starts Qt on demand: everything that draws or measures text works without a display.
#pragma once

namespace vex {

// Makes sure a Qt GUI application object exists. When the host program has created none, one is
// created on the offscreen platform (unless a display is available and a platform was chosen).
void EnsureGuiApplication();

}  // namespace vex
