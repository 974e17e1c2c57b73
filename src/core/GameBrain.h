#pragma once
// Which pins a board connects, and whether the level is solved. Pure logic over tile and pin
// records: it reads cells from the records, never the screen, and changes nothing.
//
// Tiles are named by their index in Grid::tiles and pins by their index in the level's pin list,
// so callers can go straight to their own tile squares and pin images. Identity goes by cell
// throughout: two pins on one cell are one pin to the analysis, and a tile is "visited" when a
// visited tile stands on its cell.

#include <cstddef>
#include <span>
#include <vector>

#include "core/GameLevel.h"
#include "core/GamePin.h"
#include "core/GameTile.h"
#include "core/Grid.h"

namespace veltis::GameBrain {

using TileList = std::vector<std::size_t>;  // indices into Grid::tiles
using PinList = std::vector<std::size_t>;   // indices into a level's pins
// Pins connected to one another: the pins reached in the order the search met them (deeper
// first), then the pin the search started from.
using PinGroup = PinList;

// What the completion test reads of a lit ("on") pin image.
struct LitPinImage {
    GamePin gamePin;
    bool isVisible = false;
};

// The tiles above, below, left and right of the tile (in that order) that have its colour and
// stand on no cell of the visited list.
TileList findNeighbours(const GameTile& tile, const Grid& grid, const TileList& visited);

// The groups of connected pins in the order they were found. A pin may belong to more than one
// group (a CENTER pin with several start tiles). Stops the game with "problem with grid size"
// when the grid has fewer than two tiles and "Problem with level pin configuration size" when the
// level has fewer than two pins.
std::vector<PinGroup> updatePinsIfNecessary2(const Grid& grid, const GameLevel& level);

// True when every lit image is visible and every tile whose colour is that of a lit image's pin
// has a pulsing gem. Tiles of colours without pins never matter.
bool isFinished(const Grid& grid, std::span<const LitPinImage> litPinImages);

// The lighting rule for a pin: some group holds a pin with its cell and colour.
bool isPinLit(const std::vector<PinGroup>& groups, std::span<const GamePin> pins, const GamePin& pin);

// Steps of the analysis, exposed for tests.

// Beside the pin's cell: same column and rows one apart, or same row and columns one apart.
bool isNeighbour(const GameTile& tile, const GamePin& pin);
// The candidates (in their order) of the tile's colour that the tile reaches: it stands on the
// pin's cell, or the pin is CENTER and beside the tile.
PinList connectedPinMatchingTileData(const GameTile& tile, const PinList& candidates,
                                     std::span<const GamePin> pins);
// Appends the pin unless a pin on its cell is already in the list.
void insertConnectedPinIfNotYetTracked(PinList& list, std::size_t pin, std::span<const GamePin> pins);
// Depth-first search over the same-colour region of the tile; visited is shared by the whole
// search. Returns the destinations reached, deeper ones first, no two on one cell.
PinList findConnectedPin(const GameTile& tile, const PinList& destinations, const Grid& grid,
                         std::span<const GamePin> pins, TileList& visited);
// Tiles of the pin's colour on the four cells beside the pin's cell, in grid order.
TileList neighboursTileForCenterPin(const GamePin& pin, const Grid& grid);
// Where a search for the pin starts: for CENTER the tiles of neighboursTileForCenterPin, else the
// tile on the pin's cell whatever its colour (none on an empty cell).
TileList tileListMatchingPin(const GamePin& pin, const Grid& grid);
// The pins of the pin's colour on other cells, in stored order.
PinList buildPinDestinationList(const GamePin& pin, std::span<const GamePin> pins);

}  // namespace veltis::GameBrain
