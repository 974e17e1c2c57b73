/*
 * Drives LocalGameService through its public calls and checks its callbacks, its saved file and
 * the views it draws in a headless engine. Requests only queue their answers: a test registers a
 * callback, calls deliver() and then looks at what the callback stored. Building a second service
 * over the same folders stands for a restart, as the new one reads what the first one saved. Tests
 * that look at views attach the service to the engine first, open a view and advance a frame
 * before searching the stage. Time comes from the fixture's now, so a test moves the clock by
 * assigning it.
 */
#include "engine/services/LocalGameService.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/headless/Headless.h"

using namespace veltis::engine;
using nlohmann::json;

namespace {

// This is 2027-01-15 08:00 UTC, and the dates in the expected leaderboard rows are counted from
// it: T0 - 2 * DAY reads 2027-01-13.
constexpr std::int64_t T0 = 1'800'000'000;
constexpr std::int64_t DAY = 86400;
constexpr const char* RESOURCE = "assets/data/achievements.json";

// The entries mix the accepted forms of a text: one per language, English alone, or a plain string
// for every language. They carry no identifier, since the service pairs them by place with
// achievementIds, so the first entry becomes ACH-1.
const json ACHIEVEMENTS = json::array({
    {{"position", 1},
     {"title", {{"en", "First Steps"}, {"fr", "Premiers pas"}}},
     {"description", {{"en", "Finish the tutorial."}, {"fr", "Terminez le tutoriel."}}}},
    {{"position", 2}, {"title", {{"en", "Spark"}}}, {"description", "Solve 10 levels."}},
    {{"position", 3}, {"title", "Glimmer"}, {"description", {{"en", "Solve 20 levels."}}}},
});

// Replaces any earlier content. The stream is a temporary, so the file is flushed and closed when
// the statement ends, before a service built next reads it.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Collects the objects of a tree whose name is given, in drawing order.
void collectNamed(const DisplayObjectPtr& o, const std::string& name, std::vector<DisplayObjectPtr>& out) {
    // The object is taken before its children are visited, which gives the drawing order, and a
    // hidden one is left out.
    if (o->name == name && o->isShown()) {
        out.push_back(o);
    }
    // Both kinds hold children and can be read as a Group; other kinds end the descent.
    if (o->kind() == ObjectKind::Group || o->kind() == ObjectKind::ScrollView) {
        for (const auto& c : static_cast<const Group&>(*o).children()) {
            collectNamed(c, name, out);
        }
    }
}

// Gives each test its own temporary folders, a clock stopped at T0 and a service built from the
// three-entry resource, not yet signed in nor attached. The member order matters: service comes
// last and so is destroyed first, while the engine, the clock its lambda reads and the folders
// still exist.
class LocalGameServiceTest : public ::testing::Test {
  protected:
    TempDir dirs;
    Directories directories{dirs.path() / "resources", dirs.path() / "documents", dirs.path() / "caches"};
    std::int64_t now = T0;
    Headless h;
    std::unique_ptr<LocalGameService> service;

    void SetUp() override {
        // The service keeps its file in this folder, while writeFile makes the resource's folder
        // itself.
        std::filesystem::create_directories(directories.documents);
        writeFile(directories.resource / RESOURCE, ACHIEVEMENTS.dump());
        service = make();
    }

    void TearDown() override {
        // Detaching here lets go of the engine while both objects are still whole; a test may also
        // have replaced the service by then.
        if (service) {
            service->detach();
        }
    }

    // Every call reads the resource and the saved file again, so a test that changes either must
    // do so before calling this. The services made share the folders, hence also the saved scores
    // and unlocks.
    std::unique_ptr<LocalGameService> make(std::string language = "en", bool isSignInFailing = false) {
        LocalGameServiceOptions options;
        options.directories = directories;
        options.achievementsResource = RESOURCE;
        options.achievementIds = {"ACH-1", "ACH-2", "ACH-3"};
        options.language = std::move(language);
        options.isSignInFailing = isSignInFailing;
        // The lambda reads the member at each call, so assigning now later also moves the clock of
        // services already built.
        options.nowUtcSeconds = [this] { return now; };
        return std::make_unique<LocalGameService>(std::move(options));
    }

    // Signs in and delivers the answer at once. The callback writes to a local, so deliver() has
    // to run before this returns. A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    void signIn(LocalGameService& s) {
        std::optional<bool> isError;
        s.login(false, [&](bool e) { isError = e; });
        s.deliver();
        ASSERT_EQ(isError, false);
    }

