/*
 * Gives each colour index a shape and a tint that stands out from what is drawn beneath it. For a
 * tint, colorsUnder lists the colours below the symbol on the given surface and tintOn picks one
 * shade for the whole list. newSymbol and retint share that path, so a symbol is coloured by the
 * same rule when created and when its surface changes.
 */
#include "game/board/ColorSymbols.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/Contrast.h"

namespace veltis::game::ColorSymbols {

namespace {

// The order matters: kShapeOfColor stores positions in this list, and the names become part of the
// picture file names.
const std::array<std::string, 8> kShapes = {"circle", "square", "triangle", "diamond",
                                            "star",   "cross",  "hexagon",  "ring"};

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
    // The second modulo brings negative remainders back into range: -3 % 8 is -3, which becomes 5,
    // "cross". Index 12 gives 4, "star".
    const int turn = ((colorIndex % 8) + 8) % 8;
    return kShapes[static_cast<std::size_t>(turn)];
}

std::string fileFor(int colorIndex) {
    return "assets/tiles/symbols/symbol-" + shapeFor(colorIndex) + ".png";
}

namespace {

// The unlit pin's picture fills its centre with white at this strength (tools/assetgen).
constexpr double kUnlitPinFill = 0.2;
// The gem's faintest in its pulse (PlayLighting's kPulseLowAlpha).
constexpr double kGemLowAlpha = 0.3;
// The contrast ratio a shade must reach on every colour under the symbol to be kept.
constexpr double kLeast = 3;

// Plain alpha blending per channel: black at 0.2 over white gives 0.8.
Rgb over(const Rgb& top, double alpha, const Rgb& bottom) {
    return {top.r * alpha + bottom.r * (1 - alpha), top.g * alpha + bottom.g * (1 - alpha),
            top.b * alpha + bottom.b * (1 - alpha)};
}

// The worst case decides, so the smallest ratio in the list is returned; an empty list gives 21.
double leastContrast(const Rgb& tint, const std::vector<Rgb>& under) {
    double least = 21;
    for (const Rgb& colour : under) {
        least = std::min(least, Contrast::contrastRatio(tint, colour));
    }
    return least;
}

}  // namespace

std::vector<Rgb> colorsUnder(const ColorUtils& colors, int colorIndex, Surface surface, const Rgb& behind) {
    // Indices outside the palette take the nearest end, so 0 is drawn with colour 1.
    const int shown = std::clamp(colorIndex, 1, ColorUtils::kPaletteSize);
    const Rgb face = colors.RGBByIndex(shown);
    const Rgb companion = colors.RGBGradientByIndex(shown);
    switch (surface) {
        case Surface::Tile:
            return {face};
        case Surface::LitTile:
            return {companion, over(companion, kGemLowAlpha, face)};
        case Surface::Pin:
            return {over(face, kUnlitPinFill, behind)};
        case Surface::LitPin:
            return {companion};
    }
    return {face};
}

Rgb tintOn(const std::vector<Rgb>& under) {
    if (under.empty()) {
        return {0, 0, 0};
    }
    // The shade is derived from the first colour alone, so the order colorsUnder returns matters:
    // on a lit tile the companion colour leads.
    const Rgb shade = Contrast::contrastingShade(under.front());
    if (leastContrast(shade, under) >= kLeast) {
        return shade;
    }
    const Rgb dark{0.12, 0.12, 0.12};
    const Rgb light{1, 1, 1};
    // Here neither choice is bound to reach kLeast; the better worst case wins, and a tie goes to
    // dark.
    return leastContrast(dark, under) >= leastContrast(light, under) ? dark : light;
}

Rgb tintFor(const ColorUtils& colors, int colorIndex, Surface surface, const Rgb& behind) {
    return tintOn(colorsUnder(colors, colorIndex, surface, behind));
}

void retint(engine::Image& symbol, const ColorUtils& colors, int colorIndex, Surface surface,
            const Rgb& behind) {
    const Rgb tint = tintFor(colors, colorIndex, surface, behind);
    symbol.fill = {tint.r, tint.g, tint.b};
}

engine::ImagePtr newSymbol(engine::Engine& engine, engine::Group* parent, const ColorUtils& colors,
                           int colorIndex, double side, double x, double y, Surface surface) {
    auto image = engine.newImage(parent, fileFor(colorIndex), side, side);
    image->x = x;
    image->y = y;
    // White is assumed behind the symbol. Only the unlit pin depends on it, so one standing over a
    // tile needs a further retint with that tile's face.
    retint(*image, colors, colorIndex, surface);
    return image;
}

}  // namespace veltis::game::ColorSymbols
