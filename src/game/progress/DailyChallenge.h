#pragma once
// The daily level: made on the device for the current UTC day in slices between frames, and the
// player's daily results with the streak of consecutive days solved, kept in "dailyresults".
// The streak is saved, not recomputed from the clock, so a clock or time zone put back or forth
// neither breaks it nor gives a second level for one day.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/GamePack.h"
#include "core/LevelGenerator.h"
#include "core/Solver.h"
#include "engine/Engine.h"
#include "game/progress/GameNavigator.h"
#include "game/progress/GameScoring.h"
#include "game/progress/SavedFiles.h"

namespace veltis::game {

struct DailyResult {
    std::int64_t day = 0;
    int moves = 0;
    double elapsedtime = 0;  // ms
    // The game's rating of the win (GameScoring::ratingFor): 2 within the reference, else 1.
    int rating = 0;
};

// The results and streak alone, without the clock.
class DailyRecords {
  public:
    // Wins on a day already solved keep the better result; a win on the day after the last one
    // solved lengthens the streak, on a later day starts it again at one, on an earlier day (the
    // clock was put back) leaves it as it is.
    void recordWin(const DailyResult& result);
    const DailyResult* resultFor(std::int64_t day) const;
    // The saved streak while today is at most the day after the last day solved, else 0.
    int currentStreak(std::int64_t today) const;
    int bestStreak() const { return bestStreak_; }
    // As saved, whatever today is.
    int savedStreak() const { return streak_; }
    std::optional<std::int64_t> lastSolvedDay() const { return lastSolvedDay_; }
    const std::vector<DailyResult>& results() const { return results_; }

    nlohmann::json toJson() const;
    // Results that cannot be read are skipped and counted in skipped.
    static DailyRecords fromJson(const nlohmann::json& table, int& skipped);

  private:
    std::vector<DailyResult> results_;
    int streak_ = 0;
    int bestStreak_ = 0;
    std::optional<std::int64_t> lastSolvedDay_;
};

class DailyChallenge {
  public:
    static constexpr const char* RESULTS_FILE = "dailyresults";
    static constexpr const char* PACK_NAME = "Daily";
    // The daily level's colour wherever it is shown: a purple of its own, which no pack wears.
    static constexpr const char* COLOR = "#7b2fbe";

    enum class State { Idle, Working, Ready, Failed };

    DailyChallenge(engine::Engine& engine, const SavedFiles& files,
                   std::function<std::int64_t()> utcNowSeconds);
    ~DailyChallenge();
    DailyChallenge(const DailyChallenge&) = delete;
    DailyChallenge& operator=(const DailyChallenge&) = delete;

    // Reads "dailyresults" (on first use otherwise); a file that cannot be read is set aside and
    // the game goes on without it.
    void load();
    // "dailyresults" changed under it: read again on next use.
    void reloadRecords() { loaded_ = false; }
    std::int64_t today() const;
    // Seconds until the next UTC day begins, 1 to 86400.
    std::int64_t secondsToNextDay() const;

    // Starts making today's level in frame slices, unless it is made or under way.
    void prepare();
    State state() const { return state_; }
    // 0 to 1 while working; an estimate, the search's length is not known beforehand.
    double progress() const;
    // Called after every slice, the last when the level is ready.
    std::function<void()> onProgress;

    // Ready only: a pack of one level, and that level's shortest solution.
    const std::shared_ptr<GamePack>& pack() const { return pack_; }
    const std::vector<Move>& solution() const { return solution_; }
    std::int64_t levelDay() const { return levelDay_; }
    static bool isDailyPack(const GamePack* pack);
    // Ready only: makes the level the navigator's current one, its reference the proven
    // shortest solution (and a time for the third star).
    void makeCurrent(GameNavigator& navigator, GameScoring& scoring) const;
    // Within the moves and this time the daily level is won within its reference.
    static double referenceTimeMs(int moves) { return 15000.0 + 8000.0 * moves; }

    void recordWin(int moves, double elapsedMs, int rating);
    const DailyRecords& records();

  private:
    // One slice; whether work is left.
    bool step();
    void stopWork();

    engine::Engine& engine_;
    const SavedFiles& files_;
    std::function<std::int64_t()> utcNowSeconds_;
    DailyRecords records_;
    bool loaded_ = false;
    State state_ = State::Idle;
    std::int64_t levelDay_ = 0;
    std::unique_ptr<Solver> solver_;
    std::unique_ptr<LevelGenerator> generator_;
    std::optional<engine::ListenerId> work_;
    std::shared_ptr<GamePack> pack_;
    std::vector<Move> solution_;
};

}  // namespace veltis::game
