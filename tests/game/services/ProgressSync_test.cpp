// When the progress sync talks to the back-end, on the headless engine's virtual clock: wins
// coalesced, one request in flight, backing off when the server is away, the secret kept private.

#include "game/services/ProgressSync.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/headless/Headless.h"

namespace veltis::game {
namespace {

using engine::HttpRequest;
using engine::HttpResponse;
using nlohmann::json;

// The fake back-end cuts this prefix off by its length and count() puts it in front of a route
// again, so it has to end in the slash for routes to read as "users" or "classes/Progress".
constexpr const char* BASE = "http://127.0.0.1:1/parse/";

// isError follows from the status: 201 gives false, 429 gives true. An offline answer has no
// status to derive it from, so that test sets the flag by hand.
HttpResponse answer(int status, const json& body) {
    HttpResponse r;
    r.status = status;
    r.isError = status >= 400;
    r.body = body.dump();
    return r;
}

// A back-end that keeps one row, and the answer to give instead while `failure` is set.
struct FakeBackEnd {
    // While empty, progressMine answers with a null result, as for a player who has nothing stored
    // yet.
    std::optional<json> row;
    // Checked before the route, so it stands in for every answer, the sign-in included, and leaves
    // the row untouched.
    std::optional<HttpResponse> failure;
    bool holdRows = false;  // progressMine answers only when the test says so

