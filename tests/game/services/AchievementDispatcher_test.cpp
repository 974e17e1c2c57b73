/*
 * Runs an AchievementDispatcher against a scripted game service and a temporary folder, so that a
 * test decides when an unlock or a load is answered, or lets the answer get lost. A test sets the
 * progress fields of the fixture, calls the dispatcher, reads the ids the service was asked for
 * and then sends the answers, which is when the completed list reaches the disk. The rules and the
 * online check are lambdas that read the fixture's fields at call time, so changing a field
 * between two calls changes what the dispatcher sees. Positions count from 1, while the id table
 * is a vector counted from 0.
 */
#include "game/services/AchievementDispatcher.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "core/FatalError.h"
#include "engine/headless/TempDir.h"

using namespace veltis;
using nlohmann::json;

namespace {

// The numbers are padded to two digits: i = 2 gives "CgkI-achievement02" and i = 40 gives
// "CgkI-achievement40".
std::vector<std::string> tableIds() {
    std::vector<std::string> ids;
    for (int i = 1; i <= 40; ++i) {
        ids.push_back(std::string("CgkI-achievement") + (i < 10 ? "0" : "") + std::to_string(i));
    }
    return ids;
}

const std::vector<std::string> IDS = tableIds();

// Position 2 reads index 1. The index is taken without a check, so callers must stay within 1 to
// 40.
std::string idAt(int position) {
    return IDS[static_cast<std::size_t>(position - 1)];
}

// A game service whose answers the test sends, or loses, one by one.
class ScriptedGameService : public engine::GameService {
  public:
    // A log of the ids asked for. Answering or losing a request leaves it as it is, so tests clear
    // it by hand to look at one dispatch alone.
    std::vector<std::string> unlockRequests;
    // The requests still waiting, oldest first, with the callbacks that will carry their answers.
    std::deque<std::pair<std::string, std::function<void(std::optional<std::string>)>>> unlocks;
    // Holds one callback: a second load replaces the callback of the first, so a test answers one
    // load before it starts the next.
    std::function<void(std::optional<std::vector<engine::AchievementDescription>>)> descriptionsAnswer;
    std::function<void(std::optional<std::vector<engine::PlayerAchievement>>)> achievementsAnswer;

    // The callbacks of init, login and submitScore are dropped, because the dispatcher learns
    // about the sign-in from gameCenter and these tests need no sign-in flow.
    void init(std::function<void(bool)>) override {}
    void login(bool, std::function<void(bool)>) override {}
    bool isLoggedIn() const override { return true; }
    void submitScore(const std::string&, std::int64_t, std::function<void(bool)>) override {}
    // Nothing is answered here: done waits in the queue until the test answers or drops it, which
    // gives the test a moment to look at the state in between.
    void unlockAchievement(const std::string& id,
                           std::function<void(std::optional<std::string>)> done) override {
        unlockRequests.push_back(id);
        unlocks.emplace_back(id, std::move(done));
    }
    void loadAchievementDescriptions(
        std::function<void(std::optional<std::vector<engine::AchievementDescription>>)> done) override {
        descriptionsAnswer = std::move(done);
    }
    void loadAchievements(
        std::function<void(std::optional<std::vector<engine::PlayerAchievement>>)> done) override {
        achievementsAnswer = std::move(done);
    }
    void showLeaderboards(engine::LeaderboardScope) override {}
    void showAchievements() override {}

    void answerAllUnlocks() {
        while (!unlocks.empty()) {
            // The entry leaves the queue before its callback runs, so a callback that asks for
            // another unlock would add to a consistent queue, and the loop would answer that
            // request too.
            auto [id, done] = std::move(unlocks.front());
            unlocks.pop_front();
            done(id);
        }
    }
    // Destroys the callbacks without calling them, which plays an answer lost on the way.
    void loseAllUnlocks() { unlocks.clear(); }
};

// Position i stands at index i - 1, the same order as IDS, so a lookup of position 2 has to find
// "Title 2".
std::vector<engine::AchievementDescription> descriptions() {
    std::vector<engine::AchievementDescription> out;
    for (int i = 1; i <= 40; ++i) {
        out.push_back({idAt(i), "Title " + std::to_string(i), "Description " + std::to_string(i)});
    }
    return out;
}

// The order of the fields matters. The folder comes first because files takes its path, and the
// dispatcher comes last so that it is destroyed before the service, files and gameCenter it was
// built with.
class AchievementDispatcherTest : public ::testing::Test {
  protected:
    engine::TempDir temp;
    engine::Files files{engine::Directories{temp.path(), temp.path(), temp.path()}};
    engine::JsonStore store{files};
    ScriptedGameService service;
    // Starts signed in, so a test that is not about the sign-in can dispatch at once.
    game::GameCenterManager gameCenter{true};
    bool isWorking = true;
    // The player's progress: the current pack and what is complete in it.
    int levelsDone = 0;
    std::string currentPack = "Initial Pack";
    bool tutorialLevelsDone = false;
    std::set<std::string> completePacks;
    std::unique_ptr<game::AchievementDispatcher> dispatcher;

