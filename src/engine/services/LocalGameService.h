#pragma once
// The game service on the desktop, which has none: our own local stand-in. Sign-in succeeds
// (unless told to fail, to try the error path), unlocks are answered with the achievement's
// identifier (with a short banner of the service's own for a new one), descriptions come from
// a resource file in its order, submitted scores are kept (signed in or not) with their
// time so a week's leaderboard (the player's best of the week) can be shown, and the two views are drawn in
// the window and close on a tap or the back key. State lives in a file of its own in the documents directory.
// Like a real service, every answer comes later: deliver() runs them, from the backend's answer step, on the
// engine thread.
//
// The resource is a JSON array, one entry per achievement in table order:
//   {"title": text, "description": text}, where a text is a string or {"en": ..., "fr": ...};
//   an entry may carry its own "identifier", otherwise it takes the identifier at its position.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Timers.h"
#include "engine/anim/Transitions.h"
#include "engine/display/Group.h"
#include "engine/input/InputEvents.h"
#include "engine/input/ListenerList.h"
#include "engine/io/Directories.h"
#include "engine/io/Files.h"
#include "engine/io/JsonStore.h"
#include "engine/services/GameService.h"

namespace veltis::engine {

class Engine;

struct LocalGameServiceOptions {
    Directories directories;           // documents for the state, resource for the descriptions
    std::string achievementsResource;  // e.g. "assets/data/achievements.json"
    std::vector<std::string> achievementIds;
    std::string language = "en";
    bool isSignInFailing = false;
    std::function<std::int64_t()> nowUtcSeconds;  // empty: the system clock
    std::string font = "sans";                    // any name the backend can map to a face
};

struct LocalScore {
    std::string leaderboard;
    std::int64_t value = 0;
    std::int64_t utcSeconds = 0;
    bool operator==(const LocalScore&) const = default;
};

class LocalGameService : public GameService {
  public:
    static constexpr const char* STORE_FILE = "localgameservice";
    static constexpr std::int64_t WEEK_SECONDS = 7 * 24 * 60 * 60;
    static constexpr std::int64_t DAY_SECONDS = 24 * 60 * 60;
    // Older scores beyond this are dropped, except each leaderboard's best.
    static constexpr std::size_t MAX_SCORES = 500;
    static constexpr std::size_t VIEW_ROWS = 10;
    // How long the service's own banner for a new unlock stays; unlocks that come together
    // are shown one after the other.
    static constexpr double UNLOCK_BANNER_MS = 2500;
    static constexpr double UNLOCK_BANNER_HEIGHT = 36;
    // The banner's centre when no screen asked for another place.
    static constexpr double UNLOCK_BANNER_TOP_Y = 24;
    // How long a banner on screen takes to reach a new place.
    static constexpr double POPUP_MOVE_MS = 250;

    explicit LocalGameService(LocalGameServiceOptions options);
    ~LocalGameService() override;

    void init(std::function<void(bool isError)> done) override;
    void login(bool userInitiated, std::function<void(bool isError)> done) override;
    bool isLoggedIn() const override { return isLoggedIn_; }
    void submitScore(const std::string& leaderboard, std::int64_t value,
                     std::function<void(bool isError)> done) override;
    void unlockAchievement(const std::string& identifier,
                           std::function<void(std::optional<std::string>)> done) override;
    void loadAchievementDescriptions(
        std::function<void(std::optional<std::vector<AchievementDescription>>)> done) override;
    void loadAchievements(std::function<void(std::optional<std::vector<PlayerAchievement>>)> done) override;
    void showLeaderboards(LeaderboardScope scope) override;
    void showAchievements() override;
    bool isOnDevice() const override { return true; }
    void placePopups(std::optional<double> centreY) override;

    // The views are drawn with this engine, on its stage above every scene; its back key
    // closes them. Call detach() before the engine goes if this service is to outlive it
    // the other way round (the backend, built first, normally outlives the engine).
    void attach(Engine& engine);
    void detach();
    // Runs the answers queued before the call.
    // True when it ran an answer (the display may have changed).
    bool deliver();
    // Closes an open view on the back key: the backend offers keys here first, as a real
    // service's views sit above the game. True when the key was taken.
    bool handleKey(const KeyEvent& event);
    bool isViewOpen() const { return view_ != nullptr; }
    void closeView();

    // Why the descriptions could not be read, naming the file; empty when they could.
    const std::string& loadError() const { return loadError_; }
    const std::vector<AchievementDescription>& descriptions() const { return descriptions_; }
    bool isUnlocked(const std::string& identifier) const;
    // The scores of a scope (the last day, the last seven days, or all), highest first.
    std::vector<LocalScore> scoresIn(LeaderboardScope scope) const;
    // What the leaderboard view lists: one line per player, their best of the scope (the
    // earliest when tied). A device has one player, whose successive totals are no rivals.
    std::vector<LocalScore> boardIn(LeaderboardScope scope) const;

  private:
    void loadDescriptions();
    void loadState();
    void saveState() const;
    std::int64_t now() const;
    void later(std::function<void()> answer) { answers_.push_back(std::move(answer)); }
    GroupPtr openPanel(const std::string& title, double panelHeight);
    void showUnlockBanner(const std::string& identifier);
    // Takes the banner down and forgets the unlocks still waiting (the engine goes).
    void closeUnlockBanner();
    void removeUnlockBanner();
    void showNextUnlock();

    LocalGameServiceOptions options_;
    Files files_;
    JsonStore store_;
    std::vector<AchievementDescription> descriptions_;
    std::string loadError_;
    std::vector<std::pair<std::string, std::int64_t>> unlocked_;  // identifier, when
    std::vector<LocalScore> scores_;
    bool isLoggedIn_ = false;
    std::deque<std::function<void()>> answers_;
    Engine* engine_ = nullptr;
    ListenerId keyListener_ = 0;
    GroupPtr view_;
    GroupPtr unlockBanner_;
    TimerHandle unlockBannerTimer_;
    TransitionHandle unlockBannerMove_;
    std::deque<std::string> waitingUnlocks_;
    std::optional<double> popupCentreY_;
};

}  // namespace veltis::engine
