/*
 * Finds the groups of pins joined by tiles of one colour and decides from them, or from the lit
 * images, what is lit and what is solved. updatePinsIfNecessary2 drives the analysis: for each pin
 * it takes from its queue it picks start tiles and destination pins, then lets findConnectedPin
 * flood the region of equal colour. The resulting groups feed isPinLit, while isFinished works
 * apart from them on the pin images and gems. Nothing is kept between calls; the visited list
 * belongs to a single search and is passed down by reference.
 */
#include "core/GameBrain.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

#include "core/DirectionUtils.h"
#include "core/FatalError.h"

namespace veltis::GameBrain {

namespace {

bool isVisited(const Grid& grid, const TileList& visited, int row, int column) {
    return std::any_of(visited.begin(), visited.end(),
                       [&](std::size_t index) { return grid.tiles[index].standsOn(row, column); });
}

}  // namespace

TileList findNeighbours(const GameTile& tile, const Grid& grid, const TileList& visited) {
    const int cells[4][2] = {{tile.tileRow - 1, tile.tileColumn},
                             {tile.tileRow + 1, tile.tileColumn},
                             {tile.tileRow, tile.tileColumn - 1},
                             {tile.tileRow, tile.tileColumn + 1}};
    TileList neighbours;
    // The order of the cells decides which branch is searched first, and so the order of the pins
    // in a group.
    for (const auto& cell : cells) {
        const auto index = grid.tileIndexAt(cell[0], cell[1]);
        if (index && grid.tiles[*index].colorIndex == tile.colorIndex &&
            !isVisited(grid, visited, cell[0], cell[1])) {
            neighbours.push_back(*index);
        }
    }
    return neighbours;
}

// A diagonal cell fails both halves, and so does the pin's own cell, where the difference is 0
// instead of 1.
bool isNeighbour(const GameTile& tile, const GamePin& pin) {
    return (tile.tileColumn == pin.gridCol && std::abs(tile.tileRow - pin.gridRow) == 1) ||
           (tile.tileRow == pin.gridRow && std::abs(tile.tileColumn - pin.gridCol) == 1);
}

PinList connectedPinMatchingTileData(const GameTile& tile, const PinList& candidates,
                                     std::span<const GamePin> pins) {
    PinList reached;
    for (std::size_t index : candidates) {
        const GamePin& pin = pins[index];
        // Also settles the case of a start tile whose colour differs from its pin's: the search
        // then spreads over the tile's colour, no destination matches, and the pin gets no group.
        if (pin.colorIndex != tile.colorIndex) {
            continue;
        }
        if (tile.standsOn(pin.gridRow, pin.gridCol) ||
            (pin.orientation == DirectionUtils::CENTER && isNeighbour(tile, pin))) {
            reached.push_back(index);
        }
    }
    return reached;
}

// On a shared cell the pin that came first stays, so the order of the calls decides which index
// represents the cell.
void insertConnectedPinIfNotYetTracked(PinList& list, std::size_t pin, std::span<const GamePin> pins) {
    const bool tracked = std::any_of(
        list.begin(), list.end(), [&](std::size_t index) { return pins[index].sharesCellWith(pins[pin]); });
    if (!tracked) {
        list.push_back(pin);
    }
}

PinList findConnectedPin(const GameTile& tile, const PinList& destinations, const Grid& grid,
                         std::span<const GamePin> pins, TileList& visited) {
    // Neighbours come before marking; a neighbour that another branch entered meanwhile is
    // entered again, finds nothing new and adds only pins already tracked.
    const TileList neighbours = findNeighbours(tile, grid, visited);
    // The tile must be marked before the recursion below, or two adjacent tiles of one colour
    // would call each other without end.
    if (const auto self = grid.tileIndexAt(tile.tileRow, tile.tileColumn)) {
        visited.push_back(*self);
    }
    PinList result;
    // In a 2 by 2 block of one colour, a search from (1,1) lists (2,1) and (1,2). The first branch
    // runs through (2,1) and (2,2) to (1,2), so the second enters (1,2) again and its pins are
    // dropped as already tracked.
    for (std::size_t neighbour : neighbours) {
        for (std::size_t pin : findConnectedPin(grid.tiles[neighbour], destinations, grid, pins, visited)) {
            insertConnectedPinIfNotYetTracked(result, pin, pins);
        }
    }
    for (std::size_t pin : connectedPinMatchingTileData(tile, destinations, pins)) {
        insertConnectedPinIfNotYetTracked(result, pin, pins);
    }
    return result;
}

TileList neighboursTileForCenterPin(const GamePin& pin, const Grid& grid) {
    TileList tiles;
    for (std::size_t i = 0; i < grid.tiles.size(); ++i) {
        const GameTile& tile = grid.tiles[i];
        if (tile.colorIndex == pin.colorIndex && isNeighbour(tile, pin)) {
            tiles.push_back(i);
        }
    }
    return tiles;
}

// A CENTER pin may yield several start tiles, and each gets its own search; any other pin yields
// at most one.
TileList tileListMatchingPin(const GamePin& pin, const Grid& grid) {
    if (pin.orientation == DirectionUtils::CENTER) {
        return neighboursTileForCenterPin(pin, grid);
    }
    if (const auto index = grid.tileIndexAt(pin.gridRow, pin.gridCol)) {
        return {*index};
    }
    return {};
}

// Leaving out the pin's own cell keeps the source from being reported as its own destination; the
// caller adds it afterwards.
PinList buildPinDestinationList(const GamePin& pin, std::span<const GamePin> pins) {
    PinList destinations;
    for (std::size_t i = 0; i < pins.size(); ++i) {
        if (pins[i].colorIndex == pin.colorIndex && !pins[i].sharesCellWith(pin)) {
            destinations.push_back(i);
        }
    }
    return destinations;
}

std::vector<PinGroup> updatePinsIfNecessary2(const Grid& grid, const GameLevel& level) {
    const std::span<const GamePin> pins = level.pins();
    if (grid.tiles.size() <= 1) {
        stopGame("problem with grid size");
    }
    if (pins.size() <= 1) {
        stopGame("Problem with level pin configuration size");
    }
    // Holds the pins that still have to start a search. With pins 0, 1 and 2, where 0 reaches only
    // 2, the first group is {2, 0} and the queue shrinks from {1, 2} to {1}.
    std::deque<std::size_t> queue;
    for (std::size_t i = 0; i < pins.size(); ++i) {
        queue.push_back(i);
    }
    std::vector<PinGroup> groups;
    while (!queue.empty()) {
        const std::size_t source = queue.front();
        queue.pop_front();
        const TileList starts = tileListMatchingPin(pins[source], grid);
        const PinList destinations = buildPinDestinationList(pins[source], pins);
        for (std::size_t start : starts) {
            // Fresh for each start tile, so that tiles seen from one side of a CENTER pin do not
            // block the search from another side.
            TileList visited;
            PinGroup group = findConnectedPin(grid.tiles[start], destinations, grid, pins, visited);
            // A pin that reaches no other forms no group, so each group returned holds at least
            // two pins.
            if (group.empty()) {
                continue;
            }
            group.push_back(source);
            // Members of the group need no search of their own. The source has already left the
            // queue, and a member handled earlier may be gone too, hence the test before erasing.
            for (std::size_t member : group) {
                const auto queued = std::find_if(queue.begin(), queue.end(), [&](std::size_t index) {
                    return pins[index].sharesCellWith(pins[member]);
                });
                if (queued != queue.end()) {
                    queue.erase(queued);
                }
            }
            groups.push_back(std::move(group));
        }
    }
    return groups;
}

// Collects the colours of the pins while checking visibility, then tests only tiles of those
// colours. With no images there is neither a colour nor a hidden pin to fail on, and the result is
// true.
bool isFinished(const Grid& grid, std::span<const LitPinImage> litPinImages) {
    std::vector<int> pinColors;
    bool allPinsLit = true;
    for (const LitPinImage& image : litPinImages) {
        if (std::find(pinColors.begin(), pinColors.end(), image.gamePin.colorIndex) == pinColors.end()) {
            pinColors.push_back(image.gamePin.colorIndex);
        }
        allPinsLit = allPinsLit && image.isVisible;
    }
    const bool tilesComplete = std::all_of(grid.tiles.begin(), grid.tiles.end(), [&](const GameTile& tile) {
        const bool hasPinColor =
            std::find(pinColors.begin(), pinColors.end(), tile.colorIndex) != pinColors.end();
        return !hasPinColor || (tile.hasGem && tile.isGemPulsing);
    });
    return allPinsLit && tilesComplete;
}

bool isPinLit(const std::vector<PinGroup>& groups, std::span<const GamePin> pins, const GamePin& pin) {
    return std::any_of(groups.begin(), groups.end(), [&](const PinGroup& group) {
        return std::any_of(group.begin(), group.end(), [&](std::size_t index) {
            // The colour is compared as well because sharing a cell says nothing about it.
            return pins[index].sharesCellWith(pin) && pins[index].colorIndex == pin.colorIndex;
        });
    });
}

}  // namespace veltis::GameBrain
