/*
 * Translates a controller button into the key event that keyboard handling already understands,
 * passing the phase through unchanged so that presses and releases stay paired.
 */
#include "engine/input/Controller.h"

namespace veltis::engine {

KeyEvent keyForControllerButton(ControllerButton button, KeyPhase phase) {
    // The starting value covers a button value outside the enum, so the event still gets a valid
    // name; each listed button sets its own below.
    const char* name = keys::BACK;
    switch (button) {
        case ControllerButton::DpadUp:
            name = keys::UP;
            break;
        case ControllerButton::DpadDown:
            name = keys::DOWN;
            break;
        case ControllerButton::DpadLeft:
            name = keys::LEFT;
            break;
        case ControllerButton::DpadRight:
            name = keys::RIGHT;
            break;
        case ControllerButton::A:
            name = keys::ENTER;
            break;
        case ControllerButton::B:
            name = keys::BACK;
            break;
        case ControllerButton::LeftShoulder:
            name = keys::LEFT_SHOULDER;
            break;
        case ControllerButton::RightShoulder:
            name = keys::RIGHT_SHOULDER;
            break;
    }
    return KeyEvent{name, phase};
}

}  // namespace veltis::engine
