/*
 * Runs the text lookup and the error alerts on a headless engine, against language files kept in
 * test data folders. Each test builds a Headless from a resource folder and a device language,
 * puts a TextHelper on its engine and calls init() before any lookup, because init() loads the
 * files and settles the current language. ErrorManager takes its wording from that TextHelper, so
 * its own init() follows the one of the texts. The last test leaves the test data for the shipped
 * assets.
 */
#include "game/toolkit/TextHelper.h"

#include <gtest/gtest.h>

#include "engine/headless/Headless.h"
#include "game/toolkit/ErrorManager.h"

using namespace veltis;
using namespace veltis::game;

namespace {

engine::HeadlessOptions withResources(const std::string& folder, const std::string& language) {
    engine::HeadlessOptions options;
    options.resourceDir = std::string(VELTIS_TEST_DATA_DIR) + "/" + folder;
    options.device.language = language;
    return options;
}

struct LocaleCase {
    const char* locale;
    const char* expected;
};

// GoogleTest finds PrintTo by the namespace of its argument, so it has to stay beside LocaleCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const LocaleCase& c, std::ostream* os) {
    *os << '"' << c.locale << "\" -> " << c.expected;
}

class LocaleRule : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleRule, FrenchOnlyWhenTheLocaleHoldsFr) {
    engine::Headless h(withResources("texts", GetParam().locale));
    TextHelper texts(h.engine());
    texts.init();
    EXPECT_EQ(texts.dictionary.currentLanguage, GetParam().expected);
    // The two answers must agree: for "de" the current language is "en", so isEnlish() is true
    // although the device is not set to English.
    EXPECT_EQ(texts.isEnlish(), std::string(GetParam().expected) == "en");
    EXPECT_EQ(texts.getText("gamestate.welldone"),
              std::string(GetParam().expected) == "fr" ? "Bravo !" : "Well done!");
}

// The rule is a case-sensitive search for "fr" anywhere in the locale. "frc" and "x-fr" therefore
// count as French, while "FR" and an empty locale end in English.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleRule,
                         testing::Values(LocaleCase{"fr", "fr"}, LocaleCase{"fr-CA", "fr"},
                                         LocaleCase{"frc", "fr"}, LocaleCase{"x-fr", "fr"},
                                         LocaleCase{"en", "en"}, LocaleCase{"de", "en"},
                                         LocaleCase{"es", "en"}, LocaleCase{"FR", "en"},
                                         LocaleCase{"", "en"}));

TEST(TextHelper, LooksKeysUpInTheCurrentLanguageOnly) {
    engine::Headless h(withResources("texts", "fr"));
    TextHelper texts(h.engine());
    texts.init();
    EXPECT_EQ(texts.getText("NO MORE MOVES"), "PLUS DE COUPS");
    // No fallback from French to English.
    EXPECT_EQ(texts.getText("only-en"), "undefined");
    // getString() reports a missing key as nullopt, which getText() turns into the word
    // "undefined".
    EXPECT_EQ(texts.dictionary.getString("only-en"), std::nullopt);
    EXPECT_EQ(texts.dictionary.getString("only-en", "en"), "English only");
    EXPECT_EQ(texts.dictionary.getString("NO MORE MOVES", "en"), "NO MORE MOVES");
    // Naming a language skips the current one: the key exists in French and English, yet asking
    // for "de" gives nullopt and falls back to neither.
    EXPECT_EQ(texts.dictionary.getString("gamestate.welldone", "de"), std::nullopt);
}

TEST(TextHelper, NewTextShowsTheKeysTextOrUnknowText) {
    engine::Headless h(withResources("texts", "en"));
    TextHelper texts(h.engine());
    texts.init();
    auto known = texts.newText("gamestate.welldone", 160, 40, "HelveticaNeue-Bold", 22);
    EXPECT_EQ(known->text(), "Well done!");
    EXPECT_EQ(known->font(), "HelveticaNeue-Bold");
    EXPECT_DOUBLE_EQ(known->fontSize(), 22);
    EXPECT_DOUBLE_EQ(known->x, 160);
    EXPECT_DOUBLE_EQ(known->y, 40);
    // The new text belongs to no group yet, so placing it in one is left to the caller.
    EXPECT_EQ(known->parent(), nullptr);
    // A pack name that is not a key.
    EXPECT_EQ(texts.newText("secret pack", 0, 0, "HelveticaNeue-Light", 12)->text(), "Unknow Text");
    EXPECT_EQ(texts.getText("secret pack"), "undefined");
}

