/*
 * Pins the arithmetic between window pixels and content units with worked examples: the content
 * size for a pixel size, the scale and margins that fit it into a window, and the image file
 * picked for a scale.
 */
#include "engine/display/ContentArea.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace veltis::engine;

struct ContentCase {
    const char* what;
    int pixelWidth, pixelHeight;
    ContentSize expected;
};

class ContentAreaExamples : public testing::TestWithParam<ContentCase> {};

TEST_P(ContentAreaExamples, SizeFollowsTheAspectRatio) {
    const auto& c = GetParam();
    EXPECT_EQ(contentSizeForPixels(c.pixelWidth, c.pixelHeight), c.expected) << c.what;
}

// The shorter content side stays at least 320 and the longer at least 480, and fractions round up:
// 1000x1501 gives 320 * 1.501 = 480.32, so 481, and 1001x1500 gives 480 * 1001 / 1500 = 320.32, so
// 321.
INSTANTIATE_TEST_SUITE_P(
    StartUpTable, ContentAreaExamples,
    testing::Values(ContentCase{"exactly 1.5", 640, 960, {320, 480}},
                    ContentCase{"1.775", 800, 1420, {320, 568}}, ContentCase{"16:9", 1080, 1920, {320, 569}},
                    ContentCase{"1.6", 800, 1280, {320, 512}}, ContentCase{"4:3", 768, 1024, {360, 480}},
                    ContentCase{"just above 1.5", 1000, 1501, {320, 481}},
                    ContentCase{"just below 1.5", 1001, 1500, {321, 480}}),
    [](const testing::TestParamInfo<ContentCase>& info) {
        // GoogleTest allows no spaces or dots in a test name, so the pixel size serves instead of
        // the description; it must differ from case to case.
        return std::to_string(info.param.pixelWidth) + "x" + std::to_string(info.param.pixelHeight);
    });

TEST(Letterbox, FitsUniformlyAndCentres) {
    // The smaller ratio wins: 640 / 320 = 2 against 1000 / 480 = 2.08. The height left over, 1000
    // - 960 = 40, is split into two margins of 20.
    const auto box = Letterbox::fit({320, 480}, 640, 1000);
    EXPECT_DOUBLE_EQ(box.scale, 2);
    EXPECT_DOUBLE_EQ(box.offsetX, 0);
    EXPECT_DOUBLE_EQ(box.offsetY, 20);

    const auto wide = Letterbox::fit({320, 480}, 1000, 480);
    EXPECT_DOUBLE_EQ(wide.scale, 1);
    EXPECT_DOUBLE_EQ(wide.offsetX, 340);
    EXPECT_DOUBLE_EQ(wide.offsetY, 0);
}

TEST(Letterbox, MapsWindowPixelsToContentAndBack) {
    const auto box = Letterbox::fit({320, 480}, 640, 1000);
    // The margin comes off before the scale divides: y 500 becomes (500 - 20) / 2 = 240. A point
    // in the margin is not clamped, so window y 0 gives -10 and still maps back exactly.
    struct {
        Point window, content;
    } cases[] = {{{0, 20}, {0, 0}}, {{640, 980}, {320, 480}}, {{320, 500}, {160, 240}}, {{0, 0}, {0, -10}}};
    for (const auto& c : cases) {
        const Point p = box.windowToContent(c.window);
        EXPECT_DOUBLE_EQ(p.x, c.content.x);
        EXPECT_DOUBLE_EQ(p.y, c.content.y);
        const Point back = box.contentToWindow(p);
        EXPECT_DOUBLE_EQ(back.x, c.window.x);
        EXPECT_DOUBLE_EQ(back.y, c.window.y);
    }
}

TEST(ImageVariant, SuffixByScaleFactor) {
    EXPECT_EQ(imageSuffixForScale(1.0), "");
    EXPECT_EQ(imageSuffixForScale(1.49), "");
    // Both thresholds are inclusive: 1.5 and 3 already take the sharper set.
    EXPECT_EQ(imageSuffixForScale(1.5), "@2x");
    EXPECT_EQ(imageSuffixForScale(2.99), "@2x");
    EXPECT_EQ(imageSuffixForScale(3), "@4x");
}

// The browser holds one picture set: a scale without its own variant takes the sharper one.
TEST(ImageVariant, PicksAnExistingVariantOnly) {
    const std::set<std::string> files = {"a/star.png",   "a/star@2x.png", "a/cup.png",     "a/cup@4x.png",
                                         "a/pin@4x.png", "a/pin@2x.png",  "a/solo@4x.png", "a/two@2x.png"};
    // The lookup is passed in, so the choice is tested against this set without touching the disk.
    auto exists = [&](const std::string& f) { return files.count(f) != 0; };
    struct {
        const char* file;
        double scale;
        const char* expected;
    } cases[] = {
        {"a/star.png", 1, "a/star.png"},    {"a/star.png", 2, "a/star@2x.png"},
        {"a/star.png", 4, "a/star@2x.png"}, {"a/cup.png", 2, "a/cup@4x.png"},
        {"a/cup.png", 3, "a/cup@4x.png"},   {"a/pin.png", 3, "a/pin@4x.png"},
        {"a/pin.png", 2, "a/pin@2x.png"},   {"a/solo.png", 1, "a/solo@4x.png"},
        {"a/two.png", 1, "a/two@2x.png"},   {"a/two.png", 3, "a/two@2x.png"},
        {"a/none.png", 4, "a/none.png"},
    };
    // With nothing sharper to take, the choice falls back to a coarser file, as for star at 4, and
    // a picture with no file at all keeps its plain name.
    for (const auto& c : cases) {
        EXPECT_EQ(pickImageVariant(c.file, c.scale, exists), c.expected) << c.file << " at " << c.scale;
    }
}
