/*
 * Validates a level once, then rotates its colours and works out which pins are joined. fromLevel
 * feeds the constructor, which puts whatever a move cannot change into one Shape that copies
 * share, so copying a Board costs a pointer and a small array. A move permutes colours within the
 * occupied cells of one line, and the set of occupied cells stays fixed. isComplete and lighting
 * both rest on analyse, which labels same-colour regions and then joins pins through them. Call
 * canPlay before apply, since apply checks neither index nor direction.
 */
#include "core/Board.h"

#include "core/GameLevel.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace veltis {

namespace {

// The constructor refuses more pins than this, which keeps the fixed arrays in analyse from
// overflowing.
constexpr int MAX_PINS = 64;
// Regions number at most one per cell, so labels stay below 100 and cannot collide with this mark.
constexpr std::uint8_t NO_LABEL = 0xff;

char directionLetter(int direction) {
    switch (direction) {
        case DirectionUtils::LEFT:
            return 'L';
        case DirectionUtils::RIGHT:
            return 'R';
        case DirectionUtils::UP:
            return 'U';
        case DirectionUtils::DOWN:
            return 'D';
        default:
            return '?';
    }
}

}  // namespace

Move Move::inverse() const {
    int opposite = DirectionUtils::LEFT;
    switch (direction) {
        case DirectionUtils::LEFT:
            opposite = DirectionUtils::RIGHT;
            break;
        case DirectionUtils::RIGHT:
            opposite = DirectionUtils::LEFT;
            break;
        case DirectionUtils::UP:
            opposite = DirectionUtils::DOWN;
            break;
        default:
            opposite = DirectionUtils::UP;
            break;
    }
    return Move{isRow, index, opposite};
}

std::string moveToText(const Move& move) {
    return std::string(1, move.isRow ? 'R' : 'C') + std::to_string(move.index) +
           directionLetter(move.direction);
}

std::string movesToText(const std::vector<Move>& moves) {
    std::string text;
    for (const Move& move : moves) {
        if (!text.empty()) {
            text += ' ';
        }
        text += moveToText(move);
    }
    return text;
}

std::optional<Move> moveFromText(const std::string& text) {
    if (text.size() < 3 || text.size() > 4 || (text[0] != 'R' && text[0] != 'C')) {
        return std::nullopt;
    }
    const bool isRow = text[0] == 'R';
    int index = 0;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        index = index * 10 + (text[i] - '0');
    }
    // "R01L" would read as index 1, so the leading zero is refused and a move has one spelling.
    // The upper bound is the largest side a board may have; canPlay tests the actual board.
    if (index < 1 || index > BOARD_MAX_SIDE || text[1] == '0') {
        return std::nullopt;
    }
    const char letter = text.back();
    if (isRow && (letter == 'L' || letter == 'R')) {
        return Move::row(index, letter == 'L' ? DirectionUtils::LEFT : DirectionUtils::RIGHT);
    }
    if (!isRow && (letter == 'U' || letter == 'D')) {
        return Move::column(index, letter == 'U' ? DirectionUtils::UP : DirectionUtils::DOWN);
    }
    return std::nullopt;
}

// Empty or blank text gives an empty list, while one bad word discards the moves already read.
std::optional<std::vector<Move>> movesFromText(const std::string& text) {
    std::istringstream words(text);
    std::vector<Move> moves;
    std::string word;
    while (words >> word) {
        const std::optional<Move> move = moveFromText(word);
        if (!move) {
            return std::nullopt;
        }
        moves.push_back(*move);
    }
    return moves;
}

