// The board as the window draws it, mid-game, for a small, a middle and a large level: lit chains
// show their gems, grown link bars reach into the gap in the pin's colour, unlit tiles stay
// plain. Set VELTIS_PICTURE_DIR to keep the pictures for looking at.

#include <gtest/gtest.h>

#include <cstdlib>

#include "BoardFixture.h"
#include "WindowPicture.h"
#include "core/DirectionUtils.h"

namespace veltis::game::testing {
namespace {

using namespace DirectionUtils;

struct PictureCase {
    const char* name;
    int side;
};

// Row 1 all colour 3 with a LEFT pin on (1, 1) and a RIGHT pin on its last cell: joined from the
// start, lit after the first move. Below, rows of other colours with a hole on the diagonal.
std::vector<std::string> boardOf(int side) {
    std::vector<std::string> rows;
    rows.emplace_back(static_cast<std::size_t>(side), '3');
    for (int r = 2; r <= side; ++r) {
        std::string row;
        for (int c = 1; c <= side; ++c) {
            row += c == r ? '.' : letterOf(4 + (r + c) % 3);
        }
        rows.push_back(row);
    }
    return rows;
}

class PlayPicture : public BoardTest, public ::testing::WithParamInterface<PictureCase> {
  protected:
    static engine::sdl::Rgba rgba(const Rgb& c) {
        return {static_cast<std::uint8_t>(c.r * 255 + 0.5), static_cast<std::uint8_t>(c.g * 255 + 0.5),
                static_cast<std::uint8_t>(c.b * 255 + 0.5), 255};
    }
    static bool isNear(engine::sdl::Rgba a, engine::sdl::Rgba b) {
        return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
    }
};

TEST_P(PlayPicture, LitChainsShowGemsAndBars) {
    const int side = GetParam().side;
    load(levelOf(boardOf(side), {{1, 1, LEFT, 3}, {1, side, RIGHT, 3}}));
    h.advance(1000);
    ASSERT_TRUE(swipeOn(side, 1, LEFT));
    settle();
    h.advance(600);

    engine::sdl::Fonts fonts(VELTIS_ASSETS_DIR "/..");
    const auto picture = drawWindow(h, fonts, std::string("play-") + GetParam().name);
    const engine::sdl::Canvas& canvas = *picture;
    ASSERT_TRUE(canvas.isReady());
    const auto at = [&](double x, double y) {
        return canvas.pixel(static_cast<int>(x * 2), static_cast<int>(y * 2));
    };

    const double half = state->grid._tileWidth / 2;
    const engine::Point first = cellCentre(1, 1);
    const engine::Point last = cellCentre(1, side);
    // Just outside the tile, in the gap: the grown bar, in the pin's colour.
    EXPECT_TRUE(isNear(at(first.x - half - 1.5, first.y), rgba(colors.RGBByIndex(3))));
    EXPECT_TRUE(isNear(at(last.x + half + 1.5, last.y), rgba(colors.RGBByIndex(3))));
    // A lit tile shows its gem over its centre; an unlit one is plain.
    const auto plain3 = rgba(colors.RGBByIndex(3));
    EXPECT_FALSE(isNear(at(first.x, first.y), plain3)) << "row 1 is lit";
    EXPECT_TRUE(isNear(at(first.x + half - 2, first.y + half - 2), plain3))
        << "the gem covers only the middle";
    const engine::Point below = cellCentre(2, 1);
    const int belowColor = state->grid.tileAt(2, 1)->colorIndex;
    EXPECT_TRUE(isNear(at(below.x, below.y), rgba(colors.RGBByIndex(belowColor)))) << "row 2 is not lit";
    // The hole on (2, 2) shows the background.
    const engine::Point hole = cellCentre(2, 2);
    const engine::Color bg = e().backgroundColor();
    EXPECT_TRUE(isNear(at(hole.x, hole.y), rgba({bg.r, bg.g, bg.b})));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlayPicture,
                         ::testing::Values(PictureCase{"3x3", 3}, PictureCase{"7x7", 7},
                                           PictureCase{"10x10", 10}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veltis::game::testing
