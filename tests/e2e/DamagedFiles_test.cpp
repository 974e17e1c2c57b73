// Every saved file, damaged in each way a disk or a hand can damage it: the game still starts on
// the headless engine and shows its first screen, the damaged bytes survive (in place or set
// aside), and every other saved file keeps what it held.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "WholeGame.h"
#include "engine/headless/Headless.h"
#include "engine/services/LocalGameService.h"
#include "engine/services/LocalNotifications.h"
#include "game/Game.h"
#include "game/GameSettings.h"
#include "game/Scenes.h"
#include "game/StartUp.h"
#include "json/JsonText.h"

namespace veltis::game {
namespace {

namespace fs = std::filesystem;
using e2e::readAll;

// One start of the game on the given documents, as App wires it, then the desktop's own stores.
struct GameStart {
    testing::GameHarness harness;
    engine::Headless& h = harness.headless();
    const std::vector<std::string>& diagnostics = harness.diagnostics();

    explicit GameStart(const fs::path& documents) {
        for (const auto& entry : fs::directory_iterator(documents)) {
            fs::copy(entry.path(), h.documentsDir() / entry.path().filename(), fs::copy_options::recursive);
        }
        harness.buildWholeGame().run();
        h.advance(2500);  // past the splash, onto the first screen
        const engine::Directories dirs{VELTIS_ASSETS_DIR "/..", h.documentsDir(), h.cachesDir()};
        engine::LocalNotifications notifications(dirs, [] { return std::int64_t{1'800'000'000}; });
        notifications.setBadge(notifications.badge());
        engine::LocalGameServiceOptions service;
        service.directories = dirs;
        service.achievementsResource = "assets/data/achievements.json";
        engine::LocalGameService local(service);
    }
};

struct Damage {
    const char* name;
    // Writes the damaged form of a file whose sound content is `sound`.
    void (*write)(const fs::path& path, const std::string& sound);
};

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

const Damage kDamages[] = {
    {"empty", [](const fs::path& p, const std::string&) { writeText(p, ""); }},
    {"truncated", [](const fs::path& p, const std::string& s) { writeText(p, s.substr(0, s.size() / 2)); }},
    {"garbage",
     [](const fs::path& p, const std::string&) { writeText(p, "\x89PNG\r\n\x1a\n\xff\xfe garbage"); }},
    {"nulBytes",
     [](const fs::path& p, const std::string& s) { writeText(p, std::string(s.size() + 4, '\0')); }},
    {"wrongType",
     [](const fs::path& p, const std::string&) { writeText(p, "\"a text where a table belongs\""); }},
    {"otherJson",
     [](const fs::path& p, const std::string&) { writeText(p, R"({"unrelated":[1,2,{"x":null}]})"); }},
    {"numberBeyondADouble", [](const fs::path& p, const std::string&) { writeText(p, "[1e400]"); }},
    {"deeplyNested",
     [](const fs::path& p, const std::string&) {
         writeText(p, std::string(100000, '[') + std::string(100000, ']'));
     }},
    {"hundredMegabytes",
     [](const fs::path& p, const std::string&) {
         writeText(p, "[");
         fs::resize_file(p, 100u * 1024 * 1024);  // sparse: cheap to make, still 100 MB to read
     }},
    {"aDirectory", [](const fs::path& p, const std::string&) { fs::create_directories(p / "inside"); }},
};

// Rebuilt: the game writes a fresh one, so a damaged one must be set aside first. Read: the game
// only reads it at start, so it stays as it is (or aside, should a later write replace it). Copy: a
// copy of what the back-end or the game service answers, which the game may drop and fetch again.
enum class Kind { Rebuilt, Read, Copy };

struct SavedFile {
    const char* name;
    Kind kind;
};

const SavedFile kSavedFiles[] = {
    {"config", Kind::Rebuilt},
    {"scoring", Kind::Rebuilt},
    {"topunlocklevel", Kind::Rebuilt},
    {"backgroundsound", Kind::Rebuilt},
    {"localnotifications", Kind::Rebuilt},
    {"localgameservice", Kind::Rebuilt},
    {"dailyresults", Kind::Rebuilt},
    {"completedachievement", Kind::Read},
    {"allachievements", Kind::Copy},
    {"ratingdata", Kind::Rebuilt},
    {"versionfile", Kind::Read},
    {"settings", Kind::Read},
    {"syncedate", Kind::Copy},
    {"bannerimagefilenameen", Kind::Copy},
    {"bannerimagefilenamefr", Kind::Copy},
    {"moregameconfigfile", Kind::Copy},
    {"appsconfigfile", Kind::Copy},
};

class DamagedFilesTest : public ::testing::TestWithParam<SavedFile> {
  protected:
    static void SetUpTestSuite() {
        baseline_ = new engine::TempDir();
        // A player some way in: a fresh start, a solved level, then the desktop stores.
        {
            GameStart fresh(baseline_->path());
            for (const auto& entry : fs::directory_iterator(fresh.h.documentsDir())) {
                fs::copy(entry.path(), baseline_->path() / entry.path().filename(),
                         fs::copy_options::overwrite_existing);
            }
        }
        const auto pack = json::decode(readAll(VELTIS_ASSETS_DIR "/packs/initial.txt"));
        const nlohmann::json id = pack.value->at(0).at("levelID");
        writeText(baseline_->path() / "scoring",
                  nlohmann::json::array(
                      {{{"levelid", id}, {"moves", 5}, {"elapsedtime", 4000.0}, {"levelIndex", 1}}})
                      .dump());
        writeText(baseline_->path() / "topunlocklevel",
                  R"({"initialpack":2,"beginnerpack":1,"mediumpack":1,"hardpack":1,"expertpack":1})");
        writeText(
            baseline_->path() / "localnotifications",
            R"({"lastId":1,"badge":0,"scheduled":[{"id":1,"utcSeconds":1900000000,"alert":"a","badge":0,"sound":"","custom":{}}]})");
        writeText(baseline_->path() / "syncedate", "[1800000000]");
        writeText(baseline_->path() / "settings", R"({"analyticsKey":"LOCALKEY000000000000"})");
        for (const auto& file : kSavedFiles) {
            if (!fs::exists(baseline_->path() / file.name)) {
                writeText(baseline_->path() / file.name, "{}");
            }
        }
    }
    static void TearDownTestSuite() {
        delete baseline_;
        baseline_ = nullptr;
    }

    static engine::TempDir* baseline_;
};

engine::TempDir* DamagedFilesTest::baseline_ = nullptr;

// The damaged bytes are still somewhere: in the file itself or in a set-aside copy.
bool isKept(const fs::path& documents, const std::string& name, const fs::path& damaged) {
    std::error_code ec;
    const auto matches = [&](const fs::path& candidate) {
        if (fs::is_directory(damaged)) {
            return fs::is_directory(candidate / "inside", ec);
        }
        if (fs::file_size(candidate, ec) != fs::file_size(damaged)) {
            return false;
        }
        return fs::file_size(damaged) > 1024 * 1024 || readAll(candidate) == readAll(damaged);
    };
    if (matches(documents / name)) {
        return true;
    }
    for (int n = 1; n < 5; ++n) {
        if (matches(documents / (name + "-unreadable-" + std::to_string(n)))) {
            return true;
        }
    }
    return false;
}

TEST_P(DamagedFilesTest, TheGameStartsKeepsTheDamagedBytesAndLosesNothingElse) {
    const fs::path documents = baseline_->path();
    const SavedFile& file = GetParam();
    {
        const std::string sound = readAll(documents / file.name);
        for (const auto& damage : kDamages) {
            SCOPED_TRACE(std::string(file.name) + " " + damage.name);
            engine::TempDir damagedDocs;
            for (const auto& entry : fs::directory_iterator(documents)) {
                if (entry.path().filename() != file.name) {
                    fs::copy(entry.path(), damagedDocs.path() / entry.path().filename());
                }
            }
            engine::TempDir original;
            damage.write(original.path() / "damaged", sound);
            damage.write(damagedDocs.path() / file.name, sound);

            std::unique_ptr<GameStart> start;
            try {
                start = std::make_unique<GameStart>(damagedDocs.path());
            } catch (const std::exception& e) {
                ADD_FAILURE() << "the game stopped: " << e.what();
                continue;
            }
            const std::string scene = start->h.engine().scenes().currentSceneName();
            EXPECT_TRUE(scene == "GameHome" || scene == "TutorialLayer1") << scene;
            const fs::path after = start->h.documentsDir();
            if (file.kind != Kind::Copy) {
                EXPECT_TRUE(isKept(after, file.name, original.path() / "damaged"));
            }
            for (const char* kept : {"scoring", "topunlocklevel", "localnotifications"}) {
                if (kept != std::string(file.name)) {
                    EXPECT_EQ(json::decode(readAll(after / kept)).value,
                              json::decode(readAll(documents / kept)).value)
                        << kept;
                }
            }
            for (const auto& other : kSavedFiles) {
                if (other.name != file.name && other.kind != Kind::Copy) {
                    EXPECT_TRUE(json::decode(readAll(after / other.name)).value) << other.name << " was lost";
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EverySavedFile, DamagedFilesTest, ::testing::ValuesIn(kSavedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veltis::game
