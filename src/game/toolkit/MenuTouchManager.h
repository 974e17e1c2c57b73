#pragma once
// The swipe detector of the menu pages: the same rules with a 15-unit threshold, so that a
// slightly moved tap on a level cell is not taken for a page turn.

#include "game/toolkit/TouchManager.h"

namespace veltis::game {

class MenuTouchManager : public TouchManager {
  public:
    static constexpr double MENU_MIN_DISTANCE = 15;

    MenuTouchManager() : TouchManager(MENU_MIN_DISTANCE) {}
};

}  // namespace veltis::game
