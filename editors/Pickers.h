// Choosing a colour or a font through the platform's dialogs, for every editor page.
#pragma once

#include "platform/classes/Component.h"
#include "platform/graphics/Color.h"

namespace vex {

class TFont;

// The colour the user picks in the colour dialog (owned by Owner), starting at Color; Color itself
// when the user cancels.
TColor PickColor(TComponent* Owner, TColor Color);
// Asks for a new font in the font dialog (owned by Owner), which works on its own copy; Font
// changes only when the user confirms. Returns Font.
TFont* PickFont(TComponent* Owner, TFont* Font);

}  // namespace vex
