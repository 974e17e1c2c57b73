// A pack file: loading, the board each level starts from, the connection analysis on it and a
// few moves. Faults must come out as the game's stop message, never as a crash.

#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "Scratch.h"
#include "core/Board.h"
#include "core/FatalError.h"
#include "core/GameBrain.h"
#include "core/Grid.h"
#include "core/LevelProvider.h"

using namespace veltis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::Scratch scratch;
    scratch.write(scratch.documents() / "pack.txt", {reinterpret_cast<const char*>(data), size});
    std::vector<std::shared_ptr<GameLevel>> levels;
    try {
        levels = LevelProvider::levelMatchingPack("pack.txt", scratch.documents());
    } catch (const FatalError&) {
        return 0;
    }
    for (std::size_t i = 0; i < levels.size() && i < 8; ++i) {
        const GameLevel& level = *levels[i];
        try {
            Board board = Board::fromLevel(level);
            board.isComplete();
            // Moves named by the input's bytes, so the fuzzer can steer them.
            for (std::size_t k = 0; k < size && k < 16; ++k) {
                const int direction = data[k] % 4 + 1;
                const bool isRow = direction == DirectionUtils::LEFT || direction == DirectionUtils::RIGHT;
                const int index = data[k] / 4 % (isRow ? board.rows() : board.columns()) + 1;
                const Move move = isRow ? Move::row(index, direction) : Move::column(index, direction);
                if (board.canPlay(move)) {
                    board.apply(move);
                }
            }
            board.isComplete();
            // The play scene's own analysis on the level's first layout.
            Grid grid;
            grid._rows = board.rows();
            grid._columns = board.columns();
            grid.buildTiles(level.playLayout());
            GameBrain::updatePinsIfNecessary2(grid, level);
        } catch (const std::invalid_argument&) {
            // Not a level the board can hold: the play scene never gets it either.
        } catch (const FatalError&) {
            // The game's own stop message for a level it cannot play.
        }
    }
    return 0;
}
