// The whole game on a disk where no write gets a byte through: it still starts and shows its
// screens, its log says truthfully what was and was not kept, and an unlock record it cannot
// save costs one attempt, not one per level shown, and no second reading of the packs.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "WholeGame.h"
#include "engine/headless/FullDisk.h"
#include "engine/headless/Headless.h"
#include "engine/headless/TempDir.h"
#include "game/Game.h"
#include "game/GameSettings.h"
#include "game/Scenes.h"
#include "game/StartUp.h"
#include "game/scenes/GameHome.h"
#include "game/scenes/LevelSelection2.h"

namespace veltis::game {
namespace {

namespace fs = std::filesystem;
using e2e::readAll;

// The shipped resources, each pack file a link of its own, so a test can take the packs away.
class Resources {
  public:
    // Every entry of the assets folder becomes one link, except "packs", which is made as a real
    // folder holding one link per pack file. Linking "packs" whole would make removePacks() reach
    // through it and delete the shipped files.
    Resources() {
        const fs::path assets = VELTIS_ASSETS_DIR;
        const fs::path root = dir_.path() / "assets";
        fs::create_directories(root / "packs");
        for (const auto& entry : fs::directory_iterator(assets)) {
            if (entry.path().filename() != "packs") {
                fs::create_symlink(entry.path(), root / entry.path().filename());
            }
        }
        for (const auto& entry : fs::directory_iterator(assets / "packs")) {
            fs::create_symlink(entry.path(), root / "packs" / entry.path().filename());
        }
    }
    // Gives the folder that contains "assets", not "assets" itself.
    const fs::path& path() const { return dir_.path(); }
    // After this, any reading of a pack file stops the game.
    void removePacks() const {
        for (const auto& entry : fs::directory_iterator(dir_.path() / "assets" / "packs")) {
            // Removing a symbolic link deletes the link and leaves its target, so the shipped
            // packs survive.
            fs::remove(entry.path());
        }
    }

  private:
    engine::TempDir dir_;
};

// One run of the game as App wires it, on the given resources and saved files.
struct GameRun {
    // Must stay the first member: h and diagnostics are references into it, and members are
    // initialised in the order they are declared.
    testing::GameHarness harness;
    engine::Headless& h = harness.headless();
    const std::vector<std::string>& diagnostics = harness.diagnostics();
    StartUp* startUp = nullptr;

    GameRun(const fs::path& resources, const std::vector<std::pair<std::string, std::string>>& saved)
        : harness(testing::GameHarness::folder(resources)) {
        // The saved files go in before the game is built, and before a test creates its FullDisk,
        // so these writes get their bytes to disk.
        for (const auto& [name, text] : saved) {
            harness.writeDocument(name, text);
        }
        startUp = &harness.buildWholeGame();
    }

