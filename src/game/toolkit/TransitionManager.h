#pragma once
// A screen's property transitions, so that leaving the screen can stop every one it started
// without running their completions.

#include <vector>

#include "engine/anim/Transitions.h"

namespace veltis::game {

class TransitionManager {
  public:
    explicit TransitionManager(engine::Transitions& engineTransitions) : engine_(&engineTransitions) {}

    engine::TransitionHandle to(engine::DisplayObjectPtr object, engine::TransitionParams params);
    // Cancels every recorded transition and empties the registry.
    void cancelAll();

    // In start order.
    std::vector<engine::TransitionHandle> transitions;

  private:
    engine::Transitions* engine_;
};

}  // namespace veltis::game
