/*
 * Walks the picture's commands in order and gathers all but the texts in a list. At each text that
 * list is painted on one shared canvas and the pixels within the text's box are counted by colour.
 * The commonest colour serves as the background for the shown colour and its contrast. A command
 * placed after a text never reaches that text's measurement.
 */
#include "ReadableTexts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "core/Contrast.h"
#include "engine/sdl/SdlCanvas.h"
#include "engine/sdl/SdlFonts.h"

namespace veltis::engine::testing {

namespace {
constexpr int kScale = 2;

Rgb rgbOf(Color c) {
    return Rgb{c.r, c.g, c.b};
}
}  // namespace

std::vector<TextOnScreen> textsOnScreen(const DrawList& picture, ContentSize content,
                                        const std::filesystem::path& resourceDir) {
    const sdl::Fonts fonts(resourceDir, [](const std::string&) {});
    sdl::Canvas canvas(content.width * kScale, content.height * kScale, fonts, [](const std::string&) {});

    std::vector<TextOnScreen> texts;
    DrawList beneath;
    int openClips = 0;
    beneath.background = picture.background;
    for (const DrawCommand& c : picture.commands) {
        if (c.kind != DrawKind::Text) {
            openClips += c.kind == DrawKind::ClipPush ? 1 : c.kind == DrawKind::ClipPop ? -1 : 0;
            beneath.commands.push_back(c);
            continue;
        }
        if (c.text.empty()) {
            continue;
        }
        // The copy gets one pop for each clip still open, so that it is balanced when drawn; the
        // gathered list keeps its clips open for the commands that follow.
        DrawList closed = beneath;
        for (int open = openClips; open > 0; --open) {
            DrawCommand pop;
            pop.kind = DrawKind::ClipPop;
            closed.commands.push_back(pop);
        }
        canvas.draw(closed, content, true);
        Bounds box;
        // A rotated text can reach its extremes at any corner, so all four are transformed.
        for (const Point corner : {Point{c.box.xMin, c.box.yMin}, Point{c.box.xMax, c.box.yMin},
                                   Point{c.box.xMin, c.box.yMax}, Point{c.box.xMax, c.box.yMax}}) {
            box.include(c.transform.apply(corner));
        }
        std::map<std::tuple<int, int, int>, int> counts;
        // Clamped to the canvas with both ends counted: x from 10.3 to 20.4 gives columns 20 to
        // 40.
        const int x0 = std::max(0, static_cast<int>(box.xMin * kScale));
        const int x1 = std::min(canvas.width() - 1, static_cast<int>(box.xMax * kScale));
        const int y0 = std::max(0, static_cast<int>(box.yMin * kScale));
        const int y1 = std::min(canvas.height() - 1, static_cast<int>(box.yMax * kScale));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const sdl::Rgba p = canvas.pixel(x, y);
                ++counts[{p.r, p.g, p.b}];
            }
        }
        if (counts.empty()) {
            continue;  // off the screen
        }
        // On a tie the first in map order wins: least red, then green, then blue.
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        const auto [r, g, b] = most->first;
        TextOnScreen t;
        t.text = c.text;
        t.fill = c.fill;
        t.alpha = c.alpha;
        t.background = Color{r / 255.0, g / 255.0, b / 255.0};
        // Black at alpha 0.25 over white gives 0.25 * 0 + 0.75 * 1 = 0.75.
        const auto blend = [&](double text, double under) { return c.alpha * text + (1 - c.alpha) * under; };
        t.shown = Color{blend(c.fill.r, t.background.r), blend(c.fill.g, t.background.g),
                        blend(c.fill.b, t.background.b)};
        t.contrast = Contrast::contrastRatio(rgbOf(t.shown), rgbOf(t.background));
        texts.push_back(t);
    }
    return texts;
}

}  // namespace veltis::engine::testing