    // Start-up, the launch picture and the splash: the first screen.
    void start() {
        startUp->run();
        h.advance(900 + 700 + 1500);
    }
    std::string current() { return h.engine().scenes().currentSceneName(); }
    // Picks the log lines that begin with the failure message. The quote after the name is left
    // open, so an empty name matches every failed write, and "topunlocklevel" also matches longer
    // names such as "topunlocklevel-unreadable-1".
    std::vector<std::string> failedWrites(const std::string& name = "") const {
        std::vector<std::string> lines;
        const std::string start = "Could not write the saved file \"" + name;
        std::copy_if(diagnostics.begin(), diagnostics.end(), std::back_inserter(lines),
                     [&](const std::string& line) { return line.rfind(start, 0) == 0; });
        return lines;
    }
};

// A player some way in: level 1 of the initial pack solved, level 2 open.
std::vector<std::pair<std::string, std::string>> playerSomeWayIn(const std::string& unlock) {
    // The level ID comes from the shipped pack itself, so the scoring record names a level that
    // exists there.
    const auto pack = nlohmann::json::parse(readAll(VELTIS_ASSETS_DIR "/packs/initial.txt"));
    // One record for the pack's first level: position 0 in the file, but levelIndex 1, as that
    // field counts from one.
    const nlohmann::json scoring = nlohmann::json::array(
        {{{"levelid", pack.at(0).at("levelID")}, {"moves", 5}, {"elapsedtime", 4000.0}, {"levelIndex", 1}}});
    // The unlock text goes in unparsed, which lets a test pass a record that no JSON writer would
    // produce.
    return {{"config", R"({"isSoundOn":true,"isFirstTime":false,"isNotifFirstTime":false,"inNotifOn":true})"},
            {"scoring", scoring.dump()},
            {"topunlocklevel", unlock},
            {"versionfile", "\"1.5.0\""}};
}

TEST(FullDisk, AFirstStartSaysNoCopyWasKeptAndStillShowsTheTutorial) {
    Resources resources;
    GameRun run(resources.path(), {});
    {
        // The inner block ends this object's life before the checks begin.
        engine::FullDisk full;
        run.start();
    }
    EXPECT_EQ(run.current(), "TutorialLayer1");
    const auto lines = run.failedWrites();
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(lines.empty()) << "the first start writes its records";
    for (const auto& line : lines) {
        EXPECT_NE(line.find("there was no previous copy, so it is not saved yet."), std::string::npos)
            << line;
        EXPECT_EQ(line.find("previous copy is kept"), std::string::npos) << line;
    }
    // A file may have been created, but it must hold no bytes.
    for (const auto& entry : fs::directory_iterator(run.h.documentsDir())) {
        EXPECT_EQ(fs::file_size(entry.path()), 0u) << entry.path().filename() << " received bytes";
    }
}

TEST(FullDisk, ALaterStartKeepsEveryCopyAndSaysSo) {
    Resources resources;
    const auto saved = playerSomeWayIn(R"({"initialpack":2,"beginnerpack":1,"mediumpack":1,"hardpack":1})");
    GameRun run(resources.path(), saved);
    {
        engine::FullDisk full;
        run.start();
    }
    EXPECT_EQ(run.current(), "GameHome");
    for (const auto& line : run.failedWrites()) {
        // Here the closing quote is part of the prefix, so only the exact file name counts as one
        // of the four saved ones.
        const bool isSaved = std::any_of(saved.begin(), saved.end(), [&](const auto& file) {
            return line.rfind("Could not write the saved file \"" + file.first + "\"", 0) == 0;
        });
        EXPECT_TRUE(line.ends_with(isSaved ? "; the previous copy is kept."
                                           : "; there was no previous copy, so it is not saved yet."))
            << line;
    }
    for (const auto& [name, text] : saved) {
        EXPECT_EQ(readAll(run.h.documentsDir() / name), text) << name;
    }
}

TEST(FullDisk, AnUnusableUnlockRecordCostsOneWriteAndTheLevelListReadsNoPack) {
    Resources resources;
    // Well-formed JSON, but 1e400 is beyond the largest double, about 1.8e308, so the parser
    // rejects the number.
    const std::string damaged = R"({"initialpack":1e400,"beginnerpack":1,"mediumpack":1,"hardpack":1})";
    GameRun run(resources.path(), playerSomeWayIn(damaged));
    std::vector<std::string> shown;
    {
        engine::FullDisk full;
        run.start();
        ASSERT_EQ(run.current(), "GameHome");
        // Start-up is over by now, so from here on opening the level list has no pack file to
        // read.
        resources.removePacks();
        auto play = run.h.findShownImage(GameHome::PLAY_FILE);
        ASSERT_TRUE(play);
        ASSERT_TRUE(run.h.tap(*play));
        run.h.advance(1500);
        ASSERT_EQ(run.current(), "PackSelection");
        auto initial = run.h.findShownText("Initial Pack");
        ASSERT_TRUE(initial);
        ASSERT_TRUE(run.h.tap(*initial));
        run.h.advance(1500);
        ASSERT_EQ(run.current(), "LevelSelection2");
        auto list =
            std::dynamic_pointer_cast<LevelSelection2>(run.h.engine().scenes().scene(LevelSelection2::NAME));
        ASSERT_TRUE(list);
        for (const auto& cell : list->cells()) {
            // File names are collected here and compared after the block, once the full disk is
            // gone.
            shown.push_back(cell.picture->file());
        }
    }
    // Guards the three indexed reads below.
    ASSERT_GE(shown.size(), 3u);
    // The scoring record holds level 1 alone, so level 1 shows as completed, level 2 as open and
    // level 3 as locked.
    EXPECT_EQ(shown[0], LevelSelection2::LEVEL_COMPLETED_FILE);
    EXPECT_EQ(shown[1], LevelSelection2::LEVEL_OPEN_FILE) << "rebuilt from the scoring records";
    EXPECT_EQ(shown[2], LevelSelection2::LEVEL_LOCKED_FILE);
    // At least three cells were shown, so a new attempt for each level would give more than one
    // line.
    EXPECT_EQ(run.failedWrites("topunlocklevel").size(), 1u) << "the queries answer from memory";
    // The damaged text is intact under a new name although no write gets through, so it was moved
    // there rather than written again.
    EXPECT_EQ(readAll(run.h.documentsDir() / "topunlocklevel-unreadable-1"), damaged);
}

}  // namespace
}  // namespace veltis::game
