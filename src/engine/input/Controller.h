#pragma once
// A game controller's buttons as keys, the same for every backend: the d-pad is the arrow
// keys, A is Enter, B is the back key, the shoulder buttons keep their own names.

#include "engine/input/InputEvents.h"

namespace veltis::engine {

enum class ControllerButton { DpadUp, DpadDown, DpadLeft, DpadRight, A, B, LeftShoulder, RightShoulder };

KeyEvent keyForControllerButton(ControllerButton button, KeyPhase phase);

}  // namespace veltis::engine
