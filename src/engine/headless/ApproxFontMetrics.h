#pragma once
// Text sizes without fonts, for tests: every character (UTF-8 code point) is 0.6 × size
// wide and a line is 1.2 × size high, whatever the font. With a wrap width, lines break
// between words so that no line is wider than the wrap width unless a single word is; the
// block is then the wrap width wide.

#include "engine/display/FontMetrics.h"

namespace veltis::engine {

class ApproxFontMetrics : public FontMetrics {
  public:
    static constexpr double charWidth = 0.6;
    static constexpr double lineHeight = 1.2;

    TextSize measure(const std::string& font, double fontSize, const std::string& text,
                     double wrapWidth) const override;
};

}  // namespace veltis::engine
