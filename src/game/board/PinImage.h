#pragma once
// The pin image: the picture that shows one pin, lit ("on") or unlit ("off"), with the pin
// record it carries.

#include "core/ColorUtils.h"
#include "core/GamePin.h"
#include "engine/Engine.h"
#include "game/board/TileSquare.h"

namespace veltis::game {

struct PinImage {
    engine::ImagePtr image;
    GamePin gamePin;
};

// The picture of the properties' state and type, square, tinted with the palette colour of the
// record it carries (built with GamePin::buildWithProperties, so a colour below 1 shows as 1).
PinImage displayablePinWithProperties(engine::Engine& engine, const ColorUtils& colors,
                                      const PinProperties& properties);

// A pin image beside the tile square (see pinPropertiesFromTileGrid for which cell, colour and
// look it takes); without a tile it stands at (0, 0) and the caller places it.
PinImage displayablePinFromTileGrid(engine::Engine& engine, const ColorUtils& colors, const TileSquare* tile,
                                    const PinProperties* properties);

}  // namespace veltis::game
