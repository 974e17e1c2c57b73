// The whole game as the desktop builds it, played without a pointer: once by keyboard alone and
// once by game controller alone, from a fresh install through the tutorial pages and a guided
// level, then through the lists into the Beginner Pack and its first level.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "GameHarness.h"
#include "WholeGame.h"
#include "core/Board.h"
#include "core/DirectionUtils.h"
#include "engine/headless/Headless.h"
#include "game/Game.h"
#include "game/GameSettings.h"
#include "game/Scenes.h"
#include "game/StartUp.h"
#include "game/scenes/GameStats.h"
#include "game/scenes/LevelSelection2.h"
#include "game/scenes/PackSelection.h"
#include "game/scenes/play/proto.h"

namespace veltis::game {
namespace {

using namespace DirectionUtils;
using engine::ControllerButton;

enum class Device { Keyboard, Controller };

// Each direction's key and d-pad button.
const std::map<int, std::pair<const char*, ControllerButton>> kWays = {
    {UP, {"up", ControllerButton::DpadUp}},
    {DOWN, {"down", ControllerButton::DpadDown}},
    {LEFT, {"left", ControllerButton::DpadLeft}},
    {RIGHT, {"right", ControllerButton::DpadRight}}};

class WithoutPointer : public ::testing::TestWithParam<Device> {
  protected:
    WithoutPointer() {
        harness.buildWholeGame().run();
        game = &harness.game();
    }

    std::string current() { return h.engine().scenes().currentSceneName(); }
    std::string overlay() { return h.engine().scenes().overlayName(); }
    PlayState& board() { return static_cast<proto&>(*h.engine().scenes().scene("proto")).state(); }

    void arrow(int direction, double thenMs = 50) {
        const auto& [key, button] = kWays.at(direction);
        if (GetParam() == Device::Keyboard) {
            h.pressKey(key);
        } else {
            h.pressButton(button);
        }
        h.advance(thenMs);
    }
    void enter(double thenMs = 50) {
        if (GetParam() == Device::Keyboard) {
            h.pressKey("enter");
        } else {
            h.pressButton(ControllerButton::A);
        }
        h.advance(thenMs);
    }
    void back(double thenMs) {
        if (GetParam() == Device::Keyboard) {
            h.pressKey("back");
        } else {
            h.pressButton(ControllerButton::B);
        }
        h.advance(thenMs);
    }
    // Turns the cursor's line: Shift with the arrow, or (the controller) A then the d-pad.
    void turn(int direction) {
        if (GetParam() == Device::Keyboard) {
            h.pressKey(kWays.at(direction).first, true);
            h.advance(50);
        } else {
            enter();
            arrow(direction);
        }
        h.advance(400);  // the slides and the pin update
    }

    // Moves the ring on until it surrounds the object, then taps there.
    void choose(const engine::DisplayObject& target, double thenMs = 1500) {
        const engine::Bounds t = target.contentBounds();
        const engine::Point centre{(t.xMin + t.xMax) / 2, (t.yMin + t.yMax) / 2};
        for (int i = 0; i < 40; ++i) {
            const auto focused = h.engine().focus().focused();
            if (focused && focused->contentBounds().contains(centre)) {
                enter(thenMs);
                return;
            }
            arrow(RIGHT);
        }
        FAIL() << "the ring never reached the object";
    }

    void solveByCursor() {
        const std::string id = game->navigator.currentLevel->levelID->get<std::string>();
        SCOPED_TRACE(id);
        const auto moves = movesFromText(solutions.at(id));
        ASSERT_TRUE(moves);
        if (!board().isCursorShown) {
            arrow(RIGHT);  // the first arrow brings the cursor up on the first tile
        }
        for (const Move& move : *moves) {
            const GameTile* onLine = nullptr;
            for (const GameTile& t : board().grid.tiles) {
                if ((move.isRow ? t.tileRow : t.tileColumn) == move.index) {
                    onLine = &t;
                    break;
                }
            }
            ASSERT_NE(onLine, nullptr) << moveToText(move);
            const int row = onLine->tileRow, column = onLine->tileColumn;
            while (board().cursor.column != column) {
                arrow(board().cursor.column < column ? RIGHT : LEFT);
            }
            while (board().cursor.row != row) {
                arrow(board().cursor.row < row ? DOWN : UP);
            }
            const int made = board().movesMade;
            turn(move.direction);
            ASSERT_EQ(board().movesMade, made + 1) << moveToText(move) << " was not taken";
        }
    }

