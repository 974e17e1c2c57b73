#pragma once
// A game service held in memory for tests. Sign-in succeeds unless the test says otherwise;
// descriptions and player achievements are what the test sets (nothing: the load fails).
// Answers arrive at the next frame's answer step.

#include <functional>
#include <vector>

#include "engine/services/GameService.h"

namespace veltis::engine {

struct ScoreRecord {
    std::string leaderboard;
    std::int64_t value = 0;
};

class HeadlessGameService : public GameService {
  public:
    bool isLoginOk = true;
    bool isOnline = true;         // false: every call answers with a failure
    bool isKeptOnDevice = false;  // answers isOnDevice()
    std::optional<std::vector<AchievementDescription>> descriptions;
    std::optional<std::vector<PlayerAchievement>> achievements;

    void init(std::function<void(bool)> done) override;
    void login(bool userInitiated, std::function<void(bool)> done) override;
    bool isLoggedIn() const override { return isLoggedIn_; }
    void submitScore(const std::string& leaderboard, std::int64_t value,
                     std::function<void(bool)> done) override;
    void unlockAchievement(const std::string& identifier,
                           std::function<void(std::optional<std::string>)> done) override;
    void loadAchievementDescriptions(
        std::function<void(std::optional<std::vector<AchievementDescription>>)> done) override;
    void loadAchievements(std::function<void(std::optional<std::vector<PlayerAchievement>>)> done) override;
    void showLeaderboards(LeaderboardScope scope) override { leaderboardViews_.push_back(scope); }
    void showAchievements() override { ++achievementViews_; }
    bool isOnDevice() const override { return isKeptOnDevice; }
    void placePopups(std::optional<double> centreY) override { popupCentreY_ = centreY; }

    const std::vector<bool>& logins() const { return logins_; }  // userInitiated of each
    const std::vector<ScoreRecord>& scores() const { return scores_; }
    const std::vector<std::string>& unlocked() const { return unlocked_; }
    const std::vector<LeaderboardScope>& leaderboardViews() const { return leaderboardViews_; }
    int achievementViews() const { return achievementViews_; }
    // The last place a screen asked for the popups.
    std::optional<double> popupCentreY() const { return popupCentreY_; }
    // True when it ran an answer (the display may have changed).
    bool deliver();

  private:
    std::vector<std::function<void()>> answers_;
    bool isLoggedIn_ = false;
    std::vector<bool> logins_;
    std::vector<ScoreRecord> scores_;
    std::vector<std::string> unlocked_;
    std::vector<LeaderboardScope> leaderboardViews_;
    int achievementViews_ = 0;
    std::optional<double> popupCentreY_;
};

}  // namespace veltis::engine
