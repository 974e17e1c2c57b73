#pragma once
// The no-more-moves screen: an overlay over the unsolved board saying that the moves ran out,
// with the empty red counter and one control that restarts the level, as the back key does.
// Nothing is recorded. Opened by the play scene with GameOverLayer::Params: the action that
// closes this overlay and restarts the level.

#include <functional>

#include "engine/Engine.h"
#include "game/Game.h"
#include "game/scenes/OverlayBackNavigation.h"
#include "game/toolkit/TimerManager.h"
#include "game/toolkit/TransitionManager.h"

namespace veltis::game {

class GameOverLayer : public engine::Scene {
  public:
    static constexpr const char* NAME = "GameOverLayer";
    static constexpr const char* ICON_FILE = "assets/icons/veltis-icon-loose.png";
    static constexpr const char* REPLAY_FILE = "assets/icons/veltis-icon-refresh.png";
    static constexpr double ICON_WIDTH = 124;
    static constexpr double ICON_HEIGHT = 112;

    // What the play scene hands over, travelling as the opening's params.
    struct Params {
        std::function<void()> callBack;  // closes the overlay and restarts the level

        engine::SceneParams toSceneParams() const;
        // An absent action does nothing.
        static Params from(const engine::SceneParams& params);
    };

    explicit GameOverLayer(Game& game);

    void show(engine::ScenePhase phase, const engine::SceneEvent& event) override;
    void hide(engine::ScenePhase phase, const engine::SceneEvent& event) override;
    void destroy() override;

  private:
    void build();
    void restart(bool withSound);
    void cleanUp();

    Game& game_;
    TransitionManager transitions_;
    TimerManager timers_;
    OverlayBackNavigation back_;
    Params params_;
};

}  // namespace veltis::game
