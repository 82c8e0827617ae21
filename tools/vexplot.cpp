// vexplot: the library's command-line tool. It writes the sample gallery, draws chart descriptions
// into pictures and opens the demo window; see Commands.h.
#include "tools/Commands.h"

// Fontconfig leaks a few hundred bytes once per process while it parses its own configuration,
// the first time any text is drawn. That is the system library's; sanitizer builds of the tool
// still report every other leak.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
// The summary of suppressed leaks would land in the tool's output, which tests compare.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
// The summary of suppressed leaks would land in the tool's output, which tests compare.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
#endif
#endif

int main(int argc, char** argv) {
  vex::tool::InstallSignalHandlers();
  return vex::tool::RunVexplot(argc, argv);
}
