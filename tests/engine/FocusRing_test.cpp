// The focus ring: buttons by keyboard and controller on any screen that registers them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/headless/Headless.h"

using namespace veltis::engine;

namespace {

// Positions are button centres. The last member has a default, so a plain button needs only three
// values in a list.
struct ButtonPlace {
    std::string name;
    double x, y;
    bool isPreferred = false;
};

// A screen of 30 × 20 buttons; a tap on one records its name.
struct Buttons : Scene {
    Engine& e;
    std::vector<ButtonPlace> places;
    // The log belongs to the test, so taps can still be read after the scene has gone; it must
    // outlive the scene.
    std::vector<std::string>& taps;
    // Kept in the order of the places given, so a test can reach a button by its index there.
    std::vector<RectPtr> rects;

    Buttons(Engine& engine, std::vector<ButtonPlace> s, std::vector<std::string>& log)
        : e(engine), places(std::move(s)), taps(log) {}

    void create(const SceneEvent&) override {
        for (const auto& place : places) {
            auto r = e.newRect(&view(), place.x, place.y, 30, 20);
            r->name = place.name;
            // The name is copied into the listener because the loop variable is gone by the time a
            // tap arrives.
            r->addTapListener([this, name = place.name](const TapEvent&) {
                taps.push_back(name);
                return true;
            });
            FocusOptions options;
            options.isPreferred = place.isPreferred;
            // Buttons are registered in the order listed, which need not be the order in which
            // they stand on the screen.
            e.focus().add(r, options);
            rects.push_back(r);
        }
    }
};

class FocusRingTest : public ::testing::Test {
  protected:
    Headless h;
    // Bound to the engine inside the member above it, so the two must stay declared in this order.
    Engine& e = h.engine();
    std::vector<std::string> taps;
    std::vector<KeyEvent> heardAfter;  // what reached the listener behind the ring

    FocusRingTest() {
        // Added before any screen exists. It records both phases of a key, so one full press that
        // the ring leaves alone adds two entries.
        e.input().addKeyListener([this](const KeyEvent& k) {
            heardAfter.push_back(k);
            return true;
        });
    }

    std::shared_ptr<Buttons> show(const std::string& name, std::vector<ButtonPlace> places) {
        // The places are captured by value because the factory stays registered after this call
        // has returned and its parameter is gone.
        e.scenes().registerScene(name, [this, places] { return std::make_shared<Buttons>(e, places, taps); });
        e.scenes().gotoScene(name);
        // A frame brings the new screen up before the caller touches its buttons.
        h.advanceFrames(1);
        return std::static_pointer_cast<Buttons>(e.scenes().scene(name));
    }

    // Sends the key down and up, then runs a frame so that the ring has dealt with both before the
    // test looks.
    void press(const std::string& key, bool isShift = false) {
        h.pressKey(key, isShift);
        h.advanceFrames(1);
    }

    std::string focused() {
        const auto f = e.focus().focused();
        // An empty name stands for no focus at all, so buttons in these tests need names of their
        // own.
        return f ? f->name : "";
    }
};

TEST_F(FocusRingTest, TabWalksTheButtonsInReadingOrderAndWraps) {
    // Listed out of order; "b" and "c" share a line although their centres differ a little.
    show("s", {{"d", 60, 300}, {"c", 250, 104}, {"a", 160, 40}, {"b", 60, 100}, {"e", 200, 300}});
    EXPECT_FALSE(e.focus().isShown()) << "no ring before the first key";
    press("tab");
    EXPECT_EQ(focused(), "a") << "the first key shows the ring without moving it";
    std::vector<std::string> seen;
    // Five steps over five buttons: the last one wraps from "e" back to "a". Lines go top to
    // bottom and each line left to right, with the 4 units between "b" and "c" not enough to split
    // them.
    for (int i = 0; i < 5; ++i) {
        press("tab");
        seen.push_back(focused());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "c", "d", "e", "a"}));
    EXPECT_TRUE(heardAfter.empty()) << "the ring used every press and release";
}

