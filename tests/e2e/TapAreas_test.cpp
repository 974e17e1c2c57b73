// Every screen's tap areas still answer now that unseen objects take no taps: once a screen
// has come in, each shown object that listens for taps is found at its own centre, whether it
// is drawn or a transparent area marked hit-testable.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "WholeGame.h"
#include "engine/headless/Headless.h"
#include "game/Game.h"
#include "game/GameSettings.h"
#include "game/LevelLaunch.h"
#include "game/Scenes.h"
#include "game/StartUp.h"

namespace veltis::game {
namespace {

// The whole game, past its first start: no tutorial, no reminder question.
class TapAreas : public ::testing::Test {
  protected:
    TapAreas() {
        h.engine().store().saveTable(
            {{"isSoundOn", true}, {"isFirstTime", false}, {"isNotifFirstTime", false}, {"inNotifOn", true}},
            "config");
        harness.buildWholeGame().run();
        game = &harness.game();
        h.advance(900 + 3000);
    }

    // Each listening object of a view that is shown with its centre on screen (a list scrolled
    // away or a control sliding in is left out), with its bounds and centre.
    void forEachShownTapArea(const engine::Group& view,
                             const std::function<void(const engine::DisplayObjectPtr&, const engine::Bounds&,
                                                      engine::Point)>& take) {
        const double w = h.engine().contentWidth(), hh = h.engine().contentHeight();
        std::function<void(const engine::DisplayObjectPtr&)> visit = [&](const engine::DisplayObjectPtr& o) {
            if (o->kind() == engine::ObjectKind::Group || o->kind() == engine::ObjectKind::ScrollView) {
                for (const auto& child : static_cast<const engine::Group&>(*o).children()) {
                    visit(child);
                }
            }
            if (!o->hasTapListeners() || !o->isShown()) {
                return;
            }
            const engine::Bounds b = o->contentBounds();
            const engine::Point centre = centreOf(b);
            if (b.isEmpty || centre.x < 0 || centre.y < 0 || centre.x > w || centre.y > hh) {
                return;
            }
            take(o, b, centre);
        };
        for (const auto& child : view.children()) {
            visit(child);
        }
    }

    static engine::Point centreOf(const engine::Bounds& b) {
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }

    static std::string labelOf(const engine::DisplayObjectPtr& o) {
        const auto* image = dynamic_cast<const engine::Image*>(o.get());
        return image != nullptr ? image->file() : o->name.empty() ? "(unnamed)" : o->name;
    }

    // The listening objects of a view that are shown but cannot be reached at their centre;
    // checked counts those looked at.
    std::vector<std::string> unreachableTapAreas(const engine::Group& view, std::size_t& checked) {
        std::vector<std::string> out;
        checked = 0;
        forEachShownTapArea(
            view, [&](const engine::DisplayObjectPtr& o, const engine::Bounds&, engine::Point centre) {
                ++checked;
                const auto at = h.engine().input().objectsAt(centre, false);
                if (std::find(at.begin(), at.end(), o) == at.end()) {
                    out.push_back(labelOf(o));
                }
            });
        return out;
    }

    void enter(const std::string& name, engine::SceneParams params = {}) {
        engine::SceneOptions options;
        options.params = std::move(params);
        h.engine().scenes().gotoScene(name, options);
        h.advance(4000);
    }

    void selectLevel(const std::string& pack, int index) {
        ASSERT_FALSE(game::selectLevel(*game, LevelLaunch{pack, index}));
    }

