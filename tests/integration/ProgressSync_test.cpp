// Progress that follows the player, between devices (each a headless game with a documents
// folder of its own) through the real back-end, and against hostile servers on the loopback.

#include "game/services/ProgressSync.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>

#include "CloudClient.h"
#include "engine/headless/Headless.h"
#include "game/Game.h"

namespace veltis::integration {
namespace {

using nlohmann::json;
using Claim = game::ProgressSync::ClaimResult;

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t today() {
    return nowSeconds() / 86400;
}

engine::HeadlessOptions shippedAssets() {
    engine::HeadlessOptions options;
    options.resourceDir = VELTIS_ASSETS_DIR "/..";
    return options;
}

// One device: the headless game on its own documents, syncing over libcurl to baseUrl.
class Device {
  public:
    explicit Device(const std::string& baseUrl, const std::string& appId = "",
                    const std::string& restKey = "")
        : headless_(shippedAssets()),
          game_(std::make_unique<game::Game>(headless_.engine(), game::GameSettings{"VELTIS-LDB-TEST001", ""},
                                             [this](const std::string& line) { log_.push_back(line); })),
          settings_{baseUrl, appId, restKey} {
        game_->scoring.init();
        reconnect();
    }

    // The game started again on the same documents (a new session).
    void reconnect(const std::string& baseUrl = "") {
        if (!baseUrl.empty()) {
            settings_.baseUrl = baseUrl;
        }
        sync_.reset();
        sync_ = std::make_unique<game::ProgressSync>(
            http_, headless_.engine().timers(), headless_.engine().files(), game_->savedFiles, settings_,
            nowSeconds, [this](const std::string& line) { log_.push_back(line); });
        sync_->onMerged = [this] {
            game_->scoring.reloadRecords();
            game_->daily.reloadRecords();
        };
    }

    game::Game& game() { return *game_; }
    game::ProgressSync& sync() { return *sync_; }
    const std::filesystem::path& documents() const { return headless_.documentsDir(); }

    // A win of a shipped level, as the level's end records it.
    void win(const std::string& pack, int index, int moves, double ms) {
        char id[32];
        std::snprintf(id, sizeof id, "%s-%03d", pack.c_str(), index);
        game_->navigator.currentLevelIndex = index;
        game_->scoring.updateLevel(id, moves, ms);
    }

    // Daily wins on the given days, saved as the game saves them.
    void dailyWins(std::initializer_list<std::int64_t> days) {
        game::DailyRecords records = game_->daily.records();
        for (const std::int64_t day : days) {
            records.recordWin({day, 6, 50000, 3});
        }
        game_->savedFiles.save(records.toJson(), game::DailyChallenge::RESULTS_FILE);
        game_->daily.reloadRecords();
    }

    // Runs the loop until no request is in flight (bounded: a stuck sync fails the test).
    void settle() { settleAll({this}); }

    static void settleAll(std::initializer_list<Device*> devices) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        auto busy = [&] {
            for (Device* d : devices) {
                if (d->sync_->isInFlight() || d->http_.pendingCount() > 0) {
                    return true;
                }
            }
            return false;
        };
        while (busy() && std::chrono::steady_clock::now() < giveUp) {
            for (Device* d : devices) {
                d->http_.waitForActivity(5);
                d->http_.poll();
                d->headless_.advance(5);
            }
        }
        ASSERT_FALSE(busy()) << "the sync did not end within 60 s";
    }

    void syncAndSettle() {
        sync_->syncNow();
        settle();
    }

    // A move code of this device's account, as "Move to another device" asks for it.
    std::optional<std::string> moveCode() {
        std::optional<std::string> code;
        sync_->requestMoveCode([&](std::optional<std::string> c) { code = std::move(c); });
        settle();
        return code;
    }

    // What "I have a code" answers here, once the claim has ended.
    std::optional<Claim> claim(const std::string& code) {
        std::optional<Claim> claimed;
        sync_->claim(code, [&](Claim result) { claimed = result; });
        settle();
        return claimed;
    }

    std::string file(const std::string& name) const { return readFile(documents() / name); }
    const std::vector<std::string>& log() const { return log_; }

