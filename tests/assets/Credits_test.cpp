// The credits screen's two content files.

#include "ResourceFiles.h"

#include <gtest/gtest.h>

namespace veltis::test {
namespace {

// Parses the credits text of one language and checks it as the screen will show it. The
// parameterised tests run once for English and once for French and cover line lengths, titles with
// bodies, page breaks, and the libraries, fonts and licences named. A last test puts the two
// languages side by side, since they must have the same sequence of titles and body lines.
std::vector<CreditLine> credits(const std::string& language) {
    const std::string path = "assets/data/credits_" + language + ".txt";
    return parseCredits(readJsonFile(resourceRoot() / path), path);
}

// A case-sensitive search within single lines: a name broken over two lines is not found.
bool mentions(const std::vector<CreditLine>& lines, const std::string& name) {
    for (const CreditLine& line : lines) {
        if (line.text.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

class CreditsFile : public ::testing::TestWithParam<std::string> {};

TEST_P(CreditsFile, ParsesIntoTitlesAndBodyLinesThatFitTheScreen) {
    const auto lines = credits(GetParam());
    ASSERT_GE(lines.size(), 12u);
    EXPECT_TRUE(lines.front().isTitle);
    EXPECT_FALSE(lines.back().isTitle);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_FALSE(lines[i].text.empty()) << "line " << i + 1;
        // Game font at size 20, centred on a 320-unit-wide screen.
        EXPECT_LE(utf8Length(lines[i].text), 32u) << lines[i].text;
        // The last line has no successor, so the bound keeps i + 1 inside the list. That line is
        // covered by the check above that the text does not end on a title.
        if (i + 1 < lines.size()) {
            EXPECT_FALSE(lines[i].isTitle && lines[i + 1].isTitle)
                << "title without a body: " << lines[i].text;
        }
    }
}

TEST_P(CreditsFile, NoPageEndsOnATitle) {
    const auto lines = credits(GetParam());
    for (const CreditPage& page : creditPages(lines)) {
        // A page is a start index and a count, so a page with first 10 and count 5 ends at line
        // index 14. The subtraction needs a count of at least one.
        const CreditLine& last = lines[page.first + page.count - 1];
        EXPECT_FALSE(last.isTitle) << "page from line " << page.first + 1 << " ends on \"" << last.text
                                   << "\"";
    }
}

TEST_P(CreditsFile, NamesTheLibrariesAndFontsWeShip) {
    const auto lines = credits(GetParam());
    for (const char* name : {"SDL2_image", "SDL2_ttf", "SDL2_mixer", "libcurl", "nlohmann/json", "Cairo",
                             "GoogleTest", "fontconfig"}) {
        EXPECT_TRUE(mentions(lines, name)) << name;
    }
    // SDL2 itself, not only its companions.
    EXPECT_TRUE(mentions(lines, "SDL2:") || mentions(lines, "SDL2 :"));

    const nlohmann::json fonts = readJsonFile(resourceRoot() / "assets/fonts/fonts.json");
    // The families come from the font table, so giving a font name another family there also
    // requires a credit in both languages.
    for (const auto& [name, font] : fonts.at("fonts").items()) {
        EXPECT_TRUE(mentions(lines, font.at("family").get<std::string>())) << name;
    }
    EXPECT_TRUE(mentions(lines, "DejaVu"));
}

TEST_P(CreditsFile, EveryThirdPartyLineNamesItsLicence) {
    // After the game's own part, each line reads "<library or font> : <licence>".
    const auto lines = credits(GetParam());
    bool thirdParty = false;
    for (const CreditLine& line : lines) {
        if (line.isTitle) {
            const std::string t = line.text;
            // The flag holds from one title to the next, and the headings of both languages are
            // listed together because the same test runs for each. A new or renamed third-party
            // heading must be added here, or the lines under it are not checked.
            thirdParty = t == "Libraries" || t == "Bibliothèques" || t == "Tools and tests" ||
                         t == "Outils et tests" || t == "Fonts" || t == "Polices";
            continue;
        }
        if (thirdParty) {
            EXPECT_NE(line.text.find(':'), std::string::npos) << line.text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, CreditsFile, ::testing::Values("en", "fr"));

TEST(CreditsFiles, FrenchFollowsTheEnglishLineForLine) {
    const auto en = credits("en");
    const auto fr = credits("fr");
    // The loop indexes both lists by the English length, so unequal lengths must stop the test.
    ASSERT_EQ(en.size(), fr.size());
    for (std::size_t i = 0; i < en.size(); ++i) {
        EXPECT_EQ(en[i].isTitle, fr[i].isTitle)
            << "line " << i + 1 << ": " << en[i].text << " / " << fr[i].text;
    }
}

}  // namespace
}  // namespace veltis::test
