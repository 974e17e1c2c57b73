/*
 * Checks that the strict readers reject broken input with the exact message, and that credits are
 * split into pages of the right size. Each broken sample runs through parseJsonText and then one
 * reader, as a real file would, so a fault may come from either stage. The remaining tests cover
 * faults in reading and parsing, repeated keys in separate objects, character counts and page
 * sizes.
 */
#include "ResourceFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace veltis::test {
namespace {

// One rejected input: the label becomes part of the test name, read is the reader to run, and
// message is the whole expected what() text.
struct BrokenFile {
    const char* label;
    const char* text;
    std::function<void(const nlohmann::json&)> read;
    const char* message;
};

// These wrappers drop the readers' differing results so that all fit BrokenFile::read. The file
// name must match the prefix of the expected messages.
void readLanguage(const nlohmann::json& doc) {
    parseLanguageFile(doc, "x.language");
}
void readList(const nlohmann::json& doc) {
    parseLanguageList(doc, "x.language");
}
void readCredits(const nlohmann::json& doc) {
    parseCredits(doc, "x.language");
}

class BrokenResource : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenResource, IsRejectedWithTheFileAndTheFault) {
    const BrokenFile& c = GetParam();
    try {
        // parseJsonText may throw before read is called, as it does for the duplicate_key case.
        c.read(parseJsonText(c.text, "x.language"));
        // Reached only when nothing was thrown. FAIL() records the failure and returns; it does
        // not throw into the catch below.
        FAIL() << "accepted: " << c.text;
    } catch (const ResourceFault& e) {
        EXPECT_STREQ(e.what(), c.message);
    }
}

// The lambda at the end names each case by its label, so labels must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Readers, BrokenResource,
    ::testing::Values(
        BrokenFile{"duplicate_key", R"({"name":"en","strings":{"a":"1","a":"2"}})", readLanguage,
                   "x.language: key \"a\" appears twice in one object"},
        BrokenFile{"no_name", R"({"strings":{}})", readLanguage,
                   "x.language: \"name\" is missing or not a language code"},
        BrokenFile{"empty_name", R"({"name":"","strings":{}})", readLanguage,
                   "x.language: \"name\" is missing or not a language code"},
        BrokenFile{"strings_array", R"({"name":"en","strings":["a"]})", readLanguage,
                   "x.language: \"strings\" is missing or not an object"},
        BrokenFile{"number_text", R"({"name":"en","strings":{"MOVES":3}})", readLanguage,
                   "x.language: the text of key \"MOVES\" is not a string"},
        BrokenFile{"extra_member", R"({"name":"en","strings":{},"version":2})", readLanguage,
                   "x.language: unknown member \"version\""},
        BrokenFile{"not_an_object", R"(["en"])", readLanguage,
                   "x.language: a language file is an object with \"name\" and \"strings\""},
        BrokenFile{"list_object", R"({"en":"assets/languages/en.language"})", readList,
                   "x.language: the language list is not an array"},
        BrokenFile{"list_number", R"(["assets/languages/en.language", 7])", readList,
                   "x.language: entry 2 is not a file path"},
        BrokenFile{"credits_object", R"({"title":"VELTIS"})", readCredits,
                   "x.language: the credits are not an array of lines"},
        BrokenFile{"credits_number_title", R"(["a", {"title": 5}])", readCredits,
                   "x.language: line 2 is neither a string nor an object with only a string \"title\""},
        BrokenFile{"credits_extra_member", R"([{"title":"A","colour":"red"}])", readCredits,
                   "x.language: line 1 is neither a string nor an object with only a string \"title\""}),
    [](const ::testing::TestParamInfo<BrokenFile>& info) { return std::string(info.param.label); });

TEST(ResourceFiles, BrokenJsonNamesTheFile) {
    try {
        parseJsonText(R"({"name": "en", )", "assets/languages/en.language");
        FAIL();
    } catch (const ResourceFault& e) {
        // rfind with position 0 matches only at the start, making this a prefix test; the rest of
        // the message is the JSON library's wording and is left open.
        EXPECT_EQ(std::string(e.what()).rfind("assets/languages/en.language: not valid JSON (", 0), 0u)
            << e.what();
    }
}

TEST(ResourceFiles, MissingFileNamesThePath) {
    try {
        readJsonFile("/nonexistent/credits_xx.txt");
        FAIL();
    } catch (const ResourceFault& e) {
        EXPECT_STREQ(e.what(), "/nonexistent/credits_xx.txt: cannot be read");
    }
}

// "k" goes into a fresh set for "a", which is dropped when that object closes, so the "k" of "b"
// is new again.
TEST(ResourceFiles, SameKeyInDifferentObjectsIsFine) {
    const auto doc = parseJsonText(R"({"a":{"k":1},"b":{"k":2}})", "x");
    EXPECT_EQ(doc["b"]["k"], 2);
}

TEST(ResourceFiles, Utf8LengthCountsCharacters) {
    // "É" takes two bytes in UTF-8, so a byte count would give 8.
    EXPECT_EQ(utf8Length("TERMINÉ"), 7u);
    EXPECT_EQ(utf8Length("« Merci »"), 9u);
    EXPECT_EQ(utf8Length(""), 0u);
}

std::vector<CreditLine> bodyLines(std::size_t n) {
    return std::vector<CreditLine>(n, CreditLine{false, "x"});
}

// Keeps only the counts; where each page starts is not compared.
std::vector<std::size_t> pageSizes(const std::vector<CreditLine>& lines) {
    std::vector<std::size_t> sizes;
    for (const CreditPage& page : creditPages(lines)) {
        sizes.push_back(page.count);
    }
    return sizes;
}

TEST(CreditPages, ThirtyBodyLinesMakePagesOfTwelveTwelveAndSix) {
    EXPECT_EQ(pageSizes(bodyLines(30)), (std::vector<std::size_t>{12, 12, 6}));
}

TEST(CreditPages, TwelveOrFewerLinesMakeOnePage) {
    // Exactly twelve lines must not leave an empty second page: first reaches 12, the list's size,
    // and the loop ends.
    EXPECT_EQ(pageSizes(bodyLines(12)), (std::vector<std::size_t>{12}));
    EXPECT_EQ(pageSizes(bodyLines(3)), (std::vector<std::size_t>{3}));
}

TEST(CreditPages, APageStartingWithATitleHoldsElevenLines) {
    auto lines = bodyLines(20);
    lines[0].isTitle = true;
    // The title uses slots 1 and 2 and ten body lines use 3 to 12, which makes 11 lines; 9 of the
    // 20 remain.
    EXPECT_EQ(pageSizes(lines), (std::vector<std::size_t>{11, 9}));
}

TEST(CreditPages, ATitleOnTheTwelfthSlotIsNotCounted) {
    // Eleven body lines fill slots 1 to 11; the walk stops on slot 12 before it sees the title.
    auto lines = bodyLines(14);
    // Index 11 is still the last line of the first page, so the second page starts at index 12
    // with two body lines.
    lines[11].isTitle = true;
    EXPECT_EQ(pageSizes(lines), (std::vector<std::size_t>{12, 2}));
}

}  // namespace
}  // namespace veltis::test
