#pragma once
// The puzzle as a small value: the colours on the occupied cells of a level, the moves that rotate
// its rows and columns, and the connection analysis that lights pins and chains and tells a win.
// The play scene plays on it and its tiles follow it; the solver and the level tools search over it.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/DirectionUtils.h"

namespace veltis {

struct GameLevel;
struct TileData;

inline constexpr int BOARD_MAX_SIDE = 10;
inline constexpr int BOARD_MAX_CELLS = BOARD_MAX_SIDE * BOARD_MAX_SIDE;

// A pin as stored in a level: its cell (from 1), its side or CENTER, its colour.
struct BoardPin {
    int row = 0;
    int col = 0;
    int orientation = DirectionUtils::UP;
    int colorIndex = 0;
};

// One swipe: a row moved LEFT or RIGHT, or a column moved UP or DOWN. Index from 1.
struct Move {
    bool isRow = true;
    int index = 1;
    int direction = DirectionUtils::LEFT;

    static Move row(int index, int direction) { return Move{true, index, direction}; }
    static Move column(int index, int direction) { return Move{false, index, direction}; }

    Move inverse() const;
    bool operator==(const Move&) const = default;
};

// "R2L", "R10R", "C3U", "C1D".
std::string moveToText(const Move& move);
std::string movesToText(const std::vector<Move>& moves);
// Moves separated by blanks; nothing on a malformed word.
std::optional<Move> moveFromText(const std::string& text);
std::optional<std::vector<Move>> movesFromText(const std::string& text);

class Board {
  public:
    static constexpr std::uint8_t EMPTY = 0;

    // cells: rows * columns colour indices in row-major order, EMPTY for a cell without a tile.
    // Throws std::invalid_argument for data that no level may hold: a side outside 1..10, a colour
    // outside 1..255, a pin outside the grid or with a bad orientation, fewer than two tiles or pins.
    Board(int rows, int columns, const std::vector<int>& cells, std::vector<BoardPin> pins);
    // The layout that play starts from, built as the play scene builds its tiles: the first tile
    // data on a cell wins and data outside the grid is dropped. Throws as above, also for a level
    // without its grid size.
    static Board fromLevel(const GameLevel& level);
    // The tiles as a level file lists them, in cell order.
    std::vector<TileData> tiles() const;

    int rows() const { return shape_->rows; }
    int columns() const { return shape_->columns; }
    const std::vector<BoardPin>& pins() const { return shape_->pins; }
    // Colour on a cell counted from 1, EMPTY when it holds no tile.
    int colorAt(int row, int col) const { return cells_[index(row, col)]; }
    int colorAtIndex(int cellIndex) const { return cells_[cellIndex]; }
    int cellIndex(int row, int col) const { return index(row, col); }
    int tileCount() const { return static_cast<int>(shape_->occupied.size()); }

    // Occupied cells of the move's line, in row-major order.
    const std::vector<int>& lineCells(bool isRow, int index) const;
    // A move on a line without tiles cannot be swiped.
    bool canPlay(const Move& move) const;
    // Rotates the line one step; the front tile comes back in at the rear. Needs canPlay.
    void apply(const Move& move);
    Board applied(const Move& move) const;

    // What the connection analysis finds on the board as it stands, as the play scene lights it.
    struct Lighting {
        // Connected pins (indices into pins()), group by group in the order found: sources in
        // stored order, each group holding every pin of its colour on the cells it reaches.
        std::vector<std::vector<int>> groups;
        std::vector<bool> litPins;
        // Occupied cells whose tile lies in a lit chain: the same-coloured area of a tile on a
        // cell of a connected pin.
        std::array<bool, BOARD_MAX_CELLS> litCells{};
        // Every pin lit and every tile of a pin colour in a lit chain.
        bool isComplete = false;
    };
    Lighting lighting() const;
    // lighting().isComplete, with a cheap early no.
    bool isComplete() const;

    bool sameColours(const Board& other) const { return cells_ == other.cells_; }

  private:
    struct Shape {
        int rows = 0;
        int columns = 0;
        std::vector<BoardPin> pins;
        std::vector<int> pinCell;
        std::vector<int> pinColours;  // distinct
        // A side pin that no other pin of its colour shares a cell with is lit only on a tile of its
        // colour: a cheap reason to say no before the full analysis.
        std::vector<int> quickCheckPins;
        std::vector<int> occupied;
        std::array<std::vector<int>, BOARD_MAX_SIDE> rowCells;
        std::array<std::vector<int>, BOARD_MAX_SIDE> columnCells;
    };

    int index(int row, int col) const { return (row - 1) * shape_->columns + (col - 1); }
    void neighbourCells(int cell, std::array<int, 4>& out, int& count) const;
    // The analysis; with out it fills every finding, without it may stop at the first no.
    bool analyse(Lighting* out) const;

    std::shared_ptr<const Shape> shape_;
    std::array<std::uint8_t, BOARD_MAX_CELLS> cells_{};
};

}  // namespace veltis
