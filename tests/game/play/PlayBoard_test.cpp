// The board of the play scene alone: layout, tiles and pins, moves and their slides, lighting.

#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "core/DirectionUtils.h"
#include "game/scenes/play/PlayLayout.h"
#include "game/scenes/play/PlayLighting.h"
#include "game/scenes/play/PlayMoves.h"
#include "game/toolkit/SoundDispatcher.h"

namespace veltis::game::testing {
namespace {

using namespace DirectionUtils;
using Rows = std::vector<std::string>;

// The tests count the sounds played so far, so each expected number covers the whole test up to
// that line and not just the last move.
constexpr const char* kPinSound = SoundDispatcher::SOUND_PINS;
constexpr const char* kRotationSound = SoundDispatcher::SOUND_GAME_RUBIC_CUB;

// Two pins of colour 3 on row 1, joined when the middle tile is a 3 too.
const std::vector<PinAt> kRowPins = {{1, 1, UP, 3}, {1, 3, UP, 3}};

// ---- layout

struct LayoutCase {
    int rows, columns;
    double tileSize;
};

// The expected side depends on the larger of rows and columns alone: up to 7 gives 40 units, from
// 8 on 30. So 7 × 8 and 8 × 3 both get 30, although the second has far fewer cells.
class LayoutSize : public BoardTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutSize, TileSideFollowsTheLargerSide) {
    const auto [rows, columns, size] = GetParam();
    // All cells are empty except two joined tiles for the two pins, since the size must come from
    // the grid's dimensions and not from how many tiles it holds.
    Rows cells(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(columns), '.'));
    cells[0][0] = '3';
    cells[0][1] = '3';
    load(levelOf(cells, {{1, 1, UP, 3}, {1, 2, UP, 3}}));
    EXPECT_EQ(state->grid._tileWidth, size);
    EXPECT_EQ(state->grid._tileHeight, size);
    EXPECT_EQ(state->level->tileSize, size);
    EXPECT_EQ(state->tileViews.front().square->width, size);
    EXPECT_EQ(state->tileViews.front().gem->width, size / 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutSize,
                         ::testing::Values(LayoutCase{7, 7, 40}, LayoutCase{7, 8, 30}, LayoutCase{8, 3, 30},
                                           LayoutCase{3, 3, 40}, LayoutCase{10, 10, 30}));

TEST_F(BoardTest, FiveByFiveBoardIsCentredOnTheScreen) {
    load(levelOf({"33...", ".....", ".....", ".....", "....."}, {{1, 1, UP, 3}, {1, 2, UP, 3}}));
    EXPECT_EQ(e().contentWidth(), 320);
    // Cells are 41 units apart, a 40-unit tile and a 1-unit gap, so five take 205 and (320 - 205)
    // / 2 = 57.5 is left on either side.
    EXPECT_DOUBLE_EQ(state->grid._boardOffsetX, 57.5);
    EXPECT_DOUBLE_EQ(state->grid._boardOffsetY, 137.5);
    const auto& square = *state->tileViews[0].square;
    // The first centre lies half a cell inside the board's corner: 57.5 + 20.5 = 78 across and
    // 137.5 + 20.5 = 158 down.
    EXPECT_DOUBLE_EQ(square.x, 78);
    EXPECT_DOUBLE_EQ(square.y, 158);
}

TEST_F(BoardTest, TilesAreBuiltRowByRowWithHiddenGemsAboveThem) {
    load(levelOf({".4", "57"}, {{2, 1, UP, 5}, {2, 2, UP, 7}}));
    // The empty cell (1, 1) makes no tile, so an index is a tile's place in reading order among
    // the filled cells: 0 is the 4 at (1, 2), 1 the 5 at (2, 1), 2 the 7 at (2, 2).
    ASSERT_EQ(state->grid.tiles.size(), 3u);
    EXPECT_EQ(state->grid.tiles[0].colorIndex, 4);
    EXPECT_EQ(state->grid.tiles[1].colorIndex, 5);
    EXPECT_EQ(state->grid.tiles[2].colorIndex, 7);
    for (const TileView& tile : state->tileViews) {
        EXPECT_FALSE(tile.gem->isVisible);
        EXPECT_EQ(tile.gem->x, tile.square->x);
        const auto& children = state->board->children();
        const auto square = std::find(children.begin(), children.end(), tile.square);
        ASSERT_NE(square, children.end());
        // Children are drawn in list order, so the place right after the square puts the gem over
        // its own tile and under whatever follows.
        EXPECT_EQ(*(square + 1), tile.gem) << "a gem is drawn right above its tile";
    }
    // The board's group, which cuts the tiles to its rectangle, lies under every pin.
    const auto& children = view->children();
    const auto board = std::find(children.begin(), children.end(), state->board);
    ASSERT_NE(board, children.end());
    EXPECT_LT(board, std::find(children.begin(), children.end(), state->pins[0].halo));
    const Rgb four = colors.RGBByIndex(4);
    EXPECT_EQ(state->tileViews[0].square->fill.r, four.r);
    const Rgb fourGem = colors.RGBGradientByIndex(4);
    EXPECT_EQ(state->tileViews[0].gem->fill.g, fourGem.g);
}

TEST_F(BoardTest, EmptyStartLayoutStartsSolvedWithNothingLit) {
    GameLevel level = levelOf({"333"}, kRowPins);
    // With a start layout that is present but holds no tiles, the board comes up as the level's
    // own cells, here already joined from pin to pin.
    level.startConfiguration = std::vector<TileData>{};
    load(level);
    EXPECT_EQ(board(), (Rows{"333"}));
    // Two seconds without a move leave everything dark. Lighting follows a move, which is why the
    // lighting tests below make a harmless swipe even on a board that is already joined.
    h.advance(2000);
    for (const TileView& tile : state->tileViews) {
        EXPECT_FALSE(tile.gem->isVisible);
    }
    for (const PinView& pin : state->pins) {
        EXPECT_FALSE(pin.lit.image->isVisible);
    }
}

TEST_F(BoardTest, PinsFadeInOneAfterAnother) {
    load(levelOf({"333"}, {{1, 1, UP, 3}, {1, 2, UP, 3}, {1, 3, UP, 3}}));
    // The third pin waits 240 ms and then takes 150 ms to fade in. It counts as visible from the
    // start, and only its alpha of 0 hides it.
    const auto& third = *state->pins[2].unlit.image;
    EXPECT_EQ(third.alpha, 0);
    EXPECT_TRUE(third.isVisible);
    // Frames fall every 33.3 ms: the last one before 240 ms leaves it untouched, the first one
    // after starts it, and it is done by the first frame after 390 ms.
    h.advance(239);
    EXPECT_EQ(third.alpha, 0);
    h.advance(30);  // frame at 266.7 ms
    // The eighth frame falls at 800 / 3 = 266.7 ms, 26.7 ms into the fade, so alpha is 26.7 / 150,
    // about 0.18.
    EXPECT_NEAR(third.alpha, (800.0 / 3 - 240) / 150, 1e-9);
    h.advance(100);  // frame at 366.7 ms
    EXPECT_LT(third.alpha, 1);
    h.advance(35);  // frame at 400 ms
    EXPECT_EQ(third.alpha, 1);
}

TEST_F(BoardTest, PinsStandBesideTheirTilesOrOnTheirEmptyCell) {
    load(levelOf({"3.3"}, {{1, 1, UP, 3}, {1, 3, RIGHT, 3}, {1, 2, CENTER, 3}}));
    const auto tile = cellCentre(1, 1);
    // A small UP pin on a 40-unit tile: 40 * 0.5 * 1.3 + 16 / 6 above the centre.
    EXPECT_NEAR(state->pins[0].unlit.image->y, tile.y - (26 + 16.0 / 6), 1e-9);
    // The lit and unlit images share one place, so lighting a pin only has to show the image that
    // already lies there.
    EXPECT_EQ(state->pins[0].lit.image->y, state->pins[0].unlit.image->y);
    const auto right = cellCentre(1, 3);
    EXPECT_NEAR(state->pins[1].unlit.image->x, right.x + 26 + 16.0 / 6, 1e-9);
    const auto hole = cellCentre(1, 2);
    // A CENTER pin takes no offset: both images sit exactly on the middle of the hole between the
    // two tiles.
    for (const auto& image : {state->pins[2].unlit.image, state->pins[2].lit.image}) {
        EXPECT_EQ(image->x, hole.x);
        EXPECT_EQ(image->y, hole.y);
    }
}

TEST_F(BoardTest, PinImagesCarryTheirRecordsAndStackLitUnderUnlitUnderBars) {
    load(levelOf({"33"}, {{1, 1, UP, 3}, {1, 2, DOWN, 3}}));
    const PinView& pin = state->pins[1];
    EXPECT_EQ(pin.unlit.image->file(), "assets/tiles/pins/pin-off-small.png");
    EXPECT_EQ(pin.lit.image->file(), "assets/tiles/pins/pin-on-small.png");
    EXPECT_EQ(pin.unlit.gamePin.orientation, DOWN);
    EXPECT_EQ(pin.lit.gamePin.colorIndex, 3);
    EXPECT_FALSE(pin.lit.image->isVisible);
    const auto& children = view->children();
    const auto litAt = std::find(children.begin(), children.end(), pin.lit.image) - children.begin();
    const auto unlitAt = std::find(children.begin(), children.end(), pin.unlit.image) - children.begin();
    // The images of one pin are neighbours in the drawing list: lit, unlit, then the four bars. An
    // image added between them would shift the bar indexes checked below.
    EXPECT_EQ(unlitAt, litAt + 1);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(children[static_cast<std::size_t>(unlitAt + 1 + k)],
                  pin.borderTileLinkList[static_cast<std::size_t>(k)].bar);
        EXPECT_FALSE(pin.borderTileLinkList[static_cast<std::size_t>(k)].bar->isVisible);
    }
    // The order of the bars is fixed, and later tests rely on it when they pick a bar by index: 0
    // is LEFT, 1 is RIGHT and 3 is DOWN.
    EXPECT_EQ(pin.borderTileLinkList[0].orientation, LEFT);
    EXPECT_EQ(pin.borderTileLinkList[3].orientation, DOWN);
}

