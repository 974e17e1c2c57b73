/*
 * Loads the game's settings through a headless engine's store and checks both the values returned
 * and the lines logged. The values come from a shipped file with an optional override laid over
 * it, and the two are judged differently: a fault in the override costs a log line, while a fault
 * in the shipped file throws FatalError. Each override has to be in the store before
 * loadGameSettings is called. Several tests also check that no key from the override appears in
 * the log.
 */
#include "game/GameSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/FatalError.h"
#include "engine/headless/Headless.h"
#include "engine/headless/TempDir.h"

namespace veltis::game {
namespace {

using nlohmann::json;

// dir is the folder that holds assets, not assets itself; hence the "/.." the tests add to
// VELTIS_ASSETS_DIR.
engine::HeadlessOptions withResources(const std::filesystem::path& dir) {
    engine::HeadlessOptions options;
    options.resourceDir = dir;
    return options;
}

// Each test gets a fresh fixture, but within one test the lines pile up from load to load, so a
// loop that counts them clears them before each load.
class GameSettingsTest : public ::testing::Test {
  protected:
    std::vector<std::string> lines;
    DiagnosticLog log = [this](const std::string& line) { lines.push_back(line); };
};

TEST_F(GameSettingsTest, TheShippedFileHoldsEverySetting) {
    engine::Headless h(withResources(VELTIS_ASSETS_DIR "/.."));
    const GameSettings s = loadGameSettings(h.engine().store(), log);
    // Lengths are compared rather than values, so an identifier can be exchanged for another of
    // the same length without a change here.
    EXPECT_EQ(s.leaderboardId.size(), 18u);
    EXPECT_EQ(s.analyticsKey.size(), 20u);
    EXPECT_EQ(s.parseRestKey.size(), 40u);
    EXPECT_EQ(s.parseApplicationId.size(), 40u);
    EXPECT_EQ(s.achievementIds.size(), 40u);
    EXPECT_EQ(s.parseBaseUrl.rfind("https://", 0), 0u);
    EXPECT_FALSE(s.connectivityProbeUrl.empty());
    EXPECT_FALSE(s.storeLinkVeltis.empty());
    EXPECT_FALSE(s.storeLinkQuillet.empty());
    EXPECT_TRUE(lines.empty());
}

TEST_F(GameSettingsTest, TheOverrideReplacesMembersOfTheRightTypeOnly) {
    engine::Headless h(withResources(VELTIS_ASSETS_DIR "/.."));
    const std::string secret = "SecretRestKeyOfARealAccount0000000000001";
    // Texts replace texts, inside parse and at the top level. The number given for baseUrl and the
    // unknown member "nonsense" are passed over with a line each, which makes the two lines
    // expected below.
    h.engine().store().saveTable({{"parse", {{"restKey", secret}, {"baseUrl", 7}}},
                                  {"connectivityProbeUrl", "http://127.0.0.1:1/"},
                                  {"nonsense", true}},
                                 SETTINGS_OVERRIDE);
    const GameSettings s = loadGameSettings(h.engine().store(), log);
    EXPECT_EQ(s.parseRestKey, secret);
    EXPECT_EQ(s.connectivityProbeUrl, "http://127.0.0.1:1/");
    EXPECT_EQ(s.parseBaseUrl.rfind("https://", 0), 0u) << "a number must not replace the address";
    EXPECT_EQ(s.parseApplicationId.size(), 40u) << "members the override lacks keep the shipped value";
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines)
        EXPECT_EQ(line.find(secret), std::string::npos);
}

TEST_F(GameSettingsTest, APlainHttpBackEndOnAnotherMachineIsRefusedNamingTheSetting) {
    struct Case {
        const char* baseUrl;
        bool isRefused;
    };
    const Case cases[] = {{"http://parse.test/1/", true},
                          {"HTTP://10.0.0.2:1337/parse/", true},
                          {"http://127.0.0.1:1337/parse", false},
                          {"http://localhost:1337/parse/", false},
                          {"http://[::1]:1337/parse/", false},
                          {"https://parse.test/1/", false},
                          // malformed: no host, or not http at all
                          {"http:/parse.test/1/", true},
                          {"http:///parse.test/1/", true},
                          {"ftp://parse.test/1/", true},
                          {"https://", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baseUrl);
        lines.clear();
        engine::Headless h(withResources(VELTIS_ASSETS_DIR "/.."));
        h.engine().store().saveTable({{"parse", {{"baseUrl", c.baseUrl}}}}, SETTINGS_OVERRIDE);
        const GameSettings s = loadGameSettings(h.engine().store(), log);
        // A refused address leaves the base URL empty rather than falling back to the shipped one.
        // An accepted address comes back exactly as written, with no slash added at its end.
        EXPECT_EQ(s.parseBaseUrl, c.isRefused ? "" : c.baseUrl);
        ASSERT_EQ(lines.size(), c.isRefused ? 1u : 0u);
        if (c.isRefused) {
            EXPECT_NE(lines[0].find("\"parse.baseUrl\" of \"settings\" is refused"), std::string::npos)
                << lines[0];
            EXPECT_NE(lines[0].find(c.baseUrl), std::string::npos);
            // The line may quote the address but not the key, which is the shipped one here
            // because the override sets only baseUrl.
            EXPECT_EQ(lines[0].find(s.parseRestKey), std::string::npos);
        }
    }
}

TEST_F(GameSettingsTest, AnOverrideMemberThatBreaksTheShippedRulesIsLeftOut) {
    const json thirtyNine = json(std::vector<std::string>(39, "id"));
    // The first list is too short as well, with 1 entry, yet the message names the entry's type:
    // types are judged before the count. The second has texts only and falls one short of 40.
    struct Case {
        json override;
        const char* line;
    } cases[] = {
        {{{"gameService", {{"achievementIds", {1}}}}},
         "Settings override \"settings\": member \"gameService.achievementIds\" breaks the shipped file's "
         "rules "
         "and is ignored (member \"gameService.achievementIds\" holds a value that is not a text)"},
        {{{"gameService", {{"achievementIds", thirtyNine}}}},
         "Settings override \"settings\": member \"gameService.achievementIds\" breaks the shipped file's "
         "rules "
         "and is ignored (member \"gameService.achievementIds\" lists 39 identifiers; the achievement table "
         "needs 40)"},
    };
    for (const auto& c : cases) {
        engine::Headless h(withResources(VELTIS_ASSETS_DIR "/.."));
        h.engine().store().saveTable(c.override, SETTINGS_OVERRIDE);
        lines.clear();
        const GameSettings s = loadGameSettings(h.engine().store(), log);
        // A size of 40 shows that the shipped list is in use, not the 1 or 39 entries of the
        // override.
        EXPECT_EQ(s.achievementIds.size(), 40u);
        EXPECT_EQ(s.achievementIds[0].empty(), false);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.line);
    }
}

