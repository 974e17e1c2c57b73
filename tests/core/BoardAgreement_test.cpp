// The compact board against the tile records the play scene works on: the same moves, the same
// cells, and the same answer to "is the level won" as the analysis plus the lighting of the pins.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

#include "core/Board.h"
#include "core/GameBrain.h"
#include "core/GameLevel.h"
#include "core/Grid.h"

namespace veltis {
namespace {

// The play scene's lighting after a move has come to rest: every tile of the same-colour region of
// a tile standing on the cell of a grouped pin pulses; a pin is lit when a group holds its cell and
// colour.
bool finishedAfterLighting(Grid& grid, const GameLevel& level) {
    const auto groups = GameBrain::updatePinsIfNecessary2(grid, level);
    std::vector<bool> lit(grid.tiles.size(), false);
    for (const auto& group : groups) {
        for (std::size_t pin : group) {
            const GamePin& record = level.pins()[pin];
            const auto onCell = grid.tileIndexAt(record.gridRow, record.gridCol);
            if (!onCell || lit[*onCell]) {
                continue;
            }
            std::vector<std::size_t> stack{*onCell};
            lit[*onCell] = true;
            while (!stack.empty()) {
                const std::size_t tile = stack.back();
                stack.pop_back();
                for (std::size_t next : GameBrain::findNeighbours(grid.tiles[tile], grid, {})) {
                    if (!lit[next]) {
                        lit[next] = true;
                        stack.push_back(next);
                    }
                }
            }
        }
    }
    for (std::size_t i = 0; i < grid.tiles.size(); ++i) {
        grid.tiles[i].hasGem = true;
        grid.tiles[i].isGemPulsing = lit[i];
    }
    std::vector<GameBrain::LitPinImage> images;
    for (const GamePin& pin : level.pins()) {
        images.push_back({pin, GameBrain::isPinLit(groups, level.pins(), pin)});
    }
    return GameBrain::isFinished(grid, images);
}

// One swipe on the tile records as the play scene makes it: each tile steps ahead to the next
// occupied cell, and the one that steps off the board comes back into the rear cell.
void rotateRecords(Grid& grid, const Move& move) {
    std::vector<GameTile*> line;
    for (GameTile& tile : grid.tiles) {
        if ((move.isRow ? tile.tileRow : tile.tileColumn) == move.index) {
            line.push_back(&tile);
        }
    }
    if (line.empty()) {
        return;
    }
    const int step = GameTile::stepValueForDirection(move.direction);
    const int limit = move.isRow ? grid._columns : grid._rows;
    auto along = [&](const GameTile* tile) { return move.isRow ? tile->tileColumn : tile->tileRow; };
    auto occupied = [&](int at) {
        return std::any_of(line.begin(), line.end(), [&](const GameTile* tile) { return along(tile) == at; });
    };
    int rear = along(line.front());
    for (const GameTile* tile : line) {
        rear = step < 0 ? std::max(rear, along(tile)) : std::min(rear, along(tile));
    }
    std::vector<int> targets;
    for (const GameTile* tile : line) {
        int at = along(tile) + step;
        while (at >= 1 && at <= limit && !occupied(at)) {
            at += step;
        }
        targets.push_back(at >= 1 && at <= limit ? at : rear);
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        (move.isRow ? line[i]->tileColumn : line[i]->tileRow) = targets[i];
    }
}

TEST(BoardAgreement, MovesAndCompletionMatchTheTileRecordsOnRandomBoards) {
    std::mt19937 random(31);
    int complete = 0;
    int states = 0;
    for (int round = 0; round < 4000; ++round) {
        const int rows = 2 + static_cast<int>(random() % 5);
        const int columns = 2 + static_cast<int>(random() % 5);
        std::vector<veltis::TileData> layout;
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= columns; ++c) {
                if (random() % 6 != 0) {
                    // Colour 3 has no pin; fewer pin-coloured tiles leave more boards won.
                    const unsigned roll = random() % 10;
                    layout.push_back({r, c, roll < 4 ? 1 : roll < 6 ? 2 : 3});
                }
            }
        }
        // Two boards in three start with a full row of colour 1 near the colour-1 pins, one of them
        // also with a full column of colour 2 near the colour-2 pins, so that won boards, and boards
        // one move from won, come up often.
        const bool leaning = round % 3 != 2;
        const bool crossing = round % 3 == 1;
        const int chainRow = 1 + static_cast<int>(random() % rows);
        const int chainColumn = 1 + static_cast<int>(random() % columns);
        if (leaning) {
            for (veltis::TileData& tile : layout) {
                if (tile.row == chainRow) {
                    tile.colorIndex = 1;
                } else if (crossing && tile.col == chainColumn) {
                    tile.colorIndex = 2;
                } else if (tile.colorIndex != 3) {
                    tile.colorIndex = crossing ? 3 : tile.colorIndex == 1 ? 3 : tile.colorIndex;
                }
            }
        }
        if (layout.size() < 2) {
            continue;
        }
        std::vector<GamePin> pins;
        const int pinCount = 2 + static_cast<int>(random() % 5);
        for (int p = 0; p < pinCount; ++p) {
            GamePin pin = GamePin::create();
            pin.orientation = 1 + static_cast<int>(random() % 5);
            const bool center = pin.orientation == DirectionUtils::CENTER;
            // Side pins on the chain, CENTER pins on it or beside it.
            const int offset = center ? static_cast<int>(random() % 3) - 1 : 0;
            pin.colorIndex = leaning && !crossing ? 1 : random() % 10 < 6 ? 1 : 2;
            pin.gridRow = 1 + static_cast<int>(random() % rows);
            pin.gridCol = 1 + static_cast<int>(random() % columns);
            if (leaning && pin.colorIndex == 1) {
                pin.gridRow = std::clamp(chainRow + offset, 1, rows);
            }
            if (crossing && pin.colorIndex == 2) {
                // Below the row only: the part of the column above it has no pin of its own.
                pin.gridRow =
                    chainRow < rows ? chainRow + 1 + static_cast<int>(random() % (rows - chainRow)) : rows;
                pin.gridCol = std::clamp(chainColumn + offset, 1, columns);
            }
            // The row cuts the column in two; a CENTER pin of the row's colour on the upper part
            // lights that part, although it is not the pin's colour.
            if (crossing && pin.colorIndex == 1 && random() % 2 == 0) {
                pin.orientation = DirectionUtils::CENTER;
                pin.gridRow = chainRow - 1;
                pin.gridCol = chainColumn;
            }
            // Now and then on the cell of the previous pin, to exercise the one-pin-per-cell rules.
            if (!pins.empty() && random() % 5 == 0) {
                pin.gridRow = pins.back().gridRow;
                pin.gridCol = pins.back().gridCol;
            }
            if (pin.gridRow >= 1 && pin.gridRow <= rows) {
                pins.push_back(pin);
            }
        }
        if (pins.size() < 2) {
            continue;
        }
        GameLevel level;
        level.levelID = round;
        level.gridRows = rows;
        level.gridColumns = columns;
        level.startConfiguration = layout;
        level.winConfiguration = layout;
        level.pinConfiguration = pins;

