/*
 * Checks the path of a pin from loose properties to a place on the screen.
 * pinPropertiesFromTileGrid and PinProperties::ofPin gather optional values from a tile, a given
 * set or a stored pin; buildWithProperties then turns them into a GamePin, raising the colour
 * index to at least 1 and stopping with a FatalError when a required value is absent. From the
 * pin's type and state come the picture file and its size, and from its orientation comes the
 * offset from the tile centre.
 */
#include "core/GamePin.h"

#include <gtest/gtest.h>

#include <string>

#include "core/FatalError.h"

namespace veltis {
namespace {

// Every value here differs from what GamePin::create gives (colour 5, cell 0,0, UP, small), so a
// field that was not copied shows in the comparison. Tests that need a gap or another colour
// change their own copy.
PinProperties fullProperties() {
    PinProperties p;
    p.colorIndex = 9;
    p.gridRow = 2;
    p.gridCol = 3;
    p.orientation = DirectionUtils::LEFT;
    p.type = "medium";
    p.state = "on";
    return p;
}

TEST(GamePin, CreateGivesTheDefaults) {
    const GamePin pin = GamePin::create();
    EXPECT_EQ(pin.colorIndex, 5);
    EXPECT_EQ(pin.gridRow, 0);
    EXPECT_EQ(pin.gridCol, 0);
    EXPECT_EQ(pin.orientation, DirectionUtils::UP);
    EXPECT_DOUBLE_EQ(pin.tilePadding, 1.3);
    EXPECT_EQ(pin.pinSize, "small");
}

TEST(GamePin, BuildWithPropertiesCopiesCellColourOrientationAndType) {
    const GamePin pin = GamePin::buildWithProperties(fullProperties());
    EXPECT_EQ(pin.colorIndex, 9);
    EXPECT_EQ(pin.gridRow, 2);
    EXPECT_EQ(pin.gridCol, 3);
    EXPECT_EQ(pin.orientation, DirectionUtils::LEFT);
    EXPECT_EQ(pin.pinSize, "medium");
    EXPECT_DOUBLE_EQ(pin.tilePadding, 1.3);
}

TEST(GamePin, ColourIndexBelowOneBecomesOne) {
    // Only the lower end is corrected: 0 and -3 become 1, while 44 passes through unchanged.
    const struct {
        int given;
        int kept;
    } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {2, 2}, {44, 44}};
    for (const auto& c : cases) {
        PinProperties p = fullProperties();
        p.colorIndex = c.given;
        EXPECT_EQ(GamePin::buildWithProperties(p).colorIndex, c.kept) << c.given;
    }
}

TEST(GamePin, BuildWithPropertiesStopsOnAMissingField) {
    // Each row names the field to clear through a pointer to member, which works because all four
    // required fields share the type std::optional<int>. The type and state are not part of this
    // table.
    const struct {
        std::optional<int> PinProperties::*field;
        const char* message;
    } cases[] = {
        {&PinProperties::colorIndex, "Color Index should not be nil"},
        {&PinProperties::gridRow, "Grid Row should not be nil"},
        {&PinProperties::gridCol, "Grid col should not be nil"},
        {&PinProperties::orientation, "Orientation should not be nil"},
    };
    for (const auto& c : cases) {
        PinProperties p = fullProperties();
        // The dot binds tighter than the .* operator, so this reads c.field first and then applies
        // it to p.
        p.*c.field = std::nullopt;
        try {
            GamePin::buildWithProperties(p);
            // ADD_FAILURE records the fault and lets the loop go on, so one missing stop does not
            // hide the results for the other fields.
            ADD_FAILURE() << "no stop: " << c.message;
        } catch (const FatalError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// With all fields absent the message shows which check runs first; moving the colour check behind
// another one would change the text.
TEST(GamePin, ColourIsCheckedFirstWhenEverythingIsMissing) {
    try {
        GamePin::buildWithProperties(PinProperties{});
        FAIL();
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "Color Index should not be nil");
    }
}

TEST(GamePin, ImageFileAndSizeFollowTheType) {
    // The state and type go into the file name as they are, even when unknown or empty. The size
    // knows medium as 32 and large as 64, and anything else gets the 16 of a small pin.
    const struct {
        const char* state;
        const char* type;
        const char* file;
        double size;
    } cases[] = {
        {"off", "small", "assets/tiles/pins/pin-off-small.png", 16},
        {"on", "medium", "assets/tiles/pins/pin-on-medium.png", 32},
        {"off", "medium", "assets/tiles/pins/pin-off-medium.png", 32},
        {"on", "large", "assets/tiles/pins/pin-on-large.png", 64},
        {"on", "huge", "assets/tiles/pins/pin-on-huge.png", 16},
        {"off", "", "assets/tiles/pins/pin-off-.png", 16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pinImageFile(c.state, c.type), c.file);
        EXPECT_DOUBLE_EQ(pinImageSize(c.type), c.size) << c.type;
    }
}

// One orientation, tile side and pin type with the expected offset. Screen y grows downwards, so a
// pin above its tile has a negative dy.
struct PlacementCase {
    int orientation;
    double tileSide;
    const char* type;
    double dx;  // pin position minus tile centre
    double dy;
};

class PinPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(PinPlacement, StandsBesideTheTileOnItsSide) {
    const PlacementCase& c = GetParam();
    GamePin pin = GamePin::create();
    pin.orientation = c.orientation;
    const double side = pinImageSize(c.type);
    const ScreenPosition tile{100, 200};
    // Tile and pin are both square here, so this test cannot tell widths from heights;
    // PinPlacementAxes does that.
    const ScreenPosition at = getScreenPositionFromTile(pin, tile, c.tileSide, c.tileSide, side, side);
    EXPECT_NEAR(at.x - tile.x, c.dx, 1e-3);
    EXPECT_NEAR(at.y - tile.y, c.dy, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Distances, PinPlacement,
                         testing::Values(PlacementCase{DirectionUtils::UP, 40, "small", 0, -28.667},
                                         PlacementCase{DirectionUtils::UP, 40, "medium", 0, -31.333},
                                         PlacementCase{DirectionUtils::UP, 40, "large", 0, -36.667},
                                         PlacementCase{DirectionUtils::DOWN, 40, "small", 0, 28.667},
                                         PlacementCase{DirectionUtils::LEFT, 30, "small", -22.167, 0},
                                         PlacementCase{DirectionUtils::RIGHT, 30, "small", 22.167, 0},
                                         PlacementCase{DirectionUtils::RIGHT, 40, "large", 36.667, 0},
                                         PlacementCase{DirectionUtils::CENTER, 40, "large", 0, 0},
                                         PlacementCase{9, 40, "small", 0, 0}));

// Unequal widths and heights show which pair is used: LEFT gives -(13 + 2) = -15 from the widths
// 20 and 12, and DOWN gives 65 + 10 = 75 from the heights 100 and 60.
TEST(PinPlacementAxes, UsesWidthsForSidewaysAndHeightsForUpDown) {
    GamePin pin = GamePin::create();
    pin.orientation = DirectionUtils::LEFT;
    ScreenPosition at = getScreenPositionFromTile(pin, {0, 0}, 20, 100, 12, 60);
    EXPECT_DOUBLE_EQ(at.x, -(1.3 * 20 * 0.5 + 12.0 / 6));
    pin.orientation = DirectionUtils::DOWN;
    at = getScreenPositionFromTile(pin, {0, 0}, 20, 100, 12, 60);
    EXPECT_DOUBLE_EQ(at.y, 100 * 0.5 * 1.3 + 60.0 / 6);
}

TEST(PinPropertiesFromTileGrid, TileGivesTheCellAndThePropertiesTheirColour) {
    GameTile tile = GameTile::create(7);
    tile.tileRow = 4;
    tile.tileColumn = 6;
    PinProperties given;
    given.colorIndex = 9;
    given.gridRow = 1;  // the tile's cell wins
    given.gridCol = 1;
    given.orientation = DirectionUtils::DOWN;
    given.state = "on";  // no type: it stays absent
    const PinProperties p = pinPropertiesFromTileGrid(&tile, &given);
    EXPECT_EQ(p.colorIndex, 9);
    EXPECT_EQ(p.gridRow, 4);
    EXPECT_EQ(p.gridCol, 6);
    EXPECT_EQ(p.orientation, DirectionUtils::DOWN);
    EXPECT_EQ(p.state, "on");
    EXPECT_FALSE(p.type.has_value());

    // Without a given colour the tile's own colour 7 fills in, where 9 won before.
    given.colorIndex.reset();
    EXPECT_EQ(pinPropertiesFromTileGrid(&tile, &given).colorIndex, 7);
}

TEST(PinPropertiesFromTileGrid, WithoutPropertiesAnUnlitSmallRightPinOfTheTile) {
    GameTile tile = GameTile::create(7);
    tile.tileRow = 2;
    tile.tileColumn = 3;
    const PinProperties p = pinPropertiesFromTileGrid(&tile, nullptr);
    EXPECT_EQ(p.colorIndex, 7);
    EXPECT_EQ(p.gridRow, 2);
    EXPECT_EQ(p.gridCol, 3);
    EXPECT_EQ(p.orientation, DirectionUtils::RIGHT);
    EXPECT_EQ(p.type, "small");
    EXPECT_EQ(p.state, "off");
}

TEST(PinPropertiesFromTileGrid, WithoutTileTheCellComesFromTheProperties) {
    const PinProperties given = fullProperties();
    const PinProperties p = pinPropertiesFromTileGrid(nullptr, &given);
    EXPECT_EQ(p.colorIndex, 9);
    EXPECT_EQ(p.gridRow, 2);
    EXPECT_EQ(p.gridCol, 3);
    EXPECT_EQ(p.orientation, DirectionUtils::LEFT);
    EXPECT_EQ(p.type, "medium");
    EXPECT_EQ(p.state, "on");
}

TEST(PinProperties, OfAStoredPinWithoutSizeIsSmall) {
    GamePin stored = GamePin::create();
    stored.pinSize.reset();
    // ofPin passes the 0 on without a stop, and buildWithProperties below raises it to 1.
    stored.colorIndex = 0;
    const PinProperties p = PinProperties::ofPin(stored, "off");
    EXPECT_EQ(p.type, "small");
    EXPECT_EQ(p.state, "off");
    EXPECT_EQ(GamePin::buildWithProperties(p).colorIndex, 1);
}

}  // namespace
}  // namespace veltis
