/*
 * Builds store banners in a headless engine, one from the app's resources and one from cached
 * files, and checks their layers, sizes and taps. A banner is placed at a known point on the
 * stage, so tap positions can be written as offsets from its centre, and opened links are read
 * back from the headless platform.
 */
#include "game/scenes/ImageBanner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/headless/Headless.h"

namespace veltis::game {
namespace {

using ::testing::ElementsAre;

class ImageBannerTest : public ::testing::Test {
  protected:
    // The options come from a static function because they are needed before any member exists.
    ImageBannerTest() : headless_(options()) {}

    static engine::HeadlessOptions options() {
        engine::HeadlessOptions options;
        // File names in the tests start with "assets/", so the root has to be the folder above the
        // assets.
        options.resourceDir = VELTIS_ASSETS_DIR "/..";
        return options;
    }

    engine::GroupPtr place(engine::GroupPtr banner) {
        banner->x = 160;
        banner->y = 200;
        headless_.engine().stage().insert(banner);
        return banner;
    }

    engine::Headless headless_;
    EventListenerUtils listeners_;
    const BannerEntry entry_{"assets/ui/menus/quillet.png", "PLAY QUILLET", "https://store.example.com/q"};
};

TEST_F(ImageBannerTest, ResourceBannerHasFramePictureAndCaptionWithoutShadow) {
    auto banner = place(ImageBanner::getImageGroupFromData(headless_.engine(), listeners_, entry_));
    ASSERT_EQ(banner->numChildren(), 3u);
    auto frame = std::dynamic_pointer_cast<engine::Image>(banner->child(0));
    auto picture = std::dynamic_pointer_cast<engine::Image>(banner->child(1));
    ASSERT_TRUE(frame && picture);
    EXPECT_EQ(frame->file(), ImageBanner::FRAME_FILE);
    EXPECT_DOUBLE_EQ(frame->width, 160);
    EXPECT_DOUBLE_EQ(picture->width, 151);
    EXPECT_DOUBLE_EQ(picture->x, -0.5);
    EXPECT_DOUBLE_EQ(picture->y, 0.5);
    EXPECT_TRUE(std::filesystem::exists(picture->path()));
    const auto captions = headless_.findTexts("PLAY QUILLET");
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_DOUBLE_EQ(captions[0]->y, 40);
}

TEST_F(ImageBannerTest, EveryTapOnFrameOrPictureOpensTheLinkOnce) {
    auto banner = place(ImageBanner::getImageGroupFromData(headless_.engine(), listeners_, entry_));
    ASSERT_TRUE(headless_.tap(*banner->child(1)));  // the picture
    headless_.advance(100);
    // The frame is 160 wide, so its left edge is at -80. The picture is 151 wide and centred at
    // -0.5, so it ends at -76. An offset of -79 therefore hits the frame alone.
    headless_.tapAt(160 - 79, 200 - 29);  // the frame's corner, outside the picture
    headless_.advance(100);
    headless_.tapAt(160, 240);  // the caption does not react
    headless_.advance(100);
    // Two links for three taps: one from the picture, one from the frame and none from the
    // caption.
    EXPECT_THAT(headless_.platform().openedURLs(), ElementsAre(entry_.storeUrl, entry_.storeUrl));
    EXPECT_TRUE(headless_.audio().played().empty());
}

TEST_F(ImageBannerTest, CachesBannerHasAShadowAndSurvivesAMissingPicture) {
    const BannerEntry missing{"banner-gone.png", "ANOTHER GAME", "https://store.example.com/a"};
    auto banner = place(ImageBanner::getImageBannerFromData(headless_.engine(), listeners_, missing));
    // The missing file must not cost the banner a layer or its link. The caption is there twice: a
    // faint copy 2 units lower comes first, so the real one is drawn over it.
    ASSERT_EQ(banner->numChildren(), 4u);
    const auto captions = headless_.findTexts("ANOTHER GAME");
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_DOUBLE_EQ(captions[0]->alpha, 0.1);
    EXPECT_DOUBLE_EQ(captions[0]->y, 42);
    EXPECT_DOUBLE_EQ(captions[1]->y, 40);
    headless_.advance(100);
    headless_.tapAt(160, 200);
    headless_.advance(100);
    EXPECT_THAT(headless_.platform().openedURLs(), ElementsAre(missing.storeUrl));
}

}  // namespace
}  // namespace veltis::game
