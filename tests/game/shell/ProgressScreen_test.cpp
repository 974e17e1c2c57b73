// The progress backup's screen: opened from the settings, its state line, codes given and taken
// (by the on-screen keypad and by typing), on a back-end that answers like Parse.

#include "game/scenes/ProgressScreen.h"

#include "ShellFixture.h"
#include "game/scenes/GameSetting.h"

using namespace veltis;
using namespace veltis::game;
using namespace veltis::game::testing;
using nlohmann::json;

namespace {

// Prefix of the requests; the responder cuts it off and works with the route that remains.
constexpr const char* BASE = "http://127.0.0.1:1/parse/";

// Keeps the usual test settings and fills in just the back-end's address and keys.
GameSettings withBackEnd() {
    GameSettings settings = testSettings();
    settings.parseBaseUrl = BASE;
    settings.parseApplicationId = "app";
    settings.parseRestKey = "key";
    return settings;
}

// Builds a reply whose error flag follows from the status: 201 is a success, 404 and 429 are
// errors. The body is sent as JSON text.
engine::HttpResponse answer(int status, const json& body) {
    engine::HttpResponse r;
    r.status = status;
    r.isError = status >= 400;
    r.body = body.dump();
    return r;
}

// The parameter is the language. The responder plays the server: it records each request, then
// answers by route, and the tests read both the screen and the recorded routes. Each test begins
// on the settings screen, with the backup's screen still closed.
class ProgressScreenTest : public ShellTest, public ::testing::WithParamInterface<const char*> {
  protected:
    ProgressScreenTest() : ShellTest(GetParam(), "", withBackEnd()) {}

    void SetUp() override {
        ShellTest::SetUp();
        stub("GameHome");
        // Set before startUp, so requests made while the game starts are answered and recorded
        // too.
        h.http().setResponder([this](const engine::HttpRequest& r) -> std::optional<engine::HttpResponse> {
            const std::string route = r.url.substr(std::string(BASE).size());
            // Recorded before the offline check, so an attempt made without a connection is still
            // seen.
            routes.push_back(route);
            bodies.push_back(r.body);
            if (isOffline) {
                // No connection is a reply marked as an error with neither a status nor a body
                // set, unlike a refusal, which carries both.
                engine::HttpResponse none;
                none.isError = true;
                return none;
            }
            if (route == "users") {
                return answer(201, {{"objectId", "u1"}, {"sessionToken", "r:s"}});
            }
            if (route == "functions/progressMoveCode") {
                return answer(200, {{"result", {{"code", "3467ACDE"}, {"expiresAt", 0}}}});
            }
            if (route == "functions/progressClaim") {
                // One code brings progress, one meets the limit on tries, and any other is
                // unknown. The account handed over is 32 times the letter a, easy to recognise
                // later in the stored state.
                const json code = json::parse(r.body)["code"];
                if (code == "TTTTTTTT") {
                    return answer(429, {{"code", 155}, {"error", "Too many tries"}});
                }
                return code == "9ACD3467" ? answer(200, {{"result", {{"id", std::string(32, 'a')}}}})
                                          : answer(404, {{"code", 101}, {"error", "unknown"}});
            }
            if (route == "functions/progressDelete") {
                return answer(200, {{"result", {{"deleted", true}}}});
            }
            if (route == "functions/progressMine") {
                // The server holds no progress for this account, so there is nothing to merge in.
                return answer(200, {{"result", nullptr}});
            }
            // Any other route, such as storing a progress row, succeeds as a newly created object.
            return answer(201, {{"objectId", "row1"}});
        });
        startUp(returningConfig());
        enterFromStart(GameSetting::NAME);
    }

    // Valid only after openScreen, as the scene is dereferenced without a check.
    ProgressScreen& screen() {
        return dynamic_cast<ProgressScreen&>(*e.scenes().scene(ProgressScreen::NAME));
    }
    // Aims at the middle of the button's bounds on screen, so it works for the menu and the keypad
    // alike. The 100 ms afterwards let requests and their answers run before the test looks.
    void tap(const engine::RectPtr& button) {
        const auto box = button->contentBounds();
        h.tapAt(0.5 * (box.xMin + box.xMax), 0.5 * (box.yMin + box.yMax));
        h.advance(100);
    }
    void openScreen() {
        auto& settings = dynamic_cast<GameSetting&>(*e.scenes().scene(GameSetting::NAME));
        tap(settings.progressButton());
        h.advance(600);
        // A failed ASSERT leaves this helper only; the calling test would carry on.
        ASSERT_EQ(e.scenes().currentSceneName(), ProgressScreen::NAME);
    }
    void key(const std::string& name) {
        h.pressKey(name);
        h.advanceFrames(1);
    }

