#pragma once
// Counts the home-screen visits and, at fixed counts, asks the player to rate the game:
// every second visit until the player has chosen to rate, then every twentieth.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/io/JsonStore.h"
#include "engine/services/Alerts.h"
#include "engine/services/Platform.h"

namespace veltis::game {

struct RatingData {
    int visits = 0;
    std::string rated = "no";  // "yes" once the player chose to rate
};

class ratingmanager {
  public:
    static constexpr const char* RATING_FILE = "ratingdata";
    static constexpr int VISITS_BEFORE_RATED = 2;
    static constexpr int VISITS_AFTER_RATED = 20;

    // storeUrl: the game's own store page (a setting).
    ratingmanager(const engine::Files& files, engine::Alerts& alerts, engine::Platform& platform,
                  std::function<std::string(const std::string&)> getText, std::string storeUrl);

    // Each time the home screen is entered.
    void visitCounter();
    // The stored state; a missing file counts as the default, and so does an unusable one,
    // which is set aside first so that the next save destroys nothing.
    RatingData loadRatingData() const;

  private:
    // The stored table only when it holds the rating state: an object with a whole number of visits.
    std::optional<nlohmann::json> readTable() const;
    void save(const RatingData& data) const;
    void showPrompt();

    engine::JsonStore store_;
    engine::Alerts& alerts_;
    engine::Platform& platform_;
    std::function<std::string(const std::string&)> getText_;
    std::string storeUrl_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace veltis::game