        Board board = Board::fromLevel(level);
        Grid grid;
        grid._rows = rows;
        grid._columns = columns;
        grid.buildTiles(level.playLayout());
        std::optional<Move> lastMove;
        for (int step = 0; step <= 12; ++step) {
            for (const GameTile& tile : grid.tiles) {
                ASSERT_EQ(board.colorAt(tile.tileRow, tile.tileColumn), tile.colorIndex) << "round " << round;
            }
            ASSERT_EQ(board.tileCount(), static_cast<int>(grid.tiles.size()));
            const bool finished = finishedAfterLighting(grid, level);
            ASSERT_EQ(board.isComplete(), finished) << "round " << round << ", step " << step;
            complete += finished;
            ++states;
            // Half the time the last move is taken back, so that the walk keeps coming back.
            if (lastMove && random() % 2 == 0) {
                board.apply(lastMove->inverse());
                rotateRecords(grid, lastMove->inverse());
                lastMove.reset();
                continue;
            }
            const bool isRow = random() % 2 == 0;
            const int index = 1 + static_cast<int>(random() % (isRow ? rows : columns));
            const Move move =
                isRow ? Move::row(index, random() % 2 ? DirectionUtils::LEFT : DirectionUtils::RIGHT)
                      : Move::column(index, random() % 2 ? DirectionUtils::UP : DirectionUtils::DOWN);
            if (board.canPlay(move)) {
                board.apply(move);
                rotateRecords(grid, move);
                lastMove = move;
            }
        }
    }
    // Both answers must have been met often enough for the comparison to mean something.
    EXPECT_GT(complete, 1000) << states;
    EXPECT_GT(states - complete, 1000);
}

TEST(BoardAgreement, BoardFromLevelUsesThePlayLayout) {
    GameLevel level;
    level.gridRows = 2;
    level.gridColumns = 2;
    level.startConfiguration = std::vector<veltis::TileData>{};
    level.winConfiguration = std::vector<veltis::TileData>{{1, 1, 3}, {1, 1, 4}, {2, 2, 3}, {3, 1, 5}};
    GamePin pin = GamePin::create();
    pin.gridRow = 1;
    pin.gridCol = 1;
    pin.colorIndex = 3;
    GamePin other = pin;
    other.gridRow = 2;
    other.gridCol = 2;
    other.orientation = DirectionUtils::CENTER;
    level.pinConfiguration = std::vector<GamePin>{pin, other};
    const Board board = Board::fromLevel(level);
    EXPECT_EQ(board.colorAt(1, 1), 3);
    EXPECT_EQ(board.colorAt(2, 2), 3);
    EXPECT_EQ(board.colorAt(1, 2), Board::EMPTY);
    EXPECT_EQ(board.tileCount(), 2);
    ASSERT_EQ(board.pins().size(), 2u);
    EXPECT_EQ(board.pins()[1].orientation, DirectionUtils::CENTER);
}

}  // namespace
}  // namespace veltis
