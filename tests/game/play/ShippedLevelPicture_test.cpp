// Shipped levels of the Medium, Hard and Expert Packs as the window draws them at 320 × 480: every pin
// stands on its white band, whatever tile it stands over, and with the Symbols setting on every
// tile carries a mark of its own. Set VELTIS_PICTURE_DIR to keep the pictures for looking at.

#include <gtest/gtest.h>

#include <cmath>

#include "SceneFixture.h"
#include "WindowPicture.h"

namespace veltis::game::testing {
namespace {

struct LevelCase {
    const char* id;
    const char* pack;
    int index;
};

class ShippedLevelPicture : public PlaySceneTest, public ::testing::WithParamInterface<LevelCase> {
  public:
    ShippedLevelPicture() : PlaySceneTest(VELTIS_ASSETS_DIR "/packs") {}

  protected:
    // Enters the level with the setting as given, lets the pins come in, and draws the screen.
    std::unique_ptr<engine::sdl::Canvas> draw(bool showsSymbols, const std::string& suffix) {
        game->config.gameConfig.isSymbolsOn = showsSymbols;
        if (e().scenes().scene("proto")) {
            e().scenes().gotoScene("GameHome");
            e().scenes().removeScene("proto");
        }
        enterLevel(GetParam().pack, GetParam().index);
        h->advance(1500);
        auto canvas = drawWindow(*h, fonts, std::string("level-") + GetParam().id + suffix);
        EXPECT_TRUE(canvas->isReady());
        return canvas;
    }
    static engine::sdl::Rgba at(const engine::sdl::Canvas& canvas, double x, double y) {
        return canvas.pixel(static_cast<int>(std::lround(x * 2)), static_cast<int>(std::lround(y * 2)));
    }

    engine::sdl::Fonts fonts{VELTIS_ASSETS_DIR "/.."};
};

TEST_P(ShippedLevelPicture, PinsStandOnTheirBandAndSymbolsMarkEveryTile) {
    game->savedFiles.save({{"initialpack", 1}, {"beginnerpack", 1}, {"mediumpack", 120}, {"hardpack", 100}},
                          UnlockedLevelChecker::UNLOCK_FILE);
    const auto plain = draw(false, "");
    ASSERT_EQ(nav().currentLevel->levelID->get<std::string>(), GetParam().id);
    ASSERT_FALSE(state().pins.empty());
    for (std::size_t i = 0; i < state().pins.size(); ++i) {
        // Across the band, on each diagonal (clear of the link bars), some of it shows white: whiter
        // than any tile colour (the lightest, "#c9c9c9", is 201), with room for the thin band
        // between the pin's rim and the dark edge of the outlined one.
        const engine::Bounds box = state().pins[i].unlit.image->contentBounds();
        const double cx = (box.xMin + box.xMax) / 2, cy = (box.yMin + box.yMax) / 2;
        for (const auto& [dx, dy] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}) {
            int whitest = 0;
            for (double d = 0.36 * box.width(); d <= 0.5 * box.width(); d += 0.25) {
                const auto p = at(*plain, cx + dx * d / std::sqrt(2.0), cy + dy * d / std::sqrt(2.0));
                whitest = std::max(whitest, static_cast<int>(std::min({p.r, p.g, p.b})));
            }
            EXPECT_GT(whitest, 220) << "pin " << i + 1 << " towards " << dx << "," << dy;
        }
    }

    std::vector<engine::Bounds> tiles;
    for (const TileView& tile : state().tileViews) {
        tiles.push_back(tile.square->contentBounds());
    }
    const auto marked = draw(true, "-symbols");
    ASSERT_FALSE(tiles.empty());
    for (const engine::Bounds& tile : tiles) {
        int changed = 0;
        for (double y = tile.yMin + 2; y < tile.yMax - 2; y += 0.5) {
            for (double x = tile.xMin + 2; x < tile.xMax - 2; x += 0.5) {
                changed += at(*plain, x, y) == at(*marked, x, y) ? 0 : 1;
            }
        }
        EXPECT_GT(changed, 4) << "the tile round " << tile.xMin << "," << tile.yMin << " carries its symbol";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelPicture,
                         ::testing::Values(LevelCase{"medium-047", GameNavigator::MEDIUM_PACK, 47},
                                           LevelCase{"hard-072", GameNavigator::HARD_PACK, 72},
                                           LevelCase{"hard-050", GameNavigator::HARD_PACK, 50},
                                           LevelCase{"expert-002", GameNavigator::EXPERT_PACK, 2},
                                           LevelCase{"expert-033", GameNavigator::EXPERT_PACK, 33},
                                           LevelCase{"expert-058", GameNavigator::EXPERT_PACK, 58}),
                         [](const auto& info) {
                             std::string name = info.param.id;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

}  // namespace
}  // namespace veltis::game::testing
