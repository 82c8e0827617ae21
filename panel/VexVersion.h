// Version of the library, shared by every deliverable.
#pragma once

#include <vexplot/Vex4CExport.h>

namespace vex {

constexpr const char* VexPlotVersion = "4.0";
// The product name and version as the About box and the tool show it.
VEX4C_EXPORT const char* VexPlotTitle();

}  // namespace vex
