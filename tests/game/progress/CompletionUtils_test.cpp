/*
 * Checks the verdicts drawn from results and records: the two stars for a win, the number of
 * solved levels, and whether the tutorial or a pack is finished. Tests put records into the
 * scoring document or add them through updateLevel, and scoring.init() loads what was written
 * beforehand. The completion checks also depend on the current pack, so playLevel comes before the
 * question, and the same records can give another answer once the pack changes.
 */
#include "game/progress/CompletionUtils.h"

#include <gtest/gtest.h>

#include "ProgressFixture.h"

namespace veltis::game::testing {
namespace {

class CompletionUtilsTest : public ProgressTest {
  protected:
    CompletionUtils& completion() { return game().completion; }
};

// The identifier is a JSON value because levels may be numbered or named. The name becomes the
// last part of the test's name, so it has to be unique in the table and hold no spaces.
struct CheckCase {
    const char* name;
    nlohmann::json levelID;
    int moves;
    double ms;
    bool isGoodForMove;
    bool isGoodForTime;
};

class WinChecksTest : public CompletionUtilsTest, public ::testing::WithParamInterface<CheckCase> {};

// Level 2 has a 2000 ms reference, yet 2999 ms still earns the time star because it is under three
// seconds; at 3000 ms the reference decides and the star is lost.
TEST_P(WinChecksTest, MovesThenTime) {
    const auto& c = GetParam();
    game().scoring.init();
    playLevel(packOf("Initial Pack", {c.levelID}), 1);
    EXPECT_EQ(completion().shouldDisplayStarGoodForMove(c.moves), c.isGoodForMove);
    // The time check takes the moves as well: 11 moves against a reference of 10 lose this star
    // too, even in 500 ms.
    EXPECT_EQ(completion().shouldDisplayStarGoodForTime(c.moves, c.ms), c.isGoodForTime);
}

// Level 2: 5 moves in 2000 ms. Level 1: 10 moves in 60000 ms. "fast": 3 in 500. "x1": no reference.
INSTANTIATE_TEST_SUITE_P(
    Table, WinChecksTest,
    ::testing::Values(CheckCase{"FiveOfFiveMoves", 2, 5, 1500, true, true},
                      CheckCase{"SixOfFiveMoves", 2, 6, 1500, false, false},
                      CheckCase{"OneMoveAlwaysPasses", 2, 1, 1500, true, true},
                      CheckCase{"NoReferenceAnyMoves", "x1", 999, 1e7, true, true},
                      CheckCase{"JustUnderThreeSecondsWhateverTheReference", 2, 5, 2999, true, true},
                      CheckCase{"ThreeSecondsAgainstTwo", 2, 5, 3000, true, false},
                      CheckCase{"ExactlyOneSecondAgainstHalfASecond", "fast", 3, 1000, true, true},
                      CheckCase{"ExactlyOneSecondNeedsTheMoves", 2, 6, 1000, false, false},
                      CheckCase{"FastButTooManyMoves", 1, 11, 500, false, false},
                      CheckCase{"UnderTheReferenceTime", 1, 10, 59999, true, true},
                      CheckCase{"AtTheReferenceTime", 1, 10, 60000, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompletionUtilsTest, LevelsDoneCountsRecordsInTheFile) {
    game().scoring.init();
    EXPECT_EQ(completion().getNumberOfLevelDone(), 0);
    game().navigator.currentLevelIndex = 1;
    // Two wins on level 1 share one record, so with "b1" the count is 2, not 3.
    game().scoring.updateLevel(1, 12, 40000);
    game().scoring.updateLevel(1, 10, 40000);  // the same level again
    game().scoring.updateLevel("b1", 4, 9000);
    EXPECT_EQ(completion().getNumberOfLevelDone(), 2);
    // Read from the file each time.
    writeDocument("scoring",
                  nlohmann::json{record(1, 3, 4000, 1), record(2, 3, 4000, 2), record(3, 3, 4000, 3)}.dump());
    EXPECT_EQ(completion().getNumberOfLevelDone(), 3);
}

// The check needs three things at once: the pack's name, at least seven levels in it, and a record
// for each of the first seven.
TEST_F(CompletionUtilsTest, TutorialIsTheFirstSevenInitialLevelsWhileInThatPack) {
    nlohmann::json records = nlohmann::json::array();
    for (int i = 1; i <= 7; ++i) {
        records.push_back(record(i, 30, 90000, i));  // poor results still count
    }
    writeDocument("scoring", records.dump());
    game().scoring.init();
    const auto initial = packOf("Initial Pack", {1, 2, 3, 4, 5, 6, 7, 8});
    // Level 8 is current and has no record, which holds back the pack but not the tutorial.
    playLevel(initial, 8);
    EXPECT_TRUE(completion().haveFinishedTutorial());
    EXPECT_FALSE(completion().haveFinishedInitialPack());  // level 8 is not solved
    // The identifiers are the same seven solved ones, so it is the pack's name that makes the
    // answer false.
    playLevel(packOf("Beginner Pack", {1, 2, 3, 4, 5, 6, 7}), 1);
    EXPECT_FALSE(completion().haveFinishedTutorial());
    playLevel(packOf("Initial Pack", {1, 2, 3, 4, 5, 6}), 1);
    EXPECT_FALSE(completion().haveFinishedTutorial()) << "a pack of six levels cannot finish the tutorial";
}

TEST_F(CompletionUtilsTest, PackCompletionNeedsARecordForEveryLevelOfTheCurrentPack) {
    // The results differ widely, 99 moves against 1, to show that a record's quality plays no part
    // in completion.
    writeDocument("scoring", nlohmann::json{record("h1", 99, 99999, 1), record("h2", 1, 100, 2)}.dump());
    game().scoring.init();
    struct Row {
        const char* pack;
        std::vector<nlohmann::json> ids;
        // A pointer to a const member function lets one table cover the four pack checks; the loop
        // calls it on the live completion object.
        bool (CompletionUtils::*check)() const;
        bool expected;
    };
    const Row rows[] = {
        {"Hard Pack", {"h1", "h2"}, &CompletionUtils::haveFinishedHardPack, true},
        {"Hard Pack", {"h1", "h2", "h3"}, &CompletionUtils::haveFinishedHardPack, false},
        {"Medium Pack", {"h1", "h2"}, &CompletionUtils::haveFinishedHardPack, false},
        {"Medium Pack", {"h1", "h2"}, &CompletionUtils::haveFinishedMediumPack, true},
        {"Hard Pack", {"h1", "h2"}, &CompletionUtils::haveFinishedMediumPack, false},
        {"Initial Pack", {"h2"}, &CompletionUtils::haveFinishedInitialPack, true},
        {"Beginner Pack", {"h2", "h1"}, &CompletionUtils::haveFinishedBeginnerPack, true},
    };
    for (const auto& row : rows) {
        // The pack is made current first because the checks take no argument. The records stay as
        // loaded for the whole table.
        playLevel(packOf(row.pack, row.ids), 1);
        EXPECT_EQ((completion().*row.check)(), row.expected)
            << row.pack << " with " << row.ids.size() << " levels";
    }
}

}  // namespace
}  // namespace veltis::game::testing
