/*
 * Keeps a text's width and height equal to what the font metrics report. The constructor and the
 * setters that affect size all end in measure, which overwrites both fields.
 */
#include "engine/display/Text.h"

namespace veltis::engine {

// Only the address of metrics is kept, so it must outlive the text.
Text::Text(const FontMetrics& metrics, TextOptions options)
    : DisplayObject(ObjectKind::Text), metrics_(&metrics), options_(std::move(options)) {
    x = options_.x;
    y = options_.y;
    fill = Color{0, 0, 0};
    measure();
}

void Text::setText(std::string text) {
    options_.text = std::move(text);
    measure();
}

void Text::setFont(std::string font) {
    options_.font = std::move(font);
    measure();
}

void Text::setFontSize(double size) {
    options_.fontSize = size;
    measure();
}

void Text::setWrapWidth(double wrapWidth) {
    options_.wrapWidth = wrapWidth;
    measure();
}

void Text::measure() {
    const TextSize size =
        metrics_->measure(options_.font, options_.fontSize, options_.text, options_.wrapWidth);
    width = size.width;
    height = size.height;
}

}  // namespace veltis::engine
