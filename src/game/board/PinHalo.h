#pragma once
// The halo under every pin: a white band round its picture, so that a pin standing over a tile
// of its own colour, or over any tile, still reads as a pin. Light pin colours get the outlined
// band, whose thin dark edges part it from a light tile and from the pin itself.

#include <string>

#include "core/ColorUtils.h"
#include "engine/Engine.h"

namespace veltis::game::PinHalo {

// "assets/tiles/pins/pin-halo-<type>.png", or "pin-halo-dark-<type>.png" when outlined.
std::string fileFor(const std::string& type, bool isOutlined);
// Whether a pin of that colour takes the outlined band.
bool isOutlinedFor(const ColorUtils& colors, int colorIndex);
// The halo of a pin of that type and colour, the pin picture's size, at (x, y), untinted.
engine::ImagePtr newHalo(engine::Engine& engine, engine::Group* parent, const ColorUtils& colors,
                         const std::string& type, int colorIndex, double x, double y);

}  // namespace veltis::game::PinHalo
