// SIGKILL at random moments while the game saves: after every kill each saved file still
// decodes and holds at least every save the program had acknowledged. VELTIS_KILLS sets the
// number of kills (bench/kill.sh runs many more than the default).

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "KillRun.h"
#include "engine/headless/TempDir.h"
#include "json/JsonText.h"

namespace {

namespace fs = std::filesystem;

// A file that gives no text turns into an empty string here, so callers hand the result to decode
// without a check of their own.
std::string readAll(const fs::path& path) {
    return veltis::json::readFile(path).text.value_or("");
}

// One step of the saving program: its step number is the position of the level in the vector that
// allLevels() returns.
struct Level {
    nlohmann::json id;
    const char* member;  // of "topunlocklevel"
    int index;           // 1-based in its pack
    int packSize;
};

// Joins the packs end to end, so their order here has to be the order in which the saving program
// plays them. If the first pack has 8 levels, step 8 is level 1 of the second. A pack that does
// not decode is reported as a failure and left out, and the steps after it then stand for other
// levels.
std::vector<Level> allLevels() {
    const std::pair<const char*, const char*> packs[] = {{"initial.txt", "initialpack"},
                                                         {"beginner.txt", "beginnerpack"},
                                                         {"medium.txt", "mediumpack"},
                                                         {"hard.txt", "hardpack"},
                                                         {"expert.txt", "expertpack"}};
    std::vector<Level> levels;
    for (const auto& [file, member] : packs) {
        const auto decoded = veltis::json::decode(readAll(fs::path(VELTIS_ASSETS_DIR) / "packs" / file));
        if (!decoded.value) {
            ADD_FAILURE() << "pack file \"" << file << "\"" << decoded.fault;
            continue;
        }
        const nlohmann::json& pack = *decoded.value;
        const int size = static_cast<int>(pack.size());
        for (int i = 0; i < size; ++i) {
            // The member pointer refers to a string literal, so it stays valid after the local
            // table is gone.
            levels.push_back({pack.at(static_cast<std::size_t>(i)).at("levelID"), member, i + 1, size});
        }
    }
    return levels;
}

// Text that is not a number makes atoi give 0; the loop then never runs and the closing check on
// withSaves fails.
int killCount() {
    const char* env = std::getenv("VELTIS_KILLS");
    return env != nullptr ? std::atoi(env) : 200;
}

// Each round starts the saving program on the same folder at nextStep, kills it, takes in the
// lines it got out and then checks everything acknowledged since the last fresh player, not only
// what this round added.
TEST(KillWhileSaving, EverySavedFileDecodesAndHoldsEveryAcknowledgedSave) {
    const auto levels = allLevels();
    // The fixed seed repeats the drawn delays from run to run; where in a save the kill lands
    // still depends on timing.
    std::mt19937 random(20261224);
    veltis::engine::TempDir temp;
    const fs::path documents = temp.path() / "documents";
    fs::create_directories(documents);
    std::vector<long> scored;    // steps whose win was acknowledged
    std::vector<long> unlocked;  // steps whose unlock was acknowledged
    long lastConfig = -1;        // the last step whose config was acknowledged
    // Moves on only with an acknowledged config, the last save of a step. A step cut short before
    // that is played again, so scored and unlocked may hold it twice, which does no harm to checks
    // that only ask for presence.
    long nextStep = 0;
    // Once "unlock k+1" was acknowledged in any run, the config of k+1 may be on disk unacknowledged.
    bool mayHoldNextConfig = false;
    const int kills = killCount();
    int survived = 0;
    int withSaves = 0;
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill + 1));
        // Most kills fall among the saves, some in the start-up (which writes files too).
        const bool afterReady = std::uniform_int_distribution<int>(0, 9)(random) != 0;
        const int delayMs = std::uniform_int_distribution<int>(0, afterReady ? 40 : 150)(random);
        const auto lines = veltis::testing::runAndKill(
            VELTIS_KILL_SAVER, {documents.string(), std::to_string(nextStep)}, delayMs, afterReady);
        bool hasSaved = false;
        for (const auto& line : lines) {
            const auto blank = line.find(' ');
            // A line without a blank carries no step number and acknowledges nothing.
            if (blank == std::string::npos) {
                continue;
            }
            const long step = std::stol(line.substr(blank + 1));
            const std::string what = line.substr(0, blank);
            if (what == "scoring") {
                scored.push_back(step);
            } else if (what == "unlock") {
                unlocked.push_back(step);
                // Example: config 4 was the last one seen, then "unlock 5" arrives and the kill
                // follows. The file may hold the config of step 4 or of step 5. The flag stays set
                // over later rounds until a config line settles it.
                mayHoldNextConfig = mayHoldNextConfig || step == lastConfig + 1;
            } else if (what == "config") {
                lastConfig = step;
                nextStep = step + 1;
                mayHoldNextConfig = false;
            }
            hasSaved = true;
        }
        withSaves += hasSaved ? 1 : 0;

        // The EXPECT checks do not stop the test, so this gathers their outcome for the count of
        // kills survived.
        bool isWhole = true;
        for (const auto& entry : fs::directory_iterator(documents)) {
            const std::string name = entry.path().filename().string();
            // A kill can leave a temporary file half written, so only the other names have to
            // decode.
            if (entry.is_regular_file() && name.find(".tmp") == std::string::npos) {
                const auto decoded = veltis::json::decode(readAll(entry.path()));
                EXPECT_TRUE(decoded.value) << name << " " << decoded.fault;
                isWhole = isWhole && decoded.value.has_value();
            }
            EXPECT_EQ(name.find("-unreadable-"), std::string::npos) << name << ": a sound file was set aside";
        }
        const auto scoring = veltis::json::decode(readAll(documents / "scoring")).value;
        for (long step : scored) {
            const auto& level = levels[static_cast<std::size_t>(step)];
            const bool isThere =
                scoring && std::any_of(scoring->begin(), scoring->end(), [&](const auto& r) {
                    // Ids are compared as JSON values: the number 1 and the string "1" are
                    // different levels.
                    return r.is_object() && r.contains("levelid") && r["levelid"] == level.id;
                });
            EXPECT_TRUE(isThere) << "the win of step " << step << " is lost";
            isWhole = isWhole && isThere;
        }
        const auto unlock = veltis::json::decode(readAll(documents / "topunlocklevel")).value;
        for (long step : unlocked) {
            const auto& level = levels[static_cast<std::size_t>(step)];
            // Winning a level opens the next one, but no further than the end of the pack: in a
            // pack of 8, level 3 asks for 4 and level 8 asks for 8. Later steps may have raised
            // the number, hence the comparison with at least.
            const int wanted = std::min(level.index + 1, level.packSize);
            const bool isOpen = unlock && unlock->is_object() && unlock->value(level.member, 0) >= wanted;
            EXPECT_TRUE(isOpen) << "the unlock of step " << step << " is lost";
            isWhole = isWhole && isOpen;
        }
        if (lastConfig >= 0) {
            const auto config = veltis::json::decode(readAll(documents / "config")).value;
            const bool sound = config && config->is_object() && config->value("isSoundOn", false);
            // Even steps are expected to leave the sound on and odd ones off, so neighbouring
            // steps differ: after step 4 the file must say true, and one left over from step 3
            // would say false.
            const bool isKept = sound == (lastConfig % 2 == 0) || mayHoldNextConfig;
            EXPECT_TRUE(isKept) << "the config of step " << lastConfig << " is lost";
            isWhole = isWhole && isKept;
        }
        survived += isWhole ? 1 : 0;
        if (nextStep >= static_cast<long>(levels.size())) {
            // Every level done: start a fresh player.
            fs::remove_all(documents);
            fs::create_directories(documents);
            // The expectations go together with the folder; otherwise the next round would look
            // for wins that were just deleted.
            scored.clear();
            unlocked.clear();
            lastConfig = -1;
            nextStep = 0;
            mayHoldNextConfig = false;
        }
    }
    std::printf("kills survived: %d of %d (%d after at least one acknowledged save)\n", survived, kills,
                withSaves);
    EXPECT_GT(withSaves, 0) << "no kill came after a save: the delays are too short";
}

}  // namespace
