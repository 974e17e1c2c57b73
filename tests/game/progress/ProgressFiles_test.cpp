// Another copy of the progress is merged into the device's files in their own formats, and the
// game reads the merged files at its next start.

#include "game/progress/ProgressFiles.h"

#include <gtest/gtest.h>

#include "ProgressFixture.h"

namespace veltis::game::testing {
namespace {

using nlohmann::json;

// files() builds a new ProgressFiles at each call, so after restart() it works on the savedFiles
// of the new Game. saved() parses strictly: a malformed document throws and fails the test.
class ProgressFilesTest : public ProgressTest {
  protected:
    ProgressFiles files() { return ProgressFiles(game().savedFiles); }
    json saved(const std::string& name) { return json::parse(readDocument(name)); }
};

TEST_F(ProgressFilesTest, MergesEachFileInItsOwnFormatKeepingWhatItCannotRead) {
    // Level 1 loses to the other copy's 4 moves although its own time is shorter, level 3 keeps
    // its 2 moves against 3 moves in 10 ms, and level 2 cannot be read as a record because its
    // moves are a string.
    writeDocument("scoring", R"([{"levelid": 1, "moves": 6, "elapsedtime": 9000, "levelIndex": 1},
                                 {"levelid": 2, "moves": "broken"},
                                 {"levelid": 3, "moves": 2, "elapsedtime": 1000, "levelIndex": 3}])");
    // Against the other copy, initialpack keeps 4 over 2, beginnerpack rises from 2 to 3 and
    // hardpack from 1 to 2. The other copy does not name mediumpack, and "extra" is no number, so
    // both must come through unchanged.
    writeDocument(
        "topunlocklevel",
        R"({"initialpack": 4, "beginnerpack": 2, "mediumpack": 1, "hardpack": 1, "extra": "kept"})");
    writeDocument("dailyresults", R"({"results": [{"day": 10, "moves": 5, "elapsedtime": 40000, "stars": 3},
                                                  {"day": 11, "moves": 5, "elapsedtime": 40000, "stars": 3},
                                                  {"day": 12, "moves": 5, "elapsedtime": 40000, "stars": 3}],
                                      "streak": 3, "bestStreak": 3, "lastSolvedDay": 12})");
    // The 7 is not an achievement name, yet it has to keep its place when "a2" is added behind it.
    writeDocument("completedachievement", R"(["a1", 7])");

    json remote = json::parse(R"({"epoch": 0,
        "levels": [{"levelid": 1, "moves": 4, "elapsedtime": 20000, "levelIndex": 1, "solvedday": 9},
                   {"levelid": 3, "moves": 3, "elapsedtime": 10},
                   {"levelid": "b1", "moves": 2, "elapsedtime": 700, "levelIndex": 1}],
        "unlocks": {"initialpack": 2, "beginnerpack": 3, "hardpack": 2},
        "achievements": ["a1", "a2"],
        "daily": {"results": [{"day": 13, "moves": 4, "elapsedtime": 30000, "rating": 1}],
                  "streak": 1, "bestStreak": 1, "lastSolvedDay": 13}})");
    const auto other = ProgressValue::fromJson(remote);
    ASSERT_TRUE(other);
    EXPECT_TRUE(files().mergeIn(*other));

    // The better record takes its level's place whole, the unreadable one stays, a new level
    // goes at the end.
    EXPECT_EQ(saved("scoring"), json::parse(R"([
        {"levelid": 1, "moves": 4, "elapsedtime": 20000, "levelIndex": 1, "solvedday": 9},
        {"levelid": 2, "moves": "broken"},
        {"levelid": 3, "moves": 2, "elapsedtime": 1000, "levelIndex": 3},
        {"levelid": "b1", "moves": 2, "elapsedtime": 700, "levelIndex": 1}])"));
    EXPECT_EQ(saved("topunlocklevel"), json::parse(R"({"initialpack": 4, "beginnerpack": 3, "mediumpack": 1,
                                                       "hardpack": 2, "extra": "kept"})"));
    EXPECT_EQ(saved("completedachievement"), json::parse(R"(["a1", 7, "a2"])"));
    // Neither copy holds a 4: days 10 to 12 here and day 13 there form one run of four days, so
    // the streak has to be counted again after the merge.
    EXPECT_EQ(saved("dailyresults")["streak"], 4);

    // The game reads it all back as its own.
    restart();
    game().scoring.init();
    // The file lists four entries, but the one with broken moves does not become a level.
    ASSERT_EQ(game().scoring.levels().size(), 3u);
    EXPECT_EQ(game().scoring.levels()[0].moves, 4);
    EXPECT_EQ(game().daily.records().currentStreak(13), 4);
    EXPECT_EQ(game().daily.records().bestStreak(), 4);
    ASSERT_NE(game().daily.records().resultFor(13), nullptr);
    EXPECT_EQ(game().daily.records().resultFor(13)->rating, 1);

    // What the files now hold, merged in again, writes nothing.
    const auto before =
        readDocument("scoring") + readDocument("dailyresults") + readDocument("topunlocklevel");
    // With this file gone, the value read next has no achievements to add. The file must therefore
    // stay away, which shows that a merge with nothing new does not write even an empty list.
    std::filesystem::remove(document("completedachievement"));
    EXPECT_TRUE(files().mergeIn(files().read(0)));
    EXPECT_EQ(readDocument("scoring") + readDocument("dailyresults") + readDocument("topunlocklevel"),
              before);
    EXPECT_FALSE(std::filesystem::exists(document("completedachievement")));
}

