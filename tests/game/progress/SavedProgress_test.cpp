// An unusable saved file is set aside, logged once, and the game goes on as if it were missing,
// without losing any record that could still be read.

#include <gtest/gtest.h>

#include <fstream>

#include "ProgressFixture.h"

namespace veltis::game::testing {
namespace {

// Adds a parsed view of a saved document, so that expectations compare JSON values and not spacing
// or member order. Where the exact bytes matter, as in a set-aside copy, the tests call
// readDocument directly.
class SavedProgressTest : public ProgressTest {
  protected:
    // The parse throws on text that is not JSON, which fails the test, so each call also proves
    // that the file now on disk can be read again.
    nlohmann::json saved(const std::string& name) { return nlohmann::json::parse(readDocument(name)); }
};

// One damaged document, used for the scoring file as well as for the unlock record. The name
// becomes the suffix of the test's name, so it may hold only letters, digits and underscores and
// must be unique in its table.
struct CorruptCase {
    const char* name;
    const char* text;
};

class CorruptScoringTest : public SavedProgressTest, public ::testing::WithParamInterface<CorruptCase> {};

// init has to do three things with a file it cannot use: start with no levels, write an empty list
// in its place, and keep the old bytes under the first numbered name.
TEST_P(CorruptScoringTest, IsSetAsideAndStartsEmpty) {
    writeDocument("scoring", GetParam().text);
    game().scoring.init();
    EXPECT_TRUE(game().scoring.levels().empty());
    EXPECT_EQ(saved("scoring"), nlohmann::json::array());
    EXPECT_EQ(readDocument("scoring-unreadable-1"), GetParam().text);
    // The count is asserted, not expected, because the lines below index the first entry, which
    // would be out of bounds on an empty log.
    ASSERT_EQ(logLines().size(), 1u);
    // The closing quote is part of the searched text. Without it "scoring" would also be found
    // inside "scoring-unreadable-1", and the message could leave out the name of the damaged file
    // unnoticed.
    EXPECT_NE(logLines()[0].find("\"scoring\""), std::string::npos) << logLines()[0];
    EXPECT_NE(logLines()[0].find("\"scoring-unreadable-1\""), std::string::npos) << logLines()[0];

    // The next win is written to the fresh file; the set-aside copy is left as it was.
    game().navigator.currentLevelIndex = 1;
    // updateLevel is given the level, the moves and the milliseconds but no position in the pack,
    // so the navigator's index has to be set before the call.
    game().scoring.updateLevel(1, 4, 5000);
    EXPECT_EQ(saved("scoring"), nlohmann::json::array({solvedRecord(1, 4, 5000, 1)}));
    EXPECT_EQ(readDocument("scoring-unreadable-1"), GetParam().text);
    EXPECT_EQ(logLines().size(), 1u);
}

// The cases differ in where reading fails: the first two are no JSON at all, the third is valid
// JSON of the wrong kind. A file of zero bytes counts as damaged and not as missing, so it too is
// set aside and logged.
INSTANTIATE_TEST_SUITE_P(
    Table, CorruptScoringTest,
    ::testing::Values(CorruptCase{"CutOffMidWrite", R"([{"levelid": 1, "moves": 4, "ela)"},
                      CorruptCase{"NotJson", "\x01\x02garbage"}, CorruptCase{"NotAList", R"({"levelid": 1})"},
                      CorruptCase{"Empty", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavedProgressTest, ScoringWithSomeBrokenRecordsKeepsTheReadableOnes) {
    // Records 2 and 4 are the broken ones: moves given as text, and a bare number in place of an
    // object. A text identifier, a fractional time and an absent levelIndex are all acceptable,
    // which leaves three of the five.
    const std::string text =
        R"([{"levelid": 1, "moves": 4, "elapsedtime": 5000, "levelIndex": 1},
            {"levelid": 2, "moves": "four", "elapsedtime": 5000, "levelIndex": 2},
            {"levelid": "b1", "moves": 6, "elapsedtime": 7000.5, "levelIndex": 1},
            17,
            {"levelid": "h1", "moves": 2, "elapsedtime": 800}])";
    writeDocument("scoring", text);
    game().scoring.init();
    // The elements are objects and not name and value pairs, so the outer braces make a list,
    // while the braces of the last element make an object. That record must come back without a
    // levelIndex, not with one filled in.
    const nlohmann::json kept{record(1, 4, 5000, 1),
                              record("b1", 6, 7000.5, 1),
                              {{"levelid", "h1"}, {"moves", 2}, {"elapsedtime", 800}}};
    ASSERT_EQ(game().scoring.levels().size(), 3u);
    EXPECT_EQ(saved("scoring"), kept);
    // The copy holds the whole original text, readable records included, not just the two that
    // were dropped.
    EXPECT_EQ(readDocument("scoring-unreadable-1"), text);
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("2 records are unreadable"), std::string::npos) << logLines()[0];

