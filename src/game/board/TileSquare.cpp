#include "game/board/TileSquare.h"

#include <memory>

namespace veltis::game {

namespace {
// The colour a fresh record carries until the caller gives it the level's.
constexpr int kDefaultColorIndex = 2;
}  // namespace

TileSquare buildTileWithSize(const Rgb& color, double width, double height) {
    TileSquare result{std::make_shared<engine::Rect>(0, 0, width, height),
                      GameTile::create(kDefaultColorIndex)};
    result.square->fill = {color.r, color.g, color.b};
    return result;
}

TileSquare editorTileWithSize(double width, double height) {
    TileSquare result = buildTileWithSize({1, 1, 1}, width, height);
    result.square->stroke = {0, 0, 0};
    result.square->strokeWidth = 1;
    return result;
}

}  // namespace veltis::game
