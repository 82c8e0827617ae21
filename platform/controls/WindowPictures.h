// Pictures of windows as the user sees them, drawn by their real widgets: for the documentation's
// screenshots and for checks of what a dialog shows. Works offscreen.
#pragma once

#include <memory>
#include <string>

#include <vexplot/Vex4CExport.h>

namespace vex {

class TBitmap;
class TCustomForm;

// The client area of a shown form, as its widgets paint it.
VEX4C_EXPORT std::unique_ptr<TBitmap> ClientPicture(TCustomForm& Form);
// The whole window of a shown form, Width x Height pixels: the client area inside a frame and
// caption drawn as the platform's window manager draws them (the caption's close box included).
VEX4C_EXPORT std::unique_ptr<TBitmap> WindowPicture(TCustomForm& Form);

// Whether a modal window (a common dialog run by Execute, a message box) is in front.
VEX4C_EXPORT bool ModalWindowShown();
// That window with a frame and its caption; nullptr when there is none.
VEX4C_EXPORT std::unique_ptr<TBitmap> ModalWindowPicture();
// Closes it as Escape does (the dialog reports a cancel).
VEX4C_EXPORT void CloseModalWindow();

}  // namespace vex
