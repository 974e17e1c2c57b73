#pragma once
// A board of the play scene on the headless engine, without the rest of the game: levels are
// written as rows of colour letters, and a frame listener runs the board's own frame steps.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ColorUtils.h"
#include "core/GameLevel.h"
#include "engine/headless/Headless.h"
#include "game/scenes/play/PlayState.h"

namespace veltis::game::testing {

struct PinAt {
    int row = 0;
    int col = 0;
    int orientation = 0;
    int colorIndex = 0;
};

// Rows of cells: '.' is an empty cell, '1'..'9' colours 1 to 9, 'a' 10, 'b' 11, ... 'd' 13.
GameLevel levelOf(const std::vector<std::string>& rows, const std::vector<PinAt>& pins,
                  const std::vector<std::string>& winRows = {});
int colorOf(char cell);
char letterOf(int colorIndex);

class BoardTest : public ::testing::Test {
  protected:
    BoardTest();
    ~BoardTest() override;

    static engine::HeadlessOptions options();
    engine::Engine& e() { return h.engine(); }
    // Lays the level out and starts the board's frame steps.
    void load(const GameLevel& level, int moveBudget = 10);
    // The colours of the board as rows of letters, from the tile records.
    std::vector<std::string> board() const;
    engine::Point cellCentre(int row, int column) const;
    // A swipe starting on the cell; whether the move was made.
    bool swipeOn(int row, int column, int direction, bool isModeTutorial = false);
    // Runs frames until the board rests (at most two seconds).
    void settle();
    std::size_t tileAt(int row, int column) const;
    int countSounds(const std::string& key) const;

    engine::Headless h;
    ColorUtils colors;
    engine::GroupPtr view;
    std::vector<std::string> sounds;
    std::vector<bool> backKeyIgnored;
    std::shared_ptr<PlayState> state;
    int pinUpdates = 0;
    // The "Symbols" setting the next load() builds the board with.
    bool showsSymbols = false;

  private:
    std::optional<engine::ListenerId> frame_;
};

}  // namespace veltis::game::testing
