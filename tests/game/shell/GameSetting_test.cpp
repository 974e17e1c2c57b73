/*
 * Checks the settings screen by tapping its rows, or walking them with the keyboard, and comparing
 * three things after each step: the text on screen, the scene's own state and the config record on
 * file. The shared fixture enters the screen from "Start" with a chosen record, so reading a
 * setting and changing it can be tested apart. The remaining cases cover leaving for home or the
 * tutorial, the layout of the rows and the French text.
 */
#include "game/scenes/GameSetting.h"

#include "ShellFixture.h"
#include "game/toolkit/SoundDispatcher.h"

using namespace veltis;
using namespace veltis::game;
using namespace veltis::game::testing;

namespace {

class Settings : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Both the back icon and the back key lead here.
        stub("GameHome");
        game.navigator.initPackList();
    }

    // Takes a plain record rather than an optional one, so these tests start with a config on
    // file. Pass another record to see how the screen reads it.
    void visitSettings(nlohmann::json config = returningConfig()) {
        startUp(std::move(config));
        enterFromStart(GameSetting::NAME);
    }

    GameSetting& settings() { return dynamic_cast<GameSetting&>(*e.scenes().scene(GameSetting::NAME)); }

    // Taps at 0.8 W, well right of the centre. The switch answers there, whereas the tutorial
    // button takes taps only on its text.
    void tapSwitch() {
        h.tapAt(0.5 * e.contentWidth() + 0.3 * e.contentWidth(), 0.6 * e.contentHeight());
        h.advanceFrames(1);
    }

    // Built from the game's own texts, so the comparison holds in whatever language the fixture
    // runs.
    std::string label(const char* state) const {
        return game.texts.getText("NOTIFICATION") + " : " + game.texts.getText(state);
    }
};

struct LabelCase {
    const char* name;
    nlohmann::json config;
    // Text key of the expected state; it also decides the expected boolean, true for "ON" and
    // false otherwise.
    const char* state;
};

class SwitchLabel : public Settings, public ::testing::WithParamInterface<LabelCase> {};

// Checks the label and the scene's state together, so the two cannot drift apart. A record without
// inNotifOn counts as on.
TEST_P(SwitchLabel, ReadsOnUnlessTheRecordSaysFalse) {
    visitSettings(GetParam().config);
    EXPECT_EQ(settings().switchText()->text(), label(GetParam().state));
    EXPECT_EQ(settings().isSwitchOn(), std::string(GetParam().state) == "ON");
}