    // Clean now: the next start reads it without complaint.
    restart();
    game().scoring.init();
    EXPECT_EQ(game().scoring.levels().size(), 3u);
    // The log outlives the restart, so a count of one means that the second start added nothing to
    // it.
    EXPECT_EQ(logLines().size(), 1u);
}

// The time here is a valid JSON number, so checking the type alone would let it through. The range
// has to be checked as well, before the value can reach the points.
TEST_F(SavedProgressTest, ARecordWithAnAbsurdTimeIsSetAsideAndThePointsStaySane) {
    const std::string text =
        R"([{"levelid": 1, "moves": 4, "elapsedtime": 5000, "levelIndex": 1},
            {"levelid": 2, "moves": 4, "elapsedtime": -1e300, "levelIndex": 2}])";
    writeDocument("scoring", text);
    game().scoring.init();
    ASSERT_EQ(game().scoring.levels().size(), 1u);
    EXPECT_EQ(saved("scoring"), nlohmann::json::array({record(1, 4, 5000, 1)}));
    EXPECT_EQ(readDocument("scoring-unreadable-1"), text);
    // 100 for the index, nothing for the time, 250 for four moves.
    EXPECT_EQ(game().scoring.getPoints(), 350);
}

// Every "<name>-unreadable-<n>" is taken, so nothing can be set aside.
class NoRoomAsideTest : public SavedProgressTest {
  protected:
    // Takes the numbers 1 to 999. They must cover every number that is tried when a file is set
    // aside, since a single free name would let the copy succeed and the case under test would not
    // arise.
    void fillAsideNames() {
        for (int n = 1; n < 1000; ++n) {
            writeDocument("scoring-unreadable-" + std::to_string(n), "x");
        }
    }
};

// With no copy possible, the original file is the only place where the old records exist, so
// neither init nor a later win may write to it. The first text is wholly unreadable; the second
// holds one good record, which makes rewriting it tempting.
TEST_F(NoRoomAsideTest, AnUnreadableScoringThatCannotBeSetAsideIsNeverWrittenOver) {
    const std::string texts[] = {
        "{{{",
        R"([{"levelid": 1, "moves": 4, "elapsedtime": 5000, "levelIndex": 1}, 17])",
    };
    for (const auto& text : texts) {
        fillAsideNames();
        writeDocument("scoring", text);
        // The log keeps growing over both passes, so each pass measures from its own starting
        // count.
        const std::size_t seen = logLines().size();
        game().scoring.init();
        EXPECT_EQ(readDocument("scoring"), text);
        EXPECT_EQ(logLines().size(), seen + 1) << "logged once";

        // Play goes on from memory; the file keeps what it held.
        const std::size_t before = game().scoring.levels().size();
        game().navigator.currentLevelIndex = 2;
        game().scoring.updateLevel(2, 3, 4000);
        EXPECT_EQ(game().scoring.levels().size(), before + 1);
        // updateLevel has changed the list in memory by now, yet the file must still hold the
        // damaged text, and skipping the write must not be logged a second time.
        EXPECT_EQ(readDocument("scoring"), text);
        EXPECT_EQ(logLines().size(), seen + 1);
    }
}

// Number 1 is taken, so the new copy has to go to number 2, the first free one.
TEST_F(SavedProgressTest, EarlierSetAsideCopiesAreNeverOverwritten) {
    writeDocument("scoring-unreadable-1", "older");
    writeDocument("scoring", "newer[");
    game().scoring.init();
    EXPECT_EQ(readDocument("scoring-unreadable-1"), "older");
    EXPECT_EQ(readDocument("scoring-unreadable-2"), "newer[");
}

TEST_F(SavedProgressTest, UnreadableScoringDoesNotLockSolvedLevels) {
    // The unlock record still knows what the player opened.
    writeDocument("topunlocklevel", R"({"initialpack":6,"beginnerpack":3,"mediumpack":0,"hardpack":2})");
    writeDocument("scoring", "{{{");
    game().scoring.init();
    game().unlockedLevels.unlockLevelIfNecessary();
    // With no scoring record left, a rebuild could not know about level 6 of the initial pack; the
    // four stored values have to stand. Only the absent expertpack is added. The extra parentheses
    // keep the macro from splitting its argument at the commas inside the braces.
    EXPECT_EQ(
        saved("topunlocklevel"),
        (nlohmann::json{
            {"initialpack", 6}, {"beginnerpack", 3}, {"mediumpack", 0}, {"hardpack", 2}, {"expertpack", 1}}));
}

class CorruptUnlockTest : public SavedProgressTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptUnlockTest, IsRebuiltFromTheScoringRecordsAtTheNextQuery) {
    // The records and the unlock file agree: initial levels 1 and 2 solved open level 3, and h1
    // solved opens hard level 2. A rebuild must therefore give back the values that were there
    // before the damage.
    writeDocument(
        "scoring",
        nlohmann::json{record(1, 3, 4000, 1), record(2, 3, 4000, 2), record("h1", 3, 4000, 1)}.dump());
    writeDocument("topunlocklevel", R"({"initialpack":3,"beginnerpack":1,"mediumpack":0,"hardpack":2})");
    game().scoring.init();
    game().unlockedLevels.unlockLevelIfNecessary();
    // The query takes only a level index and answers for the current pack, so a pack has to be
    // made current first.
    playLevel(packOf("Initial Pack", "L", 8), 1);
    ASSERT_TRUE(game().unlockedLevels.thisLevelAlreadyUnlocked(3));

