/*
 * Makes a level backwards: designLayout draws an already solved board, scramble swipes it apart,
 * and those swipes undone in reverse order go to the solver as a known solution to beat.
 * LevelGenerator::resume alternates startAttempt, slices of the search and endAttempt until a
 * board qualifies or the attempts run out. One engine feeds the random draws of a generator, so
 * the order in which the code draws decides what a seed gives. The borrowed solver holds the
 * search between slices, so nothing else may start it meanwhile.
 */
#include "core/LevelGenerator.h"

#include <algorithm>
#include <stdexcept>

#include "core/PinPictures.h"

namespace veltis {

namespace {

// Marks a cell that is still free while a layout is drawn; it differs from 0, which is a hole, and
// is replaced by filler before the Board is built.
constexpr int UNSET = -1;
constexpr int MAX_ATTEMPTS = 400;

// Library distributions differ between standard libraries; these do not.
class Random {
  public:
    // Keeps a reference, so each draw advances the caller's engine and a new Random on the same
    // engine carries on the sequence.
    explicit Random(std::mt19937_64& engine) : engine_(engine) {}
    // n must be above zero, so callers check that a list has items before drawing from it.
    int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
    // Both ends can come out: between(2, 4) adds below(3), which is 0 to 2, to 2.
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    void shuffle(std::vector<T>& items) {
        // Fisher-Yates from the back: the last open place swaps with one of the first i, itself
        // included. A list of n items takes n - 1 draws, an empty one none.
        for (std::size_t i = items.size(); i > 1; --i) {
            std::swap(items[i - 1], items[below(static_cast<int>(i))]);
        }
    }

  private:
    std::mt19937_64& engine_;
};

// A splitmix64-style step. Each operation can be undone modulo 2^64, so different inputs give
// different outputs; the unsigned overflow is relied on.
std::uint64_t mix(std::uint64_t value) {
    value += 0x9e3779b97f4a7c15ull;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

struct Layout {
    int rows = 0;
    int columns = 0;
    // Row by row, rows * columns entries with 0 for a hole; cells count from 0 here, while the
    // pins' rows and columns count from 1.
    std::vector<int> cells;
    std::vector<BoardPin> pins;
    std::vector<Move> solution;  // for the hand-made levels
};

// A run of consecutive levels sharing one plan. The short brace lists follow LevelPlan's field
// order: {5, 5, 3, 4, 4, 3, 1} is 5 by 5, 3 pin colours, 4 to 4 moves, 3 holes and 1 CENTER pin.
struct Segment {
    int count;
    LevelPlan plan;
};

// The counts of a pack must add up to its entry in packSizes, since planFor throws for a level
// past their sum: 5 + 1 + 1 + 8 + 12 + 7 + 6 is 40 for pack 0.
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
        // CENTER pins are placed only on holes, so a plan that asks for them needs holes too.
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

// Joins the rows into one list, so they must all have the board's width: ".g.", ".r." becomes 0,
// 7, 0, 0, 13, 0.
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
        // Column 2 reads green, green, red. Swiped down, the red tile wraps round to the top and
        // the greens land on rows 2 and 3, where the pins are.
        case 1:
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
        // Column 2 reads green, grey, grey. One swipe down brings its green tile to the middle
        // row, which is then green from the left pin to the right one.
        default:
            layout.cells = parseRows({"wgw", "gwg", "www"});
            layout.pins = {{2, 1, DirectionUtils::LEFT, 7}, {2, 3, DirectionUtils::RIGHT, 7}};
            layout.solution = {Move::column(2, DirectionUtils::DOWN)};
            break;
    }
    return layout;
}

// Gives the cells above, below, left and right, in that order. Random picks index into lists built
// from it, so another order would change the levels a seed gives.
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
    // Without this check the last cell of a row would count the first cell of the next row as its
    // neighbour: cell 2 and cell 3 on a board 3 wide.
    if (c + 1 < columns) {
        around.push_back(cell + 1);
    }
    return around;
}

// Side of the tile on cell towards a neighbouring cell; an off-board neighbour is given as -1 with
// its direction.
int sideTowards(int from, int to, int columns) {
    if (to == from - columns) {
        return DirectionUtils::UP;
    }
    if (to == from + columns) {
        return DirectionUtils::DOWN;
    }
    // The two cells must be neighbours, as whatever is not above, below or to the left reads as
    // RIGHT.
    return to == from - 1 ? DirectionUtils::LEFT : DirectionUtils::RIGHT;
}

