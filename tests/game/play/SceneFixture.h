#pragma once
// The play scene inside a whole Game on the headless engine. The resources are the shipped ones,
// except the packs and the scoring reference, which come from this folder's data (small levels
// that one known move solves). The scenes the play scene hands over to are the harness's
// stand-ins, noted once they are shown.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "core/Board.h"
#include "game/scenes/play/proto.h"

namespace veltis::game::testing {

using Entered = Visit;

class PlaySceneTest : public ::testing::Test {
  public:
    // packsDir: the folder whose pack files and "scoringref" the game reads.
    explicit PlaySceneTest(std::filesystem::path packsDir = VELTIS_TEST_DATA_DIR "/packs");

    engine::Engine& e() { return h->engine(); }
    proto& scene();
    PlayState& state() { return scene().state(); }
    GameNavigator& nav() { return game->navigator; }

    // Makes the level current and enters the play scene on it, as the level selection does.
    void enterLevel(const std::string& packName, int index, bool isModeTutorial = false);
    engine::Point cellCentre(int row, int column);
    // A finger drag from the cell's centre, over 50 ms; the frames run until it has ended.
    void swipeCell(int row, int column, int direction, double distance = 20);
    // The move swiped on the first tile of its line, then frames until the board is at rest;
    // whether the scene counted it.
    bool playMove(const Move& move);
    // Runs frames until no tile is pending or sliding and the pin update is done.
    void rest();
    // The board as the screen shows it: each square of the "board" group by the cell it stands
    // on and the colour it is filled with, row-major, Board::EMPTY where no square stands.
    std::vector<int> shownColours(int rows, int columns);
    // The last time the stand-in was entered or shown as an overlay, or null.
    const Entered* lastEntered(const std::string& name) const { return harness.lastVisitOf(name); }
    int timesEntered(const std::string& name) const { return harness.timesVisited(name); }
    int countPlayed(const std::string& soundKey) { return harness.timesPlayed(soundKey); }
    // Whether this object (a button) takes a tap now: shown, and the tap reaches it.
    void tapButton(const engine::ImagePtr& button);

    GameHarness harness;
    engine::Headless* h;
    Game* game;
};

}  // namespace veltis::game::testing
