#pragma once
// A screen's one-shot timers, so that leaving the screen can cancel every one it started.

#include <functional>
#include <vector>

#include "engine/anim/Timers.h"

namespace veltis::game {

class TimerManager {
  public:
    static TimerManager create(engine::Timers& timers) { return TimerManager(timers); }

    engine::TimerHandle performWithDelay(double delayMs, std::function<void()> action);
    // Harmless for timers that have fired or were cancelled already; the handles stay.
    void cancelAll();

    // In start order; never emptied.
    std::vector<engine::TimerHandle> timerList;

  private:
    explicit TimerManager(engine::Timers& timers) : timers_(&timers) {}
    engine::Timers* timers_;
};

}  // namespace veltis::game