TEST_F(GameSettingsTest, AnUnreadableOverrideIsIgnoredWithOneLine) {
    engine::Headless h(withResources(VELTIS_ASSETS_DIR "/.."));
    // Written as raw text, since a json number cannot hold 1e400. The grammar is right and only
    // the size is wrong, so the line gives no position, unlike those for syntax errors.
    h.engine().files().writeText(SETTINGS_OVERRIDE, engine::BaseDir::Documents, "{\"parse\": 1e400}");
    EXPECT_EQ(loadGameSettings(h.engine().store(), log).achievementIds.size(), 40u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Settings override \"settings\": ignored because it is not valid JSON");
}

// The override holds the keys: a message about it gives the place of a fault, never the text there.
TEST_F(GameSettingsTest, ASyntaxErrorNextToTheKeyIsReportedByPositionOnly) {
    const std::string secret = "SecretRestKeyOfARealAccount0000000000001";
    // The key stands right beside each fault: a comma missing after it, a raw line break inside
    // its string, and no quotes round it. The JSON library's own message quotes the text it read
    // last, which would put the key in the log.
    for (const std::string& text :
         {"{\"parse\": {\"restKey\": \"" + secret + "\" \"baseUrl\": 1}}",
          "{\"parse\": {\"restKey\": \"" + secret + "\n\"}}", "{\"parse\": {\"restKey\": " + secret + "}}"}) {
        lines.clear();
        engine::Headless h(withResources(VELTIS_ASSETS_DIR "/.."));
        h.engine().files().writeText(SETTINGS_OVERRIDE, engine::BaseDir::Documents, text);
        // An override that cannot be parsed is dropped whole, even the members before the fault.
        EXPECT_NE(loadGameSettings(h.engine().store(), log).parseRestKey, secret);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind(
                      "Settings override \"settings\": ignored because it is not valid JSON at line ", 0),
                  0u)
            << lines[0];
        // Searching for the first ten letters also catches a key that was cut short.
        EXPECT_EQ(lines[0].find("SecretRest"), std::string::npos) << lines[0];
    }
}

