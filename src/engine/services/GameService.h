#pragma once
// The game service: sign-in, a leaderboard, achievements and the service's own views.
// Every answer arrives later, on the engine thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace veltis::engine {

struct AchievementDescription {
    std::string identifier;
    std::string title;
    std::string description;
};

struct PlayerAchievement {
    std::string identifier;
    std::string title;
    bool isCompleted = false;
};

enum class LeaderboardScope { Today, Week, AllTime };

class GameService {
  public:
    virtual ~GameService() = default;

    virtual void init(std::function<void(bool isError)> done) = 0;
    // userInitiated false: silent, never shows a sign-in view.
    virtual void login(bool userInitiated, std::function<void(bool isError)> done) = 0;
    virtual bool isLoggedIn() const = 0;
    virtual void submitScore(const std::string& leaderboard, std::int64_t value,
                             std::function<void(bool isError)> done) = 0;
    // Answers with the unlocked achievement's identifier, or nothing on failure.
    virtual void unlockAchievement(const std::string& identifier,
                                   std::function<void(std::optional<std::string> identifier)> done) = 0;
    // Answers with the list in the service's order, or nothing on failure.
    virtual void loadAchievementDescriptions(
        std::function<void(std::optional<std::vector<AchievementDescription>>)> done) = 0;
    virtual void loadAchievements(
        std::function<void(std::optional<std::vector<PlayerAchievement>>)> done) = 0;
    virtual void showLeaderboards(LeaderboardScope scope) = 0;
    virtual void showAchievements() = 0;

    // A service kept on the device (the desktop's and the browser's stand-in) needs no network:
    // what the player earns offline is still unlocked there at once.
    virtual bool isOnDevice() const { return false; }
    // Where the service's own popups (the banner of an unlock) stand: the centre height, in
    // content units, that a screen keeps clear of its texts; nothing: the service's own place,
    // at the top. A popup on screen moves there.
    virtual void placePopups(std::optional<double> centreY) { (void)centreY; }
};

}  // namespace veltis::engine
