/*
 * Checks easing curves, which map progress from 0 to 1 onto a fraction of the way to the target.
 * Shared end points are tested for the whole table, then known values, symmetry, and the
 * difference between curves that stay in range and those that overshoot. The curves are plain
 * functions without state, so they can be sampled in any order.
 */
#include "engine/anim/Easing.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace veltis::engine;

namespace {

struct Curve {
    const char* name;
    Easing f;
};

// Only curves listed here get the end point check, so a new one has to be added.
const Curve curves[] = {
    {"linear", easing::linear},       {"inQuad", easing::inQuad},   {"outQuad", easing::outQuad},
    {"inOutQuad", easing::inOutQuad}, {"inExpo", easing::inExpo},   {"outExpo", easing::outExpo},
    {"inOutExpo", easing::inOutExpo}, {"outBack", easing::outBack}, {"outElastic", easing::outElastic},
};

}  // namespace

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (const auto& c : curves) {
        // A bare 2^(10(t - 1)) is 1/1024 at t = 0, far outside this tolerance, so the expo curves
        // must hit their ends exactly.
        EXPECT_NEAR(c.f(0), 0, 1e-12) << c.name;
        EXPECT_DOUBLE_EQ(c.f(1), 1) << c.name;
    }
}

// The in-out curves run the in curve at double speed and half height: inExpo(0.5) = 2^-5 = 1/32,
// hence 1/64 at t = 0.25.
TEST(Easing, KnownValuesAtMidpoints) {
    struct Case {
        Easing f;
        double t, expected;
    } cases[] = {
        {easing::linear, 0.3, 0.3},
        {easing::inQuad, 0.5, 0.25},
        {easing::outQuad, 0.5, 0.75},
        {easing::inOutQuad, 0.25, 0.125},
        {easing::inOutQuad, 0.75, 0.875},
        {easing::inExpo, 0.5, 1.0 / 32},
        {easing::outExpo, 0.5, 1 - 1.0 / 32},
        {easing::inOutExpo, 0.25, 1.0 / 64},
        {easing::inOutExpo, 0.5, 0.5},
        {easing::outBack, 0.5, 1.0876975},
        // elastic crosses 1 where its sine is zero: t = p/4 = 0.075
        {easing::outElastic, 0.075, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.f(c.t), c.expected, 1e-6) << "t=" << c.t;
    }
}

TEST(Easing, InOutCurvesAreSymmetric) {
    for (Easing f : {easing::inOutQuad, easing::inOutExpo}) {
        for (double t = 0; t <= 1; t += 0.05) {
            EXPECT_NEAR(f(t) + f(1 - t), 1, 1e-12) << t;
        }
    }
}

TEST(Easing, QuadAndExpoNeverLeaveTheUnitRange) {
    for (Easing f : {easing::inQuad, easing::outQuad, easing::inOutQuad, easing::inExpo, easing::outExpo,
                     easing::inOutExpo}) {
        double previous = 0;
        for (int i = 0; i <= 1000; ++i) {
            const double v = f(i / 1000.0);
            // Starting from 0 and comparing with the last sample proves both the lower bound and
            // that the curve never falls back.
            EXPECT_GE(v, previous - 1e-12);
            EXPECT_LE(v, 1 + 1e-12);
            previous = v;
        }
    }
}

TEST(Easing, OutBackOvershootsByTenPercent) {
    double peak = 0, peakT = 0;
    for (int i = 0; i <= 100000; ++i) {
        const double t = i / 100000.0;
        if (easing::outBack(t) > peak) {
            peak = easing::outBack(t);
            peakT = t;
        }
    }
    EXPECT_NEAR(peak, 1.1, 1e-3);
    // At 0.5 the curve is already at about 1.088 and still has to climb to its peak.
    EXPECT_GT(peakT, 0.5);
    EXPECT_LT(peakT, 1.0);
}

TEST(Easing, OutElasticOvershootsThenSettles) {
    double peak = 0;
    for (int i = 0; i <= 1000; ++i) {
        peak = std::max(peak, easing::outElastic(i / 1000.0));
    }
    EXPECT_GT(peak, 1.3);  // the first swing goes well past the target
    EXPECT_NEAR(easing::outElastic(0.95), 1, 0.01);
}
