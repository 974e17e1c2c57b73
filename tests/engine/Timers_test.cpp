/*
 * Drives Timers by hand with explicit step times, so no real time passes. An action runs inside
 * the first step at or after its due time. The tests fix the order of timers that are due
 * together, the repeat counts, and what happens when an action starts or cancels timers while a
 * step is running.
 */
#include "engine/anim/Timers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace veltis::engine;

namespace {

// Steps at the loop's frame times up to and including endMs.
void runFrames(Timers& timers, double fromMs, double endMs) {
    for (int n = 0;; ++n) {
        // Computed from the frame number rather than summed up, so rounding does not build up:
        // frame 30 is exactly 1000 ms and still counts for an endMs of 1000.
        const double t = n * 1000.0 / 30;
        if (t > endMs) {
            break;
        }
        if (t >= fromMs) {
            timers.step(t);
        }
    }
}

}  // namespace

TEST(Timers, OneShotFiresOnTheFirstFrameAtOrAfterItsDelay) {
    Timers timers;
    std::vector<double> fired;
    double now = 0;
    timers.performWithDelay(500, [&] { fired.push_back(now); });
    for (int n = 1; n <= 30; ++n) {
        now = n * 1000.0 / 30;
        timers.step(now);
    }
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_DOUBLE_EQ(fired[0], 500);  // frame 15

    Timers late;
    int count = 0;
    late.performWithDelay(510, [&] { ++count; });
    late.step(500);
    EXPECT_EQ(count, 0);
    // Frame 15 at 500 ms is 10 ms too early; frame 16 at about 533.3 ms is the first one past 510.
    late.step(1000.0 * 16 / 30);
    EXPECT_EQ(count, 1);
}

TEST(Timers, IterationsCountAndForever) {
    struct Case {
        int iterations;
        // The period ends on each third frame, 100 ms to 1000 ms, which makes ten fires. Both 0
        // and -1 repeat without end.
        int expected;  // fires in 1000 ms with a 100 ms period
    } cases[] = {{1, 1}, {3, 3}, {0, 10}, {-1, 10}};
    for (const auto& c : cases) {
        Timers timers;
        int count = 0;
        timers.performWithDelay(
            100, [&] { ++count; }, c.iterations);
        runFrames(timers, 0, 1000);
        EXPECT_EQ(count, c.expected) << "iterations " << c.iterations;
    }
}

TEST(Timers, CancelBeforeFiringAndAfterIsHarmless) {
    Timers timers;
    int count = 0;
    const auto a = timers.performWithDelay(100, [&] { ++count; });
    const auto b = timers.performWithDelay(50, [&] { ++count; });
    EXPECT_TRUE(timers.cancel(a));
    // Past both delays, so the single count comes from b alone.
    timers.step(200);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(timers.cancel(b));  // already fired
    EXPECT_FALSE(timers.cancel(a));  // already cancelled
    EXPECT_FALSE(timers.cancel(TimerHandle{}));
}

TEST(Timers, RepeatingTimerCanCancelItselfFromItsAction) {
    Timers timers;
    int count = 0;
    TimerHandle h;
    // The action captures h by reference, because the handle is assigned only after this call
    // returns. That works since no action runs before a step.
    h = timers.performWithDelay(
        100,
        [&] {
            if (++count == 2) {
                timers.cancel(h);
            }
        },
        0);
    runFrames(timers, 0, 1000);
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(timers.isPending(h));
}

TEST(Timers, ATimerStartedByAnActionWaitsForALaterFrame) {
    Timers timers;
    std::vector<std::string> log;
    timers.performWithDelay(100, [&] {
        log.push_back("outer");
        // Due at once with a delay of 0, yet it must not join the step that is running.
        timers.performWithDelay(0, [&] { log.push_back("inner"); });
    });
    timers.step(100);
    EXPECT_EQ(log, std::vector<std::string>{"outer"});
    timers.step(133);
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
}

TEST(Timers, DueTogetherFireEarliestFirstThenInStartOrder) {
    Timers timers;
    std::vector<std::string> log;
    timers.performWithDelay(30, [&] { log.push_back("b"); });
    // Started second but due first; b and c share 30 ms and keep their start order.
    timers.performWithDelay(20, [&] { log.push_back("a"); });
    timers.performWithDelay(30, [&] { log.push_back("c"); });
    timers.step(40);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(Timers, AnActionCancellingALaterDueTimerOfTheSameFrameStopsIt) {
    Timers timers;
    int fired = 0;
    TimerHandle second;
    // The handle is still empty here and is filled by the next line; the reference lets the action
    // see the final value.
    timers.performWithDelay(10, [&] { timers.cancel(second); });
    second = timers.performWithDelay(20, [&] { ++fired; });
    timers.step(50);
    EXPECT_EQ(fired, 0);
}
