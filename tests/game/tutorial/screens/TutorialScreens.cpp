// Every tutorial page drawn as the player sees it, in both languages, saved as PNG under the
// build folder (screenshots/tutorial). The checks read back a few pixels of the picture.

#include <gtest/gtest.h>

#include <filesystem>

#include "../TutorialFixture.h"
#include "engine/sdl/SdlCanvas.h"
#include "engine/sdl/SdlFonts.h"

namespace veltis::game::testing {
namespace {

struct Shot {
    const char* page;
    const char* language;
};

void PrintTo(const Shot& s, std::ostream* os) {
    *os << s.page << " " << s.language;
}

class TutorialScreensTest : public TutorialTest, public ::testing::WithParamInterface<Shot> {
  protected:
    // The headless engine measures texts roughly; for the picture, each text of the page is
    // measured again with the real fonts, as the game on SDL does.
    void measureWithRealFonts(engine::Group& group) {
        for (std::size_t i = 0; i < group.numChildren(); ++i) {
            const engine::DisplayObjectPtr child = group.child(i);
            if (auto inner = std::dynamic_pointer_cast<engine::Group>(child)) {
                measureWithRealFonts(*inner);
                continue;
            }
            const auto text = std::dynamic_pointer_cast<engine::Text>(child);
            if (!text) {
                continue;
            }
            engine::TextOptions options;
            options.text = text->text();
            options.font = text->font();
            options.fontSize = text->fontSize();
            options.x = text->x;
            options.y = text->y;
            auto real = std::make_shared<engine::Text>(fonts_, options);
            real->anchorX = text->anchorX;
            real->anchorY = text->anchorY;
            real->fill = text->fill;
            real->alpha = text->alpha;
            text->removeSelf();
            group.insert(i, real);
        }
    }

    const std::filesystem::path resources_ = std::string(VELTIS_ASSETS_DIR) + "/..";
    const engine::sdl::Fonts fonts_{resources_};
};

TEST_P(TutorialScreensTest, ThePageDrawsItsTitleAndPictureOnWhite) {
    const Shot& shot = GetParam();
    h().platform().setLanguage(shot.language);
    game().texts.init();
    engine().setBackgroundColor(engine::Color{0, 0, 0});  // the page brings its own white
    engine().scenes().gotoScene(shot.page);
    h().advance(1000);
    measureWithRealFonts(page(shot.page)->view());
    h().advanceFrames(1);

    engine::sdl::Canvas canvas(640, 960, fonts_);
    ASSERT_TRUE(canvas.isReady());
    canvas.draw(h().backend().lastPicture(), engine().content(), true);
    const std::filesystem::path dir = VELTIS_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    std::string error;
    ASSERT_TRUE(canvas.savePng(dir / (std::string(shot.page) + "-" + shot.language + ".png"), &error))
        << error;

    // A corner stays white; the title's band holds dark ink.
    const auto corner = canvas.pixel(2, 2);
    EXPECT_GT(corner.r, 240);
    EXPECT_GT(corner.g, 240);
    bool hasInk = false;
    for (int x = 0; x < 640 && !hasInk; ++x) {
        for (int y = 80; y < 112 && !hasInk; ++y) {
            const auto p = canvas.pixel(x, y);
            hasInk = p.r < 100 && p.g < 100 && p.b < 100;
        }
    }
    EXPECT_TRUE(hasInk) << "no title drawn";
    // Every tile is drawn in its colour: its centre pixel is not the white background.
    for (const char* file : {"square-off-green.png", "square-on-green.png", "square-off-white.png",
                             "square-on-white.png", "square-on-red.png"}) {
        for (const auto& image : h().findImages(std::string("assets/tutorial/") + file)) {
            const engine::Bounds b = image->contentBounds();
            const double scale = canvas.width() / engine().contentWidth();
            const auto p = canvas.pixel(static_cast<int>((b.xMin + b.xMax) / 2 * scale),
                                        static_cast<int>((b.yMin + b.yMax) / 2 * scale));
            EXPECT_FALSE(p.r > 240 && p.g > 240 && p.b > 240) << file << " is not drawn";
        }
    }
    // The texts measured by fonts_ go before it does.
    engine().scenes().gotoScene("GameHome");
}

std::vector<Shot> shots() {
    std::vector<Shot> all;
    for (const char* page : {"TutorialLayer1", "TutorialLayer2", "TutorialLayer3", "TutorialLayer4",
                             "TutorialLayer5", "TutorialLayer6"}) {
        for (const char* language : {"en", "fr"}) {
            all.push_back({page, language});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(EveryPage, TutorialScreensTest, ::testing::ValuesIn(shots()), [](const auto& info) {
    return std::string(info.param.page) + "_" + info.param.language;
});

}  // namespace
}  // namespace veltis::game::testing
