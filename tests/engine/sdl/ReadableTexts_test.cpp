// The measure the readability tests rely on: a text's background is what is drawn before it,
// under most of its box; its colour is blended with its opacity; covers drawn later are left out.

#include "ReadableTexts.h"

#include <gtest/gtest.h>

#include "SdlTestSupport.h"
#include "engine/headless/Headless.h"

namespace veltis::engine::sdl {
namespace {

TEST(ReadableTexts, MeasuresEachTextAgainstWhatIsDrawnBeforeIt) {
    useDummyDrivers();
    Headless h;
    Engine& e = h.engine();
    e.setBackgroundColor({1, 1, 1});
    auto grey = e.newText(&e.stage(), {"grey on white", 160, 40, "", 16});
    grey->fill = {0.7, 0.7, 0.7};
    auto faint = e.newText(&e.stage(), {"faint black", 160, 100, "", 16});
    faint->fill = {0, 0, 0};
    faint->alpha = 0.25;
    auto bar = e.newRect(&e.stage(), 160, 200, 300, 60);
    bar->fill = {0.12, 0.3, 0.44};
    auto onBar = e.newText(&e.stage(), {"white on the bar", 160, 200, "", 16});
    onBar->fill = {1, 1, 1};
    auto cover = e.newRect(&e.stage(), 160, 240, 320, 480);
    cover->fill = {0, 0, 0};
    cover->alpha = 0.5;
    h.advanceFrames(1);

    const auto texts =
        testing::textsOnScreen(h.backend().lastPicture(), e.content(), VELTIS_ASSETS_DIR "/..");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "grey on white");
    EXPECT_EQ(texts[0].background, (Color{1, 1, 1}));
    EXPECT_NEAR(texts[0].contrast, 2.2, 0.1);
    EXPECT_NEAR(texts[1].shown.r, 0.75, 1e-9);
    EXPECT_LT(texts[1].contrast, 3);
    EXPECT_EQ(texts[2].text, "white on the bar");
    EXPECT_NEAR(texts[2].background.r, 0.12, 0.01);
    EXPECT_NEAR(texts[2].background.b, 0.44, 0.01);
    EXPECT_GT(texts[2].contrast, 7);
}

}  // namespace
}  // namespace veltis::engine::sdl
