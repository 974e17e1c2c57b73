/*
 * Estimates a text's size from character counts alone. The text is cut at newlines, each piece is
 * wrapped on blanks if a wrap width is given, and the line count and widest line are scaled by the
 * font size.
 */
#include "engine/headless/ApproxFontMetrics.h"

#include <algorithm>
#include <vector>

namespace veltis::engine {

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts
// once.
std::size_t codePoints(const std::string& s) {
    return static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::vector<std::string> splitLines(const std::string& text) {
    // Starts with one line, so an empty text still has the height of a line.
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

}  // namespace

TextSize ApproxFontMetrics::measure(const std::string&, double fontSize, const std::string& text,
                                    double wrapWidth) const {
    const double cw = charWidth * fontSize;
    std::size_t lineCount = 0;
    double widest = 0;
    for (const std::string& line : splitLines(text)) {
        if (wrapWidth <= 0) {
            ++lineCount;
            widest = std::max(widest, cw * static_cast<double>(codePoints(line)));
            continue;
        }
        // Greedy word wrap on blanks.
        std::size_t current = 0;  // characters on the line being filled
        bool hasWord = false;
        std::size_t start = 0;
        ++lineCount;
        // Using <= lets an empty line, or the empty word after a final blank, go through once.
        while (start <= line.size()) {
            std::size_t end = line.find(' ', start);
            if (end == std::string::npos) {
                end = line.size();
            }
            const std::size_t word = codePoints(line.substr(start, end - start));
            const std::size_t withWord = hasWord ? current + 1 + word : word;
            // The first word is never wrapped, however long. At size 10 a character is 6 wide, so
            // with wrap width 30, "ab cde" needs 36 and breaks into two lines.
            if (hasWord && cw * static_cast<double>(withWord) > wrapWidth) {
                widest = std::max(widest, cw * static_cast<double>(current));
                ++lineCount;
                current = word;
            } else {
                current = withWord;
            }
            hasWord = true;
            start = end + 1;
        }
        widest = std::max(widest, cw * static_cast<double>(current));
    }
    if (wrapWidth > 0) {
        widest = std::max(widest, wrapWidth);
    }
    return {widest, lineHeight * fontSize * static_cast<double>(lineCount)};
}

}  // namespace veltis::engine
