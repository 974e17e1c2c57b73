// The colour symbols as the window draws them, on every colour in play: each symbol against the
// pixels it stands on (its tile's face or gem, its pin's centre), unlit and lit. Set
// VELTIS_PICTURE_DIR to keep the pictures for looking at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BoardFixture.h"
#include "WindowPicture.h"
#include "core/Contrast.h"
#include "core/DirectionUtils.h"
#include "game/scenes/play/PlayLayout.h"
#include "game/scenes/play/PlayLighting.h"

namespace veltis::game::testing {
namespace {

using namespace DirectionUtils;

// Every colour the packs and the tutorial put on a board, one row of two tiles each with a pin
// at either end, so that one move lights them all.
constexpr int kColorsInPlay[] = {1, 5, 7, 9, 13, 19, 20, 27};

class SymbolPicture : public BoardTest {
  protected:
    struct Mark {
        std::string name;
        engine::ImagePtr symbol;
    };

    std::vector<Mark> marks() const {
        std::vector<Mark> all;
        for (std::size_t t = 0; t < state->tileViews.size(); ++t) {
            all.push_back({"tile of colour " + std::to_string(state->grid.tiles[t].colorIndex),
                           state->tileViews[t].symbol});
        }
        for (const PinView& pin : state->pins) {
            all.push_back({"pin of colour " + std::to_string(pin.unlit.gamePin.colorIndex), pin.symbol});
        }
        return all;
    }

    // Draws the board with and without its symbols; for each symbol, the contrast of its pixels
    // (those it changes) with the same pixels without it, the middle of them at least 3:1.
    void expectSymbolsRead(const std::string& picture) {
        h.advanceFrames(1);
        const auto with = drawWindow(h, fonts_, picture);
        ASSERT_TRUE(with->isReady());
        for (const Mark& mark : marks()) {
            mark.symbol->isVisible = false;
        }
        h.advanceFrames(1);
        const auto without = drawWindow(h, fonts_, picture + "-bare");
        for (const Mark& mark : marks()) {
            mark.symbol->isVisible = true;
        }
        h.advanceFrames(1);
        auto rgb = [](engine::sdl::Rgba p) { return Rgb{p.r / 255.0, p.g / 255.0, p.b / 255.0}; };
        for (const Mark& mark : marks()) {
            const auto box = mark.symbol->contentBounds();
            std::vector<double> ratios;
            for (int y = static_cast<int>(box.yMin * 2); y < static_cast<int>(box.yMax * 2); ++y) {
                for (int x = static_cast<int>(box.xMin * 2); x < static_cast<int>(box.xMax * 2); ++x) {
                    const auto a = with->pixel(x, y);
                    const auto b = without->pixel(x, y);
                    const int change =
                        std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                    if (change > 24) {
                        ratios.push_back(Contrast::contrastRatio(rgb(a), rgb(b)));
                    }
                }
            }
            ASSERT_GT(ratios.size(), 10u) << picture << ": " << mark.name << " is not drawn";
            std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
            EXPECT_GE(ratios[ratios.size() / 2], 3.0) << picture << ": " << mark.name;
        }
    }

    engine::sdl::Fonts fonts_{VELTIS_ASSETS_DIR "/.."};
};

TEST_F(SymbolPicture, EverySymbolReadsOnWhatItStandsOnUnlitAndLit) {
    std::vector<std::string> rows;
    std::vector<PinAt> pins;
    for (const int color : kColorsInPlay) {
        const int row = static_cast<int>(rows.size()) + 1;
        rows.push_back(std::string(2, letterOf(color)));
        pins.push_back({row, 1, LEFT, color});
        pins.push_back({row, 2, RIGHT, color});
    }
    showsSymbols = true;
    // The play scene stands on the white the game starts with.
    e().setBackgroundColor({1, 1, 1});
    load(levelOf(rows, pins));
    h.advance(1500);
    expectSymbolsRead("symbols-unlit");

    ASSERT_TRUE(swipeOn(1, 1, LEFT));
    settle();
    // The chains' light has run its course.
    h.advance(1000);
    for (const PinView& pin : state->pins) {
        ASSERT_TRUE(pin.lit.image->isVisible);
    }
    // The gems pulse between full and faint: both ends are checked, held still.
    for (const double alpha : {1.0, PlayLighting::kPulseLowAlpha}) {
        for (TileView& tile : state->tileViews) {
            ASSERT_TRUE(tile.gem->isVisible);
            e().cancel(tile.runningTransition);
            tile.gem->alpha = alpha;
        }
        expectSymbolsRead(alpha == 1 ? "symbols-lit" : "symbols-lit-faint");
    }
}

// A pin's unlit centre lets the tile behind it show: its symbol reads on a dark and on a light
// neighbour alike.
TEST_F(SymbolPicture, APinsSymbolReadsOverTheTileBehindIt) {
    showsSymbols = true;
    e().setBackgroundColor({1, 1, 1});
    for (const char neighbour : {letterOf(9), letterOf(19)}) {
        std::vector<std::string> rows;
        std::vector<PinAt> pins;
        for (const int color : kColorsInPlay) {
            const int row = static_cast<int>(rows.size()) + 1;
            rows.push_back(std::string(1, letterOf(color)) + neighbour + letterOf(color));
            pins.push_back({row, 1, RIGHT, color});
            pins.push_back({row, 3, LEFT, color});
        }
        if (state) {
            PlayLayout::removeBoard(*state);
        }
        load(levelOf(rows, pins));
        h.advance(1500);
        expectSymbolsRead(std::string("symbols-over-") + neighbour);
    }
}

}  // namespace
}  // namespace veltis::game::testing
