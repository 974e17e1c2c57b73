// The marks that make the board readable: the halo under every pin and, with the "Symbols"
// setting, the colour symbols on tiles and pins.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "BoardFixture.h"
#include "core/Contrast.h"
#include "core/DirectionUtils.h"
#include "game/board/ColorSymbols.h"
#include "game/board/PinHalo.h"
#include "game/scenes/play/PlayLayout.h"

namespace veltis::game::testing {
namespace {

using namespace DirectionUtils;

// Position in the group's child list, which the tests compare to tell what lies above what. A
// missing object would give the list's size and could pass an "is above" comparison, so its
// absence is recorded as a failure here.
std::ptrdiff_t indexIn(const engine::Group& group, const engine::DisplayObjectPtr& object) {
    const auto& children = group.children();
    const auto at = std::find(children.begin(), children.end(), object);
    EXPECT_NE(at, children.end());
    return at - children.begin();
}

TEST_F(BoardTest, EveryPinHasAHaloOnItsPictureUnderBothImages) {
    // Colour 9 (magenta) is dark, 19 (yellow) light.
    load(levelOf({"99.", "jj."}, {{1, 1, RIGHT, 9}, {1, 2, DOWN, 9}, {2, 1, UP, 19}, {2, 3, CENTER, 19}}));
    ASSERT_EQ(state->pins.size(), 4u);
    for (const PinView& pin : state->pins) {
        ASSERT_TRUE(pin.halo);
        EXPECT_EQ(pin.halo->x, pin.unlit.image->x);
        EXPECT_EQ(pin.halo->y, pin.unlit.image->y);
        EXPECT_EQ(pin.halo->width, pin.unlit.image->width);
        EXPECT_EQ(pin.halo->height, pin.unlit.image->height);
        // The light or dark look comes from the picture file chosen for the pin, not from a tint.
        EXPECT_EQ(pin.halo->fill, (engine::Color{1, 1, 1})) << "the halo is drawn white, untinted";
        EXPECT_LT(indexIn(*view, pin.halo), indexIn(*view, pin.lit.image));
        EXPECT_FALSE(pin.symbol) << "no symbols while the setting is off";
    }
    // Pins keep the order of the level's list: 0 and 1 have colour 9, 2 and 3 colour 19. The dark
    // colour gets the plain halo file and the light colour the dark one.
    EXPECT_EQ(state->pins[0].halo->file(), "assets/tiles/pins/pin-halo-small.png");
    EXPECT_EQ(state->pins[2].halo->file(), "assets/tiles/pins/pin-halo-dark-small.png");
    EXPECT_EQ(state->pins[3].halo->file(), "assets/tiles/pins/pin-halo-dark-small.png");
}

TEST_F(BoardTest, HaloFadesInWithItsPinAndStaysWhenThePinLights) {
    load(levelOf({"333"}, {{1, 1, UP, 3}, {1, 3, UP, 3}}));
    const PinView& second = state->pins[1];
    EXPECT_EQ(second.halo->alpha, 0);
    h.advance(200);
    // Compared with the unlit image rather than a fixed number, so the two must fade together
    // whatever the curve.
    EXPECT_EQ(second.halo->alpha, second.unlit.image->alpha);
    h.advance(400);
    EXPECT_EQ(second.halo->alpha, 1);
    // Every tile and both pins have colour 3, so the move cannot spoil the match; it is made to
    // take the board through its lighting phase.
    ASSERT_TRUE(swipeOn(1, 2, DOWN));
    settle();
    ASSERT_TRUE(second.lit.image->isVisible);
    EXPECT_TRUE(second.halo->isShown());
}

TEST_F(BoardTest, HaloGoesWithItsBoardOnRestart) {
    load(levelOf({"333"}, {{1, 1, UP, 3}, {1, 3, UP, 3}}));
    // A copy of the pointer, not a reference into the pins, so the halo can still be asked after
    // removeBoard() whatever becomes of the list.
    const auto halo = state->pins[0].halo;
    PlayLayout::removeBoard(*state);
    EXPECT_TRUE(halo->isRemoved());
}

TEST_F(BoardTest, SymbolsMarkEveryTileAboveItsGemAndEveryPinAboveItsBars) {
    // Must be set before load(), which copies it into the state before the tiles and pins are
    // built.
    showsSymbols = true;
    load(levelOf({"75", "1j"}, {{1, 1, UP, 7}, {1, 2, UP, 5}}));
    std::set<std::string> files;
    // tileViews and grid.tiles run in parallel: the same index means the same tile in both.
    for (std::size_t i = 0; i < state->tileViews.size(); ++i) {
        const TileView& tile = state->tileViews[i];
        const int color = state->grid.tiles[i].colorIndex;
        ASSERT_TRUE(tile.symbol);
        EXPECT_EQ(tile.symbol->file(), ColorSymbols::fileFor(color));
        EXPECT_EQ(tile.symbol->x, tile.square->x);
        EXPECT_EQ(tile.symbol->y, tile.square->y);
        EXPECT_LT(tile.symbol->width, tile.gem->width) << "the gem shows round the symbol when lit";
        EXPECT_GT(indexIn(*state->board, tile.symbol), indexIn(*state->board, tile.gem));
        const Rgb shade = Contrast::contrastingShade(colors.RGBByIndex(color));
        EXPECT_EQ(tile.symbol->fill, (engine::Color{shade.r, shade.g, shade.b}));
        files.insert(tile.symbol->file());
    }
    // The board holds colours 7, 5, 1 and 19, so a set of four files shows that no two of them
    // share a symbol.
    EXPECT_EQ(files.size(), 4u) << "four colours, four shapes";
    for (const PinView& pin : state->pins) {
        ASSERT_TRUE(pin.symbol);
        EXPECT_EQ(pin.symbol->file(), ColorSymbols::fileFor(pin.unlit.gamePin.colorIndex));
        EXPECT_EQ(pin.symbol->x, pin.unlit.image->x);
        // Only the bar at index 3 is compared, so this covers the other bars as long as they lie
        // below that one.
        EXPECT_GT(indexIn(*view, pin.symbol), indexIn(*view, pin.borderTileLinkList[3].bar));
        // No frame has run since load(), so the fade has not started.
        EXPECT_EQ(pin.symbol->alpha, 0) << "it fades in with its pin";
    }
    h.advance(600);
    EXPECT_EQ(state->pins[1].symbol->alpha, 1);
}

TEST_F(BoardTest, TileSymbolFollowsItsTileThroughASlideAndARentry) {
    showsSymbols = true;
    load(levelOf({"1.23"}, {{1, 1, UP, 3}, {1, 3, UP, 3}}));
    ASSERT_TRUE(swipeOn(1, 3, LEFT));
    // Checked after every single frame, because a symbol that lagged during the slide and caught
    // up at rest would pass a check made only at the end.
    for (int i = 0; i < 20; ++i) {
        h.advanceFrames(1);
        for (const TileView& tile : state->tileViews) {
            EXPECT_EQ(tile.symbol->x, tile.square->x) << "frame " << i;
            EXPECT_EQ(tile.symbol->y, tile.square->y) << "frame " << i;
        }
    }
    settle();
    const TileView& a = state->tileViews[0];
    // Tile 0 is the '1' that began in column 1. A push to the left that ends in column 4 means it
    // went out on the left and came back in on the right.
    EXPECT_EQ(a.symbol->x, cellCentre(1, 4).x);
}

TEST_F(BoardTest, LitTileKeepsItsGemVisibleWithTheSymbolOn) {
    showsSymbols = true;
    load(levelOf({"343"}, {{1, 1, UP, 3}, {1, 2, UP, 3}}));
    h.advance(500);
    ASSERT_TRUE(swipeOn(1, 1, RIGHT));  // 3 4 3 -> 3 3 4
    settle();
    ASSERT_EQ(board(), (std::vector<std::string>{"334"}));
    // Both pins have colour 3 and stand on columns 1 and 2, which hold 3 and 3 after the move, so
    // these are the matched tiles. tileAt() gives an index that fits tileViews too.
    for (const int column : {1, 2}) {
        const TileView& tile = state->tileViews[tileAt(1, column)];
        EXPECT_TRUE(tile.gem->isVisible);
        EXPECT_TRUE(tile.symbol->isShown());
        EXPECT_GT(tile.gem->width, tile.symbol->width);
    }
}

}  // namespace
}  // namespace veltis::game::testing
