// The picture files the game reads: present, loadable, at their display size, with exact
// "@2x" and "@4x" variants, and in step with the generator.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "assetgen/BoardPictures.h"
#include "assetgen/Picture.h"
#include "assetgen/Pictures.h"

namespace {

using veltis::assetgen::Surface;

// Checks the shipped PNG files against a fixed table of paths and display sizes and against the
// pictures the generator lists and draws. Each table row becomes its own parameterised test of
// existence and size at three scales, while the later tests compare the whole table with the
// generator's list and look at pixels. The tests reach pixels through load and pixel, which hand
// on Cairo's error states unchecked, so a status check belongs between the two. The symbol test
// reduces each drawing to a small mask, so that form is compared without size.
struct Expected {
    // Relative to the assets folder and without a scale suffix; the tests derive the other
    // variants' names from it.
    const char* path;
    // Size of the 1x file in pixels. The larger files are expected at exact multiples, so 62 by 70
    // means 124 by 140 at 2x and 248 by 280 at 4x.
    int width;
    int height;
};

// Every picture the game names, at the size it is shown at.
const Expected kPictures[] = {
    {"icons/veltis-icon-title.png", 174, 62},
    {"icons/icon-start.png", 62, 70},
    {"icons/icon-settings.png", 24, 24},
    {"icons/veltis-icon-google-leaderboard.png", 49, 49},
    {"icons/veltis-icon-google-achievement.png", 49, 49},
    {"icons/veltis-icon-sound-on.png", 24, 24},
    {"icons/veltis-icon-sound-off.png", 24, 24},
    {"icons/veltis-icon-credits.png", 24, 24},
    {"icons/veltis-icon-moregames.png", 24, 24},
    {"icons/veltis-icon-statistics.png", 24, 24},
    {"icons/veltis-icon-daily.png", 37, 37},
    {"icons/veltis-icon-star-completed-game.png", 37, 37},
    {"icons/veltis-icon-star-not-completed-game.png", 37, 37},
    {"icons/veltis-icon-menu-level.png", 37, 37},
    {"icons/veltis-icon-refresh.png", 37, 37},
    {"icons/veltis-icon-next.png", 37, 37},
    {"icons/veltis-icon-back.png", 37, 37},
    {"icons/veltis-icon-hints-unlock.png", 37, 37},
    {"icons/veltis-icon-back-hint.png", 37, 37},
    {"icons/button-back-slide.png", 33, 33},
    {"icons/veltis-icon-level.png", 58, 58},
    {"icons/veltis-icon-level-unlock.png", 58, 58},
    {"icons/veltis-icon-level-lock.png", 58, 58},
    {"icons/circle.png", 32, 32},
    {"icons/veltis-icon-check-completed.png", 18, 18},
    {"icons/veltis-icon-check-not-completed.png", 18, 18},
    {"icons/veltis-icon-cup-winner.png", 133, 124},
    {"icons/icon-achievement-googleservices.png", 49, 49},
    {"icons/veltis-icon-loose.png", 124, 112},
    {"icons/icon-hand.png", 65, 65},
    {"tiles/pins/pin-off-small.png", 16, 16},
    {"tiles/pins/pin-off-medium.png", 32, 32},
    {"tiles/pins/pin-off-large.png", 64, 64},
    {"tiles/pins/pin-on-small.png", 16, 16},
    {"tiles/pins/pin-on-medium.png", 32, 32},
    {"tiles/pins/pin-on-large.png", 64, 64},
    {"tiles/pins/pin-halo-small.png", 16, 16},
    {"tiles/pins/pin-halo-dark-small.png", 16, 16},
    {"tiles/pins/pin-halo-medium.png", 32, 32},
    {"tiles/pins/pin-halo-dark-medium.png", 32, 32},
    {"tiles/pins/pin-halo-large.png", 64, 64},
    {"tiles/pins/pin-halo-dark-large.png", 64, 64},
    {"tiles/symbols/symbol-circle.png", 16, 16},
    {"tiles/symbols/symbol-square.png", 16, 16},
    {"tiles/symbols/symbol-triangle.png", 16, 16},
    {"tiles/symbols/symbol-diamond.png", 16, 16},
    {"tiles/symbols/symbol-star.png", 16, 16},
    {"tiles/symbols/symbol-cross.png", 16, 16},
    {"tiles/symbols/symbol-hexagon.png", 16, 16},
    {"tiles/symbols/symbol-ring.png", 16, 16},
    {"tutorial/square-off-green.png", 54, 50},
    {"tutorial/square-on-green.png", 54, 50},
    {"tutorial/square-off-white.png", 54, 50},
    {"tutorial/square-on-white.png", 54, 50},
    {"tutorial/square-on-red.png", 54, 50},
    {"tutorial/pin-off-green.png", 16, 16},
    {"tutorial/pin-on-green.png", 16, 16},
    {"tutorial/pin-on-white.png", 16, 16},
    {"tutorial/pin-on-red.png", 16, 16},
    {"tutorial/arrow-turn-right.png", 67, 46},
    {"tutorial/arrow-turn-left.png", 67, 46},
    {"tutorial/arrow-up.png", 33, 74},
    {"tutorial/arrow-down.png", 33, 74},
    {"tutorial/arrow-left.png", 74, 33},
    {"tutorial/arrow-right.png", 74, 33},
    {"tutorial/arrow-up-right.png", 45, 45},
    {"tutorial/arrow-down-right.png", 45, 45},
    {"tutorial/arrow-up-left.png", 45, 45},
    {"tutorial/arrow-down-left.png", 45, 45},
    {"splash/splashi5.png", 320, 568},
    {"splash/splashi4.png", 320, 480},
    {"splash/splashipadr.png", 360, 480},
    {"ui/menus/mask-border.png", 160, 60},
    {"ui/menus/quillet.png", 151, 51},
};

// Pictures the game multiplies by a colour: only white and greys, so the tint is the colour.
const char* kTinted[] = {
    "tiles/pins/pin-off-small.png",
    "tiles/pins/pin-off-medium.png",
    "tiles/pins/pin-off-large.png",
    "tiles/pins/pin-on-small.png",
    "tiles/pins/pin-on-medium.png",
    "tiles/pins/pin-on-large.png",
    "icons/circle.png",
    "tiles/symbols/symbol-circle.png",
    "tiles/symbols/symbol-square.png",
    "tiles/symbols/symbol-triangle.png",
    "tiles/symbols/symbol-diamond.png",
    "tiles/symbols/symbol-star.png",
    "tiles/symbols/symbol-cross.png",
    "tiles/symbols/symbol-hexagon.png",
    "tiles/symbols/symbol-ring.png",
    "tutorial/square-off-white.png",
    "tutorial/square-on-white.png",
    "tutorial/pin-on-white.png",
    "tutorial/arrow-turn-right.png",
    "tutorial/arrow-turn-left.png",
    "tutorial/arrow-up.png",
    "tutorial/arrow-down.png",
    "tutorial/arrow-left.png",
    "tutorial/arrow-right.png",
    "tutorial/arrow-up-right.png",
    "tutorial/arrow-down-right.png",
    "tutorial/arrow-up-left.png",
    "tutorial/arrow-down-left.png",
};

std::string assetPath(const std::string& rel) {
    return std::string(VELTIS_ASSETS_DIR) + "/" + rel;
}

// Cairo reports a missing or damaged file through the status of the surface it returns, not
// through a null pointer, so callers ask for cairo_surface_status before they read pixels.
Surface load(const std::string& rel) {
    return Surface(cairo_image_surface_create_from_png(assetPath(rel).c_str()));
}

// Reads one pixel as a native-endian 32-bit word: alpha in the top byte, then red, green and blue,
// with the colours already multiplied by alpha. Valid only for Cairo's 32-bit formats and for x
// and y inside the surface, since nothing here checks the range.
std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
    const unsigned char* data = cairo_image_surface_get_data(s);
    // The stride counts bytes and may include padding, so the row offset is added to the byte
    // pointer before the cast; only x is counted in whole pixels.
    return reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x];
}

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// Expected. Without it a failing case would print the struct as raw bytes.
void PrintTo(const Expected& e, std::ostream* os) {
    *os << e.path;
}

