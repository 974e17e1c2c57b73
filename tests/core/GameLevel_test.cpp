/*
 * Checks how a level record is read from JSON, queried and written back. deserialize raises a
 * FatalError for a wrong type or a missing key inside a tile or pin, but it leaves value ranges
 * alone and keeps absent fields absent. The queries then work on what the record holds, and
 * serialize must give the same record again.
 */
#include "core/GameLevel.h"

#include <gtest/gtest.h>

#include <string>

#include "core/FatalError.h"

namespace veltis {
namespace {

using nlohmann::json;

// Returns the text of the FatalError that reading the object raises. The text for no error equals
// none of the expected messages, so a record that is wrongly accepted fails its comparison.
std::string stopMessage(const json& object) {
    try {
        GameLevel::deserialize(object);
    } catch (const FatalError& e) {
        return e.what();
    }
    return "(no stop)";
}

TEST(GameLevel, EmptyObjectLeavesEveryFieldAbsent) {
    const GameLevel level = GameLevel::deserialize(json::object());
    EXPECT_FALSE(level.levelID);
    EXPECT_FALSE(level.gridRows);
    EXPECT_FALSE(level.gridColumns);
    EXPECT_FALSE(level.tileSize);
    EXPECT_FALSE(level.startConfiguration);
    EXPECT_FALSE(level.winConfiguration);
    EXPECT_FALSE(level.pinConfiguration);
    EXPECT_FALSE(level.isLocked);
    // The queries answer with empty lists where the fields are absent, so a caller needs no check
    // of its own first.
    EXPECT_TRUE(level.playLayout().empty());
    EXPECT_TRUE(level.pins().empty());
}

// A real is accepted for an integer field when it has no fraction: 4.0 reads as 4, while 2.5 is
// refused in the table of wrong types. tileSize keeps its fraction.
TEST(GameLevel, WholeNumbersMayBeWrittenAsReals) {
    const GameLevel level = GameLevel::deserialize(json::parse(R"({"gridRows": 4.0, "gridColumns": 10,
        "tileSize": 37.5, "startConfiguration": [{"row": 1.0, "col": 2, "colorIndex": 44}]})"));
    EXPECT_EQ(level.gridRows, 4);
    EXPECT_EQ(level.gridColumns, 10);
    EXPECT_EQ(level.tileSize, 37.5);
    EXPECT_EQ(level.startConfiguration, (std::vector<TileData>{{1, 2, 44}}));
}

TEST(GameLevel, OutOfRangeValuesAreNotValidated) {
    // Colours and cells outside the tables load as they are; they are faults only where used.
    const GameLevel level = GameLevel::deserialize(json::parse(R"({"gridRows": 40,
        "winConfiguration": [{"row": -1, "col": 99, "colorIndex": 70}],
        "pinConfiguration": [{"colorIndex": 0, "gridRow": 0, "gridCol": 0, "orientation": 9}]})"));
    EXPECT_EQ(level.gridRows, 40);
    EXPECT_EQ(level.winConfiguration, (std::vector<TileData>{{-1, 99, 70}}));
    EXPECT_EQ(level.pins()[0].colorIndex, 0);
    EXPECT_EQ(level.pins()[0].orientation, 9);
}

// The id keeps its JSON type, so the number 12 and the string "12" are different ids, and a
// missing id does not match even null.
TEST(GameLevel, LevelIdIsComparedAsItCame) {
    EXPECT_TRUE(GameLevel::deserialize(json::parse(R"({"levelID": 12})")).hasLevelID(12));
    EXPECT_FALSE(GameLevel::deserialize(json::parse(R"({"levelID": 12})")).hasLevelID("12"));
    EXPECT_TRUE(GameLevel::deserialize(json::parse(R"({"levelID": "12"})")).hasLevelID("12"));
    EXPECT_FALSE(GameLevel::deserialize(json::object()).hasLevelID(nullptr));
}

// The message must name the key and, inside an array, the element counted from 1: where the first
// of two tiles is good and the second lacks col, element 2 is named. 1e12 has no fraction but does
// not fit a 32-bit int, hence the same message as for 2.5.
TEST(GameLevel, WrongJsonTypesStopNamingTheKey) {
    const struct {
        const char* object;
        const char* message;
    } cases[] = {
        {R"({"levelID": true})", "\"levelID\" is neither a string nor a number"},
        {R"({"levelID": null})", "\"levelID\" is neither a string nor a number"},
        {R"({"gridRows": "5"})", "\"gridRows\" is not a whole number"},
        {R"({"gridColumns": 2.5})", "\"gridColumns\" is not a whole number"},
        {R"({"gridColumns": 1e12})", "\"gridColumns\" is not a whole number"},
        {R"({"tileSize": "40"})", "\"tileSize\" is not a number"},
        {R"({"isLocked": 0})", "\"isLocked\" is not true or false"},
        {R"({"startConfiguration": {}})", "\"startConfiguration\" is not an array"},
        {R"({"winConfiguration": [7]})", "\"winConfiguration\" element 1 is not an object"},
        {R"({"winConfiguration": [{"row": 1, "col": 1, "colorIndex": 2}, {"row": 1, "colorIndex": 2}]})",
         "\"winConfiguration\" element 2: \"col\" is missing"},
        {R"({"startConfiguration": [{"row": "1", "col": 1, "colorIndex": 2}]})",
         "\"startConfiguration\" element 1: \"row\" is not a whole number"},
        {R"({"pinConfiguration": 3})", "\"pinConfiguration\" is not an array"},
        {R"({"pinConfiguration": [{"colorIndex": 3, "gridRow": 1, "gridCol": 1}]})",
         "\"pinConfiguration\" element 1: \"orientation\" is missing"},
        {R"({"pinConfiguration": [{"colorIndex": 3, "gridCol": 1, "orientation": 2}]})",
         "\"pinConfiguration\" element 1: \"gridRow\" is missing"},
        {R"({"pinConfiguration": [{"colorIndex": 3, "gridRow": 1, "gridCol": 1, "orientation": 2, "pinSize": 2}]})",
         "\"pinConfiguration\" element 1: \"pinSize\" is not a string"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stopMessage(json::parse(c.object)), c.message) << c.object;
    }
}

TEST(GameLevel, PlayLayoutFallsBackToTheSolvedLayout) {
    GameLevel level;
    level.winConfiguration = std::vector<TileData>{{1, 1, 3}};
    EXPECT_EQ(level.playLayout(), *level.winConfiguration);  // start absent
    level.startConfiguration = std::vector<TileData>{};
    EXPECT_EQ(level.playLayout(), *level.winConfiguration);  // start empty
    level.startConfiguration = std::vector<TileData>{{1, 1, 4}};
    EXPECT_EQ(level.playLayout(), *level.startConfiguration);
}

TEST(GameLevel, TilesInCellOrder) {
    // The result goes by row, then by column. Of the two tiles at row 1, column 2 the first one
    // listed, colour 2, stays, and the tiles in row 3, row 0 and column 0 fall outside the 2 by 2
    // grid, which leaves three of the seven.
    const std::vector<TileData> layout = {{2, 2, 1}, {1, 2, 2}, {1, 2, 3}, {3, 1, 4},
                                          {0, 1, 5}, {1, 1, 6}, {2, 0, 7}};
    const std::vector<TileData> expected = {{1, 1, 6}, {1, 2, 2}, {2, 2, 1}};
    EXPECT_EQ(GameLevel::tilesInCellOrder(layout, 2, 2), expected);
    EXPECT_TRUE(GameLevel::tilesInCellOrder(layout, 0, 0).empty());
}

TEST(GameLevel, SerializeGivesBackTheRecordItWasReadFrom) {
    // What was absent must stay absent and an empty array must stay an empty array; a numeric
    // levelID must not turn into a string, and pinSize may appear only on the pin that had it.
    const json records[] = {
        json::object(),
        json::parse(R"({"levelID": "b7", "gridRows": 3, "gridColumns": 4, "tileSize": 40.5, "isLocked": false,
            "startConfiguration": [{"row": 1, "col": 2, "colorIndex": 13}],
            "winConfiguration": [{"row": 2, "col": 2, "colorIndex": 13}, {"row": 3, "col": 1, "colorIndex": 5}],
            "pinConfiguration": [{"colorIndex": 13, "gridRow": 1, "gridCol": 1, "orientation": 2, "pinSize": "large"},
                                 {"colorIndex": 5, "gridRow": 3, "gridCol": 4, "orientation": 0}]})"),
        json::parse(R"({"levelID": 12, "winConfiguration": [], "pinConfiguration": []})"),
    };
    for (const json& record : records) {
        EXPECT_EQ(GameLevel::deserialize(record).serialize(), record) << record.dump();
    }
}

}  // namespace
}  // namespace veltis
