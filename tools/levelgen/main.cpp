// levelgen: solve, generate and check the shipped levels.
//   levelgen solve FILE [LEVELID...] [--budget NODES] [--depth N]
//   levelgen generate [--seed N] [--jobs N] [--budget NODES] [--out DIR]
//   levelgen check [--packs DIR] [--budget NODES] [--jobs N]
//   levelgen expert [--seed N] [--jobs N] [--budget NODES] [--levels N,N,...] [--moves FIRST]
//                   [--candidates N] [--for SECONDS] [--out DIR]
//   levelgen prove [--packs DIR] [--jobs N] [--budget NODES] [LEVELID...]
//   levelgen ways [--packs DIR] [--jobs N] [--for SECONDS] [--out DIR] [LEVELID...]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "core/DirectionUtils.h"
#include "core/HintSearch.h"
#include "core/Solver.h"
#include "levelgen/Checker.h"
#include "levelgen/Expert.h"
#include "levelgen/Generator.h"
#include "levelgen/LevelFile.h"

namespace {

using namespace veltis;
using namespace veltis::levelgen;

// Returns the exit status for a wrong command line, 2, which scripts can tell from the 1 that a
// command returns when its work fails.
int usage() {
    std::cerr << "usage: levelgen solve FILE [LEVELID...] [--budget NODES] [--depth N]\n"
                 "       levelgen generate [--seed N] [--jobs N] [--budget NODES] [--out DIR]\n"
                 "       levelgen check [--packs DIR] [--budget NODES] [--jobs N]\n"
                 "       levelgen expert [--seed N] [--jobs N] [--budget NODES] [--levels N,N,...]\n"
                 "                       [--moves FIRST] [--candidates N] [--for SECONDS] [--out DIR]\n"
                 "       levelgen prove [--packs DIR] [--jobs N] [--budget NODES] [LEVELID...]\n"
                 "       levelgen ways [--packs DIR] [--jobs N] [--for SECONDS] [--out DIR] [LEVELID...]\n";
    return 2;
}

// One set of options serves every command. Each command reads the fields it needs, so an option
// meant for another command is accepted and has no effect. Words that are neither options nor
// their values are kept in order in words.
struct Arguments {
    std::vector<std::string> words;
    std::string packs;
    std::string out = "assets/packs";
    std::uint64_t seed = 1;
    int jobs = 2;
    // Zero means that the option was not given, and the command then keeps its own default, which
    // differs between commands.
    std::uint64_t budget = 0;
    int depth = 14;
    std::vector<int> perBudget{24, 24, 12};
    int minMoves = 9;
    int candidates = 2;
    double seconds = 0;
    // Tells a given --out from the default above, because expert and ways choose their own
    // directory when none is named.
    bool outGiven = false;
};

// Starts at 2, since argv[1] is the command. An option that needs a value but stands last matches
// no named branch, falls through to the "--" test and makes the parse fail. The number conversions
// throw on text they cannot read, which ends the parse the same way.
bool parse(int argc, char** argv, Arguments& args) {
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        const bool hasValue = i + 1 < argc;
        try {
            if (word == "--seed" && hasValue) {
                args.seed = std::stoull(argv[++i]);
            } else if (word == "--jobs" && hasValue) {
                args.jobs = std::stoi(argv[++i]);
            } else if (word == "--budget" && hasValue) {
                args.budget = std::stoull(argv[++i]);
            } else if (word == "--depth" && hasValue) {
                args.depth = std::stoi(argv[++i]);
            } else if (word == "--out" && hasValue) {
                args.out = argv[++i];
                args.outGiven = true;
            } else if (word == "--levels" && hasValue) {
                // Levels per budget, from the first: "24,24,12".
                args.perBudget.clear();
                std::string list = argv[++i];
                // For "24,24,12" at goes 0, 3, 6 and then 9, past the size of 8, which ends the
                // loop. Using <= lets an empty part reach stoi, so an empty list or a trailing
                // comma is refused and not silently dropped.
                for (std::size_t at = 0; at <= list.size();) {
                    const std::size_t comma = std::min(list.find(',', at), list.size());
                    args.perBudget.push_back(std::stoi(list.substr(at, comma - at)));
                    at = comma + 1;
                }
            } else if (word == "--for" && hasValue) {
                args.seconds = std::stod(argv[++i]);
            } else if (word == "--candidates" && hasValue) {
                args.candidates = std::stoi(argv[++i]);
            } else if (word == "--moves" && hasValue) {
                args.minMoves = std::stoi(argv[++i]);
            } else if (word == "--packs" && hasValue) {
                // Left empty when not given, so that each command can fall back to its default
                // directory.
                args.packs = argv[++i];
            } else if (word.rfind("--", 0) == 0) {
                return false;
            } else {
                args.words.push_back(word);
            }
        } catch (const std::exception&) {
            return false;
        }
    }
    return true;
}

