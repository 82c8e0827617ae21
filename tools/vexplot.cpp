#include <cstdio>

#include "panel/VexVersion.h"

int main() {
  std::printf("%s\n", vex::VexPlotTitle());
  return 0;
}
