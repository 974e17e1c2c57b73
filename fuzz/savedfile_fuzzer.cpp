// Every saved file's loader: the first byte picks the file, the rest is its content. The game
// must take whatever lies in its documents folder without a crash, a stop or a write outside
// its folders.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Scratch.h"
#include "engine/Engine.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/services/LocalGameService.h"
#include "engine/services/LocalNotifications.h"
#include "game/Game.h"
#include "game/GameSettings.h"
#include "game/services/ParseManager.h"

using namespace veltis;

namespace {

// One row of the table below. run also gets the directories because some loaders build a service
// of their own instead of using one of the Game's.
struct Loader {
    const char* file;
    std::function<void(game::Game&, const engine::Directories&)> run;
    // Sound files the loader needs beside the fuzzed one before it reads it at all.
    std::vector<std::pair<const char*, const char*>> beside{};
};

// The back-end's copies as a sync left them, so that a sync goes on to read the other files.
const std::vector<std::pair<const char*, const char*>> kSyncedCopies = {{"moregameconfigfile", "[]"},
                                                                        {"appsconfigfile", "[]"},
                                                                        {"bannerimagefilenameen", "[]"},
                                                                        {"bannerimagefilenamefr", "[]"},
                                                                        {"syncedate", "[1800000000]"}};

// A sync as at start or resume, then the banner list the more-games screen reads.
void syncIn(const game::Game& g, bool isEnglish) {
    // The clock stands at the very second written in the syncedate copy, so that copy is zero
    // seconds old, and the same input takes the same path on every run.
    game::ParseManager parse(
        g.engine.http(), g.engine.files(), game::ParseSettings{"https://127.0.0.1:9/parse/", "app", "key"},
        [isEnglish] { return isEnglish; }, [] { return std::int64_t{1'800'000'000}; },
        [](const std::string&) {});
    parse.syncDatafromParseServer();
    parse.getAllBannerDataFromFile();
}

// Selecting the starter pack comes last, as it needs the pack list. Loaders that read
// navigator.currentLevel must call this first.
void openPacks(game::Game& g) {
    g.scoring.init();
    g.navigator.initPackList();
    g.navigator.selectStarterPack();
}

// The row's position is the input format: with 17 rows, byte 3 and byte 20 both pick ratingdata. A
// row added at the end leaves bytes 0 to 16 where they were; one put in between shifts those after
// it. The table copies kSyncedCopies while it is initialised, so that list has to be defined above
// it.
const Loader kLoaders[] = {
    {"config", [](game::Game& g, const auto&) { g.config.init(); }},
    {"scoring",
     [](game::Game& g, const auto&) {
         openPacks(g);
         g.scoring.getPoints();
         // No unlock record: it is rebuilt from the scoring records.
         g.unlockedLevels.unlockLevelIfNecessary();
         g.completion.getNumberOfLevelDone();
         // Records a win on top of whatever the input left in the records, so the write path runs
         // on fuzzed data too.
         g.scoring.updateLevel(*g.navigator.currentLevel->levelID, 3, 1000);
     }},
    {"topunlocklevel",
     [](game::Game& g, const auto&) {
         openPacks(g);
         g.unlockedLevels.unlockLevelIfNecessary();
         g.unlockedLevels.thisLevelAlreadyUnlocked(2);
         // The raise comes after the query, so both the reading and the rewriting of the record
         // start from the fuzzed content.
         g.unlockedLevels.unlockNextLevel();
     }},
    {"ratingdata", [](game::Game& g, const auto&) { g.rating.visitCounter(); }},
    {"backgroundsound", [](game::Game& g, const auto&) { g.music.shouldPlayBgSound(); }},
    {"completedachievement",
     [](game::Game& g, const auto&) {
         // The dispatch call takes no argument, so the index has to be set beforehand.
         g.achievements.unlockAchievementIndex = 1;
         g.achievements.dispatchAchievementIfNecessary();
     }},
    {"allachievements",
     [](game::Game& g, const auto&) {
         g.achievements.unlockAchievementIndex = 2;
         g.achievements.dispatchAchievementIfNecessary();
         g.achievements.titleAt(1);
     }},
    {"versionfile", [](game::Game& g, const auto&) { g.version.checkVersionForUpdate(); }},
    {"syncedate", [](game::Game& g, const auto&) { syncIn(g, true); }, kSyncedCopies},
    {"bannerimagefilenameen", [](game::Game& g, const auto&) { syncIn(g, true); }, kSyncedCopies},
    {"appsconfigfile", [](game::Game& g, const auto&) { syncIn(g, true); }, kSyncedCopies},
    {"moregameconfigfile", [](game::Game& g, const auto&) { syncIn(g, true); }, kSyncedCopies},
    {"settings",
     [](game::Game& g, const engine::Directories& dirs) {
         // Takes the resources from the assets folder instead of the fuzzing ones, while documents
         // stays the scratch folder that holds the fuzzed file.
         const engine::Files shipped(
             engine::Directories{VELTIS_ASSETS_DIR "/..", dirs.documents, dirs.caches});
         // Called directly because the Game was already given fixed settings in its constructor;
         // the result is dropped, as only the reading matters.
         game::loadGameSettings(engine::JsonStore(shipped), [](const std::string&) {});
         (void)g;
     }},
    {"localnotifications",
     [](game::Game&, const engine::Directories& dirs) {
         engine::LocalNotifications notifications(dirs, [] { return std::int64_t{1'800'000'000}; });
         notifications.setBadge(1);
     }},
    {"localgameservice",
     [](game::Game&, const engine::Directories& dirs) {
         engine::LocalGameServiceOptions options;
         options.directories = engine::Directories{VELTIS_ASSETS_DIR "/..", dirs.documents, dirs.caches};
         options.achievementsResource = "assets/data/achievements.json";
         options.nowUtcSeconds = [] { return std::int64_t{1'800'000'000}; };
         // Built only after its options are complete, with the scratch documents folder and a
         // fixed clock.
         engine::LocalGameService service(options);
         service.submitScore("board", 7, [](bool) {});
     }},
    {"bannerimagefilenamefr", [](game::Game& g, const auto&) { syncIn(g, false); }, kSyncedCopies},
    {"dailyresults",
     [](game::Game& g, const auto&) {
         g.daily.load();
         // Taken once, so that both queries below ask about the same day.
         const std::int64_t today = g.daily.today();
         g.daily.records().currentStreak(today);
         g.daily.records().resultFor(today);
         // Comes last, so the win is added to the records loaded from the input.
         g.daily.recordWin(5, 30000, 3);
     }},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there is no loader to pick, and size - 1 would wrap round to a huge
    // length. One byte is enough: its loader then gets an empty file.
    if (size == 0) {
        return 0;
    }
    // One folder serves the whole process; reset() empties it after each input.
    static const fuzz::Scratch scratch;
    // Fresh for every input: the harness keeps a record of every request, alert and sound.
    engine::HeadlessBackend backend(engine::DeviceInfo{});
    engine::Engine engine(backend, engine::EngineConfig{engine::Directories{
                                       VELTIS_FUZZ_RESOURCES, scratch.documents(), scratch.caches()}});
    const Loader& loader = kLoaders[data[0] % std::size(kLoaders)];
    // These must be written before the fuzzed file, since a list can name that same file: for
    // syncedate the sound date goes down first and the input then replaces it. The other way round
    // the input would be lost.
    for (const auto& [name, text] : loader.beside) {
        scratch.write(scratch.documents() / name, text);
    }
    scratch.write(scratch.documents() / loader.file, {reinterpret_cast<const char*>(data + 1), size - 1});
    {
        // The block ends the Game before reset() empties the folders it works in.
        game::Game g(engine, game::GameSettings{"VELTIS-LDB-FUZZ0001", "http://127.0.0.1:9/"},
                     [](const std::string&) {});
        // Nothing here catches an exception, so one that leaves the loader ends the process and
        // counts as a finding.
        fuzz::Scratch::quietly([&] { loader.run(g, engine.files().directories()); });
    }
    scratch.reset();
    return 0;
}
