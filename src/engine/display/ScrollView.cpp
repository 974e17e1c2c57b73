/*
 * Turns vertical drags into a clamped scroll offset, which contentOffset then applies to the
 * children. The view's own box stays the window, however far its content reaches.
 */
#include "engine/display/ScrollView.h"

#include <algorithm>

namespace veltis::engine {

ScrollView::ScrollView(double x0, double y0, double w, double h) : Group(ObjectKind::ScrollView) {
    x = x0;
    y = y0;
    width = w;
    height = h;
    // Dragging scrolls; the listener belongs to the view itself, so `this` outlives it.
    addTouchListener([this](const TouchEvent& e) {
        if (isLocked) {
            return false;
        }
        switch (e.phase) {
            case TouchPhase::Began:
                dragStartScroll_ = scrollY_;
                return true;
            case TouchPhase::Moved:
            case TouchPhase::Ended:
                // Measured from the start of the drag, not the last move: starting at scroll 50, a
                // finger going from 300 to 260 gives 90.
                scrollToY(dragStartScroll_ - (e.y - e.yStart));
                return true;
            case TouchPhase::Cancelled:
                return true;
        }
        return true;
    });
}

void ScrollView::scrollToY(double y0) {
    // Content shorter than the window gives 0, which also keeps the clamp's limits in order.
    const double maxScroll = std::max(0.0, scrollHeight - height);
    scrollY_ = std::clamp(y0, 0.0, maxScroll);
}

Affine ScrollView::contentOffset() const {
    const Point o = windowOrigin();
    return Affine{1, 0, 0, 1, o.x, o.y - scrollY_};
}

Bounds ScrollView::localBounds() const {
    Bounds b;
    const Point o = windowOrigin();
    b.include(o);
    b.include(Point{o.x + width, o.y + height});
    return b;
}

// Group never hits itself; going back to the base test lets the view be hit.
bool ScrollView::hitsSelf(Point content) const {
    return DisplayObject::hitsSelf(content);
}

}  // namespace veltis::engine
