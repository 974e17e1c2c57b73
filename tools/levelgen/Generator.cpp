/*
 * Turns boards from the core's generator into the level data, solutions and reference times that
 * get written out. generateAll lists every level of every pack, lets a set of threads claim them
 * one at a time, and assembles the packs only after all threads have joined. Each result goes into
 * the slot of its own task, so the assembled order follows the task list and not the thread that
 * finished first.
 */
#include "levelgen/Generator.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <ostream>
#include <thread>

namespace veltis::levelgen {

LevelData levelDataOf(const std::string& id, const Board& start, const Board& win, bool isLocked) {
    LevelData level;
    level.levelID = id;
    level.gridRows = start.rows();
    level.gridColumns = start.columns();
    // A side above 7 cells takes the smaller tile: 7 x 7 gives 40, 8 x 5 gives 30.
    level.tileSize = std::max(start.rows(), start.columns()) > 7 ? 30 : 40;
    level.isLocked = isLocked;
    level.startConfiguration = start.tiles();
    level.winConfiguration = win.tiles();
    for (const BoardPin& pin : start.pins()) {
        // PinData starts with the colour where BoardPin ends with it, so the fields are passed one
        // by one.
        level.pinConfiguration.push_back({pin.colorIndex, pin.row, pin.col, pin.orientation, "small"});
    }
    return level;
}

GeneratedLevel generateLevel(int pack, int level, const GenerateOptions& options, Solver& solver) {
    const std::string id = levelIdFor(pack, level);
    const GeneratedBoard made = generatePackLevel(pack, level, options.seed, options.nodeBudget, solver);
    GeneratedLevel result;
    // Only level 1 of pack 0 starts unlocked.
    result.level = levelDataOf(id, made.start, made.win, !(pack == 0 && level == 1));
    result.solution = {id, made.solution, made.optimal};
    result.nodes = made.nodes;
    result.attempts = made.attempts;
    return result;
}

GeneratedPacks generateAll(const GenerateOptions& options, std::ostream& log) {
    const std::vector<int> sizes = packSizes();
    std::vector<std::pair<int, int>> tasks;
    for (int pack = 0; pack < static_cast<int>(sizes.size()); ++pack) {
        for (int level = 1; level <= sizes[pack]; ++level) {
            tasks.emplace_back(pack, level);
        }
    }
    // The hardest levels first, so that the jobs finish together.
    std::vector<std::size_t> order(tasks.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = tasks.size() - 1 - i;
    }
    std::vector<GeneratedLevel> results(tasks.size());
    std::atomic<std::size_t> next{0};
    std::mutex logMutex;
    std::exception_ptr failure;
    auto work = [&] {
        Solver solver;
        // next++ hands each index to one thread only, so writes to results never share a slot and
        // need no lock.
        for (std::size_t i = next++; i < order.size(); i = next++) {
            const auto [pack, level] = tasks[order[i]];
            try {
                results[order[i]] = generateLevel(pack, level, options, solver);
            } catch (...) {
                std::lock_guard<std::mutex> lock(logMutex);
                failure = std::current_exception();
                // Moving the counter to the end stops the other threads from claiming more; each
                // still finishes the level it is on.
                next = order.size();
                return;
            }
            const GeneratedLevel& made = results[order[i]];
            if (!made.solution.optimal) {
                std::lock_guard<std::mutex> lock(logMutex);
                log << made.level.levelID << ": " << made.solution.moves.size()
                    << " moves, not proven optimal\n";
            }
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < std::max(1, options.jobs); ++j) {
        threads.emplace_back(work);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // failure is read without the lock, which holds only because every thread has been joined by
    // now.
    if (failure) {
        std::rethrow_exception(failure);
    }
    GeneratedPacks packs;
    packs.packs.resize(sizes.size());
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        const GeneratedLevel& made = results[i];
        packs.packs[tasks[i].first].push_back(made.level);
        packs.solutions.push_back(made.solution);
        const int moves = static_cast<int>(made.solution.moves.size());
        packs.references.push_back({made.level.levelID, moves, referenceElapsedMs(moves)});
    }
    return packs;
}

}  // namespace veltis::levelgen
