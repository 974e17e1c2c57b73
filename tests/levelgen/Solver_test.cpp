/*
 * Holds the solver against a simple search that is slow but easy to trust. shortestByBreadthFirst
 * gives the true least number of moves, and Solver must find the same number on hand-made boards
 * and on random ones. Returned moves of the hand-made boards are also played on the board, so a
 * right length with wrong moves fails. Two more tests cover how a search ends without a solution:
 * every depth ruled out, or the node budget used up.
 */
#include "levelgen/Solver.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <ostream>
#include <random>
#include <string>

#include "BoardRows.h"

namespace veltis::levelgen {
namespace {

// One character per cell, in index order. The board's size and pins are left out, so keys may only
// be compared between boards that come from the same start.
std::string key(const Board& board) {
    std::string text;
    for (int i = 0; i < board.rows() * board.columns(); ++i) {
        text += static_cast<char>(board.colorAtIndex(i));
    }
    return text;
}

// Plain breadth-first search over every swipe, no pruning at all: the reference the solver must meet.
int shortestByBreadthFirst(const Board& start, int maxDepth) {
    // Each line can go two ways, so a board of 2 rows and 3 columns has 10 swipes.
    std::vector<Move> all;
    for (int r = 1; r <= start.rows(); ++r) {
        all.push_back(Move::row(r, DirectionUtils::LEFT));
        all.push_back(Move::row(r, DirectionUtils::RIGHT));
    }
    for (int c = 1; c <= start.columns(); ++c) {
        all.push_back(Move::column(c, DirectionUtils::UP));
        all.push_back(Move::column(c, DirectionUtils::DOWN));
    }
    // A layout is entered when it is queued, not when it is taken out, so it is queued once, at
    // its least depth.
    std::map<std::string, int> seen{{key(start), 0}};
    std::deque<Board> queue{start};
    while (!queue.empty()) {
        const Board board = queue.front();
        queue.pop_front();
        const int depth = seen[key(board)];
        // The queue gives out boards in order of depth, so the first complete one has the fewest
        // moves.
        if (board.isComplete()) {
            return depth;
        }
        // Boards at the last depth are still tested for completeness above, but they get no
        // successors.
        if (depth == maxDepth) {
            continue;
        }
        for (const Move& move : all) {
            if (!board.canPlay(move)) {
                continue;
            }
            const Board next = board.applied(move);
            if (seen.emplace(key(next), depth + 1).second) {
                queue.push_back(next);
            }
        }
    }
    // No complete board within maxDepth. A longer solution may still exist.
    return -1;
}

// A board drawn as text, where a digit is a tile's colour and a dot a hole. Pins are given as row,
// column, orientation, colour. shortest is 0 when the start is already complete.
struct KnownLevel {
    const char* name;
    std::vector<std::string> rows;
    std::vector<BoardPin> pins;
    int shortest;
};

void PrintTo(const KnownLevel& level, std::ostream* out) {
    *out << level.name;
}

class SolverKnownLevels : public testing::TestWithParam<KnownLevel> {};

TEST_P(SolverKnownLevels, FindsTheShortestSolution) {
    const KnownLevel& level = GetParam();
    const Board start = makeBoard(level.rows, level.pins);
    // The number written in the case is proved first, so a mistake in the table shows up here and
    // not as a solver error. The search goes 6 moves deep, which limits the cases that can be
    // added.
    ASSERT_EQ(shortestByBreadthFirst(start, 6), level.shortest);
    Solver solver;
    const SolveResult result = solver.solve(start, {8, 10'000'000});
    ASSERT_EQ(result.status, SolveResult::Status::SOLVED);
    EXPECT_EQ(static_cast<int>(result.moves.size()), level.shortest) << movesToText(result.moves);
    // A solved result has a lower bound equal to its length, which says that no shorter solution
    // exists.
    EXPECT_EQ(result.lowerBound, level.shortest);
    // The moves are replayed from the start, as the right number of moves doesn't prove that they
    // can be played or that they win.
    Board board = start;
    for (const Move& move : result.moves) {
        ASSERT_TRUE(board.canPlay(move));
        board.apply(move);
    }
    EXPECT_TRUE(board.isComplete()) << movesToText(result.moves);
    // One move fewer cannot be enough.
    if (level.shortest > 0) {
        // With the limit one below the shortest, the search has to end without a solution. A start
        // that is already complete is left out, since its limit would be -1.
        EXPECT_EQ(solver.solve(start, {level.shortest - 1, 10'000'000}).status,
                  SolveResult::Status::NO_SOLUTION);
    }
}

// In RowWithHole, R1L moves the tiles 3, 1, 3 to 1, 3, 3 and leaves the hole in place, so "3.13"
// becomes "1.33" with a 3 under both pins; R1R would give "3.31". In TwoMoves, C3D brings the
// lower 3 up to row 1 by wrapping, which makes "313", and R1R then makes "331".
INSTANTIATE_TEST_SUITE_P(
    Cases, SolverKnownLevels,
    testing::Values(
        KnownLevel{
            "AlreadySolved", {"33", "11"}, {{1, 1, DirectionUtils::UP, 3}, {1, 2, DirectionUtils::UP, 3}}, 0},
        // Only the left swipe of row 1, skipping the hole, brings both colour-3 tiles under the pins.
        KnownLevel{"RowWithHole",
                   {"3.13", "1111"},
                   {{1, 3, DirectionUtils::UP, 3}, {1, 4, DirectionUtils::UP, 3}},
                   1},
        // The column with a hole swaps its two tiles and puts a colour-3 tile beside the CENTER pin.
        KnownLevel{"CenterPinBesideHole",
                   {"131", "1.1", "113"},
                   {{2, 2, DirectionUtils::CENTER, 3}, {3, 3, DirectionUtils::DOWN, 3}},
                   1},
        KnownLevel{"TwoMoves",
                   {"311", "111", "113"},
                   {{1, 1, DirectionUtils::UP, 3}, {1, 2, DirectionUtils::UP, 3}},
                   2},
        // Scrambled from a solved layout by R3R C3U R1L.
        KnownLevel{"CenterPinTwoColours",
                   {"1141", "1.31", "1143"},
                   {{2, 2, DirectionUtils::CENTER, 3},
                    {3, 3, DirectionUtils::DOWN, 3},
                    {1, 3, DirectionUtils::UP, 4},
                    {1, 4, DirectionUtils::UP, 4}},
                   3},
        // Scrambled by C1D R2L C3U; the lines with holes skip them.
        KnownLevel{"HolesAcrossRowAndColumn",
                   {"1.4", "13.", "314", "1.1"},
                   {{1, 1, DirectionUtils::LEFT, 3},
                    {2, 1, DirectionUtils::LEFT, 3},
                    {3, 3, DirectionUtils::RIGHT, 4},
                    {4, 3, DirectionUtils::RIGHT, 4}},
                   3}),
    [](const testing::TestParamInfo<KnownLevel>& info) { return info.param.name; });

TEST(Solver, ReportsNoSolutionWithinTheDepth) {
    // One colour-3 tile can never join two pins on different cells.
    const Board start =
        makeBoard({"311", "111"}, {{1, 1, DirectionUtils::UP, 3}, {2, 3, DirectionUtils::DOWN, 3}});
    Solver solver;
    const SolveResult result = solver.solve(start, {5, 10'000'000});
    EXPECT_EQ(result.status, SolveResult::Status::NO_SOLUTION);
    // All lengths from 0 to 5 are ruled out, so a solution would need at least 6 moves.
    EXPECT_EQ(result.lowerBound, 6);
    EXPECT_TRUE(result.moves.empty());
}

TEST(Solver, StopsAtItsNodeBudget) {
    // The single colour-3 tile can't serve two pins in opposite corners, so the search can't end
    // early with a solution.
    const Board start = makeBoard({"3111", "1111", "1221", "1111"},
                                  {{1, 1, DirectionUtils::UP, 3}, {4, 4, DirectionUtils::DOWN, 3}});
    Solver solver;
    const SolveResult result = solver.solve(start, {12, 1000});
    EXPECT_EQ(result.status, SolveResult::Status::OUT_OF_BUDGET);
    EXPECT_GE(result.nodes, 1000u);
    // The search may count one node past its budget before it stops, but no more.
    EXPECT_LE(result.nodes, 1001u);
    EXPECT_GE(result.lowerBound, 1);
}

// Random small boards against the unpruned search: the canonical order, the table and the lower
// bound must never lose a shortest solution.
TEST(SolverProperty, AgreesWithBreadthFirstOnRandomBoards) {
    // The fixed seed and plain remainders, in place of a library distribution, give the same
    // boards on every run and platform, so a failing round can be repeated.
    std::mt19937 random(5);
    Solver solver;
    int solvable = 0;
    for (int round = 0; round < 300; ++round) {
        // Boards have 2 or 3 rows and 2 to 4 columns, small enough for the unpruned search.
        const int rows = 2 + static_cast<int>(random() % 2);
        const int columns = 2 + static_cast<int>(random() % 3);
        std::vector<int> cells(rows * columns);
        for (int& cell : cells) {
            const unsigned roll = random() % 10;
            // Of ten rolls, one gives 0, three give colour 3, two give colour 4 and four give
            // colour 1.
            cell = roll == 0 ? 0 : roll < 4 ? 3 : roll < 6 ? 4 : 1;
        }
        // Both pin colours get at least one tile, whatever the rolls gave.
        cells[0] = 3;
        cells[1] = 4;
        // Pins on tiles of their colour, or CENTER pins anywhere, so that many boards can be won.
        std::vector<BoardPin> pins;
        for (int colour : {3, 4}) {
            for (int p = 0; p < 2; ++p) {
                const int cell = static_cast<int>(random() % cells.size());
                const bool center = random() % 4 == 0;
                if (center || cells[cell] == colour) {
                    // Turns a cell index into a row and column counted from 1: with 3 columns,
                    // cell 5 is row 5 / 3 + 1 = 2 and column 5 % 3 + 1 = 3.
                    pins.push_back({cell / columns + 1, cell % columns + 1,
                                    center ? DirectionUtils::CENTER : DirectionUtils::UP, colour});
                }
            }
        }
        // Boards left with no pin or one pin are skipped, so fewer than 300 rounds may be
        // compared.
        if (pins.size() < 2) {
            continue;
        }
        const Board start(rows, columns, cells, pins);
        const int expected = shortestByBreadthFirst(start, 4);
        // The limit of 4 moves must match the search above, or -1 and NO_SOLUTION would not mean
        // the same. Running out of budget counts as a failure in both branches.
        const SolveResult result = solver.solve(start, {4, 50'000'000});
        // The bound may not exceed the true length. When nothing was found within 4 moves the true
        // length is unknown, so 99 leaves the bound room to be higher.
        ASSERT_LE(Solver::movesLowerBound(start), expected < 0 ? 99 : expected) << "round " << round;
        if (expected < 0) {
            EXPECT_EQ(result.status, SolveResult::Status::NO_SOLUTION) << "round " << round;
        } else {
            ++solvable;
            ASSERT_EQ(result.status, SolveResult::Status::SOLVED) << "round " << round;
            EXPECT_EQ(static_cast<int>(result.moves.size()), expected) << "round " << round;
        }
    }
    // Guards against a test that passes on unsolvable boards alone: more than 20 boards must have
    // had a solution to compare.
    EXPECT_GT(solvable, 20);
}

}  // namespace
}  // namespace veltis::levelgen
