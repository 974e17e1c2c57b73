// The real backend on SDL's dummy video driver: events fed through SDL's own queue come out
// as the engine's touches, keys and system events; frames land in the window's pixels.

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/Engine.h"
#include "engine/headless/HeadlessAnalytics.h"
#include "engine/headless/HeadlessGameService.h"
#include "engine/headless/HeadlessHttp.h"
#include "engine/headless/HeadlessNotifications.h"
#include "engine/headless/TempDir.h"
#include "engine/sdl/SdlBackend.h"

namespace veltis::engine::sdl {
namespace {

// Runs the engine on the real SDL backend with headless services. A test pushes platform events
// into SDL's queue, then frame() lets the engine take them in, and the fixture's listeners collect
// what comes out as touches, keys and system events. Nothing shows up in those lists before a
// frame has run. An alert that is showing takes the input first, so several tests check that the
// lists stay empty. Drawing is checked by reading pixels back from the window and by counting
// paints. The four services are filled in because the backend reports an error when one is
// missing.
ServiceSet recordingServices() {
    ServiceSet s;
    s.http = std::make_unique<HeadlessHttp>();
    s.notifications = std::make_unique<HeadlessNotifications>();
    s.analytics = std::make_unique<HeadlessAnalytics>();
    s.gameService = std::make_unique<HeadlessGameService>();
    return s;
}

// Every folder in the one temporary directory, and no log.
SdlBackendOptions quietOptions(const TempDir& temp) {
    SdlBackendOptions options;
    options.directories = Directories{temp.path(), temp.path(), temp.path()};
    options.log = [](const std::string&) {};
    return options;
}

using Kind = PlatformEvent::Kind;

// Builds the backend first and the engine on top of it, since the engine is given a reference to
// the backend. The members are declared in the same order, so the engine is destroyed before the
// backend it uses.
class BackendTest : public ::testing::Test {
  protected:
    BackendTest() {
        useDummyDrivers();
        SdlBackendOptions options;
        options.directories = Directories{VELTIS_TEST_DATA_DIR, temp.path(), temp.path()};
        // Two pixels for each of the 320 x 480 content units; the expected positions below rest on
        // this scale.
        options.windowSize = std::make_pair(640, 960);
        options.log = [this](const std::string& line) { logs.push_back(line); };
        backend = std::make_unique<SdlBackend>(options, recordingServices());
        EngineConfig config;
        config.directories = options.directories;
        engine = std::make_unique<Engine>(*backend, config);
        engine->input().addTouchListener([this](const TouchEvent& t) { touches.push_back(t); });
        engine->input().addKeyListener([this](const KeyEvent& k) {
            keys.push_back(k);
            // Claims every key, so that none is left over for a default action.
            return true;
        });
        engine->input().addSystemListener([this](const SystemEvent& s) { systems.push_back(s.type); });
    }

    void frame() { engine->frame(backend->nowMs()); }
    void push(Kind kind, double x = 0, double y = 0, std::string key = {}) {
        // A failed ASSERT only leaves this helper. The test is marked as failed but runs on.
        ASSERT_TRUE(backend->pushPlatformEvent({kind, x, y, std::move(key)}));
    }
    // What a key held down sends between its press and its release.
    void pushRepeats(const std::string& key, int count) {
        for (int i = 0; i < count; ++i) {
            PlatformEvent repeat{Kind::KeyDown, 0, 0, key};
            // The flag is all that sets a repeat apart from a fresh press; the kind is the same.
            repeat.isRepeat = true;
            ASSERT_TRUE(backend->pushPlatformEvent(repeat));
        }
    }

