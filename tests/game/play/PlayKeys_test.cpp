// The board by keyboard and controller: the cursor, the moves it makes (the very moves of a
// swipe from its cell), and the keys of the buttons.

#include <gtest/gtest.h>

#include <tuple>

#include "SceneFixture.h"
#include "core/DirectionUtils.h"
#include "game/scenes/play/PlayKeys.h"

namespace veltis::game::testing {
namespace {

using namespace DirectionUtils;
// Levels of the first pack are entered below as ordinary ones, and the second pack is used for the
// guided level.
constexpr const char* kBeginner = GameNavigator::BEGINNER_PACK;
constexpr const char* kInitial = GameNavigator::INITIAL_PACK;

// Every fixture level: row 1 "3 13 3" with two colour-3 pins on its ends, row 2 a lone 3 in
// column 2 (cells (2,1) and (2,3) are empty). Moving column 2 up or down solves it.
class PlayByKeys : public PlaySceneTest {
  public:
    // The frame after the key lets the scene act on it before the test looks. Tests that need two
    // keys within one frame call pressKey on the harness directly.
    void press(const std::string& key, bool isShift = false) {
        h->pressKey(key, isShift);
        h->advanceFrames(1);
    }
    void pressButton(engine::ControllerButton button) {
        h->pressButton(button);
        h->advanceFrames(1);
    }
    Cell cursor() { return state().cursor; }
    // A scene whose cursor was never needed may have no view for it, which counts as not shown.
    bool isCursorShown() { return state().cursorView && state().cursorView->isShown(); }
};

// Another whole game beside the test's, to play the same level by finger.
struct Twin : PlaySceneTest {
    // gtest declares TestBody pure virtual, so a fixture made by hand needs a body even though it
    // is never run as a test.
    void TestBody() override {}
};

using Board = std::vector<std::tuple<int, int, int>>;
// The tiles are sorted by cell, so two boards are equal when the same colours lie on the same
// cells, whatever order the tiles are kept in.
Board boardOf(const PlayState& s) {
    Board b;
    for (const GameTile& t : s.grid.tiles) {
        b.emplace_back(t.tileRow, t.tileColumn, t.colorIndex);
    }
    std::sort(b.begin(), b.end());
    return b;
}

// A step past the edge stays in its own row or column: right from (1, 3) gives (1, 1), not (2, 1).
TEST(PlayKeysSteps, EveryCellInTurnWrappingAtTheEdges) {
    struct Case {
        Cell from;
        int direction;
        Cell to;
    };
    const Case cases[] = {{{1, 1}, RIGHT, {1, 2}}, {{1, 3}, RIGHT, {1, 1}},    {{1, 1}, LEFT, {1, 3}},
                          {{1, 2}, DOWN, {2, 2}},  {{2, 2}, DOWN, {1, 2}},     {{1, 2}, UP, {2, 2}},
                          {{2, 1}, RIGHT, {2, 2}}, {{10, 10}, RIGHT, {10, 1}}, {{10, 10}, DOWN, {1, 10}}};
    for (const auto& c : cases) {
        // The size follows from the starting cell: cases from row 10 use a 10 × 10 board, the
        // others one of 2 rows and 3 columns.
        const int rows = c.from.row == 10 ? 10 : 2;
        const int columns = c.from.row == 10 ? 10 : 3;
        const Cell got = PlayKeys::stepCell(c.from, c.direction, rows, columns);
        EXPECT_EQ(std::make_pair(got.row, got.column), std::make_pair(c.to.row, c.to.column))
            << "from " << c.from.row << "," << c.from.column << " way " << c.direction;
    }
}

TEST_F(PlayByKeys, CursorComesUpOnTheFirstTileAtTheFirstArrowAndVisitsEmptyCells) {
    enterLevel(kBeginner, 1);
    EXPECT_FALSE(isCursorShown());
    // The first arrow only brings the cursor up. It stands on (1, 1) and not on (2, 1), so tests
    // have to press once more than the steps they want.
    press("down");
    ASSERT_TRUE(isCursorShown());
    EXPECT_EQ(cursor().row, 1);
    EXPECT_EQ(cursor().column, 1);
    EXPECT_EQ(state().movesMade, 0);
    std::vector<std::pair<int, int>> visited;
    for (const char* key : {"down", "right", "right", "right", "up", "left"}) {
        press(key);
        visited.emplace_back(cursor().row, cursor().column);
    }
    // The third right wraps from column 3 to 1 within row 2, and the last left wraps from column 1
    // to 3 in row 1. On the way the cursor rests on the empty cells (2, 1) and (2, 3).
    EXPECT_EQ(visited, (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}, {2, 3}, {2, 1}, {1, 1}, {1, 3}}));
    const engine::Point centre = cellCentre(1, 3);
    EXPECT_DOUBLE_EQ(state().cursorView->x, centre.x);
    EXPECT_DOUBLE_EQ(state().cursorView->y, centre.y);
    EXPECT_TRUE(h->platform().unhandledKeys().empty()) << "the scene used every press and release";
}

