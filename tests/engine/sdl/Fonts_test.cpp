// The font table, its fallbacks and the real text metrics.

#include <gtest/gtest.h>

#include "engine/headless/TempDir.h"
#include "engine/sdl/SdlFonts.h"

namespace veltis::engine::sdl {
namespace {

// Resolves font names to files through the table in the test data folder and measures text with
// the real fonts. A name that cannot be resolved falls back to kDefaultFontFile, and the reason
// goes to the log. The log lines are collected in a vector declared before the Fonts object, which
// writes to it through a callback and so must be destroyed first.
class FontsTest : public ::testing::Test {
  protected:
    std::vector<std::string> logs;
    Fonts fonts{VELTIS_TEST_DATA_DIR, [this](const std::string& l) { logs.push_back(l); }};
};

TEST_F(FontsTest, NamesMapToTheirFilesThroughTheTable) {
    EXPECT_EQ(fonts.fileFor("Plain"), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_EQ(fonts.fileFor("Bold"), "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    EXPECT_TRUE(logs.empty());
}

TEST_F(FontsTest, UnknownOrMissingFontFallsBackAndIsLoggedOncePerName) {
    EXPECT_EQ(fonts.fileFor("Nope"), kDefaultFontFile);
    EXPECT_EQ(fonts.fileFor("Nope"), kDefaultFontFile);
    EXPECT_EQ(fonts.fileFor("Gone"), kDefaultFontFile);
    fonts.measure("Gone", 14, "abc", 0);
    // Four calls with two bad names give two lines, so the log is kept per name and not per call.
    // "Nope" has no entry in the table, while "Gone" has one whose file does not exist.
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0], std::string("fonts: \"Nope\" is not in the font table, using ") + kDefaultFontFile);
    EXPECT_NE(logs[1].find("/nonexistent/font.ttf"), std::string::npos);
    // The fallback is also what gets measured, with the same width as "Plain".
    EXPECT_DOUBLE_EQ(fonts.measure("Gone", 14, "abc", 0).width, fonts.measure("Plain", 14, "abc", 0).width);
}

TEST_F(FontsTest, MeasureFollowsTextSizeAndWrapping) {
    const TextSize one = fonts.measure("Plain", 14, "Hello", 0);
    const TextSize two = fonts.measure("Plain", 14, "Hello Hello", 0);
    const TextSize big = fonts.measure("Plain", 28, "Hello", 0);
    const TextSize lines = fonts.measure("Plain", 14, "Hello\nHello", 0);
    // Two words are already wider than 60 units, so each of the four goes on its own line.
    const TextSize wrapped = fonts.measure("Plain", 14, "Hello Hello Hello Hello", 60);
    EXPECT_GT(one.width, 20);
    // More than twice as wide, because the space between the words counts too.
    EXPECT_GT(two.width, 2 * one.width);
    EXPECT_NEAR(big.width, 2 * one.width, 2);
    EXPECT_NEAR(lines.height, 2 * one.height, 0.01);
    EXPECT_DOUBLE_EQ(lines.width, one.width);
    EXPECT_NEAR(wrapped.height, 4 * one.height, 0.01);  // one word a line
    // Wrapped text reports the wrap width, not the width of its longest line.
    EXPECT_DOUBLE_EQ(wrapped.width, 60);
    EXPECT_EQ(fonts.measure("Plain", 14, "", 0).width, 0);
}

TEST(FontsWithoutTable, EveryTextUsesTheDefaultAndSaysSo) {
    // An empty folder holds no font table, so every name takes the fallback and text can still be
    // measured.
    TempDir temp;
    std::vector<std::string> logs;
    Fonts fonts(temp.path(), [&](const std::string& l) { logs.push_back(l); });
    EXPECT_EQ(fonts.fileFor("HelveticaNeue-Bold"), kDefaultFontFile);
    EXPECT_GT(fonts.measure("HelveticaNeue-Bold", 14, "x", 0).width, 0);
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs[0].find("no table"), std::string::npos);
}

}  // namespace
}  // namespace veltis::engine::sdl
