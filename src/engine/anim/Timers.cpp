/*
 * Runs delayed and repeating actions from a list that step goes through once a frame. Each timer
 * is stamped with the frame it was created in, and step fires only those from earlier frames, so
 * an action that starts a timer cannot set it off in the same pass. Cancelling merely marks a
 * timer done; the entry stays in the list, and in count(), until a step ends.
 */
#include "engine/anim/Timers.h"

#include <algorithm>

namespace veltis::engine {

struct Timers::Timer {
    std::uint64_t id = 0;
    double delayMs = 0;
    int iterations = 1;  // 0: forever
    int fired = 0;
    double dueMs = 0;
    std::function<void()> action;
    bool isDone = false;
    std::uint64_t createdFrame = 0;
};

TimerHandle Timers::performWithDelay(double ms, std::function<void()> action, int iterations) {
    auto t = std::make_shared<Timer>();
    t->id = ++lastId_;
    t->delayMs = std::max(0.0, ms);
    t->iterations = iterations < 0 ? 0 : iterations;
    t->dueMs = clock_.nowMs() + t->delayMs;
    t->action = std::move(action);
    t->createdFrame = clock_.frame();
    timers_.push_back(std::move(t));
    return TimerHandle{lastId_};
}

bool Timers::cancel(TimerHandle handle) {
    for (auto& t : timers_) {
        if (t->id == handle.id && !t->isDone) {
            t->isDone = true;
            return true;
        }
    }
    return false;
}

bool Timers::isPending(TimerHandle handle) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const auto& t) { return t->id == handle.id && !t->isDone; });
}

std::optional<double> Timers::nextDueMs() const {
    std::optional<double> out;
    for (const auto& t : timers_) {
        if (!t->isDone && (!out || t->dueMs < *out)) {
            out = t->dueMs;
        }
    }
    return out;
}

void Timers::beginFrame(double nowMs) {
    clock_.beginFrame(nowMs);
}

std::size_t Timers::step(double nowMs) {
    clock_.step(nowMs);
    // Due timers are copied out first, since an action may start timers and so reallocate timers_.
    std::vector<std::shared_ptr<Timer>> due;
    for (const auto& t : timers_) {
        if (!t->isDone && t->createdFrame < clock_.frame() && t->dueMs <= nowMs) {
            due.push_back(t);
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a->dueMs < b->dueMs; });
    std::size_t fired = 0;
    for (auto& t : due) {
        if (t->isDone) {
            continue;  // cancelled by an earlier action of this frame
        }
        ++fired;
        ++t->fired;
        if (t->iterations != 0 && t->fired >= t->iterations) {
            // Marked before the action runs, so during its last run isPending is already false.
            t->isDone = true;
        } else {
            // Keeps its rhythm; a zero delay waits for the next frame.
            t->dueMs = t->delayMs > 0 ? t->dueMs + t->delayMs : nowMs + 1e-9;
        }
        auto action = t->action;  // the action may cancel its own timer
        if (action) {
            action();
        }
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->isDone; }),
                  timers_.end());
    return fired;
}

}  // namespace veltis::engine