    // Declared first so that the folder outlives the backend and the engine, which are given its
    // path.
    TempDir temp;
    std::vector<std::string> logs;
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<Engine> engine;
    std::vector<TouchEvent> touches;
    std::vector<KeyEvent> keys;
    std::vector<SystemEventType> systems;
};

TEST_F(BackendTest, OpensAPortraitWindowOnTheSoftwareRenderer) {
    ASSERT_TRUE(backend->isReady()) << backend->error();
    EXPECT_EQ(backend->rendererName(), "software");
    const DeviceInfo d = backend->platform().device();
    EXPECT_EQ(d.model, "Desktop");
    EXPECT_FALSE(d.isSimulator);
    EXPECT_EQ(d.pixelWidth, 640);
    EXPECT_EQ(d.pixelHeight, 960);
    // In content units, which stay the same whatever the window's size in pixels.
    EXPECT_EQ(engine->content(), (ContentSize{320, 480}));
}

TEST_F(BackendTest, TouchMapsThroughTheLetterboxOfTheResizedWindow) {
    struct Case {
        int width, height;      // the window after the player resized it
        double clickX, clickY;  // where the mouse went down, window pixels
        double x, y;            // content units
    };
    // The scale is the smaller of width / 320 and height / 480, and what is left over becomes two
    // equal bars. For 1000 x 960 the scale is 2 and the bars are (1000 - 640) / 2 = 180, so a
    // click at 380 is (380 - 180) / 2 = 100 units. For 320 x 240 the scale is 0.5 and the bars are
    // 80, so 240 becomes 160 / 0.5 = 320.
    const Case cases[] = {
        {640, 960, 200, 100, 100, 50},   // exact fit, two pixels a unit
        {1000, 960, 380, 100, 100, 50},  // wider: 180-pixel bars left and right
        {640, 1200, 200, 220, 100, 50},  // taller: 120-pixel bars above and below
        {320, 240, 80, 0, 0, 0},         // smaller: half a pixel a unit, 80 pixels of bar on each side
        {320, 240, 240, 240, 320, 480},  // ... its opposite corner
    };
    ASSERT_TRUE(backend->isReady());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        backend->setWindowSize(c.width, c.height);
        // The listener keeps appending, so each case needs an empty list.
        touches.clear();
        push(Kind::MouseDown, c.clickX, c.clickY);
        push(Kind::MouseUp, c.clickX, c.clickY);
        frame();
        ASSERT_EQ(touches.size(), 2u);
        EXPECT_EQ(touches[0].phase, TouchPhase::Began);
        EXPECT_EQ(touches[1].phase, TouchPhase::Ended);
        EXPECT_NEAR(touches[0].x, c.x, 1e-6);
        EXPECT_NEAR(touches[0].y, c.y, 1e-6);
        // Touch times run on the engine's clock and may not lie ahead of it.
        EXPECT_LE(touches[1].time, engine->systemTimeMs());
    }
}

TEST_F(BackendTest, MouseMovesCountOnlyWhileTheButtonIsDown) {
    push(Kind::MouseMove, 100, 100);
    push(Kind::MouseDown, 100, 100);
    push(Kind::MouseMove, 300, 100);
    push(Kind::MouseUp, 300, 100);
    push(Kind::MouseMove, 320, 100);
    frame();
    // Five events went in. The moves before the press and after the release are dropped, which
    // leaves began, moved and ended.
    ASSERT_EQ(touches.size(), 3u);
    EXPECT_EQ(touches[1].phase, TouchPhase::Moved);
    EXPECT_NEAR(touches[1].x, 150, 1e-6);
    EXPECT_EQ(touches[2].phase, TouchPhase::Ended);
}

TEST_F(BackendTest, FingersAreTouchesWithTheirOwnIds) {
    backend->setWindowSize(1000, 960);  // 180-pixel bars left and right
    // The last value is the finger's own id. Pixel 380 is (380 - 180) / 2 = 100 units, and the
    // later move to 400 gives 110.
    ASSERT_TRUE(backend->pushPlatformEvent({Kind::FingerDown, 380, 100, {}, 7}));
    ASSERT_TRUE(backend->pushPlatformEvent({Kind::FingerDown, 580, 300, {}, 9}));
    ASSERT_TRUE(backend->pushPlatformEvent({Kind::FingerMove, 400, 100, {}, 7}));
    ASSERT_TRUE(backend->pushPlatformEvent({Kind::FingerUp, 400, 100, {}, 7}));
    frame();
    ASSERT_EQ(touches.size(), 4u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    // Looser than for the mouse, because SDL carries finger positions as float fractions of the
    // window.
    EXPECT_NEAR(touches[0].x, 100, 0.01);
    EXPECT_NEAR(touches[0].y, 50, 0.01);
    EXPECT_NE(touches[0].id, 0);  // 0 is the mouse
    EXPECT_NE(touches[1].id, touches[0].id);
    EXPECT_EQ(touches[2].phase, TouchPhase::Moved);
    // The id stays the same from press to release, which is how a listener tells two fingers
    // apart.
    EXPECT_EQ(touches[2].id, touches[0].id);
    EXPECT_NEAR(touches[2].x, 110, 0.01);
    EXPECT_EQ(touches[3].phase, TouchPhase::Ended);
    EXPECT_EQ(touches[3].id, touches[0].id);
}

TEST_F(BackendTest, WheelNotchesScrollByARowAtThePointerAndNotUnderAnAlert) {
    std::vector<WheelEvent> wheels;
    engine->input().addWheelListener([&](const WheelEvent& w) {
        wheels.push_back(w);
        return true;
    });
    backend->setWindowSize(1000, 960);  // 180-pixel bars left and right
    PlatformEvent away{Kind::Wheel, 380, 100, {}};
    // SDL counts a turn away from the player as positive, while content y grows downwards, so the
    // sign flips: 1 becomes -WHEEL_STEP, and -0.5 becomes half a step down.
    away.wheelY = 1;  // away from the player: up the content
    PlatformEvent toward{Kind::Wheel, 580, 300, {}};
    toward.wheelY = -0.5;  // half a notch of a touchpad
    ASSERT_TRUE(backend->pushPlatformEvent(away));
    ASSERT_TRUE(backend->pushPlatformEvent(toward));
    frame();
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_NEAR(wheels[0].x, 100, 0.01);
    EXPECT_NEAR(wheels[0].y, 50, 0.01);
    EXPECT_DOUBLE_EQ(wheels[0].dy, -SdlBackend::WHEEL_STEP);
    EXPECT_NEAR(wheels[1].x, 200, 0.01);
    EXPECT_DOUBLE_EQ(wheels[1].dy, SdlBackend::WHEEL_STEP / 2);

    // With the alert up, the same notch must not reach the listener, so the count stays at 2.
    backend->alerts().show("Title", "", {"OK"}, nullptr);
    ASSERT_TRUE(backend->pushPlatformEvent(away));
    frame();
    EXPECT_EQ(wheels.size(), 2u) << "the alert's panel takes the input";
}

TEST_F(BackendTest, EscapeAndAndroidBackAreTheBackKeyWithBothPhases) {
    push(Kind::KeyDown, 0, 0, "Escape");
    push(Kind::KeyUp, 0, 0, "Escape");
    // SDL's name for Android's back button. It is pressed and not released here, so the total is
    // three "back" events and one "a".
    push(Kind::KeyDown, 0, 0, "AC Back");
    push(Kind::KeyDown, 0, 0, "A");
    frame();
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].keyName, "back");
    EXPECT_EQ(keys[0].phase, KeyPhase::Down);
    EXPECT_EQ(keys[1].keyName, "back");
    EXPECT_EQ(keys[1].phase, KeyPhase::Up);
    EXPECT_EQ(keys[2].keyName, "back");
    EXPECT_EQ(keys[3].keyName, "a");
}

