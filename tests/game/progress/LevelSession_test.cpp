/*
 * Checks what a LevelSession answers for pack levels, guided tutorial levels and the daily level,
 * and that switching the tutorial changes those answers while the level stays the same. A
 * navigator is set up with a pack, a level index and the tutorial flag, LevelSession::of picks the
 * session from it, and the answers are compared with a table row. The session follows from the
 * navigator's state, so the second test asks for it anew after each switch.
 */
#include "game/progress/LevelSession.h"

#include <gtest/gtest.h>

#include <string>

#include "game/progress/DailyChallenge.h"
#include "game/progress/GameNavigator.h"

namespace veltis::game::testing {
namespace {

// The rows fill these members by position. Most are bool, so a member added or moved here shifts
// the expected values without a compile error unless every row follows.
struct Answers {
    std::string backScene;
    std::string listScene;
    bool leavesTutorial;
    bool showsButtons;
    bool showsHudOnGuidedLevel;
    bool showsSkipButtons;
    bool movesRunOut;
    bool opensLevels;
    bool goesOnAfterWin;
    bool keepsStreak;
};

struct Case {
    const char* name;
    std::string packName;
    int levelIndex;
    bool isModeTutorial;
    Answers expected;
};

// Sets only the pack, the index and the tutorial flag; currentLevel is left alone, and the eight
// levels are empty ones.
GameNavigator navigatorOn(const std::string& packName, int levelIndex, bool isModeTutorial) {
    GameNavigator navigator("unused");
    auto pack = std::make_shared<GamePack>();
    pack->packName = packName;
    pack->levels.resize(8);
    navigator.currentPack = pack;
    navigator.currentLevelIndex = levelIndex;
    navigator.isModeTutorial = isModeTutorial;
    return navigator;
}

TEST(LevelSession, EachKindOfLevelAnswersForItself) {
    // Shared by several rows, which also states that those situations must not differ in any
    // answer.
    const Answers pack{
        "LevelSelection2", "LevelSelection2", false, true, true, true, true, true, false, false};
    const Answers daily{"PackSelection", "PackSelection", false, true, true, false, true, false, false, true};
    // The three rows with the tutorial scenes differ only in showsButtons and goesOnAfterWin.
    // Guided level 3 hides the buttons and goes on after a win, the last guided level hides them
    // and does not go on, and a tutorial on another pack shows them and does not go on.
    const Case cases[] = {
        {"pack level", GameNavigator::BEGINNER_PACK, 2, false, pack},
        {"guided level",
         GameNavigator::INITIAL_PACK,
         3,
         true,
         {"GameHome", "LevelSelection2", true, false, false, true, false, true, true, false}},
        // The last guided level ends the tutorial through the win screen.
        {"last guided level",
         GameNavigator::INITIAL_PACK,
         LevelSession::LAST_GUIDED_LEVEL,
         true,
         {"GameHome", "LevelSelection2", true, false, false, true, false, true, false, false}},
        {"tutorial off the initial pack",
         GameNavigator::HARD_PACK,
         1,
         true,
         {"GameHome", "LevelSelection2", true, true, false, true, false, true, false, false}},
        {"initial pack after the tutorial", GameNavigator::INITIAL_PACK, 3, false, pack},
        {"daily level", DailyChallenge::PACK_NAME, 1, false, daily},
        // The pack decides: the daily level is never played as a tutorial level.
        {"daily level with the tutorial flag left on", DailyChallenge::PACK_NAME, 1, true, daily},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameNavigator navigator = navigatorOn(c.packName, c.levelIndex, c.isModeTutorial);
        const LevelSession& session = LevelSession::of(navigator);
        const Answers& e = c.expected;
        EXPECT_EQ(session.backScene(), e.backScene);
        EXPECT_EQ(session.listScene(), e.listScene);
        EXPECT_EQ(session.leavesTutorial(), e.leavesTutorial);
        // This answer and goesOnAfterWin take the navigator because they vary from level to level
        // within the tutorial.
        EXPECT_EQ(session.showsButtons(navigator), e.showsButtons);
        EXPECT_EQ(session.showsHudOnGuidedLevel(), e.showsHudOnGuidedLevel);
        EXPECT_EQ(session.showsSkipButtons(), e.showsSkipButtons);
        EXPECT_EQ(session.movesRunOut(), e.movesRunOut);
        EXPECT_EQ(session.opensLevels(), e.opensLevels);
        EXPECT_EQ(session.goesOnAfterWin(navigator), e.goesOnAfterWin);
        EXPECT_EQ(session.keepsStreak(), e.keepsStreak);
    }
}

// Pack and index stay at initial level 2 throughout, so only the tutorial flag can turn
// leavesTutorial on and off again.
TEST(LevelSession, StartingAndEndingTheTutorialChangesTheSessionOfTheSameLevel) {
    GameNavigator navigator = navigatorOn(GameNavigator::INITIAL_PACK, 2, false);
    EXPECT_FALSE(LevelSession::of(navigator).leavesTutorial());
    LevelSession::startTutorial(navigator);
    EXPECT_TRUE(navigator.isModeTutorial);
    EXPECT_TRUE(LevelSession::of(navigator).leavesTutorial());
    LevelSession::endTutorial(navigator);
    EXPECT_FALSE(navigator.isModeTutorial);
    EXPECT_FALSE(LevelSession::of(navigator).leavesTutorial());
}

}  // namespace
}  // namespace veltis::game::testing
