#include <gtest/gtest.h>

#include "core/FatalError.h"
#include "engine/headless/Headless.h"

using namespace veltis::engine;

TEST(EngineRun, RunsPacedFramesUntilExitIsRequested) {
    Headless h;
    Engine& e = h.engine();
    std::vector<std::string> events;
    // Must be registered before run(), or the start event would be missed.
    e.input().addSystemListener([&](const SystemEvent& s) { events.push_back(systemEventName(s.type)); });
    e.performWithDelay(1000, [&] { e.requestExit(3); });
    EXPECT_EQ(e.run(), 3);
    EXPECT_EQ(events, (std::vector<std::string>{"applicationStart", "applicationExit"}));
    // 1000 ms at 30 frames a second, then the frame that delivers the exit.
    EXPECT_EQ(e.frameCount(), 32u);
}

TEST(EngineRun, StopsTheGameWithTheMessage) {
    Headless h;
    Engine& e = h.engine();
    e.performWithDelay(100, [] { veltis::stopGame("A pin has no colour"); });
    // run() catches the error, passes its message to the platform and returns 1.
    EXPECT_EQ(e.run(), 1);
    EXPECT_EQ(h.platform().fatalErrors(), std::vector<std::string>{"A pin has no colour"});
}

TEST(EngineRun, HeadlessFramesLetTheErrorThrough) {
    Headless h;
    h.engine().performWithDelay(100, [] { veltis::stopGame("Level 3 has fewer than two tiles"); });
    try {
        h.advance(200);
        FAIL() << "no error";
    } catch (const veltis::FatalError& error) {
        EXPECT_STREQ(error.what(), "Level 3 has fewer than two tiles");
    }
}

// Long work runs a slice at a time: one round after each frame, and the loop fills the wait
// before the next frame with more rounds, so that the work does not wait on the frame rate.
TEST(EngineRun, IdleWorkRunsAfterEachFrameAndFillsTheWaitBetweenFrames) {
    struct Case {
        bool byRun;
        std::uint64_t lastFrame;  // the frame count when the work ended
    };
    for (const Case c : {Case{false, 5}, Case{true, 1}}) {
        Headless h;
        Engine& e = h.engine();
        int slices = 0;
        std::uint64_t endedAt = 0;
        e.addIdleWork([&] {
            ++slices;
            endedAt = e.frameCount();
            return slices < 6;
        });
        EXPECT_TRUE(e.hasIdleWork());
        if (c.byRun) {
            e.performWithDelay(200, [&] { e.requestExit(0); });
            EXPECT_EQ(e.run(), 0);
        } else {
            h.advanceFrames(10);
        }
        EXPECT_EQ(slices, 6) << "dropped once it answered false";
        EXPECT_EQ(endedAt, c.lastFrame) << (c.byRun ? "run" : "frames");
        EXPECT_FALSE(e.hasIdleWork());
    }
}

TEST(EngineRun, IdleWorkRemovedByItsIdRunsNoMore) {
    Headless h;
    Engine& e = h.engine();
    int slices = 0;
    const auto id = e.addIdleWork([&] {
        ++slices;
        return true;
    });
    h.advanceFrames(2);
    EXPECT_TRUE(e.removeIdleWork(id));
    h.advanceFrames(2);
    EXPECT_EQ(slices, 2);
    EXPECT_FALSE(e.hasIdleWork());
}