TEST_F(BackendTest, KeysArriveByTheNamesTheGameUsesWithTheShiftState) {
    struct Case {
        const char* sdlName;
        bool isShift;
        const char* key;
    };
    const Case cases[] = {{"Up", true, "up"},         {"Down", false, "down"}, {"Left", true, "left"},
                          {"Right", false, "right"},  {"Tab", true, "tab"},    {"Space", false, "space"},
                          {"Return", false, "enter"}, {"R", false, "r"}};
    // Only presses are sent, so the nth key that arrives belongs to the nth case.
    for (const auto& c : cases) {
        PlatformEvent down{Kind::KeyDown, 0, 0, c.sdlName};
        down.isShift = c.isShift;
        ASSERT_TRUE(backend->pushPlatformEvent(down));
    }
    frame();
    ASSERT_EQ(keys.size(), std::size(cases));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].keyName, cases[i].key);
        EXPECT_EQ(keys[i].isShift, cases[i].isShift) << cases[i].sdlName;
    }
}

TEST_F(BackendTest, ControllerButtonsArriveAsKeysWithBothPhases) {
    struct Case {
        ControllerButton button;
        const char* key;
    };
    // A and B give the same names as Return and Escape, so whatever handles those keys also works
    // with a controller.
    const Case cases[] = {{ControllerButton::DpadUp, "up"},
                          {ControllerButton::DpadDown, "down"},
                          {ControllerButton::DpadLeft, "left"},
                          {ControllerButton::DpadRight, "right"},
                          {ControllerButton::A, "enter"},
                          {ControllerButton::B, "back"},
                          {ControllerButton::LeftShoulder, "leftShoulder"},
                          {ControllerButton::RightShoulder, "rightShoulder"}};
    for (const auto& c : cases) {
        for (const Kind kind : {Kind::ControllerDown, Kind::ControllerUp}) {
            PlatformEvent e;
            e.kind = kind;
            e.button = c.button;
            ASSERT_TRUE(backend->pushPlatformEvent(e));
        }
    }
    frame();
    // Each button sends a press and a release: button i lands at 2 * i and 2 * i + 1.
    ASSERT_EQ(keys.size(), 2 * std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(keys[2 * i].keyName, cases[i].key);
        EXPECT_EQ(keys[2 * i].phase, KeyPhase::Down);
        EXPECT_EQ(keys[2 * i + 1].keyName, cases[i].key);
        EXPECT_EQ(keys[2 * i + 1].phase, KeyPhase::Up);
    }
}

