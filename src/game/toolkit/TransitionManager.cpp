/*
 * Starts transitions through the engine and keeps their handles. The list is emptied after
 * cancelling, so a second cancelAll does nothing and later transitions begin a fresh list.
 */
#include "game/toolkit/TransitionManager.h"

namespace veltis::game {

engine::TransitionHandle TransitionManager::to(engine::DisplayObjectPtr object,
                                               engine::TransitionParams params) {
    const engine::TransitionHandle handle = engine_->to(std::move(object), std::move(params));
    transitions.push_back(handle);
    return handle;
}

void TransitionManager::cancelAll() {
    if (transitions.empty()) {
        return;
    }
    for (const auto& handle : transitions) {
        engine_->cancel(handle);
    }
    transitions.clear();
}

}  // namespace veltis::game
