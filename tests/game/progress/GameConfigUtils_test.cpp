/*
 * Checks how the game's settings load and save through the document named config. The tests put a
 * file there or leave it absent, call init() to load it, and compare the record in memory with the
 * JSON on disk. The failure cases also look at the copies kept aside and at the log.
 */
#include "game/progress/GameConfigUtils.h"

#include <gtest/gtest.h>

#include "ProgressFixture.h"

namespace veltis::game::testing {
namespace {

class GameConfigUtilsTest : public ProgressTest {
  protected:
    nlohmann::json savedConfig() { return nlohmann::json::parse(readDocument("config")); }
};

// Compared as a whole object, so an extra or missing key in the file fails too.
const nlohmann::json kDefaults{
    {"isSoundOn", true}, {"isFirstTime", true}, {"isNotifFirstTime", true}, {"inNotifOn", true}};

TEST_F(GameConfigUtilsTest, FirstStartWritesTheDefaults) {
    game().config.init();
    EXPECT_EQ(savedConfig(), kDefaults);
    EXPECT_EQ(game().config.gameConfig.isFirstTime, true);
    EXPECT_EQ(game().config.gameConfig.inNotifOn, true);
}

TEST_F(GameConfigUtilsTest, ALoadedFileReplacesTheRecordWhole) {
    // One field is missing and one holds text; both must end up unset, not take their value from
    // kDefaults.
    writeDocument("config", R"({"isFirstTime": false, "inNotifOn": false, "isNotifFirstTime": "no"})");
    game().config.init();
    const auto& config = game().config.gameConfig;
    EXPECT_EQ(config.isFirstTime, false);
    EXPECT_EQ(config.inNotifOn, false);
    EXPECT_FALSE(config.isSoundOn.has_value()) << "missing fields are not filled in";
    EXPECT_FALSE(config.isNotifFirstTime.has_value()) << "a field that is not a boolean is absent";
    // Nothing was written back.
    EXPECT_EQ(readDocument("config"),
              R"({"isFirstTime": false, "inNotifOn": false, "isNotifFirstTime": "no"})");
}

TEST_F(GameConfigUtilsTest, SaveWritesTheFieldsThatAreSet) {
    writeDocument("config", R"({"isFirstTime": true})");
    game().config.init();
    game().config.gameConfig.isFirstTime = false;
    game().config.saveConfig();
    // Fields that are unset are left out of the file, neither written as null nor given defaults.
    EXPECT_EQ(savedConfig(), (nlohmann::json{{"isFirstTime", false}}));
    restart();
    game().config.init();
    EXPECT_EQ(game().config.gameConfig.isFirstTime, false);
}

TEST_F(GameConfigUtilsTest, AnUnusableFileGivesTheDefaults) {
    // The first text is cut-off JSON, the second valid JSON that is not an object; init() reads
    // the file again on each pass.
    for (const char* text : {"{\"isFirstTime\": fal", "[true, false]"}) {
        writeDocument("config", text);
        game().config.init();
        EXPECT_EQ(savedConfig(), kDefaults) << text;
        EXPECT_EQ(game().config.gameConfig.isFirstTime, true) << text;
    }
    EXPECT_EQ(readDocument("config-unreadable-1"), "{\"isFirstTime\": fal");
    EXPECT_EQ(readDocument("config-unreadable-2"), "[true, false]");
}

TEST_F(GameConfigUtilsTest, AFailedFirstWriteSaysThereWasNoPreviousCopy) {
    // The atomic write cannot create its temporary file where a folder has that name.
    std::filesystem::create_directory(document("config.tmp"));
    game().config.init();
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_EQ(
        logLines()[0],
        "Could not write the saved file \"config\"; there was no previous copy, so it is not saved yet.");
    std::filesystem::remove(document("config.tmp"));
    writeDocument("config", R"({"isFirstTime": true})");
    std::filesystem::create_directory(document("config.tmp"));
    // The record in memory changes before the save fails, so it and the file differ afterwards.
    game().config.gameConfig.isFirstTime = false;
    game().config.saveConfig();
    ASSERT_EQ(logLines().size(), 2u);
    EXPECT_EQ(logLines()[1], "Could not write the saved file \"config\"; the previous copy is kept.");
    EXPECT_EQ(readDocument("config"), R"({"isFirstTime": true})");
}

TEST_F(GameConfigUtilsTest, SetUpDefaultConfigResetsEveryField) {
    // Five values go in but the file then holds the four keys of kDefaults, so a field without a
    // default stays out.
    game().config.gameConfig = GameConfig{false, false, std::nullopt, false, std::nullopt};
    game().config.setUpDefaultConfig();
    EXPECT_EQ(savedConfig(), kDefaults);
}

}  // namespace
}  // namespace veltis::game::testing