    // Opens the keypad, types the code and taps OK.
    void enterCode(const std::string& code) {
        // Index 2 opens the code entry from the menu. Once it is open, buttons() lists the keypad
        // instead, with OK as its last entry.
        tap(screen().buttons()[2]);
        h.advance(100);
        ASSERT_TRUE(screen().isEnteringCode());
        // The code goes in one key at a time, as from a keyboard, and not through the on-screen
        // keys.
        for (const char c : code) {
            key(std::string(1, c));
        }
        tap(screen().buttons().back());
        h.advance(200);
    }
    int count(const std::string& route) const {
        return static_cast<int>(std::count(routes.begin(), routes.end(), route));
    }

    // Filled together, so equal positions, and the two back() entries, belong to the same request.
    // A test that pairs them has to clear both.
    std::vector<std::string> routes;
    std::vector<std::string> bodies;
    // Looked at on each request, so a test can cut and restore the connection midway.
    bool isOffline = false;
};

TEST_P(ProgressScreenTest, OpensFromTheSettingsAndSaysWhereTheBackupStands) {
    openScreen();
    // Nothing has been synchronised yet, so this is the starting state.
    EXPECT_EQ(screen().stateText()->text(), game.texts.getText("progress.notyet"));
    ASSERT_EQ(screen().buttons().size(), 5u);
    // A backup made meanwhile shows at once.
    game.progressSync.syncNow();
    h.advance(200);
    // The screen stays open meanwhile, so the line must refresh by itself.
    EXPECT_EQ(screen().stateText()->text(), game.texts.getText("progress.saved.now"));
}

TEST_P(ProgressScreenTest, AMoveCodeIsShownInGroupsOfFour) {
    openScreen();
    tap(screen().buttons()[1]);
    // The server sends 3467ACDE without a dash; the screen adds it. Searching for the group leaves
    // the sentence around it free to differ by language.
    EXPECT_NE(screen().messageText()->text().find("3467-ACDE"), std::string::npos)
        << screen().messageText()->text();
}

TEST_P(ProgressScreenTest, ACodeTakenOnTheKeypadOrTypedBringsThatProgressHere) {
    openScreen();
    tap(screen().buttons()[2]);
    h.advance(100);
    ASSERT_TRUE(screen().isEnteringCode());
    // Typed on the keyboard, then mended on the keypad.
    for (const char* k : {"9", "a", "c", "d", "3", "4", "6", "o", "7", "7"}) {
        key(k);
    }
    // Ten keys give nine characters: the letters are raised to capitals and the o is dropped, as
    // it is no character of a code. The doubled 7 is there to be erased.
    EXPECT_EQ(screen().typedCode(), "9ACD34677");
    key("backspace");
    ASSERT_EQ(screen().typedCode(), "9ACD3467");
    // The keypad's 7, erased again, then OK.
    tap(screen().buttons()[3]);
    // While a code is being entered the indexes have another meaning than in the menu: 3 is the
    // key for 7 and 25 is the eraser. Without this step the code would again end in 77 and be
    // unknown to the server.
    tap(screen().buttons()[25]);
    tap(screen().buttons().back());
    EXPECT_EQ(screen().messageText()->text(), game.texts.getText("progress.claimed"));
}

TEST_P(ProgressScreenTest, TheKeyboardWalksTheButtonsTopDownAndEnterTapsThem) {
    openScreen();
    std::vector<const engine::DisplayObject*> ring;
    // Six presses cover the five buttons and the back control after them.
    for (int i = 0; i < 6; ++i) {
        key("tab");
        ring.push_back(e.focus().focused().get());
    }
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(ring[i], screen().buttons()[i].get()) << i;
    }
    ASSERT_NE(ring[5], nullptr);
    EXPECT_GT(ring[5]->y, screen().buttons()[4]->y) << "the back control comes last";
    // Back up to "Move to another device", and Enter.
    for (int i = 0; i < 4; ++i) {
        // Four steps back from position 5 reach position 1, the button that asks for a move code.
        h.pressKey("tab", true);
    }
    key("enter");
    h.advance(100);
    EXPECT_NE(screen().messageText()->text().find("3467-ACDE"), std::string::npos);
}

