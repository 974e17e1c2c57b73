/*
 * Checks that the parameters of the overlay screens survive the trip through engine::SceneParams:
 * toSceneParams() packs values and actions, from() unpacks them. Values are compared directly,
 * while the actions, which as std::function can't be compared with each other, are called and told
 * apart by the letters they leave in a shared Marks. Reading is also tested on its own, from
 * hand-written JSON and from empty parameters.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/scenes/GameOverLayer.h"
#include "game/scenes/GameStats.h"
#include "game/scenes/HintLayer.h"

namespace veltis::game::testing {
namespace {

using nlohmann::json;

// Each action, called, leaves its own mark.
struct Marks {
    std::string calls;
    std::function<void()> mark(char c) {
        // The action keeps a pointer to this Marks, so the object must stay in place and outlive
        // the actions it made. They all append to the one string, which therefore shows the order
        // of the calls too.
        return [this, c] { calls += c; };
    }
};

TEST(OverlayParams, TheWinScreensValuesTravelAndComeBackWhole) {
    Marks marks;
    GameStats::Params sent;
    sent.moves = 7;
    sent.elapsedtime = 12345.5;
    sent.moveShown = true;
    sent.resumeFunction = marks.mark('n');
    sent.refreshFunction = marks.mark('r');
    sent.quitFunction = marks.mark('q');
    const GameStats::Params got = GameStats::Params::from(sent.toSceneParams());
    EXPECT_EQ(got.moves, 7);
    EXPECT_DOUBLE_EQ(got.elapsedtime, 12345.5);
    EXPECT_TRUE(got.moveShown);
    got.resumeFunction();
    got.refreshFunction();
    got.quitFunction();
    EXPECT_EQ(marks.calls, "nrq");
}

TEST(OverlayParams, TheWinScreenReadsTheWrittenFormAndDefaultsWhatIsMissingOrWrong) {
    struct Case {
        json data;
        int moves;
        double elapsedtime;
        bool moveShown;
    };
    // In the last row each key is present with the wrong type: even moveshown 1 reads as false,
    // since a number isn't taken for a boolean. json::object() gives an empty object where plain
    // braces would give null.
    const Case cases[] = {
        {{{"moves", 3}, {"elapsedtime", 4000}, {"moveshown", true}}, 3, 4000, true},
        {{{"moves", 3}, {"elapsedtime", 4000}}, 3, 4000, false},
        {json::object(), 0, 0, false},
        {{{"moves", "three"}, {"elapsedtime", nullptr}, {"moveshown", 1}}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.dump());
        engine::SceneParams params;
        params.data = c.data;
        const GameStats::Params got = GameStats::Params::from(params);
        EXPECT_EQ(got.moves, c.moves);
        EXPECT_DOUBLE_EQ(got.elapsedtime, c.elapsedtime);
        EXPECT_EQ(got.moveShown, c.moveShown);
        // Absent actions are there and do nothing.
        ASSERT_TRUE(got.resumeFunction && got.refreshFunction && got.quitFunction);
        got.resumeFunction();
    }
}

TEST(OverlayParams, TheActionsOfTheOtherOverlaysTravelUnderTheirWrittenNames) {
    Marks marks;
    const engine::SceneParams over = GameOverLayer::Params{marks.mark('c')}.toSceneParams();
    over.action("callBack")();
    GameOverLayer::Params::from(over).callBack();

    HintLayer::Params hint;
    hint.resumeFunction = marks.mark('r');
    hint.showMoveFunction = marks.mark('s');
    const engine::SceneParams shown = hint.toSceneParams();
    shown.action("resumeFunction")();
    shown.action("showMoveFunction")();
    const HintLayer::Params back = HintLayer::Params::from(shown);
    back.resumeFunction();
    back.showMoveFunction();
    // 'c' runs once by its written name and once through from(), then 'r' and 's' do the same as a
    // pair: cc, rs, rs.
    EXPECT_EQ(marks.calls, "ccrsrs");

    // Without "Show a move" the hint offers no button: the action stays absent both ways.
    hint.showMoveFunction = nullptr;
    EXPECT_FALSE(hint.toSceneParams().hasAction("showMoveFunction"));
    EXPECT_FALSE(HintLayer::Params::from(engine::SceneParams{}).showMoveFunction);
    ASSERT_TRUE(HintLayer::Params::from(engine::SceneParams{}).resumeFunction);
}

}  // namespace
}  // namespace veltis::game::testing
