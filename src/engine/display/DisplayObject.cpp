/*
 * Works out where an object lies on the content area, whether it is shown, and passes input to its
 * listeners. Visibility and transforms come from walking the parent_ chain at the time of the
 * call, so a change to an ancestor counts at once. Hit tests go the opposite way to drawing: the
 * content point passes through the inverse transform and is compared with the local box.
 */
#include "engine/display/DisplayObject.h"

#include "engine/display/Group.h"
#include "engine/display/ScrollView.h"

namespace veltis::engine {

DisplayObject::~DisplayObject() = default;

bool DisplayObject::isRemoved() const {
    for (const DisplayObject* o = this; o != nullptr; o = o->parent_) {
        if (o->isDetached_) {
            return true;
        }
    }
    return false;
}

bool DisplayObject::isShown() const {
    for (const DisplayObject* o = this; o != nullptr; o = o->parent_) {
        if (o->isDetached_ || !o->isVisible) {
            return false;
        }
    }
    return true;
}

void DisplayObject::removeSelf() {
    if (parent_ != nullptr) {
        parent_->remove(*this);
    } else {
        // With no parent to do the detaching, the object marks itself so that isRemoved turns
        // true.
        isDetached_ = true;
    }
}

void DisplayObject::toFront() {
    if (parent_ != nullptr) {
        parent_->toFront(*this);
    }
}

Bounds DisplayObject::localBounds() const {
    Bounds b;
    // Anchor 0.5 and width 100 give -50 to 50, so the anchor point is local (0, 0), the pivot of
    // scale and rotation.
    const double left = -anchorX * width, top = -anchorY * height;
    b.include(Point{left, top});
    b.include(Point{left + width, top + height});
    return b;
}

Affine DisplayObject::localTransform() const {
    return Affine::place(x, y, rotation, xScale, yScale);
}

Affine DisplayObject::contentTransform() const {
    Affine t = localTransform();
    for (const Group* p = parent_; p != nullptr; p = p->parent_) {
        if (p->kind() == ObjectKind::ScrollView) {
            // The scroll offset moves the children only, so it applies before the view's own
            // transform. buildDrawList composes in the same order; if the two differed, taps would
            // miss what is drawn.
            t = static_cast<const ScrollView*>(p)->contentOffset() * t;
        }
        t = p->localTransform() * t;
    }
    return t;
}

Bounds DisplayObject::contentBounds() const {
    const Bounds local = localBounds();
    Bounds out;
    if (local.isEmpty) {
        return out;
    }
    // A group's local box is already in its own units; other objects map their corners.
    const Affine t = contentTransform();
    // All four corners are needed, since rotation can make any of them the extreme.
    out.include(t.apply({local.xMin, local.yMin}));
    out.include(t.apply({local.xMax, local.yMin}));
    out.include(t.apply({local.xMin, local.yMax}));
    out.include(t.apply({local.xMax, local.yMax}));
    return out;
}

std::optional<Point> DisplayObject::contentToLocal(Point p) const {
    Affine inverse;
    // Fails when, for instance, a group above has scale 0; hitsSelf then reports no hit.
    if (!contentTransform().invert(inverse)) {
        return std::nullopt;
    }
    return inverse.apply(p);
}

ListenerId DisplayObject::addTapListener(TapListener listener) {
    return tapListeners_.add(std::move(listener));
}
bool DisplayObject::removeTapListener(ListenerId id) {
    return tapListeners_.remove(id);
}
ListenerId DisplayObject::addTouchListener(ObjectTouchListener listener) {
    return touchListeners_.add(std::move(listener));
}
bool DisplayObject::removeTouchListener(ListenerId id) {
    return touchListeners_.remove(id);
}

bool DisplayObject::dispatchTap(const TapEvent& event) {
    TapEvent e = event;
    e.target = this;
    return tapListeners_.dispatch([&](TapListener& fn) { return fn(e); });
}

bool DisplayObject::dispatchTouch(const TouchEvent& event) {
    return touchListeners_.dispatch([&](ObjectTouchListener& fn) { return fn(event); });
}

bool DisplayObject::hitsSelf(Point content) const {
    const auto local = contentToLocal(content);
    return local && localBounds().contains(*local);
}

}  // namespace veltis::engine
