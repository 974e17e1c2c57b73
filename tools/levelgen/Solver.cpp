/*
 * Turns a start board into a shortest move list by trying one solution length after another, so
 * the first solution met is also a shortest one. solve() lists the usable moves, works out once
 * what each pin needs, and calls search() with a growing bound. search() walks a single board in
 * place, applying a move, recursing and undoing it, while a hash of the position is updated
 * alongside. Branches are cut by the pin bound, by the table of failed positions and by the
 * ordering rules for moves on parallel lines. The walk lives in member fields, so one Solver can
 * run only one solve at a time.
 */
#include "levelgen/Solver.h"

#include <algorithm>
#include <array>
#include <random>

namespace veltis::levelgen {

namespace {

constexpr std::size_t TABLE_SIZE = std::size_t{1} << 21;
constexpr int MAX_RUN = 8;

// One step of bipartite matching: gives row a column, moving rows that already hold one if they
// can go elsewhere. If row 0 may use columns 0 and 1 and holds 0, and row 1 may use only 0, then
// row 0 moves to 1 and row 1 gets 0. The seen mask stops the recursion from circling, and must
// start at zero for each new row. rowOf changes only when the whole chain succeeds.
bool augment(int row, const std::array<unsigned, BOARD_MAX_SIDE>& columnsOfRow,
             std::array<int, BOARD_MAX_SIDE>& rowOf, unsigned& seen) {
    for (int col = 0; col < BOARD_MAX_SIDE; ++col) {
        if (!(columnsOfRow[row] & (1u << col)) || (seen & (1u << col))) {
            continue;
        }
        seen |= 1u << col;
        if (rowOf[col] < 0 || augment(rowOf[col], columnsOfRow, rowOf, seen)) {
            rowOf[col] = row;
            return true;
        }
    }
    return false;
}

bool isCanonicalDirection(int direction) {
    return direction == DirectionUtils::LEFT || direction == DirectionUtils::UP;
}

}  // namespace

Solver::Solver()
    : cellKeys_(BOARD_MAX_CELLS * 256), contextKeys_(2 * 2 * BOARD_MAX_SIDE * 2 * MAX_RUN + MAX_RUN) {
    // The fixed seed gives the same keys in every run, so table hits and node counts repeat too.
    std::mt19937_64 random(0x5eed1e55u);
    for (auto& key : cellKeys_) {
        key = random();
    }
    for (auto& key : contextKeys_) {
        key = random();
    }
    table_.resize(TABLE_SIZE);
}

// Reduces the pins to what the bound needs, independent of the current colours, so one result
// serves the whole search. Leaving a pin out can only lower the bound, never make it too high.
Solver::PinNeeds Solver::needsOf(const Board& board) {
    PinNeeds needs;
    const std::vector<BoardPin>& pins = board.pins();
    for (std::size_t p = 0; p < pins.size(); ++p) {
        const BoardPin& pin = pins[p];
        // A pin sharing its cell with another of its colour may be lit through that one.
        bool shared = false;
        for (std::size_t q = 0; q < pins.size(); ++q) {
            shared = shared || (q != p && pins[q].row == pin.row && pins[q].col == pin.col &&
                                pins[q].colorIndex == pin.colorIndex);
        }
        if (shared) {
            continue;
        }
        if (pin.orientation != DirectionUtils::CENTER) {
            needs.side.push_back(
                {board.cellIndex(pin.row, pin.col), pin.row - 1, pin.col - 1, pin.colorIndex});
            continue;
        }
        // A centre pin can take its colour from its own cell or the cells above, below, left and
        // right, clipped at the border. In the corner at row 1, column 1 of a larger board that
        // leaves three cells, and both masks are binary 11, for the first two rows and columns.
        CenterNeed need;
        need.colour = pin.colorIndex;
        need.cells[need.count++] = board.cellIndex(pin.row, pin.col);
        for (int d = -1; d <= 1; ++d) {
            if (pin.row + d >= 1 && pin.row + d <= board.rows()) {
                need.rowMask |= 1u << (pin.row + d - 1);
                if (d != 0) {
                    need.cells[need.count++] = board.cellIndex(pin.row + d, pin.col);
                }
            }
            if (pin.col + d >= 1 && pin.col + d <= board.columns()) {
                need.columnMask |= 1u << (pin.col + d - 1);
                if (d != 0) {
                    need.cells[need.count++] = board.cellIndex(pin.row, pin.col + d);
                }
            }
        }
        needs.center.push_back(need);
    }
    return needs;
}

int Solver::movesLowerBound(const Board& board) {
    return lowerBound(board, needsOf(board));
}

int Solver::lowerBound(const Board& board, const PinNeeds& needs, SideCover* cover) {
    // Each unlit pin needs a move on one of the lines through the cells that could give it its colour;
    // pins whose line sets are disjoint need distinct moves. Side pins give a row and a column, so
    // the largest disjoint family of them is a bipartite matching.
    std::array<unsigned, BOARD_MAX_SIDE> columnsOfRow{};
    bool any = false;
    for (const SideNeed& need : needs.side) {
        if (board.colorAtIndex(need.cell) != need.colour) {
            columnsOfRow[need.row] |= 1u << need.column;
            any = true;
        }
    }
    int bound = 0;
    unsigned usedRows = 0;
    unsigned usedColumns = 0;
    if (cover != nullptr) {
        *cover = SideCover{};
        // The cover takes in the lines of every side pin off its colour, not just the matched
        // ones, because search() uses it to decide which moves may be dropped.
        for (int row = 0; row < BOARD_MAX_SIDE; ++row) {
            if (columnsOfRow[row] != 0) {
                cover->rows |= 1u << row;
                cover->columns |= columnsOfRow[row];
            }
        }
    }
    if (any) {
        std::array<int, BOARD_MAX_SIDE> rowOf;
        rowOf.fill(-1);
        for (int row = 0; row < BOARD_MAX_SIDE; ++row) {
            unsigned seen = 0;
            if (columnsOfRow[row] != 0 && augment(row, columnsOfRow, rowOf, seen)) {
                ++bound;
            }
        }
        // Lines of the matching are already counted. A centre pin that touches one of them might
        // be lit by the same move, so it adds nothing below.
        for (int col = 0; col < BOARD_MAX_SIDE; ++col) {
            if (rowOf[col] >= 0) {
                usedColumns |= 1u << col;
                usedRows |= 1u << rowOf[col];
            }
        }
        if (cover != nullptr) {
            cover->matching = bound;
        }
    }
    for (const CenterNeed& need : needs.center) {
        if ((need.rowMask & usedRows) || (need.columnMask & usedColumns)) {
            continue;
        }
        // The pin counts only if none of its cells holds its colour yet. Its lines are then
        // claimed, so that a later centre pin sharing one is not counted on top.
        bool reachable = false;
        for (int k = 0; k < need.count && !reachable; ++k) {
            reachable = board.colorAtIndex(need.cells[k]) == need.colour;
        }
        if (!reachable) {
            usedRows |= need.rowMask;
            usedColumns |= need.columnMask;
            ++bound;
        }
    }
    return bound;
}

// XOR lets search() update the hash for one line only: applying a cell's key a second time removes
// it. Colours must stay within 0 to 255, or a key would belong to another cell.
std::uint64_t Solver::hashOf(const Board& board) const {
    std::uint64_t hash = 0;
    for (int i = 0; i < board.rows() * board.columns(); ++i) {
        hash ^= cellKeys_[i * 256 + board.colorAtIndex(i)];
    }
    return hash;
}

SolveResult Solver::solve(const Board& start, const SolveLimits& limits) {
    SolveResult result;
    Board board = start;
    // Points at the local copy, so it is valid only until solve() returns; the caller's board is
    // left unchanged.
    board_ = &board;
    nodes_ = 0;
    budget_ = limits.nodeBudget;
    outOfBudget_ = false;
    path_.clear();
    candidates_.clear();
    for (int r = 1; r <= board.rows(); ++r) {
        const int tiles = static_cast<int>(board.lineCells(true, r).size());
        for (int direction : {DirectionUtils::LEFT, DirectionUtils::RIGHT}) {
            // Two tiles swap either way: one direction is enough.
            if (tiles >= 2 && (tiles > 2 || isCanonicalDirection(direction))) {
                candidates_.push_back({Move::row(r, direction), tiles, 0});
            }
        }
    }
    for (int c = 1; c <= board.columns(); ++c) {
        const int tiles = static_cast<int>(board.lineCells(false, c).size());
        for (int direction : {DirectionUtils::UP, DirectionUtils::DOWN}) {
            if (tiles >= 2 && (tiles > 2 || isCanonicalDirection(direction))) {
                candidates_.push_back({Move::column(c, direction), tiles, 0});
            }
        }
    }
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        // Ids start at 1 because 0 stands for no previous move at the root of the search.
        candidates_[i].id = static_cast<int>(i) + 1;
    }

