// The achievement texts that the local game service lists, in the order of the achievement table.

#include "ResourceFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace veltis::test {
namespace {

// Checks the shipped achievement list for its shape and then for its wording. The first test walks
// the entries in order and verifies position, both languages, title length and unique titles. The
// second ties each description to its place in the list: the tutorial first, then a run of rising
// counts, then the four packs, whose names come from the language files. The file is read anew for
// each test, so the tests do not depend on each other's order.
nlohmann::json achievements() {
    return readJsonFile(resourceRoot() / "assets/data/achievements.json");
}

// Works byte by byte. In the default C locale only ASCII letters change and the UTF-8 bytes of
// accented letters stay as they are, so an accented capital does not match its small form. The
// unsigned char parameter keeps those bytes valid for std::tolower.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::map<std::string, std::string> strings(const std::string& language) {
    const std::string path = "assets/languages/" + language + ".language";
    return parseLanguageFile(readJsonFile(resourceRoot() / path), path).strings;
}

TEST(Achievements, FortyEntriesInTableOrderWithBothLanguages) {
    const nlohmann::json list = achievements();
    ASSERT_TRUE(list.is_array());
    ASSERT_EQ(list.size(), 40u);
    // Kept per language, so a title may be the same in English and French but not twice within one
    // language.
    std::map<std::string, std::set<std::string>> titles;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        SCOPED_TRACE("achievement " + std::to_string(i + 1));
        // A missing position falls back to 0, which can never equal i + 1, so it fails like a
        // wrong one.
        EXPECT_EQ(entry.value("position", 0u), i + 1);
        for (const char* member : {"title", "description"}) {
            // Asserted before the lookups below, because operator[] on a const json object
            // requires the key to exist.
            ASSERT_TRUE(entry.contains(member) && entry[member].is_object()) << member;
            EXPECT_EQ(entry[member].size(), 2u) << member;
            for (const char* language : {"en", "fr"}) {
                ASSERT_TRUE(entry[member].contains(language) && entry[member][language].is_string());
                EXPECT_FALSE(entry[member][language].get<std::string>().empty()) << member << " " << language;
            }
        }
        for (const char* language : {"en", "fr"}) {
            const std::string title = entry["title"][language].get<std::string>();
            // The win screen shows it upper-cased at size 12 from 0.18 W.
            EXPECT_LE(utf8Length(title), 26u) << title;
            EXPECT_TRUE(titles[language].insert(title).second) << "title repeats: " << title;
        }
    }
}

TEST(Achievements, DescriptionsFollowTheRuleOfTheirPosition) {
    const nlohmann::json list = achievements();
    ASSERT_EQ(list.size(), 40u);
    EXPECT_NE(lower(list[0]["description"]["en"].get<std::string>()).find("tutorial"), std::string::npos);
    EXPECT_NE(lower(list[0]["description"]["fr"].get<std::string>()).find("tutoriel"), std::string::npos);
    for (std::size_t position = 2; position <= 36; ++position) {
        // Position 2 must mention " 10 " and position 36 " 350 ". The blanks keep 10 from being
        // found inside 100, and they also mean that the number cannot open or close the sentence
        // or touch punctuation.
        const std::string count = " " + std::to_string(10 * (position - 1)) + " ";
        for (const char* language : {"en", "fr"}) {
            EXPECT_NE(list[position - 1]["description"][language].get<std::string>().find(count),
                      std::string::npos)
                << "position " << position << " " << language;
        }
    }
    const auto en = strings("en");
    const auto fr = strings("fr");
    const char* packs[] = {"Initial Pack", "Beginner Pack", "Medium Pack", "Hard Pack"};
    for (std::size_t k = 0; k < 4; ++k) {
        // Indexes 36 to 39 are positions 37 to 40, in the order of the packs array.
        const nlohmann::json& entry = list[36 + k];
        EXPECT_NE(entry["description"]["en"].get<std::string>().find(en.at(packs[k])), std::string::npos)
            << packs[k];
        // French is compared in lower case on both sides, so a pack name may change its capitals
        // inside a sentence; the English name must appear exactly as the language file has it.
        EXPECT_NE(lower(entry["description"]["fr"].get<std::string>()).find(lower(fr.at(packs[k]))),
                  std::string::npos)
            << packs[k];
    }
}

}  // namespace
}  // namespace veltis::test
