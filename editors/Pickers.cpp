/*
 * Runs the platform's colour and font dialogs and hands back the user's choice, or what the caller
 * passed in when the dialog is cancelled.
 */
#include "editors/Pickers.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/graphics/Graphics.h"

namespace vex {

TColor PickColor(TComponent* Owner, TColor Color) {
  TColorDialog Dialog(Owner);
  Dialog.SetColor(Color);
  return Dialog.Execute() ? Dialog.Color() : Color;
}

TFont* PickFont(TComponent* Owner, TFont* Font) {
  if (!Font) return Font;
  TFontDialog Dialog(Owner);
  Dialog.Font()->Assign(Font);
  if (Dialog.Execute()) Font->Assign(Dialog.Font());
  return Font;
}

}  // namespace vex
