/*
 * Answers game service calls in two steps. Each call decides its outcome at once from the flags
 * and data the test has set, and queues a closure holding that outcome; deliver later runs the
 * closures in call order. Changing a flag between the call and the delivery therefore does not
 * alter an answer already queued.
 */
#include "engine/headless/HeadlessGameService.h"

namespace veltis::engine {

void HeadlessGameService::init(std::function<void(bool)> done) {
    // The callback receives true for failure, here and in login and submitScore.
    const bool isError = !isOnline;
    answers_.push_back([done = std::move(done), isError] {
        if (done) {
            done(isError);
        }
    });
}

void HeadlessGameService::login(bool userInitiated, std::function<void(bool)> done) {
    logins_.push_back(userInitiated);
    const bool isOk = isOnline && isLoginOk;
    answers_.push_back([this, done = std::move(done), isOk] {
        // The signed-in state changes only on delivery, so a score submitted before then still
        // fails. A failed login does not sign out a player who is already in.
        isLoggedIn_ = isLoggedIn_ || isOk;
        if (done) {
            done(!isOk);
        }
    });
}

void HeadlessGameService::submitScore(const std::string& leaderboard, std::int64_t value,
                                      std::function<void(bool)> done) {
    const bool isOk = isOnline && isLoggedIn_;
    if (isOk) {
        scores_.push_back(ScoreRecord{leaderboard, value});
    }
    answers_.push_back([done = std::move(done), isOk] {
        if (done) {
            done(!isOk);
        }
    });
}

void HeadlessGameService::unlockAchievement(const std::string& identifier,
                                            std::function<void(std::optional<std::string>)> done) {
    const bool isOk = isOnline && isLoggedIn_;
    if (isOk) {
        unlocked_.push_back(identifier);
    }
    answers_.push_back([done = std::move(done), isOk, identifier] {
        if (done) {
            done(isOk ? std::optional<std::string>(identifier) : std::nullopt);
        }
    });
}

void HeadlessGameService::loadAchievementDescriptions(
    std::function<void(std::optional<std::vector<AchievementDescription>>)> done) {
    auto answer = isOnline && isLoggedIn_ ? descriptions : std::nullopt;
    answers_.push_back([done = std::move(done), answer] {
        if (done) {
            done(answer);
        }
    });
}

void HeadlessGameService::loadAchievements(
    std::function<void(std::optional<std::vector<PlayerAchievement>>)> done) {
    auto answer = isOnline && isLoggedIn_ ? achievements : std::nullopt;
    answers_.push_back([done = std::move(done), answer] {
        if (done) {
            done(answer);
        }
    });
}

bool HeadlessGameService::deliver() {
    // Taken out first, because a callback may call the service again; its new answer then waits
    // for the next deliver instead of growing the list being walked.
    auto ready = std::move(answers_);
    answers_.clear();
    for (auto& a : ready) {
        a();
    }
    return !ready.empty();
}

}  // namespace veltis::engine
