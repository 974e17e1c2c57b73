/*
 * Checks the two sources of a hint: a Solver run under HintSearch limits, and stored moves that
 * can finish the board at hand. Starts come from the shipped packs or from generated daily levels,
 * each with a known solution whose length sets the move limit. The solver tests demand a proven
 * shortest way, while the stored-way tests expect either winning moves or no answer when the board
 * or the number of moves left does not fit.
 */
#include "core/HintSearch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "BoardRows.h"
#include "core/DailyLevel.h"
#include "core/LevelProvider.h"

namespace veltis {
namespace {

const std::filesystem::path PACKS = std::filesystem::path(VELTIS_ASSETS_DIR) / "packs";

struct Start {
    Board board;
    std::vector<Move> solution;
};

const std::map<std::string, std::vector<Move>>& shippedSolutions() {
    // Built on the first call and kept, since later starts read the same map. Both files go into
    // it, so an id found in both would keep the moves of the second.
    static const std::map<std::string, std::vector<Move>> solutions = [] {
        std::map<std::string, std::vector<Move>> byId;
        for (const char* file : {"solutions.json", "expert_solutions.json"}) {
            std::ifstream in(PACKS / file);
            for (const auto& entry : nlohmann::json::parse(in)) {
                byId[entry.at("levelID").get<std::string>()] =
                    *movesFromText(entry.at("moves").get<std::string>());
            }
        }
        return byId;
    }();
    return solutions;
}

Start shippedStart(const std::string& levelId) {
    // The pack's file name comes from the id, up to the first dash: hard-042 is looked for in
    // hard.txt. An id that the pack does not hold throws below.
    const std::string file = levelId.substr(0, levelId.find('-')) + ".txt";
    for (const auto& level : LevelProvider::levelMatchingPack(file, PACKS)) {
        if (level->levelID == levelId) {
            return {Board::fromLevel(*level), shippedSolutions().at(levelId)};
        }
    }
    throw std::runtime_error("no level " + levelId);
}

Start dailyStart(const std::string& date) {
    // The loop below only counts up, so the wanted date must not lie before this first day; the
    // nearer of the two daily starts in the table is 28 days on.
    std::int64_t day = DailyLevel::dayNumber(1798934400);  // 2027-01-03
    while (DailyLevel::dateText(day) != date) {
        ++day;
    }
    Solver solver(DailyLevel::SOLVER_TABLE_BITS);
    LevelGenerator generator(DailyLevel::planFor(day), DailyLevel::seedFor(day),
                             DailyLevel::generatorOptions(), solver);
    while (!generator.resume(DailyLevel::SLICE_NODES)) {
    }
    return {generator.result()->start, generator.result()->solution};
}

struct HardBoard {
    const char* name;
    // Hundreds of thousands of positions or more: too slow for the sanitizer build's pass.
    bool slow;
};

void PrintTo(const HardBoard& board, std::ostream* out) {
    *out << board.name;
}

class HintSearchHardBoards : public testing::TestWithParam<HardBoard> {};

// The starts that the search used to give up on: each gets a shortest solution from the search
// itself, not from the stored one. The node budget only keeps a broken search from running on.
TEST_P(HintSearchHardBoards, TheSearchAnswersWithAShortestSolution) {
    const HardBoard& param = GetParam();
#ifdef VELTIS_SANITIZED
    if (param.slow) {
        GTEST_SKIP() << "run in the optimised build";
    }
#endif
    // The name decides where the start comes from: after the six characters of "daily-" a date
    // follows, while any other name is the id of a shipped level.
    const std::string name = param.name;
    const Start start = name.starts_with("daily-") ? dailyStart(name.substr(6)) : shippedStart(name);
    SolveLimits limits = HintSearch::limits(static_cast<int>(start.solution.size()));
    // Clearing the time budget keeps the outcome from depending on the speed of the machine.
    limits.timeBudget = {};
    limits.nodeBudget = 40'000'000;
    Solver solver(HintSearch::TABLE_BITS);
    solver.start(start.board, limits);
    while (!solver.resume(HintSearch::SLICE_NODES)) {
    }
    const SolveResult& result = solver.result();
    ASSERT_EQ(result.status, SolveResult::Status::PROVEN_OPTIMAL) << result.nodes << " positions";
    // Only the length is compared with the stored solution, because a board can have several
    // shortest ways; the replay below then shows that the moves found do win.
    EXPECT_EQ(result.moves.size(), start.solution.size());
    Board board = start.board;
    for (const Move& move : result.moves) {
        board.apply(move);
    }
    EXPECT_TRUE(board.isComplete()) << movesToText(result.moves);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, HintSearchHardBoards,
    testing::Values(HardBoard{"medium-106", false}, HardBoard{"hard-042", false},
                    HardBoard{"hard-047", false}, HardBoard{"hard-048", true}, HardBoard{"hard-050", false},
                    HardBoard{"hard-055", false}, HardBoard{"hard-057", false}, HardBoard{"hard-059", false},
                    HardBoard{"hard-060", false}, HardBoard{"hard-063", false}, HardBoard{"hard-069", false},
                    HardBoard{"hard-070", false}, HardBoard{"hard-071", false}, HardBoard{"hard-073", false},
                    HardBoard{"hard-076", false}, HardBoard{"hard-081", true}, HardBoard{"hard-082", true},
                    HardBoard{"hard-083", false}, HardBoard{"hard-084", false}, HardBoard{"hard-085", true},
                    HardBoard{"hard-086", true}, HardBoard{"hard-087", false}, HardBoard{"hard-088", true},
                    HardBoard{"hard-090", true}, HardBoard{"hard-091", false}, HardBoard{"hard-092", true},
                    HardBoard{"hard-093", false}, HardBoard{"hard-094", false}, HardBoard{"hard-095", true},
                    HardBoard{"hard-097", true}, HardBoard{"hard-098", true}, HardBoard{"hard-100", true},
                    HardBoard{"daily-2027-01-31", false}, HardBoard{"daily-2027-03-12", false}),
    [](const testing::TestParamInfo<HardBoard>& info) {
        std::string name = info.param.name;
        // A dash is not allowed in a GoogleTest parameter name, so hard-042 becomes hard_042.
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// A level's proven shortest, less the moves made, is a floor under every solution from the board:
// the search starts there and finds a shortest way as without it, having skipped the shallower
// depths, which is where most of its positions went.
TEST(HintSearch, AKnownFloorSkipsTheShallowerDepths) {
    const Start start = shippedStart("hard-042");
    const int n = static_cast<int>(start.solution.size());
    Board board = start.board;
    // The stored solution is a shortest one, so after made of its moves exactly n - made remain.
    // That number serves as both the move limit and the floor.
    for (int made = 0; made < 3; ++made) {
        SCOPED_TRACE(made);
        std::vector<SolveResult> results;
        // results[0] is the search without a floor and results[1] the one with it; the comparisons
        // below depend on this order.
        for (int floor : {0, n - made}) {
            SolveLimits limits = HintSearch::limits(n - made, floor);
            limits.timeBudget = {};
            limits.nodeBudget = 40'000'000;
            Solver solver(HintSearch::TABLE_BITS);
            solver.start(board, limits);
            while (!solver.resume(HintSearch::SLICE_NODES)) {
            }
            results.push_back(solver.result());
        }
        for (const SolveResult& result : results) {
            ASSERT_EQ(result.status, SolveResult::Status::PROVEN_OPTIMAL);
            EXPECT_EQ(static_cast<int>(result.moves.size()), n - made);
            Board won = board;
            for (const Move& move : result.moves) {
                won.apply(move);
            }
            EXPECT_TRUE(won.isComplete()) << movesToText(result.moves);
        }
        // With a floor of 7 the entries 0 to 6 must be zero. std::min keeps the range inside the
        // list when it has fewer entries than the floor.
        const auto& floored = results[1].positionsPerDepth;
        EXPECT_TRUE(std::all_of(floored.begin(),
                                floored.begin() + std::min<std::ptrdiff_t>(n - made, floored.size()),
                                [](std::uint64_t positions) { return positions == 0; }));
        EXPECT_LT(results[1].nodes, results[0].nodes);
        board.apply(start.solution[static_cast<std::size_t>(made)]);
    }
}

// expert-001 is won by "R4R R6L C3D R7R C5U R3L R10R C1D R9L": rows 4 and 6 turn apart, so R6L first
// and then the rest wins too, though that board is on no stored way.
TEST(HintSearch, StoredSubsequenceWinsWhereStoredMovesWereTakenInAnotherOrder) {
    const Start start = shippedStart("expert-001");
    const std::vector<Move>& stored = start.solution;
    // The cases below pick moves by position, so the stored text is fixed here: a new solution for
    // this level fails at once instead of quietly changing what they test.
    ASSERT_EQ(movesToText(stored), "R4R R6L C3D R7R C5U R3L R10R C1D R9L");
    std::vector<Move> withoutSecond = stored;
    withoutSecond.erase(withoutSecond.begin() + 1);
    std::vector<Move> withoutFirst(stored.begin() + 1, stored.end());
    const Board swapped = start.board.applied(stored[1]);
    ASSERT_FALSE(HintSearch::storedRest(start.board, stored, swapped, 8)) << "off the stored way";
    struct Case {
        const char* what;
        Board board;
        int length;
        std::optional<std::vector<Move>> way;
    };
    // length is the number of moves still to make. From the board after R6L the other eight stored
    // moves win in their old order, so 8 gives an answer and 7 gives none. 10 is more than the
    // nine stored moves, and 0 leaves nothing to pick. C10U is not among the stored moves, and the
    // board it leads to gets no answer.
    const std::vector<Case> cases = {
        {"the second stored move first", swapped, 8, withoutSecond},
        {"the first stored move", start.board.applied(stored[0]), 8, withoutFirst},
        {"the start, whole", start.board, 9, stored},
        {"too short a way", swapped, 7, std::nullopt},
        {"a move of no stored way", start.board.applied(Move::column(10, DirectionUtils::UP)), 8,
         std::nullopt},
        {"no moves", swapped, 0, std::nullopt},
        {"more moves than stored", swapped, 10, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto way = HintSearch::storedSubsequence(stored, c.board, c.length);
        ASSERT_EQ(way.has_value(), c.way.has_value());
        if (way) {
            EXPECT_EQ(movesToText(*way), movesToText(*c.way));
        }
    }
}

TEST(HintSearch, StoredRestFollowsTheStoredWayOnly) {
    // The far colour-3 tile comes up, then slides beside the other: C3U then R1R.
    const Board start =
        makeBoard({"311", "113"}, {{1, 1, DirectionUtils::UP, 3}, {1, 2, DirectionUtils::UP, 3}});
    // C3U turns 311 over 113 into 313 over 111, and R1R then turns the top row into 331, which
    // puts colour 3 on both pin cells.
    const std::vector<Move> stored = {Move::column(3, DirectionUtils::UP),
                                      Move::row(1, DirectionUtils::RIGHT)};
    const Board halfway = start.applied(stored[0]);
    ASSERT_TRUE(halfway.applied(stored[1]).isComplete());
    struct Case {
        const char* what;
        Board board;
        int movesLeft;
        std::optional<std::vector<Move>> rest;
    };
    // An answer needs the board to lie on the stored way and movesLeft to cover what remains of
    // it: at the start two moves remain, so 1 is too few. After the last move nothing remains, and
    // there is no answer even with 3 moves left.
    const std::vector<Case> cases = {
        {"the start", start, 2, stored},
        {"one stored move in", halfway, 1, std::vector<Move>{stored[1]}},
        {"the start with too few moves left", start, 1, std::nullopt},
        {"off the way", start.applied(Move::row(2, DirectionUtils::LEFT)), 2, std::nullopt},
        {"the solved board, past the last stored move", halfway.applied(stored[1]), 3, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HintSearch::storedRest(start, stored, c.board, c.movesLeft), c.rest) << c.what;
    }
    // Moves that do not win, though the board lies on their way: no answer from them.
    const std::vector<Move> stale = {stored[0], Move::row(2, DirectionUtils::LEFT)};
    // After C3U the second row is 111, so R2L changes nothing and the cell at row 1, column 2
    // keeps its 1: the last board is not complete.
    EXPECT_EQ(HintSearch::storedRest(start, stale, start, 2), std::nullopt);
}

// On the longest levels a first move of a shortest way other than the stored one leaves the search many
// seconds of work; the shipped ways answer it from the table.
TEST(HintSearch, AnotherShortestFirstMoveAnswersFromTheShippedWays) {
    const Start start = shippedStart("expert-058");
    const int budget = static_cast<int>(start.solution.size());
    ASSERT_EQ(budget, 11);
    std::vector<std::vector<Move>> ways{start.solution};
    std::ifstream in(PACKS / "expert_ways.json");
    for (const auto& entry : nlohmann::json::parse(in)) {
        if (entry.at("levelID") == "expert-058") {
            ways.push_back(*movesFromText(entry.at("moves").get<std::string>()));
        }
    }
    // Without this check a level with no other way would let the loop below pass without testing
    // anything.
    ASSERT_GE(ways.size(), 2u) << "no other way of expert-058 shipped";
    for (std::size_t i = 1; i < ways.size(); ++i) {
        const std::vector<Move>& way = ways[i];
        SCOPED_TRACE(movesToText(way));
        ASSERT_NE(way.front(), start.solution.front());
        // One move of the other way is played, so budget - 1 = 10 moves remain, and the rest
        // returned must have exactly that length.
        const Board after = start.board.applied(way.front());
        EXPECT_FALSE(HintSearch::restOfAnyWay(start.board, {start.solution}, after, budget - 1))
            << "the stored solution alone answers it";
        const auto rest = HintSearch::restOfAnyWay(start.board, ways, after, budget - 1);
        ASSERT_TRUE(rest);
        ASSERT_EQ(static_cast<int>(rest->size()), budget - 1);
        Board board = after;
        for (const Move& move : *rest) {
            ASSERT_TRUE(board.canPlay(move));
            board.apply(move);
        }
        EXPECT_TRUE(board.isComplete());
        // Too few moves left for that way: no answer from it.
        EXPECT_FALSE(HintSearch::restOfAnyWay(start.board, ways, after, budget - 2));
    }
}

}  // namespace
}  // namespace veltis