TEST_F(BackendTest, ControllerAPicksTheAlertsFirstButtonAndBCancels) {
    std::vector<AlertAnswer> answers;
    // A answers with the button under the ring, which starts on the first, and B cancels like the
    // back key.
    for (const ControllerButton button : {ControllerButton::A, ControllerButton::B}) {
        backend->alerts().show("Leave?", "", {"Yes", "No"},
                               [&](const AlertAnswer& a) { answers.push_back(a); });
        PlatformEvent e;
        e.kind = Kind::ControllerDown;
        e.button = button;
        ASSERT_TRUE(backend->pushPlatformEvent(e));
        // One frame does both halves: the press closes the alert in the input step, and its
        // callback runs in the answer step.
        frame();
    }
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[0].isCancelled);
    EXPECT_EQ(answers[0].index, 1);
    EXPECT_TRUE(answers[1].isCancelled);
    EXPECT_TRUE(keys.empty());
}

TEST_F(BackendTest, MinimiseSuspendsAndRestoreResumesOnce) {
    // The first frame sends the application's start event. It is thrown away so that the list
    // holds only what follows.
    frame();  // the start event
    systems.clear();
    push(Kind::Minimise);
    // The application is suspended already, so the second event changes nothing; the same goes for
    // the second restore.
    push(Kind::Minimise);
    push(Kind::Restore);
    push(Kind::Restore);
    frame();
    EXPECT_EQ(systems, (std::vector<SystemEventType>{SystemEventType::ApplicationSuspend,
                                                     SystemEventType::ApplicationResume}));
}

TEST_F(BackendTest, ClosingTheWindowEndsTheLoopWithTheExitEvent) {
    // The backend does not end the loop by itself. It calls this handler, which asks the engine to
    // exit with code 0.
    backend->setExitHandler([this] { engine->requestExit(0); });
    // Queued before run(), as the call returns only once something asks the loop to end.
    push(Kind::Close);
    EXPECT_EQ(engine->run(), 0);
    ASSERT_FALSE(systems.empty());
    EXPECT_EQ(systems.back(), SystemEventType::ApplicationExit);
}

