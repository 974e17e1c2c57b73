/*
 * Tests what the back key does on each kind of screen: go up one level at once, ask before
 * leaving, close an overlay first, or nothing. The fixture registers empty scenes under the game's
 * names, so that only the navigation logic is at work. Tests enter a scene, may install a leave
 * action or open an overlay, press back and answer the question that comes up. The state shared
 * with the scenes is isLayer and the single callback callCleanBeforeRemove, whose meaning changes
 * with whoever set it last.
 */
#include "game/toolkit/BackNavigationUtils.h"

#include <gtest/gtest.h>

#include "engine/headless/Headless.h"

using namespace veltis;
using namespace veltis::game;

namespace {

// "Elsewhere" stands for a scene without a back rule; the others have one.
const char* const kScenes[] = {
    "splash",         "GameHome",       "PackSelection",  "LevelSelection2",   "GameSetting",
    "Credit",         "MoreGameScene",  "proto",          "GameTutorialIntro", "TutorialLayer1",
    "TutorialLayer2", "TutorialLayer3", "TutorialLayer4", "TutorialLayer5",    "TutorialLayer6",
    "HintLayer",      "GameStats",      "GameOverLayer",  "Elsewhere"};

engine::HeadlessOptions options() {
    engine::HeadlessOptions o;
    // A small dictionary of its own supplies the literal texts that the tests expect, such as
    // "Leave the game?".
    o.resourceDir = std::string(VELTIS_TEST_DATA_DIR) + "/texts";
    return o;
}

class BackKey : public testing::Test {
  protected:
    // Declaration order matters: texts and back hold on to the engine, so they are built after it
    // and destroyed before it.
    engine::Headless h{options()};
    engine::Engine& e = h.engine();
    TextHelper texts{e};
    bool isTutorial = false;
    // The lambda reads isTutorial when it is called, so a test can switch to the tutorial after
    // construction.
    BackNavigationUtils back{e, texts, [this] { return isTutorial; }};
    int leaves = 0;

    void SetUp() override {
        texts.init();
        for (const char* name : kScenes) {
            e.scenes().registerScene(name, [] { return std::make_shared<engine::Scene>(); });
        }
        back.detectKeyBackPress();
    }

    void enter(const std::string& name) {
        e.scenes().gotoScene(name);
        h.advanceFrames(1);
    }

    // Sends both the press and the release; navigation happens on the release. The frame
    // afterwards lets the scene change or the alert take effect.
    void pressBack() {
        h.pressKey("back");
        h.advanceFrames(1);
    }

    // Buttons count from 1 in the order shown, and 0 means the alert was cancelled. The assertion
    // fails if no alert is open to answer.
    void answer(int button) {
        ASSERT_TRUE(h.alerts().answer(button));
        h.advanceFrames(1);
    }

    // What the play scene installs on entry: leave for the level list (or home in the tutorial).
    void installLeaveAction() {
        back.callCleanBeforeRemove = [this] {
            ++leaves;
            e.scenes().gotoScene(isTutorial ? "GameHome" : "LevelSelection2");
        };
    }

    // What an overlay over the play scene does on entry: back closes it and puts the play
    // scene's leave action back.
    void openOverlay(const std::string& name) {
        engine::OverlayOptions modal;
        modal.isModal = true;
        e.scenes().showOverlay(name, modal);
        // Tells the back key to run the callback at once, without a question. With the flag down,
        // the same callback is a leave action that needs confirming on the play scene.
        back.isLayer = true;
        back.callCleanBeforeRemove = [this] {
            e.scenes().hideOverlay();
            installLeaveAction();
        };
        h.advanceFrames(1);
    }

