// The shipped language files: their list, their format, and every key the game looks up.

#include "ResourceFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

namespace veltis::test {
namespace {

const char* const kListFile = "assets/languages/languages.language";

// Keys that share one limit on length; the screen only labels failures.
struct KeyGroup {
    std::string screen;
    std::size_t maxChars = 0;  // 0: no limit (alerts and notifications wrap)
    std::vector<std::string> keys;
};

std::vector<KeyGroup> keyGroups() {
    // Needs a name of its own: doc.at returns a reference into it, and the loop would otherwise
    // walk over a destroyed temporary.
    const nlohmann::json doc =
        readJsonFile(std::filesystem::path(VELTIS_TEST_DATA_DIR) / "resource_keys.json");
    std::vector<KeyGroup> groups;
    for (const nlohmann::json& g : doc.at("texts")) {
        // A group without "maxChars" gets 0 and so no limit, while a missing "screen" or "keys"
        // throws and fails the calling test.
        groups.push_back({g.at("screen").get<std::string>(), g.value("maxChars", std::size_t{0}),
                          g.at("keys").get<std::vector<std::string>>()});
    }
    return groups;
}

std::map<std::string, LanguageFile> shippedLanguages() {
    std::map<std::string, LanguageFile> languages;
    for (const std::string& path : parseLanguageList(readJsonFile(resourceRoot() / kListFile), kListFile)) {
        LanguageFile file = parseLanguageFile(readJsonFile(resourceRoot() / path), path);
        // Copied before the file is moved into the map, because the name serves both as the key
        // and in the failure message.
        const std::string name = file.name;
        // On a repeated name emplace keeps the first file; the failure is recorded and the
        // remaining files are still read.
        EXPECT_TRUE(languages.emplace(name, std::move(file)).second) << path << " repeats " << name;
    }
    return languages;
}

// The result points into the map passed in, so the caller must keep that map alive for as long as
// it uses the reference.
const LanguageFile& language(const std::map<std::string, LanguageFile>& all, const std::string& name) {
    const auto found = all.find(name);
    if (found == all.end()) {
        throw ResourceFault("no language file named \"" + name + "\"");
    }
    return found->second;
}

// By value: a range-for over a member of a temporary would outlive it.
std::map<std::string, std::string> texts(const std::string& name) {
    // The temporary map lives until the end of this statement, long enough for the strings to be
    // copied out.
    return language(shippedLanguages(), name).strings;
}

TEST(LanguageList, NamesOneEnglishAndOneFrenchFileUnderTheLanguagesFolder) {
    const auto paths = parseLanguageList(readJsonFile(resourceRoot() / kListFile), kListFile);
    ASSERT_EQ(paths.size(), 2u);
    for (const std::string& path : paths) {
        // With a start position of 0, rfind can match only at the beginning, so this is a prefix
        // test.
        EXPECT_EQ(path.rfind("assets/languages/", 0), 0u) << path;
        EXPECT_TRUE(std::filesystem::is_regular_file(resourceRoot() / path)) << path;
    }
    std::set<std::string> names;
    for (const auto& [name, file] : shippedLanguages()) {
        names.insert(name);
    }
    // These names come from inside the files, not from their paths. Two files with the same name
    // would leave one entry and fail here too.
    EXPECT_EQ(names, (std::set<std::string>{"en", "fr"}));
}

TEST(LanguageFiles, BothDefineTheSameKeys) {
    const auto all = shippedLanguages();
    const auto& en = language(all, "en").strings;
    const auto& fr = language(all, "fr").strings;
    for (const auto& [key, text] : en) {
        EXPECT_TRUE(fr.count(key)) << "only in English: " << key;
    }
    // The first loop can't see keys that exist only in French, hence a second one the other way
    // round.
    for (const auto& [key, text] : fr) {
        EXPECT_TRUE(en.count(key)) << "only in French: " << key;
    }
}

// Looks for repeated and unlisted keys. English is enough because another test holds both
// languages to the same keys; listed keys without a text are found by the EachLanguage test.
TEST(LanguageFiles, KeyListNamesEachKeyOnceAndEveryShippedKey) {
    std::set<std::string> listed;
    for (const KeyGroup& group : keyGroups()) {
        for (const std::string& key : group.keys) {
            EXPECT_TRUE(listed.insert(key).second) << "listed twice: " << key;
        }
    }
    // A text nobody looks up is either dead or a key the list forgot.
    for (const auto& [key, text] : texts("en")) {
        EXPECT_TRUE(listed.count(key)) << "defined but not in resource_keys.json: " << key;
    }
}

class EachLanguage : public ::testing::TestWithParam<std::string> {};

TEST_P(EachLanguage, DefinesEveryKeyTheGameUsesWithinItsRoom) {
    const auto& strings = texts(GetParam());
    for (const KeyGroup& group : keyGroups()) {
        SCOPED_TRACE(group.screen);
        for (const std::string& key : group.keys) {
            const auto found = strings.find(key);
            if (found == strings.end()) {
                ADD_FAILURE() << "missing key \"" << key << "\"";
                // Goes on to the next key, so one run names all the missing ones and the end
                // iterator is never read.
                continue;
            }
            if (group.maxChars != 0) {
                // Counts characters, so an accented letter that takes two bytes uses up one place.
                EXPECT_LE(utf8Length(found->second), group.maxChars) << key << ": " << found->second;
            }
        }
    }
}

TEST_P(EachLanguage, EveryTextIsWrittenExceptTheEnglishThirdSplashLine) {
    for (const auto& [key, text] : texts(GetParam())) {
        const bool englishThirdLine = GetParam() == "en" && key == "comment3";
        // Works both ways: the English "comment3" must be empty, and every other text must not be.
        EXPECT_EQ(text.empty(), englishThirdLine) << key;
        EXPECT_EQ(text.find_first_of("\n\t"), std::string::npos) << key;
        // front and back are undefined on an empty string.
        if (!text.empty()) {
            EXPECT_TRUE(text.front() != ' ' && text.back() != ' ') << key << " has blanks around it";
        }
    }
}

// With "NOTIFICATION" and "OFF" as their own English texts the label has 12 + 3 + 3 = 18
// characters. The time line spends 7 on digits and blanks, which leaves 13 for its two unit texts
// together.
TEST_P(EachLanguage, SwitchLabelAndTimeLineFitTheirRoom) {
    const auto& s = texts(GetParam());
    // GameSetting builds "NOTIFICATION : ON|OFF" on a 0.7 W button at size 20.
    for (const char* state : {"ON", "OFF"}) {
        EXPECT_LE(utf8Length(s.at("NOTIFICATION") + " : " + s.at(state)), 20u) << state;
    }
    // The longest time line the win screen draws right of centre at size 15.
    EXPECT_LE(utf8Length("59 " + s.at("MN") + " 59 " + s.at("SECONDS")), 20u);
}

// Another language needs its name here as well as in the LanguageList test, which expects exactly
// two files.
INSTANTIATE_TEST_SUITE_P(Shipped, EachLanguage, ::testing::Values("en", "fr"));

TEST(LanguageFiles, EnglishSplashLeavesTheThirdLineToTheAuthor) {
    // In English the author line is drawn at 0.50 H, on top of "comment3".
    const auto all = shippedLanguages();
    EXPECT_EQ(language(all, "en").strings.at("comment3"), "");
    EXPECT_NE(language(all, "en").strings.at("author"), "");
    for (const char* key : {"comment1", "comment2", "comment3", "author"}) {
        EXPECT_NE(language(all, "fr").strings.at(key), "") << key;
    }
}

// The first tutorial instructions keep their keys (the play scene looks them up by these
// sentences) but name the tile the hand points at: the red one.
struct InstructionCase {
    const char* key;
    const char* en;
    const char* fr;
};
const InstructionCase kRedTileInstructions[] = {
    {"Move the white tile down", "Move the red tile down", "Glissez la tuile rouge vers le bas"},
    {"Push the white tile up", "Push the red tile up", "Poussez la tuile rouge vers le haut"},
    {"Move the white tile to the left", "Move the red tile to the left", "Glissez la tuile rouge à gauche"},
    {"Move the white tile to the right", "Move the red tile to the right", "Glissez la tuile rouge à droite"},
};

// Exempts these keys from the rule that a phrase key equals its English text, since they say
// "white" where the text says "red".
bool isRedTileInstruction(const std::string& key) {
    return std::any_of(std::begin(kRedTileInstructions), std::end(kRedTileInstructions),
                       [&](const InstructionCase& c) { return key == c.key; });
}

TEST(LanguageFiles, EnglishPhraseKeysReadAsThemselves) {
    // Upper-case phrases, sentences and pack names are keys that are also their English text.
    std::size_t phrases = 0;
    for (const auto& [key, text] : texts("en")) {
        if (key[0] >= 'A' && key[0] <= 'Z' && !isRedTileInstruction(key)) {
            // Counted so that the test can't pass without checking anything, for instance if the
            // keys changed to lower case.
            ++phrases;
            EXPECT_EQ(text, key);
        }
    }
    EXPECT_GE(phrases, 20u);
}

TEST(LanguageFiles, TutorialInstructionsNameTheRedTileInBothLanguages) {
    const auto en = texts("en");
    const auto fr = texts("fr");
    for (const auto& c : kRedTileInstructions) {
        EXPECT_EQ(en.at(c.key), c.en) << c.key;
        EXPECT_EQ(fr.at(c.key), c.fr) << c.key;
    }
}

TEST(LanguageFiles, FrenchIsTranslated) {
    const auto all = shippedLanguages();
    const auto& fr = language(all, "fr").strings;
    for (const auto& [key, text] : language(all, "en").strings) {
        // Texts of up to three characters may be the same in both languages.
        if (utf8Length(text) > 3) {
            EXPECT_NE(fr.at(key), text) << key << " is still English";
        }
    }
}

TEST(LanguageFiles, FrenchPutsASpaceBeforeTwoPartPunctuation) {
    for (const auto& [key, text] : texts("fr")) {
        // Visits each mark in turn. Searching by byte works because these ASCII characters never
        // occur inside a longer UTF-8 sequence.
        for (std::size_t at = text.find_first_of("?!:;"); at != std::string::npos;
             at = text.find_first_of("?!:;", at + 1)) {
            // Accepts a plain space or the two bytes of a UTF-8 no-break space. In "Niveau : 5"
            // the colon is at 7 and the space at 6. The checks on at keep the unsigned index from
            // wrapping, so a mark that opens the text fails.
            const bool spaced =
                (at >= 1 && text[at - 1] == ' ') || (at >= 2 && text.compare(at - 2, 2, "\xC2\xA0") == 0);
            EXPECT_TRUE(spaced) << key << ": " << text;
        }
    }
}

}  // namespace
}  // namespace veltis::test
