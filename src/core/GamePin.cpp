/*
 * Converts between pins and property sets, and works out a pin's image file, image size and place
 * on the screen. Properties come from an existing pin or are merged from a tile and optional
 * overrides; buildWithProperties turns them back into a pin and is the point where missing values
 * are caught.
 */
#include "core/GamePin.h"

#include <algorithm>
#include <utility>

#include "core/FatalError.h"

namespace veltis {

PinProperties PinProperties::ofPin(const GamePin& pin, std::string state) {
    PinProperties properties;
    properties.colorIndex = pin.colorIndex;
    properties.gridRow = pin.gridRow;
    properties.gridCol = pin.gridCol;
    properties.orientation = pin.orientation;
    properties.type = pin.shownPinSize();
    properties.state = std::move(state);
    return properties;
}

GamePin GamePin::create() {
    return GamePin{};
}

// The four numbers must be present, while the size may be missing and is passed on as it is.
GamePin GamePin::buildWithProperties(const PinProperties& properties) {
    if (!properties.colorIndex) {
        stopGame("Color Index should not be nil");
    }
    if (!properties.gridRow) {
        stopGame("Grid Row should not be nil");
    }
    if (!properties.gridCol) {
        stopGame("Grid col should not be nil");
    }
    if (!properties.orientation) {
        stopGame("Orientation should not be nil");
    }
    GamePin pin = create();
    pin.gridRow = *properties.gridRow;
    pin.gridCol = *properties.gridCol;
    // Palette indices start at 1, so 0 or a negative value becomes 1. There is no upper limit
    // here: 50 stays 50.
    pin.colorIndex = std::max(1, *properties.colorIndex);
    pin.orientation = *properties.orientation;
    pin.pinSize = properties.type;
    return pin;
}

// With a tile, the cell is always the tile's and only the colour can be overridden. Without one,
// colour and cell both come from the properties, and gaps stay gaps.
PinProperties pinPropertiesFromTileGrid(const GameTile* tile, const PinProperties* properties) {
    PinProperties result;
    if (tile != nullptr) {
        result.colorIndex = tile->colorIndex;
        result.gridRow = tile->tileRow;
        result.gridCol = tile->tileColumn;
        if (properties != nullptr && properties->colorIndex) {
            result.colorIndex = properties->colorIndex;
        }
    } else if (properties != nullptr) {
        result.colorIndex = properties->colorIndex;
        result.gridRow = properties->gridRow;
        result.gridCol = properties->gridCol;
    }
    if (properties != nullptr) {
        result.orientation = properties->orientation;
        result.type = properties->type;
        result.state = properties->state;
    } else {
        // These defaults apply only when no properties are passed at all; a set that lacks an
        // orientation is not filled in.
        result.orientation = DirectionUtils::RIGHT;
        result.type = "small";
        result.state = "off";
    }
    return result;
}

std::string pinImageFile(const std::string& state, const std::string& type) {
    return "assets/tiles/pins/pin-" + state + "-" + type + ".png";
}

// Any type other than "medium" and "large" counts as small.
double pinImageSize(const std::string& type) {
    if (type == "medium") {
        return 32;
    }
    if (type == "large") {
        return 64;
    }
    return 16;
}

ScreenPosition getScreenPositionFromTile(const GamePin& pin, ScreenPosition tilePosition, double tileWidth,
                                         double tileHeight, double pinWidth, double pinHeight) {
    // A sixth of the image's side: a bigger pin stands a little further out.
    constexpr double divisor = 6;
    const double p = pin.tilePadding;
    // With a tile height of 90, a padding factor of 1 and a pin height of 30, the offset is 45 + 5
    // = 50 from the tile's position.
    const double alongY = tileHeight * 0.5 * p + pinHeight / divisor;
    const double alongX = p * tileWidth * 0.5 + pinWidth / divisor;
    switch (pin.orientation) {
        case DirectionUtils::UP:
            return {tilePosition.x, tilePosition.y - alongY};
        case DirectionUtils::DOWN:
            return {tilePosition.x, tilePosition.y + alongY};
        case DirectionUtils::LEFT:
            return {tilePosition.x - alongX, tilePosition.y};
        case DirectionUtils::RIGHT:
            return {tilePosition.x + alongX, tilePosition.y};
        // CENTER and unknown orientations stay on the tile's position.
        default:
            return tilePosition;
    }
}

}  // namespace veltis