    std::map<std::string, std::string> solutions = testing::GameHarness::shippedSolutions();
    testing::GameHarness harness;
    engine::Headless& h = harness.headless();
    Game* game = nullptr;
};

TEST_P(WithoutPointer, TutorialGuidedLevelsAndABeginnerLevelAreWon) {
    h.advance(900 + 100 + 700);
    ASSERT_EQ(current(), "TutorialLayer1");

    // Each page turns with Enter (A) once its touch guard is over; the first press only shows the ring.
    h.advance(500);
    enter();
    EXPECT_TRUE(h.engine().focus().isShown());
    for (const char* next : {"TutorialLayer2", "TutorialLayer6", "proto"}) {
        enter(500);
        ASSERT_EQ(current(), next);
    }
    h.advance(500);

    // The first guided level by the cursor alone; its win leads to the next page.
    ASSERT_EQ(game->navigator.currentLevelIndex, 1);
    solveByCursor();
    h.advance(1000);
    ASSERT_EQ(current(), "TutorialLayer3");
    ASSERT_EQ(h.loadDocument("scoring")->size(), 1u);
    EXPECT_EQ(h.loadDocument("scoring")->back().at("levelid"), "initial-001");

    // The other guided levels and their pages, to the win screen of level 7.
    for (int level = 2; level <= 7; ++level) {
        SCOPED_TRACE(level);
        if (current() != "proto") {
            h.advance(500);
            enter(500);
            ASSERT_EQ(current(), "proto");
        }
        ASSERT_EQ(game->navigator.currentLevelIndex, level);
        solveByCursor();
        h.advance(level == 7 ? 1500 : 1600);
    }
    ASSERT_EQ(overlay(), "GameStats");
    EXPECT_EQ(h.loadDocument("scoring")->size(), 7u);

    // The win screen's menu button, the back key, then the Beginner row and its first level.
    h.advance(1500);
    auto menu = h.findShownImage(GameStats::MENU_FILE);
    ASSERT_TRUE(menu);
    EXPECT_EQ(h.engine().focus().focused(), h.findShownImage(GameStats::NEXT_FILE))
        << "the main button first";
    choose(*menu);
    ASSERT_EQ(current(), "LevelSelection2");
    back(1500);
    ASSERT_EQ(current(), "PackSelection");
    auto beginner = h.findShownText("Beginner Pack");
    ASSERT_TRUE(beginner);
    choose(*beginner);
    ASSERT_EQ(current(), "LevelSelection2");
    auto& levels = static_cast<LevelSelection2&>(*h.engine().scenes().scene("LevelSelection2"));
    choose(*levels.cells().at(0).picture);
    ASSERT_EQ(current(), "proto");
    ASSERT_EQ(game->navigator.currentLevel->levelID->get<std::string>(), "beginner-001");
    solveByCursor();
    h.advance(1500);
    ASSERT_EQ(overlay(), "GameStats");
    EXPECT_EQ(h.loadDocument("scoring")->back().at("levelid"), "beginner-001");
    EXPECT_EQ(h.loadDocument("topunlocklevel")->at("beginnerpack"), 2);

    // The win screen's ring starts on Next: one press goes on to the next level.
    h.advance(1500);
    enter(1500);
    EXPECT_EQ(overlay(), "");
    EXPECT_EQ(game->navigator.currentLevel->levelID->get<std::string>(), "beginner-002");
    EXPECT_TRUE(h.platform().openedURLs().empty());
}

INSTANTIATE_TEST_SUITE_P(Devices, WithoutPointer, ::testing::Values(Device::Keyboard, Device::Controller),
                         [](const auto& info) {
                             return info.param == Device::Keyboard ? std::string("Keyboard")
                                                                   : std::string("Controller");
                         });

}  // namespace
}  // namespace veltis::game
