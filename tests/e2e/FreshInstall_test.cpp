// A fresh install, built as the desktop builds it but on the headless engine with the shipped
// resources, played only through taps, swipes and the clock: start-up, the tutorial, the packs,
// then a second start on the same documents.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "WholeGame.h"
#include "core/LevelFingerprint.h"
#include "engine/headless/Headless.h"
#include "game/Game.h"
#include "game/GameSettings.h"
#include "game/Scenes.h"
#include "game/StartUp.h"
#include "game/scenes/GameHome.h"
#include "game/scenes/GameOverLayer.h"
#include "game/scenes/GameStats.h"
#include "game/scenes/HintLayer.h"
#include "game/scenes/LevelSelection2.h"
#include "game/scenes/PackSelection.h"
#include "game/scenes/SelectionFooter.h"
#include "game/scenes/play/PlayControls.h"
#include "game/scenes/play/PlayLayout.h"
#include "game/scenes/play/proto.h"
#include "game/toolkit/SoundDispatcher.h"

namespace veltis::game {
namespace {

namespace fs = std::filesystem;

// One run of the game: what App builds, in App's order.
class GameRun {
  public:
    // documents: files to find in the documents folder before start-up, as left by an earlier run.
    explicit GameRun(const fs::path& documents = {}) {
        if (!documents.empty()) {
            for (const auto& entry : fs::directory_iterator(documents)) {
                fs::copy(entry.path(), h.documentsDir() / entry.path().filename());
            }
        }
        harness.buildWholeGame().run();
        game = &harness.game();
    }

    std::string current() { return h.engine().scenes().currentSceneName(); }
    std::string overlay() { return h.engine().scenes().overlayName(); }

    template <typename Scene>
    Scene& scene() {
        auto live = h.engine().scenes().scene(Scene::NAME);
        EXPECT_TRUE(live) << Scene::NAME << " is not loaded";
        return static_cast<Scene&>(*live);
    }

    // Taps the topmost shown picture of this file; the frames after it run the tap.
    void tapImage(const std::string& file, double thenMs = 100) {
        auto image = h.findShownImage(file);
        ASSERT_TRUE(image) << file << " is not shown on " << current() << "/" << overlay();
        ASSERT_TRUE(h.tap(*image));
        h.advance(thenMs);
    }

    std::string soundFile(const std::string& soundKey) { return game->sounds.effects().at(soundKey).title; }
    std::size_t soundsPlayed() { return h.audio().playedFiles().size(); }
    // The first sound played after the mark, or "" when none was.
    std::string firstSoundSince(std::size_t mark) {
        const auto files = h.audio().playedFiles();
        return mark < files.size() ? files[mark] : "";
    }

    int timesPlayed(const std::string& soundKey) {
        const std::string file = game->sounds.effects().at(soundKey).title;
        const auto files = h.audio().playedFiles();
        return static_cast<int>(std::count(files.begin(), files.end(), file));
    }

    // A finger drag over the tile at this cell, 20 units along the direction of "L", "R", "U", "D".
    void swipeCell(int row, int column, char way) {
        const ScreenPosition p = PlayLayout::cellPosition(scene<proto>().state(), row, column);
        const double dx = way == 'L' ? -20 : way == 'R' ? 20 : 0;
        const double dy = way == 'U' ? -20 : way == 'D' ? 20 : 0;
        h.swipe(p.x, p.y, p.x + dx, p.y + dy, 50);
        h.advance(50 + 300);  // the drag, then the 150 ms slides and the pin update
    }

    // "R2L": a swipe to the left on a tile of row 2; "C3U": up on a tile of column 3.
    void play(const std::string& move) {
        const bool isRow = move[0] == 'R';
        const int line = std::stoi(move.substr(1, move.size() - 2));
        for (const GameTile& t : scene<proto>().state().grid.tiles) {
            if ((isRow ? t.tileRow : t.tileColumn) == line) {
                swipeCell(t.tileRow, t.tileColumn, move.back());
                return;
            }
        }
        FAIL() << "no tile on " << move;
    }

    void playSolution(const std::string& solution) {
        std::istringstream moves(solution);
        std::string move;
        while (moves >> move) {
            play(move);
        }
    }

    std::string currentLevelId() { return game->navigator.currentLevel->levelID->get<std::string>(); }