TEST(TextHelper, BrokenLanguageFilesAreSkippedAndOthersStillLoad) {
    engine::Headless h(withResources("partial", "fr"));
    TextHelper texts(h.engine());
    texts.init();
    // Only the French file of this folder survives loading, so a size of 1 shows that the broken
    // ones left no empty entry behind.
    ASSERT_EQ(texts.dictionary.languages.size(), 1u);
    EXPECT_EQ(texts.dictionary.languages.count("fr"), 1u);
    EXPECT_EQ(texts.getText("gamestate.welldone"), "Bravo !");
    // A path leading out of the resources is never read.
    EXPECT_EQ(texts.dictionary.getString("gamestate.welldone", "en"), std::nullopt);
}

TEST(TextHelper, ANumberBeyondADoubleOrDeepNestingSkipsThatFileOnly) {
    engine::Headless h(withResources("hostile", "fr"));
    TextHelper texts(h.engine());
    // The capture has to begin before init(), since the messages are written while the files load.
    // GetCapturedStderr() ends it and hands back the text.
    testing::internal::CaptureStderr();
    texts.init();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(texts.dictionary.languages.size(), 1u);
    EXPECT_EQ(texts.getText("gamestate.welldone"), "Bravo !");
    // The log must name both the file and the reason, so that a translator can find the one that
    // was skipped.
    EXPECT_NE(
        log.find("Language file \"assets/languages/overflow.json\": is not valid JSON: number overflow"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("Language file \"assets/languages/deep.json\": nests deeper than 64 levels"),
              std::string::npos)
        << log;
}

TEST(TextHelper, ChosenLanguageNotLoadedGivesNothingForEveryKey) {
    engine::Headless h(withResources("partial", "en"));
    TextHelper texts(h.engine());
    texts.init();
    // The current language follows the device even when its file did not load. Lookups then find
    // nothing, although French texts are in memory.
    EXPECT_EQ(texts.dictionary.currentLanguage, "en");
    EXPECT_EQ(texts.dictionary.getString("gamestate.welldone"), std::nullopt);
    EXPECT_EQ(texts.getText("gamestate.welldone"), "undefined");
    EXPECT_EQ(texts.newText("gamestate.welldone", 0, 0, "Eraser", 10)->text(), "Unknow Text");
}

TEST(TextHelper, UnreadableOrMissingListLeavesNoLanguages) {
    for (const char* folder : {"brokenlist", "no-such-folder"}) {
        engine::Headless h(withResources(folder, "en"));
        TextHelper texts(h.engine());
        texts.init();
        EXPECT_TRUE(texts.dictionary.languages.empty()) << folder;
        EXPECT_EQ(texts.getText("gamestate.welldone"), "undefined") << folder;
        EXPECT_EQ(texts.newText("gamestate.welldone", 0, 0, "Eraser", 10)->text(), "Unknow Text") << folder;
    }
}

TEST(TextHelper, LaterFileOfTheSameLanguageReplacesTheEarlierWhole) {
    engine::Headless h(withResources("duplicate", "en"));
    TextHelper texts(h.engine());
    texts.init();
    // The second English file takes the place of the first and is not merged into it, so a key
    // that only the first one held is gone.
    EXPECT_EQ(texts.getText("gamestate.welldone"), "Nicely done!");
    EXPECT_EQ(texts.getText("NO MORE MOVES"), "undefined");
    // A text that is not a string is dropped, the rest of the file kept.
    EXPECT_EQ(texts.getText("count"), "undefined");
}

TEST(TextHelper, InitAgainFollowsTheDeviceLanguage) {
    engine::Headless h(withResources("texts", "fr"));
    TextHelper texts(h.engine());
    ErrorManager errors(texts, h.engine().alerts());
    texts.init();
    errors.init();
    EXPECT_EQ(errors.DEFAULT_TITLE, "Erreur");
    EXPECT_EQ(errors.BUTTON_OK, "D'accord");
    EXPECT_FALSE(texts.isEnlish());

    // A new device language has no effect on loaded texts by itself. The texts are initialised
    // again first and the errors second, because the errors copy their title and button wording
    // from the texts.
    h.platform().setLanguage("en");
    texts.init();
    errors.init();
    EXPECT_TRUE(texts.isEnlish());
    EXPECT_EQ(texts.getText("gamestate.welldone"), "Well done!");
    EXPECT_EQ(errors.DEFAULT_TITLE, "Error");
    EXPECT_EQ(errors.BUTTON_OK, "OK");
}

struct ErrorCase {
    int code;
    const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << "code " << c.code;
}

class ErrorCodes : public testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorCodes, MessageOfTheCode) {
    engine::Headless h(withResources("texts", "en"));
    TextHelper texts(h.engine());
    ErrorManager errors(texts, h.engine().alerts());
    texts.init();
    errors.init();
    EXPECT_EQ(errors.getErrorStringMatchingCode(GetParam().code), GetParam().message);
}

