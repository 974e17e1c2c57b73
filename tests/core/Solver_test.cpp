#include "core/Solver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <tuple>

#include "BoardRows.h"
#include "core/LevelProvider.h"

namespace veltis {
namespace {

std::string key(const Board& board) {
    std::string text;
    for (int i = 0; i < board.rows() * board.columns(); ++i) {
        text += static_cast<char>(board.colorAtIndex(i));
    }
    return text;
}

// Every swipe a board allows: each row both ways, then each column both ways.
std::vector<Move> everySwipe(const Board& board) {
    std::vector<Move> all;
    for (int r = 1; r <= board.rows(); ++r) {
        all.push_back(Move::row(r, DirectionUtils::LEFT));
        all.push_back(Move::row(r, DirectionUtils::RIGHT));
    }
    for (int c = 1; c <= board.columns(); ++c) {
        all.push_back(Move::column(c, DirectionUtils::UP));
        all.push_back(Move::column(c, DirectionUtils::DOWN));
    }
    return all;
}

// Plain breadth-first search over every swipe, no pruning at all: the reference the solver must meet.
int shortestByBreadthFirst(const Board& start, int maxDepth) {
    const std::vector<Move> all = everySwipe(start);
    std::map<std::string, int> seen{{key(start), 0}};
    std::deque<Board> queue{start};
    while (!queue.empty()) {
        const Board board = queue.front();
        queue.pop_front();
        const int depth = seen[key(board)];
        if (board.isComplete()) {
            return depth;
        }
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
    return -1;
}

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
    ASSERT_EQ(shortestByBreadthFirst(start, 6), level.shortest);
    Solver solver;
    const SolveResult result = solver.solve(start, {8, 10'000'000});
    ASSERT_EQ(result.status, SolveResult::Status::PROVEN_OPTIMAL);
    EXPECT_EQ(static_cast<int>(result.moves.size()), level.shortest) << movesToText(result.moves);
    EXPECT_EQ(result.lowerBound, level.shortest);
    Board board = start;
    for (const Move& move : result.moves) {
        ASSERT_TRUE(board.canPlay(move));
        board.apply(move);
    }
    EXPECT_TRUE(board.isComplete()) << movesToText(result.moves);
    // One move fewer cannot be enough.
    if (level.shortest > 0) {
        EXPECT_EQ(solver.solve(start, {level.shortest - 1, 10'000'000}).status,
                  SolveResult::Status::NO_SOLUTION);
    }
}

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
    EXPECT_EQ(result.lowerBound, 6);
    EXPECT_TRUE(result.moves.empty());
}

TEST(Solver, StopsAtItsNodeBudget) {
    const Board start = makeBoard({"3111", "1111", "1221", "1111"},
                                  {{1, 1, DirectionUtils::UP, 3}, {4, 4, DirectionUtils::DOWN, 3}});
    Solver solver;
    const SolveResult result = solver.solve(start, {12, 1000});
    EXPECT_EQ(result.status, SolveResult::Status::NONE_WITHIN_BUDGET);
    EXPECT_GE(result.nodes, 1000u);
    EXPECT_LE(result.nodes, 1001u);
    EXPECT_GE(result.lowerBound, 1);
}

TEST(Solver, KnownSolutionIsProvenOrKeptWhenTheBudgetEnds) {
    const Board start = makeBoard({"1141", "1.31", "1143"}, {{2, 2, DirectionUtils::CENTER, 3},
                                                             {3, 3, DirectionUtils::DOWN, 3},
                                                             {1, 3, DirectionUtils::UP, 4},
                                                             {1, 4, DirectionUtils::UP, 4}});
    Solver solver(16);
    const SolveResult free = solver.solve(start, {12, 10'000'000});
    ASSERT_EQ(free.status, SolveResult::Status::PROVEN_OPTIMAL);
    // A longer known solution: the search finds the shorter one.
    std::vector<Move> longer = free.moves;
    longer.push_back(Move::row(2, DirectionUtils::LEFT));
    longer.push_back(Move::row(2, DirectionUtils::RIGHT));
    SolveLimits limits;
    limits.known = longer;
    EXPECT_EQ(solver.solve(start, limits).moves, free.moves);
    // The shortest one known: proven by finding nothing shorter.
    limits.known = free.moves;
    const SolveResult proven = solver.solve(start, limits);
    EXPECT_EQ(proven.status, SolveResult::Status::PROVEN_OPTIMAL);
    EXPECT_EQ(proven.moves, free.moves);
    // Out of budget, the known one is kept but not proven.
    limits.known = longer;
    limits.nodeBudget = 3;
    const SolveResult kept = solver.solve(start, limits);
    EXPECT_EQ(kept.status, SolveResult::Status::FOUND_NOT_PROVEN);
    EXPECT_EQ(kept.moves, longer);
}

TEST(Solver, TimeBudgetStopsTheSearch) {
    // One tile of colour 2 for two side pins on different cells: never solved, and the many colours
    // leave far too many positions to search within a short time.
    const Board start =
        makeBoard({"3456789", "4567893", "5678934", "6789345", "7893456", "8934567", "9345672"},
                  {{1, 1, DirectionUtils::UP, 2}, {7, 7, DirectionUtils::DOWN, 2}});
    SolveLimits limits;
    limits.maxDepth = 14;
    limits.nodeBudget = ~std::uint64_t{0};
    limits.timeBudget = std::chrono::milliseconds(30);
    Solver solver;
    const SolveResult result = solver.solve(start, limits);
    EXPECT_EQ(result.status, SolveResult::Status::NONE_WITHIN_BUDGET);
    EXPECT_GT(result.nodes, 0u);
}

// Entries of earlier searches and depths never count: a solver used again and again (its stamps
// running out and the table cleared many times, on the smallest table) visits exactly as many
// positions as a fresh one each time.
TEST(Solver, ReusedSolverSearchesLikeAFreshOne) {
    const Board start = makeBoard({"1.4", "13.", "314", "1.1"}, {{1, 1, DirectionUtils::LEFT, 3},
                                                                 {2, 1, DirectionUtils::LEFT, 3},
                                                                 {3, 3, DirectionUtils::RIGHT, 4},
                                                                 {4, 3, DirectionUtils::RIGHT, 4}});
    for (int bits : {9, 12}) {
        Solver reused(bits);
        for (int round = 0; round < 40; ++round) {
            const int depth = 3 + round % 6;
            Solver fresh(bits);
            const SolveResult expected = fresh.solve(start, {depth, 10'000'000});
            const SolveResult again = reused.solve(start, {depth, 10'000'000});
            ASSERT_EQ(again.status, expected.status) << bits << " bits, round " << round;
            ASSERT_EQ(again.nodes, expected.nodes) << bits << " bits, round " << round;
            ASSERT_EQ(again.moves, expected.moves) << bits << " bits, round " << round;
        }
    }
}

// A search cut into slices visits the same positions in the same order as one run to its end.
TEST(Solver, SlicedSearchMatchesTheWholeSearch) {
    struct Case {
        std::vector<std::string> rows;
        std::vector<BoardPin> pins;
        int maxDepth;
        std::uint64_t budget;
    };
    const std::vector<BoardPin> twoColours = {{1, 1, DirectionUtils::LEFT, 3},
                                              {2, 1, DirectionUtils::LEFT, 3},
                                              {3, 3, DirectionUtils::RIGHT, 4},
                                              {4, 3, DirectionUtils::RIGHT, 4}};
    const std::vector<Case> cases = {
        // Solved, out of budget, and no solution at all.
        {{"1.4", "13.", "314", "1.1"}, twoColours, 8, 10'000'000},
        {{"1.4", "13.", "314", "1.1"}, twoColours, 8, 40},
        {{"311", "111"}, {{1, 1, DirectionUtils::UP, 3}, {2, 3, DirectionUtils::DOWN, 3}}, 5, 10'000'000},
    };
    for (const Case& c : cases) {
        const Board start = makeBoard(c.rows, c.pins);
        Solver whole(16);
        const SolveResult expected = whole.solve(start, {c.maxDepth, c.budget});
        for (std::uint64_t slice : {1u, 7u, 1000u}) {
            Solver sliced(16);
            sliced.start(start, {c.maxDepth, c.budget});
            int calls = 0;
            while (!sliced.resume(slice)) {
                ++calls;
                EXPECT_EQ(sliced.result().status, SolveResult::Status::RUNNING);
            }
            EXPECT_EQ(sliced.result().status, expected.status) << slice;
            EXPECT_EQ(sliced.result().moves, expected.moves) << slice;
            EXPECT_EQ(sliced.result().nodes, expected.nodes) << slice;
            EXPECT_EQ(sliced.result().lowerBound, expected.lowerBound) << slice;
            EXPECT_GE(static_cast<std::uint64_t>(calls) * slice + slice, expected.nodes) << slice;
            // Finished stays finished.
            EXPECT_TRUE(sliced.resume(slice));
        }
    }
}

// A random board of 2 or 3 rows and `minColumns` to `minColumns + columnChoices - 1` columns, two
// colours and a few holes, with pins on tiles of their colour or CENTER pins anywhere, so that many
// boards can be won; none when fewer than two pins came out.
std::optional<Board> randomSmallBoard(std::mt19937& random, int minColumns, int columnChoices) {
    const int rows = 2 + static_cast<int>(random() % 2);
    const int columns = minColumns + static_cast<int>(random() % static_cast<unsigned>(columnChoices));
    std::vector<int> cells(rows * columns);
    for (int& cell : cells) {
        const unsigned roll = random() % 10;
        cell = roll == 0 ? 0 : roll < 4 ? 3 : roll < 6 ? 4 : 1;
    }
    cells[0] = 3;
    cells[1] = 4;
    std::vector<BoardPin> pins;
    for (int colour : {3, 4}) {
        for (int p = 0; p < 2; ++p) {
            const int cell = static_cast<int>(random() % cells.size());
            const bool center = random() % 4 == 0;
            if (center || cells[cell] == colour) {
                pins.push_back({cell / columns + 1, cell % columns + 1,
                                center ? DirectionUtils::CENTER : DirectionUtils::UP, colour});
            }
        }
    }
    if (pins.size() < 2) {
        return std::nullopt;
    }
    return Board(rows, columns, cells, pins);
}

// Random small boards against the unpruned search: the canonical order, the table and the lower
// bound must never lose a shortest solution.
class SolverProperty : public testing::TestWithParam<bool> {};

TEST_P(SolverProperty, AgreesWithBreadthFirstOnRandomBoards) {
    const bool groupBound = GetParam();
    std::mt19937 random(5);
    Solver solver;
    int solvable = 0;
    for (int round = 0; round < 300; ++round) {
        const auto board = randomSmallBoard(random, 2, 3);
        if (!board) {
            continue;
        }
        const Board& start = *board;
        const int expected = shortestByBreadthFirst(start, 4);
        SolveLimits limits{4, 50'000'000};
        limits.groupBound = groupBound;
        const SolveResult result = solver.solve(start, limits);
        ASSERT_LE(Solver::movesLowerBound(start, groupBound), expected < 0 ? 99 : expected)
            << "round " << round;
        if (expected < 0) {
            EXPECT_EQ(result.status, SolveResult::Status::NO_SOLUTION) << "round " << round;
        } else {
            ++solvable;
            ASSERT_EQ(result.status, SolveResult::Status::PROVEN_OPTIMAL) << "round " << round;
            EXPECT_EQ(static_cast<int>(result.moves.size()), expected) << "round " << round;
        }
    }
    EXPECT_GT(solvable, 20);
}

INSTANTIATE_TEST_SUITE_P(Bounds, SolverProperty, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "GroupBound" : "PinBound";
                         });

