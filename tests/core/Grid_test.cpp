/*
 * Checks the geometry of the board and the filling of its cells. layoutAround turns the counts,
 * tile sizes and paddings into the offset of the board's top left corner, and cell positions are
 * measured from that offset. buildTiles turns a layout into tiles that tileAt and tileIndexAt then
 * find by row and column, both counted from 1.
 */
#include "core/Grid.h"

#include <gtest/gtest.h>

#include "core/GameLevel.h"

namespace veltis {
namespace {

constexpr double kContentWidth = 320;
constexpr double kContentHeight = 480;

// The size fields must be set before layoutAround, which computes the offsets from them. Each cell
// takes 40 + 1 = 41 units, so the left edge is 160 - 41 * 5 / 2 = 57.5.
Grid fiveByFive() {
    Grid grid;
    grid._rows = 5;
    grid._columns = 5;
    grid._tileWidth = grid._tileHeight = 40;
    grid._tilePaddingWidth = grid._tilePaddingHeight = 1;
    grid.layoutAround(160, 240);
    return grid;
}

TEST(Grid, OffsetsCentreTheBoard) {
    const Grid grid = fiveByFive();
    EXPECT_DOUBLE_EQ(grid._boardOffsetX, 57.5);
    EXPECT_DOUBLE_EQ(grid._boardOffsetY, 137.5);

    Grid wide;
    wide._rows = 3;
    wide._columns = 8;
    wide._tileWidth = wide._tileHeight = 30;
    wide._tilePaddingWidth = wide._tilePaddingHeight = 1;
    wide.layoutAround(160, 240);
    EXPECT_DOUBLE_EQ(wide._boardOffsetX, 160 - 31 * 8 / 2.0);
    EXPECT_DOUBLE_EQ(wide._boardOffsetY, 240 - 31 * 3 / 2.0);
}

TEST(Grid, CellPositions) {
    const Grid grid = fiveByFive();
    // A cell's centre lies half a step past its start: column 1 is at 57.5 + 20.5 = 78. Off the
    // board, the coordinate that leaves it becomes 0 before the first line or the content size
    // plus one tile after the last, so row 6 gives 480 + 40 = 520; the distance does not count.
    const struct {
        int row;
        int column;
        double x;
        double y;
    } cases[] = {
        {1, 1, 78, 158},
        {5, 5, 57.5 + 41 * 4.5, 137.5 + 41 * 4.5},
        {2, 3, 57.5 + 41 * 2.5, 137.5 + 41 * 1.5},
        {0, 3, 57.5 + 41 * 2.5, 0},  // above the board
        {-2, 3, 57.5 + 41 * 2.5, 0},
        {6, 3, 57.5 + 41 * 2.5, kContentHeight + 40},  // below
        {3, 0, 0, 137.5 + 41 * 2.5},                   // left
        {3, 6, kContentWidth + 40, 137.5 + 41 * 2.5},  // right
        {0, 6, kContentWidth + 40, 0},
        {6, 0, 0, kContentHeight + 40},
    };
    for (const auto& c : cases) {
        const ScreenPosition at =
            getScreenPositionMatchingGridPosition(c.row, c.column, grid, kContentWidth, kContentHeight);
        EXPECT_DOUBLE_EQ(at.x, c.x) << c.row << "," << c.column;
        EXPECT_DOUBLE_EQ(at.y, c.y) << c.row << "," << c.column;
    }
}

TEST(Grid, BuildTilesGoesRowByRowAndSkipsEmptyCells) {
    Grid grid = fiveByFive();
    grid._rows = 2;
    grid._columns = 3;
    // The second entry for (1,2) loses to the first, and row 3 lies outside the two rows.
    grid.buildTiles({{2, 3, 8}, {1, 2, 6}, {2, 1, 7}, {1, 2, 9}, {3, 1, 4}});
    ASSERT_EQ(grid.tiles.size(), 3u);
    const int expected[][3] = {{1, 2, 6}, {2, 1, 7}, {2, 3, 8}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(grid.tiles[i].tileRow, expected[i][0]);
        EXPECT_EQ(grid.tiles[i].tileColumn, expected[i][1]);
        EXPECT_EQ(grid.tiles[i].colorIndex, expected[i][2]);
        EXPECT_EQ(grid.tiles[i].tileStatus, GameTile::K_IDLE);
    }
    EXPECT_EQ(grid.tileAt(1, 1), nullptr);
    ASSERT_NE(grid.tileAt(2, 3), nullptr);
    EXPECT_EQ(grid.tileAt(2, 3)->colorIndex, 8);
    EXPECT_EQ(grid.tileIndexAt(2, 1), 1u);
}

}  // namespace
}  // namespace veltis