// Draws holes first, then one chain per pin colour with a pin at both ends, then filler. When a
// step cannot be met it gives up with nullopt instead of repairing the layout, and the caller
// spends another attempt.
std::optional<Layout> designLayout(const LevelPlan& plan, Random& random) {
    Layout layout{plan.rows, plan.columns, std::vector<int>(plan.rows * plan.columns, UNSET), {}, {}};
    const int cellCount = plan.rows * plan.columns;
    std::vector<int> order(cellCount);
    for (int i = 0; i < cellCount; ++i) {
        order[i] = i;
    }
    random.shuffle(order);
    // Taking the front of a shuffled list gives distinct cells, so the board gets exactly
    // plan.holes holes.
    for (int h = 0; h < plan.holes; ++h) {
        layout.cells[order[h]] = 0;
    }
    // Every line keeps two tiles, so that every line can be swiped.
    for (int r = 0; r < plan.rows; ++r) {
        int tiles = 0;
        for (int c = 0; c < plan.columns; ++c) {
            // An unset cell is not 0, so it counts as the tile it will become.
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

    std::vector<int> pool = pinColourPool();
    // The pool is cut before it is shuffled, so its front colours are favoured: a plan with 1 pin
    // colour picks among the first three, one with 4 or more among all six.
    pool.resize(std::min<std::size_t>(pool.size(), plan.pinColours + 2));
    random.shuffle(pool);
    int centersLeft = plan.centerPins;
    // One pin at most per cell, for chain ends and for holes holding a CENTER pin alike.
    std::vector<bool> pinned(cellCount, false);
    // Chain lengths count cells: a 3 by 3 board allows 2 to 3, a 10 by 10 board 5 to 10.
    const int longest = std::max(3, (plan.rows + plan.columns) / 2);
    // Short chains on a large board leave it a sea of filler.
    const int shortest = std::max(2, std::min(plan.rows, plan.columns) / 2);
    for (int k = 0; k < plan.pinColours; ++k) {
        const int colour = pool[k];
        std::vector<int> path;
        // A try that starts on a taken cell or gets stuck too early is thrown away. The last one
        // may still be too short, hence the check after the loop.
        for (int tries = 0; tries < 60 && static_cast<int>(path.size()) < shortest; ++tries) {
            path.clear();
            const int start = random.below(cellCount);
            if (layout.cells[start] != UNSET) {
                continue;
            }
            path.push_back(start);
            // The drawn length is a goal only: a walk that gets stuck is kept if it has reached
            // the shortest length.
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
                    // On a 3 by 3 board with the path 0, 1, 4, cell 3 is refused: it borders 4,
                    // where the step comes from, but also 0.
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
        // Written only once the chain is final, so later chains keep off these cells; their
        // colours differ, so they may lie right beside them.
        for (int cell : path) {
            layout.cells[cell] = colour;
        }
        // At most one CENTER pin per chain: a chain lights only from a tile standing on a pin's cell.
        bool centerTaken = false;
        for (int end : {path.front(), path.back()}) {
            // The draw comes last, so none is spent once the CENTER pins are used up or this chain
            // has one. Reordering the conditions would shift the draws after it.
            if (centersLeft > 0 && !centerTaken && random.chance(60)) {
                std::vector<int> holes;
                for (int side : neighboursOf(end, plan.rows, plan.columns)) {
                    if (layout.cells[side] == 0 && !pinned[side]) {
                        holes.push_back(side);
                    }
                }
                if (!holes.empty()) {
                    const int hole = holes[random.below(static_cast<int>(holes.size()))];
                    pinned[hole] = true;
                    layout.pins.push_back(
                        {hole / plan.columns + 1, hole % plan.columns + 1, DirectionUtils::CENTER, colour});
                    --centersLeft;
                    centerTaken = true;
                    // This end has its pin now. With no free hole beside it, the end falls through
                    // to a side pin instead.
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
            for (int side : neighboursOf(end, plan.rows, plan.columns)) {
                if (std::find(path.begin(), path.end(), side) == path.end()) {
                    open.push_back(sideTowards(end, side, plan.columns));
                }
            }
            // An end in a corner has two edges to draw from; an inner end takes a side facing a
            // hole or a tile outside its chain.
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
        // One is enough: with centerPins at 2, a layout holding a single CENTER pin passes.
        return std::nullopt;
    }
    for (int& cell : layout.cells) {
        if (cell == UNSET) {
            // The filler colour is not in pinColourPool, so no generated pin asks for it.
            cell = FILLER_COLOUR;
        }
    }
    // Undoing the scramble leads back to this very board, so the undo counts as a solution only if
    // the board is complete.
    if (!Board(layout.rows, layout.columns, layout.cells, layout.pins).isComplete()) {
        return std::nullopt;
    }
    return layout;
}

// Swipes the caller's board in place and returns the swipes made. There can be fewer than count
// when no useful one is left, so the caller checks the number.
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
            // Swiping straight back would cancel the last move and leave a scramble shorter than
            // its count says.
            if (!moves.empty() && moves.back().inverse() == move) {
                continue;
            }
            const std::vector<int>& line = board.lineCells(move.isRow, move.index);
            bool same = true;
            bool pinColour = false;
            for (int cell : line) {
                // A line of one colour looks the same after a swipe, and one without a pin's
                // colour only shuffles other tiles; neither would make the puzzle harder.
                same = same && board.colorAtIndex(cell) == board.colorAtIndex(line[0]);
                pinColour = pinColour || std::find(pinColours.begin(), pinColours.end(),
                                                   board.colorAtIndex(cell)) != pinColours.end();
            }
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

}  // namespace

// Indexed by pack number; each entry must equal the sum of that pack's segment counts.
std::vector<int> packSizes() {
    return {INITIAL_PACK_SIZE, 100, 120, 100};
}

// The order matters, because designLayout cuts the list from the front before shuffling it.
std::vector<int> pinColourPool() {
    return {5, 20, 9, 19, 7, 27};
}

// Walks the segments with first as the opening level of the current one. In pack 0, level 7 passes
// the segments that start at 1 and 6 and stops at the one that starts at 7.
LevelPlan planFor(int pack, int level) {
    int first = 1;
    for (const Segment& segment : packSegments(pack)) {
        if (level < first + segment.count) {
            LevelPlan plan = segment.plan;
            // Now and then a portrait board, one row taller.
            const int tallest = pack == 2 ? 8 : BOARD_MAX_SIDE;
            // Level 5 of pack 2 becomes 6 rows by 5 columns, while levels 105 to 120 keep their 8
            // rows.
            if (pack >= 2 && level % 5 == 0 && plan.rows < tallest) {
                ++plan.rows;
            }
            return plan;
        }
        first += segment.count;
    }
    throw std::out_of_range("no level " + std::to_string(level) + " in pack " + std::to_string(pack));
}

// Pads the number to three digits, so pack 0, level 7 gives "initial-007". pack must be 0 to 3, as
// it indexes the prefixes directly.
std::string levelIdFor(int pack, int level) {
    static constexpr const char* prefixes[] = {"initial", "beginner", "medium", "hard"};
    std::string number = std::to_string(level);
    while (number.size() < 3) {
        number.insert(number.begin(), '0');
    }
    return std::string(prefixes[pack]) + "-" + number;
}

// Only stores things; the work starts with resume. The solver is held by reference and must
// outlive the generator.
LevelGenerator::LevelGenerator(const LevelPlan& plan, std::uint64_t seed, const Options& options,
                               Solver& solver)
    : plan_(plan), options_(options), solver_(solver), engine_(seed) {}

// endAttempt adds a finished search to nodes_, so the solver's own count is added only while a
// search runs; otherwise the last one would count twice.
std::uint64_t LevelGenerator::nodes() const {
    return nodes_ + (searching_ ? solver_.nodes() : 0);
}

// Counts the attempt before anything can refuse it, so refused layouts use up maxAttempts too. On
// a refusal searching_ stays false and resume simply starts the next attempt.
void LevelGenerator::startAttempt() {
    Random random(engine_);
    ++attempt_;
    const std::optional<Layout> layout = designLayout(plan_, random);
    if (!layout) {
        return;
    }
    Board start(layout->rows, layout->columns, layout->cells, layout->pins);
    const int target = random.between(plan_.minMoves, plan_.maxMoves);
    const std::vector<Move> scrambleMoves = scramble(start, target, random);
    // Drops a scramble that got stuck too early, and one whose swipes happened to end on a
    // complete board.
    if (static_cast<int>(scrambleMoves.size()) < plan_.minMoves || start.isComplete()) {
        return;
    }
    // Refused only once the attempt has drawn all it draws, so that every other level of a seed
    // comes out as before.
    if (!PinPictures::faultsOf(start).empty()) {
        return;
    }
    undo_.clear();
    // Swipes A then B are undone by the inverse of B, then the inverse of A.
    for (auto it = scrambleMoves.rbegin(); it != scrambleMoves.rend(); ++it) {
        undo_.push_back(it->inverse());
    }
    start_.emplace(start);
    SolveLimits limits;
    limits.nodeBudget = options_.nodeBudget;
    // With a known solution of 5 moves the solver searches depths up to 4; finding none there
    // proves the 5 shortest.
    limits.known = undo_;
    limits.groupBound = options_.groupBound;
    solver_.start(start, limits);
    searching_ = true;
}

// Called once the solver has finished. As it was given a known solution, it holds moves even when
// the budget ran out, and the status tells whether they are proven.
void LevelGenerator::endAttempt() {
    searching_ = false;
    const SolveResult& solved = solver_.result();
    nodes_ += solved.nodes;
    const bool optimal = solved.status == SolveResult::Status::PROVEN_OPTIMAL;
    const std::vector<Move>& solution = solved.moves;
    // The search may beat the scramble: a board swiped 4 times can fall in 2 moves, too few for a
    // plan that wants 3.
    if (static_cast<int>(solution.size()) < plan_.minMoves) {
        return;
    }
    // Replayed from the start, since a shorter solution may end on another complete board than the
    // one designed.
    Board win = *start_;
    for (const Move& move : solution) {
        win.apply(move);
    }
    GeneratedBoard candidate{*start_, win, solution, optimal, nodes_, attempt_};
    if (optimal) {
        result_ = candidate;
        finished_ = true;
        return;
    }
    if (options_.provenOnly) {
        return;
    }
    // Unproven: keep the one whose shortest solution is known to be longest, in case no attempt can
    // be proven.
    if (solved.lowerBound > fallbackBound_ && solved.lowerBound >= plan_.minMoves - 1) {
        fallbackBound_ = solved.lowerBound;
        fallback_ = candidate;
    }
    // From the 40th attempt on, an unproven board is good enough, and resume turns it into the
    // result.
    if (attempt_ >= 40 && fallback_) {
        finished_ = true;
    }
}

// Spends its nodes on whichever step is due and may stop in the middle of a search; searching_
// tells the next call to go on with it. Once finished, further calls change nothing.
bool LevelGenerator::resume(std::uint64_t nodes) {
    // Drawing and scrambling a layout costs about as much as searching this many positions.
    constexpr std::uint64_t ATTEMPT_COST = 64;
    std::uint64_t left = nodes;
    while (!finished_ && left > 0) {
        if (!searching_) {
            if (attempt_ >= options_.maxAttempts) {
                finished_ = true;
                break;
            }
            startAttempt();
            // Refused attempts are charged too, so a slice ends even when layout after layout
            // fails. The min keeps the unsigned count from wrapping below zero.
            left -= std::min(left, ATTEMPT_COST);
            continue;
        }
        const std::uint64_t before = solver_.nodes();
        const bool done = solver_.resume(left);
        left -= std::min(left, solver_.nodes() - before);
        if (!done) {
            continue;
        }
        endAttempt();
    }
    if (finished_ && !result_ && fallback_) {
        result_ = fallback_;
        // The fallback was stored with the count at its own attempt; this sets the total,
        // including the attempts made after it.
        result_->nodes = nodes_;
    }
    return finished_;
}

// pack * 1000 + level is unique while a pack has fewer than 1000 levels. Mixing it before the xor
// matters: with bare numbers, seed 1 with level 2 and seed 2 with level 1 would both give 3.
std::uint64_t packLevelSeed(std::uint64_t seed, int pack, int level) {
    return mix(seed ^ mix(static_cast<std::uint64_t>(pack) * 1000 + level));
}

// The result depends on the node budget as well as the seed, since a search cut short sends the
// generator on to its next attempt.
GeneratedBoard generatePackLevel(int pack, int level, std::uint64_t seed, std::uint64_t nodeBudget,
                                 Solver& solver) {
    if (pack == 0 && level <= 5) {
        const Layout layout = tutorialLayout(level);
        const Board start(layout.rows, layout.columns, layout.cells, layout.pins);
        Board win = start;
        for (const Move& move : layout.solution) {
            win.apply(move);
        }
        // Searches one move short of the hand-made solution, so finding nothing there means that
        // solution is the shortest.
        const SolveResult solved =
            solver.solve(start, {static_cast<int>(layout.solution.size()) - 1, nodeBudget});
        return {start,        win, layout.solution, solved.status == SolveResult::Status::NO_SOLUTION,
                solved.nodes, 1};
    }
    LevelGenerator::Options options;
    options.nodeBudget = nodeBudget;
    options.maxAttempts = MAX_ATTEMPTS;
    // Every shipped level is proven: an attempt whose search runs out is dropped, never kept.
    options.provenOnly = true;
    LevelGenerator generator(planFor(pack, level), packLevelSeed(seed, pack, level), options, solver);
    // The slice is huge, so the loop ends when a board is proven or the attempts are used up.
    while (!generator.resume(std::uint64_t{1} << 62)) {
    }
    if (!generator.result()) {
        throw std::runtime_error("no level could be made for " + levelIdFor(pack, level));
    }
    return *generator.result();
}

}  // namespace veltis
