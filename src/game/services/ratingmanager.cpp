/*
 * Keeps a small JSON state, a visit count and a yes/no answer, and decides from it when to show
 * the rating prompt. A visit loads the state, adds one and saves it; at a due count it also resets
 * the count and asks. No copy is kept in the object between calls, so the prompt's answer, which
 * may come much later, works on the stored state of that moment.
 */
#include "game/services/ratingmanager.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace veltis::game {

ratingmanager::ratingmanager(const engine::Files& files, engine::Alerts& alerts, engine::Platform& platform,
                             std::function<std::string(const std::string&)> getText, std::string storeUrl)
    : store_(files),
      alerts_(alerts),
      platform_(platform),
      getText_(std::move(getText)),
      storeUrl_(std::move(storeUrl)) {}

namespace {

// Why a decoded file cannot be the rating state, or nothing when it can.
std::optional<std::string> faultOf(const nlohmann::json& table) {
    if (!table.is_object()) {
        return "it is not an object";
    }
    if (!table.contains("visits") || !table["visits"].is_number_integer()) {
        return "it lacks a whole number for \"visits\"";
    }
    if (table.contains("rated") && !table["rated"].is_string()) {
        return "its \"rated\" is not a text";
    }
    return std::nullopt;
}

}  // namespace

std::optional<nlohmann::json> ratingmanager::readTable() const {
    auto loaded = store_.load(RATING_FILE);
    if (loaded.status == engine::JsonStore::Status::Read) {
        // A file that parses but has the wrong shape takes the same path as one that cannot be
        // read.
        if (const auto fault = faultOf(loaded.table)) {
            loaded = {engine::JsonStore::Status::Unreadable, nullptr, *fault};
        }
    }
    if (loaded.status == engine::JsonStore::Status::Unreadable) {
        // The next visit writes a fresh file: the player's copy goes aside first.
        const auto aside = store_.setAside(RATING_FILE);
        std::fprintf(stderr, "%s\n",
                     engine::JsonStore::setAsideNote(RATING_FILE, loaded.fault, aside).c_str());
    }
    if (loaded.status != engine::JsonStore::Status::Read) {
        return std::nullopt;
    }
    return std::move(loaded.table);
}

RatingData ratingmanager::loadRatingData() const {
    RatingData data;
    const auto table = readTable();
    if (!table) {
        return data;
    }
    // readTable has checked that "visits" is a whole number. Read wide first: a count outside
    // int's range, or below zero, counts as none.
    const auto& visits = (*table)["visits"];
    // Unsigned values are compared as unsigned, since one above the signed 64-bit range would not
    // survive the signed read. A stored 3000000000 or -1 both give 0 visits.
    const bool inRange = visits.is_number_unsigned()
                             ? visits.get<std::uint64_t>() <= INT_MAX
                             : visits.get<std::int64_t>() >= 0 && visits.get<std::int64_t>() <= INT_MAX;
    data.visits = inRange ? static_cast<int>(visits.get<std::int64_t>()) : 0;
    if (table->contains("rated") && (*table)["rated"] == "yes") {
        data.rated = "yes";
    }
    return data;
}

void ratingmanager::save(const RatingData& data) const {
    store_.saveTable({{"visits", data.visits}, {"rated", data.rated}}, RATING_FILE);
}

void ratingmanager::visitCounter() {
    RatingData data = loadRatingData();
    if (data.visits < INT_MAX) {
        ++data.visits;
    }
    save(data);
    // With "no", a stored 1 becomes 2 and is due; with "yes", the same 2 is just saved and the
    // prompt waits for 20.
    const bool isDue = (data.rated == "no" && data.visits == VISITS_BEFORE_RATED) ||
                       (data.rated == "yes" && data.visits == VISITS_AFTER_RATED);
    if (!isDue) {
        return;
    }
    // Saved before the prompt opens, so the count starts over even if the player never answers.
    data.visits = 0;
    save(data);
    showPrompt();
}

void ratingmanager::showPrompt() {
    std::weak_ptr<bool> alive = alive_;
    alerts_.show(getText_("rating-title"), getText_("rating-des"),
                 {getText_("rating-btn1"), getText_("rating-btn2")},
                 [this, alive](const engine::AlertAnswer& answer) {
                     // The expired check comes first because the members below are gone once it is
                     // true. An answer other than index 1 leaves "rated" as it was.
                     if (alive.expired() || answer.isCancelled || answer.index != 1) {
                         return;
                     }
                     platform_.openURL(storeUrl_);
                     // Read again: visits may have been counted while the prompt was open.
                     RatingData data = loadRatingData();
                     data.rated = "yes";
                     save(data);
                 });
}

}  // namespace veltis::game
