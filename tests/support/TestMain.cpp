// Entry point of every test binary: tests draw without a display, so Qt's offscreen platform is
// selected before anything starts Qt.
#include <gtest/gtest.h>

#include <cstdlib>

// Fontconfig leaks a few hundred bytes once per process while it parses its own configuration,
// the first time any text is drawn. That is the system library's, not ours; every other leak is
// still reported.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif
#endif

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
