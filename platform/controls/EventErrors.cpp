/*
 * Holds the process's single event-exception handler in a function-local static, so it exists from
 * first use, even during static initialisation; an empty one selects the stderr output.
 */
#include "platform/controls/EventErrors.h"

#include <cstdio>
#include <utility>

namespace vex {

namespace {
TEventExceptionHandler& CurrentHandler() {
  static TEventExceptionHandler Handler;
  return Handler;
}
}  // namespace

TEventExceptionHandler SetEventExceptionHandler(TEventExceptionHandler Handler) {
  return std::exchange(CurrentHandler(), std::move(Handler));
}

void HandleEventException(const std::exception& E) {
  if (CurrentHandler()) {
    CurrentHandler()(E);
    return;
  }
  std::fprintf(stderr, "vexplot: %s\n", E.what());
}

}  // namespace vex