// Shipped boards a few random swipes off their start, searched within the moves they leave: the
// colour groups' bound and the hole order find the same lengths and the same proofs of none as the
// plain search, in fewer positions.
TEST(Solver, GroupBoundAgreesWithThePlainSearchOnShippedBoards) {
    std::mt19937 random(11);
    Solver plain(20);
    Solver grouped(20);
    std::uint64_t plainNodes = 0;
    std::uint64_t groupedNodes = 0;
    int found = 0;
    int none = 0;
    for (const char* file : {"beginner.txt", "medium.txt"}) {
        const auto levels =
            LevelProvider::levelMatchingPack(file, std::filesystem::path(VELTIS_ASSETS_DIR) / "packs");
        for (std::size_t i = 0; i < levels.size(); i += 4) {
            Board board = Board::fromLevel(*levels[i]);
            const int swipes = 1 + static_cast<int>(random() % 2);
            std::vector<Move> lines;
            for (int r = 1; r <= board.rows(); ++r) {
                lines.push_back(Move::row(r, random() % 2 ? DirectionUtils::LEFT : DirectionUtils::RIGHT));
            }
            for (int c = 1; c <= board.columns(); ++c) {
                lines.push_back(Move::column(c, random() % 2 ? DirectionUtils::UP : DirectionUtils::DOWN));
            }
            for (int k = 0; k < swipes; ++k) {
                const Move& move = lines[random() % lines.size()];
                if (board.canPlay(move)) {
                    board.apply(move);
                }
            }
            const int depth = 2 + static_cast<int>(random() % 3);
            SolveLimits limits{depth, 20'000'000};
            const SolveResult expected = plain.solve(board, limits);
            limits.groupBound = true;
            const SolveResult result = grouped.solve(board, limits);
            ASSERT_EQ(result.status, expected.status) << file << " " << i + 1;
            ASSERT_EQ(result.moves.size(), expected.moves.size()) << file << " " << i + 1;
            Board replay = board;
            for (const Move& move : result.moves) {
                replay.apply(move);
            }
            EXPECT_EQ(replay.isComplete(), result.status == SolveResult::Status::PROVEN_OPTIMAL);
            found += expected.status == SolveResult::Status::PROVEN_OPTIMAL ? 1 : 0;
            none += expected.status == SolveResult::Status::NO_SOLUTION ? 1 : 0;
            plainNodes += expected.nodes;
            groupedNodes += result.nodes;
        }
    }
    EXPECT_GT(found, 5);
    EXPECT_GT(none, 5);
    EXPECT_LT(groupedNodes, plainNodes);
}

