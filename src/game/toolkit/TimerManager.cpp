/*
 * Records the handle of each one-shot timer it starts, so that cancelAll can pass them all back to
 * the engine.
 */
#include "game/toolkit/TimerManager.h"

namespace veltis::game {

engine::TimerHandle TimerManager::performWithDelay(double delayMs, std::function<void()> action) {
    const engine::TimerHandle handle = timers_->performWithDelay(delayMs, std::move(action), 1);
    timerList.push_back(handle);
    return handle;
}

void TimerManager::cancelAll() {
    for (const auto& handle : timerList) {
        timers_->cancel(handle);
    }
}

}  // namespace veltis::game
