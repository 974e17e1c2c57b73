// The in-window alert panel: queueing, buttons, keys, cancellation.

#include <gtest/gtest.h>

#include <cstdlib>

#include "SdlTestSupport.h"
#include "engine/headless/ApproxFontMetrics.h"
#include "engine/input/FocusRing.h"
#include "engine/sdl/SdlAlerts.h"
#include "engine/sdl/SdlCanvas.h"
#include "engine/sdl/SdlFonts.h"

namespace veltis::engine::sdl {
namespace {

// Drives the alert panel by hand, with no window or event queue behind it. A test shows alerts,
// feeds touches and keys straight in, and then calls deliver(), which runs the callbacks of the
// alerts closed so far. The callbacks append to one shared vector, so its order is the order of
// delivery. Positions of buttons and of the focus ring are read back from the draw list that
// build() fills, so the tests hold no layout numbers of their own.
class AlertsTest : public ::testing::Test {
  protected:
    AlertsTest() { alerts.setContent({320, 480}); }

    AlertCallback record() {
        return [this](const AlertAnswer& a) { answers.push_back(a); };
    }
    // The centre of button n (1-based) of the panel on screen: the texts after the title
    // and message are the buttons' labels.
    Point buttonCentre(const std::string& label) {
        // The panel is built anew on each call, so the point belongs to the alert that is on
        // screen now.
        DrawList panel;
        alerts.build(panel);
        for (const auto& c : panel.commands) {
            // The first text that matches wins, so a button label must differ from the alert's
            // title and message. Applying the transform to the origin gives the point the text is
            // placed at.
            if (c.kind == DrawKind::Text && c.text == label) {
                return c.transform.apply({0, 0});
            }
        }
        // ASSERT_ macros need a function that returns void, so this only records the failure and
        // still hands back a default point.
        ADD_FAILURE() << "no button " << label;
        return {};
    }

    // Must stay above alerts, which is constructed from it: members are initialised in the order
    // they are declared.
    ApproxFontMetrics metrics;
    SdlAlerts alerts{metrics};
    std::vector<AlertAnswer> answers;
};

TEST_F(AlertsTest, ClickOnAButtonAnswersItsNumberAtTheAnswerStep) {
    alerts.show("Title", "Message", {"Yes", "No"}, record());
    const Point no = buttonCentre("No");
    EXPECT_TRUE(alerts.handleTouch(TouchPhase::Began, no));
    EXPECT_TRUE(alerts.handleTouch(TouchPhase::Ended, no));
    // The release has picked the button, but the callback waits for deliver().
    EXPECT_TRUE(answers.empty());
    alerts.deliver();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].index, 2);
    EXPECT_FALSE(answers[0].isCancelled);
    EXPECT_FALSE(alerts.isShowing());
}

TEST_F(AlertsTest, PressThatLeavesTheButtonAnswersNothing) {
    alerts.show("Title", "Message", {"Yes", "No"}, record());
    EXPECT_TRUE(alerts.handleTouch(TouchPhase::Began, buttonCentre("Yes")));
    // Near the top edge of the 320 x 480 content, away from the button. The panel still takes the
    // touch, it just gives no answer.
    EXPECT_TRUE(alerts.handleTouch(TouchPhase::Ended, {160, 10}));
    alerts.deliver();
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(alerts.isShowing());
}

TEST_F(AlertsTest, KeysAnswerTheOldestAlertFirst) {
    alerts.show("First", "", {"A", "B"}, record());
    alerts.show("Second", "", {"C"}, record());
    // A key closes its alert at once, before deliver(). Enter therefore answers "First", and the
    // "back" further down already meets "Second".
    EXPECT_TRUE(alerts.handleKey("enter", KeyPhase::Down));
    EXPECT_TRUE(alerts.handleKey("x", KeyPhase::Down));  // swallowed, no answer
    EXPECT_TRUE(alerts.isShowing());
    EXPECT_TRUE(alerts.handleKey("back", KeyPhase::Down));
    EXPECT_FALSE(alerts.handleKey("back", KeyPhase::Down));  // nothing left to take it
    alerts.deliver();
    // One deliver() hands out both answers, in the order the alerts were closed.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].index, 1);
    EXPECT_TRUE(answers[1].isCancelled);
}

TEST_F(AlertsTest, CancelClosesAQueuedAlertWithACancellation) {
    alerts.show("First", "", {"OK"}, record());
    const AlertId second = alerts.show("Second", "", {"OK"}, record());
    // "Second" is still waiting behind "First", so it is found by its id and not by being on
    // screen.
    alerts.cancel(second);
    alerts.deliver();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].isCancelled);
    EXPECT_TRUE(alerts.isShowing());  // the first one stays
}

// The box round the ring's bars in the panel, empty when none is drawn.
Bounds ringOf(const DrawList& panel) {
    Bounds ring;
    for (const auto& c : panel.commands) {
        // The ring is known by its exact fill colour alone. Two opposite corners of each bar are
        // enough to grow the box round all of them.
        if (c.kind == DrawKind::Rect && c.fill == FocusRing::RING_COLOR) {
            ring.include(Point{c.box.xMin, c.box.yMin});
            ring.include(Point{c.box.xMax, c.box.yMax});
        }
    }
    return ring;
}

