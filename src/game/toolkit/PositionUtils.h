#pragma once
// Where a grid cell stands on the screen of this engine's content area.

#include "core/Grid.h"
#include "engine/display/ContentArea.h"

namespace veltis::game::PositionUtils {

ScreenPosition getScreenPositionMatchingGridPosition(int row, int column, const Grid& grid,
                                                     engine::ContentSize content);

}  // namespace veltis::game::PositionUtils
