#pragma once
// Buttons by keyboard and controller: screens register their buttons; Tab, Left and Right
// move a ring between those of the screen on top (the open overlay, else the current scene)
// in reading order, Up and Down to the nearest one of the line above or below (a grid's
// column), Enter and Space tap the one in the ring. The ring appears with the first
// of those keys (which also acts where the screen prefers a button: the ring starts there)
// and goes with the next touch; while it is up, a new screen shows it at once
// on its first button (or the one it prefers). Keys it used, press and release both, reach
// no other listener; the back key it leaves alone.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/display/ContentArea.h"
#include "engine/display/Group.h"
#include "engine/display/Rect.h"
#include "engine/input/InputEvents.h"

namespace veltis::engine {

struct FocusOptions {
    // Runs instead of tapping the button.
    std::function<void()> action;
    // Tapped instead of the button: the wider tap area under a small icon.
    std::weak_ptr<DisplayObject> tapTarget;
    // Taken first when the screen comes up; also while still fading in (alpha 0).
    bool isPreferred = false;

    static FocusOptions tapping(DisplayObjectPtr target) {
        FocusOptions o;
        o.tapTarget = target;
        return o;
    }
    static FocusOptions running(std::function<void()> action) {
        FocusOptions o;
        o.action = std::move(action);
        return o;
    }
    static FocusOptions preferred() {
        FocusOptions o;
        o.isPreferred = true;
        return o;
    }
};

class FocusRing {
  public:
    static constexpr double RING_WIDTH = 3;
    static constexpr double RING_MARGIN = 3;
    static constexpr Color RING_COLOR{0.09, 0.42, 0.93};

    // activeView: the view of the screen on top, or null.
    FocusRing(ContentSize content, std::function<GroupPtr()> activeView);

    // What draws the ring; the engine puts it on the stage above the scenes.
    const GroupPtr& view() const { return view_; }

    void add(const DisplayObjectPtr& button, FocusOptions options = {});
    void remove(const DisplayObject& button);
    // A view drawn over the scenes (a service's panel) takes the ring from them while it is on
    // the stage.
    void setTopView(const GroupPtr& view) { topView_ = view; }

    // Whether it used the key. nowMs times the taps it makes.
    bool handleKey(const KeyEvent& event, double nowMs);
    // A touch puts the ring away.
    void onTouch();
    // Follows the buttons after the tree changed: the ring moves with its button, or to the
    // new screen's first one, or hides when the screen has none.
    void refresh();

    bool isShown() const { return view_->isVisible; }
    // The button in the ring, or null.
    DisplayObjectPtr focused() const;
    // The screen's buttons that can take the ring now, in reading order.
    std::vector<DisplayObjectPtr> candidates() const;

  private:
    struct Entry {
        std::weak_ptr<DisplayObject> button;
        FocusOptions options;
    };
    struct Placed {
        DisplayObjectPtr button;
        Point centre;
        double height;
    };
    // The candidates by line, top to bottom, each left to right.
    using Line = std::vector<Placed>;
    std::vector<Line> lines() const;
    static std::vector<DisplayObjectPtr> inReadingOrder(const std::vector<Line>& lines);
    const Entry* entryOf(const DisplayObject* button) const;
    bool isCandidate(const Entry& entry, const Group* screen) const;
    // The preferred candidate, else the first.
    DisplayObjectPtr firstOf(const std::vector<DisplayObjectPtr>& list) const;
    DisplayObjectPtr preferredOf(const std::vector<DisplayObjectPtr>& list) const;
    GroupPtr screen() const;
    // Moves the ring by delta places in list, the screen's candidates now.
    void step(const std::vector<DisplayObjectPtr>& list, int delta);
    // Up or Down: to the nearest button in x of the line above or below (wrapping).
    void stepLine(const std::vector<Line>& lines, int delta);
    void activate(double nowMs);
    void place();

    ContentSize content_;
    std::function<GroupPtr()> activeView_;
    std::vector<Entry> entries_;
    std::weak_ptr<DisplayObject> focused_;
    std::weak_ptr<Group> topView_;
    // Keyboard or controller in use since the last touch.
    bool isActive_ = false;
    std::set<std::string> usedKeys_;
    GroupPtr view_;
    RectPtr sides_[4];
};

}  // namespace veltis::engine
