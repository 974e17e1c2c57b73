// The text form of moves: whatever reads back must write out to text that reads back the same.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Board.h"

using namespace veltis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto moves = movesFromText(text);
    if (moves && movesFromText(movesToText(*moves)) != moves) {
        std::abort();
    }
    const auto move = moveFromText(text);
    if (move && moveFromText(moveToText(*move)) != move) {
        std::abort();
    }
    return 0;
}
