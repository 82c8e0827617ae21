// The default font of every chart object, and the test that decides whether a chart font is stored.
#pragma once

#include <memory>
#include <string>

#include <vexplot/Vex4CExport.h>

#include "../platform/graphics/Graphics.h"

namespace vex {

// "Arial", or the platform's user-interface font where the system speaks Japanese.
VEX4C_EXPORT std::string ChartFontName();
// 8 points, or the platform font's size where the system speaks Japanese.
VEX4C_EXPORT int ChartFontSize();
// A new font with ChartFontName, ChartFontSize, black, no style; the caller owns it.
VEX4C_EXPORT std::unique_ptr<TFont> NewChartDefaultFont();
// Sets an existing font to the default chart font (used by owners that keep their font object).
VEX4C_EXPORT void SetChartDefaultFont(TFont& Font);
// Size, name, colour (black) and style (none) of the default chart font.
VEX4C_EXPORT bool IsChartDefaultFont(const TFont& Font);

}  // namespace vex
