/*
 * Lays out the board, finds tiles by cell and turns cells into screen points. layoutAround derives
 * the offsets from the counts, tile sizes and paddings, so those must be set first;
 * getScreenPositionMatchingGridPosition then reads the same fields. buildTiles fills the list that
 * tileAt searches through tileIndexAt.
 */
#include "core/Grid.h"

#include "core/GameLevel.h"

namespace veltis {

void Grid::layoutAround(double centerX, double centerY) {
    // The step from tile to tile includes a full padding: 4 columns of 60 with padding 10, centred
    // on 160, give 160 - 280 / 2 = 20.
    _boardOffsetX = centerX - (_tileWidth + _tilePaddingWidth) * _columns / 2;
    _boardOffsetY = centerY - (_tileHeight + _tilePaddingHeight) * _rows / 2;
}

std::optional<std::size_t> Grid::tileIndexAt(int row, int column) const {
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (tiles[i].standsOn(row, column)) {
            return i;
        }
    }
    return std::nullopt;
}

const GameTile* Grid::tileAt(int row, int column) const {
    const auto index = tileIndexAt(row, column);
    // The pointer leads into the tiles vector, so rebuilding or growing the vector leaves it
    // dangling.
    return index ? &tiles[*index] : nullptr;
}

void Grid::buildTiles(const std::vector<TileData>& layout) {
    tiles.clear();
    for (const TileData& data : GameLevel::tilesInCellOrder(layout, _rows, _columns)) {
        GameTile tile = GameTile::create(data.colorIndex);
        tile.tileRow = data.row;
        tile.tileColumn = data.col;
        tiles.push_back(tile);
    }
}

ScreenPosition getScreenPositionMatchingGridPosition(int row, int column, const Grid& grid,
                                                     double contentWidth, double contentHeight) {
    ScreenPosition position;
    if (column <= 0) {
        position.x = 0;
    } else if (column > grid._columns) {
        position.x = contentWidth + grid._tileWidth;
    } else {
        // Cells count from 1, so subtracting 0.5 lands mid-cell: with offset 20 and step 70,
        // column 1 is at 55.
        position.x = grid._boardOffsetX + (grid._tileWidth + grid._tilePaddingWidth) * (column - 0.5);
    }
    if (row > grid._rows) {
        position.y = contentHeight + grid._tileHeight;
    } else if (row <= 0) {
        position.y = 0;
    } else {
        position.y = grid._boardOffsetY + (grid._tileHeight + grid._tilePaddingHeight) * (row - 0.5);
    }
    return position;
}

}  // namespace veltis
