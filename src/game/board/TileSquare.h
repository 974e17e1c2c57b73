#pragma once
// The tile square: the filled square that shows one tile on the screen, with the tile record it
// carries. The play scene moves the record into its grid and keeps the square beside it.

#include "core/ColorUtils.h"
#include "core/GameTile.h"
#include "engine/display/Rect.h"

namespace veltis::game {

struct TileSquare {
    engine::RectPtr square;
    GameTile tile;
};

// A width × height rectangle at (0, 0) filled with the colour, carrying a tile of colour index 2;
// the caller places it and fills in the record's cell and colour.
TileSquare buildTileWithSize(const Rgb& color, double width, double height);
// The blank cell of an editor-like board: white with a black outline.
TileSquare editorTileWithSize(double width, double height);

}  // namespace veltis::game
