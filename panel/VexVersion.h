// Version of the library, shared by every deliverable.
#pragma once

namespace vex {

constexpr const char* VexPlotVersion = "4.0";
// The product name and version as the About box and the tool show it.
const char* VexPlotTitle();

}  // namespace vex
