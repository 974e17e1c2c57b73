// `veltis --play "<pack name>" <level index>`: reading the request and entering the level.

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "core/DirectionUtils.h"
#include "core/FatalError.h"
#include "game/scenes/play/PlayCommandLine.h"

namespace veltis::game::testing {
namespace {

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<PlayRequest> request;  // nothing: no request
};

class PlayArguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(PlayArguments, ReadsTheRequest) {
    const ArgumentsCase& c = GetParam();
    const auto request = playRequestFromArguments(c.arguments);
    ASSERT_EQ(request.has_value(), c.request.has_value());
    if (request) {
        EXPECT_EQ(request->packName, c.request->packName);
        EXPECT_EQ(request->levelIndex, c.request->levelIndex);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayArguments,
    ::testing::Values(ArgumentsCase{"None", {}, std::nullopt},
                      ArgumentsCase{"Other", {"--windowed"}, std::nullopt},
                      ArgumentsCase{"Play", {"--play", "Hard Pack", "12"}, PlayRequest{"Hard Pack", 12}},
                      ArgumentsCase{"AfterOthers",
                                    {"--windowed", "--play", "Initial Pack", "1"},
                                    PlayRequest{"Initial Pack", 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayArgumentsFault, MalformedRequestStopsWithTheUsage) {
    const std::vector<std::vector<std::string>> bad = {{"--play"},
                                                       {"--play", "Hard Pack"},
                                                       {"--play", "Hard Pack", "x"},
                                                       {"--play", "Hard Pack", "0"},
                                                       {"--play", "Hard Pack", "-2"},
                                                       {"--play", "Hard Pack", "3rd"},
                                                       {"--play", "", "3"}};
    for (const auto& arguments : bad) {
        try {
            playRequestFromArguments(arguments);
            ADD_FAILURE() << "accepted " << ::testing::PrintToString(arguments);
        } catch (const FatalError& error) {
            EXPECT_STREQ(error.what(), "usage: veltis --play \"<pack name>\" <level index>");
        }
    }
}

class PlayStart : public PlaySceneTest {};

TEST_F(PlayStart, EntersThePlaySceneOnTheLevel) {
    nav().isModeTutorial = true;
    startPlayOnLevel(*game, {GameNavigator::BEGINNER_PACK, 3});
    h->advanceFrames(1);
    EXPECT_EQ(e().scenes().currentSceneName(), "proto");
    EXPECT_EQ(nav().currentPack->packName, GameNavigator::BEGINNER_PACK);
    EXPECT_EQ(nav().currentLevelIndex, 3);
    EXPECT_EQ(nav().playMode, "play");
    EXPECT_FALSE(nav().isModeTutorial);
    EXPECT_EQ(state().level, nav().currentPack->levels[2]);
    EXPECT_EQ(state().levelIndexText->text(), "3");
    swipeCell(1, 2, DirectionUtils::UP);
    rest();
    EXPECT_TRUE(state().isLevelEnding) << "the level is played as from the level list";
}

TEST_F(PlayStart, UnknownPackOrLevelStopsNamingIt) {
    struct Case {
        PlayRequest request;
        const char* message;
    };
    for (const Case& c :
         {Case{{"Expert Pack", 1}, "--play: no pack named \"Expert Pack\""},
          Case{{GameNavigator::BEGINNER_PACK, 4}, "--play: \"Beginner Pack\" has no level 4 (it has 3)"}}) {
        try {
            startPlayOnLevel(*game, c.request);
            ADD_FAILURE() << "entered " << c.request.packName;
        } catch (const FatalError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    EXPECT_NE(e().scenes().currentSceneName(), "proto");
}

}  // namespace
}  // namespace veltis::game::testing
