/*
 * Picks the behaviour for the level in hand from the navigator's state and answers the questions
 * on which kinds of level differ. The session objects hold no data of their own, so whatever an
 * answer depends on is passed in with the call. A win goes through the base recordWin into the
 * scoring, and the daily session then hands the same win to the daily challenge. Stored solutions
 * are looked up by level identifier in the solutions file, except for the daily level's own, which
 * the daily challenge holds.
 */
#include "game/progress/LevelSession.h"

#include "core/DailyLevel.h"
#include "core/LevelFingerprint.h"
#include "game/progress/DailyChallenge.h"
#include "game/progress/GameNavigator.h"
#include "game/progress/GameScoring.h"
#include "game/progress/SolutionsFile.h"
#include "game/scenes/GameHome.h"
#include "game/scenes/LevelSelection2.h"
#include "game/scenes/PackSelection.h"

namespace veltis::game {

namespace {

// With no current pack the answer is false, so a tutorial session then shows its buttons and does
// not go on after a win.
bool isOnInitialPack(const GameNavigator& navigator) {
    return navigator.currentPack && navigator.currentPack->packName == GameNavigator::INITIAL_PACK;
}

class PackSession : public LevelSession {
  public:
    const char* backScene() const override { return LevelSelection2::NAME; }
};

class TutorialSession : public LevelSession {
  public:
    // The tutorial was entered from the home screen, and leaving it is asked as leaving the tutorial.
    const char* backScene() const override { return GameHome::NAME; }
    bool leavesTutorial() const override { return true; }
    bool showsButtons(const GameNavigator& navigator) const override { return !isOnInitialPack(navigator); }
    bool showsHudOnGuidedLevel() const override { return false; }
    // The tutorial teaches; it never ends an attempt.
    bool movesRunOut() const override { return false; }
    bool goesOnAfterWin(const GameNavigator& navigator) const override {
        // With the last guided level at 7, a win on level 6 goes on to the next step and a win on
        // level 7 does not. An unset index counts as 0 and so goes on too.
        return isOnInitialPack(navigator) && navigator.currentLevelIndex.value_or(0) < LAST_GUIDED_LEVEL;
    }
};

// The daily level is a pack of one with no level list: it was opened from the pack list.
class DailySession : public LevelSession {
  public:
    const char* backScene() const override { return PackSelection::NAME; }
    const char* listScene() const override { return PackSelection::NAME; }
    bool showsSkipButtons() const override { return false; }
    // Its line is its day.
    std::pair<std::string, std::string> levelNumber(const GameNavigator&,
                                                    const DailyChallenge& daily) const override {
        return {DailyLevel::dateText(daily.levelDay()), ""};
    }
    bool opensLevels() const override { return false; }
    void recordWin(GameScoring& scoring, DailyChallenge& daily, const GameLevel& level, int moves,
                   double elapsedMs, bool moveShown) const override {
        LevelSession::recordWin(scoring, daily, level, moves, elapsedMs, moveShown);
        // A level without an identifier is looked up as JSON null. When no reference is found, the
        // rating below gets a null pointer, which means a 2 unless a move was shown.
        const auto reference = scoring.referenceMatchingID(level.levelID.value_or(nullptr));
        // The rating handed over is that of this win alone, not of the record the scoring holds
        // for the level. The pointer passed points into the local optional, which lives until the
        // call is done.
        daily.recordWin(
            moves, elapsedMs,
            GameScoring::ratingFor(moves, elapsedMs, reference ? &*reference : nullptr, moveShown));
    }
    bool keepsStreak() const override { return true; }
    // Made today, so solved when it was made: no shipped file has it.
    std::optional<std::vector<Move>> storedSolution(const engine::JsonStore& store,
                                                    const DailyChallenge& daily,
                                                    const GameLevel& level) const override {
        // The level's own identifier is tested first because two missing identifiers would compare
        // equal. Calling front() relies on the daily pack holding at least one level. Any other
        // level falls through to the search in the solutions file.
        if (level.levelID && daily.pack() && daily.pack()->levels.front()->levelID == level.levelID) {
            return daily.solution();
        }
        return LevelSession::storedSolution(store, daily, level);
    }
};

}  // namespace

const LevelSession& LevelSession::of(const GameNavigator& navigator) {
    // Created on the first call and kept until the program ends, so the returned reference stays
    // valid. Since they are shared by all callers, a session must not gain per-level state.
    static const PackSession pack;
    static const TutorialSession tutorial;
    static const DailySession daily;
    // Tested before the tutorial flag, so the daily level gets its own session even while that
    // flag is still set.
    if (DailyChallenge::isDailyPack(navigator.currentPack.get())) {
        return daily;
    }
    // The two objects have unrelated types, so one is cast to the base to give the conditional a
    // common type.
    return navigator.isModeTutorial ? static_cast<const LevelSession&>(tutorial) : pack;
}

void LevelSession::startTutorial(GameNavigator& navigator) {
    navigator.isModeTutorial = true;
}

void LevelSession::endTutorial(GameNavigator& navigator) {
    navigator.isModeTutorial = false;
}

const char* LevelSession::listScene() const {
    return LevelSelection2::NAME;
}

std::pair<std::string, std::string> LevelSession::levelNumber(const GameNavigator& navigator,
                                                              const DailyChallenge&) const {
    // The index is shown as it stands, without adding one: index 3 in a pack of 20 gives "3" and
    // "-20". A missing index or pack puts 0 in its place.
    const int size = navigator.currentPack ? static_cast<int>(navigator.currentPack->levels.size()) : 0;
    return {std::to_string(navigator.currentLevelIndex.value_or(0)), "-" + std::to_string(size)};
}

void LevelSession::recordWin(GameScoring& scoring, DailyChallenge&, const GameLevel& level, int moves,
                             double elapsedMs, bool moveShown) const {
    // The fingerprint is taken from the level just played, which ties the record to this content
    // and not only to its identifier.
    scoring.updateLevel(level.levelID.value_or(nullptr), moves, elapsedMs, moveShown,
                        LevelFingerprint::of(level));
}

std::optional<std::vector<Move>> LevelSession::storedSolution(const engine::JsonStore& store,
                                                              const DailyChallenge&,
                                                              const GameLevel& level) const {
    if (!level.levelID) {
        return std::nullopt;
    }
    std::optional<std::vector<Move>> found;
    // The callback returns true for another level's entry and false once the identifier matches,
    // so that the search ends at the first match.
    SolutionsFile::forEach(store, [&](const SolutionsFile::Entry& entry) {
        if (entry.levelID != *level.levelID) {
            return true;
        }
        found = movesFromText(entry.moves);
        return false;
    });
    return found;
}

}  // namespace veltis::game
