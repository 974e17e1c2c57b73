// A long random session on the shipped packs: swipes on tiles, on gaps and off the board,
// restarts, hints, previous and next, the back key, level changes, suspend and resume. After
// every action the board on the screen is the core Board's: the same occupied cells and colours,
// moved only by the rotation the core applies. VELTIS_SOAK_ACTIONS sets the length (bench/soak.sh
// runs a long one and prints the speed and the memory curve).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include <unistd.h>

#include "SceneFixture.h"
#include "core/Board.h"
#include "core/DirectionUtils.h"
#include "game/scenes/play/PlayLayout.h"
#include "game/scenes/play/PlayMoves.h"

namespace veltis::game::testing {
namespace {

using namespace DirectionUtils;

long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int soakActions() {
    const char* env = std::getenv("VELTIS_SOAK_ACTIONS");
    return env != nullptr ? std::atoi(env) : 10000;
}

class SoakTest : public PlaySceneTest {
  protected:
    SoakTest() : PlaySceneTest(VELTIS_ASSETS_DIR "/packs") {}

    bool isPlaying() {
        return e().scenes().currentSceneName() == proto::NAME && e().scenes().overlayName().empty() &&
               h->alerts().openCount() == 0;
    }

    // The screen's board as the core's value: colour per cell, 0 for a gap.
    std::vector<int> shownCells() {
        const PlayState& s = state();
        const int rows = *s.level->gridRows;
        const int columns = *s.level->gridColumns;
        std::vector<int> cells(static_cast<std::size_t>(rows * columns), Board::EMPTY);
        for (const auto& tile : s.grid.tiles) {
            EXPECT_TRUE(tile.tileRow >= 1 && tile.tileRow <= rows && tile.tileColumn >= 1 &&
                        tile.tileColumn <= columns)
                << "a tile at rest off the board";
            auto& cell = cells[static_cast<std::size_t>((tile.tileRow - 1) * columns + tile.tileColumn - 1)];
            EXPECT_EQ(cell, Board::EMPTY) << "two tiles on one cell";
            cell = tile.colorIndex;
        }
        return cells;
    }

    static std::vector<int> cellsOf(const Board& board) {
        std::vector<int> cells;
        for (int r = 1; r <= board.rows(); ++r) {
            for (int c = 1; c <= board.columns(); ++c) {
                cells.push_back(board.colorAt(r, c));
            }
        }
        return cells;
    }

    // What no move may change: which cells hold a tile, and the colours they hold all together.
    struct Fixed {
        std::vector<bool> occupied;
        std::vector<int> colours;
        bool operator==(const Fixed&) const = default;
    };
    static Fixed fixedPartOf(const std::vector<int>& cells) {
        Fixed fixed;
        for (const int cell : cells) {
            fixed.occupied.push_back(cell != Board::EMPTY);
            if (cell != Board::EMPTY) {
                fixed.colours.push_back(cell);
            }
        }
        std::sort(fixed.colours.begin(), fixed.colours.end());
        return fixed;
    }

