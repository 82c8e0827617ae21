// libFuzzer target for chart files of both forms (built with -DVEX_FUZZ=ON); the checks and the
// meaning of the input are in ChartFileFuzzChecks.h. Seeds: chartfile-corpus/ (the sample charts
// in both forms, replayed by the test suite), chartfile-corpus-found/ (what earlier runs kept,
// merged) and chartfile-regressions/ (inputs that found faults, replayed by the test suite). A run
// of a few workers, new findings going to a folder of their own:
//   QT_QPA_PLATFORM=offscreen build/fuzz/chartfile_fuzz -fork=4 -max_total_time=600 -max_len=16384
//       -artifact_prefix=findings/ work/ tests/fuzz/chartfile-corpus tests/fuzz/chartfile-corpus-found
//       tests/fuzz/chartfile-regressions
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
