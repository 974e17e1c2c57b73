/*
 * Makes tile records and turns a direction into the index change of a single step along a row or
 * column.
 */
#include "core/GameTile.h"

namespace veltis {

GameTile GameTile::create(int colorIndex) {
    GameTile tile;
    tile.colorIndex = colorIndex;
    return tile;
}

int GameTile::stepValueForDirection(int direction) {
    return direction == DirectionUtils::UP || direction == DirectionUtils::LEFT ? -1 : 1;
}

}  // namespace veltis