class ShippedPicture : public testing::TestWithParam<Expected> {};

TEST_P(ShippedPicture, LoadsAtItsSizeWithDoubleAndQuadrupleVariants) {
    const Expected& e = GetParam();
    for (int scale : {1, 2, 4}) {
        std::string rel = veltis::assetgen::variantPath(e.path, scale);
        // Asked before loading, so that an absent file and an unreadable one give different
        // failures. An ASSERT ends the test for this picture only; the other table rows still run.
        ASSERT_TRUE(std::filesystem::exists(assetPath(rel))) << rel;
        Surface s = load(rel);
        ASSERT_EQ(cairo_surface_status(s.get()), CAIRO_STATUS_SUCCESS) << rel;
        EXPECT_EQ(cairo_image_surface_get_width(s.get()), e.width * scale) << rel;
        EXPECT_EQ(cairo_image_surface_get_height(s.get()), e.height * scale) << rel;
    }
}

INSTANTIATE_TEST_SUITE_P(All, ShippedPicture, testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<Expected>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs each name to be unique: "icons/icon-hand.png" becomes
                             // "icons_icon_hand_png". Two paths that differ only in punctuation
                             // would therefore collide.
                             std::string name = info.param.path;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

TEST(ShippedPictures, GeneratorDrawsExactlyTheNamedPictures) {
    std::set<std::string> named, drawn;
    for (const Expected& e : kPictures)
        named.insert(e.path);
    for (const auto& p : veltis::assetgen::allPictures()) {
        // The set comparison at the end can't see a repeat, because a set swallows it; the result
        // of insert is the one place where it shows.
        EXPECT_TRUE(drawn.insert(p.path).second) << "drawn twice: " << p.path;
        const Expected* e = std::find_if(std::begin(kPictures), std::end(kPictures),
                                         [&](const Expected& x) { return p.path == x.path; });
        // A picture missing from the table has no size to compare and is skipped here; the
        // comparison of the two sets reports it.
        if (e != std::end(kPictures)) {
            EXPECT_EQ(p.width, e->width) << p.path;
            EXPECT_EQ(p.height, e->height) << p.path;
        }
    }
    // Equality works in both directions: it fails for a named picture nobody draws and for a drawn
    // picture nobody names.
    EXPECT_EQ(named, drawn);
}

// Multiplying white by a tint gives the tint and multiplying a grey gives a darker shade of it,
// whereas a coloured pixel would shift the hue.
TEST(ShippedPictures, TintedPicturesHoldOnlyGreys) {
    for (const char* rel : kTinted) {
        for (int scale : {1, 4}) {
            Surface s = load(veltis::assetgen::variantPath(rel, scale));
            ASSERT_EQ(cairo_surface_status(s.get()), CAIRO_STATUS_SUCCESS) << rel;
            int w = cairo_image_surface_get_width(s.get()), h = cairo_image_surface_get_height(s.get());
            // Counted over the whole picture, so a wrong file gives one failure with the number of
            // pixels instead of one failure for each pixel.
            int coloured = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    std::uint32_t p = pixel(s.get(), x, y);
                    // No division by alpha is needed: premultiplying scales the three channels
                    // alike, so a grey stays a grey. White at alpha 128 is stored as 128, 128,
                    // 128.
                    int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
                    if (r != g || g != b)
                        ++coloured;
                }
            EXPECT_EQ(coloured, 0) << rel << " at scale " << scale;
        }
    }
}

