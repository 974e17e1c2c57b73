// The keys of a message box on the headless backend, as in the window: the box takes a press
// of the back key (and its release), so one press closes it and never opens it again.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/headless/Headless.h"

using namespace veltis::engine;

namespace {

// The game's use of the back key: a release asks "Quit?".
class BackKeyBox : public testing::Test {
  protected:
    BackKeyBox() {
        h.engine().input().addKeyListener([this](const KeyEvent& k) {
            heard.push_back(k.keyName + (k.phase == KeyPhase::Down ? " down" : " up"));
            if (k.keyName == "back" && k.phase == KeyPhase::Up) {
                h.alerts().show("Quit?", "", {"Yes", "No"},
                                [this](const AlertAnswer& a) { answers.push_back(a); });
                return true;
            }
            return false;
        });
        h.advance(0);
    }

    // held: the release comes frames after the press; otherwise in the same frame.
    void press(const std::string& key, bool held) {
        h.key(key, KeyPhase::Down);
        if (held) {
            h.advance(600);
        }
        h.key(key, KeyPhase::Up);
        h.advance(100);
    }

    Headless h;
    std::vector<std::string> heard;
    std::vector<AlertAnswer> answers;
};

class BackKeyBoxByPress : public BackKeyBox, public testing::WithParamInterface<bool> {};

TEST_P(BackKeyBoxByPress, OnePressClosesTheBoxAndDoesNotOpenItAgain) {
    const bool held = GetParam();
    press("back", held);
    ASSERT_EQ(h.alerts().shown().size(), 1u);
    ASSERT_EQ(h.alerts().openCount(), 1u);

    heard.clear();
    press("back", held);
    EXPECT_EQ(h.alerts().openCount(), 0u);
    EXPECT_EQ(h.alerts().shown().size(), 1u) << "the release opened the box again";
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].isCancelled);
    EXPECT_TRUE(heard.empty()) << "the box's press reached the game";

    // The next press is the game's again.
    press("back", held);
    EXPECT_EQ(h.alerts().shown().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(HeldAndQuick, BackKeyBoxByPress, testing::Values(true, false), [](const auto& info) {
    return info.param ? std::string("Held") : std::string("Quick");
});

TEST_F(BackKeyBox, EnterPicksTheFirstButtonAndOtherKeysAreSwallowed) {
    press("back", false);
    heard.clear();
    press("a", false);
    EXPECT_EQ(h.alerts().openCount(), 1u);
    press("enter", true);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].isCancelled);
    EXPECT_EQ(answers[0].index, 1);
    EXPECT_TRUE(heard.empty());
}

TEST_F(BackKeyBox, TabMovesTheRingBetweenTheButtonsAndEnterPicksTheOneInIt) {
    press("back", false);
    heard.clear();
    EXPECT_EQ(h.alerts().focusedButton(), 1);
    press("tab", false);
    EXPECT_EQ(h.alerts().focusedButton(), 2);
    h.key("tab", KeyPhase::Down, true);
    h.key("tab", KeyPhase::Up, true);
    h.advance(100);
    EXPECT_EQ(h.alerts().focusedButton(), 1) << "Shift+Tab goes back";
    press("right", false);
    press("enter", false);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].index, 2);
    EXPECT_TRUE(heard.empty()) << "the keys stayed in the box";
    EXPECT_EQ(h.alerts().focusedButton(), 0) << "no box waits";
}

// A question whose first answer destroys something starts its ring on the safe one.
TEST(AlertRingStart, TheRingStartsOnTheButtonTheQuestionNames) {
    struct Case {
        const char* name;
        int focusedButton;
        int startsOn;
        std::vector<std::string> keys;
        int picked;
    };
    const std::vector<Case> cases{
        {"the first, unless told", 1, 1, {"enter"}, 1},
        {"the second: Enter picks it", 2, 2, {"enter"}, 2},
        {"the second, Tab wraps to the first", 2, 2, {"tab", "enter"}, 1},
        {"the second, Left goes back to the first", 2, 2, {"left", "space"}, 1},
        {"no third button: the first", 3, 1, {"enter"}, 1},
        {"no button 0: the first", 0, 1, {"enter"}, 1},
    };
    Headless h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<AlertAnswer> answer;
        h.alerts().show(
            "Delete?", "", {"Delete", "Cancel"}, [&](const AlertAnswer& a) { answer = a; }, c.focusedButton);
        EXPECT_EQ(h.alerts().focusedButton(), c.startsOn);
        for (const std::string& k : c.keys) {
            h.key(k, KeyPhase::Down);
            h.key(k, KeyPhase::Up);
        }
        h.advance(100);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->index, c.picked);
    }
    // The next question starts on its own first button again.
    h.alerts().show("Quit?", "", {"Yes", "No"}, nullptr);
    EXPECT_EQ(h.alerts().focusedButton(), 1);
}

TEST_F(BackKeyBox, AKeyHeldWhenTheBoxOpensIsReleasedIntoTheBox) {
    h.key("a", KeyPhase::Down);
    h.advance(100);
    h.alerts().show("Note", "", {"OK"}, nullptr);
    h.key("a", KeyPhase::Up);
    h.advance(100);
    EXPECT_EQ(heard, std::vector<std::string>{"a down"});
    EXPECT_EQ(h.alerts().openCount(), 1u);
}

}  // namespace
