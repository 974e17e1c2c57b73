#pragma once
// Point-in-rectangle tests, edges included.

namespace veltis::game::KLTMathUtils {

// The square of the given side centred on (centerX, centerY).
bool isRectContainsPoint(double pointX, double pointY, double centerX, double centerY, double side);
bool isRectangleContainsPoint(double pointX, double pointY, double left, double top, double width,
                              double height);

}  // namespace veltis::game::KLTMathUtils
