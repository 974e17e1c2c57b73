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

}  // namespace
}  // namespace veltis::engine::sdl