    // The leaderboard's ranked lines on screen.
    std::vector<std::string> shownRows() {
        std::vector<std::string> out;
        std::function<void(const DisplayObjectPtr&)> walk = [&](const DisplayObjectPtr& o) {
            if (o->kind() == ObjectKind::Text && o->isShown()) {
                const std::string& text = static_cast<const Text&>(*o).text();
                // A ranked line starts with a digit and has a dot and two spaces after its rank,
                // as in "1.  260   2027-01-13"; a heading such as "LEADERBOARD - THIS WEEK" fails
                // on its first letter. The cast is needed because isdigit is undefined for
                // negative char values.
                if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0])) &&
                    text.find(".  ") != std::string::npos) {
                    out.push_back(text);
                }
            }
            if (o->kind() == ObjectKind::Group || o->kind() == ObjectKind::ScrollView) {
                for (const auto& c : static_cast<const Group&>(*o).children()) {
                    walk(c);
                }
            }
        };
        walk(h.engine().stagePtr());
        return out;
    }

    std::size_t countNamed(const std::string& name) {
        std::vector<DisplayObjectPtr> out;
        collectNamed(h.engine().stagePtr(), name, out);
        return out.size();
    }
};

// Each call is checked twice, before and after deliver(), because a caller may rely on its
// callback not running inside the call itself.
TEST_F(LocalGameServiceTest, AnswersComeLaterAndAnUnlockIsAnsweredWithItsIdentifier) {
    std::optional<bool> loginError;
    service->login(true, [&](bool e) { loginError = e; });
    EXPECT_FALSE(loginError);
    EXPECT_FALSE(service->isLoggedIn());
    service->deliver();
    EXPECT_EQ(loginError, false);
    EXPECT_TRUE(service->isLoggedIn());

    // The outer optional tells whether an answer came, the inner one whether it carries an
    // identifier; nullopt inside is the answer for a refused unlock.
    std::optional<std::optional<std::string>> answer;
    service->unlockAchievement("ACH-2", [&](std::optional<std::string> id) { answer = id; });
    EXPECT_FALSE(answer);
    service->deliver();
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, "ACH-2");
    EXPECT_TRUE(service->isUnlocked("ACH-2"));

    // The variable still holds "ACH-2" from the first unlock, so finding nullopt proves that a
    // second answer came and replaced it.
    service->unlockAchievement("NOT-IN-THE-TABLE", [&](std::optional<std::string> id) { answer = id; });
    service->deliver();
    EXPECT_EQ(*answer, std::nullopt);
}

// Runs the same requests in two states, with no sign-in tried and after a failed one. In both, the
// unlock and the descriptions are answered with nothing, while the score is taken without error.
TEST_F(LocalGameServiceTest, OnlyScoresAreTakenBeforeASignInAndAFailingSignInStaysOut) {
    for (bool isSignInFailing : {false, true}) {
        auto s = make("en", isSignInFailing);
        if (isSignInFailing) {
            std::optional<bool> isError;
            s->login(true, [&](bool e) { isError = e; });
            s->deliver();
            EXPECT_EQ(isError, true);
        }
        std::optional<std::optional<std::string>> unlock;
        std::optional<bool> scoreError;
        // Starts as false so that the check below also proves that the callback ran.
        bool loadedNothing = false;
        s->unlockAchievement("ACH-1", [&](std::optional<std::string> id) { unlock = id; });
        s->submitScore("LDB", 10, [&](bool e) { scoreError = e; });
        s->loadAchievementDescriptions([&](auto list) { loadedNothing = !list.has_value(); });
        s->deliver();
        EXPECT_EQ(*unlock, std::nullopt);
        EXPECT_EQ(scoreError, false);
        EXPECT_TRUE(loadedNothing);
        EXPECT_FALSE(s->scoresIn(LeaderboardScope::AllTime).empty());
        EXPECT_FALSE(s->isUnlocked("ACH-1"));
    }
}

// The score has to survive the later sign-in, be offered by the view, and be in the saved file
// when another service reads it.
TEST_F(LocalGameServiceTest, AScoreSentBeforeTheFirstSignInIsShownOnceSignedIn) {
    service->attach(h.engine());
    // An empty callback is accepted when the caller has no use for the answer.
    service->submitScore("LDB", 4321, {});
    service->deliver();
    signIn(*service);
    service->showLeaderboards(LeaderboardScope::Week);
    h.advanceFrames(1);
    EXPECT_TRUE(service->isViewOpen());
    EXPECT_FALSE(h.findShownText("No score yet"));

    auto again = make();
    ASSERT_EQ(again->scoresIn(LeaderboardScope::Week).size(), 1u);
    EXPECT_EQ(again->scoresIn(LeaderboardScope::Week)[0].value, 4321);
}

