/*
 * Turns a seed into finished packs by designing each board in its solved state and working
 * backwards. designLayout draws chains and pins, scramble swipes the board out of order, and
 * generateLevel inverts those swipes to get a known solution, which the solver then tries to beat.
 * An attempt that fails any test is dropped and the next one carries on with the same random
 * stream. generateAll shares the levels out among threads, each with its own Solver. Every level
 * seeds its own Random and has its own result slot, so neither depends on which thread makes it.
 */
#include "levelgen/Generator.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <thread>

namespace veltis::levelgen {

namespace {

// Marks a cell not yet decided. It has to differ from 0, which is a hole, and from every colour,
// because designLayout lets chains grow only over UNSET cells.
constexpr int UNSET = -1;
constexpr int MAX_ATTEMPTS = 400;

// Library distributions differ between standard libraries; these do not.
class Random {
  public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // n must be above zero, since it is the divisor. Each call takes exactly one number from the
    // engine, so adding, dropping or reordering calls changes every level drawn afterwards from
    // the same stream.
    int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
    // Both ends are included: between(4, 6) draws below(3) and gives 4, 5 or 6. When low equals
    // high a number is still drawn from the engine.
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    void shuffle(std::vector<T>& items) {
        // Swaps each place, from the last down, with a random place at or before it. The loop
        // stops at i = 2 because a single item has nowhere to go, so empty and one-item lists draw
        // nothing.
        for (std::size_t i = items.size(); i > 1; --i) {
            std::swap(items[i - 1], items[below(static_cast<int>(i))]);
        }
    }

