#pragma once
// Levels made from a seed: a solved layout of chains between pins, scrambled by random swipes, then
// solved again so that its budget is the shortest solution. The level tools make the packs with it
// and the game its daily level, a slice at a time.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/Solver.h"

namespace veltis {

// What one level should look like.
struct LevelPlan {
    int rows = 3;
    int columns = 3;
    int pinColours = 1;
    int minMoves = 1;
    int maxMoves = 1;
    int holes = 0;
    int centerPins = 0;
};

inline constexpr int INITIAL_PACK_SIZE = 40;
std::vector<int> packSizes();
// pack from 0 in catalogue order, level from 1.
LevelPlan planFor(int pack, int level);
std::string levelIdFor(int pack, int level);

// Colours that levels are drawn from, most distinct first; no two of them look alike, and red and
// green never meet in one generated level.
std::vector<int> pinColourPool();
inline constexpr int FILLER_COLOUR = 1;

struct GeneratedBoard {
    Board start;
    Board win;
    std::vector<Move> solution;
    bool optimal = false;
    std::uint64_t nodes = 0;
    int attempts = 0;
};

// One level made attempt by attempt; each attempt's search runs in slices on the caller's solver.
class LevelGenerator {
  public:
    struct Options {
        // Per attempt's search.
        std::uint64_t nodeBudget = 40'000'000;
        int maxAttempts = 400;
        // Only a level whose shortest solution is proven; otherwise, after some attempts, the
        // unproven one whose shortest solution is known to be longest.
        bool provenOnly = false;
        // The hint's stronger search (SolveLimits::groupBound): long levels come within reach, but
        // the visited positions differ, so the shipped packs keep it off.
        bool groupBound = false;
    };

    LevelGenerator(const LevelPlan& plan, std::uint64_t seed, const Options& options, Solver& solver);

    // Works on for about `nodes` searched positions; true once finished.
    bool resume(std::uint64_t nodes);
    bool finished() const { return finished_; }
    // The level once finished; none when no attempt gave one.
    const std::optional<GeneratedBoard>& result() const { return result_; }
    int attempts() const { return attempt_; }
    // Positions searched so far, over every attempt.
    std::uint64_t nodes() const;

  private:
    void startAttempt();
    void endAttempt();

    LevelPlan plan_;
    Options options_;
    Solver& solver_;
    std::mt19937_64 engine_;
    int attempt_ = 0;
    bool searching_ = false;
    bool finished_ = false;
    std::optional<Board> start_;
    std::vector<Move> undo_;
    std::uint64_t nodes_ = 0;
    std::optional<GeneratedBoard> fallback_;
    int fallbackBound_ = -1;
    std::optional<GeneratedBoard> result_;
};

// The seed of one level of a pack, from the seed of the whole run.
std::uint64_t packLevelSeed(std::uint64_t seed, int pack, int level);

// One level of a pack, in one call (the guided levels are made by hand). Throws std::runtime_error
// naming the level when none could be made.
GeneratedBoard generatePackLevel(int pack, int level, std::uint64_t seed, std::uint64_t nodeBudget,
                                 Solver& solver);

}  // namespace veltis