Board::Board(int rows, int columns, const std::vector<int>& cells, std::vector<BoardPin> pins) {
    if (rows < 1 || rows > BOARD_MAX_SIDE || columns < 1 || columns > BOARD_MAX_SIDE) {
        throw std::invalid_argument("grid of " + std::to_string(rows) + " x " + std::to_string(columns) +
                                    " cells: each side must be 1 to 10");
    }
    if (static_cast<int>(cells.size()) != rows * columns) {
        throw std::invalid_argument("cell list does not match the grid size");
    }
    auto shape = std::make_shared<Shape>();
    shape->rows = rows;
    shape->columns = columns;
    for (int i = 0; i < rows * columns; ++i) {
        // Must precede the narrowing below: 256 would turn into 0 and read as an empty cell.
        if (cells[i] < 0 || cells[i] > 255) {
            throw std::invalid_argument("colour index " + std::to_string(cells[i]) + " out of range");
        }
        cells_[i] = static_cast<std::uint8_t>(cells[i]);
        if (cells[i] != EMPTY) {
            // Walking in row-major order leaves the lists sorted, rows left to right and columns
            // top to bottom, which apply relies on for its directions. With 4 columns, cell 6
            // joins row list 1 and column list 2.
            shape->occupied.push_back(i);
            shape->rowCells[i / columns].push_back(i);
            shape->columnCells[i % columns].push_back(i);
        }
    }
    if (shape->occupied.size() < 2) {
        throw std::invalid_argument("a level needs at least two tiles");
    }
    if (pins.size() < 2 || pins.size() > MAX_PINS) {
        throw std::invalid_argument("a level needs two to " + std::to_string(MAX_PINS) + " pins");
    }
    for (const BoardPin& pin : pins) {
        if (pin.row < 1 || pin.row > rows || pin.col < 1 || pin.col > columns) {
            throw std::invalid_argument("pin outside the grid at row " + std::to_string(pin.row) +
                                        ", column " + std::to_string(pin.col));
        }
        if (pin.orientation < DirectionUtils::DOWN || pin.orientation > DirectionUtils::CENTER) {
            throw std::invalid_argument("pin orientation " + std::to_string(pin.orientation) +
                                        " is not a direction");
        }
        if (pin.colorIndex < 1 || pin.colorIndex > 255) {
            throw std::invalid_argument("pin colour index " + std::to_string(pin.colorIndex) +
                                        " out of range");
        }
        // Pins count from 1 and cells from 0: row 2, column 3 with 4 columns is 1 * 4 + 2 = 6.
        const int cell = (pin.row - 1) * columns + (pin.col - 1);
        shape->pinCell.push_back(cell);
        if (std::find(shape->pinColours.begin(), shape->pinColours.end(), pin.colorIndex) ==
            shape->pinColours.end()) {
            shape->pinColours.push_back(pin.colorIndex);
        }
    }
    for (std::size_t p = 0; p < pins.size(); ++p) {
        if (pins[p].orientation == DirectionUtils::CENTER) {
            continue;
        }
        // Pins of one colour on one cell light together, so a side pin can be lit through a CENTER
        // pin on the same cell even when its tile has another colour. Such pins must stay out of
        // the quick check, or isComplete could refuse a solved board.
        bool shared = false;
        for (std::size_t q = 0; q < pins.size(); ++q) {
            shared = shared || (q != p && shape->pinCell[q] == shape->pinCell[p] &&
                                pins[q].colorIndex == pins[p].colorIndex);
        }
        if (!shared) {
            shape->quickCheckPins.push_back(static_cast<int>(p));
        }
    }
    shape->pins = std::move(pins);
    shape_ = std::move(shape);
}

Board Board::fromLevel(const GameLevel& level) {
    if (!level.gridRows || !level.gridColumns) {
        throw std::invalid_argument("a level needs its gridRows and gridColumns");
    }
    const int rows = *level.gridRows;
    const int columns = *level.gridColumns;
    // Repeated from the constructor because the product sizes a vector before the constructor
    // runs; a negative one would convert to a huge unsigned size.
    if (rows < 1 || rows > BOARD_MAX_SIDE || columns < 1 || columns > BOARD_MAX_SIDE) {
        throw std::invalid_argument("grid of " + std::to_string(rows) + " x " + std::to_string(columns) +
                                    " cells: each side must be 1 to 10");
    }
    std::vector<int> cells(rows * columns, EMPTY);
    for (const TileData& tile : GameLevel::tilesInCellOrder(level.playLayout(), rows, columns)) {
        cells[(tile.row - 1) * columns + (tile.col - 1)] = tile.colorIndex;
    }
    std::vector<BoardPin> pins;
    for (const GamePin& pin : level.pins()) {
        pins.push_back({pin.gridRow, pin.gridCol, pin.orientation, pin.colorIndex});
    }
    return Board(rows, columns, cells, std::move(pins));
}

// No range check: an index of 0 would fall outside the array. The reference points into the Shape,
// which lives as long as some Board holds it.
const std::vector<int>& Board::lineCells(bool isRow, int index) const {
    return isRow ? shape_->rowCells[index - 1] : shape_->columnCells[index - 1];
}

bool Board::canPlay(const Move& move) const {
    // Index and direction are settled before lineCells is called, as it cannot refuse a bad index.
    // A line with one tile is playable though apply leaves it as it is.
    if (move.isRow) {
        if (move.index < 1 || move.index > rows() ||
            (move.direction != DirectionUtils::LEFT && move.direction != DirectionUtils::RIGHT)) {
            return false;
        }
    } else if (move.index < 1 || move.index > columns() ||
               (move.direction != DirectionUtils::UP && move.direction != DirectionUtils::DOWN)) {
        return false;
    }
    return !lineCells(move.isRow, move.index).empty();
}

