// Changes a process-wide library setting for the length of a scope and puts the old value back when
// the scope ends, also when an assertion returns early or an exception leaves the scope, so that no
// test sees what another one left behind.
#pragma once

#include <utility>

namespace vex {

template <typename T>
class TScopedSetting {
 public:
  TScopedSetting(T& Setting, T Value) : FSetting(Setting), FSaved(std::exchange(Setting, std::move(Value))) {}
  ~TScopedSetting() { FSetting = std::move(FSaved); }
  TScopedSetting(const TScopedSetting&) = delete;
  TScopedSetting& operator=(const TScopedSetting&) = delete;

 private:
  T& FSetting;
  T FSaved;
};

}  // namespace vex
