/*
 * Checks that stopGame leaves by throwing a FatalError that carries its message unchanged.
 */
#include "core/FatalError.h"

#include <gtest/gtest.h>

TEST(FatalError, CarriesTheExactMessage) {
    try {
        veltis::stopGame("Grid Row should not be nil");
        FAIL() << "stopGame returned";
    } catch (const veltis::FatalError& e) {
        EXPECT_STREQ(e.what(), "Grid Row should not be nil");
    }
}
