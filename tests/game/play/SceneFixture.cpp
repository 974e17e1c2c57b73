#include "SceneFixture.h"

#include <filesystem>

#include "core/DirectionUtils.h"
#include "game/scenes/play/PlayLayout.h"
#include "game/scenes/play/PlayMoves.h"

namespace veltis::game::testing {

// h and game are built from harness, so the class has to declare harness before them.
PlaySceneTest::PlaySceneTest(std::filesystem::path packsDir)
    : harness(GameHarness::shipped(), packsDir),
      h(&harness.headless()),
      game(&harness.makeGame(GameHarness::serviceSettings())) {
    game->config.init();
    game->texts.init();
    game->sounds.init();
    game->scoring.init();
    game->unlockedLevels.unlockLevelIfNecessary();
    game->navigator.shouldAllowEditMode = false;
    game->navigator.initPackList();
    game->backNavigation.detectKeyBackPress();
    for (const char* name : {"LevelSelection2", "GameHome", "GameStats", "GameOverLayer", "HintLayer",
                             "TutorialLayer3", "TutorialLayer4", "TutorialLayer5", "PackSelection"}) {
        harness.standIn(name, {.notesOnArrival = true, .closesAsOverlay = true});
    }
    registerPlayScene(*game);
    h->advance(10);
}

// Needs enterLevel() to have run. The scene is looked up on each call, so a rebuilt one is found.
proto& PlaySceneTest::scene() {
    auto live = e().scenes().scene(proto::NAME);
    EXPECT_TRUE(live != nullptr);
    return static_cast<proto&>(*live);
}

// index counts from 1, and at() throws when the pack has no such level. The navigator is set
// directly, so locked levels open too. packName must be in the pack list, or the earlier pack and
// level stay.
void PlaySceneTest::enterLevel(const std::string& packName, int index, bool isModeTutorial) {
    for (const auto& pack : nav().getPackList()) {
        if (pack->packName == packName) {
            nav().currentPack = pack;
            nav().currentLevel = pack->levels.at(static_cast<std::size_t>(index - 1));
        }
    }
    nav().currentLevelIndex = index;
    nav().playMode = "play";
    nav().isModeTutorial = isModeTutorial;
    engine::SceneOptions options;
    options.params.data = {{"mode", "play"}};
    e().scenes().gotoScene(proto::NAME, options);
    h->advanceFrames(1);
}

engine::Point PlaySceneTest::cellCentre(int row, int column) {
    const ScreenPosition p = PlayLayout::cellPosition(state(), row, column);
    return {p.x, p.y};
}

// y grows downwards, so UP is negative; any value but LEFT, RIGHT and UP drags down.
void PlaySceneTest::swipeCell(int row, int column, int direction, double distance) {
    const engine::Point from = cellCentre(row, column);
    double dx = 0, dy = 0;
    switch (direction) {
        case DirectionUtils::LEFT:
            dx = -distance;
            break;
        case DirectionUtils::RIGHT:
            dx = distance;
            break;
        case DirectionUtils::UP:
            dy = -distance;
            break;
        default:
            dy = distance;
            break;
    }
    h->swipe(from.x, from.y, from.x + dx, from.y + dy, 50);
    h->advance(50);
    h->advanceFrames(1);
}

// A line may have holes, so the swipe starts from the first tile found on it: for row 2 of a
// fixture level that is (2, 2). False means an empty line or a swipe that did not count as one
// move.
bool PlaySceneTest::playMove(const Move& move) {
    const GameTile* onLine = nullptr;
    for (const GameTile& tile : state().grid.tiles) {
        if ((move.isRow ? tile.tileRow : tile.tileColumn) == move.index) {
            onLine = &tile;
            break;
        }
    }
    if (onLine == nullptr) {
        return false;
    }
    const int made = state().movesMade;
    swipeCell(onLine->tileRow, onLine->tileColumn, move.direction);
    rest();
    return state().movesMade == made + 1;
}

void PlaySceneTest::rest() {
    // Checked before advancing, so a settled board costs no frame.
    for (int i = 0; i < 90; ++i) {
        const PlayState& s = state();
        if (PlayMoves::isSettled(s)) {
            return;
        }
        h->advanceFrames(1);
    }
    FAIL() << "the board did not come to rest";
}

std::vector<int> PlaySceneTest::shownColours(int rows, int columns) {
    std::vector<int> cells(static_cast<std::size_t>(rows * columns), Board::EMPTY);
    const auto found = h->findNamed("board");
    const auto board = found.empty() ? nullptr : std::dynamic_pointer_cast<engine::Group>(found.back());
    if (!board || !board->clip) {
        ADD_FAILURE() << "no board on the screen";
        return cells;
    }
    const engine::Bounds& area = *board->clip;
    const double pitch = area.width() / columns;
    for (const auto& child : board->children()) {
        const auto square = std::dynamic_pointer_cast<engine::Rect>(child);
        // Gems are half a tile, the light cues' veils are named.
        if (!square || !square->isVisible || !square->name.empty() || square->width < 0.75 * pitch) {
            continue;
        }
        // x is the square's centre: with the board's edge at 10 and a pitch of 40, a centre at 70
        // gives 1.5, cut to 1, so column 2.
        const int column = static_cast<int>((square->x - area.xMin) / pitch) + 1;
        const int row = static_cast<int>((square->y - area.yMin) / pitch) + 1;
        if (row < 1 || row > rows || column < 1 || column > columns) {
            ADD_FAILURE() << "a square outside the board at " << square->x << "," << square->y;
            continue;
        }
        int colour = 0;
        for (int k = 1; k <= 13 && colour == 0; ++k) {
            const Rgb rgb = game->colors.RGBByIndex(k);
            colour = square->fill == engine::Color{rgb.r, rgb.g, rgb.b} ? k : 0;
        }
        int& cell = cells[static_cast<std::size_t>((row - 1) * columns + column - 1)];
        // EMPTY also marks a cell not yet seen, so a second square on it is caught here.
        if (cell != Board::EMPTY || colour == 0) {
            ADD_FAILURE() << "cell " << row << "," << column << ": two squares, or one of no tile colour";
        }
        cell = colour;
    }
    return cells;
}

void PlaySceneTest::tapButton(const engine::ImagePtr& button) {
    h->tapAt(button->x, button->y);
    h->advanceFrames(2);
}

}  // namespace veltis::game::testing