// ---- which tile a swipe touches

TEST_F(BoardTest, SwipeInTheGapTouchesTheNearerTileAndHalfwayTheLaterOne) {
    load(levelOf({"34"}, {{1, 1, UP, 3}, {1, 2, UP, 4}}));
    const auto left = cellCentre(1, 1);
    const auto right = cellCentre(1, 2);
    // Every offset below depends on this 41-unit distance: 20.5 is exactly half of it, and so
    // equally far from both centres.
    ASSERT_DOUBLE_EQ(right.x - left.x, 41);
    struct Case {
        double x;
        std::size_t tile;
    };
    // The tiles end 20 units from their centres; the 1-unit gap lies between 20 and 21.
    for (const Case& c : {Case{left.x + 20.25, 0}, Case{left.x + 20.5, 1}, Case{left.x + 20.75, 1},
                          Case{left.x + 20.0, 0}, Case{right.x - 20.0, 1}}) {
        // At 20.25 the left centre is nearer (20.25 against 20.75) and tile 0 wins. At 20.5 the
        // distances are equal and the tile with the higher index wins. The last case, right.x -
        // 20, is the right tile's own edge.
        const auto touched = PlayMoves::touchedTile(*state, c.x, left.y);
        ASSERT_TRUE(touched.has_value()) << c.x;
        EXPECT_EQ(*touched, c.tile) << "x " << c.x;
    }
    // This point is 1 unit below the tile's edge and the board has no second row to take it, so no
    // tile is touched.
    EXPECT_FALSE(PlayMoves::touchedTile(*state, left.x, left.y + 21).has_value());
    // Halfway between two rows goes to the lower tile.
    load(levelOf({"3", "4"}, {{1, 1, UP, 3}, {2, 1, UP, 4}}));
    const auto top = cellCentre(1, 1);
    EXPECT_EQ(PlayMoves::touchedTile(*state, top.x, top.y + 20.5), std::optional<std::size_t>(1));
}

