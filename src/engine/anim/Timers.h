#pragma once
// Timers: performWithDelay(ms, action, iterations) runs the action after ms, once
// (iterations 1), n times, or forever (0 or -1), each run ms after the previous one.
// A timer fires on the first frame at or after its due time, never within the frame pass
// that started it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/anim/FrameClock.h"

namespace veltis::engine {

struct TimerHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TimerHandle&) const = default;
};

class Timers {
  public:
    TimerHandle performWithDelay(double ms, std::function<void()> action, int iterations = 1);
    // Harmless on a timer that has fired or was cancelled already.
    bool cancel(TimerHandle handle);
    bool isPending(TimerHandle handle) const;
    std::size_t count() const { return timers_.size(); }
    // When the earliest pending timer is due; none when nothing is pending.
    std::optional<double> nextDueMs() const;

    // Fires what is due at nowMs, earliest due first (ties in start order). Returns how many
    // actions ran.
    std::size_t step(double nowMs);

    // Marks the start of a frame at nowMs: what is started from here until the next frame
    // waits for that next frame. step() begins a frame itself when this was not called.
    void beginFrame(double nowMs);

  private:
    struct Timer;
    std::vector<std::shared_ptr<Timer>> timers_;
    std::uint64_t lastId_ = 0;
    FrameClock clock_;
};

}  // namespace veltis::engine
