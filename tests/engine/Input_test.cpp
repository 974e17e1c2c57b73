/*
 * Sends taps, touches, keys, wheel turns and system events through a headless engine and checks
 * who hears them and in what order. Input is queued on the harness and reaches the listeners when
 * a following advance runs a frame, so listeners are added and scenes opened before that call.
 * Most listeners append to a log or a counter, and their return value decides whether the event
 * goes on to the next one. The scene and overlay tests check which part of the screen may hear
 * input at all, while the scroll view tests compare offsets with numbers worked out from the
 * window and content sizes.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/headless/Headless.h"

using namespace veltis::engine;

namespace {

class InputTest : public testing::Test {
  protected:
    Headless h;
    // Refers into h, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    Engine& e = h.engine();
    std::vector<std::string> log;

    // Adds a 40 by 40 rectangle centred on the point, in the parent's coordinates, so at (100,
    // 100) it covers 80 to 120 both ways. A tap on it logs the tag; handles is the listener's
    // answer, and true stops the tap from going further down.
    RectPtr button(Group* parent, const std::string& tag, double x, double y, bool handles) {
        auto r = e.newRect(parent, x, y, 40, 40);
        r->addTapListener([this, tag, handles](const TapEvent&) {
            log.push_back(tag);
            return handles;
        });
        return r;
    }
};

// Has no content, so whatever a test hits in it was put into its view by that test.
class PlainScene : public Scene {};

}  // namespace

TEST_F(InputTest, TapGoesTopmostFirstAndDownUntilHandled) {
    auto bottom = button(&e.stage(), "bottom", 100, 100, true);
    auto group = e.newGroup(&e.stage());
    auto middle = button(group.get(), "middle", 100, 100, false);
    group->addTapListener([this](const TapEvent&) {
        log.push_back("group");
        return false;
    });
    auto top = button(&e.stage(), "top", 100, 100, false);
    h.tapAt(100, 100);
    // Frame 0 is due at time 0, so advancing by nothing delivers the tap. Later taps need 40 ms,
    // enough to take in the next frame at 33.3 ms.
    h.advance(0);
    // Later siblings lie on top. A child is asked before its group, and the group's own listener
    // before anything beneath the group.
    EXPECT_EQ(log, (std::vector<std::string>{"top", "middle", "group", "bottom"}));

    log.clear();
    h.tapAt(200, 200);  // nothing there
    h.advance(40);
    EXPECT_TRUE(log.empty());
}

// How an object and the group it sits in are shown.
struct Look {
    bool isVisible = true;
    double alpha = 1;
    // Lets an object take taps although it cannot be seen. It does not help an object whose group
    // is unseen and not marked itself.
    bool isHitTestable = false;
};

struct SightCase {
    const char* name;
    Look group, object;
    bool isTapped;
};

// Shares the fixture's engine and log, and adds one row of the table.
class TapsBySight : public InputTest, public testing::WithParamInterface<SightCase> {};

TEST_P(TapsBySight, OnlyWhatIsSeenOrMarkedHitTestableGetsTapsAndTouches) {
    const auto& c = GetParam();
    const auto apply = [](DisplayObject& o, const Look& look) {
        o.isVisible = look.isVisible;
        o.alpha = look.alpha;
        o.isHitTestable = look.isHitTestable;
    };
    // Takes whatever the target does not get, so the log holds exactly one name in every row and a
    // lost tap cannot pass for a miss.
    auto bottom = button(&e.stage(), "bottom", 100, 100, true);
    auto group = e.newGroup(&e.stage());
    auto target = button(group.get(), "target", 100, 100, true);
    int touches = 0;
    target->addTouchListener([&](const TouchEvent&) {
        ++touches;
        // Declining the began touch means the ended one is not sent here either, so a tap counts
        // as one touch, not two.
        return false;
    });
    apply(*group, c.group);
    apply(*target, c.object);
    h.tapAt(100, 100);
    h.advance(0);
    EXPECT_EQ(log, std::vector<std::string>{c.isTapped ? "target" : "bottom"});
    EXPECT_EQ(touches, c.isTapped ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TapsBySight,
    testing::Values(SightCase{"Shown", {}, {}, true}, SightCase{"Hidden", {}, {false, 1, false}, false},
                    SightCase{"Transparent", {}, {true, 0, false}, false},
                    SightCase{"InHiddenGroup", {false, 1, false}, {}, false},
                    SightCase{"InTransparentGroup", {true, 0, false}, {}, false},
                    SightCase{"TransparentTapArea", {}, {true, 0, true}, true},
                    SightCase{"HiddenTapArea", {}, {false, 1, true}, true},
                    SightCase{"TapAreaInTransparentGroup", {true, 0, false}, {true, 0, true}, false},
                    SightCase{"TapAreaInHitTestableGroup", {true, 0, true}, {true, 0, true}, true},
                    SightCase{"FaintButSeen", {true, 0.05, false}, {true, 0.1, false}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, TapListenerThatFadesTheOneBeneathKeepsTheTapFromIt) {
    auto bottom = button(&e.stage(), "bottom", 100, 100, true);
    auto top = e.newRect(&e.stage(), 100, 100, 40, 40);
    top->addTapListener([&](const TapEvent&) {
        // Sight is judged when the tap reaches an object, not when the tap starts. The bottom one
        // was visible at first but is transparent by its turn, so it stays out of the log.
        bottom->alpha = 0;
        return false;
    });
    h.tapAt(100, 100);
    h.advance(0);
    EXPECT_TRUE(log.empty());
}

TEST_F(InputTest, ATapOnNoTargetGoesToTheNearestSmallOneWithinTheMinimumTapSize) {
    // A 20 by 20 target is hit exactly within 10 of its centre. A minimum tap size of 44 widens
    // that to 22 each way, so "left" at 100 reaches from 78 to 122: a tap at x 121 is near it, one
    // at 123 is not.
    const auto small = [&](Group* parent, const std::string& tag, double x, double y, bool handles) {
        auto r = e.newRect(parent, x, y, 20, 20);
        r->addTapListener([this, tag, handles](const TapEvent&) {
            log.push_back(tag);
            return handles;
        });
        return r;
    };
    struct Case {
        const char* name;
        double minimum, x, y;
        std::vector<std::string> taken;
    } cases[] = {
        {"exact hits only by default", 0, 115, 100, {}},
        {"within the widened box", 44, 121, 100, {"left"}},
        {"past the widened box", 44, 123, 78, {}},
        {"between two, the nearer centre", 44, 134, 100, {"right"}},
        {"an exact hit first", 44, 150, 100, {"right"}},
        {"a large target that takes it first", 44, 100, 160, {"large"}},
        {"the nearest alone, even when it declines", 44, 114, 118, {"declines"}},
        {"a target under the point keeps it from the near ones", 44, 121, 121, {"declines"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case, so no targets are left over from the one before. The log
        // belongs to the fixture and is cleared by hand.
        Headless fresh;
        Engine& f = fresh.engine();
        log.clear();
        f.input().setMinimumTapSize(c.minimum);
        std::map<const DisplayObject*, std::string> tags;
        // The returned handle is gone after this statement; the stage keeps the rectangle alive,
        // which keeps the bare pointer good as a key.
        tags[small(&f.stage(), "left", 100, 100, true).get()] = "left";
        tags[small(&f.stage(), "right", 150, 100, true).get()] = "right";
        tags[small(&f.stage(), "declines", 130, 130, false).get()] = "declines";
        auto large = f.newRect(&f.stage(), 100, 175, 60, 30);
        large->addTapListener([this](const TapEvent&) {
            log.push_back("large");
            return true;
        });
        tags[large.get()] = "large";
        // What the page's tests ask: the targets on screen, and the one a tap there reaches first.
        EXPECT_EQ(f.input().tapTargets().size(), 4u);
        // Asks without sending a tap, so the log stays empty for the real tap below. Both must
        // agree on the first target.
        const auto first = f.input().tapTargetAt({c.x, c.y});
        EXPECT_EQ(first ? tags[first.get()] : "", c.taken.empty() ? "" : c.taken.front());
        fresh.tapAt(c.x, c.y);
        fresh.advance(0);
        EXPECT_EQ(log, c.taken);
    }
}

TEST_F(InputTest, AModalOverlayKeepsNearTapsFromTheSceneBeneath) {
    e.scenes().registerScene("list", [] { return std::make_shared<PlainScene>(); });
    e.scenes().registerScene("panel", [] { return std::make_shared<PlainScene>(); });
    e.scenes().gotoScene("list");
    h.advance(0);
    e.input().setMinimumTapSize(44);
    auto r = e.newRect(&e.scenes().scene("list")->view(), 100, 100, 20, 20);
    r->addTapListener([this](const TapEvent&) {
        log.push_back("beneath");
        return true;
    });
    OverlayOptions modal;
    modal.isModal = true;
    e.scenes().showOverlay("panel", modal);
    h.advance(100);
    // 118 is past the target's real edge at 110 but within the widened one at 122, so it is the
    // near-tap rule that the overlay has to hold back here.
    h.tapAt(118, 100);
    h.advance(0);
    EXPECT_TRUE(log.empty());
}

// Starts with "list" as the current scene and frame 0 already run, so a change begun by a test is
// a change from a settled scene.
class SceneChangeInput : public InputTest {
  protected:
    SceneChangeInput() {
        for (const char* name : {"list", "next", "panel"}) {
            e.scenes().registerScene(name, [] { return std::make_shared<PlainScene>(); });
        }
        e.scenes().gotoScene("list");
        h.advance(0);
    }
    // Follows the scene pointer unchecked, so the tests ask for a view only after going to that
    // scene or showing it as an overlay.
    Group& viewOf(const std::string& name) { return e.scenes().scene(name)->view(); }
    void fadeTo(const std::string& name) {
        SceneOptions fade;
        fade.effect = SceneEffect::Fade;
        // The fade has two halves of 200 ms each: the old scene goes out, then the new one comes
        // in.
        fade.time = 400;
        e.scenes().gotoScene(name, fade);
    }
};

TEST_F(SceneChangeInput, TheLeavingSceneGetsNoTapsWhileTheChangeRuns) {
    button(&viewOf("list"), "row", 100, 100, true);
    button(&viewOf("list"), "other row", 100, 200, true);
    fadeTo("next");
    button(&viewOf("next"), "next arrow", 100, 100, true);
    // First half: the list fades out, the next scene is still fully transparent.
    h.advance(60);
    h.tapAt(100, 200);
    h.tapAt(100, 100);
    h.advance(60);
    EXPECT_TRUE(log.empty());
    // Second half: the next scene fades in and takes taps; the list is gone.
    h.advance(150);
    ASSERT_TRUE(e.scenes().isChangingScene());
    h.tapAt(100, 200);
    h.tapAt(100, 100);
    h.advance(40);
    EXPECT_EQ(log, std::vector<std::string>{"next arrow"});
}

TEST_F(SceneChangeInput, AClosingOverlayGetsNoTapsWhileItFades) {
    button(&viewOf("list"), "beneath", 100, 100, true);
    e.scenes().showOverlay("panel");
    button(&viewOf("panel"), "panel button", 100, 100, true);
    h.advance(40);
    e.scenes().hideOverlay(SceneEffect::Fade, 400);
    h.advance(100);
    // The panel's button lies on top and would take the tap if it were asked. Instead the tap
    // falls through to the scene, with about 300 ms of the fade still to go.
    h.tapAt(100, 100);
    h.advance(40);
    EXPECT_EQ(log, std::vector<std::string>{"beneath"});
}

TEST_F(SceneChangeInput, ATouchTakenInTheLeavingSceneEndsCancelled) {
    std::vector<std::string> seen;
    auto tile = e.newRect(&viewOf("list"), 100, 100, 40, 40);
    tile->addTouchListener([&](const TouchEvent& t) {
        seen.push_back(touchPhaseName(t.phase));
        return true;
    });
    h.touch(TouchPhase::Began, 100, 100);
    h.advance(40);
    fadeTo("next");
    h.touch(TouchPhase::Moved, 120, 100);
    h.touch(TouchPhase::Ended, 120, 100);
    h.advance(40);
    // The move and the end are delivered after the change began. The tile hears one cancellation
    // in their place, so a listener that holds a touch can let go of it.
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "cancelled"}));
}

TEST_F(InputTest, TapHitsRotatedShapeNotItsBox) {
    auto r = button(&e.stage(), "diamond", 100, 100, true);
    r->rotation = 45;
    h.tapAt(100 + 25, 100);       // inside the diamond's box corner region along the axis: inside (28.28)
    h.tapAt(100 + 24, 100 + 24);  // in the bounding box, outside the rotated square
    h.advance(0);
    // Seen along the square's own axes, (25, 0) is about 17.7 each way, inside the half width of
    // 20, while (24, 24) is about 33.9 along one axis.
    EXPECT_EQ(log, std::vector<std::string>{"diamond"});
}

TEST_F(InputTest, TouchesReachScreenListenersWithTimesAndAMoveIsNoTap) {
    std::vector<TouchEvent> seen;
    // Screen listeners return nothing, so they watch touches without being able to claim them.
    e.input().addTouchListener([&](const TouchEvent& t) { seen.push_back(t); });
    auto r = button(&e.stage(), "r", 100, 100, true);
    h.swipe(90, 100, 150, 100, 200);
    h.advance(300);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front().phase, TouchPhase::Began);
    EXPECT_EQ(seen.back().phase, TouchPhase::Ended);
    EXPECT_DOUBLE_EQ(seen.back().time - seen.front().time, 200);
    EXPECT_DOUBLE_EQ(seen.back().x, 150);
    // The start point stays with the touch to its end, so a listener can work out the travel, here
    // 60, from the last event alone.
    EXPECT_DOUBLE_EQ(seen.back().xStart, 90);
    // Leaves out the first and last events, which were checked above; the bound i + 1 avoids a
    // subtraction that would wrap round on an empty list.
    for (std::size_t i = 1; i + 1 < seen.size(); ++i) {
        EXPECT_EQ(seen[i].phase, TouchPhase::Moved);
    }
    EXPECT_TRUE(log.empty());  // 60 units of travel: not a tap
}

TEST_F(InputTest, ModalOverlaySwallowsTapsAndTouchesBeneath) {
    int touches = 0;
    e.input().addTouchListener([&](const TouchEvent&) { ++touches; });
    RectPtr beneath;
    e.scenes().registerScene("play", [&] {
        struct S : Scene {};
        return std::make_shared<S>();
    });
    e.scenes().registerScene("modal", [] { return std::make_shared<PlainScene>(); });
    e.scenes().registerScene("loose", [] { return std::make_shared<PlainScene>(); });
    e.scenes().gotoScene("play");
    beneath = button(&e.scenes().scene("play")->view(), "beneath", 100, 100, true);
    auto onStage = button(&e.stage(), "stage", 250, 400, true);  // above every scene

    OverlayOptions modal;
    modal.isModal = true;
    e.scenes().showOverlay("modal", modal);
    auto inOverlay = button(&e.scenes().scene("modal")->view(), "overlay", 200, 200, true);
    h.tapAt(100, 100);
    h.tapAt(200, 200);
    h.tapAt(250, 400);
    h.advance(0);
    // The modal overlay shuts off the scenes beneath it, not the stage: an object placed directly
    // on the stage above them still gets its tap.
    EXPECT_EQ(log, (std::vector<std::string>{"overlay", "stage"}));
    // Screen listeners are silenced too, even for the taps that the overlay and the stage object
    // took.
    EXPECT_EQ(touches, 0);

    log.clear();
    e.scenes().hideOverlay();
    e.scenes().showOverlay("loose");  // not modal: the scene beneath still listens
    h.tapAt(100, 100);
    h.advance(40);
    EXPECT_EQ(log, std::vector<std::string>{"beneath"});
    // One tap makes two touches, began and ended.
    EXPECT_EQ(touches, 2);
}

TEST_F(InputTest, OverlayOpenedByATapGuardsTheNextTapOfTheSameFrame) {
    e.scenes().registerScene("play", [] { return std::make_shared<PlainScene>(); });
    e.scenes().registerScene("modal", [] { return std::make_shared<PlainScene>(); });
    e.scenes().gotoScene("play");
    auto r = e.newRect(&e.scenes().scene("play")->view(), 100, 100, 40, 40);
    int taps = 0;
    r->addTapListener([&](const TapEvent&) {
        ++taps;
        OverlayOptions o;
        o.isModal = true;
        e.scenes().showOverlay("modal", o);
        return true;
    });
    h.tapAt(100, 100);
    h.tapAt(100, 100);
    h.advance(0);
    // The two taps are delivered in one frame but one after the other, and the second meets the
    // overlay that the first one opened. Working out both targets beforehand would give 2.
    EXPECT_EQ(taps, 1);
}

TEST_F(InputTest, KeysAskListenersInOrderUntilHandled) {
    std::vector<std::string> asked;
    e.input().addKeyListener([&](const KeyEvent& k) {
        asked.push_back("first " + k.keyName);
        // Takes "back" alone, so the second listener must not hear that key, while "volumeUp"
        // passes both and is left to the platform.
        return k.keyName == "back";
    });
    e.input().addKeyListener([&](const KeyEvent& k) {
        asked.push_back("second " + k.keyName);
        return false;
    });
    h.key("back", KeyPhase::Down);
    h.key("volumeUp", KeyPhase::Down);
    h.advance(0);
    EXPECT_EQ(asked, (std::vector<std::string>{"first back", "first volumeUp", "second volumeUp"}));
    ASSERT_EQ(h.platform().unhandledKeys().size(), 1u);
    EXPECT_EQ(h.platform().unhandledKeys()[0].keyName, "volumeUp");
}

// Who hears a key's release, by who took its press.
struct ReleaseCase {
    const char* name;
    bool isPressSent;
    bool firstTakesPress;
    bool secondTakesPress;
    std::vector<std::string> heardRelease;
    // Whether the release adds an entry to the platform's list of unhandled keys.
    bool isReleaseLeftToPlatform;
};

class KeyReleases : public InputTest, public testing::WithParamInterface<ReleaseCase> {};

TEST_P(KeyReleases, AReleaseGoesWhereItsPressWent) {
    const auto& c = GetParam();
    std::vector<std::string> heard;
    const auto listener = [&](const std::string& tag, bool takesPress) {
        return [&heard, tag, takesPress](const KeyEvent& k) {
            if (k.phase == KeyPhase::Up) {
                heard.push_back(tag);
                // Releases are always refused, so what happens to them depends on who took the
                // press and not on this answer.
                return false;
            }
            return takesPress;
        };
    };
    e.input().addKeyListener(listener("first", c.firstTakesPress));
    e.input().addKeyListener(listener("second", c.secondTakesPress));
    if (c.isPressSent) {
        h.key("back", KeyPhase::Down);
        h.advance(0);
    }
    // An unused press is itself left to the platform, so the count is taken after it and only the
    // release is measured.
    const std::size_t unhandledBefore = h.platform().unhandledKeys().size();
    h.key("back", KeyPhase::Up);
    h.advance(40);
    EXPECT_EQ(heard, c.heardRelease);
    EXPECT_EQ(h.platform().unhandledKeys().size() - unhandledBefore, c.isReleaseLeftToPlatform ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyReleases,
    testing::Values(
        ReleaseCase{"PressUnusedReleaseAsksEveryone", true, false, false, {"first", "second"}, true},
        ReleaseCase{"PressTakenByFirst", true, true, false, {"first"}, false},
        ReleaseCase{"PressTakenBySecond", true, false, true, {"second"}, false},
        ReleaseCase{"ReleaseWithoutPressIsDropped", false, false, false, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, EachPressOfAKeyIsPairedWithItsOwnRelease) {
    int releases = 0;
    e.input().addKeyListener([&](const KeyEvent& k) {
        releases += k.phase == KeyPhase::Up;
        return false;
    });
    h.pressKey("back");
    h.pressKey("back");
    h.advance(0);
    h.key("back", KeyPhase::Up);  // a third release with no press of its own
    h.advance(40);
    // Each press allows one release. The pair is used up once the key goes up, so the third
    // release finds no press and is dropped.
    EXPECT_EQ(releases, 2);
}

TEST_F(InputTest, SystemEventsStartFirstThenAsSent) {
    std::vector<std::string> events;
    e.input().addSystemListener([&](const SystemEvent& s) { events.push_back(systemEventName(s.type)); });
    int notes = 0;
    // A notification without "n" would add 0; the one sent below adds 3.
    e.input().addNotificationListener([&](const NotificationEvent& n) { notes += n.custom.value("n", 0); });
    h.sendSystemEvent(SystemEventType::ApplicationSuspend);
    h.sendSystemEvent(SystemEventType::ApplicationResume);
    h.deliverNotification({"hi", {{"n", 3}}});
    h.advance(0);
    // Suspend and resume are sent before the first frame has run, yet the start event is still
    // heard ahead of them.
    EXPECT_EQ(events,
              (std::vector<std::string>{"applicationStart", "applicationSuspend", "applicationResume"}));
    EXPECT_EQ(notes, 3);
    e.requestExit();
    h.advance(40);
    EXPECT_EQ(events.back(), "applicationExit");
}

TEST_F(InputTest, ListenerRemovedDuringDispatchHearsNoMore) {
    int a = 0, b = 0;
    ListenerId idB = 0;
    e.input().addTouchListener([&](const TouchEvent&) {
        ++a;
        // The id is read through a reference at the time of the call, so it is the second
        // listener's real id and no longer the 0 it started with. The ended touch removes it a
        // second time, which has to be harmless.
        e.input().removeTouchListener(idB);
    });
    idB = e.input().addTouchListener([&](const TouchEvent&) { ++b; });
    h.tapAt(10, 10);
    h.advance(0);
    EXPECT_EQ(a, 2);
    // The removal happens while the first touch is being handed round, before the second
    // listener's turn, and already counts for that touch.
    EXPECT_EQ(b, 0);
}

TEST_F(InputTest, AClippedGroupTakesTapsOnlyInsideItsBox) {
    button(&e.stage(), "beneath", 220, 300, true);
    auto board = e.newGroup(&e.stage());
    board->x = 100;
    // In the group's own coordinates: with the group at x 100, the box reaches from 100 to 200 on
    // screen.
    board->clip = Bounds{0, 0, 100, 480, false};
    button(board.get(), "inside", 50, 100, true);
    button(board.get(), "cut", 115, 300, true);  // content x 195 to 235, over "beneath", cut at 200
    h.tapAt(150, 100);
    h.advanceFrames(1);
    // At 198 the "cut" button is still inside the box; at 220 its shape is there but clipped away,
    // so the tap passes to the object beneath.
    h.tapAt(198, 300);
    h.advanceFrames(1);
    h.tapAt(220, 300);
    h.advanceFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"inside", "cut", "beneath"}));
}

TEST_F(InputTest, ScrollViewDragsItsContentAndStillPassesTaps) {
    auto view = e.newScrollView(&e.stage(), 160, 240, 200, 200);
    view->scrollHeight = 600;
    auto item = button(view.get(), "item", 100, 150, true);
    // Starts on the item, which covers y 270 to 310 before scrolling. Dragging up by 100 scrolls
    // by 100, and the item gets no tap from it.
    h.swipe(160, 300, 160, 200, 100);
    h.advance(200);
    EXPECT_DOUBLE_EQ(view->scrollY(), 100);
    EXPECT_TRUE(log.empty());
    // The item (local y 150) now shows at content y 140 + 150 - 100 = 190.
    h.tapAt(160, 190);
    h.advance(40);
    EXPECT_EQ(log, std::vector<std::string>{"item"});
    // Outside the window nothing inside it is hit.
    log.clear();
    // Back to the top first, so that local y 250 lies at 140 + 250 = 390, beyond the window's
    // lower edge at 340.
    view->scrollToY(0);
    auto below = button(view.get(), "below", 100, 250, true);  // content y 390: clipped
    h.tapAt(160, 390);
    h.advance(40);
    EXPECT_TRUE(log.empty());
}

TEST_F(InputTest, TheWheelScrollsTheTopmostScrollViewUnderThePointerThatCanMove) {
    // An outer list (window 60..260 x 140..340) holding an inner one (window 110..210 x 190..290).
    auto outer = e.newScrollView(&e.stage(), 160, 240, 200, 200);
    outer->scrollHeight = 500;
    auto inner = e.newScrollView(outer.get(), 100, 100, 100, 100);
    // The inner list can scroll by 150 - 100 = 50, the outer one by 500 - 200 = 300.
    inner->scrollHeight = 150;
    std::vector<double> unclaimed;
    e.input().addWheelListener([&](const WheelEvent& w) {
        unclaimed.push_back(w.dy);
        return true;
    });
    struct Turn {
        double x, y, dy;
        double outerY, innerY;  // the scrolls after it
        bool isUnclaimed;
    };
    // The turns build on each other, so their order matters. In the second, 30 + 40 stops at 50
    // and the spare 20 is not handed to the outer list; a list takes a whole turn or none of it.
    const Turn turns[] = {
        {160, 240, 30, 0, 30, false},    // over the inner list
        {160, 240, 40, 0, 50, false},    // the inner one stops at its end
        {160, 240, 20, 20, 50, false},   // ... where the outer one takes the wheel
        {80, 160, 500, 300, 50, false},  // over the outer one only: up to its end
        {80, 160, 10, 300, 50, true},    // nothing can move: the listeners hear it
        {300, 450, -40, 300, 50, true},  // outside every list
        {80, 160, -1000, 0, 50, false},  // back up to the top
    };
    for (const auto& t : turns) {
        SCOPED_TRACE(testing::Message() << t.x << "," << t.y << " by " << t.dy);
        unclaimed.clear();
        h.wheel(t.x, t.y, t.dy);
        h.advanceFrames(1);
        EXPECT_DOUBLE_EQ(outer->scrollY(), t.outerY);
        EXPECT_DOUBLE_EQ(inner->scrollY(), t.innerY);
        EXPECT_EQ(unclaimed.size(), t.isUnclaimed ? 1u : 0u);
    }

    outer->isLocked = true;
    // The outer list is at 0 with 300 to go, so nothing but the lock can keep it still.
    h.wheel(80, 160, 50);
    h.advanceFrames(1);
    EXPECT_DOUBLE_EQ(outer->scrollY(), 0) << "a locked list ignores the wheel as it ignores drags";
}

TEST_F(InputTest, AModalOverlayKeepsTheWheelFromTheSceneBeneath) {
    e.scenes().registerScene("list", [] { return std::make_shared<PlainScene>(); });
    e.scenes().registerScene("modal", [] { return std::make_shared<PlainScene>(); });
    e.scenes().gotoScene("list");
    auto beneath = e.newScrollView(&e.scenes().scene("list")->view(), 160, 240, 200, 200);
    beneath->scrollHeight = 600;
    int unclaimed = 0;
    // Counts the call and returns true in one expression.
    e.input().addWheelListener([&](const WheelEvent&) { return ++unclaimed > 0; });
    OverlayOptions modal;
    modal.isModal = true;
    e.scenes().showOverlay("modal", modal);
    auto own = e.newScrollView(&e.scenes().scene("modal")->view(), 160, 400, 100, 60);
    own->scrollHeight = 200;
    h.wheel(160, 240, 40);
    h.wheel(160, 400, 40);
    h.advanceFrames(1);
    EXPECT_DOUBLE_EQ(beneath->scrollY(), 0);
    EXPECT_DOUBLE_EQ(own->scrollY(), 40);
    // The turn over the covered list is swallowed rather than offered to the wheel listeners, and
    // the overlay's own list uses up the other.
    EXPECT_EQ(unclaimed, 0);
}

TEST_F(InputTest, ObjectThatTakesATouchKeepsItToTheEnd) {
    std::vector<std::string> seen;
    auto below = e.newRect(&e.stage(), 100, 100, 40, 40);
    below->addTouchListener([&](const TouchEvent& t) {
        seen.push_back(std::string("below ") + touchPhaseName(t.phase));
        return true;
    });
    auto above = e.newRect(&e.stage(), 100, 100, 40, 40);
    above->addTouchListener([&](const TouchEvent& t) {
        seen.push_back(std::string("above ") + touchPhaseName(t.phase));
        return false;  // declines: the object beneath takes it
    });
    h.touch(TouchPhase::Began, 100, 100);
    // Delivers the began touch by itself, so the object beneath already holds the touch when the
    // far-off move arrives.
    h.advance(0);
    h.touch(TouchPhase::Moved, 300, 400);  // far off the object, still its touch
    h.touch(TouchPhase::Ended, 300, 400);
    h.advance(40);
    // The upper object hears nothing after declining, and the lower one keeps hearing the touch
    // 200 units and more away from its box.
    EXPECT_EQ(seen, (std::vector<std::string>{"above began", "below began", "below moved", "below ended"}));
}
