#pragma once
// How far apart two colours read: relative luminance and contrast ratio as the web's
// accessibility guidelines define them, and the shade the board derives from a colour so that
// marks drawn on it stay readable.

#include "core/ColorUtils.h"

namespace veltis::Contrast {

// 0 for black, 1 for white.
double relativeLuminance(const Rgb& color);
// From 1 (the same luminance) to 21 (black on white); symmetric.
double contrastRatio(const Rgb& a, const Rgb& b);
// Under 3:1 against white: a white mark beside it does not separate it on its own.
bool isLight(const Rgb& color);
// A shade of the colour far enough from it to read on it: darker for a light colour, lighter
// for a dark one.
Rgb contrastingShade(const Rgb& color);

}  // namespace veltis::Contrast
