#pragma once
// The keys of an alert on screen, the same in the window and in tests: Enter picks the
// first button, the back key cancels, and every other key is swallowed while an alert
// shows. The release of a press the alert took is swallowed as well, also once the alert
// has closed, so it never reaches the screen beneath as a new press.

#include <functional>
#include <string>

#include "engine/input/InputEvents.h"
#include "engine/input/KeyPresses.h"

namespace veltis::engine {

class AlertKeys {
  public:
    // isShowing: an alert is on screen; answer(index) answers it (1: the first button,
    // 0: cancel). Returns whether the key was taken (kept from the game).
    bool handle(const std::string& keyName, KeyPhase phase, bool isShowing,
                const std::function<void(int index)>& answer);

  private:
    KeyPresses taken_;
};

}  // namespace veltis::engine
