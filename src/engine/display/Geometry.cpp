/*
 * Does the box and affine arithmetic behind placement, drawing and hit tests. An Affine takes a
 * point to (a x + c y + tx, b x + d y + ty).
 */
#include "engine/display/Geometry.h"

#include <numbers>

namespace veltis::engine {

void Bounds::include(Point p) {
    if (isEmpty) {
        xMin = xMax = p.x;
        yMin = yMax = p.y;
        isEmpty = false;
        return;
    }
    xMin = std::min(xMin, p.x);
    xMax = std::max(xMax, p.x);
    yMin = std::min(yMin, p.y);
    yMax = std::max(yMax, p.y);
}

void Bounds::include(const Bounds& other) {
    if (other.isEmpty) {
        return;
    }
    include(Point{other.xMin, other.yMin});
    include(Point{other.xMax, other.yMax});
}

Affine Affine::place(double x, double y, double rotationDegrees, double sx, double sy) {
    double cs = 1, sn = 0;
    if (rotationDegrees != 0) {
        const double rad = rotationDegrees * std::numbers::pi / 180.0;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    // Scales first, then rotates, then moves: at 90 degrees and scale 1 the direction (1, 0) turns
    // to (0, 1).
    return Affine{cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
}

// The product applies r first, then this, so a parent stands on the left of its child.
Affine Affine::operator*(const Affine& r) const {
    return Affine{a * r.a + c * r.b, b * r.a + d * r.b,        a * r.c + c * r.d,
                  b * r.c + d * r.d, a * r.tx + c * r.ty + tx, b * r.tx + d * r.ty + ty};
}

bool Affine::invert(Affine& out) const {
    const double det = a * d - b * c;
    // A scale of 0 gives det 0; out is then left untouched.
    if (det == 0 || !std::isfinite(det)) {
        return false;
    }
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    out = Affine{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    return true;
}

}  // namespace veltis::engine
