#pragma once
// Shortest solutions of a level by exhaustive search over row and column rotations: iterative
// deepening with a lower bound from the pins, moves taken in one canonical order, and a table of
// positions already searched to a given depth.

#include <array>
#include <cstdint>
#include <vector>

#include "core/Board.h"

namespace veltis::levelgen {

struct SolveLimits {
    int maxDepth = 12;
    // Positions visited before the search gives up; counted, not timed, so results do not depend on
    // the machine.
    std::uint64_t nodeBudget = 200'000'000;
};

struct SolveResult {
    enum class Status {
        SOLVED,       // moves is a shortest solution
        NO_SOLUTION,  // no solution of maxDepth moves or fewer
        OUT_OF_BUDGET,
    };
    Status status = Status::NO_SOLUTION;
    std::vector<Move> moves;
    // Every solution is at least this long (proven by the finished search depths).
    int lowerBound = 0;
    std::uint64_t nodes = 0;
};

class Solver {
  public:
    Solver();
    SolveResult solve(const Board& start, const SolveLimits& limits);

    // A lower bound on the moves left: lines that must move so that every pin can be lit.
    static int movesLowerBound(const Board& board);

  private:
    struct Candidate {
        Move move;
        int lineTiles = 0;
        int id = 0;
    };
    struct SideNeed {
        int cell;
        int row;
        int column;
        int colour;
    };
    struct CenterNeed {
        int colour = 0;
        std::array<int, 5> cells{};
        int count = 0;
        unsigned rowMask = 0;
        unsigned columnMask = 0;
    };
    struct PinNeeds {
        std::vector<SideNeed> side;
        std::vector<CenterNeed> center;
    };
    struct Entry {
        std::uint64_t key = 0;
        std::uint32_t stamp = 0;
        std::uint8_t remaining = 0;
    };

    static PinNeeds needsOf(const Board& board);
    // Rows and columns holding a side pin off its colour, and the size of their largest matching.
    struct SideCover {
        int matching = 0;
        unsigned rows = 0;
        unsigned columns = 0;
    };
    static int lowerBound(const Board& board, const PinNeeds& needs, SideCover* cover = nullptr);
    bool search(int depth, int bound, int lastId, int run, std::uint64_t hash);
    std::uint64_t hashOf(const Board& board) const;

    std::vector<std::uint64_t> cellKeys_;     // cell * 256 + colour
    std::vector<std::uint64_t> contextKeys_;  // last move id * 8 + run
    std::vector<Entry> table_;
    std::uint32_t stamp_ = 0;

    // The search under way.
    Board* board_ = nullptr;
    std::vector<Candidate> candidates_;
    PinNeeds needs_;
    std::vector<Move> path_;
    std::uint64_t nodes_ = 0;
    std::uint64_t budget_ = 0;
    bool outOfBudget_ = false;
};

}  // namespace veltis::levelgen
