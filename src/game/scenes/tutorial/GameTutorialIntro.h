#pragma once
// The way into the tutorial: drops the screen it came from, checks the network and passes
// straight on to the first page. It shows nothing of its own.

#include "engine/Engine.h"
#include "game/Game.h"

namespace veltis::game {

class GameTutorialIntro : public engine::Scene {
  public:
    explicit GameTutorialIntro(Game& game) : game_(game) {}

    void show(engine::ScenePhase phase, const engine::SceneEvent& event) override;

  private:
    Game& game_;
};

}  // namespace veltis::game