TEST_F(BoardTest, SwipeOnNoTileCountsNoMove) {
    load(levelOf({"3.3"}, kRowPins));
    // The swipe starts on the hole. It is refused before anything is counted, and no tile is left
    // pending that would block the next move.
    EXPECT_FALSE(swipeOn(1, 2, LEFT));
    EXPECT_EQ(state->movesMade, 0);
    EXPECT_EQ(state->movesLeft, 10);
    EXPECT_TRUE(state->pendingTiles.empty());
}

// ---- rotation

struct RotationCase {
    const char* name;
    Rows before;
    int row, column, direction;
    Rows after;
};

// Each case makes one swipe on a fresh board and compares the whole board afterwards, so a tile
// moved in a line that was not swiped fails the case too.
class Rotation : public BoardTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(Rotation, LineTurnsOneStepAndOtherLinesStay) {
    const RotationCase& c = GetParam();
    // Pins that never light, on a cell every case's grid has.
    load(levelOf(c.before, {{1, 1, CENTER, 30}, {1, 1, CENTER, 31}}));
    ASSERT_TRUE(swipeOn(c.row, c.column, c.direction));
    EXPECT_EQ(state->movesMade, 1);
    settle();
    EXPECT_EQ(board(), c.after);
    for (std::size_t i = 0; i < state->tileViews.size(); ++i) {
        // Tiles and their views share an index, and a move changes a tile's row and column but not
        // its index. That is why view i can be checked against the cell that tile i now names.
        const GameTile& t = state->grid.tiles[i];
        const auto at = cellCentre(t.tileRow, t.tileColumn);
        // The comparison is exact: a slide has to end on the very centre of the cell, or small
        // errors would add up from move to move.
        EXPECT_EQ(state->tileViews[i].square->x, at.x) << "tile " << i << " rests on its cell";
        EXPECT_EQ(state->tileViews[i].square->y, at.y);
        EXPECT_EQ(t.tileStatus, GameTile::K_IDLE);
    }
}

