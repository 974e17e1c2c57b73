#include "core/Solver.h"

#include <algorithm>
#include <array>
#include <random>

namespace veltis {

namespace {

constexpr int MAX_RUN = 8;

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

Solver::Solver(int tableBits)
    : cellKeys_(BOARD_MAX_CELLS * 256), contextKeys_(2 * 2 * BOARD_MAX_SIDE * 2 * MAX_RUN + MAX_RUN) {
    std::mt19937_64 random(0x5eed1e55u);
    for (auto& key : cellKeys_) {
        key = random();
    }
    for (auto& key : contextKeys_) {
        key = random();
    }
    // At least one bit of stamp between the index and the remaining moves.
    tableBits = std::max(tableBits, REMAINING_BITS + 1);
    table_.resize(std::size_t{1} << tableBits);
    tableMask_ = table_.size() - 1;
    stampEnd_ = std::uint64_t{1} << (tableBits - REMAINING_BITS);
}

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

std::vector<std::uint8_t> Solver::strayCellsOf(const Board& board) {
    // A tile of a pin colour c on a won board lies in a lit region of c, and a lit region holds a
    // pin's cell: one of a pin of c or, through the lighting of a CENTER pin's own cell, one of any
    // CENTER pin. The region has at most as many tiles as there are of c, so each of its cells is
    // that close to such a cell over side-by-side tiles. When c has just two side pins on two cells,
    // a region holding one of them holds both (each is lit only by a region through its cell that
    // reaches the other), so a cell of it is joined to both pins by a tree of at least half the three
    // distances' sum in steps. A cell that no region can take in this way never holds c on a won
    // board, so a tile of c there must leave it: its row or its column moves.
    const int cellCount = board.rows() * board.columns();
    constexpr int FAR = 1 << 20;
    auto distancesFrom = [&](const std::vector<int>& sources) {
        std::vector<int> distance(static_cast<std::size_t>(cellCount), FAR);
        std::vector<int> queue;
        for (int cell : sources) {
            if (board.colorAtIndex(cell) != Board::EMPTY && distance[cell] != 0) {
                distance[cell] = 0;
                queue.push_back(cell);
            }
        }
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const int cell = queue[head];
            const int row = cell / board.columns();
            const int col = cell % board.columns();
            const std::array<std::array<int, 2>, 4> steps{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
            for (const auto& step : steps) {
                const int r = row + step[0];
                const int c = col + step[1];
                if (r < 0 || r >= board.rows() || c < 0 || c >= board.columns()) {
                    continue;
                }
                const int next = r * board.columns() + c;
                if (board.colorAtIndex(next) != Board::EMPTY && distance[next] == FAR) {
                    distance[next] = distance[cell] + 1;
                    queue.push_back(next);
                }
            }
        }
        return distance;
    };
    std::vector<int> centreCells;
    std::vector<int> colours;
    for (const BoardPin& pin : board.pins()) {
        if (pin.orientation == DirectionUtils::CENTER) {
            centreCells.push_back(board.cellIndex(pin.row, pin.col));
        }
        if (std::find(colours.begin(), colours.end(), pin.colorIndex) == colours.end()) {
            colours.push_back(pin.colorIndex);
        }
    }
    const std::vector<int> nearCentre = distancesFrom(centreCells);
    std::vector<std::uint8_t> stray(static_cast<std::size_t>(BOARD_MAX_CELLS) * 256, 0);
    for (int colour : colours) {
        int tiles = 0;
        for (int cell = 0; cell < cellCount; ++cell) {
            tiles += board.colorAtIndex(cell) == colour ? 1 : 0;
        }
        std::vector<int> pinCells;
        bool allSide = true;
        int pinsOfColour = 0;
        for (const BoardPin& pin : board.pins()) {
            if (pin.colorIndex != colour) {
                continue;
            }
            ++pinsOfColour;
            allSide = allSide && pin.orientation != DirectionUtils::CENTER;
            const int cell = board.cellIndex(pin.row, pin.col);
            if (std::find(pinCells.begin(), pinCells.end(), cell) == pinCells.end()) {
                pinCells.push_back(cell);
            }
        }
        const bool sidePair = pinsOfColour == 2 && pinCells.size() == 2 && allSide;
        const std::vector<int> nearPin = distancesFrom(pinCells);
        const std::vector<int> nearA = distancesFrom({pinCells.front()});
        const std::vector<int> nearB = distancesFrom({pinCells.back()});
        const int apart = nearA[pinCells.back()];
        for (int cell = 0; cell < cellCount; ++cell) {
            if (board.colorAtIndex(cell) == Board::EMPTY) {
                continue;
            }
            bool reachable = nearCentre[cell] <= tiles - 1;
            if (sidePair) {
                const long long sum = static_cast<long long>(nearA[cell]) + nearB[cell] + apart;
                reachable = reachable || (apart < FAR && (sum + 1) / 2 + 1 <= tiles);
            } else {
                reachable = reachable || nearPin[cell] <= tiles - 1;
            }
            stray[static_cast<std::size_t>(cell) * 256 + static_cast<std::size_t>(colour)] =
                reachable ? 0 : 1;
        }
    }
    return stray;
}

void Solver::markStray(const Board& board, const std::vector<std::uint8_t>& stray,
                       const std::vector<int>& cells, LineMasks& columnsOfRow) {
    const int columns = board.columns();
    for (int cell : cells) {
        const unsigned bit = 1u << (cell % columns);
        if (stray[static_cast<std::size_t>(cell) * 256 +
                  static_cast<std::size_t>(board.colorAtIndex(cell))]) {
            columnsOfRow[cell / columns] |= bit;
        } else {
            columnsOfRow[cell / columns] &= ~bit;
        }
    }
}

int Solver::movesLowerBound(const Board& board, bool groupBound) {
    if (!groupBound) {
        return lowerBound(board, needsOf(board), nullptr);
    }
    const std::vector<std::uint8_t> stray = strayCellsOf(board);
    LineMasks strayRows{};
    for (int r = 1; r <= board.rows(); ++r) {
        markStray(board, stray, board.lineCells(true, r), strayRows);
    }
    return lowerBound(board, needsOf(board), &strayRows);
}

int Solver::lowerBound(const Board& board, const PinNeeds& needs, const LineMasks* strayRows,
                       SideCover* cover) {
    // Each unlit pin needs a move on one of the lines through the cells that could give it its colour;
    // pins whose line sets are disjoint need distinct moves. A cell that must change its colour (a
    // side pin off its colour, a tile where its colour can never be on a won board) needs a move of
    // its row or its column, so the fewest moves cover them all: a bipartite matching's size.
    std::array<unsigned, BOARD_MAX_SIDE> columnsOfRow{};
    bool any = false;
    for (const SideNeed& need : needs.side) {
        if (board.colorAtIndex(need.cell) != need.colour) {
            columnsOfRow[need.row] |= 1u << need.column;
            any = true;
        }
    }
    if (strayRows != nullptr) {
        for (int row = 0; row < BOARD_MAX_SIDE; ++row) {
            columnsOfRow[row] |= (*strayRows)[row];
            any = any || (*strayRows)[row] != 0;
        }
    }
    int bound = 0;
    unsigned usedRows = 0;
    unsigned usedColumns = 0;
    if (cover != nullptr) {
        *cover = SideCover{};
        for (int row = 0; row < BOARD_MAX_SIDE; ++row) {
            if (columnsOfRow[row] != 0) {
                cover->rows |= 1u << row;
                cover->columns |= columnsOfRow[row];
            }
        }
        // One move covers them all only on the row or the column that holds every one.
        const auto one = [](unsigned lines) {
            return lines == 0 ? ~0u : (lines & (lines - 1)) == 0 ? lines : 0u;
        };
        cover->oneRow = one(cover->rows);
        cover->oneColumn = one(cover->columns);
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

std::uint64_t Solver::hashOf(const Board& board) const {
    std::uint64_t hash = 0;
    for (int i = 0; i < board.rows() * board.columns(); ++i) {
        hash ^= cellKeys_[i * 256 + board.colorAtIndex(i)];
    }
    return hash;
}

SolveResult Solver::solve(const Board& start, const SolveLimits& limits) {
    this->start(start, limits);
    while (!resume(std::uint64_t{1} << 62)) {
    }
    return result_;
}

void Solver::start(const Board& start, const SolveLimits& limits) {
    board_.emplace(start);
    limits_ = limits;
    result_ = SolveResult{};
    nodes_ = 0;
    spent_ = {};
    path_.clear();
    stack_.clear();
    candidates_.clear();
    entering_ = false;
    const Board& board = *board_;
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
        candidates_[i].id = static_cast<int>(i) + 1;
    }

    if (board.isComplete()) {
        result_.moves.clear();
        finish(SolveResult::Status::PROVEN_OPTIMAL);
        return;
    }
    maxDepth_ = limits_.known.empty() ? limits_.maxDepth : static_cast<int>(limits_.known.size()) - 1;
    rootHash_ = hashOf(board);
    needs_ = needsOf(board);
    stray_ = limits_.groupBound ? strayCellsOf(board) : std::vector<std::uint8_t>{};
    strayRows_ = {};
    if (!stray_.empty()) {
        for (int r = 1; r <= board.rows(); ++r) {
            markStray(board, stray_, board.lineCells(true, r), strayRows_);
        }
    }
    bound_ =
        std::max({1, limits_.minDepth, lowerBound(board, needs_, stray_.empty() ? nullptr : &strayRows_)});
    result_.lowerBound = bound_;
    beginDepth();
}

void Solver::beginDepth() {
    if (bound_ > maxDepth_) {
        if (limits_.known.empty()) {
            finish(SolveResult::Status::NO_SOLUTION);
        } else {
            result_.moves = limits_.known;
            finish(SolveResult::Status::PROVEN_OPTIMAL);
        }
        return;
    }
    if (result_.positionsPerDepth.size() <= static_cast<std::size_t>(bound_)) {
        result_.positionsPerDepth.resize(static_cast<std::size_t>(bound_) + 1, 0);
    }
    ++stamp_;
    if (stamp_ >= stampEnd_) {
        std::fill(table_.begin(), table_.end(), Entry{});
        stamp_ = 1;
    }
    entering_ = true;
    enterLastId_ = 0;
    enterRun_ = 0;
    enterHash_ = rootHash_;
}

void Solver::finish(SolveResult::Status status) {
    result_.status = status;
    result_.nodes = nodes_;
    entering_ = false;
    stack_.clear();
}

void Solver::outOfBudget() {
    if (limits_.known.empty()) {
        finish(SolveResult::Status::NONE_WITHIN_BUDGET);
    } else {
        result_.moves = limits_.known;
        finish(SolveResult::Status::FOUND_NOT_PROVEN);
    }
}

void Solver::backtrack() {
    if (!path_.empty()) {
        const Move& move = path_.back();
        board_->apply(move.inverse());
        if (!stray_.empty()) {
            markStray(*board_, stray_, board_->lineCells(move.isRow, move.index), strayRows_);
        }
        path_.pop_back();
        return;
    }
    // The start position itself is searched out at this depth.
    if (result_.shortestSolutions > 0) {
        result_.lowerBound = bound_;
        finish(SolveResult::Status::PROVEN_OPTIMAL);
        return;
    }
    result_.lowerBound = bound_ + 1;
    ++bound_;
    beginDepth();
}

bool Solver::resumeFor(std::chrono::steady_clock::duration slice) {
    const auto until = std::chrono::steady_clock::now() + slice;
    while (!resume(1024)) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
    }
    return true;
}

bool Solver::resume(std::uint64_t nodes) {
    if (finished()) {
        return true;
    }
    const bool timed = limits_.timeBudget.count() > 0;
    const auto began = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    auto overTime = [&] {
        return timed && spent_ + (std::chrono::steady_clock::now() - began) > limits_.timeBudget;
    };
    const std::uint64_t stopAt = nodes_ + std::min(nodes, ~std::uint64_t{0} - nodes_);
    Board& board = *board_;
    while (!finished()) {
        if (entering_) {
            if (nodes_ >= stopAt) {
                break;
            }
            if (++nodes_ > limits_.nodeBudget || (timed && (nodes_ & 1023) == 0 && overTime())) {
                outOfBudget();
                break;
            }
            entering_ = false;
            ++result_.positionsPerDepth[static_cast<std::size_t>(bound_)];
            const int depth = static_cast<int>(path_.size());
            if (depth == bound_) {
                if (board.isComplete() && limits_.countSolutions) {
                    if (result_.shortestSolutions++ == 0) {
                        result_.moves = path_;
                    }
                } else if (board.isComplete()) {
                    result_.moves = path_;
                    result_.lowerBound = bound_;
                    finish(SolveResult::Status::PROVEN_OPTIMAL);
                    break;
                }
                backtrack();
                continue;
            }
            const int remaining = bound_ - depth;
            SideCover cover;
            if (lowerBound(board, needs_, stray_.empty() ? nullptr : &strayRows_, &cover) > remaining) {
                backtrack();
                continue;
            }
            // The moves allowed next depend on the last one, so it is part of the position's key.
            const std::uint64_t key =
                enterHash_ ^ contextKeys_[enterLastId_ * MAX_RUN + std::min(enterRun_, MAX_RUN - 1)];
            const Entry entry = table_[key & tableMask_];
            if ((entry & ~std::uint64_t{0xff}) == ((key & ~tableMask_) | (stamp_ << REMAINING_BITS)) &&
                static_cast<int>(entry & 0xff) >= remaining) {
                backtrack();
                continue;
            }
            // The side pins off their colour must all be changed. With one move left they lie on its
            // line; when the moves left are just enough to cover them, every move is on a line of a
            // smallest cover, and each such line holds one of them.
            unsigned lastRows = ~0u;
            unsigned lastColumns = ~0u;
            if (remaining == 1) {
                lastRows = cover.oneRow;
                lastColumns = cover.oneColumn;
            } else if (cover.matching == remaining) {
                lastRows = cover.rows;
                lastColumns = cover.columns;
            }
            stack_.push_back({enterHash_, key, enterLastId_, enterRun_, lastRows, lastColumns, 0,
                              result_.shortestSolutions});
            ++result_.expanded;
        }

        Frame& frame = stack_.back();
        const Candidate* last = frame.lastId > 0 ? &candidates_[frame.lastId - 1] : nullptr;
        bool descended = false;
        while (frame.next < candidates_.size() && !descended) {
            const Candidate& candidate = candidates_[frame.next++];
            const Move& move = candidate.move;
            if (!((move.isRow ? frame.lastRows : frame.lastColumns) & (1u << (move.index - 1)))) {
                continue;
            }
            int nextRun = 1;
            // A row and a column that cross on a hole share no tile and commute: the row first.
            if (limits_.groupBound && last != nullptr && !last->move.isRow && move.isRow &&
                board.colorAt(move.index, last->move.index) == Board::EMPTY) {
                continue;
            }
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
                    nextRun = frame.run + 1;
                }
            }
            if (2 * nextRun > candidate.lineTiles ||
                (2 * nextRun == candidate.lineTiles && !isCanonicalDirection(move.direction))) {
                continue;
            }
            const std::vector<int>& line = board.lineCells(move.isRow, move.index);
            bool allSame = true;
            std::uint64_t next = frame.hash;
            for (int cell : line) {
                allSame = allSame && board.colorAtIndex(cell) == board.colorAtIndex(line[0]);
                next ^= cellKeys_[cell * 256 + board.colorAtIndex(cell)];
            }
            if (allSame) {
                continue;
            }
            board.apply(move);
            for (int cell : line) {
                next ^= cellKeys_[cell * 256 + board.colorAtIndex(cell)];
            }
            if (!stray_.empty()) {
                markStray(board, stray_, line, strayRows_);
            }
            path_.push_back(move);
            ++result_.children;
            entering_ = true;
            enterLastId_ = candidate.id;
            enterRun_ = nextRun;
            enterHash_ = next;
            descended = true;
        }
        if (descended) {
            continue;
        }
        const int remaining = bound_ - static_cast<int>(path_.size());
        // Only a position that led to no solution goes in the table: when counting, one that did must
        // be searched again wherever it is met, for each way of reaching it is another solution.
        if (frame.solutionsBefore == result_.shortestSolutions) {
            table_[frame.key & tableMask_] =
                (frame.key & ~tableMask_) | (stamp_ << REMAINING_BITS) | static_cast<std::uint8_t>(remaining);
        }
        stack_.pop_back();
        backtrack();
    }
    if (timed) {
        spent_ += std::chrono::steady_clock::now() - began;
        if (!finished() && spent_ > limits_.timeBudget) {
            outOfBudget();
        }
    }
    result_.nodes = nodes_;
    return finished();
}

}  // namespace veltis