TEST_F(GameSettingsTest, MemberNamesAreShownEscapedAndCut) {
    engine::Headless h(withResources(VELTIS_ASSETS_DIR "/.."));
    h.engine().store().saveTable({{"\x1b[31mred\r\n", 1}, {std::string(100 * 1024, 'n'), 1}},
                                 SETTINGS_OVERRIDE);
    loadGameSettings(h.engine().store(), log);
    ASSERT_EQ(lines.size(), 2u);
    // JSON objects keep their names sorted, so the name that begins with the escape character
    // (0x1b) comes before the one made of n's and has the first line. Its control characters must
    // appear as visible text such as \x0d.
    EXPECT_NE(lines[0].find("member \"\\x1b[31mred\\x0d\\x0a\" is ignored"), std::string::npos) << lines[0];
    for (const auto& line : lines) {
        // The second name alone is 102400 characters long, so this holds only if names are cut.
        EXPECT_LT(line.size(), 200u);
        // The unsigned parameter matters: as a signed char, a byte of 0x80 or more would be
        // negative and count as a control character.
        EXPECT_EQ(std::count_if(line.begin(), line.end(), [](unsigned char c) { return c < 0x20; }), 0);
    }
}

// A control character would go out in a request header.
TEST_F(GameSettingsTest, KeysWithControlCharactersTurnTheSyncOffNamingTheMember) {
    for (const char* member : {"applicationId", "restKey"}) {
        // 0x7f lies above the printable characters, so a test for bytes below 0x20 alone would let
        // it through. Each key ends in "Of40", which the last check looks for in the log.
        for (const char* key : {"Key\x01Of40", "Key\tOf40", "Key\x7fOf40", "Key\x1b[2JOf40"}) {
            SCOPED_TRACE(std::string(member) + " " + key);
            lines.clear();
            engine::Headless h(withResources(VELTIS_ASSETS_DIR "/.."));
            h.engine().store().saveTable({{"parse", {{member, key}}}}, SETTINGS_OVERRIDE);
            // The override leaves baseUrl alone, yet it comes back empty: one bad key is enough to
            // switch the sync off.
            EXPECT_EQ(loadGameSettings(h.engine().store(), log).parseBaseUrl, "");
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(
                lines[0].find("member \"parse." + std::string(member) + "\" of \"settings\" is refused"),
                std::string::npos)
                << lines[0];
            EXPECT_EQ(lines[0].find("Of40"), std::string::npos) << lines[0];
        }
    }
}

TEST_F(GameSettingsTest, AnOverrideThatIsNotAnObjectIsIgnored) {
    engine::Headless h(withResources(VELTIS_ASSETS_DIR "/.."));
    // An array is valid JSON, so this gets past the parser and is turned down for its type.
    h.engine().store().saveTable(json::array({1, 2}), SETTINGS_OVERRIDE);
    EXPECT_EQ(loadGameSettings(h.engine().store(), log).achievementIds.size(), 40u);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(GameSettingsTest, ABrokenShippedFileStopsNamingTheFileAndMember) {
    // The third content lacks several members, and the message names gameService.leaderboardId, so
    // that one is looked up before the parse and storeLinks members. The last content has every
    // other member in place, so that only the count of identifiers is wrong: 2 instead of 40.
    struct Case {
        const char* content;
        const char* message;
    } cases[] = {
        {"", "Settings file \"assets/settings.json\" is missing or is not a JSON object"},
        {"[1]", "Settings file \"assets/settings.json\" is missing or is not a JSON object"},
        {R"({"analyticsKey": "K"})",
         "Settings file \"assets/settings.json\": member \"gameService.leaderboardId\" is missing"},
        {R"({"gameService": {"leaderboardId": 5}})",
         "Settings file \"assets/settings.json\": member \"gameService.leaderboardId\" is not a text"},
        {R"({"analyticsKey": "K", "parse": {"baseUrl": "u", "applicationId": "a", "restKey": "r"},
             "gameService": {"leaderboardId": "l", "achievementIds": ["one", "two"]},
             "storeLinks": {"veltis": "v", "quillet": "q"}, "connectivityProbeUrl": "p"})",
         "Settings file \"assets/settings.json\": member \"gameService.achievementIds\" lists 2 identifiers; "
         "the "
         "achievement table needs 40"},
    };
    for (const auto& c : cases) {
        engine::TempDir resources;
        std::filesystem::create_directories(resources.path() / "assets");
        // Empty content means that no file is written at all, which gives the same message as a
        // file holding an array.
        if (*c.content)
            std::ofstream(resources.path() / "assets/settings.json") << c.content;
        engine::Headless h(withResources(resources.path()));
        try {
            loadGameSettings(h.engine().store(), log);
            // Reached only if the load returns normally; without this line a missing stop would
            // pass unnoticed.
            ADD_FAILURE() << "no stop for " << c.content;
        } catch (const FatalError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace veltis::game
