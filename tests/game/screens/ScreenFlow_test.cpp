// The loop of play through the screens, driven by taps: pack, level, win, next, back to the packs.
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "game/scenes/GameStats.h"
#include "game/scenes/LevelSelection2.h"
#include "game/scenes/PackSelection.h"

namespace veltis::game::testing {
namespace {

// Adds nothing to the fixture; it gives the flow its own suite name.
class ScreenFlowTest : public ScreensTest {};

// The stand-in play scene's board and leave action: without them the overlays' checks that taps
// stay on their cover and that nothing left the level could not fail.
TEST_F(ScreenFlowTest, ThePlayStandInTakesTapsAndLeavesForTheLevelList) {
    start();
    playLevel(packOf("Initial Pack", "r", 3), 1);
    enterPlay();
    headless().tapAt(W() / 2, H() / 2);
    headless().advance(100);
    EXPECT_EQ(boardTaps(), 1);
    game().backNavigation.callCleanBeforeRemove();
    headless().advance(100);
    EXPECT_EQ(leaves(), 1);
    EXPECT_EQ(scenes().currentSceneName(), LevelSelection2::NAME);
}

TEST_F(ScreenFlowTest, FromThePackListToTheLastLevelAndBack) {
    // The Initial Pack is unlocked up to level 3, so its third and last cell can be opened below.
    start(nlohmann::json::array(), unlockValues(3));
    game().navigator.packList = {packOf("Initial Pack", "r", 3), packOf("Beginner Pack", "b", 4),
                                 packOf("Medium Pack", "m", 5), packOf("Hard Pack", "h", 6)};
    scenes().gotoScene(PackSelection::NAME);
    headless().advance(100);

    auto packs = std::dynamic_pointer_cast<PackSelection>(scenes().scene(PackSelection::NAME));
    ASSERT_TRUE(headless().tap(*packs->rows()[0].background));
    headless().advance(600);
    ASSERT_EQ(scenes().currentSceneName(), LevelSelection2::NAME);

    auto levels = std::dynamic_pointer_cast<LevelSelection2>(scenes().scene(LevelSelection2::NAME));
    ASSERT_EQ(levels->cells().size(), 3u);
    ASSERT_TRUE(headless().tap(*levels->cells()[2].picture));
    headless().advance(100);
    ASSERT_EQ(scenes().currentSceneName(), "proto");
    // Cells count from 0 and level indexes from 1, so cells()[2] is level 3.
    EXPECT_EQ(game().navigator.currentLevelIndex, 3);

    // The play scene's win flow, for the last level of the pack.
    engine::OverlayOptions win;
    win.isModal = true;
    win.time = 250;
    win.params.data = {{"moves", 4}, {"elapsedtime", 12000}};
    int resumes = 0;
    // Counts the calls that would send the player back to the board. Going on from the last level
    // must leave it at zero.
    win.params.actions["resumeFunction"] = [&] { ++resumes; };
    scenes().showOverlay(GameStats::NAME, win);
    headless().advance(1500);
    // Level 3 of 3 has no successor, so the win screen announces the end of the pack.
    EXPECT_NE(headless().findShownText("You finished the whole pack!"), nullptr);
    ASSERT_TRUE(headless().tap(*headless().findShownImage(GameStats::NEXT_FILE)));
    headless().advance(600);

    EXPECT_EQ(resumes, 0);
    EXPECT_EQ(scenes().currentSceneName(), PackSelection::NAME);
    // Both the play scene and the overlay must be gone, not just hidden behind the list.
    EXPECT_EQ(scenes().scene("proto"), nullptr);
    EXPECT_EQ(scenes().scene(GameStats::NAME), nullptr);
    // The overlay has given up the layer flag, and the back key pressed next leads from the list
    // to the home scene.
    EXPECT_FALSE(game().backNavigation.isLayer);
    headless().pressKey("back");
    headless().advance(100);
    EXPECT_EQ(scenes().currentSceneName(), "GameHome");
}

}  // namespace
}  // namespace veltis::game::testing
