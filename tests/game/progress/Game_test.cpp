/*
 * Exercises a whole Game on the headless engine, from construction through start-up to a first
 * win. Construction alone writes no document and sends no request; the start-up calls then create
 * the saved files. The navigator is the shared state here: the win steps work on its current pack
 * and level, and the back key follows its tutorial flag. Two Game objects on separate headless
 * engines keep separate progress.
 */
#include "game/Game.h"

#include <gtest/gtest.h>

#include "ProgressFixture.h"

namespace veltis::game::testing {
namespace {

class GameTest : public ProgressTest {};

TEST_F(GameTest, AFreshGameTouchesNoFileUntilStartUpRuns) {
    EXPECT_TRUE(documentNames().empty());
    EXPECT_TRUE(game().navigator.getPackList().empty());
    EXPECT_FALSE(game().navigator.currentPack);
    EXPECT_TRUE(game().navigator.shouldAllowEditMode);
    EXPECT_FALSE(game().navigator.isModeTutorial);
    EXPECT_TRUE(game().scoring.levels().empty());
    EXPECT_EQ(&game().engine, &headless().engine());
    EXPECT_EQ(game().settings.leaderboardId, kLeaderboard);
    EXPECT_EQ(game().internet.probeUrl(), kProbe);
    EXPECT_FALSE(game().internet.isWorking());
    EXPECT_TRUE(headless().http().requests().empty());
}

TEST_F(GameTest, StartUpOrderOnAFreshInstall) {
    game().config.init();
    game().scoring.init();
    game().unlockedLevels.unlockLevelIfNecessary();
    game().navigator.shouldAllowEditMode = false;
    game().navigator.initPackList();
    game().navigator.selectStarterPack();
    // The list is exact and sorted by name, so an extra file left by start-up would fail the test
    // as surely as a missing one.
    EXPECT_EQ(documentNames(), (std::vector<std::string>{"config", "scoring", "topunlocklevel"}));

    // Solve the first level through the shared modules, as the win flow does.
    game().unlockedLevels.unlockNextLevel();
    game().scoring.updateLevel(*game().navigator.currentLevel->levelID, 8, 20000);
    EXPECT_TRUE(game().unlockedLevels.thisLevelAlreadyUnlocked(2));
    EXPECT_EQ(game().completion.getNumberOfLevelDone(), 1);
    // One solved level out of the eight in the initial pack is 12.5 percent, and the rate drops
    // the fraction: 12.
    EXPECT_EQ(GameNavigator::getPackRateCompletion(*game().navigator.currentPack, game().scoring), 12);
    game().navigator.nextLevel();
    EXPECT_EQ(game().navigator.currentLevelIndex, 2);
}

TEST_F(GameTest, TwoGamesShareNothing) {
    engine::Headless other(optionsFor("resources"));
    Game second(other.engine(), GameSettings{"OTHER", "http://127.0.0.1:8/"}, [](const std::string&) {});
    game().scoring.init();
    second.scoring.init();
    game().navigator.currentLevelIndex = 1;
    game().scoring.updateLevel(1, 3, 4000);
    EXPECT_EQ(game().scoring.levels().size(), 1u);
    EXPECT_TRUE(second.scoring.levels().empty());
    EXPECT_EQ(nlohmann::json::parse(readDocument("scoring")).size(), 1u);
    // The second game's own init wrote the empty list, and the other game's win must not reach it.
    EXPECT_EQ(other.loadDocument("scoring"), nlohmann::json::array());
}

TEST(GameWiringTest, TheBackKeyFollowsTheNavigatorsTutorialFlag) {
    engine::HeadlessOptions options;
    options.resourceDir = std::string(VELTIS_ASSETS_DIR) + "/..";
    engine::Headless h(options);
    Game game(h.engine(), GameSettings{"VELTIS-LDB-TEST001", "http://127.0.0.1:9/"},
              [](const std::string&) {});
    game.texts.init();
    game.errors.init();
    game.backNavigation.detectKeyBackPress();
    h.engine().scenes().registerScene("proto", [] { return std::make_shared<engine::Scene>(); });
    h.engine().scenes().gotoScene("proto");
    h.advance(100);
    // The key handler was installed once, before the loop, so the differing titles show that the
    // flag is looked up at each press and not copied at installation.
    for (const bool isTutorial : {false, true}) {
        game.navigator.isModeTutorial = isTutorial;
        h.pressKey("back");
        h.advance(100);
        // Stops here when no alert was shown, because calling back() on an empty list is
        // undefined.
        ASSERT_FALSE(h.alerts().shown().empty());
        EXPECT_EQ(h.alerts().shown().back().title, isTutorial ? "Leave the tutorial?" : "Leave this level?");
        h.alerts().answer(2);  // stay
        h.advance(100);
    }
    EXPECT_EQ(h.engine().scenes().currentSceneName(), "proto");
}

}  // namespace
}  // namespace veltis::game::testing
