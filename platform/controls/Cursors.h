// Cursors and the screen: the platform's cursor numbers, their names for published properties, and
// the process-wide screen object that turns a cursor number into a window-system cursor. Custom
// cursors (the library's hand cursor among them) are registered here under numbers of their own.
//
// Threads: window-system cursors are GUI objects. Everything that makes or shows one (Cursors, the
// image forms of SetCursor, the override cursor) belongs on the GUI thread. RegisterCursor,
// HasCustomCursor and RemoveCursor may be called from any thread: a cursor registered that way is
// drawn on the GUI thread the first time a widget shows it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include <vexplot/Vex4CExport.h>

#include "../classes/TypeInfo.h"
#include "../graphics/Color.h"
#include "../rtl/Types.h"

class QCursor;

namespace vex {

class TBitmap;

using TCursor = int;

constexpr TCursor crDefault = 0;  // whatever the window under the mouse asks for
constexpr TCursor crNone = -1;    // no cursor at all
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;
constexpr TCursor crSize = crSizeAll;  // older name of the four-way arrow

// The names of the standard cursors, for published cursor properties. The table may grow: a
// library adds the names of the cursors it registers (entries need names of static lifetime),
// while it loads, before other threads read the table.
VEX4C_EXPORT TIdentMap& CursorIdents();
// "crHandPoint" for a named cursor (crSize and crSizeAll share a value and read as "crSizeAll").
VEX4C_EXPORT std::optional<std::string_view> CursorToIdent(TCursor Cursor);
// Compared without case.
VEX4C_EXPORT std::optional<TCursor> IdentToCursor(std::string_view Ident);

// Draws the image of a custom cursor into Image (giving it its size) and returns the hot spot.
using TCursorPainter = std::function<TPoint(TBitmap& Image)>;

// The screen: size, resolution, the table of cursors and the application-wide cursor override.
class VEX4C_EXPORT TScreen {
 public:
  TScreen();
  ~TScreen();
  TScreen(const TScreen&) = delete;
  TScreen& operator=(const TScreen&) = delete;

  // The window-system cursor for a number: a registered custom cursor, else the standard shape;
  // an unknown number gives the default arrow, as the platform does. A cursor registered with a
  // painter is drawn here the first time; off the GUI thread it is not drawn, and the arrow stands
  // in for it.
  QCursor Cursors(TCursor Index) const;
  // Whether a custom cursor is registered under Index (drawn yet or not).
  bool HasCustomCursor(TCursor Index) const;
  // Registers (or replaces) a custom cursor whose image Paint draws when a widget first shows it,
  // on the GUI thread; nothing of the window system is touched before. Pixels of TransparentColor
  // show the screen through. An image Paint leaves empty, or a hot spot outside it, gives the
  // arrow. Safe from any thread.
  void RegisterCursor(TCursor Index, TCursorPainter Paint, TColor TransparentColor = clNone);
  // Registers (or replaces) a custom cursor. Pixels of TransparentColor show the screen through;
  // clNone makes the whole image opaque. Raises EInvalidGraphic for an empty image or a hot spot
  // outside it; the table is then unchanged. Windows already showing that cursor take the new one.
  void SetCursor(TCursor Index, const TBitmap& Image, TPoint HotSpot, TColor TransparentColor = clNone);
  // As above with a mask of the image's size: black where the image shows, white where the screen
  // shows through (the mask convention of cursor resources).
  void SetCursor(TCursor Index, const TBitmap& Image, const TBitmap& Mask, TPoint HotSpot);
  // Forgets a custom cursor; a standard number falls back to its standard shape. Safe from any
  // thread.
  void RemoveCursor(TCursor Index);

  // The application-wide cursor that overrides every window's own (an hourglass during a long
  // job); crDefault lets each window show its own cursor again.
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);

  // The primary screen in pixels, and its logical resolution.
  int Width() const;
  int Height() const;
  int PixelsPerInch() const;
  // The mouse position in screen pixels.
  TPoint CursorPos() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  TCursor FCursor = crDefault;
};

VEX4C_EXPORT TScreen& Screen();

}  // namespace vex
