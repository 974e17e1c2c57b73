/*
 * Checks that a board colour can be told by its shape as well as its hue. A colour index leads to
 * a shape, the shape to a picture file, and the symbol's tint is measured against what lies under
 * it. The tests read the shipped packs and pictures, so a level that brings in a colour missing
 * from kColorsInPlay fails here. The last test covers the halo behind pins, whose band depends on
 * how light the colour is.
 */
#include "game/board/ColorSymbols.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/Contrast.h"
#include "core/LevelProvider.h"
#include "engine/headless/Headless.h"
#include "game/board/PinHalo.h"

namespace veltis::game {
namespace {

// Every colour the packs and the tutorial put on a board.
constexpr int kColorsInPlay[] = {1, 5, 7, 9, 13, 19, 20, 27};

TEST(ColorSymbols, EveryColourInPlayHasItsOwnShapeAndAShippedPicture) {
    std::set<std::string> shapes;
    for (const int color : kColorsInPlay) {
        // insert reports false in second when the shape is already in the set, so two colours
        // sharing a shape fail at the later one.
        EXPECT_TRUE(shapes.insert(ColorSymbols::shapeFor(color)).second) << "colour " << color;
        const std::string file = ColorSymbols::fileFor(color);
        EXPECT_EQ(file, "assets/tiles/symbols/symbol-" + ColorSymbols::shapeFor(color) + ".png");
        // The file name already starts with "assets/", so the path first steps up from the assets
        // folder to its parent.
        EXPECT_TRUE(std::filesystem::exists(std::string(VELTIS_ASSETS_DIR) + "/.." + "/" + file)) << file;
    }
    // Pins the shapes by name, since the loop would still pass if two colours swapped theirs.
    // Colour 13 is not named here and is held only to having a shape of its own.
    EXPECT_EQ(ColorSymbols::shapeFor(5), "circle");
    EXPECT_EQ(ColorSymbols::shapeFor(20), "square");
    EXPECT_EQ(ColorSymbols::shapeFor(9), "triangle");
    EXPECT_EQ(ColorSymbols::shapeFor(19), "diamond");
    EXPECT_EQ(ColorSymbols::shapeFor(7), "star");
    EXPECT_EQ(ColorSymbols::shapeFor(27), "cross");
    EXPECT_EQ(ColorSymbols::shapeFor(1), "ring");
}

TEST(ColorSymbols, TheShippedLevelsUseOnlyColoursWithAShapeOfTheirOwn) {
    std::set<int> used;
    for (const char* pack : {"initial.txt", "beginner.txt", "medium.txt", "hard.txt", "expert.txt"}) {
        for (const auto& level : LevelProvider::levelMatchingPack(pack, VELTIS_ASSETS_DIR "/packs")) {
            for (const auto& layout : {level->startConfiguration, level->winConfiguration}) {
                // A level may lack either layout; value_or then gives an empty list and the loop
                // is skipped.
                for (const TileData& tile : layout.value_or(std::vector<TileData>{})) {
                    used.insert(tile.colorIndex);
                }
            }
            for (const GamePin& pin : level->pins()) {
                used.insert(pin.colorIndex);
            }
        }
    }
    // If no level were read, the loop below would have nothing to check and the test would pass
    // for nothing.
    ASSERT_FALSE(used.empty());
    const std::set<int> inPlay(std::begin(kColorsInPlay), std::end(kColorsInPlay));
    for (const int color : used) {
        EXPECT_TRUE(inPlay.count(color)) << "colour " << color << " has no shape of its own";
    }
}

TEST(ColorSymbols, ColoursOutsideTheListStillGetAShape) {
    // Takes in a negative index, zero, gaps between the listed colours and values above them. Only
    // a non-empty shape is asked for, so it may be one that a listed colour uses.
    for (const int color : {-1, 0, 2, 11, 44, 100}) {
        EXPECT_FALSE(ColorSymbols::shapeFor(color).empty()) << color;
    }
}

// What lies under a symbol changes as its tile or pin lights; the picture test checks the pixels.
TEST(ColorSymbols, SymbolIsTintedToReadOnWhatLiesUnderItInEachState) {
    engine::HeadlessOptions options;
    options.resourceDir = VELTIS_ASSETS_DIR "/..";
    engine::Headless h(options);
    const ColorUtils colors;
    using ColorSymbols::Surface;
    for (const int color : kColorsInPlay) {
        for (const Surface surface : {Surface::Tile, Surface::LitTile, Surface::Pin, Surface::LitPin}) {
            const auto symbol =
                ColorSymbols::newSymbol(h.engine(), nullptr, colors, color, 14, 30, 40, surface);
            EXPECT_EQ(symbol->width, 14);
            EXPECT_EQ(symbol->x, 30);
            const Rgb tint{symbol->fill.r, symbol->fill.g, symbol->fill.b};
            // One surface can have several colours under the symbol, and the tint must reach a
            // ratio of 3 against each: 4.0 on one and 2.9 on another fails.
            for (const Rgb& under : ColorSymbols::colorsUnder(colors, color, surface)) {
                EXPECT_GE(Contrast::contrastRatio(tint, under), 3)
                    << "colour " << color << ", surface " << static_cast<int>(surface);
            }
        }
    }
}

TEST(PinHalo, LightColoursTakeTheOutlinedBandAndSizesTheirOwnPicture) {
    const ColorUtils colors;
    // Yellow, green, sky blue, orange, lilac and grey are light; magenta and red dark.
    for (const int color : {19, 7, 5, 20, 27, 1}) {
        EXPECT_TRUE(PinHalo::isOutlinedFor(colors, color)) << color;
    }
    for (const int color : {9, 13}) {
        EXPECT_FALSE(PinHalo::isOutlinedFor(colors, color)) << color;
    }
    // The flag picks the outlined picture, so "large" with true gives pin-halo-dark-large.png. A
    // size without a picture falls back to the small one.
    EXPECT_EQ(PinHalo::fileFor("small", false), "assets/tiles/pins/pin-halo-small.png");
    EXPECT_EQ(PinHalo::fileFor("large", true), "assets/tiles/pins/pin-halo-dark-large.png");
    EXPECT_EQ(PinHalo::fileFor("huge", false), "assets/tiles/pins/pin-halo-small.png") << "shown small";
}

}  // namespace
}  // namespace veltis::game