    if (board.isComplete()) {
        result.status = SolveResult::Status::SOLVED;
        return result;
    }
    const std::uint64_t hash = hashOf(board);
    needs_ = needsOf(board);
    // The board is not complete here, so at least one move is needed even when the pins give a
    // bound of 0.
    int bound = std::max(1, lowerBound(board, needs_));
    result.lowerBound = bound;
    for (; bound <= limits.maxDepth; ++bound) {
        // A new stamp invalidates all entries of earlier bounds and earlier solves without
        // clearing the table. When the counter wraps to 0, the table is cleared so that old stamps
        // cannot match again.
        ++stamp_;
        if (stamp_ == 0) {
            std::fill(table_.begin(), table_.end(), Entry{});
            stamp_ = 1;
        }
        if (search(0, bound, 0, 0, hash)) {
            result.status = SolveResult::Status::SOLVED;
            result.moves = path_;
            result.lowerBound = bound;
            result.nodes = nodes_;
            return result;
        }
        if (outOfBudget_) {
            result.status = SolveResult::Status::OUT_OF_BUDGET;
            result.nodes = nodes_;
            return result;
        }
        // All lengths up to bound are now ruled out: if 3 fails, a solution has at least 4 moves.
        result.lowerBound = bound + 1;
    }
    result.status = SolveResult::Status::NO_SOLUTION;
    result.nodes = nodes_;
    return result;
}

