#pragma once
// Shortest solutions of a level by exhaustive search over row and column rotations: iterative
// deepening with a lower bound from the pins, moves taken in one canonical order, and a table of
// positions already searched to a given depth (and, for the hint, the colour groups' bound). The
// search keeps its own stack, so it can run to its end in one call or a slice at a time (a few
// milliseconds per frame) and be dropped at any point.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Board.h"

namespace veltis {

struct SolveLimits {
    SolveLimits() = default;
    SolveLimits(int depth, std::uint64_t nodes) : maxDepth(depth), nodeBudget(nodes) {}

    int maxDepth = 12;
    // Positions visited before the search gives up; counted, not timed, so results do not depend on
    // the machine.
    std::uint64_t nodeBudget = 200'000'000;
    // A solution already known (a scramble undone, say): the search then looks only for a shorter
    // one (maxDepth is ignored) and falls back on it when the budget runs out.
    std::vector<Move> known;
    // Search time summed over the slices; zero means no limit. Unlike the node budget, it makes
    // the outcome depend on the machine.
    std::chrono::steady_clock::duration timeBudget{};
    // Adds the colour groups' bound and the order of rows and columns that cross on a hole: far
    // fewer positions for the hint. Off for the level tools, whose counted budgets decide which
    // levels are made, so the shipped packs and the daily levels stay as they are.
    bool groupBound = false;
    // Every solution is known to be at least this long: the deepening starts at this depth. Sound
    // when proven elsewhere, say a board k moves from a start whose shortest solution of n is
    // proven: a solution of fewer than n - k moves from it would win the start in fewer than n.
    int minDepth = 0;
    // Goes on through the whole depth of the first solution and counts every solution of that length
    // (up to the order of moves that commute): how many ways a level can be won in its budget.
    bool countSolutions = false;
};

struct SolveResult {
    enum class Status {
        RUNNING,             // sliced search not finished yet
        PROVEN_OPTIMAL,      // moves is a shortest solution
        FOUND_NOT_PROVEN,    // moves is the known solution; the budget ran out before a shorter one
        NONE_WITHIN_BUDGET,  // the budget ran out and no solution is known
        NO_SOLUTION,         // proven: no solution of maxDepth moves or fewer
    };
    Status status = Status::RUNNING;
    std::vector<Move> moves;
    // Every solution is at least this long (proven by the finished search depths).
    int lowerBound = 0;
    std::uint64_t nodes = 0;
    // What the search went through: positions visited in each iteration, indexed by its depth
    // bound; positions whose moves were tried and the moves tried from them (their ratio is the
    // branching the search saw); with countSolutions, the shortest solutions found.
    std::vector<std::uint64_t> positionsPerDepth;
    std::uint64_t expanded = 0;
    std::uint64_t children = 0;
    std::uint64_t shortestSolutions = 0;
};

class Solver {
  public:
    // The table of searched positions holds 2^tableBits entries of 8 bytes (at least 2^9); its size
    // changes how many positions are visited, never the length found.
    explicit Solver(int tableBits = 21);

    // The whole search in one call.
    SolveResult solve(const Board& start, const SolveLimits& limits);

    // A sliced search: start, then resume until it reports true.
    void start(const Board& start, const SolveLimits& limits);
    // Visits at most `nodes` more positions; true once the result is final.
    bool resume(std::uint64_t nodes);
    // Runs until the result is final or about `slice` has passed.
    bool resumeFor(std::chrono::steady_clock::duration slice);
    bool finished() const { return result_.status != SolveResult::Status::RUNNING; }
    const SolveResult& result() const { return result_; }
    std::uint64_t nodes() const { return nodes_; }

    // A lower bound on the moves left: lines that must move so that every pin can be lit (and, with
    // groupBound, so that no tile stays where its colour can never be on a won board).
    static int movesLowerBound(const Board& board, bool groupBound = false);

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
    // A table entry in one word: the key's bits above the index (those below it are the entry's
    // place), then the stamp of the depth iteration that wrote it, then the moves it had left.
    // The stamp has the bits between the index's and the remaining moves'; when it runs out the
    // table is cleared, so an entry matches only in the iteration that wrote it.
    using Entry = std::uint64_t;
    static constexpr int REMAINING_BITS = 8;
    // A position on the current path whose moves are being tried.
    struct Frame {
        std::uint64_t hash = 0;
        std::uint64_t key = 0;
        int lastId = 0;
        int run = 0;
        unsigned lastRows = 0;
        unsigned lastColumns = 0;
        std::size_t next = 0;
        std::uint64_t solutionsBefore = 0;
    };

    static PinNeeds needsOf(const Board& board);
    // For each cell and colour, whether no won board has a tile of that colour there.
    static std::vector<std::uint8_t> strayCellsOf(const Board& board);
    // Rows and columns holding a cell that must change, and the size of their largest matching.
    struct SideCover {
        int matching = 0;
        unsigned rows = 0;
        unsigned columns = 0;
        // The line holding all of them, when one does.
        unsigned oneRow = ~0u;
        unsigned oneColumn = ~0u;
    };
    // Per row, the columns of its cells that hold a colour they never hold on a won board.
    using LineMasks = std::array<unsigned, BOARD_MAX_SIDE>;
    static void markStray(const Board& board, const std::vector<std::uint8_t>& stray,
                          const std::vector<int>& cells, LineMasks& columnsOfRow);
    static int lowerBound(const Board& board, const PinNeeds& needs, const LineMasks* strayRows,
                          SideCover* cover = nullptr);
    std::uint64_t hashOf(const Board& board) const;

    void beginDepth();
    // The position just left gave no solution: back to its parent, or on to the next depth.
    void backtrack();
    void finish(SolveResult::Status status);
    void outOfBudget();

    std::vector<std::uint64_t> cellKeys_;     // cell * 256 + colour
    std::vector<std::uint64_t> contextKeys_;  // last move id * 8 + run
    std::vector<Entry> table_;
    std::uint64_t tableMask_ = 0;
    std::uint64_t stamp_ = 0;
    std::uint64_t stampEnd_ = 0;

    // The search under way.
    std::optional<Board> board_;
    SolveLimits limits_;
    SolveResult result_;
    std::vector<Candidate> candidates_;
    PinNeeds needs_;
    std::vector<std::uint8_t> stray_;  // cell * 256 + colour; empty without groupBound
    LineMasks strayRows_{};            // kept up to date with every move on the path
    std::vector<Move> path_;
    std::vector<Frame> stack_;
    std::uint64_t rootHash_ = 0;
    int bound_ = 0;
    int maxDepth_ = 0;
    // The position to enter next: reached by the last move on path_ (or the start).
    bool entering_ = false;
    int enterLastId_ = 0;
    int enterRun_ = 0;
    std::uint64_t enterHash_ = 0;
    std::uint64_t nodes_ = 0;
    std::chrono::steady_clock::duration spent_{};
};

}  // namespace veltis
