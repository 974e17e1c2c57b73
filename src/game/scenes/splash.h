#pragma once
// The first scene: three comment lines and the author line fade in while the game gets its
// sounds, music and pack catalogue ready; half a second later the player goes to the tutorial
// on the very first run, to the home screen on every later one.

#include <array>

#include "engine/Engine.h"
#include "game/Game.h"
#include "game/toolkit/TimerManager.h"
#include "game/toolkit/TransitionManager.h"

namespace veltis::game {

class splash : public engine::Scene {
  public:
    static constexpr const char* NAME = "splash";
    static constexpr const char* FONT = "Homizio";
    static constexpr double FONT_SIZE = 18;
    static constexpr double LEAVE_AFTER_MS = 500;
    static constexpr double HOME_FADE_MS = 800;

    explicit splash(Game& game);

    void create(const engine::SceneEvent& event) override;
    void destroy() override;

    // comment1, comment2, comment3, author.
    const std::array<engine::TextPtr, 4>& lines() const { return lines_; }

  private:
    void leave();

    Game& game_;
    TimerManager timers_;
    TransitionManager transitions_;
    std::array<engine::TextPtr, 4> lines_;
};

}  // namespace veltis::game
