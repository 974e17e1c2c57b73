// Texts on the white screens stay readable: every text whose colour the game chose itself (not one
// of the colours the screens are drawn in by design: the pack colours, the move counter's, the
// titles' and the tutorial's) reads at 3:1 or more against white.

#include <gtest/gtest.h>

#include <functional>

#include "ScreensFixture.h"
#include "core/Contrast.h"
#include "game/scenes/GameOverLayer.h"
#include "game/scenes/GameStats.h"
#include "game/scenes/LevelSelection2.h"
#include "game/scenes/PackSelection.h"

namespace veltis::game::testing {
namespace {

using nlohmann::json;

class TextContrast : public ScreensTest {
  protected:
    // The colours given by design, which may be light.
    std::vector<Rgb> givenColours() {
        std::vector<Rgb> given = {game().colors.RGBByName("orangeLighter"),
                                  game().colors.RGBByName("redLight"), ColorUtils::hex2rgb("#c9c9c9"),
                                  Rgb{1, 1, 1}};
        for (const auto& pack : game().navigator.packList) {
            given.push_back(GameNavigator::getPackColor(*pack));
            given.push_back(GameNavigator::getPackColorGradient(*pack));
        }
        return given;
    }

    // A screen may draw every text in its given colours; hasOwnColours says that this one does not.
    void expectReadableTexts(const std::string& screen, bool hasOwnColours = true) {
        const auto given = givenColours();
        int checked = 0;
        std::function<void(const engine::Group&)> walk = [&](const engine::Group& group) {
            for (const auto& child : group.children()) {
                if (const auto inner = std::dynamic_pointer_cast<engine::Group>(child)) {
                    walk(*inner);
                } else if (const auto text = std::dynamic_pointer_cast<engine::Text>(child)) {
                    const Rgb colour{text->fill.r, text->fill.g, text->fill.b};
                    if (!text->isShown() || text->text().empty() ||
                        std::find(given.begin(), given.end(), colour) != given.end()) {
                        continue;
                    }
                    ++checked;
                    EXPECT_GE(Contrast::contrastRatio(colour, Rgb{1, 1, 1}), 3)
                        << screen << ": \"" << text->text() << "\"";
                }
            }
        };
        walk(scenes().scene(screen)->view());
        if (hasOwnColours) {
            EXPECT_GT(checked, 0) << screen << " shows texts of its own colour";
        }
    }
};

TEST_F(TextContrast, PackAndLevelLists) {
    start(json::array({record("r1", 4, 30000, 1)}), unlockValues(4));
    game().navigator.packList = {packOf("Initial Pack", "r", 25), packOf("Beginner Pack", "b", 20),
                                 packOf("Medium Pack", "m", 20), packOf("Hard Pack", "h", 20)};
    scenes().gotoScene(PackSelection::NAME);
    headless().advance(500);
    expectReadableTexts(PackSelection::NAME, false);
    game().navigator.currentPack = game().navigator.packList[0];
    scenes().gotoScene(LevelSelection2::NAME);
    headless().advance(500);
    expectReadableTexts(LevelSelection2::NAME, false);
}

TEST_F(TextContrast, WinAndOutOfMovesScreens) {
    start();
    playLevel(packOf("Initial Pack", "r", 3), 1);
    enterPlay();
    engine::OverlayOptions win;
    win.isModal = true;
    win.params.data = {{"moves", 3}, {"elapsedtime", 23456}};
    scenes().showOverlay(GameStats::NAME, win);
    headless().advance(3500);
    expectReadableTexts(GameStats::NAME);
    scenes().hideOverlay();
    headless().advance(500);
    scenes().showOverlay(GameOverLayer::NAME, {});
    headless().advance(3500);
    expectReadableTexts(GameOverLayer::NAME);
}

}  // namespace
}  // namespace veltis::game::testing
