// Timers: a component that calls OnTimer every Interval milliseconds through the event loop of the
// user-interface thread (the animation of the automation form, the clock series' second hand).
#pragma once

#include <memory>

#include <vexplot/Vex4CExport.h>

#include "../classes/Component.h"

namespace vex {

class VEX4C_EXPORT TTimer : public TComponent {
  VEX_CLASS(TTimer)
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  // Runs while Enabled and Interval > 0; OnTimer may be assigned or cleared at any time.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Milliseconds between ticks; 0 stops the timer. A negative interval raises EInvalidTimer and the
  // timer keeps its interval. Changing it while running starts a new full interval.
  int Interval() const { return FInterval; }
  void SetInterval(int Value);

  TNotifyEvent OnTimer;

 protected:
  // Called for each tick; fires OnTimer.
  virtual void Timer();

 private:
  void UpdateTimer();

  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  bool FEnabled = true;
  int FInterval = 1000;  // ms
};

class VEX4C_EXPORT EInvalidTimer : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace vex
