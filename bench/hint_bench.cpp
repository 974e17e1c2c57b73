// "Show a move"'s search, run as the game runs it (HintSearch's limits, slices of SLICE_NODES
// positions, one core), on five sets of boards: every board along the stored solutions of the 360
// levels of the four packs, the starts of 3,652 daily levels from 2027-01-03, 1,000 boards a few
// random swipes off a pack or daily start (fixed seed) with moves left, then every board along the
// stored solutions of the 60 expert levels and 200 boards a few random swipes off an expert start.
// Then every board after one move of a shortest way of an expert level (the stored one and those of
// "expert_ways.json"), answered as the game answers it: from the stored ways when one goes on from
// there, else by the search.
// The game answers the boards on a stored way from the stored solution at once; here the search
// answers them too, as it must off the way. Every stored solution is proven shortest, so, as in the
// game, the search starts at the depth of the moves left.
// Per set: boards answered, proven to have no solution within the moves left, not found in time;
// the median, 99th percentile and slowest search time, and the slowest single slice.
//   hint_bench [PACKS_DIR] [DAILY_DAYS] [RANDOM_BOARDS] [EXPERT_RANDOM_BOARDS] [first-moves]
// (first-moves: the boards after one move of a shortest expert way only)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/DailyLevel.h"
#include "core/HintSearch.h"
#include "levelgen/Expert.h"
#include "levelgen/LevelFile.h"

namespace {

using namespace veltis;

struct Case {
    std::string name;
    Board board;
    int movesLeft;
    // The level's proven shortest less the moves made, as the game passes it.
    int atLeast;
};

struct Outcome {
    double ms = 0;
    double slowestSliceMs = 0;
    SolveResult::Status status = SolveResult::Status::RUNNING;
};

double msSince(std::chrono::steady_clock::time_point began) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
}

Outcome search(Solver& solver, const Case& c) {
    Outcome out;
    const auto began = std::chrono::steady_clock::now();
    solver.start(c.board, HintSearch::limits(c.movesLeft, c.atLeast));
    bool done = solver.finished();
    while (!done) {
        const auto slice = std::chrono::steady_clock::now();
        done = solver.resume(HintSearch::SLICE_NODES);
        out.slowestSliceMs = std::max(out.slowestSliceMs, msSince(slice));
    }
    out.ms = msSince(began);
    out.status = solver.result().status;
    return out;
}

struct Row {
    std::string name;
    Outcome outcome;
};

std::vector<Row> run(const std::vector<Case>& cases, Solver& solver) {
    std::vector<Row> rows;
    for (const Case& c : cases) {
        rows.push_back({c.name, search(solver, c)});
        if (rows.back().outcome.status == SolveResult::Status::NONE_WITHIN_BUDGET) {
            std::printf("  not found in time: %s\n", c.name.c_str());
        } else if (rows.back().outcome.ms > 1000) {
            std::printf("  over a second: %s, %d moves left, %.0f ms\n", c.name.c_str(), c.movesLeft,
                        rows.back().outcome.ms);
        }
        std::fflush(stdout);
    }
    return rows;
}

void report(const char* title, const std::vector<Row>& rows) {
    if (rows.empty()) {
        return;
    }
    int answered = 0;
    int none = 0;
    int notFound = 0;
    std::vector<double> times;
    double slowestSlice = 0;
    const Row* slowest = &rows.front();
    for (const Row& row : rows) {
        switch (row.outcome.status) {
            case SolveResult::Status::PROVEN_OPTIMAL:
            case SolveResult::Status::FOUND_NOT_PROVEN:
                ++answered;
                break;
            case SolveResult::Status::NO_SOLUTION:
                ++none;
                break;
            default:
                ++notFound;
                break;
        }
        times.push_back(row.outcome.ms);
        slowestSlice = std::max(slowestSlice, row.outcome.slowestSliceMs);
        if (row.outcome.ms > slowest->outcome.ms) {
            slowest = &row;
        }
    }
    std::sort(times.begin(), times.end());
    const auto at = [&](double share) {
        return times[static_cast<std::size_t>(share * static_cast<double>(times.size() - 1))];
    };
    std::printf("| %s | %zu | %d | %d | %d | %.2f | %.1f | %.1f (%s) | %.2f |\n", title, rows.size(),
                answered, none, notFound, at(0.5), at(0.99), slowest->outcome.ms, slowest->name.c_str(),
                slowestSlice);
    std::fflush(stdout);
}

