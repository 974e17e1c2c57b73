#pragma once
// Tap guarding: a guarded listener closes its object's guard before running the handler, so
// a second tap cannot start the same action twice; the handler reopens it when it is ready
// (unlockManually). Also builds enlarged touch areas around small icons.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/DisplayObject.h"
#include "engine/display/Rect.h"

namespace veltis::game {

class EventListenerUtils {
  public:
    static constexpr int GUARD_OPEN = 0;
    static constexpr int GUARD_CLOSED = 1;
    // Default size of a touch area, relative to the icon's displayed size.
    static constexpr double TOUCHABLE_AREA_SCALE = 1.8;

    // Opens the object's guard and listens for eventName ("tap", or "touch" for every phase
    // of a touch on the object). The listener never marks the event as handled. Any other
    // event name stops the game.
    engine::ListenerId applySecuredListener(const engine::DisplayObjectPtr& object,
                                            const std::string& eventName, bool autoReopen,
                                            std::function<void()> handler);
    void unlockManually(const engine::DisplayObject& object);
    // GUARD_OPEN or GUARD_CLOSED; nothing for an object that never had a guarded listener.
    std::optional<int> securedListenerStatus(const engine::DisplayObject& object) const;

    // A rectangle centred on the object's position, by default 1.8 times its displayed size,
    // filled with the grey level (0..1) on all three channels; not yet in any group.
    static engine::RectPtr getTouchableArea(double grey, const engine::DisplayObject& object,
                                            std::optional<double> width = std::nullopt,
                                            std::optional<double> height = std::nullopt);

  private:
    struct Guard {
        std::weak_ptr<engine::DisplayObject> object;
        std::shared_ptr<int> status;
    };
    std::shared_ptr<int> statusOf(const engine::DisplayObject& object) const;
    void forgetRemovedObjects();

    // Keyed by address, checked against the weak reference, so a new object at a freed
    // object's address never inherits its guard.
    std::map<const engine::DisplayObject*, Guard> guards_;
};

}  // namespace veltis::game
