#pragma once
// Routes queued input to listeners.
// - Touches go first to the object that took the touch (object touch listeners, topmost
//   first on "began"), then to every screen-wide touch listener.
// - A touch that ends within tapSlop units of its start is also a tap: it goes to the
//   topmost shown object under the point with tap listeners, then down the stack until a
//   listener returns true. Objects that are hidden or at alpha 0 (or inside such groups) get
//   nothing, unless marked hit-testable (DisplayObject::isHitTestable).
// - While a modal view is set, only objects inside it (or above the scene layer) get taps
//   and touches, and screen-wide touch listeners hear nothing.
// - The views of leaving scenes (a scene change or an overlay closing) get no taps and no
//   touches; a touch one of their objects had taken ends with "cancelled".
// - Key listeners are asked in order of addition until one returns true; the screen key
//   listeners (a screen's own use of keys: the focus ring, a board's cursor) before the others.
//   A key's release goes where its press went: to the listener that took the press alone, or,
//   when none took it, to every listener as above. A release without a press is dropped.
// - A wheel turn scrolls the topmost scroll view under the pointer that can move that way,
//   else goes to the wheel listeners.

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/display/Group.h"
#include "engine/input/InputEvents.h"
#include "engine/input/KeyPresses.h"
#include "engine/input/ListenerList.h"

namespace veltis::engine {

using TouchListener = std::function<void(const TouchEvent&)>;
using KeyListener = std::function<bool(const KeyEvent&)>;
using SystemListener = std::function<void(const SystemEvent&)>;
using NotificationListener = std::function<void(const NotificationEvent&)>;
using WheelListener = std::function<bool(const WheelEvent&)>;

class Input {
  public:
    static constexpr double tapSlop = 10;  // content units

    ListenerId addTouchListener(TouchListener listener) { return touch_.add(std::move(listener)); }
    bool removeTouchListener(ListenerId id) { return touch_.remove(id); }
    ListenerId addKeyListener(KeyListener listener) { return key_.add(std::move(listener)); }
    bool removeKeyListener(ListenerId id) { return key_.remove(id); }
    ListenerId addScreenKeyListener(KeyListener listener) { return screenKey_.add(std::move(listener)); }
    bool removeScreenKeyListener(ListenerId id) { return screenKey_.remove(id); }
    ListenerId addSystemListener(SystemListener listener) { return system_.add(std::move(listener)); }
    bool removeSystemListener(ListenerId id) { return system_.remove(id); }
    ListenerId addNotificationListener(NotificationListener l) { return notification_.add(std::move(l)); }
    bool removeNotificationListener(ListenerId id) { return notification_.remove(id); }
    // Hears the wheel turns that no scroll view under the pointer took (a paged screen turns
    // its page); asked in order of addition until one returns true.
    ListenerId addWheelListener(WheelListener listener) { return wheel_.add(std::move(listener)); }
    bool removeWheelListener(ListenerId id) { return wheel_.remove(id); }

    // stage: the root; sceneLayer: the group of scene views (its siblings above it are never
    // blocked by a modal view); modal: the modal overlay's view or null.
    void setRoots(GroupPtr stage, GroupPtr sceneLayer);
    void setModalView(GroupPtr modal) { modal_ = std::move(modal); }
    void setLeavingViews(std::vector<GroupPtr> views) { leaving_ = std::move(views); }

    void dispatchTouch(TouchEvent event);
    // Returns whether a listener handled the key (a dropped release counts as handled).
    bool dispatchKey(const KeyEvent& event);
    void dispatchSystem(const SystemEvent& event);
    void dispatchNotification(const NotificationEvent& event);
    // Scrolls the topmost scroll view under the point that can still move that way (modal and
    // leaving views as for touches), else asks the wheel listeners. Whether something took it.
    bool dispatchWheel(const WheelEvent& event);
    // Sends a tap at a content point; returns whether it was handled.
    bool dispatchTap(const TapEvent& event);

    // Objects under a content point that listen for taps (or touches), topmost first.
    std::vector<DisplayObjectPtr> objectsAt(Point content, bool wantTouch) const;

    // A tap on no tap target goes to the nearest smaller one near it: one whose box, widened
    // to this size (content units) around its centre, holds the point. Its picture is
    // unchanged. 0 (the default): only exact hits.
    void setMinimumTapSize(double units) { minTapSize_ = units; }
    double minimumTapSize() const { return minTapSize_; }

    // The tap targets a tap can reach now (shown, not under a modal, not leaving), each with the
    // box its pictures cover in content units, in stage order.
    struct TapTarget {
        DisplayObjectPtr object;
        Bounds shown;
    };
    std::vector<TapTarget> tapTargets() const;
    // The target a tap at the point is offered to first (exact hits, then the nearest small
    // one); null for none.
    DisplayObjectPtr tapTargetAt(Point content) const;

  private:
    struct Tracked {
        double xStart = 0, yStart = 0;
        std::weak_ptr<DisplayObject> owner;
    };
    bool isLeaving(const DisplayObject& object) const;
    bool isInLeavingView(const DisplayObject& object) const;
    // Not removed, seen (or hit-testable) through every group above, and not leaving.
    bool canReceive(const DisplayObject& object) const;
    void collect(const DisplayObjectPtr& object, Point p, bool wantTouch, bool isBlocked,
                 std::vector<DisplayObjectPtr>& out) const;
    // Tap targets smaller than the minimum whose widened box holds the point, nearest first.
    std::vector<DisplayObjectPtr> smallTargetsNear(Point p) const;
    // Each tap target with its shown box; scroll views only where they hold `near`, if given.
    void visitTapTargets(const std::optional<Point>& near,
                         const std::function<void(const DisplayObjectPtr&, const Bounds&)>& found) const;

    ListenerList<TouchListener> touch_;
    ListenerList<KeyListener> key_;
    ListenerList<KeyListener> screenKey_;
    ListenerList<SystemListener> system_;
    ListenerList<NotificationListener> notification_;
    ListenerList<WheelListener> wheel_;
    GroupPtr stage_, sceneLayer_, modal_;
    std::vector<GroupPtr> leaving_;
    std::map<int, Tracked> tracked_;
    // Marks a press taken by a screen key listener: the two lists number their listeners apart.
    static constexpr KeyPresses::Taker SCREEN_TAKER = KeyPresses::Taker{1} << 63;
    KeyPresses presses_;
    double minTapSize_ = 0;
};

}  // namespace veltis::engine