std::vector<Move> playableMoves(const Board& board) {
    std::vector<Move> moves;
    for (int r = 1; r <= board.rows(); ++r) {
        for (int direction : {DirectionUtils::LEFT, DirectionUtils::RIGHT}) {
            if (board.canPlay(Move::row(r, direction))) {
                moves.push_back(Move::row(r, direction));
            }
        }
    }
    for (int c = 1; c <= board.columns(); ++c) {
        for (int direction : {DirectionUtils::UP, DirectionUtils::DOWN}) {
            if (board.canPlay(Move::column(c, direction))) {
                moves.push_back(Move::column(c, direction));
            }
        }
    }
    return moves;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path packs = argc > 1 ? argv[1] : VELTIS_ASSETS_DIR "/packs";
    const int days = argc > 2 ? std::atoi(argv[2]) : 3652;
    const int randomBoards = argc > 3 ? std::atoi(argv[3]) : 1000;
    const int expertRandomBoards = argc > 4 ? std::atoi(argv[4]) : 200;

    std::map<std::string, std::vector<Move>> stored;
    for (const levelgen::SolutionRecord& record :
         levelgen::solutionsFromJson(levelgen::readFile((packs / "solutions.json").string()))) {
        stored[record.levelID] = record.moves;
    }
    for (const levelgen::SolutionRecord& record :
         levelgen::solutionsFromJson(levelgen::readFile((packs / "expert_solutions.json").string()))) {
        stored[record.levelID] = record.moves;
    }
    std::multimap<std::string, std::vector<Move>> expertWays;
    if (std::filesystem::exists(packs / "expert_ways.json")) {
        for (const levelgen::SolutionRecord& record :
             levelgen::solutionsFromJson(levelgen::readFile((packs / "expert_ways.json").string()))) {
            expertWays.emplace(record.levelID, record.moves);
        }
    }
    struct Start {
        std::string name;
        Board board;
        std::vector<Move> solution;
    };
    std::vector<Start> shipped;
    for (const levelgen::PackInfo& pack : levelgen::packCatalogue()) {
        for (const levelgen::LevelData& level : levelgen::loadPack(pack.packFile, packs)) {
            shipped.push_back({level.levelID, levelgen::boardOf(level, level.startConfiguration),
                               stored.at(level.levelID)});
        }
    }
    std::vector<Start> expert;
    for (const levelgen::LevelData& level : levelgen::loadPack(levelgen::EXPERT_PACK.packFile, packs)) {
        expert.push_back(
            {level.levelID, levelgen::boardOf(level, level.startConfiguration), stored.at(level.levelID)});
    }
    std::vector<Start> daily;
    {
        Solver maker(DailyLevel::SOLVER_TABLE_BITS);
        const std::int64_t first = DailyLevel::dayNumber(1798934400);  // 2027-01-03
        for (std::int64_t day = first; day < first + days; ++day) {
            LevelGenerator generator(DailyLevel::planFor(day), DailyLevel::seedFor(day),
                                     DailyLevel::generatorOptions(), maker);
            while (!generator.resume(DailyLevel::SLICE_NODES)) {
            }
            if (generator.result()) {
                daily.push_back(
                    {DailyLevel::levelId(day), generator.result()->start, generator.result()->solution});
            }
        }
    }

    const auto alongTheWays = [](const std::vector<Start>& starts) {
        std::vector<Case> cases;
        for (const Start& start : starts) {
            Board board = start.board;
            for (std::size_t done = 0; done < start.solution.size(); ++done) {
                const int rest = static_cast<int>(start.solution.size() - done);
                cases.push_back({start.name + " after " + std::to_string(done), board, rest, rest});
                board.apply(start.solution[done]);
            }
        }
        return cases;
    };
    const std::vector<Case> onTheWay = alongTheWays(shipped);
    const std::vector<Case> onTheExpertWays = alongTheWays(expert);
    std::vector<Case> dailyStarts;
    for (const Start& start : daily) {
        const int length = static_cast<int>(start.solution.size());
        dailyStarts.push_back({start.name, start.board, length, length});
    }
    // Off the way: k random swipes (1 <= k < budget) that leave the board on no stored way's board.
    std::mt19937_64 random(20270103);
    const auto offTheWays = [&random](const std::vector<const Start*>& starts, int count) {
        std::vector<Case> cases;
        while (static_cast<int>(cases.size()) < count) {
            const Start& start = *starts[random() % starts.size()];
            const int budget = static_cast<int>(start.solution.size());
            if (budget < 2) {
                continue;
            }
            const int swipes = 1 + static_cast<int>(random() % static_cast<unsigned>(budget - 1));
            Board board = start.board;
            std::string name = start.name + " +";
            for (int k = 0; k < swipes; ++k) {
                const std::vector<Move> moves = playableMoves(board);
                const Move move = moves[random() % moves.size()];
                board.apply(move);
                name += " " + moveToText(move);
            }
            // The game answers these at once from the stored moves.
            if (HintSearch::storedRest(start.board, start.solution, board, budget - swipes) ||
                HintSearch::storedRest(start.board, start.solution, board, budget) ||
                HintSearch::storedSubsequence(start.solution, board, budget - swipes)) {
                continue;
            }
            cases.push_back({name, board, budget - swipes, budget - swipes});
        }
        return cases;
    };
    std::vector<const Start*> starts;
    for (const Start& start : shipped) {
        starts.push_back(&start);
    }
    for (const Start& start : daily) {
        starts.push_back(&start);
    }
    const std::vector<Case> offTheWay = offTheWays(starts, randomBoards);
    std::vector<const Start*> expertStarts;
    for (const Start& start : expert) {
        expertStarts.push_back(&start);
    }
    const std::vector<Case> offTheExpertWays = offTheWays(expertStarts, expertRandomBoards);

    Solver solver(HintSearch::TABLE_BITS);
    std::printf("Show a move's search, one core, slices of %llu positions, %lld s of search time at most\n\n",
                static_cast<unsigned long long>(HintSearch::SLICE_NODES),
                static_cast<long long>(HintSearch::TIME_BUDGET.count()));
    std::printf(
        "| boards | count | answered | proven none | not found in time | median ms | p99 ms | slowest ms "
        "| slowest slice ms |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    const bool firstMovesOnly = argc > 5 && std::string(argv[5]) == "first-moves";
    const std::vector<Row> wayRows = firstMovesOnly ? std::vector<Row>{} : run(onTheWay, solver);
    report("on the stored ways of the 360 levels", wayRows);
    const std::vector<Row> dailyRows = firstMovesOnly ? std::vector<Row>{} : run(dailyStarts, solver);
    report("daily starts from 2027-01-03", dailyRows);
    const std::vector<Row> offRows = firstMovesOnly ? std::vector<Row>{} : run(offTheWay, solver);
    report("random, off the way", offRows);
    const std::vector<Row> expertWayRows = firstMovesOnly ? std::vector<Row>{} : run(onTheExpertWays, solver);
    report("on the stored ways of the 60 expert levels", expertWayRows);
    const std::vector<Row> expertOffRows =
        firstMovesOnly ? std::vector<Row>{} : run(offTheExpertWays, solver);
    report("random, off an expert way", expertOffRows);
    std::vector<Row> firstMoveRows;
    for (const Start& start : expert) {
        std::vector<std::vector<Move>> ways{start.solution};
        const auto more = expertWays.equal_range(start.name);
        for (auto way = more.first; way != more.second; ++way) {
            ways.push_back(way->second);
        }
        const int left = static_cast<int>(start.solution.size()) - 1;
        for (const std::vector<Move>& way : ways) {
            const Board after = start.board.applied(way.front());
            const std::string name = start.name + " + " + moveToText(way.front());
            const auto began = std::chrono::steady_clock::now();
            if (HintSearch::restOfAnyWay(start.board, ways, after, left)) {
                const double ms = msSince(began);
                firstMoveRows.push_back({name, {ms, ms, SolveResult::Status::PROVEN_OPTIMAL}});
            } else {
                const std::vector<Row> searched = run({{name, after, left, left}}, solver);
                firstMoveRows.push_back(searched.front());
            }
        }
    }
    report("after one move of any shortest expert way, as the game answers", firstMoveRows);
    std::vector<Row> all = wayRows;
    const std::vector<const std::vector<Row>*> sets = {&dailyRows, &offRows, &expertWayRows, &expertOffRows,
                                                       &firstMoveRows};
    for (const std::vector<Row>* rows : sets) {
        all.insert(all.end(), rows->begin(), rows->end());
    }
    report("all", all);
    return 0;
}
