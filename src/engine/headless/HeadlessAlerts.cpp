/*
 * Stands in for alert boxes, with answers coming from a script, a key, a cancel or the test. Each
 * alert is kept twice under one id: a record to look at, and an open entry holding the callback.
 * Answering just marks the entry; deliver later closes the record and runs the callback.
 */
#include "engine/headless/HeadlessAlerts.h"

#include <algorithm>

namespace veltis::engine {

AlertId HeadlessAlerts::showAlert(const std::string& title, const std::string& message,
                                  const std::vector<std::string>& buttons, AlertCallback callback,
                                  int focusedButton) {
    const std::uint64_t id = ++lastId_;
    records_.push_back(AlertRecord{AlertId{id}, title, message, buttons, true, focusedButton});
    open_.push_back(
        Open{id, static_cast<int>(buttons.size()), focusedButton, std::move(callback), false, AlertAnswer{}});
    // A scripted answer is taken at once, yet the callback still waits for deliver and does not
    // run inside showAlert.
    if (!script_.empty()) {
        const int index = script_.front();
        script_.pop_front();
        settle(open_.back(), index);
    }
    return AlertId{id};
}

// An index of 0 or less gives the same answer as cancel, {true, 0}; an index of 2 gives {false,
// 2}.
void HeadlessAlerts::settle(Open& open, int index) {
    open.isAnswered = true;
    open.answer = index <= 0 ? AlertAnswer{true, 0} : AlertAnswer{false, index};
}

void HeadlessAlerts::cancel(AlertId id) {
    for (auto& o : open_) {
        // An alert already answered keeps its first answer.
        if (o.id == id.id && !o.isAnswered) {
            settle(o, 0);
        }
    }
}

// Answers the oldest waiting alert, since new ones are appended; false when none waits.
bool HeadlessAlerts::answer(int index) {
    for (auto& o : open_) {
        if (!o.isAnswered) {
            settle(o, index);
            return true;
        }
    }
    return false;
}

const HeadlessAlerts::Open* HeadlessAlerts::waiting() const {
    const auto it = std::find_if(open_.begin(), open_.end(), [](const Open& o) { return !o.isAnswered; });
    return it == open_.end() ? nullptr : &*it;
}

bool HeadlessAlerts::handleKey(const std::string& keyName, KeyPhase phase, bool isShift) {
    AlertKeys::OnScreen onScreen;
    if (const Open* o = waiting()) {
        onScreen = {o->id, o->buttonCount, o->firstFocus};
    }
    // answer picks the first unanswered entry, the same one that waiting found for onScreen.
    return keys_.handle(keyName, phase, isShift, onScreen, [this](int index) { answer(index); });
}

int HeadlessAlerts::focusedButton() const {
    const Open* o = waiting();
    return o == nullptr ? 0 : keys_.focusedButton({o->id, o->buttonCount, o->firstFocus});
}

std::size_t HeadlessAlerts::openCount() const {
    // Counts records, so an alert answered but not yet delivered is still open here, and
    // forgetClosed keeps it.
    return static_cast<std::size_t>(
        std::count_if(records_.begin(), records_.end(), [](const AlertRecord& r) { return r.isOpen; }));
}

void HeadlessAlerts::forgetClosed() {
    std::erase_if(records_, [](const AlertRecord& r) { return !r.isOpen; });
}

bool HeadlessAlerts::deliver() {
    // Answered entries are moved out before any callback runs, because a callback may show or
    // cancel alerts and so change open_. One shown from a callback waits for the next deliver,
    // even with a scripted answer.
    std::vector<Open> ready;
    for (auto it = open_.begin(); it != open_.end();) {
        if (it->isAnswered) {
            ready.push_back(std::move(*it));
            it = open_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& o : ready) {
        // Closed before its callback runs, so the callback no longer finds this alert in
        // openCount.
        for (auto& r : records_) {
            if (r.id.id == o.id) {
                r.isOpen = false;
            }
        }
        if (o.callback) {
            o.callback(o.answer);
        }
    }
    return !ready.empty();
}

}  // namespace veltis::engine
