#include "SceneFixture.h"

#include <filesystem>

#include "core/DirectionUtils.h"
#include "game/scenes/play/PlayLayout.h"
#include "game/scenes/play/PlayMoves.h"

namespace veltis::game::testing {

namespace {

namespace fs = std::filesystem;

// Remembers how it was entered; hands nothing back by itself. Shown as an overlay it takes the
// back key as the real overlays do: back closes it.
class StubScene : public engine::Scene {
  public:
    StubScene(std::string name, std::vector<Entered>& log, Game& game)
        : name_(std::move(name)), log_(log), game_(game) {}
    void show(engine::ScenePhase phase, const engine::SceneEvent& event) override {
        if (phase == engine::ScenePhase::Did) {
            log_.push_back({name_, event.params, game_.engine.systemTimeMs()});
        } else if (game_.engine.scenes().overlayName() == name_) {
            game_.backNavigation.isLayer = true;
            engine::Engine* engine = &game_.engine;
            game_.backNavigation.callCleanBeforeRemove = [engine] { engine->scenes().hideOverlay(); };
        }
    }
    void hide(engine::ScenePhase phase, const engine::SceneEvent&) override {
        if (phase == engine::ScenePhase::Did && game_.engine.scenes().overlayName().empty()) {
            game_.backNavigation.isLayer = false;
        }
    }

  private:
    std::string name_;
    std::vector<Entered>& log_;
    Game& game_;
};

// The shipped assets with the packs swapped for the test's.
void buildResources(const fs::path& root, const fs::path& packsDir) {
    const fs::path shipped = VELTIS_ASSETS_DIR;
    fs::create_directories(root / "assets");
    for (const auto& entry : fs::directory_iterator(shipped)) {
        if (entry.path().filename() != "packs") {
            fs::create_symlink(entry.path(), root / "assets" / entry.path().filename());
        }
    }
    fs::create_directory_symlink(packsDir, root / "assets" / "packs");
}

}  // namespace

PlaySceneTest::PlaySceneTest(std::filesystem::path packsDir) {
    buildResources(resources.path(), packsDir);
    engine::HeadlessOptions options;
    options.resourceDir = resources.path();
    h = std::make_unique<engine::Headless>(options);
    GameSettings settings;
    settings.leaderboardId = "CgkI0123456789abcd";
    settings.connectivityProbeUrl = "https://127.0.0.1:9/";
    for (int i = 1; i <= AchievementDispatcher::ACHIEVEMENT_COUNT; ++i) {
        settings.achievementIds.push_back("achievement-" + std::to_string(i));
    }
    game = std::make_unique<Game>(h->engine(), settings, [](const std::string&) {});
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
        const std::string sceneName = name;
        e().scenes().registerScene(
            sceneName, [this, sceneName] { return std::make_shared<StubScene>(sceneName, entered, *game); });
    }
    registerPlayScene(*game);
    h->advance(10);
}

// Scenes first (they hold the game), then the game (it holds the engine), then the engine.
PlaySceneTest::~PlaySceneTest() {
    for (const char* name :
         {"proto", "LevelSelection2", "GameHome", "GameStats", "GameOverLayer", "HintLayer", "TutorialLayer3",
          "TutorialLayer4", "TutorialLayer5", "PackSelection"}) {
        if (e().scenes().scene(name)) {
            e().scenes().removeScene(name);
        }
    }
    game.reset();
    h.reset();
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
        if (PlayMoves::isSettled(s)) {
            return;
        }
        h->advanceFrames(1);
    }
    FAIL() << "the board did not come to rest";
}

const Entered* PlaySceneTest::lastEntered(const std::string& name) const {
    for (auto it = entered.rbegin(); it != entered.rend(); ++it) {
        if (it->name == name) {
            return &*it;
        }
    }
    return nullptr;
}

int PlaySceneTest::timesEntered(const std::string& name) const {
    return static_cast<int>(
        std::count_if(entered.begin(), entered.end(), [&](const Entered& x) { return x.name == name; }));
}

int PlaySceneTest::countPlayed(const std::string& soundKey) const {
    const std::string file = game->sounds.effects().at(soundKey).title;
    const auto files = h->audio().playedFiles();
    return static_cast<int>(std::count(files.begin(), files.end(), file));
}

void PlaySceneTest::tapButton(const engine::ImagePtr& button) {
    h->tapAt(button->x, button->y);
    h->advanceFrames(2);
}

}  // namespace veltis::game::testing
