/*
 * Pins down when things happen within a frame and when a frame is drawn at all. Callbacks append
 * to a log, virtual time is moved by hand, and the log is compared with the expected order. Input
 * comes first and drawing last, so changes made by any callback in between show in the same
 * picture. Work scheduled from inside a callback waits for the next frame, even with no delay.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/headless/Headless.h"

using namespace veltis::engine;

TEST(FrameOrder, EachFrameRunsInputAnswersTimersTransitionsListenersThenDrawing) {
    Headless h;
    Engine& e = h.engine();
    std::vector<std::string> log;
    // Runs the first frame now, so that everything set up below meets in a single later frame.
    h.advance(0);

    auto r = e.newRect(&e.stage(), 100, 100, 40, 40);
    TransitionParams p;
    p.time = 0;
    p.x = 10;
    p.onComplete = [&] { log.push_back("transition"); };
    // Registered first but expected fourth, so the log reflects the frame's phases and not the
    // order of these calls. The tap must also come before this move, because at x = 10 the rect no
    // longer covers 100.
    e.to(r, p);
    e.performWithDelay(0, [&] { log.push_back("timer"); });
    h.http().setResponder([](const HttpRequest&) { return HttpResponse{false, 200, {}, "ok", {}, {}}; });
    e.http().request(HttpRequest::get("http://127.0.0.1/"),
                     [&](const HttpResponse&) { log.push_back("answer"); });
    r->addTapListener([&](const TapEvent&) {
        log.push_back("tap");
        return true;
    });
    e.addFrameListener([&](const FrameEvent&) {
        log.push_back("frame");
        r->y = 200;  // drawn in this same frame
    });
    h.tapAt(100, 100);
    const auto draws = e.drawCount();
    h.advanceFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"tap", "answer", "timer", "transition", "frame"}));
    EXPECT_EQ(e.drawCount(), draws + 1);
    const auto& picture = h.backend().lastPicture().commands;
    ASSERT_EQ(picture.size(), 1u);
    // The listener's y and the transition's x are both in the picture, which shows that drawing
    // came after them.
    EXPECT_DOUBLE_EQ(picture[0].transform.ty, 200);
    EXPECT_DOUBLE_EQ(picture[0].transform.tx, 10);
}

TEST(FrameOrder, ThirtyFramesASecondOnTheSystemTimer) {
    Headless h;
    std::vector<double> times;
    h.engine().addFrameListener([&](const FrameEvent& f) { times.push_back(f.timeMs); });
    h.advance(1000);
    // Both ends count: 30 intervals of 33.3 ms make 31 frames, and index 15 falls on 500 ms.
    ASSERT_EQ(times.size(), 31u);  // 0 ms through 1000 ms
    EXPECT_DOUBLE_EQ(times[15], 500);
    EXPECT_DOUBLE_EQ(times.back(), 1000);
    EXPECT_DOUBLE_EQ(h.engine().systemTimeMs(), 1000);
}

TEST(FrameOrder, WorkScheduledInsideACallbackRunsOnALaterFrame) {
    Headless h;
    Engine& e = h.engine();
    h.advance(0);
    std::vector<std::string> log;
    auto r = e.newRect(&e.stage(), 100, 100, 40, 40);
    r->addTapListener([&](const TapEvent&) {
        log.push_back("tap@" + std::to_string(e.frameCount()));
        e.performWithDelay(0, [&] { log.push_back("timer@" + std::to_string(e.frameCount())); });
        return true;
    });
    e.addFrameListener([&](const FrameEvent& f) {
        // Frames are numbered from 0 and the first has already run, so this is the frame that
        // handles the tap. During it frameCount() still reads 1.
        if (f.frame == 1) {
            e.performWithDelay(0, [&] { log.push_back("fromFrame@" + std::to_string(e.frameCount())); });
        }
    });
    h.tapAt(100, 100);
    h.advanceFrames(3);
    // Both were due at once, and both wait for the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"tap@1", "timer@2", "fromFrame@2"}));
}

TEST(FrameOrder, StillPictureIsNotDrawnAgain) {
    Headless h;
    Engine& e = h.engine();
    auto r = e.newRect(&e.stage(), 100, 100, 40, 40);
    h.advance(100);
    const auto draws = e.drawCount();
    h.advance(1000);
    EXPECT_EQ(e.drawCount(), draws);
    r->fill = Color{1, 0, 0};
    // Slightly more than one frame interval, enough to be sure that a frame sees the new colour.
    h.advance(40);
    EXPECT_EQ(e.drawCount(), draws + 1);
}
