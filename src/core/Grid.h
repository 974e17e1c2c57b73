#pragma once
// The tiles of the level in play with the layout of the board on the screen. The play grid holds
// a record only for occupied cells; the tiles are in build order, row by row from the top and
// left to right, which is the order the connection analysis reports them in.

#include <cstddef>
#include <optional>
#include <vector>

#include "core/GameTile.h"
#include "core/ScreenPosition.h"

namespace veltis {

struct TileData;

struct Grid {
    std::vector<GameTile> tiles;

    int _rows = 0;
    int _columns = 0;
    double _tileWidth = 0;
    double _tileHeight = 0;
    double _tilePaddingWidth = 0;  // gap between neighbouring tiles
    double _tilePaddingHeight = 0;
    double _boardOffsetX = 0;  // top-left corner of the board
    double _boardOffsetY = 0;

    // Sets the board offsets so that the board is centred on (centerX, centerY).
    void layoutAround(double centerX, double centerY);

    // Index in tiles of the first tile standing on the cell, if any.
    std::optional<std::size_t> tileIndexAt(int row, int column) const;
    const GameTile* tileAt(int row, int column) const;

    // Replaces the tiles with one record per cell that the layout names, in build order (see
    // GameLevel::tilesInCellOrder), each with the cell and colour of its tile data.
    void buildTiles(const std::vector<TileData>& layout);
};

// Centre of the cell inside the board; outside it, the point just beyond the screen edge to which
// a tile leaving the board slides. Rows above and columns left of the board give 0; rows below
// and columns right of it give the content height or width plus one tile side.
ScreenPosition getScreenPositionMatchingGridPosition(int row, int column, const Grid& grid,
                                                     double contentWidth, double contentHeight);

}  // namespace veltis
