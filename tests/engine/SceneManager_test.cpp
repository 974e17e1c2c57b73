/*
 * Checks the order in which scenes and overlays receive their lifecycle events, and what is
 * visible, current or modal in between. Four recording scenes write to one shared log, and each
 * check takes the log and empties it, so it sees only what happened since the last one. Changes
 * without an effect finish inside the call, while fades need the headless clock to advance. Many
 * tests interrupt a change halfway, and the events must still come in pairs, with the did phase
 * following its will phase.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/headless/Headless.h"

using namespace veltis::engine;

namespace {

// Writes "name:event" for every scene event into a shared log.
class Recorder : public Scene {
  public:
    Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void create(const SceneEvent& e) override { log_.push_back(name_ + ":create" + suffix(e)); }
    void show(ScenePhase p, const SceneEvent&) override {
        log_.push_back(name_ + (p == ScenePhase::Will ? ":show-will" : ":show-did"));
    }
    void hide(ScenePhase p, const SceneEvent&) override {
        log_.push_back(name_ + (p == ScenePhase::Will ? ":hide-will" : ":hide-did"));
    }
    void destroy() override { log_.push_back(name_ + ":destroy"); }
    void overlayBegan(const std::string& o, const SceneParams&) override {
        log_.push_back(name_ + ":began " + o);
    }
    void overlayEnded(const std::string& o) override { log_.push_back(name_ + ":ended " + o); }

  private:
    static std::string suffix(const SceneEvent& e) {
        // Only tagged parameters add to the entry: the tag "x" gives "B:create x", no tag gives
        // "A:create".
        return e.params.data.contains("tag") ? " " + e.params.data["tag"].get<std::string>() : "";
    }
    std::vector<std::string>& log_;
    std::string name_;
};

class SceneManagerTest : public testing::Test {
  protected:
    // The order matters: e is taken from h, and sm from e.
    Headless h;
    Engine& e = h.engine();
    SceneManager& sm = e.scenes();
    std::vector<std::string> log;

    void SetUp() override {
        for (const char* name : {"A", "B", "C", "O"}) {
            // Captures the pointer by value, which stays valid after the loop because it points to
            // a string literal. Each call builds a new Recorder, so a removed scene comes back as
            // a fresh object.
            sm.registerScene(name, [this, name] { return std::make_shared<Recorder>(log, name); });
        }
    }
    std::vector<std::string> take() {
        auto out = std::move(log);
        // A moved-from vector has no specified content, so it is cleared before it collects again.
        log.clear();
        return out;
    }
    using Log = std::vector<std::string>;
};

}  // namespace

TEST_F(SceneManagerTest, GotoWithoutEffectSwitchesInsideTheCall) {
    sm.gotoScene("A");
    EXPECT_EQ(take(), (Log{"A:create", "A:show-will", "A:show-did"}));
    SceneOptions o;
    o.params.data["tag"] = "x";
    sm.gotoScene("B", o);
    // The old scene is told it will leave before the new one is created, and it has gone before
    // the new one is reported as shown.
    EXPECT_EQ(take(), (Log{"A:hide-will", "B:create x", "B:show-will", "A:hide-did", "B:show-did"}));
    EXPECT_EQ(sm.currentSceneName(), "B");
    EXPECT_EQ(sm.previousSceneName(), "A");
    EXPECT_FALSE(sm.scene("A")->view().isVisible);
    EXPECT_TRUE(sm.scene("B")->view().isVisible);
    // No purging: A lives on and is not created again.
    sm.gotoScene("A");
    EXPECT_EQ(take(), (Log{"B:hide-will", "A:show-will", "B:hide-did", "A:show-did"}));
}

TEST_F(SceneManagerTest, FadeRunsOutThenInOverTheTime) {
    sm.gotoScene("A");
    // Runs the frame at time zero, so the advances below land on 100, 200, 300 and 400 ms.
    h.advance(0);
    take();
    SceneOptions fade;
    fade.effect = SceneEffect::Fade;
    // The time covers both halves: A fades out from 0 to 200 ms, then B fades in from 200 to 400
    // ms. Hence A is at 0.5 after 100 ms and B at 0.5 after 300 ms.
    fade.time = 400;
    sm.gotoScene("B", fade);
    EXPECT_EQ(take(), (Log{"A:hide-will", "B:create", "B:show-will"}));
    EXPECT_EQ(sm.currentSceneName(), "B");
    auto& a = sm.scene("A")->view();
    auto& b = sm.scene("B")->view();
    h.advance(100);  // frame at 100 ms: halfway through A's fade-out
    EXPECT_NEAR(a.alpha, 0.5, 1e-9);
    // B is already created and current, but stays transparent until A has gone.
    EXPECT_DOUBLE_EQ(b.alpha, 0);
    h.advance(100);
    EXPECT_EQ(take(), (Log{"A:hide-did"}));
    EXPECT_FALSE(a.isVisible);
    h.advance(100);
    EXPECT_NEAR(b.alpha, 0.5, 1e-9);
    h.advance(100);
    EXPECT_EQ(take(), (Log{"B:show-did"}));
    EXPECT_DOUBLE_EQ(b.alpha, 1);
    EXPECT_FALSE(sm.isChangingScene());
}

TEST_F(SceneManagerTest, OverlayEventsReachTheSceneBeneath) {
    sm.gotoScene("A");
    take();
    OverlayOptions o;
    o.isModal = true;
    o.effect = SceneEffect::Fade;
    o.time = 250;
    sm.showOverlay("O", o);
    // The scene beneath hears of the overlay when it starts to open; only show-did waits for the
    // fade.
    EXPECT_EQ(take(), (Log{"O:create", "O:show-will", "A:began O"}));
    EXPECT_EQ(sm.overlayName(), "O");
    EXPECT_EQ(sm.currentSceneName(), "A");  // an overlay does not change the current scene
    EXPECT_TRUE(sm.modalView());
    // 300 ms leaves room for the first frame after the 250 ms fade has ended.
    h.advance(300);
    EXPECT_EQ(take(), (Log{"O:show-did"}));
    sm.hideOverlay(SceneEffect::Fade, 250);
    EXPECT_EQ(take(), (Log{"O:hide-will"}));
    // The modal block is lifted as soon as hiding starts, not when the fade is over.
    EXPECT_FALSE(sm.modalView());
    h.advance(300);
    EXPECT_EQ(take(), (Log{"O:hide-did", "A:ended O"}));
    // Hiding kept the overlay object alive; only removal destroys it.
    sm.removeScene("O");
    EXPECT_EQ(take(), (Log{"O:destroy"}));
    // Shown again, it is built anew.
    sm.showOverlay("O");
    // Without an effect show-did falls into the same call, but still after the scene beneath was
    // told.
    EXPECT_EQ(take(), (Log{"O:create", "O:show-will", "A:began O", "O:show-did"}));
}

TEST_F(SceneManagerTest, GotoClosesAnOpenOverlayFirst) {
    sm.gotoScene("A");
    sm.showOverlay("O");
    take();
    sm.gotoScene("B");
    // The overlay closes completely, including the notice to A, before A itself starts to leave.
    EXPECT_EQ(take(), (Log{"O:hide-will", "O:hide-did", "A:ended O", "A:hide-will", "B:create", "B:show-will",
                           "A:hide-did", "B:show-did"}));
    EXPECT_EQ(sm.overlayName(), "");
}

TEST_F(SceneManagerTest, RemovingAnOpenOverlayClosesItBeforeDestroying) {
    sm.gotoScene("A");
    sm.showOverlay("O");
    take();
    sm.removeScene("O");
    // The scene beneath still gets its ended event, because closing comes before destroying.
    EXPECT_EQ(take(), (Log{"O:hide-will", "O:hide-did", "A:ended O", "O:destroy"}));
    EXPECT_EQ(sm.scene("O"), nullptr);
}

TEST_F(SceneManagerTest, RemovingTheLeavingSceneDuringAFadeStillFinishesTheChange) {
    sm.gotoScene("A");
    take();
    SceneOptions fade;
    fade.effect = SceneEffect::Fade;
    fade.time = 400;
    sm.gotoScene("B", fade);
    sm.removeScene("A");  // as a screen does for its predecessor on entry
    // Removal cuts A's fade-out short: hide-did is delivered at once, then destroy. B's show-did
    // is still outstanding and must arrive although the scene that was fading out no longer
    // exists.
    EXPECT_EQ(take(), (Log{"A:hide-will", "B:create", "B:show-will", "A:hide-did", "A:destroy"}));
    h.advance(500);
    EXPECT_EQ(take(), (Log{"B:show-did"}));
    EXPECT_DOUBLE_EQ(sm.scene("B")->view().alpha, 1);
    // The name is remembered even though the scene is gone.
    EXPECT_EQ(sm.previousSceneName(), "A");
}

TEST_F(SceneManagerTest, ASecondChangeFinishesTheRunningOne) {
    sm.gotoScene("A");
    take();
    SceneOptions fade;
    fade.effect = SceneEffect::Fade;
    fade.time = 400;
    sm.gotoScene("B", fade);
    h.advance(100);
    take();
    sm.gotoScene("C");
    // The fade from A to B is completed on the spot, so B gets its show-did before its own
    // hide-will. Only then does the change to C begin.
    EXPECT_EQ(take(), (Log{"A:hide-did", "B:show-did", "B:hide-will", "C:create", "C:show-will", "B:hide-did",
                           "C:show-did"}));
    EXPECT_FALSE(sm.scene("A")->view().isVisible);
    EXPECT_FALSE(sm.scene("B")->view().isVisible);
    EXPECT_DOUBLE_EQ(sm.scene("C")->view().alpha, 1);
    // Runs past the end of the interrupted fade; nothing left over from it may fire a second time.
    h.advance(500);
    EXPECT_TRUE(take().empty());
}

TEST_F(SceneManagerTest, RemoveDestroysAndTheNextVisitCreatesAgain) {
    sm.gotoScene("A");
    sm.gotoScene("B");
    take();
    // Holds the view itself, so its removed state can be checked after the scene is destroyed.
    auto view = sm.scene("A")->viewPtr();
    sm.removeScene("A");
    EXPECT_EQ(take(), (Log{"A:destroy"}));
    EXPECT_TRUE(view->isRemoved());
    sm.removeScene("A");  // twice is harmless
    EXPECT_TRUE(take().empty());
    sm.gotoScene("A");
    EXPECT_EQ(take(), (Log{"B:hide-will", "A:create", "A:show-will", "B:hide-did", "A:show-did"}));
}

TEST_F(SceneManagerTest, UnknownSceneIsRefusedWithItsName) {
    try {
        sm.gotoScene("Nowhere");
        // Reached only when gotoScene does not throw.
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "No scene is registered under the name \"Nowhere\"");
    }
    // The refused call leaves the state untouched: there is still no current scene.
    EXPECT_EQ(sm.currentSceneName(), "");
}

TEST_F(SceneManagerTest, NewSceneViewDrawsAboveTheOldOne) {
    sm.gotoScene("A");
    sm.gotoScene("B");
    // A's view already exists and lies below B's, so returning to A has to move it to the end of
    // the layer's children.
    sm.gotoScene("A");
    const auto& layer = *sm.scene("A")->view().parent();
    EXPECT_EQ(layer.children().back().get(), &sm.scene("A")->view());
}

TEST_F(SceneManagerTest, HidingDuringTheFadeInFinishesTheOpeningFirst) {
    sm.gotoScene("A");
    OverlayOptions o;
    o.effect = SceneEffect::Fade;
    o.time = 300;
    sm.showOverlay("O", o);
    h.advance(100);
    take();
    sm.hideOverlay();
    // Hiding 100 ms into a 300 ms fade first completes the opening, so show-did is not lost.
    EXPECT_EQ(take(), (Log{"O:show-did", "O:hide-will", "O:hide-did", "A:ended O"}));
    EXPECT_FALSE(sm.scene("O")->view().isVisible);
    // Passes the original end of the fade, where a second show-did would turn up if the fade were
    // still running.
    h.advance(400);
    EXPECT_TRUE(take().empty());
}

TEST_F(SceneManagerTest, ASecondOverlayClosesTheFirst) {
    sm.gotoScene("A");
    sm.showOverlay("O");
    take();
    sm.showOverlay("C");
    // Only one overlay is open at a time: the first closes fully, and A hears that it ended before
    // the next is created.
    EXPECT_EQ(take(), (Log{"O:hide-will", "O:hide-did", "A:ended O", "C:create", "C:show-will", "A:began C",
                           "C:show-did"}));
    EXPECT_EQ(sm.overlayName(), "C");
}

TEST_F(SceneManagerTest, ParamsAndActionsReachTheOverlay) {
    sm.gotoScene("A");
    int resumed = 0;
    OverlayOptions o;
    o.params.data["moves"] = 4;
    o.params.actions["resumeFunction"] = [&] { ++resumed; };
    struct Stats : Scene {
        // A copy, so the parameters can be examined after create has returned.
        SceneParams got;
        void create(const SceneEvent& e) override { got = e.params; }
    };
    auto stats = std::make_shared<Stats>();
    // The factory hands out the object the test holds, so the test can look into the scene that
    // was really shown.
    sm.registerScene("GameStats", [&] { return stats; });
    sm.showOverlay("GameStats", o);
    EXPECT_EQ(stats->got.data["moves"], 4);
    stats->got.action("resumeFunction")();
    stats->got.action("missing")();  // does nothing
    EXPECT_EQ(resumed, 1);
}
