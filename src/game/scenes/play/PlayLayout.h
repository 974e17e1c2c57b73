#pragma once
// Putting a level on the screen: the board's size and place, the tiles with their gems, the pins
// with their two images and link bars; and taking it all away again.

#include "core/ScreenPosition.h"
#include "game/scenes/play/PlayState.h"

namespace veltis::game::PlayLayout {

// Side of a tile: 40, or 30 once the level has 8 or more rows or columns.
double tileSizeFor(int rows, int columns);

// The board's rectangle: every cell with half the gap around it.
engine::Bounds boardRect(const Grid& grid);
// Centre of the cell on this screen (beyond the edge for cells off the board).
ScreenPosition cellPosition(const PlayState& state, int row, int column);

// Sizes and offsets of the board, centred on the screen; writes the tile size into the level.
void layoutGrid(PlayState& state);
// The level's start layout (its solved layout when the start is empty), one square and one hidden
// gem per occupied cell, in a group cut to the board's rectangle.
void buildTiles(PlayState& state);
// Both images and four hidden link bars per pin; the unlit images fade in one after another.
void buildPins(PlayState& state);

// Stops every slide, re-entry, pulse and fade-in of the board and removes its tiles, gems, pins
// and bars: nothing of this board reaches the next one.
void removeBoard(PlayState& state);

}  // namespace veltis::game::PlayLayout