// Codes 1, 2, 3 and 5 have entries of their own. The gap at 4 and the values 0, 99 and -1 get the
// same message as code 1.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorCodes,
    testing::Values(ErrorCase{1, "Something went wrong."}, ErrorCase{2, "No internet connection."},
                    ErrorCase{3, "This device is not supported."},
                    ErrorCase{5, "The game service does not respond."}, ErrorCase{4, "Something went wrong."},
                    ErrorCase{0, "Something went wrong."}, ErrorCase{99, "Something went wrong."},
                    ErrorCase{-1, "Something went wrong."}));

TEST(ErrorManager, AlertHasTheTitleMessageAndOneOkButton) {
    engine::Headless h(withResources("texts", "en"));
    TextHelper texts(h.engine());
    ErrorManager errors(texts, h.engine().alerts());
    texts.init();
    errors.init();
    errors.showErrorAlert(ErrorManager::ERROR_GAME_SERVICE_NOT_RESPONSE);
    // Stops the test here if no alert was shown, as the next line takes the first element.
    ASSERT_EQ(h.alerts().shown().size(), 1u);
    const auto& alert = h.alerts().shown()[0];
    EXPECT_EQ(alert.title, "Error");
    EXPECT_EQ(alert.message, "The game service does not respond.");
    EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(h.alerts().answer(1));
    // The answer gets one frame to be handled before the open alerts are counted. Closing the
    // alert must not lead to a scene either, so the scene name stays empty.
    h.advanceFrames(1);
    EXPECT_EQ(h.alerts().openCount(), 0u);
    EXPECT_EQ(h.engine().scenes().currentSceneName(), "");
}

TEST(TextHelper, ShippedLanguageFilesDefineTheToolkitsKeysInBothLanguages) {
    const char* const keys[] = {"err-a1",      "err-a2",     "err-a3",     "err-a5",     "err-button-ok",
                                "error-title", "exit-a1",    "exit-a2",    "exit-a3",    "exit-a4",
                                "confirm-a1",  "confirm-a2", "confirm-a3", "confirm-a4", "confirm-b1",
                                "confirm-b2",  "confirm-b3", "confirm-b4"};
    engine::HeadlessOptions options;
    // Language files are asked for by paths that begin with "assets/", so the resource folder has
    // to be the parent of the assets folder.
    options.resourceDir = std::string(VELTIS_ASSETS_DIR) + "/..";
    engine::Headless h(options);
    TextHelper texts(h.engine());
    texts.init();
    ASSERT_EQ(texts.dictionary.languages.size(), 2u);
    for (const char* language : {"en", "fr"}) {
        for (const char* key : keys) {
            const auto text = texts.dictionary.getString(key, std::string(language));
            ASSERT_TRUE(text.has_value()) << language << " " << key;
            EXPECT_FALSE(text->empty()) << language << " " << key;
        }
    }
    // A French file that merely repeated the English one would pass the loop above. One key whose
    // wording must differ rules that out.
    EXPECT_NE(texts.dictionary.getString("exit-a1", std::string("en")),
              texts.dictionary.getString("exit-a1", std::string("fr")));
}

}  // namespace