// The first word is the pack file and any further words pick levels by identifier. A level that
// throws is reported and counted, and the rest are still solved; the exit status is 0 only when no
// level failed.
int solveCommand(const Arguments& args) {
    if (args.words.empty()) {
        return usage();
    }
    std::vector<LevelData> levels;
    try {
        const std::filesystem::path file(args.words[0]);
        // The loader wants the name and the directory apart. A bare file name has no parent path,
        // so the current directory stands in for it.
        levels = loadPack(file.filename().string(), file.has_parent_path() ? file.parent_path() : ".");
    } catch (const std::exception& e) {
        std::cerr << args.words[0] << ": " << e.what() << "\n";
        return 1;
    }
    Solver solver;
    SolveLimits limits;
    limits.maxDepth = args.depth;
    if (args.budget > 0) {
        limits.nodeBudget = args.budget;
    }
    int failures = 0;
    for (const LevelData& level : levels) {
        // With only the file named, every level is solved.
        if (args.words.size() > 1 &&
            std::find(args.words.begin() + 1, args.words.end(), level.levelID) == args.words.end()) {
            continue;
        }
        try {
            const auto began = std::chrono::steady_clock::now();
            const SolveResult result = solver.solve(boardOf(level, level.startConfiguration), limits);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            std::string status = "shortest";
            if (result.status == SolveResult::Status::NO_SOLUTION) {
                status = "none within " + std::to_string(limits.maxDepth) + " moves";
            } else if (result.status == SolveResult::Status::NONE_WITHIN_BUDGET) {
                status = "gave up, at least " + std::to_string(result.lowerBound) + " moves";
            }
            std::printf("%-14s %-24s %2zu  %-40s %10llu nodes %8.3f s\n", level.levelID.c_str(),
                        status.c_str(), result.moves.size(), movesToText(result.moves).c_str(),
                        static_cast<unsigned long long>(result.nodes), seconds);
            // Adds 1 for every outcome except a proven shortest solution, so running out of budget
            // also makes the command fail.
            failures += result.status != SolveResult::Status::PROVEN_OPTIMAL;
        } catch (const std::exception& e) {
            std::cerr << level.levelID << ": " << e.what() << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

// All packs are generated before the first file is written, so a failure during generation leaves
// existing files as they were. The output directory must already exist.
int generateCommand(const Arguments& args) {
    GenerateOptions options;
    options.seed = args.seed;
    options.jobs = args.jobs;
    if (args.budget > 0) {
        options.nodeBudget = args.budget;
    }
    try {
        const auto began = std::chrono::steady_clock::now();
        const GeneratedPacks packs = generateAll(options, std::cerr);
        const std::vector<PackInfo> catalogue = packCatalogue();
        for (std::size_t p = 0; p < catalogue.size(); ++p) {
            // Relies on generateAll returning its packs in catalogue order, with at least one
            // entry for each catalogue file.
            writeFile(args.out + "/" + catalogue[p].packFile, packToJson(packs.packs[p]));
        }
        writeFile(args.out + "/scoringref", referencesToJson(packs.references));
        writeFile(args.out + "/solutions.json", solutionsToJson(packs.solutions));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        std::printf("generated %zu levels into %s in %.1f s with %d jobs (seed %llu)\n",
                    packs.solutions.size(), args.out.c_str(), seconds, options.jobs,
                    static_cast<unsigned long long>(options.seed));
    } catch (const std::exception& e) {
        std::cerr << "generate: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

int checkCommand(const Arguments& args) {
    CheckOptions options;
    options.packsDir = args.packs.empty() ? "assets/packs" : args.packs;
    options.jobs = args.jobs;
    if (args.budget > 0) {
        options.nodeBudget = args.budget;
    }
    // Any result other than 0 from the check becomes exit status 1.
    return runCheck(options, std::cout, std::cerr) == 0 ? 0 : 1;
}

// The default for expert when --out is missing, and for prove and ways when --packs is missing, so
// the three work on the same files unless told otherwise.
const char* EXPERT_DIR = "assets/packs";

// Writes the four files that prove reads back: the pack, its reference times, its solutions and
// its proofs. Their names are repeated in proveCommand and partly in waysCommand, so they must
// change together.
int expertCommand(const Arguments& args) {
    ExpertOptions options;
    options.seed = args.seed;
    options.jobs = args.jobs;
    options.perBudget = args.perBudget;
    options.minMoves = args.minMoves;
    options.candidates = args.candidates;
    options.seconds = args.seconds;
    if (args.budget > 0) {
        options.nodeBudget = args.budget;
    }
    const std::string out = args.outGiven ? args.out : EXPERT_DIR;
    try {
        const auto began = std::chrono::steady_clock::now();
        const ExpertPack pack = generateExpert(options, std::cerr);
        // Done only after generation has succeeded; an existing directory is no error.
        std::filesystem::create_directories(out);
        writeFile(out + "/" + EXPERT_PACK.packFile, packToJson(pack.levels));
        writeFile(out + "/expert_scoringref", referencesToJson(pack.references));
        writeFile(out + "/expert_solutions.json", solutionsToJson(pack.solutions));
        writeFile(out + "/expert_proofs.json", proofsToJson(pack.proofs));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        std::printf("generated %zu expert levels into %s in %.1f s with %d jobs (seed %llu)\n",
                    pack.levels.size(), out.c_str(), seconds, options.jobs,
                    static_cast<unsigned long long>(options.seed));
    } catch (const std::exception& e) {
        std::cerr << "expert: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

// Proves the expert levels again and compares what each search went through with the stored record.
int proveCommand(const Arguments& args) {
    // The directory is shared by all four inputs, and failing to read any one of them ends the
    // command before a search starts.
    const std::string dir = args.packs.empty() ? EXPERT_DIR : args.packs;
    std::vector<LevelData> levels;
    std::vector<SolutionRecord> solutions;
    std::vector<Proof> stored;
    std::vector<ReferenceRecord> references;
    try {
        levels = loadPack(EXPERT_PACK.packFile, dir);
        solutions = solutionsFromJson(readFile(dir + "/expert_solutions.json"));
        stored = proofsFromJson(readFile(dir + "/expert_proofs.json"));
        references = referencesFromJson(readFile(dir + "/expert_scoringref"));
    } catch (const std::exception& e) {
        std::cerr << dir << ": " << e.what() << "\n";
        return 1;
    }
    // Holds pointers into levels, solutions and stored, so those vectors must not change while
    // tasks are alive. Only proof is written by the threads.
    struct Task {
        const LevelData* level;
        const SolutionRecord* solution;
        const Proof* stored;
        Proof proof;
    };
    // Every level keeps the pack rules and its stored solution wins; the named ones (all by default)
    // are proven again.
    int failures = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelData& level = levels[i];
        const SolutionRecord* solution = nullptr;
        const ReferenceRecord* reference = nullptr;
        for (const SolutionRecord& s : solutions) {
            // The scan runs to the end, so if an identifier occurs twice the last record is used.
            // The lookups below work the same way.
            solution = s.levelID == level.levelID ? &s : solution;
        }
        for (const ReferenceRecord& r : references) {
            reference = r.levelid == level.levelID ? &r : reference;
        }
        for (const std::string& fault :
             levelFaults(level, EXPERT_PACK, static_cast<int>(i) + 1, solution, reference)) {
            std::cerr << level.levelID << ": " << fault << "\n";
            ++failures;
        }
        // The floor of 9 is fixed here and does not follow --moves: a pack generated with a lower
        // first budget is reported. A missing solution is passed over at this point; for the
        // levels to be proven again it turns up as a failed task.
        if (solution != nullptr && (solution->moves.size() < 9 || !solution->optimal)) {
            std::cerr << level.levelID << ": an expert level takes 9 moves or more, proven\n";
            ++failures;
        }
    }
    std::vector<Task> tasks;
    for (const LevelData& level : levels) {
        if (!args.words.empty() &&
            std::find(args.words.begin(), args.words.end(), level.levelID) == args.words.end()) {
            continue;
        }
        Task task{&level, nullptr, nullptr, {}};
        for (const SolutionRecord& s : solutions) {
            task.solution = s.levelID == level.levelID ? &s : task.solution;
        }
        for (const Proof& p : stored) {
            task.stored = p.levelID == level.levelID ? &p : task.stored;
        }
        tasks.push_back(task);
    }
    // The default is the one that generation uses. When a count was cut short by the budget, the
    // numbers can only match the stored proof under the same budget, so a pack made with --budget
    // needs the same value here.
    const std::uint64_t budget = args.budget > 0 ? args.budget : ExpertOptions{}.nodeBudget;
    const auto began = std::chrono::steady_clock::now();
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // Each thread has a solver of its own and reuses it from task to task.
        Solver solver(22);
        // The shared counter gives every index to exactly one thread, which makes task its private
        // property until the join.
        for (std::size_t i = next++; i < tasks.size(); i = next++) {
            Task& task = tasks[i];
            if (task.solution == nullptr) {
                // proven is still false in a fresh proof, so setting the text is enough to have
                // this reported and counted below.
                task.proof.failure = "no stored solution";
                continue;
            }
            try {
                task.proof =
                    proveLevel(task.level->levelID, boardOf(*task.level, task.level->startConfiguration),
                               task.solution->moves, budget, solver);
            } catch (const std::exception& e) {
                // An exception leaving a thread function would end the whole program, so it is
                // kept as the reason for this one level and the thread goes on.
                task.proof.failure = e.what();
            }
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < std::max(1, args.jobs); ++j) {
        threads.emplace_back(work);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::printf("%-11s %5s %12s %6s %10s %8s  positions per depth\n", "level", "moves", "positions", "branch",
                "shortest", "seconds");
    // Runs after the join and in task order, so the table follows the pack whatever thread
    // finished first.
    for (const Task& task : tasks) {
        const Proof& p = task.proof;
        std::string perDepth;
        for (std::size_t d = 0; d < p.positionsPerDepth.size(); ++d) {
            // Depths where nothing was searched are left out; the others print as depth:positions,
            // such as "9:1500".
            if (p.positionsPerDepth[d] > 0) {
                perDepth += " " + std::to_string(d) + ":" + std::to_string(p.positionsPerDepth[d]);
            }
        }
        // An unfinished count is only a floor and is printed as such, for instance ">=12". A level
        // whose proof never ran shows ">=0".
        const std::string shortest = (p.countComplete ? "" : ">=") + std::to_string(p.shortestSolutions);
        std::printf("%-11s %5d %12llu %6.2f %10s %8.2f %s\n", task.level->levelID.c_str(), p.moves,
                    static_cast<unsigned long long>(p.positions), p.branching, shortest.c_str(), p.seconds,
                    perDepth.c_str());
        // Each level adds at most one fault here, the most basic first: a failed proof, then no
        // record to compare with, then a difference. The comparison leaves out the seconds, which
        // vary from run to run.
        if (!p.proven) {
            std::cerr << task.level->levelID << ": not proven: " << p.failure << "\n";
            ++failures;
        } else if (task.stored == nullptr) {
            std::cerr << task.level->levelID << ": no stored proof\n";
            ++failures;
        } else if (task.stored->positionsPerDepth != p.positionsPerDepth ||
                   task.stored->shortestSolutions != p.shortestSolutions ||
                   task.stored->countComplete != p.countComplete) {
            std::cerr << task.level->levelID << ": the search differs from the stored proof\n";
            ++failures;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("checked %zu levels, proved %zu again in %.1f s on %d jobs, %d faults\n", levels.size(),
                tasks.size(), seconds, std::max(1, args.jobs), failures);
    // Faults from the rule checks and from the proofs are added together, so either kind makes the
    // command fail.
    return failures == 0 ? 0 : 1;
}

// Every first move of an expert level from which the level is still won in its budget, with one such
// win: the hint answers at once after a first move of a shortest way other than the stored one,
// where its search takes many seconds on the longest levels. The search is the hint's own (the
// colour groups' bound, at the one depth the budget leaves), each board bounded by --for seconds.
int waysCommand(const Arguments& args) {
    const std::string dir = args.packs.empty() ? EXPERT_DIR : args.packs;
    std::vector<LevelData> levels;
    std::vector<SolutionRecord> solutions;
    try {
        levels = loadPack(EXPERT_PACK.packFile, dir);
        solutions = solutionsFromJson(readFile(dir + "/expert_solutions.json"));
    } catch (const std::exception& e) {
        std::cerr << dir << ": " << e.what() << "\n";
        return 1;
    }
    // level is an index that is valid for levels, starts and stored alike.
    struct Task {
        std::size_t level;
        Move first;
        SolveResult result;
        double seconds = 0;
    };
    std::vector<Task> tasks;
    std::vector<Board> starts;
    std::vector<const SolutionRecord*> stored;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelData& level = levels[i];
        // The board and the solution are pushed before the filter below can skip the level, which
        // keeps both vectors in step with levels.
        starts.push_back(boardOf(level, level.startConfiguration));
        const SolutionRecord* solution = nullptr;
        for (const SolutionRecord& s : solutions) {
            solution = s.levelID == level.levelID ? &s : solution;
        }
        stored.push_back(solution);
        // The test for an empty solution also protects the call to front() further down.
        if (solution == nullptr || solution->moves.empty() ||
            (!args.words.empty() &&
             std::find(args.words.begin(), args.words.end(), level.levelID) == args.words.end())) {
            continue;
        }
        // Valid only until the next push_back on starts, which may move the boards; it is not used
        // beyond this pass of the loop.
        const Board& start = starts.back();
        std::vector<Move> firsts;
        // Both directions of every line are tried: an 8 x 8 board gives 32 candidates and a 10 x
        // 10 board 40, before unplayable moves are removed.
        for (int row = 1; row <= start.rows(); ++row) {
            firsts.push_back(Move::row(row, DirectionUtils::LEFT));
            firsts.push_back(Move::row(row, DirectionUtils::RIGHT));
        }
        for (int column = 1; column <= start.columns(); ++column) {
            firsts.push_back(Move::column(column, DirectionUtils::UP));
            firsts.push_back(Move::column(column, DirectionUtils::DOWN));
        }
        for (const Move& first : firsts) {
            // The stored way's own first move is answered from the stored way.
            if (start.canPlay(first) && !(first == solution->moves.front())) {
                tasks.push_back({i, first, {}, 0});
            }
        }
    }
    // Here a missing --for means 60 seconds for each board, while in the expert command zero means
    // no limit.
    const double perBoard = args.seconds > 0 ? args.seconds : 60;
    const auto began = std::chrono::steady_clock::now();
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        Solver solver(HintSearch::TABLE_BITS);
        for (std::size_t i = next++; i < tasks.size(); i = next++) {
            Task& task = tasks[i];
            const int length = static_cast<int>(stored[task.level]->moves.size());
            // A copy, because the threads share starts and each task plays a different first move.
            Board board = starts[task.level];
            board.apply(task.first);
            // The first move is already spent, so a level stored with 12 moves leaves 11 for the
            // search.
            SolveLimits limits = HintSearch::limits(length - 1, length - 1);
            // The steady clock counts in whole ticks, so the seconds go through a floating
            // duration first; a value such as 0.5 is then converted to ticks and not cut to 0.
            // Because this limit is measured in time, a slower machine may leave more boards
            // undecided.
            limits.timeBudget = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(perBoard));
            const auto from = std::chrono::steady_clock::now();
            task.result = solver.solve(board, limits);
            task.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < std::max(1, args.jobs); ++j) {
        threads.emplace_back(work);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::vector<SolutionRecord> ways;
    std::printf("%-11s %6s %5s %5s %8s %9s\n", "level", "firsts", "won", "none", "unknown", "seconds");
    int unknown = 0;
    for (std::size_t level = 0; level < levels.size(); ++level) {
        int tried = 0;
        int won = 0;
        int none = 0;
        double seconds = 0;
        for (const Task& task : tasks) {
            if (task.level != level) {
                continue;
            }
            ++tried;
            seconds += task.seconds;
            // Winning within the remaining moves is what counts, so a solution not proven shortest
            // is accepted as well.
            const bool wins =
                !task.result.moves.empty() && (task.result.status == SolveResult::Status::PROVEN_OPTIMAL ||
                                               task.result.status == SolveResult::Status::FOUND_NOT_PROVEN);
            if (wins) {
                ++won;
                std::vector<Move> way{task.first};
                way.insert(way.end(), task.result.moves.begin(), task.result.moves.end());
                // The way is the first move followed by the moves found, such as 1 + 11 = 12.
                // Marking it optimal rests on the stored solution being a shortest one, since the
                // search was not allowed to go beyond that length.
                ways.push_back({levels[level].levelID, way, true});
            } else if (task.result.status == SolveResult::Status::NO_SOLUTION) {
                // The search finished without a win, so this first move is settled as losing the
                // budget. Anything that is neither this nor a win stays unknown.
                ++none;
            }
        }
        if (tried > 0) {
            // With 30 tried, 4 won and 25 without a win, 1 is left unknown.
            unknown += tried - won - none;
            std::printf("%-11s %6d %5d %5d %8d %9.2f\n", levels[level].levelID.c_str(), tried, won, none,
                        tried - won - none, seconds);
        }
    }
    // Without --out the result goes beside the pack that was read, not to the default in
    // Arguments.
    const std::string out = args.outGiven ? args.out : dir;
    writeFile(out + "/expert_ways.json", solutionsToJson(ways));
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf(
        "%zu ways written to %s/expert_ways.json; %d first moves left unknown after %.0f s each; "
        "%.1f s on %d jobs\n",
        ways.size(), out.c_str(), unknown, perBoard, total, std::max(1, args.jobs));
    // Undecided first moves are reported in the summary but do not change the exit status.
    return 0;
}

}  // namespace

// Options are parsed before the command is looked at, so a malformed option ends with the usage
// text before any work begins. An unknown command reaches the last line and ends the same way.
int main(int argc, char** argv) {
    if (argc < 2) {
        return usage();
    }
    Arguments args;
    if (!parse(argc, argv, args)) {
        return usage();
    }
    const std::string command = argv[1];
    if (command == "solve") {
        return solveCommand(args);
    }
    if (command == "generate") {
        return generateCommand(args);
    }
    if (command == "check") {
        return checkCommand(args);
    }
    if (command == "expert") {
        return expertCommand(args);
    }
    if (command == "prove") {
        return proveCommand(args);
    }
    if (command == "ways") {
        return waysCommand(args);
    }
    return usage();
}