    testing::GameHarness harness;
    engine::Headless& h = harness.headless();
    const std::vector<std::string>& diagnostics = harness.diagnostics();
    Game* game = nullptr;
};

class FreshInstall : public ::testing::Test {
  protected:
    std::map<std::string, std::string> solutions = testing::GameHarness::shippedSolutions();
    std::unique_ptr<GameRun> run = std::make_unique<GameRun>();

    void touchPage() {
        run->h.advance(500);
        run->h.tapAt(160, 240);
        run->h.advance(500);
    }

    void solveCurrentLevel() {
        const std::string id = run->currentLevelId();
        SCOPED_TRACE(id);
        run->playSolution(solutions.at(id));
    }
};

TEST_F(FreshInstall, PlaysStartUpTutorialAndPacksThenASecondStartKeepsTheRecords) {
    GameRun& r = *run;
    engine::Headless& h = r.h;

    // The launch picture stands above everything until the splash takes over.
    const std::string launch = StartUp::launchPictureFor(h.engine().platform().device());
    EXPECT_TRUE(h.findShownImage(launch));
    h.advance(900 + 100);
    EXPECT_EQ(r.current(), "splash");
    EXPECT_FALSE(h.findShownImage(launch)) << "the splash dropped the launch picture";
    h.advance(700);
    ASSERT_EQ(r.current(), "TutorialLayer1") << "a fresh install goes through the tutorial intro";
    EXPECT_EQ(r.h.loadDocument("config")->at("isFirstTime"), false);

    // Pages 1, 2 and 6, then the guided levels with pages 3, 5 and 4 after levels 1 to 3.
    std::vector<std::string> seen{r.current()};
    for (int i = 0; i < 3; ++i) {
        touchPage();
        seen.push_back(r.current());
    }
    ASSERT_EQ(seen,
              (std::vector<std::string>{"TutorialLayer1", "TutorialLayer2", "TutorialLayer6", "proto"}));
    for (const auto& [level, page] : std::vector<std::pair<int, std::string>>{
             {1, "TutorialLayer3"}, {2, "TutorialLayer5"}, {3, "TutorialLayer4"}}) {
        SCOPED_TRACE(page);
        ASSERT_EQ(r.game->navigator.currentLevelIndex, level);
        solveCurrentLevel();
        h.advance(1000);
        ASSERT_EQ(r.current(), page);
        touchPage();
        ASSERT_EQ(r.current(), "proto");
    }
    for (int level = 4; level <= 6; ++level) {
        SCOPED_TRACE(level);
        ASSERT_EQ(r.game->navigator.currentLevelIndex, level);
        solveCurrentLevel();
        h.advance(1600);
        EXPECT_EQ(r.current(), "proto");
        EXPECT_EQ(r.overlay(), "");
    }
    ASSERT_EQ(r.game->navigator.currentLevelIndex, 7);
    const int winsBefore = r.timesPlayed(SoundDispatcher::SOUND_GAME_WIN);
    solveCurrentLevel();
    h.advance(1200);
    ASSERT_EQ(r.overlay(), "GameStats");
    EXPECT_EQ(r.timesPlayed(SoundDispatcher::SOUND_GAME_WIN), winsBefore + 1);
    EXPECT_FALSE(r.game->navigator.isModeTutorial);
    EXPECT_EQ(h.loadDocument("topunlocklevel")->at("initialpack"), 8);
    EXPECT_EQ(h.loadDocument("scoring")->size(), 7u) << "one record per guided level";
    // Each move is heard twice (the front tile comes back alone), each lit pin once.
    EXPECT_EQ(r.timesPlayed(SoundDispatcher::SOUND_GAME_RUBIC_CUB), 2 * (1 + 1 + 1 + 1 + 1 + 2 + 3));

    // The win screen's menu button leaves the tutorial.
    h.advance(1500);
    std::size_t quitMark = r.soundsPlayed();
    r.tapImage(GameStats::MENU_FILE, 1500);
    ASSERT_EQ(r.current(), "LevelSelection2");
    EXPECT_EQ(r.firstSoundSince(quitMark), r.soundFile(SoundDispatcher::SOUND_STATE_QUIT));

    // Up the lists to the home screen, then down into another pack.
    r.tapImage(SelectionFooter::ARROW_FILE, 1500);
    ASSERT_EQ(r.current(), "PackSelection");
    r.tapImage(SelectionFooter::ARROW_FILE, 1500);
    ASSERT_EQ(r.current(), "GameHome");
    h.advance(1500);
    std::size_t playMark = r.soundsPlayed();
    r.tapImage(GameHome::PLAY_FILE, 1500);
    ASSERT_EQ(r.current(), "PackSelection");
    EXPECT_EQ(r.firstSoundSince(playMark), r.soundFile(SoundDispatcher::SOUND_HOME_PLAY));
    // Home asked once about reminders; the player says yes.
    ASSERT_EQ(h.alerts().shown().size(), 1u);
    EXPECT_EQ(h.alerts().shown()[0].title, "Info");
    h.alerts().answer(1);
    h.advanceFrames(2);

    auto beginner = h.findShownText("Beginner Pack");
    ASSERT_TRUE(beginner);
    ASSERT_TRUE(h.tap(*beginner));
    h.advance(1500);
    ASSERT_EQ(r.current(), "LevelSelection2");
    {
        const auto& cells = r.scene<LevelSelection2>().cells();
        ASSERT_GE(cells.size(), 2u);
        EXPECT_EQ(cells[0].picture->file(), LevelSelection2::LEVEL_OPEN_FILE);
        EXPECT_EQ(cells[1].picture->file(), LevelSelection2::LEVEL_LOCKED_FILE);
        ASSERT_TRUE(h.tap(*cells[0].picture));
    }
    h.advance(1500);
    ASSERT_EQ(r.current(), "proto");
    ASSERT_EQ(r.currentLevelId(), "beginner-001");
    solveCurrentLevel();
    h.advance(1500);
    ASSERT_EQ(r.overlay(), "GameStats");
    EXPECT_EQ(h.loadDocument("topunlocklevel")->at("beginnerpack"), 2);
    EXPECT_EQ(h.loadDocument("scoring")->back().at("levelid"), "beginner-001");
    EXPECT_EQ(h.loadDocument("scoring")->back().at("moves"), 2);

    // Next level; two moves that undo each other spend its budget of two.
    h.advance(1500);
    std::size_t mark = r.soundsPlayed();
    r.tapImage(GameStats::NEXT_FILE, 1500);
    EXPECT_EQ(r.firstSoundSince(mark), r.soundFile(SoundDispatcher::SOUND_STATE_NEXT));
    ASSERT_EQ(r.current(), "proto");
    ASSERT_EQ(r.overlay(), "");
    ASSERT_EQ(r.currentLevelId(), "beginner-002");
    ASSERT_EQ(r.scene<proto>().state().movesLeft, 2);
    r.play("R4L");
    r.play("R4R");
    h.advance(1000);
    ASSERT_EQ(r.overlay(), "GameOverLayer");
    EXPECT_EQ(r.timesPlayed(SoundDispatcher::SOUND_GAME_OVER), 1);

    // Replay: the same level with its budget back.
    h.advance(1000);
    r.tapImage(GameOverLayer::REPLAY_FILE, 1000);
    ASSERT_EQ(r.overlay(), "");
    EXPECT_EQ(r.currentLevelId(), "beginner-002");
    EXPECT_EQ(r.scene<proto>().state().movesLeft, 2);

    // The hint, then back to the board, then the menu button to the lists.
    r.tapImage(PlayControls::HINT_BUTTON, 1000);
    ASSERT_EQ(r.overlay(), "HintLayer");
    mark = r.soundsPlayed();
    r.tapImage(HintLayer::BACK_FILE, 1000);
    EXPECT_EQ(r.overlay(), "");
    EXPECT_EQ(r.firstSoundSince(mark), r.soundFile(SoundDispatcher::SOUND_HINT_BACK));
    r.play("C2U");
    EXPECT_EQ(r.scene<proto>().state().movesLeft, 1) << "the board takes swipes again";
    r.tapImage(PlayControls::MENU_BUTTON, 1500);
    ASSERT_EQ(r.current(), "LevelSelection2");
    {
        const auto& cells = r.scene<LevelSelection2>().cells();
        EXPECT_EQ(cells[0].picture->file(), LevelSelection2::LEVEL_COMPLETED_FILE);
        EXPECT_EQ(cells[1].picture->file(), LevelSelection2::LEVEL_OPEN_FILE);
    }
    r.tapImage(SelectionFooter::ARROW_FILE, 1500);
    ASSERT_EQ(r.current(), "PackSelection");
    r.tapImage(SelectionFooter::ARROW_FILE, 1500);
    ASSERT_EQ(r.current(), "GameHome");
    // The second visit of the home screen asks for a rating; the player declines.
    ASSERT_EQ(h.alerts().shown().size(), 2u);
    EXPECT_EQ(h.alerts().shown().back().title, r.game->texts.getText("rating-title"));
    h.alerts().answer(2);
    h.advanceFrames(2);
    EXPECT_TRUE(h.platform().openedURLs().empty());

    // The back key on the home screen asks before leaving; the player stays.
    const auto alertsBefore = h.alerts().shown().size();
    h.pressKey("back");
    h.advanceFrames(2);
    ASSERT_EQ(h.alerts().shown().size(), alertsBefore + 1);
    EXPECT_EQ(h.alerts().shown().back().title, r.game->texts.getText("exit-a1"));
    h.alerts().answer(2);
    h.advanceFrames(2);
    EXPECT_EQ(r.current(), "GameHome");
    EXPECT_FALSE(h.engine().isExitRequested());

    const nlohmann::json scoring = *h.loadDocument("scoring");
    const nlohmann::json unlocked = *h.loadDocument("topunlocklevel");
    EXPECT_EQ(r.diagnostics, std::vector<std::string>{}) << "nothing went wrong quietly";
    engine::TempDir kept;
    for (const auto& entry : fs::directory_iterator(h.documentsDir())) {
        fs::copy(entry.path(), kept.path() / entry.path().filename());
    }
    run.reset();

    // A second start on the same documents skips the tutorial and keeps the records.
    GameRun second(kept.path());
    second.h.advance(900 + 700 + 1500);
    EXPECT_EQ(second.current(), "GameHome");
    EXPECT_EQ(second.h.loadDocument("scoring"), scoring);
    EXPECT_EQ(second.h.loadDocument("topunlocklevel"), unlocked);
    EXPECT_TRUE(second.h.alerts().shown().empty()) << "the reminder question was answered in the first run";
    second.tapImage(GameHome::PLAY_FILE, 1500);
    ASSERT_EQ(second.current(), "PackSelection");
    ASSERT_TRUE(second.h.tap(*second.h.findShownText("Beginner Pack")));
    second.h.advance(1500);
    ASSERT_EQ(second.current(), "LevelSelection2");
    const auto& cells = second.scene<LevelSelection2>().cells();
    EXPECT_EQ(cells[0].picture->file(), LevelSelection2::LEVEL_COMPLETED_FILE);
    EXPECT_EQ(cells[1].picture->file(), LevelSelection2::LEVEL_OPEN_FILE);
    EXPECT_EQ(cells[2].picture->file(), LevelSelection2::LEVEL_LOCKED_FILE);

    // Back home, where the back key and a yes leave the game.
    second.tapImage(SelectionFooter::ARROW_FILE, 1500);
    second.tapImage(SelectionFooter::ARROW_FILE, 1500);
    ASSERT_EQ(second.current(), "GameHome");
    ASSERT_EQ(second.h.alerts().shown().size(), 1u) << "a declined rating is asked again";
    EXPECT_EQ(second.h.alerts().shown()[0].title, second.game->texts.getText("rating-title"));
    // The open box takes the back key: it dismisses the rating prompt and asks nothing more.
    second.h.pressKey("back");
    second.h.advanceFrames(2);
    EXPECT_EQ(second.h.alerts().openCount(), 0u);
    ASSERT_EQ(second.h.alerts().shown().size(), 1u);
    second.h.pressKey("back");
    second.h.advanceFrames(2);
    ASSERT_EQ(second.h.alerts().shown().size(), 2u);
    EXPECT_EQ(second.h.alerts().shown()[1].title, second.game->texts.getText("exit-a1"));
    EXPECT_FALSE(second.h.engine().isExitRequested());
    second.h.alerts().answer(1);
    second.h.advanceFrames(2);
    EXPECT_TRUE(second.h.engine().isExitRequested());
}

// A player who had finished the Hard Pack before the Expert Pack came (a save of then: records
// without fingerprints, an unlock record of four packs) finds it open at once, plays its first
// level by its stored solution and gets its full rating and a record with the level's fingerprint.
TEST(ExpertPack, AnEarlierSaveWithTheHardPackFinishedOpensItAndAWinThereIsRatedAndFingerprinted) {
    engine::TempDir documents;
    const auto hard = nlohmann::json::parse(e2e::readAll(VELTIS_ASSETS_DIR "/packs/hard.txt"));
    nlohmann::json scoring = nlohmann::json::array();
    for (std::size_t i = 0; i < hard.size(); ++i) {
        scoring.push_back({{"levelid", hard[i].at("levelID")},
                           {"moves", 8},
                           {"elapsedtime", 80000.0},
                           {"levelIndex", static_cast<int>(i) + 1}});
    }
    const std::string unlock = R"({"initialpack":1,"beginnerpack":1,"mediumpack":1,"hardpack":100})";
    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"config",
              R"({"isSoundOn":true,"isFirstTime":false,"isNotifFirstTime":false,"inNotifOn":true})"},
             {"scoring", scoring.dump()},
             {"topunlocklevel", unlock},
             {"versionfile", "\"1.5.0\""}}) {
        std::ofstream(documents.path() / name) << text;
    }
    GameRun r(documents.path());
    engine::Headless& h = r.h;
    h.advance(900 + 700 + 1500);
    ASSERT_EQ(r.current(), "GameHome");
    r.tapImage(GameHome::PLAY_FILE, 1500);
    ASSERT_EQ(r.current(), "PackSelection");
    const auto& rows = r.scene<PackSelection>().rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[3].pack->packName, "Hard Pack");
    EXPECT_EQ(rows[4].pack->packName, "Expert Pack") << "below the Hard Pack";
    EXPECT_TRUE(rows[4].isOpen);
    auto expert = h.findShownText("Expert Pack");
    ASSERT_TRUE(expert);
    ASSERT_TRUE(h.tap(*expert));
    h.advance(1500);
    ASSERT_EQ(r.current(), "LevelSelection2");
    {
        const auto& cells = r.scene<LevelSelection2>().cells();
        ASSERT_EQ(cells.size(), 60u) << "a cell per level";
        EXPECT_EQ(cells[0].picture->file(), LevelSelection2::LEVEL_OPEN_FILE);
        EXPECT_EQ(cells[1].picture->file(), LevelSelection2::LEVEL_LOCKED_FILE);
        ASSERT_TRUE(h.tap(*cells[0].picture));
    }
    h.advance(1500);
    ASSERT_EQ(r.current(), "proto");
    ASSERT_EQ(r.currentLevelId(), "expert-001");
    const GameLevel level = *r.game->navigator.currentLevel;
    EXPECT_EQ(r.scene<proto>().state().movesLeft, 9);
    std::istringstream moves(testing::GameHarness::shippedSolutions().at("expert-001"));
    for (std::string move; moves >> move;) {
        const int before = r.scene<proto>().state().movesLeft;
        r.play(move);
        // A move that links pins runs its light along the chain before the board takes the next.
        h.advance(700);
        ASSERT_EQ(r.scene<proto>().state().movesLeft, before - 1) << move;
    }
    h.advance(1500);
    ASSERT_EQ(r.overlay(), "GameStats");
    EXPECT_EQ(r.game->scoring.isLevelCompleted(&level), 2) << "within the reference's moves and time";
    const nlohmann::json record = h.loadDocument("scoring")->back();
    EXPECT_EQ(record.at("levelid"), "expert-001");
    EXPECT_EQ(record.at("moves"), 9);
    EXPECT_EQ(record.at("levelIndex"), 1);
    EXPECT_EQ(record.at("fingerprint"), LevelFingerprint::of(level));
    const nlohmann::json unlocked = *h.loadDocument("topunlocklevel");
    EXPECT_EQ(unlocked.at("expertpack"), 2);
    EXPECT_EQ(unlocked.at("hardpack"), 100);
    EXPECT_FALSE(fs::exists(h.documentsDir() / "topunlocklevel-unreadable-1"))
        << "an earlier save is no damage";
    EXPECT_EQ(r.diagnostics, std::vector<std::string>{});
}

}  // namespace
}  // namespace veltis::game