INSTANTIATE_TEST_SUITE_P(
    Records, SwitchLabel,
    ::testing::Values(LabelCase{"True", {{"isFirstTime", false}, {"inNotifOn", true}}, "ON"},
                      LabelCase{"Absent", {{"isFirstTime", false}}, "ON"},
                      LabelCase{"False", {{"isFirstTime", false}, {"inNotifOn", false}}, "OFF"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, SwitchOffCancelsScheduledRemindersAndTwoTapsGiveBackTheStart) {
    visitSettings();
    game.notifications.fireNotificationsIfNecessary();
    // Without two reminders waiting, the empty list after the tap would prove nothing.
    ASSERT_EQ(h.notifications().scheduled().size(), 2u);

    tapSwitch();
    EXPECT_EQ(configOnFile()->at("inNotifOn"), false);
    EXPECT_EQ(settings().switchText()->text(), label("OFF"));
    EXPECT_TRUE(h.notifications().scheduled().empty());
    EXPECT_EQ(timesPlayed(SoundDispatcher::SOUND_SETTING_RESETCONFIG), 1);

    tapSwitch();  // the guard reopens at once
    EXPECT_EQ(configOnFile()->at("inNotifOn"), true);
    EXPECT_EQ(settings().switchText()->text(), label("ON"));
    EXPECT_TRUE(h.notifications().scheduled().empty()) << "turning on schedules nothing at once";
    EXPECT_EQ(timesPlayed(SoundDispatcher::SOUND_SETTING_RESETCONFIG), 2);
}

TEST_F(Settings, TutorialReplayGoesToTheIntroWithShouldGotoSettingAndLeavesTheFirstRunFlag) {
    visitSettings();
    // Moves the choice to the end of the pack list, so the return to the initial pack can be
    // noticed.
    game.navigator.currentPack = game.navigator.getPackList().back();
    // The whole record is kept for comparison, so the replay may change neither the first-run flag
    // nor any other setting.
    const auto before = configOnFile();
    ASSERT_TRUE(h.tap(*h.findShownText(game.texts.getText("REPLAY TUTORIAL"))));
    h.advanceFrames(1);

    const Visit* visit = lastVisitOf("GameTutorialIntro");
    ASSERT_NE(visit, nullptr);
    EXPECT_EQ(visit->params.data, (nlohmann::json{{"shouldGotoSetting", true}}));
    // Will and did fall at the same moment, which is why a single frame was enough to wait.
    EXPECT_EQ(visit->didMs, visit->willMs) << "no transition effect";
    EXPECT_EQ(configOnFile(), before);
    EXPECT_EQ(game.navigator.currentPack->packName, GameNavigator::INITIAL_PACK);
    EXPECT_EQ(game.navigator.currentLevelIndex, 1);
    EXPECT_EQ(timesPlayed(SoundDispatcher::SOUND_SETTING_RESETCONFIG), 1);
}

TEST_F(Settings, TutorialButtonOutsideItsTextDoesNothing) {
    visitSettings();
    const double w = e.contentWidth();
    // The tap lands at 0.83 W, while the bar, 0.7 W wide and centred, runs from 0.15 W to 0.85 W.
    // It is on the bar, 0.02 W from its right end.
    h.tapAt(0.5 * w + 0.33 * w, 0.4 * e.contentHeight());  // on the rectangle, right of the text
    h.advance(100);
    EXPECT_EQ(lastVisitOf("GameTutorialIntro"), nullptr);
    EXPECT_EQ(timesPlayed(SoundDispatcher::SOUND_SETTING_RESETCONFIG), 0);
}

TEST_F(Settings, BackIconFadesHomeInFourHundredMilliseconds) {
    // Half of the area's 148 units is 74, so a tap 72 left of the centre is still 2 units inside.
    visitSettings();
    // The white area is 148 x 74 around H - 50 - 11.1: its left end still counts.
    h.tapAt(0.5 * e.contentWidth() - 72, e.contentHeight() - 61.1);
    h.advance(600);
    const Visit* visit = lastVisitOf("GameHome");
    ASSERT_NE(visit, nullptr);
    EXPECT_NEAR(visit->didMs - visit->willMs, 400, e.frameMs());
    EXPECT_EQ(timesPlayed(SoundDispatcher::SOUND_SETTING_BACK), 1);
}

TEST_F(Settings, BackKeyGoesHomeAtOnceWithoutSound) {
    visitSettings();
    h.pressKey("back");
    h.advanceFrames(1);
    const Visit* visit = lastVisitOf("GameHome");
    ASSERT_NE(visit, nullptr);
    // Unlike the icon, the key changes scene with no fade, so both moments are equal.
    EXPECT_EQ(visit->didMs, visit->willMs);
    EXPECT_EQ(timesPlayed(SoundDispatcher::SOUND_SETTING_BACK), 0);
}

TEST_F(Settings, EntryRemovesThePreviousSceneClearsTheIgnoreFlagAndLogs) {
    startUp(returningConfig());
    game.backNavigation.ignoreBackPress(true);
    // Black beforehand, so the white found after entry must have been set by the screen.
    e.setBackgroundColor({0, 0, 0});
    enterFromStart(GameSetting::NAME);
    EXPECT_EQ(e.backgroundColor(), (engine::Color{1, 1, 1}));
    EXPECT_EQ(e.scenes().scene("Start"), nullptr);
    EXPECT_FALSE(game.backNavigation.isIgnoringBackPress());
    EXPECT_EQ(h.analytics().events(), std::vector<std::string>{"Veltis game setting"});
}

TEST_F(Settings, ButtonsAreTheDarkBlueBarsOfSeventyPercentWidth) {
    visitSettings();
    const auto& button = settings().tutorialButton();
    EXPECT_DOUBLE_EQ(button->width, 0.7 * e.contentWidth());
    EXPECT_DOUBLE_EQ(button->height, 0.07 * e.contentHeight());
    EXPECT_DOUBLE_EQ(button->y, 0.4 * e.contentHeight());
    // Colour channels run from 0 to 1, so the hex byte 0x1E, which is 30, becomes 30 / 255, about
    // 0.118.
    EXPECT_NEAR(button->fill.r, 0x1E / 255.0, 1e-9);
    EXPECT_NEAR(button->fill.g, 0x4C / 255.0, 1e-9);
    EXPECT_NEAR(button->fill.b, 0x6F / 255.0, 1e-9);
}

TEST_F(Settings, SymbolsRowStandsBelowTheOthersInTheirStyleAndIsOffByDefault) {
    visitSettings();
    const auto& row = settings().symbolsButton();
    const auto& above = settings().tutorialButton();
    EXPECT_DOUBLE_EQ(row->y, GameSetting::SYMBOLS_ROW_Y * e.contentHeight());
    // Compares edges, not centres. With bars 0.07 H high, the switch ends at 0.6 H + 0.035 H =
    // 0.635 H, and the top of this row has to lie below that.
    EXPECT_GT(row->y - row->height / 2, 0.6 * e.contentHeight() + above->height / 2) << "below the switch";
    // Clear of the back control's area (148 x 74 round H - 50 - 11.1).
    EXPECT_LT(row->y + row->height / 2, e.contentHeight() - 61.1 - 37);
    EXPECT_EQ(row->width, above->width);
    EXPECT_EQ(row->height, above->height);
    // Style is compared with the neighbouring rows rather than with fixed numbers, so a common
    // restyling does not break this test.
    EXPECT_EQ(row->fill, above->fill);
    const auto& text = settings().symbolsText();
    EXPECT_EQ(text->text(), game.texts.getText("SYMBOLS") + " : " + game.texts.getText("OFF"));
    EXPECT_EQ(text->fontSize(), settings().switchText()->fontSize());
    EXPECT_EQ(text->fill, settings().switchText()->fill);
    EXPECT_EQ(text->y, row->y);
    EXPECT_FALSE(settings().isSymbolsOn());
    EXPECT_FALSE(game.config.showsSymbols());
}

TEST_F(Settings, SymbolsRowTurnsTheSettingOnAndOffAndStoresIt) {
    visitSettings();
    const double y = GameSetting::SYMBOLS_ROW_Y * e.contentHeight();
    // The first tap is at 0.8 W and the second at the centre, so the row is shown to answer away
    // from its text as well as on it.
    h.tapAt(0.5 * e.contentWidth() + 0.3 * e.contentWidth(), y);
    h.advanceFrames(1);
    EXPECT_TRUE(settings().isSymbolsOn());
    EXPECT_TRUE(game.config.showsSymbols());
    EXPECT_EQ(configOnFile()->at("isSymbolsOn"), true);
    // The record is changed in one field, not replaced: a value stored earlier has to survive.
    EXPECT_EQ(configOnFile()->at("inNotifOn"), true) << "the other settings stay";
    EXPECT_EQ(settings().symbolsText()->text(),
              game.texts.getText("SYMBOLS") + " : " + game.texts.getText("ON"));
    EXPECT_EQ(timesPlayed(SoundDispatcher::SOUND_SETTING_RESETCONFIG), 1);

    h.tapAt(0.5 * e.contentWidth(), y);
    h.advanceFrames(1);
    EXPECT_FALSE(settings().isSymbolsOn());
    EXPECT_EQ(configOnFile()->at("isSymbolsOn"), false);
}

TEST_F(Settings, SymbolsSettingIsReadBackFromTheRecord) {
    // This record holds no inNotifOn, so the symbols setting has to be read without help from the
    // other one.
    visitSettings({{"isFirstTime", false}, {"isSymbolsOn", true}});
    EXPECT_TRUE(settings().isSymbolsOn());
    EXPECT_EQ(settings().symbolsText()->text(),
              game.texts.getText("SYMBOLS") + " : " + game.texts.getText("ON"));
}

// Passes the language to the base fixture. It does not derive from Settings, so its test does the
// stubbing, the pack list and the entry itself.
class FrenchSettings : public ShellTest {
  protected:
    FrenchSettings() : ShellTest("fr") {}
};

TEST_F(FrenchSettings, SymbolsRowSpeaksFrench) {
    stub("GameHome");
    game.navigator.initPackList();
    startUp(returningConfig());
    enterFromStart(GameSetting::NAME);
    // A literal on purpose: taking the words from the game's texts would hide a missing
    // translation.
    EXPECT_NE(h.findShownText("SYMBOLES : NON"), nullptr);
}

}  // namespace

TEST_F(Settings, KeyboardWalksTheRowsTopDownThenTheBackControlAndEnterTapsThem) {
    visitSettings();
    h.advance(500);
    // Pointers are kept only to compare identity; the scene still owns the objects.
    std::vector<const engine::DisplayObject*> ring;
    // Five presses visit the four rows and then the back control.
    for (int i = 0; i < 5; ++i) {
        h.pressKey("tab");
        h.advanceFrames(1);
        ring.push_back(e.focus().focused().get());
    }
    ASSERT_EQ(ring.size(), 5u);
    EXPECT_EQ(ring[0], settings().progressButton().get());
    EXPECT_EQ(ring[1], settings().tutorialButton().get());
    EXPECT_EQ(ring[2], settings().switchButton().get());
    EXPECT_EQ(ring[3], settings().symbolsButton().get());
    ASSERT_NE(ring[4], nullptr);
    EXPECT_GT(ring[4]->y, settings().symbolsButton()->y) << "the back control comes last";

    // Shift and Tab step back from the back control to the symbols row, which starts off, so one
    // tap by Space turns it on.
    h.pressKey("tab", true);
    h.pressKey("space");
    h.advanceFrames(1);
    EXPECT_TRUE(settings().isSymbolsOn()) << "Space tapped the row in the ring";
    // The up key moves from the symbols row to the switch. The returning player's record has it
    // on, so Enter must turn it off.
    h.pressKey("up");
    h.pressKey("enter");
    h.advanceFrames(1);
    EXPECT_FALSE(settings().isSwitchOn());
}