  private:
    engine::Headless headless_;
    std::vector<std::string> log_;
    std::unique_ptr<game::Game> game_;
    game::ParseSettings settings_;
    engine::CurlHttp http_;
    std::unique_ptr<game::ProgressSync> sync_;
};

const game::ScoringRecord* recordOf(game::Game& g, const std::string& id) {
    for (const auto& r : g.scoring.levels()) {
        if (r.levelid == id) {
            return &r;
        }
    }
    return nullptr;
}

std::string percentEncoded(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        if (std::isalnum(c) != 0) {
            out += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

// Rows on the server holding a record of this level with exactly this time.
int rowsWithRecord(const std::string& levelId, double ms) {
    const Reply rows =
        send({"GET", Server::get().base() + "classes/Progress?limit=1000", masterHeaders(), ""});
    EXPECT_EQ(rows.status, 200);
    int n = 0;
    for (const auto& row : rows.body.value("results", json::array())) {
        for (const auto& r : row.value("levels", json::array())) {
            n += r.value("levelid", json()) == levelId && r.value("elapsedtime", json()) == ms ? 1 : 0;
        }
    }
    return n;
}

class ProgressSyncTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Server::get().skipReason.empty()) {
            GTEST_SKIP() << "no real Parse Server: " << Server::get().skipReason;
        }
    }
    std::unique_ptr<Device> device() {
        const Server& s = Server::get();
        return std::make_unique<Device>(s.base(), s.env.at("APP_ID"), s.env.at("REST_KEY"));
    }
};