// Colours travel along the occupied cells and jump the gaps. A row of 5, empty, 7, 9 moved LEFT
// becomes 7, empty, 9, 5.
void Board::apply(const Move& move) {
    const std::vector<int>& line = lineCells(move.isRow, move.index);
    const std::size_t n = line.size();
    // A lone tile would rotate onto itself, and an empty line has no line[0] to read.
    if (n < 2) {
        return;
    }
    if (move.direction == DirectionUtils::LEFT || move.direction == DirectionUtils::UP) {
        const std::uint8_t front = cells_[line[0]];
        for (std::size_t i = 0; i + 1 < n; ++i) {
            cells_[line[i]] = cells_[line[i + 1]];
        }
        cells_[line[n - 1]] = front;
    } else {
        const std::uint8_t front = cells_[line[n - 1]];
        // Runs from the end so that a colour is copied before its cell is overwritten: 5, 7, 9
        // becomes 9, 5, 7.
        for (std::size_t i = n - 1; i > 0; --i) {
            cells_[line[i]] = cells_[line[i - 1]];
        }
        cells_[line[0]] = front;
    }
}

Board Board::applied(const Move& move) const {
    Board next = *this;
    next.apply(move);
    return next;
}

void Board::neighbourCells(int cell, std::array<int, 4>& out, int& count) const {
    const int columns = shape_->columns;
    const int row = cell / columns;
    const int col = cell % columns;
    count = 0;
    if (row > 0) {
        out[count++] = cell - columns;
    }
    if (row + 1 < shape_->rows) {
        out[count++] = cell + columns;
    }
    // Without the column tests a step sideways would wrap: with 4 columns, cell 4 starts row 1 and
    // cell 3 ends row 0.
    if (col > 0) {
        out[count++] = cell - 1;
    }
    if (col + 1 < columns) {
        out[count++] = cell + 1;
    }
}

bool Board::isComplete() const {
    const Shape& shape = *shape_;
    // One mismatch proves the board unsolved without labelling regions; passing proves nothing, so
    // the full analysis still follows.
    for (int p : shape.quickCheckPins) {
        if (cells_[shape.pinCell[p]] != shape.pins[p].colorIndex) {
            return false;
        }
    }
    return analyse(nullptr);
}

Board::Lighting Board::lighting() const {
    Lighting out;
    out.litPins.assign(shape_->pins.size(), false);
    out.isComplete = analyse(&out);
    return out;
}

