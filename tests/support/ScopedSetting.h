// Changes a process-wide library setting for the length of a scope and puts the old value back when
// the scope ends, also when an assertion returns early or an exception leaves the scope, so that no
// test sees what another one left behind. TScopedEnvironment does the same for environment variables.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vex {

template <typename T>
class TScopedSetting {
 public:
  TScopedSetting(T& Setting, T Value) : FSetting(Setting), FSaved(std::exchange(Setting, std::move(Value))) {}
  // Keeps the value as it is: the scope may set it freely, as often as it likes.
  explicit TScopedSetting(T& Setting) : FSetting(Setting), FSaved(Setting) {}
  ~TScopedSetting() { FSetting = std::move(FSaved); }
  TScopedSetting(const TScopedSetting&) = delete;
  TScopedSetting& operator=(const TScopedSetting&) = delete;

 private:
  T& FSetting;
  T FSaved;
};

// Sets environment variables for one scope and puts the old values back, the unset ones unset.
class TScopedEnvironment {
 public:
  TScopedEnvironment() = default;
  TScopedEnvironment(const TScopedEnvironment&) = delete;
  TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;
  // A null Value unsets the variable.
  void Set(const char* Name, const char* Value) {
    const char* Old = std::getenv(Name);
    FSaved.push_back({Name, Old ? std::optional<std::string>(Old) : std::nullopt});
    if (Value)
      setenv(Name, Value, 1);
    else
      unsetenv(Name);
  }
  ~TScopedEnvironment() {
    for (auto It = FSaved.rbegin(); It != FSaved.rend(); ++It)
      if (It->second)
        setenv(It->first.c_str(), It->second->c_str(), 1);
      else
        unsetenv(It->first.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

}  // namespace vex
