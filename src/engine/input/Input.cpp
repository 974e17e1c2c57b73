/*
 * Finds the listeners for each input event by walking the display tree down from the stage. A
 * touch picks its owner on Began and keeps it in tracked_ until it ends or is cancelled; an end
 * close enough to the start goes on to dispatchTap. Touches, exact taps and wheel turns share the
 * hit walk in collect, near misses use visitTapTargets, and both walks read the same modal and
 * leaving views. Without a stage from setRoots they find nothing.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/display/ScrollView.h"

namespace veltis::engine {

void Input::setRoots(GroupPtr stage, GroupPtr sceneLayer) {
    stage_ = std::move(stage);
    sceneLayer_ = std::move(sceneLayer);
}

// Matches the leaving view itself only; the walks down from the stage stop there, so they need no
// check of ancestors.
bool Input::isLeaving(const DisplayObject& object) const {
    return std::any_of(leaving_.begin(), leaving_.end(),
                       [&](const GroupPtr& view) { return view.get() == &object; });
}

bool Input::isInLeavingView(const DisplayObject& object) const {
    for (const DisplayObject* o = &object; o != nullptr; o = o->parent()) {
        if (isLeaving(*o)) {
            return true;
        }
    }
    return false;
}

// Checks again from the object upwards, because a list from objectsAt can be out of date once a
// listener has run.
bool Input::canReceive(const DisplayObject& object) const {
    if (object.isRemoved()) {
        return false;
    }
    for (const DisplayObject* o = &object; o != nullptr; o = o->parent()) {
        if (!o->isSeenOrHitTestable() || isLeaving(*o)) {
            return false;
        }
    }
    return true;
}

// Returns whether the point falls on the object or one of its shown descendants; adds the
// listening ones to out, topmost first.
void Input::collect(const DisplayObjectPtr& object, Point p, bool wantTouch, bool isBlocked,
                    std::vector<DisplayObjectPtr>& out) const {
    struct Walk {
        const Input& self;
        Point p;
        bool wantTouch;
        std::vector<DisplayObjectPtr>& out;

        bool listens(const DisplayObject& o) const {
            return wantTouch ? o.hasTouchListeners() : o.hasTapListeners();
        }

        // Goes depth first, children before their group. A blocked object is not listed but still
        // counts as hit.
        bool visit(const DisplayObjectPtr& o, bool blocked) {
            if (!o->isSeenOrHitTestable() || self.isLeaving(*o)) {
                return false;
            }
            // Blocking starts at the scene layer and is lifted again inside the modal view; what
            // lies beside the layer keeps the stage's unblocked state.
            if (o.get() == self.sceneLayer_.get()) {
                blocked = self.modal_ != nullptr;
            }
            if (o.get() == self.modal_.get()) {
                blocked = false;
            }
            const auto kind = o->kind();
            if (kind == ObjectKind::Group || kind == ObjectKind::ScrollView) {
                if (kind == ObjectKind::ScrollView && !o->hitsSelf(p)) {
                    return false;
                }
                // The clip is in the group's own coordinates, so the point is converted first; a
                // miss drops the whole subtree.
                if (const auto& clip = static_cast<const Group&>(*o).clip) {
                    const auto local = o->contentToLocal(p);
                    if (!local || !clip->contains(*local)) {
                        return false;
                    }
                }
                const auto& children = static_cast<const Group&>(*o).children();
                // A scroll view has passed hitsSelf above, so it is hit even between its children;
                // a plain group is hit only through a child.
                bool hit = kind == ObjectKind::ScrollView;
                for (auto it = children.rbegin(); it != children.rend(); ++it) {
                    // The call stands before the ||, as the other way round the first hit would
                    // skip the siblings beneath it.
                    hit = visit(*it, blocked) || hit;
                }
                if (hit && !blocked && listens(*o)) {
                    out.push_back(o);
                }
                return hit;
            }
            if (!o->hitsSelf(p)) {
                return false;
            }
            if (!blocked && listens(*o)) {
                out.push_back(o);
            }
            return true;
        }
    };
    Walk walk{*this, p, wantTouch, out};
    walk.visit(object, isBlocked);
}

std::vector<DisplayObjectPtr> Input::objectsAt(Point content, bool wantTouch) const {
    std::vector<DisplayObjectPtr> out;
    if (stage_) {
        collect(stage_, content, wantTouch, false, out);
    }
    return out;
}

void Input::dispatchTouch(TouchEvent event) {
    if (event.phase == TouchPhase::Began) {
        Tracked t;
        t.xStart = event.x;
        t.yStart = event.y;
        event.xStart = event.x;
        event.yStart = event.y;
        for (const auto& o : objectsAt({event.x, event.y}, true)) {
            if (o->dispatchTouch(event)) {
                t.owner = o;
                break;
            }
        }
        // Stored even without an owner, since the tap test at the end needs the start point.
        tracked_[event.id] = t;
    } else {
        const auto it = tracked_.find(event.id);
        if (it != tracked_.end()) {
            event.xStart = it->second.xStart;
            event.yStart = it->second.yStart;
            if (auto owner = it->second.owner.lock(); owner && !owner->isRemoved()) {
                if (!isInLeavingView(*owner)) {
                    owner->dispatchTouch(event);
                } else {
                    // Its scene is leaving: the touch is over for it.
                    TouchEvent cancelled = event;
                    cancelled.phase = TouchPhase::Cancelled;
                    owner->dispatchTouch(cancelled);
                    // Later events of this touch find no owner, so the object hears Cancelled
                    // once; the entry stays for its start point.
                    it->second.owner.reset();
                }
            }
        } else {
            event.xStart = event.x;
            event.yStart = event.y;
        }
    }
    // Read after the object's listener ran, so a modal view set there already silences the
    // screen-wide listeners for this event.
    if (modal_ == nullptr) {
        touch_.dispatch([&](TouchListener& fn) {
            fn(event);
            return false;
        });
    }
    if (event.phase == TouchPhase::Ended) {
        // Read before the erase, so an end without a Began makes no tap. From (100, 100) to (106,
        // 108) is hypot(6, 8) = 10, still a tap; (107, 108) gives about 10.6 and is none.
        const bool hadBegan = tracked_.count(event.id) != 0;
        tracked_.erase(event.id);
        if (hadBegan && std::hypot(event.x - event.xStart, event.y - event.yStart) <= tapSlop) {
            dispatchTap(TapEvent{event.x, event.y, event.time, 1, nullptr});
        }
    } else if (event.phase == TouchPhase::Cancelled) {
        tracked_.erase(event.id);
    }
}

bool Input::dispatchTap(const TapEvent& event) {
    const auto exact = objectsAt({event.x, event.y}, false);
    for (const auto& o : exact) {
        if (!canReceive(*o)) {
            continue;  // an earlier listener removed or hid it, or left the scene
        }
        if (o->dispatchTap(event)) {
            return true;
        }
    }
    // Only a tap on no target at all; and only the nearest gets it, as one under the finger would.
    if (minTapSize_ <= 0 || !exact.empty()) {
        return false;
    }
    for (const auto& o : smallTargetsNear({event.x, event.y})) {
        if (canReceive(*o)) {
            // The nearest one's answer is final: if it returns false, the next nearest is not
            // asked.
            return o->dispatchTap(event);
        }
    }
    return false;
}

namespace {

// The box an object's shown pictures cover, in content units.
void includeShown(const DisplayObject& o, Bounds& out) {
    if (!o.isSeenOrHitTestable()) {
        return;
    }
    if (o.kind() == ObjectKind::Group || o.kind() == ObjectKind::ScrollView) {
        for (const auto& child : static_cast<const Group&>(o).children()) {
            includeShown(*child, out);
        }
        return;
    }
    const Bounds b = o.localBounds();
    if (b.isEmpty) {
        return;
    }
    // All four corners are mapped, since under a rotation any of them can be an extreme of the
    // box.
    for (const Point corner :
         {Point{b.xMin, b.yMin}, Point{b.xMax, b.yMin}, Point{b.xMin, b.yMax}, Point{b.xMax, b.yMax}}) {
        out.include(o.localToContent(corner));
    }
}

}  // namespace

// Walks in stage order, a group before its children, and reports boxes without testing them
// against the point; near only prunes scroll views. Targets that show no picture have no box and
// are left out.
void Input::visitTapTargets(const std::optional<Point>& near,
                            const std::function<void(const DisplayObjectPtr&, const Bounds&)>& found) const {
    const std::function<void(const DisplayObjectPtr&, bool)> visit = [&](const DisplayObjectPtr& o,
                                                                         bool blocked) {
        if (!o->isSeenOrHitTestable() || isLeaving(*o)) {
            return;
        }
        if (o.get() == sceneLayer_.get()) {
            blocked = modal_ != nullptr;
        }
        if (o.get() == modal_.get()) {
            blocked = false;
        }
        if (!blocked && o->hasTapListeners()) {
            Bounds b;
            includeShown(*o, b);
            if (!b.isEmpty) {
                found(o, b);
            }
        }
        // What a scroll view shows outside the point's reach is not near it.
        if (o->kind() == ObjectKind::Group ||
            (o->kind() == ObjectKind::ScrollView && (!near || o->hitsSelf(*near)))) {
            for (const auto& child : static_cast<const Group&>(*o).children()) {
                visit(child, blocked);
            }
        }
    };
    if (stage_) {
        visit(stage_, false);
    }
}

std::vector<Input::TapTarget> Input::tapTargets() const {
    std::vector<TapTarget> out;
    visitTapTargets(std::nullopt, [&](const DisplayObjectPtr& o, const Bounds& b) { out.push_back({o, b}); });
    return out;
}

// Follows the order of dispatchTap without calling a listener, so the object returned may still
// decline the tap.
DisplayObjectPtr Input::tapTargetAt(Point content) const {
    for (const auto& o : objectsAt(content, false)) {
        if (canReceive(*o)) {
            return o;
        }
    }
    if (minTapSize_ <= 0) {
        return nullptr;
    }
    for (const auto& o : smallTargetsNear(content)) {
        if (canReceive(*o)) {
            return o;
        }
    }
    return nullptr;
}

// One short side is enough to qualify, and only that side is widened. With a minimum of 48, a 20 x
// 60 target centred on (100, 100) reaches 24 across and 30 up or down, so (120, 125) counts, at a
// distance of about 32.
std::vector<DisplayObjectPtr> Input::smallTargetsNear(Point p) const {
    std::vector<std::pair<double, DisplayObjectPtr>> found;
    visitTapTargets(p, [&](const DisplayObjectPtr& o, const Bounds& b) {
        const double w = b.xMax - b.xMin, h = b.yMax - b.yMin;
        const double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
        if ((w < minTapSize_ || h < minTapSize_) && std::abs(p.x - cx) <= std::max(w, minTapSize_) / 2 &&
            std::abs(p.y - cy) <= std::max(h, minTapSize_) / 2) {
            found.emplace_back(std::hypot(p.x - cx, p.y - cy), o);
        }
    });
    // Stable, so targets at equal distance stay in stage order.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DisplayObjectPtr> out;
    for (auto& [distance, o] : found) {
        out.push_back(std::move(o));
    }
    return out;
}

bool Input::dispatchWheel(const WheelEvent& event) {
    // Scroll views listen for touches (their drags), so the touch walk finds them, innermost first.
    for (const auto& o : objectsAt({event.x, event.y}, true)) {
        if (o->kind() != ObjectKind::ScrollView || !canReceive(*o)) {
            continue;
        }
        auto& view = static_cast<ScrollView&>(*o);
        const double before = view.scrollY();
        if (!view.isLocked) {
            view.scrollToY(before + event.dy);
        }
        // A view that did not move, being locked or at its end, leaves the turn to the next scroll
        // view in the list.
        if (view.scrollY() != before) {
            return true;
        }
    }
    if (modal_ != nullptr) {
        return false;  // as screen-wide touch listeners, the screen beneath a modal one hears nothing
    }
    return wheel_.dispatch([&](WheelListener& fn) { return fn(event); });
}

bool Input::dispatchKey(const KeyEvent& event) {
    const auto ask = [&](KeyListener& fn) { return fn(event); };
    if (event.phase == KeyPhase::Down) {
        if (const ListenerId screenTaker = screenKey_.dispatchFind(ask)) {
            // The top bit tells the lists apart: id 5 from the screen list is stored as 5 with bit
            // 63 set, and the release masks it back to 5.
            presses_.press(event.keyName, screenTaker | SCREEN_TAKER);
            return true;
        }
        const ListenerId taker = key_.dispatchFind(ask);
        // Recorded even when nobody took it (0), otherwise its release would look like one without
        // a press and be dropped.
        presses_.press(event.keyName, taker);
        return taker != 0;
    }
    const auto taker = presses_.release(event.keyName);
    if (!taker) {
        return true;
    }
    if (*taker != KeyPresses::nobody) {
        if (*taker & SCREEN_TAKER) {
            screenKey_.dispatchTo(*taker & ~SCREEN_TAKER, ask);
        } else {
            key_.dispatchTo(*taker, ask);
        }
        // Counts as handled whatever the taker answers, so the release never reaches a listener
        // that missed the press.
        return true;
    }
    return screenKey_.dispatch(ask) || key_.dispatch(ask);
}

void Input::dispatchSystem(const SystemEvent& event) {
    // Returning false each time lets the event reach the remaining listeners, as true would end
    // the round.
    system_.dispatch([&](SystemListener& fn) {
        fn(event);
        return false;
    });
}

void Input::dispatchNotification(const NotificationEvent& event) {
    notification_.dispatch([&](NotificationListener& fn) {
        fn(event);
        return false;
    });
}

}  // namespace veltis::engine
