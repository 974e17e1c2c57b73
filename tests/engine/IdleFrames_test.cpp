/*
 * Checks that a frame rebuilds its picture when something changed and leaves it alone when nothing
 * did, and that the running loop sleeps through idle stretches. The table's rows each arm a
 * callback that moves a rectangle at about 200 ms. The parameterised test steps frames by hand,
 * compares the backend's last picture with a draw list freshly built from the stage, and watches
 * the build counter. Two more tests change the tree or the background between frames. The last
 * group calls the engine's own run loop and bounds its polls from above where it may sleep, from
 * below where it may not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/headless/Headless.h"

using namespace veltis::engine;

namespace {

constexpr double kChangeMs = 200;  // frame 6; frames 1-5 have nothing to do
// Has to differ from the starting x of 10, or the check that the callback ran would pass without
// it.
constexpr double kMovedX = 50;

// One frame as the real loop runs it: no harness in between to invalidate the picture.
void loopFrame(Headless& h) {
    Engine& e = h.engine();
    const double t = e.frameTime(e.frameCount());
    // The clock moves to the frame's own time first, so input injected for 200 ms is due when
    // frame 6 runs and not before.
    h.backend().setClock(t);
    e.frame(t);
}

// What the backend was last given must be the tree as it stands after the frame.
void expectPictureIsTree(Headless& h, std::uint64_t frame) {
    // Built straight from the stage, without the engine's kept picture, so a change that failed to
    // cause a rebuild shows up as a difference, be it in an object or in the background.
    DrawList fresh;
    buildDrawList(h.engine().stage(), h.engine().backgroundColor(), fresh);
    EXPECT_TRUE(h.backend().lastPicture() == fresh) << "frame " << frame << " drew a stale picture";
}

// What a case's callback needs. Callbacks hold it by reference and run in later frames, so it has
// to outlive the frames the test runs.
struct Fixture {
    Headless& h;
    RectPtr rect;  // at x 10; the case moves it to kMovedX
    // Sets a fixed x instead of adding to it, so repeated calls do no harm: the frame listener
    // case calls it on every frame from 200 ms on.
    void move() const { rect->x = kMovedX; }
};

struct CallbackCase {
    const char* name;
    // Arranges for one kind of engine callback to change the tree at about kChangeMs.
    std::function<void(Fixture&)> arm;
    // True for a plain frame listener, which has the picture rebuilt on every frame. The test then
    // skips its idle check and expects one build per still frame.
    bool hasFrameListener = false;
};

class IdleFrames : public ::testing::TestWithParam<CallbackCase> {};

const CallbackCase kCases[] = {
    {"key",
     [](Fixture& f) {
         f.h.engine().input().addKeyListener([&f](const KeyEvent&) {
             f.move();
             return true;
         });
         f.h.backend().inject(kChangeMs, KeyEvent{"a", KeyPhase::Down});
     }},
    {"tap",
     [](Fixture& f) {
         f.rect->addTapListener([&f](const TapEvent&) {
             f.move();
             return true;
         });
         // The tap lands on the centre of the rectangle. Both touches share one point and one
         // time, so there is no travel that could turn the tap into a drag.
         const Bounds b = f.rect->contentBounds();
         const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
         f.h.backend().inject(kChangeMs, TouchEvent{TouchPhase::Began, x, y, 0, 0, kChangeMs, 0});
         f.h.backend().inject(kChangeMs, TouchEvent{TouchPhase::Ended, x, y, 0, 0, kChangeMs, 0});
     }},
    {"notification",
     [](Fixture& f) {
         f.h.engine().input().addNotificationListener([&f](const NotificationEvent&) {
             f.move();
             return true;
         });
         f.h.backend().inject(kChangeMs, NotificationEvent{"hello", {}});
     }},
    {"http answer",
     [](Fixture& f) {
         // An empty result leaves the request open, so the test can answer it by id later.
         f.h.http().setResponder([](const HttpRequest&) { return std::nullopt; });
         const auto id = f.h.engine().http().request(HttpRequest::get("http://127.0.0.1/"),
                                                     [&f](const HttpResponse&) { f.move(); });
         // The answer arrives while the loop idles and is delivered on the next frame.
         f.h.engine().performWithDelay(kChangeMs, [&f, id] {
             f.h.http().answer(id, HttpResponse{false, 200, {}, "ok", {}, {}});
         });
     }},
    {"alert answer",
     [](Fixture& f) {
         f.h.engine().alerts().show("Title", "Message", {"OK"}, [&f](const AlertAnswer&) { f.move(); });
         f.h.engine().performWithDelay(kChangeMs, [&f] { f.h.alerts().answer(1); });
     }},
    {"game service answer",
     [](Fixture& f) {
         // The request itself starts inside the timer, so its answer cannot move the rectangle
         // during the idle frames before 200 ms.
         f.h.engine().performWithDelay(kChangeMs,
                                       [&f] { f.h.engine().gameService().init([&f](bool) { f.move(); }); });
     }},
    {"sound end",
     [](Fixture& f) {
         // Makes the sound 200 ms long. It starts during set-up, so its completion falls at about
         // the time of the change.
         f.h.audio().soundMs = kChangeMs;
         PlayOptions options;
         options.onComplete = [&f](bool) { f.move(); };
         f.h.engine().audio().play(f.h.engine().audio().loadSound("click.wav"), options);
     }},
    {"timer", [](Fixture& f) { f.h.engine().performWithDelay(kChangeMs, [&f] { f.move(); }); }},
    {"transition",
     [](Fixture& f) {
         TransitionParams p;
         // Waits until 200 ms and then runs for 300 ms, so it ends at 500 ms, about frame 15, well
         // before the still frames are counted.
         p.delay = kChangeMs;
         p.time = 300;
         p.x = kMovedX;
         f.h.engine().to(f.rect, p);
     }},
    {"transition completion",
     [](Fixture& f) {
         auto other = f.h.engine().newRect(&f.h.engine().stage(), 200, 200, 10, 10);
         TransitionParams p;
         p.delay = kChangeMs;
         // With no running time, the other rectangle's alpha and the completion callback's move
         // fall together. The picture has to be built after the callback, or the move would be
         // drawn a frame late.
         p.time = 0;
         p.alpha = 0.5;
         p.onComplete = [&f] { f.move(); };
         f.h.engine().to(other, p);
     }},
    {"frame listener",
     [](Fixture& f) {
         f.h.engine().addFrameListener([&f](const FrameEvent& e) {
             if (e.timeMs >= kChangeMs) {
                 f.move();
             }
         });
     },
     true},
    {"scene fade",
     [](Fixture& f) {
         struct Plain : Scene {
             void create(const SceneEvent&) override {
                 view().insert(std::make_shared<Rect>(100, 100, 50, 50));
             }
         };
         auto& scenes = f.h.engine().scenes();
         scenes.registerScene("first", [] { return std::make_shared<Plain>(); });
         scenes.registerScene("second", [] { return std::make_shared<Plain>(); });
         scenes.gotoScene("first");
         // The move and the scene change come from one timer, so the first fade frame must show
         // both. The fade is over by about 500 ms.
         f.h.engine().performWithDelay(kChangeMs, [&f] {
             f.move();
             f.h.engine().scenes().gotoScene("second", SceneOptions{SceneEffect::Fade, 300, {}});
         });
     }},
};

}  // namespace

TEST_P(IdleFrames, AChangeInTheCallbackIsDrawnInItsFrameAndAStillTreeIsNotRebuilt) {
    Headless h;
    Engine& e = h.engine();
    Fixture f{h, e.newRect(&e.stage(), 10, 10, 20, 20)};
    // Arming comes before frame 0, so changes made by the set-up itself are drawn there and do not
    // count as idle rebuilds.
    GetParam().arm(f);

    loopFrame(h);  // frame 0 draws the set-up
    expectPictureIsTree(h, 0);
    const auto builtAtStart = e.pictureBuildCount();
    // 0.5 s takes in the change and a transition or a fade after it.
    for (std::uint64_t frame = 1; frame <= 30; ++frame) {
        loopFrame(h);
        expectPictureIsTree(h, frame);
        // Frame 5 is at about 167 ms, the last one before the change, so the count must still be
        // what it was after frame 0.
        if (frame == 5 && !GetParam().hasFrameListener) {
            EXPECT_EQ(e.pictureBuildCount(), builtAtStart)
                << "idle frames before the change rebuilt the picture";
        }
    }
    // Without this, a callback that never fired would leave a still tree, and the picture
    // comparisons would pass without testing anything.
    ASSERT_DOUBLE_EQ(f.rect->x, kMovedX) << "the callback never ran";

    const auto builtAfter = e.pictureBuildCount();
    EXPECT_GT(builtAfter, builtAtStart);
    // Ten more frames with the change, the transition and the fade all behind them: none may
    // rebuild, unless a frame listener is present.
    for (std::uint64_t frame = 31; frame <= 40; ++frame) {
        loopFrame(h);
        expectPictureIsTree(h, frame);
    }
    if (GetParam().hasFrameListener) {
        EXPECT_EQ(e.pictureBuildCount(), builtAfter + 10);  // the listener may change anything
    } else {
        EXPECT_EQ(e.pictureBuildCount(), builtAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(EachCallbackKind, IdleFrames, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CallbackCase>& info) {
                             // Test names may hold letters, digits and underscores but no spaces,
                             // so "http answer" becomes "http_answer".
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (c == ' ') {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

TEST(IdleFramesOutsideCallbacks, ATestChangingTheTreeBetweenAdvancesSeesItDrawn) {
    Headless h;
    Engine& e = h.engine();
    auto r = e.newRect(&e.stage(), 10, 10, 20, 20);
    h.advance(100);
    const auto draws = e.drawCount();
    h.advance(1000);
    // A full second of still frames must not draw even once.
    EXPECT_EQ(e.drawCount(), draws);

    r->x = 70;
    h.advanceFrames(1);
    ASSERT_EQ(h.backend().lastPicture().commands.size(), 1u);
    EXPECT_DOUBLE_EQ(h.backend().lastPicture().commands[0].transform.tx, 70);

    r->isVisible = false;
    // Just over one frame of 33.3 ms. A hidden object leaves no command at all, rather than one
    // drawn with nothing to see.
    h.advance(34);
    EXPECT_TRUE(h.backend().lastPicture().commands.empty());
}

TEST(IdleFramesOutsideCallbacks, ANewBackgroundIsDrawnWithoutAnythingElseChanging) {
    Headless h;
    Engine& e = h.engine();
    loopFrame(h);
    const auto builds = e.pictureBuildCount();
    loopFrame(h);
    EXPECT_EQ(e.pictureBuildCount(), builds);

    // The colour is part of the picture but belongs to no object, so its change has to cause a
    // rebuild by itself, and exactly one.
    e.setBackgroundColor(Color{0.2, 0.4, 0.6});
    loopFrame(h);
    EXPECT_EQ(e.pictureBuildCount(), builds + 1);
    EXPECT_TRUE(h.backend().lastPicture().background == (Color{0.2, 0.4, 0.6}));
}

TEST(IdleWaits, RunSleepsUntilTheNextTimerAndWakesForInput) {
    Headless h;
    // Lets a single idle wait last up to 500 ms, so sleeping shows as a low poll count.
    h.backend().idleWaitLimit = 500;
    Engine& e = h.engine();
    auto r = e.newRect(&e.stage(), 10, 10, 20, 20);
    std::vector<double> ran;
    e.input().addKeyListener([&](const KeyEvent&) {
        ran.push_back(e.systemTimeMs());
        r->x = 30;
        return true;
    });
    h.backend().inject(700, KeyEvent{"a", KeyPhase::Down});
    e.performWithDelay(1000, [&] {
        ran.push_back(e.systemTimeMs());
        r->x = 40;
    });
    e.performWithDelay(2000, [&] { e.requestExit(0); });

    EXPECT_EQ(e.run(), 0);
    // Both times are exact: the key ends the wait at 700 ms instead of being found at the next
    // timer, and the timer is not late after that.
    EXPECT_EQ(ran, (std::vector<double>{700, 1000}));
    ASSERT_EQ(h.backend().lastPicture().commands.size(), 1u);
    EXPECT_DOUBLE_EQ(h.backend().lastPicture().commands[0].transform.tx, 40);
    // 30 frames a second would be 62 frames.
    EXPECT_LE(h.backend().pollCount(), 15u);
}

TEST(IdleWaits, MovingObjectsAndFrameListenersKeepTheFrameRate) {
    for (const bool isListener : {false, true}) {
        Headless h;
        h.backend().idleWaitLimit = 500;
        Engine& e = h.engine();
        auto r = e.newRect(&e.stage(), 10, 10, 20, 20);
        if (isListener) {
            e.addFrameListener([](const FrameEvent&) {});
        } else {
            TransitionParams p;
            p.time = 1000;
            p.x = 100;
            e.to(r, p);
        }
        e.performWithDelay(1000, [&] { e.requestExit(0); });
        EXPECT_EQ(e.run(), 0);
        // Frames 0 to 30 make 31 polls in 1000 ms at 30 a second. One long sleep would bring the
        // count below that.
        EXPECT_GE(h.backend().pollCount(), 31u) << (isListener ? "frame listener" : "transition");
    }
}

TEST(IdleWaits, QuietFrameListenersLetTheLoopSleepAndHearEveryFrameThatRuns) {
    Headless h;
    h.backend().idleWaitLimit = 500;
    Engine& e = h.engine();
    auto r = e.newRect(&e.stage(), 10, 10, 20, 20);
    std::vector<double> heard;
    e.addQuietFrameListener([&](const FrameEvent& f) {
        heard.push_back(f.timeMs);
        // False reports that nothing changed, which lets the loop sleep; a plain listener, as in
        // the test above, has no such answer to give.
        return false;
    });
    e.performWithDelay(700, [&] { r->x = 40; });
    e.performWithDelay(2000, [&] { e.requestExit(0); });
    EXPECT_EQ(e.run(), 0);
    EXPECT_LE(h.backend().pollCount(), 15u);  // 30 frames a second would be 62 frames
    EXPECT_NE(std::find(heard.begin(), heard.end(), 700.0), heard.end());
    // One call per poll: frames skipped by sleeping are not made up for later, and no frame that
    // runs is kept from the listener.
    EXPECT_EQ(heard.size(), h.backend().pollCount());
}

TEST(IdleWaits, AFrameListenerThatChangedSomethingIsHeardOnTheNextFrame) {
    Headless h;
    h.backend().idleWaitLimit = 500;
    Engine& e = h.engine();
    auto r = e.newRect(&e.stage(), 10, 10, 20, 20);
    int steps = 0;
    // Moves the rectangle on five frames in a row, then rests.
    e.addQuietFrameListener([&](const FrameEvent&) {
        if (steps == 5) {
            return false;
        }
        ++steps;
        r->x += 10;
        // True asks for another frame at once. The rectangle goes from 10 to 60 in five steps of
        // 10, then the false above lets the loop sleep until the exit timer, which keeps the polls
        // at 12 or fewer.
        return true;
    });
    e.performWithDelay(1000, [&] { e.requestExit(0); });
    EXPECT_EQ(e.run(), 0);
    EXPECT_EQ(steps, 5);
    EXPECT_LE(h.backend().pollCount(), 12u);
    ASSERT_EQ(h.backend().lastPicture().commands.size(), 1u);
    EXPECT_DOUBLE_EQ(h.backend().lastPicture().commands[0].transform.tx, 60);
}
