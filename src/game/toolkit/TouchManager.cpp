/*
 * Classifies a finished touch as a swipe. The began phase stores the start point and time, and the
 * ended phase adds the end; a touch that was quick enough goes on to checkSwipeDirection, which
 * measures it and calls the delegate. These steps share the TouchTracking record, so an end is
 * measured against the last recorded beginning. subscribe feeds in the events, and destruction
 * removes the listener.
 */
#include "game/toolkit/TouchManager.h"

#include <cmath>

namespace veltis::game {

TouchManager::TouchManager(double minDistance) {
    TouchTracking.minDistance = minDistance;
}

TouchManager::~TouchManager() {
    // The listener captures this, so it must not outlive the object.
    unsubscribe();
}

void TouchManager::didUpdatedTouch(const engine::TouchEvent& event) {
    switch (event.phase) {
        case engine::TouchPhase::Began:
            TouchTracking.beginX = event.x;
            TouchTracking.beginY = event.y;
            TouchTracking.startTime = event.time;
            SwipeStartPosition = {event.x, event.y};
            break;
        case engine::TouchPhase::Ended:
            TouchTracking.endX = event.x;
            TouchTracking.endY = event.y;
            TouchTracking.endTime = event.time;
            if (TouchTracking.endTime - TouchTracking.startTime < MAX_SWIPE_MS) {
                checkSwipeDirection();
            } else {
                resetTouchTracking();
            }
            break;
        case engine::TouchPhase::Moved:
        // Only the two end points count, so a curved path is judged by its net displacement.
        case engine::TouchPhase::Cancelled:
            break;
    }
}

void TouchManager::checkSwipeDirection() {
    auto& t = TouchTracking;
    t.xDistance = std::abs(t.endX - t.beginX);
    t.yDistance = std::abs(t.endY - t.beginY);
    // One axis reaching the threshold is enough: at 15, a touch of 20 by 3 passes and one of 14 by
    // 14 does not.
    if (t.xDistance < t.minDistance && t.yDistance < t.minDistance) {
        return;
    }
    KSwipeType type;
    // The longer axis decides, and a tie counts as horizontal. With y growing downwards, going
    // from 100 to 60 is swipeUp.
    if (t.xDistance >= t.yDistance) {
        type = t.beginX > t.endX ? KSwipeType::swipeLeft : KSwipeType::swipeRight;
    } else {
        type = t.beginY > t.endY ? KSwipeType::swipeUp : KSwipeType::swipeDown;
    }
    // A copy: the delegate may replace itself while it runs.
    const SwipeDelegate delegate = didReceivedSwipe;
    if (delegate) {
        delegate(*this, type);
    } else {
        didFailCallingDelegateFunction(*this, type);
    }
}

void TouchManager::resetTouchTracking() {
    // The threshold is a setting and not touch data, so it must survive the reset; at zero, even a
    // motionless tap would pass as a swipe.
    const double minDistance = TouchTracking.minDistance;
    TouchTracking = TouchRecord{};
    TouchTracking.minDistance = minDistance;
    SwipeStartPosition = SwipePoint{};
}

void TouchManager::didFailCallingDelegateFunction(TouchManager&, KSwipeType) {}

void TouchManager::subscribe(engine::Input& input) {
    if (listener_) {
        return;
    }
    input_ = &input;
    listener_ = input.addTouchListener([this](const engine::TouchEvent& event) { didUpdatedTouch(event); });
}

void TouchManager::unsubscribe() {
    if (listener_ && input_ != nullptr) {
        input_->removeTouchListener(*listener_);
    }
    listener_.reset();
    input_ = nullptr;
}

}  // namespace veltis::game