TEST_P(ProgressScreenTest, DeletingOnTheServerTurnsTheBackupOffUntilTurnedOnAgain) {
    openScreen();
    game.progressSync.syncNow();
    h.advance(200);
    // Reads the file afresh at each call and gives an empty string when no account is stored, so
    // one helper serves before, during and after the deletion.
    const auto account = [this] { return h.loadDocument(ProgressSync::STATE_FILE)->value("account", ""); };
    const std::string before = account();
    ASSERT_EQ(before.size(), 32u);
    tap(screen().buttons()[3]);
    // Button 1 confirms the question; 2 would cancel it.
    ASSERT_TRUE(h.alerts().answer(1));
    h.advance(100);
    EXPECT_EQ(account(), "") << "forgotten here";
    EXPECT_EQ(routes.back(), "functions/progressDelete");
    EXPECT_EQ(screen().messageText()->text(), game.texts.getText("progress.deleted"));
    EXPECT_EQ(screen().stateText()->text(), game.texts.getText("progress.off"));
    routes.clear();
    game.progressSync.syncSoon();
    // Long enough for a delayed synchronisation to show itself, if switching off had not stopped
    // it.
    h.advance(10000);
    EXPECT_TRUE(routes.empty()) << "nothing sent while off";
    tap(screen().buttons()[0]);
    // Turning the backup on again makes it ask the server for existing progress.
    EXPECT_NE(std::find(routes.begin(), routes.end(), "functions/progressMine"), routes.end());
    EXPECT_EQ(account().size(), 32u);
    // The server's answers here carry no such identifier, so the new one has to be made by the
    // game.
    EXPECT_NE(account(), before) << "a new account";
}