TEST_F(AlertsTest, TheFocusRingStartsOnTheFirstButtonAndTabMovesItBetweenThem) {
    alerts.show("Leave the level?", "Your moves are lost.", {"Yes", "No", "Later"}, record());
    struct Step {
        const char* key;
        bool isShift;
        const char* focused;
    };
    // Each step starts where the one before left the ring; the empty key only checks the starting
    // place. The ring wraps at both ends: "down" on "Later" goes to "Yes", and "up" from there
    // goes back to "Later".
    const Step steps[] = {{"", false, "Yes"},        {"tab", false, "No"},   {"tab", false, "Later"},
                          {"tab", false, "Yes"},     {"tab", true, "Later"}, {"left", false, "No"},
                          {"right", false, "Later"}, {"down", false, "Yes"}, {"up", false, "Later"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.key) + (step.isShift ? "+shift" : ""));
        if (*step.key != '\0') {
            EXPECT_TRUE(alerts.handleKey(step.key, KeyPhase::Down, step.isShift));
            EXPECT_TRUE(alerts.handleKey(step.key, KeyPhase::Up, step.isShift));
        }
        DrawList panel;
        alerts.build(panel);
        const Bounds ring = ringOf(panel);
        // An empty box would make the checks below meaningless, so the test stops here.
        ASSERT_FALSE(ring.isEmpty);
        EXPECT_TRUE(ring.contains(buttonCentre(step.focused)));
        for (const char* other : {"Yes", "No", "Later"}) {
            if (std::string(other) != step.focused) {
                EXPECT_FALSE(ring.contains(buttonCentre(other))) << other;
            }
        }
    }
    // The steps ended on "Later", so this tab wraps to "Yes" and the next one reaches "No", which
    // space then picks as button 2.
    const auto before = alerts.version();
    alerts.handleKey("tab", KeyPhase::Down);
    EXPECT_NE(alerts.version(), before) << "the window repaints the moved ring";
    alerts.handleKey("tab", KeyPhase::Down);
    alerts.handleKey("space", KeyPhase::Down);  // the ring is on "No"
    alerts.deliver();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].index, 2);

    // The next alert starts on its first button again.
    alerts.show("Quit Veltis?", "", {"Yes", "No"}, record());
    // The last ring stood on button 2; answer 1 shows that the position is not carried over.
    alerts.handleKey("enter", KeyPhase::Down);
    alerts.deliver();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].index, 1);
}

TEST_F(AlertsTest, TheFocusedButtonIsDrawnWithTheRing) {
    useDummyDrivers();
    Fonts fonts(VELTIS_TEST_DATA_DIR, [](const std::string&) {});
    SdlAlerts drawn(fonts);
    drawn.setContent({320, 480});
    drawn.show("Leave the level?", "Your moves on this level are lost.", {"Yes", "No"}, nullptr);
    drawn.handleKey("tab", KeyPhase::Down);
    DrawList panel;
    drawn.build(panel);
    // Twice the content size in both directions, so one content unit covers two pixels.
    Canvas canvas(640, 960, fonts, [](const std::string&) {});
    ASSERT_TRUE(canvas.isReady());
    canvas.draw(panel, {320, 480}, true);
    // The picture is only written when the variable names a folder; a plain run leaves no file.
    if (const char* dir = std::getenv("VELTIS_SCREENSHOT_DIR")) {
        std::string error;
        EXPECT_TRUE(canvas.savePng(std::filesystem::path(dir) / "alert-focused-no.png", &error)) << error;
    }
    const Bounds ring = ringOf(panel);
    ASSERT_FALSE(ring.isEmpty);
    // 160 is half the content width of 320.
    EXPECT_GT(ring.xMin, 160) << "round the second button, on the right";
    // The colour's parts run from 0 to 1. Adding 0.5 before the cast rounds to the nearest step,
    // where the bare cast would cut 254.7 down to 254.
    const Rgba blue{static_cast<std::uint8_t>(FocusRing::RING_COLOR.r * 255 + 0.5),
                    static_cast<std::uint8_t>(FocusRing::RING_COLOR.g * 255 + 0.5),
                    static_cast<std::uint8_t>(FocusRing::RING_COLOR.b * 255 + 0.5), 255};
    // At two pixels a unit, 2 * xMin is the ring's left edge and the extra 2 steps one unit into
    // the bar. The middle height is (yMin + yMax) / 2 units, which is yMin + yMax pixels.
    EXPECT_TRUE(isNear(
        canvas.pixel(static_cast<int>(2 * ring.xMin + 2), static_cast<int>(ring.yMin + ring.yMax)), blue));
}

TEST_F(AlertsTest, AlertWithoutButtonsGetsOk) {
    alerts.show("Title", "", {}, record());
    // The lookup is the check: it fails the test when no text "OK" is drawn.
    buttonCentre("OK");
}

}  // namespace
}  // namespace veltis::engine::sdl
