#pragma once
// The colour symbols: a small shape per colour index, drawn on tiles and pins when the player
// has asked for them, so that colours that look alike to some eyes still read apart. The shape
// is tinted to read at 3:1 or more on the pixels it stands on, which change as its tile or pin
// lights: the tile's face or its gem, the pin's see-through centre or its lit bead.

#include <memory>
#include <string>
#include <vector>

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
enum class Surface { Tile, LitTile, Pin, LitPin };

// What lies under the middle of a symbol on that surface of the colour, as the board draws it:
// the tile's face; its gem, at full strength and at the pulse's faintest over the face; the
// unlit pin's centre (its picture's faint fill over what stands behind the pin: the white board
// or a tile's face); the lit pin's bead, white under the pin's companion colour.
std::vector<Rgb> colorsUnder(const ColorUtils& colors, int colorIndex, Surface surface,
                             const Rgb& behind = Rgb{1, 1, 1});
// The tint that reads best on all of them: a shade of the first when it reaches 3:1 on each,
// else the one of black-ish and white that parts from them most.
Rgb tintOn(const std::vector<Rgb>& under);
Rgb tintFor(const ColorUtils& colors, int colorIndex, Surface surface, const Rgb& behind = Rgb{1, 1, 1});
// The symbol of the colour, tinted for the surface, side × side at (x, y), added to the parent
// when one is given.
engine::ImagePtr newSymbol(engine::Engine& engine, engine::Group* parent, const ColorUtils& colors,
                           int colorIndex, double side, double x, double y, Surface surface = Surface::Tile);
// Tints a symbol for the surface its tile or pin now shows.
void retint(engine::Image& symbol, const ColorUtils& colors, int colorIndex, Surface surface,
            const Rgb& behind = Rgb{1, 1, 1});

}  // namespace veltis::game::ColorSymbols