    const engine::AlertRecord& lastAlert() { return h.alerts().shown().back(); }
};

struct MapCase {
    const char* from;
    const char* to;
};

// GoogleTest finds this by argument lookup and uses it to name a failing case, for example "Credit
// -> GameHome", instead of dumping its bytes.
void PrintTo(const MapCase& c, std::ostream* os) {
    *os << c.from << " -> " << c.to;
}

class BackMap : public BackKey, public testing::WithParamInterface<MapCase> {};

TEST_P(BackMap, GoesUpAtOnceWithoutAlertOrSound) {
    enter(GetParam().from);
    pressBack();
    EXPECT_EQ(e.scenes().currentSceneName(), GetParam().to);
    // One frame after the key the change is already over, which rules out a transition effect.
    EXPECT_FALSE(e.scenes().isChangingScene());
    EXPECT_TRUE(h.alerts().shown().empty());
    EXPECT_TRUE(h.audio().played().empty());
}

INSTANTIATE_TEST_SUITE_P(Scenes, BackMap,
                         testing::Values(MapCase{"GameSetting", "GameHome"}, MapCase{"Credit", "GameHome"},
                                         MapCase{"MoreGameScene", "GameHome"},
                                         MapCase{"PackSelection", "GameHome"},
                                         MapCase{"LevelSelection2", "PackSelection"}));

TEST_F(BackKey, MapHoldsTheRowsAlreadyHandledAbove) {
    EXPECT_EQ(BackNavigationUtils::backTarget("LevelSelection2"), "PackSelection");
    // The play scene has a target in the map although back asks there first; GameHome has none,
    // because back offers to quit from it.
    EXPECT_EQ(BackNavigationUtils::backTarget("proto"), "LevelSelection2");
    EXPECT_EQ(BackNavigationUtils::backTarget("GameHome"), std::nullopt);
}

class ExitAlert : public BackKey, public testing::WithParamInterface<const char*> {};

TEST_P(ExitAlert, AsksAndOnlyTheFirstButtonCloses) {
    enter(GetParam());
    pressBack();
    ASSERT_EQ(h.alerts().shown().size(), 1u);
    EXPECT_EQ(lastAlert().title, "Quit");
    EXPECT_EQ(lastAlert().message, "Leave the game?");
    EXPECT_EQ(lastAlert().buttons, (std::vector<std::string>{"Yes", "No"}));

    // "No" (2) and a cancelled alert (0) must both keep the game running and leave the key
    // working, so that the next press asks again. Only "Yes" (1) requests the exit.
    answer(2);
    EXPECT_FALSE(e.isExitRequested());
    EXPECT_EQ(e.scenes().currentSceneName(), GetParam());

    pressBack();
    answer(0);
    EXPECT_FALSE(e.isExitRequested());

    pressBack();
    // Three presses, three alerts: an answered question does not suppress the next one.
    ASSERT_EQ(h.alerts().shown().size(), 3u);
    answer(1);
    EXPECT_TRUE(e.isExitRequested());
}

INSTANTIATE_TEST_SUITE_P(Scenes, ExitAlert, testing::Values("splash", "GameHome"));

TEST_F(BackKey, PlaySceneOverlayClosesFirstThenLeavingIsConfirmed) {
    enter("proto");
    installLeaveAction();
    openOverlay("HintLayer");
    // The first press finds isLayer set, closes the overlay and lowers the flag. The overlay's
    // callback has put the leave action back, which the second press needs.
    pressBack();
    EXPECT_EQ(e.scenes().overlayName(), "");
    EXPECT_FALSE(back.isLayer);
    EXPECT_TRUE(h.alerts().shown().empty());
    EXPECT_EQ(e.scenes().currentSceneName(), "proto");

    pressBack();
    ASSERT_EQ(h.alerts().shown().size(), 1u);
    EXPECT_EQ(lastAlert().title, "Leave level");
    EXPECT_EQ(lastAlert().message, "Leave this level?");
    EXPECT_EQ(lastAlert().buttons, (std::vector<std::string>{"Leave", "Stay"}));
    answer(1);
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(e.scenes().currentSceneName(), "LevelSelection2");
    // The action is dropped once used; kept, it could run again from a later scene.
    EXPECT_FALSE(back.callCleanBeforeRemove);
}

TEST_F(BackKey, EveryPlaySceneOverlayIsClosedByBack) {
    for (const char* overlay : {"HintLayer", "GameStats", "GameOverLayer"}) {
        enter("proto");
        installLeaveAction();
        openOverlay(overlay);
        pressBack();
        EXPECT_EQ(e.scenes().overlayName(), "") << overlay;
        EXPECT_FALSE(back.isLayer) << overlay;
        EXPECT_EQ(e.scenes().currentSceneName(), "proto") << overlay;
    }
    // Checked after all three overlays: closing one must neither ask nor count as leaving the
    // level.
    EXPECT_TRUE(h.alerts().shown().empty());
    EXPECT_EQ(leaves, 0);
}

TEST_F(BackKey, AfterAnOverlayClosedItselfLeavingIsConfirmed) {
    enter("proto");
    installLeaveAction();
    openOverlay("GameStats");
    // The overlay's own button: it closes and hands the leave action back.
    back.callCleanBeforeRemove();
    // When back closes an overlay, the key handler lowers this flag. An overlay closed by its own
    // button has to do so itself, or the next press would run the leave action without asking.
    back.isLayer = false;
    h.advanceFrames(1);

    pressBack();
    ASSERT_EQ(h.alerts().shown().size(), 1u);
    EXPECT_EQ(lastAlert().title, "Leave level");
    answer(1);
    EXPECT_EQ(e.scenes().currentSceneName(), "LevelSelection2");
}

TEST_F(BackKey, LeavingTheLevelAnsweredNoOrCancelledStays) {
    enter("proto");
    installLeaveAction();
    // "Stay" first, then a cancelled alert. The leave action must survive the first round, as the
    // second asks again and still needs it.
    for (int button : {2, 0}) {
        pressBack();
        answer(button);
        EXPECT_EQ(e.scenes().currentSceneName(), "proto");
        EXPECT_TRUE(back.callCleanBeforeRemove);
    }
    EXPECT_EQ(leaves, 0);
}

TEST_F(BackKey, TutorialLevelAsksWithTheTutorialTexts) {
    // The same scene "proto" serves levels and tutorial; this flag alone changes the texts, and it
    // makes the test's leave action go to GameHome.
    isTutorial = true;
    enter("proto");
    installLeaveAction();
    pressBack();
    ASSERT_EQ(h.alerts().shown().size(), 1u);
    EXPECT_EQ(lastAlert().title, "Leave tutorial");
    EXPECT_EQ(lastAlert().message, "Leave the tutorial?");
    EXPECT_EQ(lastAlert().buttons, (std::vector<std::string>{"Leave", "Go on"}));
    answer(2);
    EXPECT_EQ(e.scenes().currentSceneName(), "proto");
    pressBack();
    answer(1);
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(e.scenes().currentSceneName(), "GameHome");
    EXPECT_FALSE(back.callCleanBeforeRemove);
}

TEST_F(BackKey, ConfirmedLeaveWithNoActionDoesNothing) {
    enter("proto");
    pressBack();
    // No leave action was installed here. Calling an empty std::function throws, so a confirmed
    // leave must cope with its absence and stay on the scene.
    answer(1);
    EXPECT_EQ(e.scenes().currentSceneName(), "proto");
}

class TutorialScenes : public BackKey, public testing::WithParamInterface<const char*> {};

// Unlike the play scene, these pages need no leave action: a confirmed question leads home by
// itself, and "no" or a cancelled alert stays on the page.
TEST_P(TutorialScenes, ConfirmedGoesHomeAtOnce) {
    enter(GetParam());
    pressBack();
    ASSERT_EQ(h.alerts().shown().size(), 1u);
    EXPECT_EQ(lastAlert().title, "Leave tutorial");
    answer(2);
    EXPECT_EQ(e.scenes().currentSceneName(), GetParam());
    pressBack();
    answer(0);
    EXPECT_EQ(e.scenes().currentSceneName(), GetParam());
    pressBack();
    answer(1);
    EXPECT_EQ(e.scenes().currentSceneName(), "GameHome");
    EXPECT_FALSE(e.scenes().isChangingScene());
}

INSTANTIATE_TEST_SUITE_P(Pages, TutorialScenes,
                         testing::Values("GameTutorialIntro", "TutorialLayer1", "TutorialLayer2",
                                         "TutorialLayer3", "TutorialLayer4", "TutorialLayer5",
                                         "TutorialLayer6"));

TEST_F(BackKey, LevelSelectionOverlayIsClosedFirst) {
    enter("LevelSelection2");
    int closed = 0;
    back.isLayer = true;
    // Only counts its calls, because the point is the order: the first press runs the callback and
    // stays, the second follows the map to PackSelection.
    back.callCleanBeforeRemove = [&] { ++closed; };
    pressBack();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(back.isLayer);
    EXPECT_EQ(e.scenes().currentSceneName(), "LevelSelection2");
    pressBack();
    EXPECT_EQ(e.scenes().currentSceneName(), "PackSelection");
}

TEST_F(BackKey, IgnoreFlagSwallowsEveryKey) {
    enter("PackSelection");
    back.ignoreBackPress(true);
    EXPECT_TRUE(back.isIgnoringBackPress());
    for (const char* key : {"back", "volumeUp", "volumeDown", "a"}) {
        h.pressKey(key);
    }
    h.advanceFrames(1);
    EXPECT_EQ(e.scenes().currentSceneName(), "PackSelection");
    // While the flag is set, even the volume keys count as handled, so the platform gets none of
    // them.
    EXPECT_TRUE(h.platform().unhandledKeys().empty());

    // The flag does not belong to a scene: after a change to GameHome the key is still ignored,
    // until the flag is cleared.
    enter("GameHome");
    pressBack();
    EXPECT_TRUE(h.alerts().shown().empty());

    back.ignoreBackPress(false);
    pressBack();
    EXPECT_EQ(h.alerts().shown().size(), 1u);
}

TEST_F(BackKey, OtherKeysAndTheBackKeysPressAreLeftToThePlatform) {
    enter("Credit");
    h.key("back", engine::KeyPhase::Down);
    h.pressKey("volumeUp");
    h.advanceFrames(1);
    EXPECT_EQ(e.scenes().currentSceneName(), "Credit");
    // One press of back plus the press and release of volumeUp make three. The release of back
    // that follows is consumed, so the count stays at 3.
    ASSERT_EQ(h.platform().unhandledKeys().size(), 3u);
    EXPECT_EQ(h.platform().unhandledKeys()[0].keyName, "back");
    EXPECT_EQ(h.platform().unhandledKeys()[1].keyName, "volumeUp");
    h.key("back", engine::KeyPhase::Up);
    h.advanceFrames(1);
    EXPECT_EQ(e.scenes().currentSceneName(), "GameHome");
    EXPECT_EQ(h.platform().unhandledKeys().size(), 3u);
}

TEST_F(BackKey, BeforeTheFirstSceneAndOnUnmappedScenesNothingHappens) {
    // No scene has been entered yet, so the current name is empty and the lookup must find no
    // target.
    pressBack();
    EXPECT_EQ(e.scenes().currentSceneName(), "");
    enter("Elsewhere");
    pressBack();
    EXPECT_EQ(e.scenes().currentSceneName(), "Elsewhere");
    EXPECT_TRUE(h.alerts().shown().empty());
    EXPECT_TRUE(h.platform().unhandledKeys().size() == 2u);  // the two presses, never the releases
}

TEST_F(BackKey, BackWhileItsQuestionIsOpenCancelsIt) {
    enter("GameHome");
    pressBack();
    ASSERT_EQ(h.alerts().openCount(), 1u);
    // With the question open, back acts as its cancel: still one alert shown and none open,
    // instead of a second one on top. The third press asks afresh.
    pressBack();
    EXPECT_EQ(h.alerts().shown().size(), 1u);
    EXPECT_EQ(h.alerts().openCount(), 0u);
    EXPECT_FALSE(e.isExitRequested());
    pressBack();
    EXPECT_EQ(h.alerts().shown().size(), 2u);
}

TEST_F(BackKey, SubscribingTwiceHandlesEachPressOnce) {
    // SetUp has already subscribed once. A second listener would handle the same release twice,
    // whereas one press must make a single step from GameSetting to GameHome.
    back.detectKeyBackPress();
    enter("GameSetting");
    pressBack();
    EXPECT_EQ(e.scenes().currentSceneName(), "GameHome");
    EXPECT_EQ(e.scenes().previousSceneName(), "GameSetting");
}

// Does without the fixture because the navigation object has to be destroyed while the engine, the
// texts and the open alert live on.
TEST(BackNavigationUtils, ModuleGoneWhileItsQuestionIsOpen) {
    engine::Headless h(options());
    TextHelper texts(h.engine());
    texts.init();
    h.engine().scenes().registerScene("GameHome", [] { return std::make_shared<engine::Scene>(); });
    h.engine().scenes().gotoScene("GameHome");
    {
        // The inner scope ends this object's life with its question still open. Its destructor
        // must withdraw the alert and unsubscribe from keys, or callbacks would reach a destroyed
        // object.
        BackNavigationUtils back(h.engine(), texts, [] { return false; });
        back.detectKeyBackPress();
        h.pressKey("back");
        h.advanceFrames(1);
        ASSERT_EQ(h.alerts().openCount(), 1u);
    }
    // The question is withdrawn and its late cancellation reaches nobody.
    EXPECT_FALSE(h.alerts().answer(1));
    // Gives a cancellation that is delivered on a later frame time to arrive before the checks.
    h.advanceFrames(2);
    EXPECT_EQ(h.alerts().openCount(), 0u);
    EXPECT_FALSE(h.engine().isExitRequested());
    h.pressKey("back");
    h.advanceFrames(1);
    // Still the one alert from before: with the listener gone, a further back press opens nothing.
    EXPECT_EQ(h.alerts().shown().size(), 1u);
}

}  // namespace