    void SetUp() override {
        // A pack rule needs the pack to be both current and complete. The lambda keeps a bare
        // pointer, which stays valid because the callers below pass string literals; the
        // comparison with currentPack is by characters, not by address.
        auto packRule = [this](const char* pack) {
            return [this, pack] { return currentPack == pack && completePacks.count(pack) != 0; };
        };
        game::AchievementProgress progress{
            [this] { return currentPack == "Initial Pack" && tutorialLevelsDone; },
            [this] { return levelsDone; },
            packRule("Initial Pack"),
            packRule("Beginner Pack"),
            packRule("Medium Pack"),
            packRule("Hard Pack")};
        dispatcher = std::make_unique<game::AchievementDispatcher>(service, files, gameCenter, IDS, progress,
                                                                   [this] { return isWorking; });
    }

    // An absent list comes back as nullopt, which the tests keep apart from a stored empty array.
    std::optional<json> completedFile() const { return store.loadTable("completedachievement"); }
};

TEST_F(AchievementDispatcherTest, TheTenthLevelRequestsPositionTwoAndItsAnswerIsRecorded) {
    levelsDone = 10;
    dispatcher->dispatchAchievementIfNecessary();
    EXPECT_EQ(service.unlockRequests, std::vector<std::string>{idAt(2)});
    EXPECT_EQ(dispatcher->unlockAchievementIndex, 2);
    EXPECT_FALSE(completedFile());  // recorded only when answered

    service.answerAllUnlocks();
    EXPECT_EQ(completedFile(), json::array({idAt(2)}));

    // With the log and the index cleared, the recorded list is what holds position 2 back on the
    // replay, although ten levels still meet its rule.
    service.unlockRequests.clear();
    dispatcher->resetAchievementIndex();
    dispatcher->dispatchAchievementIfNecessary();  // a replay: still ten levels done
    EXPECT_TRUE(service.unlockRequests.empty());
    EXPECT_FALSE(dispatcher->unlockAchievementIndex);
}

TEST_F(AchievementDispatcherTest, ALostAnswerIsAskedAgainAtTheNextWin) {
    levelsDone = 10;
    dispatcher->dispatchAchievementIfNecessary();
    service.loseAllUnlocks();
    dispatcher->resetAchievementIndex();

    // The lost answer left no record, so at 20 levels position 2 is asked for a second time, ahead
    // of position 3. The index ends at the later of the two.
    levelsDone = 20;
    dispatcher->dispatchAchievementIfNecessary();
    EXPECT_EQ(service.unlockRequests, (std::vector<std::string>{idAt(2), idAt(2), idAt(3)}));
    EXPECT_EQ(dispatcher->unlockAchievementIndex, 3);
    service.answerAllUnlocks();
    EXPECT_EQ(completedFile(), json::array({idAt(2), idAt(3)}));
}

TEST_F(AchievementDispatcherTest, AnUnusableCompletedListIsSetAsideBeforeTheAnswerStartsANewOne) {
    // Three ways to be unusable: JSON that is cut short, an object where an array belongs, and a
    // number beyond the range of a double.
    const char* const bad[] = {"[\"achievement-1", R"({"list":["a"]})", "[1e400]"};
    for (int i = 0; i < static_cast<int>(std::size(bad)); ++i) {
        ASSERT_TRUE(files.writeText("completedachievement", engine::BaseDir::Documents, bad[i]));
        levelsDone = 10;
        dispatcher->resetAchievementIndex();
        dispatcher->dispatchAchievementIfNecessary();
        // The capture starts after the dispatch, so log covers just the handling of the answer,
        // which is when the old list is moved away.
        testing::internal::CaptureStderr();
        service.answerAllUnlocks();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(completedFile(), json::array({idAt(2)})) << bad[i];
        // The rounds share one folder and the earlier files stay, so the number goes up: the first
        // round leaves "completedachievement-unreadable-1" and the third ends with 3.
        const std::string aside = "completedachievement-unreadable-" + std::to_string(i + 1);
        EXPECT_EQ(files.readText(aside, engine::BaseDir::Documents), bad[i]);
        EXPECT_NE(log.find("was set aside as \"" + aside + "\""), std::string::npos) << log;
    }
}

TEST_F(AchievementDispatcherTest, ThreeHundredFiftyLevelsMeetEveryCountRule) {
    levelsDone = 350;
    dispatcher->dispatchAchievementIfNecessary();
    // Positions 2 to 36 are indexes 1 to 35, and the end iterator is exclusive, which makes 35
    // ids. Position 1 belongs to the tutorial and is left out.
    std::vector<std::string> expected(IDS.begin() + 1, IDS.begin() + 36);
    EXPECT_EQ(service.unlockRequests, expected);
    EXPECT_EQ(dispatcher->unlockAchievementIndex, 36);
}

TEST_F(AchievementDispatcherTest, CountRulesStartAtTenAndStepByTen) {
    struct Case {
        int position, levelsDone;
        bool holds;
    };
    // The cases fit a need of (position - 1) * 10 levels: position 3 needs 20 and position 36
    // needs 350. Positions 0 and 41 lie outside the table and do not hold even at 1000 levels.
    const Case cases[] = {{2, 9, false},    {2, 10, true},    {3, 19, false},
                          {3, 20, true},    {36, 349, false}, {36, 350, true},
                          {36, 1000, true}, {0, 1000, false}, {41, 1000, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(dispatcher->doesRuleHold(c.position, c.levelsDone), c.holds)
            << c.position << " " << c.levelsDone;
    }
}

TEST_F(AchievementDispatcherTest, PackRulesLookAtTheCurrentPackOnly) {
    struct Case {
        const char* pack;
        int position;
    };
    const Case cases[] = {
        {"Initial Pack", 37}, {"Beginner Pack", 38}, {"Medium Pack", 39}, {"Hard Pack", 40}};
    for (const auto& c : cases) {
        service.unlockRequests.clear();
        dispatcher->resetAchievementIndex();
        completePacks = {c.pack};
        currentPack = c.pack;
        dispatcher->dispatchAchievementIfNecessary();
        EXPECT_EQ(service.unlockRequests, std::vector<std::string>{idAt(c.position)}) << c.pack;
        EXPECT_EQ(dispatcher->unlockAchievementIndex, c.position);

        service.unlockRequests.clear();
        currentPack =
            c.position == 40 ? "Initial Pack" : "Hard Pack";  // the pack is complete, but another is played
        dispatcher->dispatchAchievementIfNecessary();
        EXPECT_TRUE(service.unlockRequests.empty()) << c.pack;
        // The request from the first half of the round is still waiting; dropping it keeps it out
        // of the next pack's round.
        service.loseAllUnlocks();
    }
}

TEST_F(AchievementDispatcherTest, TheTutorialRuleHoldsOnlyInTheInitialPack) {
    // levelsDone stays 0, so no count rule can add a request and the tutorial rule is seen alone.
    tutorialLevelsDone = true;
    currentPack = "Beginner Pack";
    dispatcher->dispatchAchievementIfNecessary();
    EXPECT_TRUE(service.unlockRequests.empty());

    currentPack = "Initial Pack";  // a later win back in that pack asks for it
    dispatcher->dispatchAchievementIfNecessary();
    EXPECT_EQ(service.unlockRequests, std::vector<std::string>{idAt(1)});
    EXPECT_EQ(dispatcher->unlockAchievementIndex, 1);
}

TEST_F(AchievementDispatcherTest, OfflineOrSignedOutRequestsAndRecordsNothing) {
    struct Case {
        bool isLogged, isWorking;
    };
    for (const auto& c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
        gameCenter.isLogged = c.isLogged;
        isWorking = c.isWorking;
        // With 350 levels and the tutorial done, positions 1 to 36 would be requested if either
        // check let the dispatch through, so an empty log shows that both are needed.
        levelsDone = 350;
        tutorialLevelsDone = true;
        dispatcher->dispatchAchievementIfNecessary();
        EXPECT_TRUE(service.unlockRequests.empty());
        EXPECT_FALSE(dispatcher->unlockAchievementIndex);
        EXPECT_FALSE(completedFile());
    }
}

TEST_F(AchievementDispatcherTest, AnAnswerWithoutAnIdentifierRecordsNothing) {
    levelsDone = 10;
    dispatcher->dispatchAchievementIfNecessary();
    // The waiting callback is called directly because answerAllUnlocks hands the id back, and this
    // answer has to come without one.
    service.unlocks.front().second(std::nullopt);
    EXPECT_FALSE(completedFile());
}

TEST_F(AchievementDispatcherTest, TheCompletedListIsWrittenOnceAndNeverMerged) {
    dispatcher->loadAllCompletedAchievements();
    service.achievementsAnswer(std::vector<engine::PlayerAchievement>{
        {idAt(1), "Title 1", false}, {idAt(3), "Title 3", true}, {idAt(2), "Title 2", true}});
    // The list keeps the order of the service, position 3 before 2, and leaves out position 1,
    // which is not completed.
    EXPECT_EQ(completedFile(), json::array({idAt(3), idAt(2)}));

    dispatcher->loadAllCompletedAchievements();  // a later sign-in reports more
    service.achievementsAnswer(std::vector<engine::PlayerAchievement>{
        {idAt(1), "Title 1", true}, {idAt(3), "Title 3", true}, {idAt(2), "Title 2", true}});
    EXPECT_EQ(completedFile(), json::array({idAt(3), idAt(2)}));
}

TEST_F(AchievementDispatcherTest, NoneCompletedGivesAnEmptyListAndAFailedLoadWritesNothing) {
    dispatcher->loadAllCompletedAchievements();
    // A failed load must leave no file at all. An empty list written here would count as the first
    // list, and the load after it could not write its own.
    service.achievementsAnswer(std::nullopt);
    EXPECT_FALSE(completedFile());
    dispatcher->loadAllCompletedAchievements();
    service.achievementsAnswer(std::vector<engine::PlayerAchievement>{{idAt(1), "Title 1", false}});
    EXPECT_EQ(completedFile(), json::array());
}

TEST_F(AchievementDispatcherTest, AFailedFirstLoadLeavesNoDescriptions) {
    dispatcher->loadAllAchievements();
    service.descriptionsAnswer(std::nullopt);
    EXPECT_FALSE(dispatcher->getAllAchievements());
    EXPECT_FALSE(dispatcher->allAchievements);
}

TEST_F(AchievementDispatcherTest, DescriptionsAreStoredInTheServicesOrderAndAFailedLoadKeepsThem) {
    EXPECT_FALSE(dispatcher->getAllAchievements());
    dispatcher->loadAllAchievements();
    service.descriptionsAnswer(descriptions());
    // Kept to compare with after the failed reload below.
    const auto all = dispatcher->getAllAchievements();
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 40u);
    EXPECT_EQ((*all)[1]["identifier"], idAt(2));
    EXPECT_EQ((*all)[1]["title"], "Title 2");
    EXPECT_EQ(dispatcher->allAchievements, all);
    EXPECT_EQ(dispatcher->titleAt(2), "Title 2");
    EXPECT_FALSE(dispatcher->titleAt(41));

    dispatcher->loadAllAchievements();
    service.descriptionsAnswer(std::nullopt);
    EXPECT_EQ(dispatcher->getAllAchievements(), all);
    EXPECT_EQ(dispatcher->allAchievements, all);
    EXPECT_EQ(dispatcher->titleAt(2), "Title 2");
}

TEST_F(AchievementDispatcherTest, TheWinScreenAnnouncesOnlyWithDescriptionsSignedInAndOnline) {
    levelsDone = 10;
    dispatcher->dispatchAchievementIfNecessary();
    // An announcement needs four things: descriptions, a network, a sign-in and an unlock index.
    // The test takes them away one at a time and puts the network and the sign-in back before the
    // next step, so each refusal has a single cause.
    EXPECT_FALSE(dispatcher->shouldDispatchLocalAchievement());  // no descriptions yet
    dispatcher->loadAllAchievements();
    service.descriptionsAnswer(descriptions());
    EXPECT_TRUE(dispatcher->shouldDispatchLocalAchievement());
    isWorking = false;
    EXPECT_FALSE(dispatcher->shouldDispatchLocalAchievement());
    isWorking = true;
    gameCenter.isLogged = false;
    EXPECT_FALSE(dispatcher->shouldDispatchLocalAchievement());
    gameCenter.isLogged = true;
    dispatcher->resetAchievementIndex();
    EXPECT_FALSE(dispatcher->shouldDispatchLocalAchievement());
}

TEST_F(AchievementDispatcherTest, AnswersAfterTheDispatcherIsGoneAreDropped) {
    levelsDone = 10;
    dispatcher->dispatchAchievementIfNecessary();
    dispatcher->loadAllCompletedAchievements();
    // The service still holds the callbacks of both requests, so they outlive the dispatcher and
    // have to notice that it is gone before they touch it.
    dispatcher.reset();
    service.answerAllUnlocks();
    service.achievementsAnswer(std::vector<engine::PlayerAchievement>{{idAt(1), "Title 1", true}});
    EXPECT_FALSE(completedFile());
}

TEST_F(AchievementDispatcherTest, AShortTableRequestsOnlyTheIdentifiersItHas) {
    levelsDone = 350;
    // The tutorial and 350 levels meet positions 1 to 36, but the table ends at 2, so the later
    // positions must be passed over without reading beyond it. The four pack rules are left empty,
    // and the dispatch has to get by without them.
    game::AchievementDispatcher shortTable(
        service, files, gameCenter, {idAt(1), idAt(2)},
        game::AchievementProgress{[] { return true; }, [] { return 350; }, {}, {}, {}, {}},
        [] { return true; });
    shortTable.dispatchAchievementIfNecessary();
    EXPECT_EQ(service.unlockRequests, (std::vector<std::string>{idAt(1), idAt(2)}));
}

}  // namespace