TEST_F(FocusRingTest, EachKeyStepsOneWay) {
    struct Case {
        const char* key;
        bool isShift;
        const char* expected;
    };
    // Starting in the middle of a single line leaves room both ways. Up and down have no other
    // line to go to, so they step to the previous and next button like left and right.
    const Case cases[] = {{"tab", false, "c"},  {"tab", true, "a"},   {"right", false, "c"},
                          {"down", false, "c"}, {"left", false, "a"}, {"up", false, "a"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.isShift ? "+shift" : ""));
        // Each case gets an engine of its own, so no ring position carries over from the case
        // before.
        Headless fresh;
        Engine& f = fresh.engine();
        std::vector<std::string> log;
        const std::vector<ButtonPlace> places{{"a", 50, 50}, {"b", 150, 50}, {"c", 250, 50}};
        f.scenes().registerScene("s", [&] { return std::make_shared<Buttons>(f, places, log); });
        f.scenes().gotoScene("s");
        fresh.pressKey("tab");
        // The first press shows the ring on "a" and the second moves it to "b"; one frame is
        // enough for both.
        fresh.pressKey("tab");
        fresh.advanceFrames(1);
        ASSERT_EQ(f.focus().focused()->name, "b");
        fresh.pressKey(c.key, c.isShift);
        fresh.advanceFrames(1);
        EXPECT_EQ(f.focus().focused()->name, c.expected);
    }
}

TEST_F(FocusRingTest, UpAndDownGoToTheNearestButtonOfTheLineAboveOrBelow) {
    // Three columns over two lines, a lone button under them.
    show("s", {{"a1", 60, 100},
               {"a2", 160, 100},
               {"a3", 260, 100},
               {"b1", 60, 200},
               {"b2", 160, 200},
               {"b3", 260, 200},
               {"c", 220, 300}});
    press("tab");
    // The nearest button is judged by its x. From "c" at 220, "a3" at 260 is 40 away and "a2" at
    // 160 is 60 away. Down from the last line wraps to the first, and up from the first wraps to
    // the last.
    const std::pair<const char*, const char*> steps[] = {{"right", "a2"}, {"down", "b2"}, {"right", "b3"},
                                                         {"down", "c"},   {"down", "a3"}, {"up", "c"},
                                                         {"up", "b3"},    {"left", "b2"}, {"up", "a2"}};
    for (const auto& [key, expected] : steps) {
        press(key);
        EXPECT_EQ(focused(), expected) << "after " << key;
    }
}

