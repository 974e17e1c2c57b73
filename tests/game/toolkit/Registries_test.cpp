/*
 * Checks the two registries that let a page stop what it has started on the engine's shared timers
 * and transitions. Each passes the start call on to the engine and records the returned handle,
 * and cancelAll then works through those records only. They differ in what stays behind: the timer
 * list keeps its handles after cancelling, while the transition list is emptied. The tests move
 * the headless clock well past each due time, so that something wrongly left running would show.
 */
#include <gtest/gtest.h>

#include "engine/headless/Headless.h"
#include "game/toolkit/TimerManager.h"
#include "game/toolkit/TransitionManager.h"

using namespace veltis;
using namespace veltis::game;

namespace {

TEST(TimerManager, LeavingAPageCancelsItsLongTimer) {
    engine::Headless h;
    auto timers = TimerManager::create(h.engine().timers());
    bool fired = false;
    timers.performWithDelay(40000, [&] { fired = true; });
    h.advance(5000);
    timers.cancelAll();
    // The clock ends at 45000 ms, beyond the 40000 ms at which the timer would have fired.
    h.advance(40000);
    EXPECT_FALSE(fired);
}

TEST(TimerManager, KeepsEveryHandleInStartOrderAfterFiringAndCancelling) {
    engine::Headless h;
    auto timers = TimerManager::create(h.engine().timers());
    std::vector<int> order;
    const auto a = timers.performWithDelay(100, [&] { order.push_back(1); });
    const auto b = timers.performWithDelay(50, [&] { order.push_back(2); });
    const auto c = timers.performWithDelay(1000, [&] { order.push_back(3); });
    h.advance(200);
    timers.cancelAll();
    timers.cancelAll();  // twice, and on fired timers: harmless
    h.advance(2000);
    // The 50 ms timer fires before the 100 ms one, giving 2 then 1. The third was due at 1000 ms
    // but is cancelled at 200 ms, so it never adds its number.
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_EQ(timers.timerList, (std::vector<engine::TimerHandle>{a, b, c}));
}

TEST(TimerManager, TimersStartedAfterCancelAllStillFire) {
    engine::Headless h;
    auto timers = TimerManager::create(h.engine().timers());
    timers.performWithDelay(100, [] {});
    // Cancelling is not a lasting state: it touches the timers recorded so far, and the same
    // manager can go on starting new ones.
    timers.cancelAll();
    bool fired = false;
    timers.performWithDelay(100, [&] { fired = true; });
    h.advance(200);
    EXPECT_TRUE(fired);
}

TEST(TransitionManager, CancelAllStopsWithoutCompletionAndEmpties) {
    engine::Headless h;
    TransitionManager transitions(h.engine().transitions());
    auto box = h.engine().newRect(&h.engine().stage(), 0, 0, 10, 10);
    bool completed = false;
    engine::TransitionParams p;
    p.time = 1000;
    p.x = 100;
    p.onComplete = [&] { completed = true; };
    const auto handle = transitions.to(box, p);
    EXPECT_TRUE(handle);
    EXPECT_EQ(transitions.transitions, std::vector<engine::TransitionHandle>{handle});
    h.advance(500);
    // Halfway through the 1000 ms the box is somewhere between 0 and 100. Only the bounds are
    // checked, so the test does not depend on the easing curve.
    const double stoppedAt = box->x;
    EXPECT_GT(stoppedAt, 0);
    EXPECT_LT(stoppedAt, 100);
    transitions.cancelAll();
    EXPECT_TRUE(transitions.transitions.empty());
    h.advance(1000);
    EXPECT_FALSE(completed);
    // Cancelling neither jumps to the target nor returns to the start; the box stays where it was.
    EXPECT_DOUBLE_EQ(box->x, stoppedAt);
}

TEST(TransitionManager, CancelAllOnEmptyOrTwiceIsHarmless) {
    engine::Headless h;
    TransitionManager transitions(h.engine().transitions());
    transitions.cancelAll();
    auto box = h.engine().newRect(&h.engine().stage(), 0, 0, 10, 10);
    engine::TransitionParams p;
    p.time = 100;
    p.alpha = 0;
    bool completed = false;
    p.onComplete = [&] { completed = true; };
    transitions.to(box, p);
    h.advance(200);
    EXPECT_TRUE(completed);
    // The transition ended at 100 ms, so its recorded handle is already finished when it is
    // cancelled here.
    transitions.cancelAll();
    transitions.cancelAll();
    EXPECT_TRUE(transitions.transitions.empty());
    EXPECT_DOUBLE_EQ(box->alpha, 0);
}

TEST(TransitionManager, OnlyItsOwnTransitionsAreCancelled) {
    engine::Headless h;
    TransitionManager page(h.engine().transitions());
    auto box = h.engine().newRect(&h.engine().stage(), 0, 0, 10, 10);
    engine::TransitionParams mine;
    mine.time = 300;
    mine.x = 50;
    engine::TransitionParams other;
    other.time = 300;
    other.y = 80;
    page.to(box, mine);
    // Started directly on the engine and on the same box, so the page has no handle for it. It
    // reaches 80 after 300 ms, although the page cancels its own at 100 ms.
    h.engine().to(box, other);
    h.advance(100);
    page.cancelAll();
    h.advance(400);
    EXPECT_LT(box->x, 50);
    EXPECT_DOUBLE_EQ(box->y, 80);
}

}  // namespace
