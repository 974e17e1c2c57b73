// The play scene against the compact board the solver, the hint and the checker work on: random
// levels played by swipes on the real scene, the screen showing the board's colours cell by cell
// after every move, and the win screen coming after a move exactly when the board is complete.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <random>

#include "SceneFixture.h"
#include "core/Board.h"
#include "core/DirectionUtils.h"
#include "core/GameLevel.h"

namespace veltis::game::testing {
namespace {

constexpr int kLevels = 300;
constexpr const char* kPack = "Beginner Pack";

// A random level of colours 1 to 3 with pins of colours 1 and 2. Two levels in three start with
// a full row of colour 1 near the colour-1 pins, one of them also with a full column of colour 2
// near the colour-2 pins, so that won boards, and boards one move from won, come up often.
std::optional<GameLevel> randomLevel(std::mt19937& random, int number) {
    const int rows = 2 + static_cast<int>(random() % 5);
    const int columns = 2 + static_cast<int>(random() % 5);
    std::vector<TileData> layout;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            if (random() % 6 != 0) {
                // Colour 3 has no pin; fewer pin-coloured tiles leave more boards won.
                const unsigned roll = random() % 10;
                layout.push_back({r, c, roll < 4 ? 1 : roll < 6 ? 2 : 3});
            }
        }
    }
    const bool leaning = number % 3 != 2;
    const bool crossing = number % 3 == 1;
    const int chainRow = 1 + static_cast<int>(random() % rows);
    const int chainColumn = 1 + static_cast<int>(random() % columns);
    if (leaning) {
        for (TileData& tile : layout) {
            if (tile.row == chainRow) {
                tile.colorIndex = 1;
            } else if (crossing && tile.col == chainColumn) {
                tile.colorIndex = 2;
            } else if (tile.colorIndex != 3) {
                tile.colorIndex = crossing ? 3 : tile.colorIndex == 1 ? 3 : tile.colorIndex;
            }
        }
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
    if (layout.size() < 2 || pins.size() < 2) {
        return std::nullopt;
    }
    GameLevel level;
    level.levelID = "agree-" + std::to_string(number);
    level.gridRows = rows;
    level.gridColumns = columns;
    level.startConfiguration = layout;
    level.winConfiguration = layout;
    level.pinConfiguration = pins;
    return level;
}

// A packs folder whose beginner pack holds the random levels, each with a budget no walk uses up.
const std::filesystem::path& randomPacks() {
    static engine::TempDir folder;
    static const bool written = [] {
        const std::filesystem::path test = VELTIS_TEST_DATA_DIR "/packs";
        for (const char* file :
             {"initial.txt", "medium.txt", "hard.txt", "expert.txt", "expert_scoringref"}) {
            std::filesystem::copy_file(test / file, folder.path() / file);
        }
        std::mt19937 random(31);
        nlohmann::json levels = nlohmann::json::array();
        nlohmann::json budgets = nlohmann::json::array();
        for (int number = 1; static_cast<int>(levels.size()) < kLevels; ++number) {
            if (const auto level = randomLevel(random, number)) {
                levels.push_back(level->serialize());
                budgets.push_back({{"levelid", *level->levelID}, {"moves", 999}, {"elapsedtime", 60000}});
            }
        }
        std::ofstream(folder.path() / "beginner.txt") << levels.dump();
        std::ofstream(folder.path() / "scoringref") << budgets.dump();
        return true;
    }();
    (void)written;
    return folder.path();
}

class BoardAgreement : public PlaySceneTest {
  protected:
    BoardAgreement() : PlaySceneTest(randomPacks()) {}

    // Whether the win screen comes within the time the win's cues take.
    bool winScreenComes() {
        const int before = timesEntered("GameStats");
        h->advance(1500);
        return timesEntered("GameStats") > before;
    }
};

TEST_F(BoardAgreement, TheScreenShowsTheCompactBoardAndWinsWhenItIsComplete) {
    std::mt19937 random(7);
    int won = 0;
    int states = 0;
    for (int number = 1; number <= kLevels; ++number) {
        enterLevel(kPack, number);
        const GameLevel& level = *nav().currentLevel;
        Board board = Board::fromLevel(level);
        rest();
        std::optional<Move> undo;  // the move that takes the last one back
        for (int step = 0; step <= 8; ++step) {
            SCOPED_TRACE(*level.levelID);
            SCOPED_TRACE("after move " + std::to_string(step));
            std::vector<int> cells;
            for (int r = 1; r <= board.rows(); ++r) {
                for (int c = 1; c <= board.columns(); ++c) {
                    cells.push_back(board.colorAt(r, c));
                }
            }
            ASSERT_EQ(shownColours(board.rows(), board.columns()), cells);
            // The pins are lit after a move, not on the level as it opens.
            if (step > 0) {
                const bool complete = board.isComplete();
                ASSERT_EQ(winScreenComes(), complete);
                ++states;
                if (complete) {
                    ++won;
                    break;
                }
            }
            // Half the time the last move is taken back, so that the walk keeps coming back.
            const bool takesBack = undo && random() % 2 == 0;
            Move move = takesBack ? *undo : Move::row(1, DirectionUtils::LEFT);
            if (!takesBack) {
                const bool isRow = random() % 2 == 0;
                const int index = 1 + static_cast<int>(random() % (isRow ? board.rows() : board.columns()));
                move = isRow ? Move::row(index, random() % 2 ? DirectionUtils::LEFT : DirectionUtils::RIGHT)
                             : Move::column(index, random() % 2 ? DirectionUtils::UP : DirectionUtils::DOWN);
            }
            if (!board.canPlay(move)) {
                continue;
            }
            ASSERT_TRUE(playMove(move)) << moveToText(move);
            board.apply(move);
            undo = takesBack ? std::nullopt : std::optional<Move>(move.inverse());
        }
        e().scenes().gotoScene("GameHome");
        e().scenes().removeScene(proto::NAME);
    }
    // Both answers must have been met often enough for the comparison to mean something.
    EXPECT_GT(won, 50) << states;
    EXPECT_GT(states - won, 1000);
}

}  // namespace
}  // namespace veltis::game::testing
