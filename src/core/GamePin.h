#pragma once
// The pin record and the pure parts of building a pin image: which record an image carries, which
// picture and size it uses, and where it stands beside its tile. The display object itself is
// built by the play scene from these.

#include <optional>
#include <string>

#include "core/DirectionUtils.h"
#include "core/GameTile.h"
#include "core/ScreenPosition.h"

namespace veltis {

struct GamePin;

// The input from which a pin image is built. Absent fields are a programming error when the
// record is built (GamePin::buildWithProperties).
struct PinProperties {
    std::optional<int> colorIndex;
    std::optional<int> gridRow;
    std::optional<int> gridCol;
    std::optional<int> orientation;
    std::optional<std::string> type;   // a pinSize text
    std::optional<std::string> state;  // "on" for the lit image, "off" for the unlit one

    // The properties of a level's pin record as the play scene builds its images from them.
    static PinProperties ofPin(const GamePin& pin, std::string state);
};

struct GamePin {
    int colorIndex = 5;
    int gridRow = 0;
    int gridCol = 0;
    int orientation = DirectionUtils::UP;
    // How far beside its tile the image stands, as a factor of half the tile's side.
    double tilePadding = 1.3;
    // "small", "medium" or "large". Absent on a pin read from a pack file without "pinSize",
    // which is then shown as "small" (see shownPinSize).
    std::optional<std::string> pinSize = std::string("small");

    // Pins are told apart by their cell, whatever their colour or orientation.
    bool sharesCellWith(const GamePin& other) const {
        return gridRow == other.gridRow && gridCol == other.gridCol;
    }
    std::string shownPinSize() const { return pinSize.value_or("small"); }

    static GamePin create();
    // Defaults, then cell, colour and orientation from the properties and pinSize from their
    // type; a colour index below 1 becomes 1. Stops the game when the colour index, row, column
    // or orientation is missing.
    static GamePin buildWithProperties(const PinProperties& properties);
};

// Steps 1 and 2 of placing a pin image from a tile: the properties the image is built from.
// With a tile, cell and colour come from the tile, the given properties' colour index (when
// present) overriding the tile's. Without given properties the image is an unlit small RIGHT
// pin; with them their orientation, type and state are taken as they are, even absent.
PinProperties pinPropertiesFromTileGrid(const GameTile* tile, const PinProperties* properties);

// "assets/tiles/pins/pin-<state>-<type>.png".
std::string pinImageFile(const std::string& state, const std::string& type);
// Side of the square pin image: 16 for "small", 32 for "medium", 64 for "large", else 16.
double pinImageSize(const std::string& type);

// Where a pin image stands beside the tile square at tilePosition: just outside the tile's edge
// on the side that the orientation names, or on the tile's centre for CENTER. An orientation
// outside the five directions also gives the centre.
ScreenPosition getScreenPositionFromTile(const GamePin& pin, ScreenPosition tilePosition, double tileWidth,
                                         double tileHeight, double pinWidth, double pinHeight);

}  // namespace veltis
