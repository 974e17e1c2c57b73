/*
 * Chooses and places the halo picture for a pin, with the type setting its size and the lightness
 * of the pin's palette colour setting the plain or dark-edged band.
 */
#include "game/board/PinHalo.h"

#include <algorithm>

#include "core/Contrast.h"
#include "core/GamePin.h"

namespace veltis::game::PinHalo {

std::string fileFor(const std::string& type, bool isOutlined) {
    // Any type but "medium" and "large" falls back to the small picture.
    const std::string size = type == "medium" || type == "large" ? type : "small";
    return std::string("assets/tiles/pins/pin-halo-") + (isOutlined ? "dark-" : "") + size + ".png";
}

bool isOutlinedFor(const ColorUtils& colors, int colorIndex) {
    // Clamping comes first, so index 0 is judged as colour 1.
    return Contrast::isLight(colors.RGBByIndex(std::clamp(colorIndex, 1, ColorUtils::kPaletteSize)));
}

engine::ImagePtr newHalo(engine::Engine& engine, engine::Group* parent, const ColorUtils& colors,
                         const std::string& type, int colorIndex, double x, double y) {
    const double side = pinImageSize(type);
    auto image = engine.newImage(parent, fileFor(type, isOutlinedFor(colors, colorIndex)), side, side);
    image->x = x;
    image->y = y;
    return image;
}

}  // namespace veltis::game::PinHalo
