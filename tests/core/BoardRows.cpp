/*
 * Converts between text rows and a Board for the tests. makeBoard reads the cells row by row as
 * digits, while rowsOf writes colours from 10 up as letters, so its output reads back only for
 * colours 1 to 9.
 */
#include "BoardRows.h"

#include <utility>

namespace veltis {

Board makeBoard(const std::vector<std::string>& rows, std::vector<BoardPin> pins) {
    std::vector<int> cells;
    for (const std::string& row : rows) {
        for (char c : row) {
            cells.push_back(c == '.' ? 0 : c - '0');
        }
    }
    // The first row sets the width, so rows must not be empty.
    return Board(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()), cells, std::move(pins));
}

std::vector<std::string> rowsOf(const Board& board) {
    std::vector<std::string> rows;
    for (int r = 1; r <= board.rows(); ++r) {
        std::string row;
        for (int c = 1; c <= board.columns(); ++c) {
            const int k = board.colorAt(r, c);
            row += k == Board::EMPTY ? '.'
                   : k < 10          ? static_cast<char>('0' + k)
                                     : static_cast<char>('a' + k - 10);
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace veltis