TEST_F(PlayByKeys, ShiftArrowMakesTheMoveOfASwipeFromTheCell) {
    Twin finger;
    enterLevel(kBeginner, 1);
    finger.enterLevel(kBeginner, 1);
    press("right");
    press("right");
    // The cursor is on (1, 2) after two presses, the cell from which the finger swipes.
    press("left", true);
    rest();
    finger.swipeCell(1, 2, LEFT);
    finger.rest();
    EXPECT_EQ(boardOf(state()), boardOf(finger.state()));
    EXPECT_EQ(state().movesMade, 1);
    EXPECT_EQ(state().movesLeftText->text(), finger.state().movesLeftText->text());
    // The lists hold every file played since the start, so the order and number of sounds have to
    // match, not just the last one.
    EXPECT_EQ(h->audio().playedFiles(), finger.h->audio().playedFiles());

    // The cursor stays on its cell and doesn't travel with the tile it moved, so this is again a
    // move from (1, 2).
    press("up", true);
    rest();
    finger.swipeCell(1, 2, UP);
    finger.rest();
    EXPECT_EQ(boardOf(state()), boardOf(finger.state()));
    EXPECT_EQ(state().movesMade, 2);
    EXPECT_EQ(state().isLevelEnding(), finger.state().isLevelEnding());
    EXPECT_EQ(h->audio().playedFiles(), finger.h->audio().playedFiles());
}

TEST_F(PlayByKeys, EnterPicksTheCellAndTheNextArrowTurnsItsLine) {
    enterLevel(kBeginner, 1);
    press("right");
    press("right");
    press("enter");
    EXPECT_TRUE(state().isCellPicked);
    EXPECT_EQ(state().movesMade, 0);
    // Column 2 holds 13 over 3. Turning it down brings the 3 up between the two others, and row 1
    // becomes 3 3 3.
    press("down");
    rest();
    EXPECT_EQ(state().movesMade, 1);
    EXPECT_FALSE(state().isCellPicked) << "one pick, one move";
    EXPECT_TRUE(state().isLevelEnding());

    // Space picks too; a second press puts the pick down again.
    enterLevel(kBeginner, 1);
    press("right");
    press("space");
    press("space");
    // With the pick put down, the arrow is a plain step again, from column 1 to 2, and turns no
    // line.
    press("right");
    EXPECT_EQ(state().movesMade, 0);
    EXPECT_EQ(cursor().column, 2);
}

TEST_F(PlayByKeys, MovesASwipeWouldNotMakeAreRefused) {
    enterLevel(kBeginner, 1);
    press("down");
    press("down");  // (2,1): no tile
    // Row 2 does hold a tile, but the move starts from the cursor's cell, which is empty, so the
    // row stays as it is.
    press("right", true);
    rest();
    EXPECT_EQ(state().movesMade, 0) << "an empty cell turns nothing";
    // A second move while the first is still sliding is lost, as a second swipe would be.
    press("right");
    // The cursor is now on the lone tile at (2, 2). Both keys come without a frame between them,
    // so the second finds the first move still running.
    h->pressKey("left", true);
    h->pressKey("right", true);
    h->advanceFrames(1);
    rest();
    EXPECT_EQ(state().movesMade, 1);
}

TEST_F(PlayByKeys, TouchPutsTheCursorAwayUntilTheNextArrow) {
    enterLevel(kBeginner, 1);
    press("right");
    press("right");
    ASSERT_TRUE(isCursorShown());
    h->tapAt(10, 200);
    h->advanceFrames(1);
    EXPECT_FALSE(isCursorShown());
    // A touch makes the cursor forget its cell: it was on column 2, and the next arrow shows it on
    // the first tile without stepping.
    press("right");
    EXPECT_TRUE(isCursorShown());
    EXPECT_EQ(cursor().column, 1) << "back on the first tile";
}