    void enterRandomLevel(std::mt19937& random) {
        const auto& packs = nav().getPackList();
        const auto& pack = packs[std::uniform_int_distribution<std::size_t>(0, packs.size() - 1)(random)];
        const int index =
            std::uniform_int_distribution<int>(1, static_cast<int>(pack->levels.size()))(random);
        enterLevel(pack->packName, index);
        h->advance(1000);  // the board's entrance
        rest();
    }
};

TEST_F(SoakTest, EveryMoveOnTheScreenIsTheCoreBoardsRotation) {
    std::mt19937 random(18);
    const int actions = soakActions();
    enterRandomLevel(random);
    std::optional<Board> model = Board::fromLevel(*state().level);
    const GameLevel* modelLevel = state().level.get();
    const auto started = std::chrono::steady_clock::now();
    const long startKb = residentKilobytes();
    std::printf("rss at 0 actions: %ld kB\n", startKb);
    int moves = 0;
    Fixed fixed;
    const GameLevel* fixedLevel = nullptr;
    for (int action = 1; action <= actions; ++action) {
        if (e().scenes().currentSceneName() == proto::NAME && state().isLevelEnding()) {
            // Out of moves or solved: the level's end runs to its screen, as for a player.
            h->advance(4000);
        }
        if (!isPlaying()) {
            h->alerts().answer(0);
            if (!e().scenes().overlayName().empty()) {
                e().scenes().hideOverlay();
            }
            enterRandomLevel(random);
            // The random level may be the one just ended: its board starts afresh all the same.
            modelLevel = nullptr;
        }
        if (state().level.get() != modelLevel) {
            model = Board::fromLevel(*state().level);
            modelLevel = state().level.get();
        }
        const int rows = model->rows();
        const int columns = model->columns();
        const int roll = std::uniform_int_distribution<int>(0, 99)(random);
        const int direction =
            std::array{LEFT, RIGHT, UP, DOWN}[std::uniform_int_distribution<int>(0, 3)(random)];
        std::string what;
        if (roll < 60) {
            // A swipe from a cell, with or without a tile.
            const int row = std::uniform_int_distribution<int>(1, rows)(random);
            const int column = std::uniform_int_distribution<int>(1, columns)(random);
            const bool isRow = direction == LEFT || direction == RIGHT;
            const Move move = isRow ? Move::row(row, direction) : Move::column(column, direction);
            const bool isOnTile = model->colorAt(row, column) != Board::EMPTY;
            what = "swipe " + moveToText(move) + (isOnTile ? " on a tile" : " on a gap");
            const int movesBefore = state().movesMade;
            const GameLevel* levelBefore = state().level.get();
            swipeCell(row, column, direction);
            rest();
            if (e().scenes().currentSceneName() == proto::NAME && state().level.get() == levelBefore) {
                // Either nothing moved (a gap, the board still entering, no moves left) or exactly
                // the core's rotation of that line, counted as one move.
                // A line of one colour looks the same rotated: then the move count tells.
                const auto shown = shownCells();
                const bool canMove = isOnTile && model->canPlay(move);
                const bool looksMoved = canMove && shown == cellsOf(model->applied(move));
                const bool looksStill = shown == cellsOf(*model);
                ASSERT_TRUE(looksMoved || looksStill) << "after action " << action << ": " << what;
                const bool hasMoved = looksMoved && (!looksStill || state().movesMade == movesBefore + 1);
                ASSERT_EQ(state().movesMade, movesBefore + (hasMoved ? 1 : 0))
                    << "after action " << action << ": " << what;
                if (hasMoved) {
                    model->apply(move);
                    ++moves;
                }
            }
        } else if (roll < 66) {
            // From the screen's side edge beside a row, along the row or across it: beside the
            // board, away from the buttons above and below it.
            what = "swipe off the board";
            const engine::Point beside = cellCentre(std::uniform_int_distribution<int>(1, rows)(random), 1);
            const double x = std::bernoulli_distribution(0.5)(random) ? 1.0 : e().contentWidth() - 1.0;
            const bool isAlong = std::bernoulli_distribution(0.5)(random);
            h->swipe(x, beside.y, isAlong ? x + (x < 2 ? 25 : -25) : x, isAlong ? beside.y : beside.y + 25,
                     50);
            h->advance(60);
            rest();
        } else if (roll < 74) {
            what = "restart";
            if (state().restartButton && state().restartButton->isShown()) {
                const int before = state().movesMade;
                tapButton(state().restartButton);
                h->advance(1000);
                rest();
                // The button does nothing while the level is ending (out of moves, solved).
                if (state().movesMade == 0) {
                    model = Board::fromLevel(*state().level);
                } else {
                    ASSERT_EQ(state().movesMade, before)
                        << "after action " << action << ": a restart half done";
                }
            }
        } else if (roll < 79) {
            what = "hint";
            if (state().hintButton && state().hintButton->isShown()) {
                tapButton(state().hintButton);
                h->pressKey("back");
                h->advanceFrames(3);
            }
        } else if (roll < 87) {
            what = "previous or next";
            const auto& button = roll < 83 ? state().previousButton : state().nextButton;
            if (button && button->isShown()) {
                tapButton(button);
                h->advance(1000);
                rest();
            }
        } else if (roll < 91) {
            what = "back";
            h->pressKey("back");
            h->advanceFrames(2);
            h->alerts().answer(std::uniform_int_distribution<int>(0, 2)(random));
            h->advance(600);
        } else if (roll < 95) {
            what = "level change";
            enterRandomLevel(random);
        } else {
            what = "suspend and resume";
            h->sendSystemEvent(engine::SystemEventType::ApplicationSuspend);
            h->advance(100);
            h->sendSystemEvent(engine::SystemEventType::ApplicationResume);
            h->advance(100);
        }
        if (e().scenes().currentSceneName() != proto::NAME) {
            continue;  // left the level: the next action enters another
        }
        if (state().level.get() != modelLevel || state().movesMade == 0) {
            // A new or restarted level (previous, next, back and in again) starts from its layout.
            model = Board::fromLevel(*state().level);
            modelLevel = state().level.get();
        }
        const auto shown = shownCells();
        if (state().level.get() != fixedLevel) {
            fixed = fixedPartOf(cellsOf(Board::fromLevel(*state().level)));
            fixedLevel = state().level.get();
        }
        ASSERT_TRUE(fixedPartOf(shown) == fixed)
            << "after action " << action << ": " << what << " moved a gap or changed a colour";
        ASSERT_EQ(shown, cellsOf(*model))
            << "after action " << action << ": " << what << " (moves " << state().movesMade << ", level "
            << (state().level.get() == modelLevel) << ")";
        if (action % 1000 == 0 || action == actions) {
            // The harness's records of sounds, events, requests and scenes entered would grow for ever.
            h->forgetRecords();
            harness.clearVisits();
            std::printf("rss at %d actions: %ld kB\n", action, residentKilobytes());
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("soak: %d actions (%d moves) in %.1f s: %.0f actions/s; rss %ld -> %ld kB\n", actions, moves,
                seconds, actions / seconds, startKb, residentKilobytes());
    EXPECT_GT(moves, actions / 10) << "too few swipes moved the board to prove anything";
}

}  // namespace
}  // namespace veltis::game::testing
