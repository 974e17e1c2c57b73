/*
 * Looks up who took a key's press and forgets it, giving nullopt when none is recorded.
 */
#include "engine/input/KeyPresses.h"

namespace veltis::engine {

std::optional<KeyPresses::Taker> KeyPresses::release(const std::string& keyName) {
    const auto it = down_.find(keyName);
    if (it == down_.end()) {
        return std::nullopt;
    }
    const Taker taker = it->second;
    down_.erase(it);
    return taker;
}

}  // namespace veltis::engine
