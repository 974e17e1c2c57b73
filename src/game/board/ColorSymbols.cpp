#include "game/board/ColorSymbols.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/Contrast.h"

namespace veltis::game::ColorSymbols {

namespace {

const std::array<std::string, 8> kShapes = {"circle", "square", "triangle", "diamond",
                                            "star",   "cross",  "hexagon",  "dot"};

// The pack colours (sky blue, orange, magenta, yellow, green, lilac), the tutorial's red and
// the grey filler.
constexpr std::array<std::pair<int, int>, 8> kShapeOfColor = {
    {{5, 0}, {20, 1}, {9, 2}, {19, 3}, {7, 4}, {27, 5}, {13, 6}, {1, 7}}};

}  // namespace

const std::string& shapeFor(int colorIndex) {
    const auto known = std::find_if(kShapeOfColor.begin(), kShapeOfColor.end(),
                                    [&](const auto& entry) { return entry.first == colorIndex; });
    if (known != kShapeOfColor.end()) {
        return kShapes[static_cast<std::size_t>(known->second)];
    }
    const int turn = ((colorIndex % 8) + 8) % 8;
    return kShapes[static_cast<std::size_t>(turn)];
}

std::string fileFor(int colorIndex) {
    return "assets/tiles/symbols/symbol-" + shapeFor(colorIndex) + ".png";
}

engine::ImagePtr newSymbol(engine::Engine& engine, engine::Group* parent, const ColorUtils& colors,
                           int colorIndex, double side, double x, double y) {
    auto image = engine.newImage(parent, fileFor(colorIndex), side, side);
    image->x = x;
    image->y = y;
    const int shown = std::clamp(colorIndex, 1, ColorUtils::kPaletteSize);
    const Rgb shade = Contrast::contrastingShade(colors.RGBByIndex(shown));
    image->fill = {shade.r, shade.g, shade.b};
    return image;
}

}  // namespace veltis::game::ColorSymbols