TEST(ShippedPictures, UnlitPinIsARingAndLitPinIsAFilledDot) {
    for (const char* size : {"small", "medium", "large"}) {
        // The 4x files, where a pixel is small against the ring's band.
        Surface off = load(std::string("tiles/pins/pin-off-") + size + "@4x.png");
        Surface on = load(std::string("tiles/pins/pin-on-") + size + "@4x.png");
        // Taken from the unlit picture and used for both, which relies on the table giving the two
        // pins of a size the same dimensions.
        int side = cairo_image_surface_get_width(off.get());
        int c = side / 2;
        // For the small pin the side is 64 and the centre 32. The band is sampled 19 pixels above
        // the centre, at y 13, and the glow 25 pixels above it, at y 7.
        auto alpha = [](cairo_surface_t* s, int x, int y) { return static_cast<int>(pixel(s, x, y) >> 24); };
        // The ring's band at 0.3 of the side from the centre is solid; its middle is faint.
        EXPECT_EQ(alpha(off.get(), c, c - static_cast<int>(0.3 * side)), 255) << size;
        EXPECT_LT(alpha(off.get(), c, c), 96) << size;
        EXPECT_EQ(alpha(on.get(), c, c), 255) << size;
        // The glow: partly transparent just outside the dot, nothing at the corner.
        int glow = alpha(on.get(), c, c - static_cast<int>(0.4 * side));
        EXPECT_GT(glow, 0) << size;
        EXPECT_LT(glow, 255) << size;
        EXPECT_EQ(alpha(on.get(), 0, 0), 0) << size;
    }
}

