// The design packages are plug-ins: the environment loads them at run time and finds their entry
// points by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace {

std::string PackageName(const char* Path) {
  void* Handle = dlopen(Path, RTLD_NOW | RTLD_LOCAL);
  if (!Handle) return std::string("dlopen failed: ") + dlerror();
  using TNameFn = const char* (*)();
  auto Fn = reinterpret_cast<TNameFn>(dlsym(Handle, "VexPackageName"));
  std::string Name = Fn ? Fn() : "no VexPackageName";
  dlclose(Handle);
  return Name;
}

TEST(DesignPackages, LoadAsPluginsAndNameThemselves) {
  EXPECT_EQ(PackageName(VEX_DCLVEX4C_PATH), "DclVex4C");
  EXPECT_EQ(PackageName(VEX_DCLVEXP4C_PATH), "DclVexP4C");
}

}  // namespace
