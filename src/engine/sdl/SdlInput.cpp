/*
 * Translates SDL keyboard and controller events into the engine's key events and keeps plugged-in
 * controllers open. SDL sends button events only for opened controllers, so device events have to
 * reach handleDeviceEvent() before keyEventFor() can see any button. The translation functions
 * hold no state; SdlControllers owns the open handles and its share of SDL's controller subsystem.
 */
#include "engine/sdl/SdlInput.h"

#include <SDL.h>

#include <cctype>

namespace veltis::engine::sdl {

namespace {

// Buttons without a case give nothing, and keyEventFor() then drops the event. A new button needs
// a case here and in sdlButtonFor(), its reverse.
std::optional<ControllerButton> buttonFor(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return ControllerButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return ControllerButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return ControllerButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return ControllerButton::DpadRight;
        case SDL_CONTROLLER_BUTTON_A:
            return ControllerButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return ControllerButton::B;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return ControllerButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return ControllerButton::RightShoulder;
        default:
            return std::nullopt;
    }
}

std::string keyNameForKeycode(int keycode) {
    switch (keycode) {
        case SDLK_ESCAPE:
        // Android's back button arrives as this keycode.
        case SDLK_AC_BACK:
            return keys::BACK;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return keys::ENTER;
        default: {
            // Copied at once, because SDL may reuse the returned buffer on its next call. Unknown
            // keys have an empty name.
            std::string name = SDL_GetKeyName(keycode);
            for (char& c : name) {
                // SDL names letter keys in capitals: "A" becomes "a".
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            return name;
        }
    }
}

}  // namespace

// Press and release go through the same naming, so a key's Up event carries the same name as its
// Down.
std::optional<KeyEvent> keyEventFor(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key makes SDL send further key-down events; only the first one counts as a
            // press.
            if (event.key.repeat != 0) {
                return std::nullopt;
            }
            std::string name = keyNameForKeycode(event.key.keysym.sym);
            if (name.empty()) {
                return std::nullopt;
            }
            // KMOD_SHIFT covers both Shift keys, so either one sets the flag.
            return KeyEvent{std::move(name), event.type == SDL_KEYDOWN ? KeyPhase::Down : KeyPhase::Up,
                            (event.key.keysym.mod & KMOD_SHIFT) != 0};
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto button = buttonFor(event.cbutton.button);
            if (!button) {
                return std::nullopt;
            }
            return keyForControllerButton(
                *button, event.type == SDL_CONTROLLERBUTTONDOWN ? KeyPhase::Down : KeyPhase::Up);
        }
        default:
            return std::nullopt;
    }
}

// Without a default case, compilers can warn when a new ControllerButton is left out; the return
// after the switch covers values outside the enum.
int sdlButtonFor(ControllerButton button) {
    switch (button) {
        case ControllerButton::DpadUp:
            return SDL_CONTROLLER_BUTTON_DPAD_UP;
        case ControllerButton::DpadDown:
            return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        case ControllerButton::DpadLeft:
            return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        case ControllerButton::DpadRight:
            return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
        case ControllerButton::A:
            return SDL_CONTROLLER_BUTTON_A;
        case ControllerButton::B:
            return SDL_CONTROLLER_BUTTON_B;
        case ControllerButton::LeftShoulder:
            return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
        case ControllerButton::RightShoulder:
            return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    }
    return SDL_CONTROLLER_BUTTON_INVALID;
}

// SDL counts the starts of a subsystem, so this one can overlap with others in the program. A
// failure is only remembered, so that the destructor does not give back a start that never
// happened.
SdlControllers::SdlControllers() : isStarted_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}

// Controllers are closed before the subsystem they belong to is shut down.
SdlControllers::~SdlControllers() {
    for (const auto& [id, controller] : open_) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
    }
    if (isStarted_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

// The two events use "which" differently: on arrival it is a device index, which shifts as devices
// come and go, and on removal it is the instance id. That is why the map is keyed by instance id.
void SdlControllers::handleDeviceEvent(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        if (SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which)) {
            // Asks the opened controller for its lasting id, since the index in the event would
            // not match the later removal.
            const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            if (open_.contains(id)) {
                SDL_GameControllerClose(c);  // SDL counts opens; one is kept
            } else {
                open_[id] = c;
            }
        }
        return;
    }
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        // An id not in the map, such as a controller that failed to open, is passed over.
        if (const auto it = open_.find(event.cdevice.which); it != open_.end()) {
            SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
            open_.erase(it);
        }
    }
}

}  // namespace veltis::engine::sdl
