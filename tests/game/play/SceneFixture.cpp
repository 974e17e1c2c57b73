#include "SceneFixture.h"

#include <filesystem>

#include "core/DirectionUtils.h"
#include "game/scenes/play/PlayLayout.h"
#include "game/scenes/play/PlayMoves.h"

namespace veltis::game::testing {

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

proto& PlaySceneTest::scene() {
    auto live = e().scenes().scene(proto::NAME);
    EXPECT_TRUE(live != nullptr);
    return static_cast<proto&>(*live);
}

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
    for (int i = 0; i < 90; ++i) {
        const PlayState& s = state();
        if (PlayMoves::isBoardAtRest(s) && !s.needsPinUpdate) {
            return;
        }
        h->advanceFrames(1);
    }
    FAIL() << "the board did not come to rest";
}

void PlaySceneTest::tapButton(const engine::ImagePtr& button) {
    h->tapAt(button->x, button->y);
    h->advanceFrames(2);
}

}  // namespace veltis::game::testing
