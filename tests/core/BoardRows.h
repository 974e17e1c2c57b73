#pragma once

#include <string>
#include <vector>

#include "core/Board.h"

namespace veltis {

// A board written as rows of digits, '.' for an empty cell; colours 1 to 9.
Board makeBoard(const std::vector<std::string>& rows, std::vector<BoardPin> pins);

// The board's colours as one character each: digits, then 'a' for 10, ...; '.' for an empty cell.
std::vector<std::string> rowsOf(const Board& board);

}  // namespace veltis
