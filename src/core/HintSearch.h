#pragma once
// What "Show a move" asks of the solver: the stored solution's next move where the board lies on
// it, else a search within the moves left, bounded by search time only (the player may stop it).
// The play scene runs it in slices; the hint benchmark runs it the same way.

#include <chrono>
#include <optional>
#include <vector>

#include "core/Board.h"
#include "core/Solver.h"

namespace veltis::HintSearch {

// 2^18 entries of 16 bytes: a larger table saves about one position in a hundred on the hardest
// shipped boards, not worth the memory on a phone.
inline constexpr int TABLE_BITS = 18;
// Positions per slice of idle work: well under a millisecond here.
inline constexpr std::uint64_t SLICE_NODES = 2500;
// Search time before the game says it found no move yet; the hardest boards here take under a second.
inline constexpr std::chrono::seconds TIME_BUDGET{20};

// atLeast: the fewest moves any solution from the board can take when known (the level's proven
// shortest less the moves made), 0 when not; the search then skips the shallower depths.
SolveLimits limits(int movesLeft, int atLeast = 0);

// The rest of the stored solution from `now`, when `now` is the layout after some of its first
// moves and the rest fits in the moves left; the latest such point when there are several. Nothing
// when the stored moves do not win the level.
std::optional<std::vector<Move>> storedRest(const Board& start, const std::vector<Move>& stored,
                                            const Board& now, int movesLeft);

// storedRest over several stored ways of one level (the stored solution, then ways that begin with
// other first moves): the first that answers.
std::optional<std::vector<Move>> restOfAnyWay(const Board& start, const std::vector<std::vector<Move>>& ways,
                                              const Board& now, int movesLeft);

// A win of exactly `length` moves from `now` made of some of the stored moves in their stored order:
// the stored way with the moves already played left out, when the player took them in another order
// (moves that commute) or a way that drops some. The first found, in the order of the subsets.
// Nothing when none wins or the length is out of reach; at most C(12, 6) subsets are tried.
std::optional<std::vector<Move>> storedSubsequence(const std::vector<Move>& stored, const Board& now,
                                                   int length);

}  // namespace veltis::HintSearch
