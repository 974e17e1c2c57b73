// The achievement flow against the desktop game service with the shipped texts and settings.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/headless/TempDir.h"
#include "engine/services/LocalGameService.h"
#include "game/services/AchievementDispatcher.h"

using namespace veltis;
using nlohmann::json;

namespace {

// Reads the ids from the settings the game ships with, so the tests follow the real table. A file
// that cannot be opened makes json::parse throw.
std::vector<std::string> shippedIds() {
    std::ifstream in(VELTIS_ASSETS_DIR "/settings.json");
    return json::parse(in)["gameService"]["achievementIds"].get<std::vector<std::string>>();
}

// A test makes the service and the dispatcher itself; destroying both and making them again over
// the same documents folder plays a restart. The fields build on one another in order: directories
// takes the path of documents, and files takes directories.
class LocalServiceAchievementsTest : public ::testing::Test {
  protected:
    engine::TempDir documents;
    engine::Directories directories{VELTIS_ASSETS_DIR "/..", documents.path(), documents.path()};
    engine::Files files{directories};
    std::vector<std::string> ids = shippedIds();
    game::GameCenterManager gameCenter;
    int levelsDone = 0;
    bool isTutorialDone = false;

    std::unique_ptr<engine::LocalGameService> makeService() {
        engine::LocalGameServiceOptions options;
        options.directories = directories;
        options.achievementsResource = "assets/data/achievements.json";
        options.achievementIds = ids;
        // A fixed clock keeps the run independent of the day it happens on.
        options.nowUtcSeconds = [] { return std::int64_t{1'800'000'000}; };
        return std::make_unique<engine::LocalGameService>(std::move(options));
    }

    // The pack rules stay unset, so just the tutorial and the count rules take part. isOnline is
    // captured by value and holds for the life of the dispatcher.
    std::unique_ptr<game::AchievementDispatcher> makeDispatcher(engine::GameService& service,
                                                                bool isOnline = true) {
        game::AchievementProgress progress;
        progress.getNumberOfLevelDone = [this] { return levelsDone; };
        progress.haveFinishedTutorial = [this] { return isTutorialDone; };
        return std::make_unique<game::AchievementDispatcher>(service, files, gameCenter, ids, progress,
                                                             [isOnline] { return isOnline; });
    }

    // What the home screen does after a silent sign-in.
    void signIn(engine::LocalGameService& service, game::AchievementDispatcher& dispatcher) {
        service.login(false, [&](bool isError) {
            gameCenter.isLogged = !isError;
            if (!isError) {
                dispatcher.loadAllAchievements();
                dispatcher.loadAllCompletedAchievements();
            }
        });
        // The first call delivers the sign-in, whose callback starts the two loads; the second is
        // there for their answers. Both happen before this method returns, while the references
        // captured above are still alive.
        service.deliver();
        service.deliver();
    }
};

TEST_F(LocalServiceAchievementsTest, TheTenthLevelUnlocksSparkAndTheWinScreenFindsItsTitle) {
    ASSERT_EQ(ids.size(), 40u);
    auto service = makeService();
    ASSERT_EQ(service->loadError(), "");
    auto dispatcher = makeDispatcher(*service);
    signIn(*service, *dispatcher);
    ASSERT_TRUE(gameCenter.isLogged);
    ASSERT_EQ(dispatcher->getAllAchievements()->size(), 40u);
    EXPECT_EQ(files.readText("completedachievement", engine::BaseDir::Documents), "[]");

    levelsDone = 10;
    dispatcher->dispatchAchievementIfNecessary();
    service->deliver();
    EXPECT_EQ(dispatcher->unlockAchievementIndex, 2);
    EXPECT_TRUE(dispatcher->shouldDispatchLocalAchievement());
    // Position 2 is ids[1], and the description at the same place has to carry the matching title.
    EXPECT_EQ(dispatcher->titleAt(*dispatcher->unlockAchievementIndex), "Spark");
    EXPECT_EQ(json::parse(*files.readText("completedachievement", engine::BaseDir::Documents)),
              json::array({ids[1]}));
    EXPECT_TRUE(service->isUnlocked(ids[1]));
}

TEST_F(LocalServiceAchievementsTest, ARestartKeepsTheServicesRecordAndTheLocalListIsNotMerged) {
    {
        auto service = makeService();
        auto dispatcher = makeDispatcher(*service);
        signIn(*service, *dispatcher);
        service->unlockAchievement(ids[4], {});  // known to the service only
        levelsDone = 10;
        dispatcher->dispatchAchievementIfNecessary();
        service->deliver();
    }
    // The sign-in state belongs to the fixture and would outlive the restart, so it is reset by
    // hand.
    gameCenter.isLogged = false;
    auto service = makeService();
    EXPECT_TRUE(service->isUnlocked(ids[4]));
    auto dispatcher = makeDispatcher(*service);
    signIn(*service, *dispatcher);
    // The service knows ids[1] and ids[4], but the local list already existed at this sign-in, so
    // it still holds just the one the dispatcher recorded.
    EXPECT_EQ(json::parse(*files.readText("completedachievement", engine::BaseDir::Documents)),
              json::array({ids[1]}));
}

TEST_F(LocalServiceAchievementsTest, OfflineWinsUnlockOnTheDeviceAndTheWinScreenAnnouncesThem) {
    {
        auto service = makeService();
        // The dispatcher is told that there is no network. With the scripted service that blocks
        // the requests; with the local one the unlocks below must still go through.
        auto dispatcher = makeDispatcher(*service, false);
        signIn(*service, *dispatcher);
        ASSERT_TRUE(gameCenter.isLogged) << "the local service signs in without a network";
        // The tutorial's achievement holds only at the win that finishes it.
        isTutorialDone = true;
        levelsDone = 10;
        dispatcher->dispatchAchievementIfNecessary();
        service->deliver();
        EXPECT_TRUE(dispatcher->shouldDispatchLocalAchievement());
        // Positions 1 and 2 are both requested in this dispatch, and the index keeps the later
        // one.
        EXPECT_EQ(dispatcher->unlockAchievementIndex, 2);
        EXPECT_TRUE(service->isUnlocked(ids[0]));
        EXPECT_TRUE(service->isUnlocked(ids[1]));
    }
    auto again = makeService();
    std::optional<std::vector<engine::PlayerAchievement>> mine;
    // No callback is passed, since the test just needs the new service signed in before it loads.
    again->login(false, {});
    again->deliver();
    again->loadAchievements([&](auto answer) { mine = std::move(answer); });
    again->deliver();
    ASSERT_TRUE(mine);
    const auto done = std::count_if(mine->begin(), mine->end(), [](const auto& a) { return a.isCompleted; });
    EXPECT_EQ(done, 2) << "kept across a restart, so the view counts them";
}

}  // namespace
