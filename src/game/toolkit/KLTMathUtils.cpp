/*
 * Both tests come down to one comparison against left, top, width and height; a centred square is
 * first turned into its top-left corner.
 */
#include "game/toolkit/KLTMathUtils.h"

namespace veltis::game::KLTMathUtils {

bool isRectContainsPoint(double pointX, double pointY, double centerX, double centerY, double side) {
    // Side 10 centred on (50, 50) becomes left 45 and top 45, so x = 55 is still inside.
    const double half = side / 2;
    return isRectangleContainsPoint(pointX, pointY, centerX - half, centerY - half, side, side);
}

bool isRectangleContainsPoint(double pointX, double pointY, double left, double top, double width,
                              double height) {
    return left <= pointX && pointX <= left + width && top <= pointY && pointY <= top + height;
}

}  // namespace veltis::game::KLTMathUtils
