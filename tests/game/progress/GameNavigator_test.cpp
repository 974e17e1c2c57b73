/*
 * Checks how the navigator builds its pack list from the resources, finds the neighbours of the
 * current level, picks pack colours and turns saved records into a completion rate. The tests work
 * on the game that ProgressTest holds and, where they need a starting position, set the
 * navigator's public fields before calling it. The rate tests depend on an order: write the
 * "scoring" document, call scoring.init() to load it, then rate a pack built in memory.
 */
#include "game/progress/GameNavigator.h"

#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "core/Contrast.h"
#include "core/FatalError.h"
#include "game/progress/DailyChallenge.h"

namespace veltis::game::testing {
namespace {

class GameNavigatorTest : public ProgressTest {};

TEST_F(GameNavigatorTest, CatalogueIsReadFromTheResourcesInOrder) {
    // Set before the list is built, so the five packs below are the list with edit mode off.
    game().navigator.shouldAllowEditMode = false;
    game().navigator.initPackList();
    const auto& packs = game().navigator.getPackList();
    // Stops the test on a wrong count, because the loop below uses the pack's position to index a
    // table of five rows.
    ASSERT_EQ(packs.size(), 5u);
    const std::vector<std::pair<std::string, std::size_t>> expected{
        {"Initial Pack", 8}, {"Beginner Pack", 3}, {"Medium Pack", 0}, {"Hard Pack", 2}, {"Expert Pack", 2}};
    for (std::size_t i = 0; i < packs.size(); ++i) {
        EXPECT_EQ(packs[i]->packName, expected[i].first);
        EXPECT_EQ(packs[i]->levels.size(), expected[i].second) << packs[i]->packName;
    }
    EXPECT_EQ(packs[1]->packFile, "beginner.txt");
    EXPECT_EQ(*packs[1]->levels[2]->levelID, "b3");
    EXPECT_EQ(packs[4]->packFile, "expert.txt");
}

TEST_F(GameNavigatorTest, PacksAreReadOnceAndSharedByEveryLaterCaller) {
    auto& navigator = game().navigator;
    navigator.initPackList();
    // A copy of the list, not a reference: the second initPackList must be compared with the
    // pointers as they were before it.
    const auto first = navigator.getPackList();
    first[0]->levels[0]->tileSize = 77;  // what the play scene writes into a record
    navigator.initPackList();
    ASSERT_EQ(navigator.getPackList().size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(navigator.getPackList()[i], first[i]) << first[i]->packName;
        EXPECT_EQ(navigator.catalogue()[i], first[i]) << first[i]->packName;
    }
    // Reading the packs again would have brought back the tile size from the resources, so the 77
    // shows that the same level object is still in use.
    EXPECT_EQ(navigator.getPackList()[0]->levels[0]->tileSize, 77);
}

TEST_F(GameNavigatorTest, StarterPackIsLevelOneOfTheInitialPack) {
    auto& navigator = game().navigator;
    navigator.initPackList();
    // Moves the index off 1 first, so the check below proves that selectStarterPack resets it.
    navigator.currentLevelIndex = 5;
    navigator.selectStarterPack();
    EXPECT_EQ(navigator.currentPack->packName, "Initial Pack");
    EXPECT_EQ(navigator.currentLevel, navigator.currentPack->levels.front());
    EXPECT_EQ(navigator.currentLevelIndex, 1);
    EXPECT_EQ(navigator.currentPackColor, 1);
}

// One move inside a pack. Both from and expected count levels from 1, as currentLevelIndex does.
struct MoveCase {
    const char* name;
    int packSize;
    int from;
    bool isNext;
    int expected;
};

class LevelMoveTest : public ProgressTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(LevelMoveTest, FindsThePositionByIdentifierAndWraps) {
    const auto& c = GetParam();
    auto pack = packOf("Beginner Pack", "L", c.packSize);
    playLevel(pack, c.from);
    // A stale index must not matter: the identifier decides where we are.
    game().navigator.currentLevelIndex = 99;
    if (c.isNext) {
        game().navigator.nextLevel();
    } else {
        game().navigator.previousLevel();
    }
    EXPECT_EQ(game().navigator.currentLevelIndex, c.expected);
    // The index counts from 1 and the vector from 0: after wrapping from level 20 the index is 1
    // and the level is levels[0].
    EXPECT_EQ(game().navigator.currentLevel, pack->levels[static_cast<std::size_t>(c.expected - 1)]);
}

// Moves wrap at both ends, 20 to 1 and 1 to 20, and in a pack of one level both directions stay on
// level 1. The names become part of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Table, LevelMoveTest,
                         ::testing::Values(MoveCase{"NextFromFive", 20, 5, true, 6},
                                           MoveCase{"PreviousFromFive", 20, 5, false, 4},
                                           MoveCase{"NextFromLastWraps", 20, 20, true, 1},
                                           MoveCase{"PreviousFromFirstWraps", 20, 1, false, 20},
                                           MoveCase{"NextInSingleLevelPack", 1, 1, true, 1},
                                           MoveCase{"PreviousInSingleLevelPack", 1, 1, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameNavigatorTest, UnknownIdentifierKeepsTheLevelAndResetsTheIndex) {
    for (const bool isNext : {true, false}) {
        auto pack = packOf("Beginner Pack", "L", 5);
        auto stranger = levelWithID("not-in-pack");
        game().navigator.currentPack = pack;
        game().navigator.currentLevel = stranger;
        // A plausible index in a pack of five. Stepping from it would give 5 or 3, but with an
        // identifier the pack lacks both directions must leave the level alone and set the index
        // to 1.
        game().navigator.currentLevelIndex = 4;
        isNext ? game().navigator.nextLevel() : game().navigator.previousLevel();
        EXPECT_EQ(game().navigator.currentLevel, stranger);
        EXPECT_EQ(game().navigator.currentLevelIndex, 1);
    }
}

// The number 3 stands third, so the next level is the fourth. Were the text "3" taken for a match,
// the search would stop at the second place and move to 3.
TEST_F(GameNavigatorTest, IdentifiersKeepTheirJsonType) {
    // The number 3 and the text "3" are different levels.
    auto pack = packOf("Beginner Pack", {1, "3", 3, 4});
    game().navigator.currentPack = pack;
    game().navigator.currentLevel = levelWithID(3);
    game().navigator.nextLevel();
    EXPECT_EQ(game().navigator.currentLevelIndex, 4);
}

TEST_F(GameNavigatorTest, PackColoursByName) {
    struct Row {
        const char* pack;
        Rgb color;
        Rgb gradient;
    };
    // Channels run from 0 to 1, so each hex byte is divided by 255: 0x33 becomes 51 / 255 = 0.2.
    // The expert pack has no row here; the next test holds it to contrast and distance instead of
    // exact values.
    const Row rows[] = {
        {"Initial Pack", {0, 0, 0}, {128 / 255.0, 128 / 255.0, 128 / 255.0}},
        {"Beginner Pack", {0x33 / 255.0, 0x91 / 255.0, 0}, {0x59 / 255.0, 0xc6 / 255.0, 0x1d / 255.0}},
        {"Medium Pack",
         {0x17 / 255.0, 0x52 / 255.0, 0xb6 / 255.0},
         {0x22 / 255.0, 0xb0 / 255.0, 0xf2 / 255.0}},
        {"Hard Pack", {1, 0x78 / 255.0, 0}, {0xfd / 255.0, 0xd0 / 255.0, 0x01 / 255.0}},
    };
    for (const auto& row : rows) {
        // A pack without levels is enough, since the colour is chosen by the pack's name.
        const auto pack = packOf(row.pack, {});
        const Rgb color = GameNavigator::getPackColor(*pack);
        const Rgb gradient = GameNavigator::getPackColorGradient(*pack);
        EXPECT_NEAR(color.r, row.color.r, 1e-9) << row.pack;
        EXPECT_NEAR(color.g, row.color.g, 1e-9) << row.pack;
        EXPECT_NEAR(color.b, row.color.b, 1e-9) << row.pack;
        EXPECT_NEAR(gradient.r, row.gradient.r, 1e-9) << row.pack;
        EXPECT_NEAR(gradient.g, row.gradient.g, 1e-9) << row.pack;
        EXPECT_NEAR(gradient.b, row.gradient.b, 1e-9) << row.pack;
    }
}

// The expert pack's name and count (its colour) and its completion line (its companion) read on the
// white rows, and its colour is its own: apart from every other pack's and the daily row's.
TEST_F(GameNavigatorTest, TheExpertPackReadsOnWhiteInAColourOfItsOwn) {
    const auto expert = packOf(GameNavigator::EXPERT_PACK, {});
    const Rgb white{1, 1, 1};
    EXPECT_GE(Contrast::contrastRatio(GameNavigator::getPackColor(*expert), white), 3);
    EXPECT_GE(Contrast::contrastRatio(GameNavigator::getPackColorGradient(*expert), white), 3);
    std::vector<Rgb> others{ColorUtils::hex2rgb(DailyChallenge::COLOR)};
    for (const auto& entry : GameNavigator::CATALOGUE) {
        // The std::string makes this a comparison of text; two plain character pointers would be
        // compared by address.
        if (entry.packName != std::string(GameNavigator::EXPERT_PACK)) {
            others.push_back(GameNavigator::getPackColor(*packOf(entry.packName, {})));
        }
    }
    const Rgb mine = GameNavigator::getPackColor(*expert);
    for (const Rgb& other : others) {
        // The distance is the largest difference in a single channel. Over 0.25 means that red,
        // green or blue alone differs by at least 64 of 255 steps.
        const double apart =
            std::max({std::abs(mine.r - other.r), std::abs(mine.g - other.g), std::abs(mine.b - other.b)});
        EXPECT_GT(apart, 0.25) << other.r << " " << other.g << " " << other.b;
    }
}

TEST_F(GameNavigatorTest, PackOutsideTheCatalogueHasNoColour) {
    const auto pack = packOf("Secret Pack", {});
    // Both functions have the same signature, so one loop over their addresses checks that each
    // refuses the unknown name.
    for (auto* colour : {&GameNavigator::getPackColor, &GameNavigator::getPackColorGradient}) {
        try {
            colour(*pack);
            // Reached only if the call returned a colour instead of throwing.
            FAIL() << "expected the game to stop";
        } catch (const FatalError& e) {
            EXPECT_STREQ(e.what(), "SHOULD NOT HAPPENS");
        }
    }
}

// The expected rate is the sum of the ratings over twice the pack size, as a percentage, because 2
// is the best rating a level can have.
struct RateCase {
    const char* name;
    int packSize;
    int withinReference;   // records rated 2
    int outsideReference;  // records rated 1
    int expected;
};

class CompletionRateTest : public ProgressTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(CompletionRateTest, RoundsDownInDoublePrecision) {
    const auto& c = GetParam();
    // "r1".."r10" have references of 10 moves in 60000 ms; "x.." levels have none.
    std::vector<nlohmann::json> ids;
    nlohmann::json records = nlohmann::json::array();
    // 12 moves exceed the reference's 10, so these rate 1 although 40000 ms is within its time.
    // References exist for "r1" to "r10", so a case can have at most ten of them.
    for (int i = 1; i <= c.outsideReference; ++i) {
        ids.push_back("r" + std::to_string(i));
        records.push_back(record(ids.back(), 12, 40000, i));
    }
    // The same result rates 2 here, because a level without a reference has nothing to fall short
    // of.
    for (int i = 1; i <= c.withinReference; ++i) {
        ids.push_back("x" + std::to_string(i));
        records.push_back(record(ids.back(), 12, 40000, i));
    }
    // Fills the pack with levels that have no record and so add nothing; the current size in the
    // name keeps the identifiers distinct.
    while (static_cast<int>(ids.size()) < c.packSize) {
        ids.push_back("unsolved" + std::to_string(ids.size()));
    }
    writeDocument("scoring", records.dump());
    game().scoring.init();
    const auto pack = packOf("Medium Pack", ids);
    EXPECT_EQ(GameNavigator::getPackRateCompletion(*pack, game().scoring), c.expected);
}

// 10 levels at 2 and 5 at 1 make 25 of 80, or 31.25, cut to 31. 29 of 50 gives 57 because 0.58 *
// 100 in doubles falls just below 58; multiplying before dividing would give 58 and change the
// result. The empty pack must give 0 rather than divide by zero.
INSTANTIATE_TEST_SUITE_P(
    Table, CompletionRateTest,
    ::testing::Values(RateCase{"TenWithinFiveOutsideOfForty", 40, 10, 5, 31},
                      RateCase{"TwentyNineOfFiftyIsFiftySevenNotFiftyEight", 25, 12, 5, 57},
                      RateCase{"AllWithinReference", 10, 10, 0, 100},
                      RateCase{"AllSolvedNoneWithin", 10, 0, 10, 50}, RateCase{"NoRecords", 12, 0, 0, 0},
                      RateCase{"EmptyPack", 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct DuplicateCase {
    const char* name;
    std::vector<nlohmann::json> packIds;
    std::vector<std::string> recordIds;  // "x.." levels have no reference: each rates 2
    int expected;
};

class DuplicateRecordRateTest : public ProgressTest, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(DuplicateRecordRateTest, CompletionRateCountsTheFirstRecordPerLevel) {
    const auto& c = GetParam();
    nlohmann::json records = nlohmann::json::array();
    for (const auto& id : c.recordIds) {
        records.push_back(record(id, 3, 4000, 1));
    }
    writeDocument("scoring", records.dump());
    game().scoring.init();
    const auto pack = packOf("Medium Pack", c.packIds);
    const int rate = GameNavigator::getPackRateCompletion(*pack, game().scoring);
    EXPECT_EQ(rate, c.expected);
    EXPECT_LE(rate, 100);
}

// Adding up every record would give 4 of 4 points, or 100, in the first row instead of 50, then
// 200 in the second and 300 in the third. The last row's records belong to a level outside the
// pack.
INSTANTIATE_TEST_SUITE_P(
    Table, DuplicateRecordRateTest,
    ::testing::Values(
        DuplicateCase{"OneOfTwoSolvedRecordedTwice", {"x1", "x2"}, {"x1", "x1"}, 50},
        DuplicateCase{"OneLevelPackRecordedTwice", {"x1"}, {"x1", "x1"}, 100},
        DuplicateCase{"EveryLevelRecordedThrice", {"x1", "x2"}, {"x1", "x2", "x1", "x2", "x1", "x2"}, 100},
        DuplicateCase{"RecordsOfOtherLevelsCountNothing", {"x1", "x2"}, {"x3", "x3"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veltis::game::testing
