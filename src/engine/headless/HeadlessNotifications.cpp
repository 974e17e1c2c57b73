/*
 * Files each notification under a rising id, and because the map iterates by id, scheduled() lists
 * the remaining ones in scheduling order.
 */
#include "engine/headless/HeadlessNotifications.h"

namespace veltis::engine {

std::uint64_t HeadlessNotifications::schedule(const LocalNotification& notification) {
    scheduled_[++lastId_] = notification;
    history_.push_back(notification);
    return lastId_;
}

std::vector<LocalNotification> HeadlessNotifications::scheduled() const {
    std::vector<LocalNotification> out;
    for (const auto& [id, n] : scheduled_) {
        out.push_back(n);
    }
    return out;
}

}  // namespace veltis::engine
