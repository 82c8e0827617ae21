// The control library's identity; its COM entry points are added with the automation server.
#include "panel/VexVersion.h"

extern "C" const char* VexChartXLibraryName() {
  return "VexChartXProj";
}
