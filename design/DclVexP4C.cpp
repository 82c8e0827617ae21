// The professional design-time package, loaded after the standard one.
extern "C" const char* VexPackageName() {
  return "DclVexP4C";
}
