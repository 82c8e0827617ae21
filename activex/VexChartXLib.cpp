// The control library's identity; its COM entry points are added with the automation server.
#include <vexplot/VexChartXProjExport.h>

#include "panel/VexVersion.h"

extern "C" VEXCHARTXPROJ_EXPORT const char* VexChartXLibraryName() {
  return "VexChartXProj";
}
