#pragma once
// Notifications kept in memory: what is still scheduled, what ever was, and the badge.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/services/Notifications.h"

namespace veltis::engine {

class HeadlessNotifications : public Notifications {
  public:
    std::uint64_t schedule(const LocalNotification& notification) override;
    void cancel(std::uint64_t id) override { scheduled_.erase(id); }
    void cancelAll() override {
        scheduled_.clear();
        ++cancelAllCount_;
    }
    void setBadge(int number) override { badge_ = number; }
    int badge() const override { return badge_; }

    // Still scheduled, in scheduling order.
    std::vector<LocalNotification> scheduled() const;
    // Every notification ever scheduled.
    const std::vector<LocalNotification>& history() const { return history_; }
    int cancelAllCount() const { return cancelAllCount_; }

  private:
    std::map<std::uint64_t, LocalNotification> scheduled_;
    std::vector<LocalNotification> history_;
    std::uint64_t lastId_ = 0;
    int badge_ = 0;
    int cancelAllCount_ = 0;
};

}  // namespace veltis::engine
