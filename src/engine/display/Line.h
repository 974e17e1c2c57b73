#pragma once
// A polyline through points given relative to the line's position, drawn in the stroke
// colour at strokeWidth (1 by default). Lines take no taps.

#include <memory>
#include <vector>

#include "engine/display/DisplayObject.h"

namespace veltis::engine {

class Line : public DisplayObject {
  public:
    // Placed at (x1, y1); its first point is (0, 0).
    Line(double x1, double y1, double x2, double y2);

    void append(double xContent, double yContent);
    const std::vector<Point>& points() const { return points_; }

    Bounds localBounds() const override;
    bool hitsSelf(Point) const override { return false; }

  private:
    std::vector<Point> points_;
};

using LinePtr = std::shared_ptr<Line>;

}  // namespace veltis::engine
