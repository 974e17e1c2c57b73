/*
 * Taps a rectangle on a headless engine to pin down how a guarded tap listener behaves. A tap runs
 * the handler only while the object's guard is open, and the guard closes before the handler is
 * entered. It opens again by itself when the third argument is true, otherwise through
 * unlockManually or a fresh applySecuredListener. Guards belong to objects, not to listeners, so
 * two listeners on one object share a state. The last tests cover getTouchableArea, which builds a
 * larger rectangle around an icon and needs no engine.
 */
#include "game/toolkit/EventListenerUtils.h"

#include <gtest/gtest.h>

#include "core/FatalError.h"
#include "engine/headless/Headless.h"

using namespace veltis;
using namespace veltis::game;

namespace {

// Member order matters: button is created through h, so h has to be constructed first, and it is
// destroyed last, after the guards and the rectangle.
struct Button {
    engine::Headless h;
    EventListenerUtils guards;
    engine::RectPtr button = h.engine().newRect(&h.engine().stage(), 160, 240, 60, 40);
    int taps = 0;

    // The tap itself must report true even when a closed guard keeps the handler from running. A
    // failed assertion leaves only this helper, so the calling test goes on to its own
    // expectations.
    void tapTimes(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(h.tap(*button));
            h.advanceFrames(1);
        }
    }
};

TEST(EventListenerUtils, HandlerThatNeverReopensIgnoresEveryLaterTap) {
    Button b;
    b.guards.applySecuredListener(b.button, "tap", false, [&] { ++b.taps; });
    EXPECT_EQ(b.guards.securedListenerStatus(*b.button), EventListenerUtils::GUARD_OPEN);
    b.tapTimes(4);
    EXPECT_EQ(b.taps, 1);
    EXPECT_EQ(b.guards.securedListenerStatus(*b.button), EventListenerUtils::GUARD_CLOSED);
}

TEST(EventListenerUtils, HandlerThatUnlocksAcceptsTheNextTap) {
    Button b;
    b.guards.applySecuredListener(b.button, "tap", false, [&] {
        // Unlocking inside the handler works only because the guard was closed beforehand. If it
        // were closed after the handler returned, this unlock would be undone and three taps would
        // count 1.
        b.guards.unlockManually(*b.button);
        ++b.taps;
    });
    b.tapTimes(3);
    EXPECT_EQ(b.taps, 3);
}

TEST(EventListenerUtils, AutoReopenAcceptsTheNextTap) {
    Button b;
    b.guards.applySecuredListener(b.button, "tap", true, [&] { ++b.taps; });
    b.tapTimes(3);
    EXPECT_EQ(b.taps, 3);
    EXPECT_EQ(b.guards.securedListenerStatus(*b.button), EventListenerUtils::GUARD_OPEN);
}

TEST(EventListenerUtils, GuardClosedWhileTheHandlerRuns) {
    Button b;
    // Starts empty so that a handler that never ran fails the comparison. The status has to be
    // read inside the handler, since automatic reopening has already hidden the closed state once
    // the tap is over.
    std::optional<int> seen;
    b.guards.applySecuredListener(b.button, "tap", true,
                                  [&] { seen = b.guards.securedListenerStatus(*b.button); });
    b.tapTimes(1);
    EXPECT_EQ(seen, EventListenerUtils::GUARD_CLOSED);
}

TEST(EventListenerUtils, ClosedGuardReopenedFromOutsideAcceptsAgain) {
    Button b;
    b.guards.applySecuredListener(b.button, "tap", false, [&] { ++b.taps; });
    b.tapTimes(2);
    b.guards.unlockManually(*b.button);
    b.tapTimes(2);
    // Of the two taps before the unlock one counts, and of the two after it one more: 1 + 1 = 2.
    EXPECT_EQ(b.taps, 2);
}

TEST(EventListenerUtils, ApplyingAgainOpensTheGuard) {
    Button b;
    int second = 0;
    b.guards.applySecuredListener(b.button, "tap", false, [&] { ++b.taps; });
    b.tapTimes(1);
    b.guards.applySecuredListener(b.button, "tap", false, [&] { ++second; });
    // The second apply reopened the guard, so the first listener runs again and closes it. The
    // second listener then finds it closed, which is why second stays 0.
    b.tapTimes(1);
    // One guard per object: the first listener ran too, and both closed it again.
    EXPECT_EQ(b.taps, 2);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(b.guards.securedListenerStatus(*b.button), EventListenerUtils::GUARD_CLOSED);
}

