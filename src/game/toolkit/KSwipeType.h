#pragma once
// The four swipe directions; the numbers are what the swipe delegates receive.

namespace veltis::game {

enum class KSwipeType { swipeDown = 0, swipeUp = 1, swipeLeft = 2, swipeRight = 3 };

}  // namespace veltis::game
