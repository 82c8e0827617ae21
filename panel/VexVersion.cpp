/*
 * Supplies the library's display title as a static string.
 */
#include "panel/VexVersion.h"

namespace vex {

const char* VexPlotTitle() {
  // The number repeats VexPlotVersion; change both together.
  return "VexPlot 4.0";
}

}  // namespace vex
