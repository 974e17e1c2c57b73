/*
 * Follows the start options "--play" and "--scene" from the command line to the state they lead
 * to. The two take functions edit the argument list in place, fill an optional and return an error
 * text, or nullopt when nothing is wrong. Their tests need no game. The others build one on the
 * headless harness and check the navigator after selectLevel, or the text on screen after
 * prepareSceneLaunch.
 */
#include "game/LevelLaunch.h"

#include <gtest/gtest.h>

#include "GameHarness.h"
#include "game/GameSettings.h"
#include "game/Scenes.h"

namespace veltis::game {
namespace {

TEST(LevelLaunch, TheWordsAreTakenOutOfTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> rest;
        std::optional<std::string> pack;
        int level;
        std::optional<std::string> error;
    } cases[] = {
        {{"veltis", "--play", "Hard Pack", "12", "--window", "320x480"},
         {"veltis", "--window", "320x480"},
         "Hard Pack",
         12,
         std::nullopt},
        {{"veltis"}, {"veltis"}, std::nullopt, 0, std::nullopt},
        {{"veltis", "--play", "Hard Pack"},
         {},
         std::nullopt,
         0,
         "--play needs a pack name and a level number"},
        {{"veltis", "--play", "Hard Pack", "0"}, {}, std::nullopt, 0, "--play: \"0\" is not a level number"},
        {{"veltis", "--play", "Hard Pack", "3x"},
         {},
         std::nullopt,
         0,
         "--play: \"3x\" is not a level number"},
    };
    for (auto& c : cases) {
        std::optional<LevelLaunch> launch;
        // The call removes words from the vector it is given, so it works on a copy and the table
        // row keeps its input.
        auto args = c.args;
        const auto error = takeLevelLaunch(args, launch);
        EXPECT_EQ(error, c.error);
        // After an error neither the arguments nor the launch is compared, so the empty rest in
        // those rows does not mean that the list is cleared.
        if (c.error)
            continue;
        EXPECT_EQ(args, c.rest);
        EXPECT_EQ(launch.has_value(), c.pack.has_value());
        if (launch) {
            EXPECT_EQ(launch->packName, *c.pack);
            EXPECT_EQ(launch->levelIndex, c.level);
        }
    }
}

TEST(LevelLaunch, SelectsTheLevelOrNamesWhatIsMissing) {
    testing::GameHarness harness;
    Game& game = harness.makeGame(harness.shippedSettings());

    EXPECT_EQ(selectLevel(game, {"Medium Pack", 3}), std::nullopt);
    ASSERT_TRUE(game.navigator.currentPack);
    EXPECT_EQ(game.navigator.currentPack->packName, "Medium Pack");
    // Level numbers count from 1 and the vector from 0: level 3 is levels[2], while
    // currentLevelIndex keeps the 3.
    EXPECT_EQ(game.navigator.currentLevel, game.navigator.currentPack->levels[2]);
    EXPECT_EQ(game.navigator.currentLevelIndex, 3);
    EXPECT_EQ(game.navigator.currentPackColor, GameNavigator::MEDIUM_PACK_COLOR);
    EXPECT_EQ(game.navigator.playMode, "play");

    EXPECT_EQ(selectLevel(game, {"Hard Pack", 101}), "\"Hard Pack\" has 100 levels, not 101");
    EXPECT_EQ(selectLevel(game, {"Easy Pack", 1}), "no pack is named \"Easy Pack\"");
}

TEST(SceneLaunch, TheNameIsTakenOutOfTheCommandLine) {
    std::vector<std::string> args{"veltis", "--scene", "PlayerStatistics", "--window", "320x480"};
    std::optional<std::string> scene;
    EXPECT_EQ(takeSceneLaunch(args, scene), std::nullopt);
    EXPECT_EQ(scene, "PlayerStatistics");
    EXPECT_EQ(args, (std::vector<std::string>{"veltis", "--window", "320x480"}));
    // The flag is the last word here, so there is no value to take and an error comes back.
    std::vector<std::string> bare{"veltis", "--scene"};
    EXPECT_EQ(takeSceneLaunch(bare, scene), "--scene needs a scene name");
}

TEST(SceneLaunch, AScreenStartedOnShowsThePacksAsInPlay) {
    testing::GameHarness harness;
    engine::Headless& h = harness.headless();
    Game& game = harness.makeGame(harness.shippedSettings());
    registerScenes(h.engine(), game);
    game.texts.init();
    game.scoring.init();
    // Comes after the texts and the scoring are initialised and before the scene is entered, with
    // no level played in between.
    prepareSceneLaunch(game);
    h.engine().scenes().gotoScene("PlayerStatistics");
    h.advance(100);
    for (const char* line : {"Solved 0/40", "Solved 0/100"}) {
        EXPECT_NE(h.findShownText(line), nullptr) << line;
    }
}

}  // namespace
}  // namespace veltis::game
