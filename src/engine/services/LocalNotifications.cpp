/*
 * Keeps scheduled reminders in a map by id and mirrors them in a JSON store. Construction reads
 * the store back and drops what fell due in the meantime; after that, calls that change the map or
 * the badge save at once. deliverDue() has to be called regularly, as nothing here runs by itself:
 * it compares the clock with the map and pushes the due reminders into the event queue.
 */
#include "engine/services/LocalNotifications.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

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
    auto loaded = store_.load(STORE_FILE);
    // A table without a "scheduled" list is treated as unreadable, which also lets the loop below
    // index that member without checking again.
    if (loaded.status == JsonStore::Status::Read &&
        (!loaded.table.is_object() || !loaded.table.contains("scheduled") ||
         !loaded.table["scheduled"].is_array())) {
        loaded = {JsonStore::Status::Unreadable, nullptr, "it is not an object with a \"scheduled\" list"};
    }
    if (loaded.status == JsonStore::Status::Unreadable) {
        setAside(loaded.fault);
    }
    if (loaded.status != JsonStore::Status::Read) {
        return;
    }
    const json* table = &loaded.table;
    // A negative number is raised to 0 before the cast, since -1 would become the largest unsigned
    // value and the next id would wrap round to 0.
    lastId_ = static_cast<std::uint64_t>(std::max<std::int64_t>(0, intMember(*table, "lastId", 0)));
    badge_ = static_cast<int>(intMember(*table, "badge", 0));
    const std::int64_t now = now_();
    bool isChanged = false;
    bool isDamaged = false;
    for (const auto& entry : (*table)["scheduled"]) {
        // The JSON parser stores whole numbers from 0 up as unsigned, so an id of -1 or 1.5 fails
        // here. Only this entry is skipped; the rest are still read.
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_number_unsigned() ||
            !entry.contains("utcSeconds") || !entry["utcSeconds"].is_number_integer()) {
            isDamaged = true;
            continue;
        }
        LocalNotification n;
        n.utcSeconds = entry["utcSeconds"].get<std::int64_t>();
        n.alert = textMember(entry, "alert");
        n.badge = static_cast<int>(intMember(entry, "badge", 0));
        n.sound = textMember(entry, "sound");
        n.custom = entry.contains("custom") ? entry["custom"] : json::object();
        const auto id = entry["id"].get<std::uint64_t>();
        // Guards against a stored lastId that is missing or too low: with lastId 3 and a reminder
        // 7, the next one scheduled gets 8 and does not replace an existing entry. Overdue entries
        // count as well, as this comes before they are dropped.
        lastId_ = std::max(lastId_, id);
        if (n.utcSeconds <= now) {
            badge_ = n.badge;  // shown by the system while the game was away
            isChanged = true;
            continue;
        }
        scheduled_[id] = std::move(n);
    }
    // Has to come before save(), which writes to the same store and would replace the damaged
    // content.
    if (isDamaged) {
        // The reminders that could be read are kept; the file as it was stays beside them.
        setAside("it holds a reminder without a whole-number id and time");
    }
    if (isChanged || isDamaged) {
        save();
    }
}

void LocalNotifications::setAside(const std::string& fault) const {
    const auto aside = store_.setAside(STORE_FILE);
    std::fprintf(stderr, "%s\n", JsonStore::setAsideNote(STORE_FILE, fault, aside).c_str());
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
    // Incremented before use, so a fresh store hands out 1 first. As lastId_ is saved too, the id
    // of a cancelled reminder is not given out again after a restart.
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
    // The badge and lastId_ stay as they are.
    scheduled_.clear();
    save();
}

void LocalNotifications::setBadge(int number) {
    badge_ = number;
    save();
}

void LocalNotifications::deliverDue(EventQueue& queue) {
    const std::int64_t now = now_();
    // The due entries are copied out first, because erasing from the map while looping over it
    // would invalidate the iterator in use.
    std::vector<std::pair<std::uint64_t, LocalNotification>> due;
    for (const auto& [id, n] : scheduled_) {
        if (n.utcSeconds <= now) {
            due.emplace_back(id, n);
        }
    }
    // This is the usual result of a poll, and returning here avoids writing the file each time.
    if (due.empty()) {
        return;
    }
    // The map runs by id, not by time. With id 2 due at 200 and ids 3 and 4 at 100, the order
    // becomes 3, 4, 2: ties stay in id order, and the badge ends up as that of id 2, the latest.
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