// Each file is damaged in its own way: an object in place of the list, text cut short, a day that
// is a string, and again an object in place of a list.
TEST_F(ProgressFilesTest, AFileThatCannotBeReadIsNotWrittenOver) {
    const std::vector<std::pair<const char*, const char*>> broken{
        {"scoring", R"({"not": "a list"})"},
        {"topunlocklevel", "[1, 2"},
        {"dailyresults", R"({"results": [{"day": "x"}], "streak": 1})"},
        {"completedachievement", R"({"a": 1})"},
    };
    for (const auto& [name, text] : broken) {
        writeDocument(name, text);
    }
    // The other copy brings something for each of the four files, so each would have a reason to
    // be written.
    ProgressValue other;
    other.addRecord(ScoringRecord{1, 3, 100, std::nullopt, false, std::nullopt, std::nullopt});
    other.unlocks["initialpack"] = 5;
    other.achievements.insert("a9");
    other.addDaily({13, 4, 1000, 2});
    other.settle();
    // Leaving an unreadable file as it is does not count as a failure of the merge.
    EXPECT_TRUE(files().mergeIn(other));
    for (const auto& [name, text] : broken) {
        EXPECT_EQ(readDocument(name), text) << name;
    }
}

// No document is written beforehand, so what is read back can only come from the merge.
TEST_F(ProgressFilesTest, MissingFilesAreMadeFromTheOtherCopy) {
    ProgressValue other;
    other.addRecord(ScoringRecord{"b2", 3, 100, 2, false, 40, std::nullopt});
    other.achievements.insert("a9");
    other.addDaily({13, 4, 1000, 2});
    other.settle();
    EXPECT_TRUE(files().mergeIn(other));
    // The epoch is an argument of read(); 0 matches the epoch of the fresh value above.
    EXPECT_EQ(files().read(0), other);
}

// Here the progress enters through the game's own scoring and daily classes instead of
// hand-written text, which ties the reader to what the game really saves. The epoch 3 is simply
// handed through read() into the value.
TEST_F(ProgressFilesTest, ReadsTheFilesAsOneValue) {
    game().navigator.currentLevelIndex = 2;
    game().scoring.updateLevel(2, 7, 3000, true);
    game().daily.recordWin(5, 30000, 3);
    const ProgressValue value = files().read(3);
    EXPECT_EQ(value.epoch, 3);
    ASSERT_EQ(value.levels.size(), 1u);
    EXPECT_EQ(value.levels.begin()->second.moves, 7);
    EXPECT_TRUE(value.levels.begin()->second.moveShown);
    EXPECT_EQ(value.daily.size(), 1u);
    EXPECT_EQ(value.streak, 1);
}

}  // namespace
}  // namespace veltis::game::testing
