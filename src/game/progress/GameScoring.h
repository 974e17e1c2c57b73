#pragma once
// The player's result for every level solved, kept in "scoring" in the documents directory,
// measured against the reference results shipped in "assets/packs/scoringref" and, for the expert
// levels, "assets/packs/expert_scoringref". From the two
// come a level's rating, its move budget, the win screen's checks and the leaderboard points.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameLevel.h"
#include "engine/Engine.h"
#include "game/progress/GameNavigator.h"
#include "game/progress/SavedFiles.h"

namespace veltis::game {

struct ScoringRecord {
    nlohmann::json levelid;  // the level's levelID, string or number as the pack file has it
    int moves = 0;
    double elapsedtime = 0;         // ms
    std::optional<int> levelIndex;  // position in the pack when first solved; reference records have none
    // The result was reached after "Show a move": it is rated solved, never within the
    // reference. Saved only when set.
    bool moveShown = false;
    // The UTC day (days since 1970) the level was first solved; none in records made before.
    std::optional<int> solvedDay;
    // LevelFingerprint of the level the result was made on; none in records made before.
    std::optional<std::string> fingerprint;

    nlohmann::json toJson() const;
    // Nothing when the element is not a record (wrong or missing member; moves or time
    // negative, not finite, or a time over MAX_RECORD_MS).
    static std::optional<ScoringRecord> fromJson(const nlohmann::json& element);
};

class GameScoring {
  public:
    static constexpr const char* SCORING_FILE = "scoring";
    // Every one must hold two records or more.
    static constexpr std::array<const char*, 2> REFERENCE_FILES{"assets/packs/scoringref",
                                                                "assets/packs/expert_scoringref"};
    // Any result under this many ms is rated as within the reference.
    static constexpr double FAST_WIN_MS = 3000;
    static constexpr int DEFAULT_MOVES = 10;
    // A record timed over this (100 days, in ms) is damaged, like a negative or endless one.
    static constexpr double MAX_RECORD_MS = 100.0 * 24 * 3600 * 1000;

    GameScoring(engine::Engine& engine, const SavedFiles& files, const GameNavigator& navigator,
                std::string leaderboardId);

    // Loads the records (creating an empty file when there is none) and the reference; a
    // reference file with fewer than two records stops the game.
    void init();
    // Reads "scoring" again (another copy was merged into it); the reference stays as it is.
    void reloadRecords() { loadRecords(); }

    // 0 unsolved (or no level), 1 solved, 2 solved within the reference or under 3000 ms; 1 at
    // most when the record's result came after a shown move.
    int isLevelCompleted(const GameLevel* level) const;
    // The player's best moves once solved, else the reference's; 10 when neither is at least 1.
    // Only a record made on the level as it stands sets the budget (see isBudgetRecord).
    int getReferenceMovesForLevel(const GameLevel& level) const;
    // Whether the record was made on this level's content: its fingerprint is the level's, or,
    // made before records kept one, its moves are not below the level's proven shortest length.
    // A level made again under the same identifier keeps the record as solved, not as a budget.
    bool isBudgetRecord(const ScoringRecord& record, const GameLevel& level) const;
    // The player's record, else the reference, else 0 moves in 0 ms.
    ScoringRecord levelDataMatchingID(const nlohmann::json& levelID) const;
    bool hasMadeBetterMovesThanReference(const GameLevel* level, int moves) const;
    bool hasMadeBetterTimeThanReference(const GameLevel* level, double elapsedMs) const;
    // Records a win, rewrites "scoring" and submits the new point total. A record made on other
    // content than the given fingerprint's is replaced by the win; a win after a shown move never
    // lowers the rating of a record.
    void updateLevel(const nlohmann::json& levelID, int moves, double elapsedMs, bool moveShown = false,
                     const std::optional<std::string>& fingerprint = std::nullopt);
    std::int64_t getPoints() const;
    // The points that one record adds to getPoints, not rounded.
    static double pointsOf(const ScoringRecord& record);

    // The reference of a level made on the device (the daily one), replacing any of that level.
    void addReferenceLevel(const ScoringRecord& record);
    std::optional<ScoringRecord> referenceMatchingID(const nlohmann::json& levelID) const;
    // The rating of a win, 1 or 2, as isLevelCompleted rates a record: 2 within the reference's
    // moves and time (or under 3000 ms, or without a reference), 1 otherwise and after a shown move.
    static int ratingFor(int moves, double elapsedMs, const ScoringRecord* reference, bool moveShown);
    // ratingFor of a player's record against its level's reference.
    int ratingOf(const ScoringRecord& record) const;
    // The proven shortest lengths of the shipped levels, keyed by the identifier's JSON text.
    const std::map<std::string, int>& provenOptimum() const { return optimum_; }

    // In the order the records were first made.
    const std::vector<ScoringRecord>& levels() const { return levels_; }
    const std::vector<ScoringRecord>& referenceLevels() const { return referenceLevels_; }

  private:
    void loadRecords();
    void saveRecords() const;
    void loadReference();
    const ScoringRecord* recordFor(const GameLevel* level) const;
    const ScoringRecord* referenceFor(const GameLevel* level) const;
    const ScoringRecord* referenceWithID(const nlohmann::json& levelID) const;

    engine::Engine& engine_;
    const SavedFiles& files_;
    const GameNavigator& navigator_;
    std::string leaderboardId_;
    std::vector<ScoringRecord> levels_;
    std::vector<ScoringRecord> referenceLevels_;
    std::map<std::string, int> optimum_;
    // The file holds records that could not be set aside: it is never written over, and
    // this run's results live in memory only.
    bool isFileKept_ = false;
};

}  // namespace veltis::game
