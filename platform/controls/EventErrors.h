// Exceptions raised by handlers that the event loop calls (timer ticks, paint and mouse handling of
// shown controls) cannot travel through Qt back to anyone's catch: they end here instead.
#pragma once

#include <exception>
#include <functional>
#include <stdexcept>

#include <vexplot/Vex4CExport.h>

namespace vex {

using TEventExceptionHandler = std::function<void(const std::exception& E)>;

// Replaces the handler; an empty one restores the default, which writes the message to the
// standard error stream. Returns the previous handler. The handler itself must not raise.
VEX4C_EXPORT TEventExceptionHandler SetEventExceptionHandler(TEventExceptionHandler Handler);

// Passes an exception caught at the event loop's edge to the handler.
VEX4C_EXPORT void HandleEventException(const std::exception& E);

// Runs Fn and hands any exception it raises to HandleEventException.
template <class F>
void CallFromEventLoop(F&& Fn) noexcept {
  try {
    Fn();
  } catch (const std::exception& E) {
    HandleEventException(E);
  } catch (...) {
    HandleEventException(std::runtime_error("Unknown exception"));
  }
}

}  // namespace vex
