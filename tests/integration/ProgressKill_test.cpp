// SIGKILL at random moments of a progress sync with the real back-end: after every kill the
// scoring file holds every acknowledged win, and at the end one sync brings the server's single
// row of the player to all of them. VELTIS_PROGRESS_KILLS sets the number of kills
// (bench/progress_kill.sh runs many more than the default).

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "CloudClient.h"
#include "KillRun.h"
#include "engine/headless/Headless.h"
#include "game/Game.h"
#include "game/services/ProgressSync.h"

namespace veltis::integration {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the syncer program over and over on one documents folder, kills it after a random delay and
// checks its promises against the disk. The wins it reported on stdout are collected as the fewest
// moves reported for each level, and after each kill the scoring file must be at least as good.
// When the kills are done, the folder is copied into an engine inside the test, one sync runs to
// its end, and the player's row is read from the server with the master key and held to the same
// wins.
std::string percentEncoded(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        // The loop variable is unsigned because isalnum is undefined for negative values, and so
        // that the code stays two digits. "{" becomes "%7B".
        if (std::isalnum(c) || c == '_' || c == '-') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// Text that is not a number gives 0, and then no kill is made.
int killCount() {
    const char* env = std::getenv("VELTIS_PROGRESS_KILLS");
    return env != nullptr ? std::atoi(env) : 200;
}

// The level ids in the order the syncer plays them: every pack of the catalogue, in its order.
std::vector<std::string> levelOrder() {
    // A step is turned into a level through this list, so its order must match the syncer's pack
    // list; otherwise wins would be booked to the wrong levels.
    std::vector<std::string> ids;
    for (const char* pack : {"initial", "beginner", "medium", "hard", "expert"}) {
        const json levels =
            json::parse(readFile(fs::path(VELTIS_ASSETS_DIR) / "packs" / (std::string(pack) + ".txt")));
        for (const auto& level : levels) {
            ids.push_back(level["levelID"]);
        }
    }
    return ids;
}

std::map<std::string, int> scoringMoves(const fs::path& documents) {
    std::map<std::string, int> moves;
    const json scoring = json::parse(readFile(documents / "scoring"));  // throws: a damaged file fails
    for (const auto& r : scoring) {
        // Should a level occur twice, the later record counts.
        moves[r["levelid"].get<std::string>()] = r["moves"];
    }
    return moves;
}

TEST(ProgressKill, NoAcknowledgedSaveIsLostNoRowIsDuplicatedAndTheNextSyncConverges) {
    const Server& s = Server::get();
    if (!s.skipReason.empty()) {
        GTEST_SKIP() << "no real Parse Server: " << s.skipReason;
    }
    const auto ids = levelOrder();
    engine::TempDir temp;
    const fs::path documents = temp.path() / "documents";
    // The syncer is given this folder and its caches at each start. It outlives the kills, so each
    // run goes on from what the last one left.
    fs::create_directories(documents / "caches");
    // A fixed seed repeats the delays from run to run, though not the exact point each kill hits.
    std::mt19937 random(20270103);
    std::map<std::string, int> acknowledged;  // level -> moves of its last acknowledged win
    long nextStep = 0;
    int syncs = 0;
    const int kills = killCount();
    const auto started = std::chrono::steady_clock::now();
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k + 1));
        const int delayMs = std::uniform_int_distribution<int>(0, 60)(random);
        const auto lines = veltis::testing::runAndKill(VELTIS_KILL_SYNCER,
                                                       {documents.string(), s.base(), s.env.at("APP_ID"),
                                                        s.env.at("REST_KEY"), std::to_string(nextStep)},
                                                       delayMs, true);
        for (const auto& line : lines) {
            std::istringstream in(line);
            std::string word;
            long step = 0;
            // The "ready" line has no number, so reading the step fails and it is passed over.
            if (in >> word >> step && word == "won") {
                // The syncer's own formula. With 60 levels, step 125 is ids[5] in the third round,
                // won in 100 - 2 = 98 moves.
                acknowledged[ids[static_cast<std::size_t>(step) % ids.size()]] =
                    100 - static_cast<int>(static_cast<std::size_t>(step) / ids.size());
                // The next run goes on after the last reported win. One that was saved but not yet
                // reported when the kill came is simply played again.
                nextStep = step + 1;
            }
            syncs += word == "synced" ? 1 : 0;
        }
        const auto local = scoringMoves(documents);
        for (const auto& [id, moves] : acknowledged) {
            ASSERT_TRUE(local.contains(id)) << id;
            // Fewer moves than reported are allowed: the kill may fall between saving a better win
            // and printing it. More moves would mean a reported win was lost.
            ASSERT_LE(local.at(id), moves) << id;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("progress kills: %d in %.1f s, %zu wins acknowledged, %d syncs completed between them\n",
                kills, seconds, acknowledged.size(), syncs);

    // One sync in the test itself: the server's one row of the player then holds every win.
    engine::HeadlessOptions options;
    options.resourceDir = VELTIS_ASSETS_DIR "/..";
    engine::Headless headless(options);
    // Copied before the game is created below, so that it starts from the files the last kill
    // left.
    fs::copy(documents, headless.documentsDir(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    game::Game g(headless.engine(), game::GameSettings{"VELTIS-LDB-KILL0001", ""}, [](const std::string&) {});
    engine::CurlHttp http;
    game::ProgressSync sync(http, headless.engine().timers(), headless.engine().files(), g.savedFiles,
                            game::ParseSettings{s.base(), s.env.at("APP_ID"), s.env.at("REST_KEY")},
                            [] { return std::int64_t{0}; }, {});
    std::optional<bool> saved;
    sync.onSyncEnd = [&](bool ok) { saved = ok; };
    sync.syncNow();
    // The count bounds the wait, so a server that never answers fails the test instead of hanging
    // it.
    for (int i = 0; i < 6000 && !saved; ++i) {
        http.waitForActivity(5);
        http.poll();
    }
    // Fails both for a sync that ended badly and for one that never ended.
    ASSERT_EQ(saved, true);

    engine::HttpRequest r;
    // Parse matches a pointer column by this object form, so only rows of the player this sync
    // used are returned.
    const json owner{{"owner", {{"__type", "Pointer"}, {"className", "_User"}, {"objectId", sync.userId()}}}};
    r.url = s.base() + "classes/Progress?where=" + percentEncoded(owner.dump());
    r.headers["X-Parse-Application-Id"] = s.env.at("APP_ID");
    r.headers["X-Parse-Master-Key"] = s.env.at("MASTER_KEY");
    const json rows = json::parse(fetchNow(http, r).body);
    // A second row would mean that a sync cut off by a kill was repeated as a new row instead of
    // an update.
    ASSERT_EQ(rows["results"].size(), 1u) << "one row for the player";
    std::map<std::string, int> onServer;
    for (const auto& record : rows["results"][0]["levels"]) {
        onServer[record["levelid"].get<std::string>()] = record["moves"];
    }
    for (const auto& [id, moves] : acknowledged) {
        ASSERT_TRUE(onServer.contains(id)) << id;
        // The same rule as for the file: the server may hold a better result than the one
        // reported, but not a worse one.
        EXPECT_LE(onServer.at(id), moves) << id;
    }
}

}  // namespace
}  // namespace veltis::integration