// Only filled cells take part in a turn. In "1.23" moved left, the 2 goes from column 3 to 1, the
// 3 from 4 to 3 and the 1 round to 4, which gives "2.31" with the hole still in column 2. A line
// with one tile sends it round to its own cell, which still counts as a move. The last argument
// makes the test names from the cases, so the names have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Lines, Rotation,
    ::testing::Values(RotationCase{"RowLeft", {"123"}, 1, 2, LEFT, {"231"}},
                      RotationCase{"RowRight", {"123"}, 1, 2, RIGHT, {"312"}},
                      RotationCase{"ColumnUp", {"1", "2", "3"}, 2, 1, UP, {"2", "3", "1"}},
                      RotationCase{"ColumnDown", {"1", "2", "3"}, 2, 1, DOWN, {"3", "1", "2"}},
                      // A B C on columns 1, 3, 4: B, hole, C, A whichever tile is swiped.
                      RotationCase{"HoleOnA", {"1.23"}, 1, 1, LEFT, {"2.31"}},
                      RotationCase{"HoleOnB", {"1.23"}, 1, 3, LEFT, {"2.31"}},
                      RotationCase{"HoleOnC", {"1.23"}, 1, 4, LEFT, {"2.31"}},
                      RotationCase{"HoleRight", {"1.23"}, 1, 3, RIGHT, {"3.12"}},
                      RotationCase{"SingleTile", {".4.", "5.."}, 1, 2, RIGHT, {".4.", "5.."}},
                      RotationCase{"OnlyRowTwo", {"123", "456", "789"}, 2, 1, LEFT, {"123", "564", "789"}},
                      RotationCase{
                          "OnlyColumnThree", {"123", "456", "789"}, 1, 3, DOWN, {"129", "453", "786"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardTest, FrontTileLeavesPastTheEdgeAndComesBackFromTheOther) {
    load(levelOf({"1.23"}, kRowPins));
    ASSERT_TRUE(swipeOn(1, 3, LEFT));
    const std::size_t a = 0;
    // Column 0 is outside the board's range of 1 to 4. The cell the tile is going to is kept in
    // reentryCells meanwhile, under the tile's index.
    EXPECT_EQ(state->grid.tiles[a].tileColumn, 0) << "A is off the board until its slide ends";
    EXPECT_EQ(state->grid.tiles[a].tileAppearanceSide, RIGHT);
    ASSERT_EQ(state->reentryCells.count(a), 1u);
    EXPECT_EQ(state->reentryCells[a].column, 4);
    // The slide runs to x 0; when it ends A jumps to the right edge and slides into column 4.
    double jumpedFrom = -1;
    // The loop stops at the first frame in which the tile holds its final column. The limit of 20
    // frames keeps a tile that never returns from hanging the test, and jumpedFrom then stays -1
    // and fails the check below.
    for (int i = 0; i < 20 && jumpedFrom < 0; ++i) {
        h.advanceFrames(1);
        if (state->grid.tiles[a].tileColumn == 4) {
            jumpedFrom = state->tileViews[a].square->x;
        }
    }
    // It jumped to the right edge and its slide in began in the same frame.
    const double edge = e().contentWidth();
    // One frame is 33.3 of the slide's 150 ms, so the tile has already covered 2/9 of the way.
    // From 320 towards the centre of column 4 at 221.5, that puts it at about 298.1.
    EXPECT_NEAR(jumpedFrom, edge + (cellCentre(1, 4).x - edge) * (1000.0 / 30) / 150, 1e-9);
    EXPECT_TRUE(state->reentryCells.empty());
    settle();
    EXPECT_EQ(state->tileViews[a].square->x, cellCentre(1, 4).x);
    EXPECT_EQ(countSounds(kRotationSound), 2) << "once for the line, once for the re-entry";
}

TEST_F(BoardTest, SlidesMoveFromTheSwipeFrameAndTakeOneHundredFiftyMs) {
    load(levelOf({"123"}, kRowPins));
    h.advance(500);
    const double start = state->tileViews[1].square->x;
    const double target = cellCentre(1, 1).x;
    ASSERT_TRUE(swipeOn(1, 2, LEFT));
    std::vector<double> xs;
    for (int i = 0; i < 6; ++i) {
        h.advanceFrames(1);
        xs.push_back(state->tileViews[1].square->x);
    }
    // One frame covers 2/9 of the 41 units between the cells, about 9.1 to the left, because the
    // slide runs at an even speed.
    const double step = (target - start) * (1000.0 / 30) / 150;
    EXPECT_NEAR(xs[0], start + step, 1e-9) << "the first frame already shows the move";
    EXPECT_NEAR(xs[1], start + 2 * step, 1e-9);
    EXPECT_NEAR(xs[3], start + 4 * step, 1e-9);
    // Four frames make 133.3 ms and leave the tile about 4.6 units short. The fifth, at 166.7 ms,
    // is past the end, so the position has to stop at the target and not run on by the extra 16.7
    // ms.
    EXPECT_EQ(xs[4], target) << "150 ms after the move began, on the fifth frame";
    EXPECT_EQ(xs[5], target);
}

TEST_F(BoardTest, SwipeWhileTilesMoveIsIgnoredAndNotCounted) {
    load(levelOf({"123", "456"}, kRowPins));
    ASSERT_TRUE(swipeOn(1, 2, LEFT));
    h.advanceFrames(1);
    EXPECT_FALSE(swipeOn(2, 2, LEFT)) << "while sliding";
    // Run until the front tile is on its way back in: still refused.
    for (int i = 0; i < 10 && state->reentryCells.size() == 1; ++i) {
        h.advanceFrames(1);
    }
    ASSERT_TRUE(state->reentryCells.empty());
    EXPECT_FALSE(swipeOn(2, 2, LEFT)) << "while the front tile re-enters";
    EXPECT_EQ(state->movesMade, 1);
    settle();
    // Row 1 has turned once and row 2 not at all: the refused swipes were dropped, not queued for
    // later.
    EXPECT_EQ(board(), (Rows{"231", "456"}));
    EXPECT_TRUE(swipeOn(2, 2, LEFT));
}

TEST_F(BoardTest, NoMovesLeftRefusesOutsideTheTutorialOnly) {
    // The second argument is the move budget, here a single move.
    load(levelOf({"123"}, kRowPins), 1);
    ASSERT_TRUE(swipeOn(1, 2, LEFT));
    settle();
    EXPECT_EQ(state->movesLeft, 0);
    EXPECT_FALSE(swipeOn(1, 2, LEFT));
    EXPECT_EQ(state->movesMade, 1);
    // The last argument plays the swipe as in the tutorial. It is then made without moves left:
    // movesMade goes on counting while movesLeft stays at 0 and does not go negative.
    EXPECT_TRUE(swipeOn(1, 2, LEFT, true));
    EXPECT_EQ(state->movesLeft, 0);
    EXPECT_EQ(state->movesMade, 2);
}

TEST_F(BoardTest, MoveIgnoresTheBackKeyUntilTheFrontTileIsBack) {
    load(levelOf({"123"}, kRowPins));
    ASSERT_TRUE(swipeOn(1, 2, LEFT));
    // The fixture records every switch of the back key in order, so comparing the whole list also
    // shows that nothing switched it twice.
    ASSERT_EQ(backKeyIgnored, std::vector<bool>{true});
    h.advance(900);
    // The two slides of 150 ms are long over at 900 ms, yet the key is still ignored. It is given
    // back somewhere between 900 and 1400 ms after the swipe.
    EXPECT_EQ(backKeyIgnored, std::vector<bool>{true});
    h.advance(500);
    EXPECT_EQ(backKeyIgnored, (std::vector<bool>{true, false}));
}

// ---- the counter

struct CounterCase {
    int movesLeftBefore, budget;
    const char* text;
    const char* color;  // nullptr: unchanged
};

class Counter : public BoardTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(Counter, TextAndColour) {
    const CounterCase& c = GetParam();
    load(levelOf({"33"}, {{1, 1, UP, 3}, {1, 2, UP, 3}}));
    state->movesLeftText = e().newText(view.get(), {});
    // Grey is a colour none of the cases expects from the counter, so a case with no colour can
    // tell that the fill was left alone.
    state->movesLeftText->fill = {0.5, 0.5, 0.5};
    state->movesLeft = c.movesLeftBefore;
    state->moveBudget = c.budget;
    PlayMoves::countMove(*state);
    EXPECT_EQ(state->movesLeftText->text(), c.text);
    const Rgb want = c.color ? ColorUtils::hex2rgb(c.color) : Rgb{0.5, 0.5, 0.5};
    EXPECT_EQ(state->movesLeftText->fill.r, want.r);
    EXPECT_EQ(state->movesLeftText->fill.g, want.g);
    EXPECT_EQ(state->movesLeftText->fill.b, want.b);
}

// With 1 move left the text turns red and with 2 orange, but not when the budget itself was that
// small: {2, 1} and {3, 2} stay green. Reaching 0 keeps whatever colour was there. Three digits
// are shown in full, as 101 giving "100" proves.
INSTANTIATE_TEST_SUITE_P(
    Moves, Counter,
    ::testing::Values(CounterCase{1, 5, "00", nullptr}, CounterCase{2, 5, "01", "#ff0000"},
                      CounterCase{2, 1, "01", "#67a900"}, CounterCase{3, 5, "02", "#ff6000"},
                      CounterCase{3, 2, "02", "#67a900"}, CounterCase{9, 9, "08", "#67a900"},
                      CounterCase{13, 20, "12", "#67a900"}, CounterCase{0, 3, "00", nullptr},
                      CounterCase{101, 120, "100", "#67a900"}));

TEST(MovesText, PadsToTwoDigits) {
    EXPECT_EQ(PlayMoves::movesText(0), "00");
    EXPECT_EQ(PlayMoves::movesText(7), "07");
    EXPECT_EQ(PlayMoves::movesText(10), "10");
}

// ---- lighting

TEST_F(BoardTest, ConnectingMoveLightsChainAndPinsWithOneSoundEach) {
    // Both pins stand on row 1, at its ends, so they light only when all three tiles of that row
    // are 3s.
    load(levelOf({"343", "3.."}, kRowPins));
    h.advance(1000);
    ASSERT_TRUE(swipeOn(1, 2, DOWN));  // column 2 holds one tile: it goes round and stays
    settle();
    EXPECT_EQ(countSounds(kPinSound), 0);
    // Bring a 3 into the middle of row 1: left swipe on row 2's single tile does nothing for
    // row 1, so rotate row 1 right instead: 3 4 3 -> 3 3 4.
    ASSERT_TRUE(swipeOn(1, 1, RIGHT));
    settle();
    EXPECT_EQ(board(), (Rows{"334", "3.."}));
    EXPECT_EQ(countSounds(kPinSound), 0) << "(1, 3) now holds a 4: nothing joins";
    ASSERT_TRUE(swipeOn(1, 1, LEFT));
    settle();
    ASSERT_TRUE(swipeOn(1, 1, LEFT));
    settle();
    // Two left turns took 334 through 343 to 433. The 4 now stands on the first pin's cell, with a
    // 3 below it ready to be turned up.
    EXPECT_EQ(board(), (Rows{"433", "3.."}));
    EXPECT_EQ(countSounds(kPinSound), 0);
    ASSERT_TRUE(swipeOn(2, 1, UP));  // column 1: 4 over 3 -> 3 over 4
    settle();
    EXPECT_EQ(board(), (Rows{"333", "4.."}));
    EXPECT_EQ(countSounds(kPinSound), 2) << "two pins turned lit, one sound each";
    for (const PinView& pin : state->pins) {
        EXPECT_TRUE(pin.lit.image->isVisible);
    }
    for (int c = 1; c <= 3; ++c) {
        // The tile on a cell changes with every move, so the view has to be looked up by cell, not
        // by a fixed index.
        const TileView& tile = state->tileViews[tileAt(1, c)];
        EXPECT_TRUE(tile.gem->isVisible);
        EXPECT_TRUE(tile.runningTransition);
    }
    EXPECT_FALSE(state->tileViews[tileAt(2, 1)].gem->isVisible);
    // The 4 at (2, 1) doesn't keep the level open, since no pin has its colour.
    EXPECT_TRUE(PlayLighting::isFinished(*state));
}

TEST_F(BoardTest, PinThatStaysLitMakesNoNewSoundAndBrokenChainGoesDarkSilently) {
    // Two chains of 3: row 1 joins (1,1)-(1,3); row 3 joins (3,1)-(3,3). Row 2 is free to move.
    load(levelOf({"333", "456", "333"}, {{1, 1, UP, 3}, {1, 3, UP, 3}, {3, 1, DOWN, 3}, {3, 3, DOWN, 3}}));
    ASSERT_TRUE(swipeOn(2, 1, LEFT));
    settle();
    // The board is joined from the start, but the pins light only with the first move, even one in
    // a row that has nothing to do with them.
    EXPECT_EQ(countSounds(kPinSound), 4) << "the first pin update lights all four";
    ASSERT_TRUE(swipeOn(2, 1, LEFT));
    settle();
    EXPECT_EQ(countSounds(kPinSound), 4) << "pins that stay lit make no sound";
    ASSERT_TRUE(swipeOn(1, 1, DOWN));  // column 1: 3 6 3 -> 3 3 6: row 3 breaks at (3, 1)
    settle();
    EXPECT_EQ(board(), (Rows{"333", "345", "633"}));
    EXPECT_EQ(countSounds(kPinSound), 4) << "going dark is silent";
    EXPECT_FALSE(state->pins[2].lit.image->isVisible);
    // The last pin still has a 3 beside it, joined to the one at (3, 2). That chain reaches no
    // second pin, so pin and gems go dark all the same.
    EXPECT_FALSE(state->pins[3].lit.image->isVisible);
    EXPECT_TRUE(state->pins[0].lit.image->isVisible);
    EXPECT_FALSE(state->tileViews[tileAt(3, 3)].gem->isVisible);
}

TEST_F(BoardTest, GemPulsesBetweenFullAndFaintWhileShown) {
    load(levelOf({"33", "45"}, {{1, 1, UP, 3}, {1, 2, UP, 3}}));
    // Row 2 holds no 3, so the move changes nothing in the chain and only sets off the lighting.
    ASSERT_TRUE(swipeOn(2, 1, LEFT));
    settle();
    const auto& gem = *state->tileViews[tileAt(1, 1)].gem;
    ASSERT_TRUE(gem.isVisible);
    // The gem first comes up from nearly nothing. Later swings go down to 0.3 only, each taking
    // 1000 ms, so the early value is below the faint end of the pulse.
    EXPECT_LT(gem.alpha, 0.2);
    h.advance(1000);
    EXPECT_NEAR(gem.alpha, 1, 0.05);
    h.advance(1000);
    EXPECT_NEAR(gem.alpha, 0.3, 0.05);
    h.advance(1000);
    EXPECT_NEAR(gem.alpha, 1, 0.05);
}

TEST_F(BoardTest, SideBarGrowsFromFiveToFifteenUnitsTowardsItsTile) {
    load(levelOf({"33"}, {{1, 1, RIGHT, 3}, {1, 2, LEFT, 3}}, {"33"}));
    ASSERT_TRUE(swipeOn(1, 1, UP));  // a one-tile column: round it goes, the row stays joined
    settle();
    h.advance(600);
    const PinView& pin = state->pins[0];
    const double px = pin.unlit.image->x;
    for (const LinkBar& link : pin.borderTileLinkList) {
        // The visible bar is the one named after the pin's own side, RIGHT, although it reaches
        // left from the pin to the tile. The orientation names the side of the tile the pin is on,
        // not the way the bar runs.
        EXPECT_EQ(link.bar->isVisible, link.orientation == RIGHT) << link.orientation;
    }
    const auto box = pin.borderTileLinkList[1].bar->contentBounds();
    // The bar begins 5 units from the pin's centre and ends at 15, so it is 10 units long when
    // grown.
    EXPECT_NEAR(box.xMax, px - 5, 1e-9);
    EXPECT_NEAR(box.xMin, px - 15, 1e-9);
    EXPECT_NEAR(box.height(), 5, 1e-9);
}

TEST_F(BoardTest, CenterPinShowsOneBarPerLitTileAround) {
    // A CENTER pin of colour 3 on the hole (2, 2) with 3s above it and to its right, joined
    // to a second pin through (1, 3).
    load(levelOf({"433", "4.3", "444"}, {{2, 2, CENTER, 3}, {1, 3, UP, 3}}));
    ASSERT_TRUE(swipeOn(3, 1, RIGHT));  // row 3 holds only 4s: nothing changes but the move
    settle();
    h.advance(400);
    const PinView& pin = state->pins[0];
    const double px = pin.unlit.image->x;
    const double py = pin.unlit.image->y;
    std::vector<int> shown;
    for (const LinkBar& link : pin.borderTileLinkList) {
        if (link.bar->isVisible) {
            shown.push_back(link.orientation);
        }
    }
    // The names are again opposite to the way the bars run: DOWN belongs to the tile above,
    // because the pin lies below it, and LEFT to the tile on the right. The tiles at (2, 1) and
    // (3, 2) are 4s and get no bar.
    EXPECT_EQ(shown, (std::vector<int>{LEFT, DOWN}));
    const auto down = pin.borderTileLinkList[3].bar->contentBounds();
    // y grows downwards, so a bar going up has the smaller values. It runs from 4 to 24 units off
    // the centre.
    EXPECT_NEAR(down.yMax, py - 4, 1e-9);
    EXPECT_NEAR(down.yMin, py - 24, 1e-9);
    const auto left = pin.borderTileLinkList[0].bar->contentBounds();
    EXPECT_NEAR(left.xMin, px + 4, 1e-9);
    EXPECT_NEAR(left.xMax, px + 24, 1e-9);
}

TEST_F(BoardTest, BarHiddenWhileGrowingIsShownAgainAtItsGrownLength) {
    load(levelOf({"33", "4."}, {{1, 1, RIGHT, 3}, {1, 2, LEFT, 3}}));
    ASSERT_TRUE(swipeOn(2, 1, UP));  // 3 over 4 -> 4 over 3: breaks the chain
    settle();
    ASSERT_TRUE(swipeOn(2, 1, UP));  // and back: joined again, bars start growing
    settle();
    const LinkBar& bar = state->pins[0].borderTileLinkList[1];
    ASSERT_TRUE(bar.bar->isVisible);
    h.advance(100);
    // The scale grows from 1 to 5, so a value strictly between them shows that the next swipe
    // interrupts the growth halfway.
    ASSERT_GT(bar.bar->xScale, 1);
    ASSERT_LT(bar.bar->xScale, 5);
    ASSERT_TRUE(swipeOn(1, 2, DOWN));  // one-tile column: hides every bar, keeps the chain
    EXPECT_FALSE(bar.bar->isVisible);
    // The scale has to go back to 1 along with hiding, or the bar would start its next growth from
    // the length at which it was interrupted.
    EXPECT_EQ(bar.bar->xScale, 1);
    settle();
    h.advance(600);
    EXPECT_TRUE(bar.bar->isVisible);
    EXPECT_EQ(bar.bar->xScale, 5);
}

TEST_F(BoardTest, TileOfPinColourOutsideEveryChainKeepsTheLevelOpen) {
    load(levelOf({"33", "43"}, {{1, 1, UP, 3}, {1, 2, UP, 3}}));
    ASSERT_TRUE(swipeOn(2, 1, UP));
    settle();
    EXPECT_EQ(board(), (Rows{"43", "33"}));
    // The turn put a 4 beside the pin at (1, 1), so no chain joins the two pins and the three 3s
    // are all outside one.
    EXPECT_FALSE(PlayLighting::isFinished(*state));
    ASSERT_TRUE(swipeOn(2, 1, UP));
    settle();
    EXPECT_EQ(board(), (Rows{"33", "43"}));
    EXPECT_TRUE(PlayLighting::isFinished(*state)) << "the lone 3 at (2, 2) joins the chain";
}

// ---- abandoning a move

TEST_F(BoardTest, RemovingTheBoardMidMoveLeavesNothingInFlight) {
    load(levelOf({"123"}, kRowPins));
    ASSERT_TRUE(swipeOn(1, 2, LEFT));
    // Two frames are 66.7 ms, so the 150 ms slides are under way and the front tile is still
    // waiting for its re-entry.
    h.advanceFrames(2);
    // The square is held here because removing the board drops the views, and its position has to
    // be read afterwards.
    const auto oldSquare = state->tileViews[0].square;
    PlayLayout::removeBoard(*state);
    EXPECT_TRUE(state->pendingTiles.empty());
    EXPECT_TRUE(state->reentryCells.empty());
    EXPECT_TRUE(oldSquare->isRemoved());
    PlayLayout::layoutGrid(*state);
    PlayLayout::buildTiles(*state);
    PlayLayout::buildPins(*state);
    const double x0 = oldSquare->x;
    h.advance(1000);
    EXPECT_EQ(oldSquare->x, x0) << "the old slide is stopped";
    // The board is back at the level's start: the abandoned turn is neither finished nor carried
    // over to the new tiles.
    EXPECT_EQ(board(), (Rows{"123"}));
    for (std::size_t i = 0; i < state->tileViews.size(); ++i) {
        EXPECT_EQ(state->tileViews[i].square->x, cellCentre(1, static_cast<int>(i) + 1).x);
        EXPECT_EQ(state->grid.tiles[i].tileStatus, GameTile::K_IDLE);
    }
    // A tile still pending from the old move would make the board refuse this swipe.
    EXPECT_TRUE(swipeOn(1, 1, RIGHT));
}

}  // namespace
}  // namespace veltis::game::testing
