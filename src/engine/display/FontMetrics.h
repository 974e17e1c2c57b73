#pragma once
// How big a text is when drawn. The SDL backend answers with the real font; the headless
// backend with a fixed approximation (see headless/ApproxFontMetrics.h).

#include <string>

namespace veltis::engine {

struct TextSize {
    double width = 0, height = 0;
};

class FontMetrics {
  public:
    virtual ~FontMetrics() = default;
    // wrapWidth 0 lays the text out on its own lines ('\n' only); otherwise lines also break
    // between words to fit wrapWidth.
    virtual TextSize measure(const std::string& font, double fontSize, const std::string& text,
                             double wrapWidth) const = 0;
};

}  // namespace veltis::engine
