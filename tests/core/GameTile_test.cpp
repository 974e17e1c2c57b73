/*
 * Pins down the values a new tile starts with, the numbers behind the status and direction
 * constants, and the step of -1 or 1 that goes with a direction.
 */
#include "core/GameTile.h"

#include <gtest/gtest.h>

namespace veltis {
namespace {

TEST(GameTile, CreateKeepsTheColourAndTheDefaults) {
    const GameTile tile = GameTile::create(17);
    EXPECT_EQ(tile.colorIndex, 17);
    EXPECT_EQ(tile.tileRow, 1);
    EXPECT_EQ(tile.tileColumn, 1);
    EXPECT_EQ(tile.tileStatus, GameTile::K_IDLE);
    EXPECT_EQ(tile.tileAppearanceSide, DirectionUtils::UP);
    EXPECT_FALSE(tile.hasGem);
    EXPECT_FALSE(tile.isGemPulsing);
}

// Stored pins carry their orientation as a plain number, so renumbering the directions would turn
// the pins of existing level data.
TEST(GameTile, StatusAndDirectionValues) {
    EXPECT_EQ(GameTile::K_IDLE, 1);
    EXPECT_EQ(GameTile::K_MOVING, 2);
    EXPECT_EQ(GameTile::K_FALLING, 3);
    EXPECT_EQ(DirectionUtils::DOWN, 1);
    EXPECT_EQ(DirectionUtils::UP, 2);
    EXPECT_EQ(DirectionUtils::LEFT, 3);
    EXPECT_EQ(DirectionUtils::RIGHT, 4);
    EXPECT_EQ(DirectionUtils::CENTER, 5);
}

TEST(GameTile, StepValueForDirection) {
    // Only UP and LEFT step back by one. CENTER and numbers that are no direction, such as 0 and
    // 7, step forward.
    const struct {
        int direction;
        int step;
    } cases[] = {{DirectionUtils::UP, -1},
                 {DirectionUtils::LEFT, -1},
                 {DirectionUtils::DOWN, 1},
                 {DirectionUtils::RIGHT, 1},
                 {DirectionUtils::CENTER, 1},
                 {0, 1},
                 {7, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(GameTile::stepValueForDirection(c.direction), c.step) << c.direction;
    }
}

}  // namespace
}  // namespace veltis
