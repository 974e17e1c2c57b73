#pragma once
// The colour symbols: a small shape per colour index, drawn on tiles and pins when the player
// has asked for them, so that colours that look alike to some eyes still read apart. The shape
// is tinted with a shade of the colour under it, far enough from it to read.

#include <memory>
#include <string>

#include "core/ColorUtils.h"
#include "engine/Engine.h"

namespace veltis::game::ColorSymbols {

// Side of a symbol against the tile or pin it marks.
inline constexpr double TILE_SHARE = 0.36;
inline constexpr double PIN_SHARE = 0.45;

// "circle", "square", ...: distinct for every colour the packs use; other indices take the
// shapes in turn.
const std::string& shapeFor(int colorIndex);
// The picture of the colour's shape, "assets/tiles/symbols/symbol-<shape>.png".
std::string fileFor(int colorIndex);
// The symbol of the colour, tinted to read on that colour, side × side at (x, y), added to the
// parent when one is given.
engine::ImagePtr newSymbol(engine::Engine& engine, engine::Group* parent, const ColorUtils& colors,
                           int colorIndex, double side, double x, double y);

}  // namespace veltis::game::ColorSymbols
