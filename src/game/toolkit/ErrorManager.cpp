/*
 * Maps error codes to text keys and shows the result in a one-button alert. Title and button come
 * from the texts cached by init, so init must run before showErrorAlert, while the message is
 * looked up at each call.
 */
#include "game/toolkit/ErrorManager.h"

namespace veltis::game {

void ErrorManager::init() {
    BUTTON_OK = texts_.getText("err-button-ok");
    DEFAULT_TITLE = texts_.getText("error-title");
}

std::string ErrorManager::getErrorStringMatchingCode(int code) const {
    switch (code) {
        case ERROR_NO_INTERNET_CONNECTION:
            return texts_.getText("err-a2");
        case ERROR_DEVICE_NOT_SUPPORT:
            return texts_.getText("err-a3");
        case ERROR_GAME_SERVICE_NOT_RESPONSE:
            return texts_.getText("err-a5");
        default:
            return texts_.getText("err-a1");
    }
}

engine::AlertId ErrorManager::showErrorAlert(int code) {
    return alerts_.show(DEFAULT_TITLE, getErrorStringMatchingCode(code), {BUTTON_OK},
                        [](const engine::AlertAnswer&) {});
}

}  // namespace veltis::game
