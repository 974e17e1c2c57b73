/*
 * Chooses the content area for a device's pixel shape, fits it into a window, and picks the
 * picture file that suits a scale. The functions keep no state between calls. The scale computed
 * by the fit is in window pixels per content unit, the measure that the thresholds 1.5 and 3 apply
 * to.
 */
#include "engine/display/ContentArea.h"

#include <algorithm>
#include <vector>

namespace veltis::engine {

ContentSize contentSizeForPixels(int pixelWidth, int pixelHeight) {
    // An empty size gets the default 320 × 480, which also keeps zero out of the divisions below.
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        return {};
    }
    // Whole-number arithmetic: exactly 1.5 is neither above nor below, and the ceilings are exact.
    const long long pw = pixelWidth, ph = pixelHeight;
    if (2 * ph > 3 * pw) {
        // Adding pw - 1 before dividing rounds up: 1170 × 2532 gives 810240 / 1170 = 692.5, so
        // 693.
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
        return box;
    }
    // The smaller ratio lets both sides fit: 320 × 480 in 800 × 960 takes min(2.5, 2) = 2, leaving
    // offsetX 80 and offsetY 0.
    box.scale = std::min(static_cast<double>(windowWidth) / content.width,
                         static_cast<double>(windowHeight) / content.height);
    box.offsetX = (windowWidth - content.width * box.scale) / 2;
    box.offsetY = (windowHeight - content.height * box.scale) / 2;
    return box;
}

Point Letterbox::windowToContent(Point window) const {
    // Not clamped: a point in the left bar gives a negative x.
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
    // A dot before the last slash belongs to a folder, so "a.b/icon" gets its suffix at the end.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return file + suffix;
    }
    return file.substr(0, dot) + suffix + file.substr(dot);
}
}  // namespace

std::string pickImageVariant(const std::string& file, double scale,
                             const std::function<bool(const std::string&)>& exists) {
    // The scale's own variant first, then the sharper ones, then the softer ones: the browser
    // fetches only the set its screen asks for, and keeps it when the page's scale changes.
    const std::string four = withSuffix(file, "@4x"), two = withSuffix(file, "@2x");
    const std::vector<std::string> order = scale >= 3     ? std::vector<std::string>{four, two, file}
                                           : scale >= 1.5 ? std::vector<std::string>{two, four, file}
                                                          : std::vector<std::string>{file, two, four};
    for (const auto& candidate : order) {
        if (exists(candidate)) {
            return candidate;
        }
    }
    // With no candidate found, the caller still gets the plain name, which may not exist.
    return file;
}

}  // namespace veltis::engine
