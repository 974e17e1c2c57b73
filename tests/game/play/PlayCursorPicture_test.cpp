// The keyboard's cursor as the window draws it on a 10 × 10 level of the Hard Pack: a dark frame
// with a white inner line around the cell, over tiles of any colour and over empty cells. Set
// VELTIS_PICTURE_DIR to keep the picture for looking at.

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "WindowPicture.h"
#include "game/scenes/play/PlayKeys.h"

namespace veltis::game::testing {
namespace {

class CursorPicture : public PlaySceneTest {
  public:
    CursorPicture() : PlaySceneTest(VELTIS_ASSETS_DIR "/packs") {}
};

TEST_F(CursorPicture, FrameStandsAroundItsCellOnATenByTenBoard) {
    game->savedFiles.save({{"initialpack", 1}, {"beginnerpack", 1}, {"mediumpack", 1}, {"hardpack", 81}},
                          UnlockedLevelChecker::UNLOCK_FILE);
    enterLevel(GameNavigator::HARD_PACK, 81);
    ASSERT_EQ(state().grid._rows, 10);
    ASSERT_EQ(state().grid._columns, 10);
    h->advance(1500);
    for (const char* key : {"right", "down", "down", "down", "right", "right", "right", "right"}) {
        h->pressKey(key);
    }
    h->advance(100);
    ASSERT_TRUE(state().isCursorShown);

    engine::sdl::Fonts fonts(VELTIS_ASSETS_DIR "/..");
    const auto picture = drawWindow(*h, fonts, "play-cursor-10x10");
    const engine::sdl::Canvas& canvas = *picture;
    ASSERT_TRUE(canvas.isReady());
    const engine::Point centre = cellCentre(state().cursor.row, state().cursor.column);
    const double half = (state().grid._tileWidth + state().grid._tilePaddingWidth) / 2;
    const auto at = [&](double x, double y) {
        return canvas.pixel(static_cast<int>(x * 2), static_cast<int>(y * 2));
    };
    // The dark frame just outside the cell on all four sides, the white line just inside it.
    for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        const auto dark = at(centre.x + dx * (half + 1.5), centre.y + dy * (half + 1.5));
        EXPECT_LT(dark.r + dark.g + dark.b, 3 * 60) << "side " << dx << "," << dy;
        const auto white = at(centre.x + dx * (half - 0.5), centre.y + dy * (half - 0.5));
        EXPECT_GT(white.r + white.g + white.b, 3 * 240) << "side " << dx << "," << dy;
    }
}

}  // namespace
}  // namespace veltis::game::testing
