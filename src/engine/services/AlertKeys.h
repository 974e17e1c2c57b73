#pragma once
// The keys of an alert on screen, the same in the window and in tests: the alert takes the
// focus ring, which starts on the button the alert names (its first unless told); Tab and the arrows move it
// between the buttons (Shift+Tab, Left and Up back), Enter or Space picks the button in the ring, the back
// key cancels, and every other key is swallowed while an alert shows. The release of a press the alert took
// is swallowed as well, also once the alert has closed, so it never reaches the screen beneath as a new
// press.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/input/InputEvents.h"
#include "engine/input/KeyPresses.h"

namespace veltis::engine {

class AlertKeys {
  public:
    // The alert on screen: its id (a new one puts the ring back on its starting button), how
    // many buttons it has and the one the ring starts on; none when no alert shows.
    struct OnScreen {
        std::uint64_t id = 0;
        int buttonCount = 0;
        int firstFocus = 1;
    };

    // answer(index) answers the alert on screen (its 1-based button, 0: cancel). Returns
    // whether the key was taken (kept from the game).
    bool handle(const std::string& keyName, KeyPhase phase, bool isShift, OnScreen alert,
                const std::function<void(int index)>& answer);
    // The 1-based button in the ring of that alert.
    int focusedButton(OnScreen alert) const { return alert.id == alertId_ ? focused_ : startOf(alert); }

  private:
    static int startOf(OnScreen alert);
    KeyPresses taken_;
    std::uint64_t alertId_ = 0;
    int focused_ = 1;
};

}  // namespace veltis::engine
