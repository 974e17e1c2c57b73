#pragma once
// A point in content units, x to the right and y downwards.

namespace veltis {

struct ScreenPosition {
    double x = 0;
    double y = 0;

    friend bool operator==(const ScreenPosition&, const ScreenPosition&) = default;
};

}  // namespace veltis
