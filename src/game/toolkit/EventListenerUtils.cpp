/*
 * Puts tap and touch listeners behind a guard kept per display object, and builds enlarged
 * rectangles for small icons. Registering creates or reuses the guard and opens it; an event
 * closes it before the handler runs, and it reopens after the handler or through unlockManually.
 * The guard is one shared integer, which listeners hold directly and the other methods find
 * through a map keyed by address.
 */
#include "game/toolkit/EventListenerUtils.h"

#include <cmath>

#include "core/FatalError.h"

namespace veltis::game {

namespace {

// On each event: a closed guard drops it; an open one closes, runs the handler and, when
// asked to, reopens.
void runGuarded(int& status, bool autoReopen, const std::function<void()>& handler) {
    if (status == EventListenerUtils::GUARD_CLOSED) {
        return;
    }
    // Closed before the call, so an event raised from inside the handler is dropped too.
    status = EventListenerUtils::GUARD_CLOSED;
    if (handler) {
        handler();
    }
    if (autoReopen) {
        status = EventListenerUtils::GUARD_OPEN;
    }
}

}  // namespace

engine::ListenerId EventListenerUtils::applySecuredListener(const engine::DisplayObjectPtr& object,
                                                            const std::string& eventName, bool autoReopen,
                                                            std::function<void()> handler) {
    if (eventName != "tap" && eventName != "touch") {
        stopGame("EventListenerUtils: no guarded listener for the event \"" + eventName + "\"");
    }
    // Sweeping at each registration keeps entries of destroyed objects from piling up in the map.
    forgetRemovedObjects();
    std::shared_ptr<int> status = statusOf(*object);
    // A second listener on the same object shares the existing guard, so tap and touch listeners
    // block each other, and registering again opens a closed guard.
    if (!status) {
        status = std::make_shared<int>(GUARD_OPEN);
        guards_[object.get()] = Guard{object, status};
    }
    *status = GUARD_OPEN;
    // The listener holds the status, not the object: the object owns its listeners.
    if (eventName == "tap") {
        return object->addTapListener(
            [status, autoReopen, handler = std::move(handler)](const engine::TapEvent&) {
                runGuarded(*status, autoReopen, handler);
                return false;
            });
    }
    return object->addTouchListener(
        [status, autoReopen, handler = std::move(handler)](const engine::TouchEvent&) {
            runGuarded(*status, autoReopen, handler);
            return false;
        });
}

void EventListenerUtils::unlockManually(const engine::DisplayObject& object) {
    if (auto status = statusOf(object)) {
        *status = GUARD_OPEN;
    }
}

std::optional<int> EventListenerUtils::securedListenerStatus(const engine::DisplayObject& object) const {
    if (auto status = statusOf(object)) {
        return *status;
    }
    return std::nullopt;
}

std::shared_ptr<int> EventListenerUtils::statusOf(const engine::DisplayObject& object) const {
    const auto it = guards_.find(&object);
    if (it == guards_.end()) {
        return nullptr;
    }
    const auto alive = it->second.object.lock();
    // An expired reference locks to null, which never equals the object's address, so a stale
    // entry counts as no guard.
    return alive.get() == &object ? it->second.status : nullptr;
}

void EventListenerUtils::forgetRemovedObjects() {
    std::erase_if(guards_, [](const auto& entry) { return entry.second.object.expired(); });
}

engine::RectPtr EventListenerUtils::getTouchableArea(double grey, const engine::DisplayObject& object,
                                                     std::optional<double> width,
                                                     std::optional<double> height) {
    // A mirrored icon has a negative scale, hence the absolute value: width 40 at xScale -0.5
    // gives 1.8 * 40 * 0.5 = 36. A width passed in is used as it is.
    const double w = width.value_or(TOUCHABLE_AREA_SCALE * object.width * std::abs(object.xScale));
    const double h = height.value_or(TOUCHABLE_AREA_SCALE * object.height * std::abs(object.yScale));
    auto area = std::make_shared<engine::Rect>(object.x, object.y, w, h);
    area->fill = engine::Color{grey, grey, grey};
    return area;
}

}  // namespace veltis::game
