/*
 * Moves a visible focus ring between registered buttons by key and presses the one it surrounds.
 * Each key works out afresh which buttons of the current screen show, sorts them into lines, then
 * steps focused_ and redraws the ring through place(). Entries hold buttons weakly, so a button
 * may be destroyed without being removed first; code that locks one must allow for null. A touch
 * hides the ring until the next key it handles, and refresh() keeps it on a valid button as the
 * display changes.
 */
#include "engine/input/FocusRing.h"

#include <algorithm>
#include <cmath>

namespace veltis::engine {

namespace {

// Climbs the parents, starting above the object, so the screen group does not count as inside
// itself.
bool isInside(const DisplayObject& object, const Group* screen) {
    for (const Group* g = object.parent(); g != nullptr; g = g->parent()) {
        if (g == screen) {
            return true;
        }
    }
    return false;
}

// Multiplies the alphas up to the root: 0.5 in a group of 0.5 gives 0.25, and one ancestor at 0
// gives 0.
double shownAlpha(const DisplayObject& object) {
    double alpha = object.alpha;
    for (const Group* g = object.parent(); g != nullptr; g = g->parent()) {
        alpha *= g->alpha;
    }
    return alpha;
}

Point centreOf(const Bounds& b) {
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

}  // namespace

FocusRing::FocusRing(ContentSize content, std::function<GroupPtr()> activeView)
    : content_(content), activeView_(std::move(activeView)), view_(std::make_shared<Group>()) {
    view_->name = "focusRing";
    view_->isVisible = false;
    for (auto& side : sides_) {
        side = std::make_shared<Rect>(0, 0, 0, 0);
        // Anchors of 0 let place() set x and y straight from a side's xMin and yMin.
        side->anchorX = 0;
        side->anchorY = 0;
        side->fill = RING_COLOR;
        view_->insert(side);
    }
}

void FocusRing::add(const DisplayObjectPtr& button, FocusOptions options) {
    // Adding a button again replaces its entry and moves it to the end. Entries of destroyed
    // buttons are cleared on the same pass.
    std::erase_if(entries_, [&](const Entry& e) {
        const auto live = e.button.lock();
        return !live || live == button;
    });
    entries_.push_back({button, std::move(options)});
}

void FocusRing::remove(const DisplayObject& button) {
    std::erase_if(entries_, [&](const Entry& e) {
        const auto live = e.button.lock();
        return !live || live.get() == &button;
    });
}

const FocusRing::Entry* FocusRing::entryOf(const DisplayObject* button) const {
    // The button must not be null: a destroyed button's entry locks to null and would match it.
    for (const auto& e : entries_) {
        if (e.button.lock().get() == button) {
            return &e;
        }
    }
    return nullptr;
}

bool FocusRing::isCandidate(const Entry& entry, const Group* screen) const {
    const auto button = entry.button.lock();
    if (!button || screen == nullptr || !button->isShown() || !isInside(*button, screen)) {
        return false;
    }
    // A preferred button stays a candidate even when fully transparent.
    if (!entry.options.isPreferred && shownAlpha(*button) <= 0) {
        return false;
    }
    const Bounds b = button->contentBounds();
    // Off the screen: a page of a list scrolled aside.
    return !b.isEmpty && b.xMax > 0 && b.yMax > 0 && b.xMin < content_.width && b.yMin < content_.height;
}

GroupPtr FocusRing::screen() const {
    // The top view counts only while it is still in the display tree; after that the active view
    // takes over without anyone resetting topView_.
    if (auto top = topView_.lock(); top && !top->isRemoved() && top->parent() != nullptr) {
        return top;
    }
    return activeView_ ? activeView_() : nullptr;
}

std::vector<FocusRing::Line> FocusRing::lines() const {
    const GroupPtr screen = this->screen();
    std::vector<Placed> placed;
    for (const auto& e : entries_) {
        if (isCandidate(e, screen.get())) {
            auto button = e.button.lock();
            const Bounds b = button->contentBounds();
            placed.push_back({std::move(button), centreOf(b), b.height()});
        }
    }
    // Stable, so buttons with equal centres stay in the order they were added.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.centre.y < b.centre.y; });
    // Lines: buttons whose centres lie within half a button's height of the line's first one.
    std::vector<Line> out;
    std::size_t start = 0;
    while (start < placed.size()) {
        std::size_t end = start + 1;
        // The smaller of the two heights sets the limit, with a floor of 1. With heights of 40 and
        // centres at 100, 118 and 125, the limit is 20: 118 joins the line, while 125 starts a new
        // one although it is only 7 below its neighbour.
        while (end < placed.size() &&
               placed[end].centre.y - placed[start].centre.y <=
                   std::max(1.0, std::min(placed[start].height, placed[end].height) / 2)) {
            ++end;
        }
        std::stable_sort(placed.begin() + static_cast<std::ptrdiff_t>(start),
                         placed.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const Placed& a, const Placed& b) { return a.centre.x < b.centre.x; });
        out.emplace_back(placed.begin() + static_cast<std::ptrdiff_t>(start),
                         placed.begin() + static_cast<std::ptrdiff_t>(end));
        start = end;
    }
    return out;
}

std::vector<DisplayObjectPtr> FocusRing::inReadingOrder(const std::vector<Line>& lines) {
    std::vector<DisplayObjectPtr> out;
    for (const auto& line : lines) {
        for (const auto& p : line) {
            out.push_back(p.button);
        }
    }
    return out;
}

std::vector<DisplayObjectPtr> FocusRing::candidates() const {
    return inReadingOrder(lines());
}

DisplayObjectPtr FocusRing::preferredOf(const std::vector<DisplayObjectPtr>& list) const {
    // Callers pass reading order, so of several preferred buttons the topmost, then leftmost,
    // wins.
    for (const auto& button : list) {
        const Entry* e = entryOf(button.get());
        if (e != nullptr && e->options.isPreferred) {
            return button;
        }
    }
    return nullptr;
}

DisplayObjectPtr FocusRing::firstOf(const std::vector<DisplayObjectPtr>& list) const {
    if (auto main = preferredOf(list)) {
        return main;
    }
    return list.empty() ? nullptr : list.front();
}

DisplayObjectPtr FocusRing::focused() const {
    return isShown() ? focused_.lock() : nullptr;
}

void FocusRing::step(const std::vector<DisplayObjectPtr>& list, int delta) {
    const auto current = focused_.lock();
    const auto at = std::find(list.begin(), list.end(), current);
    // With no valid place to step from, delta is ignored and the ring starts at the first choice.
    // An empty list ends here too, so n below is at least 1.
    if (!isShown() || at == list.end()) {
        focused_ = firstOf(list);
        return;
    }
    const auto n = static_cast<std::ptrdiff_t>(list.size());
    // Adding n keeps the sum from going negative: from index 0 of 5, a delta of -1 gives 0 - 1 + 5
    // = 4, the last button.
    const std::ptrdiff_t next = ((at - list.begin()) + delta % n + n) % n;
    focused_ = list[static_cast<std::size_t>(next)];
}

void FocusRing::stepLine(const std::vector<Line>& all, int delta) {
    const auto current = focused_.lock();
    std::size_t row = 0, column = 0;
    bool isFound = false;
    for (std::size_t r = 0; r < all.size() && !isFound; ++r) {
        for (std::size_t c = 0; c < all[r].size(); ++c) {
            if (all[r][c].button == current) {
                row = r;
                column = c;
                isFound = true;
                break;
            }
        }
    }
    if (!isFound || all.size() < 2) {
        // One line: Up and Down go along it, as Left and Right do.
        step(inReadingOrder(all), delta);
        return;
    }
    const auto n = static_cast<std::ptrdiff_t>(all.size());
    const Line& next = all[static_cast<std::size_t>((static_cast<std::ptrdiff_t>(row) + delta % n + n) % n)];
    // The button of the next line nearest in x: down a grid's column; a shorter line's nearest.
    const double x = all[row][column].centre.x;
    // lines() makes no empty line, so there is a nearest button. On a tie the left one wins: from
    // x 100, centres at 60 and 140 choose 60.
    const auto nearest = std::min_element(next.begin(), next.end(), [x](const Placed& a, const Placed& b) {
        return std::abs(a.centre.x - x) < std::abs(b.centre.x - x);
    });
    focused_ = nearest->button;
}

// A registered action comes first, then a tap on the tap target, then a tap on the button itself,
// which also stands in when the target has been destroyed.
void FocusRing::activate(double nowMs) {
    const auto button = focused_.lock();
    if (!button) {
        return;
    }
    const Entry* e = entryOf(button.get());
    if (e != nullptr && e->options.action) {
        // A copy: the action may unregister the button.
        const auto action = e->options.action;
        action();
        return;
    }
    DisplayObjectPtr target = button;
    if (e != nullptr) {
        if (auto other = e->options.tapTarget.lock()) {
            target = std::move(other);
        }
    }
    const Point c = centreOf(target->contentBounds());
    target->dispatchTap(TapEvent{c.x, c.y, nowMs, 1, nullptr});
}

bool FocusRing::handleKey(const KeyEvent& event, double nowMs) {
    const std::string& name = event.keyName;
    if (event.phase == KeyPhase::Up) {
        // A release is taken only if its press was, so whoever got the press also gets the
        // release.
        return usedKeys_.erase(name) != 0;
    }
    const bool isMove = name == keys::TAB || name == keys::UP || name == keys::DOWN || name == keys::LEFT ||
                        name == keys::RIGHT;
    const bool isPress = name == keys::ENTER || name == keys::SPACE;
    if (!isMove && !isPress) {
        return false;
    }
    isActive_ = true;
    // Worked out once per key: the buttons the ring moves along are the ones that showed.
    const auto all = lines();
    const auto list = inReadingOrder(all);
    // Returning before usedKeys_ is touched leaves both the press and its release to others.
    if (list.empty()) {
        view_->isVisible = false;
        return false;
    }
    bool wasShown = isShown() && focused_.lock() != nullptr;
    if (!wasShown) {
        // Where the screen prefers a button the ring's place is known: the key acts at once
        // from there instead of only showing the ring.
        const auto main = preferredOf(list);
        focused_ = main ? main : firstOf(list);
        wasShown = main != nullptr;
        // Shows the ring before any step, since step() starts over from the first choice while
        // isShown() is false.
        place();
    }
    if (wasShown && (name == keys::UP || name == keys::DOWN)) {
        stepLine(all, name == keys::UP ? -1 : 1);
    } else if (wasShown && isMove) {
        const bool isBack = name == keys::LEFT || (name == keys::TAB && event.isShift);
        step(list, isBack ? -1 : 1);
    }
    // Noted before activate(), so the release is still taken if the action changes the screen.
    usedKeys_.insert(name);
    place();
    if (wasShown && isPress) {
        activate(nowMs);
        // The action may have removed, moved or covered buttons, so the ring is checked against
        // what shows now.
        refresh();
    }
    return true;
}

void FocusRing::onTouch() {
    isActive_ = false;
    view_->isVisible = false;
}

void FocusRing::refresh() {
    if (!isActive_) {
        return;
    }
    const auto list = candidates();
    // A focused button that still qualifies keeps the ring, which follows it if it moved. With no
    // candidates focused_ becomes null and place() hides the ring.
    if (std::find(list.begin(), list.end(), focused_.lock()) == list.end()) {
        focused_ = firstOf(list);
    }
    place();
}

void FocusRing::place() {
    const auto button = focused_.lock();
    if (!button) {
        view_->isVisible = false;
        return;
    }
    const Bounds b = button->contentBounds();
    // The ring lies wholly outside the button. With a margin of 2 and a width of 3, a button from
    // x 100 to 150 gets a ring from 95 to 155, so w is 50 + 2 * 5 = 60.
    const double x = b.xMin - RING_MARGIN - RING_WIDTH;
    const double y = b.yMin - RING_MARGIN - RING_WIDTH;
    const double w = b.width() + 2 * (RING_MARGIN + RING_WIDTH);
    const double h = b.height() + 2 * (RING_MARGIN + RING_WIDTH);
    // Top, bottom, left, right; each runs the full length, so they overlap at the corners and
    // leave no gaps.
    const Bounds sides[4] = {{x, y, x + w, y + RING_WIDTH, false},
                             {x, y + h - RING_WIDTH, x + w, y + h, false},
                             {x, y, x + RING_WIDTH, y + h, false},
                             {x + w - RING_WIDTH, y, x + w, y + h, false}};
    for (int i = 0; i < 4; ++i) {
        Rect& r = *sides_[i];
        r.x = sides[i].xMin;
        r.y = sides[i].yMin;
        r.width = sides[i].width();
        r.height = sides[i].height();
    }
    view_->isVisible = true;
}

}  // namespace veltis::engine