// Looks for a solution of exactly bound moves, with depth of them already made. run counts how
// often the last move was repeated in a row. The board is back in its entry state on every return,
// and path_ keeps the moves only on success. The node count spans all bounds of one solve.
bool Solver::search(int depth, int bound, int lastId, int run, std::uint64_t hash) {
    if (++nodes_ > budget_) {
        outOfBudget_ = true;
        return false;
    }
    Board& board = *board_;
    if (depth == bound) {
        return board.isComplete();
    }
    const int remaining = bound - depth;
    SideCover cover;
    if (lowerBound(board, needs_, &cover) > remaining) {
        return false;
    }
    // The moves allowed next depend on the last one, so it is part of the position's key.
    const std::uint64_t key = hash ^ contextKeys_[lastId * MAX_RUN + std::min(run, MAX_RUN - 1)];
    Entry& entry = table_[key & (TABLE_SIZE - 1)];
    // The same position failed with at least as many moves left, so it fails here too. A shorter
    // finish from there would have given a shorter solution, which the earlier bounds have ruled
    // out.
    if (entry.stamp == stamp_ && entry.key == key && entry.remaining >= remaining) {
        return false;
    }
    // The side pins off their colour must all be changed. With one move left they lie on its line;
    // when the moves left are just enough to cover them, every move is on a line of a smallest
    // cover, and each such line holds one of them.
    unsigned lastRows = ~0u;
    unsigned lastColumns = ~0u;
    // Off-colour pins in rows 2 and 4 clear every row bit; if both are in column 3, only column
    // moves on 3 remain.
    if (remaining == 1) {
        for (const SideNeed& need : needs_.side) {
            if (board.colorAtIndex(need.cell) != need.colour) {
                lastRows &= 1u << need.row;
                lastColumns &= 1u << need.column;
            }
        }
    } else if (cover.matching == remaining) {
        lastRows = cover.rows;
        lastColumns = cover.columns;
    }
    const Candidate* last = lastId > 0 ? &candidates_[lastId - 1] : nullptr;
    for (const Candidate& candidate : candidates_) {
        const Move& move = candidate.move;
        if (!((move.isRow ? lastRows : lastColumns) & (1u << (move.index - 1)))) {
            continue;
        }
        int nextRun = 1;
        if (last != nullptr && last->move.isRow == move.isRow) {
            // Moves on different rows (or columns) commute: take them in increasing order. On one
            // line, k tiles turned m times one way equal k - m turns the other way.
            if (move.index < last->move.index) {
                continue;
            }
            if (move.index == last->move.index) {
                if (move.direction != last->move.direction) {
                    continue;
                }
                nextRun = run + 1;
            }
        }
        // With 4 tiles, two turns are tried only in the canonical direction and a third is
        // skipped, being one turn the other way. With 5 tiles, two turns are tried both ways.
        if (2 * nextRun > candidate.lineTiles ||
            (2 * nextRun == candidate.lineTiles && !isCanonicalDirection(move.direction))) {
            continue;
        }
        const std::vector<int>& line = board.lineCells(move.isRow, move.index);
        bool allSame = true;
        std::uint64_t next = hash;
        for (int cell : line) {
            allSame = allSame && board.colorAtIndex(cell) == board.colorAtIndex(line[0]);
            next ^= cellKeys_[cell * 256 + board.colorAtIndex(cell)];
        }
        // Turning a line of one colour changes nothing and would waste a move.
        if (allSame) {
            continue;
        }
        board.apply(move);
        for (int cell : line) {
            next ^= cellKeys_[cell * 256 + board.colorAtIndex(cell)];
        }
        path_.push_back(move);
        const bool found = search(depth + 1, bound, candidate.id, nextRun, next);
        if (found) {
            board.apply(move.inverse());
            return true;
        }
        path_.pop_back();
        board.apply(move.inverse());
        // A search cut short proves nothing, so it must leave before the position is recorded as
        // failed.
        if (outOfBudget_) {
            return false;
        }
    }
    // Deeper calls may have reused this slot, so all fields are written again. The reference stays
    // valid because the table is not resized during a search.
    entry = Entry{key, stamp_, static_cast<std::uint8_t>(remaining)};
    return false;
}

}  // namespace veltis::levelgen
