// The editor library's identity, asked for by the design packages when they load it.
#include <vexplot/VexUI4CExport.h>

extern "C" VEXUI4C_EXPORT const char* VexUI4CLibraryName() {
  return "VexUI4C";
}
