/*
 * Checks how wins become saved records and how those records, with the reference results, give
 * ratings, move budgets and leaderboard points. Most tests write a "scoring" document if they need
 * old records, call scoring().init() to load it, feed wins through updateLevel and then compare
 * the records in memory or the saved file. updateLevel takes the index of a new record from the
 * navigator, so tests that check the index or the points set currentLevelIndex before the win. The
 * last tests call ScoringRecord::fromJson and GameScoring::ratingFor directly, without a game.
 */
#include "game/progress/GameScoring.h"

#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "core/FatalError.h"
#include "core/LevelFingerprint.h"
#include "game/services/leaderboard.h"

namespace veltis::game::testing {
namespace {

class GameScoringTest : public ProgressTest {
  protected:
    GameScoring& scoring() { return game().scoring; }
    // Parses the document as it was saved, so a test sees what a restart would load and not just
    // what is in memory.
    nlohmann::json savedScoring() { return nlohmann::json::parse(readDocument("scoring")); }
};

TEST_F(GameScoringTest, FirstStartCreatesAnEmptyScoringFile) {
    // Makes sure the file checked below comes from init and was not there already.
    EXPECT_FALSE(headless().documentExists("scoring"));
    scoring().init();
    EXPECT_EQ(savedScoring(), nlohmann::json::array());
    EXPECT_TRUE(scoring().levels().empty());
    // The packs' thirteen and the expert pack's two.
    EXPECT_EQ(scoring().referenceLevels().size(), 15u);
}

TEST_F(GameScoringTest, WinsAgainstAReferenceOfTenMovesInAMinute) {
    scoring().init();
    const auto level = levelWithID(1);
    struct Step {
        int moves;
        double ms;
        int recordedMoves;
        double recordedMs;
        int rating;
    };
    // The wins build on one another in a single record. Moves and time are kept separately: the
    // second win brings its 10 moves but leaves the 40000 ms of the first. The rating turns 2
    // there, as 10 moves and 40000 ms are both within the reference.
    const Step steps[] = {
        {12, 40000, 12, 40000, 1},  // first win
        {10, 50000, 10, 40000, 2},  // fewer moves, slower: the faster time stays
        {13, 5000, 10, 40000, 2},   // more moves: nothing changes, however fast
    };
    for (const auto& step : steps) {
        // A new record takes its index from here; it is the 4 expected in the saved record below.
        game().navigator.currentLevelIndex = 4;
        scoring().updateLevel(1, step.moves, step.ms);
        ASSERT_EQ(scoring().levels().size(), 1u);
        const auto& r = scoring().levels().front();
        EXPECT_EQ(r.moves, step.recordedMoves) << "after " << step.moves << " moves";
        EXPECT_EQ(r.elapsedtime, step.recordedMs) << "after " << step.moves << " moves";
        EXPECT_EQ(scoring().isLevelCompleted(level.get()), step.rating) << "after " << step.moves << " moves";
        // Once the level is won the record sets the budget, even when it is worse than the
        // reference: 12 after the first win, against a reference of 10.
        EXPECT_EQ(scoring().getReferenceMovesForLevel(*level), step.recordedMoves);
        // No save is called for here: updateLevel itself must have written the file by the time it
        // returns.
        EXPECT_EQ(savedScoring(),
                  nlohmann::json::array({solvedRecord(1, step.recordedMoves, step.recordedMs, 4)}));
    }
}

// Reference of level 1: 10 moves, 60000 ms. A win after a shown move is rated solved at most and
// never takes away what an earlier win earned.
TEST_F(GameScoringTest, AShownMoveCapsItsWinAndNeverLowersTheRecord) {
    struct Win {
        int moves;
        double ms;
        bool moveShown;
    };
    // The wins are played in order; the fields after them describe the one record that must
    // remain.
    struct Case {
        const char* name;
        std::vector<Win> wins;
        int moves;
        double ms;
        bool moveShown;
        int rating;
    };
    // A helped win with fewer moves replaces a clean record only where no rating is lost. Clean 12
    // moves in 70000 ms rate 1, so helped 10 moves take over; clean 5 moves in 30000 ms rate 2, so
    // helped 4 moves are dropped. At equal moves a clean record keeps its own time: 70000 ms
    // stays, since taking over the helped 30000 ms without the mark would lift the rating from 1
    // to 2.
    const Case cases[] = {
        {"a helped first win is rated solved", {{5, 30000, true}}, 5, 30000, true, 1},
        {"the same moves helped keep the clean record",
         {{5, 30000, false}, {5, 40000, true}},
         5,
         30000,
         false,
         2},
        {"fewer moves helped keep the clean record",
         {{5, 30000, false}, {4, 20000, true}},
         5,
         30000,
         false,
         2},
        {"helped fewer moves improve a record rated solved",
         {{12, 70000, false}, {10, 50000, true}},
         10,
         50000,
         true,
         1},
        {"a clean win at the same moves clears the mark",
         {{10, 50000, true}, {10, 55000, false}},
         10,
         50000,
         false,
         2},
        {"a clean win with more moves changes nothing",
         {{10, 50000, true}, {11, 20000, false}},
         10,
         50000,
         true,
         1},
        {"a helped faster win lends no time to a clean record",
         {{5, 70000, false}, {5, 30000, true}},
         5,
         70000,
         false,
         1},
        {"helped wins improve a helped record", {{8, 70000, true}, {8, 30000, true}}, 8, 30000, true, 1},
    };
    const auto level = levelWithID(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the saved records and loads them again, so each case starts without the record
        // left by the one before.
        writeDocument("scoring", "[]");
        scoring().init();
        for (const Win& win : c.wins) {
            scoring().updateLevel(1, win.moves, win.ms, win.moveShown);
        }
        // Stops here if the wins left no record, because front() on an empty list is undefined.
        ASSERT_EQ(scoring().levels().size(), 1u);
        const auto& r = scoring().levels().front();
        EXPECT_EQ(r.moves, c.moves);
        EXPECT_EQ(r.elapsedtime, c.ms);
        EXPECT_EQ(r.moveShown, c.moveShown);
        // The level list's medal and the play scene's star follow the record.
        EXPECT_EQ(scoring().isLevelCompleted(level.get()), c.rating);
        // A helped record caps the rating but still sets the budget: the first case expects 5
        // moves although it rates 1.
        EXPECT_EQ(scoring().getReferenceMovesForLevel(*level), c.moves);
    }
}

// A record lowers the budget only of the level it was made on: its fingerprint is the level's, or,
// made before records kept one, its moves reach the level's proven shortest length ("r5": 6,
// reference 10 moves).
TEST_F(GameScoringTest, ARecordOfOtherContentCountsAsSolvedButNotAsTheBudget) {
    auto level = levelWithID("r5");
    // The level gets its grid and two tiles before the fingerprint is taken, so print belongs to
    // exactly this content.
    level->gridRows = level->gridColumns = 2;
    level->startConfiguration = std::vector<TileData>{{1, 1, 5}, {2, 2, 5}};
    const std::string print = LevelFingerprint::of(*level);
    // Takes the record by value, so the fingerprint goes into a copy that is then returned.
    auto withPrint = [](nlohmann::json r, const std::string& fingerprint) {
        r["fingerprint"] = fingerprint;
        return r;
    };
    struct Case {
        const char* name;
        nlohmann::json saved;
        int budget;
    };
    // The budget is either the record's moves or the reference's 10. With a matching fingerprint 7
    // counts, with another it does not. Without one, 6 moves reach the proven shortest length of 6
    // and count, while 5 moves could not have solved this content and do not.
    const Case cases[] = {
        {"made on this content", withPrint(record("r5", 7, 50000, 5), print), 7},
        {"made on other content", withPrint(record("r5", 7, 50000, 5), "0123456789abcdef"), 10},
        {"made before fingerprints, at or above the optimum", record("r5", 6, 50000, 5), 6},
        {"made before fingerprints, below the optimum", record("r5", 5, 50000, 5), 10},
        {"a fingerprint that is no text reads as none", withPrint(record("r5", 5, 50000, 5), ""), 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json saved = c.saved;
        // withPrint can store only text, so the last row gets its number here. The 42 is then
        // ignored, and the 5 moves are judged like those of a record without a fingerprint.
        if (saved.contains("fingerprint") && saved["fingerprint"] == "") {
            saved["fingerprint"] = 42;
        }
        const std::string text = nlohmann::json::array({saved}).dump();
        writeDocument("scoring", text);
        scoring().init();
        EXPECT_EQ(readDocument("scoring"), text) << "an old record is read, not rewritten";
        EXPECT_EQ(scoring().getReferenceMovesForLevel(*level), c.budget);
        // Whatever the budget, the level must stay solved: a record from other content still
        // counts as a win.
        EXPECT_GE(scoring().isLevelCompleted(level.get()), 1) << "still solved";
    }
}

TEST_F(GameScoringTest, TheFirstWinOnNewContentReplacesTheRecordAndKeepsItsFingerprint) {
    auto level = levelWithID("r5");
    level->gridRows = level->gridColumns = 2;
    level->startConfiguration = std::vector<TileData>{{1, 1, 5}, {2, 2, 5}};
    const std::string print = LevelFingerprint::of(*level);
    writeDocument("scoring", nlohmann::json::array({record("r5", 5, 20000, 5)}).dump());
    scoring().init();
    // Worse than the old record in both moves and time, so under the usual rules it would change
    // nothing. It must replace the record because that one does not belong to the content named by
    // print.
    scoring().updateLevel("r5", 8, 70000, false, print);
    // A copy, so the checks on it do not depend on the later wins.
    auto r = scoring().levels().front();
    EXPECT_EQ(r.moves, 8) << "the old record's 5 moves were made on other content";
    EXPECT_EQ(r.elapsedtime, 70000);
    // The index is the one the old record had; this test sets none in the navigator.
    EXPECT_EQ(r.levelIndex, 5);
    EXPECT_EQ(r.fingerprint, print);
    EXPECT_EQ(scoring().getReferenceMovesForLevel(*level), 8);
    // From now on the usual rules: more moves change nothing, and the fingerprint is saved.
    scoring().updateLevel("r5", 9, 10000, false, print);
    EXPECT_EQ(scoring().levels().front().moves, 8);
    EXPECT_EQ(nlohmann::json::parse(readDocument("scoring"))[0]["fingerprint"], print);
    // A level made again under the same identifier starts afresh once more.
    scoring().updateLevel("r5", 9, 10000, false, "fedcba9876543210");
    EXPECT_EQ(scoring().levels().front().moves, 9);
}

// Zero is lower than any real result, so simply keeping the smaller value would hold on to it for
// good. In a stored record it has to count as no value yet.
TEST_F(GameScoringTest, ZeroMovesOrTimeInARecordAreReplaced) {
    writeDocument("scoring", nlohmann::json{record("x1", 0, 0, 2)}.dump());
    scoring().init();
    scoring().updateLevel("x1", 30, 90000);
    EXPECT_EQ(scoring().levels().front().moves, 30);
    EXPECT_EQ(scoring().levels().front().elapsedtime, 90000);
}

// The text "7" and the number 7 must give two records. The indexes 7 and 2 differ, which shows
// that each record took the one set just before its win.
TEST_F(GameScoringTest, NewRecordsTakeTheNavigatorsIndexAndKeepTheIdentifiersType) {
    scoring().init();
    game().navigator.currentLevelIndex = 7;
    scoring().updateLevel("7", 3, 1234.5);
    game().navigator.currentLevelIndex = 2;
    scoring().updateLevel(7, 4, 2000);
    EXPECT_EQ(savedScoring(),
              nlohmann::json::array({solvedRecord("7", 3, 1234.5, 7), solvedRecord(7, 4, 2000, 2)}));
    const auto text = readDocument("scoring");
    // Searches the raw text as well: the quotes around the identifier are what keeps the two
    // levels apart after a restart.
    EXPECT_NE(text.find("\"levelid\":\"7\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"levelid\":7"), std::string::npos) << text;
}

// 40 moves are far over the reference's 10, but a time under 3000 ms earns the top rating by
// itself.
TEST_F(GameScoringTest, RatingOfAFastWinIgnoresMoves) {
    scoring().init();
    const auto level = levelWithID(1);
    scoring().updateLevel(1, 40, 2999);
    EXPECT_EQ(scoring().isLevelCompleted(level.get()), 2);
}

// Without a record the rating is 0, whether or not the level has a reference, and a null level
// also gives 0. With a record but no reference there is nothing to miss, so even 50 moves in
// 500000 ms rate 2.
TEST_F(GameScoringTest, RatingWithoutRecordOrReference) {
    scoring().init();
    const auto withoutReference = levelWithID("x1");
    EXPECT_EQ(scoring().isLevelCompleted(nullptr), 0);
    EXPECT_EQ(scoring().isLevelCompleted(withoutReference.get()), 0);
    EXPECT_EQ(scoring().isLevelCompleted(levelWithID(1).get()), 0);
    scoring().updateLevel("x1", 50, 500000);
    EXPECT_EQ(scoring().isLevelCompleted(withoutReference.get()), 2);
}

TEST_F(GameScoringTest, MoveBudget) {
    writeDocument("scoring", nlohmann::json{record("r2", 8, 9000, 1), record("r3", 0, 9000, 2)}.dump());
    scoring().init();
    struct Row {
        nlohmann::json id;
        int budget;
    };
    // The number 2 has a reference of 5 moves, which tells a budget taken from the reference apart
    // from the default of 10.
    const Row rows[] = {
        {"x9", 10},  // neither record nor reference
        {"r1", 10},  // reference only
        {2, 5},      // reference only
        {"r2", 8},   // the record wins over the reference
        {"r3", 10},  // a record below 1 move falls back to 10, not to the reference
    };
    for (const auto& row : rows) {
        EXPECT_EQ(scoring().getReferenceMovesForLevel(*levelWithID(row.id)), row.budget) << row.id;
    }
}

// The record of "r2" hides its reference. The number 2 has no record and gives its reference, and
// an unknown identifier gives zeros instead of an error.
TEST_F(GameScoringTest, LevelDataPrefersTheRecordThenTheReference) {
    writeDocument("scoring", nlohmann::json{record("r2", 8, 9000, 1)}.dump());
    scoring().init();
    EXPECT_EQ(scoring().levelDataMatchingID("r2").moves, 8);
    EXPECT_EQ(scoring().levelDataMatchingID("r2").elapsedtime, 9000);
    EXPECT_EQ(scoring().levelDataMatchingID(2).moves, 5);
    EXPECT_EQ(scoring().levelDataMatchingID(2).elapsedtime, 2000);
    EXPECT_EQ(scoring().levelDataMatchingID("nowhere").moves, 0);
    EXPECT_EQ(scoring().levelDataMatchingID("nowhere").elapsedtime, 0);
}

TEST_F(GameScoringTest, BetterThanReferenceChecks) {
    scoring().init();
    const auto level = levelWithID(1);  // 10 moves, 60000 ms
    const auto free = levelWithID("x1");
    struct Row {
        int moves;
        bool expected;
    };
    // Equal moves pass: 10 against 10 is true and 11 is the first to fail.
    for (const auto& row : {Row{10, true}, Row{11, false}, Row{1, true}, Row{9, true}}) {
        EXPECT_EQ(scoring().hasMadeBetterMovesThanReference(level.get(), row.moves), row.expected)
            << row.moves;
    }
    struct TimeRow {
        double ms;
        bool expected;
    };
    // Equal time does not pass here: 60000 against 60000 is false. The rating is more lenient and
    // still counts 60000 ms as within the reference.
    for (const auto& row :
         {TimeRow{59999, true}, TimeRow{60000, false}, TimeRow{1000, true}, TimeRow{70000, false}}) {
        EXPECT_EQ(scoring().hasMadeBetterTimeThanReference(level.get(), row.ms), row.expected) << row.ms;
    }
    // Exactly one second passes even against a faster reference; a millisecond either side does not.
    const auto fast = levelWithID("fast");  // 3 moves, 500 ms
    for (const auto& row :
         {TimeRow{1000, true}, TimeRow{999, false}, TimeRow{1001, false}, TimeRow{499, true}}) {
        EXPECT_EQ(scoring().hasMadeBetterTimeThanReference(fast.get(), row.ms), row.expected) << row.ms;
    }
    // Without a reference both checks pass, however poor the result.
    EXPECT_TRUE(scoring().hasMadeBetterMovesThanReference(free.get(), 500));
    EXPECT_TRUE(scoring().hasMadeBetterTimeThanReference(free.get(), 1e9));
}

TEST_F(GameScoringTest, PointsAreRoundedOnceAtTheEnd) {
    struct Row {
        double firstMs;
        std::int64_t points;
    };
    // 300 + 1000 + 142 and 100 + 0 + 1000; with 4000.7 ms the time points are 999.3.
    for (const auto& row : {Row{4000, 2542}, Row{4000.7, 2541}}) {
        writeDocument("scoring",
                      nlohmann::json{record("a", 7, row.firstMs, 3), record("b", 1, 6000.5, 1)}.dump());
        scoring().init();
        EXPECT_EQ(scoring().getPoints(), row.points) << row.firstMs;
    }
}

// A missing index gives no points, and 0 moves give none either instead of a division by zero.
// Only the time is left: 5000 - 4500.5 = 499.5, which is cut to 499 and not rounded up.
TEST_F(GameScoringTest, PointsOfARecordWithoutIndexOrMoves) {
    writeDocument("scoring", R"([{"levelid": "a", "moves": 0, "elapsedtime": 4500.5}])");
    scoring().init();
    EXPECT_EQ(scoring().getPoints(), 499);
}

// Loading drops such records; a time that reaches the total some other way still cannot
// overflow the conversion to the leaderboard's integer.
TEST_F(GameScoringTest, AnAbsurdTimeInMemoryGivesAHugeButPositiveTotal) {
    scoring().init();
    // Signs in and lets one frame pass before the win, so that the score can be looked up in the
    // service below.
    headless().gameService().login(false, nullptr);
    headless().advanceFrames(1);
    game().navigator.currentLevelIndex = 1;
    // updateLevel takes the time as it is, without the limits that loading applies. The time
    // points become about 1e300, while a 64-bit integer ends near 9.2e18, and converting a double
    // beyond that range is undefined in C++.
    scoring().updateLevel("a", 4, -1e300);
    const std::int64_t points = scoring().getPoints();
    EXPECT_GT(points, std::int64_t{1'000'000'000'000'000'000});
    const auto& scores = headless().gameService().scores();
    ASSERT_FALSE(scores.empty());
    EXPECT_EQ(scores.back().value, points);
}

// The submitted value is the total over all records and not the points of the latest win: 1442
// after the first, then 1442 + 1100 = 2542 after the second.
TEST_F(GameScoringTest, EveryWinSubmitsThePointTotal) {
    scoring().init();
    headless().gameService().login(false, nullptr);
    headless().advanceFrames(1);
    game().navigator.currentLevelIndex = 3;
    scoring().updateLevel("a", 7, 4000);
    game().navigator.currentLevelIndex = 1;
    scoring().updateLevel("b", 1, 6000.5);
    const auto& scores = headless().gameService().scores();
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(scores[0].leaderboard, kLeaderboard);
    EXPECT_EQ(scores[0].value, 1442);
    EXPECT_EQ(scores[1].value, 2542);
}

// Records what reaches the service, signed in or not.
class RecordingGameService : public engine::HeadlessGameService {
  public:
    // Notes the call before passing it on, so it is kept even when the base class answers with a
    // failure.
    void submitScore(const std::string& leaderboard, std::int64_t value,
                     std::function<void(bool)> done) override {
        submitted.push_back({leaderboard, value});
        engine::HeadlessGameService::submitScore(leaderboard, value, std::move(done));
    }
    std::vector<engine::ScoreRecord> submitted;
};

TEST(Leaderboard, SubmitsWithoutBeingSignedIn) {
    RecordingGameService service;
    // The point of the test depends on this: the score must be handed over although nobody is
    // signed in.
    ASSERT_FALSE(service.isLoggedIn());
    leaderboard::publishToLeaderBoardWithScore(service, "VELTIS-LDB-0000001", 2542);
    ASSERT_EQ(service.submitted.size(), 1u);
    EXPECT_EQ(service.submitted[0].leaderboard, "VELTIS-LDB-0000001");
    EXPECT_EQ(service.submitted[0].value, 2542);
    service.deliver();  // the failed answer is ignored
}

class BrokenReferenceTest : public ProgressTest {
  protected:
    // The name passed to the fixture selects the setup in which init finds a reference it cannot
    // use.
    BrokenReferenceTest() : ProgressTest("brokenref") {}
};

TEST_F(BrokenReferenceTest, AReferenceOfOneRecordStopsTheGame) {
    try {
        game().scoring.init();
        // Reached only if init accepted the reference and returned.
        FAIL() << "expected the game to stop";
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "Scoring Reference should be available");
    }
}

class MissingReferenceTest : public ProgressTest {
  protected:
    MissingReferenceTest() : ProgressTest("noreference") {}
};

// A missing reference ends in the same FatalError, with the same message, as an unusable one.
TEST_F(MissingReferenceTest, AMissingReferenceStopsTheGame) {
    try {
        game().scoring.init();
        FAIL() << "expected the game to stop";
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "Scoring Reference should be available");
    }
}

}  // namespace
}  // namespace veltis::game::testing

