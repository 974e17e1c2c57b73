#pragma once
// Small value types shared by the display tree and the drawing code: colours, points,
// boxes and the 2D affine transform that places an object in content units.

#include <algorithm>
#include <cmath>

namespace veltis::engine {

// A colour as three reals in 0..1, the way screens give fill, stroke and text colours.
struct Color {
    double r = 1, g = 1, b = 1;
    bool operator==(const Color&) const = default;
};

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// An axis-aligned box in content units; empty when it holds no point.
struct Bounds {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool isEmpty = true;

    void include(Point p);
    void include(const Bounds& other);
    double width() const { return isEmpty ? 0 : xMax - xMin; }
    double height() const { return isEmpty ? 0 : yMax - yMin; }
    bool contains(Point p) const {
        return !isEmpty && p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax;
    }
    bool operator==(const Bounds&) const = default;
};

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // translate(x, y) * rotate(degrees, clockwise with y down) * scale(sx, sy)
    static Affine place(double x, double y, double rotationDegrees, double sx, double sy);
    Affine operator*(const Affine& rhs) const;
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // False when the transform is singular (a zero scale): no point maps back.
    bool invert(Affine& out) const;
    bool operator==(const Affine&) const = default;
};

}  // namespace veltis::engine