// Titles missing in the asked language fall back: with "fr" the first entry gives "Premiers pas",
// the second has English only and stays "Spark", and the third is a plain string used as it is.
TEST_F(LocalGameServiceTest, DescriptionsComeInTheResourcesOrderInTheLanguage) {
    struct Case {
        const char* language;
        std::vector<std::string> titles;
        std::string firstDescription;
    };
    const Case cases[] = {{"en", {"First Steps", "Spark", "Glimmer"}, "Finish the tutorial."},
                          {"fr", {"Premiers pas", "Spark", "Glimmer"}, "Terminez le tutoriel."}};
    for (const auto& c : cases) {
        auto s = make(c.language);
        signIn(*s);
        std::optional<std::vector<AchievementDescription>> list;
        s->loadAchievementDescriptions([&](auto answer) { list = std::move(answer); });
        s->deliver();
        ASSERT_TRUE(list);
        ASSERT_EQ(list->size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ((*list)[i].identifier, "ACH-" + std::to_string(i + 1));
            EXPECT_EQ((*list)[i].title, c.titles[i]) << c.language;
        }
        EXPECT_EQ((*list)[0].description, c.firstDescription);
        EXPECT_EQ((*list)[1].description, "Solve 10 levels.");
    }
}

// The first service is still alive when the second one is built, so the unlock and the score must
// already be on disk by then; saving in the destructor would be too late.
TEST_F(LocalGameServiceTest, ThePlayersAchievementsAndScoresSurviveARestart) {
    signIn(*service);
    service->unlockAchievement("ACH-3", {});
    service->submitScore("LDB", 120, {});
    service->deliver();

    auto again = make();
    signIn(*again);
    std::optional<std::vector<PlayerAchievement>> mine;
    again->loadAchievements([&](auto answer) { mine = std::move(answer); });
    again->deliver();
    ASSERT_TRUE(mine);
    // All three achievements are listed, completed or not, in the order of the resource, which
    // puts ACH-3 at index 2.
    ASSERT_EQ(mine->size(), 3u);
    EXPECT_FALSE((*mine)[0].isCompleted);
    EXPECT_FALSE((*mine)[1].isCompleted);
    EXPECT_TRUE((*mine)[2].isCompleted);
    EXPECT_EQ((*mine)[2].title, "Glimmer");
    // A score keeps its board, its value and the time of its submission, here T0 as the clock has
    // not moved.
    EXPECT_EQ(again->scoresIn(LeaderboardScope::AllTime), (std::vector<LocalScore>{{"LDB", 120, T0}}));
    EXPECT_TRUE(std::filesystem::exists(directories.documents / "localgameservice"));
}

// Pins the key names and the layout of the saved file, because players' existing files must go on
// loading. The times lie 10000 and 5000 seconds before T0, so both scores fall within the week.
TEST_F(LocalGameServiceTest, AFileSavedByEarlierBuildsLoadsAsItIs) {
    writeFile(directories.documents / "localgameservice",
              R"({"unlocked": [{"identifier": "ACH-2", "utcSeconds": 1799990000}],
                  "scores": [{"leaderboard": "LDB", "value": 40, "utcSeconds": 1799990000},
                             {"leaderboard": "LDB", "value": 90, "utcSeconds": 1799995000}]})");
    auto s = make();
    EXPECT_TRUE(s->isUnlocked("ACH-2"));
    EXPECT_FALSE(s->isUnlocked("ACH-1"));
    // boardIn gives one line for the board, its best score of 90, where scoresIn below gives both
    // saved scores.
    EXPECT_EQ(s->boardIn(LeaderboardScope::Week), (std::vector<LocalScore>{{"LDB", 90, 1799995000}}));
    EXPECT_EQ(s->scoresIn(LeaderboardScope::AllTime).size(), 2u);
}

