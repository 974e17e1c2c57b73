/*
 * Routes key presses to the alert on screen and remembers which ones it took, so that their
 * releases can be recognised after it has closed.
 */
#include "engine/services/AlertKeys.h"

namespace veltis::engine {

int AlertKeys::startOf(OnScreen alert) {
    return alert.firstFocus >= 1 && alert.firstFocus <= alert.buttonCount ? alert.firstFocus : 1;
}

bool AlertKeys::handle(const std::string& keyName, KeyPhase phase, bool isShift, OnScreen alert,
                       const std::function<void(int index)>& answer) {
    const bool isShowing = alert.id != 0;
    if (phase == KeyPhase::Up) {
        return taken_.release(keyName).has_value() || isShowing;
    }
    if (!isShowing) {
        return false;
    }
    if (alert.id != alertId_) {
        alertId_ = alert.id;
        focused_ = startOf(alert);
    }
    // Recorded before answer() runs, as the answer may close the alert while the key is still
    // down.
    taken_.press(keyName, 1);
    const int count = alert.buttonCount > 0 ? alert.buttonCount : 1;
    const bool isBackward = keyName == keys::LEFT || keyName == keys::UP || (keyName == keys::TAB && isShift);
    const bool isForward =
        keyName == keys::RIGHT || keyName == keys::DOWN || (keyName == keys::TAB && !isShift);
    if (isBackward || isForward) {
        // Wraps in 1..count: with 3 buttons, back from 1 gives (0 + 2) % 3 + 1 = 3, and forward
        // from 3 gives 1.
        focused_ = (focused_ - 1 + (isForward ? 1 : count - 1)) % count + 1;
    } else if (keyName == keys::ENTER || keyName == keys::SPACE) {
        answer(focused_ <= count ? focused_ : 1);
    } else if (keyName == keys::BACK) {
        answer(0);
    }
    return true;
}

}  // namespace veltis::engine
