/*
 * Builds a polyline whose points are kept relative to its position, so moving the line moves them
 * all.
 */
#include "engine/display/Line.h"

namespace veltis::engine {

Line::Line(double x1, double y1, double x2, double y2) : DisplayObject(ObjectKind::Line) {
    x = x1;
    y = y1;
    strokeWidth = 1;
    points_.push_back({0, 0});
    // From (10, 20) to (30, 50) this stores (20, 30).
    points_.push_back({x2 - x1, y2 - y1});
}

void Line::append(double xContent, double yContent) {
    points_.push_back({xContent - x, yContent - y});
}

Bounds Line::localBounds() const {
    Bounds b;
    for (const Point& p : points_) {
        b.include(p);
    }
    return b;
}

}  // namespace veltis::engine
