// A fresh install through the whole tutorial: pages and guided levels on the real play scene,
// with the shipped packs, each level solved by its stored solution.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "SceneFixture.h"
#include "core/DirectionUtils.h"
#include "game/scenes/tutorial/TutorialScenes.h"

namespace veltis::game::testing {
namespace {

// Joins the play scene fixture to the shipped packs and their stored solutions, so a test can go
// from page to board and back by touches and swipes alone. solutions_ maps a level id to its move
// text, and solveCurrentLevel looks up there whatever level the navigation says is current.
class TutorialWithPlay : public PlaySceneTest {
  protected:
    TutorialWithPlay() : PlaySceneTest(VELTIS_ASSETS_DIR "/packs") {
        // The real pages replace the fixture's stand-ins.
        registerTutorialScenes(e(), *game);
        // The file is a JSON array with one object per level. If it can't be opened, parse gets no
        // input and throws, so the tests stop here and not later with an empty map.
        std::ifstream in(VELTIS_ASSETS_DIR "/packs/solutions.json");
        for (const auto& entry : nlohmann::json::parse(in)) {
            solutions_[entry["levelID"].get<std::string>()] = entry["moves"].get<std::string>();
        }
    }
    // This body runs before the base destructor, so the engine reached through e() still exists.
    // The check is needed because a page may already be gone by the end of a test.
    ~TutorialWithPlay() override {
        for (const char* name : {"GameTutorialIntro", "TutorialLayer1", "TutorialLayer2", "TutorialLayer3",
                                 "TutorialLayer4", "TutorialLayer5", "TutorialLayer6"}) {
            if (e().scenes().scene(name)) {
                e().scenes().removeScene(name);
            }
        }
    }

    std::string current() { return e().scenes().currentSceneName(); }

    // One tap: the touch begins and ends at the same point with no time between, so it can't be
    // taken for a swipe. The clock runs 500 ms on each side, so a call takes one second of engine
    // time.
    void touchPage() {
        h->advance(500);
        h->touch(engine::TouchPhase::Began, 160, 240);
        h->touch(engine::TouchPhase::Ended, 160, 240);
        h->advance(500);
    }

    // Plays the stored solution of the current level: "R2L" moves row 2 left, "C1D" column 1 down.
    void solveCurrentLevel() {
        // The id is read once, before the first swipe, because the last swipe can make another
        // level current. at() throws for a level with no stored solution.
        const std::string id = nav().currentLevel->levelID->get<std::string>();
        std::istringstream moves(solutions_.at(id));
        std::string move;
        while (moves >> move) {
            const bool isRow = move[0] == 'R';
            // The number is what lies between the first and last letter, so it may have two
            // digits: "C10D" has size 4, and substr(1, 2) gives "10".
            const int line = std::stoi(move.substr(1, move.size() - 2));
            const char way = move.back();
            const int direction = way == 'L'   ? DirectionUtils::LEFT
                                  : way == 'R' ? DirectionUtils::RIGHT
                                  : way == 'U' ? DirectionUtils::UP
                                               : DirectionUtils::DOWN;
            // A swipe has to start on a tile, and a line may have empty cells, so the first tile
            // found on the line is used. The search is repeated for each move, as the pointer is
            // only good until the tiles change.
            const GameTile* on = nullptr;
            for (const GameTile& t : state().grid.tiles) {
                if ((isRow ? t.tileRow : t.tileColumn) == line) {
                    on = &t;
                    break;
                }
            }
            // ASSERT_TRUE leaves this helper only, not the test that called it. The test then goes
            // on to its own checks of scene and level index.
            ASSERT_TRUE(on) << "no tile on " << move;
            swipeCell(on->tileRow, on->tileColumn, direction);
            rest();
        }
    }

    std::map<std::string, std::string> solutions_;
};

TEST_F(TutorialWithPlay, AFreshInstallPlaysThroughPagesAndGuidedLevelsToTheWinScreen) {
    nav().selectStarterPack();
    engine::SceneOptions options;
    options.params.data["shouldGotoSetting"] = false;
    e().scenes().gotoScene("GameTutorialIntro", std::move(options));
    h->advanceFrames(1);
    // The intro has already given way to the first page after one frame, so the list starts with
    // that page. Each touch then adds the scene it led to.
    std::vector<std::string> seen{current()};
    for (int i = 0; i < 3; ++i) {
        touchPage();
        seen.push_back(current());
    }
    ASSERT_EQ(seen,
              (std::vector<std::string>{"TutorialLayer1", "TutorialLayer2", "TutorialLayer6", "proto"}));
    EXPECT_TRUE(nav().isModeTutorial);
    EXPECT_FALSE(game->backNavigation.isIgnoringBackPress()) << "the play scene took the key back";
    EXPECT_FALSE(state().movesGroup->isShown()) << "a guided level shows the board only";

    // The page numbers don't follow the level numbers: level 2 leads to TutorialLayer5 and level 3
    // to TutorialLayer4.
    for (const auto& [level, page] : std::vector<std::pair<int, std::string>>{
             {1, "TutorialLayer3"}, {2, "TutorialLayer5"}, {3, "TutorialLayer4"}}) {
        SCOPED_TRACE(page);
        ASSERT_EQ(nav().currentLevelIndex, level);
        solveCurrentLevel();
        h->advance(1000);  // 500 ms, then the 400 ms fade
        ASSERT_EQ(current(), page);
        // The level index moves on before the page is touched, so the touch only has to open the
        // play scene again.
        EXPECT_EQ(nav().currentLevelIndex, level + 1);
        EXPECT_FALSE(e().scenes().scene("proto")) << "the page drops the play scene";
        touchPage();
        ASSERT_EQ(current(), "proto");
        EXPECT_TRUE(nav().isModeTutorial);
    }
    // Levels 4 to 6 follow one another on the same screen, then level 7 ends on the win screen.
    for (int level = 4; level <= 6; ++level) {
        SCOPED_TRACE(level);
        ASSERT_EQ(nav().currentLevelIndex, level);
        solveCurrentLevel();
        h->advance(1600);
        EXPECT_EQ(current(), "proto");
        EXPECT_EQ(e().scenes().overlayName(), "");
    }
    ASSERT_EQ(nav().currentLevelIndex, 7);
    solveCurrentLevel();
    h->advance(1200);
    EXPECT_EQ(e().scenes().overlayName(), "GameStats");
    EXPECT_FALSE(nav().isModeTutorial);
    EXPECT_EQ(timesEntered("GameHome"), 0);
    // Winning level 7 stores 8, the next level, as the highest one unlocked in the initial pack.
    EXPECT_EQ((*h->loadDocument("topunlocklevel"))["initialpack"], 8);
}

TEST_F(TutorialWithPlay, BackOnAGuidedLevelAsksToLeaveTheTutorialAndGoesHome) {
    nav().selectStarterPack();
    e().scenes().gotoScene("TutorialLayer6");
    touchPage();
    ASSERT_EQ(current(), "proto");
    h->pressKey("back");
    h->advanceFrames(2);
    ASSERT_EQ(h->alerts().shown().size(), 1u);
    EXPECT_EQ(h->alerts().shown()[0].title, game->texts.getText("confirm-b1"));
    // The alert is checked before it is answered, since the answer is what leads to GameHome two
    // frames later.
    h->alerts().answer(1);
    h->advanceFrames(2);
    EXPECT_EQ(current(), "GameHome");
    EXPECT_TRUE(nav().isModeTutorial) << "cleared only by the level selection";
}

}  // namespace
}  // namespace veltis::game::testing
