// The standard design-time package. The development environment loads it as a plug-in and asks it
// for its name before calling its registration.
extern "C" const char* VexPackageName() {
  return "DclVex4C";
}
