#pragma once

#include <string>
#include <vector>

#include "core/Board.h"

namespace veltis {

// A board written as rows of digits, '.' for an empty cell; colours 1 to 9.
Board makeBoard(const std::vector<std::string>& rows, std::vector<BoardPin> pins);

}  // namespace veltis