// Works in three passes: a flood fill labels the regions, pins of one colour that share a region
// form groups and are marked lit, and the last pass checks that pins and tiles are lit. Nothing is
// kept between calls.
bool Board::analyse(Lighting* out) const {
    const Shape& shape = *shape_;

    // Same-colour regions, the unit of both the connection search and the lighting.
    std::array<std::uint8_t, BOARD_MAX_CELLS> label;
    label.fill(NO_LABEL);
    // A cell is labelled when it is pushed, so it goes on at most once and the stack cannot
    // outgrow the board.
    std::array<int, BOARD_MAX_CELLS> stack;
    std::array<int, 4> around;
    int aroundCount = 0;
    int regions = 0;
    // Regions are numbered by their first cell in row-major order: rows 3 3 and 5 3 get labels 0 0
    // and 1 0.
    for (int start : shape.occupied) {
        if (label[start] != NO_LABEL) {
            continue;
        }
        const std::uint8_t colour = cells_[start];
        int top = 0;
        stack[top++] = start;
        label[start] = static_cast<std::uint8_t>(regions);
        while (top > 0) {
            const int cell = stack[--top];
            neighbourCells(cell, around, aroundCount);
            for (int k = 0; k < aroundCount; ++k) {
                const int next = around[k];
                // Empty cells hold 0, which no occupied cell does, so a region cannot spread
                // across a gap.
                if (label[next] == NO_LABEL && cells_[next] == colour) {
                    label[next] = static_cast<std::uint8_t>(regions);
                    stack[top++] = next;
                }
            }
        }
        ++regions;
    }

    const int pinCount = static_cast<int>(shape.pins.size());
    std::array<bool, MAX_PINS> queued;
    std::array<bool, MAX_PINS> lit;
    queued.fill(false);
    lit.fill(false);
    for (int p = 0; p < pinCount; ++p) {
        queued[p] = true;
    }
    std::array<bool, BOARD_MAX_CELLS> litRegion;
    litRegion.fill(false);
    std::array<int, MAX_PINS + 1> groupCells;

    // A pin is reached through the tile on its own cell, and a CENTER pin also through the cells
    // beside it. Colours are the caller's concern.
    auto touches = [&](int pin, int region) {
        const int cell = shape.pinCell[pin];
        if (cells_[cell] != EMPTY && label[cell] == region) {
            return true;
        }
        if (shape.pins[pin].orientation != DirectionUtils::CENTER) {
            return false;
        }
        std::array<int, 4> beside;
        int besideCount = 0;
        neighbourCells(cell, beside, besideCount);
        for (int k = 0; k < besideCount; ++k) {
            if (cells_[beside[k]] != EMPTY && label[beside[k]] == region) {
                return true;
            }
        }
        return false;
    };

    for (int source = 0; source < pinCount; ++source) {
        if (!queued[source]) {
            continue;
        }
        queued[source] = false;
        const BoardPin& pin = shape.pins[source];
        const int sourceCell = shape.pinCell[source];
        std::array<int, 4> starts;
        int startCount = 0;
        // A CENTER pin starts from matching neighbours and not from its own tile, although that
        // tile counts when another pin looks for it in touches.
        if (pin.orientation == DirectionUtils::CENTER) {
            neighbourCells(sourceCell, around, aroundCount);
            for (int k = 0; k < aroundCount; ++k) {
                if (cells_[around[k]] == pin.colorIndex) {
                    starts[startCount++] = around[k];
                }
            }
        } else if (cells_[sourceCell] == pin.colorIndex) {
            // A side pin searches from its own tile, which reaches nothing unless it has the pin's colour.
            starts[startCount++] = sourceCell;
        }
        // Starts are handled one by one, so two neighbours in the same region yield the same group
        // twice, which changes no lit flag.
        for (int s = 0; s < startCount; ++s) {
            const int region = label[starts[s]];
            int groupSize = 0;
            for (int dest = 0; dest < pinCount; ++dest) {
                const int destCell = shape.pinCell[dest];
                // Pins on the source cell do not count as destinations, so two pins on one cell do
                // not connect each other.
                if (shape.pins[dest].colorIndex != pin.colorIndex || destCell == sourceCell ||
                    !touches(dest, region)) {
                    continue;
                }
                // Pins are one pin per cell to the search.
                if (std::find(groupCells.begin(), groupCells.begin() + groupSize, destCell) ==
                    groupCells.begin() + groupSize) {
                    groupCells[groupSize++] = destCell;
                }
            }
            if (groupSize == 0) {
                continue;
            }
            groupCells[groupSize++] = sourceCell;
            if (out != nullptr) {
                out->groups.emplace_back();
            }
            for (int g = 0; g < groupSize; ++g) {
                const int cell = groupCells[g];
                for (int p = 0; p < pinCount; ++p) {
                    if (shape.pinCell[p] == cell && shape.pins[p].colorIndex == pin.colorIndex) {
                        lit[p] = true;
                        if (out != nullptr) {
                            out->groups.back().push_back(p);
                        }
                    }
                }
                // The region lit is that of the tile on the pin's cell, which under a CENTER pin
                // may have a different colour from the pin. An empty cell has no region to light.
                if (cells_[cell] != EMPTY) {
                    litRegion[label[cell]] = true;
                }
                for (int p = 0; p < pinCount; ++p) {
                    if (queued[p] && shape.pinCell[p] == cell) {
                        queued[p] = false;
                        break;
                    }
                }
            }
        }
    }

    if (out != nullptr) {
        for (int p = 0; p < pinCount; ++p) {
            out->litPins[p] = lit[p];
        }
        // Only occupied cells carry a label; NO_LABEL is 255 and would index past the 100 entries
        // of litRegion.
        for (int cell : shape.occupied) {
            out->litCells[cell] = litRegion[label[cell]];
        }
    }
    bool isComplete = true;
    for (int p = 0; p < pinCount && isComplete; ++p) {
        isComplete = lit[p];
    }
    for (std::size_t k = 0; k < shape.occupied.size() && isComplete; ++k) {
        const int cell = shape.occupied[k];
        // Tiles of a colour no pin has are exempt: with pins of colours 1 and 2, a tile of 7 may
        // stay unlit.
        isComplete = litRegion[label[cell]] || std::find(shape.pinColours.begin(), shape.pinColours.end(),
                                                         cells_[cell]) == shape.pinColours.end();
    }
    return isComplete;
}

// Reads the current colours, so after moves the list describes the moved board and not the level's
// start.
std::vector<TileData> Board::tiles() const {
    std::vector<TileData> out;
    for (int r = 1; r <= rows(); ++r) {
        for (int c = 1; c <= columns(); ++c) {
            if (colorAt(r, c) != EMPTY) {
                out.push_back({r, c, colorAt(r, c)});
            }
        }
    }
    return out;
}

}  // namespace veltis
