// The rotation on the screen agrees with the compact board the solver proves levels on: random
// swipes on random boards (holes included) give the same colours cell by cell after every move.

#include <gtest/gtest.h>

#include <random>

#include "BoardFixture.h"
#include "core/Board.h"
#include "core/DirectionUtils.h"

namespace veltis::game::testing {
namespace {

using namespace DirectionUtils;

// Each parameter seeds one generator that decides the board size, the holes, the colours and then
// the swipes, so a failing seed can be run again with the same board and moves. The layout is
// built twice, as letters for the scene and as colour numbers for the compact board. A move is
// applied to the compact board first and swiped on the scene second, and the two are compared once
// the scene has settled.
class RotationProperty : public BoardTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RotationProperty, SceneAndCompactBoardAgreeAfterEveryMove) {
    std::mt19937 random(GetParam());
    const int rows = std::uniform_int_distribution<int>(2, 10)(random);
    const int columns = std::uniform_int_distribution<int>(2, 10)(random);
    std::vector<std::string> cells(static_cast<std::size_t>(rows),
                                   std::string(static_cast<std::size_t>(columns), '.'));
    std::vector<int> colours(static_cast<std::size_t>(rows * columns), Board::EMPTY);
    std::bernoulli_distribution isHole(0.25);
    std::uniform_int_distribution<int> colour(1, 6);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // The first two cells always hold a tile, so every board has at least two.
            if (r == 0 && c < 2 ? false : isHole(random)) {
                continue;
            }
            const int k = colour(random);
            cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = letterOf(k);
            // Row-major with zero-based r and c: with 4 columns, r = 1 and c = 2 land at index 6.
            // Skipped holes keep Board::EMPTY here and '.' in the letters.
            colours[static_cast<std::size_t>(r * columns + c)] = k;
        }
    }
    // Pin rows and columns count from 1, so these two sit on the first and the last cell. The
    // compact board gets the same pair.
    const std::vector<PinAt> pins = {{1, 1, UP, 1}, {rows, columns, CENTER, 1}};
    load(levelOf(cells, pins), 1000);
    Board compact(rows, columns, colours, {{1, 1, UP, 1}, {rows, columns, CENTER, 1}});

    const int directions[4] = {LEFT, RIGHT, UP, DOWN};
    for (int move = 0; move < 25; ++move) {
        const auto& tiles = state->grid.tiles;
        // Picking a tile instead of a cell keeps the swipe from starting on a hole and guarantees
        // a tile on the chosen line.
        const GameTile& tile = tiles[std::uniform_int_distribution<std::size_t>(0, tiles.size() - 1)(random)];
        const int direction = directions[std::uniform_int_distribution<int>(0, 3)(random)];
        const bool isRow = direction == LEFT || direction == RIGHT;
        const Move m = isRow ? Move::row(tile.tileRow, direction) : Move::column(tile.tileColumn, direction);
        // The reference points into the live grid, so the cell is copied before the swipe can move
        // the tile.
        const int row = tile.tileRow;
        const int column = tile.tileColumn;
        ASSERT_TRUE(compact.canPlay(m));
        compact.apply(m);
        ASSERT_TRUE(swipeOn(row, column, direction)) << moveToText(m);
        settle();
        const auto shown = board();
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= columns; ++c) {
                const int want = compact.colorAt(r, c);
                const char got = shown[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
                ASSERT_EQ(got, want == Board::EMPTY ? '.' : letterOf(want))
                    << "after move " << move + 1 << " (" << moveToText(m) << ") at " << r << "," << c;
            }
        }
    }
}

// Range leaves out its end: seeds 1 to 40, which is 1000 moves in total.
INSTANTIATE_TEST_SUITE_P(Seeds, RotationProperty, ::testing::Range(1u, 41u));

}  // namespace
}  // namespace veltis::game::testing
