/*
 * Adapts the engine's content size to the shared grid layout function, which takes the width and
 * height as separate numbers.
 */
#include "game/toolkit/PositionUtils.h"

namespace veltis::game::PositionUtils {

ScreenPosition getScreenPositionMatchingGridPosition(int row, int column, const Grid& grid,
                                                     engine::ContentSize content) {
    return veltis::getScreenPositionMatchingGridPosition(row, column, grid, content.width, content.height);
}

}  // namespace veltis::game::PositionUtils
