// "Show a move" as the window draws it: the tutorial's hand over the board, on the tile of the move.
// Set VELTIS_PICTURE_DIR to keep the picture for looking at.

#include <gtest/gtest.h>

#include <cmath>

#include "SceneFixture.h"
#include "WindowPicture.h"
#include "core/DirectionUtils.h"
#include "game/scenes/play/PlayHint.h"

namespace veltis::game::testing {
namespace {

class ShowMovePicture : public PlaySceneTest {
  public:
    ShowMovePicture() : PlaySceneTest(VELTIS_ASSETS_DIR "/packs") {}

  protected:
    std::unique_ptr<engine::sdl::Canvas> draw(const std::string& name) {
        auto canvas = drawWindow(*h, fonts, name);
        EXPECT_TRUE(canvas->isReady());
        return canvas;
    }

    engine::sdl::Fonts fonts{VELTIS_ASSETS_DIR "/.."};
};

TEST_F(ShowMovePicture, TheHandStandsOverTheBoard) {
    enterLevel("Medium Pack", 47);
    h->advance(1500);
    const auto before = draw("show-a-move-before");
    PlayHint::showMove(scene());
    for (int i = 0; i < 300 && state().hintSearch; ++i) {
        h->advanceFrames(1);
    }
    h->advance(700);  // faded in, the sweep just begun
    ASSERT_TRUE(state().shownMove.has_value());
    const auto& hand = scene().tutorial().hand();
    ASSERT_TRUE(hand->isVisible);
    const auto after = draw("show-a-move");
    // The hand hangs from its top centre: its palm is half its height lower.
    const int x = static_cast<int>(std::lround(hand->x * 2));
    const int y = static_cast<int>(std::lround((hand->y + GameTutorial::HAND_SIZE / 2) * 2));
    const auto was = before->pixel(x, y);
    const auto is = after->pixel(x, y);
    EXPECT_TRUE(was.r != is.r || was.g != is.g || was.b != is.b) << "the hand is drawn over the board";
}

// While the search runs, a line over the hint button says so, inside the screen in both languages,
// and the button fades.
TEST_F(ShowMovePicture, TheThinkingLineStandsOverTheHintButton) {
    enterLevel("Hard Pack", 88);
    ASSERT_TRUE(
        playMove(Move::column(10, DirectionUtils::UP)));  // off the stored way, out of its moves' reach
    h->advance(1500);
    const auto before = draw("show-a-move-thinking-before");
    for (const char* language : {"en", "fr"}) {
        game->texts.dictionary.currentLanguage = language;
        PlayHint::showMove(scene());
        h->advanceFrames(8);
        ASSERT_TRUE(PlayHint::isThinking(state())) << language;
        const auto line = h->findShownText(game->texts.getText("hint.thinking"));
        ASSERT_NE(line, nullptr) << language;
        const auto bounds = line->contentBounds();
        EXPECT_GE(bounds.xMin, 0) << language;
        EXPECT_LE(bounds.xMax, e().contentWidth()) << language;
        EXPECT_LT(bounds.yMax, state().hintButton->contentBounds().yMin) << "above the button, " << language;
        const auto after = draw(std::string("show-a-move-thinking-") + language);
        const int x = static_cast<int>(std::lround((bounds.xMin + bounds.xMax)));
        const int y = static_cast<int>(std::lround((bounds.yMin + bounds.yMax)));
        int changed = 0;
        for (int dx = -40; dx <= 40; ++dx) {
            const auto was = before->pixel(x + dx, y);
            const auto is = after->pixel(x + dx, y);
            changed += was.r != is.r || was.g != is.g || was.b != is.b ? 1 : 0;
        }
        EXPECT_GT(changed, 5) << "the line is drawn, " << language;
        PlayHint::stop(scene());
        h->advance(100);
    }
}

}  // namespace
}  // namespace veltis::game::testing