TEST_F(ProgressSyncTest, TwoDevicesThatPlayedOfflineBothShowTheUnionAndTheStreakOfTheMergedDays) {
    auto a = device();
    auto b = device();
    const std::int64_t day = today();
    a->win("initial", 1, 1, 9000);
    a->win("initial", 2, 1, 4000);
    a->dailyWins({day - 3, day - 2, day - 1});
    b->win("initial", 1, 1, 3000);
    b->win("beginner", 1, 4, 20000);
    b->dailyWins({day});

    // b moves to a's account: from then on one player on two devices.
    a->syncAndSettle();
    ASSERT_EQ(a->sync().state(), game::ProgressSync::State::Saved) << ::testing::PrintToString(a->log());
    const std::optional<std::string> code = a->moveCode();
    ASSERT_TRUE(code);
    const std::optional<Claim> claimed = b->claim(*code);
    ASSERT_EQ(claimed, Claim::Claimed);
    a->syncAndSettle();

    for (Device* d : {a.get(), b.get()}) {
        game::Game& g = d->game();
        ASSERT_EQ(g.scoring.levels().size(), 3u);
        EXPECT_EQ(recordOf(g, "initial-001")->elapsedtime, 3000) << "the better record, whole";
        EXPECT_NE(recordOf(g, "beginner-001"), nullptr);
        EXPECT_EQ(g.daily.records().currentStreak(day), 4);
        EXPECT_EQ(g.daily.records().bestStreak(), 4);
    }
    // The secret's file is the owner's only; the log never names the secret.
    struct stat info {};
    ASSERT_EQ(::stat((b->documents() / game::ProgressSync::STATE_FILE).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string account = json::parse(b->file(game::ProgressSync::STATE_FILE))["account"];
    for (const auto& line : a->log()) {
        EXPECT_EQ(line.find(account), std::string::npos) << line;
    }

    // A used code takes nobody anywhere.
    auto c = device();
    std::optional<Claim> reused;
    c->sync().claim(*code, [&](Claim result) { reused = result; });
    c->settle();
    EXPECT_EQ(reused, Claim::UnknownCode);
}

TEST_F(ProgressSyncTest, TheServerDownForASessionThenUpGetsEveryWinOfIt) {
    // A port nothing listens on: the whole session offline.
    Loopback closed;
    const std::string deadUrl = closed.url("/parse/");
    auto d =
        std::make_unique<Device>(deadUrl, Server::get().env.at("APP_ID"), Server::get().env.at("REST_KEY"));
    for (int i = 1; i <= 5; ++i) {
        d->win("initial", i, i == 1 ? 1 : 3, 10000);
        d->syncAndSettle();
        EXPECT_EQ(d->sync().state(), game::ProgressSync::State::NotYet);
    }
    d->reconnect(Server::get().base());
    d->syncAndSettle();
    ASSERT_EQ(d->sync().state(), game::ProgressSync::State::Saved) << ::testing::PrintToString(d->log());

    // Another device of the player sees all five.
    std::optional<std::string> code;
    d->sync().requestRecoveryCode([&](std::optional<std::string> c) { code = std::move(c); });
    d->settle();
    ASSERT_TRUE(code);
    auto other = device();
    other->sync().claim(*code, [](Claim) {});
    other->settle();
    EXPECT_EQ(other->game().scoring.levels().size(), 5u);
}

TEST_F(ProgressSyncTest, TwoClientsWritingAHundredTimesInParallelEndWithTheUnion) {
    auto a = device();
    a->syncAndSettle();
    std::optional<std::string> code;
    a->sync().requestRecoveryCode([&](std::optional<std::string> c) { code = std::move(c); });
    a->settle();
    ASSERT_TRUE(code);
    auto b = device();
    b->claim(*code);
    for (int i = 1; i <= 100; ++i) {
        // a plays the beginner pack, b the medium one, each syncing after every win.
        a->win("beginner", i, 30, 1000.0 * i);
        b->win("medium", i, 30, 1000.0 * i);
        a->sync().syncNow();
        b->sync().syncNow();
        // Both in flight together, answers taken as they come.
        Device::settleAll({a.get(), b.get()});
    }
    a->syncAndSettle();
    b->syncAndSettle();
    a->syncAndSettle();
    EXPECT_EQ(a->game().scoring.levels().size(), 200u);
    EXPECT_EQ(b->game().scoring.levels().size(), 200u);
    // And the server: one row, the union.
    const json owner{
        {"owner", {{"__type", "Pointer"}, {"className", "_User"}, {"objectId", a->sync().userId()}}}};
    const Reply rows =
        send({"GET", Server::get().base() + "classes/Progress?where=" + percentEncoded(owner.dump()),
              masterHeaders(), ""});
    ASSERT_EQ(rows.body.value("results", json::array()).size(), 1u) << rows.body.dump().substr(0, 300);
    EXPECT_EQ(rows.body["results"][0]["levels"].size(), 200u);
}

TEST_F(ProgressSyncTest, ProgressDeletedOnOneDeviceDoesNotComeBackFromAnotherThatStillHoldsTheAccount) {
    auto a = device();
    auto b = device();
    a->win("hard", 17, 30, 123457);
    a->syncAndSettle();
    const std::optional<std::string> code = a->moveCode();
    ASSERT_TRUE(code);
    b->claim(*code);
    ASSERT_EQ(rowsWithRecord("hard-017", 123457), 1);
    const std::string account = json::parse(b->file(game::ProgressSync::STATE_FILE))["account"];

    bool deleted = false;
    a->sync().deleteOnServer([&](bool ok) { deleted = ok; });
    a->settle();
    ASSERT_TRUE(deleted);
    EXPECT_EQ(a->sync().state(), game::ProgressSync::State::Off);
    EXPECT_GT(json::parse(a->file(game::ProgressSync::STATE_FILE))["epoch"].get<int>(), 0);

    // b, still signed in, wins again and syncs, and once more after a restart: its old session
    // is gone and the account's id is refused, so nothing of it reaches the server again.
    b->win("hard", 18, 30, 123458);
    b->syncAndSettle();
    b->reconnect();
    b->syncAndSettle();
    EXPECT_EQ(rowsWithRecord("hard-017", 123457), 0);
    EXPECT_EQ(rowsWithRecord("hard-018", 123458), 0);
    EXPECT_EQ(b->sync().state(), game::ProgressSync::State::Off);
    const json state = json::parse(b->file(game::ProgressSync::STATE_FILE));
    EXPECT_FALSE(state.contains("account"));
    // The files are b's own: the player deleted the server's copy, not what this device shows.
    EXPECT_NE(recordOf(b->game(), "hard-017"), nullptr);
    EXPECT_NE(recordOf(b->game(), "hard-018"), nullptr);
    EXPECT_NE(recordOf(a->game(), "hard-017"), nullptr);
    for (const auto& line : b->log()) {
        EXPECT_EQ(line.find(account), std::string::npos) << line;
    }

    // Backup on again on both and a code of a's new account: b's files join that player, as any
    // claim's do.
    a->sync().setEnabled(true);
    b->sync().setEnabled(true);
    Device::settleAll({a.get(), b.get()});
    const std::optional<std::string> again = a->moveCode();
    ASSERT_TRUE(again);
    const std::optional<Claim> claimed = b->claim(*again);
    EXPECT_EQ(claimed, Claim::Claimed);
    a->syncAndSettle();
    EXPECT_NE(recordOf(a->game(), "hard-018"), nullptr);
    EXPECT_EQ(b->sync().state(), game::ProgressSync::State::Saved);
}

TEST_F(ProgressSyncTest, ACodeTypedWhileTheBackupIsOffTurnsItOnAndBringsThatProgress) {
    auto a = device();
    auto b = device();
    a->win("hard", 21, 30, 223457);
    a->syncAndSettle();
    b->win("hard", 22, 30, 223458);
    b->syncAndSettle();
    bool isOff = false;
    b->sync().setEnabled(false, [&](bool ok) { isOff = ok; });
    b->settle();
    ASSERT_TRUE(isOff);
    ASSERT_EQ(rowsWithRecord("hard-022", 223458), 0);

    // A code nobody made: the backup stays off, and the account signed up to ask is gone again.
    std::optional<Claim> wrong;
    std::string asker;
    b->sync().claim("AAAAAAAA", [&](Claim result) {
        wrong = result;
        asker = b->sync().userId();
    });
    b->settle();
    EXPECT_EQ(wrong, Claim::UnknownCode);
    EXPECT_EQ(b->sync().state(), game::ProgressSync::State::Off);
    ASSERT_FALSE(asker.empty());
    EXPECT_EQ(send({"GET", Server::get().base() + "users/" + asker, masterHeaders(), ""}).status, 404);
    EXPECT_FALSE(json::parse(b->file(game::ProgressSync::STATE_FILE)).contains("account"));
    EXPECT_EQ(rowsWithRecord("hard-022", 223458), 0) << "nothing of b's sent";

    const std::optional<std::string> code = a->moveCode();
    ASSERT_TRUE(code);
    const std::optional<Claim> claimed = b->claim(*code);
    ASSERT_EQ(claimed, Claim::Claimed) << ::testing::PrintToString(b->log());
    EXPECT_TRUE(b->sync().isEnabled());
    EXPECT_EQ(b->sync().state(), game::ProgressSync::State::Saved);
    EXPECT_NE(recordOf(b->game(), "hard-021"), nullptr) << "a's progress here";
    a->syncAndSettle();
    EXPECT_NE(recordOf(a->game(), "hard-022"), nullptr) << "and b's there";
    EXPECT_EQ(rowsWithRecord("hard-022", 223458), 1);
}

// A server on the loopback that signs in like Parse and answers the row request as told.
class HostileServer {
  public:
    explicit HostileServer(std::function<void(httplib::Response&)> answerRow) {
        loopback_.server().Post("/parse/users", [](const httplib::Request&, httplib::Response& res) {
            res.status = 201;
            res.set_content(R"({"objectId": "me123", "sessionToken": "r:abc"})", "application/json");
        });
        loopback_.server().Post(
            "/parse/functions/progressMine",
            [answerRow](const httplib::Request&, httplib::Response& res) { answerRow(res); });
        loopback_.start();
    }
    std::string base() const { return loopback_.url("/parse/"); }

  private:
    Loopback loopback_;
};

TEST(ProgressSyncHostile, AnAnswerThatIsNotThePlayersOwnRowChangesNoLocalFile) {
    const std::string goodRow =
        R"({"objectId": "row1", "epoch": 0, "levels": [{"levelid": "initial-009", "moves": 2, "elapsedtime": 5}],
            "unlocks": {"initialpack": 40}, "achievements": ["x"], "daily": {"results": [], "streak": 0, "bestStreak": 0}})";
    const auto withOwner = [&](const std::string& owner) {
        json row = json::parse(goodRow);
        row["owner"] = owner;
        return json{{"result", row}}.dump();
    };
    std::string deep;
    for (int i = 0; i < 100000; ++i) {
        deep += "[";
    }
    const std::vector<std::pair<const char*, std::function<void(httplib::Response&)>>> answers{
        {"another player's row",
         [&](httplib::Response& r) { r.set_content(withOwner("someoneElse"), "application/json"); }},
        {"100 MB",
         [](httplib::Response& r) {
             r.set_content(std::string(100 * 1024 * 1024, ' ') + "{}", "application/json");
         }},
        {"deeply nested",
         [&](httplib::Response& r) { r.set_content(R"({"result": )" + deep, "application/json"); }},
        {"wrong types",
         [&](httplib::Response& r) {
             json row = json::parse(withOwner("me123"));
             row["result"]["levels"] = "all";
             r.set_content(row.dump(), "application/json");
         }},
        {"not JSON", [](httplib::Response& r) { r.set_content("<html>", "text/html"); }},
    };
    for (const auto& [name, answer] : answers) {
        SCOPED_TRACE(name);
        HostileServer server(answer);
        Device d(server.base(), "app", "key");
        d.win("initial", 1, 1, 9000);
        const auto files = [&d] {
            return d.file("scoring") + "|" + d.file("topunlocklevel") + "|" + d.file("dailyresults") + "|" +
                   d.file("completedachievement");
        };
        const std::string before = files();
        d.syncAndSettle();
        EXPECT_EQ(files(), before);
        EXPECT_NE(d.sync().state(), game::ProgressSync::State::Saved);
    }
    // The same row, this player's own, is taken: the cases above were refused for what they are.
    HostileServer honest(
        [&](httplib::Response& r) { r.set_content(withOwner("me123"), "application/json"); });
    Device d(honest.base(), "app", "key");
    d.syncAndSettle();
    EXPECT_NE(recordOf(d.game(), "initial-009"), nullptr);
}

}  // namespace
}  // namespace veltis::integration