// Every winning sequence of the shortest length, by brute force, grouped into classes of sequences
// that are the same solution: neighbours that commute swapped (two rows, two columns and, when
// holesCommute, a row and a column crossing on a hole), a two-tile line turned either way, half a
// turn of a line either way.
std::set<std::string> shortestSolutionClasses(const Board& start, int length, bool holesCommute) {
    const std::vector<Move> all = everySwipe(start);
    const auto order = [](const Move& m) { return std::make_tuple(!m.isRow, m.index, m.direction); };
    const auto less = [&](const std::vector<Move>& a, const std::vector<Move>& b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [&](const Move& x, const Move& y) { return order(x) < order(y); });
    };
    const auto tiles = [&](const Move& m) {
        return static_cast<int>(start.lineCells(m.isRow, m.index).size());
    };
    const auto commute = [&](const Move& a, const Move& b) {
        if (a.isRow == b.isRow) {
            return a.index != b.index;
        }
        const Move& row = a.isRow ? a : b;
        const Move& column = a.isRow ? b : a;
        return holesCommute && start.colorAt(row.index, column.index) == Board::EMPTY;
    };
    const auto smallest = [&](const std::vector<Move>& sequence) {
        std::set<std::vector<Move>, decltype(less)> seen(less);
        std::vector<std::vector<Move>> queue{sequence};
        seen.insert(sequence);
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const std::vector<Move> at = queue[head];
            std::vector<std::vector<Move>> next;
            for (std::size_t i = 0; i < at.size(); ++i) {
                if (i + 1 < at.size() && commute(at[i], at[i + 1])) {
                    next.push_back(at);
                    std::swap(next.back()[i], next.back()[i + 1]);
                }
                if (tiles(at[i]) == 2) {
                    next.push_back(at);
                    next.back()[i] = at[i].inverse();
                }
                std::size_t end = i;
                while (end < at.size() && at[end] == at[i]) {
                    ++end;
                }
                if (2 * static_cast<int>(end - i) == tiles(at[i])) {
                    next.push_back(at);
                    for (std::size_t k = i; k < end; ++k) {
                        next.back()[k] = at[i].inverse();
                    }
                }
            }
            for (const auto& one : next) {
                if (seen.insert(one).second) {
                    queue.push_back(one);
                }
            }
        }
        return *seen.begin();
    };
    std::set<std::string> classes;
    std::vector<Move> sequence;
    const std::function<void(const Board&)> walk = [&](const Board& board) {
        if (static_cast<int>(sequence.size()) == length) {
            if (board.isComplete()) {
                classes.insert(movesToText(smallest(sequence)));
            }
            return;
        }
        for (const Move& move : all) {
            if (board.canPlay(move)) {
                sequence.push_back(move);
                walk(board.applied(move));
                sequence.pop_back();
            }
        }
    };
    walk(start);
    return classes;
}

