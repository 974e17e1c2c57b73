#pragma once
// The two reminders that bring a player back: scheduled when the game goes to the
// background, a week and ten days ahead, and cancelled whenever it comes back.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/services/Notifications.h"

namespace veltis::game {

class NotificationManager {
  public:
    static constexpr std::int64_t FIRST_REMINDER_SECONDS = 7 * 24 * 60 * 60;
    static constexpr std::int64_t SECOND_REMINDER_SECONDS = 10 * 24 * 60 * 60;
    static constexpr const char* REMINDER_TEXT_KEY = "notif-msg1";
    static constexpr const char* REMINDER_SOUND = "assets/sounds/success.mp3";

    // getText looks a key up in the current language; nowSeconds is UTC seconds since the epoch.
    NotificationManager(engine::Notifications& notifications,
                        std::function<std::string(const std::string&)> getText,
                        std::function<std::int64_t()> nowSeconds = systemSeconds);

    // On suspend, when reminders are wanted. Nothing is checked or cancelled first.
    void fireNotificationsIfNecessary();
    // On start and resume, and when the player turns reminders off.
    void cancelNotificationsFired();

    static std::int64_t systemSeconds();

  private:
    engine::Notifications& notifications_;
    std::function<std::string(const std::string&)> getText_;
    std::function<std::int64_t()> nowSeconds_;
};

}  // namespace veltis::game
