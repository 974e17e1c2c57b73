/*
 * Builds a Board from text rows, flattened row by row: "12" over ".3" becomes 1, 2, 0, 3.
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
    // The first row sets the width, so there must be at least one row, and all need equal length.
    return Board(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()), cells, std::move(pins));
}

}  // namespace veltis