// Counting goes through the whole last depth and prunes only what cannot hold a solution, so on
// random small boards the plain search meets the brute-force count. The colour groups' search takes
// a row and a column that cross on a hole in one order only when they are neighbours, so it counts
// between the classes with and without that swap. What either searched adds up.
TEST(Solver, CountsEveryShortestSolution) {
    std::mt19937 random(11);
    Solver solver(12);
    int several = 0;
    for (int round = 0; round < 3000; ++round) {
        const auto board = randomSmallBoard(random, 3, 2);
        if (!board) {
            continue;
        }
        const Board& start = *board;
        const int shortest = shortestByBreadthFirst(start, 4);
        if (shortest <= 0) {
            continue;
        }
        const std::size_t classes = shortestSolutionClasses(start, shortest, false).size();
        const std::size_t fewerClasses = shortestSolutionClasses(start, shortest, true).size();
        for (bool groupBound : {false, true}) {
            SolveLimits limits{4, 50'000'000};
            limits.groupBound = groupBound;
            limits.countSolutions = true;
            const SolveResult result = solver.solve(start, limits);
            ASSERT_EQ(result.status, SolveResult::Status::PROVEN_OPTIMAL) << "round " << round;
            ASSERT_EQ(static_cast<int>(result.moves.size()), shortest) << "round " << round;
            if (groupBound) {
                EXPECT_GE(result.shortestSolutions, fewerClasses) << "round " << round;
                EXPECT_LE(result.shortestSolutions, classes) << "round " << round;
            } else {
                EXPECT_EQ(result.shortestSolutions, classes) << "round " << round;
            }
            std::uint64_t visited = 0;
            for (std::uint64_t n : result.positionsPerDepth) {
                visited += n;
            }
            EXPECT_EQ(visited, result.nodes) << "round " << round;
            EXPECT_LE(result.children, result.nodes) << "round " << round;
        }
        several += classes > 1 ? 1 : 0;
    }
    EXPECT_GT(several, 10);
}

}  // namespace
}  // namespace veltis
