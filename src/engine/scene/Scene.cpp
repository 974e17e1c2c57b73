/*
 * Turns a missing or empty action into a no-op, so callers can invoke the result unchecked.
 */
#include "engine/scene/Scene.h"

namespace veltis::engine {

std::function<void()> SceneParams::action(const std::string& name) const {
    const auto it = actions.find(name);
    if (it == actions.end() || !it->second) {
        return [] {};
    }
    return it->second;
}

}  // namespace veltis::engine