TEST_F(BackendTest, FrameIsDrawnIntoTheWindowAndRedrawnAfterAResize) {
    engine->setBackgroundColor({0, 0, 1});
    auto r = engine->newRect(&engine->stage(), 20, 20, 20, 20);
    r->fill = {1, 0, 0};
    frame();
    // Pixel 40 is unit 20 at two pixels a unit, which is where the rectangle was put.
    EXPECT_TRUE(isNear(backend->readPixel(40, 40), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(isNear(backend->readPixel(300, 300), Rgba{0, 0, 255, 255}));

    // Nothing in the picture changed, yet the window is repainted for its new letterbox.
    const auto paints = backend->paintCount();
    // The height still sets the scale at 2, so the wider window gets bars of (800 - 640) / 2 = 80
    // pixels. Unit 20 moves from pixel 40 to 80 + 40 = 120, and pixel 40 is now inside the left
    // bar.
    backend->setWindowSize(800, 960);
    frame();
    // The count is read after both the frame and the wait step, so a repaint made in either of
    // them is seen.
    backend->waitUntilMs(0);
    EXPECT_GT(backend->paintCount(), paints);
    // Now in the bar, which takes the screen's background.
    EXPECT_TRUE(isNear(backend->readPixel(40, 40), Rgba{0, 0, 255, 255}));
    EXPECT_TRUE(isNear(backend->readPixel(795, 955), Rgba{0, 0, 255, 255}));
    EXPECT_TRUE(isNear(backend->readPixel(120, 40), Rgba{255, 0, 0, 255}));

    const auto file = temp.path() / "shot.png";
    std::string error;
    ASSERT_TRUE(backend->saveScreenshot(file, &error)) << error;
    // A size check only: it rules out an empty file and says nothing of the picture.
    EXPECT_GT(std::filesystem::file_size(file), 100u);
}

TEST_F(BackendTest, StillPictureIsNotRepainted) {
    engine->newRect(&engine->stage(), 20, 20, 20, 20);
    frame();
    const auto paints = backend->paintCount();
    // Several full rounds of frame and wait with an unchanged scene must leave the count where it
    // was.
    for (int i = 0; i < 5; ++i) {
        frame();
        backend->waitUntilMs(0);
    }
    EXPECT_EQ(backend->paintCount(), paints);
}

TEST_F(BackendTest, AlertPanelTakesInputAndAnswersEnterWithTheFirstButton) {
    frame();
    std::vector<AlertAnswer> answers;
    backend->alerts().show("Leave?", "Really leave the game?", {"Yes", "No"},
                           [&](const AlertAnswer& a) { answers.push_back(a); });
    frame();
    backend->waitUntilMs(0);
    // The panel is drawn over a dimmed screen: light in the middle, dark at the top.
    EXPECT_GT(backend->readPixel(320, 480).r, 200);
    // The top of the window lies outside the panel, where only the dimming shows.
    EXPECT_LT(backend->readPixel(320, 20).r, 60);

    touches.clear();
    keys.clear();
    // At unit (50, 50), off the buttons. The panel swallows the click without answering, so the
    // one answer below comes from Return.
    push(Kind::MouseDown, 100, 100);
    push(Kind::MouseUp, 100, 100);
    push(Kind::KeyDown, 0, 0, "Return");
    frame();
    EXPECT_TRUE(touches.empty());
    EXPECT_TRUE(keys.empty());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].isCancelled);
    EXPECT_EQ(answers[0].index, 1);
    EXPECT_FALSE(backend->alerts().isShowing());
}

TEST_F(BackendTest, TheAlertsRingStartsOnTheButtonItNamesAndEnterPicksIt) {
    frame();
    std::vector<AlertAnswer> answers;
    backend->alerts().show(
        "Delete?", "", {"Delete", "Cancel"}, [&](const AlertAnswer& a) { answers.push_back(a); }, 2);
    // The last argument of show() is the button the ring starts on, counted from 1. Here that is
    // "Cancel", so a quick Enter does not delete.
    EXPECT_EQ(backend->alerts().focusedButton(), 2);
    push(Kind::KeyDown, 0, 0, "Return");
    frame();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].index, 2);
}

TEST_F(BackendTest, EscapeCancelsTheAlert) {
    std::vector<AlertAnswer> answers;
    backend->alerts().show("Title", "", {"OK"}, [&](const AlertAnswer& a) { answers.push_back(a); });
    push(Kind::KeyDown, 0, 0, "Escape");
    frame();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].isCancelled);
    // Buttons count from 1, so 0 stands for none of them.
    EXPECT_EQ(answers[0].index, 0);
    EXPECT_TRUE(keys.empty());
}

TEST_F(BackendTest, BackKeyThatClosesTheAlertNeverReachesTheGameHeldOrQuick) {
    // The alert closes on the press, so the rest of that key's events arrive with no alert left to
    // take them. Held, the press gets a frame of its own and repeats follow; quick, press and
    // release share one frame. Neither way may the game see any of it.
    for (const bool held : {true, false}) {
        // The round before ended with two keys that did reach the game.
        keys.clear();
        std::vector<AlertAnswer> answers;
        backend->alerts().show("Quit?", "", {"Yes", "No"},
                               [&](const AlertAnswer& a) { answers.push_back(a); });
        frame();
        push(Kind::KeyDown, 0, 0, "Escape");
        if (held) {
            frame();
            EXPECT_FALSE(backend->alerts().isShowing()) << "it closes on the press";
            // These come after the alert has gone, and must not count as new presses of "back".
            pushRepeats("Escape", 3);
            frame();
        }
        push(Kind::KeyUp, 0, 0, "Escape");
        frame();
        ASSERT_EQ(answers.size(), 1u) << (held ? "held" : "quick");
        EXPECT_TRUE(answers[0].isCancelled);
        // The release belongs to the press that closed the alert, so it is swallowed with it.
        EXPECT_TRUE(keys.empty()) << "the release became a new back press, " << (held ? "held" : "quick");

        // The next press is the game's, both halves.
        push(Kind::KeyDown, 0, 0, "Escape");
        push(Kind::KeyUp, 0, 0, "Escape");
        frame();
        // Swallowing ends with that release. The next press goes through whole, which shows that
        // the key is not blocked for good.
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_EQ(keys[1].phase, KeyPhase::Up);
    }
}

