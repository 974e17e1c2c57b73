#pragma once
// A text in a font and size. Its width and height are the measured size, kept up to date
// by the setters (so set text, font and size through them). Its colour is fill (black by
// default).

#include <memory>
#include <string>

#include "engine/display/DisplayObject.h"
#include "engine/display/FontMetrics.h"

namespace veltis::engine {

enum class TextAlign { Left, Center, Right };

struct TextOptions {
    std::string text;
    double x = 0, y = 0;
    std::string font;
    double fontSize = 14;
    double wrapWidth = 0;  // 0: no wrapping
    TextAlign align = TextAlign::Center;
};

class Text : public DisplayObject {
  public:
    Text(const FontMetrics& metrics, TextOptions options);

    const std::string& text() const { return options_.text; }
    const std::string& font() const { return options_.font; }
    double fontSize() const { return options_.fontSize; }
    double wrapWidth() const { return options_.wrapWidth; }
    TextAlign align() const { return options_.align; }

    void setText(std::string text);
    void setFont(std::string font);
    void setFontSize(double size);
    void setWrapWidth(double wrapWidth);
    void setAlign(TextAlign align) { options_.align = align; }

  private:
    void measure();
    const FontMetrics* metrics_;
    TextOptions options_;
};

using TextPtr = std::shared_ptr<Text>;

}  // namespace veltis::engine
