// Timers tick through the event loop while enabled with a positive interval.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ControlsTestSupport.h"
#include "platform/classes/Properties.h"
#include "platform/controls/EventErrors.h"
#include "platform/controls/Timers.h"

namespace vex {
namespace {

using test::PumpFor;
using test::PumpUntil;

// Counts OnTimer calls while the event loop is pumped. Where ticks are expected, PumpUntil returns
// as soon as enough have come; where none may come, PumpFor runs the loop for many intervals and
// the count must not move. The handlers write to local variables of the test, which outlive the
// timer.
TEST(ControlsTimer, TicksArriveThroughTheEventLoop) {
  TTimer Timer(nullptr);
  int Ticks = 0;
  TObject* Sender = nullptr;
  Timer.OnTimer = [&](TObject* S) {
    ++Ticks;
    Sender = S;
  };
  Timer.SetInterval(5);
  EXPECT_EQ(Ticks, 0);  // nothing happens outside the event loop
  ASSERT_TRUE(PumpUntil([&] { return Ticks >= 3; }));
  EXPECT_EQ(Sender, &Timer);

  Timer.SetEnabled(false);
  // Taken after the stop; the 40 ms that follow would hold about eight ticks of 5 ms.
  int Stopped = Ticks;
  PumpFor(40);
  EXPECT_EQ(Ticks, Stopped);
}

TEST(ControlsTimer, StoppedTimersDoNotTick) {
  struct Case {
    bool Enabled;
    int Interval;
  };
  // One case is disabled with a usable interval, the other enabled with interval 0: either alone
  // must keep the timer still.
  for (Case C : {Case{false, 5}, Case{true, 0}}) {
    SCOPED_TRACE(testing::Message() << C.Enabled << " " << C.Interval);
    TTimer Timer(nullptr);
    int Ticks = 0;
    Timer.OnTimer = [&](TObject*) { ++Ticks; };
    Timer.SetEnabled(C.Enabled);
    Timer.SetInterval(C.Interval);
    PumpFor(40);
    EXPECT_EQ(Ticks, 0);
  }
}

TEST(ControlsTimer, NegativeIntervalIsRefusedAndTheTimerKeepsRunning) {
  TTimer Timer(nullptr);
  int Ticks = 0;
  Timer.OnTimer = [&](TObject*) { ++Ticks; };
  Timer.SetInterval(5);
  EXPECT_THROW(Timer.SetInterval(-1), EInvalidTimer);
  EXPECT_EQ(Timer.Interval(), 5);
  EXPECT_TRUE(PumpUntil([&] { return Ticks >= 1; }));
}

TEST(ControlsTimer, AHandlerMayFreeItsTimer) {
  auto* Timer = new TTimer(nullptr);
  int Ticks = 0;
  Timer->SetInterval(1);
  Timer->OnTimer = [&](TObject* Sender) {
    ++Ticks;
    // The count is raised before this, and the handler touches nothing after it. The further
    // pumping below shows that no tick follows the freeing.
    delete static_cast<TTimer*>(Sender);
  };
  ASSERT_TRUE(PumpUntil([&] { return Ticks >= 1; }));
  PumpFor(20);
  EXPECT_EQ(Ticks, 1);
}

TEST(ControlsTimer, AnOwnerFreesItsTimer) {
  auto* Owner = new TComponent(nullptr);
  auto* Timer = new TTimer(Owner);
  int Ticks = 0;
  Timer->OnTimer = [&](TObject*) { ++Ticks; };
  Timer->SetInterval(1);
  // The loop has not run since the interval was set, so no tick can have come before the timer
  // goes with its owner.
  delete Owner;
  PumpFor(20);
  EXPECT_EQ(Ticks, 0);
}

TEST(ControlsTimer, HandlerErrorsGoToTheEventErrorHandlerAndTicksGoOn) {
  std::vector<std::string> Errors;
  TEventExceptionHandler Old =
      SetEventExceptionHandler([&](const std::exception& E) { Errors.push_back(E.what()); });
  {
    TTimer Timer(nullptr);
    int Ticks = 0;
    Timer.OnTimer = [&](TObject*) {
      // Only the first tick raises, so reaching a second shows that the timer went on, and exactly
      // one error must be recorded.
      if (++Ticks == 1) throw std::runtime_error("tick failed");
    };
    Timer.SetInterval(2);
    EXPECT_TRUE(PumpUntil([&] { return Ticks >= 2; }));
  }
  SetEventExceptionHandler(Old);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], "tick failed");
}

TEST(ControlsTimer, PublishedDefaultsAreTheConstructedValues) {
  TTimer Timer(nullptr);
  EXPECT_EQ(GetPropText(Timer, "Interval"), "1000");
  EXPECT_EQ(GetPropText(Timer, "Enabled"), "True");
  // Both values equal their declared defaults and so need not be stored; the changed interval
  // below must be.
  EXPECT_FALSE(GetPropInfo(Timer, "Interval").IsStored(Timer));
  EXPECT_FALSE(GetPropInfo(Timer, "Enabled").IsStored(Timer));
  SetPropText(Timer, "Interval", "250");
  EXPECT_EQ(Timer.Interval(), 250);
  EXPECT_TRUE(GetPropInfo(Timer, "Interval").IsStored(Timer));
}

}  // namespace
}  // namespace vex
