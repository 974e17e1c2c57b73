/*
 * Generates a pack of proven-shortest levels on several threads, and writes and reads the proofs
 * as JSON. For each place in the pack several candidates are generated, and each finished board is
 * replayed and searched again by proveLevel, which decides whether it may be kept. Workers share
 * only an atomic counter, a result table with one slot per candidate, and a mutex for the log.
 * Once all threads have joined, a single thread picks one candidate per place, sorts by difficulty
 * and only then hands out the level IDs.
 */
#include "levelgen/Expert.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <thread>

#include "levelgen/Generator.h"

namespace veltis::levelgen {

namespace {

using Json = nlohmann::ordered_json;

constexpr int EXPERT_PACK_INDEX = 4;

// Pads to at least three digits, so 7 gives "expert-007" and text order matches number order up to
// 999.
std::string expertId(int index) {
    std::string number = std::to_string(index);
    while (number.size() < 3) {
        number.insert(number.begin(), '0');
    }
    return "expert-" + number;
}

struct Made {
    GeneratedBoard board;
    Proof proof;
};

}  // namespace

// Replays the stored solution first, since its length is both the claim to prove and the depth
// limit of the search. On failure the reason is left in proof.failure; an unplayable or unfinished
// solution returns before any search.
Proof proveLevel(const std::string& levelID, const Board& start, const std::vector<Move>& solution,
                 std::uint64_t nodeBudget, Solver& solver) {
    Proof proof;
    proof.levelID = levelID;
    proof.moves = static_cast<int>(solution.size());
    Board board = start;
    for (const Move& move : solution) {
        if (!board.canPlay(move)) {
            proof.failure = "the stored solution plays a move on an empty line";
            return proof;
        }
        board.apply(move);
    }
    if (!board.isComplete()) {
        proof.failure = "the stored solution does not win";
        return proof;
    }
    // The search is the solver's own, with the hint's colour groups' bound: every pruning it makes
    // drops only sequences that cannot be shortest or that have an equal twin taken in a fixed order
    // (each argued where it is made in Solver.cpp), so finishing the depths below the solution's
    // length without a win proves that none is shorter. It goes on through that length to count
    // its solutions, which also finds the stored one again.
    SolveLimits limits(proof.moves, nodeBudget);
    limits.groupBound = true;
    limits.countSolutions = true;
    const auto began = std::chrono::steady_clock::now();
    const SolveResult result = solver.solve(start, limits);
    proof.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    proof.positionsPerDepth = result.positionsPerDepth;
    proof.positions = result.nodes;
    // Average children per expanded position, with 0 when nothing was expanded to avoid dividing
    // by zero.
    proof.branching = result.expanded == 0
                          ? 0
                          : static_cast<double>(result.children) / static_cast<double>(result.expanded);
    proof.shortestSolutions = result.shortestSolutions;
    proof.countComplete = result.status == SolveResult::Status::PROVEN_OPTIMAL;
    // Running out of budget is still a proof if it happened at the last depth. With a 12-move
    // solution, a lower bound of 12 means nothing shorter exists, while 11 leaves a shorter win
    // possible. In the proven case countComplete stays false and shortestSolutions is only a
    // partial count.
    if (result.status == SolveResult::Status::NONE_WITHIN_BUDGET && result.lowerBound >= proof.moves) {
        // Every shorter depth was searched out; only the count was cut short.
        proof.proven = true;
    } else if (result.status == SolveResult::Status::NONE_WITHIN_BUDGET) {
        proof.failure = "the search ran out of budget at depth " + std::to_string(result.lowerBound);
    } else if (result.status != SolveResult::Status::PROVEN_OPTIMAL) {
        proof.failure = "the search found no solution in " + std::to_string(proof.moves) + " moves";
    } else if (static_cast<int>(result.moves.size()) < proof.moves) {
        proof.failure = "a shorter solution exists: " + movesToText(result.moves);
    } else {
        proof.proven = true;
    }
    return proof;
}

// Negative entries count as zero here.
int expertLevelCount(const ExpertOptions& options) {
    int count = 0;
    for (int n : options.perBudget) {
        count += std::max(0, n);
    }
    return count;
}

// Walks the runs in perBudget, each one move longer than the last, until it reaches the one
// holding index, which starts from 1. An entry of 0 adds no level but still uses up its move
// count: with minMoves 10 and runs 4, 0, 3, index 5 gets 12 moves.
LevelPlan expertPlanFor(int index, const ExpertOptions& options) {
    int moves = options.minMoves;
    int first = 1;
    int runLength = 1;
    for (int n : options.perBudget) {
        runLength = std::max(1, n);
        if (index < first + n) {
            break;
        }
        first += n;
        ++moves;
    }
    // The board grows by thirds of the run: in a run of 10, the first four levels are 8 wide, the
    // next three 9 and the last three 10. The cap holds the side at 10 for an index past the last
    // run.
    const int side = 8 + std::min(2, (index - first) * 3 / runLength);
    LevelPlan plan;
    plan.rows = side;
    plan.columns = side;
    plan.pinColours = side == 8 ? 5 : 6;
    // Equal bounds pin the level to exactly this run's move count.
    plan.minMoves = moves;
    plan.maxMoves = moves;
    plan.holes = side;
    plan.centerPins = 2;
    return plan;
}

// May return fewer levels than expertLevelCount, because a place where no candidate was proven is
// dropped.
ExpertPack generateExpert(const ExpertOptions& options, std::ostream& log) {
    const int levels = expertLevelCount(options);
    const int candidates = std::max(1, options.candidates);
    // Sized before the threads start and never resized, so each worker can fill its own slot.
    // Slots are grouped by place: with 3 candidates, slot 7 is place 3, candidate 1.
    std::vector<std::optional<Made>> made(static_cast<std::size_t>(levels) * candidates);
    std::atomic<std::size_t> next{0};
    std::mutex logMutex;
    const auto began = std::chrono::steady_clock::now();
    // A limit of 0 or less means no time limit.
    const auto overTime = [&] {
        return options.seconds > 0 &&
               std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() >
                   options.seconds;
    };
    auto work = [&] {
        // One solver per thread, reused for generating and proving.
        Solver solver(22);
        for (std::size_t i = next++; i < made.size(); i = next++) {
            const int index = static_cast<int>(i) / candidates + 1;
            const int candidate = static_cast<int>(i) % candidates;
            // The generator gets the same node budget and group bound as proveLevel uses for its
            // own search.
            LevelGenerator::Options generatorOptions;
            generatorOptions.nodeBudget = options.nodeBudget;
            generatorOptions.maxAttempts = 60;
            generatorOptions.provenOnly = true;
            generatorOptions.groupBound = true;
            // Seeds depend on place and candidate, not on which thread takes the slot. They stay
            // distinct while candidate is below 16: place 2, candidate 3 uses 35.
            LevelGenerator generator(expertPlanFor(index, options),
                                     packLevelSeed(options.seed, EXPERT_PACK_INDEX, index * 16 + candidate),
                                     generatorOptions, solver);
            // Work is done in slices because time is checked only between them. Even after the
            // limit, each remaining slot gets one slice, and a board finished in it is still
            // proven and kept.
            while (!generator.resume(std::uint64_t{1} << 22) && !overTime()) {
            }
            // Stopped by the time limit, so the slot stays empty.
            if (!generator.finished()) {
                continue;
            }
            if (!generator.result()) {
                std::lock_guard<std::mutex> lock(logMutex);
                log << "place " << index << "." << candidate << ": no level proven\n";
                continue;
            }
            const GeneratedBoard& board = *generator.result();
            // The ID is left blank because the level's number is known only after sorting.
            Proof proof = proveLevel("", board.start, board.solution, options.nodeBudget, solver);
            std::lock_guard<std::mutex> lock(logMutex);
            log << "place " << index << "." << candidate << ": " << board.solution.size() << " moves, "
                << proof.positions << " positions, " << proof.shortestSolutions << " shortest, "
                << proof.seconds << " s" << (proof.countComplete ? "" : " (count cut short)")
                << (proof.proven ? "" : " NOT PROVEN: " + proof.failure) << "\n";
            if (proof.proven) {
                made[i] = Made{board, proof};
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
    // Per place, the candidate with the fewest shortest solutions (the first on a tie).
    std::vector<Made> chosen;
    for (int index = 0; index < levels; ++index) {
        const Made* best = nullptr;
        for (int c = 0; c < candidates; ++c) {
            const auto& one = made[static_cast<std::size_t>(index) * candidates + c];
            // A complete count beats one cut short, whatever the numbers, since a partial count
            // says little about the true total: 5 complete wins over 1 partial.
            const auto fewer = [](const Proof& a, const Proof& b) {
                if (a.countComplete != b.countComplete) {
                    return a.countComplete;
                }
                return a.shortestSolutions < b.shortestSolutions;
            };
            if (one && (best == nullptr || fewer(one->proof, best->proof))) {
                best = &*one;
            }
        }
        if (best != nullptr) {
            chosen.push_back(*best);
        }
    }
    // Harder is what the proof needed to show that nothing shorter exists: the positions of the depths
    // below the budget (the last depth, which only counts, may be cut short).
    const auto proofPositions = [](const Proof& proof) {
        std::uint64_t sum = 0;
        for (std::size_t d = 0; d < proof.positionsPerDepth.size() && static_cast<int>(d) < proof.moves;
             ++d) {
            sum += proof.positionsPerDepth[d];
        }
        return sum;
    };
    // Move count comes first, then proof effort; a stable sort keeps equal levels in place order,
    // so the numbering is repeatable for the same chosen levels.
    std::stable_sort(chosen.begin(), chosen.end(), [&](const Made& a, const Made& b) {
        if (a.proof.moves != b.proof.moves) {
            return a.proof.moves < b.proof.moves;
        }
        return proofPositions(a.proof) < proofPositions(b.proof);
    });
    ExpertPack pack;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const std::string id = expertId(static_cast<int>(i) + 1);
        Made& one = chosen[i];
        // Set before the proof is copied into the pack, so that level, solution, reference and
        // proof all carry the same ID. Numbering after the sort leaves no gaps for dropped places.
        one.proof.levelID = id;
        pack.levels.push_back(levelDataOf(id, one.board.start, one.board.win, true));
        pack.solutions.push_back({id, one.board.solution, true});
        pack.references.push_back({id, one.proof.moves, referenceElapsedMs(one.proof.moves)});
        pack.proofs.push_back(one.proof);
    }
    return pack;
}

// Writes one object per line, so a changed level shows up as a single changed line. An empty list
// gives a valid empty array.
std::string proofsToJson(const std::vector<Proof>& proofs) {
    std::string text = "[\n";
    for (std::size_t i = 0; i < proofs.size(); ++i) {
        const Proof& proof = proofs[i];
        // Time depends on the machine, so it is printed, never stored.
        const Json item{{"levelID", proof.levelID},
                        {"moves", proof.moves},
                        {"positions", proof.positions},
                        {"positionsPerDepth", proof.positionsPerDepth},
                        {"branching", std::round(proof.branching * 100) / 100},
                        {"shortestSolutions", proof.shortestSolutions},
                        {"countComplete", proof.countComplete}};
        text += "  " + item.dump() + (i + 1 < proofs.size() ? ",\n" : "\n");
    }
    return text + "]\n";
}

// Reads what proofsToJson writes. Fields not stored there, such as seconds, proven and failure,
// keep their defaults, and branching comes back rounded to two decimals. Malformed text, a missing
// key or a wrong type throws std::runtime_error, so callers need not know the JSON library, and no
// partial list is returned.
std::vector<Proof> proofsFromJson(const std::string& text) {
    std::vector<Proof> proofs;
    try {
        for (const Json& item : Json::parse(text)) {
            Proof proof;
            proof.levelID = item.at("levelID").get<std::string>();
            proof.moves = item.at("moves").get<int>();
            proof.positions = item.at("positions").get<std::uint64_t>();
            proof.positionsPerDepth = item.at("positionsPerDepth").get<std::vector<std::uint64_t>>();
            proof.branching = item.at("branching").get<double>();
            proof.shortestSolutions = item.at("shortestSolutions").get<std::uint64_t>();
            proof.countComplete = item.at("countComplete").get<bool>();
            proofs.push_back(proof);
        }
    } catch (const Json::exception& e) {
        throw std::runtime_error(e.what());
    }
    return proofs;
}

}  // namespace veltis::levelgen
