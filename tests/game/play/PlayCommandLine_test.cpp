// `veltis --play "<pack name>" <level index>`: the start-up's level selection followed by the
// play scene, which then plays that level as if chosen from the level list.

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "core/DirectionUtils.h"
#include "game/LevelLaunch.h"
#include "game/Scenes.h"

namespace veltis::game::testing {
namespace {

class PlayStart : public PlaySceneTest {};

TEST_F(PlayStart, EntersThePlaySceneOnTheChosenLevel) {
    nav().isModeTutorial = true;
    ASSERT_EQ(selectLevel(*game, {GameNavigator::BEGINNER_PACK, 3}), std::nullopt);
    e().scenes().gotoScene(PLAY_SCENE);
    h->advanceFrames(1);
    EXPECT_EQ(e().scenes().currentSceneName(), "proto");
    EXPECT_FALSE(nav().isModeTutorial);
    EXPECT_EQ(state().level, nav().currentPack->levels[2]);
    EXPECT_EQ(state().levelIndexText->text(), "3");
    EXPECT_TRUE(state().menuButton->isShown());
    swipeCell(1, 2, DirectionUtils::UP);
    rest();
    EXPECT_TRUE(state().isLevelEnding()) << "the level is played as from the level list";
    h->advance(1100);
    EXPECT_NE(lastEntered("GameStats"), nullptr);
}

TEST_F(PlayStart, GuidedLevelStartedDirectlyIsGuidedOutsideTheTutorial) {
    ASSERT_EQ(selectLevel(*game, {GameNavigator::INITIAL_PACK, 2}), std::nullopt);
    e().scenes().gotoScene(PLAY_SCENE);
    h->advance(1100);
    EXPECT_EQ(scene().tutorial().label()->text(), "Push the red tile up");
    EXPECT_TRUE(state().movesGroup->isShown());
}

}  // namespace
}  // namespace veltis::game::testing
