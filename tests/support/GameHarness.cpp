#include "GameHarness.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "game/Scenes.h"
#include "game/progress/SolutionsFile.h"

namespace veltis::game::testing {

namespace fs = std::filesystem;

// Notes each entrance with its times and the navigator's level; stands in for a screen the test
// leaves out.
class GameHarness::Recorder : public engine::Scene {
  public:
    Recorder(GameHarness& harness, std::string name, StandIn behaviour)
        : harness_(harness), name_(std::move(name)), behaviour_(std::move(behaviour)) {}

    // Without catchesTaps no rectangle is made and area stays null, which is also what tapArea
    // then returns.
    void create(const engine::SceneEvent&) override {
        if (!behaviour_.catchesTaps) {
            return;
        }
        engine::Engine& e = harness_.engine();
        area = e.newRect(&view(), e.contentWidth() / 2, e.contentHeight() / 2, e.contentWidth(),
                         e.contentHeight());
        area->addTapListener([this](const engine::TapEvent&) {
            ++harness_.taps_[name_];
            return true;
        });
    }

    // Runs twice for an entrance. Will notes the visit and sets the back key's action; Did
    // completes the visit, then drops the previous screen and frees the back key where asked. The
    // back key behaviours use the game, so it must exist by then.
    void show(engine::ScenePhase phase, const engine::SceneEvent& event) override {
        engine::Engine& e = harness_.engine();
        if (phase == engine::ScenePhase::Will) {
            if (!behaviour_.notesOnArrival) {
                harness_.visits_.push_back(visitNow(event));
            }
            if (!behaviour_.leavesTo.empty()) {
                harness_.game().backNavigation.callCleanBeforeRemove = [this, &e] {
                    ++harness_.leaves_[name_];
                    e.scenes().gotoScene(behaviour_.leavesTo);
                };
            }
            if (behaviour_.closesAsOverlay && e.scenes().overlayName() == name_) {
                BackNavigationUtils& back = harness_.game().backNavigation;
                back.isLayer = true;
                back.callCleanBeforeRemove = [&e] { e.scenes().hideOverlay(); };
            }
            return;
        }
        Visit* visit = nullptr;
        if (behaviour_.notesOnArrival) {
            visit = &harness_.visits_.emplace_back(visitNow(event));
        } else {
            // Searches from the newest visit back for one of this screen that has not arrived, so
            // an earlier, finished visit to the same screen keeps its times.
            for (auto it = harness_.visits_.rbegin(); it != harness_.visits_.rend(); ++it) {
                if (it->scene == name_ && !it->arrived) {
                    visit = &*it;
                    break;
                }
            }
        }
        if (visit != nullptr) {
            arrive(*visit, e.systemTimeMs());
        }
        if (behaviour_.dropsPrevious) {
            const std::string previous = e.scenes().previousSceneName();
            // The previous scene may be this one, entered again; it must not remove itself.
            if (!previous.empty() && previous != name_) {
                e.scenes().removeScene(previous);
            }
        }
        if (behaviour_.releasesBackKey) {
            harness_.game().backNavigation.ignoreBackPress(false);
        }
    }

    void hide(engine::ScenePhase phase, const engine::SceneEvent&) override {
        // The layer flag is cleared only when the overlay is fully gone and no other has taken its
        // place, as that one still needs the back key to close it.
        if (behaviour_.closesAsOverlay && phase == engine::ScenePhase::Did &&
            harness_.engine().scenes().overlayName().empty()) {
            harness_.game().backNavigation.isLayer = false;
        }
    }

    engine::RectPtr area;

  private:
    Visit visitNow(const engine::SceneEvent& event) const {
        Visit visit;
        visit.scene = name_;
        visit.params = event.params;
        // Both times start equal. Arrival moves didMs on, so a visit noted at Will shows the
        // length of the change as didMs less willMs, while one noted on arrival shows none.
        visit.willMs = visit.didMs = harness_.engine().systemTimeMs();
        return visit;
    }

    // Fills in the second half of a visit. With no game built, only the time and the arrived flag
    // are set and the navigator's fields keep their defaults.
    void arrive(Visit& visit, double nowMs) const {
        visit.didMs = nowMs;
        visit.arrived = true;
        if (!harness_.hasGame()) {
            return;
        }
        const GameNavigator& nav = harness_.game().navigator;
        visit.levelIndex = nav.currentLevelIndex;
        // With no current level, or a level without an id, this is a JSON null.
        visit.levelID = nav.currentLevel && nav.currentLevel->levelID ? *nav.currentLevel->levelID : nullptr;
        visit.packName = nav.currentPack ? nav.currentPack->packName : "";
        visit.isModeTutorial = nav.isModeTutorial;
        visit.playMode = nav.playMode;
    }

