// Every pin of every shipped level reads on the narrowest screen: on the play scene at 320 × 480,
// no pin's picture (its halo included) is cut by the screen's edge or overlaps another's, the
// outer pins of the 10 × 10 boards of the Hard Pack included.

#include <gtest/gtest.h>

#include "SceneFixture.h"

namespace veltis::game::testing {
namespace {

// Takes a pack name as parameter and enters that pack's levels one after another in the play
// scene. On each level the tile squares are merged into one grid box, then every pin's box is
// checked against the content area and against the boxes already collected from that level. Counts
// kept across the levels show whether the crowded boards were really met. Each scene is removed
// before the next level is entered.
class ShippedPins : public PlaySceneTest, public ::testing::WithParamInterface<const char*> {
  public:
    ShippedPins() : PlaySceneTest(VELTIS_ASSETS_DIR "/packs") {}
};

// The comparisons are strict, so boxes that merely touch do not overlap: with x from 0 to 10 and
// from 10 to 20, 10 < 10 is false.
bool overlap(const engine::Bounds& a, const engine::Bounds& b) {
    return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

TEST_P(ShippedPins, StandInsideTheScreenAndApart) {
    const std::string packName = GetParam();
    std::shared_ptr<GamePack> pack;
    for (const auto& p : nav().getPackList()) {
        if (p->packName == packName) {
            pack = p;
        }
    }
    ASSERT_TRUE(pack);
    // The limits below are read from the content size, so a larger screen would let the test pass
    // without proving anything about this one.
    ASSERT_EQ(e().contentWidth(), 320);
    ASSERT_EQ(e().contentHeight(), 480);
    int tenByTen = 0, outerOnTenByTen = 0;
    for (std::size_t i = 0; i < pack->levels.size(); ++i) {
        const std::string id = pack->levels[i]->levelID->get<std::string>();
        enterLevel(packName, static_cast<int>(i) + 1);
        std::vector<engine::Bounds> boxes;
        const bool isTenByTen = state().grid._rows == 10 && state().grid._columns == 10;
        engine::Bounds grid;
        for (const TileView& tile : state().tileViews) {
            grid.include(tile.square->contentBounds());
        }
        for (const PinView& pin : state().pins) {
            const engine::Bounds box = pin.halo->contentBounds();
            // With the two boxes equal, the checks made on the halo hold for the pin's picture
            // too.
            EXPECT_EQ(box, pin.unlit.image->contentBounds()) << id << ": the halo covers its pin";
            EXPECT_GE(box.xMin, 0) << id;
            EXPECT_GE(box.yMin, 0) << id;
            EXPECT_LE(box.xMax, e().contentWidth()) << id;
            EXPECT_LE(box.yMax, e().contentHeight()) << id;
            // Comparing with earlier pins only takes each pair once: three pins give 0 + 1 + 2 = 3
            // comparisons.
            for (const engine::Bounds& other : boxes) {
                EXPECT_FALSE(overlap(box, other)) << id << ": two pins overlap";
            }
            boxes.push_back(box);
            const engine::Point centre{(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2};
            // The centre decides, so a pin straddling the grid's edge counts as outer only when
            // its middle lies beyond the tiles.
            const bool isOuter = !grid.contains(centre);
            outerOnTenByTen += isTenByTen && isOuter ? 1 : 0;
        }
        tenByTen += isTenByTen ? 1 : 0;
        e().scenes().gotoScene("GameHome");
        e().scenes().removeScene("proto");
    }
    // Without these counts the test would still pass if no such board, or no outer pin, had been
    // checked.
    if (packName == GameNavigator::HARD_PACK) {
        EXPECT_GT(tenByTen, 0) << "the hard pack holds 10 × 10 boards";
        EXPECT_GT(outerOnTenByTen, 0) << "with pins outside their grid";
    }
}

INSTANTIATE_TEST_SUITE_P(Packs, ShippedPins,
                         ::testing::Values(GameNavigator::INITIAL_PACK, GameNavigator::BEGINNER_PACK,
                                           GameNavigator::MEDIUM_PACK, GameNavigator::HARD_PACK));

}  // namespace
}  // namespace veltis::game::testing