// Runs one question after another through the ways of closing it. Whatever closes it, only the
// confirming button may send the deletion or switch the backup off.
TEST_P(ProgressScreenTest, DeletingAndTurningOffAskFirstAndOnlyTheConfirmingButtonDeletes) {
    openScreen();
    game.progressSync.syncNow();
    h.advance(200);
    struct Case {
        const char* name;
        std::size_t button;  // delete, or the switch
        const char* question;
        std::function<void()> answer;
        bool deletes;
    };
    // The deleting case has to stay last: it leaves the backup off, and the switch asks its
    // question only when turning it off.
    const std::vector<Case> cases{
        {"delete, cancelled", 3, "progress.askdelete", [this] { h.alerts().answer(2); }, false},
        {"switch, the back key (Escape)", 0, "progress.askoff", [this] { key("back"); }, false},
        {"delete, Enter where the ring starts", 3, "progress.askdelete", [this] { key("enter"); }, false},
        {"switch, Enter where the ring starts", 0, "progress.askoff", [this] { key("enter"); }, false},
        {"delete, Tab to its first button and Enter", 3, "progress.askdelete",
         [this] {
             // Tab goes from Cancel, the last button, round to the first one, which confirms.
             key("tab");
             key("enter");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the closed alerts and the recorded routes, so each case judges only what it
        // caused itself.
        h.alerts().forgetClosed();
        routes.clear();
        tap(screen().buttons()[c.button]);
        ASSERT_EQ(h.alerts().openCount(), 1u);
        const auto& asked = h.alerts().shown().back();
        EXPECT_EQ(asked.title, game.texts.getText(c.question));
        // The text key is built from the question's key: "progress.askdelete" gives
        // "progress.askdelete.message".
        EXPECT_EQ(asked.message, game.texts.getText(std::string(c.question) + ".message"));
        EXPECT_EQ(asked.buttons.back(), game.texts.getText("progress.cancel"));
        // This is what makes a bare Enter harmless: it answers with Cancel, button 2.
        EXPECT_EQ(h.alerts().focusedButton(), 2) << "the ring starts on Cancel";
        EXPECT_TRUE(routes.empty()) << "nothing sent before the answer";
        c.answer();
        h.advance(200);
        EXPECT_EQ(h.alerts().openCount(), 0u);
        EXPECT_EQ(std::count(routes.begin(), routes.end(), "functions/progressDelete"), c.deletes ? 1 : 0);
        EXPECT_EQ(game.progressSync.isEnabled(), !c.deletes);
    }
    // Turning it on again asks nothing.
    h.alerts().forgetClosed();
    // The last case left the backup off, so this tap on the switch turns it on.
    tap(screen().buttons()[0]);
    EXPECT_EQ(h.alerts().openCount(), 0u);
    EXPECT_TRUE(game.progressSync.isEnabled());
}

// A player who presses Enter once too often must lose nothing: the first press opens the question
// and the second lands on Cancel.
TEST_P(ProgressScreenTest, EnterTwiceOnTheDeleteButtonKeepsTheServersCopy) {
    openScreen();
    game.progressSync.syncNow();
    h.advance(200);
    routes.clear();
    // The ring walks to "Delete my progress on the server"; Enter asks, Enter again answers.
    for (int i = 0; i < 4; ++i) {
        key("tab");
    }
    // Makes sure that Enter will reach the delete button, at index 3 after four presses of Tab.
    ASSERT_EQ(e.focus().focused().get(), screen().buttons()[3].get());
    key("enter");
    h.advance(100);
    ASSERT_EQ(h.alerts().openCount(), 1u);
    key("enter");
    h.advance(200);
    EXPECT_EQ(h.alerts().openCount(), 0u);
    EXPECT_EQ(count("functions/progressDelete"), 0);
    EXPECT_TRUE(game.progressSync.isEnabled());
}

// Begins with the backup switched off by a deletion, then tries three codes that fail and one that
// works. A failure must leave the backup off, with no account on file and no progress sent.
TEST_P(ProgressScreenTest, ACodeTypedWhileTheBackupIsOffTurnsItOnOnceTheCodeBringsProgress) {
    openScreen();
    game.progressSync.syncNow();
    h.advance(200);
    tap(screen().buttons()[3]);
    ASSERT_TRUE(h.alerts().answer(1));
    h.advance(200);
    ASSERT_FALSE(game.progressSync.isEnabled());
    // Returns a copy read from the file at that moment, so the checks concern what was stored and
    // not only what is in memory.
    const auto state = [this] { return *h.loadDocument(ProgressSync::STATE_FILE); };
    const auto switchShows = [this](const char* onOff) {
        return h.findShownText(game.texts.getText("progress.backup") + " : " + game.texts.getText(onOff)) !=
               nullptr;
    };
    struct Case {
        const char* name;
        const char* code;
        bool isOffline;
        const char* message;
    };
    const std::vector<Case> failures{
        {"unknown", "4444AAAA", false, "progress.badcode"},
        {"too many tries", "TTTTTTTT", false, "progress.toomany"},
        {"no connection", "9ACD3467", true, "progress.nocode"},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        // Both lists are cleared, because the last route is matched with the last body below.
        routes.clear();
        bodies.clear();
        isOffline = c.isOffline;
        enterCode(c.code);
        EXPECT_EQ(screen().messageText()->text(), game.texts.getText(c.message));
        EXPECT_FALSE(game.progressSync.isEnabled());
        EXPECT_FALSE(state()["enabled"].get<bool>());
        EXPECT_TRUE(switchShows("OFF"));
        EXPECT_EQ(screen().stateText()->text(), game.texts.getText("progress.off"));
        // Either route would mean that the game had begun to synchronise, although the player had
        // switched that off.
        EXPECT_EQ(count("functions/progressMine") + count("classes/Progress"), 0) << "no progress sent";
        // Offline no request is answered, so no sign-up succeeds and there is neither a claim nor
        // a temporary account to expect.
        if (!c.isOffline) {
            EXPECT_EQ(count("functions/progressClaim"), 1);
            // The account signed up to ask goes again, leaving no mark.
            ASSERT_EQ(routes.back(), "functions/progressDelete");
            // The body marks this as merely leaving, which sets it apart from a deletion the
            // player asked for.
            EXPECT_EQ(json::parse(bodies.back()), json({{"leave", true}}));
            EXPECT_FALSE(state().contains("account"));
        }
    }
    isOffline = false;
    routes.clear();
    enterCode("9ACD3467");
    EXPECT_EQ(screen().messageText()->text(), game.texts.getText("progress.claimed"));
    EXPECT_TRUE(game.progressSync.isEnabled());
    EXPECT_TRUE(state()["enabled"].get<bool>());
    // The account is now the one handed over by the claim, not the one used for asking.
    EXPECT_EQ(state()["account"], std::string(32, 'a'));
    EXPECT_TRUE(switchShows("ON"));
    EXPECT_EQ(count("functions/progressMine"), 1) << "and the merge follows";
    EXPECT_EQ(screen().stateText()->text(), game.texts.getText("progress.saved.now"));
}

TEST_P(ProgressScreenTest, SaysWhetherTheBrowserKeepsTheFilesAndSuggestsARecoveryCodeOnceWhereItMayNot) {
    openScreen();
    EXPECT_EQ(screen().storageText()->text(), "") << "no such question on the desktop";
    // The screen is left and opened again for each value, so each pass reads the line of a fresh
    // visit.
    for (const bool kept : {true, false}) {
        h.platform().setStoragePersistent(kept);
        e.scenes().gotoScene(GameSetting::NAME);
        h.advance(600);
        openScreen();
        EXPECT_EQ(screen().storageText()->text(),
                  game.texts.getText(kept ? "progress.kept" : "progress.mayerase"));
    }
    // Counts over all alerts listed so far, and the list is not cleared in this test, so the final
    // 1 covers every synchronisation before it.
    const auto suggestions = [this] {
        int n = 0;
        for (const auto& alert : h.alerts().shown()) {
            n += alert.message == game.texts.getText("progress.suggest") ? 1 : 0;
        }
        return n;
    };
    h.platform().setStoragePersistent(true);
    game.progressSync.syncNow();
    h.advance(200);
    EXPECT_EQ(suggestions(), 0) << "kept: nothing to suggest";
    h.platform().setStoragePersistent(false);
    game.progressSync.syncNow();
    h.advance(200);
    EXPECT_EQ(suggestions(), 0) << "nothing to lose yet";
    // Gives the player a finished level, so there is now something that a lost browser store would
    // take away.
    game.navigator.currentLevelIndex = 1;
    game.scoring.updateLevel("initial-001", 3, 9000);
    // Three synchronisations under the same conditions show that the suggestion is not repeated.
    for (int i = 0; i < 3; ++i) {
        game.progressSync.syncNow();
        h.advance(200);
    }
    EXPECT_EQ(suggestions(), 1) << "said once";
}

// Runs each test in both languages. This works because expected sentences are taken from the
// game's texts and not written out.
INSTANTIATE_TEST_SUITE_P(Languages, ProgressScreenTest, ::testing::Values("en", "fr"));

struct StateCase {
    ProgressSync::State state;
    // Seconds between the last backup and now; empty for the states that show no age.
    std::optional<std::int64_t> ago;
    const char* english;
};

// Checks the wording alone, with a headless engine and the English texts, so no game, screen or
// server is set up.
TEST(ProgressStateLine, ReadsAsThePlayerExpects) {
    engine::Headless h(shellOptions("en", ""));
    TextHelper texts(h.engine());
    texts.init();
    // A fixed moment instead of the real clock, so the ages come out the same on each run.
    const std::int64_t now = 1'800'000'000;
    // Ages are rounded down to the largest whole unit: 70 seconds give 1 minute, in the singular,
    // 150 give 2 minutes rather than 2.5, and 3 * 3600 + 5 give 3 hours.
    const std::vector<StateCase> cases{
        {ProgressSync::State::Off, std::nullopt, "Off"},
        {ProgressSync::State::NotYet, std::nullopt, "Not saved yet: no connection"},
        {ProgressSync::State::Refused, std::nullopt, "Not saved: the server refused it"},
        {ProgressSync::State::Saved, 5, "Saved on the server just now"},
        {ProgressSync::State::Saved, 70, "Saved on the server 1 minute ago"},
        {ProgressSync::State::Saved, 150, "Saved on the server 2 minutes ago"},
        {ProgressSync::State::Saved, 3 * 3600 + 5, "Saved on the server 3 hours ago"},
        {ProgressSync::State::Saved, 3 * 86400, "Saved on the server 3 days ago"},
    };
    for (const auto& c : cases) {
        // The function takes the moment of the backup, not its age, so 70 seconds ago is passed as
        // now - 70; an empty age stays empty.
        EXPECT_EQ(ProgressScreen::stateLine(texts, c.state,
                                            c.ago ? std::optional(now - *c.ago) : std::nullopt, now),
                  c.english);
    }
}

}  // namespace
