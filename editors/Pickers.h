// Choosing a colour or a font through the platform's dialogs, for every editor page.
#pragma once

#include <vexplot/Vex4CExport.h>

#include "../platform/classes/Component.h"
#include "../platform/graphics/Color.h"

namespace vex {

class TFont;

// The colour the user picks in the colour dialog (owned by Owner), starting at Color; Color itself
// when the user cancels.
VEX4C_EXPORT TColor PickColor(TComponent* Owner, TColor Color);
// Shows the font dialog (Owner owns it) on a copy of Font; only a confirmed choice is written back
// into Font, which is returned either way.
VEX4C_EXPORT TFont* PickFont(TComponent* Owner, TFont* Font);

}  // namespace vex
