/*
 * Chooses a virtual screen size from the device's pixels, fits it into the window and picks
 * picture files by scale. contentSizeForPixels fixes one side and rounds the other up;
 * Letterbox::fit derives the scale and offsets, which the two point conversions apply in opposite
 * directions.
 */
#include "engine/display/ContentArea.h"

#include <algorithm>

namespace veltis::engine {

ContentSize contentSizeForPixels(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        return {};
    }
    // Whole-number arithmetic: exactly 1.5 is neither above nor below, and the ceilings are exact.
    const long long pw = pixelWidth, ph = pixelHeight;
    if (2 * ph > 3 * pw) {
        // 1080 × 1920 pixels: 3840 > 3240, so 320 wide and (320 * 1920 + 1079) / 1080 = 569 high.
        return {320, static_cast<int>((320 * ph + pw - 1) / pw)};
    }
    if (2 * ph < 3 * pw) {
        return {static_cast<int>((480 * pw + ph - 1) / ph), 480};
    }
    return {320, 480};
}

Letterbox Letterbox::fit(ContentSize content, int windowWidth, int windowHeight) {
    Letterbox box;
    if (content.width <= 0 || content.height <= 0 || windowWidth <= 0 || windowHeight <= 0) {
        // Leaves scale at 1, which keeps the division in windowToContent defined.
        return box;
    }
    // The smaller ratio lets both sides fit: 320 × 480 in 800 × 960 gives min(2.5, 2) = 2, with 80
    // pixels left and right.
    box.scale = std::min(static_cast<double>(windowWidth) / content.width,
                         static_cast<double>(windowHeight) / content.height);
    box.offsetX = (windowWidth - content.width * box.scale) / 2;
    box.offsetY = (windowHeight - content.height * box.scale) / 2;
    return box;
}

Point Letterbox::windowToContent(Point window) const {
    return {(window.x - offsetX) / scale, (window.y - offsetY) / scale};
}

Point Letterbox::contentToWindow(Point content) const {
    return {content.x * scale + offsetX, content.y * scale + offsetY};
}

std::string imageSuffixForScale(double scale) {
    if (scale >= 3) {
        return "@4x";
    }
    if (scale >= 1.5) {
        return "@2x";
    }
    return "";
}

namespace {
std::string withSuffix(const std::string& file, const std::string& suffix) {
    const auto slash = file.find_last_of('/');
    const auto dot = file.find_last_of('.');
    // A dot before the last slash belongs to a folder: "a.b/icon" gets the suffix at its end.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return file + suffix;
    }
    return file.substr(0, dot) + suffix + file.substr(dot);
}
}  // namespace

std::string pickImageVariant(const std::string& file, double scale,
                             const std::function<bool(const std::string&)>& exists) {
    if (scale >= 3) {
        const std::string four = withSuffix(file, "@4x");
        if (exists(four)) {
            return four;
        }
    }
    if (scale >= 1.5) {
        const std::string two = withSuffix(file, "@2x");
        if (exists(two)) {
            return two;
        }
    }
    // Returned without asking exists, so the caller may get a name that has no file.
    return file;
}

}  // namespace veltis::engine
