// The font table: the game's four font names, the Debian fonts behind them, and the fallback.

#include "ResourceFiles.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>

namespace veltis::test {
namespace {

// Checks that the font table, the Debian package list and the fonts installed on the machine
// agree. Each entry is first checked by itself: its members, its file on disk and its package.
// Then fontconfig is asked for the entry's family and style, and its answer must lead back to the
// same family and file name. The tests therefore need the listed fonts to be installed.
nlohmann::json fontTable() {
    return readJsonFile(resourceRoot() / "assets/fonts/fonts.json");
}

// Takes one package per line and ignores comments, surrounding blanks and empty lines: "
// fontconfig  # lookup" yields "fontconfig". An unreadable file yields an empty set, so the
// lookups in it fail.
std::set<std::string> debianPackages() {
    std::ifstream in(resourceRoot() / "debian-packages.txt");
    std::set<std::string> packages;
    for (std::string line; std::getline(in, line);) {
        // Without a '#', find returns npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        // On a line of blanks only, the search returns npos and the erase empties it. The next
        // step then erases from npos + 1, which is 0, and that is valid on an empty string.
        line.erase(0, line.find_first_not_of(" \t"));
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (!line.empty()) {
            packages.insert(line);
        }
    }
    return packages;
}

// Fontconfig objects must be released by their own destroy functions, not by delete. The
// unique_ptr does not call the deleter for a null pointer.
struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};

// The file fontconfig picks for "family:style", and the family it reports for it.
std::pair<std::string, std::string> fontconfigMatch(FcConfig* config, const std::string& family,
                                                    const std::string& style) {
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern.get(), FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    // Fontconfig requires both substitutions before matching: first the configured rules, then
    // defaults for whatever the pattern leaves open.
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // The result is a new pattern owned by the caller. Fontconfig gives the closest font it has,
    // even when the family is not installed, so a non-null match proves nothing until the family
    // is compared.
    std::unique_ptr<FcPattern, PatternDeleter> match(FcFontMatch(config, pattern.get(), &result));
    if (!match) {
        return {};
    }
    FcChar8* file = nullptr;
    FcChar8* matchedFamily = nullptr;
    FcPatternGetString(match.get(), FC_FILE, 0, &file);
    FcPatternGetString(match.get(), FC_FAMILY, 0, &matchedFamily);
    // Both pointers point into the match pattern and must not be freed. They are copied into
    // strings here, before the pattern is destroyed on return; a missing property becomes an empty
    // string.
    return {file ? reinterpret_cast<const char*>(file) : "",
            matchedFamily ? reinterpret_cast<const char*>(matchedFamily) : ""};
}

// A failed assertion leaves only this function, so the calling loop goes on to the next entry. The
// trace adds the entry's name to each message.
void expectEntry(const std::string& name, const nlohmann::json& entry) {
    SCOPED_TRACE(name);
    for (const char* member : {"family", "style", "file", "package"}) {
        ASSERT_TRUE(entry.contains(member) && entry[member].is_string()) << member;
        EXPECT_FALSE(entry[member].get<std::string>().empty()) << member;
    }
    // With the four members proven above, an exact count means that no other member is present.
    EXPECT_EQ(entry.size(), 4u);
    const std::filesystem::path file = entry["file"].get<std::string>();
    EXPECT_TRUE(file.is_absolute()) << file;
    // build.sh installs the package; a missing file means the table and the package disagree.
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    EXPECT_TRUE(debianPackages().count(entry["package"].get<std::string>())) << entry["package"];
}

TEST(Fonts, TableMapsExactlyTheGamesFontNames) {
    const nlohmann::json names =
        readJsonFile(std::filesystem::path(VELTIS_TEST_DATA_DIR) / "resource_keys.json").at("fonts");
    const nlohmann::json table = fontTable();
    std::set<std::string> mapped;
    for (const auto& [name, entry] : table.at("fonts").items()) {
        mapped.insert(name);
        expectEntry(name, entry);
    }
    // Compared as sets, so a font name missing from the table and one the game does not use both
    // fail.
    EXPECT_EQ(mapped, names.get<std::set<std::string>>());
    EXPECT_EQ(table.size(), 2u);
}

TEST(Fonts, FallbackIsTheAlwaysInstalledDejaVu) {
    const nlohmann::json fallback = fontTable().at("fallback");
    expectEntry("fallback", fallback);
    EXPECT_EQ(fallback.at("package"), "fonts-dejavu-core");
}

TEST(Fonts, FontconfigFindsEachFamilyAndStyleInTheNamedFile) {
    EXPECT_TRUE(debianPackages().count("fontconfig"));
    std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
    ASSERT_NE(config, nullptr);
    const nlohmann::json table = fontTable();
    // The fallback is appended to the named fonts so that it goes through the same lookup.
    std::vector<std::pair<std::string, nlohmann::json>> entries;
    for (const auto& [name, entry] : table.at("fonts").items()) {
        entries.emplace_back(name, entry);
    }
    entries.emplace_back("fallback", table.at("fallback"));
    for (const auto& [name, entry] : entries) {
        const auto [file, family] = fontconfigMatch(config.get(), entry.at("family").get<std::string>(),
                                                    entry.at("style").get<std::string>());
        // This is what exposes a substitute, since fontconfig reports the family it really chose.
        EXPECT_EQ(family, entry.at("family").get<std::string>()) << name;
        // Only the last path component is compared, so the same file name found in another
        // directory still passes.
        EXPECT_EQ(std::filesystem::path(file).filename(),
                  std::filesystem::path(entry.at("file").get<std::string>()).filename())
            << name;
    }
}

}  // namespace
}  // namespace veltis::test
