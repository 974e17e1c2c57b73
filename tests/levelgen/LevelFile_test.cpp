/*
 * Writes packs, references and solutions as JSON, reads them back and compares the two. Packs go
 * through a real file in a temporary folder, because the loader takes a file name and a folder;
 * references and solutions stay in memory as text. Other cases feed the loader incomplete or
 * broken packs, and give the board tiles that overlap or lie outside it.
 */
#include "levelgen/LevelFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace veltis::levelgen {
namespace {

// Start and win fill the same three cells, (1,1), (1,3) and (2,2), with two tiles of colour 5 and
// one of colour 1; the other three cells are holes.
LevelData sampleLevel() {
    LevelData level;
    level.levelID = "medium-007";
    level.gridRows = 2;
    level.gridColumns = 3;
    level.tileSize = 40;
    level.isLocked = true;
    level.startConfiguration = {{1, 1, 5}, {1, 3, 1}, {2, 2, 5}};
    level.winConfiguration = {{1, 1, 5}, {1, 3, 5}, {2, 2, 1}};
    level.pinConfiguration = {{5, 1, 1, DirectionUtils::LEFT, "small"},
                              {5, 1, 2, DirectionUtils::CENTER, "small"}};
    return level;
}

// Returns the folder, not the file, since loadPack takes the two apart. The folder is the same for
// each caller, so a test needs a file name of its own.
std::filesystem::path writePack(const std::string& name, const std::string& text) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "levelgen-file-test";
    std::filesystem::create_directories(dir);
    writeFile((dir / name).string(), text);
    return dir;
}

TEST(LevelFile, PackWrittenIsReadBackByTheGamesLoader) {
    const std::string text = packToJson({sampleLevel()});
    EXPECT_EQ(text.substr(0, 2), "[\n");
    EXPECT_NE(text.find("\"levelID\":\"medium-007\""), std::string::npos);
    // An orientation is stored as its number: LEFT becomes 3.
    EXPECT_NE(
        text.find("\"pinConfiguration\":[{\"colorIndex\":5,\"gridRow\":1,\"gridCol\":1,\"orientation\":3,"
                  "\"pinSize\":\"small\"}"),
        std::string::npos);
    const std::vector<LevelData> back = loadPack("round.txt", writePack("round.txt", text));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].gridColumns, 3);
    EXPECT_EQ(back[0].startConfiguration, sampleLevel().startConfiguration);
    EXPECT_EQ(back[0].winConfiguration, sampleLevel().winConfiguration);
    EXPECT_EQ(back[0].pinConfiguration[1].orientation, DirectionUtils::CENTER);
    // Writing the loaded level again must give the same text, which also covers the fields not
    // compared above.
    EXPECT_EQ(packToJson(back), text);
}

TEST(LevelFile, NumericLevelIdsAreKeptAsText) {
    // The level has a number as its id, a key the loader doesn't know, no startConfiguration and a
    // pin without pinSize. It must still load, with an empty start and the pin size "small".
    const auto dir = writePack("numeric.txt", R"([{"levelID": 42, "gridRows": 1, "gridColumns": 2, "extra": 1,
        "winConfiguration": [], "pinConfiguration": [{"colorIndex": 3, "gridRow": 1, "gridCol": 1, "orientation": 2}]}])");
    const auto levels = loadPack("numeric.txt", dir);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].levelID, "42");
    EXPECT_TRUE(levels[0].startConfiguration.empty());
    EXPECT_EQ(levels[0].pinConfiguration[0].pinSize, "small");
}

TEST(LevelFile, BrokenPackNamesTheFile) {
    const auto dir = writePack("broken.txt", "[{");
    try {
        loadPack("broken.txt", dir);
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        // The message must name the file, so that a bad pack can be found among several.
        EXPECT_NE(std::string(e.what()).find("broken.txt"), std::string::npos) << e.what();
    }
    EXPECT_THROW(loadPack("missing.txt", dir), std::runtime_error);
}

TEST(LevelFile, ReferencesAndSolutionsRoundTrip) {
    const std::vector<ReferenceRecord> references = {{"a", 3, referenceElapsedMs(3)},
                                                     {"b", 7, referenceElapsedMs(7)}};
    const auto referencesBack = referencesFromJson(referencesToJson(references));
    ASSERT_EQ(referencesBack.size(), 2u);
    EXPECT_EQ(referencesBack[1].levelid, "b");
    EXPECT_EQ(referencesBack[1].moves, 7);
    EXPECT_EQ(referencesBack[1].elapsedtime, 71000);
    EXPECT_LT(referenceElapsedMs(3), referenceElapsedMs(4));

    // The second record has no moves and is not optimal, so both values of the flag make the trip.
    // Column 10 checks that a number of two digits is written and read whole.
    const std::vector<SolutionRecord> solutions = {
        {"a", {Move::row(2, DirectionUtils::LEFT), Move::column(10, DirectionUtils::DOWN)}, true},
        {"b", {}, false}};
    const std::string text = solutionsToJson(solutions);
    EXPECT_NE(text.find("\"moves\":\"R2L C10D\""), std::string::npos);
    const auto back = solutionsFromJson(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].moves, solutions[0].moves);
    EXPECT_TRUE(back[0].optimal);
    EXPECT_FALSE(back[1].optimal);
}

TEST(LevelFile, BoardOfKeepsTheFirstTileOnACellAndDropsOutsiders) {
    LevelData level = sampleLevel();
    // Of the five tiles three stay: (1,1,9) falls on the cell already taken by colour 5, and
    // (3,1,7) names a third row on a board of two.
    level.startConfiguration = {{1, 1, 5}, {1, 1, 9}, {3, 1, 7}, {2, 2, 1}, {1, 3, 5}};
    const Board board = boardOf(level, level.startConfiguration);
    EXPECT_EQ(board.colorAt(1, 1), 5);
    EXPECT_EQ(board.tileCount(), 3);
    EXPECT_EQ(board.tiles().size(), 3u);
}

}  // namespace
}  // namespace veltis::levelgen
