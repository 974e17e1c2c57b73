#pragma once
// A swipe detector: watches the screen-wide touch stream and tells its delegate, once per
// finished touch, whether it was a swipe of at least minDistance units ended within
// 2000 ms, and in which direction. The play board's detector uses 5 units; the level
// selection uses MenuTouchManager (15).

#include <functional>
#include <optional>

#include "engine/input/Input.h"
#include "game/toolkit/KSwipeType.h"

namespace veltis::game {

struct TouchRecord {
    double startTime = 0, endTime = 0;
    double beginX = 0, beginY = 0, endX = 0, endY = 0;
    double xDistance = 0, yDistance = 0;
    double minDistance = 0;
};

struct SwipePoint {
    double x = 0, y = 0;
};

class TouchManager {
  public:
    static constexpr double MIN_DISTANCE = 5;
    // A touch held this long or longer is no swipe.
    static constexpr double MAX_SWIPE_MS = 2000;

    using SwipeDelegate = std::function<void(TouchManager& detector, KSwipeType type)>;

    explicit TouchManager(double minDistance = MIN_DISTANCE);
    virtual ~TouchManager();
    TouchManager(const TouchManager&) = delete;
    TouchManager& operator=(const TouchManager&) = delete;

    void didUpdatedTouch(const engine::TouchEvent& event);
    void checkSwipeDirection();
    void resetTouchTracking();
    // Runs instead of the delegate when none is set: a swipe nobody asked for does nothing.
    void didFailCallingDelegateFunction(TouchManager& detector, KSwipeType type);

    // Subscribes didUpdatedTouch to the screen-wide touches; again while subscribed does
    // nothing. The detector must be unsubscribed before the input goes away.
    void subscribe(engine::Input& input);
    void unsubscribe();
    bool isSubscribed() const { return listener_.has_value(); }

    TouchRecord TouchTracking;
    SwipePoint SwipeStartPosition;
    // The last scene to set it wins.
    SwipeDelegate didReceivedSwipe;

  private:
    engine::Input* input_ = nullptr;
    std::optional<engine::ListenerId> listener_;
};

}  // namespace veltis::game