    testing::GameHarness harness;
    engine::Headless& h = harness.headless();
    Game* game = nullptr;
};

class EveryScreen : public TapAreas, public ::testing::WithParamInterface<const char*> {
  protected:
    void enterScreen(const std::string& screen) {
        if (screen == "GameHome") {
            return;  // start-up ends there
        }
        if (screen == "PackSelection" || screen == "LevelSelection2") {
            selectLevel("Beginner Pack", 1);
            const auto& pack = game->navigator.currentPack;
            enter(screen,
                  {{{"packSelected", pack->packName}, {"indexColor", 5}, {"title", pack->packName}}, {}});
            return;
        }
        if (screen == "proto") {
            selectLevel("Beginner Pack", 1);
        }
        enter(screen);
    }
};

TEST_P(EveryScreen, EachShownTapAreaIsFoundAtItsCentre) {
    const std::string screen = GetParam();
    enterScreen(screen);
    auto& scenes = h.engine().scenes();
    ASSERT_EQ(scenes.currentSceneName(), screen);
    const auto live = scenes.scene(screen);
    ASSERT_TRUE(live);
    std::size_t checked = 0;
    EXPECT_EQ(unreachableTapAreas(live->view(), checked), std::vector<std::string>{}) << screen;
    EXPECT_GT(checked, 0u) << screen << " shows no tap area";
}

// By keyboard or controller, every tap area of the screen is reached: a button of the ring stands
// over it, or it stands over one (the wider area under a small icon). The play scene's buttons
// have keys of their own (R, H, N, P and the back key).
class EveryScreenAroundTheBoard : public EveryScreen {};

TEST_P(EveryScreenAroundTheBoard, EachShownTapAreaIsReachedByTheRing) {
    const std::string screen = GetParam();
    enterScreen(screen);
    const auto live = h.engine().scenes().scene(screen);
    ASSERT_TRUE(live);
    const auto ring = h.engine().focus().candidates();
    ASSERT_FALSE(ring.empty()) << screen;
    forEachShownTapArea(
        live->view(), [&](const engine::DisplayObjectPtr& o, const engine::Bounds& b, engine::Point centre) {
            const bool isReached =
                std::any_of(ring.begin(), ring.end(), [&](const engine::DisplayObjectPtr& button) {
                    const engine::Bounds r = button->contentBounds();
                    return button == o || r.contains(centre) || b.contains(centreOf(r));
                });
            EXPECT_TRUE(isReached) << screen << ": " << labelOf(o) << " at " << centre.x << "," << centre.y;
        });
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryScreen,
                         ::testing::Values("GameHome", "GameSetting", "Credit", "MoreGameScene",
                                           "PackSelection", "LevelSelection2", "proto"),
                         [](const auto& info) { return std::string(info.param); });

// The layers the play scene shows over a level: the win screen, the game-over layer, the hint.
class EveryLayer : public TapAreas, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryLayer, EachShownTapAreaIsFoundAtItsCentre) {
    const std::string layer = GetParam();
    selectLevel("Beginner Pack", 1);
    enter("proto");
    engine::OverlayOptions options;
    options.isModal = true;
    options.params.data["moves"] = 3;
    options.params.data["elapsedtime"] = 4000;
    for (const char* action : {"resumeFunction", "refreshFunction", "quitFunction", "callBack"}) {
        options.params.actions[action] = [] {};
    }
    auto& scenes = h.engine().scenes();
    scenes.showOverlay(layer, std::move(options));
    h.advance(4000);
    ASSERT_EQ(scenes.overlayName(), layer);
    const auto live = scenes.scene(layer);
    ASSERT_TRUE(live);
    std::size_t checked = 0;
    EXPECT_EQ(unreachableTapAreas(live->view(), checked), std::vector<std::string>{}) << layer;
    EXPECT_GT(checked, 0u) << layer << " shows no tap area";
}

INSTANTIATE_TEST_SUITE_P(Layers, EveryLayer, ::testing::Values("GameStats", "GameOverLayer", "HintLayer"),
                         [](const auto& info) { return std::string(info.param); });

INSTANTIATE_TEST_SUITE_P(Screens, EveryScreenAroundTheBoard,
                         ::testing::Values("GameHome", "GameSetting", "Credit", "MoreGameScene",
                                           "PackSelection", "LevelSelection2"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace veltis::game
