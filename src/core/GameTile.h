#pragma once
// The record of one tile of the level in play. The play scene's tile square carries one; the
// connection analysis and the completion test read only this record, never the screen.

#include "core/DirectionUtils.h"

namespace veltis {

struct GameTile {
    static constexpr int K_IDLE = 1;
    static constexpr int K_MOVING = 2;  // kept for completeness: nothing sets or tests it
    static constexpr int K_FALLING = 3;

    // Off the board during a move these are 0 or one past the last row/column.
    int tileColumn = 1;
    int tileRow = 1;
    int colorIndex = 0;
    int tileStatus = K_IDLE;
    // The screen edge from which the tile comes back after leaving the board.
    int tileAppearanceSide = DirectionUtils::UP;

    // What the completion test reads of the tile's gem. The play scene owns the gem itself and
    // keeps these two in step with it: a gem exists, and its pulse (runningTransition) is running.
    bool hasGem = false;
    bool isGemPulsing = false;

    static GameTile create(int colorIndex);

    // Change of the row or column index for one step: -1 for UP and LEFT, +1 for anything else
    // (CENTER included).
    static int stepValueForDirection(int direction);

    bool standsOn(int row, int column) const { return tileRow == row && tileColumn == column; }
};

}  // namespace veltis