    // Broken during play: the query still answers, from the records.
    writeDocument("topunlocklevel", GetParam().text);
    // This one call has to notice the damage, set the file aside, rebuild from the records and
    // answer. The highest initial level solved is 2, so 3 is open and 4 is not.
    EXPECT_TRUE(game().unlockedLevels.thisLevelAlreadyUnlocked(3));
    EXPECT_FALSE(game().unlockedLevels.thisLevelAlreadyUnlocked(4));
    EXPECT_EQ(
        saved("topunlocklevel"),
        (nlohmann::json{
            {"initialpack", 3}, {"beginnerpack", 1}, {"mediumpack", 0}, {"hardpack", 2}, {"expertpack", 1}}));
    EXPECT_EQ(readDocument("topunlocklevel-unreadable-1"), GetParam().text);
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("\"topunlocklevel\""), std::string::npos) << logLines()[0];
    // The first query left a readable file behind, so a further one finds nothing to report.
    EXPECT_TRUE(game().unlockedLevels.thisLevelAlreadyUnlocked(2));
    EXPECT_EQ(logLines().size(), 1u) << "logged once";
}

INSTANTIATE_TEST_SUITE_P(Table, CorruptUnlockTest,
                         ::testing::Values(CorruptCase{"CutOffMidWrite", R"({"initialpack":3,"begi)"},
                                           CorruptCase{"NotAnObject", "[3, 1, 0, 2]"},
                                           CorruptCase{"Empty", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavedProgressTest, UnlockRecordKeepsEveryValueThatCanBeRead) {
    // The initial value is far above what the records show and must survive; only the broken
    // beginner value and the missing hard one are rebuilt.
    writeDocument(
        "scoring",
        nlohmann::json{record("b1", 3, 4000, 1), record("h1", 3, 4000, 1), record("h2", 3, 4000, 2)}.dump());
    // The beginner value is a digit in quotes, which does not count as a number. The record of b1
    // at position 1 gives 2 for it again.
    const std::string text = R"({"initialpack":7,"beginnerpack":"2","mediumpack":0})";
    writeDocument("topunlocklevel", text);
    game().scoring.init();
    game().unlockedLevels.unlockLevelIfNecessary();
    EXPECT_EQ(
        saved("topunlocklevel"),
        (nlohmann::json{
            {"initialpack", 7}, {"beginnerpack", 2}, {"mediumpack", 0}, {"hardpack", 2}, {"expertpack", 1}}));
    EXPECT_EQ(readDocument("topunlocklevel-unreadable-1"), text);
    ASSERT_EQ(logLines().size(), 1u);
    // Searching for both names joined by a comma also proves their order and that no other member
    // stands between them.
    EXPECT_NE(logLines()[0].find("beginnerpack, hardpack"), std::string::npos) << logLines()[0];
}

// Nothing calls unlockLevelIfNecessary here, so unlockNextLevel itself meets the broken file. The
// rebuild gives the beginner pack 2 from b1; solving level 2 then raises it to 3. Starting from
// nothing, the other values would show what had been lost.
TEST_F(SavedProgressTest, UnlockingAfterACorruptFileRaisesTheRebuiltValue) {
    writeDocument("scoring", nlohmann::json{record("b1", 3, 4000, 1)}.dump());
    writeDocument("topunlocklevel", "not json");
    game().scoring.init();
    playLevel(packOf("Beginner Pack", {"b1", "b2", "b3"}), 2);
    game().unlockedLevels.unlockNextLevel();
    EXPECT_EQ(
        saved("topunlocklevel"),
        (nlohmann::json{
            {"initialpack", 1}, {"beginnerpack", 3}, {"mediumpack", 0}, {"hardpack", 1}, {"expertpack", 1}}));
}

TEST_F(SavedProgressTest, AnUnreadableFolderInPlaceOfAFileIsKept) {
    std::filesystem::create_directory(document("scoring"));
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // init looks at the folder.
    std::ofstream(document("scoring") / "inside") << "keep me";
    game().scoring.init();
    EXPECT_EQ(saved("scoring"), nlohmann::json::array());
    EXPECT_EQ(readDocument("scoring-unreadable-1/inside"), "keep me");
    EXPECT_EQ(logLines().size(), 1u);
}

TEST_F(SavedProgressTest, WritesLeaveNoTemporaryFilesBehind) {
    game().config.init();
    game().scoring.init();
    game().unlockedLevels.unlockLevelIfNecessary();
    game().navigator.currentLevelIndex = 1;
    game().scoring.updateLevel(1, 3, 4000);
    // The list is compared as a whole, so any leftover file makes it fail, whatever its name.
    EXPECT_EQ(documentNames(), (std::vector<std::string>{"config", "scoring", "topunlocklevel"}));
}

}  // namespace
}  // namespace veltis::game::testing
