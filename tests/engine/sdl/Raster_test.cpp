// The pixel loops against colours worked out by hand.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/sdl/SdlRaster.h"

namespace veltis::engine::sdl {
namespace {

constexpr std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

// A translucent fill over a row whose pixels change in runs and one by one: each pixel blends
// with what lies beneath it, and the target's own alpha byte stays.
TEST(Raster, TranslucentFillBlendsWithEachPixelBeneath) {
    struct Case {
        std::uint32_t beneath;
        std::uint8_t r, g, b, alpha;
        std::uint32_t expected;
    };
    const std::uint32_t black = argb(255, 0, 0, 0), white = argb(255, 255, 255, 255);
    const std::uint32_t violet = argb(7, 100, 50, 200);
    for (const Case& k : {Case{black, 255, 0, 0, 128, argb(255, 128, 0, 0)},
                          Case{white, 255, 0, 0, 128, argb(255, 255, 127, 127)},
                          Case{violet, 0, 0, 255, 51, argb(7, 80, 40, 211)}}) {
        SCOPED_TRACE(k.expected);
        // Beneath: a run of the case's colour, one other pixel, one of it, then a run of others.
        std::vector<std::uint32_t> row{k.beneath, k.beneath,   k.beneath,  black ^ white ^ k.beneath,
                                       k.beneath, violet ^ 1u, violet ^ 1u};
        const int width = static_cast<int>(row.size());
        const std::vector<std::uint32_t> before = row;
        fillBox(PixelTarget{row.data(), width, width, 1}, PixelBox{0, 0, width, 1}, PixelBox{0, 0, width, 1},
                k.r, k.g, k.b, k.alpha);
        for (const int x : {0, 1, 2, 4}) {
            EXPECT_EQ(row[static_cast<std::size_t>(x)], k.expected) << x;
        }
        // The others blend by their own colours: a fill of the same pixels one at a time agrees.
        for (const int x : {3, 5, 6}) {
            std::uint32_t alone = before[static_cast<std::size_t>(x)];
            fillBox(PixelTarget{&alone, 1, 1, 1}, PixelBox{0, 0, 1, 1}, PixelBox{0, 0, 1, 1}, k.r, k.g, k.b,
                    k.alpha);
            EXPECT_EQ(row[static_cast<std::size_t>(x)], alone) << x;
        }
    }
}

// Parts near each other go up as one; far ones, and empty ones, do not join.
TEST(Raster, NearBoxesJoinAndFarOnesStayApart) {
    struct Case {
        const char* name;
        std::vector<PixelBox> boxes;
        std::vector<PixelBox> joined;
    };
    const auto same = [](const PixelBox& a, const PixelBox& b) {
        return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
    };
    // Gems of 10 x 10 pixels: 20 apart in a row waste 200 pixels when joined, 60 apart 600.
    for (const Case& k : {
             Case{"a row, given out of order",
                  {{200, 0, 210, 10}, {0, 0, 10, 10}, {40, 0, 50, 10}, {20, 0, 30, 10}},
                  {{0, 0, 50, 10}, {200, 0, 210, 10}}},
             Case{"too far apart", {{0, 0, 10, 10}, {70, 0, 80, 10}}, {{0, 0, 10, 10}, {70, 0, 80, 10}}},
             Case{"a column", {{0, 40, 10, 50}, {0, 20, 10, 30}}, {{0, 20, 10, 50}}},
             Case{"an empty box", {{0, 0, 10, 10}, {5, 5, 5, 30}}, {{0, 0, 10, 10}}},
             Case{"a row and another far below",
                  {{0, 0, 10, 10}, {20, 0, 30, 10}, {0, 200, 10, 210}},
                  {{0, 0, 30, 10}, {0, 200, 10, 210}}},
         }) {
        SCOPED_TRACE(k.name);
        const std::vector<PixelBox> out = joinNearBoxes(k.boxes, 500);
        ASSERT_EQ(out.size(), k.joined.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_TRUE(same(out[i], k.joined[i]))
                << i << ": " << out[i].x0 << "," << out[i].y0 << " " << out[i].x1 << "," << out[i].y1;
        }
    }
}

}  // namespace
}  // namespace veltis::engine::sdl