    // A plain reference will do, because the harness removes the live scenes before its own
    // members go.
    GameHarness& harness_;
    std::string name_;
    StandIn behaviour_;
};

engine::HeadlessOptions GameHarness::shipped() {
    // The engine is given the folder that holds "assets", hence one step up from the assets folder
    // itself.
    return folder(fs::path(VELTIS_ASSETS_DIR) / "..");
}

engine::HeadlessOptions GameHarness::folder(const fs::path& root) {
    engine::HeadlessOptions options;
    options.resourceDir = root;
    return options;
}

GameSettings GameHarness::offlineSettings() {
    return GameSettings{kLeaderboard, kProbe};
}

GameSettings GameHarness::serviceSettings() {
    GameSettings settings = offlineSettings();
    settings.analyticsKey = kAnalyticsKey;
    settings.achievementIds = achievementIds();
    settings.storeLinkVeltis = "https://store.test/veltis";
    settings.storeLinkQuillet = "https://store.example.com/quillet";
    return settings;
}

std::vector<std::string> GameHarness::achievementIds() {
    std::vector<std::string> ids;
    for (int i = 1; i <= AchievementDispatcher::ACHIEVEMENT_COUNT; ++i) {
        // Pads the number to three digits: 7 ends in 007 and 12 in 012.
        ids.push_back("VELTIS-ACH-TEST" + std::string(i < 10 ? "00" : "0") + std::to_string(i));
    }
    return ids;
}

std::map<std::string, std::string> GameHarness::shippedSolutions() {
    engine::Headless h(shipped());
    std::map<std::string, std::string> byId;
    SolutionsFile::forEach(h.engine().store(), [&](const SolutionsFile::Entry& entry) {
        // An id stored as a number becomes its digits, 42 giving "42". A string is taken by get,
        // since dump would put quotes round it.
        byId[entry.levelID.is_string() ? entry.levelID.get<std::string>() : entry.levelID.dump()] =
            entry.moves;
        return true;
    });
    return byId;
}

GameHarness::GameHarness(engine::HeadlessOptions options, const std::optional<fs::path>& packsDir) {
    if (packsDir) {
        // The shipped assets, each folder linked, with the packs swapped for the test's.
        resources_.emplace();
        const fs::path root = resources_->path() / "assets";
        fs::create_directories(root);
        for (const auto& entry : fs::directory_iterator(fs::path(VELTIS_ASSETS_DIR))) {
            if (entry.path().filename() != "packs") {
                fs::create_symlink(entry.path(), root / entry.path().filename());
            }
        }
        // A relative link target is resolved from the folder holding the link, so packsDir has to
        // be an absolute path.
        fs::create_directory_symlink(*packsDir, root / "packs");
        options.resourceDir = resources_->path();
    }
    headless_ = std::make_unique<engine::Headless>(options);
}

// Each step frees what uses the next one: scenes hold the game, the start-up was built on the
// game, and the game holds the engine.
GameHarness::~GameHarness() {
    removeScenes();
    startUp_.reset();
    game_.reset();
    headless_.reset();
}

// A reference to the earlier game is dead once this returns. Diagnostics are not cleared, so lines
// from before and after a restart stand in one list.
Game& GameHarness::makeGame(GameSettings settings) {
    // As at a restart: the new game reads the files the old one left, then the old one goes.
    game_ = std::make_unique<Game>(engine(), std::move(settings),
                                   [this](const std::string& line) { diagnostics_.push_back(line); });
    return *game_;
}

GameSettings GameHarness::shippedSettings() {
    return loadGameSettings(engine().store());
}

StartUp& GameHarness::buildWholeGame() {
    Game& built = makeGame(shippedSettings());
    registerScenes(engine(), built);
    startUp_ = std::make_unique<StartUp>(engine(), built);
    return *startUp_;
}

void GameHarness::removeScenes() {
    for (const std::string& name : engine().scenes().liveSceneNames()) {
        // Passes over a listed name that no longer has a scene when its turn comes.
        if (engine().scenes().scene(name)) {
            engine().scenes().removeScene(name);
        }
    }
}

int GameHarness::tapsOn(const std::string& scene) const {
    const auto found = taps_.find(scene);
    return found == taps_.end() ? 0 : found->second;
}

int GameHarness::leavesFrom(const std::string& scene) const {
    const auto found = leaves_.find(scene);
    return found == leaves_.end() ? 0 : found->second;
}

engine::RectPtr GameHarness::tapArea(const std::string& scene) {
    const auto live = std::dynamic_pointer_cast<Recorder>(engine().scenes().scene(scene));
    return live ? live->area : nullptr;
}

// Name and behaviour are captured by value because the factory runs after this call has returned.
// Each new scene starts fresh, while its counts go on in the harness.
void GameHarness::standIn(const std::string& name, StandIn behaviour) {
    engine().scenes().registerScene(
        name, [this, name, behaviour] { return std::make_shared<Recorder>(*this, name, behaviour); });
}

// The pointer leads into the list of visits, so it holds only until another visit is noted or the
// list is cleared.
const Visit* GameHarness::lastVisitOf(const std::string& scene) const {
    for (auto it = visits_.rbegin(); it != visits_.rend(); ++it) {
        if (it->scene == scene) {
            return &*it;
        }
    }
    return nullptr;
}

// Counts entrances that began but never arrived as well.
int GameHarness::timesVisited(const std::string& scene) const {
    return static_cast<int>(
        std::count_if(visits_.begin(), visits_.end(), [&](const Visit& v) { return v.scene == scene; }));
}

// Plays are counted by file, so two keys that share a file share their count. An unknown key
// throws.
int GameHarness::timesPlayed(const std::string& soundKey) {
    const std::string file = game().sounds.effects().at(soundKey).title;
    const auto files = headless_->audio().playedFiles();
    return static_cast<int>(std::count(files.begin(), files.end(), file));
}

fs::path GameHarness::document(const std::string& name) const {
    return headless_->documentsDir() / name;
}

// Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
// the text is written out before the caller goes on.
void GameHarness::writeDocument(const std::string& name, const std::string& text) const {
    std::ofstream(document(name), std::ios::binary) << text;
}

// A file that is missing reads as an empty string, the same as an empty file.
std::string GameHarness::readDocument(const std::string& name) const {
    std::ifstream in(document(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace veltis::game::testing
