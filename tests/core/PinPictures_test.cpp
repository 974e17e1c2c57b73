/*
 * Checks the boxes that pin pictures cover on the screen and the faults reported from them, namely
 * two pictures overlapping or one cut by the screen's edge. The first test fixes the geometry with
 * exact numbers. The two parameterized tests then place pins close to each limit and compare the
 * reported messages, which number the pins from 1 in the order given.
 */
#include "core/PinPictures.h"

#include <gtest/gtest.h>

#include "core/DirectionUtils.h"
#include "core/GamePin.h"

namespace veltis {
namespace {

using namespace DirectionUtils;
using PinPictures::Place;

TEST(PinPictures, BoxesStandWhereThePlaySceneDrawsThePins) {
    // 5 × 5 of 40-unit tiles round (160, 240): cell (1, 1) at (78, 158).
    const auto boxes =
        PinPictures::boxesOf(5, 5, {{1, 1, UP, "small", true}, {1, 1, CENTER, "medium", false}}, 320, 480);
    ASSERT_EQ(boxes.size(), 2u);
    // A side pin sits half a tile times 1.3, plus a sixth of its 16-unit picture, from the cell's
    // centre: 26 + 2.67 = 28.67, so y is 129.33 here. Smaller y is higher up.
    const double up = 158 - (40 * 0.5 * 1.3 + 16.0 / 6);
    EXPECT_NEAR(boxes[0].left, 70, 1e-9);
    EXPECT_NEAR(boxes[0].right, 86, 1e-9);
    EXPECT_NEAR(boxes[0].top, up - 8, 1e-9);
    EXPECT_NEAR(boxes[1].left, 78 - 16, 1e-9) << "a medium picture is 32 units";
    EXPECT_NEAR(boxes[1].bottom, 158 + 16, 1e-9);
    EXPECT_EQ(PinPictures::boardTileSize(7, 7), 40);
    // The larger dimension decides: 8 rows bring the tiles down to 30 even with only 3 columns.
    EXPECT_EQ(PinPictures::boardTileSize(8, 3), 30);
}

struct PairCase {
    const char* name;
    int rows, columns;
    Place a, b;
    bool overlaps;
};

class PinPair : public ::testing::TestWithParam<PairCase> {};

TEST_P(PinPair, OverlapsOnlyWhereThePicturesMeet) {
    const PairCase& c = GetParam();
    const auto faults = PinPictures::faultsOf(c.rows, c.columns, {c.a, c.b});
    if (c.overlaps) {
        // Exactly one fault also means that neither pin is reported as cut by the edge.
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0], "the pictures of pins 1 and 2 overlap");
    } else {
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(faults.empty()) << faults.front();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PinPair,
    ::testing::Values(
        // A side pin reaches into the next cell, over a CENTER pin there (hard-050's case).
        PairCase{"SidePinOverCenterPinSmallTiles",
                 10,
                 10,
                 {4, 4, DOWN, "small", true},
                 {5, 4, CENTER, "small", false},
                 true},
        PairCase{"SidePinOverCenterPinLargeTiles",
                 5,
                 5,
                 {2, 2, RIGHT, "small", true},
                 {2, 3, CENTER, "small", false},
                 true},
        PairCase{"FacingPinsOnSmallTiles",
                 10,
                 10,
                 {2, 2, RIGHT, "small", true},
                 {2, 3, LEFT, "small", true},
                 true},
        // On 40-unit tiles they cross each other's cell and end just clear.
        PairCase{
            "FacingPinsOnLargeTiles", 5, 5, {2, 2, RIGHT, "small", true}, {2, 3, LEFT, "small", true}, false},
        PairCase{
            "PinsMeetingInACorner", 8, 8, {3, 3, RIGHT, "small", true}, {2, 4, DOWN, "small", true}, true},
        PairCase{"TwoSidesOfOneTile", 10, 10, {3, 3, UP, "small", true}, {3, 3, RIGHT, "small", true}, false},
        PairCase{"OneCellBetween", 8, 8, {3, 1, RIGHT, "small", true}, {3, 3, LEFT, "small", true}, false},
        PairCase{"SidePinBesideTheNextCellsSidePin",
                 5,
                 5,
                 {2, 2, RIGHT, "small", true},
                 {2, 3, UP, "small", true},
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

struct EdgeCase {
    const char* name;
    int rows, columns;
    Place pin;
    bool isCut;
};

class PinAtTheEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(PinAtTheEdge, IsCutOnlyWhenItLeavesTheNarrowestScreen) {
    const EdgeCase& c = GetParam();
    // A companion pin in a corner cell, away from the side pins under test. It makes the tested
    // pin number 2 in the message and must not cause a fault itself.
    const Place far{1, 1, CENTER, "small", true};
    const auto faults = PinPictures::faultsOf(c.rows, c.columns, {far, c.pin});
    // When no cut is expected the list must be empty, so an overlap would fail the case too.
    EXPECT_EQ(!faults.empty(), c.isCut);
    if (c.isCut) {
        EXPECT_EQ(faults.back(), "the picture of pin 2 is cut by the screen's edge");
    }
}

// The limit is in the width: side pins at either end of ten columns are cut and on nine columns
// they fit, while pins above and below ten rows still fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, PinAtTheEdge,
    ::testing::Values(EdgeCase{"LeftOfColumnOneOnTenColumns", 10, 10, {5, 1, LEFT, "small", true}, true},
                      EdgeCase{"RightOfColumnTenOnTenColumns", 10, 10, {5, 10, RIGHT, "small", true}, true},
                      EdgeCase{"LeftOfColumnOneOnNineColumns", 9, 9, {5, 1, LEFT, "small", true}, false},
                      EdgeCase{"AboveRowOneOnTenRows", 10, 10, {1, 5, UP, "small", true}, false},
                      EdgeCase{"BelowRowTenOnTenRows", 10, 10, {10, 5, DOWN, "small", true}, false},
                      EdgeCase{"CenterOfACornerCell", 10, 10, {10, 10, CENTER, "small", false}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veltis
