// The in-window alert panel: queueing, buttons, keys, cancellation.

#include <gtest/gtest.h>

#include "engine/headless/ApproxFontMetrics.h"
#include "engine/sdl/SdlAlerts.h"

namespace veltis::engine::sdl {
namespace {

class AlertsTest : public ::testing::Test {
  protected:
    // The panel is laid out within a content area of 320 by 480, which the fixed touch points in
    // the tests rely on.
    AlertsTest() { alerts.setContent({320, 480}); }

    // Appends each answer, so the tests can check the order of delivery as well as the count.
    AlertCallback record() {
        return [this](const AlertAnswer& a) { answers.push_back(a); };
    }
    // The centre of button n (1-based) of the panel on screen: the texts after the title
    // and message are the buttons' labels.
    Point buttonCentre(const std::string& label) {
        DrawList panel;
        alerts.build(panel);
        for (const auto& c : panel.commands) {
            // The first text equal to the label wins, so a test's title and message must differ
            // from its button labels.
            if (c.kind == DrawKind::Text && c.text == label) {
                return c.transform.apply({0, 0});
            }
        }
        ADD_FAILURE() << "no button " << label;
        return {};
    }

    ApproxFontMetrics metrics;
    SdlAlerts alerts{metrics};
    std::vector<AlertAnswer> answers;
};

TEST_F(AlertsTest, ClickOnAButtonAnswersItsNumberAtTheAnswerStep) {
    alerts.show("Title", "Message", {"Yes", "No"}, record());
    const Point no = buttonCentre("No");
    EXPECT_TRUE(alerts.handleTouch(TouchPhase::Began, no));
    EXPECT_TRUE(alerts.handleTouch(TouchPhase::Ended, no));
    // The click is only recorded so far; callbacks run in deliver().
    EXPECT_TRUE(answers.empty());
    alerts.deliver();
    ASSERT_EQ(answers.size(), 1u);
    // Button numbers start at 1, so "No", the second, is 2.
    EXPECT_EQ(answers[0].index, 2);
    EXPECT_FALSE(answers[0].isCancelled);
    EXPECT_FALSE(alerts.isShowing());
}

TEST_F(AlertsTest, PressThatLeavesTheButtonAnswersNothing) {
    alerts.show("Title", "Message", {"Yes", "No"}, record());
    EXPECT_TRUE(alerts.handleTouch(TouchPhase::Began, buttonCentre("Yes")));
    // Released near the top edge, off the button: the panel still takes the touch but stays open
    // for another try.
    EXPECT_TRUE(alerts.handleTouch(TouchPhase::Ended, {160, 10}));
    alerts.deliver();
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(alerts.isShowing());
}

TEST_F(AlertsTest, KeysAnswerTheOldestAlertFirst) {
    alerts.show("First", "", {"A", "B"}, record());
    alerts.show("Second", "", {"C"}, record());
    // Enter picks button 1 of "First", and "Second" takes its place without waiting for deliver().
    EXPECT_TRUE(alerts.handleKey("enter", KeyPhase::Down));
    EXPECT_TRUE(alerts.handleKey("x", KeyPhase::Down));  // swallowed, no answer
    EXPECT_TRUE(alerts.isShowing());
    EXPECT_TRUE(alerts.handleKey("back", KeyPhase::Down));
    // False tells the caller that the key was not used, so it can go elsewhere.
    EXPECT_FALSE(alerts.handleKey("back", KeyPhase::Down));  // nothing left to take it
    alerts.deliver();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].index, 1);
    EXPECT_TRUE(answers[1].isCancelled);
}

TEST_F(AlertsTest, CancelClosesAQueuedAlertWithACancellation) {
    alerts.show("First", "", {"OK"}, record());
    const AlertId second = alerts.show("Second", "", {"OK"}, record());
    // "Second" is still waiting behind "First", so this removes an alert that is not on screen.
    alerts.cancel(second);
    alerts.deliver();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].isCancelled);
    EXPECT_TRUE(alerts.isShowing());  // the first one stays
}

TEST_F(AlertsTest, AlertWithoutButtonsGetsOk) {
    alerts.show("Title", "", {}, record());
    // The lookup itself is the check: it records a failure if no "OK" label is drawn.
    buttonCentre("OK");
}

}  // namespace
}  // namespace veltis::engine::sdl
