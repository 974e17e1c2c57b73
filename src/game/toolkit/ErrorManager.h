#pragma once
// Turns an error code into the texts of an alert. Its cached texts follow the language, so
// init runs again after every TextHelper::init.

#include <string>

#include "engine/services/Alerts.h"
#include "game/toolkit/TextHelper.h"

namespace veltis::game {

class ErrorManager {
  public:
    static constexpr int ERROR_UNKNOWN = 1;
    static constexpr int ERROR_NO_INTERNET_CONNECTION = 2;
    static constexpr int ERROR_DEVICE_NOT_SUPPORT = 3;
    static constexpr int ERROR_GAME_SERVICE_NOT_RESPONSE = 5;

    ErrorManager(const TextHelper& texts, engine::Alerts& alerts) : texts_(texts), alerts_(alerts) {}

    void init();
    // Codes outside the table give the message of ERROR_UNKNOWN.
    std::string getErrorStringMatchingCode(int code) const;
    // An alert titled DEFAULT_TITLE with the code's message and one BUTTON_OK; dismissing it
    // does nothing.
    engine::AlertId showErrorAlert(int code);

    std::string BUTTON_OK;
    std::string DEFAULT_TITLE;

  private:
    const TextHelper& texts_;
    engine::Alerts& alerts_;
};

}  // namespace veltis::game
