/*
 * Tests the level checker at two depths. The first tests call levelFaults on levels in memory: a
 * sound one, copies of it spoiled in one way per case, and the generated tutorial levels. The last
 * two write whole pack folders and call runCheck, comparing the number of faults it returns and
 * the text it prints to its two streams. The handmade levels all start from soundLevel(), so a
 * change to that board has to be carried through the moves, cells and messages expected
 * throughout.
 */
#include "levelgen/Checker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "levelgen/Generator.h"

namespace veltis::levelgen {
namespace {

// A sound level: a row of 5, 1, 5 under two colour-5 pins on the first two cells, solved by R1R.
LevelData soundLevel() {
    // Tiles are written as row, column, colour, and pins as colour, row, column. R1R shifts row 1
    // to the right and wraps its last tile round: 5, 1, 5 becomes 5, 5, 1, which puts colour 5
    // under both pins and equals winConfiguration.
    LevelData level;
    level.levelID = "beginner-001";
    level.gridRows = 2;
    level.gridColumns = 3;
    level.startConfiguration = {{1, 1, 5}, {1, 2, 1}, {1, 3, 5}, {2, 1, 1}, {2, 2, 1}, {2, 3, 1}};
    level.winConfiguration = {{1, 1, 5}, {1, 2, 5}, {1, 3, 1}, {2, 1, 1}, {2, 2, 1}, {2, 3, 1}};
    level.pinConfiguration = {{5, 1, 1, DirectionUtils::UP, "small"}, {5, 1, 2, DirectionUtils::UP, "small"}};
    return level;
}

// Used with index 1, in step with the level id beginner-001.
const PackInfo BEGINNER{"Beginner Pack", "beginner.txt"};

// One way to spoil the sound level. The function edits the level, its solution or its reference in
// place, and the fault is any part of the message that must then appear.
struct FaultCase {
    const char* name;
    std::function<void(LevelData&, SolutionRecord&, ReferenceRecord&)> spoil;
    const char* fault;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class CheckerFaults : public testing::TestWithParam<FaultCase> {};

// The baseline for the table: were the unspoiled level faulty, a case there could find its message
// without its own change. The parameterised cases run under the suite name Cases/CheckerFaults,
// apart from this one.
TEST(CheckerFaults, SoundLevelPasses) {
    const SolutionRecord solution{"beginner-001", {Move::row(1, DirectionUtils::RIGHT)}, true};
    const ReferenceRecord reference{"beginner-001", 1, referenceElapsedMs(1)};
    EXPECT_EQ(levelFaults(soundLevel(), BEGINNER, 1, &solution, &reference), std::vector<std::string>{});
}

TEST_P(CheckerFaults, NamesTheFault) {
    // Built anew for every case, so one case's damage cannot reach the next.
    LevelData level = soundLevel();
    SolutionRecord solution{"beginner-001", {Move::row(1, DirectionUtils::RIGHT)}, true};
    ReferenceRecord reference{"beginner-001", 1, referenceElapsedMs(1)};
    GetParam().spoil(level, solution, reference);
    const std::vector<std::string> faults = levelFaults(level, BEGINNER, 1, &solution, &reference);
    // One change can break several rules at once, so the expected fault is searched for among all
    // that are reported. LookAlikes, for instance, recolours a start tile but not
    // winConfiguration, which leaves the two with different colours as well.
    bool found = false;
    for (const std::string& fault : faults) {
        found = found || fault.find(GetParam().fault) != std::string::npos;
    }
    EXPECT_TRUE(found) << testing::PrintToString(faults);
}

// The names become parts of the test names, so they have to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckerFaults,
    testing::Values(
        FaultCase{"OnePin",
                  [](LevelData& l, SolutionRecord&, ReferenceRecord&) { l.pinConfiguration.pop_back(); },
                  "fewer than two pins"},
        FaultCase{"OneTile",
                  [](LevelData& l, SolutionRecord&, ReferenceRecord&) { l.startConfiguration.resize(1); },
                  "startConfiguration has fewer than two tiles"},
        FaultCase{"TileOutside",
                  [](LevelData& l, SolutionRecord&, ReferenceRecord&) { l.winConfiguration[0].row = 3; },
                  "winConfiguration has a tile outside the grid"},
        FaultCase{"PinOutside",
                  [](LevelData& l, SolutionRecord&, ReferenceRecord&) { l.pinConfiguration[0].gridCol = 4; },
                  "lies outside the grid"},
        FaultCase{"PinsOverlap",
                  [](LevelData& l, SolutionRecord&, ReferenceRecord&) {
                      // A RIGHT pin of (1, 1) stands mostly over (1, 2), where a CENTER pin stands.
                      l.pinConfiguration[0].orientation = DirectionUtils::RIGHT;
                      l.pinConfiguration[1].orientation = DirectionUtils::CENTER;
                  },
                  "the pictures of pins 1 and 2 overlap"},
        FaultCase{"PinCutByTheScreen",
                  [](LevelData& l, SolutionRecord&, ReferenceRecord&) {
                      // Ten columns of 30 units: a LEFT pin of column 1 sticks out of a 320-unit screen.
                      l.gridColumns = 10;
                      // The ten columns take 300 of the 320 units, which leaves only 20 for both
                      // sides together.
                      l.pinConfiguration[0].orientation = DirectionUtils::LEFT;
                  },
                  "the picture of pin 1 is cut by the screen's edge"},
        FaultCase{"DuplicateCell",
                  [](LevelData& l, SolutionRecord&, ReferenceRecord&) {
                      // The second entry was cell (1, 2); now (1, 1) is listed twice and (1, 2)
                      // not at all.
                      l.startConfiguration[1] = {1, 1, 1};
                  },
                  "names row 1, column 1 twice"},
        FaultCase{"DifferentCells",
                  [](LevelData& l, SolutionRecord&, ReferenceRecord&) { l.winConfiguration.pop_back(); },
                  "name different cells"},
        FaultCase{
            "DifferentColours",
            [](LevelData& l, SolutionRecord&, ReferenceRecord&) { l.winConfiguration[5].colorIndex = 5; },
            "hold different colours"},
        FaultCase{"AlreadySolved",
                  [](LevelData& l, SolutionRecord&, ReferenceRecord&) {
                      // With the winning layout as the start, both pins have their colour before
                      // any move.
                      l.startConfiguration = l.winConfiguration;
                  },
                  "already solved"},
        FaultCase{"WrongSolution",
                  [](LevelData&, SolutionRecord& s, ReferenceRecord&) {
                      // R1L turns 5, 1, 5 into 1, 5, 5, so the pin on (1, 1) stands over colour 1.
                      s.moves = {Move::row(1, DirectionUtils::LEFT)};
                  },
                  "does not solve it"},
        FaultCase{"ReferenceOff", [](LevelData&, SolutionRecord&, ReferenceRecord& r) { r.moves = 2; },
                  "reference moves 2 differ"},
        FaultCase{"LookAlikes",
                  [](LevelData& l, SolutionRecord&, ReferenceRecord&) {
                      // Puts a tile of colour 9 and a pin of colour 11 on one board, the pair
                      // expected to be too similar; the other pin keeps colour 5.
                      l.startConfiguration[1].colorIndex = 9;
                      l.pinConfiguration[0].colorIndex = 11;
                  },
                  "look alike"},
        // A group of CENTER pins on empty cells lights no tile: the level can never be won.
        FaultCase{
            "CentersOnEmptyCells",
            [](LevelData& l, SolutionRecord& s, ReferenceRecord&) {
                // The nine cells hold six tiles; (1, 2), (3, 1) and (3, 3) are empty, and the two
                // pins below go on the first two of these.
                l.gridRows = 3;
                l.startConfiguration = {{1, 1, 1}, {1, 3, 1}, {2, 1, 5}, {2, 2, 1}, {2, 3, 5}, {3, 2, 1}};
                l.winConfiguration = {{1, 1, 1}, {1, 3, 1}, {2, 1, 5}, {2, 2, 5}, {2, 3, 1}, {3, 2, 1}};
                l.pinConfiguration = {{5, 1, 2, DirectionUtils::CENTER, "small"},
                                      {5, 3, 1, DirectionUtils::CENTER, "small"}};
                // R2R turns row 2 from 5, 1, 5 into 5, 5, 1, which is exactly winConfiguration.
                // The fault must therefore come from the pins, not from a layout the moves fail to
                // reach.
                s.moves = {Move::row(2, DirectionUtils::RIGHT)};
            },
            "does not solve"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST(CheckerTutorial, GuidedLevelsFollowTheirPictures) {
    const std::vector<PackInfo> catalogue = packCatalogue();
    Solver solver;
    const GenerateOptions options;
    for (int index = 1; index <= 7; ++index) {
        const GeneratedLevel made = generateLevel(0, index, options, solver);
        // The move count is taken from the generated solution, so the two agree by construction.
        // The time is a flat 20000 instead of referenceElapsedMs, and no fault is expected for it.
        const ReferenceRecord reference{made.level.levelID, static_cast<int>(made.solution.moves.size()),
                                        20000};
        EXPECT_EQ(levelFaults(made.level, catalogue[0], index, &made.solution, &reference),
                  std::vector<std::string>{})
            << "level " << index;
    }
    // Level 1 with its red tile in the middle no longer matches its picture nor its guided swipe.
    GeneratedLevel first = generateLevel(0, 1, options, solver);
    // Swapping two colours within the start keeps the same set of colours, so the start still
    // matches winConfiguration in that respect.
    std::swap(first.level.startConfiguration[1].colorIndex, first.level.startConfiguration[2].colorIndex);
    // The solution changes along with the board. Neither of the two faults expected below is about
    // an unsolved level, so C2U has to solve the swapped one.
    first.solution.moves = {Move::column(2, DirectionUtils::UP)};
    const ReferenceRecord reference{first.level.levelID, 1, 20000};
    const auto faults = levelFaults(first.level, catalogue[0], 1, &first.solution, &reference);
    // An assertion that ends the test, because the lines below index both faults. They also rely
    // on the order: the guided swipe first, the picture second.
    ASSERT_EQ(faults.size(), 2u) << testing::PrintToString(faults);
    EXPECT_NE(faults[0].find("guided swipe C2D"), std::string::npos);
    EXPECT_NE(faults[1].find("line of its tutorial picture"), std::string::npos);
}

TEST(CheckerRun, FailsOnAPackWithABrokenLevel) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "levelgen-check-test";
    std::filesystem::create_directories(dir);
    LevelData level = soundLevel();
    const std::vector<PackInfo> catalogue = packCatalogue();
    std::vector<SolutionRecord> solutions;
    std::vector<ReferenceRecord> references;
    // Every pack gets the same board under its own id, level-0 to level-3, while the solutions and
    // references of all packs go into one file each. Entry p of both vectors belongs to pack p.
    for (std::size_t p = 0; p < catalogue.size(); ++p) {
        level.levelID = "level-" + std::to_string(p);
        writeFile((dir / catalogue[p].packFile).string(), packToJson({level}));
        solutions.push_back({level.levelID, {Move::row(1, DirectionUtils::RIGHT)}, true});
        references.push_back({level.levelID, 1, referenceElapsedMs(1)});
    }
    writeFile((dir / "solutions.json").string(), solutionsToJson(solutions));
    writeFile((dir / "scoringref").string(), referencesToJson(references));
    std::ostringstream out;
    std::ostringstream err;
    // The initial pack's first level breaks the tutorial rules; the other three are sound, but four
    // levels are far too few.
    EXPECT_EQ(runCheck({dir.string(), 1000, 1}, out, err), 2) << err.str();
    // level-0 lies in the first pack of the catalogue, where the board that passes as a beginner
    // level is held to the tutorial's rules.
    EXPECT_NE(err.str().find("initial.txt, level 1 (level-0): tutorial level has no tile of colour 13"),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("only 4 levels"), std::string::npos);
    EXPECT_NE(out.str().find("Beginner Pack"), std::string::npos);

    // Two shifts to the left equal one to the right in a row of three: 5, 1, 5 becomes 1, 5, 5 and
    // then 5, 5, 1. The level is still solved, but in two moves where one is enough.
    solutions[1].moves = {Move::row(1, DirectionUtils::LEFT), Move::row(1, DirectionUtils::LEFT)};
    // Kept equal to the new solution's length, so that the shorter solution is the only added
    // fault and the count goes from 2 to 3.
    references[1].moves = 2;
    // runCheck is given only the folder, so the changed vectors count once they are written out
    // again.
    writeFile((dir / "solutions.json").string(), solutionsToJson(solutions));
    writeFile((dir / "scoringref").string(), referencesToJson(references));
    // Fresh streams, so the searches below cannot match text left by the first run.
    std::ostringstream out2;
    std::ostringstream err2;
    EXPECT_EQ(runCheck({dir.string(), 1000, 1}, out2, err2), 3);
    EXPECT_NE(err2.str().find("level-1): a shorter solution exists: \"R1R\""), std::string::npos)
        << err2.str();
    std::filesystem::remove_all(dir);
}

// Beside the four packs, the expert files are held to the same rules and to their proven length.
TEST(CheckerRun, ChecksTheExpertLevelsBesideThePacks) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "levelgen-check-expert-test";
    std::filesystem::create_directories(dir);
    LevelData level = soundLevel();
    const std::vector<PackInfo> catalogue = packCatalogue();
    std::vector<SolutionRecord> solutions;
    std::vector<ReferenceRecord> references;
    // Starts at 1 to leave the initial pack without a level, since this board would break the
    // tutorial rules there.
    for (std::size_t p = 1; p < catalogue.size(); ++p) {
        level.levelID = "level-" + std::to_string(p);
        writeFile((dir / catalogue[p].packFile).string(), packToJson({level}));
        solutions.push_back({level.levelID, {Move::row(1, DirectionUtils::RIGHT)}, true});
        references.push_back({level.levelID, 1, referenceElapsedMs(1)});
    }
    // The first pack's file is still written, with no levels in it.
    writeFile((dir / catalogue[0].packFile).string(), packToJson({}));
    writeFile((dir / "solutions.json").string(), solutionsToJson(solutions));
    writeFile((dir / "scoringref").string(), referencesToJson(references));
    std::ostringstream out;
    std::ostringstream err;
    // The folder has no expert files yet. The faults of the packs alone are kept as a baseline, so
    // the check below does not depend on how many there are.
    const int packFaults = runCheck({dir.string(), 1000, 1}, out, err);

    level.levelID = "expert-001";
    writeFile((dir / "expert.txt").string(), packToJson({level}));
    writeFile((dir / "expert_solutions.json").string(),
              solutionsToJson({{level.levelID, {Move::row(1, DirectionUtils::RIGHT)}, true}}));
    // Adds two faults to the baseline: expert-001 is solved in 1 move where 9 are required, and
    // expert-999 has a reference but no level.
    writeFile((dir / "expert_scoringref").string(),
              referencesToJson(
                  {{level.levelID, 1, referenceElapsedMs(1)}, {"expert-999", 9, referenceElapsedMs(9)}}));
    std::ostringstream out2;
    std::ostringstream err2;
    EXPECT_EQ(runCheck({dir.string(), 1000, 1}, out2, err2), packFaults + 2) << err2.str();
    EXPECT_NE(
        err2.str().find("expert.txt, level 1 (expert-001): an expert level takes 9 moves or more, proven"),
        std::string::npos)
        << err2.str();
    EXPECT_NE(err2.str().find("expert_scoringref: reference for unknown level expert-999"), std::string::npos)
        << err2.str();
    // The report has to name the expert levels as a pack of their own, though the catalogue loop
    // above never wrote them.
    EXPECT_NE(out2.str().find("Expert Pack"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace veltis::levelgen
