// The more-games screen drawn by the window's painter into an off-screen picture, with banner
// pictures in the caches directory. With VELTIS_SCREENSHOT_DIR set, each picture is also
// written there as PNG, to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "MoreGamesFixture.h"
#include "engine/sdl/SdlCanvas.h"
#include "engine/sdl/SdlFonts.h"

namespace veltis::game::testing {
namespace {

using engine::sdl::Rgba;

constexpr int kScale = 2;  // 640 × 960 pixels for the 320 × 480 content area

class MoreGamePictureTest : public MoreGamesTest {
  protected:
    // Two frames are run first so that the backend holds a picture of the current state. The
    // canvas is given a reference to the fonts, so they are created before it and, being declared
    // first, are destroyed after it.
    void draw(const std::string& name) {
        h.advanceFrames(2);
        fonts_ = std::make_unique<engine::sdl::Fonts>(VELTIS_ASSETS_DIR "/..", [](const std::string&) {});
        canvas_ = std::make_unique<engine::sdl::Canvas>(320 * kScale, 480 * kScale, *fonts_,
                                                        [](const std::string&) {});
        ASSERT_TRUE(canvas_->isReady());
        canvas_->draw(h.backend().lastPicture(), e.content());
        if (const char* dir = std::getenv("VELTIS_SCREENSHOT_DIR")) {
            std::string error;
            EXPECT_TRUE(canvas_->savePng(std::filesystem::path(dir) / (name + ".png"), &error)) << error;
        }
    }
    // Takes content units and returns the pixel there: (160, 240) reads pixel (320, 480) at a
    // scale of 2.
    Rgba at(double x, double y) {
        return canvas_->pixel(static_cast<int>(x * kScale), static_cast<int>(y * kScale));
    }
    // Leaves room for rounding and blending: a channel of 246 still counts as white, 245 does not.
    static bool isWhite(Rgba p) { return p.r > 245 && p.g > 245 && p.b > 245; }

    std::unique_ptr<engine::sdl::Fonts> fonts_;
    std::unique_ptr<engine::sdl::Canvas> canvas_;
};

TEST_F(MoreGamePictureTest, BannersFromTheCaches) {
    // White behind everything turns "something is drawn here" into "this pixel is not white".
    e.setBackgroundColor({1, 1, 1});
    writeBanners(ParseManager::BANNER_FILE_EN, entries(4));
    enter();
    // Late enough for the fourth banner to be at rest; sampling during the entrance would read
    // places the banners have not reached.
    until(2500);
    draw("moregames");
    const auto& banners = screen()->banners();
    ASSERT_EQ(banners.size(), 4u);
    for (const auto& banner : banners) {
        // child(1) is the banner's picture. Its centre must be covered, and a point 20 units right
        // of its edge must still show the background.
        const auto picture = banner->child(1)->contentBounds();
        const auto mid = banner->child(1)->localToContent({0, 0});
        EXPECT_FALSE(isWhite(at(mid.x, mid.y))) << "the cached picture is drawn";
        EXPECT_TRUE(isWhite(at(picture.xMax + 20, mid.y))) << "beside the banner";
    }
    const auto arrow = screen()->backArrow()->localToContent({0, 0});
    EXPECT_NEAR(arrow.y, 0.95 * H(), 1e-9);
    EXPECT_FALSE(isWhite(at(arrow.x, arrow.y))) << "the back arrow";
}

TEST_F(MoreGamePictureTest, MessageWhenNoBannersAreReady) {
    e.setBackgroundColor({1, 1, 1});
    enter();
    until(500);
    draw("moregames-message");
    const auto text = screen()->message()->contentBounds();
    bool hasInk = false;
    // Walks along the middle row of the text in steps of one content unit and stops at the first
    // dark pixel. One fixed point would not do, since it could fall in a gap between letters.
    for (double x = text.xMin; x < text.xMax && !hasInk; x += 1) {
        const Rgba p = at(x, 0.5 * H());
        hasInk = p.r < 100 && p.g < 100 && p.b < 100;
    }
    EXPECT_TRUE(hasInk) << "black letters across the middle";
    // A point well above the message must stay blank, so a screen painted dark all over would not
    // pass.
    EXPECT_TRUE(isWhite(at(0.5 * W(), 0.25 * H())));
}

}  // namespace
}  // namespace veltis::game::testing
