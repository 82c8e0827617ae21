// The editor library's identity, asked for by the design packages when they load it.
extern "C" const char* VexUI4CLibraryName() {
  return "VexUI4C";
}
