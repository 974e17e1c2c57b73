#include "engine/headless/HeadlessBackend.h"

#include <algorithm>

namespace veltis::engine {

void HeadlessBackend::waitUntilMs(double ms) {
    clockMs_ = std::max(clockMs_, ms);
}

void HeadlessBackend::waitForInputUntilMs(double ms) {
    // With input due at 40, a wait until 100 stops at 40; input already overdue leaves the clock
    // where it is.
    const double until = scheduled_.empty() ? ms : std::min(ms, scheduled_.front().dueMs);
    clockMs_ = std::max(clockMs_, until);
}

void HeadlessBackend::inject(double dueMs, InputEvent event) {
    // Kept sorted by due time; equal times keep their order.
    const auto at = std::upper_bound(scheduled_.begin(), scheduled_.end(), dueMs,
                                     [](double due, const Scheduled& s) { return due < s.dueMs; });
    scheduled_.insert(at, Scheduled{dueMs, std::move(event)});
}

void HeadlessBackend::pollEvents(EventQueue& queue, double nowMs) {
    ++polls_;
    setClock(std::max(clockMs_, nowMs));
    audio_.setNow(nowMs);
    std::size_t n = 0;
    while (n < scheduled_.size() && scheduled_[n].dueMs <= nowMs) {
        auto& event = scheduled_[n].event;
        const auto* key = std::get_if<KeyEvent>(&event);
        // As in the window, an alert on screen takes the keys before the game sees them.
        if (key == nullptr || !alerts_.handleKey(key->keyName, key->phase, key->isShift)) {
            queue.push(std::move(event));
        }
        ++n;
    }
    scheduled_.erase(scheduled_.begin(), scheduled_.begin() + static_cast<std::ptrdiff_t>(n));
}

bool HeadlessBackend::deliverAnswers(double nowMs) {
    // Each runs: one answering must not hold back the others.
    const bool isHttp = http_.deliver();
    const bool isAlert = alerts_.deliver();
    const bool isService = gameService_.deliver();
    const bool isSound = audio_.update(nowMs);
    return isHttp || isAlert || isService || isSound;
}

void HeadlessBackend::present(const DrawList& list) {
    picture_ = list;
    ++presents_;
}

}  // namespace veltis::engine
