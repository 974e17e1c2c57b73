/*
 * Prepares the bounds for a solver search and looks for answers in stored solutions by replaying
 * them on copies of a board. storedRest replays a whole way from the start layout, restOfAnyWay
 * repeats that over several ways, and storedSubsequence works forward from the present board with
 * some stored moves left out.
 */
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
        // With 5 stored moves and a match after 2, the rest is 3 moves and needs movesLeft of at
        // least 3. A later match overwrites an earlier one. The replay goes on after a match,
        // since only its end shows whether the way wins.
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

std::optional<std::vector<Move>> restOfAnyWay(const Board& start, const std::vector<std::vector<Move>>& ways,
                                              const Board& now, int movesLeft) {
    for (const std::vector<Move>& way : ways) {
        auto rest = storedRest(start, way, now, movesLeft);
        // A way that does not win, does not pass through this board or does not fit simply yields
        // to the next one.
        if (rest && !rest->empty()) {
            return rest;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<Move>> storedSubsequence(const std::vector<Move>& stored, const Board& now,
                                                   int length) {
    const int n = static_cast<int>(stored.size());
    // The cap of 12 stored moves bounds the work: at most 924 subsets are replayed.
    if (length < 1 || length > n || n > 12) {
        return std::nullopt;
    }
    // The chosen positions in stored order, stepped through every subset of `length` of them.
    std::vector<int> chosen(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        chosen[static_cast<std::size_t>(i)] = i;
    }
    while (true) {
        // Each subset needs a fresh copy, because apply changes the board.
        Board board = now;
        bool isPlayable = true;
        for (const int i : chosen) {
            const Move& move = stored[static_cast<std::size_t>(i)];
            if (!board.canPlay(move)) {
                isPlayable = false;
                break;
            }
            board.apply(move);
        }
        if (isPlayable && board.isComplete()) {
            std::vector<Move> way;
            for (const int i : chosen) {
                way.push_back(stored[static_cast<std::size_t>(i)]);
            }
            return way;
        }
        // Steps to the next subset: find the rightmost position that can still advance, raise it
        // and pack the later ones right behind it. With n 5 and length 3, positions 0,3,4 have the
        // last two at their maximum, so the next subset is 1,2,3.
        int k = length - 1;
        while (k >= 0 && chosen[static_cast<std::size_t>(k)] == n - length + k) {
            --k;
        }
        // Every position is at its maximum, so the last subset has been tried.
        if (k < 0) {
            return std::nullopt;
        }
        ++chosen[static_cast<std::size_t>(k)];
        for (int j = k + 1; j < length; ++j) {
            chosen[static_cast<std::size_t>(j)] = chosen[static_cast<std::size_t>(j - 1)] + 1;
        }
    }
}

}  // namespace veltis::HintSearch
