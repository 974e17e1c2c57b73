/*
 * Checks how the number of the highest open level is stored for each pack, rebuilt from the
 * scoring records and raised after a win. A test first writes the scoring and topunlocklevel
 * documents, then loads the scoring records, and only then lets the checker create or repair its
 * own document. Level queries and unlockNextLevel work on the pack that playLevel made current, so
 * that call has to come before them. Expectations read the document back from disk, except where a
 * failing write makes memory the only source.
 */
#include "game/progress/UnlockedLevelChecker.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ProgressFixture.h"

namespace veltis::game::testing {
namespace {

// What a start without any scoring record must produce. Tests also copy it and change one member,
// so that a comparison of the whole object catches a write to the wrong pack.
const nlohmann::json kAllOnes{
    {"initialpack", 1}, {"beginnerpack", 1}, {"mediumpack", 1}, {"hardpack", 1}, {"expertpack", 1}};

class UnlockedLevelCheckerTest : public ProgressTest {
  protected:
    UnlockedLevelChecker& checker() { return game().unlockedLevels; }
    nlohmann::json savedValues() { return nlohmann::json::parse(readDocument("topunlocklevel")); }
    // Start-up's order: scoring records first, then the unlock record.
    void startWithRecords(const nlohmann::json& records) {
        // An empty list is written out too, so that start differs from one with no scoring file at
        // all.
        writeDocument("scoring", records.dump());
        game().scoring.init();
        checker().unlockLevelIfNecessary();
    }
};

TEST_F(UnlockedLevelCheckerTest, FirstStartOpensLevelOneOfEveryPack) {
    game().scoring.init();
    checker().unlockLevelIfNecessary();
    EXPECT_EQ(savedValues(), kAllOnes);
    for (const char* name : {"Initial Pack", "Beginner Pack", "Medium Pack", "Hard Pack"}) {
        // Each made-up pack has five levels, so level 2 exists and is refused because it is
        // locked, not because it lies past the end.
        playLevel(packOf(name, "L", 5), 1);
        EXPECT_TRUE(checker().thisLevelAlreadyUnlocked(1)) << name;
        EXPECT_FALSE(checker().thisLevelAlreadyUnlocked(2)) << name;
    }
}

TEST_F(UnlockedLevelCheckerTest, AnExistingFileIsLeftAlone) {
    const std::string text =
        R"({"initialpack":4,"beginnerpack":2,"mediumpack":1,"hardpack":1,"expertpack":3})";
    writeDocument("topunlocklevel", text);
    startWithRecords(nlohmann::json{record(1, 3, 4000, 1)});
    // The bytes are compared, not the values. The members are not in the alphabetical order in
    // which the JSON library writes them, so even a rewrite with equal values would show.
    EXPECT_EQ(readDocument("topunlocklevel"), text);
}

// A file saved before the expert pack came lacks its member: no damage, nothing set aside, the
// member is added from the records and the other values stand.
TEST_F(UnlockedLevelCheckerTest, AFileFromBeforeTheExpertPackGainsItsMember) {
    writeDocument("topunlocklevel", R"({"initialpack":4,"beginnerpack":2,"mediumpack":1,"hardpack":1})");
    // Expert level 1 is solved, so the added member becomes 2. The record of initial level 1 would
    // give 2 as well, but the stored 4 stands.
    startWithRecords(nlohmann::json{record(1, 3, 4000, 1), record("xp1", 9, 90000, 1)});
    EXPECT_EQ(
        savedValues(),
        (nlohmann::json{
            {"initialpack", 4}, {"beginnerpack", 2}, {"mediumpack", 1}, {"hardpack", 1}, {"expertpack", 2}}));
    EXPECT_FALSE(headless().documentExists("topunlocklevel-unreadable-1"));
    // A member that is there but no number is damage, as for every pack.
    writeDocument("topunlocklevel",
                  R"({"initialpack":4,"beginnerpack":2,"mediumpack":1,"hardpack":1,"expertpack":"2"})");
    // The same call in the same run reads the file again, so damage that appears after start-up is
    // found here too.
    checker().unlockLevelIfNecessary();
    EXPECT_TRUE(headless().documentExists("topunlocklevel-unreadable-1"));
}

struct PackOpenCase {
    const char* name;
    int hardSolved;          // of the hard pack's three levels, the first ones solved
    const char* unlockFile;  // as saved before, or null for none
    bool isOpen;
};

class ExpertPackOpenTest : public UnlockedLevelCheckerTest,
                           public ::testing::WithParamInterface<PackOpenCase> {};

// The expert pack opens once every level of the hard pack is solved, whenever that was: a player
// who had finished it before the expert pack came finds it open at the first start.
TEST_P(ExpertPackOpenTest, OpensWhenTheHardPackIsFinished) {
    const auto& c = GetParam();
    // Without a file the start is a first one, and every value has to come from the records.
    if (c.unlockFile != nullptr) {
        writeDocument("topunlocklevel", c.unlockFile);
    }
    // Made a list explicitly, since a default JSON value is null and with no level solved it would
    // be written as such.
    nlohmann::json records = nlohmann::json::array();
    for (int i = 1; i <= c.hardSolved; ++i) {
        records.push_back(record("h" + std::to_string(i), 8, 60000, i));
    }
    startWithRecords(records);
    // The hard pack has the levels h1 to h3, the identifiers used in the records above, so three
    // solved records finish it and two do not.
    game().navigator.packList = {packOf("Initial Pack", "L", 3), packOf("Hard Pack", "h", 3),
                                 packOf("Expert Pack", "xp", 2)};
    EXPECT_EQ(checker().isPackOpen(*game().navigator.packList[2]), c.isOpen);
    // The other two packs must be open in every case, even with nothing solved.
    EXPECT_TRUE(checker().isPackOpen(*game().navigator.packList[0]));
    EXPECT_TRUE(checker().isPackOpen(*game().navigator.packList[1]));
}

// The two old saves hold the same hardpack value, 3, and differ only in the solved records. A
// value of 3 can mean that level 3 is merely open, since it goes no higher than the pack's size,
// so the answer has to come from the records.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpertPackOpenTest,
    ::testing::Values(
        PackOpenCase{"HardPackFinished", 3, nullptr, true},
        PackOpenCase{"OneHardLevelLeft", 2, nullptr, false}, PackOpenCase{"NothingSolved", 0, nullptr, false},
        PackOpenCase{"OldSaveWithTheHardPackFinished", 3,
                     R"({"initialpack":40,"beginnerpack":100,"mediumpack":120,"hardpack":3})", true},
        PackOpenCase{"OldSaveShortOfIt", 2,
                     R"({"initialpack":40,"beginnerpack":100,"mediumpack":120,"hardpack":3})", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The current pack's value before and after solving the level at solvedIndex in a pack of packSize
// levels.
struct UnlockCase {
    const char* name;
    const char* pack;
    int packSize;
    int solvedIndex;
    int before;
    int after;
};

class UnlockNextLevelTest : public UnlockedLevelCheckerTest,
                            public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockNextLevelTest, RaisesOnlyTheCurrentPackUpToItsSize) {
    const auto& c = GetParam();
    nlohmann::json values = kAllOnes;
    // Knows just two packs: any name but the initial pack's is taken as the beginner pack. The
    // text is compared through std::string, because comparing two character pointers would compare
    // addresses.
    const std::string member = c.pack == std::string("Initial Pack") ? "initialpack" : "beginnerpack";
    values[member] = c.before;
    writeDocument("topunlocklevel", values.dump());
    game().scoring.init();
    playLevel(packOf(c.pack, "L", c.packSize), c.solvedIndex);
    checker().unlockNextLevel();
    values[member] = c.after;
    // The whole object is compared, so a change to one of the other packs fails too.
    EXPECT_EQ(savedValues(), values);
    EXPECT_TRUE(checker().thisLevelAlreadyUnlocked(c.after));
    // In the row that ends at the pack's size this asks for level 31 of 30, which must be refused
    // although every level is open.
    EXPECT_FALSE(checker().thisLevelAlreadyUnlocked(c.after + 1));
}

// The results fit max(before, min(solvedIndex + 1, packSize)). Solving level 3 again with 10 open
// gives max(10, 4) = 10, and solving level 30 of 30 gives max(30, min(31, 30)) = 30.
INSTANTIATE_TEST_SUITE_P(
    Table, UnlockNextLevelTest,
    ::testing::Values(UnlockCase{"BeginnerLevelOneOpensTwo", "Beginner Pack", 20, 1, 1, 2},
                      UnlockCase{"ReplayBelowTheTopKeepsIt", "Initial Pack", 20, 3, 10, 10},
                      UnlockCase{"LastLevelStaysAtPackSize", "Initial Pack", 30, 30, 30, 30},
                      UnlockCase{"TopLevelOpensTheNext", "Initial Pack", 30, 29, 29, 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnlockedLevelCheckerTest, RebuildOpensTheLevelAfterTheHighestSolved) {
    // Initial levels 1..5 solved; a record of no pack is ignored.
    nlohmann::json records = nlohmann::json::array();
    for (int i = 1; i <= 5; ++i) {
        records.push_back(record(i, 3, 4000, i));
    }
    // Its position of 40 would raise a pack far beyond level 6 if records were counted without
    // looking up their identifier.
    records.push_back(record("nowhere", 3, 4000, 40));
    startWithRecords(records);
    EXPECT_EQ(
        savedValues(),
        (nlohmann::json{
            {"initialpack", 6}, {"beginnerpack", 1}, {"mediumpack", 0}, {"hardpack", 1}, {"expertpack", 1}}));
}

TEST_F(UnlockedLevelCheckerTest, RebuildOfAWholePackStopsAtItsSize) {
    // Every beginner level solved; identifiers match by JSON type, so the number 1 is not "1".
    startWithRecords(nlohmann::json{record("b1", 3, 4000, 1), record("b3", 3, 4000, 3),
                                    record("b2", 3, 4000, 2), record("1", 3, 4000, 7)});
    EXPECT_EQ(
        savedValues(),
        (nlohmann::json{
            {"initialpack", 1}, {"beginnerpack", 3}, {"mediumpack", 0}, {"hardpack", 1}, {"expertpack", 1}}));
}

// Records with a stored position that may not fit the pack, and the beginner value that a rebuild
// must make of them.
struct IndexBeyondCase {
    const char* name;
    std::vector<nlohmann::json> records;
    int beginner;  // the rebuilt value of the three-level beginner pack
};

class RebuildIndexTest : public UnlockedLevelCheckerTest,
                         public ::testing::WithParamInterface<IndexBeyondCase> {};

TEST_P(RebuildIndexTest, PositionsBeyondThePackCountAsItsLastLevel) {
    startWithRecords(nlohmann::json(GetParam().records));
    const auto values = savedValues();
    EXPECT_EQ(values["beginnerpack"], GetParam().beginner);
    EXPECT_LE(values["beginnerpack"].get<int>(), 3);
}

// Position 50 of a real level counts as 3, and the level after it is cut back to 3. The same
// position under an identifier outside the pack counts for nothing, which leaves 1. Positions 0
// and -4 must not push the value below 1.
INSTANTIATE_TEST_SUITE_P(
    Table, RebuildIndexTest,
    ::testing::Values(IndexBeyondCase{"IndexFifty", {record("b1", 3, 4000, 50)}, 3},
                      IndexBeyondCase{"IndexFiftyBesideASolvedOne",
                                      {record("b1", 3, 4000, 1), record("b2", 3, 4000, 50)},
                                      3},
                      IndexBeyondCase{"IndexFiftyOfNoLevelOfThePack", {record("x9", 3, 4000, 50)}, 1},
                      IndexBeyondCase{"IndexZero", {record("b1", 3, 4000, 0)}, 1},
                      IndexBeyondCase{"IndexNegative", {record("b1", 3, 4000, -4)}, 1},
                      IndexBeyondCase{"LastLevel", {record("b3", 3, 4000, 3)}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The stored values differ between the packs, so an answer taken from the wrong pack shows up. The
// unlock record is not loaded beforehand; the first query has to fetch it.
TEST_F(UnlockedLevelCheckerTest, ValuesAreCheckedAgainstTheCurrentPackOnly) {
    writeDocument("topunlocklevel", R"({"initialpack":4,"beginnerpack":2,"mediumpack":1,"hardpack":7})");
    game().scoring.init();
    struct Row {
        const char* pack;
        int index;
        bool isOpen;
    };
    for (const auto& row :
         {Row{"Initial Pack", 4, true}, Row{"Initial Pack", 5, false}, Row{"Beginner Pack", 2, true},
          Row{"Beginner Pack", 3, false}, Row{"Hard Pack", 7, true}, Row{"Hard Pack", 8, false}}) {
        // Level 1 is current throughout while other indexes are asked for, so the answer must
        // depend on the argument. With ten levels in the pack, a refused index such as 8 still
        // exists.
        playLevel(packOf(row.pack, "L", 10), 1);
        EXPECT_EQ(checker().thisLevelAlreadyUnlocked(row.index), row.isOpen) << row.pack << " " << row.index;
    }
}

TEST_F(UnlockedLevelCheckerTest, ADeeplyNestedFileIsSetAsideAndRebuilt) {
    // The brackets balance, so the text is well-formed and only its depth is extreme. Code that
    // calls itself once for each level could run out of stack on it.
    const std::string deep = "{\"initialpack\":" + std::string(300000, '[') + std::string(300000, ']') + "}";
    writeDocument("topunlocklevel", deep);
    startWithRecords(nlohmann::json::array());
    EXPECT_EQ(savedValues(), kAllOnes);
    EXPECT_EQ(readDocument("topunlocklevel-unreadable-1"), deep);
}

// Counts the failed writes of this one document. rfind with position 0 can match only at the start
// of the line, so it works as a prefix test, and other log lines do not disturb the count.
int failedWrites(const std::vector<std::string>& lines) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("Could not write the saved file \"topunlocklevel\"", 0) == 0;
    }));
}

TEST_F(UnlockedLevelCheckerTest, AFailedSaveIsRetriedAtTheNextChangeNotAtEveryQuery) {
    // The temporary file of the atomic write cannot be created where a folder has its name.
    std::filesystem::create_directory(document("topunlocklevel.tmp"));
    // Creating the record is the first write and the first failure. The folder blocks only this
    // document's temporary file, so the scoring records load as usual.
    startWithRecords(nlohmann::json::array());
    EXPECT_EQ(failedWrites(logLines()), 1);
    playLevel(packOf("Initial Pack", "L", 10), 1);
    for (int index = 1; index <= 10; ++index) {
        EXPECT_EQ(checker().thisLevelAlreadyUnlocked(index), index == 1);
    }
    EXPECT_EQ(failedWrites(logLines()), 1) << "queries answer from memory";
    // The value in memory goes from 1 to 2 although the write fails again, so the player can go on
    // to level 2 in this run.
    checker().unlockNextLevel();
    EXPECT_EQ(failedWrites(logLines()), 2);
    EXPECT_TRUE(checker().thisLevelAlreadyUnlocked(2));
    std::filesystem::remove(document("topunlocklevel.tmp"));
    playLevel(packOf("Initial Pack", "L", 10), 2);
    checker().unlockNextLevel();
    EXPECT_EQ(failedWrites(logLines()), 2);
    // The 2 never reached the disk, but it was kept in memory, so the first write that succeeds
    // stores 3 and nothing is lost.
    EXPECT_EQ(savedValues()["initialpack"], 3);
}

}  // namespace
}  // namespace veltis::game::testing