TEST_F(BackendTest, AHeldKeyIsOnePressAndOneRelease) {
    push(Kind::KeyDown, 0, 0, "Escape");
    frame();
    pushRepeats("Escape", 4);
    frame();
    push(Kind::KeyUp, 0, 0, "Escape");
    frame();
    // Six events went in: one press, four repeats and one release. The repeats are dropped, so a
    // listener may take each Down as a new press.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].keyName, "back");
    EXPECT_EQ(keys[0].phase, KeyPhase::Down);
    EXPECT_EQ(keys[1].phase, KeyPhase::Up);
}

TEST_F(BackendTest, TouchGoingOnWhenAnAlertOpensIsCancelledForTheGame) {
    push(Kind::MouseDown, 100, 100);
    // Lets the game receive the start of the touch before the alert opens.
    frame();
    backend->alerts().show("Title", "", {"OK"}, nullptr);
    push(Kind::MouseMove, 120, 100);
    push(Kind::MouseUp, 120, 100);
    frame();
    // The move and the release go to the alert. In their place the game gets one Cancelled, since
    // otherwise it would wait for an end that never comes.
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[1].phase, TouchPhase::Cancelled);
}

TEST(BackendServices, HandedServicesGetTheirInputAndAnswerSteps) {
    useDummyDrivers();
    TempDir temp;
    const SdlBackendOptions options = quietOptions(temp);
    ServiceSet services = recordingServices();
    std::vector<std::string> steps;
    // Called in the frame's input step. What it queues is handed to the listeners in the same
    // frame, before the answer step.
    services.pollInput = [&](EventQueue& queue) {
        steps.push_back("input");
        queue.push(NotificationEvent{"Come back!", {}});
    };
    services.deliver = [&](double) {
        steps.push_back("answers");
        return false;
    };
    // The set is moved in, but both hooks write to steps by reference, so steps must outlive the
    // backend.
    SdlBackend backend(options, std::move(services));
    Engine engine(backend, EngineConfig{options.directories, 30, 1});
    engine.input().addNotificationListener([&](const NotificationEvent& n) { steps.push_back(n.alert); });
    engine.frame(0);
    // The order is the point: input is gathered, then dispatched, and answers come last.
    EXPECT_EQ(steps, (std::vector<std::string>{"input", "Come back!", "answers"}));
}

TEST(BackendServices, MissingServiceIsReportedNotDereferenced) {
    useDummyDrivers();
    TempDir temp;
    const SdlBackendOptions options = quietOptions(temp);
    ServiceSet services = recordingServices();
    // One empty pointer is enough to make the whole set unusable.
    services.gameService.reset();
    SdlBackend backend(options, std::move(services));
    // The constructor returns normally even so. A caller has to ask isReady() before using the
    // backend.
    EXPECT_FALSE(backend.isReady());
    EXPECT_EQ(backend.error(), "the SDL backend needs HTTP, notifications, analytics and a game service");
}

TEST_F(BackendTest, AnEndingSoundWakesTheIdleWaitAndCompletesInTheAnswerStep) {
    SdlAudio& audio = backend->audio();
    const SoundHandle tap = audio.loadSound("assets/tap.wav");
    std::vector<bool> ends;
    // No loop count is given, so the effect plays once and ends by itself.
    ASSERT_EQ(audio.play(tap, {.onComplete = [&](bool done) { ends.push_back(done); }}), 1);
    // Nothing polls for the end: the loop may take its long wait.
    EXPECT_GT(backend->idleWaitLimitMs(), 0);
    // The dummy device plays in real time; the effect lasts about 60 ms, far less than the wait.
    const double start = backend->nowMs();
    // The time limit only keeps a broken wake-up from hanging the test.
    while (ends.empty() && backend->nowMs() - start < 3000) {
        // The deadline is far beyond the end of the sound. If that end did not wake the wait, this
        // one call would last three seconds and fail the limit of 2000 below.
        backend->waitForInputUntilMs(backend->nowMs() + 3000);
        frame();
    }
    // True means it played to its end, and the single entry shows that the callback ran once.
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_LT(backend->nowMs() - start, 2000);
    EXPECT_FALSE(audio.isMixing());
}

}  // namespace
}  // namespace veltis::engine::sdl
