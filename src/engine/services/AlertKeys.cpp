#include "engine/services/AlertKeys.h"

namespace veltis::engine {

bool AlertKeys::handle(const std::string& keyName, KeyPhase phase, bool isShowing,
                       const std::function<void(int index)>& answer) {
    if (phase == KeyPhase::Up) {
        return taken_.release(keyName).has_value() || isShowing;
    }
    if (!isShowing) {
        return false;
    }
    taken_.press(keyName, 1);
    if (keyName == "enter") {
        answer(1);
    } else if (keyName == "back") {
        answer(0);
    }
    return true;
}

}  // namespace veltis::engine