TEST_F(FocusRingTest, EnterAndSpaceTapTheFocusedButtonOnceTheRingIsUp) {
    show("s", {{"a", 50, 50}, {"b", 150, 50}});
    press("enter");
    EXPECT_TRUE(taps.empty()) << "the first Enter only shows where the ring is";
    EXPECT_EQ(focused(), "a");
    press("enter");
    // Moving the ring taps nothing; only the Space that follows taps "b".
    press("tab");
    press("space");
    EXPECT_EQ(taps, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(heardAfter.empty());
}

TEST_F(FocusRingTest, BackKeyAndOtherKeysGoOnToTheOtherListeners) {
    show("s", {{"a", 50, 50}});
    // The ring is up before the other keys come, so they pass it even while it is shown.
    press("tab");
    press("back");
    press("r");
    // Two presses with a down and an up each; the Tab is missing because the ring used it. Entry 2
    // is therefore the down of "r".
    ASSERT_EQ(heardAfter.size(), 4u);
    EXPECT_EQ(heardAfter[0].keyName, "back");
    EXPECT_EQ(heardAfter[2].keyName, "r");
}

TEST_F(FocusRingTest, ReleaseOfAKeyTheRingUsedIsItsOwnEvenAfterTheScreenChanged) {
    show("s", {{"a", 50, 50}});
    press("tab");
    h.key("enter", KeyPhase::Down);
    h.advanceFrames(1);
    // The button is tapped on the key going down, before the release has come.
    ASSERT_EQ(taps, std::vector<std::string>{"a"});
    // The tap led to a screen without buttons: the ring has nothing more to do there.
    e.scenes().registerScene("empty", [] { return std::make_shared<Scene>(); });
    e.scenes().gotoScene("empty");
    // The release arrives when there is nothing left to focus. The ring still has to take it,
    // because the listener behind never heard the matching down.
    h.key("enter", KeyPhase::Up);
    h.advanceFrames(1);
    EXPECT_TRUE(heardAfter.empty()) << "the release went on as a press of its own";
    EXPECT_FALSE(e.focus().isShown());
    press("enter");
    ASSERT_EQ(heardAfter.size(), 2u) << "keys go on when the screen has no buttons";
}

TEST_F(FocusRingTest, TapTargetAndActionStandInForTheButton) {
    // The screen starts without buttons so that the test can register its own with other options.
    show("s", {});
    auto& view = e.scenes().scene("s")->view();
    auto area = e.newRect(&view, 100, 100, 80, 60);
    area->addTapListener([this](const TapEvent& t) {
        taps.push_back("area at " + std::to_string(int(t.x)) + "," + std::to_string(int(t.y)));
        return true;
    });
    auto icon = e.newRect(&view, 110, 100, 20, 20);
    // The ring sits on the icon, but the tap goes to the area. Their centres differ, 110 against
    // 100, so the logged position tells which of them was hit.
    e.focus().add(icon, FocusOptions::tapping(area));
    auto other = e.newRect(&view, 100, 300, 20, 20);
    // This rect has no tap listener; Enter runs the given function instead.
    e.focus().add(other, FocusOptions::running([this] { taps.push_back("action"); }));
    press("tab");
    ASSERT_EQ(e.focus().focused(), icon);
    press("enter");
    press("tab");
    press("enter");
    EXPECT_EQ(taps, (std::vector<std::string>{"area at 100,100", "action"}));
}

TEST_F(FocusRingTest, OnlyButtonsThatCanBeSeenOnTheTopScreenTakeTheRing) {
    // Three of the four are ruled out in different ways: one is made invisible, one fully
    // transparent, and "aside" at x 400 lies beyond the right edge of the content area.
    auto s = show("s", {{"hidden", 50, 50}, {"faded", 100, 50}, {"aside", 400, 50}, {"shown", 150, 100}});
    s->rects[0]->isVisible = false;
    s->rects[1]->alpha = 0;
    press("tab");
    EXPECT_EQ(focused(), "shown");
    press("tab");
    EXPECT_EQ(focused(), "shown") << "the only one";

    // An overlay's buttons take over; the scene's come back when it closes.
    e.scenes().registerScene("o", [this] {
        return std::make_shared<Buttons>(
            e, std::vector<ButtonPlace>{{"x", 50, 400}, {"main", 250, 400, true}}, taps);
    });
    OverlayOptions modal;
    modal.isModal = true;
    e.scenes().showOverlay("o", modal);
    h.advanceFrames(1);
    // The ring was already up from the keys before, so it moves to the overlay without another
    // press. It takes "main" although "x" comes first in reading order.
    EXPECT_EQ(focused(), "main") << "a new screen shows the ring at once, on its preferred button";
    press("tab");
    // "main" is the last button, so Tab wraps to "x"; the scene's button below the modal overlay
    // is not in the walk.
    EXPECT_EQ(focused(), "x");
    e.scenes().hideOverlay();
    h.advanceFrames(1);
    EXPECT_EQ(focused(), "shown");
}

TEST_F(FocusRingTest, PreferredButtonTakesTheRingWhileStillFadingInAndTheFirstKeyActsThere) {
    auto s = show("s", {{"a", 50, 50}, {"main", 150, 300, true}});
    // Zero alpha rules out an ordinary button, but the preferred one keeps its claim, so a key
    // pressed during a fade is not lost.
    s->rects[1]->alpha = 0;
    press("enter");
    EXPECT_EQ(taps, std::vector<std::string>{"main"}) << "the ring starts there: no press only to show it";
    EXPECT_EQ(focused(), "main");
    // After a touch the next key acts again: it moves on from the main button.
    h.tapAt(300, 450);
    h.advanceFrames(1);
    ASSERT_FALSE(e.focus().isShown());
    // No button stands to the left on the same line, so the step goes to the previous one in
    // reading order.
    press("left");
    EXPECT_EQ(focused(), "a");
}

TEST_F(FocusRingTest, TouchPutsTheRingAwayUntilTheNextKey) {
    show("s", {{"a", 50, 50}, {"b", 150, 50}});
    press("tab");
    press("tab");
    ASSERT_EQ(focused(), "b");
    // The tap lands away from both buttons, so only the ring can react to it.
    h.tapAt(300, 400);
    h.advanceFrames(1);
    EXPECT_FALSE(e.focus().isShown());
    EXPECT_EQ(e.focus().focused(), nullptr);
    // A screen coming up after the touch shows no ring.
    show("t", {{"c", 50, 50}});
    // Unlike a screen that opens after key use, this one waits for a key before showing the ring.
    EXPECT_FALSE(e.focus().isShown());
    press("tab");
    EXPECT_EQ(focused(), "c");
}

TEST_F(FocusRingTest, RingFollowsItsButtonAndIsDrawnAroundIt) {
    auto s = show("s", {{"a", 50, 50}});
    press("tab");
    s->rects[0]->x = 200;
    // The ring is placed again in the frame after the move; without this frame it would still be
    // at the old spot.
    h.advanceFrames(1);
    const Bounds ring = e.focus().view()->contentBounds();
    const Bounds button = s->rects[0]->contentBounds();
    EXPECT_LT(ring.xMin, button.xMin);
    EXPECT_GT(ring.xMax, button.xMax);
    EXPECT_LT(ring.yMin, button.yMin);
    EXPECT_GT(ring.yMax, button.yMax);
    // The margin is the same on both sides, so the ring's middle is the button's x.
    EXPECT_NEAR((ring.xMin + ring.xMax) / 2, 200, 0.01);
}

TEST(ControllerButtons, MapToTheKeysEveryBackendGives) {
    struct Case {
        ControllerButton button;
        const char* key;
    };
    const Case cases[] = {{ControllerButton::DpadUp, "up"},
                          {ControllerButton::DpadDown, "down"},
                          {ControllerButton::DpadLeft, "left"},
                          {ControllerButton::DpadRight, "right"},
                          {ControllerButton::A, "enter"},
                          {ControllerButton::B, "back"},
                          {ControllerButton::LeftShoulder, "leftShoulder"},
                          {ControllerButton::RightShoulder, "rightShoulder"}};
    for (const auto& c : cases) {
        // There is no screen with buttons here, so the ring leaves even the arrows and Enter to
        // the listener.
        Headless h;
        std::vector<KeyEvent> heard;
        h.engine().input().addKeyListener([&](const KeyEvent& k) {
            heard.push_back(k);
            return true;
        });
        h.pressButton(c.button);
        h.advanceFrames(1);
        // One button press gives a down and an up under the same key name, just like a key. That
        // is how a controller can drive the ring without code of its own.
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_EQ(heard[0].keyName, c.key);
        EXPECT_EQ(heard[0].phase, KeyPhase::Down);
        EXPECT_EQ(heard[1].keyName, c.key);
        EXPECT_EQ(heard[1].phase, KeyPhase::Up);
        EXPECT_FALSE(heard[0].isShift);
    }
}

}  // namespace