TEST(EventListenerUtils, TapIsNotMarkedHandled) {
    Button b;
    auto beneath = b.h.engine().newRect(nullptr, 160, 240, 200, 200);
    // Index 0 puts the 200 by 200 rectangle behind the button with the same centre, so one tap
    // hits both. It would get nothing if the guarded listener reported the tap as handled.
    b.h.engine().stage().insert(0, beneath);
    int beneathTaps = 0;
    beneath->addTapListener([&](const engine::TapEvent&) {
        ++beneathTaps;
        return true;
    });
    b.guards.applySecuredListener(b.button, "tap", true, [&] { ++b.taps; });
    b.tapTimes(1);
    EXPECT_EQ(b.taps, 1);
    EXPECT_EQ(beneathTaps, 1);
}

TEST(EventListenerUtils, UnknownObjectsAndEventsAreRefused) {
    Button b;
    EXPECT_EQ(b.guards.securedListenerStatus(*b.button), std::nullopt);
    // Unlocking an object without a guard must not create one: the status is still nullopt
    // afterwards, not GUARD_OPEN.
    b.guards.unlockManually(*b.button);
    EXPECT_EQ(b.guards.securedListenerStatus(*b.button), std::nullopt);
    try {
        b.guards.applySecuredListener(b.button, "click", false, [] {});
        FAIL();
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "EventListenerUtils: no guarded listener for the event \"click\"");
    }
}

TEST(EventListenerUtils, NewObjectNeverInheritsAFreedObjectsGuard) {
    EventListenerUtils guards;
    const engine::DisplayObject* oldAddress = nullptr;
    {
        auto first = std::make_shared<engine::Rect>(0, 0, 10, 10);
        guards.applySecuredListener(first, "tap", false, [] {});
        oldAddress = first.get();
    }
    // An allocator often hands a freed block out again, so repeated allocations may land on the
    // old address, where a lookup by address alone would find a stale guard. The streamed value
    // shows on failure whether the addresses matched.
    for (int i = 0; i < 16; ++i) {
        auto other = std::make_shared<engine::Rect>(0, 0, 10, 10);
        EXPECT_EQ(guards.securedListenerStatus(*other), std::nullopt) << (other.get() == oldAddress);
    }
}

TEST(EventListenerUtils, TouchableAreaDefaultsToOnePointEightTimesTheDisplayedIcon) {
    engine::Rect icon(40, 450, 24, 20);
    icon.xScale = 0.5;
    icon.yScale = 2;
    const double grey = 0xEE / 255.0;
    auto area = EventListenerUtils::getTouchableArea(grey, icon);
    // The scale counts before the factor: 24 * 0.5 = 12 gives a width of 21.6, and 20 * 2 = 40
    // gives a height of 72.
    EXPECT_DOUBLE_EQ(area->width, 1.8 * 12);
    EXPECT_DOUBLE_EQ(area->height, 1.8 * 40);
    EXPECT_DOUBLE_EQ(area->x, 40);
    EXPECT_DOUBLE_EQ(area->y, 450);
    EXPECT_DOUBLE_EQ(area->anchorX, 0.5);
    EXPECT_DOUBLE_EQ(area->anchorY, 0.5);
    EXPECT_EQ(area->fill, (engine::Color{grey, grey, grey}));
    EXPECT_EQ(area->parent(), nullptr);
}

TEST(EventListenerUtils, TouchableAreaTakesTheGivenSize) {
    engine::Rect icon(40, 450, 24, 20);
    auto area = EventListenerUtils::getTouchableArea(0.2, icon, 2.5 * 24, 44);
    EXPECT_DOUBLE_EQ(area->width, 60);
    EXPECT_DOUBLE_EQ(area->height, 44);
    // Each side falls back on its own: the width is the given 30, while the missing height becomes
    // 1.8 * 20 = 36.
    auto onlyWidth = EventListenerUtils::getTouchableArea(0.2, icon, 30, std::nullopt);
    EXPECT_DOUBLE_EQ(onlyWidth->width, 30);
    EXPECT_DOUBLE_EQ(onlyWidth->height, 36);
}

}  // namespace
