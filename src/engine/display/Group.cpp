/*
 * Keeps a group's list of children in step with each child's parent pointer and detached flag.
 * Both insert overloads go through adopt, which unhooks the child from its old group before it
 * enters the new list; removal and destruction reset the two fields. The order of the list is the
 * drawing order, so moving an entry changes what covers what.
 */
#include "engine/display/Group.h"

#include <algorithm>
#include <limits>

namespace veltis::engine {

Group::~Group() {
    // Children held elsewhere must not point at a group that is gone.
    for (auto& c : children_) {
        c->parent_ = nullptr;
        c->isDetached_ = true;
    }
}

// Does half of an insertion: the child still has to be put into children_ by the caller. It must
// not be null. The reference is to insert's own copy, so erasing the old group's pointer cannot
// destroy the object.
void Group::adopt(const DisplayObjectPtr& child) {
    if (child->parent_ != nullptr) {
        Group* old = child->parent_;
        auto& v = old->children_;
        v.erase(std::remove(v.begin(), v.end(), child), v.end());
    }
    child->parent_ = this;
    child->isDetached_ = false;
}

void Group::insert(DisplayObjectPtr child) {
    insert(std::numeric_limits<std::size_t>::max(), std::move(child));
}

void Group::insert(std::size_t index, DisplayObjectPtr child) {
    if (!child) {
        return;
    }
    for (const DisplayObject* up = this; up != nullptr; up = up->parent_) {
        if (up == child.get()) {
            return;  // a group inside itself would never finish drawing
        }
    }
    adopt(child);
    // Clamped after adopt, which shortens this very list when the child was already here. With A,
    // B, C, inserting A at 3 leaves B, C, clamps 3 to 2 and gives B, C, A.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
}

bool Group::remove(DisplayObject& child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const DisplayObjectPtr& c) { return c.get() == &child; });
    if (it == children_.end()) {
        return false;
    }
    DisplayObjectPtr keep = *it;  // the caller may hold the last other reference
    children_.erase(it);
    keep->parent_ = nullptr;
    keep->isDetached_ = true;
    return true;
}

void Group::removeAll() {
    // Moved out first, so the group is already empty when children without another owner are
    // destroyed at the end of the function.
    auto old = std::move(children_);
    children_.clear();
    for (auto& c : old) {
        c->parent_ = nullptr;
        c->isDetached_ = true;
    }
}

void Group::toFront(DisplayObject& child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const DisplayObjectPtr& c) { return c.get() == &child; });
    if (it == children_.end()) {
        return;
    }
    DisplayObjectPtr keep = *it;
    children_.erase(it);
    children_.push_back(std::move(keep));
}

Bounds Group::localBounds() const {
    Bounds b;
    for (const auto& c : children_) {
        const Bounds cb = c->localBounds();
        if (cb.isEmpty) {
            continue;
        }
        const Affine t = c->localTransform();
        // A rotated box can have its extremes at any corner. A 10 × 10 box turned 45 degrees spans
        // about 14.14 each way, but two opposite corners alone would give a flat box.
        b.include(t.apply({cb.xMin, cb.yMin}));
        b.include(t.apply({cb.xMax, cb.yMin}));
        b.include(t.apply({cb.xMin, cb.yMax}));
        b.include(t.apply({cb.xMax, cb.yMax}));
    }
    if (clip && !b.isEmpty) {
        b.xMin = std::max(b.xMin, clip->xMin);
        b.yMin = std::max(b.yMin, clip->yMin);
        b.xMax = std::min(b.xMax, clip->xMax);
        b.yMax = std::min(b.yMax, clip->yMax);
        // No overlap leaves the edges crossed: content 0 to 50 cut to a clip of 60 to 100 gives
        // xMin 60 and xMax 50.
        if (clip->isEmpty || b.xMin > b.xMax || b.yMin > b.yMax) {
            return Bounds{};
        }
    }
    return b;
}

}  // namespace veltis::engine