// Each case spoils the resource in one way and expects an error that starts with the resource's
// path and, where one entry is at fault, gives its number counted from 1. Signing in still works
// then, but the descriptions are answered with nothing.
TEST_F(LocalGameServiceTest, ABrokenResourceNamesItsFileAndLoadsNothing) {
    struct Case {
        const char* text;  // nullptr: no file
        const char* error;
    };
    // The last case is well formed, but the fixture passes three identifiers, so the fourth entry
    // has none to be paired with. A single bad entry makes the whole list fail.
    const Case cases[] = {
        {nullptr, "assets/data/achievements.json: cannot be read"},
        {"{\"title\": 1}", "assets/data/achievements.json: not a JSON array"},
        {"[{\"title\": \"A\"}, 7]", "assets/data/achievements.json: entry 2 is not an object"},
        {"[{\"description\": \"no title\"}]", "assets/data/achievements.json: entry 1 has no title"},
        {"[{\"title\":\"a\"},{\"title\":\"b\"},{\"title\":\"c\"},{\"title\":\"d\"}]",
         "assets/data/achievements.json: entry 4 has no identifier"},
    };
    for (const auto& c : cases) {
        // The file left by SetUp or by the previous case has to go first, or the case without a
        // file would read it.
        std::filesystem::remove(directories.resource / RESOURCE);
        if (c.text != nullptr) {
            writeFile(directories.resource / RESOURCE, c.text);
        }
        auto s = make();
        EXPECT_EQ(s->loadError(), c.error);
        signIn(*s);
        bool isNothing = false;
        s->loadAchievementDescriptions([&](auto list) { isNothing = !list.has_value(); });
        s->deliver();
        EXPECT_TRUE(isNothing) << c.error;
    }
}

// Time limits are checked on both sides. A score exactly seven days old (800) is out of the week,
// while one six days old (300) is in; today holds the one from an hour ago and the one of this
// moment.
TEST_F(LocalGameServiceTest, ScoresAreKeptWithTheirTimeForTheWeeksBoard) {
    signIn(*service);
    const std::pair<std::int64_t, std::int64_t> submitted[] = {
        {T0 - 8 * DAY, 900}, {T0 - 7 * DAY, 800}, {T0 - 6 * DAY, 300}, {T0 - 3600, 500}, {T0, 100}};
    for (const auto& [when, value] : submitted) {
        // The time is stamped when the score is submitted, not when its answer is delivered, so no
        // deliver() is needed between the steps.
        now = when;
        service->submitScore("LDB", value, {});
    }
    now = T0;
    auto values = [&](LeaderboardScope scope) {
        std::vector<std::int64_t> out;
        for (const auto& s : service->scoresIn(scope)) {
            out.push_back(s.value);
        }
        return out;
    };
    // Values come from highest to lowest, whatever the order in which they were submitted.
    EXPECT_EQ(values(LeaderboardScope::Week), (std::vector<std::int64_t>{500, 300, 100}));
    EXPECT_EQ(values(LeaderboardScope::Today), (std::vector<std::int64_t>{500, 100}));
    EXPECT_EQ(values(LeaderboardScope::AllTime), (std::vector<std::int64_t>{900, 800, 500, 300, 100}));
}

// The first score is both the oldest and the best, so dropping purely by age would lose it.
TEST_F(LocalGameServiceTest, OldScoresGoButEachBoardKeepsItsBest) {
    signIn(*service);
    service->submitScore("LDB", 1'000'000, {});
    // With the first one this makes MAX_SCORES + 21 scores, so 21 must go: the best is spared and
    // the values 0 to 20 are dropped, which leaves 21 as the lowest.
    for (std::size_t i = 0; i < LocalGameService::MAX_SCORES + 20; ++i) {
        service->submitScore("LDB", static_cast<std::int64_t>(i), {});
    }
    const auto all = service->scoresIn(LeaderboardScope::AllTime);
    EXPECT_EQ(all.size(), LocalGameService::MAX_SCORES);
    EXPECT_EQ(all.front().value, 1'000'000);
    EXPECT_EQ(all.back().value, 21);  // the 21 oldest others went
}

// The higher score is ten days old, so the week's board must rank 777 first and leave 4242 out,
// instead of giving it a line of its own.
TEST_F(LocalGameServiceTest, TheWeeksLeaderboardIsDrawnAndClosesOnATap) {
    service->attach(h.engine());
    signIn(*service);
    now = T0 - 10 * DAY;
    service->submitScore("LDB", 4242, {});
    now = T0;
    service->submitScore("LDB", 777, {});
    service->showLeaderboards(LeaderboardScope::Week);
    h.advanceFrames(1);

    EXPECT_TRUE(service->isViewOpen());
    EXPECT_TRUE(h.findShownText("LEADERBOARD - THIS WEEK"));
    const auto row = h.findTexts("1.  777   2027-01-15");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_TRUE(row[0]->isShown());
    EXPECT_TRUE(h.findTexts("1.  4242   2027-01-05").empty());

    h.tapAt(160, 240);
    h.advanceFrames(1);
    EXPECT_FALSE(service->isViewOpen());
    EXPECT_FALSE(h.findShownText("LEADERBOARD - THIS WEEK"));
}

