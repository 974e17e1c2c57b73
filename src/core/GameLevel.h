#pragma once
// One puzzle as stored in a pack file: its grid size, start and solved layouts and pins.
// Every field is optional because a key missing from the file leaves its field absent; nothing
// here checks that a level is playable (the connection analysis stops on too few tiles or pins).

#include <optional>
#include <span>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GamePin.h"

namespace veltis {

// One tile of a layout: the cell it stands on and its palette index.
struct TileData {
    int row = 0;
    int col = 0;
    int colorIndex = 0;

    friend bool operator==(const TileData&, const TileData&) = default;
};

struct GameLevel {
    // A JSON string or number, kept exactly as read: it is written back into the scoring file and
    // only ever compared for equality (see hasLevelID).
    std::optional<nlohmann::json> levelID;
    std::optional<int> gridRows;
    std::optional<int> gridColumns;
    // The play scene overwrites it with the tile size it lays the level out with.
    std::optional<double> tileSize;
    std::optional<std::vector<TileData>> startConfiguration;
    std::optional<std::vector<TileData>> winConfiguration;
    // In stored order, which is also the order the pins are drawn and analysed in.
    std::optional<std::vector<GamePin>> pinConfiguration;
    std::optional<bool> isLocked;  // carried from the file; nothing reads it

    // Builds a level from one decoded element of a pack file. Keys other than the level's own are
    // dropped; a known key holding the wrong JSON type, or a tile or pin lacking one of its
    // numbers, stops the game with a message naming the key (the pack loader adds the file).
    static GameLevel deserialize(const nlohmann::json& object);
    // The record as a pack file holds it: the fields that are present, under their keys.
    nlohmann::json serialize() const;

    bool hasLevelID(const nlohmann::json& id) const { return levelID.has_value() && *levelID == id; }

    // The layout play starts from: startConfiguration when it holds a tile, else winConfiguration.
    std::vector<TileData> playLayout() const;
    // The pins, none when pinConfiguration is absent.
    std::span<const GamePin> pins() const;

    // The tiles that a board of the given size is built from, in build order (row by row from the
    // top, left to right): for each cell the first tile data naming it. Later duplicates and
    // cells outside the grid are ignored.
    static std::vector<TileData> tilesInCellOrder(const std::vector<TileData>& layout, int rows, int columns);
};

}  // namespace veltis
