#include "platform/controls/Timers.h"

#include <QTimer>

#include "platform/classes/Properties.h"
#include "platform/classes/Setter.h"
#include "platform/controls/EventErrors.h"
#include "platform/graphics/Application.h"

namespace vex {

VEX_IMPLEMENT_CLASS(TTimer, TComponent)

void TTimer::PublishProperties(TPropertyBuilder<TTimer>& P) {
  P.Boolean("Enabled", &TTimer::Enabled, &TTimer::SetEnabled, true);
  P.Integer("Interval", &TTimer::Interval, &TTimer::SetInterval, 1000);
}

// Shared with the tick handler, which must learn that a handler freed the timer under it.
struct TTickState {
  bool InTick = false;
  bool Freed = false;
};

struct TTimer::TImpl {
  QTimer* Timer = nullptr;  // deleted with deleteLater when the timer is freed from its own tick
  std::shared_ptr<TTickState> Tick = std::make_shared<TTickState>();
};

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FImpl(std::make_unique<TImpl>()) {
  EnsureGuiApplication();
  FImpl->Timer = new QTimer();
  FImpl->Timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(FImpl->Timer, &QTimer::timeout, FImpl->Timer, [this, Tick = FImpl->Tick] {
    std::shared_ptr<TTickState> State = Tick;
    State->InTick = true;
    CallFromEventLoop([this] { Timer(); });
    // The handler may have freed this timer: then nothing of it may be touched any more.
    if (!State->Freed) State->InTick = false;
  });
  UpdateTimer();
}

TTimer::~TTimer() {
  QTimer* T = FImpl->Timer;
  T->stop();
  T->disconnect();
  // Qt is still inside this QTimer's timeout signal when a handler frees the timer; deleting the
  // QTimer there would pull it out from under Qt.
  if (FImpl->Tick->InTick) {
    FImpl->Tick->Freed = true;
    T->deleteLater();
  } else {
    delete T;
  }
}

void TTimer::SetEnabled(bool Value) {
  if (SetField(FEnabled, Value)) UpdateTimer();
}

void TTimer::SetInterval(int Value) {
  if (Value < 0) throw EInvalidTimer(FmtStr("Timer interval %d is negative", {IntToStr(Value)}));
  if (SetField(FInterval, Value)) UpdateTimer();
}

void TTimer::UpdateTimer() {
  FImpl->Timer->stop();
  if (FEnabled && FInterval > 0) FImpl->Timer->start(FInterval);
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}

}  // namespace vex