// Two scores of 260 tie within the week and the earlier one gives the date, 2027-01-13.
TEST_F(LocalGameServiceTest, TheBoardListsThePlayerOnceWithTheBestOfThePeriod) {
    service->attach(h.engine());
    signIn(*service);
    // Successive totals, as the game sends one after every result; an old best out of the week.
    const std::pair<std::int64_t, std::int64_t> submitted[] = {
        {T0 - 9 * DAY, 5000}, {T0 - 3 * DAY, 120}, {T0 - 2 * DAY, 260}, {T0 - DAY + 3600, 260}, {T0, 250}};
    for (const auto& [when, value] : submitted) {
        now = when;
        service->submitScore("LDB", value, {});
    }
    struct Case {
        LeaderboardScope scope;
        const char* row;
    };
    const Case cases[] = {{LeaderboardScope::Week, "1.  260   2027-01-13"},
                          {LeaderboardScope::Today, "1.  260   2027-01-14"},
                          {LeaderboardScope::AllTime, "1.  5000   2027-01-06"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        service->showLeaderboards(c.scope);
        h.advanceFrames(1);
        EXPECT_TRUE(h.findShownText(c.row));
        EXPECT_EQ(shownRows(), std::vector<std::string>{c.row}) << "no rank 2 for the same player";
        // Closing the view keeps its rows from being counted again in the next case.
        service->closeView();
    }
}

// While a view is open it takes the back key for itself: neither the press nor the release may
// reach the game's listener, even though that listener was added before the view opened.
TEST_F(LocalGameServiceTest, TheAchievementsViewMarksWhatIsUnlockedAndClosesOnTheBackKey) {
    service->attach(h.engine());
    bool gameHeardBack = false;
    h.engine().input().addKeyListener([&](const KeyEvent& k) {
        gameHeardBack = gameHeardBack || k.keyName == "back";
        return true;
    });
    signIn(*service);
    service->unlockAchievement("ACH-1", {});
    service->showAchievements();
    h.advanceFrames(1);

    EXPECT_TRUE(h.findShownText("ACHIEVEMENTS  1/3"));
    EXPECT_TRUE(h.findShownText("First Steps"));
    EXPECT_TRUE(h.findShownText("Glimmer"));
    EXPECT_EQ(countNamed("unlocked"), 1u);
    EXPECT_EQ(countNamed("locked"), 2u);

    h.key("back", KeyPhase::Down);
    h.advanceFrames(1);
    EXPECT_TRUE(service->isViewOpen());  // closes on the release
    h.key("back", KeyPhase::Up);
    h.advanceFrames(1);
    EXPECT_FALSE(service->isViewOpen());
    EXPECT_FALSE(h.findShownText("First Steps"));
    EXPECT_FALSE(gameHeardBack);

    // The same listener hears the key now, which shows that its silence above was the view's
    // doing.
    h.pressKey("back");  // with no view open the key is the game's
    h.advanceFrames(1);
    EXPECT_TRUE(gameHeardBack);
}

// The list scrolls and so handles touches itself; a tap that lands on one of its rows must still
// close the view.
TEST_F(LocalGameServiceTest, ATapInsideTheListAlsoClosesIt) {
    service->attach(h.engine());
    signIn(*service);
    service->showAchievements();
    h.advanceFrames(1);
    ASSERT_TRUE(h.tap(*h.findShownText("Spark")));
    h.advanceFrames(1);
    EXPECT_FALSE(service->isViewOpen());
}

TEST_F(LocalGameServiceTest, ANewUnlockShowsTheServicesBannerForAWhile) {
    service->attach(h.engine());
    signIn(*service);
    service->unlockAchievement("ACH-2", {});
    service->deliver();
    h.advanceFrames(1);
    EXPECT_TRUE(h.findShownText("Achievement unlocked"));
    EXPECT_TRUE(h.findShownText("Spark"));
    // The 100 ms on top carry the clock past the end of the banner's time, so the check does not
    // fall on the limit itself.
    h.advance(LocalGameService::UNLOCK_BANNER_MS + 100);
    EXPECT_FALSE(h.findShownText("Achievement unlocked"));

    service->unlockAchievement("ACH-2", {});  // already unlocked: no banner again
    service->deliver();
    h.advanceFrames(1);
    EXPECT_FALSE(h.findShownText("Achievement unlocked"));
}

// Two unlocks answered by one deliver() share one banner place: the second waits until the first
// has had its time. Along the way the place is moved, to check both a banner already on screen and
// one that comes later.
TEST_F(LocalGameServiceTest, UnlocksThatComeTogetherAreAnnouncedInTurnWhereTheScreenAsks) {
    service->attach(h.engine());
    signIn(*service);
    service->unlockAchievement("ACH-2", {});
    service->unlockAchievement("ACH-3", {});
    service->deliver();
    h.advanceFrames(1);
    // Looks the banner up again at each call, as the one on screen changes during the test; null
    // means that none is there.
    auto banner = [&] {
        const auto found = h.findNamed("unlockBanner");
        return found.empty() ? nullptr : found.front();
    };
    ASSERT_TRUE(banner());
    EXPECT_TRUE(h.findShownText("Spark"));
    EXPECT_FALSE(h.findShownText("Glimmer")) << "one at a time";
    EXPECT_DOUBLE_EQ(banner()->y, LocalGameService::UNLOCK_BANNER_TOP_Y);

    service->placePopups(400);  // the screen beneath keeps that band clear
    h.advanceFrames(1);
    EXPECT_LT(banner()->y, 400) << "it glides there";
    // After the glide's full time the banner is centred on the asked height, so its edges lie half
    // a banner height above and below 400.
    h.advance(LocalGameService::POPUP_MOVE_MS);
    const Bounds placed = banner()->contentBounds();
    EXPECT_NEAR(placed.yMin, 400 - LocalGameService::UNLOCK_BANNER_HEIGHT / 2, 0.01);
    EXPECT_NEAR(placed.yMax, 400 + LocalGameService::UNLOCK_BANNER_HEIGHT / 2, 0.01);

    // The first banner was already up during the glide, so this step outlasts it and ends while
    // the second one shows.
    h.advance(LocalGameService::UNLOCK_BANNER_MS + 50);
    EXPECT_FALSE(h.findShownText("Spark"));
    EXPECT_TRUE(h.findShownText("Glimmer"));
    EXPECT_DOUBLE_EQ(banner()->y, 400) << "the next one takes the asked place too";
    // nullopt withdraws the asked place. The second banner still runs out in its usual time, and
    // as nothing waits behind it no banner is left.
    service->placePopups(std::nullopt);
    h.advance(LocalGameService::UNLOCK_BANNER_MS + 50);
    EXPECT_FALSE(banner());
}

// Forty entries make the list longer than the view, so there is room to scroll by the whole turn.
TEST_F(LocalGameServiceTest, TheWheelScrollsTheAchievementsList) {
    json forty = json::array();
    std::vector<std::string> ids;
    for (int i = 1; i <= 40; ++i) {
        forty.push_back({{"title", "Title " + std::to_string(i)}});
        ids.push_back("ACH-" + std::to_string(i));
    }
    writeFile(directories.resource / RESOURCE, forty.dump());
    LocalGameServiceOptions options;
    options.directories = directories;
    options.achievementsResource = RESOURCE;
    options.achievementIds = ids;
    // The identifiers must be as many as the entries, so the fixture's service with its three is
    // replaced. It was not attached yet, so nothing has to be detached first.
    service = std::make_unique<LocalGameService>(std::move(options));
    service->attach(h.engine());
    signIn(*service);
    service->showAchievements();
    h.advanceFrames(1);
    const auto last = h.findTexts("Title 40");
    ASSERT_EQ(last.size(), 1u);
    const double before = last[0]->contentBounds().yMin;
    h.wheel(160, 240, 200);
    h.advanceFrames(1);
    // A turn of 200 moves the content up by the same 200, without scaling.
    EXPECT_NEAR(last[0]->contentBounds().yMin, before - 200, 0.01);
    EXPECT_TRUE(service->isViewOpen()) << "a wheel turn is no tap";
}

// Nothing is attached here, so there is no stage to draw on; both calls must return quietly and
// leave no view marked as open.
TEST_F(LocalGameServiceTest, WithoutAnEngineTheViewsOpenNothing) {
    service->showAchievements();
    service->showLeaderboards(LeaderboardScope::Week);
    EXPECT_FALSE(service->isViewOpen());
}

}  // namespace
