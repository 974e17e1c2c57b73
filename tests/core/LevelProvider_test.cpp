/*
 * Checks how a pack file becomes a list of shared level records, and how a faulty file stops the
 * load with a FatalError. The loader keeps what the file says, including duplicate cells, cells
 * outside the grid and absent fields. Defaults and filtering come later, when playLayout,
 * shownPinSize, tilesInCellOrder or Grid::buildTiles read the record. The files named here lie in
 * the test data folder, and the expectations depend on their exact contents.
 */
#include "core/LevelProvider.h"

#include <gtest/gtest.h>

#include <string>

#include "core/FatalError.h"
#include "core/Grid.h"

namespace veltis {
namespace {

std::vector<std::shared_ptr<GameLevel>> load(const std::string& file) {
    return LevelProvider::levelMatchingPack(file, VELTIS_TEST_DATA_DIR);
}

// Returns the text of the FatalError, or a fixed sentence when the load succeeds, so that a
// missing stop shows up as a readable mismatch. Other exception types pass through and fail the
// test.
std::string stopMessage(const std::string& file) {
    try {
        load(file);
    } catch (const FatalError& e) {
        return e.what();
    }
    return "(loaded without a stop)";
}

// A file holding an empty array is valid and gives no levels, unlike a file with no content, which
// is among the broken cases below.
TEST(LevelProvider, EmptyArrayGivesNoLevels) {
    EXPECT_TRUE(load("empty.txt").empty());
}

TEST(LevelProvider, LevelsComeInFileOrderWithTheirFields) {
    const auto levels = load("two_levels.txt");
    ASSERT_EQ(levels.size(), 2u);
    const GameLevel& first = *levels[0];
    // The identifier is held as a JSON value, so it is compared with one; the second level's is a
    // number.
    EXPECT_EQ(first.levelID, nlohmann::json("initial-1"));
    EXPECT_EQ(first.gridRows, 2);
    EXPECT_EQ(first.gridColumns, 3);
    EXPECT_EQ(first.tileSize, 40.0);
    EXPECT_EQ(first.isLocked, false);
    // TileData reads row, column, colour. Start and win hold the same colours in another order, 3
    // 4 3 against 3 3 4, so mixing up the two lists would be noticed.
    const std::vector<TileData> start = {{1, 1, 3}, {1, 2, 4}, {1, 3, 3}};
    const std::vector<TileData> win = {{1, 1, 3}, {1, 2, 3}, {1, 3, 4}};
    EXPECT_EQ(first.startConfiguration, start);
    EXPECT_EQ(first.winConfiguration, win);
    EXPECT_EQ(first.playLayout(), start);
    // This has to be an ASSERT, since the lines below index both pins.
    ASSERT_EQ(first.pins().size(), 2u);
    EXPECT_EQ(first.pins()[0].colorIndex, 3);
    EXPECT_EQ(first.pins()[0].gridRow, 1);
    EXPECT_EQ(first.pins()[0].gridCol, 1);
    EXPECT_EQ(first.pins()[0].orientation, DirectionUtils::UP);
    EXPECT_EQ(first.pins()[0].pinSize, "medium");
    EXPECT_EQ(first.pins()[1].gridCol, 2);
    EXPECT_EQ(first.pins()[1].orientation, DirectionUtils::DOWN);
    EXPECT_EQ(first.pins()[1].pinSize, "large");

    const GameLevel& second = *levels[1];
    EXPECT_EQ(second.levelID, nlohmann::json(1002));
    EXPECT_EQ(second.isLocked, true);
    EXPECT_FALSE(second.tileSize.has_value());
}

// A number and a string with the same digits are different identifiers: 1002 matches the second
// level and "1002" does not. The dumped text keeps the difference too, because strings come out
// with their quotes.
TEST(LevelProvider, LevelIdKeepsItsJsonTypeForEquality) {
    const auto levels = load("two_levels.txt");
    EXPECT_TRUE(levels[0]->hasLevelID("initial-1"));
    EXPECT_FALSE(levels[0]->hasLevelID("initial-2"));
    EXPECT_TRUE(levels[1]->hasLevelID(1002));
    EXPECT_FALSE(levels[1]->hasLevelID("1002"));
    EXPECT_TRUE(levels[1]->levelID->is_number_integer());
    EXPECT_EQ(levels[1]->levelID->dump(), "1002");
    EXPECT_EQ(levels[0]->levelID->dump(), "\"initial-1\"");
}

TEST(LevelProvider, EmptyStartConfigurationStartsInTheSolvedLayout) {
    const auto levels = load("two_levels.txt");
    const GameLevel& level = *levels[1];
    // The list is present but empty, which is not the same as absent; playLayout still falls back
    // to the win layout.
    ASSERT_TRUE(level.startConfiguration.has_value());
    EXPECT_TRUE(level.startConfiguration->empty());
    const std::vector<TileData> win = {{1, 1, 5}, {1, 2, 5}};
    EXPECT_EQ(level.playLayout(), win);
}

TEST(LevelProvider, UnknownKeysAreDroppedAndAbsentKeysStayAbsent) {
    const auto levels = load("unknown_key.txt");
    ASSERT_EQ(levels.size(), 1u);
    const GameLevel& level = *levels[0];
    EXPECT_TRUE(level.hasLevelID(7));
    EXPECT_FALSE(level.isLocked.has_value());
    EXPECT_FALSE(level.tileSize.has_value());
    EXPECT_FALSE(level.winConfiguration.has_value());
    const std::vector<TileData> start = {{1, 1, 5}, {1, 2, 5}};
    EXPECT_EQ(level.startConfiguration, start);
    // There is no win layout in this level, and playLayout does not need one while the start
    // layout has tiles.
    EXPECT_EQ(level.playLayout(), start);
    ASSERT_EQ(level.pins().size(), 2u);
    // A stored tilePadding is never read: pins are always placed with 1.3.
    EXPECT_DOUBLE_EQ(level.pins()[0].tilePadding, 1.3);
}

// The default is applied on reading and not stored: pinSize stays without a value, while
// shownPinSize and PinProperties both give "small". The second pin states "small" itself, so there
// the field is set.
TEST(LevelProvider, PinWithoutPinSizeIsShownSmall) {
    const auto levels = load("unknown_key.txt");
    const GamePin& pin = levels[0]->pins()[0];
    EXPECT_FALSE(pin.pinSize.has_value());
    EXPECT_EQ(pin.shownPinSize(), "small");
    EXPECT_EQ(PinProperties::ofPin(pin, "on").type, "small");
    EXPECT_EQ(levels[0]->pins()[1].pinSize, "small");
}

TEST(LevelProvider, DuplicateCellFirstTileDataWins) {
    const auto levels = load("duplicate_cell.txt");
    const GameLevel& level = *levels[0];
    EXPECT_EQ(level.startConfiguration->size(), 4u) << "the loader keeps the file as it is";
    Grid grid;
    grid._rows = *level.gridRows;
    grid._columns = *level.gridColumns;
    // Building the tiles is where duplicates are dropped: four entries become two tiles, and each
    // keeps the colour of the first entry for its cell.
    grid.buildTiles(level.playLayout());
    ASSERT_EQ(grid.tiles.size(), 2u);
    EXPECT_EQ(grid.tileAt(1, 1)->colorIndex, 6);
    EXPECT_EQ(grid.tileAt(2, 2)->colorIndex, 8);
    EXPECT_TRUE(level.pins().empty());
}

TEST(LevelProvider, TileDataOutsideTheGridIsIgnored) {
    const auto levels = load("outside_cell.txt");
    const GameLevel& level = *levels[0];
    EXPECT_FALSE(level.pinConfiguration.has_value());
    EXPECT_TRUE(level.pins().empty());
    const std::vector<TileData> inside = {{2, 1, 4}};
    // The filter needs the grid's size, so it is applied here and not by the loader; only the tile
    // in cell (2,1) remains.
    EXPECT_EQ(GameLevel::tilesInCellOrder(level.playLayout(), *level.gridRows, *level.gridColumns), inside);
}

TEST(LevelProvider, LevelsAreSharedRecords) {
    auto levels = load("two_levels.txt");
    // Copying the pointer does not copy the level, so a change made through inPlay is seen by
    // everyone holding the list.
    std::shared_ptr<GameLevel> inPlay = levels[0];
    inPlay->tileSize = 30;
    EXPECT_EQ(levels[0]->tileSize, 30.0);
}

// A file name together with the complete message expected for it.
struct BrokenCase {
    const char* file;
    const char* message;
};

class BrokenPackFile : public testing::TestWithParam<BrokenCase> {};

// The whole message is compared, so rewording it in the loader means changing the cases below as
// well.
TEST_P(BrokenPackFile, StopsNamingTheFileAndTheFault) {
    EXPECT_EQ(stopMessage(GetParam().file), GetParam().message);
}

// The cases run from paths that cannot be read, through text that does not parse, to valid JSON of
// the wrong shape. The parse errors carry wording from the JSON library, so a library update can
// change them. 1e400 is well formed but beyond the range of a double, about 1.8e308, hence its own
// message.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenPackFile,
    testing::Values(
        BrokenCase{"missing.txt", "Pack file \"missing.txt\" is missing"},
        BrokenCase{"no/such/folder/initial.txt", "Pack file \"no/such/folder/initial.txt\" is missing"},
        BrokenCase{".", "Pack file \".\" is a directory, not a file"},
        BrokenCase{
            "broken.txt",
            "Pack file \"broken.txt\" is not valid JSON: parse error at line 3, column 19: syntax error "
            "while parsing value - invalid literal; last read: '\"gridRows\": tru,'"},
        BrokenCase{
            "empty_file.txt",
            "Pack file \"empty_file.txt\" is not valid JSON: parse error at line 1, column 1: syntax error "
            "while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        BrokenCase{"number_overflow.txt",
                   "Pack file \"number_overflow.txt\" is not valid JSON: number overflow parsing '1e400'"},
        BrokenCase{"deeply_nested.txt", "Pack file \"deeply_nested.txt\" nests deeper than 64 levels"},
        BrokenCase{"not_array.txt", "Pack file \"not_array.txt\" does not hold an array of levels"},
        BrokenCase{"element_not_object.txt",
                   "Pack file \"element_not_object.txt\": level 2 is not an object"},
        BrokenCase{"wrong_type.txt",
                   "Pack file \"wrong_type.txt\": level 2: \"gridRows\" is not a whole number"},
        BrokenCase{
            "pin_without_color.txt",
            "Pack file \"pin_without_color.txt\": level 1: \"pinConfiguration\" element 2: \"colorIndex\" is "
            "missing"}));

}  // namespace
}  // namespace veltis
