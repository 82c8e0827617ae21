// Writes a chart to the component stream and reads it into a fresh chart owned by Form, as a
// form file would bring it back.
#pragma once

#include "chart/Chart.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Stream.h"

namespace vex::test {

inline TChart* ReadBackChart(TChart& Chart, TComponent& Form) {
  TMemoryStream Bytes;
  WriteComponent(Bytes, Chart);
  auto* Copy = new TChart(&Form);
  Bytes.SetPosition(0);
  ReadComponent(Bytes, Copy);
  return Copy;
}

}  // namespace vex::test