TEST(ShippedPictures, FilesMatchWhatTheGeneratorDrawsNow) {
    // A picture changed in code but not regenerated shows up here. Small rounding differences
    // between rasteriser builds are tolerated.
    for (const auto& p : veltis::assetgen::allPictures()) {
        Surface shipped = load(p.path);
        ASSERT_EQ(cairo_surface_status(shipped.get()), CAIRO_STATUS_SUCCESS) << p.path;
        // Only the 1x file is compared by content; the 2x and 4x files are held to their size by
        // the parameterised test.
        Surface drawn = veltis::assetgen::render(p, 1);
        int w = p.width, h = p.height;
        ASSERT_EQ(cairo_image_surface_get_width(shipped.get()), w) << p.path;
        int worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint32_t a = pixel(shipped.get(), x, y), b = pixel(drawn.get(), x, y);
                // Shifts 0, 8, 16 and 24 pick blue, green, red and alpha. The casts to int matter:
                // 0x10 minus 0x12 must give -2, and so a distance of 2, where unsigned arithmetic
                // would wrap round.
                for (int shift = 0; shift < 32; shift += 8)
                    worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                                     static_cast<int>((b >> shift) & 0xff)));
            }
        // The largest difference in one channel of one pixel decides, not an average, so a small
        // changed detail can't hide in a large picture. A channel that is off by 3 passes, one off
        // by 4 fails.
        EXPECT_LE(worst, 3) << p.path << " differs from the generator: run assetgen";
    }
}

// The colour symbols differ in form, not only in size: scaled to the same box, no two cover the
// same pixels (a circle and a smaller circle would).
TEST(ShippedSymbols, NoTwoAreOneShapeAtTwoSizes) {
    constexpr int kGrid = 32;
    // Finds the bounding box of the ink and samples it on a grid of 32 by 32 cells. Width and
    // height are stretched separately, so a shape that is merely wider or taller also counts as
    // the same shape.
    auto normalisedMask = [&](const std::string& shape) {
        Surface s = load("tiles/symbols/symbol-" + shape + "@4x.png");
        EXPECT_EQ(cairo_surface_status(s.get()), CAIRO_STATUS_SUCCESS) << shape;
        const int w = cairo_image_surface_get_width(s.get()), h = cairo_image_surface_get_height(s.get());
        // Starts as an inside-out box: the first ink pixel sets all four edges, and x1 stays at -1
        // when there is no ink.
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        // More than half opaque counts as ink, which keeps faint antialiased edges from widening
        // the box.
        auto isInk = [&](int x, int y) { return (pixel(s.get(), x, y) >> 24) > 128; };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (isInk(x, y)) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
        std::vector<bool> mask(kGrid * kGrid, false);
        EXPECT_GE(x1, 0) << shape << " draws nothing";
        // An ASSERT can't be used in a lambda that returns a value, so the empty mask is returned
        // by hand after the failure is recorded.
        if (x1 < 0)
            return mask;
        // Samples near the middle of each cell, multiplying before dividing to keep precision in
        // whole numbers. With a box from 0 to 63, cell 0 reads pixel 0 and cell 31 reads 63 * 63 /
        // 64 = 62, so no sample leaves the box.
        for (int gy = 0; gy < kGrid; ++gy)
            for (int gx = 0; gx < kGrid; ++gx)
                mask[gy * kGrid + gx] = isInk(x0 + (x1 - x0) * (2 * gx + 1) / (2 * kGrid),
                                              y0 + (y1 - y0) * (2 * gy + 1) / (2 * kGrid));
        return mask;
    };
    const auto& shapes = veltis::assetgen::symbolShapes();
    for (std::size_t a = 0; a < shapes.size(); ++a) {
        // Starting after a compares each pair once and no shape with itself.
        for (std::size_t b = a + 1; b < shapes.size(); ++b) {
            const auto p = normalisedMask(shapes[a]), q = normalisedMask(shapes[b]);
            int both = 0, either = 0;
            for (std::size_t i = 0; i < p.size(); ++i) {
                both += p[i] && q[i];
                either += p[i] || q[i];
            }
            // Shared cells divided by cells covered by either shape: 1 for equal masks, 0 for
            // masks that don't meet. With 380 shared cells out of 400 the ratio is 0.95, which
            // already fails. The max avoids dividing by zero when both masks are empty.
            EXPECT_LT(static_cast<double>(both) / std::max(1, either), 0.95)
                << shapes[a] << " and " << shapes[b];
        }
    }
}

}  // namespace
