// The desktop's command line, language and folder choices.

#include <gtest/gtest.h>

#include <map>

#include "engine/headless/TempDir.h"
#include "engine/sdl/SdlCommandLine.h"
#include "engine/sdl/SdlPlatform.h"

namespace veltis::engine::sdl {
namespace {

// Checks the choices made at the start of the desktop program: command line parsing, language,
// folders and which links may be opened. The functions under test take what they need as
// arguments, so the environment is passed as a lookup made here from a map and the process
// environment is not touched. An unset variable is nullopt, which differs from one set to an empty
// string. Language and folders follow one order: the command line wins over the environment, which
// wins over the system's own value.
EnvLookup envOf(std::map<std::string, std::string> vars) {
    return [vars](const std::string& name) -> std::optional<std::string> {
        const auto it = vars.find(name);
        return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

TEST(CommandLine, ReadsEverySwitchInBothSpellings) {
    // A value may follow as the next argument or after an equals sign, and both forms can be mixed
    // in one call.
    const CommandLine cl =
        parseCommandLine({"--documents", "/tmp/d", "--caches=/tmp/c", "--resources", "/r", "--language=fr",
                          "--window", "400x600", "--screenshot", "s.png", "--screenshot-after=1500"});
    EXPECT_TRUE(cl.errors.empty());
    EXPECT_EQ(cl.documents, std::filesystem::path("/tmp/d"));
    EXPECT_EQ(cl.caches, std::filesystem::path("/tmp/c"));
    EXPECT_EQ(cl.resources, std::filesystem::path("/r"));
    EXPECT_EQ(cl.language, "fr");
    EXPECT_EQ(cl.windowSize, std::make_pair(400, 600));
    EXPECT_EQ(cl.screenshot, std::filesystem::path("s.png"));
    EXPECT_DOUBLE_EQ(cl.screenshotAfterMs, 1500);
}

// Errors are collected instead of thrown, exactly one per case. A rejected value is used up with
// its switch: "--window big" does not also report "big" as an unknown argument. A zero size and a
// negative time are refused although they are numbers.
TEST(CommandLine, NamesWhatItDoesNotUnderstand) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--fullscreen"}, "unknown argument \"--fullscreen\""},
        {{"--documents"}, "--documents needs a value"},
        {{"--caches="}, "--caches needs a value"},
        {{"--window", "big"}, "--window takes WIDTHxHEIGHT, not \"big\""},
        {{"--window", "0x600"}, "--window takes WIDTHxHEIGHT, not \"0x600\""},
        {{"--screenshot-after", "-5"}, "--screenshot-after takes milliseconds, not \"-5\""},
    };
    for (const auto& c : cases) {
        const CommandLine cl = parseCommandLine(c.args);
        ASSERT_EQ(cl.errors.size(), 1u) << c.error;
        EXPECT_EQ(cl.errors[0], c.error);
    }
}

TEST(Language, OfLocaleNames) {
    // The language is the part before "_", "-" or ".", in lower case. "C" and "POSIX" name no
    // language and give an empty string, also with an encoding behind them, as in "C.UTF-8".
    const std::pair<const char*, const char*> cases[] = {
        {"fr_FR.UTF-8", "fr"}, {"en_US", "en"}, {"pt-BR", "pt"}, {"DE", "de"}, {"C", ""},
        {"POSIX", ""},         {"", ""},        {"C.UTF-8", ""},
    };
    for (const auto& [locale, language] : cases) {
        EXPECT_EQ(languageOfLocale(locale), language) << locale;
    }
}

TEST(Language, CommandLineOverEnvironmentOverSystem) {
    CommandLine cl;
    EXPECT_EQ(chooseLanguage(cl, envOf({}), "de"), "de");
    // With neither a switch, a variable nor a system language, English is the last resort.
    EXPECT_EQ(chooseLanguage(cl, envOf({}), ""), "en");
    EXPECT_EQ(chooseLanguage(cl, envOf({{"LANG", "fr_FR.UTF-8"}}), "de"), "fr");
    // "C" gives no language, so the search goes on to the system's "de" instead of stopping at
    // LANG.
    EXPECT_EQ(chooseLanguage(cl, envOf({{"LANG", "C"}}), "de"), "de");
    // LANGUAGE comes before LANG and may list several languages; the first in the list is taken.
    EXPECT_EQ(chooseLanguage(cl, envOf({{"LANGUAGE", "fr:en"}, {"LANG", "en_GB"}}), "de"), "fr");
    cl.language = "en";
    EXPECT_EQ(chooseLanguage(cl, envOf({{"LANGUAGE", "fr"}}), "de"), "en");
}

TEST(Folders, CommandLineOverEnvironmentOverPreferencePath) {
    TempDir temp;
    // Only "b" gets an assets folder, so "a", though listed first, must be passed over.
    std::filesystem::create_directories(temp.path() / "b" / "assets");
    const std::vector<std::filesystem::path> candidates{temp.path() / "a", temp.path() / "b"};
    CommandLine cl;
    Folders f = chooseFolders(cl, envOf({}), "/prefs", candidates);
    EXPECT_EQ(f.documents, std::filesystem::path("/prefs/documents"));
    EXPECT_EQ(f.caches, std::filesystem::path("/prefs/caches"));
    EXPECT_EQ(f.resources, temp.path() / "b");  // the first one holding "assets"

    // Each folder is decided separately: caches has no variable here and still comes from the
    // preference path.
    f = chooseFolders(cl, envOf({{"VELTIS_DOCUMENTS_DIR", "/env/d"}, {"VELTIS_RESOURCE_DIR", "/env/r"}}),
                      "/prefs", candidates);
    EXPECT_EQ(f.documents, std::filesystem::path("/env/d"));
    EXPECT_EQ(f.resources, std::filesystem::path("/env/r"));
    EXPECT_EQ(f.caches, std::filesystem::path("/prefs/caches"));

    // Both sources now name documents and caches, and the command line's values must win.
    cl.documents = "/cl/d";
    cl.caches = "/cl/c";
    f = chooseFolders(cl, envOf({{"VELTIS_DOCUMENTS_DIR", "/env/d"}, {"VELTIS_CACHES_DIR", "/env/c"}}),
                      "/prefs", candidates);
    EXPECT_EQ(f.documents, std::filesystem::path("/cl/d"));
    EXPECT_EQ(f.caches, std::filesystem::path("/cl/c"));
}

TEST(Links, OnlyWebAddressesOpen) {
    // A link opens only with the scheme http or https, in upper or lower case, with something
    // after it and no space inside.
    const std::pair<const char*, bool> cases[] = {
        {"https://play.google.com/store/apps/details?id=x", true},
        {"http://example.org", true},
        {"HTTPS://example.org/a", true},
        {"file:///etc/passwd", false},
        {"market://details?id=x", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
        {"https:", false},
        {"", false},
    };
    for (const auto& [url, isOpenable] : cases) {
        EXPECT_EQ(isOpenableURL(url), isOpenable) << url;
    }
}

}  // namespace
}  // namespace veltis::engine::sdl