namespace veltis::game::testing {
namespace {

TEST(ScoringRecordTest, WhichElementsAreRecords) {
    struct Row {
        const char* json;
        bool isRecord;
    };
    // The identifier must be text or a number, and moves a whole number that fits, so 4.0 passes
    // while 4.5 and 18446744073709551615 do not. The index may be missing or null but not text.
    // The longest time is 100 * 24 * 60 * 60 * 1000 = 8640000000 ms and is itself allowed. Zeros
    // pass too, and a later win replaces them.
    const Row rows[] = {
        {R"({"levelid": 1, "moves": 4, "elapsedtime": 5000, "levelIndex": 2})", true},
        {R"({"levelid": "a", "moves": 4.0, "elapsedtime": 5000.25})", true},
        {R"({"levelid": "a", "moves": 4, "elapsedtime": 5000, "levelIndex": null})", true},
        {R"({"levelid": "a", "moves": 4.5, "elapsedtime": 5000})", false},
        {R"({"levelid": "a", "moves": 18446744073709551615, "elapsedtime": 5000})", false},
        {R"({"levelid": "a", "moves": 4, "elapsedtime": "5000"})", false},
        {R"({"levelid": true, "moves": 4, "elapsedtime": 5000})", false},
        {R"({"moves": 4, "elapsedtime": 5000})", false},
        {R"({"levelid": "a", "elapsedtime": 5000})", false},
        {R"({"levelid": "a", "moves": 4, "elapsedtime": 5000, "levelIndex": "2"})", false},
        {R"(["a", 4, 5000])", false},
        // Damaged numbers: negative, or a time over 100 days.
        {R"({"levelid": "a", "moves": 4, "elapsedtime": -1e300})", false},
        {R"({"levelid": "a", "moves": 4, "elapsedtime": -1})", false},
        {R"({"levelid": "a", "moves": 4, "elapsedtime": 1e300})", false},
        {R"({"levelid": "a", "moves": 4, "elapsedtime": 8640000001})", false},
        {R"({"levelid": "a", "moves": 4, "elapsedtime": 8640000000})", true},
        {R"({"levelid": "a", "moves": -3, "elapsedtime": 5000})", false},
        {R"({"levelid": "a", "moves": 0, "elapsedtime": 0})", true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ScoringRecord::fromJson(nlohmann::json::parse(row.json)).has_value(), row.isRecord)
            << row.json;
    }
    const auto kept = ScoringRecord::fromJson(
        nlohmann::json::parse(R"({"levelid": "a", "moves": 4.0, "elapsedtime": 5000.25})"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->moves, 4);
    EXPECT_EQ(kept->elapsedtime, 5000.25);
    EXPECT_FALSE(kept->levelIndex);
    // Comparing the whole object also shows that toJson adds no key for what the record lacks,
    // such as the index.
    EXPECT_EQ(kept->toJson(),
              nlohmann::json::parse(R"({"levelid": "a", "moves": 4, "elapsedtime": 5000.25})"));
}

// The rating of a win as isLevelCompleted rates a record: within the reference's moves and time
// (or under 3000 ms, or without a reference) 2, else 1; a shown move keeps it at 1.
TEST(GameScoringRating, FollowsTheReferenceAndAShownMoveKeepsItAtSolved) {
    struct Case {
        int moves;
        double ms;
        bool hasReference;
        bool moveShown;
        int rating;
    };
    // The cases below are measured against 5 moves in 60000 ms.
    ScoringRecord reference;
    reference.levelid = "a";
    reference.moves = 5;
    reference.elapsedtime = 60000;
    // Both limits are inclusive: 5 moves in 60000 ms rate 2, one millisecond more rates 1. The
    // shortcut for fast wins is not: 6 moves rate 2 in 1000 ms but 1 in exactly 3000 ms. A shown
    // move holds the rating at 1 even for 4 moves in 1000 ms or without a reference.
    for (const Case& c :
         {Case{5, 60000, true, false, 2}, Case{4, 1000, true, true, 1}, Case{5, 60001, true, false, 1},
          Case{6, 1000, true, false, 2}, Case{6, 3000, true, false, 1}, Case{9, 99000, false, false, 2},
          Case{9, 99000, false, true, 1}}) {
        // A null pointer stands for a level without a reference.
        EXPECT_EQ(GameScoring::ratingFor(c.moves, c.ms, c.hasReference ? &reference : nullptr, c.moveShown),
                  c.rating)
            << c.moves << " moves, " << c.ms << " ms, shown " << c.moveShown;
    }
}

}  // namespace
}  // namespace veltis::game::testing
