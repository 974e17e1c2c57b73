#pragma once
// A vertically scrolling area: a window of width × height (placed by its anchor) onto its
// children, which are laid out with (0, 0) at the window's top-left corner. Dragging inside
// the window scrolls between 0 and scrollHeight − height; taps still reach the children.
// Only what lies inside the window is drawn or tapped.

#include <memory>

#include "engine/display/Group.h"

namespace veltis::engine {

class ScrollView : public Group {
  public:
    ScrollView(double x, double y, double width, double height);

    double scrollHeight = 0;  // height of the scrollable content
    bool isLocked = false;    // ignores drags when set

    double scrollY() const { return scrollY_; }
    // Clamped to the scrollable range.
    void scrollToY(double y);

    // Top-left of the window in the view's local units.
    Point windowOrigin() const { return {-anchorX * width, -anchorY * height}; }
    // Transform of the children: the window's origin moved up by the scroll.
    Affine contentOffset() const;

    Bounds localBounds() const override;
    bool hitsSelf(Point content) const override;

  private:
    double scrollY_ = 0;
    double dragStartScroll_ = 0;
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

}  // namespace veltis::engine
