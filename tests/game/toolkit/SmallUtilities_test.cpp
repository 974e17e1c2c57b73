/*
 * Covers the small stateless helpers: splitting durations, point tests, telling phones from
 * tablets, file lookup, off-board tile positions and font names. The first groups run from value
 * tables, with the limits on both sides of each rule written out as rows. Device checks take a
 * filled-in DeviceInfo, so no real device is involved. The file tests go through a headless
 * engine, because lookups are relative to its base directories.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "core/Grid.h"
#include "engine/headless/Headless.h"
#include "game/toolkit/FileUtils.h"
#include "game/toolkit/FontUtils.h"
#include "game/toolkit/KLTDateUtils.h"
#include "game/toolkit/KLTMathUtils.h"
#include "game/toolkit/PositionUtils.h"
#include "game/toolkit/device.h"

using namespace veltis;
using namespace veltis::game;

namespace {

struct DurationCase {
    double ms;
    KLTDateUtils::TimeValues expected;
};

// GoogleTest finds this overload through the argument's namespace and uses it to name the failing
// row; otherwise it would print the raw bytes of the struct. The other PrintTo functions here do
// the same.
void PrintTo(const DurationCase& c, std::ostream* os) {
    *os << c.ms << " ms";
}

class Durations : public testing::TestWithParam<DurationCase> {};

TEST_P(Durations, SplitIntoMinutesSecondsAndMilliseconds) {
    EXPECT_EQ(KLTDateUtils::getValuesFromMilliseconds(GetParam().ms), GetParam().expected);
}

// 125250 is 2 * 60000 + 5 * 1000 + 250, hence {2, 5, 250}. Minutes do not roll over into hours, so
// 3723000 gives 62 minutes and 3 seconds. A fraction of a millisecond is kept, and a negative
// duration gives zeros.
INSTANTIATE_TEST_SUITE_P(Table, Durations,
                         testing::Values(DurationCase{125250, {2, 5, 250}}, DurationCase{3723000, {62, 3, 0}},
                                         DurationCase{999, {0, 0, 999}}, DurationCase{0, {0, 0, 0}},
                                         DurationCase{1000, {0, 1, 0}}, DurationCase{59999, {0, 59, 999}},
                                         DurationCase{60000, {1, 0, 0}}, DurationCase{4000.5, {0, 4, 0.5}},
                                         DurationCase{-20, {0, 0, 0}}));

// Shared by both point tests below; the shape itself is fixed in each test body.
struct PointCase {
    double x, y;
    bool inside;
};

void PrintTo(const PointCase& c, std::ostream* os) {
    *os << "(" << c.x << ", " << c.y << ")";
}

class CentredSquare : public testing::TestWithParam<PointCase> {};

TEST_P(CentredSquare, EdgesIncluded) {
    EXPECT_EQ(KLTMathUtils::isRectContainsPoint(GetParam().x, GetParam().y, 100, 100, 60), GetParam().inside);
}

// A side of 60 around 100 reaches from 70 to 130 on both axes, and the limits count as inside: 70
// and 130 pass, while 69, 69.9 and 131 do not.
INSTANTIATE_TEST_SUITE_P(Side60At100, CentredSquare,
                         testing::Values(PointCase{70, 130, true}, PointCase{69, 100, false},
                                         PointCase{130, 70, true}, PointCase{131, 100, false},
                                         PointCase{100, 69.9, false}, PointCase{100, 100, true}));

class CornerRectangle : public testing::TestWithParam<PointCase> {};

TEST_P(CornerRectangle, EdgesIncluded) {
    EXPECT_EQ(KLTMathUtils::isRectangleContainsPoint(GetParam().x, GetParam().y, 0, 0, 320, 200),
              GetParam().inside);
}

// Here the shape starts at its corner, not its centre, so it spans 0 to 320 across and 0 to 200
// down. The far corner (320, 200) is still inside, and one step beyond any side is not.
INSTANTIATE_TEST_SUITE_P(Left0Top0, CornerRectangle,
                         testing::Values(PointCase{320, 200, true}, PointCase{321, 0, false},
                                         PointCase{0, 0, true}, PointCase{-1, 0, false},
                                         PointCase{0, 201, false}, PointCase{160, -0.5, false}));

struct DeviceCase {
    const char* name;
    int pixelWidth, pixelHeight;
    std::optional<double> dpi;
    bool isSimulator;
    bool isPhone;
};

void PrintTo(const DeviceCase& c, std::ostream* os) {
    *os << c.name;
}

class PhoneOrTablet : public testing::TestWithParam<DeviceCase> {};

// The size in inches is pixels divided by dpi, and both sides must be at most 5. The model is the
// same in each row, so only size, density and the simulator flag decide.
TEST_P(PhoneOrTablet, FiveInchesAtMostOnBothSides) {
    engine::DeviceInfo info;
    info.model = "Android";
    info.pixelWidth = GetParam().pixelWidth;
    info.pixelHeight = GetParam().pixelHeight;
    info.dpi = GetParam().dpi;
    info.isSimulator = GetParam().isSimulator;
    EXPECT_EQ(device::isAndroidPhone(info), GetParam().isPhone);
}

// 980 / 400 = 2.45 and 1744 / 400 = 4.36 make a phone; 1000 / 200 = 5 and 1600 / 200 = 8 make a
// tablet because of the long side. 1002 / 200 = 5.01 is just too wide. Without a usable density no
// size can be worked out and the answer is false, and a simulator is refused even with the phone's
// measurements.
INSTANTIATE_TEST_SUITE_P(Sizes, PhoneOrTablet,
                         testing::Values(DeviceCase{"Phone245x436", 980, 1744, 400, false, true},
                                         DeviceCase{"Tablet533x853", 1599, 2559, 300, false, false},
                                         DeviceCase{"Exactly5x8IsATablet", 1000, 1600, 200, false, false},
                                         DeviceCase{"Exactly3x5IsAPhone", 960, 1600, 320, false, true},
                                         DeviceCase{"Exactly5x5IsAPhone", 1000, 1000, 200, false, true},
                                         DeviceCase{"WideSideOver5", 1002, 600, 200, false, false},
                                         DeviceCase{"NoDensity", 640, 960, std::nullopt, false, false},
                                         DeviceCase{"ZeroDensity", 640, 960, 0, false, false},
                                         DeviceCase{"Simulator", 980, 1744, 400, true, false}),
                         [](const testing::TestParamInfo<DeviceCase>& info) {
                             // The name becomes part of the test name, so it must be unique in the
                             // table and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST(Device, IsIphone5WhenAnIphoneIsTallerThan960Pixels) {
    engine::DeviceInfo info;
    info.model = "iPhone";
    info.pixelHeight = 1136;
    EXPECT_TRUE(device::isIphone5(info));
    info.model = "iPhone5,2";
    EXPECT_TRUE(device::isIphone5(info));
    info.pixelHeight = 960;
    EXPECT_FALSE(device::isIphone5(info));
    // 960 itself is not enough; 961 is the first height that passes.
    info.pixelHeight = 961;
    EXPECT_TRUE(device::isIphone5(info));
    info.model = "iPad";
    EXPECT_FALSE(device::isIphone5(info));
    // The model has to begin with iPhone: "iPhone5,2" passes, but containing the word further on
    // does not count.
    info.model = "Desktop iPhone";
    EXPECT_FALSE(device::isIphone5(info));
}

TEST(FileUtils, TellsWhetherTheFileCanBeRead) {
    engine::Headless h;
    const auto& files = h.engine().files();
    EXPECT_FALSE(FileUtils::doesFileExist(files, "scoring", engine::BaseDir::Documents));
    // Saving the table is what creates the file. It is an assertion because the checks after it
    // mean nothing without the file.
    ASSERT_TRUE(h.engine().store().saveTable({{"a", 1}}, "scoring"));
    EXPECT_TRUE(FileUtils::doesFileExist(files, "scoring", engine::BaseDir::Documents));
    EXPECT_FALSE(FileUtils::doesFileExist(files, "scoring", engine::BaseDir::Caches));
    // A directory exists on disk but cannot be read as a file, so the answer must still be false.
    std::filesystem::create_directory(h.documentsDir() / "folder");
    EXPECT_FALSE(FileUtils::doesFileExist(files, "folder", engine::BaseDir::Documents));
    EXPECT_FALSE(FileUtils::doesFileExist(files, "../documents/scoring", engine::BaseDir::Documents));
}

TEST(FileUtils, ReadsResourcesByRelativePath) {
    engine::HeadlessOptions options;
    // The resource directory is part of the options, so it has to be set before the engine is
    // constructed.
    options.resourceDir = std::string(VELTIS_TEST_DATA_DIR) + "/texts";
    engine::Headless h(options);
    EXPECT_TRUE(
        FileUtils::doesFileExist(h.engine().files(), "assets/languages/en.json", engine::BaseDir::Resource));
    EXPECT_FALSE(
        FileUtils::doesFileExist(h.engine().files(), "assets/languages/de.json", engine::BaseDir::Resource));
}

TEST(PositionUtils, UsesTheContentArea) {
    Grid grid;
    grid._rows = 3;
    grid._columns = 3;
    grid._tileWidth = 40;
    grid._tileHeight = 40;
    grid._tilePaddingWidth = 4;
    grid._tilePaddingHeight = 4;
    grid.layoutAround(160, 240);
    const engine::ContentSize content{320, 480};
    // Off the board a tile slides just beyond the content area's edges.
    const auto below = PositionUtils::getScreenPositionMatchingGridPosition(4, 2, grid, content);
    EXPECT_DOUBLE_EQ(below.y, 480 + 40);
    const auto right = PositionUtils::getScreenPositionMatchingGridPosition(2, 4, grid, content);
    EXPECT_DOUBLE_EQ(right.x, 320 + 40);
    // Same grid and cell with a wider content area: x moves from 360 to 400, which shows that the
    // content width decides and not the grid.
    const auto wider = PositionUtils::getScreenPositionMatchingGridPosition(2, 4, grid, {360, 480});
    EXPECT_DOUBLE_EQ(wider.x, 360 + 40);
    // A cell on the board gets its ordinary place; (2, 2) is the middle of three by three and so
    // lies on the layout centre.
    const auto centre = PositionUtils::getScreenPositionMatchingGridPosition(2, 2, grid, content);
    EXPECT_DOUBLE_EQ(centre.x, 160);
    EXPECT_DOUBLE_EQ(centre.y, 240);
}

TEST(FontUtils, PlatformFontNames) {
    EXPECT_STREQ(FontUtils::gameFont, "HelveticaNeue-Light");
    EXPECT_STREQ(FontUtils::gameFontBold, "HelveticaNeue-Bold");
    EXPECT_STREQ(FontUtils::tutorialFont2, "Eraser");
}

}  // namespace
