/*
 * Schedules the two reminders through the platform's notifications and cancels them. Text lookup
 * and clock are passed in as functions, so the wording follows the language at the moment of
 * scheduling.
 */
#include "game/services/NotificationManager.h"

#include <chrono>

namespace veltis::game {

NotificationManager::NotificationManager(engine::Notifications& notifications,
                                         std::function<std::string(const std::string&)> getText,
                                         std::function<std::int64_t()> nowSeconds)
    : notifications_(notifications), getText_(std::move(getText)), nowSeconds_(std::move(nowSeconds)) {}

std::int64_t NotificationManager::systemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void NotificationManager::fireNotificationsIfNecessary() {
    // Read once, so that both delays count from the same instant.
    const std::int64_t now = nowSeconds_();
    engine::LocalNotification reminder;
    reminder.alert = getText_(REMINDER_TEXT_KEY);
    reminder.badge = 0;
    reminder.sound = REMINDER_SOUND;
    reminder.custom = {{"msg", "reminder"}};
    for (std::int64_t delay : {FIRST_REMINDER_SECONDS, SECOND_REMINDER_SECONDS}) {
        // Only the time differs between the two: with now = 1000 they fall at 605800 and 865000.
        reminder.utcSeconds = now + delay;
        notifications_.schedule(reminder);
    }
}

void NotificationManager::cancelNotificationsFired() {
    // Clears everything scheduled through notifications_, not just these two reminders.
    notifications_.cancelAll();
}

}  // namespace veltis::game
