/*
 * Checks contrast ratios, luminance and the split into light and dark colours. Fixed values test
 * the ratio in both argument orders and on six known colours; then the shade chosen for each
 * palette index is measured against its own colour with the same functions.
 */
#include "core/Contrast.h"

#include <gtest/gtest.h>

namespace veltis {
namespace {

constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kBlack{0, 0, 0};

TEST(Contrast, RatioRunsFromOneToTwentyOneAndIsSymmetric) {
    EXPECT_NEAR(Contrast::contrastRatio(kBlack, kWhite), 21, 1e-9);
    EXPECT_NEAR(Contrast::contrastRatio(kWhite, kBlack), 21, 1e-9);
    EXPECT_NEAR(Contrast::contrastRatio(kWhite, kWhite), 1, 1e-9);
    EXPECT_NEAR(Contrast::relativeLuminance(kWhite), 1, 1e-9);
    EXPECT_NEAR(Contrast::relativeLuminance(kBlack), 0, 1e-9);
}

struct KnownColor {
    const char* hex;
    double ratioOnWhite;  // as the accessibility guidelines' checkers give it
    bool isLight;
};

class ContrastOfColor : public ::testing::TestWithParam<KnownColor> {};

TEST_P(ContrastOfColor, MatchesTheKnownRatioOnWhite) {
    const Rgb color = ColorUtils::hex2rgb(GetParam().hex);
    EXPECT_NEAR(Contrast::contrastRatio(color, kWhite), GetParam().ratioOnWhite, 0.01);
    EXPECT_EQ(Contrast::isLight(color), GetParam().isLight);
}

// Against white the light colours here reach at most 2.21 and the others at least 3.03, so the
// answer of isLight changes somewhere between.
INSTANTIATE_TEST_SUITE_P(
    Palette, ContrastOfColor,
    ::testing::Values(KnownColor{"#767676", 4.54, false}, KnownColor{"#949494", 3.03, false},
                      KnownColor{"#fdd001", 1.48, true}, KnownColor{"#59c61d", 2.21, true},
                      KnownColor{"#bc1a8a", 5.75, false}, KnownColor{"#1E4C6F", 9.06, false}));

TEST(Contrast, ShadeOfEveryPaletteColourReadsOnIt) {
    const ColorUtils colors;
    for (int index = 1; index <= ColorUtils::kPaletteSize; ++index) {
        const Rgb color = colors.RGBByIndex(index);
        const Rgb shade = Contrast::contrastingShade(color);
        EXPECT_GE(Contrast::contrastRatio(color, shade), 2.4) << "index " << index;
        // A good ratio alone does not tell the direction: a light colour must get a darker shade
        // and a dark one a shade that is not darker.
        const bool isDarker = Contrast::relativeLuminance(shade) < Contrast::relativeLuminance(color);
        EXPECT_EQ(isDarker, Contrast::isLight(color)) << "index " << index;
    }
}

}  // namespace
}  // namespace veltis