TEST_F(PlayByKeys, TheCursorIsNotDrawnUnderAnOverlayAndComesBackAfter) {
    enterLevel(kBeginner, 1);
    press("right");
    press("right");
    ASSERT_TRUE(isCursorShown());
    press("h");
    ASSERT_EQ(e().scenes().overlayName(), "HintLayer");
    EXPECT_FALSE(isCursorShown()) << "from the overlay's first frame, while it fades in";
    h->advance(1000);
    EXPECT_FALSE(isCursorShown());
    h->pressKey("back");
    h->advance(1000);
    ASSERT_EQ(e().scenes().overlayName(), "");
    EXPECT_TRUE(isCursorShown());
    // Unlike after a touch, the cursor keeps its cell while an overlay covers the board, and
    // closing the overlay is enough to show it again.
    EXPECT_EQ(cursor().column, 2) << "on its cell";
}

TEST_F(PlayByKeys, LettersAndShouldersWorkTheButtonsThatAreShown) {
    // Two levels of the beginner pack are open, so level 1 has a next level and level 2 has none.
    game->savedFiles.save({{"initialpack", 1}, {"beginnerpack", 2}, {"mediumpack", 1}, {"hardpack", 1}},
                          UnlockedLevelChecker::UNLOCK_FILE);
    enterLevel(kBeginner, 1);
    press("right");
    press("left", true);
    rest();
    ASSERT_EQ(state().movesMade, 1);
    press("r");
    EXPECT_EQ(state().movesMade, 0) << "restarted";
    EXPECT_TRUE(isCursorShown()) << "the cursor stays over the new board";

    ASSERT_TRUE(state().nextButton->isShown());
    press("n");
    EXPECT_EQ(nav().currentLevelIndex, 2);
    ASSERT_FALSE(state().nextButton->isShown()) << "level 3 is locked";
    // A key works only while its button is shown: the letter and the shoulder button both leave
    // the level at 2.
    press("n");
    pressButton(engine::ControllerButton::RightShoulder);
    EXPECT_EQ(nav().currentLevelIndex, 2);
    pressButton(engine::ControllerButton::LeftShoulder);
    EXPECT_EQ(nav().currentLevelIndex, 1);
    // Before level 1 comes the last level of the pack, and that one is locked, so there is no way
    // back from here.
    ASSERT_FALSE(state().previousButton->isShown()) << "the last level is locked";
    press("p");
    EXPECT_EQ(nav().currentLevelIndex, 1);

    press("h");
    EXPECT_EQ(e().scenes().overlayName(), "HintLayer");
    press("r");
    // The hint's event is still the last one recorded, so the key under the overlay has set off
    // nothing.
    EXPECT_EQ(h->analytics().events().back(), "Hasket display hint") << "no restart under the hint";
}

TEST_F(PlayByKeys, GuidedLevelIsWonByKeysWhileItsButtonsStayHidden) {
    enterLevel(kInitial, 1, true);
    ASSERT_FALSE(state().restartButton->isShown());
    // The restart button is hidden in the guided level, so this key does nothing, and the two
    // arrows after it still lead to (1, 2).
    press("r");
    press("right");
    press("right");
    press("up", true);
    rest();
    EXPECT_TRUE(state().isLevelEnding());
    h->advance(1100);
    EXPECT_NE(lastEntered("TutorialLayer3"), nullptr);
}

TEST_F(PlayByKeys, ControllerAloneWinsTheLevel) {
    using engine::ControllerButton;
    enterLevel(kBeginner, 1);
    // The first press shows the cursor, the second steps to (1, 2), A picks the cell and the last
    // press turns column 2 up. With only two tiles, up and down give the same column, 3 over 13.
    for (auto b : {ControllerButton::DpadRight, ControllerButton::DpadRight, ControllerButton::A,
                   ControllerButton::DpadUp}) {
        pressButton(b);
    }
    rest();
    EXPECT_TRUE(state().isLevelEnding());
    EXPECT_TRUE(h->platform().unhandledKeys().empty());
}

}  // namespace
}  // namespace veltis::game::testing
