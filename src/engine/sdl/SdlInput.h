#pragma once
// SDL's keyboard and game-controller events as the engine's keys, for every backend built on
// SDL: Escape and Android's back are "back", the Enter keys "enter", other keys SDL's
// lower-case name ("up", "tab", "space", "r"), with the Shift state; a controller's buttons
// as Controller.h maps them. Controllers are opened as they are plugged in.

#include <map>
#include <optional>
#include <string>

#include "engine/input/Controller.h"
#include "engine/input/InputEvents.h"

union SDL_Event;

namespace veltis::engine::sdl {

// The key an SDL event stands for; nothing for other events, key repeats and buttons the
// game does not use.
std::optional<KeyEvent> keyEventFor(const SDL_Event& event);
// SDL's button number for one of ours (for events made by tests and self-checks).
int sdlButtonFor(ControllerButton button);

class SdlControllers {
  public:
    // Starts SDL's controller support; without it, plugged controllers are ignored.
    SdlControllers();
    ~SdlControllers();
    SdlControllers(const SdlControllers&) = delete;
    SdlControllers& operator=(const SdlControllers&) = delete;

    // Opens or closes a controller on SDL's device events; other events are ignored.
    void handleDeviceEvent(const SDL_Event& event);

  private:
    bool isStarted_ = false;
    std::map<int, void*> open_;  // by joystick instance id
};

}  // namespace veltis::engine::sdl
