// The build settings file: every setting present and of the form its service expects.

#include "ResourceFiles.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace veltis::test {
namespace {

// These patterns need no anchors, because hasForm matches them against the whole value.
const char* const kAnalyticsKey = "[A-Z0-9]{20}";
const char* const kParseSecret = "[A-Za-z0-9]{40}";
const char* const kGameServiceId = "[A-Za-z0-9_-]{18}";
// Requires https, a host ending in a dot and at least two letters, and optionally a path without
// whitespace. A port is not accepted.
const char* const kHttpsAddress = R"(https://[A-Za-z0-9.-]+\.[A-Za-z]{2,}(/[^\s]*)?)";

// A value that is not a string is simply unfit; the type test keeps get<std::string>() from
// throwing on it.
bool hasForm(const nlohmann::json& value, const char* form) {
    return value.is_string() && std::regex_match(value.get<std::string>(), std::regex(form));
}

// Reads the file afresh on each call. An unreadable file or a repeated key throws ResourceFault,
// which fails the calling test.
nlohmann::json settings() {
    return readJsonFile(resourceRoot() / "assets/settings.json");
}

// pointer is a JSON pointer from the top of the document, such as "/parse/baseUrl"; form is the
// regular expression for the value found there.
struct Setting {
    const char* pointer;
    const char* form;
};

TEST(Settings, EveryScalarSettingHasItsForm) {
    const nlohmann::json s = settings();
    for (const Setting& setting :
         {Setting{"/analyticsKey", kAnalyticsKey}, Setting{"/parse/baseUrl", kHttpsAddress},
          Setting{"/parse/applicationId", kParseSecret}, Setting{"/parse/restKey", kParseSecret},
          Setting{"/gameService/leaderboardId", kGameServiceId}, Setting{"/storeLinks/veltis", kHttpsAddress},
          Setting{"/storeLinks/quillet", kHttpsAddress}, Setting{"/connectivityProbeUrl", kHttpsAddress}}) {
        const nlohmann::json::json_pointer at(setting.pointer);
        // Must stop the test, since s is const and s[at] below needs an existing member. A wrong
        // form only records a failure, so the later settings are still checked.
        ASSERT_TRUE(s.contains(at)) << setting.pointer;
        EXPECT_TRUE(hasForm(s[at], setting.form)) << setting.pointer << " = " << s[at].dump();
    }
}

TEST(Settings, HoldsNothingElse) {
    // A misspelt member would leave its setting at nothing without a word.
    const nlohmann::json s = settings();
    std::set<std::string> top;
    for (const auto& [member, value] : s.items()) {
        top.insert(member);
    }
    // Comparing whole sets catches a missing member as well as an extra one.
    EXPECT_EQ(top, (std::set<std::string>{"analyticsKey", "parse", "gameService", "storeLinks",
                                          "connectivityProbeUrl"}));
    // Sizes are enough here because other tests look up the members by name: three under "parse",
    // and the leaderboard id plus the achievement list under "gameService". A new member needs its
    // count raised here and a check of its own.
    EXPECT_EQ(s.at("parse").size(), 3u);
    EXPECT_EQ(s.at("gameService").size(), 2u);
    EXPECT_EQ(s.at("storeLinks").size(), 2u);
}

TEST(Settings, FortyDistinctAchievementIdsBesideTheLeaderboard) {
    const nlohmann::json s = settings();
    const nlohmann::json& ids = s.at("/gameService/achievementIds"_json_pointer);
    ASSERT_TRUE(ids.is_array());
    ASSERT_EQ(ids.size(), 40u);
    // Starts with the leaderboard id, so an achievement that reuses it is reported as a repeat
    // too.
    std::set<std::string> seen{s.at("/gameService/leaderboardId"_json_pointer).get<std::string>()};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_TRUE(hasForm(ids[i], kGameServiceId)) << "achievement " << i + 1 << " = " << ids[i].dump();
        // hasForm has already failed an entry that is not a string; converting it would throw and
        // hide the entries after it.
        if (ids[i].is_string()) {
            EXPECT_TRUE(seen.insert(ids[i].get<std::string>()).second)
                << "achievement " << i + 1 << " repeats an id";
        }
    }
}

TEST(Settings, BackEndBaseTakesTheClassPathAndTheStoreLinksDiffer) {
    const nlohmann::json s = settings();
    // The class path "classes/<name>" is appended to the base as it stands.
    const std::string base = s.at("/parse/baseUrl"_json_pointer).get<std::string>();
    // Without the final slash, a base ending in "/api" would produce "/apiclasses/<name>".
    EXPECT_EQ(base.back(), '/');
    // Both values of each pair share one form, so the form test cannot notice the same value
    // pasted twice.
    EXPECT_NE(s.at("/storeLinks/veltis"_json_pointer), s.at("/storeLinks/quillet"_json_pointer));
    EXPECT_NE(s.at("/parse/applicationId"_json_pointer), s.at("/parse/restKey"_json_pointer));
}

struct FormCase {
    const char* value;
    const char* form;
    bool fits;
};

// Pairs a fitting value with ones that miss by a single trait, such as 19 characters instead of
// 20, lower case, a dot, http or a space, so that loosening a pattern shows up here.
TEST(Settings, FormsRejectNearMisses) {
    for (const FormCase& c : {FormCase{"ABCDEFGHIJ0123456789", kAnalyticsKey, true},
                              FormCase{"ABCDEFGHIJ012345678", kAnalyticsKey, false},
                              FormCase{"abcdefghij0123456789", kAnalyticsKey, false},
                              FormCase{"CgkI8ZqX9q0eEAIQAQ", kGameServiceId, true},
                              FormCase{"CgkI8ZqX9q0eEAIQA", kGameServiceId, false},
                              FormCase{"CgkI8ZqX9q0eEAIQ.Q", kGameServiceId, false},
                              FormCase{"https://www.example.com/", kHttpsAddress, true},
                              FormCase{"http://www.example.com/", kHttpsAddress, false},
                              FormCase{"https://www.example.com/a b", kHttpsAddress, false}}) {
        EXPECT_EQ(hasForm(c.value, c.form), c.fits) << c.value;
    }
}

}  // namespace
}  // namespace veltis::test
