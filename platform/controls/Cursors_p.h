// Private to the platform layer: how a hosted widget shows a cursor number.
#pragma once

#include "platform/controls/Cursors.h"

class QWidget;

namespace vex {

// Shows the cursor on the widget and remembers its number there, so that registering or removing
// a custom cursor later reaches every widget that shows it.
void ApplyCursor(QWidget* Widget, TCursor Cursor);

}  // namespace vex
