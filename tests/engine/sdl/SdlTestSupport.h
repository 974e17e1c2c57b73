#pragma once
// Shared by the SDL backend tests: SDL's dummy drivers (no display, no sound card), the test
// resource folder, and a colour comparison with a little room for blending and rounding.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include "engine/sdl/SdlCanvas.h"

namespace veltis::engine::sdl {

inline void useDummyDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

inline ::testing::AssertionResult isNear(Rgba actual, Rgba expected, int tolerance = 3) {
    const auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " is not near " << expected;
}

}  // namespace veltis::engine::sdl
