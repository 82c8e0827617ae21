// libFuzzer target for the component stream reader and the text form (built with -DVEX_FUZZ=ON);
// the checks and the meaning of the input are in StreamFuzzChecks.h. Seeds are in corpus/.
#include <cstdio>
#include <cstdlib>

#include "fuzz/StreamFuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string Broken = vex::fuzz::CheckStreamInput(Data, Size);
  if (!Broken.empty()) {
    std::fprintf(stderr, "stream_fuzz: %s\n", Broken.c_str());
    std::abort();
  }
  return 0;
}
