/*
 * Builds the picture of a pin together with its record, and optionally places it against a tile.
 * The tile variant first works out which properties to show, then hands over to the plain variant,
 * and sets a position only when there is a tile.
 */
#include "game/board/PinImage.h"

namespace veltis::game {

PinImage displayablePinWithProperties(engine::Engine& engine, const ColorUtils& colors,
                                      const PinProperties& properties) {
    PinImage result{nullptr, GamePin::buildWithProperties(properties)};
    const std::string type = properties.type.value_or("");
    const double side = pinImageSize(type);
    result.image = engine.newImage(nullptr, pinImageFile(properties.state.value_or(""), type), side, side);
    // The tint comes from the built record and not from the given properties, because building may
    // have changed the colour index.
    const Rgb tint = colors.RGBByIndex(result.gamePin.colorIndex);
    result.image->fill = {tint.r, tint.g, tint.b};
    return result;
}

PinImage displayablePinFromTileGrid(engine::Engine& engine, const ColorUtils& colors, const TileSquare* tile,
                                    const PinProperties* properties) {
    const PinProperties shown =
        pinPropertiesFromTileGrid(tile != nullptr ? &tile->tile : nullptr, properties);
    PinImage result = displayablePinWithProperties(engine, colors, shown);
    if (tile != nullptr) {
        const auto& square = *tile->square;
        // The image has to exist by now, since its width and height go into the position along
        // with those of the tile.
        const ScreenPosition at =
            getScreenPositionFromTile(result.gamePin, {square.x, square.y}, square.width, square.height,
                                      result.image->width, result.image->height);
        result.image->x = at.x;
        result.image->y = at.y;
    }
    return result;
}

}  // namespace veltis::game
