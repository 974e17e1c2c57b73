#pragma once
// Whether the player is signed in to the game service. Only the home screen's sign-in
// answers change it; it starts false at every launch.

namespace veltis::game {

struct GameCenterManager {
    bool isLogged = false;
};

}  // namespace veltis::game
