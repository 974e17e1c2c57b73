#include "core/HintSearch.h"

#include <limits>

namespace veltis::HintSearch {

SolveLimits limits(int movesLeft, int atLeast) {
    SolveLimits limits{movesLeft, std::numeric_limits<std::uint64_t>::max()};
    limits.minDepth = atLeast;
    limits.timeBudget = TIME_BUDGET;
    limits.groupBound = true;
    return limits;
}

std::optional<std::vector<Move>> storedRest(const Board& start, const std::vector<Move>& stored,
                                            const Board& now, int movesLeft) {
    std::optional<std::vector<Move>> rest;
    Board board = start;
    for (std::size_t done = 0; done < stored.size(); ++done) {
        if (board.sameColours(now) && static_cast<int>(stored.size() - done) <= movesLeft) {
            rest.emplace(stored.begin() + static_cast<std::ptrdiff_t>(done), stored.end());
        }
        if (!board.canPlay(stored[done])) {
            return std::nullopt;
        }
        board.apply(stored[done]);
    }
    // A stored solution that does not win (a level changed since) shows nothing.
    return board.isComplete() ? rest : std::nullopt;
}

}  // namespace veltis::HintSearch
