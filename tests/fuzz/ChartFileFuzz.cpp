// libFuzzer target for chart files of both forms (built with -DVEX_FUZZ=ON); the checks and the
// meaning of the input are in ChartFileFuzzChecks.h. Seeds are in chartfile-corpus/ (the sample
// charts in both forms) and chartfile-regressions/.
#include <cstdio>
#include <cstdlib>

#include "fuzz/ChartFileFuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string Broken = vex::fuzz::CheckChartFileInput(Data, Size);
  if (!Broken.empty()) {
    std::fprintf(stderr, "chartfile_fuzz: %s\n", Broken.c_str());
    std::abort();
  }
  return 0;
}