  private:
    std::mt19937_64 engine_;
};

// Scatters the bits of value with wrapping unsigned arithmetic, so that inputs differing by 1,
// such as two neighbouring levels, give seeds far apart.
std::uint64_t mix(std::uint64_t value) {
    value += 0x9e3779b97f4a7c15ull;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

// Cells are stored row by row, with 0 for a hole, while pins count rows and columns from 1. Cell 5
// on a board of 4 columns is therefore row 2, column 2.
struct Layout {
    int rows = 0;
    int columns = 0;
    std::vector<int> cells;
    std::vector<BoardPin> pins;
    std::vector<Move> solution;  // for the hand-made levels
};

// A run of count consecutive levels that share one plan.
struct Segment {
    int count;
    LevelPlan plan;
};

// The counts of a pack must add up to its entry in packSizes, here 40, 100, 120 and 100; if they
// fell short, planFor would throw for the last levels. Plan values follow the field order of
// LevelPlan, so {5, 5, 3, 4, 4, 3, 1} is a 5 x 5 board with 3 pin colours, exactly 4 moves, 3
// holes and 1 CENTER pin.
std::vector<Segment> packSegments(int pack) {
    switch (pack) {
        case 0:
            // Levels 1 to 5 are the guided ones and are made by hand.
            return {{5, {3, 3, 1, 1, 1, 0, 0}}, {1, {3, 3, 1, 2, 2, 0, 0}},  {1, {3, 3, 2, 3, 3, 0, 0}},
                    {8, {3, 3, 2, 2, 2, 0, 0}}, {12, {4, 4, 2, 2, 2, 0, 0}}, {7, {4, 4, 2, 3, 3, 0, 0}},
                    {6, {5, 5, 3, 3, 3, 0, 0}}};
        case 1:
            return {{20, {4, 4, 2, 2, 2, 0, 0}},
                    {20, {4, 4, 2, 3, 3, 0, 0}},
                    {20, {5, 5, 3, 3, 3, 0, 0}},
                    {20, {5, 5, 3, 4, 4, 0, 0}},
                    {20, {6, 6, 3, 4, 4, 0, 0}}};
        case 2:
            return {{20, {5, 5, 3, 4, 4, 3, 1}}, {20, {6, 6, 3, 4, 4, 4, 1}}, {20, {6, 6, 4, 5, 5, 4, 1}},
                    {20, {7, 7, 4, 5, 5, 5, 2}}, {20, {7, 7, 4, 6, 6, 6, 2}}, {20, {8, 8, 4, 6, 6, 8, 2}}};
        default:
            return {{20, {7, 7, 4, 6, 6, 4, 1}},
                    {20, {8, 8, 5, 6, 6, 5, 1}},
                    {20, {9, 9, 5, 6, 7, 6, 2}},
                    {20, {9, 9, 6, 7, 7, 6, 2}},
                    {20, {10, 10, 6, 7, 8, 8, 2}}};
    }
}

// Joins the rows from top to bottom into one list. Every row needs as many characters as the
// layout has columns, or the cells after it would shift.
std::vector<int> parseRows(const std::vector<const char*>& rows) {
    std::vector<int> cells;
    for (const char* row : rows) {
        for (const char* c = row; *c != '\0'; ++c) {
            // 'g' green, 'r' red, 'w' grey, '.' empty
            cells.push_back(*c == 'g' ? 7 : *c == 'r' ? 13 : *c == 'w' ? FILLER_COLOUR : 0);
        }
    }
    return cells;
}

// The guided levels mirror the tutorial pictures: a column or row of green, green and red tiles with
// two green pins, solved by one swipe of the red tile (or, on level 5, of the top green tile).
Layout tutorialLayout(int level) {
    Layout layout{3, 3, {}, {}, {}};
    switch (level) {
        case 1:
            // The board is given unsolved and the pins mark the goal: after the swipe down the red
            // tile has wrapped round to row 1 and the greens stand in rows 2 and 3, beside the
            // pins.
            layout.cells = parseRows({".g.", ".g.", ".r."});
            layout.pins = {{2, 2, DirectionUtils::RIGHT, 7}, {3, 2, DirectionUtils::RIGHT, 7}};
            layout.solution = {Move::column(2, DirectionUtils::DOWN)};
            break;
        case 2:
            layout.cells = parseRows({".r.", ".g.", ".g."});
            layout.pins = {{1, 2, DirectionUtils::RIGHT, 7}, {2, 2, DirectionUtils::RIGHT, 7}};
            layout.solution = {Move::column(2, DirectionUtils::UP)};
            break;
        case 3:
            layout.cells = parseRows({"...", "rgg", "..."});
            layout.pins = {{2, 1, DirectionUtils::UP, 7}, {2, 2, DirectionUtils::UP, 7}};
            layout.solution = {Move::row(2, DirectionUtils::LEFT)};
            break;
        case 4:
            layout.cells = parseRows({"...", "ggr", "..."});
            layout.pins = {{2, 2, DirectionUtils::DOWN, 7}, {2, 3, DirectionUtils::DOWN, 7}};
            layout.solution = {Move::row(2, DirectionUtils::RIGHT)};
            break;
        // Level 5 leaves a gap in a row of three: moving column 2 down brings its top green into
        // row 2, between the greens at columns 1 and 3, and so joins the two pins.
        default:
            layout.cells = parseRows({"wgw", "gwg", "www"});
            layout.pins = {{2, 1, DirectionUtils::LEFT, 7}, {2, 3, DirectionUtils::RIGHT, 7}};
            layout.solution = {Move::column(2, DirectionUtils::DOWN)};
            break;
    }
    return layout;
}

// Cells sharing a side, in the fixed order up, down, left, right. designLayout picks from lists
// built in this order by random index, so another order would give other levels for the same seed.
std::vector<int> neighboursOf(int cell, int rows, int columns) {
    std::vector<int> around;
    const int r = cell / columns;
    const int c = cell % columns;
    if (r > 0) {
        around.push_back(cell - columns);
    }
    if (r + 1 < rows) {
        around.push_back(cell + columns);
    }
    if (c > 0) {
        around.push_back(cell - 1);
    }
    if (c + 1 < columns) {
        around.push_back(cell + 1);
    }
    return around;
}

// Side of the tile on cell towards a neighbouring cell; an off-board neighbour is given as -1 with
// its direction.
int sideTowards(int from, int to, int columns) {
    // The caller passes cells taken from neighboursOf, so once the rows above and below are ruled
    // out only left and right remain.
    if (to == from - columns) {
        return DirectionUtils::UP;
    }
    if (to == from + columns) {
        return DirectionUtils::DOWN;
    }
    return to == from - 1 ? DirectionUtils::LEFT : DirectionUtils::RIGHT;
}

// Draws one solved board, or returns nullopt as soon as the draw cannot meet the plan. It does not
// try again itself: generateLevel calls it anew, and random has moved on by then, so the next draw
// differs.
std::optional<Layout> designLayout(const LevelPlan& plan, Random& random) {
    Layout layout{plan.rows, plan.columns, std::vector<int>(plan.rows * plan.columns, UNSET), {}, {}};
    const int cellCount = plan.rows * plan.columns;
    std::vector<int> order(cellCount);
    for (int i = 0; i < cellCount; ++i) {
        order[i] = i;
    }
    random.shuffle(order);
    // Taking the front of a shuffled list of all cells gives distinct holes without checking for
    // repeats.
    for (int h = 0; h < plan.holes; ++h) {
        layout.cells[order[h]] = 0;
    }
    // Every line keeps two tiles, so that every line can be swiped.
    for (int r = 0; r < plan.rows; ++r) {
        int tiles = 0;
        for (int c = 0; c < plan.columns; ++c) {
            tiles += layout.cells[r * plan.columns + c] != 0;
        }
        if (tiles < 2) {
            return std::nullopt;
        }
    }
    for (int c = 0; c < plan.columns; ++c) {
        int tiles = 0;
        for (int r = 0; r < plan.rows; ++r) {
            tiles += layout.cells[r * plan.columns + c] != 0;
        }
        if (tiles < 2) {
            return std::nullopt;
        }
    }

    // The pool is cut before it is shuffled, so a plan draws only from the front of the list: 3
    // pin colours choose among the first 5 entries, and the sixth can't appear. Each chain gets a
    // colour of its own, so a plan can't ask for more colours than the pool holds.
    std::vector<int> pool = pinColourPool();
    pool.resize(std::min<std::size_t>(pool.size(), plan.pinColours + 2));
    random.shuffle(pool);
    int centersLeft = plan.centerPins;
    std::vector<bool> pinned(cellCount, false);
    // A 4 x 4 board gets chains of 2 to 4 cells, a 10 x 10 board 5 to 10. The lower limits of 3
    // and 2 keep longest above shortest on small boards, as between needs a range that isn't
    // reversed.
    const int longest = std::max(3, (plan.rows + plan.columns) / 2);
    // Short chains on a large board leave it a sea of filler.
    const int shortest = std::max(2, std::min(plan.rows, plan.columns) / 2);
    for (int k = 0; k < plan.pinColours; ++k) {
        const int colour = pool[k];
        std::vector<int> path;
        // Up to 60 random starts for one chain. A start on a taken cell uses up a try, and a walk
        // that gets stuck is still accepted once it has reached shortest.
        for (int tries = 0; tries < 60 && static_cast<int>(path.size()) < shortest; ++tries) {
            path.clear();
            const int start = random.below(cellCount);
            if (layout.cells[start] != UNSET) {
                continue;
            }
            path.push_back(start);
            const int length = random.between(shortest, longest);
            while (static_cast<int>(path.size()) < length) {
                std::vector<int> steps;
                for (int next : neighboursOf(path.back(), plan.rows, plan.columns)) {
                    if (layout.cells[next] != UNSET ||
                        std::find(path.begin(), path.end(), next) != path.end()) {
                        continue;
                    }
                    // A simple path: the step touches the path only where it comes from.
                    bool touches = false;
                    // With 4 columns and a path of 0, 1, 5, a step to 4 is refused because 4 also
                    // borders 0. Otherwise the chain would close into a block and its two ends
                    // would no longer be clear.
                    for (int side : neighboursOf(next, plan.rows, plan.columns)) {
                        touches = touches || (side != path.back() &&
                                              std::find(path.begin(), path.end(), side) != path.end());
                    }
                    if (!touches) {
                        steps.push_back(next);
                    }
                }
                if (steps.empty()) {
                    break;
                }
                path.push_back(steps[random.below(static_cast<int>(steps.size()))]);
            }
        }
        if (static_cast<int>(path.size()) < shortest) {
            return std::nullopt;
        }
        // Colouring the path now takes its cells out of UNSET, so later chains go round it.
        for (int cell : path) {
            layout.cells[cell] = colour;
        }
        // At most one CENTER pin per chain: a chain lights only from a tile standing on a pin's cell.
        bool centerTaken = false;
        // shortest is at least 2, so the two ends are different cells. Each gets one pin: a CENTER
        // pin in a hole beside it, or a pin on one of its own sides.
        for (int end : {path.front(), path.back()}) {
            // The 60 percent draw happens only while a CENTER pin is still allowed. If it succeeds
            // but no free hole borders this end, the code goes on to place a side pin instead.
            if (centersLeft > 0 && !centerTaken && random.chance(60)) {
                std::vector<int> holes;
                for (int side : neighboursOf(end, plan.rows, plan.columns)) {
                    if (layout.cells[side] == 0 && !pinned[side]) {
                        holes.push_back(side);
                    }
                }
                if (!holes.empty()) {
                    const int hole = holes[random.below(static_cast<int>(holes.size()))];
                    // Marks the hole as used, so a later chain can't put a second CENTER pin on
                    // it.
                    pinned[hole] = true;
                    layout.pins.push_back(
                        {hole / plan.columns + 1, hole % plan.columns + 1, DirectionUtils::CENTER, colour});
                    --centersLeft;
                    centerTaken = true;
                    continue;
                }
            }
            if (pinned[end]) {
                return std::nullopt;
            }
            // The pin stands in the gap on a side away from its chain, the board's edge first.
            std::vector<int> open;
            std::vector<int> edges;
            const int r = end / plan.columns;
            const int c = end % plan.columns;
            if (r == 0) {
                edges.push_back(DirectionUtils::UP);
            }
            if (r + 1 == plan.rows) {
                edges.push_back(DirectionUtils::DOWN);
            }
            if (c == 0) {
                edges.push_back(DirectionUtils::LEFT);
            }
            if (c + 1 == plan.columns) {
                edges.push_back(DirectionUtils::RIGHT);
            }
            // A side where the chain itself continues is left out; a hole, filler or another
            // chain's tile may lie on the sides that remain.
            for (int side : neighboursOf(end, plan.rows, plan.columns)) {
                if (std::find(path.begin(), path.end(), side) == path.end()) {
                    open.push_back(sideTowards(end, side, plan.columns));
                }
            }
            // An end in a corner has two edges to choose from; an end inside the board has none
            // and uses open.
            const std::vector<int>& choice = !edges.empty() ? edges : open;
            if (choice.empty()) {
                return std::nullopt;
            }
            pinned[end] = true;
            layout.pins.push_back(
                {r + 1, c + 1, choice[random.below(static_cast<int>(choice.size()))], colour});
        }
    }
    // Packs that teach CENTER pins show one on every level.
    if (plan.centerPins > 0 && centersLeft == plan.centerPins) {
        return std::nullopt;
    }
    // Cells that no chain claimed become filler. Holes are 0 by now, not UNSET, and stay empty.
    for (int& cell : layout.cells) {
        if (cell == UNSET) {
            cell = FILLER_COLOUR;
        }
    }
    // Board has the last word on whether the layout counts as solved, since a pin or a
    // neighbouring chain may interfere in ways the steps above don't test.
    if (!Board(layout.rows, layout.columns, layout.cells, layout.pins).isComplete()) {
        return std::nullopt;
    }
    return layout;
}

// Swipes board in place and returns the moves in the order made. The list is shorter than count
// when no useful swipe is left, so the caller has to check its length.
std::vector<Move> scramble(Board& board, int count, Random& random) {
    std::vector<int> pinColours;
    for (const BoardPin& pin : board.pins()) {
        pinColours.push_back(pin.colorIndex);
    }
    std::vector<Move> moves;
    for (int i = 0; i < count; ++i) {
        std::vector<Move> choices;
        for (int r = 1; r <= board.rows(); ++r) {
            for (int direction : {DirectionUtils::LEFT, DirectionUtils::RIGHT}) {
                choices.push_back(Move::row(r, direction));
            }
        }
        for (int c = 1; c <= board.columns(); ++c) {
            for (int direction : {DirectionUtils::UP, DirectionUtils::DOWN}) {
                choices.push_back(Move::column(c, direction));
            }
        }
        std::vector<Move> useful;
        for (const Move& move : choices) {
            // Taking back the previous swipe would cancel both, leaving a scramble that is really
            // two moves shorter than it looks.
            if (!moves.empty() && moves.back().inverse() == move) {
                continue;
            }
            // An empty line is harmless here: line[0] is read only inside the loop, which then
            // doesn't run.
            const std::vector<int>& line = board.lineCells(move.isRow, move.index);
            bool same = true;
            bool pinColour = false;
            for (int cell : line) {
                same = same && board.colorAtIndex(cell) == board.colorAtIndex(line[0]);
                pinColour = pinColour || std::find(pinColours.begin(), pinColours.end(),
                                                   board.colorAtIndex(cell)) != pinColours.end();
            }
            // Swiping a single tile or a line of one colour changes nothing, and a line without a
            // pin colour only shifts filler. Such moves would count towards the length without
            // making the level harder.
            if (line.size() >= 2 && !same && pinColour) {
                useful.push_back(move);
            }
        }
        if (useful.empty()) {
            break;
        }
        const Move move = useful[random.below(static_cast<int>(useful.size()))];
        board.apply(move);
        moves.push_back(move);
    }
    return moves;
}

// Takes the pins from start alone, as swipes move tiles but not pins. Tiles shrink once either
// side passes 7: a 7 x 7 board gets size 40, an 8 x 7 board 30.
LevelData levelDataOf(const std::string& id, const Board& start, const Board& win, bool isLocked) {
    LevelData level;
    level.levelID = id;
    level.gridRows = start.rows();
    level.gridColumns = start.columns();
    level.tileSize = std::max(start.rows(), start.columns()) > 7 ? 30 : 40;
    level.isLocked = isLocked;
    level.startConfiguration = tilesOf(start);
    level.winConfiguration = tilesOf(win);
    for (const BoardPin& pin : start.pins()) {
        level.pinConfiguration.push_back({pin.colorIndex, pin.row, pin.col, pin.orientation, "small"});
    }
    return level;
}

}  // namespace

// Indexed by pack, in the same order as packSegments and the prefixes in levelIdFor; a new pack
// has to be added to all of them.
std::vector<int> packSizes() {
    return {INITIAL_PACK_SIZE, 100, 120, 100};
}

std::vector<int> pinColourPool() {
    return {5, 20, 9, 19, 7, 27};
}

// Walks the segments with first as the number of each one's opening level. Level 25 of pack 2
// fails 25 < 21, then passes 25 < 41 with first at 21, so it gets the 6 x 6 plan; 25 divides by 5,
// which makes it 7 x 6.
LevelPlan planFor(int pack, int level) {
    int first = 1;
    for (const Segment& segment : packSegments(pack)) {
        if (level < first + segment.count) {
            LevelPlan plan = segment.plan;
            // Now and then a portrait board, one row taller.
            const int tallest = pack == 2 ? 8 : BOARD_MAX_SIDE;
            if (pack >= 2 && level % 5 == 0 && plan.rows < tallest) {
                ++plan.rows;
            }
            return plan;
        }
        first += segment.count;
    }
    throw std::out_of_range("no level " + std::to_string(level) + " in pack " + std::to_string(pack));
}

// Pads the number to three digits, so level 7 of pack 0 becomes initial-007. pack is used directly
// as an index and must be 0 to 3.
std::string levelIdFor(int pack, int level) {
    static constexpr const char* prefixes[] = {"initial", "beginner", "medium", "hard"};
    std::string number = std::to_string(level);
    while (number.size() < 3) {
        number.insert(number.begin(), '0');
    }
    return std::string(prefixes[pack]) + "-" + number;
}

// Makes one level from its pack, number and options. The first five of pack 0 come from
// tutorialLayout; the rest are drawn until one is proven shortest, or an unproven one has to do.
GeneratedLevel generateLevel(int pack, int level, const GenerateOptions& options, Solver& solver) {
    const std::string id = levelIdFor(pack, level);
    // Only the very first level of the first pack starts unlocked.
    const bool isLocked = !(pack == 0 && level == 1);
    GeneratedLevel result;
    if (pack == 0 && level <= 5) {
        const Layout layout = tutorialLayout(level);
        const Board start(layout.rows, layout.columns, layout.cells, layout.pins);
        Board win = start;
        for (const Move& move : layout.solution) {
            win.apply(move);
        }
        // Searches only for something shorter than the stored solution, here a limit of 0 moves.
        // NO_SOLUTION thus proves the stored one to be shortest.
        const SolveResult solved =
            solver.solve(start, {static_cast<int>(layout.solution.size()) - 1, options.nodeBudget});
        result.level = levelDataOf(id, start, win, isLocked);
        result.solution = {id, layout.solution, solved.status == SolveResult::Status::NO_SOLUTION};
        result.nodes = solved.nodes;
        result.attempts = 1;
        return result;
    }

    const LevelPlan plan = planFor(pack, level);
    // Packs hold fewer than 1000 levels, so pack * 1000 + level is different for every level:
    // level 25 of pack 2 gives 2025. No level's random stream depends on another's.
    Random random(mix(options.seed ^ mix(static_cast<std::uint64_t>(pack) * 1000 + level)));
    std::optional<GeneratedLevel> fallback;
    int fallbackBound = -1;
    for (int attempt = 1; attempt <= MAX_ATTEMPTS; ++attempt) {
        const std::optional<Layout> layout = designLayout(plan, random);
        if (!layout) {
            continue;
        }
        const Board solvedBoard(layout->rows, layout->columns, layout->cells, layout->pins);
        Board start = solvedBoard;
        const int target = random.between(plan.minMoves, plan.maxMoves);
        const std::vector<Move> scrambleMoves = scramble(start, target, random);
        // A scramble can run out of useful swipes early, or happen to end on a solved board;
        // neither makes a level.
        if (static_cast<int>(scrambleMoves.size()) < plan.minMoves || start.isComplete()) {
            continue;
        }
        // Undoing means the last swipe first, each one reversed: a scramble of A then B is solved
        // by the inverse of B, then the inverse of A.
        std::vector<Move> undo;
        for (auto it = scrambleMoves.rbegin(); it != scrambleMoves.rend(); ++it) {
            undo.push_back(it->inverse());
        }
        const int known = static_cast<int>(undo.size());
        // The undo list already solves the board in known moves, so only shorter solutions are
        // looked for. SOLVED replaces the list, NO_SOLUTION proves it shortest, and any other
        // status keeps it unproven.
        const SolveResult solved = solver.solve(start, {known - 1, options.nodeBudget});
        result.nodes += solved.nodes;
        result.attempts = attempt;
        std::vector<Move> solution = undo;
        bool optimal = false;
        if (solved.status == SolveResult::Status::SOLVED) {
            solution = solved.moves;
            optimal = true;
        } else if (solved.status == SolveResult::Status::NO_SOLUTION) {
            optimal = true;
        }
        const int length = static_cast<int>(solution.size());
        // The solver may find a shortcut that makes the level too easy: with minMoves at 5, a
        // scramble of 5 swipes that can be solved in 4 is dropped.
        if (length < plan.minMoves) {
            continue;
        }
        // Replays the chosen solution instead of using solvedBoard, because a shorter solution may
        // end in a different finished arrangement.
        Board win = start;
        for (const Move& move : solution) {
            win.apply(move);
        }
        GeneratedLevel candidate;
        candidate.level = levelDataOf(id, start, win, isLocked);
        candidate.solution = {id, solution, optimal};
        candidate.nodes = result.nodes;
        candidate.attempts = attempt;
        if (optimal) {
            return candidate;
        }
        // Unproven: keep the one whose shortest solution is known to be longest, in case no
        // attempt can be proven.
        if (solved.lowerBound > fallbackBound && solved.lowerBound >= plan.minMoves - 1) {
            // The comparison is strict, so among equal bounds the earliest attempt is kept.
            fallbackBound = solved.lowerBound;
            fallback = candidate;
        }
        // After 40 attempts an unproven level is good enough. Without a fallback the loop goes on
        // to MAX_ATTEMPTS.
        if (attempt >= 40 && fallback) {
            break;
        }
    }
    if (!fallback) {
        throw std::runtime_error("no level could be made for " + id);
    }
    // The node count covers all attempts, including dropped ones, while attempts stays the number
    // of the one that was kept.
    fallback->nodes = result.nodes;
    return *fallback;
}

// Makes every level of every pack, then gathers them in pack and level order. If one level fails,
// the whole call throws and returns no packs.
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
    // Sized before the threads start and never resized, so each thread can write to its own slot
    // without a lock.
    std::vector<GeneratedLevel> results(tasks.size());
    std::atomic<std::size_t> next{0};
    std::mutex logMutex;
    std::exception_ptr failure;
    auto work = [&] {
        Solver solver;
        // The atomic increment hands each index to one thread only, and a thread ends when it
        // draws an index past the end.
        for (std::size_t i = next++; i < order.size(); i = next++) {
            const auto [pack, level] = tasks[order[i]];
            try {
                results[order[i]] = generateLevel(pack, level, options, solver);
            } catch (...) {
                // An exception leaving a thread would end the program, so it is stored for the
                // caller. Moving next to the end stops the other threads from taking new levels,
                // though they finish the one in hand.
                std::lock_guard<std::mutex> lock(logMutex);
                failure = std::current_exception();
                next = order.size();
                return;
            }
            const GeneratedLevel& made = results[order[i]];
            if (!made.solution.optimal) {
                // The lock keeps lines whole, but their order follows which thread finishes first,
                // unlike the order of the returned packs.
                std::lock_guard<std::mutex> lock(logMutex);
                log << made.level.levelID << ": " << made.solution.moves.size()
                    << " moves, not proven optimal\n";
            }
        }
    };
    std::vector<std::thread> threads;
    // Starts one thread even when jobs is zero or negative; otherwise no level would be made.
    for (int j = 0; j < std::max(1, options.jobs); ++j) {
        threads.emplace_back(work);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Read only after every join, so no thread can still be writing it.
    if (failure) {
        std::rethrow_exception(failure);
    }
    GeneratedPacks packs;
    packs.packs.resize(sizes.size());
    // Goes through tasks in their original order, not the reversed working order, so levels,
    // solutions and references all line up.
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
