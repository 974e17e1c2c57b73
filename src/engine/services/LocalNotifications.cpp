#include "engine/services/LocalNotifications.h"

#include <algorithm>
#include <chrono>

namespace veltis::engine {

using nlohmann::json;

namespace {

// Members of a store written by an older or a damaged run: a wrong type reads as the fallback.
std::int64_t intMember(const json& o, const char* key, std::int64_t fallback) {
    return o.contains(key) && o[key].is_number_integer() ? o[key].get<std::int64_t>() : fallback;
}

std::string textMember(const json& o, const char* key) {
    return o.contains(key) && o[key].is_string() ? o[key].get<std::string>() : std::string();
}

}  // namespace

LocalNotifications::LocalNotifications(Directories directories, std::function<std::int64_t()> nowUtcSeconds)
    : files_(std::move(directories)), store_(files_), now_(std::move(nowUtcSeconds)) {
    load();
}

std::int64_t LocalNotifications::systemUtcSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void LocalNotifications::load() {
    const auto table = store_.loadTable(STORE_FILE);
    if (!table || !table->is_object()) {
        return;
    }
    lastId_ = static_cast<std::uint64_t>(std::max<std::int64_t>(0, intMember(*table, "lastId", 0)));
    badge_ = static_cast<int>(intMember(*table, "badge", 0));
    const std::int64_t now = now_();
    bool isChanged = false;
    const json list = table->contains("scheduled") && (*table)["scheduled"].is_array() ? (*table)["scheduled"]
                                                                                       : json::array();
    for (const auto& entry : list) {
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_number_unsigned() ||
            !entry.contains("utcSeconds") || !entry["utcSeconds"].is_number_integer()) {
            isChanged = true;
            continue;
        }
        LocalNotification n;
        n.utcSeconds = entry["utcSeconds"].get<std::int64_t>();
        n.alert = textMember(entry, "alert");
        n.badge = static_cast<int>(intMember(entry, "badge", 0));
        n.sound = textMember(entry, "sound");
        n.custom = entry.contains("custom") ? entry["custom"] : json::object();
        const auto id = entry["id"].get<std::uint64_t>();
        lastId_ = std::max(lastId_, id);
        if (n.utcSeconds <= now) {
            badge_ = n.badge;  // shown by the system while the game was away
            isChanged = true;
            missed_.push_back(std::move(n));
            continue;
        }
        scheduled_[id] = std::move(n);
    }
    std::stable_sort(missed_.begin(), missed_.end(),
                     [](const auto& a, const auto& b) { return a.utcSeconds < b.utcSeconds; });
    if (isChanged) {
        save();
    }
}

void LocalNotifications::save() const {
    json list = json::array();
    for (const auto& [id, n] : scheduled_) {
        list.push_back({{"id", id},
                        {"utcSeconds", n.utcSeconds},
                        {"alert", n.alert},
                        {"badge", n.badge},
                        {"sound", n.sound},
                        {"custom", n.custom}});
    }
    store_.saveTable({{"lastId", lastId_}, {"badge", badge_}, {"scheduled", list}}, STORE_FILE);
}

std::uint64_t LocalNotifications::schedule(const LocalNotification& notification) {
    scheduled_[++lastId_] = notification;
    save();
    return lastId_;
}

void LocalNotifications::cancel(std::uint64_t id) {
    if (scheduled_.erase(id) != 0) {
        save();
    }
}

void LocalNotifications::cancelAll() {
    scheduled_.clear();
    save();
}

void LocalNotifications::setBadge(int number) {
    badge_ = number;
    save();
}

void LocalNotifications::deliverDue(EventQueue& queue) {
    const std::int64_t now = now_();
    std::vector<std::pair<std::uint64_t, LocalNotification>> due;
    for (const auto& [id, n] : scheduled_) {
        if (n.utcSeconds <= now) {
            due.emplace_back(id, n);
        }
    }
    if (due.empty()) {
        return;
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a.second.utcSeconds < b.second.utcSeconds; });
    for (const auto& [id, n] : due) {
        scheduled_.erase(id);
        badge_ = n.badge;
        queue.push(NotificationEvent{n.alert, n.custom});
    }
    save();
}

}  // namespace veltis::engine