    // An empty return leaves the request pending until a test answers it through the headless
    // http.
    std::optional<HttpResponse> operator()(const HttpRequest& request) {
        if (failure) {
            return failure;
        }
        const std::string route = request.url.substr(std::string(BASE).size());
        if (route == "users") {
            return answer(201, {{"objectId", "u1"}, {"sessionToken", "r:session"}});
        }
        if (route == "functions/progressMine") {
            if (holdRows) {
                return std::nullopt;
            }
            return answer(200, {{"result", row ? json(*row) : json()}});
        }
        // Creating and updating share one path. The body replaces the whole row and is not merged
        // into it, so a field the sync leaves out is gone afterwards; the epoch test depends on
        // this to see what was really sent.
        if (route == "classes/Progress" || route == "classes/Progress/row1") {
            row = json::parse(request.body);
            (*row)["objectId"] = "row1";
            (*row)["owner"] = "u1";
            return answer(route == "classes/Progress" ? 201 : 200, {{"objectId", "row1"}});
        }
        return answer(404, {{"code", 101}});
    }
};

class ProgressSyncTest : public ::testing::Test {
  protected:
    // The clock given to the sync is a constant, apart from the virtual clock that advance()
    // moves, so the time of a save is known exactly however long a test runs.
    ProgressSyncTest()
        : saved_(headless_.engine(), [this](const std::string& line) { log_.push_back(line); }),
          sync_(std::make_unique<ProgressSync>(
              headless_.engine().http(), headless_.engine().timers(), headless_.engine().files(), saved_,
              ParseSettings{BASE, "app", "key"}, [] { return std::int64_t{1'800'000'000}; },
              [this](const std::string& line) { log_.push_back(line); })) {
        // backEnd_ is read at each request, so a test can change row, failure or holdRows midway
        // without setting the responder again.
        headless_.http().setResponder([this](const HttpRequest& r) { return backEnd_(r); });
    }

    // Compares whole urls, so "classes/Progress" does not count a save to "classes/Progress/row1".
    // Requests still waiting for an answer count too.
    int count(const std::string& route) {
        int n = 0;
        for (const auto& record : headless_.http().requests()) {
            n += record.request.url == std::string(BASE) + route ? 1 : 0;
        }
        return n;
    }

    // Declaration order matters: saved_ and sync_ are built from the engine and log into log_, so
    // those two come first and are destroyed last.
    engine::Headless headless_;
    std::vector<std::string> log_;
    SavedFiles saved_;
    FakeBackEnd backEnd_;
    // Held by pointer so that a test can drop it and build another over the same files, like a
    // restart of the game.
    std::unique_ptr<ProgressSync> sync_;
};

// The wins fall at 0, 1000, 2000, 3000 and 4000 ms and the clock stands at 5000 after the loop.
// Advancing by QUIET_MS from there passes the quiet period counted from the last win, with 1000 ms
// to spare for the requests.
TEST_F(ProgressSyncTest, WinsCloseTogetherMakeOneSyncAfterTheQuietPeriod) {
    for (int i = 0; i < 5; ++i) {
        sync_->syncSoon();
        headless_.advance(1000);
    }
    EXPECT_EQ(count("functions/progressMine"), 0);
    headless_.advance(ProgressSync::QUIET_MS);
    EXPECT_EQ(count("functions/progressMine"), 1);
    // The fake starts without a row, so the save goes to the route that creates one.
    EXPECT_EQ(count("classes/Progress"), 1);
    EXPECT_EQ(sync_->state(), ProgressSync::State::Saved);
    EXPECT_EQ(sync_->lastSavedSeconds(), 1'800'000'000);
}

TEST_F(ProgressSyncTest, OneRequestInFlightAndOneMoreSyncForWhatCameMeanwhile) {
    backEnd_.holdRows = true;
    sync_->syncNow();
    // Lets the sign-in finish and the progressMine request go out, which then hangs because of
    // holdRows.
    headless_.advance(100);
    sync_->syncNow();
    sync_->syncNow();
    headless_.advance(100);
    ASSERT_EQ(headless_.http().pendingCount(), 1u);
    EXPECT_EQ(count("functions/progressMine"), 1);
    // Has to come before the answer below: while rows are held backEnd_ returns an empty optional,
    // which must not be dereferenced. It also lets the follow-up sync be answered by the
    // responder.
    backEnd_.holdRows = false;
    headless_.http().answer(headless_.http().requests().back().id,
                            *backEnd_(headless_.http().requests().back().request));
    headless_.advance(100);
    // Two and not three: both calls made during the flight fold into a single further sync.
    EXPECT_EQ(count("functions/progressMine"), 2);
    EXPECT_EQ(headless_.http().pendingCount(), 0u);
    EXPECT_FALSE(sync_->isInFlight());
}

TEST_F(ProgressSyncTest, BacksOffWhileTheServerIsAwayAndSavesOnceItIsBack) {
    HttpResponse offline;
    offline.isError = true;
    for (const auto& [name, failure] :
         std::vector<std::pair<const char*, HttpResponse>>{{"offline", offline},
                                                           {"429", answer(429, json::object())},
                                                           {"503", answer(503, json::object())}}) {
        SCOPED_TRACE(name);
        // Clears the record of the round before, so that count("users") starts from zero again.
        headless_.http().forgetSettled();
        // Without the state file the new sync begins as on a first start. On the first round there
        // is none, and remove() then just returns false.
        std::filesystem::remove(headless_.documentsDir() / ProgressSync::STATE_FILE);
        backEnd_.failure = failure;
        sync_ = std::make_unique<ProgressSync>(
            headless_.engine().http(), headless_.engine().timers(), headless_.engine().files(), saved_,
            ParseSettings{BASE, "app", "key"}, [] { return std::int64_t{1'800'000'000}; },
            [this](const std::string& line) { log_.push_back(line); });
        sync_->syncNow();
        headless_.advance(100);
        // The failure hits the sign-in as well, so no attempt gets further and the number of
        // sign-ins is the number of attempts.
        EXPECT_EQ(count("users"), 1);
        // Tries again after 5 s, then 10 s, then 20 s.
        headless_.advance(ProgressSync::FIRST_RETRY_MS);
        EXPECT_EQ(count("users"), 2);
        // The second attempt came at about 5000 ms and the clock is at 5100. This step leads to
        // 14900, just short of the third at about 15000, and the next 300 ms pass it.
        headless_.advance(2 * ProgressSync::FIRST_RETRY_MS - 200);
        EXPECT_EQ(count("users"), 2);
        headless_.advance(300);
        EXPECT_EQ(count("users"), 3);
        EXPECT_NE(sync_->state(), ProgressSync::State::Saved);
        // Nothing calls syncNow again, so the fourth attempt has to come from the retry timer, 20
        // s after the third.
        backEnd_.failure.reset();
        headless_.advance(4 * ProgressSync::FIRST_RETRY_MS + 100);
        EXPECT_EQ(count("users"), 4);
        EXPECT_EQ(sync_->state(), ProgressSync::State::Saved);
    }
}

TEST_F(ProgressSyncTest, AProgressTheServerRefusesIsNotSentAgainUntilTheNextWin) {
    // A row that already exists makes the save a PUT to row1. It holds no levels while the files
    // hold one, so there is something to send.
    backEnd_.row = json::parse(R"({"objectId": "row1", "owner": "u1", "epoch": 0, "levels": [], "unlocks": {},
        "achievements": [], "daily": {"results": [], "streak": 0, "bestStreak": 0}})");
    saved_.save(json::array({{{"levelid", "initial-001"}, {"moves", 1}, {"elapsedtime", 900}}}), "scoring");
    // Replaces the fixture's responder; just the PUT is refused, while sign-in and reading the row
    // still work.
    headless_.http().setResponder([this](const HttpRequest& r) -> std::optional<HttpResponse> {
        if (r.method == "PUT") {
            return answer(400, {{"code", 142}, {"error", "progress refused"}});
        }
        return backEnd_(r);
    });
    sync_->syncNow();
    // Long enough for retries after 5, 10 and 20 s, had the refusal been treated like a 503.
    headless_.advance(60 * 1000);
    EXPECT_EQ(count("classes/Progress/row1"), 1);
    EXPECT_EQ(sync_->state(), ProgressSync::State::Refused);
}

TEST_F(ProgressSyncTest, TheAccountIdIsTheOwnersOnlyAndNeverLogged) {
    backEnd_.failure = answer(400, {{"code", 142}, {"error", "no"}});
    sync_->syncNow();
    headless_.advance(100);
    const auto path = headless_.documentsDir() / ProgressSync::STATE_FILE;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string id = json::parse(std::ifstream(path))["account"];
    EXPECT_EQ(id.size(), 32u);
    // The first request is the sign-in, which has to carry the id, so it must also be marked as
    // same-origin only.
    const auto& request = headless_.http().requests().front().request;
    EXPECT_NE(request.body.find(id), std::string::npos);
    EXPECT_TRUE(request.isSameOriginOnly);
    // log_ collects the lines of both saved_ and sync_, so neither may print the id.
    for (const auto& line : log_) {
        EXPECT_EQ(line.find(id), std::string::npos) << line;
    }
    // The same account at the next start.
    sync_.reset();
    ProgressSync again(headless_.engine().http(), headless_.engine().timers(), headless_.engine().files(),
                       saved_, ParseSettings{BASE, "app", "key"}, [] { return std::int64_t{0}; }, {});
    again.syncNow();
    headless_.advance(100);
    // The sign-in is still being refused, so the last request is the new sync's own sign-in, with
    // the id read back from the file.
    EXPECT_NE(headless_.http().requests().back().request.body.find(id), std::string::npos);
}

TEST_F(ProgressSyncTest, TheFilesJoinTheRowTheyMeetWhateverEpochEachSideKnew) {
    const auto stateFile = headless_.documentsDir() / ProgressSync::STATE_FILE;
    // The device ahead of the row, behind it, and level with it.
    for (const auto& [device, row] : std::vector<std::pair<int, int>>{{5, 0}, {0, 5}, {2, 2}}) {
        SCOPED_TRACE(std::to_string(device) + " on the device, " + std::to_string(row) + " on the row");
        sync_.reset();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the sync below is built.
        std::ofstream(stateFile) << json{
            {"enabled", true},
            {"account", std::string(32, 'b')},
            {"epoch", device}}.dump();
        saved_.save(json::array({{{"levelid", "initial-001"}, {"moves", 1}, {"elapsedtime", 900}}}),
                    "scoring");
        backEnd_.row =
            json::parse(R"({"objectId": "row1", "owner": "u1", "levels": [{"levelid": "initial-002",
            "moves": 2, "elapsedtime": 800}], "unlocks": {}, "achievements": [], "daily": {"results": [],
            "streak": 0, "bestStreak": 0}})");
        (*backEnd_.row)["epoch"] = row;
        sync_ = std::make_unique<ProgressSync>(
            headless_.engine().http(), headless_.engine().timers(), headless_.engine().files(), saved_,
            ParseSettings{BASE, "app", "key"}, [] { return std::int64_t{1'800'000'000}; }, DiagnosticLog{});
        sync_->syncNow();
        headless_.advance(1000);
        ASSERT_EQ(sync_->state(), ProgressSync::State::Saved);
        // One level from each side, initial-001 from the files and initial-002 from the row, makes
        // two on both.
        EXPECT_EQ(saved_.load("scoring").table.size(), 2u) << "the row's level in the files";
        EXPECT_EQ((*backEnd_.row)["levels"].size(), 2u) << "the files' level on the row";
        // The row's epoch wins: with 5 on the device and 0 on the row, the body sent must say 0.
        EXPECT_EQ((*backEnd_.row)["epoch"], row);
    }
}

TEST_F(ProgressSyncTest, AnotherRefusalOfTheSignInKeepsTheAccount) {
    // Same status and code as for a deleted account; the error text alone differs, so the code by
    // itself must not make the sync drop the account.
    backEnd_.failure = answer(400, {{"code", 119}, {"error", "unauthorized"}});
    sync_->syncNow();
    headless_.advance(100);
    EXPECT_TRUE(sync_->isEnabled());
    EXPECT_TRUE(
        json::parse(std::ifstream(headless_.documentsDir() / ProgressSync::STATE_FILE)).contains("account"));
}

TEST_F(ProgressSyncTest, AnAccountDeletedOnAnotherDeviceTurnsTheBackupOffAndKeepsTheFiles) {
    // The first sign-in is refused as for a deleted account, the next (a new account) let in.
    int signIns = 0;
    headless_.http().setResponder([&](const HttpRequest& r) -> std::optional<HttpResponse> {
        // The url is compared first, so signIns goes up for sign-ins and not for other requests.
        if (r.url == std::string(BASE) + "users" && ++signIns == 1) {
            return answer(400, {{"code", 119}, {"error", "this account was deleted by its player"}});
        }
        return backEnd_(r);
    });
    const json scoring = json::array({{{"levelid", "initial-001"}, {"moves", 1}, {"elapsedtime", 900}}});
    saved_.save(scoring, "scoring");
    const auto stateFile = headless_.documentsDir() / ProgressSync::STATE_FILE;
    sync_->syncNow();
    headless_.advance(60 * 1000);
    EXPECT_EQ(sync_->state(), ProgressSync::State::Off);
    EXPECT_EQ(signIns, 1) << "not tried again";
    EXPECT_FALSE(json::parse(std::ifstream(stateFile)).contains("account"));
    EXPECT_EQ(saved_.load("scoring").table, scoring);
    EXPECT_EQ(count("classes/Progress"), 0);

    // A code typed while the deletion is not known yet: the claim goes on from a new account.
    sync_.reset();
    // The first half left the backup off and without an account, so the file is written anew with
    // one that the next sign-in will find deleted.
    std::ofstream(stateFile) << json{{"enabled", true}, {"account", std::string(32, 'b')}}.dump();
    signIns = 0;
    headless_.http().setResponder([&](const HttpRequest& r) -> std::optional<HttpResponse> {
        // Answered here because the fake back-end does not know this route and would give 404.
        if (r.url == std::string(BASE) + "functions/progressClaim") {
            return answer(200, {{"result", {{"id", std::string(32, 'a')}}}});
        }
        if (r.url == std::string(BASE) + "users" && ++signIns == 1) {
            return answer(400, {{"code", 119}, {"error", "this account was deleted by its player"}});
        }
        return backEnd_(r);
    });
    ProgressSync fresh(headless_.engine().http(), headless_.engine().timers(), headless_.engine().files(),
                       saved_, ParseSettings{BASE, "app", "key"}, [] { return std::int64_t{0}; }, {});
    std::optional<ProgressSync::ClaimResult> claimed;
    fresh.claim("ABCDEFGH", [&](ProgressSync::ClaimResult result) { claimed = result; });
    headless_.advance(1000);
    // An optional without a value is unequal to Claimed, so this also fails if the callback was
    // never run.
    EXPECT_EQ(claimed, ProgressSync::ClaimResult::Claimed);
    EXPECT_TRUE(fresh.isEnabled());
    // The id the claim returned is kept, not the deleted one or the one made for the second
    // sign-in.
    EXPECT_EQ(json::parse(std::ifstream(stateFile))["account"], std::string(32, 'a'));
}

}  // namespace
}  // namespace veltis::game
