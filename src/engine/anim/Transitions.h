#pragma once
// Property transitions: to(object, params) moves the named properties from their values at
// the start (after the delay) to the targets over time ms, eased, then runs onComplete.
// A cancelled transition never completes; one whose object was removed ends silently.
// The loop steps them once a frame; one started during a frame first moves on the next.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/anim/Easing.h"
#include "engine/anim/FrameClock.h"
#include "engine/display/DisplayObject.h"

namespace veltis::engine {

struct TransitionParams {
    double time = 500;  // ms
    double delay = 0;   // ms
    Easing easing = easing::linear;
    std::function<void()> onComplete;

    std::optional<double> x, y, alpha, xScale, yScale, rotation, width, height;
};

struct TransitionHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TransitionHandle&) const = default;
};

class Transitions {
  public:
    TransitionHandle to(DisplayObjectPtr object, TransitionParams params);
    // Stops it where it stands, without its completion. Harmless on a finished one.
    bool cancel(TransitionHandle handle);
    // Cancels every transition of one object.
    void cancelAll(const DisplayObject& object);
    bool isRunning(TransitionHandle handle) const;
    std::size_t count() const { return running_.size(); }

    // One frame at nowMs: every transition started before this call moves; then the
    // completions of those that ended run, in the order the transitions were started.
    // Returns whether any object moved (transitions still in their delay move nothing).
    bool step(double nowMs);

    // Marks the start of a frame at nowMs: what is started from here until the next frame
    // waits for that next frame. step() begins a frame itself when this was not called.
    void beginFrame(double nowMs);

  private:
    struct Running;
    std::vector<std::shared_ptr<Running>> running_;
    std::uint64_t lastId_ = 0;
    FrameClock clock_;
};

}  // namespace veltis::engine
