#pragma once
// Input waiting for the next frame. Backends (and tests, through the headless harness)
// push; the loop drains it at the start of each frame, in arrival order.

#include <deque>

#include "engine/input/InputEvents.h"

namespace veltis::engine {

class EventQueue {
  public:
    void push(InputEvent event) { events_.push_back(std::move(event)); }
    bool empty() const { return events_.empty(); }
    std::size_t size() const { return events_.size(); }
    // Takes everything queued so far; events pushed while these are handled wait a frame.
    std::deque<InputEvent> takeAll() {
        std::deque<InputEvent> out;
        out.swap(events_);
        return out;
    }

  private:
    std::deque<InputEvent> events_;
};

}  // namespace veltis::engine
