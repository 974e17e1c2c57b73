#pragma once
// The forty achievements: the rules run after a win, the unlock requests, the local list of
// what is known to be complete and the descriptions the win screen announces.
//
// Table position i goes with rule i: 1 the tutorial, 2..36 at least 10 x (i - 1) levels done,
// 37..40 the initial, beginner, medium and hard pack complete. The completed list grows only
// from the service's answers, so an unlock whose answer never came is asked for again.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/JsonStore.h"
#include "engine/services/GameService.h"
#include "game/services/GameCenterManager.h"

namespace veltis::game {

// The progress questions the rules ask (the completion statistics answer them).
struct AchievementProgress {
    std::function<bool()> haveFinishedTutorial;
    std::function<int()> getNumberOfLevelDone;
    std::function<bool()> haveFinishedInitialPack;
    std::function<bool()> haveFinishedBeginnerPack;
    std::function<bool()> haveFinishedMediumPack;
    std::function<bool()> haveFinishedHardPack;
};

class AchievementDispatcher {
  public:
    static constexpr const char* COMPLETED_FILE = "completedachievement";
    static constexpr const char* ALL_ACHIEVEMENTS_FILE = "allachievements";
    static constexpr int ACHIEVEMENT_COUNT = 40;

    // achievementIds: the forty identifiers in table order (a setting); another count stops
    // the game. isWorking is the connectivity flag, which a service kept on the device
    // (GameService::isOnDevice) does without.
    AchievementDispatcher(engine::GameService& service, const engine::Files& files,
                          const GameCenterManager& gameCenter, std::vector<std::string> achievementIds,
                          AchievementProgress progress, std::function<bool()> isWorking);
    ~AchievementDispatcher();
    AchievementDispatcher(const AchievementDispatcher&) = delete;
    AchievementDispatcher& operator=(const AchievementDispatcher&) = delete;

    // After a win: asks for every earned achievement not known to be complete.
    void dispatchAchievementIfNecessary();
    bool shouldDispatchLocalAchievement() const;
    void resetAchievementIndex() { unlockAchievementIndex.reset(); }
    // The stored descriptions, or nothing when there are none.
    std::optional<nlohmann::json> getAllAchievements() const;
    void loadAllAchievements();
    void loadAllCompletedAchievements();
    void dispatchAchievementWithKey(const std::string& identifier);

    // Whether the rule at a table position (1..40) holds.
    bool doesRuleHold(int position, int levelsDone) const;
    // The title of the description at a table position in allAchievements, if there is one.
    std::optional<std::string> titleAt(int position) const;
    const std::vector<std::string>& achievementIds() const { return ids_; }

    // Read by the win screen.
    std::optional<nlohmann::json> allAchievements;
    std::optional<int> unlockAchievementIndex;

  private:
    std::vector<std::string> completedList() const;
    // Online, or the service needs no network.
    bool isServiceReachable() const;

    engine::GameService& service_;
    const engine::Files& files_;
    engine::JsonStore store_;
    const GameCenterManager& gameCenter_;
    std::vector<std::string> ids_;
    AchievementProgress progress_;
    std::function<bool()> isWorking_;
    // Answers still on their way check it, so none reaches a gone dispatcher.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace veltis::game
