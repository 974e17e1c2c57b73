/*
 * Answers progress questions by combining the navigator's current pack and level with the scoring
 * records. The star checks compare a fresh result with the reference of the current level, while
 * the pack checks all go through hasCompleted, which walks the current pack and asks for the
 * rating of each level. The engine, navigator and scoring are held by reference and must outlive
 * this object.
 */
#include "game/progress/CompletionUtils.h"

namespace veltis::game {

CompletionUtils::CompletionUtils(const engine::Engine& engine, const GameNavigator& navigator,
                                 const GameScoring& scoring)
    : engine_(engine), navigator_(navigator), scoring_(scoring) {}

bool CompletionUtils::shouldDisplayStarGoodForMove(int moves) const {
    return scoring_.hasMadeBetterMovesThanReference(navigator_.currentLevel.get(), moves);
}

bool CompletionUtils::shouldDisplayStarGoodForTime(int moves, double elapsedMs) const {
    if (!shouldDisplayStarGoodForMove(moves)) {
        return false;
    }
    // A win under FAST_WIN_MS earns the time star even when the reference time is faster.
    return scoring_.hasMadeBetterTimeThanReference(navigator_.currentLevel.get(), elapsedMs) ||
           elapsedMs < GameScoring::FAST_WIN_MS;
}

int CompletionUtils::getNumberOfLevelDone() const {
    const auto table = engine_.store().loadTable(GameScoring::SCORING_FILE);
    if (table && table->is_array()) {
        // Counts every element of the stored list, including any that GameScoring would refuse as
        // unreadable.
        return static_cast<int>(table->size());
    }
    return static_cast<int>(scoring_.levels().size());
}

bool CompletionUtils::hasCompleted(const char* packName, std::optional<std::size_t> count) const {
    const auto& pack = navigator_.currentPack;
    if (!pack || pack->packName != packName) {
        return false;
    }
    const std::size_t n = count.value_or(pack->levels.size());
    // Any rating above 0 is enough, so a level rated 1 counts as done. With a count of 7 and a
    // pack of 5, the sixth pass gets a null level, whose rating is 0, and the answer is false. A
    // pack without levels and no count skips the loop and is reported as completed.
    for (std::size_t i = 0; i < n; ++i) {
        // A pack shorter than asked has, past its end, no level and so nothing completed.
        const GameLevel* level = i < pack->levels.size() ? pack->levels[i].get() : nullptr;
        if (scoring_.isLevelCompleted(level) == 0) {
            return false;
        }
    }
    return true;
}

bool CompletionUtils::haveFinishedTutorial() const {
    return hasCompleted(GameNavigator::INITIAL_PACK, TUTORIAL_LEVEL_COUNT);
}

bool CompletionUtils::haveFinishedInitialPack() const {
    return hasCompleted(GameNavigator::INITIAL_PACK, std::nullopt);
}

bool CompletionUtils::haveFinishedBeginnerPack() const {
    return hasCompleted(GameNavigator::BEGINNER_PACK, std::nullopt);
}

bool CompletionUtils::haveFinishedMediumPack() const {
    return hasCompleted(GameNavigator::MEDIUM_PACK, std::nullopt);
}

bool CompletionUtils::haveFinishedHardPack() const {
    return hasCompleted(GameNavigator::HARD_PACK, std::nullopt);
}

}  // namespace veltis::game
