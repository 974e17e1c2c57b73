/*
 * Weighs two colours by the light they give off and derives a readable shade from the answer.
 */
#include "core/Contrast.h"

#include <algorithm>
#include <cmath>

namespace veltis::Contrast {

namespace {

constexpr Rgb kWhite{1, 1, 1};
constexpr double kLightLimit = 3;
// How far a shade moves towards black or white.
constexpr double kDarkShade = 0.4;
constexpr double kLightShade = 0.7;

// Undoes the sRGB curve, because only linear light may be summed; a channel of 0.5 becomes about
// 0.214.
double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

double relativeLuminance(const Rgb& color) {
    return 0.2126 * linear(color.r) + 0.7152 * linear(color.g) + 0.0722 * linear(color.b);
}

double contrastRatio(const Rgb& a, const Rgb& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isLight(const Rgb& color) {
    return contrastRatio(color, kWhite) < kLightLimit;
}

Rgb contrastingShade(const Rgb& color) {
    if (isLight(color)) {
        return {color.r * kDarkShade, color.g * kDarkShade, color.b * kDarkShade};
    }
    // A channel of 0.2 becomes 0.2 + 0.8 * 0.7 = 0.76.
    return {color.r + (1 - color.r) * kLightShade, color.g + (1 - color.g) * kLightShade,
            color.b + (1 - color.b) * kLightShade};
}

}  // namespace veltis::Contrast
