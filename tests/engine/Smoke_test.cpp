/*
 * Checks that advancing by zero runs one frame with the clock at zero.
 */
#include <gtest/gtest.h>

#include "engine/headless/Headless.h"

using namespace veltis::engine;

TEST(Headless, StartsAtTimeZero) {
    Headless h;
    h.advance(0);
    EXPECT_EQ(h.engine().frameCount(), 1u);
    EXPECT_EQ(h.engine().systemTimeMs(), 0);
}
