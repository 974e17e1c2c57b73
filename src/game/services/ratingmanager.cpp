#include "game/services/ratingmanager.h"

#include <climits>
#include <cstdint>

namespace veltis::game {

ratingmanager::ratingmanager(const engine::Files& files, engine::Alerts& alerts, engine::Platform& platform,
                             std::function<std::string(const std::string&)> getText, std::string storeUrl)
    : store_(files),
      alerts_(alerts),
      platform_(platform),
      getText_(std::move(getText)),
      storeUrl_(std::move(storeUrl)) {}

RatingData ratingmanager::loadRatingData() const {
    RatingData data;
    const auto table = store_.loadTable(RATING_FILE);
    if (!table || !table->is_object()) {
        return data;
    }
    if (table->contains("visits") && (*table)["visits"].is_number_integer()) {
        // Read wide first: a count outside int's range, or below zero, counts as none.
        const auto& visits = (*table)["visits"];
        const bool inRange = visits.is_number_unsigned()
                                 ? visits.get<std::uint64_t>() <= INT_MAX
                                 : visits.get<std::int64_t>() >= 0 && visits.get<std::int64_t>() <= INT_MAX;
        data.visits = inRange ? static_cast<int>(visits.get<std::int64_t>()) : 0;
    }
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
    const bool isDue = (data.rated == "no" && data.visits == VISITS_BEFORE_RATED) ||
                       (data.rated == "yes" && data.visits == VISITS_AFTER_RATED);
    if (!isDue) {
        return;
    }
    data.visits = 0;
    save(data);
    showPrompt();
}

void ratingmanager::showPrompt() {
    std::weak_ptr<bool> alive = alive_;
    alerts_.show(getText_("rating-title"), getText_("rating-des"),
                 {getText_("rating-btn1"), getText_("rating-btn2")},
                 [this, alive](const engine::AlertAnswer& answer) {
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
