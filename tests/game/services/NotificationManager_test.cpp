/*
 * Checks the reminders that are scheduled when the game is suspended and cancelled when it
 * resumes, against a headless notification list. The manager gets its texts and its clock through
 * callbacks that read the fixture, so a test moves time or switches language between two calls.
 */
#include "game/services/NotificationManager.h"

#include <gtest/gtest.h>

#include "engine/headless/HeadlessNotifications.h"

using namespace veltis;

namespace {

constexpr std::int64_t T0 = 1'700'000'000;
constexpr std::int64_t DAY = 86400;

class NotificationManagerTest : public ::testing::Test {
  protected:
    engine::HeadlessNotifications notifications;
    std::int64_t now = T0;
    std::string language = "en";
    game::NotificationManager manager{notifications,
                                      [this](const std::string& key) { return language + ":" + key; },
                                      [this] { return now; }};
};

TEST_F(NotificationManagerTest, SuspendSchedulesTwoRemindersAWeekAndTenDaysAhead) {
    manager.fireNotificationsIfNecessary();
    const auto scheduled = notifications.scheduled();
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[0].utcSeconds, T0 + 7 * DAY);
    EXPECT_EQ(scheduled[1].utcSeconds, T0 + 10 * DAY);
    for (const auto& n : scheduled) {
        EXPECT_EQ(n.alert, "en:notif-msg1");
        EXPECT_EQ(n.badge, 0);
        EXPECT_EQ(n.sound, "assets/sounds/success.mp3");
        EXPECT_EQ(n.custom, (nlohmann::json{{"msg", "reminder"}}));
    }
}

TEST_F(NotificationManagerTest, ResumeCancelsAndTheNextSuspendCountsFromItsOwnMoment) {
    manager.fireNotificationsIfNecessary();
    now = T0 + 3 * DAY;
    manager.cancelNotificationsFired();
    EXPECT_TRUE(notifications.scheduled().empty());

    language = "fr";
    manager.fireNotificationsIfNecessary();
    const auto scheduled = notifications.scheduled();
    ASSERT_EQ(scheduled.size(), 2u);
    // The second suspend happens three days in, so the reminders land at 3 + 7 = 10 and 3 + 10 =
    // 13 days after T0.
    EXPECT_EQ(scheduled[0].utcSeconds, T0 + 10 * DAY);
    EXPECT_EQ(scheduled[1].utcSeconds, T0 + 13 * DAY);
    EXPECT_EQ(scheduled[0].alert, "fr:notif-msg1");
    // The history still counts the two cancelled reminders along with the two new ones.
    EXPECT_EQ(notifications.history().size(), 4u);
}

TEST_F(NotificationManagerTest, SchedulingTwiceWithoutACancelKeepsBoth) {
    manager.fireNotificationsIfNecessary();
    manager.fireNotificationsIfNecessary();
    // Firing does not clear earlier reminders: two calls of two make four, and a single cancel
    // removes them together.
    EXPECT_EQ(notifications.scheduled().size(), 4u);
    manager.cancelNotificationsFired();
    EXPECT_TRUE(notifications.scheduled().empty());
}

}  // namespace
